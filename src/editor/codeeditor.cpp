#include "editor/codeeditor.h"

#include "common/gbk.h"

#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringDecoder>

namespace {

// Scintilla's find structure (Sci_TextToFind) as QScintilla 2.13 lays it out: positions
// are `long` (Sci_PositionCR). Text ranges go through QScintilla's own overload instead.
struct CharacterRange {
    long cpMin;
    long cpMax;
};
struct TextToFind {
    CharacterRange chrg;
    const char* lpstrText;
    CharacterRange chrgText;
};

// QScintilla's accessible editor works out the caret's offset in characters from the start of
// the document whenever the caret moves or the editor paints, walking every character before
// it: with the caret at the end of a big script, each keystroke and the first paint after
// opening it cost a walk over megabytes. While no assistive technology is listening, the
// editor is described as a plain editable widget instead; the interface Qt makes here is kept
// for the editor's life.
QAccessibleInterface* plainAccessible(const QString& className, QObject* object)
{
    if (className != QLatin1String("CodeEditor") || !object->isWidgetType() || QAccessible::isActive())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
}

// A big text crosses the GBK interface a piece at a time, so it is never held whole in the other
// encoding as well.
constexpr qsizetype kConvertPieceBytes = 1 << 20;

} // namespace

// Which changes Scintilla reports follows whether an assistive technology listens: the
// watch tells every live editor when that changes. Made once and kept for the process's life.
class CodeEditor::AccessibilityWatch final : public QAccessible::ActivationObserver {
public:
    static AccessibilityWatch& instance()
    {
        static auto* watch = [] {
            auto* made = new AccessibilityWatch;
            QAccessible::installActivationObserver(made);
            return made;
        }();
        return *watch;
    }

    void add(CodeEditor* editor) { m_editors.append(editor); }
    void remove(CodeEditor* editor) { m_editors.removeOne(editor); }
    bool listening() const { return m_listening; }

    void accessibilityActiveChanged(bool active) override
    {
        m_listening = active;
        for (CodeEditor* editor : std::as_const(m_editors))
            editor->applyModificationEvents();
    }

private:
    QList<CodeEditor*> m_editors;
    bool m_listening = QAccessible::isActive();
};

CodeEditor::CodeEditor(QWidget* parent)
    : QsciScintillaBase(parent)
{
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(plainAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    setObjectName(QString::fromUtf8("ziz编辑框1"));
    applyDocumentSettings();
    // Script files are made on Windows: the editor's own first document types CR LF.
    setEolMode(SC_EOL_CRLF);
    // Text is styled as it comes into view and the rest of a document in idle time, never all
    // at once: a big script opens and scrolls without waiting for its whole text to be styled.
    SendScintilla(SCI_SETIDLESTYLING, SC_IDLESTYLING_ALL);
    connect(this, &QsciScintillaBase::SCN_CHARADDED, this, &CodeEditor::charAdded);
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int, int type, const char*, int, int, int, int, int, int, int) {
                if (type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE))
                    emit textChanging();
            });
    AccessibilityWatch::instance().add(this);
    applyModificationEvents();
    connect(this, &QsciScintillaBase::SCN_SAVEPOINTLEFT, this,
            [this] { emit savePointChanged(true); });
    connect(this, &QsciScintillaBase::SCN_SAVEPOINTREACHED, this,
            [this] { emit savePointChanged(false); });
}

CodeEditor::~CodeEditor()
{
    AccessibilityWatch::instance().remove(this);
    for (DocHandle doc : std::as_const(m_created))
        SendScintilla(SCI_RELEASEDOCUMENT, 0, doc);
}

CodeEditor::DocHandle CodeEditor::createDocument()
{
    const auto doc = reinterpret_cast<DocHandle>(SendScintilla(SCI_CREATEDOCUMENT));
    if (doc)
        m_created.append(doc);
    return doc;
}

void CodeEditor::setDocument(DocHandle doc)
{
    SendScintilla(SCI_SETDOCPOINTER, 0, doc);
    applyDocumentSettings();
    emit documentShown();
}

