/*
 * Checks that TableEditor changes one field of a fixture item table in place on disk, keeps a
 * backup of the table as the session first found it, and undoes changes back to the original
 * bytes. It also checks that a refused value, a failed or blocked write, a file changed on disk
 * since it was read, or a link where the backup goes leaves the file as it was. SetUp writes a
 * freshly built table into a temporary folder and opens it, so editor, path and original start out
 * holding the same bytes.
 */
#include "gamedb/gamedbfixtures.h"
#include "common/atomicfile.h"
#include "gamedb/tableeditor.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>

using gamedb::TableEditor;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The offsets at which two files of the same size differ.
QList<qsizetype> differences(const QByteArray& a, const QByteArray& b)
{
    // Only the shared length is scanned, so a size change is caught by the separate size check.
    // For example, "abc" against "abd" gives {2}.
    QList<qsizetype> at;
    for (qsizetype i = 0; i < qMin(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            at.append(i);
    return at;
}

class TableEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.path() + QStringLiteral("/StdItems.DB");
        original = fixture::build(fixture::itemTable());
        // The file must exist before open(), and original keeps its bytes for the later
        // comparisons.
        writeBytes(path, original);
        QString error;
        ASSERT_TRUE(editor.open(path, &error)) << error.toStdString();
    }
    // Restores owner write permission so QTemporaryDir can delete the folder after the
    // read-only-folder test takes that permission away.
    void TearDown() override { QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }

    QTemporaryDir dir;
    QString path;
    QByteArray original;
    TableEditor editor;
};

} // namespace

TEST_F(TableEditorTest, ChangesOnlyTheFieldsBytesAndUndoRestoresThem)
{
    struct Case {
        int record;
        int field;
        const char* text;
    };
    // A name, each number type, a blank, and a name that fills the field exactly.
    for (const Case& c : QList<Case>{{0, 1, "金创药(中)包"}, {2, 3, "5000"}, {0, 4, "-2.5"},
                                     {2, 5, "True"}, {0, 3, ""}, {3, 1, fixture::kFullName}}) {
        // Read again for each case, because each edit builds on the file the previous case left.
        const QByteArray before = readBytes(path);
        QString message;
        ASSERT_TRUE(editor.setValue(c.record, c.field, u(c.text), &message)) << message.toStdString();
        const QByteArray after = readBytes(path);
        // Fields have a fixed width, so a valid edit never changes the file's size.
        ASSERT_EQ(after.size(), before.size());
        // Every differing byte must lie in [start, start + field size). A byte outside that range
        // means a neighbouring field or the header was touched.
        const qsizetype start = editor.table().fieldOffset(c.record, c.field);
        const qsizetype end = start + editor.table().fields()[c.field].size;
        for (qsizetype at : differences(before, after))
            EXPECT_TRUE(at >= start && at < end) << c.text << " changed byte " << at;
        // Each case must change at least one byte, so each value has to differ from the one
        // already stored.
        EXPECT_FALSE(differences(before, after).isEmpty()) << c.text;
        EXPECT_EQ(editor.table().text(c.record, c.field), c.text == u("True") ? u("True") : u(c.text));
        // The in-memory table and the file must stay byte-for-byte equal after each write.
        EXPECT_EQ(editor.table().bytes(), after);
    }
    // The backup is the table as the session found it, however many changes followed.
    EXPECT_EQ(readBytes(TableEditor::backupPath(path)), original);
    // There were six successful edits, so this loop runs six undos.
    while (editor.canUndo()) {
        QString message;
        ASSERT_TRUE(editor.undo(&message)) << message.toStdString();
    }
    EXPECT_EQ(readBytes(path), original);
    // With nothing left to undo, undo() returns false and accepts a null message.
    EXPECT_FALSE(editor.undo(nullptr));
}

