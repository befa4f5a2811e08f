// The window "游戏数据库": the items, monsters and magic of the current version, one table view
// per table with a filter box (text or pinyin initials), sorting by any column, the current
// record's fields in a form beside the table, changing a value in place, undo, and export of
// the shown rows to CSV (UTF-8 with a byte-order mark) and tab-separated GBK text.
#pragma once

#include <QHash>
#include <QList>
#include <QWidget>

class GameDbFilterModel;
class GameDbTableModel;
class Platform;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

class GameDbWindow : public QWidget {
    Q_OBJECT
public:
    // Reads the three tables of the version at `versionPath`; a missing or unreadable table gets
    // a page that says why.
    GameDbWindow(Platform& platform, const QString& versionPath, QWidget* parent = nullptr);

    // The filter as typed (the box "筛选框" calls it).
    void setFilter(const QString& text);
    // Exports the shown rows of the current table; false when cancelled or failed.
    bool exportCsv();
    bool exportText();
    void undo();

    // Column widths of each table for the next window of this run, by table file name.
    static QHash<QString, QByteArray>& rememberedHeaders();

private:
    struct Page {
        QString fileName;
        GameDbTableModel* model = nullptr;
        GameDbFilterModel* proxy = nullptr;
        QTableView* view = nullptr;
        QList<QLineEdit*> form;
    };
    void addTablePage(const QString& versionPath, int kind);
    void showRecord(Page& page);
    Page* currentPage();
    bool exportRows(bool csv);
    void updateUndo();

    Platform& m_platform;
    QTabWidget* m_tabs = nullptr;
    QLineEdit* m_filter = nullptr;
    QPushButton* m_undo = nullptr;
    QList<Page> m_pages;
    QList<int> m_pageOfTab; // index into m_pages for each tab, -1 for a page without a table
};
