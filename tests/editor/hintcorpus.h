// A made-up but realistic word library for the hint search: script commands in ASCII with
// their variants, and commands written in hanzi, ordered by byte length as the library is
// loaded; plus random queries of every kind a user types (prefixes in either case, pinyin
// initials and full pinyin, hanzi followed by pinyin, full-width letters, stray bytes).
// Header-only, shared by the tests and the benchmark.
#pragma once

#include "common/gbk.h"
#include "editor/hintindex.h"
#include "hintreference.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <random>

namespace hintcorpus {

inline const QList<QByteArray>& asciiStems()
{
    static const QList<QByteArray> stems = {
        "GIVE", "TAKE", "CHECKLEVEL", "CHECKITEM", "CHECKGOLD", "TAKEGOLD", "GIVEGOLD", "MAPMOVE",
        "MOV", "INC", "DEC", "SENDMSG", "GOTO", "BREAK", "CLOSE", "MESSAGEBOX", "CHECKJOB",
        "CHANGELEVEL", "CHANGEEXP", "CHECKPKPOINT", "MONGEN", "CLEARMAPMON", "CHECKMAPHUMANCOUNT",
        "GMEXECUTE", "SET", "RESET", "CHECK", "RANDOM", "HUMANHP", "HUMANMP", "LINEMSG",
        "SCROLLMSG", "#IF", "#ACT", "#ELSEACT", "#SAY", "#CALL", "<$USERNAME>", "<$LEVEL>",
        "<$GOLDCOUNT>", "<$STR(", "GETRANDOMNAME", "ISONMAP", "CHECKHUM", "CHECKBAGSIZE",
        "ADDNAMELIST", "DELNAMELIST", "CHECKNAMELIST", "TIMERECALL", "PARAM1", "MOVR", "EQUAL",
        "LARGE", "SMALL", "SC", "give", "take", "gotoex", "Mapmove", "checkAccountList",
    };
    return stems;
}

inline const QList<QByteArray>& hanziWords()
{
    static const QList<QByteArray> words = [] {
        const char* utf8[] = {
            "中文", "中文说明", "给予物品", "检测等级", "移动地图", "发送消息", "检查包裹",
            "清除怪物", "刷新怪物", "人物等级", "增加经验", "设置变量", "随机数", "传送", "行会",
            "长按", "谁", "地图", "绿色", "女装", "略过", "重复", "检测行会", "给予金币",
            "收回金币", "打开仓库", "关闭对话框", "人物名字", "怪物攻城", "沙巴克", "转生等级",
            "背包格子", "装备检测", "中级技能", "中毒", "文字", "文本框", "长江", "长度", "全服公告",
            "变量运算", "时间回调", "跳转", "说明文字", "※特殊", "ＡＢ中文", "中　文", "Ｇive全角",
        };
        QList<QByteArray> out;
        for (const char* w : utf8)
            out.append(gbk::lit(w));
        return out;
    }();
    return words;
}

// `count` entries, ASCII and hanzi commands mixed about two to one, sorted by byte length
// with the generated order kept among equals.
inline QList<HintEntry> realisticEntries(int count, unsigned seed = 7)
{
    std::mt19937 rng(seed);
    auto pick = [&rng](const QList<QByteArray>& list) {
        return list[qsizetype(std::uniform_int_distribution<qsizetype>(0, list.size() - 1)(rng))];
    };
    const QList<QByteArray> suffixes = {"", "", "EX", "2", "ITEM", "MSG", "_A", "LIST", "ON", "OFF"};
    QList<HintEntry> entries;
    while (entries.size() < count) {
        const int kind = std::uniform_int_distribution<int>(1, 3)(rng);
        QByteArray word;
        if (std::uniform_int_distribution<int>(0, 2)(rng) < 2) {
            word = pick(asciiStems()) + pick(suffixes);
            if (std::uniform_int_distribution<int>(0, 3)(rng) == 0)
                word += QByteArray::number(std::uniform_int_distribution<int>(0, 99)(rng));
        } else {
            word = pick(hanziWords());
            if (std::uniform_int_distribution<int>(0, 1)(rng) == 0)
                word += pick(hanziWords());
        }
        entries.append(HintEntry{word, kind});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const HintEntry& a, const HintEntry& b) {
        return a.word.size() < b.word.size();
    });
    return entries;
}

// Full-width form of an ASCII text (letters and digits).
inline QByteArray fullWidth(const QByteArray& ascii)
{
    QString wide;
    for (char c : ascii)
        wide += (c > ' ' && c < 0x7F) ? QChar(char16_t(c - 0x21 + 0xFF01)) : QChar(QLatin1Char(c));
    return gbk::encode(wide);
}

inline QList<QByteArray> randomQueries(const QList<HintEntry>& entries, int count,
                                       unsigned seed = 11)
{
    std::mt19937 rng(seed);
    auto upTo = [&rng](qsizetype n) { return std::uniform_int_distribution<qsizetype>(0, n)(rng); };
    auto flipCase = [&](QByteArray s) {
        for (char& c : s)
            if (((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && upTo(1))
                c = char(c ^ 0x20);
        return s;
    };
    const QByteArray junk = gbk::lit("※，　ｚｗ啊齄") + QByteArray("\xA1\xFF\x81\x40z#<$1", 9);
    QList<QByteArray> queries;
    while (queries.size() < count) {
        const QByteArray word = entries[upTo(entries.size() - 1)].word;
        const QList<QByteArray> chars = hintref::characters(word);
        const qsizetype take = 1 + upTo(std::min<qsizetype>(chars.size(), 6) - 1);
        QByteArray q;
        switch (upTo(7)) {
        case 0: // a prefix as typed, letter case at random
            q = flipCase(word.left(take));
            break;
        case 1: // pinyin initials
            q = flipCase(hintref::initials(word).left(take));
            break;
        case 2: // part of the full pinyin
            q = flipCase(hintref::full(word).left(take * 3));
            break;
        case 3: { // leading hanzi, then pinyin of what follows
            const qsizetype keep = upTo(std::min<qsizetype>(chars.size(), 2));
            for (qsizetype i = 0; i < keep; ++i)
                q += chars[i];
            QByteArray rest;
            for (qsizetype i = keep; i < chars.size(); ++i)
                rest += chars[i];
            q += upTo(1) ? hintref::initials(rest).left(2) : hintref::full(rest).left(4);
            break;
        }
        case 4: // full-width letters
            q = fullWidth(flipCase(word.left(take)));
            break;
        case 5: { // random bytes from a small, awkward alphabet
            const qsizetype n = 1 + upTo(4);
            for (qsizetype i = 0; i < n; ++i)
                q += junk[upTo(junk.size() - 1)];
            break;
        }
        case 6: // one letter, the worst case for the number of results
            q = QByteArray(1, char('a' + upTo(25)));
            break;
        default: // a word with one character changed
            q = word.left(take);
            if (!q.isEmpty())
                q[upTo(q.size() - 1)] = char('a' + upTo(25));
            break;
        }
        if (!q.isEmpty())
            queries.append(q);
    }
    return queries;
}

} // namespace hintcorpus
