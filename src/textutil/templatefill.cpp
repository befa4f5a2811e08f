#include "textutil/templatefill.h"

#include "common/gbktext.h"

namespace textutil {

QByteArray FillSingle(const QByteArray& list, const QByteArray& templateText)
{
    QByteArray out;
    for (const QByteArray& line : gbktext::SplitLines(list))
        out += gbktext::ReplaceAll(templateText, "{}", line);
    return out;
}

QByteArray FillDouble(const QByteArray& first, const QByteArray& second,
                      const QByteArray& templateText, bool numbered)
{
    const QList<QByteArray> a = gbktext::SplitLines(first);
    const QList<QByteArray> b = gbktext::SplitLines(second);
    // A second list that does not pair up line for line is ignored as a whole rather than
    // filled in part, so a short list never shifts items against the first one.
    const bool paired = b.size() == a.size();
    QByteArray out;
    for (qsizetype i = 0; i < a.size(); ++i) {
        QByteArray filled = gbktext::ReplaceAll(templateText, "{}", a.at(i));
        if (paired)
            filled = gbktext::ReplaceAll(filled, "[]", b.at(i));
        if (numbered)
            filled = gbktext::ReplaceAll(filled, "()", QByteArray::number(i + 1));
        out += filled;
    }
    return out;
}

} // namespace textutil
