/*
 * Reads script text, GBK or the editor's UTF-8, for navigation and checking. Lines, Outline and
 * FindLabel list and find "[@label]" headers, JumpAt picks the label or file a line points to, and
 * CallTargetPath turns a "#CALL [file]" into a native path under QuestDiary. CheckScript works
 * from the script's shape: it reports duplicate labels per block and missing #CALL files and
 * labels, and checks every jump through JumpTargets. It then makes one pass over the lines,
 * tracking the current #IF/#ACT/#SAY block to flag unmatched #IF and #ELSE lines, unknown game
 * names and unknown commands. The findings are sorted by line.
 */
#include "editor/scriptmodel.h"

#include "common/gbk.h"
#include "common/gbktext.h"
#include "common/paths.h"
#include "common/u8.h"
#include "editor/enginelabels.h"
#include "editor/gamenames.h"
#include "editor/navigation.h"
#include "editor/scriptindex.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace script {

namespace {

// Length of the character at `pos`: GBK pairs a byte of 0x80 or more with the next one; in
// UTF-8 no byte of a multi-byte character is below 0x80, so bytes can be walked one by one.
qsizetype charAt(const QByteArray& text, qsizetype pos, Codec codec)
{
    return codec == Codec::Gbk ? gbktext::charLength(text, pos) : 1;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

QByteArray trimmed(const QByteArray& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    // Only the end drops "\r", so a CRLF line trims to its content.
    while (end > begin && (isBlank(text.at(end - 1)) || text.at(end - 1) == '\r'))
        --end;
    return text.mid(begin, end - begin);
}

// ASCII letters upper-cased; the bytes of two-byte GBK characters stay as they are. In UTF-8
// no byte of a Chinese character is a letter, so every byte can be mapped.
QByteArray upperOf(const QByteArray& text, Codec codec)
{
    if (codec == Codec::Gbk)
        return gbktext::AsciiUpper(text);
    QByteArray upper = text;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return upper;
}

// A byte that ends a "@label" token. The label itself may hold any other character, Chinese
// included.
bool endsToken(char c)
{
    switch (c) {
    case ' ': case '\t': case '\r': case '\n': case '<': case '>': case '[': case ']':
    case '(': case ')': case ',': case ';': case '"': case '\'': case '/': case '|':
    case '{': case '}':
        return true;
    default:
        return false;
    }
}

// "name@host" is no jump: a label starts after a blank, a bracket, a slash or the line start.
bool isWordByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

struct Token {
    qsizetype begin = 0;
    qsizetype end = 0;   // one past the last byte
    QByteArray text;
};

// Every "@label" of a line, from `from` on, in order.
QList<Token> labelTokens(const QByteArray& line, Codec codec, qsizetype from = 0)
{
    QList<Token> tokens;
    qsizetype pos = from;
    bool afterWord = false;  // the character before `pos` is an ASCII letter, digit or "_"
    while (pos < line.size()) {
        const qsizetype step = charAt(line, pos, codec);
        // An "@" right after an ASCII letter, digit or "_" starts no label, so "name@host" yields
        // nothing while "x @a" yields "@a".
        if (step == 1 && line.at(pos) == '@' && !afterWord) {
            qsizetype end = pos;
            while (end < line.size()) {
                const qsizetype len = charAt(line, end, codec);
                // A multi-byte character never ends a token, so a Chinese label is kept whole.
                if (len == 1 && endsToken(line.at(end)))
                    break;
                end += len;
            }
            // A lone "@" and runs such as "@@@" are dropped. In "<go/@main>", "/" is not a word
            // byte, so the token is "@main", ending at ">".
            if (end - pos > 1 && line.mid(pos, end - pos) != QByteArray(end - pos, '@'))
                tokens.append({pos, end, line.mid(pos, end - pos)});
            // Steps past the token, and at least one byte when none was taken.
            pos = std::max(end, pos + 1);
            afterWord = false;
            continue;
        }
        afterWord = step == 1 && isWordByte(line.at(pos));
        pos += step;
    }
    return tokens;
}

// Position of `needle` (ASCII) in `line` on a character boundary, from `from`; -1 when none.
qsizetype findAscii(const QByteArray& line, const QByteArray& needle, Codec codec,
                    qsizetype from = 0)
{
    // Steps whole characters, so the second byte of a GBK pair (0x40 to 0xFE) is never matched
    // even when it equals "[", "]" or "@".
    for (qsizetype pos = from; pos + needle.size() <= line.size(); pos += charAt(line, pos, codec)) {
        if (line.at(pos) == needle.at(0) && line.mid(pos, needle.size()) == needle)
            return pos;
    }
    return -1;
}

// A directive word at the start of a trimmed, upper-cased line: "#IF" in "#IF" or "#IF ;x",
// never in "#IFX".
bool startsWithWord(const QByteArray& upperLine, const char* word)
{
    const QByteArray w(word);
    if (!upperLine.startsWith(w))
        return false;
    // The word must be followed by the line end, a blank or ";": "#IF ;x" matches, "#IFX" does
    // not.
    return upperLine.size() == w.size() || isBlank(upperLine.at(w.size()))
           || upperLine.at(w.size()) == ';';
}

QString lineText(const QByteArray& gbkText) { return gbk::decode(gbkText); }

} // namespace

QList<QByteArray> Lines(const QByteArray& text)
{
    QList<QByteArray> lines;
    ForEachLine(text, [&lines](const QByteArray& line, int) { lines.append(QByteArray(line.constData(), line.size())); });
    return lines;
}

QByteArray LabelDefinedBy(const QByteArray& line, Codec codec)
{
    qsizetype pos = 0;
    while (pos < line.size() && isBlank(line.at(pos)))
        ++pos;
    // Only a line whose first non-blank bytes are "[@" defines a label.
    if (pos + 1 >= line.size() || line.at(pos) != '[' || line.at(pos + 1) != '@')
        return {};
    const qsizetype close = findAscii(line, "]", codec, pos + 1);
    if (close < 0)
        return {};
    const QByteArray label = trimmed(line.mid(pos + 1, close - pos - 1));
    // The label keeps its "@" and loses trailing blanks ("[@main ]" gives "@main"); "[@]" gives
    // nothing.
    return label.size() > 1 ? label : QByteArray();
}

QList<Section> Outline(const QByteArray& text, Codec codec)
{
    QList<Section> sections;
    ForEachLine(text, [&](const QByteArray& line, int number) {
        const QByteArray label = LabelDefinedBy(line, codec);
        if (!label.isEmpty())  // its own copy: the text may be the editor's, lent
            sections.append({QByteArray(label.constData(), label.size()), number});
    });
    return sections;
}

bool SameLabel(const QByteArray& a, const QByteArray& b, Codec codec)
{
    // An "@" is added to either side that lacks one, so "main" and "@MAIN" count as the same
    // label.
    const QByteArray left = a.startsWith('@') ? a : '@' + a;
    const QByteArray right = b.startsWith('@') ? b : '@' + b;
    return upperOf(left, codec) == upperOf(right, codec);
}

int FindLabel(const QByteArray& text, const QByteArray& label, Codec codec)
{
    if (label.isEmpty())
        return -1;
    // The first matching header wins when a label is defined twice.
    for (const Section& section : Outline(text, codec)) {
        if (SameLabel(section.label, label, codec))
            return section.line;
    }
    return -1;
}

LabelJump JumpAt(const QByteArray& line, qsizetype column, Codec codec)
{
    const QByteArray body = trimmed(line);
    // Blank lines, comments and header lines carry no jump.
    if (body.isEmpty() || body.startsWith(';') || !LabelDefinedBy(line, codec).isEmpty())
        return {};
    const QByteArray upper = upperOf(line, codec);
    // "#CALL" may stand anywhere in the line. "#CALL [a.txt] @go" gives OtherFile with file
    // "a.txt" and label "@go"; "#CALL @go" gives ThisFile with the label alone.
    const qsizetype call = findAscii(upper, "#CALL", codec);
    if (call >= 0) {
        LabelJump jump;
        // 5 is the length of "#CALL"; the label search starts after the bracket when one closes.
        qsizetype after = call + 5;
        const qsizetype open = findAscii(line, "[", codec, after);
        if (open >= 0) {
            const qsizetype close = findAscii(line, "]", codec, open + 1);
            if (close >= 0) {
                jump.file = trimmed(line.mid(open + 1, close - open - 1));
                after = close + 1;
            }
        }
        const QList<Token> tokens = labelTokens(line, codec, after);
        if (!tokens.isEmpty())
            jump.label = tokens.first().text;
        if (!jump.file.isEmpty())
            jump.kind = LabelJump::OtherFile;
        else if (!jump.label.isEmpty())
            jump.kind = LabelJump::ThisFile;
        return jump;
    }
    const QList<Token> tokens = labelTokens(line, codec);
    if (tokens.isEmpty())
        return {};
    Token chosen = tokens.first();
    for (const Token& token : tokens) {
        // A cursor right after a label (column equal to its end) still picks it; when no token
        // holds the column, the first token is used.
        if (column >= token.begin && column <= token.end) {
            chosen = token;
            break;
        }
    }
    return {LabelJump::ThisFile, {}, chosen.text};
}

QString CallTargetPath(const QByteArray& bracketed, const QString& versionPath)
{
    const QByteArray root = gbk::encode(paths::windowsStyle(versionPath));
    // The bracketed name is put under QuestDiary and resolved against the version folder as GBK
    // bytes, then turned back into a native path.
    const QByteArray target = navigation::ResolveRelative("..\\QuestDiary\\" + bracketed, root);
    return navigation::OpenPath(target);
}


namespace {

using check::Kind;
using check::Severity;

qsizetype firstNonBlank(const QByteArray& line)
{
    qsizetype pos = 0;
    while (pos < line.size() && isBlank(line.at(pos)))
        ++pos;
    return pos;
}

bool startsWithCall(const QByteArray& line, qsizetype pos)
{
    // Case-insensitive, and it needs no word end after "#CALL".
    return line.size() - pos >= 5 && qstrnicmp(line.constData() + pos, "#CALL", 5) == 0;
}

QString fileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

// Where the jumps of one script are looked up: its own labels and those its #CALLs splice in;
// for a called file also its callers', for a robot script RobotManage.txt's; and the labels
// the engine answers itself.
class JumpTargets {
public:
    JumpTargets(const ScriptShape& shape, const CheckContext& context, QList<Finding>& findings)
        : m_shape(shape), m_context(context), m_findings(findings),
          m_role(context.scriptPath.isEmpty() ? ScriptRole::Plain : RoleOf(context.scriptPath))
    {
        m_own = shape.labelKeys();
        // Without a version path only the script's own labels count and there is no index.
        if (context.versionPath.isEmpty())
            return;
        m_index = context.index;
        const ReadScript read = context.readScript ? ReadScript(context.readScript) : ReadScript(ReadScriptFile);
        // Called and robot scripts need the whole version indexed to find their callers or
        // RobotManage.txt; any other script builds an index only of the files its calls reach,
        // each listed once.
        if (!m_index && (m_role == ScriptRole::Called || m_role == ScriptRole::Robot)) {
            m_index = ScriptIndex::Build(context.versionPath, VersionScripts(context.versionPath), read);
        } else if (!m_index && !shape.calls.isEmpty()) {
            QStringList targets;
            for (const ScriptShape::Call& call : shape.calls) {
                if (!targets.contains(call.target))
                    targets.append(call.target);
            }
            m_index = ScriptIndex::Build(context.versionPath, targets, read);
        }
        if (m_index)
            m_own.unite(m_index->splicedLabels(shape.calls));
    }

