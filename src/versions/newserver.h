// The new-server tool without its page: where a new server may be copied to (and the hidden
// sibling it is built in before it gets its name), what the copy leaves in the name box and the
// label, the port shift of its root "Config.ini" computed whole before one write, and the engine
// controller that starts it. Every text returned here is what the page shows.
#pragma once

#include "filework/jobrunner.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace versions {

// The 27 port entries of a server's "Config.ini" that a new server shifts, in their order.
struct PortEntry {
    QByteArray section;
    QByteArray key;
};
const QList<PortEntry>& ServerPortEntries();

// The message that refuses a copy of `versionPath` to `target` (the text of "服务端路径"),
// or an empty text when the copy may start. Nothing is created.
QString CheckNewServerTarget(const QString& target, const QString& versionPath);

// The new server is copied into a hidden sibling of `target` named after it and this process,
// and renamed into place once complete, so a copy that is killed or fails part way never leaves
// a half-made server under the name asked for. `target` is a native absolute path.
QString NewServerStagingPath(const QString& target);
// Removes the staging folders of earlier copies into `target` whose process has ended.
// Returns how many were removed.
int RemoveStaleNewServerStaging(const QString& target);
// After the copy: renames the staging folder to `target` when everything was copied, and
// removes it otherwise (a cancel or a failure). Empty on success, else what went wrong.
QString FinishNewServerCopy(const QString& staging, const QString& target,
                            const filework::JobReport& report);

// What "复制基础端" shows once the copy has ended.
struct CopiedServer {
    QString gameName;     // "GameName" of "GameConf", for "编辑框1"
    QString labelText;    // "原始端的登录列表端口为：" + "GatePort" of "LoginGate", for "标签5"
};
CopiedServer ReadCopiedServer(const QString& target);

// The increment: an optional sign and decimal digits, blanks around allowed; nothing else.
std::optional<qint64> ParseIncrement(const QString& text);

// One value "写入新端" changes: old value (empty when the key is absent) and new value.
struct IniChange {
    QByteArray section;
    QByteArray key;
    QByteArray oldValue;
    QByteArray newValue;
};

// Every change of "写入新端", computed from one reading of "Config.ini" before anything is
// written. `error` non-empty means refused: bad input, a missing or unreadable file, a port
// that would leave 1..65535.
struct NewServerPlan {
    QString error;
    QString file;                // the native path of "Config.ini"
    QByteArray original;         // its bytes as read
    qint64 increment = 0;
    QList<IniChange> ports;      // the 27 table entries present in the file, shifted
    QList<PortEntry> absent;     // table entries the file lacks: never created
    QList<IniChange> otherPorts; // other numeric keys named "...Port" or "...PortN", shifted
    QString otherPortsError;     // why the other ports cannot be shifted (out of range), or empty
    QList<IniChange> names;      // "GameName" and "GameDirectory" of "GameConf"
};
NewServerPlan PlanNewServer(const QString& serverPath, const QString& incrementText,
                            const QString& gameName);

// The whole new content of the file for `plan`, with or without the other ports.
QByteArray NewServerContent(const NewServerPlan& plan, bool shiftOtherPorts);

struct WriteOutcome {
    bool ok = false;
    QString message;
};
// Writes `plan` as one atomic rewrite of the file, refusing when the file changed since the
// plan read it. The message says what was written.
WriteOutcome ApplyNewServerPlan(const NewServerPlan& plan, bool shiftOtherPorts);
// Plan and write in one go (the command line).
WriteOutcome WriteNewServer(const QString& serverPath, const QString& incrementText,
                            const QString& gameName, bool shiftOtherPorts = true);

// The native path of the new server's engine controller (found ignoring letter case): ours,
// else the one the version has under another engine's name; ours when there is none.
QString EngineControllerPath(const QString& serverPath);

// Texts of the tool.
namespace newservertext {
QString targetExists();        // "此端已存在，请修改路径"
QString sameAsBase();          // "请修改原始端路径"
QString emptyIncrement();      // "请填写要递增的数字"
QString written();             // "写入成功"
}

} // namespace versions
