// HintList: the hint list "提示列表框", the small list of autocomplete candidates shown under
// the caret. A list view over a model, so thousands of candidates cost no more than the few
// rows on screen. It knows nothing of the editor: keys that take a candidate or hand the focus
// back are passed on as signals.
#pragma once

#include "editor/hintindex.h"

#include <QIcon>
#include <QListView>

class HintListModel;

class HintList : public QListView {
    Q_OBJECT
public:
    static constexpr int kWidth = 188;
    static constexpr int kHeight = 158;

    explicit HintList(QWidget* parent = nullptr);

    // Replaces every item with `entries`, in their order; no item is current afterwards.
    // `notes`, when given, say what each entry is (an item's kind, a map's title): the rows'
    // tool tips, read by whatever explains the current candidate.
    void setEntries(const QList<HintEntry>& entries, const QStringList& notes = {});
    int count() const;
    HintEntry entry(int row) const;
    QString note(int row) const;

    int currentRow() const;          // -1 when no item is current
    void setCurrentRow(int row);
    // The next item becomes current; on the last item the last stays current.
    void advance();

    // The 12 x 12 icon of a candidate kind (1 action, 2 condition check, 3 system keyword,
    // 4 item, 5 monster, 6 map); a null icon for any other kind.
    static QIcon kindIcon(int kind);

signals:
    // Space or Enter while the list is visible: take the current candidate.
    void takeRequested();
    // Any key but Up and Down, after the list has had it: the focus belongs to the editor again.
    void focusReturnRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    HintListModel* m_model;
};
