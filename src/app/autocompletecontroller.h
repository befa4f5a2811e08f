// AutocompleteController: autocomplete in the main window. It puts the hint list "提示列表框"
// over the window, places it by the caret rule, and hands the switch "使用词库" to
// Autocomplete over the run's HintIndex; the first press runs the loader it is given (the
// word library's). In the argument of GIVE, MONGEN, MAPMOVE... the list offers the current
// version's item, monster and map names instead, read by the GameNamesSource it keeps.
#pragma once

#include "editor/autocomplete.h"

#include <QObject>
#include <QPoint>

class GameNamesSource;
class HintIndex;
class HintList;
class MainWindow;

class AutocompleteController : public QObject {
    Q_OBJECT
public:
    AutocompleteController(MainWindow& window, const HintIndex& index,
                           Autocomplete::FirstPressLoader firstPressLoader);

    Autocomplete* autocomplete() const { return m_autocomplete; }
    HintList* hintList() const { return m_list; }
    // The current version's names, for the script check as well.
    GameNamesSource* gameNames() const { return m_names; }

    // Where a hidden list goes, in the window's coordinates, for a caret at `caret` in the
    // editor's client coordinates.
    QPoint listPosition(const QPoint& caret) const;

private:
    MainWindow& m_window;
    HintList* m_list = nullptr;
    Autocomplete* m_autocomplete = nullptr;
    GameNamesSource* m_names = nullptr;
};
