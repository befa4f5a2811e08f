#include "common/profilefile.h"

#include "common/atomicfile.h"
#include "common/gbk.h"
#include "common/gbktext.h"

#include <QFile>
#include <QFileInfo>

namespace {

// One line of the file: [start, end) is its text, `next` is where the following line starts
// (end plus the length of the line break; equal to end for a last line without one).
struct Line {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype next = 0;
};

QList<Line> splitLines(const QByteArray& data)
{
    QList<Line> lines;
    qsizetype pos = 0;
    while (pos < data.size()) {
        const qsizetype lf = data.indexOf('\n', pos);
        Line line;
        line.start = pos;
        if (lf < 0) {
            line.end = line.next = data.size();
        } else {
            line.end = (lf > pos && data.at(lf - 1) == '\r') ? lf - 1 : lf;
            line.next = lf + 1;
        }
        lines.append(line);
        pos = line.next;
    }
    return lines;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

QByteArray trimBlanks(QByteArrayView text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && isBlank(text.at(b)))
        ++b;
    while (e > b && isBlank(text.at(e - 1)))
        --e;
    return text.sliced(b, e - b).toByteArray();
}

bool sameName(const QByteArray& a, const QByteArray& b)
{
    return a.size() == b.size() && gbktext::AsciiUpper(a) == gbktext::AsciiUpper(b);
}

// The section name of a "[name]" line (up to the last "]", or the rest of the line).
std::optional<QByteArray> sectionName(QByteArrayView line)
{
    qsizetype b = 0;
    while (b < line.size() && isBlank(line.at(b)))
        ++b;
    if (b >= line.size() || line.at(b) != '[')
        return std::nullopt;
    const QByteArrayView rest = line.sliced(b + 1);
    const qsizetype close = rest.lastIndexOf(']');
    return (close < 0 ? rest : rest.first(close)).toByteArray();
}

// The key name of a "key=value" line, and the offset just after its "=".
bool keyOf(QByteArrayView line, QByteArray* name, qsizetype* valueStart)
{
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return false;
    *name = trimBlanks(line.first(eq));
    *valueStart = eq + 1;
    return true;
}

// Where a key lives: the first section of that name and the first key of that name in it.
// Later sections of the same name are not looked at, as the system's own profile functions do.
struct Located {
    int section = -1;       // line index of the section header
    int lastContent = -1;   // last line of the section that is not blank (the header at least)
    int key = -1;           // line index of the key
    qsizetype valueStart = 0;
};

Located locate(const QByteArray& data, const QList<Line>& lines, const QByteArray& section,
               const QByteArray& key)
{
    Located found;
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArrayView text(data.constData() + lines[i].start, lines[i].end - lines[i].start);
        if (const auto name = sectionName(text)) {
            if (found.section >= 0)
                break;
            if (sameName(*name, section))
                found.section = found.lastContent = i;
            continue;
        }
        if (found.section < 0)
            continue;
        if (!trimBlanks(text).isEmpty())
            found.lastContent = i;
        QByteArray name;
        qsizetype valueStart = 0;
        if (found.key < 0 && keyOf(text, &name, &valueStart) && sameName(name, key)) {
            found.key = i;
            found.valueStart = lines[i].start + valueStart;
        }
    }
    return found;
}

enum class Load { Missing, Loaded, Unreadable };

Load load(const QString& path, QByteArray* data)
{
    QFileInfo info(path);
    if (!info.exists())
        return Load::Missing;
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        return Load::Unreadable;
    *data = file.readAll();
    return file.error() == QFileDevice::NoError ? Load::Loaded : Load::Unreadable;
}

// Replaces the file as a whole, so a failed write leaves the old file (the writer keeps the
// existing file's permissions, which matters for files that hold credentials).
bool store(const QString& path, const QByteArray& data)
{
    return WriteFileAtomically(path, data);
}

QByteArray lineBreakOf(const QByteArray& data)
{
    const qsizetype lf = data.indexOf('\n');
    if (lf > 0 && data.at(lf - 1) == '\r')
        return "\r\n";
    if (lf >= 0)
        return "\n";
    return "\r\n";
}

// The break that ends the file's last line when something is written after it. A file in the
// bare LF style whose last line ends in a lone CR gets CR LF there: a bare LF would join that
// CR into one break and take it out of the line, which would then read otherwise.
QByteArray breakAfterLastLine(const QByteArray& data, const QByteArray& eol)
{
    return data.endsWith('\r') && eol == "\n" ? QByteArray("\r\n") : eol;
}

bool hasLineBreak(const QByteArray& text)
{
    return text.contains('\n') || text.contains('\r');
}

} // namespace

QByteArray ProfileFile::readBytes(const QByteArray& section, const QByteArray& key,
                                  const QByteArray& defaultValue) const
{
    QByteArray data;
    QByteArray value = defaultValue;
    if (::load(m_path, &data) == Load::Loaded) {
        bool found = false;
        const QByteArray inFile = valueIn(data, section, key, &found);
        if (found)
            value = inFile;
    }
    if (value.size() > kMaxValueBytes)
        value.truncate(kMaxValueBytes);
    return value;
}

