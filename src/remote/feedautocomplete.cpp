// Kept apart from wordlibrary.cpp so that loading the library links without the index.
#include "remote/wordlibrary.h"

#include "editor/hintindex.h"

int FeedAutocomplete(const WordLibrary& library, const QByteArray& engineKind, HintIndex& index)
{
    return ForEachOffered(library, engineKind,
                          [&index](const QByteArray& word, int kind) { index.Add(word, kind); });
}
