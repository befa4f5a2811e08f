// The labels the game engine answers itself (merchant windows, input boxes, castle commands),
// read from the table data/enginelabels.txt, which names its sources. A jump to one of them
// needs no section in the script.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace script {

struct EngineLabel {
    QByteArray label;     // upper-cased, with its "@"s; without the trailing "*" of a prefix
    bool prefix = false;  // "@@InPutInteger*": any label that starts so
    QStringList engines;  // empty: every engine family
    QByteArray role;      // merchant, castle, input, dialog, system
};

// The table, parsed once. Lines that do not parse are left out.
const QList<EngineLabel>& EngineLabels();

// Parses the table's text (UTF-8); exposed for the tests of the table's format.
QList<EngineLabel> ParseEngineLabels(const QByteArray& table);

// True when the engine family `engine` ("GOM", "GEE", ...; empty: any) answers a jump to
// `label` (GBK or UTF-8 bytes, any letter case, with its "@") itself.
bool EngineAnswers(const QByteArray& label, const QString& engine = QString());

} // namespace script
