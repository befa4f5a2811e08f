// AppServices: what the features of one run share, built once by main() and handed to each
// feature controller: the Platform, config.dat with the values read at start-up, the remote
// settings, the signed-in account, the helper tools and downloads, the loaded word library and
// the autocomplete index. The document workspace and the controls come with the main window,
// which offers them through typed accessors.
#pragma once

#include "app/appstate.h"
#include "app/config.h"
#include "app/remotesettingsfile.h"
#include "editor/hintindex.h"
#include "remote/webaccount.h"
#include "remote/wordentry.h"

#include <memory>

class HelperTools;
class Platform;
class QWidget;

class AppServices {
public:
    // `startDirectory` is where the data folder and config.dat live.
    AppServices(Platform& platform, const QString& startDirectory);
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    Platform& platform() const { return m_platform; }
    AppState& state() { return m_state; }
    Config& config() { return m_config; }
    RemoteSettingsFile& remote() { return m_remote; }
    WebAccount& account() { return m_account; }
    WordLibrary& wordLibrary() { return m_wordLibrary; }
    HintIndex& hintIndex() { return m_hintIndex; }

    // The run's helper tools (download settings and Downloader), made on the first request;
    // their progress windows open over `windowParent`.
    HelperTools& helperTools();
    void setWindowParent(QWidget* parent) { m_windowParent = parent; }

private:
    Platform& m_platform;
    Config m_config;
    AppState m_state;
    RemoteSettingsFile m_remote;
    WebAccount m_account;
    WordLibrary m_wordLibrary;
    HintIndex m_hintIndex;
    QWidget* m_windowParent = nullptr;
    std::unique_ptr<HelperTools> m_helperTools;
};
