/*
 * Copies a version into a new server and shifts the new server's ports. A copy is checked first,
 * built in a hidden staging sibling named after the target and this process's id, and renamed into
 * place only when its report is ok. Staging folders left by processes that have ended are removed.
 * The port shift reads "Config.ini" once into a NewServerPlan covering the table ports, the other
 * numeric "...Port" keys, GameName and GameDirectory, and refuses on any bad value before anything
 * is written. ApplyNewServerPlan rewrites the file only while its bytes still match what the plan
 * read.
 */
#include "versions/newserver.h"

#include "versions/copyengine.h"

#include "common/gbk.h"
#include "common/gbktext.h"
#include "common/paths.h"
#include "common/profilefile.h"
#include "common/atomicfile.h"
#include "common/u8.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

namespace versions {

namespace {

// The Windows path the user typed, as a native path (relative paths taken from the
// working directory, as the shell would).
QString nativeServerPath(const QString& text)
{
    // cleanPath after absoluteFilePath collapses "." and ".." parts, so later comparisons such as
    // IsSameOrInside see one spelling of the same folder.
    return QDir::cleanPath(QFileInfo(paths::native(text)).absoluteFilePath());
}

QString configPath(const QString& serverPath)
{
    const QString wanted = paths::join(nativeServerPath(serverPath), u8("Config.ini"));
    const QString onDisk = paths::resolveExisting(wanted);
    // When resolveExisting finds no file, the path from resolveExistingPrefix is used instead, so
    // callers still get a path to show in "not found" messages.
    return onDisk.isEmpty() ? paths::resolveExistingPrefix(wanted) : onDisk;
}

// The range is inclusive, and a shifted table port outside it refuses the whole write.
constexpr qint64 kLowestPort = 1;
constexpr qint64 kHighestPort = 65535;
const char kStagingMark[] = ".korvane-newserver-";

bool isDecimal(const QByteArray& value)
{
    // At most 9 digits keeps toLongLong from overflowing, and adding a 9-digit increment stays far
    // inside qint64. A sign or a blank makes the value non-decimal.
    if (value.isEmpty() || value.size() > 9)
        return false;
    for (char c : value) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// A key that names a port: "...Port", or "...Port" followed by a number ("GatePort17").
bool namesPort(const QByteArray& key)
{
    // Trailing digits are stripped before the suffix test. For example, "GatePort17" leaves
    // "GatePort" (end 8) and matches. "Port" leaves end 4 and matches. "17" leaves end 0 and does
    // not.
    qsizetype end = key.size();
    while (end > 0 && key.at(end - 1) >= '0' && key.at(end - 1) <= '9')
        --end;
    return end >= 4 && gbktext::AsciiLower(key.first(end)).endsWith("port");
}

bool isTableEntry(const QByteArray& section, const QByteArray& key)
{
    // Section and key are both compared ignoring ASCII case, so a table entry spelled "gateport"
    // in the file is still skipped by the other-ports pass.
    const QByteArray s = gbktext::AsciiLower(section);
    const QByteArray k = gbktext::AsciiLower(key);
    for (const PortEntry& entry : ServerPortEntries()) {
        if (gbktext::AsciiLower(entry.section) == s && gbktext::AsciiLower(entry.key) == k)
            return true;
    }
    return false;
}

QString entryName(const QByteArray& section, const QByteArray& key)
{
    return u8("[") + gbk::decode(section) + u8("] ") + gbk::decode(key);
}

QString outOfRange(const QByteArray& section, const QByteArray& key, qint64 port)
{
    return u8("端口超出范围（1-65535）：") + entryName(section, key) + u8(" 将变为 ")
           + QString::number(port) + u8("，未写入任何内容");
}

bool processAlive(qint64 pid)
{
#ifdef Q_OS_WIN
    // Access denied means the process exists under another account, so it counts as alive; any
    // other failure to open counts as ended.
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
#else
    // Signal 0 only probes for the process, and EPERM means it exists. A pid of 0 or below is
    // treated as ended, because kill would address a process group.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
#endif
}

QString stagingPrefix(const QString& target)
{
    // For a target named "Server2", the prefix is "." + "Server2" + the staging mark, and
    // NewServerStagingPath appends the process id.
    return u8(".") + QFileInfo(target).fileName() + QString::fromLatin1(kStagingMark);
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
    // Built once: 4 DBServer/M2Server entries, 16 RunGate "GatePortN", then 7 more, for 27. This
    // order is the order of plan.ports and plan.absent.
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
    // Existence is tested ignoring letter case, so "server2" is refused when "Server2" is on disk.
    if (paths::existsIgnoringCase(native))
        return newservertext::targetExists();
    if (target == versionPath)
        return newservertext::sameAsBase();
    if (versionPath.isEmpty() || !QFileInfo(paths::resolveExisting(versionPath)).isDir())
        return u8("原始端目录不存在：") + versionPath;
    // A target inside the base folder would be copied into the very tree being copied.
    if (IsSameOrInside(native, nativeServerPath(versionPath)))
        return u8("新端路径不能在原始端目录之内，请修改路径");
    const QString parent = QFileInfo(native).absolutePath();
    if (!QFileInfo(paths::resolveExisting(parent)).isDir())
        return u8("新端路径的上级目录不存在：") + paths::windowsStyle(parent);
    return QString();
}

QString NewServerStagingPath(const QString& target)
{
    // The target is resolved against the disk, so the staging sibling sits in the parent folder as
    // spelled on disk.
    const QString onDisk = paths::resolveExistingPrefix(QDir::cleanPath(target));
    const QFileInfo info(onDisk);
    return info.absolutePath() + QLatin1Char('/') + stagingPrefix(onDisk)
           + QString::number(QCoreApplication::applicationPid());
}

int RemoveStaleNewServerStaging(const QString& target)
{
    const QString onDisk = paths::resolveExistingPrefix(QDir::cleanPath(target));
    const QString prefix = stagingPrefix(onDisk);
    QDir parent(QFileInfo(onDisk).absolutePath());
    int removed = 0;
    // The prefix is compared here rather than as a name filter: Qt matches those with a regular
    // expression, whose per-thread state a MinGW build frees wrongly when a worker thread ends.
    const QStringList names =
        parent.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    // Only folders that carry this target's prefix are considered, compared ignoring case.
    for (const QString& name : names) {
        if (!name.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        bool numeric = false;
        // The rest of the name must parse as a number. A name such as ".Server2<mark>12a" fails
        // and is left alone.
        const qint64 pid = name.mid(prefix.size()).toLongLong(&numeric);
        // This process's own staging folder and those of running processes are skipped, so a copy
        // still in progress elsewhere is never removed.
        if (!numeric || pid == QCoreApplication::applicationPid() || processAlive(pid))
            continue;
        if (QDir(parent.filePath(name)).removeRecursively())
            ++removed;
    }
    return removed;
}

QString FinishNewServerCopy(const QString& staging, const QString& target,
                            const filework::JobReport& report)
{
    const QString finalPath = paths::resolveExistingPrefix(QDir::cleanPath(target));
    // Every failure path removes the staging folder, so no half-made copy is left behind.
    if (!report.ok()) {
        QDir(staging).removeRecursively();
        return report.cancelled ? u8("复制已取消，新端未建立") : u8("复制未完成，新端未建立：") + finalPath;
    }
    // The target may have been created while the copy ran; it is then refused rather than
    // overwritten.
    if (paths::existsIgnoringCase(finalPath)) {
        QDir(staging).removeRecursively();
        return newservertext::targetExists() + u8("：") + finalPath;
    }
    // Qt renames without replacing: a folder that appeared meanwhile is never overwritten.
    if (!QDir().rename(staging, finalPath)) {
        QDir(staging).removeRecursively();
        return u8("无法将复制好的新端改名为 ") + finalPath + u8("，新端未建立");
    }
    return QString();
}

CopiedServer ReadCopiedServer(const QString& target)
{
    const ProfileFile config(configPath(target));
    CopiedServer copied;
    // Both values come from the copied server's own "Config.ini", found ignoring letter case.
    copied.gameName = config.read(u8("GameConf"), u8("GameName"));
    copied.labelText = u8("原始端的登录列表端口为：") + config.read(u8("LoginGate"), u8("GatePort"));
    return copied;
}

std::optional<qint64> ParseIncrement(const QString& text)
{
    // Examples: " -20 " gives -20, while "-", "1e3" and a 10-digit number give nullopt. Nine
    // digits bound the value the same way isDecimal bounds ports.
    const QString trimmed = text.trimmed();
    qsizetype i = 0;
    if (i < trimmed.size() && (trimmed.at(i) == QLatin1Char('-') || trimmed.at(i) == QLatin1Char('+')))
        ++i;
    if (i == trimmed.size() || trimmed.size() - i > 9)
        return std::nullopt;
    for (qsizetype j = i; j < trimmed.size(); ++j) {
        if (trimmed.at(j) < QLatin1Char('0') || trimmed.at(j) > QLatin1Char('9'))
            return std::nullopt;
    }
    return trimmed.toLongLong();
}

NewServerPlan PlanNewServer(const QString& serverPath, const QString& incrementText,
                            const QString& gameName)
{
    NewServerPlan plan;
    // Records the reason and returns the plan as filled so far; callers look only at `error`.
    auto refuse = [&plan](const QString& why) {
        plan.error = why;
        return plan;
    };
    // Only a truly empty text is caught here. Text made only of blanks goes on to ParseIncrement
    // and is refused there as not an integer.
    if (incrementText.isEmpty())
        return refuse(newservertext::emptyIncrement());
    // An empty path would name the working directory's "Config.ini".
    if (serverPath.trimmed().isEmpty())
        return refuse(u8("请填写新端路径"));
    const std::optional<qint64> increment = ParseIncrement(incrementText);
    if (!increment)
        return refuse(u8("端口增加必须是整数（可带负号）：") + incrementText + u8("，未写入任何内容"));
    plan.increment = *increment;
    // A newline would split the ini line, and a character GBK cannot encode could not be written
    // to the file.
    if (!gbk::canEncode(gameName) || gameName.contains(QLatin1Char('\n')) || gameName.contains(QLatin1Char('\r')))
        return refuse(u8("新区名字含有无法写入配置文件的字符（GBK 无法表示或换行）：") + gameName
                      + u8("，未写入任何内容"));
    // GameDirectory gets the path as typed plus a backslash, not the normalized native path.
    const QString directory = serverPath + u8("\\");
    if (!gbk::canEncode(directory))
        return refuse(u8("新端路径含有 GBK 无法表示的字符，未写入任何内容"));

    plan.file = configPath(serverPath);
    const QString shown = plan.file;
    const QString folder = QFileInfo(plan.file).absolutePath();
    if (!QFileInfo(folder).isDir())
        return refuse(u8("写入失败，目录不存在：") + folder);
    bool exists = false;
    // A load that fails, or a path that is a folder, counts as unreadable. A load that succeeds
    // without a file counts as not found.
    if (!ProfileFile(plan.file).load(&plan.original, &exists) || QFileInfo(plan.file).isDir())
        return refuse(u8("无法读取 ") + shown + u8("，未写入任何内容"));
    if (!exists)
        return refuse(u8("找不到 ") + shown + u8("，未写入任何内容"));

    // Table pass: a missing entry is only listed in `absent` and never created. A non-decimal
    // value, or a port shifted out of range, refuses the whole plan. Example: GatePort 7000 with
    // increment -7000 gives 0 and is refused.
    for (const PortEntry& entry : ServerPortEntries()) {
        bool found = false;
        const QByteArray old = ProfileFile::valueIn(plan.original, entry.section, entry.key, &found);
        if (!found) {
            plan.absent.append(entry);
            continue;
        }
        if (!isDecimal(old))
            return refuse(entryName(entry.section, entry.key) + u8(" 的值不是端口号：") + gbk::decode(old)
                          + u8("，未写入任何内容"));
        const qint64 port = old.toLongLong() + plan.increment;
        if (port < kLowestPort || port > kHighestPort)
            return refuse(outOfRange(entry.section, entry.key, port));
        plan.ports.append({entry.section, entry.key, old, QByteArray::number(port)});
    }

    // Other-ports pass: decimal, non-zero values of keys named like ports that are not table
    // entries. Only the first out-of-range one is recorded. It does not refuse the plan, since the
    // caller may write without shifting these.
    for (const ProfileFile::Entry& entry : ProfileFile::entriesIn(plan.original)) {
        if (!namesPort(entry.key) || !isDecimal(entry.value) || entry.value.toLongLong() == 0
            || isTableEntry(entry.section, entry.key))
            continue;
        const qint64 port = entry.value.toLongLong() + plan.increment;
        if ((port < kLowestPort || port > kHighestPort) && plan.otherPortsError.isEmpty())
            plan.otherPortsError = outOfRange(entry.section, entry.key, port);
        plan.otherPorts.append({entry.section, entry.key, entry.value, QByteArray::number(port)});
    }

    const QList<QPair<QByteArray, QString>> names = {{"GameName", gameName}, {"GameDirectory", directory}};
    for (const auto& [key, value] : names) {
        plan.names.append({"GameConf", key, ProfileFile::valueIn(plan.original, "GameConf", key),
                           gbk::encode(value)});
    }
    return plan;
}

QByteArray NewServerContent(const NewServerPlan& plan, bool shiftOtherPorts)
{
    // Changes are applied in order to a copy of the bytes read: table ports, then other ports when
    // asked, then the two names.
    QByteArray data = plan.original;
    QList<IniChange> changes = plan.ports;
    if (shiftOtherPorts)
        changes += plan.otherPorts;
    changes += plan.names;
    for (const IniChange& change : changes)
        ProfileFile::setValueIn(data, change.section, change.key, change.newValue);
    return data;
}

WriteOutcome ApplyNewServerPlan(const NewServerPlan& plan, bool shiftOtherPorts)
{
    if (!plan.error.isEmpty())
        return {false, plan.error};
    if (shiftOtherPorts && !plan.otherPortsError.isEmpty())
        return {false, plan.otherPortsError};
    // The file is written over only as it was read: a change made meanwhile is never lost.
    QByteArray now;
    bool exists = false;
    // A file that has vanished or whose bytes differ from plan.original refuses the write, so an
    // edit made after planning is never overwritten.
    if (!ProfileFile(plan.file).load(&now, &exists) || !exists || now != plan.original)
        return {false, plan.file + u8(" 在读取之后被修改过，未写入任何内容，请重新点击“写入新端”")};
    QString reason;
    if (!WriteFileAtomically(plan.file, NewServerContent(plan, shiftOtherPorts), &reason))
        return {false, u8("写入失败，无法写入文件：") + plan.file + u8("（") + reason + u8("），文件保持原样")};

    // Example: 27 table ports present and 3 other ports with shiftOtherPorts gives 30.
    const qsizetype shifted = plan.ports.size() + (shiftOtherPorts ? plan.otherPorts.size() : 0);
    QString text = newservertext::written() + u8("\n") + plan.file + u8("：%1 个端口递增 %2，GameName 和 GameDirectory 已写入")
                                                           .arg(shifted)
                                                           .arg(plan.increment);
    if (!shiftOtherPorts && !plan.otherPorts.isEmpty())
        text += u8("\n未递增其他 %1 个端口").arg(plan.otherPorts.size());
    if (!plan.absent.isEmpty())
        text += u8("\n文件中没有的 %1 个端口未添加").arg(plan.absent.size());
    return {true, text};
}

WriteOutcome WriteNewServer(const QString& serverPath, const QString& incrementText,
                            const QString& gameName, bool shiftOtherPorts)
{
    return ApplyNewServerPlan(PlanNewServer(serverPath, incrementText, gameName), shiftOtherPorts);
}

QString EngineControllerPath(const QString& serverPath)
{
    // Our own engine's controller first; then the names the controllers of other engines'
    // versions carry (real versions ship GameCenter.exe).
    static const char* const kNames[] = {"GameOfMir引擎控制器.exe", "GameCenter.exe", "引擎控制器.exe"};
    const QString root = nativeServerPath(serverPath);
    // The names are tried in order, and the first one found on disk ignoring case wins, returned
    // as spelled on disk.
    for (const char* name : kNames) {
        const QString onDisk = paths::resolveExisting(paths::join(root, u8(name)));
        if (!onDisk.isEmpty())
            return onDisk;
    }
    // When none exists, the first name under the server root is returned even though no such file
    // is there.
    return paths::join(root, u8(kNames[0]));
}

} // namespace versions
