/*
 * Fixed refusal texts, shared so every write check reports the same words.
 */
#include "filework/writeguard.h"

namespace filework {

QString ReadOnlyRefusal()
{
    return QStringLiteral("文件只读，未改写");
}

QString LinkOutsideRefusal()
{
    return QStringLiteral("符号链接指向所处理的文件夹之外，未写入");
}

} // namespace filework
