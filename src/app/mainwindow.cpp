#include "app/mainwindow.h"

#include "app/actionids.h"
#include "app/calculator.h"
#include "app/features.h"
#include "app/firstpaint.h"
#include "app/filedroptarget.h"
#include "app/menus.h"
#include "app/splitterbar.h"
#include "app/toolbar.h"
#include "app/versionscontroller.h"
#include "app/windowplacement.h"
#include "common/gbk.h"
#include "common/platform.h"
#include "common/u8.h"
#include "editor/codeeditor.h"
#include "editor/documentworkspace.h"
#include "editor/editorsetup.h"

#include <QAction>
#include <QBoxLayout>
#include <QChildEvent>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QProxyStyle>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const char* const kBottomPages[] = {"系统配置", "常用操作", "游戏命令", "手动开区", "复制游戏配置"};
const char* const kLeftPages[] = {"常用操作", "版本目录", "脚本词库"};

// How long a note stays in the status bar.
constexpr int kNoteMs = 8000;

// The bar thickness of "分隔条1" and "分隔条2".
constexpr int kSplitterThickness = 4;

// Tabs with less room around their texts, so the three pages of the 184 pixels wide left pane
// all show their names.
class CompactTabStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_TabBarTabHSpace)
            return 10;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// `style` is the window's one CompactTabStyle, shared by its tab controls.
QTabWidget* tabControl(QWidget* parent, const char* name, const char* const* pages, int count,
                       QStyle* style)
{
    auto* tabs = new QTabWidget(parent);
    tabs->setObjectName(u8(name));
    QTabBar* bar = tabs->tabBar();
    bar->setStyle(style);
    for (int i = 0; i < count; ++i)
        tabs->addTab(new QWidget, u8(pages[i]));
    return tabs;
}

QWidget* pageOf(QTabWidget* tabs, const QString& title)
{
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == title)
            return tabs->widget(i);
    return nullptr;
}

QHBoxLayout* newRow(QBoxLayout* rows)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    rows->addLayout(row);
    return row;
}

} // namespace

MainWindow::MainWindow(AppServices& services, FinishStart finish, QWidget* parent)
    : QMainWindow(parent), m_services(services), m_platform(services.platform()),
      m_state(services.state()), m_config(services.config())
{
    start(finish);
}

MainWindow::MainWindow(Platform& platform, const QString& startDirectory, QWidget* parent)
    : QMainWindow(parent), m_ownServices(std::make_unique<AppServices>(platform, startDirectory)),
      m_services(*m_ownServices), m_platform(platform), m_state(m_services.state()),
      m_config(m_services.config())
{
    start(FinishStart::Immediately);
}

void MainWindow::start(FinishStart finish)
{
    setObjectName(u8("窗口"));
    setWindowTitle(u8("Korvane传奇编辑器"));
    m_services.setWindowParent(this);

    m_menus = new Menus(this, m_actions);
    m_toolBar = new MainToolBar(this, m_actions);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    auto* status = new QStatusBar(this);
    status->setObjectName(u8("状态条1"));
    status->setSizeGripEnabled(false);
    setStatusBar(status);
    buildPanes();

    // No message for configuration problems: a file that cannot be made reads as defaults.
    m_config.ensureFile();
    readSettings();

    auto* pane = new QLabel(SiteInfo::statusText(m_services.remote().current().websiteUrl), status);
    pane->setObjectName(QStringLiteral("statusPane"));
    pane->setFixedWidth(500);
    status->addWidget(pane);

    wireActions();
    connectSettingEditors();
    resize(923, 614);
    move(50, 50);
    if (finish == FinishStart::Immediately)
        finishStart();
    else
        AfterFirstPaint::call(this, [this] { finishStart(); });
}

void MainWindow::finishStart()
{
    buildHiddenViews();
    buildDocumentArea();
    m_toolBar->loadIcons();
    m_features = installFeatures(*this, m_services);

    SetUpEditor(*m_editor);
    m_workspace->OpenInTab(QString());
    m_features.versions->takeVersionPath();
    // The first big script opened then finds its decoding table made.
    gbk::prepareTableDecode();
    emit startedUp();
}

MainWindow::~MainWindow() = default;

