// What the kernel says of this process's memory, for the tests of memory on huge pages.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

#include <cstdint>

namespace smaps {

// The lines of /proc/self/smaps about the mapping that holds `p` (none when no mapping does).
inline QList<QByteArray> mappingOf(const void* p)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    QList<QByteArray> lines;
    bool inside = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const qsizetype dash = line.indexOf('-');
        const qsizetype space = line.indexOf(' ');
        bool ok1 = false, ok2 = false;
        const auto from = dash > 0 ? line.left(dash).toULongLong(&ok1, 16) : 0;
        const auto to = space > dash ? line.mid(dash + 1, space - dash - 1).toULongLong(&ok2, 16) : 0;
        if (ok1 && ok2) {
            if (inside)
                break;
            inside = from <= at && at < to;
        } else if (inside) {
            lines.append(line);
        }
    }
    return lines;
}

// The value of a field ("AnonHugePages", "VmFlags", ...) of a mapping; empty when not there.
inline QByteArray field(const QList<QByteArray>& mapping, const QByteArray& name)
{
    for (const QByteArray& line : mapping)
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed();
    return {};
}

// Whether the kernel gives transparent huge pages to memory marked for them.
inline bool hugePagesOnRequest()
{
    QFile mode(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    if (!mode.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = mode.readAll();
    return text.contains("[madvise]") || text.contains("[always]");
}

} // namespace smaps
