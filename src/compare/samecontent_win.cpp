#include "compare/foldercompare.h"

#include "common/u8.h"
#include "common/perthread.h"

#include <QFile>

#include <cstring>
#include <memory>

namespace compare {
namespace {

// Big enough that a version's scripts and maps take one or two reads, small enough that a
// difference early in a large file stops the work soon.
constexpr qint64 kBlock = 256 * 1024;

} // namespace

bool SameContent(const QString& left, const QString& right, QString* error)
{
    // One pair of buffers per worker thread, reused for every file it compares.
    std::unique_ptr<char[]>& bufA = PerThread<std::unique_ptr<char[]>, struct LeftBuffer>();
    std::unique_ptr<char[]>& bufB = PerThread<std::unique_ptr<char[]>, struct RightBuffer>();
    if (!bufA) {
        bufA.reset(new char[kBlock]);
        bufB.reset(new char[kBlock]);
    }
    QFile a(left), b(right);
    if (!a.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        *error = u8("无法读取左边的文件：%1").arg(a.errorString());
        return false;
    }
    if (!b.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        *error = u8("无法读取右边的文件：%1").arg(b.errorString());
        return false;
    }
    for (;;) {
        const qint64 na = a.read(bufA.get(), kBlock);
        const qint64 nb = b.read(bufB.get(), kBlock);
        if (na < 0 || nb < 0) {
            *error = u8("读取失败：%1").arg(na < 0 ? a.errorString() : b.errorString());
            return false;
        }
        if (na != nb || std::memcmp(bufA.get(), bufB.get(), size_t(na)) != 0)
            return false;
        if (na == 0)
            return true;
    }
}

} // namespace compare
