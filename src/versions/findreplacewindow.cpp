/*
 * A window with a find tab and a replace tab that runs findfiles jobs on one JobRunner and lists
 * their results. startRun checks the inputs, converts the texts to GBK, builds the job and starts
 * it; the runner's progress, results and finished signals drive onProgress, onResults and
 * onFinished. m_mode says which kind of run the signals belong to, m_cleared makes the old list be
 * cleared once per run, and m_rowPaths runs parallel to the list's rows so a double-click can open
 * a file. m_lastReplace is filled after a replacement and feeds the undo job.
 */
#include "versions/findreplacewindow.h"

#include "common/platform.h"
#include "common/u8.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Every text the window shows.
namespace Text {
const char* const Title = "版本查询替换";
const char* const PathLabel = "文件路径：";
const char* const FindLabel = "查找内容：";
const char* const ReplaceLabel = "替换内容：";
const char* const PatternLabel = "文件格式：";
const char* const Browse = "浏览";
const char* const BrowseCaption = "选择查询路径";
const char* const Subfolders = "包含子文件夹";
const char* const StartFind = "开始查找";
const char* const StartReplace = "开始替换";
const char* const Undo = "撤销替换";
const char* const Cancel = "取消";
const char* const NoPath = "请选择要查找的文件夹";
const char* const NoText = "请输入要查询的内容";
const char* const NoFilesBefore = "路径中没有";
const char* const NoFilesAfter = "类型的文件！";
// %1 takes FindWhat or ReplaceWhat, %2 the character GBK cannot hold.
const char* const CannotEncode = "%1中有GBK编码不能表示的字符“%2”，无法在文件中查找或写入";
const char* const FindWhat = "查找内容";
const char* const ReplaceWhat = "替换内容";
// %1 files searched, %2 files listed so far (item weights).
const char* const Progress = "已查找 %1 / %2 个文件";
const char* const Listing = "（正在列出文件）";
const char* const SearchDone = "共查找 %1 个文件，%2 个文件含有查找内容，用时 %3 秒";
const char* const ReplaceDone = "共查找 %1 个文件，替换了 %2 个文件，跳过 %3 个，失败 %4 个，用时 %5 秒";
const char* const UndoDone = "恢复了 %1 个文件，%2 个未恢复，用时 %3 秒";
const char* const Cancelled = "已取消。";
// %1 the path, %2 the outcome's reason; Failed below has the same shape.
const char* const Skipped = "%1　（跳过：%2）";
const char* const Failed = "%1　（失败：%2）";
const char* const WriteFailed = "有 %1 个文件未能改写，它们保持原样，见查询结果。";
const char* const UndoAsk = "撤销上次替换，把 %1 个文件恢复到替换前的内容？";
const char* const UndoLeft = "以下文件在替换后又被改动过，没有恢复：\n%1";
} // namespace Text

// Milliseconds as seconds with two decimals: 1234 gives "1.23".
QString seconds(qint64 ms)
{
    return QString::number(ms / 1000.0, 'f', 2);
}

} // namespace

FindReplaceWindow::FindReplaceWindow(Platform& platform, QWidget* parent)
    : QWidget(parent, Qt::Window), m_platform(platform), m_runner(new filework::JobRunner(this))
{
    setObjectName(u8("版本查询替换"));
    setWindowTitle(u8(Text::Title));
    // Closing destroys the window, and with it the runner it owns.
    setAttribute(Qt::WA_DeleteOnClose);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u8("选择夹1"));
    // The replace page's object names carry the suffix "1" so the two pages' widgets can be told
    // apart by name.
    m_tabs->addTab(buildPage(m_find, false, ""), u8("查找文件"));
    m_tabs->addTab(buildPage(m_replace, true, "1"), u8("替换文件"));

    m_model = new QStringListModel(this);
    m_results = new QListView(this);
    m_results->setObjectName(u8("查询结果"));
    m_results->setModel(m_model);
    m_results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_results->setUniformItemSizes(true);  // thousands of rows stay quick
    connect(m_results, &QListView::doubleClicked, this, &FindReplaceWindow::onResultActivated);

    m_progress = new QLabel(this);
    m_progress->setObjectName(u8("标签_进度"));
    m_cancel = new QPushButton(u8(Text::Cancel), this);
    m_cancel->setObjectName(u8("按钮_取消"));
    m_cancel->setEnabled(false);
    // Cancel goes straight to the runner; the outcome still arrives through finished.
    connect(m_cancel, &QPushButton::clicked, m_runner, &filework::JobRunner::cancel);
    m_status = new QLabel(this);
    m_status->setObjectName(u8("标签_状态"));

    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(m_progress, 1);
    progressRow->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_results, 1);
    layout->addLayout(progressRow);
    layout->addWidget(m_status);

    connect(m_runner, &filework::JobRunner::progress, this, &FindReplaceWindow::onProgress);
    connect(m_runner, &filework::JobRunner::results, this, &FindReplaceWindow::onResults);
    connect(m_runner, &filework::JobRunner::finished, this, &FindReplaceWindow::onFinished);
    resize(560, 520);
}

