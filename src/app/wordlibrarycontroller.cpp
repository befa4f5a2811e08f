/*
 * Connects the word-library actions and the left pane's word list to the run's shared WordLibrary.
 * The constructor wires the two menu actions and puts a WordLibraryModel over the library,
 * filtered by the search box. loadOnFirstPress fills that same library once, feeds autocomplete
 * and reloads the model so the list shows the result. openAdministration builds a new
 * administration window on each call and gives it a callback that reads the signed-in uid.
 */
#include "app/wordlibrarycontroller.h"

#include "app/actionids.h"
#include "app/appservices.h"
#include "app/mainwindow.h"
#include "common/gbk.h"
#include "common/platform.h"
#include "editor/codeeditor.h"
#include "remote/busycursor.h"
#include "remote/wordadminwindow.h"
#include "remote/wordlibrary.h"
#include "remote/wordlibrarymodel.h"

#include <QAction>
#include <QLineEdit>
#include <QListView>

WordLibraryController::WordLibraryController(MainWindow& window, AppServices& services)
    : QObject(&window), m_window(window), m_services(services)
{
    if (QAction* manage = window.action(ActionId::ManageLibrary))
        connect(manage, &QAction::triggered, this, &WordLibraryController::manageLibrary);
    if (QAction* admin = window.action(ActionId::WordAdmin))
        connect(admin, &QAction::triggered, this, [this] {
            // Nobody signed in: the window could only refuse every change.
            if (signedInUid().isEmpty())
                m_services.platform().message(QString::fromUtf8("管理词库需要管理员账号登录，请先用管理员账号登录后再打开词库管理。"));
            else
                openAdministration();
        });

    // The model is parented to this controller and reads the same library object that
    // loadOnFirstPress fills.
    m_model = new WordLibraryModel(services.wordLibrary(), this);
    QListView* list = window.wordList();
    list->setModel(m_model);
    list->setUniformItemSizes(true);
    connect(window.wordSearchBox(), &QLineEdit::textChanged, m_model,
            &WordLibraryModel::setFilterText);
}

const WordLibrary& WordLibraryController::library() const { return m_services.wordLibrary(); }

bool WordLibraryController::loadOnFirstPress()
{
    WordLibrary& library = m_services.wordLibrary();
    // A library that already has entries counts as loaded, so later presses make no remote call.
    if (!library.isEmpty())
        return true;
    bool loaded = false;
    {
        // The busy cursor covers only the load and the autocomplete feed; it ends before the model
        // reload and any message box.
        BusyCursor busy;
        loaded = LoadWordLibrary(m_services.remote().current(), library);
        if (loaded)
            FeedAutocomplete(library, gbk::encode(m_services.state().engineKind),
                             m_services.hintIndex());
    }
    // The model is reloaded even when loading fails, so the list matches whatever the library
    // holds after the attempt.
    m_model->reload();
    if (!loaded)
        m_services.platform().message(QString::fromUtf8("远程词库连接失败"));
    return loaded;
}

QByteArray WordLibraryController::signedInUid() const { return m_services.account().uid; }

void WordLibraryController::manageLibrary()
{
    if (signedInUid() == "2")
        openAdministration();
    else
        m_services.platform().message(QString::fromUtf8("只有管理员才可以管理词库"));
}

WordAdminWindow* WordLibraryController::openAdministration()
{
    // The uid is passed as a callback rather than a value, so each call reads the account as it is
    // at that moment.
    auto* admin = new WordAdminWindow(m_services.platform(), m_services.remote().current(),
                                      [this] { return signedInUid(); }, m_services.wordLibrary(),
                                      &m_window);
    // The editor's selection, if any, seeds the command text; an empty selection leaves it unset.
    const QByteArray selected = m_window.editor()->selectedTextUtf8();
    if (!selected.isEmpty())
        admin->setCommandText(QString::fromUtf8(selected));
    admin->show();
    admin->raise();
    admin->activateWindow();
    return admin;
}
