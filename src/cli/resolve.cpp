// korvane-cli resolve VERSION DOCTITLE LINE: the editor's right-click rule on one line, as if
// the document titled DOCTITLE were current and VERSION were the version root.
#include "cli/command.h"

#include "editor/navigation.h"

namespace {

int resolve(const QStringList& args)
{
    if (args.size() != 3) {
        cliError(QStringLiteral("usage: korvane-cli resolve VERSION DOCTITLE LINE"));
        return 2;
    }
    // The terminal's line plays the editor's line: both arrive as UTF-8.
    const navigation::Jump jump =
        navigation::JumpFromEditorLine(args.at(2).toUtf8(), args.at(1), args.at(0));
    if (jump.kind == navigation::JumpKind::None) {
        cliOut(QStringLiteral("NONE"));
        return 0;
    }
    const QString kind = jump.kind == navigation::JumpKind::Call ? QStringLiteral("CALL")
                                                                  : QStringLiteral("TXT");
    cliOut(kind + QLatin1Char('\t') + navigation::NativeTarget(jump.target) + QLatin1Char('\t')
           + navigation::OpenPath(jump.target));
    return 0;
}

const CliCommand command("resolve", "resolve VERSION DOCTITLE LINE", resolve);

} // namespace
