// The script check on any bytes: it never reads past a line, every finding names a line of
// the text, and the line walk agrees with the line list.
#include "editor/scriptindex.h"
#include "editor/scriptmodel.h"
#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input in(data, size);
    const unsigned char choice = in.byte();
    const QByteArray text = in.rest();
    const qsizetype lines = script::Lines(text).size();
    int walked = 0;
    script::ForEachLine(text, [&](const QByteArray&, int number) { FUZZ_CHECK(number == walked++); });
    FUZZ_CHECK(walked == lines);

    script::CheckContext context;
    if (choice & 1)
        context.knownCommand = [](const QByteArray& command) { return command.size() % 2 == 0; };
    for (const script::Finding& finding : script::CheckScript(text, context))
        FUZZ_CHECK(finding.line >= 0 && finding.line < lines);
    const script::ScriptShape shape = script::ShapeOf(text, QString());
    for (const script::ScriptShape::Label& label : shape.labels) {
        const auto [first, last] = shape.unit(label.key);
        FUZZ_CHECK(first >= 0 && first <= label.line && first <= last);
        FUZZ_CHECK(shape.unitsAt(first).contains(label.key));
    }
    return 0;
}
