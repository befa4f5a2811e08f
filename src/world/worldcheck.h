// The world check: reads a version's map list, map files, spawns, NPCs, guards, start points,
// map quests and mini-maps, and finds what an operator would fix before the server starts:
// maps without a map file or defined twice, lines naming a map that is not defined, broken map
// links, places outside their map, NPCs, start points and link targets on cells that cannot be
// walked, NPC scripts that are missing, and spawned monsters Monster.DB does not have. A line whose map file cannot be read is not judged
// line by line; the check counts such lines for its summary.
#pragma once

#include "common/finding.h"
#include "filework/finding.h"
#include "filework/jobrunner.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <functional>

namespace world {

struct WorldCheck {
    QString refusal;                    // set when the folder is no version: nothing was checked
    QList<filework::Finding> findings;  // file by file (MapInfo.txt first), each in line order
    int unjudged = 0;                   // lines whose places were not checked: their map has no readable file
    QStringList filesRead;              // every world file and map file the check opened
    QString monstersUnchecked;          // why the spawns' monsters were not checked, empty when they were
    bool cancelled = false;
    int errors() const;
    int warnings() const;
};

// Checks the version at `versionPath` (native or "\" form). `cancelled`, when given, is asked
// between files.
WorldCheck CheckWorld(const QString& versionPath, const std::function<bool()>& cancelled = {});

// The findings in the shape of the window's results list "检查结果" (0-based lines), where
// the script check's findings are shown too.
QList<check::Finding> ToCheckFindings(const QList<filework::Finding>& findings);

// One line saying what the check found, for the end of a list of findings.
QString WorldSummary(const WorldCheck& check);

// The check as a job of one item (the version) for the job runner; the item's outcome carries
// the WorldCheck in `value`, and fails with the refusal when there is one.
filework::Job WorldCheckJob(const QString& versionPath);

} // namespace world

Q_DECLARE_METATYPE(world::WorldCheck)
