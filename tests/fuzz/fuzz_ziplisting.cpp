// The reader of archive directories: whatever bytes arrive, it ends, and every entry it would
// write has its data inside the archive, apart from every other entry's, and a path that stays
// inside the target.
#include "fuzz.h"
#include "versions/zipextract.h"

#include <QDir>

#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const versions::ArchiveListing listing = versions::ListArchive(bytes);
    std::vector<std::pair<qint64, qint64>> spans;
    for (const auto& entry : listing.entries) {
        if (!entry.refusal.isEmpty())
            continue;
        FUZZ_CHECK(entry.dataOffset >= 0 && entry.compressedSize >= 0 && entry.size >= 0);
        FUZZ_CHECK(entry.dataOffset <= qint64(size) && entry.compressedSize <= qint64(size) - entry.dataOffset);
        FUZZ_CHECK(!entry.relative.isEmpty());
        const QString inside = QDir::cleanPath(QStringLiteral("/base/") + entry.relative);
        FUZZ_CHECK(inside.startsWith(QLatin1String("/base/")) || inside == QLatin1String("/base"));
        if (entry.compressedSize > 0)
            spans.emplace_back(entry.dataOffset, entry.dataOffset + entry.compressedSize);
    }
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i)
        FUZZ_CHECK(spans[i].first >= spans[i - 1].second);
    return 0;
}
