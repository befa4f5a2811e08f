// korvane-cli hint FILE QUERY: the hint search over FILE, a word file or a prepared index (the
// front, front/main.cpp, answers most queries on a prepared index without coming here).
// korvane-cli hint --build WORDFILE OUTFILE: writes the prepared index of WORDFILE, so later
// searches read it in one go instead of working every entry out again.
#include "cli/command.h"

#include "common/atomicfile.h"
#include "common/gbk.h"
#include "common/gbktext.h"
#include "editor/hintindex.h"

#include <QFile>

namespace {

const QString kUsage = QStringLiteral("usage: korvane-cli hint FILE QUERY | hint --build WORDFILE OUTFILE");

bool readWhole(const QString& path, QByteArray* content)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        cliError(QStringLiteral("korvane-cli hint: cannot read ") + path);
        return false;
    }
    *content = file.readAll();
    return true;
}

// A word file is GBK, one entry a line as kind<TAB>word, lines ended by LF or CR LF; a prepared
// index is told apart by its header.
bool loadIndex(const QString& path, HintIndex* index)
{
    QFile file(path);
    char head[sizeof hintsearch::kMagic];
    if (file.open(QIODevice::ReadOnly)
        && file.read(head, sizeof head) == qint64(sizeof head)
        && HintIndex::IsPrepared(QByteArray::fromRawData(head, sizeof head))) {
        QString error;
        if (HintIndex::ReadPreparedFile(path, index, &error))
            return true;
        cliError(QStringLiteral("korvane-cli hint: %1: %2").arg(path, error));
        return false;
    }
    QByteArray content;
    if (!readWhole(path, &content))
        return false;
    int lineNumber = 0;
    for (QByteArray line : gbktext::SplitText(content, "\n")) {
        ++lineNumber;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const qsizetype tab = line.indexOf('\t');
        bool ok = false;
        const int kind = tab > 0 ? line.left(tab).toInt(&ok) : 0;
        if (!ok) {
            cliError(QStringLiteral("korvane-cli hint: %1:%2: expected kind<TAB>word")
                         .arg(path).arg(lineNumber));
            return false;
        }
        index->Add(line.mid(tab + 1), kind);
    }
    return true;
}

int hintCommand(const QStringList& args)
{
    const bool build = !args.isEmpty() && args[0] == QLatin1String("--build");
    if (args.size() != (build ? 3 : 2)) {
        cliError(kUsage);
        return 2;
    }
    HintIndex index;
    if (!loadIndex(args[build ? 1 : 0], &index))
        return 1;
    if (build) {
        QString error;
        if (!WriteFileAtomically(args[2], index.ToPrepared(), &error)) {
            cliError(QStringLiteral("korvane-cli hint: cannot write %1: %2").arg(args[2], error));
            return 1;
        }
        return 0;
    }
    for (const HintEntry& entry : index.Search(gbk::encode(args[1])))
        cliOut(QString::number(entry.kind) + QLatin1Char('\t') + gbk::decode(entry.word));
    return 0;
}

const CliCommand hintCli("hint", "hint FILE QUERY | hint --build WORDFILE OUTFILE", hintCommand);

} // namespace