QByteArray ProfileFile::valueIn(const QByteArray& data, const QByteArray& section, const QByteArray& key,
                                bool* found)
{
    const QList<Line> lines = splitLines(data);
    const Located at = locate(data, lines, section, key);
    if (found)
        *found = at.key >= 0;
    if (at.key < 0)
        return QByteArray();
    const Line& line = lines[at.key];
    return trimBlanks(QByteArrayView(data.constData() + at.valueStart, line.end - at.valueStart));
}

QList<ProfileFile::Entry> ProfileFile::entriesIn(const QByteArray& data)
{
    QList<Entry> entries;
    const QList<Line> lines = splitLines(data);
    QList<QByteArray> seenSections;
    QList<QByteArray> seenKeys;
    QByteArray section;
    bool reachable = false;
    for (const Line& line : lines) {
        const QByteArrayView text(data.constData() + line.start, line.end - line.start);
        if (const auto name = sectionName(text)) {
            const QByteArray upper = gbktext::AsciiUpper(*name);
            reachable = !seenSections.contains(upper);
            if (reachable)
                seenSections.append(upper);
            section = *name;
            seenKeys.clear();
            continue;
        }
        QByteArray key;
        qsizetype valueStart = 0;
        if (!reachable || !keyOf(text, &key, &valueStart))
            continue;
        const QByteArray upper = gbktext::AsciiUpper(key);
        if (seenKeys.contains(upper))
            continue;
        seenKeys.append(upper);
        entries.append({section, key, trimBlanks(text.sliced(valueStart))});
    }
    return entries;
}

bool ProfileFile::writeBytes(const QByteArray& section, const QByteArray& key,
                             const std::optional<QByteArray>& value)
{
    QByteArray data;
    if (::load(m_path, &data) == Load::Unreadable)
        return false;
    const QByteArray before = data;
    if (!setValueIn(data, section, key, value))
        return false;
    // Removing a key that is not there leaves the file untouched; a write always rewrites it.
    return (!value && data == before) || store(m_path, data);
}

bool ProfileFile::setValueIn(QByteArray& data, const QByteArray& section, const QByteArray& key,
                             const std::optional<QByteArray>& value)
{
    // A line break inside a name or value would add lines of its own to the file.
    if (section.isEmpty() || hasLineBreak(section) || !keyNameProblem(key).isEmpty()
        || (value && hasLineBreak(*value)))
        return false;

    const QList<Line> lines = splitLines(data);
    const Located found = locate(data, lines, section, key);

    if (!value) {
        if (found.key >= 0) {
            const Line& line = lines[found.key];
            data.remove(line.start, line.next - line.start);
        }
        return true;
    }

    const QByteArray eol = lineBreakOf(data);
    const QByteArray entry = key + '=' + *value;
    if (found.key >= 0) {
        // Keep the line's own spelling of the key and its break; only the value changes.
        const Line& line = lines[found.key];
        data.replace(found.valueStart, line.end - found.valueStart, *value);
    } else if (found.section >= 0) {
        const Line& last = lines[found.lastContent];
        if (last.next == last.end) // the section's last line ends the file without a break
            data.insert(last.end, breakAfterLastLine(data, eol) + entry);
        else
            data.insert(last.next, entry + eol);
    } else {
        if (!data.isEmpty() && !data.endsWith('\n'))
            data += breakAfterLastLine(data, eol);
        data += '[' + section + ']' + eol + entry + eol;
    }
    return true;
}

QString ProfileFile::keyNameProblem(const QByteArray& key)
{
    // Checked on bytes: none of these is ever the second byte of a GBK character.
    if (key.isEmpty())
        return QStringLiteral("the key name is empty");
    if (hasLineBreak(key))
        return QStringLiteral("a key name cannot hold a line break");
    if (key.startsWith('['))
        return QStringLiteral("a key name cannot begin with \"[\": its line would read as a section");
    if (key.startsWith(';'))
        return QStringLiteral("a key name cannot begin with \";\": its line would read as a comment");
    if (key.contains('='))
        return QStringLiteral("a key name cannot hold \"=\": the value would begin at it");
    if (isBlank(key.front()) || isBlank(key.back()))
        return QStringLiteral("a key name cannot begin or end with a blank: names are read without them");
    return QString();
}

QString ProfileFile::read(const QString& section, const QString& key,
                          const QString& defaultValue) const
{
    return gbk::decode(readBytes(gbk::encode(section), gbk::encode(key), gbk::encode(defaultValue)));
}

bool ProfileFile::write(const QString& section, const QString& key, const QString& value)
{
    // A character GBK cannot hold would be stored as "?": refuse rather than store a wrong value.
    if (!gbk::canEncode(section) || !gbk::canEncode(key) || !gbk::canEncode(value))
        return false;
    return writeBytes(gbk::encode(section), gbk::encode(key), gbk::encode(value));
}

bool ProfileFile::remove(const QString& section, const QString& key)
{
    if (!gbk::canEncode(section) || !gbk::canEncode(key))
        return false;
    return writeBytes(gbk::encode(section), gbk::encode(key), std::nullopt);
}

bool ProfileFile::readable() const
{
    QByteArray data;
    return ::load(m_path, &data) != Load::Unreadable;
}

bool ProfileFile::load(QByteArray* data, bool* exists) const
{
    data->clear();
    const Load state = ::load(m_path, data);
    if (exists)
        *exists = state != Load::Missing;
    return state != Load::Unreadable;
}
