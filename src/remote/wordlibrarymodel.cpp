/*
 * Presents a filtered view of a WordLibrary held by reference. m_rows holds the library positions
 * that WordLibraryRules::filter selected, and rowCount, data and entryAt map model rows through
 * it. The library must outlive the model, and reload must follow any change to it so that m_rows
 * does not point at stale positions.
 */
#include "remote/wordlibrarymodel.h"

#include "common/gbk.h"
#include "remote/wordlibrary.h"

WordLibraryModel::WordLibraryModel(const WordLibrary& library, QObject* parent)
    : QAbstractListModel(parent), m_library(library)
{
    reload();
}

int WordLibraryModel::rowCount(const QModelIndex& parent) const
{
    // The model is a flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant WordLibraryModel::data(const QModelIndex& index, int role) const
{
    const WordEntry* e = entryAt(index.row());
    // Rows out of range and any column other than 0 give an empty value.
    if (!e || index.column() != 0)
        return QVariant();
    if (role == Qt::DisplayRole)
        return gbk::decode(e->command);
    if (role == Qt::ToolTipRole)
        return gbk::decode(e->explanation) + QStringLiteral(" (") + gbk::decode(e->engine)
            + QLatin1Char(')');
    return QVariant();
}

void WordLibraryModel::setFilterText(const QString& text)
{
    m_needle = gbk::encode(text);
    reload();
}

void WordLibraryModel::reload()
{
    // The model is fully reset, because a new needle can drop or restore any row.
    beginResetModel();
    m_rows = WordLibraryRules::filter(m_library, m_needle);
    endResetModel();
}

const WordEntry* WordLibraryModel::entryAt(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    return &m_library.at(m_rows.at(row));
}
