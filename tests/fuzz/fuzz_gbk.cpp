// The GBK codec: any bytes survive GBK -> text -> GBK, and GBK -> UTF-8 -> GBK (the editor's
// way), unchanged; stray bytes included. Straight to UTF-8 gives what going through text gives,
// also when the bytes are decoded in two pieces cut where a file being read is cut, and when
// they are long enough to be decoded through the table.
#include "common/gbk.h"
#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = gbk::decode(bytes);
    QList<qsizetype> unencodable;
    FUZZ_CHECK(gbk::encode(text, &unencodable) == bytes);
    FUZZ_CHECK(unencodable.isEmpty());
    const QByteArray utf8 = gbk::toUtf8(bytes);
    FUZZ_CHECK(utf8 == text.toUtf8());
    FUZZ_CHECK(gbk::fromUtf8(utf8) == bytes);
    QByteArray straight;
    FUZZ_CHECK(gbk::fromUtf8Exact(utf8, straight) && straight == bytes);
    // The bytes taken as UTF-8: where straight GBK says yes, going through text agrees. (It
    // says no to a leading byte order mark, which going through text drops.)
    QList<qsizetype> lacking;
    const QByteArray viaText = gbk::encode(QString::fromUtf8(bytes), &lacking);
    if (gbk::fromUtf8Exact(bytes, straight))
        FUZZ_CHECK(lacking.isEmpty() && straight == viaText);
    else
        FUZZ_CHECK(!lacking.isEmpty() || bytes.startsWith("\xef\xbb\xbf"));
    const qsizetype cut = gbk::wholeCharacters(bytes.constData(), bytes.size() / 2);
    QByteArray first, second;
    gbk::toUtf8(bytes.constData(), cut, first);
    gbk::toUtf8(bytes.constData() + cut, bytes.size() - cut, second);
    FUZZ_CHECK(first + second == utf8);
    // Long texts are decoded another way; repeated after a line feed, the bytes decode the same.
    if (!bytes.isEmpty()) {
        const QByteArray line = bytes + '\n';
        const QByteArray longer = line.repeated(1 + gbk::kTableDecodeFrom / line.size());
        FUZZ_CHECK(gbk::toUtf8(longer) == (utf8 + '\n').repeated(longer.size() / line.size()));
    }
    const QString head = gbk::decodeUntilNul(bytes);
    FUZZ_CHECK(gbk::encode(head) == bytes.left(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0')));
    return 0;
}
