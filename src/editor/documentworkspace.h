// DocumentWorkspace: the open documents of the main window. Each open file is an editor
// document and a tab of "文件选择夹"; this class keeps the list, switches the editor between
// documents, keeps the modified marks and the captions, and carries out New, Open, Save,
// Save As, Close, Save All and Close All. Files are GBK on disk.
//
// Tab index i of the tab control is document number i; page 0 hosts the editor until the
// first document tab exists and is hidden from then on. The editor moves into the page of
// the current tab, so its parent widget changes with the tab: anything floating over it
// belongs to the window, not to the editor's parent.
#pragma once

#include "editor/codeeditor.h"
#include "editor/diskstamp.h"
#include "editor/documentio.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class Platform;
class QFileSystemWatcher;
class QTabWidget;

// One open document. Tab numbers count from 1, as the user sees them.
struct OpenDocument {
    CodeEditor::DocHandle handle = nullptr;
    QString title;          // file name, or "新建文件"
    QString pathText;       // full path with "\" separators, or "新建文件"
    bool untitled = false;  // never saved: a file named "新建文件" is not untitled
    bool modified = false;  // the "*" mark: the document differs from its save point
    long caret = 0;         // caret kept while another tab is current
    bool truncatedAtNul = false; // the file held a zero byte: never written back
    DiskStamp stamp;        // the file as this document last read or wrote it
    DiskStamp declined;     // a change on disk the user chose not to load (kept their text)
    bool goneFromDisk = false;   // the file was deleted or moved away while open
    bool longLine = false;       // a line longer than kLongLineBytes: each showing is slow
};

class DocumentWorkspace : public QObject {
    Q_OBJECT
public:
    static QString untitledTitle() { return QString::fromUtf8("新建文件"); }

    // A file this big takes long enough to open that the window says so (largeFileOpening),
    // and its text is loaded without an undo step (undo right after opening does nothing);
    // undo right after opening a smaller file takes its whole text out.
    static constexpr qint64 kLargeFileBytes = 4 * 1024 * 1024;
    // The editor lays a line out whole each time it shows it, about half a second a megabyte:
    // a file with a longer line is opened only when the user agrees, and each showing of it
    // is announced as busy, as a large file's opening is.
    static constexpr qint64 kLongLineBytes = 1024 * 1024;

    // `tabs` is "文件选择夹"; its page 0 hosts `editor` and is hidden once a document tab exists.
    DocumentWorkspace(QTabWidget* tabs, CodeEditor* editor, Platform& platform,
                      QObject* parent = nullptr);
    ~DocumentWorkspace() override;

    CodeEditor* editor() const { return m_editor; }
    QTabWidget* tabs() const { return m_tabs; }

    // Opens `path` in a new tab, or brings its tab forward when it is open already (compared
    // ignoring letter case); an empty path opens a new untitled document. `path` is the file
    // as it is on disk (the trees and navigation resolve letter case before they hand it
    // over); it is read as given.
    void OpenInTab(const QString& path);
    // 1-based; drops the document without asking (the commands below ask first). The only
    // document is replaced by an untitled one; an untitled only document stays.
    void CloseTab(int number);
    // Closes the spare untitled tab, then rewrites the tab captions and the window caption.
    void RefreshCaptions();

    int count() const;
    int currentNumber() const;   // 1-based, 0 when there is none
    const OpenDocument& document(int number) const;
    QString currentTitle() const;
    QString currentPathText() const;
    QStringList pathTexts() const;
    QString windowCaption() const;

    // Commands of the file menu, the toolbar and the tab's popup.
    void newDocument();
    void open();
    bool save();                 // false when the save failed or was cancelled
    void saveAs();
    void closeCurrent();         // asks to save a modified document first
    // Closes document `number` (1-based) the way the user closes a tab, asking first when it
    // is modified: a double click on its tab and its close button.
    void closeTabAsking(int number);
    void saveAll();              // every modified document, untitled ones through the dialog
    void closeAll();             // asks to save each modified document first; stops on Cancel

