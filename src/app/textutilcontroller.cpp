/*
 * Connects five main-window menu actions, looked up by id, to slots that each create a new text
 * utility window owned by the main window. Four of the windows are shown, raised and activated.
 * The batch-generate one is a dialog on the stack that runs modally until exec returns. A new
 * window is made on every trigger, so choosing an item twice gives two windows.
 */
#include "app/textutilcontroller.h"

#include "app/actionids.h"
#include "app/mainwindow.h"
#include "textutil/batchgeneratewindow.h"
#include "textutil/doubletextwindow.h"
#include "textutil/partitionwindow.h"
#include "textutil/singletextwindow.h"
#include "textutil/splitwindow.h"

#include <QAction>

namespace {

// Tool windows are owned by the main window (so they close with it) and delete themselves
// when the user closes them.
void showToolWindow(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

TextUtilController::TextUtilController(MainWindow& window)
    : QObject(&window), m_window(window)
{
    connectAction(ActionId::SingleText, &TextUtilController::openSingleText);
    connectAction(ActionId::DoubleText, &TextUtilController::openDoubleText);
    connectAction(ActionId::SplitScript, &TextUtilController::openSplit);
    connectAction(ActionId::Partition, &TextUtilController::openPartition);
    connectAction(ActionId::BatchGenerate, &TextUtilController::openBatchGenerate);
}

void TextUtilController::connectAction(const char* id, void (TextUtilController::*open)())
{
    // An id that has no action in the main window is skipped, and nothing is connected for it.
    if (QAction* action = m_window.action(id))
        connect(action, &QAction::triggered, this, open);
}

void TextUtilController::openSingleText()
{
    showToolWindow(new SingleTextWindow(&m_window));
}

void TextUtilController::openDoubleText()
{
    showToolWindow(new DoubleTextWindow(&m_window));
}

void TextUtilController::openSplit()
{
    showToolWindow(new SplitWindow(m_window.platform(), &m_window));
}

void TextUtilController::openPartition()
{
    showToolWindow(new PartitionWindow(&m_window));
}

void TextUtilController::openBatchGenerate()
{
    // The dialog is destroyed when exec returns, because it lives on the stack.
    BatchGenerateWindow dialog(m_window.platform(), &m_window);
    dialog.exec();
}