    const ScriptIndex* index() const { return m_index.get(); }

    void check(int line, const QByteArray& label)
    {
        const QByteArray key = gbktext::AsciiUpper(label);
        // Keys are upper-cased with their "@", as ScriptShape keys are.
        if (m_own.contains(key) || EngineAnswers(key, m_context.engine))
            return;
        const QString shown = lineText(label);
        // A robot label missing here is looked up in RobotManage.txt; the error text tells apart a
        // missing label from a version with no RobotManage.txt.
        if (m_role == ScriptRole::Robot && m_index) {
            const QSet<QByteArray>* robot = m_index->robotLabels();
            if (robot && robot->contains(key))
                return;
            add(line, Kind::UndefinedLabel, Severity::Error,
                robot ? u8("机器人标签在 RobotManage.txt 中没有定义：%1").arg(shown)
                      : u8("跳转的标签没有定义：%1（版本中没有 Robot_def\\RobotManage.txt）").arg(shown));
            return;
        }
        // For a called file: no caller of the line is a warning; every caller lacking the label is
        // an error; only some lacking it gives one LabelMissingInCaller per label, naming them,
        // e.g. callers A.txt and B.txt where only A.txt defines "@x" gives "B.txt".
        if (m_role == ScriptRole::Called && m_index) {
            // The units as the text has them now: it may differ from the file the index read.
            const QList<ScriptIndex::Caller> callers = m_index->callersOf(m_context.scriptPath, m_shape.unitsAt(line));
            if (callers.isEmpty()) {
                add(line, Kind::UndefinedLabel, Severity::Warning,
                    u8("跳转的标签没有定义：%1（没有脚本 #CALL 到这一行）").arg(shown));
                return;
            }
            QStringList lacking;
            for (const ScriptIndex::Caller& caller : callers) {
                if (!caller.labels->contains(key))
                    lacking.append(fileNameOf(caller.path));
            }
            if (lacking.isEmpty())
                return;
            if (lacking.size() == callers.size()) {
                add(line, Kind::UndefinedLabel, Severity::Error,
                    u8("跳转的标签没有定义：%1（调用此文件的脚本中也没有）").arg(shown));
            } else if (!m_partial.contains(key)) {
                m_partial.insert(key);
                add(line, Kind::LabelMissingInCaller, Severity::Error,
                    u8("标签 %1 只在部分调用此文件的脚本中有定义，缺少它的：%2").arg(shown, lacking.join(u8("、"))));
            }
            return;
        }
        // Plain scripts, and called or robot scripts without an index, have only their own and the
        // engine's labels.
        add(line, Kind::UndefinedLabel, Severity::Error, u8("跳转的标签没有定义：") + shown);
    }

private:
    void add(int line, Kind kind, Severity severity, const QString& message)
    {
        m_findings.append({line, message, kind, severity, m_context.scriptPath});
    }

