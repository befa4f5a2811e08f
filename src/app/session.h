// The session that comes back at the next start: the window's place and size, both splitter
// positions, the open documents with their carets, the current tab, the colouring choice and
// whether autocomplete from the word library was on, and where the user left the tool windows.
// Kept in "session.ini" in the data folder, apart from config.dat.
#pragma once

#include <QHash>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

struct SessionDocument {
    QString path;   // native
    long caret = 0;
};

struct SessionState {
    QRect geometry;            // empty: never stored
    bool maximized = false;
    int leftPaneWidth = -1;    // -1: not stored
    int bottomPaneHeight = -1;
    QList<SessionDocument> documents;
    int currentDocument = -1;  // index into documents
    bool scriptColouring = false;
    bool colouringChosen = false;  // false: the user never chose, the standard look stays
    bool wordLibraryOn = false;    // "使用词库" was on: it is switched on again (the library loads)
    QHash<QString, QPoint> toolWindows; // where the user left each tool window, by its objectName
};

// The session file of a data folder.
QString SessionFilePath(const QString& dataFolder);

SessionState LoadSession(const QString& file);
// False when the file could not be written.
bool SaveSession(const QString& file, const SessionState& state);

// The column layout of the database window's tables (QHeaderView states by table file name),
// kept in the same file in a section of its own.
QHash<QString, QByteArray> LoadTableHeaders(const QString& file);
bool SaveTableHeaders(const QString& file, const QHash<QString, QByteArray>& headers);
