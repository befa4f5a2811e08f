#include "app/features.h"

#include "app/accountcontroller.h"
#include "app/autocompletecontroller.h"
#include "app/editcommandscontroller.h"
#include "app/mainwindow.h"
#include "app/networktoolscontroller.h"
#include "app/storeopener.h"
#include "app/textutilcontroller.h"
#include "app/versionscontroller.h"
#include "app/wordlibrarycontroller.h"

void installFeatures(MainWindow& window)
{
    // One line per feature controller; each lives in its own file of this folder.
    new EditCommandsController(window);
    new TextUtilController(window);
    new AutocompleteController(window);
    new NetworkToolsController(window);
    new VersionsController(window);
    auto* account = new AccountController(window);
    account->afterSignIn = [&window, account] { OpenStoreWindow(window, *account); };
    new WordLibraryController(window);
}
