/*
 * Builds the services one run shares. The member initialisers rely on the declaration order in the
 * header: m_config is built from the start directory first, because m_remote is built from
 * m_config's data directory. AppState then records the start directory, the data directory and the
 * config file path. The helper tools are built on their first request.
 */
#include "app/appservices.h"

#include "remote/helpertools.h"

AppServices::AppServices(Platform& platform, const QString& startDirectory)
    : m_platform(platform), m_config(startDirectory), m_remote(m_config.dataDirectory())
{
    m_state.startDirectory = startDirectory;
    m_state.dataDirectory = m_config.dataDirectory();
    m_state.configFile = m_config.filePath();
}

AppServices::~AppServices() = default;

HelperTools& AppServices::helperTools()
{
    if (!m_helperTools) {
        // Both lambdas read through `this` each time they are called, so later changes to the
        // remote settings or to the material path are seen, not those at creation.
        m_helperTools = std::make_unique<HelperTools>(
            m_platform, [this](ProductList list) { return ReadProductList(m_remote.current(), list); },
            [this] { return m_state.materialPath; });
        // The window parent set before this first call is passed on. A later setWindowParent does
        // not reach tools that already exist.
        m_helperTools->setWindowParent(m_windowParent);
    }
    return *m_helperTools;
}
