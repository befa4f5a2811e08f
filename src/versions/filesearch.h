// The rules of find and replace across the files of a version, apart from any thread or
// widget: which files a run looks at and in what order, how a file name matches a pattern,
// and what a search or a replacement does to one file's bytes.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "common/atomicfile.h"
#include "filework/gbksearcher.h"

#include <functional>

namespace filesearch {

// A file name against a pattern the way Windows matches them: "*" any run of characters, "?"
// one character, ASCII letters in either case, other characters exactly. A trailing ".*" also
// takes a name without any full stop, so "*.*" takes every name.
bool MatchesWildcard(const QString& name, const QString& pattern);

// The folder a run starts from, as typed or chosen ("D:\版本\", "/srv/ver\\"): "\" turned
// native, a trailing separator dropped, except that a root folder stays a root ("/").
QString NormalizeFolder(const QString& folder);

// Appends the full paths of the files (not folders) directly in `folder` whose names match
// `pattern`, in the order Windows lists them; returns the list's new length.
qsizetype ListMatchingFiles(const QString& folder, const QString& pattern, QStringList& files);

// Appends every subfolder of `folder` at every depth in pre-order: a folder, then everything
// below it, then its next sibling. A folder whose name begins with "." (or a link to a folder)
// is listed but not entered.
void ListSubfolders(const QString& folder, QStringList& folders);

struct ListSpec {
    QString folder;      // where to start (any form NormalizeFolder takes)
    QString pattern;     // "*.txt"
    bool subfolders = false;
};

// Hands the files of a run to `add` in the order they are searched: the top folder's files,
// then, with subfolders, those of each subfolder in the order of ListSubfolders. Listing and
// matching go folder by folder, so the first files arrive before the tree is walked. Stops
// early when `add` returns false.
void ListFiles(const ListSpec& spec, const std::function<bool(const QString& path)>& add);

enum class ReplaceResult {
    NoMatch,      // the find text is not in the file with its exact case: file left alone
    Replaced,     // `out` holds the new bytes
    HasZeroByte,  // it matches, but the file holds a zero byte: never rewritten
};

// The replacement of one file's text (GBK bytes; the text ends at the first zero byte, a match
// begins only on a character boundary). A file is concerned when `find` occurs with its exact
// case; then every occurrence is replaced with ASCII letters folded (so "GatePort" also takes
// "GATEPORT"), left to right, without overlaps. One Replacer serves every file of a run.
class Replacer {
public:
    Replacer(const QByteArray& find, const QByteArray& replacement);
    ReplaceResult apply(const char* data, qsizetype size, QByteArray& out) const;

private:
    filework::GbkLiteralSearcher m_exact;
    filework::GbkLiteralSearcher m_folded;
    QByteArray m_replacement;
};

// Reads a whole file into `buffer` (reused between calls, so a worker allocates once).
// False when the file cannot be read; `buffer` is then empty. `stamp`, when given, receives
// what the file was before it was read, so a rewrite can see whether it changed since.
bool ReadWholeFile(const QString& path, QByteArray& buffer, QString* error = nullptr,
                   FileStamp* stamp = nullptr);

} // namespace filesearch
