/*
 * Builds the deployment widgets on the "系统配置" row and the config-copy page in the bottom pane, and
 * routes three commands to the versions helpers. Deploying and updating both go through
 * startExtraction(). It stores a completion callback in m_done, disables the update button and the
 * deploy action, and starts one ExtractArchiveJob on the runner. The runner's progress signal
 * moves the bar. Its finished signal re-enables the controls, calls m_done once and then emits
 * extractionFinished. Both commands return at once while an extraction runs, so only one job is
 * ever in flight from here.
 */
#include "app/deploycontroller.h"

#include "app/actionids.h"
#include "app/mainwindow.h"
#include "common/paths.h"
#include "common/platform.h"
#include "common/u8.h"
#include "versions/configcopypage.h"
#include "versions/zipextract.h"

#include <QAction>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// How long a note of this controller stays in the status bar.
constexpr int kStatusMs = 20000;

QPushButton* button(const char* name, const char* text)
{
    auto* b = new QPushButton(u8(text));
    b->setObjectName(u8(name));
    return b;
}

} // namespace

DeployController::DeployController(MainWindow& window, Hooks hooks)
    : QObject(&window), m_window(window), m_hooks(std::move(hooks)),
      m_runner(new filework::JobRunner(this))
{
    setObjectName(QStringLiteral("deployController"));
    QPushButton* open = button("浏览4", "打开引擎");
    m_update = button("浏览2", "更新引擎");
    QPushButton* material = button("浏览5", "调用素材");
    m_progress = new QProgressBar;
    m_progress->setObjectName(u8("进度条1"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setMaximumWidth(140);
    // The list order is the order the widgets take on the row.
    for (QWidget* w : {static_cast<QWidget*>(open), static_cast<QWidget*>(m_update),
                       static_cast<QWidget*>(material), static_cast<QWidget*>(m_progress)})
        window.addToRow(u8("系统配置"), 0, w);
    connect(open, &QPushButton::clicked, this, &DeployController::OpenEnginePackage);
    connect(m_update, &QPushButton::clicked, this, &DeployController::UpdateEngine);
    // Only forwarded here; whoever listens decides what the sign-in does.
    connect(material, &QPushButton::clicked, this, &DeployController::signInRequested);
    // When the window has no such action, the deploy command cannot be reached from a menu, and
    // setBusy skips it as well.
    if (QAction* deploy = window.action(ActionId::DeployEmpty))
        connect(deploy, &QAction::triggered, this, &DeployController::DeployEmptyServer);

    if (QWidget* host = window.bottomPage(u8("复制游戏配置"))) {
        auto* layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        AppState& state = window.state();
        // The lambda captures a reference to the state and reads versionPath at each call, so the
        // page always sees the current version path rather than the one at construction.
        m_configPage = new ConfigCopyPage(window.platform(), [&state] { return state.versionPath; }, host);
        layout->addWidget(m_configPage);
        connect(m_configPage, &ConfigCopyPage::statusMessage, this,
                [this](const QString& text) { m_window.statusBar()->showMessage(text, kStatusMs); });
    }

    connect(m_runner, &filework::JobRunner::progress, this, [this](const filework::JobProgress& p) {
        // Example: 30 of 200 bytes gives 15. The clamp to 1..100 keeps the bar from falling below
        // the 1 set at start, and a zero total leaves the bar as it is instead of dividing by
        // zero.
        if (p.bytesTotal > 0)
            m_progress->setValue(int(qBound(qint64(1), p.bytesDone * 100 / p.bytesTotal, qint64(100))));
    });
    connect(m_runner, &filework::JobRunner::finished, this, [this](const filework::JobReport& report) {
        setBusy(false);
        if (report.ok())
            m_progress->setValue(100);
        // The callback is moved out and m_done is cleared before the call. A callback that starts
        // another extraction can then store its own m_done without it being wiped afterwards; the
        // explicit nullptr is needed because a moved-from std::function is unspecified.
        const auto done = std::move(m_done);
        m_done = nullptr;
        if (done)
            done(report);
        // Emitted after the callback, whether or not the job succeeded.
        emit extractionFinished(report);
    });
}

bool DeployController::extracting() const { return m_runner->isRunning(); }

void DeployController::setBusy(bool busy)
{
    m_update->setEnabled(!busy);
    if (QAction* deploy = m_window.action(ActionId::DeployEmpty))
        deploy->setEnabled(!busy);
}

void DeployController::startExtraction(const QString& archive, const QString& target,
                                       std::function<void(const filework::JobReport&)> done)
{
    // Reset to 0..100 and set to 1, so a new run is visibly started even before the first progress
    // report.
    m_progress->setRange(0, 100);
    m_progress->setValue(1);
    m_done = std::move(done);
    setBusy(true);
    // When the runner refuses the job, the controls come back and the stored callback is dropped
    // unused.
    if (!m_runner->start(versions::ExtractArchiveJob(archive, target))) {
        setBusy(false);
        m_done = nullptr;
    }
}

void DeployController::DeployEmptyServer()
{
    if (extracting())
        return;
    Platform& platform = m_window.platform();
    // An empty answer means the dialog was cancelled. The path in the edit box is then applied
    // again, so the current version stays as it was.
    const QString chosen = platform.folderName(u8("选择要部署的路径"), QString(), false, &m_window);
    if (chosen.isEmpty()) {
        m_hooks.applyVersionPath();
        return;
    }
    versions::Deployment deployment;
    QString error;
    // PrepareDeployment fills `deployment` with the archive and target folder, or puts the reason
    // in `error` and returns false.
    if (!versions::PrepareDeployment(chosen, &deployment, &error)) {
        platform.message(u8("空服务端部署失败：") + error, Platform::defaultCaption(), Platform::Buttons::Ok,
                         Platform::Icon::Warning, &m_window);
        m_hooks.applyVersionPath();
        return;
    }
    // The deployment is captured by value, so the callback still has it after this method has
    // returned.
    startExtraction(deployment.archive, deployment.chosen, [this, deployment](const filework::JobReport& report) {
        // FinishDeployment runs on both outcomes. The folder it returns is named in the failure
        // message or becomes the new version path.
        const QString server = versions::FinishDeployment(deployment);
        if (!report.ok()) {
            // The half-made folder does not become the current version.
            m_window.platform().message(u8("空服务端部署失败，%1 未设为当前版本。\n").arg(server)
                                            + versions::DescribeExtractFailures(report),
                                        Platform::defaultCaption(), Platform::Buttons::Ok,
                                        Platform::Icon::Warning, &m_window);
            m_hooks.applyVersionPath();
            return;
        }
        m_hooks.useVersionPath(server);
        // On success the new server folder becomes the current version and is then opened, or
        // created if it is missing.
        OpenPathOrCreate(m_window.platform(), server);
    });
}

void DeployController::OpenEnginePackage()
{
    m_hooks.runHelperTool(versions::EnginePackageName(m_window.state().engineKind));
}

void DeployController::UpdateEngine()
{
    if (extracting())
        return;
    const AppState& state = m_window.state();
    const QString package = versions::EnginePackagePath(state.materialPath, state.engineKind);
    // The package is checked without regard to letter case. When it is absent, the helper tool for
    // that package name is run and nothing is unpacked.
    if (!paths::existsIgnoringCase(package)) {
        m_hooks.runHelperTool(versions::EnginePackageName(state.engineKind));
        return;
    }
    const QString refusal = versions::CheckEngineTarget(state.versionPath);
    // Any non-empty text from CheckEngineTarget refuses the update; it is shown as it stands.
    if (!refusal.isEmpty()) {
        m_window.platform().message(refusal, Platform::defaultCaption(), Platform::Buttons::Ok,
                                    Platform::Icon::None, &m_window);
        return;
    }
    const QString version = paths::resolveExisting(state.versionPath);
    startExtraction(package, version, [this, package](const filework::JobReport& report) {
        // Only the file name, not the full path, appears in the status note or in the warning.
        const QString name = QFileInfo(package).fileName();
        if (report.ok()) {
            m_window.statusBar()->showMessage(name + u8(" 已解压到当前版本"), kStatusMs);
            return;
        }
        m_window.platform().message(name + u8(" 未能完整解压：\n") + versions::DescribeExtractFailures(report),
                                    Platform::defaultCaption(), Platform::Buttons::Ok,
                                    Platform::Icon::Warning, &m_window);
    });
}
