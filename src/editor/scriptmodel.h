// What the editor knows about the structure of a server script: its "[@label]" sections, the
// label a line jumps to ("#CALL [\file] @label", "GOTO @label", "<text/@label>" buttons) and the
// script check (missing #CALL files, labels jumped to but defined nowhere the engine looks,
// labels defined twice in one { } block, commands the word library does not know, #IF blocks
// without actions, items, monsters and maps the version does not have). Labels the engine answers itself are never reported (enginelabels.h); a
// called file's jumps are looked up in the scripts that call it (scriptindex.h).
//
// Everything here works on the bytes of a script as they are: GBK as on disk, or UTF-8 as the
// editor holds them. In GBK a trail byte may look like "[", "@" or "]", so the text is walked a
// character at a time; in UTF-8 every byte of a Chinese character is 0x80 or more, so a byte walk
// is safe. Lines end at LF; a CR before it belongs to the line end.
#pragma once

#include "common/finding.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace gamenames { class GameNames; }

namespace script {

class ScriptIndex;

enum class Codec { Gbk, Utf8 };

// The text's lines without their line ends. A last line without a line end counts; an empty
// text has no lines.
QList<QByteArray> Lines(const QByteArray& text);

// Calls `visit(line, number)` with each line of `text` (no line end; number 0-based) as a view
// into `text`, valid only during the call: no line is copied.
template <typename Visit>
void ForEachLine(const QByteArray& text, Visit visit)
{
    const char* const data = text.constData();
    const char* const end = data + text.size();
    const char* start = data;
    int number = 0;
    while (start < end) {
        // Script lines are short: a plain loop finds their end faster than a library call per
        // line; a long line goes to memchr.
        const char* stop = start;
        while (stop < end && *stop != '\n' && stop - start < 64)
            ++stop;
        if (stop < end && *stop != '\n') {
            const void* found = memchr(stop, '\n', size_t(end - stop));
            stop = found ? static_cast<const char*>(found) : end;
        }
        const char* next = stop + 1;
        if (stop > start && stop[-1] == '\r')
            --stop;
        visit(QByteArray::fromRawData(start, stop - start), number++);
        start = next;
    }
}

// The label a line defines ("@main" for "[@main]", blanks and a trailing comment allowed
// around it); empty when the line defines none.
QByteArray LabelDefinedBy(const QByteArray& line, Codec codec = Codec::Gbk);

struct Section {
    QByteArray label;  // as written, with its "@": "@main"
    int line = 0;      // 0-based
};

// The sections of a script in text order.
QList<Section> Outline(const QByteArray& text, Codec codec = Codec::Gbk);

// True when two labels name the same section: ASCII letters compare without case, a missing
// leading "@" is added.
bool SameLabel(const QByteArray& a, const QByteArray& b, Codec codec = Codec::Gbk);

// The 0-based line of the section `label` ("@x" or "x"), matched ignoring ASCII case; -1 when
// the script has no such section.
int FindLabel(const QByteArray& text, const QByteArray& label, Codec codec = Codec::Gbk);

struct LabelJump {
    enum Kind { None, OtherFile, ThisFile };
    Kind kind = None;
    QByteArray file;   // OtherFile: the bracketed path of the #CALL line, as written
    QByteArray label;  // "@x"; may be empty for OtherFile (open the file only)
};

// Where the line jumps to. With a byte column inside a "@label" the jump goes to that label;
// otherwise to the line's first one. A "#CALL" line with a bracketed file jumps to that file;
// "#CALL @x", "GOTO @x" and "<text/@x>" jump inside the script. Comment lines and section
// headers jump nowhere.
LabelJump JumpAt(const QByteArray& line, qsizetype column = -1, Codec codec = Codec::Gbk);

using Finding = check::Finding;

struct CheckContext {
    // The version root (native or "\" form); #CALL files are looked up in it. Empty: #CALL
    // files are not checked.
    QString versionPath;
    // True when the word library knows a command (the word upper-cased, GBK). Not set: commands
    // are not checked.
    std::function<bool(const QByteArray& upperCommand)> knownCommand;
    // Reads a script a #CALL line names, for its labels; not set: read from disk. Nothing when
    // the file cannot be read.
    std::function<std::optional<QByteArray>(const QString& nativePath)> readScript;
    // The checked script's native path; empty for an unsaved document. Where the script lies in
    // the version decides where its jumps are looked up (a called file in its callers, a robot
    // script in RobotManage.txt), and each finding names it.
    QString scriptPath;
    // The engine family ("GOM", "GEE", ...); empty: labels any family answers count.
    QString engine;
    // Which script calls which; not set: built from the version when the script needs it.
    std::shared_ptr<const ScriptIndex> index;
    // The version's items, monsters and maps: the names GIVE, MONGEN, MAPMOVE... and "[goods]"
    // lists use are checked against them. Not set: names are not checked; a kind the version
    // has no file for is not checked either (GameNames::skippedNote says so).
    std::shared_ptr<const gamenames::GameNames> names;
};

// The findings of one script (GBK text), in line order.
QList<Finding> CheckScript(const QByteArray& text, const CheckContext& context);

// The native path of the file a #CALL line's bracketed path names, found ignoring ASCII case
// when it exists; otherwise the path as it would be made.
QString CallTargetPath(const QByteArray& bracketed, const QString& versionPath);

} // namespace script
