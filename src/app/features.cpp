/*
 * Creates every feature controller in a fixed order and connects them through signals, lambdas and
 * hooks. The Features result keeps pointers to those that other code needs. The order matters
 * beyond button placement: serverCopy needs the versions tree, and compare needs serverCopy. The
 * script editor takes the autocomplete hint list and game names, and the world controller calls
 * into the script editor. Afterwards, versions and the edit commands get callbacks into the world
 * controller.
 */
#include "app/features.h"

#include "app/accountcontroller.h"
#include "app/autocompletecontroller.h"
#include "app/comparecontroller.h"
#include "app/deploycontroller.h"
#include "app/editcommandscontroller.h"
#include "app/gamedbcontroller.h"
#include "app/findfilescontroller.h"
#include "app/mainwindow.h"
#include "app/networktoolscontroller.h"
#include "app/scripteditorcontroller.h"
#include "app/servercopycontroller.h"
#include "app/storeopener.h"
#include "app/textutilcontroller.h"
#include "app/versionscontroller.h"
#include "app/wordlibrarycontroller.h"
#include "app/worldcontroller.h"
#include "remote/helpertools.h"
#include "versions/commontree.h"

Features installFeatures(MainWindow& window, AppServices& services)
{
    // One line per feature controller; each lives in its own file of this folder. The order
    // is the order of their buttons on the bottom pane's rows.
    Features f;
    f.editCommands = new EditCommandsController(window);
    f.textUtil = new TextUtilController(window);
    f.wordLibrary = new WordLibraryController(window, services);
    WordLibraryController* words = f.wordLibrary;
    // The autocomplete's loader calls the word library's loadOnFirstPress, so word loading waits
    // for the first key press.
    f.autocomplete = new AutocompleteController(window, services.hintIndex(),
                                                [words] { return words->loadOnFirstPress(); });
    f.networkTools = new NetworkToolsController(window, services);
    f.versions = new VersionsController(window, services);
    auto* serverCopy = new ServerCopyController(window, f.versions->versionTree());
    QObject::connect(f.versions, &VersionsController::batchUpdateRequested, serverCopy,
                     &ServerCopyController::openBatchUpdate);
    // The compare result opens the batch-update window, adds each chosen file as a source and
    // drops the target folder onto it.
    auto* compare = new CompareController(window, [serverCopy](const QStringList& files, const QString& target) {
        BatchUpdateWindow* batch = serverCopy->openBatchUpdate();
        for (const QString& file : files)
            batch->addSourceEntry(file);
        batch->dropTargets({target});
    });
    f.compare = compare;
    // Last under "常用工具", after "图片去水印".
    f.versions->commonTree()->addShortcut(QString::fromUtf8("版本对比"), 27, [compare] { compare->openCompare(); },
                                            /*needsVersion=*/false);
    f.account = new AccountController(window, services);
    VersionsController* versions = f.versions;
    // The helper-tool hook captures `services` by reference, so the services object must outlive
    // the deploy controller.
    auto* deploy = new DeployController(
        window, {[&services](const QString& name) { services.helperTools().RunHelperTool(name); },
                 [versions](const QString& path) { versions->useVersionPath(path); },
                 [versions] { versions->takeVersionPath(); }});
    // Together with the signedIn connection below, this chains the "调用素材" button to sign-in and
    // then to the store.
    QObject::connect(deploy, &DeployController::signInRequested, f.account, &AccountController::openSignIn);
    new FindFilesController(window);
    auto* store = new StoreOpener(window, services);
    QObject::connect(f.account, &AccountController::signedIn, store, &StoreOpener::open);
    // Created after autocomplete, whose hint list and game names it is handed.
    f.scriptEditor = new ScriptEditorController(window, services, f.autocomplete->hintList());
    f.scriptEditor->setGameNames(f.autocomplete->gameNames());
    auto* gameDb = new GameDbController(window, services);
    // Beside "DB(数据库目录)", the folder the tables live in.
    f.versions->commonTree()->addShortcut(QString::fromUtf8("游戏数据库"), 13, [gameDb] { gameDb->open(); });
    ScriptEditorController* scripts = f.scriptEditor;
    f.world = new WorldController(
        window, [scripts](int line) { scripts->gotoLine(line); },
        [scripts](const QString& heading, const QList<check::Finding>& findings) {
            scripts->showVersionFindings(heading, findings);
        });
    WorldController* world = f.world;
    // Set after the world controller exists, so that versions can open map files through it.
    f.versions->openMapFile = [world](const QString& path) { return world->openMapFile(path); };
    // Adds a line item that the world controller answers for each right-clicked line; a null
    // answer adds nothing to the menu.
    f.editCommands->addLineItem([world](const QByteArray& line) { return world->showOnMapAction(line); });
    // After "Map(地图目录)", the folder of the map files.
    f.versions->commonTree()->addShortcut(QString::fromUtf8("世界地图"), 11, [world] { world->open(); });
    return f;
}
