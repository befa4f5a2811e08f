#include "app/versionscontroller.h"

#include "app/config.h"
#include "app/mainwindow.h"
#include "app/networktoolscontroller.h"
#include "common/gbk.h"
#include "common/paths.h"
#include "common/platform.h"
#include "common/u8.h"
#include "editor/documentworkspace.h"
#include "editor/navigation.h"
#include "remote/helpertools.h"
#include "remote/remotesettings.h"
#include "versions/commontree.h"
#include "versions/versiontree.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// A push button named by its caption, added to a row of a bottom-pane page.
QPushButton* addButton(MainWindow& window, const char* page, int row, const char* caption)
{
    auto* button = new QPushButton(u8(caption));
    button->setObjectName(u8(caption));
    window.addToRow(u8(page), row, button);
    return button;
}

} // namespace

VersionsController::VersionsController(MainWindow& window) : QObject(&window), m_window(window)
{
    setObjectName(QStringLiteral("versionsController"));
    Platform& platform = window.platform();
    AppState& state = window.state();
    m_versionCombo = window.findChild<QComboBox*>(u8("编辑_版本路径"));
    m_materialCombo = window.findChild<QComboBox*>(u8("组合_素材目录"));

    if (auto* tree = window.findChild<QTreeWidget*>(u8("树_版本目录"))) {
        VersionTree::Hooks hooks;
        hooks.openInTab = [&window](const QString& path) { window.workspace()->OpenInTab(path); };
        hooks.showContextMenu = [&window](const QPoint& at) { window.versionTreePopup()->popup(at); };
        m_versionTree = new VersionTree(tree, platform, hooks, this);
    }
    if (auto* tree = window.findChild<QTreeWidget*>(u8("树_常用操作"))) {
        CommonTree::Hooks hooks;
        hooks.versionPath = [&state] { return state.versionPath; };
        hooks.engineKind = [&state] { return state.engineKind; };
        hooks.openScript = [this](const QString& path) { openScriptOrCreate(path); };
        hooks.runTool = [&window](const QString& fileName) {
            NetworkToolsController::helperTools(window).RunHelperTool(fileName, ProductList::Tools);
        };
        hooks.toolPackages = [&state]() -> std::optional<QList<ToolPackage>> {
            const std::optional<QList<ProductRow>> rows =
                ReadProductList(RemoteSettings::load(state.dataDirectory), ProductList::Tools);
            if (!rows)
                return std::nullopt;
            QList<ToolPackage> packages;
            for (const ProductRow& row : *rows)
                packages.append({row.id, row.title});
            return packages;
        };
        m_commonTree = new CommonTree(tree, platform, hooks, this);
    }

    auto open = [&platform](const QString& path) { OpenPathOrCreate(platform, path); };
    connect(addButton(window, "系统配置", 0, "浏览"), &QPushButton::clicked, this,
            &VersionsController::browse);
    connect(addButton(window, "系统配置", 1, "打开版本路径"), &QPushButton::clicked, this,
            [open, &state] { open(state.versionPath); });
    connect(addButton(window, "系统配置", 1, "打开素材路径"), &QPushButton::clicked, this,
            [open, &state] { open(state.materialPath); });
    connect(addButton(window, "系统配置", 1, "更改路径"), &QPushButton::clicked, this,
            &VersionsController::changeMaterialPath);
    auto* chosen = window.findChild<QLineEdit*>(u8("编辑框_自选路径"));
    connect(addButton(window, "常用操作", 1, "打开自选路径"), &QPushButton::clicked, this, [open, chosen] {
        if (chosen)
            open(chosen->text());
    });
    if (m_materialCombo) {
        // MaterialPath follows the box for this run; the key is never written back.
        connect(m_materialCombo, &QComboBox::editTextChanged, this,
                [&state](const QString& text) { state.materialPath = text; });
    }
    // The window applies the version path at the end of its start-up, after "浏览" and after
    // an empty server was deployed.
    window.setApplyVersionPath([this] { ApplyVersionPath(); });
}

void VersionsController::ApplyVersionPath()
{
    if (!m_versionCombo || !m_versionTree)
        return;
    MainWindow& window = m_window;
    ::ApplyVersionPath(m_versionCombo, *m_versionTree, [&window](const QString& path) {
        window.state().versionPath = path;
        window.config().write(Config::keyVersionPath(), path);
    });
}

void VersionsController::browse()
{
    const QString chosen = m_window.platform().folderName(u8("选择版本文件夹"),
                                                          m_window.state().versionPath, false, &m_window);
    if (chosen.isEmpty() || !m_versionCombo)
        return;
    m_versionCombo->setEditText(chosen);
    m_window.applyVersionPath();
}

void VersionsController::changeMaterialPath()
{
    const QString chosen = m_window.platform().folderName(u8("选择版本文件夹"),
                                                          m_window.state().materialPath, false, &m_window);
    if (chosen.isEmpty())
        return;
    if (m_materialCombo)
        m_materialCombo->setEditText(chosen);
    else
        m_window.state().materialPath = chosen;
}

void VersionsController::openScriptOrCreate(const QString& path)
{
    DocumentWorkspace* workspace = m_window.workspace();
    navigation::OpenJumpTarget(m_window.platform(), gbk::encode(paths::windowsStyle(path)),
                               [workspace](const QString& file) { workspace->OpenInTab(file); }, &m_window);
}
