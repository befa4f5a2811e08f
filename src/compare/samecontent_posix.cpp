#include "compare/foldercompare.h"

#include "common/u8.h"

#include <QFile>

#include <cstring>
#include <memory>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace compare {
namespace {

// Big enough that a version's scripts and maps take one or two reads, small enough that a
// difference early in a large file stops the work soon.
constexpr qint64 kBlock = 256 * 1024;

} // namespace

bool SameContent(const QString& left, const QString& right, QString* error)
{
    // One pair of buffers per worker thread, reused for every file it compares.
    thread_local std::unique_ptr<char[]> bufA(new char[kBlock]);
    thread_local std::unique_ptr<char[]> bufB(new char[kBlock]);
    // Plain descriptors: a version holds thousands of small files, and opening each through
    // QFile costs two more status calls per file than the compare needs.
    struct Fd {
        int fd;
        ~Fd()
        {
            if (fd >= 0)
                ::close(fd);
        }
    };
    const Fd a{::open(QFile::encodeName(left).constData(), O_RDONLY | O_CLOEXEC)};
    if (a.fd < 0) {
        *error = u8("无法读取左边的文件：%1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const Fd b{::open(QFile::encodeName(right).constData(), O_RDONLY | O_CLOEXEC)};
    if (b.fd < 0) {
        *error = u8("无法读取右边的文件：%1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    auto readFull = [](int fd, char* buf) -> qint64 {
        qint64 got = 0;
        while (got < kBlock) {
            const ssize_t n = ::read(fd, buf + got, size_t(kBlock - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return -1;
            if (n == 0)
                break;
            got += n;
        }
        return got;
    };
    for (;;) {
        const qint64 na = readFull(a.fd, bufA.get());
        const qint64 nb = readFull(b.fd, bufB.get());
        if (na < 0 || nb < 0) {
            *error = u8("读取失败：%1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        if (na != nb || std::memcmp(bufA.get(), bufB.get(), size_t(na)) != 0)
            return false;
        if (na < kBlock)
            return true;
    }
}

} // namespace compare
