/*
 * Adapts a game table to Qt's item model. Each cell is shown as the table's text and sorted by its
 * typed value. Edits go through the owned table editor. After each successful edit or undo, the
 * row search is rebuilt from the table. The filter proxy asks that search whether a source row
 * matches its prepared query, so it sees current values.
 */
#include "app/gamedbtablemodel.h"

#include <limits>

// m_search is built from m_editor's table, so m_editor must stay declared before m_search.
GameDbTableModel::GameDbTableModel(std::unique_ptr<gamedb::TableEditor> editor, QObject* parent)
    : QAbstractTableModel(parent), m_editor(std::move(editor)), m_search(m_editor->table())
{
}

int GameDbTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : table().recordCount();
}

int GameDbTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(table().fields().size());
}

QVariant GameDbTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return table().text(index.row(), index.column());
    case SortRole: {
        // Blanks sort before every value, numbers as numbers.
        const QVariant value = table().value(index.row(), index.column());
        if (value.isValid())
            return value;
        // Example: an empty numeric cell sorts as the lowest double, below any real value such as
        // -5; an empty Alpha cell sorts as an empty string, before any text.
        return table().fields()[index.column()].type == gamedb::FieldType::Alpha
                   ? QVariant(QString())
                   : QVariant(std::numeric_limits<double>::lowest());
    }
    case Qt::TextAlignmentRole:
        return table().fields()[index.column()].type == gamedb::FieldType::Alpha
                   ? QVariant()
                   : QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
    default:
        return {};
    }
}

QVariant GameDbTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return table().fields().value(section).name;
    // Vertical headers number records from 1.
    return section + 1;
}

Qt::ItemFlags GameDbTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && gamedb::isEditable(table().fields()[index.column()].type))
        f |= Qt::ItemIsEditable;
    return f;
}

bool GameDbTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    // Text equal to the stored text succeeds without calling the editor, so no change signals
    // fire.
    if (text == table().text(index.row(), index.column()))
        return true;
    QString message;
    if (!m_editor->setValue(index.row(), index.column(), text, &message)) {
        emit editRefused(message);
        return false;
    }
    // Rebuilt before dataChanged, so anything reacting to the signal searches the new values.
    refreshSearch();
    emit dataChanged(index, index);
    emit undoAvailable(canUndo());
    return true;
}

bool GameDbTableModel::undo()
{
    QString message;
    if (!m_editor->undo(&message)) {
        // A failure without a message is not reported to the user.
        if (!message.isEmpty())
            emit editRefused(message);
        return false;
    }
    refreshSearch();
    // Undo does not say which cell it restored, so the whole table is marked changed.
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit undoAvailable(canUndo());
    return true;
}

void GameDbTableModel::refreshSearch()
{
    m_search = gamedb::RowSearch(table());
}

GameDbFilterModel::GameDbFilterModel(GameDbTableModel* source, QObject* parent)
    : QSortFilterProxyModel(parent), m_source(source)
{
    setSourceModel(source);
    setSortRole(GameDbTableModel::SortRole);
    // With dynamic filtering off, an edit neither hides nor moves rows at once; the new value
    // counts only at the next setQuery or sort.
    setDynamicSortFilter(false);
}

void GameDbFilterModel::setQuery(const QString& query)
{
    const QString prepared = gamedb::RowSearch::prepareQuery(query);
    // A query that prepares to the same string as before skips refiltering.
    if (prepared == m_query)
        return;
    m_query = prepared;
    invalidateRowsFilter();
}

QList<int> GameDbFilterModel::shownRecords() const
{
    QList<int> records;
    records.reserve(rowCount());
    // Column 0 suffices, because a proxy row maps to one source row whatever the column.
    for (int r = 0; r < rowCount(); ++r)
        records.append(mapToSource(index(r, 0)).row());
    return records;
}

bool GameDbFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    return m_source->search().matches(sourceRow, m_query);
}

#include "moc_gamedbtablemodel.cpp"
