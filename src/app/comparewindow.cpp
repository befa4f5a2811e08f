/*
 * Builds the folder compare window: two path boxes, filter fields and a tree backed by a
 * QStandardItemModel shown through HideSameProxy. startCompare clears the model and runs a folder
 * compare job on m_runner. Batches of CompareEntry arrive in addResults, which appends each one to
 * m_entries, hangs its row under its parent folder's item found through m_folders, and raises the
 * difference counts of its ancestor folders. finishCompare expands the folders that hold
 * differences. Copies run on a second runner, and finishCopy starts a fresh compare.
 */
#include "app/comparewindow.h"

#include "app/textcomparewindow.h"
#include "common/paths.h"
#include "common/platform.h"
#include "common/u8.h"
#include "filework/jobrunner.h"
#include "versions/copyengine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

using compare::CompareEntry;
using compare::Status;

namespace {

// kEntryRole sits on column 0 and lets a proxy index be mapped back to its CompareEntry;
// Qt::UserRole on the same item holds the Status as an int.
constexpr int kEntryRole = Qt::UserRole + 1;  // index into the window's entry list
// Set only on folder items kept in m_folders; counts differing entries at any depth below.
constexpr int kCountRole = Qt::UserRole + 2;  // differing entries below a folder

// The window's texts, in one place.
namespace text {
QString title() { return u8("版本对比"); }
QString same() { return u8("相同"); }
QString different() { return u8("不同"); }
QString leftOnly() { return u8("仅左边有"); }
QString rightOnly() { return u8("仅右边有"); }
QString error(const QString& reason) { return u8("无法比较：%1").arg(reason); }
QString below(int n) { return u8("%1 处不同").arg(n); }
QString running(qint64 n) { return u8("正在比较… 已比较 %1 项").arg(n); }
QString done(int n, qint64 ms) { return n == 0 ? u8("两边相同（%1 秒）").arg(ms / 1000.0, 0, 'f', 1)
                                               : u8("比较完毕：%1 处不同（%2 秒）").arg(n).arg(ms / 1000.0, 0, 'f', 1); }
QString stopped() { return u8("已停止比较"); }
QString confirmCopy(int n, bool toRight)
{
    return toRight ? u8("把左边选中的 %1 项复制到右边，覆盖右边的同名文件。继续吗？").arg(n)
                   : u8("把右边选中的 %1 项复制到左边，覆盖左边的同名文件。继续吗？").arg(n);
}
QString nothingToCopy() { return u8("选中的项在来源一边不存在或无法比较，没有可复制的内容"); }
QString copyFailed(const QStringList& lines) { return u8("以下文件复制失败：\n%1").arg(lines.join(u'\n')); }
QString copied(qint64 n) { return u8("已复制 %1 个文件，重新比较…").arg(n); }
QString notCurrentVersion(const QString& v)
{
    return u8("批量更新从当前版本复制文件：请把左边设为当前版本路径 %1").arg(v);
}
QString nothingForBatch() { return u8("请选择左边存在的文件或文件夹"); }
QString notText() { return u8("不是文本文件，无法逐行对比"); }
QString oneSided() { return u8("只有一边有这个文件，无法逐行对比"); }
} // namespace text

// Same gives an invalid colour, which addResults takes to mean the row keeps the default
// background.
QColor background(Status s)
{
    switch (s) {
    case Status::Same: return {};
    case Status::Different: return QColor(255, 236, 179);
    case Status::LeftOnly: return QColor(204, 229, 255);
    case Status::RightOnly: return QColor(214, 245, 214);
    case Status::Error: return QColor(255, 205, 205);
    }
    return {};
}

QString statusText(const CompareEntry& e)
{
    switch (e.status) {
    case Status::Same: return text::same();
    // A difference with a reason shows it in full-width brackets after the word.
    case Status::Different: return e.reason.isEmpty() ? text::different() : text::different() + u8("（") + e.reason + u8("）");
    case Status::LeftOnly: return text::leftOnly();
    case Status::RightOnly: return text::rightOnly();
    case Status::Error: return text::error(e.reason);
    }
    return {};
}

// A negative size stands for a side without the entry and shows as empty; other sizes use the C
// locale whatever the system language.
QString sizeText(qint64 size) { return size < 0 ? QString() : QLocale::c().toString(size); }

// Cuts at the last native separator, so on Windows "a\b\c.txt" gives "a\b" and "a" gives "", which
// sends the row to the top level and ends countDifference's walk.
QString parentOf(const QString& relative)
{
    const qsizetype cut = relative.lastIndexOf(QDir::separator());
    return cut < 0 ? QString() : relative.left(cut);
}

// Reads at most the first 64 KiB; a NUL byte there counts as binary. A file that cannot be opened
// is not counted as binary.
bool looksBinary(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(64 * 1024).contains('\0');
}

} // namespace

