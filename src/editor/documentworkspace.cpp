#include "editor/documentworkspace.h"

#include "common/paths.h"
#include "common/platform.h"
#include "common/u8.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMouseEvent>
#include <QSet>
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

QString changedOnDiskBeforeSave(const QString& path)
{
    return u8("文件“%1”在载入后已被其他程序修改。保存会覆盖磁盘上的新内容，是否仍然保存？").arg(path);
}

QString changedOnDiskWhileModified(const QString& path)
{
    return u8("文件“%1”已被其他程序修改，而这里的内容也有未保存的修改。\n"
              "要载入磁盘上的新内容（放弃这里的修改），还是保留这里的内容？")
        .arg(path);
}
const char* const kReload = "重新载入";
const char* const kKeepMine = "保留我的修改";

QString reloaded(const QString& path)
{
    return u8("文件“%1”已被其他程序修改，已重新载入。").arg(path);
}

QString goneFromDisk(const QString& path)
{
    return u8("文件“%1”已在磁盘上被删除或移走，内容仍在编辑框中，保存会重新写出它。").arg(path);
}
const char* const kGoneMark = "（已删除）";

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
QString longLine(const QString& path, qint64 bytes)
{
    return u8("文件“%1”有一行长 %2 MB。编辑框每次显示这样长的一行都要停顿很久（每 MB 约半秒，"
              "切换到它的标签时也一样），停顿时窗口不能操作。\n仍要打开吗？")
        .arg(path)
        .arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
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
    connect(m_tabs, &QTabWidget::tabBarDoubleClicked, this, &DocumentWorkspace::onTabDoubleClicked);
    m_tabs->setTabsClosable(true);
    connect(m_tabs, &QTabWidget::tabCloseRequested, this, &DocumentWorkspace::closeTabAsking);
    QTabBar* bar = m_tabs->tabBar();
    bar->installEventFilter(this);
    m_watcher = new QFileSystemWatcher(this);
    m_watchDelay.setSingleShot(true);
    m_watchDelay.setInterval(kWatchDelayMs);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { m_watchDelay.start(); });
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_watchDelay.start(); });
    connect(&m_watchDelay, &QTimer::timeout, this, &DocumentWorkspace::checkOutsideChanges);
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bar, &QWidget::customContextMenuRequested, this,
            [this, bar](const QPoint& pos) { emit tabContextMenuRequested(bar->mapToGlobal(pos)); });
}

DocumentWorkspace::~DocumentWorkspace()
{
    m_spare.reset();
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
    const qint64 size = doc.untitled ? 0 : QFileInfo(paths::native(path)).size();
    bool longLine = false;
    if (size > kLongLineBytes) {
        const qint64 longest = documentio::LongestLine(paths::native(path));
        if (longest > kLongLineBytes) {
            if (m_platform.message(text::longLine(paths::native(path), longest), Platform::defaultCaption(),
                                   Platform::Buttons::YesNo, Platform::Icon::Question, dialogParent())
                != Platform::Answer::Yes)
                return;
            longLine = true;
        }
    }
    const bool large = size >= kLargeFileBytes || longLine;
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
        // Taken before reading: a change made while the file is read shows as a change later.
        const DiskStamp stamp = DiskStamp::read(paths::native(path));
        read = loadInto(*m_editor, paths::native(path), !large);
        // The caret ends after the text, as if the text had been added at it.
        m_editor->gotoPos(m_editor->length());
        if (const int n = numberOf(doc.handle)) {
            m_docs[n - 1].truncatedAtNul = read.heldNul;
            m_docs[n - 1].stamp = stamp;
            m_docs[n - 1].longLine = longLine;
        }
        // The long line is laid out now, while the window says it is busy, not at the next
        // paint after the note has gone.
        if (longLine)
            m_editor->viewport()->repaint();
        refreshWatches();
    }
    m_editor->setEolMode(eolModeFor(read.lineEnd));

    if (const int current = currentNumber())
        m_docs[current - 1].modified = false;
    RefreshCaptions();

    if (read.heldNul)
        tell(text::openedCutAtNul(shownPath(doc)));
}