void CodeEditor::releaseDocument(DocHandle doc)
{
    // Only a reference still held is given back: a second release would free a document the
    // editor may still show.
    if (doc && m_created.removeOne(doc))
        SendScintilla(SCI_RELEASEDOCUMENT, 0, doc);
}

// QScintilla's accessible editor turns every reported insertion and deletion into an offset in
// characters from the start of the document, walking each character before it: at the end of
// a big script every keystroke cost a walk over megabytes, and an edit of many places took time
// in the square of the text's size. While no assistive technology listens, a change is only
// reported before it is made, which that code does not look at. The flags that come with every
// report (who made the change, undo steps) are left out too: on their own they would let the
// reports after the change through.
void CodeEditor::applyModificationEvents()
{
    const long mask = AccessibilityWatch::instance().listening()
        ? long(SC_MODEVENTMASKALL)
        : long(SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE);
    SendScintilla(SCI_SETMODEVENTMASK, mask);
}

bool CodeEditor::isModified() const { return SendScintilla(SCI_GETMODIFY) != 0; }
void CodeEditor::setSavePoint() { SendScintilla(SCI_SETSAVEPOINT); }
void CodeEditor::setEolMode(int mode) { SendScintilla(SCI_SETEOLMODE, mode); }
int CodeEditor::eolMode() const { return int(SendScintilla(SCI_GETEOLMODE)); }

void CodeEditor::setLexer(int lexer)
{
    m_lexer = lexer;
    SendScintilla(SCI_SETLEXER, lexer);
}

void CodeEditor::setLexerProperty(const QByteArray& key, const QByteArray& value)
{
    bool known = false;
    for (auto& property : m_lexerProperties) {
        if (property.first == key) {
            property.second = value;
            known = true;
        }
    }
    if (!known)
        m_lexerProperties.append({key, value});
    SendScintilla(SCI_SETPROPERTY, key.constData(), value.constData());
}

void CodeEditor::setTabWidth(int width)
{
    m_tabWidth = width;
    SendScintilla(SCI_SETTABWIDTH, width);
}

void CodeEditor::applyDocumentSettings()
{
    // Scintilla keeps these in the document, not the view: a document created later starts
    // without a lexer and with tab width 8. Line ends are the document's own (setEolMode).
    SendScintilla(SCI_SETCODEPAGE, SC_CP_UTF8);
    if (m_lexer >= 0 && SendScintilla(SCI_GETLEXER) != m_lexer)
        SendScintilla(SCI_SETLEXER, m_lexer);
    for (const auto& property : m_lexerProperties)
        SendScintilla(SCI_SETPROPERTY, property.first.constData(), property.second.constData());
    if (m_tabWidth > 0)
        SendScintilla(SCI_SETTABWIDTH, m_tabWidth);
}

CodeEditor::DocHandle CodeEditor::document() const
{
    return reinterpret_cast<DocHandle>(SendScintilla(SCI_GETDOCPOINTER));
}

void CodeEditor::addTextGbk(const QByteArray& gbkText)
{
    QByteArray utf8;
    for (qsizetype at = 0; at < gbkText.size();) {
        // Cut after a byte below 0x40, where every character has ended; the rest goes whole.
        qsizetype size = gbkText.size() - at;
        if (size > kConvertPieceBytes) {
            const qsizetype whole = gbk::wholeCharacters(gbkText.constData() + at, kConvertPieceBytes);
            if (whole > 0)
                size = whole;
        }
        gbk::toUtf8(gbkText.constData() + at, size, utf8);
        if (!utf8.isEmpty())
            SendScintilla(SCI_ADDTEXT, static_cast<unsigned long>(utf8.size()), utf8.constData());
        at += size;
    }
}

void CodeEditor::addTextUtf8(const QByteArray& utf8)
{
    if (utf8.isEmpty())
        return;
    SendScintilla(SCI_ADDTEXT, static_cast<unsigned long>(utf8.size()), utf8.constData());
}

QByteArray CodeEditor::textUtf8() const
{
    const long len = SendScintilla(SCI_GETTEXTLENGTH);
    QByteArray buf(len + 1, '\0');
    SendScintilla(SCI_GETTEXT, static_cast<uintptr_t>(len + 1), buf.data());
    buf.resize(len);
    return buf;
}

