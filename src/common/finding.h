// One finding of a check over a version's text files (the script check, the world check, and
// the name checks that read the game database): where it is, what kind it is, how bad it is, and what to say.
// Kinds have stable text ids, so a command-line summary or a saved filter survives new kinds.
#pragma once

#include <QString>

namespace check {

enum class Severity {
    Error,    // fails on a live server
    Warning,  // probably a mistake
};

enum class Kind {
    UndefinedLabel,        // a jump to a label no script that runs this line defines
    LabelMissingInCaller,  // a called file's jump that only some of its callers define
    DuplicateLabel,        // a label defined twice in one { } block
    CallFileMissing,       // #CALL names a file that does not exist
    CallLabelMissing,      // #CALL names a label its file does not define
    IfWithoutAction,       // #IF not followed by #ACT, #ELSEACT, #SAY or #ELSESAY
    ElseWithoutIf,         // #ELSEACT or #ELSESAY in a section without #IF
    UnknownCommand,        // a command the word library does not know
    Unreadable,            // the file could not be read
    NotAScript,            // a binary file was given to the check; it was not checked
    // The world check (maps, spawns, NPCs, links):
    MapFileMissing,        // a map without a readable .map file
    MapDuplicate,          // a map defined twice in MapInfo
    MapUnknown,            // a line naming a map MapInfo does not define
    WorldLineMalformed,    // a world list's line that cannot be read
    PlaceOutside,          // a place outside its map's width and height
    PlaceBlocked,          // an NPC, start point or link target on a cell that cannot be walked
    NpcScriptMissing,      // an NPC whose script file is missing
};

struct Finding {
    int line = 0;  // 0-based
    QString message;
    Kind kind = Kind::Unreadable;
    Severity severity = Severity::Error;
    QString file;  // native path; empty for the unsaved current document
};

// "undefined-label", "duplicate-label", ...: never changed once released.
QString KindId(Kind kind);
// The kind as the check window names it ("标签未定义", ...).
QString KindTitle(Kind kind);
// "error" or "warning", as the command line prints it.
QString SeverityId(Severity severity);

constexpr Kind kAllKinds[] = {
    Kind::UndefinedLabel, Kind::LabelMissingInCaller, Kind::DuplicateLabel, Kind::CallFileMissing,
    Kind::CallLabelMissing, Kind::IfWithoutAction, Kind::ElseWithoutIf, Kind::UnknownCommand,
    Kind::Unreadable, Kind::NotAScript, Kind::MapFileMissing, Kind::MapDuplicate, Kind::MapUnknown,
    Kind::WorldLineMalformed, Kind::PlaceOutside, Kind::PlaceBlocked, Kind::NpcScriptMissing,
};

} // namespace check
