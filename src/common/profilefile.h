// ProfileFile: INI files read and written key by key with the Windows profile semantics, on
// GBK bytes. Section and key names compare ignoring ASCII case; values are trimmed of blanks
// on reading and cut to 10239 bytes; writing touches only the key's own line; nothing is cached.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class ProfileFile {
public:
    explicit ProfileFile(const QString& path) : m_path(path) {}

    const QString& path() const { return m_path; }

    // Raw GBK interface.
    QByteArray readBytes(const QByteArray& section, const QByteArray& key,
                         const QByteArray& defaultValue = QByteArray()) const;
    // A value writes or replaces the key (an empty value writes "key="); no value removes it.
    // A key name that keyNameProblem() refuses is never written.
    bool writeBytes(const QByteArray& section, const QByteArray& key,
                    const std::optional<QByteArray>& value);

    // QString interface: converted through GBK.
    QString read(const QString& section, const QString& key,
                 const QString& defaultValue = QString()) const;
    bool write(const QString& section, const QString& key, const QString& value);
    bool remove(const QString& section, const QString& key);

    // False when the file exists but cannot be read (a missing file reads as holding no keys).
    bool readable() const;

    // The same rules on a file's bytes held in memory, so a change of many keys is computed
    // first and written once. False when the file exists but cannot be read; a missing file
    // gives no bytes and `exists` false.
    bool load(QByteArray* data, bool* exists = nullptr) const;
    // The value of a key in `data`; `found` tells an absent key from an empty value.
    static QByteArray valueIn(const QByteArray& data, const QByteArray& section, const QByteArray& key,
                              bool* found = nullptr);
    // writeBytes on `data`; false (and `data` unchanged) where writeBytes would refuse.
    static bool setValueIn(QByteArray& data, const QByteArray& section, const QByteArray& key,
                           const std::optional<QByteArray>& value);
    // Every key a lookup reaches (the first section of a name, the first key of a name in it),
    // in file order, with its trimmed value.
    struct Entry {
        QByteArray section;
        QByteArray key;
        QByteArray value;
    };
    static QList<Entry> entriesIn(const QByteArray& data);

    // Why `key` cannot be written as a key that reads back under the same name (it begins
    // with "[" or ";", holds "=" or a line break, begins or ends with a blank, or is empty);
    // empty when it can.
    static QString keyNameProblem(const QByteArray& key);

    static constexpr int kMaxValueBytes = 10239;

private:
    QString m_path;
};
