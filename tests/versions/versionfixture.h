// A writable copy of the fixture version tests/data/ver_mir: Chinese names, a folder with a
// full stop ("v1.85补丁"), a file without extension ("README") and folders whose letter case
// differs from the shortcuts ("mud2", "robot_def", "questdiary", "Map").
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

class VersionFixture {
public:
    VersionFixture()
    {
        const QString source = QStringLiteral(KORVANE_TEST_DATA "/ver_mir");
        m_root = m_dir.filePath(QStringLiteral("ver_mir"));
        QDir().mkpath(m_root);
        QDirIterator it(source, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = m_root + from.mid(source.size());
            if (it.fileInfo().isDir())
                QDir().mkpath(to);
            else
                QFile::copy(from, to);
        }
    }

    // The version root, native, without a trailing separator.
    QString root() const { return m_root; }
    QString path(const QString& relative) const { return m_root + QLatin1Char('/') + relative; }

private:
    QTemporaryDir m_dir;
    QString m_root;
};
