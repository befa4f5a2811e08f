/*
 * Table tests for the two name checks: IsPlainName accepts a single name with no separators,
 * drive, colon, zero character or "." and ".." parts. SafeRelativePath turns a relative path into
 * one that stays inside a folder, or refuses it. Each case also checks that the reason is filled
 * exactly when the input is refused.
 */
#include "filework/outsidename.h"

#include "common/u8.h"

#include <QDir>

#include <gtest/gtest.h>

using filework::IsPlainName;
using filework::SafeRelativePath;

TEST(OutsideName, PlainNames)
{
    const struct {
        QString name;
        bool plain;
    } cases[] = {
        {u8("QManage.txt"), true},
        {u8("传奇编辑器.zip"), true},
        {u8("a..b.txt"), false},
        {u8("..."), false},
        {u8(".hidden"), true},
        {u8(""), false},
        {u8("."), false},
        {u8(".."), false},
        {u8("../x"), false},
        {u8("/abs"), false},
        {u8("C:\\x"), false},
        {u8("C:x"), false},
        {u8("a\\..\\..\\x"), false},
        {u8("a/./b"), false},
        {u8("a:b"), false},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false},
    };
    for (const auto& c : cases) {
        QString reason;
        // The reason is left empty when the name is accepted and filled when it is refused.
        EXPECT_EQ(IsPlainName(c.name, &reason), c.plain) << c.name.toStdString();
        EXPECT_EQ(reason.isEmpty(), c.plain) << c.name.toStdString();
    }
}

TEST(OutsideName, RelativePathsInsideAFolder)
{
    const struct {
        QString path;
        QString safe;  // empty: refused
    } cases[] = {
        {u8("Mir200/Envir/QManage.txt"), u8("Mir200/Envir/QManage.txt")},
        {u8("Mir200\\Envir\\Market_Def\\"), u8("Mir200/Envir/Market_Def")},
        {u8("a//b\\c"), u8("a/b/c")},
        {u8("a/./b"), u8("a/b")},
        {u8("版本/脚本.txt"), u8("版本/脚本.txt")},
        {u8("a..b/c"), {}},
        {u8("a/.../b"), {}},
        {u8("../x"), {}},
        {u8("a\\..\\..\\x"), {}},
        {u8("a/b/.."), {}},
        {u8("/abs"), {}},
        {u8("\\abs"), {}},
        {u8("\\\\host\\share\\x"), {}},
        {u8("C:\\x"), {}},
        {u8("C:x"), {}},
        {u8("a/b:c"), {}},
        {u8(""), {}},
        {u8("."), {}},
        {u8(".."), {}},
        {u8("./"), {}},
        {u8("a/") + QChar(0) + u8("/b"), {}},
    };
    for (const auto& c : cases) {
        QString reason;
        // The result is compared in native separators; either separator is taken in, doubled ones
        // and "." parts drop out and a trailing separator is cut, so "a//b\\c" gives "a/b/c"
        // ("a\\b\\c" on Windows).
        EXPECT_EQ(SafeRelativePath(c.path, &reason), QDir::toNativeSeparators(c.safe)) << c.path.toStdString();
        // Any ".." inside a part, even "a..b", refuses the whole path, as do drives, roots, host
        // shares, colons and a zero character.
        EXPECT_EQ(reason.isEmpty(), !c.safe.isEmpty()) << c.path.toStdString();
    }
}
