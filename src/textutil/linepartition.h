// The partition window's button "框1内容，在框2中整行放到框3，剩余放框4": for each key, the first
// line of a text that holds the key is moved out of it. Texts are GBK with CR LF line ends.
#pragma once

#include <QByteArray>

namespace textutil {

struct LinePartition {
    QByteArray moved;  // the moved lines in key order, each followed by CR LF
    QByteArray rest;   // the lines left over, joined with CR LF
};

// A key takes part only when it occurs in the remaining text with the same letter case; the
// line it moves is then the first one holding it with ASCII letter case ignored. Empty keys
// are skipped. Once a line has been moved, the remaining text is rejoined without a CR LF
// after its last line.
LinePartition PartitionLines(const QByteArray& keys, const QByteArray& text);

} // namespace textutil
