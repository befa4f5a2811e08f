// CodeEditor: the script editor "ziz编辑框1", a Scintilla component driven through its
// messages. The editor holds UTF-8; the operations below say which ones convert from or to
// GBK and which take or return the editor's UTF-8 unchanged.
#pragma once

#include <Qsci/qsciscintillabase.h>

#include <QByteArray>
#include <QList>
#include <functional>

class QKeyEvent;

class CodeEditor : public QsciScintillaBase {
    Q_OBJECT
public:
    explicit CodeEditor(QWidget* parent = nullptr);
    ~CodeEditor() override;

    using DocHandle = void*;

    // Documents (SCI_CREATEDOCUMENT, SCI_SETDOCPOINTER). A created document holds one
    // reference for the caller, given back with releaseDocument(); the editor holds its own
    // while it shows the document. Showing a document keeps its text and undo history.
    // References not given back by the time the editor is destroyed are released then, so
    // whoever is torn down first, each document is released exactly once.
    DocHandle createDocument();
    void setDocument(DocHandle doc);
    DocHandle document() const;
    void releaseDocument(DocHandle doc);     // SCI_RELEASEDOCUMENT

    // Whether the shown document differs from its save point (SCI_GETMODIFY). Every change
    // leaves the save point, undoing back to it reaches it again; savePointChanged says so.
    bool isModified() const;
    void setSavePoint();                     // SCI_SETSAVEPOINT

    // What Enter inserts in the shown document (SCI_SETEOLMODE: SC_EOL_CRLF, SC_EOL_CR,
    // SC_EOL_LF). Scintilla keeps it per document; a document created here starts with the
    // platform's line end until it is set.
    void setEolMode(int mode);
    int eolMode() const;

    // Settings Scintilla keeps per document (lexer, lexer properties, tab width). Each is sent
    // to the shown document at once and again to every document shown later, so the look set
    // up once stays the same after a document switch.
    void setLexer(int lexer);                 // SCI_SETLEXER
    void setLexerProperty(const QByteArray& key, const QByteArray& value);  // SCI_SETPROPERTY
    void setTabWidth(int width);              // SCI_SETTABWIDTH

    // Text in GBK, converted at this interface (SCI_ADDTEXT, SCI_GETCHARACTERPOINTER,
    // SCI_GETTEXTRANGE).
    void addTextGbk(const QByteArray& gbkText);
    QByteArray textGbk(QList<qsizetype>* unencodable = nullptr) const;
    QByteArray textRangeGbk(long start, long end) const;

    // Text in the editor's UTF-8, unconverted.
    QByteArray textUtf8() const;
    // The same without a copy (SCI_GETCHARACTERPOINTER): valid until the text next changes.
    QByteArrayView textViewUtf8() const;
    QByteArray textRangeUtf8(long start, long end) const;  // SCI_GETTEXTRANGE, clamped
    QByteArray currentLineUtf8() const;      // SCI_GETCURLINE
    // The line under `viewportPoint` (the editor's viewport coordinates), with its line end, as
    // SCI_GETCURLINE gives the caret's; the caret's line when the point is outside the text.
    QByteArray lineUtf8At(const QPoint& viewportPoint) const;
    QByteArray selectedTextUtf8() const;     // SCI_GETSELTEXT, empty when nothing is selected
    void replaceSelectionUtf8(const QByteArray& utf8);  // SCI_REPLACESEL
    void addTextUtf8(const QByteArray& utf8);

    // Puts a file's text into the shown document, new and empty, as the text it starts with, at
    // its save point: one allocation made up front and no modification notices while the text
    // goes in (QScintilla would copy all of it once more to announce it). An undoable load is
    // one undo step, so undo right after opening takes the whole text out again; a load that is
    // not undoable costs the undo history nothing (undo right after opening does nothing).
    // Everything is switched back when the load ends, however it ends.
    class TextLoad {
    public:
        TextLoad(CodeEditor& editor, bool undoable);
        ~TextLoad();
        TextLoad(const TextLoad&) = delete;
        TextLoad& operator=(const TextLoad&) = delete;

        void reserve(qsizetype utf8Bytes);              // SCI_ALLOCATE, room for this much more
        void append(const char* utf8, qsizetype size);  // SCI_APPENDTEXT
        void discard();                                 // what went in goes again, not undoably

    private:
        CodeEditor& m_editor;
        long m_eventMask;
        bool m_undoable;
        bool m_discarded = false;
    };

    void clearAll();                          // SCI_CLEARALL
    long length() const;                      // SCI_GETLENGTH
    long currentPos() const;                  // SCI_GETCURRENTPOS
    void gotoPos(long pos);                   // SCI_GOTOPOS
    void setSel(long anchor, long caret);     // SCI_SETSEL
    long selectionStart() const;
    long selectionEnd() const;
    long wordStart(long pos) const;           // SCI_WORDSTARTPOSITION, word characters only
    long wordEnd(long pos) const;             // SCI_WORDENDPOSITION, word characters only

    // SCI_FINDTEXT over [start, end) (start above end searches backwards). Returns the
    // position found, or -1; the found range goes to foundStart/foundEnd.
    long findText(int flags, const QByteArray& utf8, long start, long end, long* foundStart,
                  long* foundEnd) const;

    void cut();
    void copy();
    void paste();
    void clearSelection();                    // SCI_CLEAR
    void undo();
    void redo();
    void emptyUndoBuffer();

    // The system caret's position in the editor's client coordinates.
    QPoint caretPoint() const;

    // A key filter sees every key press before the editor; returning false withholds the key.
    using KeyFilter = std::function<bool(QKeyEvent*)>;
    void addKeyFilter(KeyFilter filter);

signals:
    void charAdded(int ch);                   // SCN_CHARADDED: a character was typed
    // Text of the shown document is about to go in or out: typing, a command, undo or redo,
    // never a file's text going in through TextLoad.
    void textChanging();
    // The shown document left its save point (true) or came back to it (false).
    void savePointChanged(bool modified);
    void leftButtonPressed();
    // The editor shows another document now (setDocument).
    void documentShown();
    void rightButtonPressed(const QPoint& globalPos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    class AccessibilityWatch;

    void applyDocumentSettings();
    void applyModificationEvents();

    QList<KeyFilter> m_keyFilters;
    QList<DocHandle> m_created;               // created here and not released yet
    int m_lexer = -1;                         // -1: never set
    int m_tabWidth = 0;                       // 0: never set
    QList<QPair<QByteArray, QByteArray>> m_lexerProperties;
};
