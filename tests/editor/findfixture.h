// FindFixture: what the find and replace window tests stand on. An editor and the two menu
// items "下一处" and "上一处" in a host widget, a ScriptedPlatform and the FindController under
// test; the test class derives from it, calls setUpFind()/tearDownFind() from init()/cleanup()
// and names the tool window it looks into.
#pragma once

#include "common/u8.h"
#include "editor/codeeditor.h"
#include "editor/findcontroller.h"
#include "support/scriptedplatform.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPair>
#include <QWidget>

class FindFixture : public QObject {
protected:
    QWidget* m_host = nullptr;
    CodeEditor* m_editor = nullptr;
    QAction* m_next = nullptr;
    QAction* m_previous = nullptr;
    ScriptedPlatform* m_platform = nullptr;
    FindController* m_controller = nullptr;

    // The find or replace window the test works with.
    virtual QWidget* toolWindow() const = 0;

    template <typename T> T* control(const char* name) const
    {
        T* widget = toolWindow()->findChild<T*>(u8(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }

    void setDocument(const QByteArray& utf8)
    {
        m_editor->clearAll();
        m_editor->addTextUtf8(utf8);
        m_editor->gotoPos(0);
    }

    QPair<long, long> selection() const
    {
        return {m_editor->selectionStart(), m_editor->selectionEnd()};
    }

    static void deleteClosedWindows()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void setUpFind()
    {
        m_host = new QWidget;
        m_editor = new CodeEditor(m_host);
        m_next = new QAction(u8("下一处"), m_host);
        m_previous = new QAction(u8("上一处"), m_host);
        m_platform = new ScriptedPlatform;
        m_controller = new FindController(m_editor, *m_platform, m_host, m_next, m_previous, m_host);
        m_host->show();
    }

    void tearDownFind()
    {
        delete m_host;
        delete m_platform;
        deleteClosedWindows();
    }
};
