/*
 * Reads a Windows folder in one FindFirstFileExW/FindNextFileW pass, taking each entry's name,
 * kind and size from the find data, so the withSizes flag is unused here.
 */
#include "filework/folderwalker_p.h"

#include <QDir>

#include <windows.h>

namespace filework::detail {

bool listFolder(const QString& found, bool, QList<DirEntry>* entries)
{
    // One find call gives each entry's name, kind and size together.
    const std::wstring pattern = QDir::toNativeSeparators(found).toStdWString()
        + (found.endsWith(QLatin1Char('/')) ? L"*" : L"\\*");
    WIN32_FIND_DATAW data;
    // FindExInfoBasic leaves out short 8.3 names, and FIND_FIRST_EX_LARGE_FETCH asks for bigger
    // batches per call.
    HANDLE find = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_FILE_NOT_FOUND;  // an empty drive root
    do {
        const wchar_t* name = data.cFileName;
        if (name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0')))
            continue;
        DirEntry entry;
        entry.name = QString::fromWCharArray(name);
        entry.isDir = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        // With the reparse attribute set, dwReserved0 holds the reparse tag; symbolic links and
        // mount points count as links, so WalkTree does not enter them.
        entry.isSymLink = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            && (data.dwReserved0 == IO_REPARSE_TAG_SYMLINK
                || data.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
        if (!entry.isDir)
            entry.size = qint64((quint64(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
        entries->append(std::move(entry));
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    return true;
}

} // namespace filework::detail
