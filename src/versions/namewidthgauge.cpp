#include "versions/namewidthgauge.h"

NameWidthGauge::NameWidthGauge(const QFont& font) : m_metrics(font) {}

void NameWidthGauge::setFont(const QFont& font)
{
    m_metrics = QFontMetricsF(font);
    for (std::unique_ptr<Page>& page : m_pages)
        page.reset();
}

float NameWidthGauge::learn(char16_t unit)
{
    std::unique_ptr<Page>& page = m_pages[unit >> 8];
    if (!page) {
        page = std::make_unique<Page>();
        page->fill(-1.0f);
    }
    float& known = (*page)[unit & 0xFF];
    if (known < 0)
        known = float(m_metrics.horizontalAdvance(QChar(unit)));
    return known;
}

qreal NameWidthGauge::width(const QString& name)
{
    // The loop runs for every character of every name of a level: a known advance costs two
    // loads; surrogates are never learnt, so they always take the slow way.
    const char16_t* units = reinterpret_cast<const char16_t*>(name.constData());
    float sum = 0;
    for (qsizetype i = 0, n = name.size(); i < n; ++i) {
        const char16_t unit = units[i];
        const Page* page = m_pages[unit >> 8].get();
        float advance = page ? (*page)[unit & 0xFF] : -1.0f;
        if (advance < 0) {
            // A character outside the basic plane has no advance of its own halves; such
            // names are rare enough to be laid out whole.
            if (QChar::isSurrogate(unit))
                return m_metrics.horizontalAdvance(name);
            advance = learn(unit);
        }
        sum += advance;
    }
    return sum;
}

NameWidthGauge::Widest NameWidthGauge::widest(const QStringList& names)
{
    Widest out;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const qreal w = width(names.at(i));
        if (out.index < 0 || w > out.width)
            out = {i, w};
    }
    return out;
}
