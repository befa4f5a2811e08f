/*
 * Maps each check Kind to its text id and its Chinese title by a linear look-up in one table, and
 * builds the messages and ids the checks and the command line print. KindId and KindTitle both go
 * through textOf, so a kind's id and title always come from the same row.
 */
#include "common/finding.h"

#include "common/u8.h"

namespace check {

namespace {

struct KindText {
    Kind kind;
    const char* id;
    const char* title;
};

// One row per Kind. A kind left out of this table silently takes the first row's id and title.
constexpr KindText kTexts[] = {
    {Kind::UndefinedLabel, "undefined-label", "标签未定义"},
    {Kind::LabelMissingInCaller, "label-missing-in-caller", "调用脚本缺少标签"},
    {Kind::DuplicateLabel, "duplicate-label", "标签重复"},
    {Kind::CallFileMissing, "call-file-missing", "#CALL 文件不存在"},
    {Kind::CallLabelMissing, "call-label-missing", "#CALL 标签不存在"},
    {Kind::IfWithoutAction, "if-without-action", "#IF 没有动作"},
    {Kind::ElseWithoutIf, "else-without-if", "#ELSE 没有 #IF"},
    {Kind::UnknownCommand, "unknown-command", "未知命令"},
    {Kind::Unreadable, "unreadable", "无法读取"},
    {Kind::NotAScript, "not-a-script", "不是脚本"},
    {Kind::MapFileMissing, "map-file-missing", "地图文件缺失"},
    {Kind::MapDuplicate, "map-duplicate", "地图重复定义"},
    {Kind::MapUnknown, "map-unknown", "地图未定义"},
    {Kind::WorldLineMalformed, "world-line-malformed", "无法读懂的行"},
    {Kind::PlaceOutside, "place-outside", "坐标超出地图"},
    {Kind::PlaceBlocked, "place-blocked", "位于不可行走处"},
    {Kind::NpcScriptMissing, "npc-script-missing", "NPC脚本缺失"},
    {Kind::UnknownItem, "unknown-item", "未知物品"},
    {Kind::UnknownMonster, "unknown-monster", "未知怪物"},
};

const KindText& textOf(Kind kind)
{
    // A linear scan is enough for nineteen rows.
    for (const KindText& text : kTexts) {
        if (text.kind == kind)
            return text;
    }
    return kTexts[0];
}

} // namespace

QString KindId(Kind kind) { return QString::fromLatin1(textOf(kind).id); }

QString KindTitle(Kind kind) { return u8(textOf(kind).title); }

QString UnknownNameMessage(Kind kind, const QString& name, const QString& suggestion)
{
    // Any kind other than UnknownMonster or MapUnknown gets the item wording, UnknownItem
    // included.
    const char* what = kind == Kind::UnknownMonster ? "未知怪物“%1”" : kind == Kind::MapUnknown ? "未知地图“%1”" : "未知物品“%1”";
    QString message = u8(what).arg(name);
    // An empty suggestion adds no question, so the message ends after the name.
    if (!suggestion.isEmpty())
        message += u8("，是否应为“%1”").arg(suggestion);
    return message;
}

QString SeverityId(Severity severity)
{
    // Any severity other than Error prints as "warning".
    return severity == Severity::Error ? QStringLiteral("error") : QStringLiteral("warning");
}

} // namespace check
