/*
 * Reads the arguments on Windows from the wide command line, ignoring argc and argv.
 */
#include "app/programarguments.h"

#include <windows.h>
#include <shellapi.h>

QStringList ProgramArguments(int, char**)
{
    QStringList arguments;
    int count = 0;
    wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    // When the command line cannot be split, the result is an empty list.
    if (!words)
        return arguments;
    // Word 0 is the program itself and is skipped. The array must be released with LocalFree.
    for (int i = 1; i < count; ++i)
        arguments.append(QString::fromWCharArray(words[i]));
    ::LocalFree(words);
    return arguments;
}
