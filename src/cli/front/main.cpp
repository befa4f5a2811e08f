// korvane-cli: the program users run. Every command lives in korvane-cli-full, a Qt program,
// and this front hands the command line over to it unchanged, with one exception: a hint query
// on a prepared index (`hint INDEXFILE QUERY`), asked on every keystroke by editors and scripts,
// is answered here, from the index mapped into memory, without loading Qt at all. Whatever this
// front is not sure of (a word file, a damaged index, a query it cannot convert) goes to
// korvane-cli-full, which answers it or says what is wrong, so both give the same answers.
#include "common/core/gbkdecode.h"
#include "common/core/hintsearch.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <limits.h>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A whole file mapped read-only; empty when it cannot be.
class MappedFile {
public:
    explicit MappedFile(const char* path)
    {
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            void* at = ::mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (at != MAP_FAILED) {
                m_data = static_cast<const char*>(at);
                m_size = std::size_t(st.st_size);
            }
        }
        ::close(fd);
    }
    ~MappedFile()
    {
        if (m_data)
            ::munmap(const_cast<char*>(m_data), m_size);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    const char* data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    const char* m_data = nullptr;
    std::size_t m_size = 0;
};

// Converts `from` to `to` with iconv; nothing when any of it has no form there.
std::optional<std::string> convert(const char* to, const char* from, const std::string& text)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return std::nullopt;
    std::string out(text.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* at = out.data();
    std::size_t outLeft = out.size();
    const bool ok = iconv(cd, &in, &inLeft, &at, &outLeft) != std::size_t(-1) && inLeft == 0;
    iconv_close(cd);
    if (!ok)
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

// Answers `hint INDEXFILE QUERY` when INDEXFILE is a whole prepared index and the query (UTF-8)
// converts to GBK exactly; nothing otherwise. Writes kind<TAB>word lines, words in UTF-8.
std::optional<int> hintFromPreparedIndex(const char* indexPath, const char* utf8Query)
{
    const MappedFile file(indexPath);
    if (!file.data() || !hintsearch::IsPrepared(file.data(), file.size()))
        return std::nullopt;
    hintsearch::Arrays index;
    if (hintsearch::ParsePrepared(file.data(), file.size(), &index) != nullptr)
        return std::nullopt;
    const std::optional<std::string> query = convert("GBK", "UTF-8", utf8Query);
    if (!query)
        return std::nullopt;
    iconv_t toUtf8 = iconv_open("UTF-8", "GBK");
    if (toUtf8 == iconv_t(-1))
        return std::nullopt;

    std::string out;
    hintsearch::ForEachMatch(index, hintsearch::Query(*query), [&](std::size_t entry) {
        const std::string_view word = index.word(entry);
        char kind[16];
        const int kindLength = std::snprintf(kind, sizeof kind, "%d\t", index.kind(entry));
        out.append(kind, std::size_t(kindLength));
        const std::size_t at = out.size();
        out.resize(at + gbkdecode::Utf8Room(word.size()) + 1);
        char* end = gbkdecode::Decode(toUtf8, word.data(), word.size(), out.data() + at,
                                      gbkdecode::Utf8Room(word.size()), gbkdecode::WriteUtf8Escape);
        *end++ = '\n';
        out.resize(std::size_t(end - out.data()));
    });
    iconv_close(toUtf8);
    if (!out.empty() && std::fwrite(out.data(), 1, out.size(), stdout) != out.size())
        return 1;
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// Runs korvane-cli-full from the folder this program is in, with the same arguments.
int runFull(char** argv)
{
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string full = "korvane-cli-full";
    if (length > 0) {
        const std::string path(self, std::size_t(length));
        full = path.substr(0, path.rfind('/') + 1) + full;
    }
    ::execv(full.c_str(), argv);
    std::fprintf(stderr, "korvane-cli: cannot run %s: %s\n", full.c_str(), std::strerror(errno));
    return 127;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "hint") == 0 && std::strcmp(argv[2], "--build") != 0) {
        if (const std::optional<int> status = hintFromPreparedIndex(argv[2], argv[3]))
            return *status;
    }
    return runFull(argv);
}
