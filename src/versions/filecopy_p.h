// The copy of one file and the making of one folder for the copy engine: the system's own
// calls (filecopy_posix.cpp, filecopy_win.cpp); the walking, ordering and reporting are shared.
#pragma once

#include "filework/jobrunner.h"
#include "filework/writeguard.h"

#include <QString>

namespace versions::detail {

using filework::ItemOutcome;
using filework::JobControl;

// `source` copied over or beside `target`: a new file gets its name only once complete, an
// existing one is replaced through the atomic writer (refused per `scope` when it is read-only
// or a link out), and the modification time is kept as a Windows copy keeps it.
ItemOutcome copyOneFile(const QString& source, const QString& target,
                        const filework::WriteScope& scope, JobControl& control);

// One folder level; on failure `reason` says why.
bool makeFolder(const QString& path, QString* reason);

inline ItemOutcome failed(ItemOutcome outcome, const QString& reason)
{
    outcome.kind = ItemOutcome::Failed;
    outcome.reason = reason;
    return outcome;
}

inline ItemOutcome cancelledOutcome(ItemOutcome outcome)
{
    outcome.kind = ItemOutcome::Skipped;
    outcome.reason = QString::fromUtf8("已取消");
    return outcome;
}

} // namespace versions::detail
