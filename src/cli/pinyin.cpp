// korvane-cli pinyin TEXT: the pinyin initials and the full pinyin of TEXT.
// korvane-cli hint INDEXFILE QUERY: the hint search over the entries of INDEXFILE.
#include "cli/command.h"

#include "common/gbk.h"
#include "common/gbktext.h"
#include "common/pinyin.h"
#include "editor/hintindex.h"

#include <QFile>

namespace {

int pinyinCommand(const QStringList& args)
{
    if (args.size() != 1) {
        cliError(QStringLiteral("usage: korvane-cli pinyin TEXT"));
        return 2;
    }
    const QByteArray text = gbk::encode(args[0]);
    cliOut(gbk::decode(pinyin::PinyinInitials(text)));
    cliOut(gbk::decode(pinyin::PinyinFull(text)));
    return 0;
}

// INDEXFILE is GBK, one entry a line as kind<TAB>word, lines ended by LF or CR LF.
int hintCommand(const QStringList& args)
{
    if (args.size() != 2) {
        cliError(QStringLiteral("usage: korvane-cli hint INDEXFILE QUERY"));
        return 2;
    }
    QFile file(args[0]);
    if (!file.open(QIODevice::ReadOnly)) {
        cliError(QStringLiteral("korvane-cli hint: cannot read ") + args[0]);
        return 1;
    }
    const QByteArray content = file.readAll();
    HintIndex index;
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
                         .arg(args[0]).arg(lineNumber));
            return 1;
        }
        index.Add(line.mid(tab + 1), kind);
    }
    for (const HintEntry& entry : index.Search(gbk::encode(args[1])))
        cliOut(QString::number(entry.kind) + QLatin1Char('\t') + gbk::decode(entry.word));
    return 0;
}

const CliCommand pinyinCli("pinyin", "pinyin TEXT", pinyinCommand);
const CliCommand hintCli("hint", "hint INDEXFILE QUERY", hintCommand);

} // namespace
