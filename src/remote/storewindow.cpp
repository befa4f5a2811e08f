/*
 * Builds the store window at fixed places and, while the cursor shows busy, reads the member's
 * level and the catalogue once at construction. Tree items carry a product id under kIdRole, with
 * 0 for categories. Double-clicking an item runs showProduct, which fills the fields, starts the
 * preview fetch and remembers the shown id and price. "下载此素材" packs the selected item and the
 * shown product into a DownloadRequest, lets store::DecideDownload choose, and acts on the choice.
 * A confirmed purchase goes through buy, then shows the product again and re-runs download(false),
 * which cannot ask to buy a second time.
 */
#include "remote/storewindow.h"

#include "common/gbk.h"
#include "common/paths.h"
#include "common/platform.h"
#include "common/u8.h"
#include "remote/busycursor.h"
#include "remote/picturefetcher.h"
#include "remote/webpage.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The picture's two states; its left edge tells them apart.
const QRect kPictureNormal(256, 16, 432, 320);
const QRect kPictureLarge(255, 0, 648, 576);

// Children store their product id here and categories store 0; both showProduct and DecideDownload
// take 0 to mean that no product is selected.
constexpr int kIdRole = Qt::UserRole;

} // namespace

StoreWindow::StoreWindow(Platform& platform, const RemoteSettings& settings, const QByteArray& uid,
                         std::function<QString()> materialPath, DownloadFunction download,
                         QWidget* parent)
    : QWidget(parent, Qt::Window), m_platform(platform), m_settings(settings), m_uid(uid),
      m_materialPath(std::move(materialPath)), m_download(std::move(download))
{
    setObjectName(u8("素材商城窗口"));
    setWindowTitle(store::texts::window());
    setFixedSize(910, 590);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(u8("树_素材"));
    m_tree->setHeaderHidden(true);
    m_tree->setGeometry(8, 8, 240, 470);

    m_title = new QLabel(this);
    m_title->setObjectName(u8("标签_标题"));
    m_title->setGeometry(8, 486, 240, 22);
    m_price = new QLabel(this);
    m_price->setObjectName(u8("标签_价格"));
    m_price->setGeometry(8, 512, 240, 22);

    m_picture = new QLabel(this);
    m_picture->setObjectName(u8("图片框_预览"));
    m_picture->setFrameShape(QFrame::Box);
    m_picture->setScaledContents(true);
    m_picture->setGeometry(kPictureNormal);
    m_picture->setCursor(Qt::PointingHandCursor);
    m_picture->installEventFilter(this);

    m_noPreview = new QCheckBox(store::texts::noPreview(), this);
    m_noPreview->setObjectName(u8("选择框_不显示预览图"));
    m_noPreview->setGeometry(700, 16, 200, 24);
    m_level = new QLabel(this);
    m_level->setObjectName(u8("标签_会员等级"));
    m_level->setWordWrap(true);
    m_level->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_level->setGeometry(700, 48, 200, 80);

    m_address = new QLineEdit(this);
    m_address->setObjectName(u8("网盘地址"));
    m_address->setReadOnly(true);
    m_address->setGeometry(256, 346, 432, 24);
    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(u8("备注信息"));
    m_description->setReadOnly(true);
    m_description->setGeometry(256, 376, 432, 150);

    m_downloadButton = new QPushButton(store::texts::download(), this);
    m_downloadButton->setObjectName(u8("按钮_下载此素材"));
    m_downloadButton->setGeometry(256, 540, 140, 32);
    m_folderButton = new QPushButton(store::texts::openFolder(), this);
    m_folderButton->setObjectName(u8("按钮_打开素材文件夹"));
    m_folderButton->setGeometry(410, 540, 140, 32);

    m_fetcher = new PictureFetcher(this);
    // Fetches can finish after another product was shown. showProduct clears or replaces
    // m_expectedPicture, so a late image for an earlier address is dropped and pictureShown is
    // emitted only for the current product.
    connect(m_fetcher, &PictureFetcher::fetched, this, [this](const QString& address, const QImage& image) {
        if (address != m_expectedPicture)
            return;
        m_picture->setPixmap(QPixmap::fromImage(image));
        emit pictureShown();
    });

    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { showProduct(item); });
    connect(m_downloadButton, &QPushButton::clicked, this, &StoreWindow::downloadSelected);
    connect(m_folderButton, &QPushButton::clicked, this, &StoreWindow::openMaterialFolder);

    // One busy cursor covers both database reads and lasts until the constructor returns.
    BusyCursor busy;
    refreshMember();
    fillTree();
}

void StoreWindow::refreshMember()
{
    // Without a connection or without a row, the level label keeps its previous text.
    if (const std::optional<store::MemberStatus> member = store::ReadMemberStatus(m_settings, m_uid))
        applyMember(*member);
}

void StoreWindow::applyMember(const store::MemberStatus& member)
{
    const QString level = store::LevelText(member.group);
    // LevelText is empty for groups outside "4" to "7", and then the label is left untouched. The
    // balance text is GBK-decoded before it is appended.
    if (!level.isEmpty())
        m_level->setText(level + gbk::decode(member.money));
}

void StoreWindow::fillTree()
{
    // ReadCatalogue is empty without a connection, which leaves the tree empty.
    for (const store::CatalogueCategory& category : store::ReadCatalogue(m_settings)) {
        auto* top = new QTreeWidgetItem(m_tree, {category.name});
        top->setData(0, kIdRole, 0);
        for (const store::CatalogueItem& product : category.products) {
            auto* child = new QTreeWidgetItem(top, {product.title});
            child->setData(0, kIdRole, product.id);
        }
    }
}

