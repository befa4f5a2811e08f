#include "remote/store.h"

#include "common/gbk.h"
#include "common/u8.h"
#include "filework/outsidename.h"
#include "remote/helpertools.h"
#include "remote/remotedb.h"
#include "remote/sqlstatements.h"

#include <QRandomGenerator>
#include <QThread>

namespace store {

namespace {

// Purchases that the server turned away without losing the connection (a deadlock between two
// buyers, a lock wait that ran out) are tried again this many times in all.
constexpr int kPurchaseAttempts = 6;

struct Level {
    const char* group;
    const char* text;
    int tenths; // share of the price charged, in tenths
};

constexpr Level kLevels[] = {
    {"4", "您当前是普通会员，余额：", 10},
    {"5", "您当前是白银会员，余额：", 9},
    {"6", "您当前是金卡会员，余额：", 8},
    {"7", "您当前是钻石会员，余额：", 5},
};

const Level* levelOf(const QByteArray& group)
{
    for (const Level& level : kLevels) {
        if (group == level.group)
            return &level;
    }
    return nullptr;
}

} // namespace

std::optional<qint64> CentsFromText(const QByteArray& text)
{
    const QByteArray t = text.trimmed();
    const qsizetype point = t.indexOf('.');
    const QByteArray whole = point < 0 ? t : t.left(point);
    QByteArray fraction = point < 0 ? QByteArray() : t.mid(point + 1);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    if (fraction.size() > 2 || whole.size() > 15)
        return std::nullopt;
    for (const QByteArray& part : {whole, fraction}) {
        for (char c : part) {
            if (c < '0' || c > '9')
                return std::nullopt;
        }
    }
    while (fraction.size() < 2)
        fraction += '0';
    return (whole.isEmpty() ? 0 : whole.toLongLong()) * 100 + fraction.toLongLong();
}

QByteArray CentsToText(qint64 cents)
{
    const bool negative = cents < 0;
    QByteArray digits = QByteArray::number(negative ? -cents : cents);
    while (digits.size() < 2)
        digits.prepend('0');
    digits.insert(digits.size() - 2, '.');
    return negative ? '-' + digits : digits;
}

QString LevelText(const QByteArray& group)
{
    const Level* level = levelOf(group);
    return level ? u8(level->text) : QString();
}

qint64 ChargedPrice(const QByteArray& group, qint64 priceCents)
{
    const Level* level = levelOf(group);
    return level ? priceCents * level->tenths / 10 : priceCents;
}

std::optional<MemberStatus> ReadMemberStatus(const RemoteSettings& settings, const QByteArray& uid)
{
    RemoteDb db(settings);
    if (!db.open())
        return std::nullopt;
    RemoteResult result = db.query(SqlStatements::memberLevel(uid));
    std::optional<MemberStatus> status;
    if (result.rowCount() != 0) {
        MemberStatus s;
        result.readText("groupid", s.group);
        result.readText("money", s.money);
        status = s;
    }
    result.free();
    db.close();
    return status;
}

QList<CatalogueCategory> ReadCatalogue(const RemoteSettings& settings)
{
    QList<CatalogueCategory> categories;
    RemoteDb db(settings);
    if (!db.open())
        return categories;
    RemoteResult result = db.query(SqlStatements::storeCategories());
    const quint32 count = static_cast<quint32>(result.rowCount());
    for (quint32 i = 0; i < count; ++i) {
        QByteArray name;
        CatalogueCategory category;
        result.readText("name", name);
        result.readText("cid", category.cid);
        category.name = gbk::decode(name);
        categories.append(category);
        result.nextRow();
    }
    result.free();
    for (CatalogueCategory& category : categories) {
        RemoteResult products = db.query(SqlStatements::productsOfCategory(db, category.cid));
        const quint32 n = static_cast<quint32>(products.rowCount());
        for (quint32 i = 0; i < n; ++i) {
            CatalogueItem item;
            QByteArray title;
            products.readText("title", title);
            products.readInt("id", item.id);
            item.title = gbk::decode(title);
            category.products.append(item);
            products.nextRow();
        }
        products.free();
    }
    db.close();
    return categories;
}

std::optional<Product> ReadProduct(const RemoteSettings& settings, int id)
{
    RemoteDb db(settings);
    if (!db.open())
        return std::nullopt;
    RemoteResult result = db.query(SqlStatements::product(db, QByteArray::number(id)));
    std::optional<Product> product;
    if (result.rowCount() != 0) {
        QByteArray title, pic, downPan, intro;
        Product p;
        result.readText("title", title);
        result.readText("pic", pic);
        result.readText("down_pan", downPan);
        result.readText("intro", intro);
        result.readText("price", p.price);
        p.title = gbk::decode(title);
        p.pic = gbk::decode(pic);
        p.downPan = gbk::decode(downPan);
        p.intro = gbk::decode(intro);
        product = p;
    }
    result.free();
    db.close();
    return product;
}

bool HasBought(const RemoteSettings& settings, int id, const QByteArray& uid)
{
    RemoteDb db(settings);
    if (!db.open())
        return false;
    RemoteResult result = db.query(SqlStatements::purchasesOf(QByteArray::number(id), uid));
    const bool bought = result.rowCount() != 0;
    result.free();
    db.close();
    return bought;
}

QString PictureAddress(const RemoteSettings& settings, const QString& pic)
{
    return settings.pictureBase() + pic + QStringLiteral("-pro_thumb");
}

QString DownloadFileName(const QString& itemText, const QString& address)
{
    const qsizetype dot = address.lastIndexOf(QLatin1Char('.'));
    return itemText + QLatin1Char('.') + (dot < 0 ? QString() : address.mid(dot + 1));
}

// ---- Purchase ------------------------------------------------------------------------------

QByteArray OrderNumber(int purchaseNumber)
{
    // The purchase number alone is unique among this site's purchases; the random digits keep
    // two order numbers apart even where purchase numbers were reused by hand.
    const quint32 random = QRandomGenerator::system()->bounded(1000000u);
    return "KVD" + QByteArray::number(purchaseNumber)
        + QByteArray::number(random).rightJustified(6, '0');
}

namespace {

enum class Attempt { Done, Refused, Lost };

// One try of the transaction. `out` is filled when the try is Done.
Attempt tryPurchase(RemoteDb& db, const PurchaseRequest& request,
                    const std::function<void(PurchaseStep, unsigned long)>& between,
                    PurchaseOutcome& out)
{
    // After a failed statement: a connection that still answers rolls back and may try again;
    // one that does not has lost the transaction on the server, which rolls it back itself.
    auto failed = [&db] { return db.execute(QByteArray("ROLLBACK")) ? Attempt::Refused : Attempt::Lost; };
    auto finish = [&db, &out](PurchaseOutcome::Kind kind) {
        db.execute(QByteArray("ROLLBACK"));
        out.kind = kind;
        return Attempt::Done;
    };

    QByteArray connectionId;
    if (between) {
        RemoteResult idResult = db.query(QByteArray("SELECT CONNECTION_ID() AS `id`"));
        idResult.readText("id", connectionId);
        idResult.free();
    }
    auto step = [&](PurchaseStep s) {
        if (between)
            between(s, connectionId.toULong());
    };

    if (!db.execute(QByteArray("START TRANSACTION")))
        return failed();

    // The buyer's row, locked until the end: a second purchase of the same buyer waits here
    // and then sees the balance and the purchases this one leaves behind.
    const SqlStatements::Statement level = SqlStatements::memberLevel(request.uid);
    RemoteResult member = db.query(level ? std::optional<QByteArray>(*level + " FOR UPDATE") : level);
    if (member.isEmpty())
        return failed();
    if (member.rowCount() == 0)
        return finish(PurchaseOutcome::Failed);
    QByteArray money;
    member.readText("money", money);
    member.free();
    step(PurchaseStep::Locked);
    // A product bought meanwhile (another window, another machine) is not paid twice. This is
    // the transaction's first plain read, so it sees everything committed before the lock.
    RemoteResult bought = db.query(SqlStatements::purchasesOf(QByteArray::number(request.productId), request.uid));
    if (bought.isEmpty())
        return failed();
    if (bought.rowCount() != 0)
        return finish(PurchaseOutcome::AlreadyBought);
    bought.free();
    const std::optional<qint64> balance = CentsFromText(money);
    if (!balance || *balance < request.fullPriceCents)
        return finish(PurchaseOutcome::Insufficient);
    step(PurchaseStep::Checked);

    // The next number, with every purchase row locked so no other buyer takes it meanwhile;
    // an empty table starts at 1.
    RemoteResult next = db.query(QByteArray(
        "SELECT COALESCE(MAX(`id`), 0) + 1 AS `next` FROM `pp_cms_book` FOR UPDATE"));
    if (next.isEmpty() || next.rowCount() == 0)
        return failed();
    qint32 number = 0;
    next.readInt("next", number);
    next.free();
    if (number <= 0)
        return finish(PurchaseOutcome::Failed);
    step(PurchaseStep::Numbered);

    const QByteArray order = OrderNumber(number);
    if (!db.execute(SqlStatements::insertPurchase(db, QByteArray::number(number), order,
                                                  QByteArray::number(request.productId), request.uid)))
        return failed();
    step(PurchaseStep::Inserted);

    const QByteArray remaining = CentsToText(*balance - request.chargedCents);
    if (!db.execute(SqlStatements::updateBalance(db, remaining, request.uid)))
        return failed();
    step(PurchaseStep::Charged);

    if (!db.execute(QByteArray("COMMIT")))
        return failed();
    out.kind = PurchaseOutcome::Bought;
    out.purchaseNumber = number;
    out.orderNumber = order;
    out.balance = remaining;
    return Attempt::Done;
}

} // namespace

PurchaseOutcome RecordPurchase(const RemoteSettings& settings, const PurchaseRequest& request,
                               const std::function<void(PurchaseStep, unsigned long)>& between)
{
    PurchaseOutcome out;
    if (!RemoteDb::isDecimalInteger(request.uid) || request.productId <= 0
        || request.chargedCents < 0 || request.chargedCents > request.fullPriceCents)
        return out;
    for (int attempt = 0; attempt < kPurchaseAttempts; ++attempt) {
        if (attempt > 0)
            QThread::msleep(QRandomGenerator::global()->bounded(10u, 40u) * attempt);
        RemoteDb db(settings);
        if (!db.open())
            return out;
        // The server answers a lock it cannot grant before the client stops waiting for it.
        const unsigned lockWait = settings.readTimeout > 1 ? settings.readTimeout - 1 : 1;
        db.execute(QByteArray("SET SESSION innodb_lock_wait_timeout = ") + QByteArray::number(lockWait));
        PurchaseOutcome tried;
        const Attempt result = tryPurchase(db, request, between, tried);
        db.close();
        if (result == Attempt::Done)
            return tried;
        if (result == Attempt::Lost)
            return out;
    }
    return out;
}

// ---- "下载此素材" ---------------------------------------------------------------------------

namespace texts {
QString window() { return u8("注意:双击左侧的选项可开关相关素材列表，单机演示图片可放大缩小图片"); }
QString noPreview() { return u8("不想显示预览图请打钩"); }
QString download() { return u8("下载此素材"); }
QString openFolder() { return u8("打开素材文件夹"); }
QString selectProduct() { return u8("请选择要下载的素材"); }
QString doubleClickProduct() { return u8("请双击选中要下载的素材"); }
QString askRecharge() { return u8("你的账户余额不足以下载此素材，是否去充值"); }
QString rechargeTitle() { return u8("账户余额不足"); }
QString confirmTitle() { return u8("确认购买"); }
QString askConfirm(const QByteArray& priceText, const QString& itemText, const QByteArray& remaining)
{
    return u8("是否花费:") + gbk::decode(priceText) + u8("元购买 ") + itemText + u8(" 购买后剩余 ")
        + gbk::decode(remaining) + u8("元");
}
QString askFreeDownload(const QString& itemText)
{
    return itemText + u8(" 是免费素材，不需要购买，是否下载？");
}
QString priceLabel(const QByteArray& price)
{
    return u8("价 格 : ") + gbk::decode(price) + u8(" 一次购买终身免费");
}
QString boughtLabel() { return u8("你已购买，免费下载"); }
QString purchaseFailed() { return u8("购买没有完成，账户未扣费，请稍后再试"); }
} // namespace texts

StoreQueries QueriesFor(const RemoteSettings& settings, const QByteArray& uid)
{
    return {[settings, uid](int id) { return HasBought(settings, id, uid); },
            [settings, uid] { return ReadMemberStatus(settings, uid); }};
}

DownloadDecision DecideDownload(const DownloadRequest& request, const QByteArray& uid,
                                const StoreQueries& queries)
{
    DownloadDecision d;
    auto message = [&d](const QString& text) {
        d.kind = DownloadDecision::Message;
        d.text = text;
        return d;
    };
    if (request.selectedId == 0)
        return message(texts::selectProduct());
    // The price, the address and the title shown belong to the product shown last; buying or
    // fetching another item with them would charge or save the wrong thing.
    if (request.selectedId != request.shownId)
        return message(texts::doubleClickProduct());
    if (queries.hasBought(request.selectedId)) {
        const QString fileName = DownloadFileName(request.selectedText, request.shownAddress);
        if (!filework::IsPlainName(fileName))
            return message(helpertexts::badFileName(fileName));
        d.kind = DownloadDecision::Download;
        d.address = request.shownAddress;
        d.fileName = fileName;
        return d;
    }
    const std::optional<MemberStatus> member = queries.member();
    if (!member)
        return d;
    d.member = *member;
    const qint64 balance = CentsFromText(member->money).value_or(0);
    const qint64 price = CentsFromText(request.shownPrice).value_or(0);
    if (price == 0) {
        // A product shown with a price of nothing is free: it is offered for download, never
        // bought (no purchase row, no charge). A price text that does not read stays a message.
        if (!CentsFromText(request.shownPrice))
            return message(texts::doubleClickProduct());
        const QString fileName = DownloadFileName(request.selectedText, request.shownAddress);
        if (!filework::IsPlainName(fileName))
            return message(helpertexts::badFileName(fileName));
        d.kind = DownloadDecision::FreeDownload;
        d.text = texts::askFreeDownload(request.selectedText);
        d.address = request.shownAddress;
        d.fileName = fileName;
        return d;
    }
    if (balance < price) {
        d.kind = DownloadDecision::Recharge;
        d.text = texts::askRecharge();
        d.title = texts::rechargeTitle();
        return d;
    }
    const qint64 charged = ChargedPrice(member->group, price);
    d.kind = DownloadDecision::Confirm;
    // The question names what will really be taken from the balance: a member of a higher level
    // is charged less than the price shown on the label.
    auto shown = [](qint64 cents) { // ".89" is what is stored; a person reads "0.89"
        QByteArray text = CentsToText(cents);
        return text.startsWith('.') ? '0' + text : text;
    };
    d.text = texts::askConfirm(shown(charged), request.selectedText, shown(balance - charged));
    d.title = texts::confirmTitle();
    d.purchase = {uid, request.selectedId, price, charged};
    return d;
}

} // namespace store
