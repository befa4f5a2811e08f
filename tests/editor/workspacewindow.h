// The main window's arrangement for workspace tests: "文件选择夹" with the editor as its first
// page, the document workspace over them, and the scripted Platform answering its questions.
#pragma once

#include "common/u8.h"
#include "editor/codeeditor.h"
#include "editor/documentworkspace.h"
#include "support/scriptedplatform.h"

#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

struct WorkspaceWindow {
    QWidget top;
    QTabWidget* tabs = nullptr;
    CodeEditor* editor = nullptr;
    ScriptedPlatform platform;
    DocumentWorkspace* ws = nullptr;
    QStringList captions; // every caption the workspace asked for, in order

    WorkspaceWindow()
    {
        auto* layout = new QVBoxLayout(&top);
        tabs = new QTabWidget(&top);
        tabs->setObjectName(u8("文件选择夹"));
        layout->addWidget(tabs);
        editor = new CodeEditor(tabs);
        tabs->addTab(editor, QString());
        ws = new DocumentWorkspace(tabs, editor, platform, &top);
        QObject::connect(ws, &DocumentWorkspace::windowCaptionChanged,
                         [this](const QString& c) { captions << c; });
        top.resize(700, 500);
    }
};
