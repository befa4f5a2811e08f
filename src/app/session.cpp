/*
 * Reads and writes the session and the table-header layout as sections of one INI-style profile
 * file through ProfileFile. LoadSession fills a SessionState, using a fallback for every missing
 * or unparsable key. SaveSession writes the state back key by key and removes document entries
 * left over from a longer earlier list. Tool-window positions and table headers are found by
 * scanning the raw file's entries, with keys decoded from GBK; headers are stored base64-encoded.
 * Both save functions return false if any write failed, but they still attempt every remaining
 * write.
 */
#include "app/session.h"

#include "common/gbk.h"
#include "common/paths.h"
#include "common/profilefile.h"

namespace {

const QString kWindow = QStringLiteral("window");
const QString kDocuments = QStringLiteral("documents");
const QString kEditor = QStringLiteral("editor");
const QString kToolWindows = QStringLiteral("toolwindows");
// A byte array because it is compared with the raw sections that ProfileFile::entriesIn returns.
const QByteArray kTableHeaders = "gamedbcolumns";

// A missing key or text that is not an integer, such as "abc" or "", yields fallback.
int readInt(const ProfileFile& file, const QString& section, const QString& key, int fallback)
{
    bool ok = false;
    const int value = file.read(section, key).toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

QString SessionFilePath(const QString& dataFolder)
{
    return paths::join(dataFolder, QStringLiteral("session.ini"));
}

SessionState LoadSession(const QString& path)
{
    const ProfileFile file(path);
    SessionState state;
    const int x = readInt(file, kWindow, QStringLiteral("x"), 0);
    const int y = readInt(file, kWindow, QStringLiteral("y"), 0);
    const int width = readInt(file, kWindow, QStringLiteral("width"), 0);
    const int height = readInt(file, kWindow, QStringLiteral("height"), 0);
    // A stored width or height of 0 or less leaves geometry empty, which SaveSession treats as
    // nothing to write.
    if (width > 0 && height > 0)
        state.geometry = QRect(x, y, width, height);
    state.maximized = readInt(file, kWindow, QStringLiteral("maximized"), 0) != 0;
    state.leftPaneWidth = readInt(file, kWindow, QStringLiteral("left"), -1);
    state.bottomPaneHeight = readInt(file, kWindow, QStringLiteral("bottom"), -1);

    const int count = readInt(file, kDocuments, QStringLiteral("count"), 0);
    // Entries are numbered from 1, and an entry with an empty path is dropped, so later ones move
    // down: file1, an empty file2 and file3 give two documents.
    for (int i = 1; i <= count; ++i) {
        SessionDocument document;
        document.path = file.read(kDocuments, QStringLiteral("file%1").arg(i));
        document.caret = readInt(file, kDocuments, QStringLiteral("caret%1").arg(i), 0);
        if (!document.path.isEmpty())
            state.documents.append(document);
    }
    // current is a 0-based index into the kept documents; an index at or past their count falls
    // back to -1.
    state.currentDocument = readInt(file, kDocuments, QStringLiteral("current"), -1);
    if (state.currentDocument >= state.documents.size())
        state.currentDocument = -1;

    const QString colouring = file.read(kEditor, QStringLiteral("mir2colouring"));
    // A missing key means the user never chose; any stored value other than "1" counts as chosen
    // and off.
    state.colouringChosen = !colouring.isEmpty();
    state.scriptColouring = colouring == QLatin1String("1");
    state.wordLibraryOn = file.read(kEditor, QStringLiteral("wordlibrary")) == QLatin1String("1");

    QByteArray data;
    // Tool-window keys are not known in advance, so every entry of the raw file is scanned and its
    // section compared case-insensitively.
    if (file.load(&data)) {
        for (const ProfileFile::Entry& entry : ProfileFile::entriesIn(data)) {
            if (entry.section.compare(kToolWindows.toLatin1(), Qt::CaseInsensitive) != 0)
                continue;
            const QList<QByteArray> xy = entry.value.split(',');
            bool okX = false, okY = false;
            // The value must be exactly two comma-separated integers: " 10, 20" gives (10, 20),
            // while "10" or "10,x" is skipped.
            const int x = xy.size() == 2 ? xy[0].trimmed().toInt(&okX) : 0;
            const int y = xy.size() == 2 ? xy[1].trimmed().toInt(&okY) : 0;
            if (okX && okY)
                state.toolWindows.insert(gbk::decode(entry.key), QPoint(x, y));
        }
    }
    return state;
}

bool SaveSession(const QString& path, const SessionState& state)
{
    ProfileFile file(path);
    bool ok = true;
    // The write comes before the && so it always runs; one failed write makes the result false
    // without stopping later ones.
    auto put = [&](const QString& section, const QString& key, const QString& value) {
        ok = file.write(section, key, value) && ok;
    };
    // With an empty geometry, whatever position and size the file already holds stay as they are.
    if (!state.geometry.isEmpty()) {
        put(kWindow, QStringLiteral("x"), QString::number(state.geometry.x()));
        put(kWindow, QStringLiteral("y"), QString::number(state.geometry.y()));
        put(kWindow, QStringLiteral("width"), QString::number(state.geometry.width()));
        put(kWindow, QStringLiteral("height"), QString::number(state.geometry.height()));
    }
    put(kWindow, QStringLiteral("maximized"), state.maximized ? QStringLiteral("1") : QStringLiteral("0"));
    put(kWindow, QStringLiteral("left"), QString::number(state.leftPaneWidth));
    put(kWindow, QStringLiteral("bottom"), QString::number(state.bottomPaneHeight));

    // Read from a fresh ProfileFile before the count is overwritten, to learn how many numbered
    // entries the previous save left.
    const int previous = ProfileFile(path).read(kDocuments, QStringLiteral("count")).toInt();
    put(kDocuments, QStringLiteral("count"), QString::number(state.documents.size()));
    for (int i = 0; i < state.documents.size(); ++i) {
        put(kDocuments, QStringLiteral("file%1").arg(i + 1), state.documents[i].path);
        put(kDocuments, QStringLiteral("caret%1").arg(i + 1), QString::number(state.documents[i].caret));
    }
    // Saving 2 documents after a save of 5 removes file3 to file5 and caret3 to caret5.
    for (int i = int(state.documents.size()) + 1; i <= previous; ++i) {
        file.remove(kDocuments, QStringLiteral("file%1").arg(i));
        file.remove(kDocuments, QStringLiteral("caret%1").arg(i));
    }
    put(kDocuments, QStringLiteral("current"), QString::number(state.currentDocument));
    put(kEditor, QStringLiteral("wordlibrary"), state.wordLibraryOn ? QStringLiteral("1") : QStringLiteral("0"));
    // Keys whose GBK form ProfileFile rejects are skipped without making the result false.
    for (auto it = state.toolWindows.cbegin(); it != state.toolWindows.cend(); ++it)
        if (ProfileFile::keyNameProblem(gbk::encode(it.key())).isEmpty())
            put(kToolWindows, it.key(), QStringLiteral("%1,%2").arg(it.value().x()).arg(it.value().y()));
    // When the user never chose, the key is left as stored, so LoadSession still reads it as
    // unchosen if it was absent.
    if (state.colouringChosen)
        put(kEditor, QStringLiteral("mir2colouring"), state.scriptColouring ? QStringLiteral("1") : QStringLiteral("0"));
    return ok;
}

QHash<QString, QByteArray> LoadTableHeaders(const QString& path)
{
    QHash<QString, QByteArray> headers;
    QByteArray data;
    // A file that cannot be loaded gives an empty map.
    if (!ProfileFile(path).load(&data))
        return headers;
    for (const ProfileFile::Entry& entry : ProfileFile::entriesIn(data)) {
        if (entry.section.compare(kTableHeaders, Qt::CaseInsensitive) == 0 && !entry.value.isEmpty())
            headers.insert(gbk::decode(entry.key), QByteArray::fromBase64(entry.value));
    }
    return headers;
}

bool SaveTableHeaders(const QString& path, const QHash<QString, QByteArray>& headers)
{
    ProfileFile file(path);
    bool ok = true;
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        const QByteArray key = gbk::encode(it.key());
        const QByteArray value = it.value().toBase64();
        // Entries with a rejected key or an encoded value longer than kMaxValueBytes are skipped
        // without making the result false.
        if (ProfileFile::keyNameProblem(key).isEmpty() && value.size() <= ProfileFile::kMaxValueBytes)
            ok = file.writeBytes(kTableHeaders, key, value) && ok;
    }
    return ok;
}
