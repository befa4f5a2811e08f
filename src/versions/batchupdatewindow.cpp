/*
 * Builds the batch-update window: one plain-text box collects source entries, as paths relative to
 * the version, and the other collects target folders. Entries arrive from shell drops, from
 * addSourceEntry or from a folder dialog, and the update button hands both line lists to a
 * versions::BatchUpdateRun parented to the window. An event filter on the boxes' viewports turns
 * URL drops into dropSources or dropTargets calls. The run's progress signal drives the bar,
 * targetFinished rewrites the status label per target, and finished resets the buttons, reports
 * failures or cancellation in one message and emits updateFinished.
 */
#include "versions/batchupdatewindow.h"

#include "common/paths.h"
#include "common/platform.h"
#include "common/u8.h"
#include "versions/batchupdate.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

namespace {

// Makes a word-wrapped label with the given object name; it has no parent until a layout takes it.
QLabel* label(const QString& text, const char* name)
{
    auto* l = new QLabel(text);
    l->setObjectName(u8(name));
    l->setWordWrap(true);
    return l;
}

// Keeps only URLs that name local files, in native separators, so a drop of web links yields an
// empty list, which the event filter then declines.
QStringList droppedPaths(const QMimeData* mime)
{
    QStringList out;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile())
            out.append(QDir::toNativeSeparators(url.toLocalFile()));
    }
    return out;
}

} // namespace

BatchUpdateWindow::BatchUpdateWindow(Platform& platform, std::function<QString()> versionPath,
                                     QWidget* parent)
    : QWidget(parent, Qt::Window), m_platform(platform), m_versionPath(std::move(versionPath)),
      m_run(new versions::BatchUpdateRun(this))
{
    setObjectName(u8("批量更新窗口"));
    // Closing destroys the window together with m_run, which is its child.
    setAttribute(Qt::WA_DeleteOnClose);
    // The caption is taken from the version path once, here; a later change of version path
    // reaches the run at the next update but never the title.
    setWindowTitle(versions::batchtext::caption(m_versionPath()));
    m_sources = new QPlainTextEdit;
    m_sources->setObjectName(u8("拖放文件"));
    m_targets = new QPlainTextEdit;
    m_targets->setObjectName(u8("更新路径显示"));
    for (QPlainTextEdit* box : {m_sources, m_targets}) {
        box->setLineWrapMode(QPlainTextEdit::NoWrap);
        box->setAcceptDrops(false);  // the drop objects below take the shell's drops
        // Drag and drop events reach the viewport, not the box itself, so acceptance and the
        // filter are placed there; eventFilter tells the boxes apart by which viewport is watched.
        box->viewport()->setAcceptDrops(true);
        box->viewport()->installEventFilter(this);
    }
    // The two drop targets are named objects of their own, as the boxes' drop handlers.
    m_sourceDrop = new QObject(this);
    m_sourceDrop->setObjectName(u8("拖放对象"));
    m_targetDrop = new QObject(this);
    m_targetDrop->setObjectName(u8("拖放对象1"));
    m_add = new QPushButton(u8("手动添加路径"));
    m_add->setObjectName(u8("添加更新"));
    m_update = new QPushButton(u8("确定更新"));
    m_update->setObjectName(u8("确定更新"));
    m_cancel = new QPushButton(u8("取消更新"));
    m_cancel->setObjectName(u8("取消更新"));
    // Cancel starts disabled; setBusy keeps it the opposite of the update button.
    m_cancel->setEnabled(false);
    m_progress = new QProgressBar;
    m_progress->setObjectName(u8("更新进度"));
    m_progress->setVisible(false);
    m_status = label(QString(), "提示标签");

    auto* grid = new QGridLayout(this);
    grid->addWidget(label(versions::batchtext::dropHint(), "拖动提示"), 0, 0);
    grid->addWidget(m_sources, 1, 0);
    grid->addWidget(label(versions::batchtext::targetHint(), "更新提示"), 2, 0);
    grid->addWidget(m_targets, 3, 0);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_add, m_update, m_cancel})
        buttons->addWidget(b);
    buttons->addStretch();
    grid->addLayout(buttons, 4, 0);
    grid->addWidget(m_progress, 5, 0);
    grid->addWidget(m_status, 6, 0);
    resize(560, 480);

    connect(m_add, &QPushButton::clicked, this, &BatchUpdateWindow::browseTarget);
    connect(m_update, &QPushButton::clicked, this, &BatchUpdateWindow::RunBatchUpdate);
    // Cancel goes straight to the run; the window's buttons only change back when finished
    // arrives.
    connect(m_cancel, &QPushButton::clicked, m_run, &versions::BatchUpdateRun::cancel);
    connect(m_run, &versions::BatchUpdateRun::progress, this,
            [this](const filework::JobProgress& p, const QString&) {
                // The maximum is held at no less than 1, so a job reporting zero items shows an
                // empty bar (max 1, value 0) instead of a bar with a zero range.
                m_progress->setMaximum(int(std::max<qint64>(1, p.itemsTotal)));
                m_progress->setValue(int(p.itemsDone));
            });
    connect(m_run, &versions::BatchUpdateRun::targetFinished, this,
            [this](const QString& target, const filework::JobReport& report) {
                // "更新完毕" only where every entry was copied.
                m_status->setText(versions::TargetComplete(report) ? versions::batchtext::targetDone(target)
                                              : versions::batchtext::targetIncomplete(target, report));
            });
    connect(m_run, &versions::BatchUpdateRun::finished, this, [this](const filework::JobReport& report) {
        setBusy(false);
        // Failures come first, and cancellation prefixes them: cancelled with no failures gives
        // just "更新已取消", cancelled with failures adds them on the next line, and neither shows no
        // message at all.
        QString text = versions::FailureListText(report);
        if (report.cancelled)
            text = u8("更新已取消") + (text.isEmpty() ? QString() : u8("\n") + text);
        if (!text.isEmpty())
            m_platform.message(text, Platform::defaultCaption(), Platform::Buttons::Ok,
                               Platform::Icon::Warning, this);
        emit updateFinished();
    });
}

