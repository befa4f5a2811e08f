#include "editor/scriptmodel.h"

#include "common/gbk.h"
#include "common/gbktext.h"
#include "common/paths.h"
#include "common/u8.h"
#include "editor/navigation.h"

#include <QFile>
#include <QHash>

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
    while (pos < line.size()) {
        const qsizetype step = charAt(line, pos, codec);
        if (step == 1 && line.at(pos) == '@') {
            qsizetype end = pos;
            while (end < line.size()) {
                const qsizetype len = charAt(line, end, codec);
                if (len == 1 && endsToken(line.at(end)))
                    break;
                end += len;
            }
            if (end - pos > 1 && line.mid(pos, end - pos) != QByteArray(end - pos, '@'))
                tokens.append({pos, end, line.mid(pos, end - pos)});
            pos = std::max(end, pos + 1);
            continue;
        }
        pos += step;
    }
    return tokens;
}

// Position of `needle` (ASCII) in `line` on a character boundary, from `from`; -1 when none.
qsizetype findAscii(const QByteArray& line, const QByteArray& needle, Codec codec,
                    qsizetype from = 0)
{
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
    return upperLine.size() == w.size() || isBlank(upperLine.at(w.size()))
           || upperLine.at(w.size()) == ';';
}

QString lineText(const QByteArray& gbkText) { return gbk::decode(gbkText); }

// Calls `visit` with each line of `text` (no line end), in place: the view is only valid
// during the call.
template <typename Visit>
void eachLine(const QByteArray& text, Visit visit)
{
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0)
            end = text.size();
        qsizetype stop = end;
        if (stop > start && text.at(stop - 1) == '\r')
            --stop;
        visit(QByteArray::fromRawData(text.constData() + start, stop - start));
        start = next;
    }
}

} // namespace

QList<QByteArray> Lines(const QByteArray& text)
{
    QList<QByteArray> lines;
    eachLine(text, [&lines](const QByteArray& line) { lines.append(QByteArray(line.constData(), line.size())); });
    return lines;
}

QByteArray LabelDefinedBy(const QByteArray& line, Codec codec)
{
    qsizetype pos = 0;
    while (pos < line.size() && isBlank(line.at(pos)))
        ++pos;
    if (pos + 1 >= line.size() || line.at(pos) != '[' || line.at(pos + 1) != '@')
        return {};
    const qsizetype close = findAscii(line, "]", codec, pos + 1);
    if (close < 0)
        return {};
    const QByteArray label = trimmed(line.mid(pos + 1, close - pos - 1));
    return label.size() > 1 ? label : QByteArray();
}

QList<Section> Outline(const QByteArray& text, Codec codec)
{
    QList<Section> sections;
    int number = 0;
    eachLine(text, [&](const QByteArray& line) {
        const QByteArray label = LabelDefinedBy(line, codec);
        if (!label.isEmpty())  // its own copy: the text may be the editor's, lent
            sections.append({QByteArray(label.constData(), label.size()), number});
        ++number;
    });
    return sections;
}

bool SameLabel(const QByteArray& a, const QByteArray& b, Codec codec)
{
    const QByteArray left = a.startsWith('@') ? a : '@' + a;
    const QByteArray right = b.startsWith('@') ? b : '@' + b;
    return upperOf(left, codec) == upperOf(right, codec);
}

int FindLabel(const QByteArray& text, const QByteArray& label, Codec codec)
{
    if (label.isEmpty())
        return -1;
    for (const Section& section : Outline(text, codec)) {
        if (SameLabel(section.label, label, codec))
            return section.line;
    }
    return -1;
}

