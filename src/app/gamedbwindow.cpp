/*
 * Builds a tabbed window with one page per version table. Each page holds a filtered, sortable
 * view and a form with one line edit per field for the current record. Each page's model, proxy,
 * view and form are kept in m_pages. m_pageOfTab maps a tab index into that list, and currentPage
 * goes through it for undo and export. The filter box drives every page's proxy at once. Column
 * layouts are copied into the static rememberedHeaders on each resize, so later windows reuse
 * them.
 */
#include "app/gamedbwindow.h"

#include "app/gamedbtablemodel.h"
#include "common/atomicfile.h"
#include "common/platform.h"
#include "common/u8.h"
#include "gamedb/tableeditor.h"
#include "gamedb/tableview.h"
#include "gamedb/versiontables.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The window's texts, in one place.
const char* kTitle = "游戏数据库";
const char* kFilterLabel = "筛选(文字或拼音首字母)：";
const char* kUndo = "撤销修改";
const char* kExportCsv = "导出CSV";
const char* kExportText = "导出文本(GBK)";
const char* kNote = "可以修改已有记录的名称和数值（双击单元格，或在右侧表单中修改后按回车）；"
                    "不能添加或删除记录。首次修改前，数据表原样备份在同一目录（如 StdItems.DB.bak）。";
const char* kMissing = "版本中没有 Mud2\\DB\\%1";
const char* kCsvFilter = "CSV 文件(*.csv)|*.csv";
const char* kTextFilter = "文本文件(*.txt)|*.txt";
const char* kExported = "已导出 %1 行到 %2";
const char* kExportFailed = "导出失败：%1";

} // namespace

// One hash for the whole process, shared by every window and by the controller that loads and
// saves it.
QHash<QString, QByteArray>& GameDbWindow::rememberedHeaders()
{
    static QHash<QString, QByteArray> headers;
    return headers;
}

GameDbWindow::GameDbWindow(Platform& platform, const QString& versionPath, QWidget* parent)
    : QWidget(parent, Qt::Window), m_platform(platform)
{
    setObjectName(u8(kTitle));
    setWindowTitle(u8(kTitle));
    // Deleted on close, so each opening builds a fresh window and rereads the tables.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1000, 600);

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(u8(kFilterLabel)));
    m_filter = new QLineEdit;
    m_filter->setObjectName(QStringLiteral("筛选框"));
    m_filter->setClearButtonEnabled(true);
    bar->addWidget(m_filter, 1);
    m_undo = new QPushButton(u8(kUndo));
    m_undo->setObjectName(u8(kUndo));
    auto* csv = new QPushButton(u8(kExportCsv));
    csv->setObjectName(u8(kExportCsv));
    auto* text = new QPushButton(u8(kExportText));
    text->setObjectName(u8(kExportText));
    bar->addWidget(m_undo);
    bar->addWidget(csv);
    bar->addWidget(text);
    layout->addLayout(bar);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("数据表"));
    layout->addWidget(m_tabs, 1);
    auto* note = new QLabel(u8(kNote));
    note->setObjectName(QStringLiteral("说明"));
    note->setWordWrap(true);
    layout->addWidget(note);

    // One tab per listed table, in the listed order, whether or not the table opens.
    for (const gamedb::TableInfo& info : gamedb::versionTables())
        addTablePage(versionPath, int(info.kind));

    connect(m_filter, &QLineEdit::textChanged, this, &GameDbWindow::setFilter);
    connect(m_undo, &QPushButton::clicked, this, &GameDbWindow::undo);
    connect(csv, &QPushButton::clicked, this, &GameDbWindow::exportCsv);
    connect(text, &QPushButton::clicked, this, &GameDbWindow::exportText);
    connect(m_tabs, &QTabWidget::currentChanged, this, &GameDbWindow::updateUndo);
    // Sets the undo button for whichever tab is current now, before any tab change has fired.
    updateUndo();
}

