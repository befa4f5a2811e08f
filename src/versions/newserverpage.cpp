/*
 * Builds the manual new-server page, with three edit boxes and four buttons wired to
 * CopyBaseServer, WriteNewServer, StartNewServer and cancelCopy. A copy checks the typed target
 * against the base path from m_versionPath and copies the base tree into a staging folder on the
 * JobRunner, showing its progress signal in the bar and status label. When the runner reports
 * finished, FinishNewServerCopy is called, then copyEnded fills the name and port label from the
 * copied server and emits copyFinished. Writing builds a NewServerPlan, shows it in a
 * NewServerPreview and applies it only when that dialog is accepted, emitting writeFinished.
 * Starting launches the engine controller found under the typed path.
 */
#include "versions/newserverpage.h"

#include "common/paths.h"
#include "common/platform.h"
#include "common/u8.h"
#include "versions/batchupdate.h"
#include "versions/copyengine.h"
#include "versions/newserver.h"
#include "versions/newserverpreview.h"

#include <QDir>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

QPushButton* button(const char* caption, const char* name)
{
    auto* b = new QPushButton(u8(caption));
    b->setObjectName(u8(name));
    return b;
}

QLineEdit* edit(const char* name)
{
    auto* e = new QLineEdit;
    e->setObjectName(u8(name));
    return e;
}

} // namespace

NewServerPage::NewServerPage(Platform& platform, std::function<QString()> versionPath, QWidget* parent)
    : QWidget(parent), m_platform(platform), m_versionPath(std::move(versionPath)),
      m_runner(new filework::JobRunner(this))
{
    setObjectName(u8("手动开区页"));
    m_path = edit("服务端路径");
    m_name = edit("编辑框1");
    m_increment = edit("编辑框3");
    m_copy = button("复制基础端", "复制基础端");
    m_write = button("写入新端", "写入新端");
    m_start = button("启动新端", "启动新端");
    m_cancel = button("取消复制", "取消复制");
    // Cancel starts disabled; setBusy turns it on only while a copy runs.
    m_cancel->setEnabled(false);
    m_progress = new QProgressBar;
    m_progress->setObjectName(u8("开区进度"));
    // The bar stays hidden until setBusy(true) shows it for a running copy.
    m_progress->setVisible(false);
    m_portLabel = new QLabel;
    m_portLabel->setObjectName(u8("标签5"));
    m_status = new QLabel;
    m_status->setObjectName(u8("开区状态"));

    // Two rows, so the page fits the bottom pane at its usual height: the three boxes, then
    // the buttons with the label and the progress of a running copy.
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(2, 2, 2, 2);
    rows->setSpacing(2);
    auto* boxes = new QHBoxLayout;
    const char* const labels[] = {"新端路径", "新区名字", "端口增加"};
    QLineEdit* const edits[] = {m_path, m_name, m_increment};
    // Stretch factors split spare width three to one between the path and the name, while the
    // increment box gets none and is capped at 80 pixels further down.
    const int stretches[] = {3, 1, 0};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(u8(labels[i]));
        label->setObjectName(u8(labels[i]));
        label->setBuddy(edits[i]);
        boxes->addWidget(label);
        boxes->addWidget(edits[i], stretches[i]);
    }
    m_increment->setMaximumWidth(80);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_copy, m_write, m_start, m_cancel})
        buttons->addWidget(b);
    buttons->addWidget(m_portLabel);
    buttons->addWidget(m_progress, 1);
    buttons->addWidget(m_status, 1);
    rows->addLayout(boxes);
    rows->addLayout(buttons);
    rows->addStretch();

    connect(m_copy, &QPushButton::clicked, this, &NewServerPage::CopyBaseServer);
    connect(m_write, &QPushButton::clicked, this, &NewServerPage::WriteNewServer);
    connect(m_start, &QPushButton::clicked, this, &NewServerPage::StartNewServer);
    connect(m_cancel, &QPushButton::clicked, this, &NewServerPage::cancelCopy);
    connect(m_runner, &filework::JobRunner::progress, this, [this](const filework::JobProgress& p) {
        // Bytes give the smoother bar; a tree of empty files still moves by items.
        const bool byBytes = p.bytesTotal > 0;
        // The maximum is the smaller of 1000 and the total, so byte counts beyond int range still
        // fit: with 5,000,000 bytes the bar has 1000 steps, and 2,500,000 done shows 500.
        m_progress->setMaximum(int(std::min<qint64>(1000, byBytes ? p.bytesTotal : p.itemsTotal)));
        const qint64 total = byBytes ? p.bytesTotal : p.itemsTotal;
        const qint64 done = byBytes ? p.bytesDone : p.itemsDone;
        // done * maximum is worked out in qint64 before the division, so large totals do not
        // overflow; a zero total shows 0.
        m_progress->setValue(total > 0 ? int(done * m_progress->maximum() / total) : 0);
        m_status->setText(u8("已复制 %1/%2 个文件：").arg(p.itemsDone).arg(p.itemsTotal)
                          + paths::windowsStyle(p.current));
    });
}

bool NewServerPage::copying() const { return m_runner->isRunning(); }

void NewServerPage::setBusy(bool busy)
{
    // The write and the start would act on a server that is still being copied.
    m_copy->setEnabled(!busy);
    m_write->setEnabled(!busy);
    m_start->setEnabled(!busy);
    m_cancel->setEnabled(busy);
    m_progress->setVisible(busy);
    // Resetting to 0 keeps a new copy from starting at the last run's value.
    if (busy)
        m_progress->setValue(0);
}

