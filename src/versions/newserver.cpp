#include "versions/newserver.h"

#include "versions/copyengine.h"

#include "common/gbk.h"
#include "common/gbktext.h"
#include "common/paths.h"
#include "common/profilefile.h"
#include "common/u8.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace versions {

namespace {

// The Windows path the user typed, as a native path (relative paths taken from the
// working directory, as the shell would).
QString nativeServerPath(const QString& text)
{
    return QDir::cleanPath(QFileInfo(paths::native(text)).absoluteFilePath());
}

qint64 parseLeadingInteger(const QByteArray& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == ' ' || text.at(i) == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == '-' || text.at(i) == '+'))
        negative = text.at(i++) == '-';
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= '0' && text.at(i) <= '9'; ++i) {
        if (value < 1'000'000'000'000LL)
            value = value * 10 + (text.at(i) - '0');
    }
    return negative ? -value : value;
}

QString configPath(const QString& serverPath)
{
    const QString wanted = paths::join(nativeServerPath(serverPath), u8("Config.ini"));
    const QString onDisk = paths::resolveExisting(wanted);
    return onDisk.isEmpty() ? paths::resolveExistingPrefix(wanted) : onDisk;
}

} // namespace

namespace newservertext {
QString targetExists() { return u8("此端已存在，请修改路径"); }
QString sameAsBase() { return u8("请修改原始端路径"); }
QString emptyIncrement() { return u8("请填写要递增的数字"); }
QString written() { return u8("写入成功"); }
}

const QList<PortEntry>& ServerPortEntries()
{
    static const QList<PortEntry> entries = [] {
        QList<PortEntry> list = {{"DBServer", "GatePort"}, {"DBServer", "ServerPort"},
                                 {"M2Server", "GatePort"}, {"M2Server", "MsgSrvPort"}};
        for (int i = 1; i <= 16; ++i)
            list.append({"RunGate", "GatePort" + QByteArray::number(i)});
        list.append({{"LoginGate", "GatePort"}, {"SelGate", "GatePort"}, {"SelGate", "GatePort1"},
                     {"LoginServer", "GatePort"}, {"LoginServer", "ServerPort"},
                     {"LoginServer", "Port"}, {"LogServer", "Port"}});
        return list;
    }();
    return entries;
}

QString CheckNewServerTarget(const QString& target, const QString& versionPath)
{
    if (target.trimmed().isEmpty())
        return u8("请填写新端路径");
    const QString native = nativeServerPath(target);
    if (paths::existsIgnoringCase(native))
        return newservertext::targetExists();
    if (target == versionPath)
        return newservertext::sameAsBase();
    if (versionPath.isEmpty() || !QFileInfo(paths::resolveExisting(versionPath)).isDir())
        return u8("原始端目录不存在：") + versionPath;
    if (IsSameOrInside(native, nativeServerPath(versionPath)))
        return u8("新端路径不能在原始端目录之内，请修改路径");
    const QString parent = QFileInfo(native).absolutePath();
    if (!QFileInfo(paths::resolveExisting(parent)).isDir())
        return u8("新端路径的上级目录不存在：") + paths::windowsStyle(parent);
    return QString();
}

CopiedServer ReadCopiedServer(const QString& target)
{
    const ProfileFile config(configPath(target));
    CopiedServer copied;
    copied.gameName = config.read(u8("GameConf"), u8("GameName"));
    copied.labelText = u8("原始端的登录列表端口为：") + config.read(u8("LoginGate"), u8("GatePort"));
    return copied;
}

qint64 ParseIncrement(const QString& text)
{
    return parseLeadingInteger(text.toLatin1());
}

WriteOutcome WriteNewServer(const QString& serverPath, const QString& incrementText,
                            const QString& gameName)
{
    if (incrementText.isEmpty())
        return {false, newservertext::emptyIncrement()};
    const qint64 increment = ParseIncrement(incrementText);
    ProfileFile config(configPath(serverPath));
    const QString shown = paths::windowsStyle(config.path());
    if (!config.readable())
        return {false, u8("无法读取") + shown};

    // Every value is read before the first write.
    QList<QByteArray> values;
    for (const PortEntry& entry : ServerPortEntries()) {
        const qint64 port = parseLeadingInteger(config.readBytes(entry.section, entry.key)) + increment;
        if (port < 1 || port > 65535) {
            return {false, u8("端口超出范围（1-65535）：[") + QString::fromLatin1(entry.section) + u8("] ")
                               + QString::fromLatin1(entry.key) + u8(" 将变为 ") + QString::number(port)
                               + u8("，未写入任何内容")};
        }
        values.append(QByteArray::number(port));
    }
    const QString folder = QFileInfo(config.path()).absolutePath();
    if (!QFileInfo(folder).isDir())
        return {false, u8("写入失败，目录不存在：") + paths::windowsStyle(folder)};

    const QString failed = u8("写入失败，无法写入文件：") + shown;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const PortEntry& entry = ServerPortEntries().at(i);
        if (!config.writeBytes(entry.section, entry.key, values.at(i)))
            return {false, failed};
    }
    if (!config.write(u8("GameConf"), u8("GameName"), gameName)
        || !config.write(u8("GameConf"), u8("GameDirectory"), serverPath + u8("\\")))
        return {false, failed};
    return {true, newservertext::written()};
}

QString EngineControllerPath(const QString& serverPath)
{
    const QString wanted = paths::join(nativeServerPath(serverPath), u8("GameOfMir引擎控制器.exe"));
    const QString onDisk = paths::resolveExisting(wanted);
    return onDisk.isEmpty() ? wanted : onDisk;
}

} // namespace versions
