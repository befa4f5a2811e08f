/*
 * Reads the table of labels the engine answers itself from a Qt resource, and tells whether a jump
 * target is one of them. ParseEngineLabels turns each line into an EngineLabel, EngineLabels
 * parses the resource once and keeps the list, and EngineAnswers matches a label against that
 * list.
 */
#include "editor/enginelabels.h"

#include "common/gbktext.h"

#include <QFile>

// The table lives in this static library's resources; naming it here keeps it linked in.
static void initEngineLabels() { Q_INIT_RESOURCE(enginelabels); }

namespace script {

QList<EngineLabel> ParseEngineLabels(const QByteArray& table)
{
    QList<EngineLabel> labels;
    for (const QByteArray& raw : table.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Runs of whitespace become single spaces before the split. A line needs an "@" label, an
        // engine field and a role, and any further fields are ignored: "@@InPutInteger* GOM,GEE
        // input" gives the prefix label "@@INPUTINTEGER", engines GOM and GEE, role input.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3 || !fields[0].startsWith('@') || fields[0].size() < 2)
            continue;
        EngineLabel label;
        label.label = gbktext::AsciiUpper(fields[0]);
        if (label.label.endsWith('*')) {
            label.prefix = true;
            label.label.chop(1);
        }
        if (fields[1] != "*") {
            for (const QByteArray& engine : fields[1].split(','))
                label.engines.append(QString::fromLatin1(engine).toUpper());
        }
        label.role = fields[2];
        labels.append(label);
    }
    return labels;
}

const QList<EngineLabel>& EngineLabels()
{
    static const QList<EngineLabel> labels = [] {
        initEngineLabels();
        QFile file(QStringLiteral(":/script/enginelabels.txt"));
        // An unreadable resource leaves the list empty, so EngineAnswers returns false for every
        // label.
        return file.open(QIODevice::ReadOnly) ? ParseEngineLabels(file.readAll()) : QList<EngineLabel>();
    }();
    return labels;
}

bool EngineAnswers(const QByteArray& label, const QString& engine)
{
    const QByteArray upper = gbktext::AsciiUpper(label);
    const QString family = engine.trimmed().toUpper();
    for (const EngineLabel& known : EngineLabels()) {
        if (!(known.prefix ? upper.startsWith(known.label) : upper == known.label))
            continue;
        // A label may have several lines for different engines, so an engine mismatch lets the
        // loop go on; an empty family matches any line.
        if (known.engines.isEmpty() || family.isEmpty() || known.engines.contains(family))
            return true;
    }
    return false;
}

} // namespace script