// Hides the entries that are the same, and folders with nothing different below them.
class HideSameProxy : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setHide(bool hide)
    {
        m_hide = hide;
        invalidateFilter();
    }

protected:
    // With hiding on, a row stays if anything below differs or its own status is not Same. A
    // one-sided folder stays through its status, and a Same folder stays only while its count is
    // above zero.
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        if (!m_hide)
            return true;
        const QModelIndex index = sourceModel()->index(row, 0, parent);
        return index.data(kCountRole).toInt() > 0 || index.data(Qt::UserRole).toInt() != int(Status::Same);
    }

private:
    bool m_hide = false;
};

CompareWindow::CompareWindow(Platform& platform, Hooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Window), m_platform(platform), m_hooks(std::move(hooks))
{
    // Closing deletes the window, so callers that keep it hold it through a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(text::title());
    setWindowTitle(text::title());
    resize(900, 640);

    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(u8(name));
        return w;
    };
    m_leftBox = new QComboBox(this);
    m_rightBox = new QComboBox(this);
    // Both boxes get the same history; remember() adds each path at most once.
    for (auto [box, name] : {std::pair{m_leftBox, "左边路径"}, std::pair{m_rightBox, "右边路径"}}) {
        named(box, name);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const QStringList history = m_hooks.pathHistory ? m_hooks.pathHistory() : QStringList();
        for (const QString& path : history)
            remember(box, path);
    }
    // The left box shows the current version path and the right shows nothing; setEditText changes
    // the text without picking a history item.
    m_leftBox->setEditText(m_hooks.versionPath ? m_hooks.versionPath() : QString());
    m_rightBox->setEditText(QString());
    auto* browseLeft = static_cast<QPushButton*>(named(new QPushButton(u8("浏览"), this), "浏览左边"));
    auto* browseRight = static_cast<QPushButton*>(named(new QPushButton(u8("浏览"), this), "浏览右边"));
    connect(browseLeft, &QPushButton::clicked, this, [this] { browse(m_leftBox); });
    connect(browseRight, &QPushButton::clicked, this, [this] { browse(m_rightBox); });

    // The default exclude patterns are joined with ';', the separator startCompare splits on.
    m_exclude = static_cast<QLineEdit*>(named(new QLineEdit(compare::CompareOptions::defaultExclude().join(u';'), this), "排除"));
    m_include = static_cast<QLineEdit*>(named(new QLineEdit(this), "包含"));
    m_include->setPlaceholderText(u8("例如 *.txt;*.ini，空为全部"));
    m_scripts = static_cast<QCheckBox*>(named(new QCheckBox(u8("只比较脚本"), this), "只比较脚本"));
    m_hideSame = static_cast<QCheckBox*>(named(new QCheckBox(u8("隐藏相同项"), this), "隐藏相同项"));
    m_compare = static_cast<QPushButton*>(named(new QPushButton(u8("开始比较"), this), "开始比较"));
    m_stop = static_cast<QPushButton*>(named(new QPushButton(u8("停止"), this), "停止比较"));
    m_toRight = static_cast<QPushButton*>(named(new QPushButton(u8("复制到右边 →"), this), "复制到右边"));
    m_toLeft = static_cast<QPushButton*>(named(new QPushButton(u8("← 复制到左边"), this), "复制到左边"));
    m_batch = static_cast<QPushButton*>(named(new QPushButton(u8("添加到批量更新"), this), "添加到批量更新"));
    m_stop->setEnabled(false);

    m_model = new QStandardItemModel(this);
    m_model->setHorizontalHeaderLabels({u8("名称"), u8("状态"), u8("左边大小"), u8("右边大小")});
    m_proxy = new HideSameProxy(this);
    m_proxy->setSourceModel(m_model);
    m_view = new QTreeView(this);
    m_view->setObjectName(u8("对比树"));
    m_view->setModel(m_proxy);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setUniformRowHeights(true);
    m_view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_view->header()->setStretchLastSection(false);
    // The name column takes the spare width; the three other columns fit their contents.
    for (int c = 1; c < 4; ++c)
        m_view->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u8("对比进度"));
    // Range 0..1 at 0 is an empty bar; startCompare switches to 0..0, which Qt draws as a busy bar
    // until the total is known.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_status = new QLabel(this);
    m_status->setObjectName(u8("对比状态"));

    auto* paths = new QGridLayout;
    paths->addWidget(new QLabel(u8("左边："), this), 0, 0);
    paths->addWidget(m_leftBox, 0, 1);
    paths->addWidget(browseLeft, 0, 2);
    paths->addWidget(new QLabel(u8("右边："), this), 1, 0);
    paths->addWidget(m_rightBox, 1, 1);
    paths->addWidget(browseRight, 1, 2);
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(u8("排除："), this));
    filters->addWidget(m_exclude);
    filters->addWidget(new QLabel(u8("包含："), this));
    filters->addWidget(m_include);
    filters->addWidget(m_scripts);
    filters->addWidget(m_hideSame);
    auto* actions = new QHBoxLayout;
    actions->addWidget(m_compare);
    actions->addWidget(m_stop);
    actions->addStretch(1);
    actions->addWidget(m_toRight);
    actions->addWidget(m_toLeft);
    actions->addWidget(m_batch);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_progress);
    bottom->addWidget(m_status, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(paths);
    layout->addLayout(filters);
    layout->addLayout(actions);
    layout->addWidget(m_view, 1);
    layout->addLayout(bottom);

    m_runner = new filework::JobRunner(this);
    m_copyRunner = new filework::JobRunner(this);
    // Only the compare runner feeds results and progress; the copy runner reports only when it
    // finishes.
    connect(m_runner, &filework::JobRunner::results, this, &CompareWindow::addResults);
    connect(m_runner, &filework::JobRunner::progress, this, &CompareWindow::showProgress);
    connect(m_runner, &filework::JobRunner::finished, this, &CompareWindow::finishCompare);
    connect(m_copyRunner, &filework::JobRunner::finished, this, &CompareWindow::finishCopy);
    connect(m_compare, &QPushButton::clicked, this, &CompareWindow::startCompare);
    // Stop cancels only the compare; setBusy keeps it disabled while a copy runs.
    connect(m_stop, &QPushButton::clicked, m_runner, &filework::JobRunner::cancel);
    connect(m_hideSame, &QCheckBox::toggled, this, [this](bool on) { m_proxy->setHide(on); });
    connect(m_toRight, &QPushButton::clicked, this, &CompareWindow::copyToRight);
    connect(m_toLeft, &QPushButton::clicked, this, &CompareWindow::copyToLeft);
    connect(m_batch, &QPushButton::clicked, this, &CompareWindow::addSelectionToBatch);
    connect(m_view, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        // The clicked cell can be in any column, so it is moved to column 0, where kEntryRole is,
        // before mapping to the model; folders are ignored.
        const int i = m_proxy->mapToSource(index.siblingAtColumn(0)).data(kEntryRole).toInt();
        if (i >= 0 && i < m_entries.size() && !m_entries.at(i).isDir())
            openTextCompare(m_entries.at(i).relative);
    });
}

