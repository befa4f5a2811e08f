// u8(): the QString of UTF-8 text written in the source, such as the interface's Chinese
// texts and control names. Every file uses this one helper.
#pragma once

#include <QString>

inline QString u8(const char* text) { return QString::fromUtf8(text); }
