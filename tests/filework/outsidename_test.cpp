#include "filework/outsidename.h"

#include <gtest/gtest.h>

using filework::IsPlainName;
using filework::SafeRelativePath;

namespace {
QString utf8(const char* text) { return QString::fromUtf8(text); }
}

TEST(OutsideName, PlainNames)
{
    const struct {
        QString name;
        bool plain;
    } cases[] = {
        {utf8("QManage.txt"), true},
        {utf8("传奇编辑器.zip"), true},
        {utf8("a..b.txt"), false},
        {utf8("..."), false},
        {utf8(".hidden"), true},
        {utf8(""), false},
        {utf8("."), false},
        {utf8(".."), false},
        {utf8("../x"), false},
        {utf8("/abs"), false},
        {utf8("C:\\x"), false},
        {utf8("C:x"), false},
        {utf8("a\\..\\..\\x"), false},
        {utf8("a/./b"), false},
        {utf8("a:b"), false},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false},
    };
    for (const auto& c : cases) {
        QString reason;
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
        {utf8("Mir200/Envir/QManage.txt"), utf8("Mir200/Envir/QManage.txt")},
        {utf8("Mir200\\Envir\\Market_Def\\"), utf8("Mir200/Envir/Market_Def")},
        {utf8("a//b\\c"), utf8("a/b/c")},
        {utf8("a/./b"), utf8("a/b")},
        {utf8("版本/脚本.txt"), utf8("版本/脚本.txt")},
        {utf8("a..b/c"), {}},
        {utf8("a/.../b"), {}},
        {utf8("../x"), {}},
        {utf8("a\\..\\..\\x"), {}},
        {utf8("a/b/.."), {}},
        {utf8("/abs"), {}},
        {utf8("\\abs"), {}},
        {utf8("\\\\host\\share\\x"), {}},
        {utf8("C:\\x"), {}},
        {utf8("C:x"), {}},
        {utf8("a/b:c"), {}},
        {utf8(""), {}},
        {utf8("."), {}},
        {utf8(".."), {}},
        {utf8("./"), {}},
        {utf8("a/") + QChar(0) + utf8("/b"), {}},
    };
    for (const auto& c : cases) {
        QString reason;
        EXPECT_EQ(SafeRelativePath(c.path, &reason), c.safe) << c.path.toStdString();
        EXPECT_EQ(reason.isEmpty(), !c.safe.isEmpty()) << c.path.toStdString();
    }
}