CompareWindow::~CompareWindow() = default;

void CompareWindow::setPaths(const QString& left, const QString& right)
{
    m_leftBox->setEditText(left);
    m_rightBox->setEditText(right);
}

bool CompareWindow::running() const
{
    return m_runner->isRunning() || m_copyRunner->isRunning();
}

void CompareWindow::remember(QComboBox* box, const QString& path)
{
    // An exact, case-sensitive match, so paths that differ only in case are both kept; empty text
    // is never added.
    if (!path.isEmpty() && box->findText(path, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
        box->addItem(path);
}

void CompareWindow::browse(QComboBox* box)
{
    const QString chosen = m_platform.folderName(u8("选择要比较的文件夹"), box->currentText(), false, this);
    // An empty answer leaves the box unchanged.
    if (!chosen.isEmpty())
        box->setEditText(QDir::toNativeSeparators(chosen));
}

void CompareWindow::setBusy(bool busy)
{
    m_compare->setEnabled(!busy);
    // During a copy busy is true but m_runner is idle, so Stop stays off.
    m_stop->setEnabled(busy && m_runner->isRunning());
    for (QPushButton* b : {m_toRight, m_toLeft, m_batch})
        b->setEnabled(!busy);
}

void CompareWindow::startCompare()
{
    if (running())
        return;
    const QString left = m_leftBox->currentText().trimmed();
    const QString right = m_rightBox->currentText().trimmed();
    // A non-empty refusal is shown and nothing is cleared, so the previous tree and roots stay.
    const QString refusal = compare::RefuseRoots(left, right);
    if (!refusal.isEmpty()) {
        m_platform.message(refusal, Platform::defaultCaption(), Platform::Buttons::Ok, Platform::Icon::Warning, this);
        return;
    }
    remember(m_leftBox, left);
    remember(m_rightBox, right);
    // The resolved roots are stored; copyAcross builds targets from them and addSelectionToBatch
    // checks against them, so they stay those of the last started compare even if the boxes are
    // edited afterwards.
    m_leftRoot = QDir::toNativeSeparators(paths::resolveExisting(left));
    m_rightRoot = QDir::toNativeSeparators(paths::resolveExisting(right));
    compare::CompareOptions options;
    options.exclude = m_exclude->text().split(u';', Qt::SkipEmptyParts);
    options.include = m_include->text().split(u';', Qt::SkipEmptyParts);
    options.scriptsOnly = m_scripts->isChecked();
    // Model, entries, folder map and count are cleared together, because kEntryRole indexes point
    // into m_entries and m_folders points at model items.
    m_model->removeRows(0, m_model->rowCount());
    m_entries.clear();
    m_folders.clear();
    m_differences = 0;
    m_status->setText(text::running(0));
    m_progress->setRange(0, 0);
    m_runner->start(compare::CompareFoldersJob(m_leftRoot, m_rightRoot, options));
    setBusy(true);
}

// Example: a differing "a\b\c.txt" raises m_differences to 1 and the counts of "a\b" and then "a"
// by one each. An ancestor missing from m_folders, because it is not Same or not a folder on both
// sides, is skipped, and the walk goes on upward.
void CompareWindow::countDifference(const QString& relative)
{
    ++m_differences;
    for (QString folder = parentOf(relative); !folder.isEmpty(); folder = parentOf(folder)) {
        QStandardItem* item = m_folders.value(folder);
        if (!item)
            continue;
        const int n = item->data(kCountRole).toInt() + 1;
        item->setData(n, kCountRole);
        // The status cell is the column 1 sibling, found under the parent item or at the model's
        // top level.
        QStandardItem* statusItem = item->parent() ? item->parent()->child(item->row(), 1)
                                                   : m_model->item(item->row(), 1);
        // Only a Same folder has its status text replaced by the count and turned red; a folder
        // with its own difference keeps its status text.
        if (statusItem && item->data(Qt::UserRole).toInt() == int(Status::Same)) {
            statusItem->setText(text::below(n));
            statusItem->setForeground(QColor(176, 0, 0));
            item->setForeground(QColor(176, 0, 0));
        }
    }
}

void CompareWindow::addResults(const QList<filework::ItemOutcome>& batch)
{
    for (const filework::ItemOutcome& outcome : batch) {
        const CompareEntry e = outcome.value.value<CompareEntry>();
        // The entry's index is the list size before the append, so kEntryRole i always matches
        // m_entries.at(i).
        const int index = int(m_entries.size());
        m_entries.append(e);
        QList<QStandardItem*> row = {new QStandardItem(e.name), new QStandardItem(statusText(e)),
                                     new QStandardItem(sizeText(e.leftSize)), new QStandardItem(sizeText(e.rightSize))};
        row[0]->setData(index, kEntryRole);
        row[0]->setData(int(e.status), Qt::UserRole);
        row[0]->setIcon(style()->standardIcon(e.isDir() ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
        row[2]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row[3]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (const QColor colour = background(e.status); colour.isValid())
            for (QStandardItem* item : row)
                item->setBackground(colour);
        // A row finds its parent only when that folder was added earlier and is kept in m_folders;
        // otherwise, for instance under a one-sided folder, it goes to the top level.
        if (QStandardItem* parent = m_folders.value(parentOf(e.relative)))
            parent->appendRow(row);
        else
            m_model->appendRow(row);
        // Only folders that are Same and folders on both sides become parents.
        if (e.leftIsDir && e.rightIsDir && e.status == Status::Same)
            m_folders.insert(e.relative, row[0]);
        // Counting starts at the entry's parent, so a differing folder is not counted in its own
        // count.
        if (e.status != Status::Same)
            countDifference(e.relative);
    }
}

void CompareWindow::showProgress(const filework::JobProgress& progress)
{
    // Until listing is done the total is unknown, the bar stays busy and only the text counts
    // items; values are clamped to INT_MAX because QProgressBar takes int.
    if (progress.listingDone)
        m_progress->setRange(0, int(std::min<qint64>(progress.itemsTotal, INT_MAX)));
    if (progress.listingDone)
        m_progress->setValue(int(std::min<qint64>(progress.itemsDone, INT_MAX)));
    m_status->setText(text::running(progress.itemsDone));
}

void CompareWindow::finishCompare(const filework::JobReport& report)
{
    setBusy(false);
    // The bar ends full whether the compare finished, was stopped or failed.
    m_progress->setRange(0, 1);
    m_progress->setValue(1);
    if (!report.error.isEmpty()) {
        m_status->setText(report.error);
        m_platform.message(report.error, Platform::defaultCaption(), Platform::Buttons::Ok, Platform::Icon::Warning, this);
    } else {
        // With no differences the text reports both sides the same; elapsedMs 2340 shows as "2.3"
        // seconds.
        m_status->setText(report.cancelled ? text::stopped() : text::done(m_differences, report.elapsedMs));
    }
    // Folders that hold differences open at once; the rest stay closed.
    for (auto it = m_folders.cbegin(); it != m_folders.cend(); ++it)
        if (it.value()->data(kCountRole).toInt() > 0)
            m_view->expand(m_proxy->mapFromSource(it.value()->index()));
    // Emitted after the folders are expanded, so listeners see the final tree.
    emit compareFinished();
}

int CompareWindow::differencesBelow(const QString& relative) const
{
    const QStandardItem* item = m_folders.value(relative);
    // Unknown folders, and folders not Same on both sides, give 0 because they are not in
    // m_folders.
    return item ? item->data(kCountRole).toInt() : 0;
}

void CompareWindow::select(const QStringList& relatives)
{
    QItemSelectionModel* selection = m_view->selectionModel();
    // The previous selection is dropped even when no given path is found.
    selection->clearSelection();
    for (const QString& relative : relatives) {
        for (int i = 0; i < m_entries.size(); ++i) {
            if (m_entries.at(i).relative != relative)
                continue;
            // Each matching entry is searched for again in the model through kEntryRole over every
            // depth, then mapped to the proxy before selecting its whole row.
            const QModelIndexList found =
                m_model->match(m_model->index(0, 0), kEntryRole, i, 1, Qt::MatchExactly | Qt::MatchRecursive);
            if (!found.isEmpty())
                selection->select(m_proxy->mapFromSource(found.first()),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
}

QList<int> CompareWindow::selectedEntries() const
{
    QList<int> out;
    for (const QModelIndex& index : m_view->selectionModel()->selectedRows(0))
        out << m_proxy->mapToSource(index).data(kEntryRole).toInt();
    // Sorting puts the chosen entries in m_entries order, so folders come before what they
    // contain.
    std::sort(out.begin(), out.end());
    return out;
}

void CompareWindow::copyAcross(bool toRight)
{
    if (running())
        return;
    QList<versions::CopyRequest> requests;
    for (int i : selectedEntries()) {
        const CompareEntry& e = m_entries.at(i);
        const QString source = toRight ? e.leftPath : e.rightPath;
        const bool sourceIsDir = toRight ? e.leftIsDir : e.rightIsDir;
        // Nothing to carry from a side that lacks the entry, nor what could not be compared
        // (links are never written through); a same file would be copied onto itself.
        if (source.isEmpty() || e.status == Status::Error || (e.status == Status::Same && !sourceIsDir))
            continue;
        // Example: right root "D:\new" and relative "data\a.ini" give the target
        // "D:\new\data\a.ini". A Same folder is still copied, because sourceIsDir lets it through.
        const QString target = (toRight ? m_rightRoot : m_leftRoot) + QDir::separator() + e.relative;
        requests.append({source, target, sourceIsDir});
    }
    if (requests.isEmpty()) {
        m_platform.message(text::nothingToCopy(), Platform::defaultCaption(), Platform::Buttons::Ok,
                           Platform::Icon::None, this);
        return;
    }
    // The question gives the count of requests; any answer but Yes cancels with nothing started.
    if (m_platform.message(text::confirmCopy(int(requests.size()), toRight), Platform::defaultCaption(),
                           Platform::Buttons::YesNo, Platform::Icon::Question, this)
        != Platform::Answer::Yes)
        return;
    // Buttons are disabled before the job starts, so a second copy or compare cannot begin
    // meanwhile.
    setBusy(true);
    m_copyRunner->start(versions::CopyPathsJob(requests));
}

void CompareWindow::finishCopy(const filework::JobReport& report)
{
    setBusy(false);
    QStringList failures;
    // Each failure is shown as a native path and a reason; the message lists at most the first 20.
    for (const filework::ItemOutcome& o : report.failed)
        failures << QDir::toNativeSeparators(o.path) + u8("：") + o.reason;
    if (!report.error.isEmpty())
        failures << report.error;
    if (!failures.isEmpty())
        m_platform.message(text::copyFailed(failures.mid(0, 20)), Platform::defaultCaption(), Platform::Buttons::Ok,
                           Platform::Icon::Warning, this);
    // The count is of copies that succeeded, shown even when some failed.
    m_status->setText(text::copied(report.done.size()));
    emit copyFinished();
    // startCompare reads the boxes again, so the new compare uses their current text, which may
    // differ from the roots the copy used.
    startCompare();
}

void CompareWindow::addSelectionToBatch()
{
    const QString version = m_hooks.versionPath ? m_hooks.versionPath() : QString();
    const QString versionRoot = QDir::toNativeSeparators(paths::resolveExisting(version));
    // Before any compare m_leftRoot is empty, so the check fails; the comparison ignores case.
    if (versionRoot.isEmpty() || versionRoot.compare(m_leftRoot, Qt::CaseInsensitive) != 0) {
        m_platform.message(text::notCurrentVersion(version), Platform::defaultCaption(), Platform::Buttons::Ok,
                           Platform::Icon::None, this);
        return;
    }
    QStringList files;
    for (int i : selectedEntries()) {
        const CompareEntry& e = m_entries.at(i);
        // Only entries present on the left and not in error are taken, folders included; the
        // target is the right root of the last compare.
        if (!e.leftPath.isEmpty() && e.status != Status::Error)
            files << e.leftPath;
    }
    if (files.isEmpty()) {
        m_platform.message(text::nothingForBatch(), Platform::defaultCaption(), Platform::Buttons::Ok,
                           Platform::Icon::None, this);
        return;
    }
    if (m_hooks.addToBatch)
        m_hooks.addToBatch(files, m_rightRoot);
}

TextCompareWindow* CompareWindow::openTextCompare(const QString& relative)
{
    // The first entry with this relative path is used.
    const auto it = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                 [&](const CompareEntry& e) { return e.relative == relative; });
    if (it == m_entries.cend() || it->isDir())
        return nullptr;
    const QString* problem = nullptr;
    const QString oneSided = text::oneSided(), binary = text::notText();
    // A file on one side and a folder on the other counts as one-sided.
    if (it->leftPath.isEmpty() || it->rightPath.isEmpty() || it->leftIsDir != it->rightIsDir)
        problem = &oneSided;
    else if (looksBinary(it->leftPath) || looksBinary(it->rightPath))
        problem = &binary;
    if (problem) {
        m_platform.message(*problem, Platform::defaultCaption(), Platform::Buttons::Ok, Platform::Icon::None, this);
        return nullptr;
    }
    // The window is a child of this one; when openFiles fails it is deleted here and null is
    // returned.
    auto* window = new TextCompareWindow(m_platform, this);
    if (!window->openFiles(it->leftPath, it->rightPath)) {
        delete window;
        return nullptr;
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

#include "moc_comparewindow.cpp"
