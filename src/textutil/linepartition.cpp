/*
 * Takes the keys in order, and each one moves the first remaining line that holds it into `moved`,
 * so later keys search only what earlier keys left.
 */
#include "textutil/linepartition.h"

#include "common/gbktext.h"

namespace textutil {

LinePartition PartitionLines(const QByteArray& keys, const QByteArray& text)
{
    LinePartition out;
    QByteArray rest = text;
    for (const QByteArray& key : gbktext::SplitLines(keys)) {
        if (key.isEmpty() || rest.isEmpty())
            continue;
        // The key must occur here with exact case; the line search below ignores ASCII case.
        if (gbktext::IndexOf(rest, key) < 0)
            continue;
        QList<QByteArray> lines = gbktext::SplitLines(rest);
        qsizetype found = -1;
        for (qsizetype i = 0; i < lines.size() && found < 0; ++i) {
            if (gbktext::IndexOf(lines.at(i), key, 0, true) >= 0)
                found = i;
        }
        if (found < 0)
            continue;
        out.moved += lines.at(found) + "\r\n";
        lines.removeAt(found);
        rest = lines.join("\r\n");
    }
    out.rest = rest;
    return out;
}

} // namespace textutil
