/*
 * Cuts each line with SplitText and appends its first two pieces to the two columns, so both
 * columns always get the same number of lines.
 */
#include "textutil/splitcolumns.h"

#include "common/gbktext.h"

namespace textutil {

SplitColumns SplitIntoColumns(const QByteArray& source, const QByteArray& separator)
{
    SplitColumns out;
    for (const QByteArray& line : gbktext::SplitLines(source)) {
        const QList<QByteArray> pieces = gbktext::SplitText(line, separator);
        if (pieces.size() < 2)
            continue;
        out.left += pieces.at(0) + "\r\n";
        out.right += pieces.at(1) + "\r\n";
    }
    return out;
}

} // namespace textutil