void GameDbWindow::addTablePage(const QString& versionPath, int kind)
{
    const gamedb::TableInfo& info = gamedb::tableInfo(gamedb::TableKind(kind));
    const QString fileName = QLatin1String(info.fileName);
    const QString path = gamedb::findTable(versionPath, info.kind);
    auto editor = std::make_unique<gamedb::TableEditor>();
    QString error;
    // A table that is not found or fails to open gets a label page with the missing file name or
    // the editor's error. It also gets -1 in m_pageOfTab, which keeps tab indexes aligned with
    // m_pageOfTab.
    if (path.isEmpty() || !editor->open(path, &error)) {
        auto* label = new QLabel(path.isEmpty() ? u8(kMissing).arg(fileName) : error);
        label->setObjectName(QStringLiteral("错误_") + fileName);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        m_tabs->addTab(label, fileName);
        m_pageOfTab.append(-1);
        return;
    }

    Page page;
    page.fileName = fileName;
    page.model = new GameDbTableModel(std::move(editor), this);
    page.proxy = new GameDbFilterModel(page.model, this);
    page.view = new QTableView;
    page.view->setObjectName(QStringLiteral("表_") + fileName);
    page.view->setModel(page.proxy);
    page.view->setSortingEnabled(true);
    // Column -1 means unsorted, so rows start in table order until a header is clicked.
    page.view->sortByColumn(-1, Qt::AscendingOrder);
    page.view->setSelectionBehavior(QAbstractItemView::SelectRows);
    page.view->setSelectionMode(QAbstractItemView::SingleSelection);
    page.view->verticalHeader()->setDefaultSectionSize(page.view->fontMetrics().height() + 6);
    page.view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    const QByteArray header = rememberedHeaders().value(fileName);
    // Without a remembered layout, or when restoreState rejects it, columns are fitted to their
    // contents.
    if (header.isEmpty() || !page.view->horizontalHeader()->restoreState(header))
        page.view->resizeColumnsToContents();

    auto* form = new QWidget;
    auto* formLayout = new QFormLayout(form);
    formLayout->setLabelAlignment(Qt::AlignRight);
    const auto& fields = page.model->table().fields();
    for (int f = 0; f < fields.size(); ++f) {
        auto* edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("字段_") + fields[f].name);
        // Fields of non-editable types still show their values, read-only.
        edit->setReadOnly(!gamedb::isEditable(fields[f].type));
        formLayout->addRow(fields[f].name, edit);
        page.form.append(edit);
    }
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("记录_") + fileName);
    scroll->setWidget(form);
    scroll->setWidgetResizable(true);
    scroll->setMinimumWidth(240);

    auto* splitter = new QSplitter;
    splitter->addWidget(page.view);
    splitter->addWidget(scroll);
    splitter->setStretchFactor(0, 1);
    m_tabs->addTab(splitter, fileName);
    // The tab's entry is the index this page is about to take in m_pages.
    m_pageOfTab.append(int(m_pages.size()));
    m_pages.append(page);
    // The lambdas capture this index rather than the Page or a reference to it, and look the page
    // up on each call.
    const int at = int(m_pages.size()) - 1;

    GameDbTableModel* model = page.model;
    connect(model, &GameDbTableModel::editRefused, this, [this](const QString& message) {
        m_platform.message(message, Platform::defaultCaption(), Platform::Buttons::Ok,
                           Platform::Icon::Warning, this);
    });
    connect(model, &GameDbTableModel::undoAvailable, this, &GameDbWindow::updateUndo);
    // After any change, an undo included, the form is refilled from the table for the current row.
    connect(model, &QAbstractItemModel::dataChanged, this, [this, at] { showRecord(m_pages[at]); });
    connect(page.view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, at] { showRecord(m_pages[at]); });
    connect(page.view->horizontalHeader(), &QHeaderView::sectionResized, this, [this, at] {
        // Each resize stores this table's whole header state, so the controller saves the latest
        // widths at exit.
        rememberedHeaders().insert(m_pages[at].fileName, m_pages[at].view->horizontalHeader()->saveState());
    });
    for (int f = 0; f < page.form.size(); ++f) {
        QLineEdit* edit = page.form[f];
        // The form row index f is used as the source column, since form rows follow the table's
        // fields in order.
        connect(edit, &QLineEdit::returnPressed, this, [this, at, f, edit] {
            Page& p = m_pages[at];
            const QModelIndex current = p.view->currentIndex();
            if (!current.isValid())
                return;
            const QModelIndex source = p.proxy->mapToSource(current);
            // When the model refuses the value, the form is reloaded so the rejected text gives
            // way to the stored value; the reason comes separately through editRefused.
            if (!p.model->setData(p.model->index(source.row(), f), edit->text()))
                showRecord(p);
        });
    }
}

