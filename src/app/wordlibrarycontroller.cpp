#include "app/wordlibrarycontroller.h"

#include "app/accountcontroller.h"
#include "app/actionids.h"
#include "app/autocompletecontroller.h"
#include "app/mainwindow.h"
#include "remote/busycursor.h"
#include "common/gbk.h"
#include "common/platform.h"
#include "editor/autocomplete.h"
#include "editor/codeeditor.h"
#include "remote/wordadminwindow.h"
#include "remote/wordlibrary.h"
#include "remote/wordlibrarymodel.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QTimer>

WordLibraryController::WordLibraryController(MainWindow& window)
    : QObject(&window), m_window(window),
      m_settings(RemoteSettings::load(window.state().dataDirectory))
{
    setObjectName(QStringLiteral("wordLibraryController"));
    if (QAction* manage = window.action(ActionId::ManageLibrary))
        connect(manage, &QAction::triggered, this, &WordLibraryController::manageLibrary);
    if (QAction* admin = window.action(ActionId::WordAdmin))
        connect(admin, &QAction::triggered, this, [this] { openAdministration(); });

    m_model = new WordLibraryModel(m_library, this);
    if (auto* list = window.findChild<QListView*>(QString::fromUtf8("树_脚本词库"))) {
        list->setModel(m_model);
        list->setUniformItemSizes(true);
    }
    if (auto* search = window.findChild<QLineEdit*>(QString::fromUtf8("搜索框")))
        connect(search, &QLineEdit::textChanged, m_model, &WordLibraryModel::setFilterText);

    // Autocomplete may be installed after this feature; look for it once the window is up.
    attachToAutocomplete();
    QTimer::singleShot(0, this, &WordLibraryController::attachToAutocomplete);
}

WordLibraryController* WordLibraryController::of(const MainWindow& window)
{
    return window.findChild<WordLibraryController*>(QStringLiteral("wordLibraryController"),
                                                    Qt::FindDirectChildrenOnly);
}

void WordLibraryController::attachToAutocomplete()
{
    if (AutocompleteController* ac = AutocompleteController::of(m_window))
        ac->autocomplete()->firstPressLoader = [this] { return loadOnFirstPress(); };
}

bool WordLibraryController::loadOnFirstPress()
{
    if (!m_library.isEmpty())
        return true;
    bool loaded = false;
    {
        BusyCursor busy;
        loaded = LoadWordLibrary(m_settings, m_library);
        AutocompleteController* ac = AutocompleteController::of(m_window);
        if (loaded && ac)
            FeedAutocomplete(m_library, gbk::encode(m_window.state().engineKind), ac->hintIndex());
    }
    m_model->reload();
    if (!loaded)
        m_window.platform().message(QString::fromUtf8("远程词库连接失败"));
    return loaded;
}

QByteArray WordLibraryController::signedInUid() const
{
    const AccountController* account = AccountController::of(m_window);
    return account ? account->account().uid : QByteArray();
}

void WordLibraryController::manageLibrary()
{
    if (signedInUid() == "2")
        openAdministration();
    else
        m_window.platform().message(QString::fromUtf8("只有管理员才可以管理词库"));
}

WordAdminWindow* WordLibraryController::openAdministration()
{
    auto* admin = new WordAdminWindow(m_window.platform(), m_settings,
                                      [this] { return signedInUid(); }, m_library, &m_window);
    const QByteArray selected = m_window.editor()->selectedTextUtf8();
    if (!selected.isEmpty())
        admin->setCommandText(QString::fromUtf8(selected));
    admin->show();
    admin->raise();
    admin->activateWindow();
    return admin;
}