documentio::ReadReport DocumentWorkspace::loadInto(CodeEditor& view, const QString& nativePath,
                                                  bool undoable)
{
    const QScopedValueRollback<bool> loading(m_loading, true);
    CodeEditor::TextLoad load(view, undoable);
    if (view.length() > 0)
        view.clearAll(); // a reload: the text the file had before goes, not undoably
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
    if (m_closeDepth == 0) {
        refreshWatches();
        RefreshCaptions();
    }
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
        m_tabs->setTabText(n, tabText(doc.title + (doc.modified ? u8("*") : QString())
                                      + (doc.goneFromDisk ? u8(text::kGoneMark) : QString())));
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
    const bool slow = doc.longLine && doc.handle != shown;
    if (slow)
        emit largeFileOpening(doc.title);
    const auto shownNow = qScopeGuard([this, slow] {
        if (slow) {
            m_editor->viewport()->repaint();
            emit largeFileOpened();
        }
    });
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
    // The dialog starts in the current document's folder, else in the version.
    QString start;
    if (const int n = currentNumber(); n && !m_docs.at(n - 1).untitled)
        start = QFileInfo(diskPath(m_docs.at(n - 1).pathText)).absolutePath();
    if ((start.isEmpty() || !QFileInfo(start).isDir()) && m_startFolder)
        start = paths::resolveExisting(m_startFolder());
    if (!QFileInfo(start).isDir())
        start.clear();
    const QString path =
        m_platform.openFileName(QString(), u8(text::kFilter), start, dialogParent());
    if (!path.isEmpty())
        OpenInTab(path);
}

bool DocumentWorkspace::save()
{
    const int n = currentNumber();
    if (n == 0)
        return false;
    if (!m_docs.at(n - 1).untitled)
        return saveDocument(n);

    const QString chosen = m_platform.saveFileName(QString(), u8(text::kFilter),
                                                   u8(text::kSaveName), dialogParent());
    if (chosen.isEmpty()) {
        RefreshCaptions();
        return false;
    }
    if (!writeDocument(*m_editor, chosen, chosen))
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
    // The dialog proposes the document's own name, in its folder.
    QString start = u8(text::kSaveName);
    if (!doc.untitled) {
        const QString folder = QFileInfo(diskPath(doc.pathText)).absolutePath();
        start = QFileInfo(folder).isDir() ? QDir(folder).filePath(doc.title) : doc.title;
    }
    const QString chosen =
        m_platform.saveFileName(QString(), u8(text::kFilter), start, dialogParent());
    if (chosen.isEmpty())
        return;
    if (doc.truncatedAtNul && sameFile(chosen, diskPath(doc.pathText))) {
        tell(text::refusedCutAtNul(shownPath(doc)));
        return;
    }
    if (!writeDocument(*m_editor, chosen, chosen))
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
    QList<CodeEditor::DocHandle> pending;
    for (const OpenDocument& doc : m_docs) {
        if (doc.modified)
            pending << doc.handle;
    }
    const int current = currentNumber();
    const CodeEditor::DocHandle shown = current ? m_docs.at(current - 1).handle : nullptr;
    saveEach(pending, false);
    // The user stays where they were (a saved untitled document is replaced by its file's tab).
    if (const int n = numberOf(shown))
        m_tabs->setCurrentIndex(n);
}

bool DocumentWorkspace::saveEach(const QList<CodeEditor::DocHandle>& handles, bool stopAtFailure)
{
    // Followed by handle: saving an untitled document moves the tabs after it.
    bool all = true;
    for (CodeEditor::DocHandle handle : handles) {
        const int n = numberOf(handle);
        if (n == 0 || !m_docs.at(n - 1).modified)
            continue;
        bool saved = false;
        if (m_docs.at(n - 1).untitled) {
            m_tabs->setCurrentIndex(n); // the dialog asks for a name: the user sees for what
            saved = save();
        } else {
            saved = saveDocument(n);
        }
        if (!saved) {
            all = false;
            if (stopAtFailure) {
                if (const int failed = numberOf(handle))
                    m_tabs->setCurrentIndex(failed);
                return false;
            }
        }
    }
    return all;
}

