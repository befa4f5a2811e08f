/*
 * Ties the main window's version and material path boxes, its version and common trees, and
 * several bottom-pane buttons to the run's state, config and helper tools. The constructor gives
 * VersionTree and CommonTree hooks that call back into the window, the state and the tools. In
 * this code a version path reaches state and config only through takeVersionPath. That method is
 * reached from browse, useVersionPath, or a typed path that applyTypedPath has resolved to an
 * existing folder. Any other text in the box is put back to the current path on Enter or when the
 * box loses focus.
 */
#include "app/versionscontroller.h"

#include "app/appservices.h"
#include "app/mainwindow.h"
#include "common/paths.h"
#include "common/platform.h"
#include "common/u8.h"
#include "editor/documentworkspace.h"
#include "editor/navigation.h"
#include "remote/helpertools.h"
#include "versions/commontree.h"
#include "versions/versiontree.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// A push button named by its caption, added to a row of a bottom-pane page.
QPushButton* addButton(MainWindow& window, const char* page, int row, const char* caption)
{
    auto* button = new QPushButton(u8(caption));
    // The button's object name is its caption text.
    button->setObjectName(u8(caption));
    window.addToRow(u8(page), row, button);
    return button;
}

} // namespace

VersionsController::VersionsController(MainWindow& window, AppServices& services)
    : QObject(&window), m_window(window), m_services(services)
{
    Platform& platform = services.platform();
    AppState& state = services.state();
    m_versionCombo = window.versionPathBox();
    m_materialCombo = window.materialPathBox();

    VersionTree::Hooks versionHooks;
    // A .map path goes to openMapFile when that hook is set and accepts it. Any other path, or a
    // .map the hook declines, opens in an editor tab.
    versionHooks.openInTab = [this, &window](const QString& path) {
        if (openMapFile && path.endsWith(QLatin1String(".map"), Qt::CaseInsensitive) && openMapFile(path))
            return;
        window.workspace()->OpenInTab(path);
    };
    versionHooks.showContextMenu = [&window](const QPoint& at) { window.versionTreePopup()->popup(at); };
    m_versionTree = new VersionTree(window.versionTree(), platform, versionHooks, this);

    CommonTree::Hooks hooks;
    // These hooks read the state on every call, so the tree always sees the current values rather
    // than those at construction.
    hooks.versionPath = [&state] { return state.versionPath; };
    hooks.engineKind = [&state] { return state.engineKind; };
    hooks.openScript = [this](const QString& path) { openScriptOrCreate(path); };
    hooks.runTool = [&services](const QString& fileName) {
        services.helperTools().RunHelperTool(fileName, ProductList::Tools);
    };
    // When the tools list cannot be read, this returns nullopt, which is kept apart from an empty
    // package list.
    hooks.toolPackages = [&services]() -> std::optional<QList<ToolPackage>> {
        const std::optional<QList<ProductRow>> rows =
            ReadProductList(services.remote().current(), ProductList::Tools);
        if (!rows)
            return std::nullopt;
        QList<ToolPackage> packages;
        for (const ProductRow& row : *rows)
            packages.append({row.id, row.title});
        return packages;
    };
    hooks.openBatchUpdate = [this] { emit batchUpdateRequested(); };
    m_commonTree = new CommonTree(window.commonTree(), platform, hooks, this);

    auto open = [&platform](const QString& path) { OpenPathOrCreate(platform, path); };
    connect(addButton(window, "系统配置", 0, "浏览"), &QPushButton::clicked, this,
            &VersionsController::browse);
    connect(addButton(window, "系统配置", 1, "打开版本路径"), &QPushButton::clicked, this,
            [open, &state] { open(state.versionPath); });
    connect(addButton(window, "系统配置", 1, "打开素材路径"), &QPushButton::clicked, this,
            [open, &state] { open(state.materialPath); });
    connect(addButton(window, "系统配置", 1, "更改路径"), &QPushButton::clicked, this,
            &VersionsController::changeMaterialPath);
    QLineEdit* chosen = window.chosenPathBox();
    connect(addButton(window, "常用操作", 1, "打开自选路径"), &QPushButton::clicked, this,
            [open, chosen] { open(chosen->text()); });
    // What the box shows is what the tools use: Enter applies a typed path, leaving the box
    // without it puts the current path back.
    m_versionCombo->setInsertPolicy(QComboBox::NoInsert);
    if (QLineEdit* edit = m_versionCombo->lineEdit()) {
        connect(edit, &QLineEdit::returnPressed, this, &VersionsController::applyTypedPath);
        edit->installEventFilter(this);
    }
    m_versionCombo->installEventFilter(this); // the combo has the focus and hands it on
    connect(m_versionCombo, &QComboBox::textActivated, this, &VersionsController::applyTypedPath);
    // MaterialPath follows the box for this run; the key is never written back.
    connect(m_materialCombo, &QComboBox::editTextChanged, this,
            [&state](const QString& text) { state.materialPath = text; });
}

