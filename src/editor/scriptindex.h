// Which script reaches which through "#CALL", so a label jumped to in a called file is looked
// up where the engine looks for it. The engine splices into the calling script the lines of
// the called file from the "[@label]" header to the first line that starts with "}" (or to the
// end of the file); the labels of those lines then belong to the caller, and the caller's
// labels answer the jumps of the spliced lines. Robot scripts run their "#AutoRun" labels in
// Robot_def\RobotManage.txt.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace script {

// What the cross-file check needs of one script, read in one pass over its lines.
struct ScriptShape {
    struct Label {
        QByteArray key;  // upper-cased, with its "@"
        QByteArray text; // as written
        int line = 0;
        int scope = 0;   // 0 outside every { } block, else the block's number from 1
    };
    struct Call {
        int line = 0;
        QString target;      // the called file's native path (as found, or as it would be)
        QByteArray labelKey; // upper-cased; empty: the line names no label
        QByteArray label;    // as written
    };
    QList<Label> labels;
    QList<Call> calls;
    QList<int> closers;  // lines whose text starts with "}", ascending

    // The lines the engine splices in for "#CALL [this file] @label": first and last line;
    // {-1, -1} when the file does not define the label.
    std::pair<int, int> unit(const QByteArray& labelKey) const;
    QSet<QByteArray> labelKeys() const;
    // The label keys whose units hold line `line`.
    QList<QByteArray> unitsAt(int line) const;
};

// The shape of a script (GBK). #CALL targets are resolved against `versionPath`; without one
// the script has no calls.
ScriptShape ShapeOf(const QByteArray& text, const QString& versionPath);

enum class ScriptRole {
    Plain,        // an NPC, map quest or system script the engine loads by itself
    Called,       // under QuestDiary: only runs where a #CALL splices it in
    Robot,        // under Robot_def: its "#AutoRun" labels run in RobotManage.txt
    RobotManage,  // Robot_def\RobotManage.txt
};
ScriptRole RoleOf(const QString& path);

// A stable key for a native path: letter case does not tell two paths of a version apart.
QString PathKey(const QString& path);

using ReadScript = std::function<std::optional<QByteArray>(const QString& nativePath)>;

// Reads a script from disk; nothing when it cannot be read or is not text.
std::optional<QByteArray> ReadScriptFile(const QString& nativePath);

// True when `bytes` (a file's start) look like text: no zero byte.
bool LooksLikeText(const QByteArray& bytes);

// The scripts of a version that the check reads: every ".txt" file below the folders
// Mir200\Envir\Market_Def, QuestDiary, MapQuest_Def, Robot_Def and Npc_Def (found ignoring
// letter case), each folder's files before its subfolders, in the order Windows lists them.
QStringList VersionScripts(const QString& versionPath);

class ScriptIndex {
public:
    // Reads and shapes `scripts` (native paths) and every file their #CALLs reach.
    static std::shared_ptr<const ScriptIndex> Build(const QString& versionPath,
                                                    const QStringList& scripts,
                                                    const ReadScript& read = ReadScriptFile);

    const ScriptShape* shape(const QString& path) const;
    // The shape read for `path` when `text` is still what the index read; null otherwise. Saves
    // the check of a version from shaping every script twice.
    const ScriptShape* shapeOfText(const QString& path, const QByteArray& text) const;

    struct Caller {
        QString path;
        const QSet<QByteArray>* labels;  // every label of the caller once its calls are spliced in
    };
    // The scripts the engine loads by themselves whose #CALLs (directly or through other called
    // files) splice in the unit of any of `units` (label keys) of `path`, in listing order.
    QList<Caller> callersOf(const QString& path, const QList<QByteArray>& units) const;

    // The labels of Robot_def\RobotManage.txt with its calls spliced in; null without one.
    const QSet<QByteArray>* robotLabels() const;

    // The labels `calls` splice in, following calls inside the spliced lines.
    QSet<QByteArray> splicedLabels(const QList<ScriptShape::Call>& calls) const;

private:
    QString m_version;
    QHash<QString, ScriptShape> m_shapes;  // by PathKey
    QHash<QString, std::pair<qsizetype, size_t>> m_read;  // by PathKey: size and hash of the text shaped
    struct Root {
        QString path;
        QSet<QByteArray> labels;
    };
    QList<Root> m_roots;
    struct Reach {
        QByteArray unit;  // the label key of the spliced unit
        int root = 0;
    };
    QHash<QString, QList<Reach>> m_reached;  // by PathKey of the called file
    int m_robotManage = -1;

    // Calls `visit(key, unit, shape, first, last)` once for each unit `calls` splice in.
    void follow(const QList<ScriptShape::Call>& calls,
                const std::function<void(const QString&, const QByteArray&, const ScriptShape&, int, int)>& visit) const;
};

} // namespace script
