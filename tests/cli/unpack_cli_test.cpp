// korvane-cli unpack killed at random moments, again and again: every file of the version is
// its old bytes or the archive's (or not there yet, when the archive adds it), and what a
// killed run left behind is cleared by the next run.
#include "common/atomicfile.h"
#include "common/u8.h"
#include "support/clirun.h"
#include "support/testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

void writeFileIn(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    writeBytes(path, bytes);
}

QByteArray script(int file, const char* version)
{
    QByteArray text;
    for (int line = 0; line < 400; ++line)
        text += "[@main" + QByteArray::number(line) + "]\r\n#SAY\r\n" + version + " " + QByteArray::number(file) + "\r\n";
    return text;
}

TEST(UnpackCli, KilledAtRandomLeavesEachFileOldOrNew)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(u8("engine.zip"));
    const QString version = dir.filePath(u8("ver"));
    const QString source = dir.filePath(u8("package"));
    for (int i = 0; i < 120; ++i) {
        const QString name = QStringLiteral("Mir200/Envir/s%1.txt").arg(i);
        writeFileIn(source + QLatin1Char('/') + name, script(i, "new"));
        if (i % 2 == 0)
            writeFileIn(version + QLatin1Char('/') + name, script(i, "old"));
    }
    // Made by another program, as engine packages are.
    QProcess zip;
    zip.setWorkingDirectory(source);
    zip.start(QStringLiteral("/usr/bin/python3"),
              {u8("-c"), u8("import os, sys, zipfile\n"
                            "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                            "    for d, _, fs in sorted(os.walk('Mir200')):\n"
                            "        for f in sorted(fs): z.write(os.path.join(d, f))\n"),
               archive});
    ASSERT_TRUE(zip.waitForFinished(60000));
    ASSERT_EQ(zip.exitCode(), 0) << zip.readAllStandardError().toStdString();

    QElapsedTimer clock;
    clock.start();
    {
        QTemporaryDir scratch;
        ASSERT_EQ(runCli({u8("unpack"), archive, scratch.path()}).status, 0);
    }
    const qint64 oneRunUs = clock.nsecsElapsed() / 1000;

    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    SCOPED_TRACE(QStringLiteral("seed %1, one run %2 us").arg(seed).arg(oneRunUs).toStdString());
    const QString prefix = QLatin1String(atomicfile::kTemporaryPrefix);
    const QString folder = version + u8("/Mir200/Envir");
    // A run killed before it wrote anything clears nothing: leftovers of any killed run may
    // still be there until a run writes into the folder, but never one of a live process.
    QStringList killed;
    for (int round = 0; round < 30; ++round) {
        QProcess child;
        child.start(QStringLiteral(KORVANE_CLI), {u8("unpack"), archive, version});
        ASSERT_TRUE(child.waitForStarted());
        killed << prefix + QString::number(child.processId()) + u8("-");
        QThread::usleep(random.bounded(quint32(oneRunUs + oneRunUs / 2 + 1)));
        child.kill();
        child.waitForFinished();
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
            if (name.startsWith(prefix)) {
                EXPECT_TRUE(std::any_of(killed.cbegin(), killed.cend(), [&](const QString& p) { return name.startsWith(p); }))
                    << name.toStdString();
                continue;
            }
            const int i = name.mid(1, name.size() - 5).toInt();
            const QByteArray bytes = readBytes(folder + QLatin1Char('/') + name);
            EXPECT_TRUE(bytes == script(i, "new") || (i % 2 == 0 && bytes == script(i, "old")))
                << "round " << round << ": " << name.toStdString();
        }
        // The next round starts from the old version again, half of it there.
        for (int i = 0; i < 120; i += 2)
            writeBytes(folder + QStringLiteral("/s%1.txt").arg(i), script(i, "old"));
    }
    ASSERT_EQ(runCli({u8("unpack"), archive, version}).status, 0);
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left.size(), 120) << left.filter(prefix).join(u8(" ")).toStdString();
    for (int i = 0; i < 120; ++i)
        EXPECT_EQ(readBytes(folder + QStringLiteral("/s%1.txt").arg(i)), script(i, "new"));
}

} // namespace
