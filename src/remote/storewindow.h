// StoreWindow: the material store's window (non-modal). Shows the member's level and balance,
// the store's categories with their products, and the product double-clicked last with its
// picture; "下载此素材" downloads a bought product or buys it with the account balance. The
// rules live in store.h; this class only shows and asks.
#pragma once

#include "remote/remotesettings.h"
#include "remote/store.h"

#include <QWidget>
#include <functional>

class Platform;
class PictureFetcher;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class StoreWindow : public QWidget {
    Q_OBJECT
public:
    // Fetches `address` into the material folder as `fileName` (the progress window).
    using DownloadFunction = std::function<void(const QString& address, const QString& fileName)>;

    StoreWindow(Platform& platform, const RemoteSettings& settings, const QByteArray& uid,
                std::function<QString()> materialPath, DownloadFunction download,
                QWidget* parent = nullptr);

    // A double-click on a tree item: shows the product (nothing for a category).
    void showProduct(QTreeWidgetItem* item);
    // "下载此素材"
    void downloadSelected();
    // "打开素材文件夹"
    void openMaterialFolder();
    // A click on the picture: normal place and size, or large.
    void togglePicture();

    int shownProductId() const { return m_shownId; }

signals:
    // The preview of the product shown was put into the picture box.
    void pictureShown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshMember();
    void applyMember(const store::MemberStatus& member);
    void fillTree();
    void download(bool mayBuy);
    bool buy(const store::PurchaseRequest& request);

    Platform& m_platform;
    RemoteSettings m_settings;
    QByteArray m_uid;
    std::function<QString()> m_materialPath;
    DownloadFunction m_download;
    PictureFetcher* m_fetcher = nullptr;
    QString m_expectedPicture;
    int m_shownId = 0;
    QByteArray m_shownPrice;

    QTreeWidget* m_tree = nullptr;
    QLabel* m_picture = nullptr;
    QCheckBox* m_noPreview = nullptr;
    QLabel* m_level = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_price = nullptr;
    QLineEdit* m_address = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QPushButton* m_downloadButton = nullptr;
    QPushButton* m_folderButton = nullptr;
};
