#include "common/bytecounts.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define KORVANE_BYTECOUNTS_SSE2 1
#endif

namespace bytecounts {
namespace {

#ifdef KORVANE_BYTECOUNTS_SSE2
// Each lane of a byte counter is bumped by a comparison's -1 at most once a step; after 255
// steps the lanes are summed into the total before they could wrap.
constexpr int kStepsBetweenSums = 255;

qsizetype sum(__m128i counters)
{
    const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
    return qsizetype(_mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
}

__m128i load(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
#endif

} // namespace

LineEnds countLineEnds(const char* data, qsizetype size)
{
    LineEnds out;
    qsizetype i = 0;
#ifdef KORVANE_BYTECOUNTS_SSE2
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    // Sixteen bytes and the sixteen after them shifted by one, for the pairs.
    while (i + 17 <= size) {
        __m128i crs = _mm_setzero_si128(), lfs = crs, pairs = crs;
        for (int step = 0; step < kStepsBetweenSums && i + 17 <= size; ++step, i += 16) {
            const __m128i here = load(data + i), next = load(data + i + 1);
            const __m128i isCr = _mm_cmpeq_epi8(here, cr);
            crs = _mm_sub_epi8(crs, isCr);
            lfs = _mm_sub_epi8(lfs, _mm_cmpeq_epi8(here, lf));
            pairs = _mm_sub_epi8(pairs, _mm_and_si128(isCr, _mm_cmpeq_epi8(next, lf)));
        }
        out.cr += sum(crs);
        out.lf += sum(lfs);
        out.crlf += sum(pairs);
    }
#endif
    for (; i < size; ++i) {
        out.cr += data[i] == '\r';
        out.lf += data[i] == '\n';
        out.crlf += data[i] == '\r' && i + 1 < size && data[i + 1] == '\n';
    }
    return out;
}

HighBytes countHighBytes(const char* data, qsizetype size)
{
    HighBytes out;
    qsizetype i = 0;
#ifdef KORVANE_BYTECOUNTS_SSE2
    // Signed bytes: those above 0x7F are the negative ones, 0x40..0x7E lie in 0x3F..0x7F.
    const __m128i zero = _mm_setzero_si128();
    const __m128i below = _mm_set1_epi8(0x3F), above = _mm_set1_epi8(0x7F);
    while (i + 17 <= size) {
        __m128i highs = _mm_setzero_si128(), pairs = highs;
        for (int step = 0; step < kStepsBetweenSums && i + 17 <= size; ++step, i += 16) {
            const __m128i here = load(data + i), next = load(data + i + 1);
            const __m128i isHigh = _mm_cmplt_epi8(here, zero);
            const __m128i lowTrail =
                _mm_and_si128(_mm_cmpgt_epi8(next, below), _mm_cmplt_epi8(next, above));
            highs = _mm_sub_epi8(highs, isHigh);
            pairs = _mm_sub_epi8(pairs, _mm_and_si128(isHigh, lowTrail));
        }
        out.high += sum(highs);
        out.beforeLowTrail += sum(pairs);
    }
#endif
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    for (; i < size; ++i) {
        const bool high = p[i] >= 0x80;
        out.high += high;
        out.beforeLowTrail += high && i + 1 < size && p[i + 1] >= 0x40 && p[i + 1] <= 0x7E;
    }
    return out;
}

} // namespace bytecounts