bool DocumentWorkspace::saveDocument(int number)
{
    const OpenDocument doc = m_docs.at(number - 1);
    if (doc.truncatedAtNul) {
        tell(text::refusedCutAtNul(shownPath(doc)));
        return false;
    }
    const QString target = diskPath(doc.pathText);
    if (!confirmOverwrite(number, target))
        return false;
    CodeEditor& view = viewOf(doc.handle);
    const bool written = writeDocument(view, target, shownPath(doc));
    if (written)
        view.setSavePoint();
    releaseSpare();
    const int n = numberOf(doc.handle);
    if (!written || n == 0)
        return false;
    OpenDocument& saved = m_docs[n - 1];
    saved.modified = false;
    // Our own write: the watcher's report of it finds the file as recorded here.
    saved.stamp = DiskStamp::read(target);
    saved.declined = DiskStamp();
    saved.goneFromDisk = false;
    refreshWatches();
    RefreshCaptions();
    return true;
}

bool DocumentWorkspace::confirmOverwrite(int number, const QString& target)
{
    const DiskStamp now = DiskStamp::read(target);
    if (!now.exists || now == m_docs.at(number - 1).stamp)
        return true;
    // The watch's own question waits until this one is answered.
    m_asking = true;
    const Platform::Answer answer =
        m_platform.message(text::changedOnDiskBeforeSave(shownPath(m_docs.at(number - 1))),
                           Platform::defaultCaption(), Platform::Buttons::YesNo,
                           Platform::Icon::Warning, dialogParent());
    m_asking = false;
    checkAgainIfAsked();
    return answer == Platform::Answer::Yes;
}

void DocumentWorkspace::checkAgainIfAsked()
{
    if (m_checkAgain && !m_asking) {
        m_checkAgain = false;
        m_watchDelay.start();
    }
}

CodeEditor& DocumentWorkspace::viewOf(CodeEditor::DocHandle handle)
{
    if (m_editor->document() == handle)
        return *m_editor;
    if (!m_spare) {
        m_spare = std::make_unique<CodeEditor>();
        m_spare->setObjectName(QStringLiteral("documentAccess"));
    }
    m_spare->setDocument(handle);
    return *m_spare;
}

void DocumentWorkspace::releaseSpare()
{
    // Its hold on a document would keep a closed one alive.
    if (m_spare)
        m_spare->setDocument(nullptr);
}

bool DocumentWorkspace::reload(int number)
{
    const OpenDocument doc = m_docs.at(number - 1);
    const QString path = diskPath(doc.pathText);
    // A file that cannot be read now keeps the text it had.
    if (QFile file(path); !file.open(QIODevice::ReadOnly))
        return false;
    const DiskStamp stamp = DiskStamp::read(path);
    CodeEditor& view = viewOf(doc.handle);
    const bool shown = &view == m_editor;
    const long caret = view.currentPos();
    const long firstLine = view.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const documentio::ReadReport read = loadInto(view, path, false);
    view.setSavePoint();
    view.setEolMode(eolModeFor(read.lineEnd));
    if (shown) {
        view.gotoPos(qMin(caret, view.length()));
        view.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, firstLine);
    }
    const long length = view.length();
    releaseSpare();
    const int n = numberOf(doc.handle);
    if (n == 0)
        return false;
    OpenDocument& again = m_docs[n - 1];
    again.modified = false;
    again.stamp = stamp;
    again.declined = DiskStamp();
    again.goneFromDisk = false;
    again.truncatedAtNul = read.heldNul;
    again.caret = qMin(again.caret, length);
    writeCaptions();
    return read.readable;
}

