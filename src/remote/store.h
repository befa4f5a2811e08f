// The material store without its window: member levels and what each pays, amounts in cents,
// the catalogue and product rows read from the website's database, whether a member has a
// product already, the decision behind "下载此素材", and recording a purchase.
//
// A purchase runs as one transaction on the buyer's locked pp_user row: the balance is read
// again under the lock and the purchase number is taken under it, so two purchases at once
// (two windows, two machines) can neither both spend the same money nor share a number, and a
// connection lost half-way leaves neither the purchase nor the charge.
#pragma once

#include "remote/remotesettings.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace store {

// ---- Amounts -------------------------------------------------------------------------------

// A decimal text of yuan ("12.50", "0.99", "15") as cents; no value for anything else.
std::optional<qint64> CentsFromText(const QByteArray& text);
// Cents as the website writes a balance: at least two digits, a point before the last two
// (1250 -> "12.50", 50 -> ".50", 5 -> ".05").
QByteArray CentsToText(qint64 cents);

// ---- Member levels -------------------------------------------------------------------------

// The text shown before the balance for a group ("4" to "7"); empty for any other group.
QString LevelText(const QByteArray& group);
// The price a member of `group` is charged for a product of `priceCents`, rounded down.
qint64 ChargedPrice(const QByteArray& group, qint64 priceCents);

// ---- Rows ----------------------------------------------------------------------------------

struct MemberStatus {
    QByteArray group; // groupid
    QByteArray money; // balance, two-place decimal text
};

struct CatalogueItem {
    int id = 0;
    QString title;
};

struct CatalogueCategory {
    QByteArray cid;
    QString name;
    QList<CatalogueItem> products; // server order
};

struct Product {
    QString title;
    QString pic;
    QString downPan;
    QString intro;
    QByteArray price;
};

// Level and balance of `uid`; no value without a connection or without the row.
std::optional<MemberStatus> ReadMemberStatus(const RemoteSettings& settings, const QByteArray& uid);
// The store's categories with their products, in server order; empty without a connection.
QList<CatalogueCategory> ReadCatalogue(const RemoteSettings& settings);
// The product `id`; no value without a connection or without the row.
std::optional<Product> ReadProduct(const RemoteSettings& settings, int id);
// Whether `uid` has bought product `id`; false without a connection.
bool HasBought(const RemoteSettings& settings, int id, const QByteArray& uid);

// The address of a product's preview picture.
QString PictureAddress(const RemoteSettings& settings, const QString& pic);
// The file a download is saved as: the item's text, "." and what follows the address's last ".".
QString DownloadFileName(const QString& itemText, const QString& address);

// ---- Purchase ------------------------------------------------------------------------------

struct PurchaseOutcome {
    enum Kind {
        Bought,        // recorded and charged
        AlreadyBought, // the product was bought before; nothing charged
        Insufficient,  // the balance read under the lock is below the full price
        Failed,        // no connection, a refused statement or a lost connection: rolled back
    } kind = Failed;
    int purchaseNumber = 0;
    QByteArray orderNumber;
    QByteArray balance; // the balance written, for Bought
};

// The steps of a purchase, for tests that cut the connection between two of them.
enum class PurchaseStep { Locked, Checked, Numbered, Inserted, Charged };

struct PurchaseRequest {
    QByteArray uid;
    int productId = 0;
    qint64 fullPriceCents = 0; // the balance must cover this
    qint64 chargedCents = 0;   // what is taken from it
};

// Records the purchase in one transaction (see the top of this file). `between`, when given,
// runs after each step with the connection's server-side id.
PurchaseOutcome RecordPurchase(const RemoteSettings& settings, const PurchaseRequest& request,
                               const std::function<void(PurchaseStep, unsigned long)>& between = {});

// The order number: a fixed prefix, the purchase number and six random digits.
QByteArray OrderNumber(int purchaseNumber);

// ---- "下载此素材" ---------------------------------------------------------------------------

namespace texts {
QString window();            // the window's caption
QString noPreview();         // "不想显示预览图请打钩"
QString download();          // "下载此素材"
QString openFolder();        // "打开素材文件夹"
QString selectProduct();     // "请选择要下载的素材"
QString doubleClickProduct(); // "请双击选中要下载的素材"
QString askRecharge();       // "你的账户余额不足以下载此素材，是否去充值"
QString rechargeTitle();     // "账户余额不足"
QString confirmTitle();      // "确认购买"
QString askConfirm(const QByteArray& priceText, const QString& itemText, const QByteArray& remaining);
QString askFreeDownload(const QString& itemText); // a product of price 0
QString priceLabel(const QByteArray& price);
QString boughtLabel();       // "你已购买，免费下载"
QString purchaseFailed();
} // namespace texts

// What the store knows when "下载此素材" is pressed.
struct DownloadRequest {
    int selectedId = 0;      // value of the selected tree item (0: a category or nothing)
    QString selectedText;    // its text
    int shownId = 0;         // the product shown last (0: none)
    QByteArray shownPrice;   // its price text
    QString shownAddress;    // its download address
};

struct DownloadDecision {
    enum Kind {
        Message,     // show `text` and stop
        Download,    // fetch `address` as `fileName`
        Recharge,    // ask `text` with `title`; Yes opens the recharge page
        Confirm,     // ask `text` with `title`; Yes records the purchase of `purchase`
        FreeDownload, // a product that costs nothing: ask `text`; Yes fetches `address` as `fileName`
        Nothing,     // the database could not be reached
    } kind = Nothing;
    QString text;
    QString title;
    QString address;
    QString fileName;
    PurchaseRequest purchase;
    MemberStatus member;     // the level read for the decision (when read)
};

// The database side of the decision, so the rule can be tested with made-up answers.
struct StoreQueries {
    std::function<bool(int id)> hasBought;
    std::function<std::optional<MemberStatus>()> member;
};
StoreQueries QueriesFor(const RemoteSettings& settings, const QByteArray& uid);

DownloadDecision DecideDownload(const DownloadRequest& request, const QByteArray& uid,
                                const StoreQueries& queries);

} // namespace store
