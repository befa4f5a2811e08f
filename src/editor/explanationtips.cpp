/*
 * Shows the word library's explanation of the word under a resting mouse as a Scintilla call tip.
 * The constructor sets the dwell time, ties dwell start to showAt and dwell end to hide. m_shown
 * records whether this object has a tip up.
 */
#include "editor/explanationtips.h"

#include "common/gbk.h"
#include "common/gbktext.h"
#include "editor/codeeditor.h"

ExplanationTips::ExplanationTips(CodeEditor& editor, Explain explain, QObject* parent)
    : QObject(parent), m_editor(editor), m_explain(std::move(explain))
{
    m_editor.SendScintilla(QsciScintillaBase::SCI_SETMOUSEDWELLTIME, long(kDwellMs));
    connect(&m_editor, &QsciScintillaBase::SCN_DWELLSTART, this,
            [this](int position, int, int) {
                if (position >= 0)
                    showAt(position);
            });
    connect(&m_editor, &QsciScintillaBase::SCN_DWELLEND, this, [this](int, int, int) { hide(); });
}

bool ExplanationTips::showAt(long position)
{
    if (!m_explain)
        return false;
    const long start = m_editor.wordStart(position);
    const long end = m_editor.wordEnd(position);
    // With no word at the position, start equals end and nothing is shown.
    if (end <= start)
        return false;
    const QByteArray word = gbktext::AsciiUpper(gbk::fromUtf8(m_editor.textRangeUtf8(start, end)));
    const QString text = m_explain(word);
    if (text.isEmpty())
        return false;
    showTip(start, text);
    return true;
}

void ExplanationTips::showTip(long position, const QString& text)
{
    m_editor.SendScintilla(QsciScintillaBase::SCI_CALLTIPSHOW, position, text.toUtf8().constData());
    m_shown = true;
}

void ExplanationTips::hide()
{
    // Unless this object put up a tip, a dwell end cancels nothing.
    if (!m_shown)
        return;
    m_editor.SendScintilla(QsciScintillaBase::SCI_CALLTIPCANCEL);
    m_shown = false;
}

#include "moc_explanationtips.cpp"
