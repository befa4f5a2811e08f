// The split window's "分割": every line of a list is cut at a separator, and its first two
// pieces go to a left and a right column. Texts are GBK with CR LF line ends.
#pragma once

#include <QByteArray>

namespace textutil {

struct SplitColumns {
    QByteArray left;   // first pieces, each followed by CR LF
    QByteArray right;  // second pieces, each followed by CR LF
};

// A line that gives fewer than two pieces adds nothing to either column; pieces after the
// second are dropped. The separator matches whole characters only, so a one-character Chinese
// separator never matches across two other characters.
SplitColumns SplitIntoColumns(const QByteArray& source, const QByteArray& separator);

} // namespace textutil
