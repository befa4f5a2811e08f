/*
 * Shows two text files side by side in two read-only code editors and marks where their lines
 * differ. openFiles reads both files, loads each into its editor through showText and then calls
 * recompare. recompare diffs the stored lines using the three check boxes as options, and markHunk
 * marks each hunk three ways: line backgrounds, blank annotation lines under the shorter side, and
 * character boxes inside paired changed lines. Toggling an option reruns recompare on the texts
 * already read. Each editor's SCN_UPDATEUI drives follow to keep the other side's scroll in step,
 * and F7, Shift+F7 and two buttons move m_current through the hunks via jumpTo.
 */
#include "app/textcomparewindow.h"

#include "common/platform.h"
#include "common/u8.h"
#include "editor/codeeditor.h"
#include "editor/editorsetup.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

#include <tuple>

namespace {

// Packs a colour with red in the low byte, then green, then blue, which is the order Scintilla
// takes; rgb(255, 243, 184) gives 255 + 62208 + 12058624 = 12121087.
constexpr long rgb(int r, int g, int b) { return r + 256L * g + 65536L * b; }

// Markers and indicators are defined per editor, so both editors need this call. Turning
// annotations on here is what lets the blank filler lines that markHunk adds show at all.
void defineMarks(CodeEditor* e)
{
    using S = QsciScintillaBase;
    const struct {
        int marker;
        long colour;
    } marks[] = {{TextCompareWindow::kChangedMarker, rgb(255, 243, 184)},
                 {TextCompareWindow::kRemovedMarker, rgb(255, 214, 214)},
                 {TextCompareWindow::kAddedMarker, rgb(210, 245, 210)}};
    for (const auto& m : marks) {
        e->SendScintilla(S::SCI_MARKERDEFINE, m.marker, S::SC_MARK_BACKGROUND);
        e->SendScintilla(S::SCI_MARKERSETBACK, m.marker, m.colour);
    }
    const int ind = TextCompareWindow::kCharIndicator;
    e->SendScintilla(S::SCI_INDICSETSTYLE, ind, S::INDIC_STRAIGHTBOX);
    e->SendScintilla(S::SCI_INDICSETFORE, ind, rgb(230, 120, 0));
    e->SendScintilla(S::SCI_INDICSETALPHA, ind, 110);
    // Drawing the box under the text keeps the boxed characters readable.
    e->SendScintilla(S::SCI_INDICSETUNDER, ind, 1);
    e->SendScintilla(S::SCI_ANNOTATIONSETVISIBLE, S::ANNOTATION_STANDARD);
}

// The check box's object name is its own caption text.
QCheckBox* option(const char* text, QWidget* parent)
{
    auto* box = new QCheckBox(u8(text), parent);
    box->setObjectName(u8(text));
    return box;
}

} // namespace

