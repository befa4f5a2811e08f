/*
 * Offers a source-folder field, a browse button and a copy button. A click checks the source,
 * plans the copy, shows the preview and asks Yes or No, then runs the requests on a
 * filework::JobRunner owned by the page. The plan stays in m_plan from the click until finished,
 * where the status summary, the failure message and copyFinished come from it and the report.
 */
#include "versions/configcopypage.h"

#include "common/platform.h"
#include "common/u8.h"
#include "versions/batchupdate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ConfigCopyPage::ConfigCopyPage(Platform& platform, std::function<QString()> versionPath, QWidget* parent)
    : QWidget(parent), m_platform(platform), m_versionPath(std::move(versionPath)),
      m_runner(new filework::JobRunner(this))
{
    setObjectName(QStringLiteral("configCopyPage"));
    auto* label = new QLabel(u8("读取端路径"));
    label->setObjectName(u8("标签9"));
    m_source = new QLineEdit;
    m_source->setObjectName(u8("编辑框2"));
    m_source->setMinimumWidth(260);
    auto* browse = new QPushButton(u8("浏览"));
    browse->setObjectName(u8("浏览8"));
    m_copy = new QPushButton(u8("复制此端配置到主端"));
    m_copy->setObjectName(u8("按钮11"));

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_source, 1);
    row->addWidget(browse);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_copy);
    buttons->addStretch();
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(4, 4, 4, 4);
    rows->addLayout(row);
    rows->addLayout(buttons);
    rows->addStretch();

    connect(browse, &QPushButton::clicked, this, &ConfigCopyPage::browse);
    connect(m_copy, &QPushButton::clicked, this, &ConfigCopyPage::CopyConfigToMaster);
    connect(m_runner, &filework::JobRunner::finished, this, [this](const filework::JobReport& report) {
        m_copy->setEnabled(true);
        // The summary reads m_plan from the click that started this run; no new plan can be made
        // while the run is going.
        emit statusMessage(versions::ConfigCopySummary(m_plan));
        const QString failures = versions::FailureListText(report);
        if (!failures.isEmpty())
            m_platform.message(failures, Platform::defaultCaption(), Platform::Buttons::Ok,
                               Platform::Icon::Warning, window());
        emit copyFinished(report);
    });
}

bool ConfigCopyPage::copying() const { return m_runner->isRunning(); }

void ConfigCopyPage::browse()
{
    // The dialog starts at the field's text; an empty answer, as from a cancelled dialog, leaves
    // the field as it was.
    const QString chosen = m_platform.folderName(u8("选择要复制的配置"), m_source->text(), false, window());
    if (!chosen.isEmpty())
        m_source->setText(chosen);
}

void ConfigCopyPage::CopyConfigToMaster()
{
    // A click during a copy is ignored.
    if (copying())
        return;
    const QString source = m_source->text();
    const QString version = m_versionPath();
    const QString refusal = versions::CheckConfigSource(source, version);
    if (!refusal.isEmpty()) {
        m_platform.message(refusal, Platform::defaultCaption(), Platform::Buttons::Ok,
                           Platform::Icon::None, window());
        return;
    }
    // m_plan is replaced even if the question is then answered No; finished only reads it after a
    // run that this method started.
    m_plan = versions::PlanConfigCopy(source, version);
    // Files of the master server are replaced: the person sees how many and which first.
    const versions::ConfigCopyEffect effect = versions::PreviewConfigCopy(m_plan);
    // Both lists are empty when every entry is missing or the folders found hold no files.
    if (effect.overwrite.isEmpty() && effect.add.isEmpty()) {
        m_platform.message(u8("读取端没有可复制的配置文件，未复制"), Platform::defaultCaption(),
                           Platform::Buttons::Ok, Platform::Icon::None, window());
        return;
    }
    if (m_platform.message(versions::ConfigCopyQuestion(effect), Platform::defaultCaption(),
                           Platform::Buttons::YesNo, Platform::Icon::Question, window())
        != Platform::Answer::Yes)
        return;
    // Re-enabled only by the runner's finished handler.
    m_copy->setEnabled(false);
    m_runner->start(versions::CopyPathsJob(m_plan.requests));
}

#include "moc_configcopypage.cpp"
