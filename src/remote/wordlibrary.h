// Loading the word library from the website and the rules that work on a loaded one: its
// order, which entries autocomplete offers for an engine, and the left pane's filter.
#pragma once

#include "remote/wordentry.h"

#include <QList>
#include <functional>

class HintIndex;
class RemoteResult;
struct RemoteSettings;

namespace WordLibraryRules {

// Appends every row of `result` (columns aid, suoshuyinqing, suoshutiaojian, suoshujieshi,
// suoshuwenzi) to `list`, in server order.
void appendRows(RemoteResult& result, WordLibrary& list);

// Ascending by the byte length of the command; equal lengths keep their order.
void sortByCommandLength(WordLibrary& library);

// The entries autocomplete offers for `engineKind`: that engine's and "通用".
bool offeredFor(const WordEntry& entry, const QByteArray& engineKind);
// The hint kind: 3 for "3", 2 for "2", 1 for anything else.
int hintKind(const WordEntry& entry);

// Whether `list` already holds `command` (compared in upper case, as commands are stored).
bool holdsCommand(const WordLibrary& list, const QByteArray& command);

// Positions of the entries whose command or explanation contains `needle` (ASCII letters in
// either case, never half of a two-byte character), or, for letters typed, whose
// explanation's pinyin initials contain them; every position for an empty needle.
QList<int> filter(const WordLibrary& library, const QByteArray& needle);

} // namespace WordLibraryRules

// Fetches the published entries, in one query, and sorts them. False when the server cannot
// be reached (the library is left as it was) or holds no published entry (it is left empty).
bool LoadWordLibrary(const RemoteSettings& settings, WordLibrary& library);

// Hands the entries offered for `engineKind` to `add` (command, hint kind), in library order.
// Returns how many were handed over.
int ForEachOffered(const WordLibrary& library, const QByteArray& engineKind,
                   const std::function<void(const QByteArray&, int)>& add);
// The same into the autocomplete index.
int FeedAutocomplete(const WordLibrary& library, const QByteArray& engineKind, HintIndex& index);
