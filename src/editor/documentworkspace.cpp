#include "editor/documentworkspace.h"

#include "common/paths.h"
#include "common/platform.h"
#include "common/u8.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Every text this workspace shows, in one place.
namespace text {
const char* const kFilter = "文档(*.txt)|*.txt|所有文件|*.*";
const char* const kSaveName = "*.txt";
const char* const kProgram = " Korvane传奇编辑器 [";
const char* const kProgramName = "Korvane传奇编辑器";

QString askSaveBeforeClose(const QString& path)
{
    return u8("文件“%1”已修改，关闭前是否保存？").arg(path);
}

QString askSaveBeforeQuit(const QStringList& paths)
{
    return u8("以下文件已修改，退出前是否保存？\n%1").arg(paths.join(QLatin1Char('\n')));
}

QString saveFailed(const QString& path, const QString& reason)
{
    QString s = u8("保存文件“%1”失败，文档没有保存。").arg(path);
    if (!reason.isEmpty())
        s += u8("\n原因：%1").arg(reason);
    return s;
}

QString unencodable(const QString& path, const QList<int>& lines, const QString& character)
{
    QStringList numbers;
    for (int line : lines)
        numbers << QString::number(line);
    return u8("文件“%1”第 %2 行含有 GBK 编码无法保存的字符“%3”，文件没有保存。请删除或替换该字符后再保存。")
        .arg(path, numbers.join(u8("、")), character);
}

QString openedCutAtNul(const QString& path)
{
    return u8("文件“%1”含有零字节，只载入了零字节之前的内容。为免截断原文件，此文档不能保存到原文件，"
             "可用“另存为”保存为新文件。")
        .arg(path);
}

QString refusedCutAtNul(const QString& path)
{
    return u8("文件“%1”含有零字节，编辑框中只有零字节之前的内容，保存会截断原文件，因此没有保存。"
             "可用“另存为”保存为新文件。")
        .arg(path);
}
} // namespace text

QWidget* makePage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return page;
}