void StoreWindow::showProduct(QTreeWidgetItem* item)
{
    // A null item or a category returns before anything is cleared, so the product shown last
    // stays on screen.
    const int id = item ? item->data(0, kIdRole).toInt() : 0;
    if (id == 0)
        return;
    m_picture->clear();
    m_expectedPicture.clear();
    // Cancelling here and clearing m_expectedPicture above keeps the previous product's picture
    // from arriving after the fields are reset.
    m_fetcher->cancel();
    m_address->clear();
    m_description->clear();
    m_title->clear();
    m_price->clear();

    BusyCursor busy;
    // A failed read yields an empty Product. m_shownId is still set to the id, and the fields show
    // empty text.
    const store::Product product = store::ReadProduct(m_settings, id).value_or(store::Product());
    m_shownId = id;
    m_title->setText(product.title);
    if (!m_noPreview->isChecked() && !product.pic.isEmpty()) {
        m_expectedPicture = store::PictureAddress(m_settings, product.pic);
        m_fetcher->fetch(m_expectedPicture);
    }
    m_description->setPlainText(product.intro);
    m_address->setText(product.downPan);
    // The address is hidden from view but still stored, because download reads it back from
    // m_address->text().
    m_address->hide();
    m_price->setText(store::texts::priceLabel(product.price));
    m_shownPrice = product.price;
    // This overrides the price label. HasBought is false without a connection, so the price then
    // stays.
    if (store::HasBought(m_settings, id, m_uid))
        m_price->setText(store::texts::boughtLabel());
}

void StoreWindow::downloadSelected()
{
    download(true);
}

void StoreWindow::download(bool mayBuy)
{
    // The current item can differ from the product shown last; DecideDownload receives both.
    QTreeWidgetItem* item = m_tree->currentItem();
    store::DownloadRequest request;
    if (item) {
        request.selectedId = item->data(0, kIdRole).toInt();
        request.selectedText = item->text(0);
    }
    request.shownId = m_shownId;
    request.shownPrice = m_shownPrice;
    request.shownAddress = m_address->text();

    store::DownloadDecision decision;
    {
        BusyCursor busy;
        decision = store::DecideDownload(request, m_uid, store::QueriesFor(m_settings, m_uid));
    }
    // An empty group means the decision did not read the member, so the label is not overwritten.
    if (!decision.member.group.isEmpty())
        applyMember(decision.member);

    switch (decision.kind) {
    case store::DownloadDecision::Message:
        m_platform.message(decision.text, Platform::defaultCaption(), Platform::Buttons::Ok,
                           Platform::Icon::None, this);
        break;
    case store::DownloadDecision::Download:
        if (m_download)
            m_download(decision.address, decision.fileName);
        break;
    case store::DownloadDecision::FreeDownload:
        if (m_platform.message(decision.text, Platform::defaultCaption(), Platform::Buttons::YesNo,
                               Platform::Icon::None, this)
                == Platform::Answer::Yes
            && m_download)
            m_download(decision.address, decision.fileName);
        break;
    case store::DownloadDecision::Recharge:
        if (m_platform.message(decision.text, decision.title, Platform::Buttons::YesNo,
                               Platform::Icon::None, this)
            == Platform::Answer::Yes)
            OpenWebPage(m_platform, m_settings.websiteUrl, WebPage::recharge());
        break;
    case store::DownloadDecision::Confirm:
        // mayBuy is false on the re-run after a purchase, so a second Confirm there is dropped
        // instead of buying twice.
        if (!mayBuy)
            break;
        if (m_platform.message(decision.text, decision.title, Platform::Buttons::YesNo,
                               Platform::Icon::None, this)
            != Platform::Answer::Yes)
            break;
        // After a successful buy, the shown state is refreshed from the same item so that price
        // and address are current. download(false) then decides again and is expected to reach
        // Download.
        if (buy(decision.purchase)) {
            showProduct(item);
            download(false);
        }
        break;
    case store::DownloadDecision::Nothing:
        break;
    }
}

bool StoreWindow::buy(const store::PurchaseRequest& request)
{
    store::PurchaseOutcome outcome;
    {
        BusyCursor busy;
        outcome = store::RecordPurchase(m_settings, request);
        // The label is refreshed whatever the outcome, so it shows the balance after the commit or
        // after the rollback.
        refreshMember();
    }
    switch (outcome.kind) {
    case store::PurchaseOutcome::Bought:
    // AlreadyBought counts as success because nothing was charged and the product may be
    // downloaded.
    case store::PurchaseOutcome::AlreadyBought:
        return true;
    case store::PurchaseOutcome::Insufficient:
        if (m_platform.message(store::texts::askRecharge(), store::texts::rechargeTitle(),
                               Platform::Buttons::YesNo, Platform::Icon::None, this)
            == Platform::Answer::Yes)
            OpenWebPage(m_platform, m_settings.websiteUrl, WebPage::recharge());
        return false;
    case store::PurchaseOutcome::Failed:
        m_platform.message(store::texts::purchaseFailed(), Platform::defaultCaption(),
                           Platform::Buttons::Ok, Platform::Icon::Warning, this);
        return false;
    }
    // Reached only for a kind outside the enum.
    return false;
}

void StoreWindow::openMaterialFolder()
{
    // Without a material-path function, an empty path is passed.
    OpenPathOrCreate(m_platform, m_materialPath ? m_materialPath() : QString());
}

void StoreWindow::togglePicture()
{
    // The two rectangles differ in x (256 against 255), so the current left edge selects the other
    // state.
    m_picture->setGeometry(m_picture->x() == kPictureNormal.x() ? kPictureLarge : kPictureNormal);
    // The large rectangle covers the check box and level label, so the picture is raised above
    // them.
    m_picture->raise();
}

bool StoreWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_picture && event->type() == QEvent::MouseButtonPress) {
        togglePicture();
        // Returning true consumes the press so the label handles it no further.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
