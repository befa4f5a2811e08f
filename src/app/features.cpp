#include "app/features.h"

#include "app/accountcontroller.h"
#include "app/autocompletecontroller.h"
#include "app/deploycontroller.h"
#include "app/editcommandscontroller.h"
#include "app/mainwindow.h"
#include "app/networktoolscontroller.h"
#include "app/servercopycontroller.h"
#include "app/textutilcontroller.h"
#include "app/versionscontroller.h"
#include "app/wordlibrarycontroller.h"
#include "remote/helpertools.h"

void installFeatures(MainWindow& window)
{
    // One line per feature controller; each lives in its own file of this folder.
    new EditCommandsController(window);
    new TextUtilController(window);
    new AutocompleteController(window);
    new NetworkToolsController(window);
    auto* versions = new VersionsController(window);
    auto* serverCopy = new ServerCopyController(window, versions->versionTree());
    QObject::connect(versions, &VersionsController::batchUpdateRequested, serverCopy,
                     &ServerCopyController::openBatchUpdate);
    auto* account = new AccountController(window);
    auto* deploy = new DeployController(
        window, {[&window](const QString& name) { NetworkToolsController::helperTools(window).RunHelperTool(name); },
                 [versions](const QString& path) { versions->useVersionPath(path); }});
    QObject::connect(deploy, &DeployController::signInRequested, account, &AccountController::openSignIn);
    new WordLibraryController(window);
}
