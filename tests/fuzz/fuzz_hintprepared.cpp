// A prepared hint index read where it lies (as korvane-cli maps it from a file) and searched:
// whatever the bytes, reading and searching stay inside them. Input: the query, a line, then the
// bytes of the index.
#include "common/core/hintsearch.h"
#include "fuzz.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input in(data, size);
    const QByteArray query = in.piece();
    const QByteArray bytes = in.rest();
    // A mapped file starts at a page: the same alignment as the buffer here.
    std::vector<uint64_t> aligned((std::size_t(bytes.size()) + 7) / 8);
    if (!bytes.isEmpty())
        std::memcpy(aligned.data(), bytes.constData(), std::size_t(bytes.size()));
    hintsearch::Arrays index;
    if (hintsearch::ParsePrepared(reinterpret_cast<const char*>(aligned.data()),
                                  std::size_t(bytes.size()), &index) != nullptr)
        return 0;
    std::size_t total = 0;
    hintsearch::ForEachMatch(index, hintsearch::Query(std::string_view(query.constData(), std::size_t(query.size()))),
                             [&](std::size_t entry) {
                                 for (const char c : index.word(entry))
                                     total += static_cast<unsigned char>(c);
                             });
    FUZZ_CHECK(total <= index.wordByteCount * 255 * (index.entries + 1));
    return 0;
}
