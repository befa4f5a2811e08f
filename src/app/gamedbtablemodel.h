// GameDbTableModel: one game table as a model for a table view, editable through the table's
// editing session, with a proxy that filters by typed text or pinyin initials and sorts
// numbers as numbers.
#pragma once

#include "gamedb/tableeditor.h"
#include "gamedb/tableview.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <memory>

class GameDbTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The value to sort by: numbers as numbers, blanks first.
    static constexpr int SortRole = Qt::UserRole;

    explicit GameDbTableModel(std::unique_ptr<gamedb::TableEditor> editor, QObject* parent = nullptr);

    const gamedb::ParadoxTable& table() const { return m_editor->table(); }
    const gamedb::RowSearch& search() const { return m_search; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Writes the value to the table file; on refusal or failure emits editRefused.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    bool canUndo() const { return m_editor->canUndo(); }
    bool undo();

signals:
    void editRefused(const QString& message);
    void undoAvailable(bool available);

private:
    void refreshSearch();

    std::unique_ptr<gamedb::TableEditor> m_editor;
    gamedb::RowSearch m_search;
};

class GameDbFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit GameDbFilterModel(GameDbTableModel* source, QObject* parent = nullptr);
    void setQuery(const QString& query);
    // The source records shown, in the shown order.
    QList<int> shownRecords() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    GameDbTableModel* m_source;
    QString m_query;
};