LabelJump JumpAt(const QByteArray& line, qsizetype column, Codec codec)
{
    const QByteArray body = trimmed(line);
    if (body.isEmpty() || body.startsWith(';') || !LabelDefinedBy(line, codec).isEmpty())
        return {};
    const QByteArray upper = upperOf(line, codec);
    const qsizetype call = findAscii(upper, "#CALL", codec);
    if (call >= 0) {
        LabelJump jump;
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
    const QByteArray target = navigation::ResolveRelative("..\\QuestDiary\\" + bracketed, root);
    return navigation::OpenPath(target);
}

QList<Finding> CheckScript(const QByteArray& text, const CheckContext& context)
{
    QList<Finding> findings;
    const QList<QByteArray> lines = Lines(text);

    // Labels a dialog closes with; the engine knows them, no script defines them.
    static const QList<QByteArray> builtIn = {"@EXIT", "@CLOSE"};

    QHash<QByteArray, int> defined;  // upper-cased label -> first line
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray label = LabelDefinedBy(lines[i]);
        if (label.isEmpty())
            continue;
        const QByteArray key = upperOf(label, Codec::Gbk);
        if (defined.contains(key)) {
            findings.append({i, u8("标签重复定义：%1（第%2行已定义）")
                                    .arg(lineText(label)).arg(defined.value(key) + 1)});
        } else {
            defined.insert(key, i);
        }
    }

    QHash<QString, std::optional<QByteArray>> called;  // path -> script, read once per check
    auto readCalled = [&](const QString& path) -> const std::optional<QByteArray>& {
        auto it = called.find(path);
        if (it == called.end()) {
            std::optional<QByteArray> content;
            if (context.readScript) {
                content = context.readScript(path);
            } else {
                QFile file(path);
                if (file.open(QIODevice::ReadOnly))
                    content = file.readAll();
            }
            it = called.insert(path, content);
        }
        return it.value();
    };

    enum class Block { None, Condition, Action, Say };
    Block block = Block::None;
    bool sectionHasIf = false;
    int openIf = -1;  // line of an #IF not yet followed by an action or a dialog
    auto closeSection = [&] {
        if (openIf >= 0)
            findings.append({openIf, u8("#IF 后面没有 #ACT、#ELSEACT、#SAY 或 #ELSESAY")});
        openIf = -1;
        sectionHasIf = false;
        block = Block::None;
    };

    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const QByteArray body = trimmed(line);
        if (body.isEmpty() || body.startsWith(';'))
            continue;
        if (!LabelDefinedBy(line).isEmpty()) {
            closeSection();
            continue;
        }
        const QByteArray upper = upperOf(body, Codec::Gbk);

        // Jumps.
        const LabelJump jump = JumpAt(line);
        if (jump.kind == LabelJump::OtherFile && !context.versionPath.isEmpty()) {
            const QString path = CallTargetPath(jump.file, context.versionPath);
            if (!paths::existsIgnoringCase(path)) {
                findings.append({i, u8("#CALL 的文件不存在：") + path});
            } else if (!jump.label.isEmpty()) {
                const std::optional<QByteArray>& script = readCalled(paths::resolveExisting(path));
                if (script && FindLabel(*script, jump.label) < 0) {
                    findings.append({i, u8("#CALL 的标签在文件中不存在：%1（%2）")
                                            .arg(lineText(jump.label), path)});
                }
            }
        } else if (jump.kind == LabelJump::ThisFile || upper.contains('@')) {
            const bool isCall = findAscii(upper, "#CALL", Codec::Gbk) >= 0;
            const QList<Token> tokens = isCall ? QList<Token>{} : labelTokens(line, Codec::Gbk);
            QList<QByteArray> labels;
            if (isCall) {
                if (jump.kind == LabelJump::ThisFile)
                    labels.append(jump.label);
            } else {
                for (const Token& token : tokens)
                    labels.append(token.text);
            }
            for (const QByteArray& label : labels) {
                const QByteArray key = upperOf(label, Codec::Gbk);
                if (!defined.contains(key) && !builtIn.contains(key))
                    findings.append({i, u8("跳转的标签没有定义：") + lineText(label)});
            }
        }

        // Blocks.
        if (upper.startsWith('#')) {
            if (startsWithWord(upper, "#IF")) {
                if (openIf >= 0)
                    findings.append({openIf, u8("#IF 后面没有 #ACT、#ELSEACT、#SAY 或 #ELSESAY")});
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
                    findings.append({i, u8("%1 前面没有 #IF")
                                            .arg(QString::fromLatin1(upper.left(8)))});
                }
                openIf = -1;
                block = startsWithWord(upper, "#ELSEACT") ? Block::Action : Block::Say;
            }
            continue;
        }

        // Commands of conditions and actions.
        if ((block == Block::Condition || block == Block::Action) && context.knownCommand) {
            const char first = body.at(0);
            if (first == '{' || first == '}' || first == '<' || first == '[' || first == '@')
                continue;
            qsizetype end = 0;
            while (end < body.size()) {
                const qsizetype len = charAt(body, end, Codec::Gbk);
                if (len == 1 && (isBlank(body.at(end)) || body.at(end) == ';'))
                    break;
                end += len;
            }
            const QByteArray command = upperOf(body.left(end), Codec::Gbk);
            if (!command.isEmpty() && !context.knownCommand(command))
                findings.append({i, u8("词库中没有此命令：") + lineText(body.left(end))});
        }
    }
    closeSection();

    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return findings;
}

} // namespace script
