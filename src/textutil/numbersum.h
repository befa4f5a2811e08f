// The single-text window's "数字计算": the sum of the integers that start the lines of a list.
// Full-width digits and signs (as typed with a Chinese input method) count as their ASCII
// forms. The sum is kept in 64 bits, so long lists of large amounts come out exact.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace textutil {

// The decimal integer at the start of a GBK line: blanks, an optional sign, then digits; 0 when
// the line does not start with one. A value beyond 64 bits is held at the nearest limit.
qint64 LeadingInteger(const QByteArray& line);

// The sum of LeadingInteger over the CR LF lines of `list` (held at the 64-bit limits).
qint64 SumNumbers(const QByteArray& list);

} // namespace textutil