// Passes ApplyVersionPath a callback that stores the path in this run's state and writes it to the
// config under the version-path key.
void VersionsController::takeVersionPath()
{
    AppServices& services = m_services;
    ApplyVersionPath(m_versionCombo, *m_versionTree, [&services](const QString& path) {
        services.state().versionPath = path;
        services.config().write(Config::keyVersionPath(), path);
    });
}

void VersionsController::useVersionPath(const QString& path)
{
    // The box is set only when it exists; the path is taken either way.
    if (m_versionCombo)
        m_versionCombo->setEditText(path);
    takeVersionPath();
}

void VersionsController::applyTypedPath()
{
    const QString typed = m_versionCombo->currentText().trimmed();
    const QString current = m_services.state().versionPath;
    // Empty text, or text equal to the current path, only puts the box back as it was.
    if (typed.isEmpty() || typed == current) {
        showCurrentPath();
        return;
    }
    const QString found = paths::resolveExisting(typed);
    if (found.isEmpty() || !QFileInfo(found).isDir()) {
        showCurrentPath(); // before the box: the focus leaves the combo for it
        m_services.platform().message(VersionTree::missingRootText(typed), Platform::defaultCaption(),
                                      Platform::Buttons::Ok, Platform::Icon::Warning, &m_window);
        return;
    }
    // The box shows the resolved form before that form is taken as the new path.
    m_versionCombo->setEditText(found);
    takeVersionPath();
}

void VersionsController::showCurrentPath()
{
    // Leaves the box alone when it already shows the current path.
    if (m_versionCombo->currentText() != m_services.state().versionPath)
        m_versionCombo->setEditText(m_services.state().versionPath);
}

// The filter is installed on both the combo and its line edit. Any focus-out from either one,
// except to the combo's own popup, restores the current path. The event is always passed on and
// never consumed.
bool VersionsController::eventFilter(QObject* watched, QEvent* event)
{
    // Opening the combo's own list takes the focus for a moment; that is not leaving the box.
    if (event->type() == QEvent::FocusOut && m_versionCombo
        && (watched == m_versionCombo || watched == m_versionCombo->lineEdit())
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        showCurrentPath();
    return QObject::eventFilter(watched, event);
}

void VersionsController::browse()
{
    const QString chosen = m_services.platform().folderName(u8("选择版本文件夹"),
                                                            m_services.state().versionPath, false, &m_window);
    // An empty result means the folder dialog was cancelled, so nothing changes.
    if (chosen.isEmpty())
        return;
    m_versionCombo->setEditText(chosen);
    takeVersionPath();
}

void VersionsController::changeMaterialPath()
{
    const QString chosen = m_services.platform().folderName(u8("选择版本文件夹"),
                                                            m_services.state().materialPath, false, &m_window);
    if (chosen.isEmpty())
        return;
    // Only the box is set here; its editTextChanged handler then copies the path into state, and
    // nothing is written to the config.
    m_materialCombo->setEditText(chosen);
}

void VersionsController::openScriptOrCreate(const QString& path)
{
    DocumentWorkspace* workspace = m_window.workspace();
    // The workspace pointer is captured so that the file which is found or created opens in a tab.
    navigation::OpenFileOrCreate(m_services.platform(), path,
                                 [workspace](const QString& file) { workspace->OpenInTab(file); }, &m_window);
}