void NewServerPage::CopyBaseServer()
{
    // A click while the runner is still running is ignored.
    if (copying())
        return;
    const QString target = m_path->text();
    // The base is read fresh at each click; with no callback it is empty and left to
    // CheckNewServerTarget to judge.
    const QString base = m_versionPath ? m_versionPath() : QString();
    // A non-empty result means the copy must not go ahead; the text is shown and nothing is
    // copied.
    const QString refusal = versions::CheckNewServerTarget(target, base);
    if (!refusal.isEmpty()) {
        m_platform.message(refusal, Platform::defaultCaption(), Platform::Buttons::Ok,
                           Platform::Icon::None, window());
        return;
    }
    // The target is made a clean absolute path so the staging folder and the final name derive
    // from the same folder whatever form was typed.
    const QString nativeTarget = QDir::cleanPath(QFileInfo(paths::native(target)).absoluteFilePath());
    // A copy of an earlier run that died is ours to clear; the new one is built beside the
    // target and gets its name only once complete.
    versions::RemoveStaleNewServerStaging(nativeTarget);
    const QString staging = versions::NewServerStagingPath(nativeTarget);
    // Dropping earlier finished handlers makes sure each report reaches only the handler holding
    // its own target and staging path; otherwise a later copy would also run an earlier copy's
    // completion.
    disconnect(m_runner, &filework::JobRunner::finished, this, nullptr);
    connect(m_runner, &filework::JobRunner::finished, this,
            [this, target, nativeTarget, staging](const filework::JobReport& report) {
                // FinishNewServerCopy runs before copyEnded, and any text it returns is passed on
                // as the problem to show.
                copyEnded(report, target, versions::FinishNewServerCopy(staging, nativeTarget, report));
            });
    // The page goes busy only if the runner accepted the job; on refusal the buttons stay usable.
    if (m_runner->start(versions::CopyServerTreeJob(base, staging)))
        setBusy(true);
}

void NewServerPage::copyEnded(const filework::JobReport& report, const QString& target, const QString& problem)
{
    setBusy(false);
    // The server is read at the typed target text and fills the name box and port label even after
    // failed or skipped files.
    const versions::CopiedServer copied = versions::ReadCopiedServer(target);
    m_name->setText(copied.gameName);
    m_portLabel->setText(copied.labelText);
    m_status->setText(u8("已复制 %1 个文件，跳过 %2 个，失败 %3 个")
                          .arg(report.done.size())
                          .arg(report.skipped.size())
                          .arg(report.failed.size()));
    QStringList lines;
    if (!problem.isEmpty())
        lines << problem;
    const QString failures = versions::FailureListText(report);
    if (!failures.isEmpty())
        lines << failures;
    // The problem and the failure list share one warning box, and nothing is shown when both are
    // empty.
    if (!lines.isEmpty())
        m_platform.message(lines.join(u8("\n")), Platform::defaultCaption(), Platform::Buttons::Ok,
                           Platform::Icon::Warning, window());
    // The signal goes out after the page has been updated, so listeners see the final state.
    emit copyFinished(report);
}

void NewServerPage::cancelCopy() { m_runner->cancel(); }

void NewServerPage::WriteNewServer()
{
    const versions::NewServerPlan plan =
        versions::PlanNewServer(m_path->text(), m_increment->text(), m_name->text());
    if (!plan.error.isEmpty()) {
        // An empty increment gets a plain box; every other planning error gets a warning icon.
        m_platform.message(plan.error, Platform::defaultCaption(), Platform::Buttons::Ok,
                           plan.error == versions::newservertext::emptyIncrement() ? Platform::Icon::None
                                                                                    : Platform::Icon::Warning,
                           window());
        return;
    }
    // The preview deletes itself on close, after which the QPointer reads null, so only a
    // still-open one is closed here.
    if (m_preview)
        m_preview->close();
    // Nothing is written until the person has seen every change and confirmed it.
    m_preview = new NewServerPreview(plan, window());
    // The raw pointer captured here ties the handler to this very dialog; its plan and checkbox
    // are read at the moment of acceptance, not when it was built.
    connect(m_preview, &QDialog::accepted, this, [this, preview = m_preview.data()] {
        const versions::WriteOutcome outcome = versions::ApplyNewServerPlan(preview->plan(), preview->shiftOtherPorts());
        m_platform.message(outcome.message, Platform::defaultCaption(), Platform::Buttons::Ok,
                           outcome.ok ? Platform::Icon::None : Platform::Icon::Warning, window());
        emit writeFinished(outcome.ok);
    });
    // open() returns at once; the write happens later in the accepted handler, or never if the
    // dialog is cancelled.
    m_preview->open();
}

void NewServerPage::StartNewServer()
{
    // The controller path comes from the typed path, not from the base server.
    const QString program = versions::EngineControllerPath(m_path->text());
    QString problem;
    if (!QFileInfo(program).isFile())
        problem = u8("找不到引擎控制器：") + paths::windowsStyle(program);
    else if (!m_platform.startDetached(program, {}, QDir::currentPath()))
        problem = u8("无法启动引擎控制器：") + paths::windowsStyle(program);
    if (!problem.isEmpty())
        m_platform.message(problem, Platform::defaultCaption(), Platform::Buttons::Ok,
                           Platform::Icon::Warning, window());
}

#include "moc_newserverpage.cpp"