    // Quitting: asks once about all modified documents. False means stay: the question was
    // cancelled, or a save failed (its document stays modified and becomes current).
    bool confirmDiscardAll();

    // Where the open dialog starts when the current document has no folder of its own (the
    // version path); without it the dialog starts where the system wants.
    void setStartFolder(std::function<QString()> folder) { m_startFolder = std::move(folder); }

    // Open files are watched: after another program changed one, an unchanged document reloads
    // itself (and says so through `note`), a modified one asks whether to load the file or
    // keep its own text, and a deleted file marks its tab. The watcher's reports are gathered
    // for this long and then checked here; a test may call the check itself.
    static constexpr int kWatchDelayMs = 150;
    void checkOutsideChanges();

signals:
    void windowCaptionChanged(const QString& caption);
    // A character was typed into the current document, after its mark was set (the mark
    // follows the document's save point: any change sets it, undoing back to it clears it).
    void characterTyped(int ch);
    void tabContextMenuRequested(const QPoint& globalPos);
    // A file of kLargeFileBytes or more is about to be read into its new tab (`title` is its
    // file name); largeFileOpened follows once it is in, or once opening it failed.
    void largeFileOpening(const QString& title);
    void largeFileOpened();
    // Something the user should read in passing (a document reloaded after an outside change).
    void note(const QString& text);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    void adoptEditorHost();
    // Reads the file into the document `view` shows (its text is replaced); see
    // documentio::ReadUtf8.
    documentio::ReadReport loadInto(CodeEditor& view, const QString& nativePath, bool undoable);
    // The view that shows `handle`: the editor when it shows it, else a hidden view of our own
    // (a document may be shown in several views), given back with releaseSpare().
    CodeEditor& viewOf(CodeEditor::DocHandle handle);
    void releaseSpare();
    // Saves a titled document without making it current; false when it was not written.
    bool saveDocument(int number);
    // Saves the documents in turn (untitled ones through the dialog, made current for it);
    // with `stopAtFailure` the first that is not saved ends it and is made current.
    bool saveEach(const QList<CodeEditor::DocHandle>& handles, bool stopAtFailure);
    // A file changed on disk since the document read it is written over only after asking.
    bool confirmOverwrite(int number, const QString& diskPath);
    void checkAgainIfAsked();
    // Reads document `number`'s file again, dropping its text; false when it cannot be read.
    bool reload(int number);
    void refreshWatches();
    void onTabDoubleClicked(int index);
    void onSavePoint(bool modified);
    // The tab captions, the tabs' tips and the window caption, without the spare-tab rule:
    // safe while Scintilla is in the middle of a change.
    void writeCaptions();
    // The path as the user can type it: native separators ("新建文件" for untitled ones).
    static QString shownPath(const OpenDocument& doc);
    void onCurrentChanged(int index);
    void showDocument(int number);
    int numberOf(CodeEditor::DocHandle handle) const;
    // Asks whether to save a modified document before it is closed; false means keep it.
    bool confirmClose(int number);
    // Writes the shown document's text to `diskPath`; reports a failure (naming the file as
    // `shownPath`) and returns false.
    bool writeDocument(CodeEditor& view, const QString& diskPath, const QString& shownPath);
    void tell(const QString& text);
    QWidget* dialogParent() const;

    QTabWidget* m_tabs;
    CodeEditor* m_editor;
    Platform& m_platform;
    QPointer<CodeEditor> m_editorAlive; // the editor may be torn down before the workspace
    QList<OpenDocument> m_docs;
    bool m_loading = false;      // a file's text is going in: not an edit
    QWidget* m_host = nullptr;   // page 0
    int m_closeDepth = 0;        // CloseTab runs; the spare-tab rule waits until it is done
    std::function<QString()> m_startFolder;
    std::unique_ptr<CodeEditor> m_spare; // see viewOf
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer m_watchDelay;
    bool m_asking = false;       // the outside-change question is open
    bool m_checkAgain = false;   // changes were reported while it was
    CodeEditor::DocHandle m_pressedDocument = nullptr; // under the last press on the tab bar
};
