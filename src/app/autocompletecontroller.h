// AutocompleteController: autocomplete in the main window. It owns the process-wide HintIndex,
// puts the hint list "提示列表框" over the window, places it by the caret rule, and hands the
// switch "使用词库" to Autocomplete. The word-library feature finds it with of() to fill the
// index and to set Autocomplete::firstPressLoader.
#pragma once

#include "editor/hintindex.h"

#include <QObject>
#include <QPoint>

class Autocomplete;
class HintList;
class MainWindow;

class AutocompleteController : public QObject {
    Q_OBJECT
public:
    explicit AutocompleteController(MainWindow& window);

    // The controller installed in `window`, or null.
    static AutocompleteController* of(const MainWindow& window);

    HintIndex& hintIndex() { return m_index; }
    Autocomplete* autocomplete() const { return m_autocomplete; }
    HintList* hintList() const { return m_list; }

    // Where a hidden list goes, in the window's coordinates, for a caret at `caret` in the
    // editor's client coordinates.
    QPoint listPosition(const QPoint& caret) const;

private:
    MainWindow& m_window;
    HintIndex m_index;
    HintList* m_list = nullptr;
    Autocomplete* m_autocomplete = nullptr;
};
