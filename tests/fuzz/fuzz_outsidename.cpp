// The checker for names from outside: whatever an archive entry says, an accepted path stays
// inside its folder (relative, no ".." component, no NUL) and a plain name is one name.
#include "common/gbk.h"
#include "filework/outsidename.h"
#include "fuzz.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& name : {gbk::decode(bytes), QString::fromUtf8(bytes)}) {
        const QString safe = filework::SafeRelativePath(name);
        if (!safe.isEmpty()) {
            FUZZ_CHECK(!QDir::isAbsolutePath(safe));
            FUZZ_CHECK(!safe.contains(QChar(0)));
            FUZZ_CHECK(!safe.contains(QLatin1Char('\\')) || QDir::separator() == QLatin1Char('\\'));
            for (const QString& part : safe.split(QDir::separator()))
                FUZZ_CHECK(part != QLatin1String("..") && !part.isEmpty());
            const QString inside = QDir::cleanPath(QStringLiteral("/base/") + safe);
            FUZZ_CHECK(inside == QLatin1String("/base") || inside.startsWith(QLatin1String("/base/")));
        }
        if (filework::IsPlainName(name)) {
            FUZZ_CHECK(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')));
            FUZZ_CHECK(name != QLatin1String("..") && name != QLatin1String(".") && !name.isEmpty());
        }
    }
    return 0;
}
