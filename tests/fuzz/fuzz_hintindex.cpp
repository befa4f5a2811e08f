// HintIndex::Search against the literal reference on any words and query: the same entries
// in the same order. Input: entries, one a line (first byte the kind), the last line the query.
#include "editor/hintindex.h"
#include "editor/hintreference.h"
#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input in(data, size);
    QList<QByteArray> lines;
    while (!in.atEnd() && lines.size() < 64)
        lines.append(in.piece());
    const QByteArray query = lines.isEmpty() ? QByteArray() : lines.takeLast();
    HintIndex index;
    QList<HintEntry> reference;
    for (const QByteArray& line : lines) {
        const int kind = line.isEmpty() ? 1 : 1 + static_cast<unsigned char>(line.front()) % 3;
        const QByteArray word = line.mid(1);
        index.Add(word, kind);
        reference.append(HintEntry{word, kind});
    }
    const QList<HintEntry> found = index.Search(query);
    const QList<HintEntry> expected = hintref::search(reference, query);
    FUZZ_CHECK(found.size() == expected.size());
    for (qsizetype i = 0; i < found.size(); ++i)
        FUZZ_CHECK(found[i].word == expected[i].word && found[i].kind == expected[i].kind);
    return 0;
}
