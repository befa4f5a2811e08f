/*
 * Records each script's shape: its labels, the lines that close blocks, and its #CALLs into other
 * files. It also builds a version-wide index over those shapes. Build reads every listed script
 * once, then follows #CALL targets to read called files that were not listed. Finally it walks
 * from each plain or RobotManage script through its calls, recording the labels each root can
 * reach and which called units reach back to it. Everything is keyed by PathKey, so paths that
 * differ only in case, separators or ".." segments meet. shapeOfText reuses a stored shape only
 * while the text's size and hash still match.
 */
#include "editor/scriptindex.h"

#include "common/gbktext.h"
#include "common/paths.h"
#include "editor/scriptmodel.h"
#include "filework/folderwalker.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <climits>

namespace script {

namespace {

// Returns the position of the first character that is not a space or tab. On a blank line it
// returns line.size(), which ShapeOf treats as an empty line.
qsizetype firstNonBlank(const QByteArray& line)
{
    qsizetype pos = 0;
    while (pos < line.size() && (line.at(pos) == ' ' || line.at(pos) == '\t'))
        ++pos;
    return pos;
}

} // namespace

std::pair<int, int> ScriptShape::unit(const QByteArray& labelKey) const
{
    // A key defined twice uses its first definition. The unit runs from the label's line to the
    // first closer after it; upper_bound needs closers in ascending order. Example: label on 10,
    // closers {5, 12, 20} gives {10, 12}. With no closer after the label the end is INT_MAX, and
    // an unknown key gives {-1, -1}.
    for (const Label& label : labels) {
        if (label.key != labelKey)
            continue;
        const auto closer = std::upper_bound(closers.begin(), closers.end(), label.line);
        return {label.line, closer == closers.end() ? INT_MAX : *closer};
    }
    return {-1, -1};
}

QList<QByteArray> ScriptShape::unitsAt(int line) const
{
    QList<QByteArray> units;
    for (const Label& label : labels) {
        // A label below the line cannot contain it, and each key is tested once, always against
        // its first definition's range.
        if (label.line > line || units.contains(label.key))
            continue;
        const auto [first, last] = unit(label.key);
        if (line >= first && line <= last)
            units.append(label.key);
    }
    return units;
}

QSet<QByteArray> ScriptShape::labelKeys() const
{
    QSet<QByteArray> keys;
    keys.reserve(labels.size());
    for (const Label& label : labels)
        keys.insert(label.key);
    return keys;
}

ScriptShape ShapeOf(const QByteArray& text, const QString& versionPath)
{
    ScriptShape shape;
    // scope is 0 outside a block, and inside one it is that block's ordinal: the second '{' in a
    // text gives scope 2 to labels until the next '}'. blocks counts every '{' seen.
    int scope = 0;
    int blocks = 0;
    QHash<QByteArray, QString> targets;  // bracketed path -> resolved, looked up once
    ForEachLine(text, [&](const QByteArray& line, int number) {
        const qsizetype pos = firstNonBlank(line);
        if (pos >= line.size())
            return;
        switch (line.at(pos)) {
        case '{':
            scope = ++blocks;
            return;
        case '}':
            shape.closers.append(number);
            scope = 0;
            return;
        case '[': {
            const QByteArray label = LabelDefinedBy(line);
            if (!label.isEmpty())
                shape.labels.append({gbktext::AsciiUpper(label), label, number, scope});
            return;
        }
        case '#': {
            // Calls are gathered only when a version path is known. The prefix is compared
            // ignoring case, so "#call" counts, and at least 5 characters must follow the leading
            // blanks.
            if (versionPath.isEmpty() || line.size() - pos < 5 || qstrnicmp(line.constData() + pos, "#CALL", 5) != 0)
                return;
            const LabelJump jump = JumpAt(line);
            if (jump.kind != LabelJump::OtherFile)
                return;
            auto target = targets.find(jump.file);
            // Each distinct bracketed file text is resolved by CallTargetPath once per script,
            // however many calls repeat it.
            if (target == targets.end())
                target = targets.insert(jump.file, CallTargetPath(jump.file, versionPath));
            // Copies: the jump's texts may be views into `text`.
            const QByteArray label(jump.label.constData(), jump.label.size());
            shape.calls.append({number, target.value(), gbktext::AsciiUpper(label), label});
            return;
        }
        default:
            return;
        }
    });
    return shape;
}

ScriptRole RoleOf(const QString& path)
{
    // The folder names match anywhere in the path, ignoring case. The QuestDiary test runs first,
    // so a path holding both folder names is Called.
    const QString folded = QDir::fromNativeSeparators(path).toLower();
    if (folded.contains(QLatin1String("/questdiary/")))
        return ScriptRole::Called;
    if (folded.contains(QLatin1String("/robot_def/")))
        return folded.endsWith(QLatin1String("/robotmanage.txt")) ? ScriptRole::RobotManage : ScriptRole::Robot;
    return ScriptRole::Plain;
}

QString PathKey(const QString& path)
{
    // For example, "D:\V\Mir200\..\Mir200\A.TXT" becomes "d:/v/mir200/a.txt".
    return QDir::cleanPath(QDir::fromNativeSeparators(path)).toLower();
}

bool LooksLikeText(const QByteArray& bytes)
{
    // A single zero byte anywhere marks the bytes as not text; an empty file counts as text.
    return !bytes.contains('\0');
}

std::optional<QByteArray> ReadScriptFile(const QString& nativePath)
{
    QFile file(nativePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray text = file.readAll();
    if (!LooksLikeText(text))
        return std::nullopt;
    return text;
}

QStringList VersionScripts(const QString& versionPath)
{
    // A folder that resolveExisting does not find under Mir200\Envir gives an empty root and is
    // skipped.
    static const char* const folders[] = {"Market_Def", "QuestDiary", "MapQuest_Def", "Robot_Def", "Npc_Def"};
    QStringList scripts;
    for (const char* folder : folders) {
        const QString root = paths::resolveExisting(
            paths::join(versionPath, QStringLiteral("\\Mir200\\Envir\\") + QLatin1String(folder)));
        if (root.isEmpty())
            continue;
        filework::WalkTree(root, [&](const filework::WalkEntry& entry) {
            // Only files whose names end in ".txt", in any case, are collected; folders and other
            // files are left out.
            if (!entry.entry.isDir && entry.entry.name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
                scripts.append(entry.path);
            return true;
        });
    }
    return scripts;
}

std::shared_ptr<const ScriptIndex> ScriptIndex::Build(const QString& versionPath, const QStringList& scripts,
                                                      const ReadScript& read)
{
    auto index = std::make_shared<ScriptIndex>();
    index->m_version = versionPath;
    QStringList listed;  // keys in listing order
    QHash<QString, QString> pathOf;
    auto add = [&](const QString& path) -> bool {
        const QString key = PathKey(path);
        // A key that was already read, or already tried, is refused. A file that failed to read
        // stays in pathOf, so it is not read again but never gets a shape.
        if (index->m_shapes.contains(key) || pathOf.contains(key))
            return false;
        pathOf.insert(key, path);
        const std::optional<QByteArray> text = read(path);
        if (!text)
            return false;
        index->m_shapes.insert(key, ShapeOf(*text, versionPath));
        // The size and hash kept in m_read are what shapeOfText compares against later.
        index->m_read.insert(key, {text->size(), qHash(*text)});
        return true;
    };
    for (const QString& path : scripts) {
        if (add(path))
            listed.append(PathKey(path));
    }
    // Called files outside the listed ones (a script named alone, a folder not read).
    QStringList pending = listed;
    // Listed keys are taken from the back, and each newly read target is pushed so its own calls
    // are followed too. add refuses known keys, which ends cycles. Files found this way get shapes
    // but never become roots.
    while (!pending.isEmpty()) {
        const ScriptShape shape = index->m_shapes.value(pending.takeLast());
        for (const ScriptShape::Call& call : shape.calls) {
            if (add(call.target))
                pending.append(PathKey(call.target));
        }
    }
    for (const QString& key : std::as_const(listed)) {
        const QString& path = pathOf[key];
        const ScriptRole role = RoleOf(path);
        // Called and Robot scripts are never roots; they count only as reached through calls.
        if (role != ScriptRole::Plain && role != ScriptRole::RobotManage)
            continue;
        const ScriptShape& shape = index->m_shapes[key];
        Root root{path, shape.labelKeys()};
        // The root's number is taken before it is appended, so it equals its later index in
        // m_roots, which is what m_reached and callersOf rely on.
        const int number = int(index->m_roots.size());
        index->follow(shape.calls, [&](const QString& called, const QByteArray& unit, const ScriptShape& unitShape,
                                       int first, int last) {
            for (const ScriptShape::Label& label : unitShape.labels) {
                if (label.line >= first && label.line <= last)
                    root.labels.insert(label.key);
            }
            index->m_reached[called].append({unit, number});
        });
        // When several RobotManage scripts are listed, only the first becomes the robot root.
        if (role == ScriptRole::RobotManage && index->m_robotManage < 0)
            index->m_robotManage = number;
        index->m_roots.append(std::move(root));
    }
    return index;
}

const ScriptShape* ScriptIndex::shape(const QString& path) const
{
    const auto it = m_shapes.constFind(PathKey(path));
    return it == m_shapes.constEnd() ? nullptr : &it.value();
}

const ScriptShape* ScriptIndex::shapeOfText(const QString& path, const QByteArray& text) const
{
    const QString key = PathKey(path);
    const auto read = m_read.constFind(key);
    // Any difference in size or hash returns null, telling the caller that the stored shape may
    // not match this text.
    if (read == m_read.constEnd() || read->first != text.size() || read->second != qHash(text))
        return nullptr;
    return shape(path);
}

QList<ScriptIndex::Caller> ScriptIndex::callersOf(const QString& path, const QList<QByteArray>& units) const
{
    QList<int> roots;
    for (const Reach& reach : m_reached.value(PathKey(path))) {
        if (units.contains(reach.unit) && !roots.contains(reach.root))
            roots.append(reach.root);
    }
    // Duplicates were dropped above; sorting the root numbers returns callers in the order the
    // roots were listed.
    std::sort(roots.begin(), roots.end());
    QList<Caller> callers;
    for (int root : roots)
        callers.append({m_roots[root].path, &m_roots[root].labels});
    return callers;
}

const QSet<QByteArray>* ScriptIndex::robotLabels() const
{
    // The label set is the first RobotManage script's own labels plus the labels inside every unit
    // it reaches.
    return m_robotManage < 0 ? nullptr : &m_roots[m_robotManage].labels;
}

QSet<QByteArray> ScriptIndex::splicedLabels(const QList<ScriptShape::Call>& calls) const
{
    QSet<QByteArray> labels;
    follow(calls, [&](const QString&, const QByteArray&, const ScriptShape& shape, int first, int last) {
        for (const ScriptShape::Label& label : shape.labels) {
            if (label.line >= first && label.line <= last)
                labels.insert(label.key);
        }
    });
    return labels;
}

void ScriptIndex::follow(const QList<ScriptShape::Call>& calls,
                         const std::function<void(const QString&, const QByteArray&, const ScriptShape&, int, int)>& visit) const
{
    // seen is keyed by file key and label key, so each unit is visited once and cycles among calls
    // end.
    QSet<QPair<QString, QByteArray>> seen;
    QList<ScriptShape::Call> queue = calls;
    // The queue grows while it is walked, so it is indexed by position instead of holding
    // iterators across appends.
    for (qsizetype i = 0; i < queue.size(); ++i) {
        const ScriptShape::Call call = queue[i];
        if (call.labelKey.isEmpty())
            continue;
        const QString key = PathKey(call.target);
        if (seen.contains({key, call.labelKey}))
            continue;
        seen.insert({key, call.labelKey});
        const auto found = m_shapes.constFind(key);
        if (found == m_shapes.constEnd())
            continue;
        const auto [first, last] = found->unit(call.labelKey);
        if (first < 0)
            continue;
        visit(key, call.labelKey, *found, first, last);
        for (const ScriptShape::Call& inner : found->calls) {
            if (inner.line > first && inner.line <= last)
                queue.append(inner);
        }
    }
}

} // namespace script