bool BatchUpdateWindow::running() const { return m_run->isRunning(); }

// Works on a copy of the box's cursor moved to the end, so the line is appended after all existing
// text wherever the caret was; setting it back leaves the caret after the new line.
void BatchUpdateWindow::appendLine(QPlainTextEdit* box, const QString& line)
{
    QTextCursor cursor = box->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(line + QLatin1Char('\n'));
    box->setTextCursor(cursor);
}

void BatchUpdateWindow::addSourceEntry(const QString& fullPath)
{
    // The version path is read at each call, so entries follow the version current at that moment.
    appendLine(m_sources, versions::RelativeToVersion(fullPath, m_versionPath()));
}

void BatchUpdateWindow::dropSources(const QStringList& paths)
{
    // Read once, so every path of one drop is checked against the same version path.
    const QString versionPath = m_versionPath();
    for (const QString& path : paths) {
        // Each outside path brings its own message and is left out; the paths after it are still
        // added.
        if (!versions::ContainsVersionPath(path, versionPath)) {
            m_platform.message(versions::batchtext::outsideVersion(versionPath), Platform::defaultCaption(),
                               Platform::Buttons::Ok, Platform::Icon::None, this);
            continue;
        }
        appendLine(m_sources, versions::RelativeToVersion(path, versionPath));
    }
}

void BatchUpdateWindow::dropTargets(const QStringList& paths)
{
    for (const QString& path : paths)
        appendLine(m_targets, path);
}

void BatchUpdateWindow::browseTarget()
{
    // A cancelled dialog appends an empty line, which the update skips.
    appendLine(m_targets, m_platform.folderName(versions::batchtext::browseCaption(), QString(), false, this));
}

void BatchUpdateWindow::setBusy(bool busy)
{
    // The three widgets always switch together, with cancel enabled exactly while update is not.
    m_update->setEnabled(!busy);
    m_cancel->setEnabled(busy);
    m_progress->setVisible(busy);
}

void BatchUpdateWindow::RunBatchUpdate()
{
    // A click while a run is active is ignored.
    if (running())
        return;
    auto tell = [this](const QString& text) {
        m_platform.message(text, Platform::defaultCaption(), Platform::Buttons::Ok, Platform::Icon::None, this);
    };
    // Tests the raw text, so a box holding only line ends passes here and is left to BoxLines and
    // the run.
    if (m_sources->toPlainText().isEmpty())
        return tell(versions::batchtext::noSources());
    if (m_targets->toPlainText().isEmpty())
        return tell(versions::batchtext::noTargets());
    const QStringList sources = versions::BoxLines(m_sources->toPlainText());
    const QStringList targets = versions::BoxLines(m_targets->toPlainText());
    // The window goes busy only when start reports that the run began; otherwise the buttons stay
    // as they are.
    if (m_run->start(m_versionPath(), sources, targets))
        setBusy(true);
}

bool BatchUpdateWindow::eventFilter(QObject* watched, QEvent* event)
{
    const bool sourceBox = watched == m_sources->viewport();
    // Events for any other watched object go to the base class unchanged.
    if (!sourceBox && watched != m_targets->viewport())
        return QWidget::eventFilter(watched, event);
    // Accepting DragEnter and DragMove is what lets a later Drop arrive; data without URLs returns
    // false and the viewport handles it as usual.
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        auto* drag = static_cast<QDropEvent*>(event);
        if (drag->mimeData()->hasUrls()) {
            drag->acceptProposedAction();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = droppedPaths(drop->mimeData());
        // A drop with no local files is not consumed.
        if (paths.isEmpty())
            return false;
        drop->acceptProposedAction();
        // The watched viewport decides the box: the source viewport goes through the version
        // check, the target viewport takes paths as they are.
        if (sourceBox)
            dropSources(paths);
        else
            dropTargets(paths);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_batchupdatewindow.cpp"
