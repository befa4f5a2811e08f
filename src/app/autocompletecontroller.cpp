#include "app/autocompletecontroller.h"

#include "app/actionids.h"
#include "app/mainwindow.h"
#include "app/toolbar.h"
#include "editor/codeeditor.h"
#include "editor/documentworkspace.h"
#include "editor/gamenamehints.h"
#include "editor/hintlist.h"

#include <QAction>
#include <QTabWidget>

AutocompleteController::AutocompleteController(MainWindow& window, const HintIndex& index,
                                               Autocomplete::FirstPressLoader firstPressLoader)
    : QObject(&window), m_window(window)
{
    // The list floats over the window: the editor changes its parent with the current tab.
    m_list = new HintList(&window);
    m_autocomplete = new Autocomplete(window.editor(), window.workspace(), m_list, index,
                                      std::move(firstPressLoader), this);
    m_autocomplete->setPlacement([this](const QPoint& caret) { return listPosition(caret); });
    if (QAction* useLibrary = window.action(ActionId::UseLibrary))
        m_autocomplete->attachSwitch(useLibrary);

    m_names = new GameNamesSource([&window] { return window.state().versionPath; }, this);
    m_autocomplete->setArgumentHinter(GameNameHinter(*window.editor(), *m_names));
    // The names are read before they are first wanted: once the window has started, and again
    // whenever another document comes to the front (the version may have changed meanwhile).
    GameNamesSource* names = m_names;
    connect(&window, &MainWindow::startedUp, names, [names] { names->current(); });
    connect(window.workspace()->tabs(), &QTabWidget::currentChanged, names, [names] { names->current(); });
}

QPoint AutocompleteController::listPosition(const QPoint& caret) const
{
    // The rule counts in the window's client area, which begins at the top of the toolbar
    // "工具条1": across the left pane "选择夹1" and down past the toolbar, then the editor's
    // place in the document area, and 20 pixels to clear the caret's line.
    const QWidget* leftPane = m_window.leftPane();
    const QWidget* toolBar = m_window.toolBar1();
    const int leftWidth = leftPane && leftPane->isVisible() ? leftPane->width() : 0;
    const int toolBarHeight = toolBar && toolBar->isVisible() ? toolBar->height() : 0;
    CodeEditor* editor = m_window.editor();
    QWidget* documents = m_window.workspace()->tabs();
    const QPoint editorAt = editor->mapTo(documents, QPoint(0, 0));
    const QPoint inClient(caret.x() + leftWidth + editorAt.x(),
                          caret.y() + editorAt.y() + toolBarHeight + 20);

    // The client area's top-left in the window: above the central widget by the toolbar.
    QPoint clientOrigin(0, 0);
    if (const QWidget* central = m_window.centralWidget())
        clientOrigin = central->mapTo(&m_window, QPoint(0, 0)) - QPoint(0, toolBarHeight);
    return clientOrigin + inClient;
}
