/*
 * Turns argv into a list of argument strings outside Windows.
 */
#include "app/programarguments.h"

#include <QFile>

QStringList ProgramArguments(int argc, char** argv)
{
    QStringList arguments;
    // Starts at 1 to skip the program name; QFile::decodeName uses the locale's file-name
    // encoding.
    for (int i = 1; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    return arguments;
}
