// korvane-cli ini get|set|delete: the INI layer from the terminal. Names and values are UTF-8
// on the command line and GBK in the file.
#include "cli/command.h"

#include "common/gbk.h"
#include "common/profilefile.h"

#include <QFileInfo>

namespace {

const char* const kUsage = "ini get FILE SECTION KEY [DEFAULT] | ini set FILE SECTION KEY VALUE"
                           " | ini delete FILE SECTION KEY";

// Status 2 marks a command-line mistake; `failure` below gives 1 for problems with the file or the
// values.
int usageError(const QString& why)
{
    cliError(QStringLiteral("korvane-cli ini: ") + why);
    cliError(QStringLiteral("usage: korvane-cli ") + QString::fromUtf8(kUsage));
    return 2;
}

int failure(const QString& why)
{
    cliError(QStringLiteral("korvane-cli ini: ") + why);
    return 1;
}

// Every argument must survive the trip to GBK; a '?' in the file would be a different name.
bool checkEncodable(const QStringList& args)
{
    // Called with everything after FILE (SECTION, KEY and DEFAULT or VALUE). The path itself is
    // never written into the file, so it is not checked.
    for (const QString& arg : args) {
        if (!gbk::canEncode(arg)) {
            failure(QStringLiteral("'%1' holds a character that GBK cannot hold").arg(arg));
            return false;
        }
    }
    return true;
}

int run(const QStringList& args)
{
    if (args.isEmpty())
        return usageError(QStringLiteral("missing sub-command"));
    const QString verb = args.first();
    const QStringList rest = args.mid(1);
    // get takes FILE SECTION KEY [DEFAULT], so 3 or 4; set needs exactly 4, delete exactly 3. `ini
    // get a.ini S K` gives rest of size 3.
    qsizetype minArgs = 0, maxArgs = 0;
    if (verb == QLatin1String("get")) {
        minArgs = 3;
        maxArgs = 4;
    } else if (verb == QLatin1String("set")) {
        minArgs = maxArgs = 4;
    } else if (verb == QLatin1String("delete")) {
        minArgs = maxArgs = 3;
    } else {
        return usageError(QStringLiteral("unknown sub-command '%1'").arg(verb));
    }
    if (rest.size() < minArgs || rest.size() > maxArgs)
        return usageError(QStringLiteral("wrong number of arguments for '%1'").arg(verb));
    // Safe because every verb needs at least 3 arguments.
    if (rest.at(1).isEmpty() || rest.at(2).isEmpty())
        return usageError(QStringLiteral("SECTION and KEY must not be empty"));
    if (!checkEncodable(rest.mid(1)))
        return 1;

    const QString path = rest.at(0);
    ProfileFile profile(path);
    if (!profile.readable())
        return failure(QStringLiteral("cannot read '%1'").arg(path));
    const QByteArray section = gbk::encode(rest.at(1));
    const QByteArray key = gbk::encode(rest.at(2));
    // Only writes check the key name, so get can still read a key that would be refused for
    // writing.
    if (verb != QLatin1String("get")) {
        const QString problem = ProfileFile::keyNameProblem(key);
        if (!problem.isEmpty())
            return failure(QStringLiteral("KEY '%1' refused, nothing written: %2").arg(rest.at(2), problem));
    }

    if (verb == QLatin1String("get")) {
        // Without DEFAULT, the fallback is an empty byte array.
        const QByteArray fallback = rest.size() > 3 ? gbk::encode(rest.at(3)) : QByteArray();
        cliOut(gbk::decode(profile.readBytes(section, key, fallback)));
        return 0;
    }
    // `value` stays empty for delete, so the same writeBytes call serves both set and delete.
    std::optional<QByteArray> value;
    if (verb == QLatin1String("set")) {
        value = gbk::encode(rest.at(3));
        // Checked on the encoded bytes. A VALUE holding CR or LF is refused before anything is
        // written.
        if (value->contains('\n') || value->contains('\r'))
            return failure(QStringLiteral("VALUE must be one line"));
    }
    if (!profile.writeBytes(section, key, value))
        return failure(QStringLiteral("cannot write '%1'").arg(path));
    return 0;
}

const CliCommand kIni("ini", kUsage, run);

} // namespace