TextCompareWindow::TextCompareWindow(Platform& platform, QWidget* parent)
    : QWidget(parent, Qt::Window), m_platform(platform)
{
    // The window deletes itself when it is closed, so whoever opens it does not keep it.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(u8("文本对比"));
    setWindowTitle(u8("文本对比"));
    resize(1100, 700);

    m_left = new CodeEditor(this);
    m_right = new CodeEditor(this);
    m_left->setObjectName(u8("左边文本"));
    m_right->setObjectName(u8("右边文本"));
    // Each editor gets the shared editor setup first and then the compare marks.
    for (CodeEditor* e : {m_left, m_right}) {
        SetUpEditor(*e);
        defineMarks(e);
    }
    // Only a scroll moves the other side: a repaint of one side must not pull the other back.
    constexpr int scrolled = QsciScintillaBase::SC_UPDATE_V_SCROLL | QsciScintillaBase::SC_UPDATE_H_SCROLL;
    // Each side drives the other. follow does nothing while m_following is set, so a scroll that
    // follow or jumpTo makes is not copied back again.
    connect(m_left, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (updated & scrolled)
            follow(m_left, m_right);
    });
    connect(m_right, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (updated & scrolled)
            follow(m_right, m_left);
    });

    m_blanks = option("忽略行尾空白", this);
    m_case = option("忽略大小写", this);
    m_lineEnds = option("忽略换行符差异", this);
    // Changing an option diffs the stored texts again; the files are not read a second time.
    for (QCheckBox* box : {m_blanks, m_case, m_lineEnds})
        connect(box, &QCheckBox::toggled, this, &TextCompareWindow::recompare);
    auto* previous = new QPushButton(u8("上一处差异"), this);
    previous->setObjectName(u8("上一处差异"));
    previous->setToolTip(QStringLiteral("Shift+F7"));
    auto* next = new QPushButton(u8("下一处差异"), this);
    next->setObjectName(u8("下一处差异"));
    next->setToolTip(QStringLiteral("F7"));
    connect(previous, &QPushButton::clicked, this, &TextCompareWindow::previousDifference);
    connect(next, &QPushButton::clicked, this, &TextCompareWindow::nextDifference);
    // These are window shortcuts, so they work whichever editor has the focus.
    auto* nextKey = new QShortcut(QKeySequence(Qt::Key_F7), this);
    auto* previousKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F7), this);
    connect(nextKey, &QShortcut::activated, this, &TextCompareWindow::nextDifference);
    connect(previousKey, &QShortcut::activated, this, &TextCompareWindow::previousDifference);
    m_summary = new QLabel(this);
    m_summary->setObjectName(u8("差异统计"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(previous);
    bar->addWidget(next);
    bar->addSpacing(12);
    bar->addWidget(m_blanks);
    bar->addWidget(m_case);
    bar->addWidget(m_lineEnds);
    bar->addStretch(1);
    bar->addWidget(m_summary);
    auto* split = new QSplitter(Qt::Horizontal, this);
    // Each side under the path of its file.
    for (auto [editor, label, name] : {std::tuple{m_left, &m_leftPath, "左边文件"}, std::tuple{m_right, &m_rightPath, "右边文件"}}) {
        auto* side = new QWidget(split);
        *label = new QLabel(side);
        (*label)->setObjectName(u8(name));
        (*label)->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto* column = new QVBoxLayout(side);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(*label);
        column->addWidget(editor, 1);
        split->addWidget(side);
    }
    // The row of buttons and options sits above the splitter, and the splitter takes all the
    // remaining height.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(split, 1);
}

// Both files are read before anything is changed, so a failure in either one leaves the previous
// texts, labels and marks as they were. When both fail, only the left file's error is shown.
bool TextCompareWindow::openFiles(const QString& left, const QString& right)
{
    compare::CompareText l = compare::ReadCompareText(left);
    compare::CompareText r = compare::ReadCompareText(right);
    for (const compare::CompareText* t : {&l, &r}) {
        if (!t->error.isEmpty()) {
            m_platform.message(t->error, Platform::defaultCaption(), Platform::Buttons::Ok,
                               Platform::Icon::Warning, this);
            return false;
        }
    }
    m_leftText = std::move(l);
    m_rightText = std::move(r);
    // The title names only the left file.
    setWindowTitle(u8("文本对比 - %1").arg(QFileInfo(left).fileName()));
    m_leftPath->setText(QDir::toNativeSeparators(left) + (m_leftText.utf8 ? u8("（UTF-8）") : QString()));
    m_rightPath->setText(QDir::toNativeSeparators(right) + (m_rightText.utf8 ? u8("（UTF-8）") : QString()));
    // The texts must be in the editors before recompare runs, because the marks, annotations and
    // boxes are placed by line and position in them.
    showText(m_left, m_leftText);
    showText(m_right, m_rightText);
    recompare();
    return true;
}

// The editor is writable only while the text is loaded. Emptying the undo buffer stops an undo
// from bringing back the previous file's text.
void TextCompareWindow::showText(CodeEditor* editor, const compare::CompareText& text)
{
    using S = QsciScintillaBase;
    editor->SendScintilla(S::SCI_SETREADONLY, 0L);
    editor->clearAll();
    editor->addTextUtf8(text.text.toUtf8());
    editor->emptyUndoBuffer();
    editor->SendScintilla(S::SCI_SETREADONLY, 1L);
    // The line numbers grow with the file here: a compare is read by line number.
    const int digits = int(QString::number(text.lines.size()).size());
    // Margin 1 is sized to the width of one more digit than the line count needs. For example,
    // 1234 lines gives 4 digits, so the width of "99999" is measured in the line-number style.
    editor->SendScintilla(S::SCI_SETMARGINWIDTHN, 1L,
                          editor->SendScintilla(S::SCI_TEXTWIDTH, long(S::STYLE_LINENUMBER),
                                                QByteArray(digits + 1, '9').constData()));
}

// Removes every mark the previous diff left on both sides before marking the new hunks. m_current
// goes back to -1, so the next F7 gives jumpTo(0). m_topShift is reset because only a hunk at the
// very top sets it.
void TextCompareWindow::recompare()
{
    using S = QsciScintillaBase;
    const compare::LineDiffOptions options{m_blanks->isChecked(), m_case->isChecked(), m_lineEnds->isChecked()};
    m_hunks = compare::DiffLines(m_leftText.lines, m_rightText.lines, options);
    m_current = -1;
    m_topShift = 0;
    for (CodeEditor* e : {m_left, m_right}) {
        for (int marker : {kChangedMarker, kRemovedMarker, kAddedMarker})
            e->SendScintilla(S::SCI_MARKERDELETEALL, marker);
        e->SendScintilla(S::SCI_SETINDICATORCURRENT, long(kCharIndicator));
        // Clears the box indicator over the whole document length.
        e->SendScintilla(S::SCI_INDICATORCLEARRANGE, 0L, e->SendScintilla(S::SCI_GETLENGTH));
        e->SendScintilla(S::SCI_ANNOTATIONCLEARALL);
    }
    for (const compare::DiffHunk& h : m_hunks)
        markHunk(h);
    m_summary->setText(m_hunks.isEmpty() ? u8("两个文件相同") : u8("共 %1 处差异").arg(m_hunks.size()));
}

void TextCompareWindow::markHunk(const compare::DiffHunk& h)
{
    using S = QsciScintillaBase;
    // A hunk with lines on both sides is a change, and all of its lines get the changed marker.
    // Lines on the left only are removed lines; lines on the right only are added lines.
    const bool changed = h.leftCount > 0 && h.rightCount > 0;
    for (int i = 0; i < h.leftCount; ++i)
        m_left->SendScintilla(S::SCI_MARKERADD, h.leftStart + i, changed ? kChangedMarker : kRemovedMarker);
    for (int i = 0; i < h.rightCount; ++i)
        m_right->SendScintilla(S::SCI_MARKERADD, h.rightStart + i, changed ? kChangedMarker : kAddedMarker);

    // Blank lines under the shorter side keep the two sides level line for line.
    const int gap = h.rightCount - h.leftCount;
    CodeEditor* shorter = gap > 0 ? m_left : m_right;
    const int after = gap > 0 ? h.leftStart + h.leftCount - 1 : h.rightStart + h.rightCount - 1;
    if (gap != 0 && after < 0)
        m_topShift = gap;  // nothing sits above a first line: the scrolling makes up for it
    if (gap != 0 && after >= 0) {
        // A space followed by |gap| − 1 newlines makes exactly |gap| annotation lines.
        const QByteArray blank = ' ' + QByteArray(std::abs(gap) - 1, '\n');
        shorter->SendScintilla(S::SCI_ANNOTATIONSETTEXT, after, blank.constData());
        shorter->SendScintilla(S::SCI_ANNOTATIONSETSTYLE, after, long(S::STYLE_LINENUMBER));
    }

    // Only changed hunks get character boxes; removed and added lines keep just their line marker.
    if (!changed)
        return;
    const compare::LineDiffOptions options{m_blanks->isChecked(), m_case->isChecked(), m_lineEnds->isChecked()};
    // The ranges count QString (UTF-16) units, but editor positions are UTF-8 bytes. For "é中x"
    // with start 2 and length 1, left(2) = "é中" is 5 bytes, so the box starts at base + 5 and is 1
    // byte long.
    auto box = [](CodeEditor* e, const QString& line, int lineNo, const QList<compare::CharRange>& ranges) {
        const long base = e->SendScintilla(S::SCI_POSITIONFROMLINE, long(lineNo));
        e->SendScintilla(S::SCI_SETINDICATORCURRENT, long(kCharIndicator));
        for (const compare::CharRange& r : ranges) {
            // UTF-8 offsets of whole characters: a mark never starts or ends inside one.
            const long from = base + long(QStringView(line).left(r.start).toUtf8().size());
            const long length = long(QStringView(line).mid(r.start, r.length).toUtf8().size());
            e->SendScintilla(S::SCI_INDICATORFILLRANGE, from, length);
        }
    };
    // Lines are paired in order within the hunk. With 2 lines against 5, only the pairs 0–0 and
    // 1–1 are compared; the three extra right lines have no partner.
    for (int i = 0; i < std::min(h.leftCount, h.rightCount); ++i) {
        const QString& a = m_leftText.lines.at(h.leftStart + i);
        const QString& b = m_rightText.lines.at(h.rightStart + i);
        QList<compare::CharRange> ra, rb;
        compare::DiffChars(a, b, options, &ra, &rb);
        box(m_left, a, h.leftStart + i, ra);
        box(m_right, b, h.rightStart + i, rb);
    }
}

void TextCompareWindow::nextDifference()
{
    // Stops at the last hunk instead of wrapping. With 3 hunks, m_current 2 stays at 2, and −1
    // goes to 0.
    if (!m_hunks.isEmpty())
        jumpTo(m_current + 1 < int(m_hunks.size()) ? m_current + 1 : int(m_hunks.size()) - 1);
}

void TextCompareWindow::previousDifference()
{
    // Stays at the first hunk; before any jump (−1) this also goes to 0.
    if (!m_hunks.isEmpty())
        jumpTo(m_current > 0 ? m_current - 1 : 0);
}

// Each side is placed at its own hunk start, because the two starts can lie on different lines.
// m_following keeps these scrolls from being copied across by follow.
void TextCompareWindow::jumpTo(int index)
{
    using S = QsciScintillaBase;
    m_current = index;
    const compare::DiffHunk& h = m_hunks.at(index);
    const struct {
        CodeEditor* editor;
        int line;
    } sides[] = {{m_left, h.leftStart}, {m_right, h.rightStart}};
    m_following = true;
    for (const auto& s : sides) {
        const long lines = s.editor->SendScintilla(S::SCI_GETLINECOUNT);
        // A hunk start past the last line is clamped to the last line.
        const long line = std::min<long>(s.line, lines - 1);
        s.editor->SendScintilla(S::SCI_GOTOLINE, line);
        // A few lines of context above the difference.
        const long display = s.editor->SendScintilla(S::SCI_VISIBLEFROMDOCLINE, line);
        s.editor->SendScintilla(S::SCI_SETFIRSTVISIBLELINE, std::max(0L, display - 3));
    }
    m_following = false;
    // The left editor gets the focus whichever way the jump was started.
    m_left->setFocus();
}

void TextCompareWindow::follow(CodeEditor* from, CodeEditor* to)
{
    using S = QsciScintillaBase;
    if (m_following)
        return;
    m_following = true;
    // Lines added at the very top of one side have no line above which to stand on the other.
    const long shift = from == m_left ? m_topShift : -m_topShift;
    const long first = std::max(0L, from->SendScintilla(S::SCI_GETFIRSTVISIBLELINE) + shift);
    // Each value is set only when it differs, so a side that is already in place is not scrolled
    // again.
    if (to->SendScintilla(S::SCI_GETFIRSTVISIBLELINE) != first)
        to->SendScintilla(S::SCI_SETFIRSTVISIBLELINE, first);
    const long x = from->SendScintilla(S::SCI_GETXOFFSET);
    if (to->SendScintilla(S::SCI_GETXOFFSET) != x)
        to->SendScintilla(S::SCI_SETXOFFSET, x);
    m_following = false;
}

#include "moc_textcomparewindow.cpp"
