/*
 * Turns the fixed configuration table into copy requests from another server root into the
 * version, previews which files those requests would overwrite or add, and words the question and
 * summary around that. PlanConfigCopy fills requests and copied index for index, and
 * PreviewConfigCopy reads them in pairs; entries the source lacks go to missing.
 * CopyConfigToMaster plans and then runs the requests at once on the calling thread through
 * filework::JobRunner::run.
 */
#include "versions/configcopy.h"

#include "common/paths.h"
#include "common/u8.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace versions {

const QList<ConfigEntry>& ConfigSet()
{
    // Function-local static, built on first call; the paths must stay ASCII since PlanConfigCopy
    // reads them with fromLatin1.
    static const QList<ConfigEntry> set = {
        {"\\Mud2\\DB", true},
        {"\\Mir200\\Castle", true},
        {"\\Mir200\\Map", true},
        {"\\Mir200\\Notice\\Notice.txt", false},
        {"\\Mir200\\!Setup.txt", false},
        {"\\Mir200\\Command.ini", false},
        {"\\Mir200\\Exps.ini", false},
        {"\\Mir200\\LevelAbilitys1.ini", false},
        {"\\Mir200\\LevelAbilitys2.ini", false},
        {"\\Mir200\\LevelAbilitys0.ini", false},
        {"\\Mir200\\StringList.txt", false},
        {"\\Mir200\\Envir\\MonItems", true},
        {"\\Mir200\\Envir\\GuardList.txt", false},
        {"\\Mir200\\Envir\\ItemRuleList.txt", false},
        {"\\Mir200\\Envir\\MakeItem.txt", false},
        {"\\Mir200\\Envir\\MapInfo.txt", false},
        {"\\Mir200\\Envir\\MapQuest_Def", true},
        {"\\Mir200\\Envir\\MapQuest.txt", false},
        {"\\Mir200\\Envir\\MiniMap.txt", false},
        {"\\Mir200\\Envir\\Mongen.txt", false},
        {"\\Mir200\\Envir\\StartPoint.txt", false},
        {"\\Mir200\\Envir\\UnbindList.txt", false},
    };
    return set;
}

QString CheckConfigSource(const QString& sourceRoot, const QString& versionPath)
{
    // Checks run in order and the first refusal is returned, so an empty source is reported before
    // an empty version path.
    if (sourceRoot.trimmed().isEmpty())
        return u8("请先选择读取端路径");
    // An empty version path would make every target relative to the file-system root.
    if (versionPath.trimmed().isEmpty())
        return u8("请先选择版本路径");
    const QString source = paths::resolveExisting(sourceRoot);
    if (source.isEmpty() || !QFileInfo(source).isDir())
        return sourceRoot + u8(" 不存在，请选择要复制配置的服务端");
    const QString version = paths::resolveExisting(versionPath);
    // Compares canonical paths so two spellings of the same folder are refused; a version that
    // does not exist skips this test.
    if (!version.isEmpty() && QFileInfo(source).canonicalFilePath() == QFileInfo(version).canonicalFilePath())
        return u8("读取端就是当前版本，无需复制");
    return QString();
}

ConfigCopyPlan PlanConfigCopy(const QString& sourceRoot, const QString& versionPath)
{
    ConfigCopyPlan plan;
    for (const ConfigEntry& entry : ConfigSet()) {
        const QString relative = QString::fromLatin1(entry.relative);
        // An empty result means the source lacks the entry, which then goes to missing.
        const QString source = paths::resolveExisting(paths::join(sourceRoot, relative));
        if (source.isEmpty()) {
            plan.missing << relative;
            continue;
        }
        // The target keeps the table's spelling, joined to versionPath.
        plan.requests.append({source, paths::join(versionPath, relative), entry.isFolder});
        plan.copied << relative;
    }
    return plan;
}

ConfigCopyEffect PreviewConfigCopy(const ConfigCopyPlan& plan)
{
    ConfigCopyEffect effect;
    auto note = [&effect](const QString& relative, const QString& target) {
        (paths::existsIgnoringCase(target) ? effect.overwrite : effect.add).append(relative);
    };
    for (qsizetype i = 0; i < plan.requests.size(); ++i) {
        const CopyRequest& request = plan.requests.at(i);
        // copied is parallel to requests; value() gives an empty string past its end.
        const QString relative = plan.copied.value(i);
        // A file entry is noted once under its own name; a folder is expanded into its files.
        if (!QFileInfo(request.source).isDir()) {
            note(relative, request.target);
            continue;
        }
        const QDir top(request.source);
        // Lists files only, hidden and system ones included, through all subfolders; folders
        // themselves are never noted.
        QDirIterator it(request.source, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        QStringList inside;
        while (it.hasNext())
            inside.append(top.relativeFilePath(it.next()));
        // Sorted without regard to case, so the preview does not depend on the order the file
        // system lists entries.
        inside.sort(Qt::CaseInsensitive);
        for (const QString& file : inside)
            note(relative + u8("\\") + paths::windowsStyle(file), paths::join(request.target, file));
    }
    return effect;
}

QString ConfigCopyQuestion(const ConfigCopyEffect& effect, int shown)
{
    // Example: with shown 5 and seven names, the first five are joined with "、" and " 等" follows;
    // with five or fewer, all are shown and nothing is added.
    auto firstNames = [shown](const QStringList& names) {
        QString text = names.mid(0, shown).join(u8("、"));
        if (names.size() > shown)
            text += u8(" 等");
        return text;
    };
    QString text = u8("将把读取端的配置复制到主端：覆盖 %1 个文件，新增 %2 个文件。")
                       .arg(effect.overwrite.size())
                       .arg(effect.add.size());
    if (!effect.overwrite.isEmpty())
        text += u8("\n覆盖：") + firstNames(effect.overwrite);
    if (!effect.add.isEmpty())
        text += u8("\n新增：") + firstNames(effect.add);
    return text + u8("\n是否继续？");
}

QString ConfigCopySummary(const ConfigCopyPlan& plan)
{
    // Counts table entries, not files: a copied folder counts as one.
    QString text = u8("已复制 %1 项配置到主端").arg(plan.copied.size());
    if (!plan.missing.isEmpty())
        text += u8("，读取端缺少 %1 项：").arg(plan.missing.size()) + plan.missing.join(u8("、"));
    return text;
}

filework::JobReport CopyConfigToMaster(const QString& sourceRoot, const QString& versionPath,
                                       ConfigCopyPlan* planOut)
{
    const ConfigCopyPlan plan = PlanConfigCopy(sourceRoot, versionPath);
    // The plan is handed out before the copy runs.
    if (planOut)
        *planOut = plan;
    return filework::JobRunner::run(CopyPathsJob(plan.requests));
}

} // namespace versions
