/*
 * Colours script text byte by byte: StyleText cuts the text at each newline and passes each line
 * to styleLine, which scans it left to right and fills a styles array of the same size, leaving
 * Default wherever nothing matches. A line whose first non-blank is ";" is all Comment, and one
 * starting with "[@" is a Label header. Otherwise each token is classed by its first byte ("#",
 * "<", "{", "%", "@" or a word byte). Commands are styled only when the caller's map gives their
 * upper-cased word a kind from 1 to 3.
 */
#include "editor/scriptlexer.h"

namespace scriptlexer {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWordByte(char c)
{
    // Bytes of 0x80 or more count as word bytes, so every byte of a multi-byte character stays
    // inside the word it belongs to.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c) || c == '_'
           || static_cast<unsigned char>(c) >= 0x80;
}

// Only ASCII letters change, so a lookup in Commands matches only keys upper-cased the same way.
QByteArray upper(const char* data, qsizetype size)
{
    QByteArray word(data, size);
    for (char& c : word) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return word;
}

void fill(QByteArray& styles, qsizetype from, qsizetype to, Style style)
{
    for (qsizetype i = from; i < to; ++i)
        styles[i] = char(style);
}

bool isDirective(const QByteArray& word)
{
    return word == "#IF" || word == "#ACT" || word == "#ELSEACT" || word == "#SAY"
           || word == "#ELSESAY" || word == "#CALL";
}

// Styles one line [begin, end) of `text`.
void styleLine(const QByteArray& text, qsizetype begin, qsizetype end, const Commands& commands,
               QByteArray& styles)
{
    const char* d = text.constData();
    qsizetype pos = begin;
    while (pos < end && isBlank(d[pos]))
        ++pos;
    if (pos >= end)
        return;
    if (d[pos] == ';') {
        fill(styles, pos, end, Comment);
        return;
    }
    // A header with no "]" is coloured as Label up to the line end.
    if (d[pos] == '[' && pos + 1 < end && d[pos + 1] == '@') {
        qsizetype close = pos + 2;
        while (close < end && d[close] != ']')
            ++close;
        fill(styles, pos, close < end ? close + 1 : end, Label);
        return;
    }

    bool firstWord = true;
    while (pos < end) {
        const char c = d[pos];
        if (isBlank(c) || c == '\r') {
            ++pos;
            continue;
        }
        // A ";" is a comment only before any token; after one, e.g. in "#ACT ;x", it falls through
        // and stays Default.
        if (c == ';' && firstWord) {
            fill(styles, pos, end, Comment);
            return;
        }
        if (c == '#') {
            qsizetype stop = pos + 1;
            while (stop < end && isWordByte(d[stop]))
                ++stop;
            // An unknown word such as "#FOO" is skipped and left Default.
            if (isDirective(upper(d + pos, stop - pos)))
                fill(styles, pos, stop, Directive);
            pos = stop;
            firstWord = false;
            continue;
        }
        if (c == '<') {
            qsizetype close = pos + 1;
            // The scan also stops at another "<": in "<x <$N>" the first "<" ends unstyled at the
            // second, which is then rescanned and styled as Variable.
            while (close < end && d[close] != '>' && d[close] != '<')
                ++close;
            const qsizetype stop = (close < end && d[close] == '>') ? close + 1 : close;
            const bool variable = pos + 1 < end && d[pos + 1] == '$';
            bool hasLabel = false;
            for (qsizetype i = pos; i < stop; ++i)
                hasLabel = hasLabel || (d[i] == '@');
            // A bracket with neither "$" right after "<" nor any "@" stays Default; with "$" it is
            // Variable even if it holds "@".
            if (variable || hasLabel)
                fill(styles, pos, stop, variable ? Variable : Button);
            pos = stop;
            firstWord = false;
            continue;
        }
        if (c == '{') {
            qsizetype close = pos + 1;
            // An unclosed "{" colours everything to the line end.
            while (close < end && d[close] != '}')
                ++close;
            const qsizetype stop = close < end ? close + 1 : close;
            fill(styles, pos, stop, ColourTag);
            pos = stop;
            firstWord = false;
            continue;
        }
        if (c == '%' || c == '@') {
            qsizetype stop = pos + 1;
            while (stop < end && (isWordByte(d[stop]) || d[stop] == '@'))
                ++stop;
            // A lone "%" or "@" stays Default; "@" may recur inside one token, as in "@a@b".
            if (stop > pos + 1)
                fill(styles, pos, stop, c == '%' ? Variable : LabelRef);
            pos = stop;
            firstWord = false;
            continue;
        }
        if (isWordByte(c)) {
            qsizetype stop = pos + 1;
            while (stop < end && isWordByte(d[stop]))
                ++stop;
            bool number = true;
            for (qsizetype i = pos; i < stop && number; ++i)
                number = isDigit(d[i]);
            if (number) {
                fill(styles, pos, stop, Number);
            } else if (static_cast<unsigned char>(c) < 0x80) {
                const auto it = commands.constFind(upper(d + pos, stop - pos));
                // Kinds 1, 2 and 3 map to Command1, Command2 and Command3; any other kind leaves
                // the word Default.
                if (it != commands.cend() && it.value() >= 1 && it.value() <= 3)
                    fill(styles, pos, stop, Style(Command1 + it.value() - 1));
            }
            pos = stop;
            firstWord = false;
            continue;
        }
        // Any other byte, such as "," or ")", ends the first-word state.
        ++pos;
        firstWord = false;
    }
}

} // namespace

QByteArray StyleText(const QByteArray& text, const Commands& commands)
{
    // Text with no newline is styled as one line; newline bytes themselves stay Default.
    QByteArray styles(text.size(), char(Default));
    qsizetype begin = 0;
    while (begin < text.size()) {
        qsizetype end = text.indexOf('\n', begin);
        if (end < 0)
            end = text.size();
        styleLine(text, begin, end, commands, styles);
        begin = end + 1;
    }
    return styles;
}

} // namespace scriptlexer
