/*
 * Keeps the section list and the fold margin in step with the editor's text. Each textChanging
 * signal restarts a 250 ms single-shot timer, so refresh runs once typing pauses. refresh reads
 * the editor's UTF-8 text in place, outlines it, gives each section header a fold level whose
 * following lines fold under it, and emits sectionsChanged. The constructor sets up the fold
 * margin, and clicks in that margin toggle the fold of the clicked line.
 */
#include "editor/scriptoutline.h"

#include "editor/codeeditor.h"

namespace {

// Index of the Scintilla margin used for folding: the constructor configures it and marginClicked
// answers clicks in this margin only.
constexpr int kFoldMargin = 2;

} // namespace

ScriptOutline::ScriptOutline(CodeEditor& editor, QObject* parent)
    : QObject(parent), m_editor(editor)
{
    using B = QsciScintillaBase;
    m_pause.setSingleShot(true);
    m_pause.setInterval(250);
    connect(&m_pause, &QTimer::timeout, this, &ScriptOutline::refresh);
    // Each change restarts the timer rather than queueing a refresh, so a burst of keystrokes
    // costs one outline.
    connect(&m_editor, &CodeEditor::textChanging, &m_pause, qOverload<>(&QTimer::start));
    connect(&m_editor, &QsciScintillaBase::SCN_MARGINCLICK, this, &ScriptOutline::marginClicked);

    // A symbol margin 14 pixels wide that shows only fold markers; making it sensitive turns
    // clicks into SCN_MARGINCLICK instead of line selection.
    m_editor.SendScintilla(B::SCI_SETMARGINTYPEN, kFoldMargin, long(B::SC_MARGIN_SYMBOL));
    m_editor.SendScintilla(B::SCI_SETMARGINMASKN, kFoldMargin, long(B::SC_MASK_FOLDERS));
    m_editor.SendScintilla(B::SCI_SETMARGINWIDTHN, kFoldMargin, 14L);
    m_editor.SendScintilla(B::SCI_SETMARGINSENSITIVEN, kFoldMargin, 1L);
    const struct { int marker; int symbol; } markers[] = {
        {B::SC_MARKNUM_FOLDEROPEN, B::SC_MARK_BOXMINUS},  {B::SC_MARKNUM_FOLDER, B::SC_MARK_BOXPLUS},
        {B::SC_MARKNUM_FOLDERSUB, B::SC_MARK_VLINE},      {B::SC_MARKNUM_FOLDERTAIL, B::SC_MARK_LCORNER},
        {B::SC_MARKNUM_FOLDEREND, B::SC_MARK_BOXPLUSCONNECTED},
        {B::SC_MARKNUM_FOLDEROPENMID, B::SC_MARK_BOXMINUSCONNECTED},
        {B::SC_MARKNUM_FOLDERMIDTAIL, B::SC_MARK_TCORNER},
    };
    // Every fold marker is drawn with a white foreground on a grey background.
    for (const auto& m : markers) {
        m_editor.SendScintilla(B::SCI_MARKERDEFINE, m.marker, long(m.symbol));
        m_editor.SendScintilla(B::SCI_MARKERSETFORE, m.marker, 0xFFFFFFL);
        m_editor.SendScintilla(B::SCI_MARKERSETBACK, m.marker, 0x808080L);
    }
}

void ScriptOutline::refresh()
{
    // A direct call must cancel a pending pause, or the timer would outline the same text again.
    m_pause.stop();
    QList<script::Section> sections;
    // Over the limit the outline is emptied, but fold levels already set are left as they were.
    if (m_editor.length() <= kMaxBytes) {
        // Read where the editor keeps the text: a copy of a few megabytes after every pause in
        // typing would cost more than the reading.
        const QByteArrayView text = m_editor.textViewUtf8();
        sections = script::Outline(QByteArray::fromRawData(text.data(), text.size()), script::Codec::Utf8);
        setFoldLevels(sections);
    }
    m_sections = sections;
    emit sectionsChanged(m_sections);
}

void ScriptOutline::setFoldLevels(const QList<script::Section>& sections)
{
    using B = QsciScintillaBase;
    // A section header opens a fold that its lines belong to; lines before the first header
    // belong to none.
    const long lines = m_editor.SendScintilla(B::SCI_GETLINECOUNT);
    int level = B::SC_FOLDLEVELBASE;
    qsizetype next = 0;  // the next section, in line order
    for (long line = 0; line < lines; ++line) {
        // Outline returns sections in text order, so one index walking forward finds every header
        // in a single pass.
        const bool header = next < sections.size() && sections.at(next).line == line;
        if (header)
            ++next;
        const int wanted = header ? (B::SC_FOLDLEVELBASE | B::SC_FOLDLEVELHEADERFLAG) : level;
        // Only differing levels are written, so refreshing an unchanged document issues reads
        // alone.
        if (m_editor.SendScintilla(B::SCI_GETFOLDLEVEL, line) != wanted)
            m_editor.SendScintilla(B::SCI_SETFOLDLEVEL, line, long(wanted));
        if (header)
            level = B::SC_FOLDLEVELBASE + 1;
    }
}

void ScriptOutline::marginClicked(int position, int, int margin)
{
    using B = QsciScintillaBase;
    if (margin != kFoldMargin)
        return;
    const long line = m_editor.SendScintilla(B::SCI_LINEFROMPOSITION, long(position));
    m_editor.SendScintilla(B::SCI_TOGGLEFOLD, line);
}

void ScriptOutline::foldAll()
{
    m_editor.SendScintilla(QsciScintillaBase::SCI_FOLDALL, 0L);  // SC_FOLDACTION_CONTRACT
}

void ScriptOutline::unfoldAll()
{
    m_editor.SendScintilla(QsciScintillaBase::SCI_FOLDALL, 1L);  // SC_FOLDACTION_EXPAND
}

#include "moc_scriptoutline.cpp"