FindReplaceWindow::~FindReplaceWindow() = default;

// Fills one Page's widget pointers; the replacement box and the undo button exist only on the
// replace page, and setRunning relies on m_undo having been created here.
QWidget* FindReplaceWindow::buildPage(Page& page, bool replace, const char* suffix)
{
    auto* widget = new QWidget(m_tabs);
    const auto name = [suffix](const char* base) { return u8(base) + u8(suffix); };
    const auto combo = [widget](const QString& objectName) {
        auto* box = new QComboBox(widget);
        box->setObjectName(objectName);
        box->setEditable(true);
        // Typed text is used as is and never added to the drop-down list.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return box;
    };
    page.path = combo(name("组合框_查找_路径"));
    page.find = combo(name("组合框_查找_内容"));
    // The replacement box's object name takes no suffix, unlike the rest.
    if (replace)
        page.replacement = combo(u8("组合框_查找_内容2"));
    page.pattern = combo(name("组合框_查找_格式"));
    page.pattern->addItems({QStringLiteral("*.txt"), QStringLiteral("*.ini")});
    page.pattern->setCurrentIndex(0);
    page.subfolders = new QCheckBox(u8(Text::Subfolders), widget);
    page.subfolders->setObjectName(name("选择框_查找_含子目录"));
    page.start = new QPushButton(u8(replace ? Text::StartReplace : Text::StartFind), widget);
    page.start->setObjectName(name("按钮_查找_开始"));
    auto* browseButton = new QPushButton(u8(Text::Browse), widget);
    browseButton->setObjectName(name("按钮_查找_浏览"));

    auto* grid = new QGridLayout(widget);
    int row = 0;
    const auto addRow = [&](const char* label, QComboBox* box, QWidget* extra = nullptr) {
        grid->addWidget(new QLabel(u8(label), widget), row, 0);
        grid->addWidget(box, row, 1);
        if (extra)
            grid->addWidget(extra, row, 2);
        ++row;
    };
    addRow(Text::PathLabel, page.path, browseButton);
    addRow(Text::FindLabel, page.find);
    if (replace)
        addRow(Text::ReplaceLabel, page.replacement);
    addRow(Text::PatternLabel, page.pattern);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(page.subfolders);
    buttons->addStretch(1);
    if (replace) {
        m_undo = new QPushButton(u8(Text::Undo), widget);
        m_undo->setObjectName(u8("按钮_撤销替换"));
        m_undo->setEnabled(false);
        connect(m_undo, &QPushButton::clicked, this, &FindReplaceWindow::startUndo);
        buttons->addWidget(m_undo);
    }
    buttons->addWidget(page.start);
    grid->addLayout(buttons, row, 0, 1, 3);
    // The empty row below takes the spare height, keeping the controls at the top.
    grid->setRowStretch(row + 1, 1);

    QComboBox* pathCombo = page.path;
    // The combo is captured directly so each page's browse button fills its own path box.
    connect(browseButton, &QPushButton::clicked, this, [this, pathCombo] { browse(pathCombo); });
    connect(page.start, &QPushButton::clicked, this,
            [this, replace] { startRun(replace ? Mode::Replace : Mode::Search); });
    return widget;
}

void FindReplaceWindow::setVersionPath(const QString& versionPath)
{
    // A trailing backslash as the browse result gets; NormalizeFolder drops it when a run starts.
    m_find.path->setEditText(versionPath + QLatin1Char('\\'));
    m_replace.path->setEditText(versionPath + QLatin1Char('\\'));
}