void MainWindow::registerAction(QAction* action)
{
    m_actions.insert(action->objectName().toLatin1(), action);
}

QAction* MainWindow::action(const char* id) const
{
    return m_actions.value(QByteArray(id));
}

QMenu* MainWindow::tabPopup() const { return m_menus->tabPopup(); }
QMenu* MainWindow::editorPopup() const { return m_menus->editorPopup(); }
QMenu* MainWindow::callJumpMenu() const { return m_menus->callJumpMenu(); }
QMenu* MainWindow::txtJumpMenu() const { return m_menus->txtJumpMenu(); }
QMenu* MainWindow::versionTreePopup() const { return m_menus->versionTreePopup(); }

QWidget* MainWindow::bottomPage(const QString& title) const { return pageOf(m_bottomPane, title); }

QBoxLayout* MainWindow::bottomRow(const QString& page, int row) const
{
    QLayout* rows = nullptr;
    if (page == u8("系统配置"))
        rows = m_group3->layout();
    else if (page == u8("常用操作"))
        rows = bottomPage(page)->layout();
    if (!rows || row < 0 || row >= rows->count())
        return nullptr;
    return qobject_cast<QBoxLayout*>(rows->itemAt(row)->layout());
}

void MainWindow::addToRow(const QString& page, int row, QWidget* widget)
{
    QBoxLayout* layout = bottomRow(page, row);
    Q_ASSERT(layout);
    if (!layout)
        return;
    int index = layout->count();
    if (index > 0 && layout->itemAt(index - 1)->spacerItem())
        --index; // keep a trailing stretch last
    layout->insertWidget(index, widget);
}

