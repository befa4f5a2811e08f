#include "versions/configcopy.h"

#include "common/paths.h"
#include "common/u8.h"

#include <QFileInfo>

namespace versions {

const QList<ConfigEntry>& ConfigSet()
{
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
    if (sourceRoot.trimmed().isEmpty())
        return u8("请先选择读取端路径");
    // An empty version path would make every target relative to the file-system root.
    if (versionPath.trimmed().isEmpty())
        return u8("请先选择版本路径");
    const QString source = paths::resolveExisting(sourceRoot);
    if (source.isEmpty() || !QFileInfo(source).isDir())
        return sourceRoot + u8(" 不存在，请选择要复制配置的服务端");
    const QString version = paths::resolveExisting(versionPath);
    if (!version.isEmpty() && QFileInfo(source).canonicalFilePath() == QFileInfo(version).canonicalFilePath())
        return u8("读取端就是当前版本，无需复制");
    return QString();
}

ConfigCopyPlan PlanConfigCopy(const QString& sourceRoot, const QString& versionPath)
{
    ConfigCopyPlan plan;
    for (const ConfigEntry& entry : ConfigSet()) {
        const QString relative = QString::fromLatin1(entry.relative);
        const QString source = paths::resolveExisting(paths::join(sourceRoot, relative));
        if (source.isEmpty()) {
            plan.missing << relative;
            continue;
        }
        plan.requests.append({source, paths::join(versionPath, relative), entry.isFolder});
        plan.copied << relative;
    }
    return plan;
}

QString ConfigCopySummary(const ConfigCopyPlan& plan)
{
    QString text = u8("已复制 %1 项配置到主端").arg(plan.copied.size());
    if (!plan.missing.isEmpty())
        text += u8("，读取端缺少 %1 项：").arg(plan.missing.size()) + plan.missing.join(u8("、"));
    return text;
}

filework::JobReport CopyConfigToMaster(const QString& sourceRoot, const QString& versionPath,
                                       ConfigCopyPlan* planOut)
{
    const ConfigCopyPlan plan = PlanConfigCopy(sourceRoot, versionPath);
    if (planOut)
        *planOut = plan;
    return filework::JobRunner::run(CopyPathsJob(plan.requests));
}

} // namespace versions