bool FindReplaceWindow::isRunning() const
{
    return m_runner->isRunning();
}

void FindReplaceWindow::browse(QComboBox* pathCombo)
{
    const QString chosen =
        m_platform.folderName(u8(Text::BrowseCaption), pathCombo->currentText(), false, this);
    // An empty answer means the choice was abandoned, so the typed path stays.
    if (!chosen.isEmpty())
        pathCombo->setEditText(chosen + QLatin1Char('\\'));
}

bool FindReplaceWindow::textToGbk(const QString& text, const char* what, QByteArray& out)
{
    // out is filled only when the whole text converts; otherwise the user is told which character
    // failed.
    const QString bad = findfiles::UnencodableCharacter(text, &out);
    if (bad.isEmpty())
        return true;
    tell(u8(Text::CannotEncode).arg(u8(what), bad), true);
    return false;
}

void FindReplaceWindow::startRun(Mode mode)
{
    // A second start while a job runs is ignored without a message.
    if (isRunning())
        return;
    const Page& page = mode == Mode::Replace ? m_replace : m_find;
    const QString path = page.path->currentText();
    if (path.isEmpty())
        return tell(u8(Text::NoPath));
    if (page.find->currentText().isEmpty())
        return tell(u8(Text::NoText));
    QByteArray find, replacement;
    if (!textToGbk(page.find->currentText(), Text::FindWhat, find))
        return;
    if (mode == Mode::Replace
        && !textToGbk(page.replacement->currentText(), Text::ReplaceWhat, replacement))
        return;

    const filesearch::ListSpec spec{path, page.pattern->currentText(),
                                    page.subfolders->isChecked()};
    filework::Job job = mode == Mode::Replace ? findfiles::ReplaceJob(spec, find, replacement)
                                              : findfiles::SearchJob(spec, find);
    m_mode = mode;
    // Kept for the message about no matching files, which onFinished shows after the run.
    m_pattern = spec.pattern;
    // Reset so the previous run's rows stay until the new run first reports files or results.
    m_cleared = false;
    // The buttons change only when the runner accepted the job.
    if (m_runner->start(std::move(job)))
        setRunning(true);
}

void FindReplaceWindow::startUndo()
{
    // Undo needs an idle runner and a replacement to take back.
    if (isRunning() || m_lastReplace.isEmpty())
        return;
    const Platform::Answer answer =
        m_platform.message(u8(Text::UndoAsk).arg(m_lastReplace.size()), Platform::defaultCaption(),
                           Platform::Buttons::YesNo, Platform::Icon::Question, this);
    // Anything but Yes leaves the files and m_lastReplace untouched.
    if (answer != Platform::Answer::Yes)
        return;
    m_mode = Mode::Undo;
    m_cleared = false;
    if (m_runner->start(findfiles::UndoJob(m_lastReplace)))
        setRunning(true);
}

void FindReplaceWindow::setRunning(bool running)
{
    m_find.start->setEnabled(!running);
    m_replace.start->setEnabled(!running);
    // Undo stays disabled while running and whenever there is no replacement to take back.
    m_undo->setEnabled(!running && !m_lastReplace.isEmpty());
    m_cancel->setEnabled(running);
    // The status of the last run is cleared when a new one starts; the progress line is cleared
    // when it ends.
    if (running)
        m_status->clear();
    else
        m_progress->clear();
}

void FindReplaceWindow::clearResultsOnce()
{
    if (m_cleared)
        return;
    m_cleared = true;
    // Cleared with the model so rows and paths stay aligned.
    m_rowPaths.clear();
    m_model->setStringList({});
}

void FindReplaceWindow::addRows(const QStringList& paths, const QStringList& shown)
{
    if (paths.isEmpty())
        return;
    // One insertion per batch: the view lays out once however many files a batch brings.
    m_rowPaths += paths;
    const int first = m_model->rowCount();
    m_model->insertRows(first, int(shown.size()));
    for (int i = 0; i < shown.size(); ++i)
        m_model->setData(m_model->index(first + i), shown.at(i));
}

void FindReplaceWindow::onProgress(const filework::JobProgress& progress)
{
    // The old results stay until a run has found at least one file to look at.
    if (progress.itemsTotal > 0)
        clearResultsOnce();
    // Items weigh as many as the files they carry, so the weights count files.
    QString line = u8(Text::Progress).arg(progress.bytesDone).arg(progress.bytesTotal);
    if (!progress.listingDone)
        line += u8(Text::Listing);
    m_progress->setText(line);
}

