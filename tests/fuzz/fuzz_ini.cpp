// The INI layer on any file: reading never returns more than 10239 bytes, and a key written
// into the file reads back as written, then is gone once removed. Input: a key name, a
// value (each up to a line break), then the file's bytes.
#include "common/profilefile.h"
#include "fuzz.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

// Printable ASCII and high bytes, no blanks or line breaks: what the check below expects to
// come back unchanged.
QByteArray plain(const QByteArray& bytes, const char* fallback)
{
    QByteArray out;
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u > 0x20 && u != 0x7f)
            out += c;
    }
    return out.isEmpty() ? QByteArray(fallback) : out.left(200);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // In memory where the system has it: every input is a file written and rewritten.
    static const QString path = QDir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                               : QDir::tempPath())
                                    .filePath(QStringLiteral("korvane-fuzz-ini-%1.ini")
                                                  .arg(QCoreApplication::applicationPid()));
    fuzz::Input in(data, size);
    const QByteArray key = plain(in.piece(), "k");
    const QByteArray value = plain(in.piece(), "v");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(in.rest());
    }
    ProfileFile ini(path);
    FUZZ_CHECK(ini.readBytes("s", key).size() <= ProfileFile::kMaxValueBytes);
    if (!ProfileFile::keyNameProblem(key).isEmpty()) {
        FUZZ_CHECK(!ini.writeBytes("s", key, value));
        return 0;
    }
    FUZZ_CHECK(ini.writeBytes("s", key, value));
    FUZZ_CHECK(ini.readBytes("s", key, "\x01") == value);
    FUZZ_CHECK(ini.writeBytes("s", key, std::nullopt));
    // A key of that name may stand in the file more than once: each removal takes the first.
    for (int i = 0; i < 1000 && ini.readBytes("s", key, "\x01") != "\x01"; ++i)
        FUZZ_CHECK(ini.writeBytes("s", key, std::nullopt));
    FUZZ_CHECK(ini.readBytes("s", key, "\x01") == "\x01");
    return 0;
}
