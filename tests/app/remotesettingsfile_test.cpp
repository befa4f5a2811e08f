// The run's remote settings: read from remote.ini once, read again when the file changes.
#include "app/remotesettingsfile.h"
#include "support/testfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray websiteFile(const char* url) { return QByteArray("[website]\r\nurl=") + url + "\r\n"; }

class RemoteSettingsFileTest : public ::testing::Test {
protected:
    QString path() const { return QDir(dir.path()).filePath(RemoteSettings::fileName()); }
    // Sets the file's modification time to a fixed point, so the test decides which writes
    // look alike to the file system.
    void stamp(qint64 seconds)
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(base.addSecs(seconds), QFileDevice::FileModificationTime));
    }

    QTemporaryDir dir;
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
};

TEST_F(RemoteSettingsFileTest, FollowsTheFileAsItAppearsChangesAndGoes)
{
    const QString builtIn = RemoteSettings::builtIn().websiteUrl;
    RemoteSettingsFile settings(dir.path());
    EXPECT_EQ(settings.current().websiteUrl, builtIn);

    writeBytes(path(), websiteFile("http://first.example"));
    stamp(100);
    EXPECT_EQ(settings.current().websiteUrl, QStringLiteral("http://first.example"));

    // Same size, another time: read again.
    writeBytes(path(), websiteFile("http://other.example"));
    stamp(50);
    EXPECT_EQ(settings.current().websiteUrl, QStringLiteral("http://other.example"));

    // Another size within the same second: read again.
    writeBytes(path(), websiteFile("http://longer-name.example"));
    stamp(50);
    EXPECT_EQ(settings.current().websiteUrl, QStringLiteral("http://longer-name.example"));

    ASSERT_TRUE(QFile::remove(path()));
    EXPECT_EQ(settings.current().websiteUrl, builtIn);
}

TEST_F(RemoteSettingsFileTest, AnUnchangedFileIsNotReadAgain)
{
    writeBytes(path(), websiteFile("http://first.example"));
    stamp(100);
    RemoteSettingsFile settings(dir.path());
    const RemoteSettings& first = settings.current();
    EXPECT_EQ(first.websiteUrl, QStringLiteral("http://first.example"));

    // The same size and time as before: the settings in hand stay (the file is looked at,
    // not parsed).
    writeBytes(path(), websiteFile("http://again.example"));
    stamp(100);
    const RemoteSettings& second = settings.current();
    EXPECT_EQ(&second, &first);
    EXPECT_EQ(second.websiteUrl, QStringLiteral("http://first.example"));
}

} // namespace