void FindReplaceWindow::onResults(const QList<filework::ItemOutcome>& batch)
{
    if (batch.isEmpty())
        return;
    clearResultsOnce();
    QStringList paths, shown;
    const auto add = [&](const QString& path, const QString& text) {
        paths.append(path);
        shown.append(text);
    };
    for (const filework::ItemOutcome& outcome : batch) {
        // Search hits and changed files are added by path; in an undo, a Done outcome has no hits,
        // so its own path is added instead.
        for (const QString& path : findfiles::Hits(outcome))
            add(path, path);
        if (m_mode == Mode::Undo && outcome.kind == filework::ItemOutcome::Done)
            add(outcome.path, outcome.path);
        else if (outcome.kind == filework::ItemOutcome::Skipped)
            add(outcome.path, u8(Text::Skipped).arg(outcome.path, outcome.reason));
        else if (outcome.kind == filework::ItemOutcome::Failed)
            add(outcome.path, u8(Text::Failed).arg(outcome.path, outcome.reason));
    }
    addRows(paths, shown);
}

void FindReplaceWindow::onFinished(const filework::JobReport& report)
{
    // Items weigh as many as the files they carry.
    const qint64 looked = report.bytesDone;
    QString status;
    if (m_mode == Mode::Search) {
        qint64 hits = 0;
        for (const filework::ItemOutcome& outcome : report.done)
            hits += findfiles::Hits(outcome).size();
        status = u8(Text::SearchDone).arg(looked).arg(hits).arg(seconds(report.elapsedMs));
    } else if (m_mode == Mode::Replace) {
        // Also stored after a cancelled replacement, so the files changed before the cancel can
        // still be put back.
        m_lastReplace = findfiles::ChangedFiles(report);
        status = u8(Text::ReplaceDone)
                     .arg(looked)
                     .arg(m_lastReplace.size())
                     .arg(report.skipped.size())
                     .arg(report.failed.size())
                     .arg(seconds(report.elapsedMs));
    } else {
        // Cleared after any undo, even a partial one; files it skipped cannot be tried again.
        m_lastReplace.clear();
        status = u8(Text::UndoDone)
                     .arg(report.done.size())
                     .arg(report.skipped.size() + report.failed.size())
                     .arg(seconds(report.elapsedMs));
    }
    if (report.cancelled)
        status.prepend(u8(Text::Cancelled));
    // Called after m_lastReplace is updated so the undo button reflects the new list; it also
    // clears the progress line.
    setRunning(false);
    m_status->setText(status);

    // At most one message: a job error first, then an empty listing, then failed writes, then
    // files the undo left alone.
    if (!report.error.isEmpty()) {
        tell(report.error, true);
    } else if (m_mode != Mode::Undo && report.itemsListed == 0 && !report.cancelled) {
        tell(u8(Text::NoFilesBefore) + m_pattern + u8(Text::NoFilesAfter), true);
    } else if (m_mode == Mode::Replace && !report.failed.isEmpty()) {
        tell(u8(Text::WriteFailed).arg(report.failed.size()), true);
    } else if (m_mode == Mode::Undo && !report.skipped.isEmpty()) {
        QStringList names;
        for (const filework::ItemOutcome& outcome : report.skipped)
            names.append(outcome.path);
        tell(u8(Text::UndoLeft).arg(names.join(QLatin1Char('\n'))), true);
    }
    emit runFinished();
}

void FindReplaceWindow::onResultActivated(const QModelIndex& index)
{
    // Rows past m_rowPaths are ignored rather than opened.
    if (!index.isValid() || index.row() >= m_rowPaths.size())
        return;
    emit openFileRequested(m_rowPaths.at(index.row()));
    // Stay visible over the main window, where the file has just opened.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();
}

void FindReplaceWindow::tell(const QString& text, bool warning)
{
    // The warning icon is used only when the caller asks for it; plain notes show no icon.
    m_platform.message(text, Platform::defaultCaption(), Platform::Buttons::Ok,
                       warning ? Platform::Icon::Warning : Platform::Icon::None, this);
}

#include "moc_findreplacewindow.cpp"
