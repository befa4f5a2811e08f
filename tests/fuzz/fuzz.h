// Shared by the fuzz targets: the libFuzzer entry point, and a small reader that takes the
// fuzzer's bytes apart into the values a target needs.
#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

// A violated property stops the run like a crash, with the reason on stderr.
#define FUZZ_CHECK(cond)                                                                   \
    do {                                                                                   \
        if (!(cond)) {                                                                     \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
            std::abort();                                                                  \
        }                                                                                  \
    } while (0)

class Input {
public:
    Input(const uint8_t* data, size_t size)
        : m_data(reinterpret_cast<const char*>(data)), m_size(qsizetype(size)) {}

    bool atEnd() const { return m_pos >= m_size; }
    // One byte, 0 once the input is used up.
    unsigned char byte() { return atEnd() ? 0 : static_cast<unsigned char>(m_data[m_pos++]); }
    // The bytes up to the next `separator` (dropped) or the end.
    QByteArray piece(char separator = '\n')
    {
        qsizetype end = m_pos;
        while (end < m_size && m_data[end] != separator)
            ++end;
        QByteArray out(m_data + m_pos, end - m_pos);
        m_pos = end < m_size ? end + 1 : end;
        return out;
    }
    QByteArray rest()
    {
        QByteArray out(m_data + m_pos, m_size - m_pos);
        m_pos = m_size;
        return out;
    }

private:
    const char* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};

} // namespace fuzz