QByteArrayView CodeEditor::textViewUtf8() const
{
    const auto* text = reinterpret_cast<const char*>(SendScintilla(SCI_GETCHARACTERPOINTER));
    return QByteArrayView(text, length());
}

QByteArray CodeEditor::textGbk(QList<qsizetype>* unencodable) const
{
    const QByteArrayView utf8 = textViewUtf8();
    QByteArray out;
    if (gbk::fromUtf8Exact(utf8, out))
        return out;  // every character has a GBK form
    // Some character has none: piece by piece through UTF-16, which says where each is.
    out.clear();
    out.reserve(utf8.size());  // no character takes more bytes in GBK than in UTF-8
    QList<qsizetype> pieceUnencodable;
    qsizetype units = 0;  // UTF-16 units before the piece
    for (qsizetype at = 0; at < utf8.size();) {
        const qsizetype end = gbk::utf8PieceEnd(utf8, at, kConvertPieceBytes);
        // A byte order mark is dropped at the start of the text only, as the whole text's
        // QString::fromUtf8 drops it.
        QStringDecoder decoder(QStringConverter::Utf8,
                               at == 0 ? QStringConverter::Flag::Stateless
                                       : QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        const QString piece = decoder.decode(utf8.sliced(at, end - at));
        pieceUnencodable.clear();
        out += gbk::encode(piece, unencodable ? &pieceUnencodable : nullptr);
        for (const qsizetype index : pieceUnencodable)
            unencodable->append(units + index);
        units += piece.size();
        at = end;
    }
    return out;
}

QByteArray CodeEditor::textRangeGbk(long start, long end) const
{
    return gbk::fromUtf8(textRangeUtf8(start, end));
}

QByteArray CodeEditor::textRangeUtf8(long start, long end) const
{
    // Scintilla copies nothing for a range that leaves the document; clamp instead.
    start = qMax(0L, start);
    end = qMin(end, length());
    if (end <= start)
        return QByteArray();
    QByteArray buf(end - start + 1, '\0');
    SendScintilla(SCI_GETTEXTRANGE, start, end, buf.data());
    buf.resize(end - start);
    return buf;
}

QByteArray CodeEditor::currentLineUtf8() const
{
    const long len = SendScintilla(SCI_GETCURLINE, 0ul, static_cast<long>(0));
    QByteArray buf(len + 1, '\0');
    SendScintilla(SCI_GETCURLINE, static_cast<uintptr_t>(len + 1), buf.data());
    buf.resize(qstrnlen(buf.constData(), buf.size()));
    return buf;
}

QByteArray CodeEditor::lineUtf8At(const QPoint& viewportPoint) const
{
    if (!viewport()->rect().contains(viewportPoint))
        return currentLineUtf8();
    const long pos = SendScintilla(SCI_POSITIONFROMPOINT, static_cast<unsigned long>(viewportPoint.x()),
                                   long(viewportPoint.y()));
    const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(qMax(0L, pos)));
    const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end = line + 1 < SendScintilla(SCI_GETLINECOUNT)
                         ? SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1))
                         : length();
    return textRangeUtf8(start, end);
}

QByteArray CodeEditor::selectedTextUtf8() const
{
    return textRangeUtf8(selectionStart(), selectionEnd());
}

void CodeEditor::replaceSelectionUtf8(const QByteArray& utf8)
{
    QByteArray z = utf8;
    SendScintilla(SCI_REPLACESEL, uintptr_t(0), z.constData());
}

CodeEditor::TextLoad::TextLoad(CodeEditor& editor, bool undoable)
    : m_editor(editor), m_eventMask(editor.SendScintilla(SCI_GETMODEVENTMASK)), m_undoable(undoable)
{
    m_editor.SendScintilla(SCI_SETMODEVENTMASK, 0L);
    if (m_undoable)
        m_editor.SendScintilla(SCI_BEGINUNDOACTION);  // the pieces are one step
    else
        m_editor.SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
}