void MainWindow::buildPanes()
{
    m_client = new QWidget(this);
    setCentralWidget(m_client);
    m_client->installEventFilter(this);

    // One style for both tab controls: each proxy style makes a base style of its own.
    auto* tabStyle = new CompactTabStyle;
    tabStyle->setParent(m_client);
    m_leftPane = tabControl(m_client, "选择夹1", kLeftPages, 3, tabStyle);
    m_commonTree = new QTreeWidget(m_leftPane->widget(0));
    m_commonTree->setObjectName(u8("树_常用操作"));
    m_commonTree->setHeaderHidden(true);
    // The search box stays: its height is part of the pane layout.
    m_wordSearch = new QLineEdit(m_leftPane->widget(2));
    m_wordSearch->setObjectName(u8("搜索框"));

    // The document area as the workspace keeps it until the first document opens: page 0, a
    // container for the editor with no caption, and a close button on every tab. The editor
    // stays hidden there, so it and the workspace come after the first paint
    // (buildDocumentArea).
    m_documents = new QTabWidget(m_client);
    m_documents->setObjectName(u8("文件选择夹"));
    auto* editorHost = new QWidget;
    auto* hostLayout = new QVBoxLayout(editorHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    hostLayout->setSpacing(0);
    m_documents->addTab(editorHost, QString());
    m_documents->setTabsClosable(true);

    m_bottomPane = tabControl(m_client, "分组框1", kBottomPages, 5, tabStyle);
    buildSystemPage();
    buildCommonPage();

    m_splitter1 = new SplitterBar(Qt::Vertical, m_client);
    m_splitter1->setObjectName(u8("分隔条1"));
    m_splitter2 = new SplitterBar(Qt::Horizontal, m_client);
    m_splitter2->setObjectName(u8("分隔条2"));
    connect(m_splitter1, &SplitterBar::dragged, this, [this](int from, int to) {
        m_paneSizes.dragLeftSplitter(from, to);
        layoutPanes();
    });
    connect(m_splitter2, &SplitterBar::dragged, this, [this](int from, int to) {
        m_paneSizes.dragBottomSplitter(from, to);
        layoutPanes();
    });

    // Pages lay out their controls whenever the tab control gives them a size.
    for (QTabWidget* tabs : {m_leftPane, m_bottomPane})
        for (int i = 0; i < tabs->count(); ++i)
            tabs->widget(i)->installEventFilter(this);
}

// The views of the left pane's pages that the first paint does not show.
void MainWindow::buildHiddenViews()
{
    QWidget* versionPage = m_leftPane->widget(1);
    m_versionTree = new QTreeView(versionPage);
    m_versionTree->setObjectName(u8("树_版本目录"));
    m_versionTree->setHeaderHidden(true);
    QWidget* wordPage = m_leftPane->widget(2);
    m_wordList = new QListView(wordPage);
    m_wordList->setObjectName(u8("树_脚本词库"));
    // Children made once their page has been shown stay hidden until shown; in the focus chain
    // each takes the place it had when it was made with its page.
    m_versionTree->show();
    m_wordList->show();
    QWidget::setTabOrder(m_commonTree, m_versionTree);
    QWidget::setTabOrder(m_wordSearch, m_wordList);
    layoutPage(versionPage);
    layoutPage(wordPage);
}

// The editor "ziz编辑框1", hidden on page 0 of "文件选择夹" until the first document opens, and
// the document workspace with the commands and drops that reach them.
void MainWindow::buildDocumentArea()
{
    QWidget* host = m_documents->widget(0);
    m_editor = new CodeEditor(host);
    m_editor->setObjectName(u8("ziz编辑框1"));
    m_editor->hide();
    host->layout()->addWidget(m_editor);
    QWidget::setTabOrder(m_documents->tabBar(), m_editor);
    m_workspace = new DocumentWorkspace(m_documents, m_editor, m_platform, this);
    m_dropTarget = new FileDropTarget([this](const QStringList& paths) { openDroppedFiles(paths); }, this);
    m_dropTarget->watch(this);
    m_dropTarget->watch(m_editor);
    m_dropTarget->watch(m_editor->viewport());
    wireDocumentActions();
}

void MainWindow::buildSystemPage()
{
    QWidget* page = bottomPage(u8("系统配置"));
    m_group2 = new QWidget(page);
    m_group2->setObjectName(u8("分组框2"));
    m_group3 = new QWidget(m_group2);
    m_group3->setObjectName(u8("分组框3"));
    auto* rows = new QVBoxLayout(m_group3);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(2);

    QHBoxLayout* first = newRow(rows);
    m_versionCombo = new QComboBox;
    m_versionCombo->setObjectName(u8("编辑_版本路径"));
    m_versionCombo->setEditable(true);
    first->addWidget(new QLabel(u8("版本路径")));
    first->addWidget(m_versionCombo, 1);

    QHBoxLayout* second = newRow(rows);
    m_engineCombo = new QComboBox;
    m_engineCombo->setObjectName(u8("组合_版本引擎"));
    m_engineCombo->setEditable(true);
    m_engineCombo->setInsertPolicy(QComboBox::NoInsert);
    m_engineCombo->addItems({QStringLiteral("GOM"), QStringLiteral("GEE"), QStringLiteral("LEG"),
                             QStringLiteral("HGE")});
    m_engineCombo->setMinimumWidth(80);
    m_materialCombo = new QComboBox;
    m_materialCombo->setObjectName(u8("组合_素材目录"));
    m_materialCombo->setEditable(true);
    second->addWidget(new QLabel(u8("所属引擎")));
    second->addWidget(m_engineCombo);
    second->addWidget(new QLabel(u8("素材目录")));
    second->addWidget(m_materialCombo, 1);
    rows->addStretch();
}

void MainWindow::buildCommonPage()
{
    QWidget* page = bottomPage(u8("常用操作"));
    auto* rows = new QVBoxLayout(page);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(2);

    QHBoxLayout* tools = newRow(rows);
    auto* calculator = new QPushButton(u8("计算器"));
    calculator->setObjectName(u8("计算器"));
    connect(calculator, &QPushButton::clicked, this, [this] { Calculator::start(m_platform); });
    tools->addWidget(calculator);
    tools->addStretch();

    QHBoxLayout* chosen = newRow(rows);
    m_chosenPath = new QLineEdit;
    m_chosenPath->setObjectName(u8("编辑框_自选路径"));
    m_chosenPath->setMinimumWidth(240);
    auto* browse = new QToolButton;
    browse->setObjectName(QStringLiteral("chosenPathBrowse"));
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, &MainWindow::chooseFolder);
    chosen->addWidget(new QLabel(u8("自选路径")));
    chosen->addWidget(m_chosenPath, 1);
    chosen->addWidget(browse);
    rows->addStretch();
}

