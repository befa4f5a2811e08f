// The script check over a whole version: every NPC, quest and map script, read and checked on
// worker threads, findings in the order the scripts are listed. Before the first script is
// checked, the lister reads every script of the version once for its labels and #CALLs, so a
// called file is checked against the scripts that call it.
#pragma once

#include "editor/scriptindex.h"
#include "editor/scriptmodel.h"
#include "filework/jobrunner.h"

#include <QMetaType>
#include <QStringList>

namespace scriptcheck {

using script::VersionScripts;

// A job that checks `scripts` (native paths). Each item's outcome carries its findings
// (QList<script::Finding>) in `value`; a script that cannot be read, or is not text, gives one
// finding that says so. Without an index in `context`, one is built from the version's
// scripts and `scripts`.
filework::Job CheckScriptsJob(QStringList scripts, script::CheckContext context);

} // namespace scriptcheck

Q_DECLARE_METATYPE(QList<script::Finding>)
