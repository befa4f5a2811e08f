// The script check on any bytes: it never reads past a line, every finding names a line of
// the text, and the line walk agrees with the line list. With a version's names (a map list and
// an item table made once), the name arguments of every line lie inside it.
#include "editor/gamenames.h"
#include "editor/scriptindex.h"
#include "editor/scriptmodel.h"
#include "fuzz.h"
#include "gamedb/paradoxfixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

const std::shared_ptr<const gamenames::GameNames>& versionNames()
{
    static QTemporaryDir dir;
    static const std::shared_ptr<const gamenames::GameNames> names = [] {
        fixture::Table items;
        items.columns = {{1, 14, "Name"}, {3, 2, "StdMode"}};
        items.rows = {{QString::fromUtf8("金创药(小)包"), 31}, {QString::fromUtf8("木剑"), 5}, {QStringLiteral("Sword"), 5}};
        write(dir.path() + QStringLiteral("/Mud2/DB/StdItems.DB"), fixture::build(items));
        write(dir.path() + QStringLiteral("/Mir200/Envir/MapInfo.txt"), gbk::lit("[3 盟重省 0]\r\n[MoonCave 月亮洞 0]\r\n"));
        return gamenames::GameNames::Read(dir.path());
    }();
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input in(data, size);
    const unsigned char choice = in.byte();
    const QByteArray text = in.rest();
    const qsizetype lines = script::Lines(text).size();
    int walked = 0;
    script::ForEachLine(text, [&](const QByteArray& line, int number) {
        FUZZ_CHECK(number == walked++);
        for (const gamenames::NameArgument& a : gamenames::NameArguments(line, choice & 4))
            FUZZ_CHECK(0 <= a.start && a.start < a.end && a.end <= line.size());
    });
    FUZZ_CHECK(walked == lines);

    script::CheckContext context;
    if (choice & 1)
        context.knownCommand = [](const QByteArray& command) { return command.size() % 2 == 0; };
    if (choice & 2)
        context.names = versionNames();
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
