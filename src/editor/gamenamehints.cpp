/*
 * Supplies names to the hint list. GameNamesSource holds the last names read for one version; it
 * hands the reading to the global thread pool when the version changes or the names' files have
 * changed, and emits namesRead when a result is taken. GameNameHinter asks the source on every
 * call, finds the name argument under the caret in the current line and, when a search is wanted,
 * fills the offer with the matching names and their notes. current() may return null while a
 * reading is under way, while now() reads on the caller's thread.
 */
#include "editor/gamenamehints.h"

#include "common/gbk.h"
#include "editor/codeeditor.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

using gamenames::GameNames;

namespace {

// Files are looked at again at most this often while the user types.
constexpr qint64 kLookMs = 2000;
// How far above the caret's line a goods list's "[goods]" is looked for: a list of thousands
// of lines still fits, and a keystroke in a large file without sections never reads it all.
constexpr long kGoodsReach = 256 * 1024;

// The nearest line above `lineStart` that begins with "[" opens a goods list.
bool inGoodsList(CodeEditor& editor, long lineStart)
{
    // The document's first line has nothing above it.
    if (lineStart <= 0)
        return false;
    long foundStart = 0, foundEnd = 0;
    // Searches backwards from the end of the previous line, at most kGoodsReach bytes back, for
    // the nearest line that starts with optional blanks and "["; that hit's whole line then
    // decides whether the section is a goods list.
    if (editor.findText(QsciScintillaBase::SCFIND_REGEXP, "^[ \t]*\\[", lineStart - 1,
                        qMax(0L, lineStart - kGoodsReach), &foundStart, &foundEnd) < 0)
        return false;
    const long line = editor.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, foundStart);
    const long end = editor.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
    return gamenames::OpensGoods(editor.textRangeUtf8(foundStart, end));
}

} // namespace

GameNamesSource::GameNamesSource(VersionPath versionPath, QObject* parent)
    : QObject(parent), m_versionPath(std::move(versionPath))
{
}

std::shared_ptr<const GameNames> GameNamesSource::current()
{
    const QString path = m_versionPath();
    // Names of another version are dropped at once, so the hint list shows nothing rather than the
    // wrong version's names. A reading is started only if one for this path is not already
    // running.
    if (!m_names || m_names->versionPath() != path) {
        if (m_names)
            m_names.reset();
        if (m_reading != path)
            startReading(path);
        return nullptr;
    }
    // While no reading runs, the files' stamps are checked at most once every kLookMs; the old
    // names keep serving until a new reading lands.
    if (m_reading.isEmpty() && (!m_lastLook.isValid() || m_lastLook.elapsed() >= kLookMs)) {
        m_lastLook.start();
        if (m_names->outdated())
            startReading(path);
    }
    return m_names;
}

std::shared_ptr<const GameNames> GameNamesSource::now()
{
    const QString path = m_versionPath();
    if (!m_names || m_names->versionPath() != path || m_names->outdated()) {
        m_names = GameNames::Read(path);
        m_lastLook.start();
    }
    return m_names;
}

void GameNamesSource::startReading(const QString& versionPath)
{
    m_reading = versionPath;
    auto promise = std::make_shared<QPromise<std::shared_ptr<const GameNames>>>();
    auto* watcher = new QFutureWatcher<std::shared_ptr<const GameNames>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        if (watcher->future().resultCount() == 0)
            return;
        const std::shared_ptr<const GameNames> names = watcher->future().result();
        // m_reading is cleared only if it still names this reading's version, so a newer reading
        // started in the meantime stays marked as running.
        if (names->versionPath() == m_reading)
            m_reading.clear();
        // A reading for a version no longer current is dropped; the next look starts the right one.
        if (names->versionPath() != m_versionPath())
            return;
        m_names = names;
        m_lastLook.start();
        emit namesRead();
    });
    watcher->setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start([promise, versionPath] {
        promise->addResult(GameNames::Read(versionPath));
        promise->finish();
    });
}

Autocomplete::ArgumentHinter GameNameHinter(CodeEditor& editor, GameNamesSource& source)
{
    return [&editor, &source](long pos, bool search) -> std::optional<Autocomplete::ArgumentOffer> {
        using B = QsciScintillaBase;
        const long line = editor.SendScintilla(B::SCI_LINEFROMPOSITION, pos);
        const long lineStart = editor.SendScintilla(B::SCI_POSITIONFROMLINE, line);
        const long lineEnd = editor.SendScintilla(B::SCI_GETLINEENDPOSITION, line);
        const QByteArray text = editor.textRangeUtf8(lineStart, lineEnd);
        const qsizetype column = pos - lineStart;
        auto caretIn = [column](const QList<gamenames::NameArgument>& arguments) {
            for (const gamenames::NameArgument& argument : arguments) {
                // The caret counts as inside an argument from just after its first byte to just
                // after its last. With an argument at 5..8, columns 6, 7 and 8 match, but 5 does
                // not.
                if (argument.start < column && column <= argument.end)
                    return std::optional<gamenames::NameArgument>(argument);
            }
            return std::optional<gamenames::NameArgument>();
        };
        const std::shared_ptr<const GameNames> names = source.current();
        if (!names)
            return std::nullopt;
        std::optional<gamenames::NameArgument> argument = caretIn(gamenames::NameArguments(text, false));
        if (!argument && !gamenames::OpensSection(text)) {
            // Only the first field of a line can be a goods list's item: look above only then.
            const QList<gamenames::NameArgument> first = gamenames::NameArguments(text, true);
            if (caretIn(first) && inGoodsList(editor, lineStart))
                argument = first.first();
        }
        if (!argument)
            return std::nullopt;
        Autocomplete::ArgumentOffer offer;
        offer.start = lineStart + long(argument->start);
        offer.end = lineStart + long(argument->end);
        if (!search)
            return offer;
        // The list is searched only when the caret is at the argument's end. The query is the
        // bytes typed up to the caret, converted to GBK to match the stored names.
        if (column != argument->end)
            return std::nullopt;
        const QByteArray query = gbk::fromUtf8(text.mid(argument->start, column - argument->start));
        offer.entries = names->search(argument->kind, query);
        offer.notes.reserve(offer.entries.size());
        for (const HintEntry& entry : std::as_const(offer.entries))
            offer.notes.append(names->note(argument->kind, entry.word));
        return offer;
    };
}

#include "moc_gamenamehints.cpp"