void DocumentWorkspace::checkOutsideChanges()
{
    if (m_asking) {
        m_checkAgain = true;
        return;
    }
    // Reports that come while a question is open are looked at once it is answered.
    const auto again = qScopeGuard([this] { checkAgainIfAsked(); });
    QList<CodeEditor::DocHandle> handles;
    for (const OpenDocument& doc : std::as_const(m_docs)) {
        if (!doc.untitled)
            handles << doc.handle;
    }
    bool marksChanged = false;
    for (CodeEditor::DocHandle handle : handles) {
        int n = numberOf(handle);
        if (n == 0)
            continue;
        const QString path = diskPath(m_docs.at(n - 1).pathText);
        const DiskStamp now = DiskStamp::read(path);
        OpenDocument& doc = m_docs[n - 1];
        const QString shown = shownPath(doc);
        if (!now.exists) {
            if (doc.stamp.exists && !doc.goneFromDisk) {
                doc.goneFromDisk = true;
                marksChanged = true;
                emit note(text::goneFromDisk(shown));
            }
            continue;
        }
        if (doc.goneFromDisk) {
            doc.goneFromDisk = false;
            marksChanged = true;
        }
        if (now == doc.stamp || now == doc.declined)
            continue;
        if (!doc.modified) {
            if (reload(n))
                emit note(text::reloaded(shown));
            continue;
        }
        m_asking = true;
        const int choice = m_platform.choose(text::changedOnDiskWhileModified(shown),
                                             {u8(text::kReload), u8(text::kKeepMine)},
                                             Platform::defaultCaption(), dialogParent());
        m_asking = false;
        n = numberOf(handle); // the question let other events run
        if (n == 0)
            continue;
        if (choice == 0) {
            if (reload(n))
                emit note(text::reloaded(shown));
        } else {
            // Kept: not asked again for this change; saving over it still asks.
            m_docs[n - 1].declined = now;
        }
    }
    if (marksChanged)
        writeCaptions();
    refreshWatches();
}

void DocumentWorkspace::refreshWatches()
{
    // A file replaced by a rename (as every careful writer, ours included, does) drops out of
    // the watch: its folder is watched too, and the file is added again whenever it exists.
    QSet<QString> files;
    QSet<QString> folders;
    for (const OpenDocument& doc : std::as_const(m_docs)) {
        if (doc.untitled)
            continue;
        const QString path = diskPath(doc.pathText);
        const QFileInfo info(path);
        if (info.isFile())
            files.insert(info.absoluteFilePath());
        if (info.absoluteDir().exists())
            folders.insert(info.absolutePath());
    }
    QStringList drop;
    for (const QString& watched : m_watcher->files() + m_watcher->directories()) {
        if (!files.contains(watched) && !folders.contains(watched))
            drop << watched;
    }
    if (!drop.isEmpty())
        m_watcher->removePaths(drop);
    QStringList add;
    const QStringList watchedFiles = m_watcher->files();
    const QStringList watchedFolders = m_watcher->directories();
    for (const QString& file : std::as_const(files)) {
        if (!watchedFiles.contains(file))
            add << file;
    }
    for (const QString& folder : std::as_const(folders)) {
        if (!watchedFolders.contains(folder))
            add << folder;
    }
    if (!add.isEmpty())
        m_watcher->addPaths(add);
}

void DocumentWorkspace::onTabDoubleClicked(int index)
{
    // The first click of a double click makes its tab current, which may scroll the tab bar and
    // put a neighbour under the pointer by the second: the tab that the first click pressed is
    // the one meant.
    int number = numberOf(m_pressedDocument);
    if (number == 0)
        number = index;
    m_pressedDocument = nullptr;
    closeTabAsking(number);
}

bool DocumentWorkspace::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: the tab bar is also watched while the tab control is being destroyed,
    // when the control must not be asked for anything.
    if (event->type() == QEvent::MouseButtonPress && watched == m_tabs->tabBar()) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const int index = m_tabs->tabBar()->tabAt(press->position().toPoint());
        m_pressedDocument = (index >= 1 && index <= count()) ? m_docs.at(index - 1).handle : nullptr;
    }
    return QObject::eventFilter(watched, event);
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
    return saveEach(pending, true);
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

bool DocumentWorkspace::writeDocument(CodeEditor& view, const QString& diskPath,
                                      const QString& shownPath)
{
    const documentio::WriteResult result = documentio::WriteUtf8(diskPath, view.textViewUtf8());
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
