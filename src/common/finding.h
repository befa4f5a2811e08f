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
    // Names the game database does not know (a map MapInfo does not define is MapUnknown):
    UnknownItem,           // an item StdItems.DB does not have, nor the money names
    UnknownMonster,        // a monster Monster.DB does not have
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
// What the checks say of a name the version does not know (kind UnknownItem, UnknownMonster or
// MapUnknown): "未知物品“金创药（小）包”，是否应为“金创药(小)包”", the question only with a
// suggestion.
QString UnknownNameMessage(Kind kind, const QString& name, const QString& suggestion);
// "error" or "warning", as the command line prints it.
QString SeverityId(Severity severity);

constexpr Kind kAllKinds[] = {
    Kind::UndefinedLabel, Kind::LabelMissingInCaller, Kind::DuplicateLabel, Kind::CallFileMissing,
    Kind::CallLabelMissing, Kind::IfWithoutAction, Kind::ElseWithoutIf, Kind::UnknownCommand,
    Kind::Unreadable, Kind::NotAScript, Kind::MapFileMissing, Kind::MapDuplicate, Kind::MapUnknown,
    Kind::WorldLineMalformed, Kind::PlaceOutside, Kind::PlaceBlocked, Kind::NpcScriptMissing,
    Kind::UnknownItem, Kind::UnknownMonster,
};

} // namespace check
