// The script check over a whole version: every NPC, quest and map script, read and checked on
// worker threads, findings in the order the scripts are listed.
#pragma once

#include "editor/scriptmodel.h"
#include "filework/jobrunner.h"

#include <QMetaType>
#include <QStringList>

namespace scriptcheck {

// The scripts of a version that the check reads: every ".txt" file below the folders
// Mir200\Envir\Market_Def, QuestDiary, MapQuest_Def and Robot_Def (found ignoring letter
// case), each folder's files before its subfolders, in the order Windows lists them.
QStringList VersionScripts(const QString& versionPath);

// A job that checks `scripts` (native paths). Each item's outcome carries its findings
// (QList<script::Finding>) in `value`; a script that cannot be read fails with the reason.
filework::Job CheckScriptsJob(QStringList scripts, script::CheckContext context);

} // namespace scriptcheck

Q_DECLARE_METATYPE(QList<script::Finding>)
