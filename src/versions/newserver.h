// The new-server tool without its page: where a new server may be copied to, what the copy
// leaves in the name box and the label, the port shift of its root "Config.ini", and the
// engine controller that starts it. Every text returned here is what the page shows.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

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

// What "复制基础端" shows once the copy has ended.
struct CopiedServer {
    QString gameName;     // "GameName" of "GameConf", for "编辑框1"
    QString labelText;    // "原始端的登录列表端口为：" + "GatePort" of "LoginGate", for "标签5"
};
CopiedServer ReadCopiedServer(const QString& target);

// The increment as the tool reads it: an optional sign and the leading decimal digits; text
// that does not begin with a number gives 0.
qint64 ParseIncrement(const QString& text);

// "写入新端" on `serverPath` (the text of "服务端路径"): the 27 ports shifted by the increment,
// then "GameName" and "GameDirectory". Nothing is written when the increment is empty or a
// shifted port would leave 1 to 65535. `ok` is true only when every write succeeded.
struct WriteOutcome {
    bool ok = false;
    QString message;
};
WriteOutcome WriteNewServer(const QString& serverPath, const QString& incrementText,
                            const QString& gameName);

// The native path of the new server's engine controller (found ignoring letter case).
QString EngineControllerPath(const QString& serverPath);

// Texts of the tool.
namespace newservertext {
QString targetExists();        // "此端已存在，请修改路径"
QString sameAsBase();          // "请修改原始端路径"
QString emptyIncrement();      // "请填写要递增的数字"
QString written();             // "写入成功"
}

} // namespace versions
