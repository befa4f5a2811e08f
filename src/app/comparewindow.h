// CompareWindow: the window "版本对比". Two folders (the left one defaults to the current
// version) are compared on the job runner and shown as one tree: each entry coloured by its
// status, each folder with the count of differing entries below it, the same entries hidden on
// request. A double-click on a file pair opens the text compare; selected entries are copied
// across through the copy engine (and compared again), or handed to the batch update.
#pragma once

#include "compare/foldercompare.h"

#include <QHash>
#include <QWidget>

#include <functional>

class Platform;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QProgressBar;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTreeView;
class TextCompareWindow;

namespace filework {
class JobRunner;
struct ItemOutcome;
struct JobReport;
struct JobProgress;
}

class HideSameProxy;

class CompareWindow : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<QString()> versionPath;
        std::function<QStringList()> pathHistory;  // the version path box's list
        // Files of the current version for the batch update's source list, and its target.
        std::function<void(const QStringList& files, const QString& target)> addToBatch;
    };

    CompareWindow(Platform& platform, Hooks hooks, QWidget* parent = nullptr);
    ~CompareWindow() override;

    void setPaths(const QString& left, const QString& right);
    void startCompare();
    bool running() const;

    // Entries in tree order, as far as the compare has come.
    const QList<compare::CompareEntry>& entries() const { return m_entries; }
    // Differing entries below the folder `relative` (native separators).
    int differencesBelow(const QString& relative) const;
    // Selects the rows of these entries (relative paths, native separators) in the tree.
    void select(const QStringList& relatives);

    void copyToRight() { copyAcross(true); }
    void copyToLeft() { copyAcross(false); }
    void addSelectionToBatch();
    // Opens the text compare of the entry at `relative`; null when it is no pair of text files.
    TextCompareWindow* openTextCompare(const QString& relative);

    QTreeView* view() const { return m_view; }

signals:
    void compareFinished();
    void copyFinished();

private:
    void addResults(const QList<filework::ItemOutcome>& batch);
    void showProgress(const filework::JobProgress& progress);
    void finishCompare(const filework::JobReport& report);
    void copyAcross(bool toRight);
    void finishCopy(const filework::JobReport& report);
    QList<int> selectedEntries() const;
    void remember(QComboBox* box, const QString& path);
    void browse(QComboBox* box);
    void setBusy(bool busy);
    void countDifference(const QString& relative);

    Platform& m_platform;
    Hooks m_hooks;
    QComboBox* m_leftBox;
    QComboBox* m_rightBox;
    QLineEdit* m_exclude;
    QLineEdit* m_include;
    QCheckBox* m_scripts;
    QCheckBox* m_hideSame;
    QPushButton* m_compare;
    QPushButton* m_stop;
    QPushButton* m_toRight;
    QPushButton* m_toLeft;
    QPushButton* m_batch;
    QTreeView* m_view;
    QStandardItemModel* m_model;
    HideSameProxy* m_proxy;
    QProgressBar* m_progress;
    QLabel* m_status;
    filework::JobRunner* m_runner;
    filework::JobRunner* m_copyRunner;

    QString m_leftRoot, m_rightRoot;
    QList<compare::CompareEntry> m_entries;
    QHash<QString, QStandardItem*> m_folders;  // relative path -> its row's first item
    int m_differences = 0;
};
