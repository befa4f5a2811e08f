// Counts of kinds of bytes in a text, taken sixteen bytes at a time where the processor has
// the instructions: the scans that size up a whole file and find its line ends as it opens
// run over megabytes, and a byte at a time they cost as much as decoding it.
#pragma once

#include <QtGlobal>

namespace bytecounts {

// Pairs count only when both bytes lie in the given range; a caller reading a text in pieces
// looks at the pair across two pieces itself.
struct LineEnds {
    qsizetype cr = 0;    // every CR
    qsizetype lf = 0;    // every LF
    qsizetype crlf = 0;  // every CR directly followed by LF (counted in cr and lf as well)
};
LineEnds countLineEnds(const char* data, qsizetype size);

struct HighBytes {
    qsizetype high = 0;           // bytes above 0x7F
    qsizetype beforeLowTrail = 0; // of them, those followed by a byte in 0x40..0x7E
};
HighBytes countHighBytes(const char* data, qsizetype size);

} // namespace bytecounts