    const ScriptShape& m_shape;
    const CheckContext& m_context;
    QList<Finding>& m_findings;
    ScriptRole m_role;
    std::shared_ptr<const ScriptIndex> m_index;
    QSet<QByteArray> m_own;
    QSet<QByteArray> m_partial;  // labels already reported as missing in some callers
};

} // namespace

QList<Finding> CheckScript(const QByteArray& text, const CheckContext& context)
{
    QList<Finding> findings;
    auto add = [&](int line, Kind kind, Severity severity, const QString& message) {
        findings.append({line, message, kind, severity, context.scriptPath});
    };
    // The index's shape is reused only while the text is what the index read.
    const ScriptShape* known = context.index && !context.scriptPath.isEmpty()
                                   ? context.index->shapeOfText(context.scriptPath, text) : nullptr;
    const ScriptShape shape = known ? *known : ShapeOf(text, context.versionPath);

    // The same label twice in one { } block; separate blocks hold separate scripts.
    QHash<QPair<QByteArray, int>, int> firstDefinition;
    firstDefinition.reserve(shape.labels.size());
    for (const ScriptShape::Label& label : shape.labels) {
        const auto first = firstDefinition.constFind({label.key, label.scope});
        if (first == firstDefinition.constEnd()) {
            firstDefinition.insert({label.key, label.scope}, label.line);
        } else {
            add(label.line, Kind::DuplicateLabel, Severity::Warning,
                u8("标签重复定义：%1（第%2行已定义）").arg(lineText(label.text)).arg(first.value() + 1));
        }
    }

    JumpTargets targets(shape, context, findings);
    for (const ScriptShape::Call& call : shape.calls) {
        // A missing file skips the label check of that call.
        if (!paths::existsIgnoringCase(call.target)) {
            add(call.line, Kind::CallFileMissing, Severity::Error, u8("#CALL 的文件不存在：") + call.target);
            continue;
        }
        // A call naming no label, or made without an index, is not checked further; neither is a
        // target the index could not read.
        if (call.labelKey.isEmpty() || !targets.index())
            continue;
        const ScriptShape* called = targets.index()->shape(call.target);
        if (called && called->unit(call.labelKey).first < 0) {
            add(call.line, Kind::CallLabelMissing, Severity::Error,
                u8("#CALL 的标签在文件中不存在：%1（%2）").arg(lineText(call.label), call.target));
        }
    }

    enum class Block { None, Condition, Action, Say };
    Block block = Block::None;
    bool inGoods = false;  // in a merchant's "[goods]" list, a line is an item and its stock
    auto checkNames = [&](const QByteArray& line, int i, bool goodsLine) {
        for (const gamenames::NameArgument& argument : gamenames::NameArguments(line, goodsLine)) {
            const QByteArray name = line.mid(argument.start, argument.end - argument.start);
            // A name is reported only when the game data has that kind, the text has the form of
            // such a name and the name is unknown.
            if (!context.names->has(argument.kind) || !gamenames::IsName(name, argument.kind)
                || context.names->known(argument.kind, name))
                continue;
            add(i, gamenames::FindingKind(argument.kind), Severity::Error,
                gamenames::UnknownNameMessage(argument.kind, name, context.names->nearest(argument.kind, name)));
        }
    };
    bool sectionHasIf = false;
    int openIf = -1;  // line of an #IF not yet followed by an action or a dialog
    const QString ifWithoutAction = u8("#IF 后面没有 #ACT、#ELSEACT、#SAY 或 #ELSESAY");
    // Runs at each section header, at each goods opener and after the last line: a pending #IF is
    // reported and the block state starts over.
    auto closeSection = [&] {
        if (openIf >= 0)
            add(openIf, Kind::IfWithoutAction, Severity::Warning, ifWithoutAction);
        openIf = -1;
        sectionHasIf = false;
        block = Block::None;
    };

    ForEachLine(text, [&](const QByteArray& line, int i) {
        const qsizetype pos = firstNonBlank(line);
        // Blank lines, and lines holding only "\r", change no state.
        if (pos >= line.size() || line.at(pos) == '\r')
            return;
        const char first = line.at(pos);
        if (first == ';' || first == '(')  // comments; a merchant's "(@buy @sell)" header
            return;
        // A "[" line that is neither a header nor a goods opener ends the goods list and is then
        // checked as an ordinary line.
        if (first == '[') {
            inGoods = false;
            if (!LabelDefinedBy(line).isEmpty()) {
                closeSection();
                return;
            }
            if (gamenames::OpensGoods(line)) {
                closeSection();
                inGoods = true;
                return;
            }
        }
        if (inGoods) {
            if (context.names)
                checkNames(line, i, true);
            return;
        }

        // Jumps. A #CALL to another file was checked above.
        if (memchr(line.constData() + pos, '@', size_t(line.size() - pos))) {
            // On a #CALL line only a label of this file is checked here; labels in other files
            // were checked in the loop over calls.
            if (first == '#' && startsWithCall(line, pos)) {
                const LabelJump jump = JumpAt(line);
                if (jump.kind == LabelJump::ThisFile)
                    targets.check(i, jump.label);
            } else {
                // Every "@label" from the first non-blank on is a jump.
                for (const Token& token : labelTokens(line, Codec::Gbk, pos))
                    targets.check(i, token.text);
            }
        }

        // Blocks.
        if (first == '#') {
            const QByteArray upper = upperOf(trimmed(line), Codec::Gbk);
            // A second #IF before any action or dialog reports the first as unanswered.
            if (startsWithWord(upper, "#IF")) {
                if (openIf >= 0)
                    add(openIf, Kind::IfWithoutAction, Severity::Warning, ifWithoutAction);
                openIf = i;
                sectionHasIf = true;
                block = Block::Condition;
            } else if (startsWithWord(upper, "#ACT")) {
                openIf = -1;
                block = Block::Action;
            } else if (startsWithWord(upper, "#SAY")) {
                openIf = -1;
                block = Block::Say;
            } else if (startsWithWord(upper, "#ELSEACT") || startsWithWord(upper, "#ELSESAY")) {
                if (!sectionHasIf) {
                    add(i, Kind::ElseWithoutIf, Severity::Warning,
                        u8("%1 前面没有 #IF").arg(QString::fromLatin1(upper.left(8))));
                }
                openIf = -1;
                block = startsWithWord(upper, "#ELSEACT") ? Block::Action : Block::Say;
            }
            // Directive lines get no name or command check.
            return;
        }

        if ((block == Block::Condition || block == Block::Action) && context.names)
            checkNames(line, i, false);

        // Commands of conditions and actions.
        if ((block == Block::Condition || block == Block::Action) && context.knownCommand) {
            // Lines opening with a brace, a bracket, "<" or "@" are not commands.
            if (first == '{' || first == '}' || first == '<' || first == '[' || first == '@')
                return;
            qsizetype end = pos;
            // The command word runs to the first blank, ";" or "\r", stepping over whole GBK
            // characters.
            while (end < line.size()) {
                const qsizetype len = charAt(line, end, Codec::Gbk);
                if (len == 1 && (isBlank(line.at(end)) || line.at(end) == ';' || line.at(end) == '\r'))
                    break;
                end += len;
            }
            const QByteArray word = line.mid(pos, end - pos);
            if (!context.knownCommand(upperOf(word, Codec::Gbk)))
                add(i, Kind::UnknownCommand, Severity::Warning, u8("词库中没有此命令：") + lineText(word));
        }
    });
    closeSection();

    // The sort is stable, so findings on one line keep the order in which they were added.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return findings;
}

} // namespace script