TEST_F(TableEditorTest, RefusedValuesChangeNothingAndNameTheField)
{
    for (auto [field, text, name] : {std::tuple{1, "超级金创药大包大", "Name"}, {2, "40000", "StdMode"},
                                     {3, "x", "Price"}}) {
        QString message;
        EXPECT_FALSE(editor.setValue(0, field, u(text), &message));
        EXPECT_TRUE(message.contains(u(name))) << message.toStdString();
    }
    // A refused value is never written, so no backup is made and no undo step is recorded.
    EXPECT_EQ(readBytes(path), original);
    EXPECT_FALSE(QFile::exists(TableEditor::backupPath(path)));
    EXPECT_FALSE(editor.canUndo());
}

// A disk that fills up part way through the temporary file.
qint64 diskFull(int, const char*, qint64 size)
{
    // errno is set so that the editor's message can report the full disk.
    errno = ENOSPC;
    // A large write gets 10 bytes through and a small one fails. For example, 4096 gives 10, and 5
    // gives -1.
    return size > 10 ? 10 : -1;
}

TEST_F(TableEditorTest, AFailedWriteLeavesTheTableAndSaysSo)
{
    QString message;
    atomicfile::SetWriteFunctionForTests(&diskFull);
    EXPECT_FALSE(editor.setValue(0, 3, QStringLiteral("99"), &message));
    // The hook is cleared straight away so later writes in this process go to disk normally.
    atomicfile::SetWriteFunctionForTests(nullptr);
    EXPECT_TRUE(message.contains(u("未改动"))) << message.toStdString();
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_TRUE(message.contains(u("磁盘已满"))) << message.toStdString();
    EXPECT_EQ(readBytes(path), original);
    EXPECT_EQ(editor.table().bytes(), original);
    EXPECT_FALSE(editor.canUndo());
}

TEST_F(TableEditorTest, AReadOnlyFolderLeavesTheTableAndSaysSo)
{
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    QFile probe(dir.filePath(QStringLiteral("probe")));
    // If a file can still be created in the now read-only folder, permissions do not apply to this
    // user. The folder's mode is restored and the test is skipped.
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "this user writes into read-only folders (root)";
    }
    QString message;
    EXPECT_FALSE(editor.setValue(0, 3, QStringLiteral("99"), &message));
    EXPECT_TRUE(message.contains(u("未改动"))) << message.toStdString();
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_EQ(readBytes(path), original);
    EXPECT_FALSE(editor.canUndo());
}

TEST_F(TableEditorTest, RefusesToWriteOverATableChangedSinceItWasRead)
{
    QByteArray other = original;
    // One byte changes and the size stays the same, so the editor has to notice the change from
    // more than the file's length.
    other[3000] = 'Z';
    QThread::msleep(20);
    writeBytes(path, other);
    QString message;
    EXPECT_FALSE(editor.setValue(0, 3, QStringLiteral("99"), &message));
    EXPECT_TRUE(message.contains(u("改动"))) << message.toStdString();
    // The outside change must survive untouched.
    EXPECT_EQ(readBytes(path), other);
}

TEST_F(TableEditorTest, ANewSessionReplacesTheBackup)
{
    QString message;
    ASSERT_TRUE(editor.setValue(0, 3, QStringLiteral("1"), &message));
    const QByteArray afterFirst = readBytes(path);
    // A second session opens the already-edited file, so its backup holds afterFirst rather than
    // original.
    TableEditor second;
    ASSERT_TRUE(second.open(path, &message));
    ASSERT_TRUE(second.setValue(0, 3, QStringLiteral("2"), &message));
    EXPECT_EQ(readBytes(TableEditor::backupPath(path)), afterFirst);
}

TEST_F(TableEditorTest, NeverWritesThroughALink)
{
    // A backup name that points elsewhere would otherwise overwrite the file it points to.
    const QString elsewhere = dir.path() + QStringLiteral("/elsewhere.txt");
    writeBytes(elsewhere, "keep");
    // The link sits exactly where the editor would write the backup.
    ASSERT_TRUE(QFile::link(elsewhere, TableEditor::backupPath(path)));
    QString message;
    EXPECT_FALSE(editor.setValue(0, 3, QStringLiteral("99"), &message));
    EXPECT_TRUE(message.contains(u("符号链接"))) << message.toStdString();
    EXPECT_EQ(readBytes(elsewhere), QByteArray("keep"));
    EXPECT_EQ(readBytes(path), original);
}
