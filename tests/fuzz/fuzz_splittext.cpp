// SplitText: the pieces and the separators between them give the text back, and an empty
// text gives no piece. Input: the separator, a NUL byte, then the text.
#include "common/gbktext.h"
#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input in(data, size);
    const QByteArray separator = in.piece('\0');
    const QByteArray text = in.rest();
    const QList<QByteArray> pieces = gbktext::SplitText(text, separator);
    if (text.isEmpty()) {
        FUZZ_CHECK(pieces.isEmpty());
        return 0;
    }
    if (separator.isEmpty()) {
        FUZZ_CHECK(pieces == QList<QByteArray>{text});
        return 0;
    }
    const QByteArray joined = pieces.join(separator);
    // The text after the last separator is a piece only when it is not empty.
    FUZZ_CHECK(joined == text || joined + separator == text);
    return 0;
}