void GameDbWindow::showRecord(Page& page)
{
    const QModelIndex current = page.view->currentIndex();
    // The view's row is mapped to the source record, because sorting and filtering reorder rows.
    // With no current row, every field is cleared.
    const int record = current.isValid() ? page.proxy->mapToSource(current).row() : -1;
    for (int f = 0; f < page.form.size(); ++f)
        page.form[f]->setText(record >= 0 ? page.model->table().text(record, f) : QString());
}

GameDbWindow::Page* GameDbWindow::currentPage()
{
    const int tab = m_tabs->currentIndex();
    // Null for no tab, an out-of-range tab or an error page, so undo, export and the undo button
    // do nothing there.
    if (tab < 0 || tab >= m_pageOfTab.size() || m_pageOfTab[tab] < 0)
        return nullptr;
    return &m_pages[m_pageOfTab[tab]];
}

void GameDbWindow::setFilter(const QString& text)
{
    // Fills the box only when the text differs. The box's own textChanged call therefore does not
    // set it again. A direct call sets the box, which calls back here once more with equal text.
    if (m_filter->text() != text)
        m_filter->setText(text);
    // Every page gets the same query, so switching tabs keeps the filter.
    for (Page& page : m_pages)
        page.proxy->setQuery(text);
}

void GameDbWindow::undo()
{
    if (Page* page = currentPage())
        page->model->undo();
}

void GameDbWindow::updateUndo()
{
    const Page* page = currentPage();
    m_undo->setEnabled(page && page->model->canUndo());
}

bool GameDbWindow::exportCsv()
{
    return exportRows(true);
}

bool GameDbWindow::exportText()
{
    return exportRows(false);
}

bool GameDbWindow::exportRows(bool csv)
{
    Page* page = currentPage();
    if (!page)
        return false;
    // Example: "StdItems.DB" suggests "StdItems.csv" for CSV or "StdItems.txt" for text.
    const QString base = QFileInfo(page->fileName).completeBaseName() + (csv ? u8(".csv") : u8(".txt"));
    const QString path = m_platform.saveFileName(u8(csv ? kExportCsv : kExportText),
                                                 u8(csv ? kCsvFilter : kTextFilter), base, this);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return false;
    // Only the rows the filter shows are exported, in their current sorted order.
    const QList<int> records = page->proxy->shownRecords();
    const QList<QStringList> rows = gamedb::tableRows(page->model->table(), records);
    QString reason;
    // On failure, the writer's reason is shown as a warning and false is returned.
    if (!WriteFileAtomically(path, csv ? gamedb::csvFileBytes(rows) : gamedb::tsvGbkFileBytes(rows), &reason)) {
        m_platform.message(u8(kExportFailed).arg(reason), Platform::defaultCaption(), Platform::Buttons::Ok,
                           Platform::Icon::Warning, this);
        return false;
    }
    // Reports how many records were written and where.
    m_platform.message(u8(kExported).arg(records.size()).arg(path));
    return true;
}

#include "moc_gamedbwindow.cpp"
