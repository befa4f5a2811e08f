// The GBK codec: any bytes survive GBK -> text -> GBK, and GBK -> UTF-8 -> GBK (the editor's
// way), unchanged; stray bytes included.
#include "common/gbk.h"
#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = gbk::decode(bytes);
    QList<qsizetype> unencodable;
    FUZZ_CHECK(gbk::encode(text, &unencodable) == bytes);
    FUZZ_CHECK(unencodable.isEmpty());
    FUZZ_CHECK(gbk::fromUtf8(gbk::toUtf8(bytes)) == bytes);
    const QString head = gbk::decodeUntilNul(bytes);
    FUZZ_CHECK(gbk::encode(head) == bytes.left(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0')));
    return 0;
}