void MainWindow::wireActions()
{
    using namespace ActionId;
    auto on = [this](const char* id, auto slot) { connect(action(id), &QAction::triggered, this, slot); };
    on(ToggleLeft, [this] {
        m_paneSizes.leftToggled(action(ActionId::ToggleLeft)->isChecked());
        layoutPanes();
    });
    on(ToggleBottom, [this] {
        m_paneSizes.bottomToggled(action(ActionId::ToggleBottom)->isChecked());
        layoutPanes();
    });
    on(HelpCustomize, [this] {
        m_platform.openPath(m_services.remote().current().websiteUrl + QStringLiteral("/26_4.html"));
    });
}

void MainWindow::wireDocumentActions()
{
    using namespace ActionId;
    DocumentWorkspace* docs = m_workspace;
    auto on = [this](const char* id, auto slot) { connect(action(id), &QAction::triggered, this, slot); };

    on(New, [docs] { docs->newDocument(); });
    on(Open, [docs] { docs->open(); });
    on(Close, [docs] { docs->closeCurrent(); });
    on(Save, [docs] { docs->save(); });
    on(SaveAs, [docs] { docs->saveAs(); });
    on(SaveAll, [docs] { docs->saveAll(); });
    on(CloseAll, [docs] { docs->closeAll(); });
    on(TabClose, [docs] { docs->closeCurrent(); });
    on(TabSave, [docs] { docs->save(); });
    on(TabCloseAll, [docs] { docs->closeAll(); });
    on(TabSaveAll, [docs] { docs->saveAll(); });
    on(TabSaveAs, [docs] { docs->saveAs(); });

    CodeEditor* ed = m_editor;
    on(Cut, [ed] { ed->cut(); });
    on(Copy, [ed] { ed->copy(); });
    on(Paste, [ed] { ed->paste(); });
    on(Undo, [ed] { ed->undo(); });
    on(Redo, [ed] { ed->redo(); });

    connect(docs, &DocumentWorkspace::windowCaptionChanged, this, &QWidget::setWindowTitle);
    connect(docs, &DocumentWorkspace::note, this,
            [this](const QString& text) { statusBar()->showMessage(text, kNoteMs); });
    docs->setStartFolder([this] { return m_state.versionPath; });
    connect(docs, &DocumentWorkspace::tabContextMenuRequested, this,
            [this](const QPoint& at) { tabPopup()->popup(at); });
}

void MainWindow::readSettings()
{
    m_state.versionPath = m_config.versionPath();
    m_state.engineKind = m_config.engineKind();
    m_state.materialPath = m_config.materialPath();
    m_versionCombo->setEditText(m_state.versionPath);
    m_engineCombo->setEditText(m_state.engineKind);
    m_materialCombo->setEditText(m_state.materialPath);
    m_chosenPath->setText(m_config.chosenPath(m_state.versionPath));
}

// Connected after the boxes were filled, so showing the settings writes nothing back.
void MainWindow::connectSettingEditors()
{
    auto engineChanged = [this](const QString& text) {
        m_state.engineKind = text;
        m_config.write(Config::keyEngineKind(), text);
    };
    connect(m_engineCombo, &QComboBox::editTextChanged, this, engineChanged);
    connect(m_engineCombo, &QComboBox::textActivated, this, engineChanged);
    connect(m_chosenPath, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_config.write(Config::keyChosenPath(), text); });
}

void MainWindow::chooseFolder()
{
    const QString chosen = m_platform.folderName(u8("选择自选文件夹"), m_chosenPath->text(), true, this);
    if (chosen.isEmpty())
        return;
    if (chosen == m_chosenPath->text())
        m_config.write(Config::keyChosenPath(), chosen); // no change signal, but still stored
    else
        m_chosenPath->setText(chosen);
}

void MainWindow::toggleLeftPane() { action(ActionId::ToggleLeft)->trigger(); }

void MainWindow::toggleBottomPane() { action(ActionId::ToggleBottom)->trigger(); }

void MainWindow::openDroppedFiles(const QStringList& paths)
{
    for (const QString& path : paths)
        m_workspace->OpenInTab(path);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    const Platform::Answer answer = m_platform.message(u8("确定要关闭 Korvane传奇编辑器 吗？"),
                                                       Platform::defaultCaption(),
                                                       Platform::Buttons::YesNo, Platform::Icon::None, this);
    // Unsaved documents are asked about once more, so no work is dropped without a word.
    if (answer != Platform::Answer::Yes || (m_workspace && !m_workspace->confirmDiscardAll())) {
        event->ignore();
        return;
    }
    emit closing();
    event->accept();
}

