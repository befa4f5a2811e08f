// NameWidthGauge: finds the widest of many names in one font for the cost of a table look-up
// per character. Laying out each name as text would take tens of milliseconds on a folder of
// 100,000 names; the version tree needs only the widest one, to size its column so every name
// shows whole. Pairs of letters are not kerned here, so a width is an estimate within a pixel
// or two; measure the name it picks exactly where that matters.
#pragma once

#include <QFontMetricsF>
#include <QStringList>

#include <array>
#include <memory>

class NameWidthGauge {
public:
    explicit NameWidthGauge(const QFont& font = QFont());

    // Forgets the widths learnt so far.
    void setFont(const QFont& font);

    // The width of `name` as the sum of its characters' advances.
    qreal width(const QString& name);

    struct Widest {
        qsizetype index = -1;  // into the names given; -1 when there were none
        qreal width = 0;
    };
    Widest widest(const QStringList& names);

private:
    using Page = std::array<float, 256>;
    float learn(char16_t unit);

    QFontMetricsF m_metrics;
    // Advances by UTF-16 unit, a page of 256 units made when one of them is first met;
    // a negative entry is not known yet.
    std::array<std::unique_ptr<Page>, 256> m_pages;
};
