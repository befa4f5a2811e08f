// The program's arguments as text, read before the application object exists (help and version
// need no display): on Windows from the wide-character command line, so a file name in Chinese
// arrives whole whatever the system's ANSI code page; elsewhere from argv, in the file names'
// encoding.
#pragma once

#include <QStringList>

QStringList ProgramArguments(int argc, char** argv);