CodeEditor::TextLoad::~TextLoad()
{
    if (m_undoable) {
        m_editor.SendScintilla(SCI_ENDUNDOACTION);
        m_editor.SendScintilla(SCI_SETSAVEPOINT);
        if (m_discarded)
            m_editor.SendScintilla(SCI_EMPTYUNDOBUFFER);
    } else {
        m_editor.SendScintilla(SCI_EMPTYUNDOBUFFER);
        m_editor.SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
    }
    m_editor.SendScintilla(SCI_SETMODEVENTMASK, m_eventMask);
}

void CodeEditor::TextLoad::reserve(qsizetype utf8Bytes)
{
    // One byte more: Scintilla grows its buffer when a text fills the room left exactly.
    const qsizetype room = m_editor.length() + utf8Bytes + 1;
    m_editor.SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(room));
}

void CodeEditor::TextLoad::append(const char* utf8, qsizetype size)
{
    if (size > 0)
        m_editor.SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(size), utf8);
}

void CodeEditor::TextLoad::discard()
{
    m_editor.clearAll();
    m_discarded = true;
}

void CodeEditor::clearAll() { SendScintilla(SCI_CLEARALL); }
long CodeEditor::length() const { return SendScintilla(SCI_GETLENGTH); }
long CodeEditor::currentPos() const { return SendScintilla(SCI_GETCURRENTPOS); }
void CodeEditor::gotoPos(long pos) { SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(pos)); }

void CodeEditor::setSel(long anchor, long caret)
{
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
}

long CodeEditor::selectionStart() const { return SendScintilla(SCI_GETSELECTIONSTART); }
long CodeEditor::selectionEnd() const { return SendScintilla(SCI_GETSELECTIONEND); }

long CodeEditor::wordStart(long pos) const
{
    return SendScintilla(SCI_WORDSTARTPOSITION, static_cast<unsigned long>(pos), 1L);
}

long CodeEditor::wordEnd(long pos) const
{
    return SendScintilla(SCI_WORDENDPOSITION, static_cast<unsigned long>(pos), 1L);
}

long CodeEditor::findText(int flags, const QByteArray& utf8, long start, long end,
                          long* foundStart, long* foundEnd) const
{
    QByteArray z = utf8;
    TextToFind ft{{start, end}, z.constData(), {-1, -1}};
    const long pos = SendScintilla(SCI_FINDTEXT, static_cast<unsigned long>(flags), &ft);
    if (foundStart)
        *foundStart = ft.chrgText.cpMin;
    if (foundEnd)
        *foundEnd = ft.chrgText.cpMax;
    return pos;
}

void CodeEditor::cut() { SendScintilla(SCI_CUT); }
void CodeEditor::copy() { SendScintilla(SCI_COPY); }
void CodeEditor::paste() { SendScintilla(SCI_PASTE); }
void CodeEditor::clearSelection() { SendScintilla(SCI_CLEAR); }
void CodeEditor::undo() { SendScintilla(SCI_UNDO); }
void CodeEditor::redo() { SendScintilla(SCI_REDO); }
void CodeEditor::emptyUndoBuffer() { SendScintilla(SCI_EMPTYUNDOBUFFER); }

QPoint CodeEditor::caretPoint() const
{
    const long pos = currentPos();
    const int x = int(SendScintilla(SCI_POINTXFROMPOSITION, 0ul, pos));
    const int y = int(SendScintilla(SCI_POINTYFROMPOSITION, 0ul, pos));
    return QPoint(x, y);
}

void CodeEditor::addKeyFilter(KeyFilter filter)
{
    m_keyFilters.append(std::move(filter));
}

void CodeEditor::keyPressEvent(QKeyEvent* event)
{
    for (const KeyFilter& filter : m_keyFilters) {
        if (!filter(event)) {
            event->accept();
            return;
        }
    }
    QsciScintillaBase::keyPressEvent(event);
}

void CodeEditor::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit leftButtonPressed();
    QsciScintillaBase::mousePressEvent(event);
    if (event->button() == Qt::RightButton)
        emit rightButtonPressed(event->globalPosition().toPoint());
}

void CodeEditor::contextMenuEvent(QContextMenuEvent* event)
{
    // The program's own popups (script navigation) replace Scintilla's edit menu.
    event->accept();
}

#include "moc_codeeditor.cpp"
