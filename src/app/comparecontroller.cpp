/*
 * Connects the Compare action to openCompare, which makes one CompareWindow when none exists and
 * otherwise brings the existing one forward. The window's hooks read the main window's version
 * path and path box each time they are called, and pass batch entries to the callback given at
 * construction.
 */
#include "app/comparecontroller.h"

#include "app/actionids.h"
#include "app/comparewindow.h"
#include "app/mainwindow.h"

#include <QAction>
#include <QComboBox>

CompareController::CompareController(MainWindow& window, AddToBatch addToBatch)
    : QObject(&window), m_window(window), m_addToBatch(std::move(addToBatch))
{
    if (QAction* action = window.action(ActionId::Compare))
        connect(action, &QAction::triggered, this, &CompareController::openCompare);
}

CompareWindow* CompareController::openCompare()
{
    // m_compare is a QPointer; the window deletes itself on close, after which this reads null and
    // a fresh window is made.
    if (!m_compare) {
        MainWindow& window = m_window;
        CompareWindow::Hooks hooks;
        hooks.versionPath = [&window] { return window.state().versionPath; };
        // The history is read from the box when the hook is called, so it reflects the box's items
        // at that moment.
        hooks.pathHistory = [&window] {
            QStringList paths;
            if (QComboBox* box = window.versionPathBox())
                for (int i = 0; i < box->count(); ++i)
                    paths << box->itemText(i);
            return paths;
        };
        hooks.addToBatch = m_addToBatch;
        m_compare = new CompareWindow(window.platform(), hooks, &window);
    }
    m_compare->show();
    m_compare->raise();
    m_compare->activateWindow();
    return m_compare;
}

#include "moc_comparecontroller.cpp"
