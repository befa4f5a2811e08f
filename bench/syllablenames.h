// Names for generated game tables: two to six syllables of item-like hanzi, so pinyin initials
// and prefixes spread as they do over a real version's names.
#pragma once

#include <QString>

namespace benchnames {

inline const char* const kSyllables[] = {"金", "创", "药", "小", "包", "大", "木", "剑", "铁", "屠", "龙",
                                         "刀", "裁", "决", "之", "杖", "骨", "玉", "权", "头", "盔", "戒",
                                         "指", "项", "链", "手", "镯", "靴", "腰", "带", "勋", "章"};

// The i-th name, without the number that makes it unique.
inline QString syllables(int i)
{
    QString s;
    for (int k = 0; k < 2 + i % 5; ++k)
        s += QString::fromUtf8(kSyllables[(i * 7 + k * 13) % 32]);
    return s;
}

} // namespace benchnames
