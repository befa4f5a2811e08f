// korvane-cli pinyin TEXT: the pinyin initials and the full pinyin of TEXT.
#include "cli/command.h"

#include "common/gbk.h"
#include "common/pinyin.h"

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

const CliCommand pinyinCli("pinyin", "pinyin TEXT", pinyinCommand);

} // namespace
