// Autocomplete: offers the HintIndex's candidates for the word before the caret while the user
// types, in the hint list, and puts the chosen one in place of the word. Attached to one
// editor, its document workspace and the hint list; the switch "使用词库" turns it on and off.
#pragma once

#include "editor/hintindex.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

class CodeEditor;
class DocumentWorkspace;
class HintIndex;
class HintList;
class QAction;
class QKeyEvent;

class Autocomplete : public QObject {
    Q_OBJECT
public:
    // Where a hidden list goes: from the caret's position in the editor's client coordinates
    // to the list's top-left in its parent's coordinates.
    using Placement = std::function<QPoint(const QPoint& caret)>;
    // Runs on the first press of the switch (and on later presses until it has succeeded):
    // loads the word library into the index and says whether that worked. When it fails the
    // switch ends off. Without one the switch only flips.
    using FirstPressLoader = std::function<bool()>;
    // What the argument at the caret offers instead of commands (the version's item names after
    // GIVE, ...): the candidates with their notes, and the span [start, end) of editor positions
    // a candidate replaces.
    struct ArgumentOffer {
        QList<HintEntry> entries;
        QStringList notes;
        long start = 0;
        long end = 0;
    };
    // Nothing when the caret is in no such argument or not at its end; with `search` false only
    // the span is wanted.
    using ArgumentHinter = std::function<std::optional<ArgumentOffer>(long pos, bool search)>;

    Autocomplete(CodeEditor* editor, DocumentWorkspace* workspace, HintList* list,
                 const HintIndex& index, FirstPressLoader firstPressLoader = {},
                 QObject* parent = nullptr);

    // Without a placement the list goes 20 pixels below the caret's top. Wherever the
    // placement puts it, the list stays inside its parent: where it would cross the bottom
    // edge it opens above the caret's line, where it would cross the right edge it opens to
    // the left of the caret.
    void setPlacement(Placement placement) { m_placement = std::move(placement); }

    // Where an argument offers candidates of its own, they are shown instead of the commands;
    // where it offers none, the commands are searched as everywhere else.
    void setArgumentHinter(ArgumentHinter hinter) { m_argumentHinter = std::move(hinter); }

    // The switch "使用词库". The action is unchecked, which its icon draws greyed, while the
    // switch has the dimmed look, and checked otherwise; it starts dimmed.
    void attachSwitch(QAction* action);
    void pressSwitch();
    bool AutocompleteOff() const { return m_off; }
    bool switchDimmed() const { return m_dimmed; }

    // The event handlers, public so that a test can drive them one by one.
    void onCharacterAdded();
    bool onEditorKey(QKeyEvent* event);   // false: the key does not reach the editor
    void onEditorLeftButton();
    // Takes the current candidate in place of the word around the caret; false when there was
    // nothing to take (no current item, or an empty word), in which case the text is left alone.
    bool takeCandidate();
    void takeFromList();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The list belongs to the document it was shown for: it goes whenever that document stops
    // being the one in front (another tab, the tab closed) or the window stops being active.
    void hideList();
    void showEntries(const QList<HintEntry>& entries, const QStringList& notes);
    QPoint placementFor(const QPoint& caret) const;
    QPoint keptInside(QPoint at, const QPoint& caret) const;
    void applySwitchLook();

    CodeEditor* m_editor;
    HintList* m_list;
    const HintIndex& m_index;
    Placement m_placement;
    FirstPressLoader m_firstPressLoader;
    ArgumentHinter m_argumentHinter;
    bool m_showsArgument = false;               // the list holds an argument's candidates
    QPointer<QAction> m_switch;
    QPointer<QWidget> m_window;                 // watched for losing the focus
    void* m_listDocument = nullptr;             // the document the list was shown for
    bool m_off = false;
    bool m_dimmed = true;
    bool m_loaded = false;
};