// "&" would underline the next letter of a tab caption.
QString tabText(const QString& caption)
{
    QString s = caption;
    return s.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Where a document's file is on disk: the path text with native separators, matched ignoring
// letter case against what exists, since versions are made on Windows.
QString diskPath(const QString& pathText)
{
    const QString existing = paths::resolveExisting(pathText);
    return existing.isEmpty() ? paths::resolveExistingPrefix(pathText) : existing;
}

int eolModeFor(documentio::LineEnd end)
{
    switch (end) {
    case documentio::LineEnd::Lf: return QsciScintillaBase::SC_EOL_LF;
    case documentio::LineEnd::Cr: return QsciScintillaBase::SC_EOL_CR;
    case documentio::LineEnd::CrLf: break;
    }
    return QsciScintillaBase::SC_EOL_CRLF;
}

bool sameFile(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

DocumentWorkspace::DocumentWorkspace(QTabWidget* tabs, CodeEditor* editor, Platform& platform,
                                     QObject* parent)
    : QObject(parent), m_tabs(tabs), m_editor(editor), m_platform(platform), m_editorAlive(editor)
{
    adoptEditorHost();
    // The change that typed the character left the save point before this is reported.
    connect(m_editor, &CodeEditor::charAdded, this, &DocumentWorkspace::characterTyped);
    connect(m_editor, &CodeEditor::savePointChanged, this, &DocumentWorkspace::onSavePoint);
    connect(m_tabs, &QTabWidget::currentChanged, this, &DocumentWorkspace::onCurrentChanged);
    // The tab under the pointer, not the current one: selecting a tab may scroll the bar
    // between the two clicks.
    connect(m_tabs, &QTabWidget::tabBarDoubleClicked, this, &DocumentWorkspace::closeTabAsking);
    m_tabs->setTabsClosable(true);
    connect(m_tabs, &QTabWidget::tabCloseRequested, this, &DocumentWorkspace::closeTabAsking);
    QTabBar* bar = m_tabs->tabBar();
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bar, &QWidget::customContextMenuRequested, this,
            [this, bar](const QPoint& pos) { emit tabContextMenuRequested(bar->mapToGlobal(pos)); });
}

DocumentWorkspace::~DocumentWorkspace()
{
    // An editor destroyed first has released what was left already.
    if (m_editorAlive) {
        for (const OpenDocument& doc : std::as_const(m_docs))
            m_editorAlive->releaseDocument(doc.handle);
    }
}

void DocumentWorkspace::adoptEditorHost()
{
    // Page 0 must be a container: the editor moves between pages, and a page that is the
    // editor itself would vanish from the tab control the moment the editor moved.
    if (m_tabs->count() > 0 && m_tabs->widget(0) != m_editor
        && m_tabs->widget(0)->isAncestorOf(m_editor)) {
        m_host = m_tabs->widget(0);
        if (!m_host->layout())
            new QVBoxLayout(m_host);
        return;
    }
    if (m_tabs->count() > 0 && m_tabs->widget(0) == m_editor)
        m_tabs->removeTab(0);
    m_host = makePage();
    m_host->layout()->addWidget(m_editor);
    m_tabs->insertTab(0, m_host, QString());
    m_tabs->setCurrentIndex(0);
}

// ---- Opening, closing, captions ---------------------------------------------------------

void DocumentWorkspace::OpenInTab(const QString& path)
{
    if (!path.isEmpty()) {
        // Separators are made alike first: on Linux every path comes with "/", which the
        // stored path texts no longer hold.
        const QString key = paths::windowsStyle(path).toUpper();
        for (int n = 1; n <= count(); ++n) {
            const OpenDocument& open = m_docs.at(n - 1);
            if (!open.untitled && open.pathText.toUpper() == key) {
                m_tabs->setCurrentIndex(n);
                return;
            }
        }
    }

    OpenDocument doc;
    if (path.isEmpty()) {
        doc.title = doc.pathText = untitledTitle();
        doc.untitled = true;
    } else {
        doc.pathText = paths::windowsStyle(path);
        doc.title = doc.pathText.mid(doc.pathText.lastIndexOf(QLatin1Char('\\')) + 1);
    }
    const bool large = !doc.untitled && QFileInfo(paths::native(path)).size() >= kLargeFileBytes;
    if (large)
        emit largeFileOpening(doc.title);
    // Said however the opening ends, so the window never stays busy.
    const auto opened = qScopeGuard([this, large] {
        if (large)
            emit largeFileOpened();
    });

    doc.handle = m_editor->createDocument();
    m_docs.append(doc);
    const int number = count();
    m_tabs->addTab(makePage(), tabText(doc.title));

    m_tabs->setCurrentIndex(number);
    m_tabs->setTabVisible(0, false);
    m_tabs->setTabEnabled(0, false); // keyboard tab switching skips disabled tabs only
    // The file goes straight into the document the tab change showed, as the text it starts
    // with: nothing to undo, at its save point.
    documentio::ReadReport read;
    if (!doc.untitled) {
        Q_ASSERT(m_editor->document() == doc.handle);
        read = loadInto(paths::native(path), !large);
        // The caret ends after the text, as if the text had been added at it.
        m_editor->gotoPos(m_editor->length());
        if (const int n = numberOf(doc.handle))
            m_docs[n - 1].truncatedAtNul = read.heldNul;
    }
    m_editor->setEolMode(eolModeFor(read.lineEnd));

    if (const int current = currentNumber())
        m_docs[current - 1].modified = false;
    RefreshCaptions();

    if (read.heldNul)
        tell(text::openedCutAtNul(shownPath(doc)));
}

documentio::ReadReport DocumentWorkspace::loadInto(const QString& nativePath, bool undoable)
{
    const QScopedValueRollback<bool> loading(m_loading, true);
    CodeEditor::TextLoad load(*m_editor, undoable);
    const documentio::ReadReport read = documentio::ReadUtf8(
        nativePath, {[&load](qsizetype bytes) { load.reserve(bytes); },
                     [&load](const char* utf8, qsizetype size) { load.append(utf8, size); }});
    // An unreadable file opens empty, also when reading it failed half-way.
    if (!read.readable)
        load.discard();
    return read;
}

void DocumentWorkspace::CloseTab(int number)
{
    if (m_docs.isEmpty() || number < 1 || number > count())
        return;
    ++m_closeDepth;
    if (count() == 1) {
        if (!m_docs.first().untitled) {
            OpenInTab(QString());
            CloseTab(1);
        }
    } else {
        m_tabs->setCurrentIndex(count());
        const OpenDocument doc = m_docs.takeAt(number - 1);
        QWidget* page = m_tabs->widget(number);
        m_tabs->removeTab(number); // the tab change that follows shows a remaining document
        if (m_editor->parentWidget() == page)
            m_host->layout()->addWidget(m_editor);
        delete page;
        m_editor->releaseDocument(doc.handle);
    }
    --m_closeDepth;
    if (m_closeDepth == 0)
        RefreshCaptions();
}

void DocumentWorkspace::RefreshCaptions()
{
    // Only position 1 is looked at; while a close is under way the rule waits for its end,
    // so one record is never closed twice from the tab changes the close causes.
    if (m_closeDepth == 0 && count() >= 2 && m_docs.first().untitled
        && !m_docs.first().modified) {
        CloseTab(1);
        return; // CloseTab refreshed the captions once it was done
    }
    writeCaptions();
}

void DocumentWorkspace::writeCaptions()
{
    for (int n = 1; n <= count(); ++n) {
        const OpenDocument& doc = m_docs.at(n - 1);
        m_tabs->setTabText(n, tabText(doc.title + (doc.modified ? u8("*") : QString())));
        m_tabs->setTabToolTip(n, shownPath(doc));
    }
    emit windowCaptionChanged(windowCaption());
}

void DocumentWorkspace::onSavePoint(bool modified)
{
    if (m_loading)
        return;
    // Scintilla reports this from inside the change: the mark and the captions change, but
    // no tab closes or switches until the change is done.
    const int n = numberOf(m_editor->document());
    if (n == 0 || m_docs.at(n - 1).modified == modified)
        return;
    m_docs[n - 1].modified = modified;
    writeCaptions();
}

QString DocumentWorkspace::shownPath(const OpenDocument& doc)
{
    return doc.untitled ? doc.pathText : paths::native(doc.pathText);
}

void DocumentWorkspace::onCurrentChanged(int index)
{
    if (m_docs.isEmpty())
        return;
    if (index < 1 || index > count()) {
        // The hidden host page never stays current while documents exist.
        m_tabs->setCurrentIndex(count());
        return;
    }
    showDocument(index);
    RefreshCaptions();
}

void DocumentWorkspace::showDocument(int number)
{
    // The document the editor still shows is the one being left: keep its caret.
    const CodeEditor::DocHandle shown = m_editor->document();
    for (OpenDocument& doc : m_docs) {
        if (doc.handle == shown)
            doc.caret = m_editor->currentPos();
    }
    OpenDocument& doc = m_docs[number - 1];
    if (doc.handle != shown)
        m_editor->setDocument(doc.handle);
    doc.modified = m_editor->isModified();
    QWidget* page = m_tabs->widget(number);
    if (m_editor->parentWidget() != page)
        page->layout()->addWidget(m_editor);
    m_editor->gotoPos(doc.caret);
    m_editor->show();
    m_editor->setFocus();
}

// ---- Queries ----------------------------------------------------------------------------

int DocumentWorkspace::count() const { return int(m_docs.size()); }

int DocumentWorkspace::currentNumber() const
{
    const int index = m_tabs->currentIndex();
    return (index >= 1 && index <= count()) ? index : 0;
}

const OpenDocument& DocumentWorkspace::document(int number) const
{
    return m_docs.at(number - 1);
}

QString DocumentWorkspace::currentTitle() const
{
    const int n = currentNumber();
    return n ? m_docs.at(n - 1).title : QString();
}

QString DocumentWorkspace::currentPathText() const
{
    const int n = currentNumber();
    return n ? m_docs.at(n - 1).pathText : QString();
}

QStringList DocumentWorkspace::pathTexts() const
{
    QStringList out;
    for (const OpenDocument& doc : m_docs)
        out << doc.pathText;
    return out;
}

QString DocumentWorkspace::windowCaption() const
{
    const int n = currentNumber();
    if (n == 0)
        return u8(text::kProgramName);
    const OpenDocument& doc = m_docs.at(n - 1);
    return shownPath(doc) + (doc.modified ? u8("*") : QString()) + u8(text::kProgram)
           + QString::number(n) + QLatin1Char('/') + QString::number(count()) + QLatin1Char(']');
}

int DocumentWorkspace::numberOf(CodeEditor::DocHandle handle) const
{
    for (int n = 1; n <= count(); ++n) {
        if (m_docs.at(n - 1).handle == handle)
            return n;
    }
    return 0;
}

// ---- Commands ---------------------------------------------------------------------------

void DocumentWorkspace::newDocument() { OpenInTab(QString()); }

void DocumentWorkspace::open()
{
    const QString path =
        m_platform.openFileName(QString(), u8(text::kFilter), QString(), dialogParent());
    if (!path.isEmpty())
        OpenInTab(path);
}

bool DocumentWorkspace::save()
{
    const int n = currentNumber();
    if (n == 0)
        return false;
    const OpenDocument doc = m_docs.at(n - 1);

    if (!doc.untitled) {
        if (doc.truncatedAtNul) {
            tell(text::refusedCutAtNul(shownPath(doc)));
            return false;
        }
        if (!writeDocument(diskPath(doc.pathText), shownPath(doc)))
            return false;
        m_editor->setSavePoint();
        m_docs[n - 1].modified = false;
        RefreshCaptions();
        return true;
    }

    const QString chosen = m_platform.saveFileName(QString(), u8(text::kFilter),
                                                   u8(text::kSaveName), dialogParent());
    if (chosen.isEmpty()) {
        RefreshCaptions();
        return false;
    }
    if (!writeDocument(chosen, chosen))
        return false;
    m_editor->setSavePoint();
    m_docs[n - 1].modified = false;
    CloseTab(n);
    OpenInTab(chosen);
    if (const int current = currentNumber())
        m_docs[current - 1].modified = false;
    RefreshCaptions();
    return true;
}

void DocumentWorkspace::saveAs()
{
    const int n = currentNumber();
    if (n == 0)
        return;
    const OpenDocument doc = m_docs.at(n - 1);
    // The dialog starts in the folder of the file being saved under another name.
    QString start = u8(text::kSaveName);
    if (!doc.untitled) {
        const QString folder = QFileInfo(diskPath(doc.pathText)).absolutePath();
        if (QFileInfo(folder).isDir())
            start = QDir(folder).filePath(start);
    }
    const QString chosen =
        m_platform.saveFileName(QString(), u8(text::kFilter), start, dialogParent());
    if (chosen.isEmpty())
        return;
    if (doc.truncatedAtNul && sameFile(chosen, diskPath(doc.pathText))) {
        tell(text::refusedCutAtNul(shownPath(doc)));
        return;
    }
    if (!writeDocument(chosen, chosen))
        return;
    OpenInTab(chosen);
}

void DocumentWorkspace::closeCurrent() { closeTabAsking(currentNumber()); }

void DocumentWorkspace::closeTabAsking(int number)
{
    if (number < 1 || number > count() || (count() == 1 && m_docs.first().untitled))
        return; // nothing would close: no question either
    if (!m_docs.at(number - 1).modified) {
        CloseTab(number);
        return;
    }
    if (!confirmClose(number))
        return;
    // The question made it current; saving an untitled document replaced it with the saved
    // file's tab, current as well.
    CloseTab(currentNumber());
}

void DocumentWorkspace::saveAll()
{
    // Followed by handle: saving an untitled document moves the tabs after it.
    QList<CodeEditor::DocHandle> pending;
    for (const OpenDocument& doc : m_docs) {
        if (doc.modified)
            pending << doc.handle;
    }
    for (CodeEditor::DocHandle handle : pending) {
        const int n = numberOf(handle);
        if (n == 0 || !m_docs.at(n - 1).modified)
            continue;
        m_tabs->setCurrentIndex(n);
        save();
    }
}

void DocumentWorkspace::closeAll()
{
    while (count() >= 2) {
        if (!confirmClose(currentNumber()))
            return;
        CloseTab(currentNumber());
    }
    if (count() == 1 && !m_docs.first().untitled) {
        if (!confirmClose(1))
            return;
        CloseTab(1);
    }
}

bool DocumentWorkspace::confirmDiscardAll()
{
    QStringList names;
    QList<CodeEditor::DocHandle> pending;
    for (const OpenDocument& doc : m_docs) {
        if (doc.modified) {
            names << shownPath(doc);
            pending << doc.handle;
        }
    }
    if (pending.isEmpty())
        return true;
    const Platform::Answer answer =
        m_platform.message(text::askSaveBeforeQuit(names), Platform::defaultCaption(),
                           Platform::Buttons::YesNoCancel, Platform::Icon::None, dialogParent());
    if (answer == Platform::Answer::No)
        return true;
    if (answer != Platform::Answer::Yes)
        return false;
    for (CodeEditor::DocHandle handle : pending) {
        const int n = numberOf(handle);
        if (n == 0 || !m_docs.at(n - 1).modified)
            continue;
        m_tabs->setCurrentIndex(n);
        if (!save())
            return false;
    }
    return true;
}

bool DocumentWorkspace::confirmClose(int number)
{
    if (number < 1 || number > count() || !m_docs.at(number - 1).modified)
        return true;
    m_tabs->setCurrentIndex(number); // the user sees what the question is about
    const Platform::Answer answer = m_platform.message(
        text::askSaveBeforeClose(shownPath(m_docs.at(number - 1))), Platform::defaultCaption(),
        Platform::Buttons::YesNoCancel, Platform::Icon::None, dialogParent());
    if (answer == Platform::Answer::No)
        return true;
    if (answer != Platform::Answer::Yes)
        return false;
    return save();
}

bool DocumentWorkspace::writeDocument(const QString& diskPath, const QString& shownPath)
{
    const documentio::WriteResult result = documentio::WriteUtf8(diskPath, m_editor->textViewUtf8());
    switch (result.status) {
    case documentio::WriteResult::Status::Written:
        return true;
    case documentio::WriteResult::Status::Unencodable:
        tell(text::unencodable(shownPath, result.badLines, result.badCharacter));
        return false;
    case documentio::WriteResult::Status::Failed:
        tell(text::saveFailed(shownPath, result.reason));
        return false;
    }
    return false;
}

void DocumentWorkspace::tell(const QString& message)
{
    m_platform.message(message, Platform::defaultCaption(), Platform::Buttons::Ok,
                       Platform::Icon::Warning, dialogParent());
}

QWidget* DocumentWorkspace::dialogParent() const { return m_tabs->window(); }

#include "moc_documentworkspace.cpp"
