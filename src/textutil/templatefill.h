// Template filling of the two text-conversion windows: every line of a list is put into a
// template in place of its placeholder, and the filled templates are joined with nothing in
// between. Texts are GBK with CR LF line ends, as the edit boxes hold them.
#pragma once

#include <QByteArray>

namespace textutil {

// The single-text window's "转换": one filled template per line of `list`, "{}" taking the line.
QByteArray FillSingle(const QByteArray& list, const QByteArray& templateText);

// The two-text window's "转换": one filled template per line of `first`. "{}" takes the line of
// `first`; "[]" takes the line of `second` with the same number, but only when both lists have
// the same number of lines; with `numbered`, "()" takes the line number counted from 1.
QByteArray FillDouble(const QByteArray& first, const QByteArray& second,
                      const QByteArray& templateText, bool numbered);

} // namespace textutil
