// One thing a check of a version found, in the shape every check shares (the script check, the
// world check, the game-database name checks), so one results list shows them all and the
// command line prints them alike: "path:line: error: message".
#pragma once

#include <QString>

namespace filework {

struct Finding {
    enum class Severity {
        Error,   // will fail on a live server
        Warning, // probably a mistake
    };
    QString path;     // native path of the file; empty for a finding about the document shown
    int line = 0;     // 1-based; 0 when it concerns the whole file
    QString kind;     // a stable id ("label.undefined", "map.unknown", ...), for filters and summaries
    Severity severity = Severity::Error;
    QString message;  // the text shown, without path and line
};

inline const char* severityWord(Finding::Severity s)
{
    return s == Finding::Severity::Error ? "error" : "warning";
}

} // namespace filework