void MainWindow::childEvent(QChildEvent* event)
{
    QMainWindow::childEvent(event);
    if (event->type() != QEvent::ChildAdded)
        return;
    auto* widget = qobject_cast<QWidget*>(event->child());
    if (!widget)
        return;
    placement()->watch(widget);
}

WindowPlacement* MainWindow::placement()
{
    if (!m_placement)
        m_placement = new WindowPlacement(this);
    return m_placement;
}

void MainWindow::layoutPanes()
{
    if (!m_client)
        return;
    const int toolbarHeight = m_toolBar->isVisible() ? m_toolBar->height() : 0;
    const int statusHeight = statusBar()->isVisible() ? statusBar()->height() : 0;

    PaneLayoutInput in;
    // The client area runs from below the menu bar to the window's bottom; the central widget
    // is the part of it between the toolbar and the status bar.
    in.clientWidth = m_client->width();
    in.clientHeight = m_client->height() + toolbarHeight + statusHeight;
    in.toolbarHeight = toolbarHeight;
    in.statusHeight = statusHeight;
    in.splitter1Width = kSplitterThickness;
    in.splitter2Height = kSplitterThickness;
    in.searchBoxHeight = m_wordSearch->sizeHint().height();
    in.leftWidth = m_paneSizes.leftWidth;
    in.bottomHeight = m_paneSizes.bottomHeight;
    in.leftTicked = action(ActionId::ToggleLeft)->isChecked();
    in.bottomTicked = action(ActionId::ToggleBottom)->isChecked();
    const PaneLayout out = LayoutPanes(in);
    m_paneSizes.leftWidth = out.leftWidth;
    m_paneSizes.bottomHeight = out.bottomHeight;
    m_layout = out;

    auto place = [toolbarHeight](QWidget* widget, const QRect& inClient) {
        widget->setGeometry(inClient.translated(0, -toolbarHeight));
        widget->setVisible(inClient.width() > 0 && inClient.height() > 0);
    };
    place(m_leftPane, out.leftPane);
    place(m_bottomPane, out.bottomPane);
    place(m_documents, out.documentArea);
    place(m_splitter1, out.splitter1);
    place(m_splitter2, out.splitter2);
    m_splitter1->raise();
    m_splitter2->raise();
    // The workspace keeps the editor on the current document's page, below the tab strip,
    // where the page sizes it; the layout's editor rectangle counts only while the editor
    // sits on the tab control itself.
    if (m_editor && m_editor->parentWidget() == m_documents)
        m_editor->setGeometry(out.editor);

    for (QTabWidget* tabs : {m_leftPane, m_bottomPane})
        for (int i = 0; i < tabs->count(); ++i)
            layoutPage(tabs->widget(i));
}

// Controls on a page take the rectangles of the layout, cut to what the page shows.
void MainWindow::layoutPage(QWidget* page)
{
    const QRect area = page->rect();
    auto fit = [&area](QWidget* widget, const QRect& rect) {
        if (widget)
            widget->setGeometry(rect.intersected(area));
    };
    if (page == m_leftPane->widget(0)) {
        fit(m_commonTree, m_layout.leftTree);
    } else if (page == m_leftPane->widget(1)) {
        fit(m_versionTree, m_layout.leftTree);
    } else if (page == m_leftPane->widget(2)) {
        fit(m_wordSearch, m_layout.searchBox);
        fit(m_wordList, m_layout.wordList);
    } else if (page == m_group2->parentWidget()) {
        // The layout counts the tab strip 20 pixels high; the page starts below it.
        fit(m_group2, m_layout.group2.translated(0, -20));
        m_group3->setGeometry(0, 0, qMin(m_layout.group3Width, m_group2->width()), m_group2->height());
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_client)
            layoutPanes();
        else if (auto* page = qobject_cast<QWidget*>(watched); page && page != this)
            layoutPage(page);
    }
    return QMainWindow::eventFilter(watched, event);
}
