// Wires the feature controllers (find and replace, navigation, autocomplete, word library,
// text utilities, ...) into a freshly built main window, each with the services it uses.
#pragma once

class AccountController;
class AppServices;
class AutocompleteController;
class CompareController;
class EditCommandsController;
class MainWindow;
class NetworkToolsController;
class ScriptEditorController;
class TextUtilController;
class VersionsController;
class WordLibraryController;
class WorldController;

// The controllers of one window; the window owns them.
struct Features {
    EditCommandsController* editCommands = nullptr;
    TextUtilController* textUtil = nullptr;
    WordLibraryController* wordLibrary = nullptr;
    AutocompleteController* autocomplete = nullptr;
    NetworkToolsController* networkTools = nullptr;
    VersionsController* versions = nullptr;
    AccountController* account = nullptr;
    ScriptEditorController* scriptEditor = nullptr;
    CompareController* compare = nullptr;
    WorldController* world = nullptr;
};

Features installFeatures(MainWindow& window, AppServices& services);
