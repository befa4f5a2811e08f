// Navigation's reading of the caret's line: any line, any document title kind, any version
// path. A line that refers to a file names it.
#include "editor/navigation.h"
#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input in(data, size);
    const unsigned char choice = in.byte();
    const QByteArray versionPath = in.piece();
    const QByteArray line = in.rest();
    static const QString titles[] = {QStringLiteral("MerChant.txt"), QStringLiteral("Q001.txt"),
                                     QStringLiteral("新建文件"), QString()};
    const navigation::Jump jump = navigation::ComputeJump(line, titles[choice % 4], versionPath);
    if (jump.kind != navigation::JumpKind::None)
        FUZZ_CHECK(!jump.target.isEmpty());
    navigation::ResolveRelative(line, versionPath);
    navigation::TextBetween(line, versionPath.left(3), versionPath.mid(3, 3));
    navigation::JumpFromEditorLine(line, titles[choice % 4], QString::fromUtf8(versionPath));
    return 0;
}
