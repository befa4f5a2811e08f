// The version's names where the editor works: GameNamesSource keeps the names of the current
// version, read off the user-interface thread once per version and again when a file they came
// from changed; GameNameHinter makes the hint list offer them in the argument of GIVE, MONGEN,
// MAPMOVE... and in the lines of a "[goods]" list.
#pragma once

#include "editor/autocomplete.h"
#include "editor/gamenames.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class CodeEditor;

class GameNamesSource : public QObject {
    Q_OBJECT
public:
    using VersionPath = std::function<QString()>;
    explicit GameNamesSource(VersionPath versionPath, QObject* parent = nullptr);

    // The names of the current version; null while they are being read. The first call for a
    // version starts reading them; names whose files changed since are read again, the old ones
    // serving meanwhile.
    std::shared_ptr<const gamenames::GameNames> current();
    // The names of the current version as its files are now, read on the calling thread when
    // they are not at hand: the script check must not go without them.
    std::shared_ptr<const gamenames::GameNames> now();

signals:
    // Names came in from a reading off the user-interface thread.
    void namesRead();

private:
    void startReading(const QString& versionPath);

    VersionPath m_versionPath;
    std::shared_ptr<const gamenames::GameNames> m_names;
    QString m_reading;          // the version being read, empty when none is
    QElapsedTimer m_lastLook;   // since the names' files were last looked at
};

// The hinter Autocomplete asks where the caret stands in a name argument.
Autocomplete::ArgumentHinter GameNameHinter(CodeEditor& editor, GameNamesSource& source);
