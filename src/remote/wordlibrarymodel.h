// WordLibraryModel: the loaded word library as a list for the left pane's page "脚本词库":
// one row per command (its explanation and engine as the tip), narrowed by the text of
// "搜索框". The model reads the library it is given; call reload() after it changed.
#pragma once

#include "remote/wordentry.h"

#include <QAbstractListModel>

class WordLibraryModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit WordLibraryModel(const WordLibrary& library, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Shows only the entries whose command or explanation contains `text`.
    void setFilterText(const QString& text);
    void reload();

    // The entry shown in `row`, or null.
    const WordEntry* entryAt(int row) const;

private:
    const WordLibrary& m_library;
    QByteArray m_needle;
    QList<int> m_rows;
};
