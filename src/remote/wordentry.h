// WordEntry: one script command of the word library, as the website stores it; WordLibrary:
// an ordered list of them (the published library that feeds autocomplete, or the signed-in
// account's own entries in the administration window). All fields are GBK text.
#pragma once

#include <QByteArray>
#include <QList>

struct WordEntry {
    QByteArray aid;         // entry number, decimal text
    QByteArray engine;      // "通用" (every engine), "GOM", "GEE" or "HGE"
    QByteArray kind;        // "1" action, "2" condition check, "3" system keyword
    QByteArray command;     // the command, upper case as the administration window stores it
    QByteArray explanation; // its Chinese translation
};

using WordLibrary = QList<WordEntry>;
