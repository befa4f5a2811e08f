/*
 * Builds the batch-generate dialog and checks its input before handing it to
 * textutil::GenerateTextFiles. generate refuses an empty folder or an empty name box, then any
 * character without a GBK form in either box, naming the box, the line and the character. Only
 * after that does it read both boxes as GBK with CR LF line ends and write the files. Every
 * outcome except full success is reported through tell.
 */
#include "textutil/batchgeneratewindow.h"

#include "common/gbk.h"
#include "common/platform.h"
#include "textutil/batchgenerate.h"
#include "textutil/boxtext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString folderDialogTitle() { return QString::fromUtf8("存放的目录"); }
QString emptyFolderText() { return QString::fromUtf8("目录不能为空"); }
QString emptyNamesText() { return QString::fromUtf8("文件名不能为空"); }
QString failedFilesText(const QStringList& names)
{
    return QString::fromUtf8("以下文件写入失败：") + QLatin1Char('\n') + names.join(QLatin1Char('\n'));
}

// The first character of a box's text that GBK cannot hold, with its line (from 1).
struct NotInGbk {
    int line = 0;  // 0: every character has a GBK form
    QString character;
};

NotInGbk firstNotInGbk(const QString& text)
{
    QList<qsizetype> unencodable;
    // encode lists the positions of the characters it could not encode; only the first one is
    // reported.
    gbk::encode(text, &unencodable);
    if (unencodable.isEmpty())
        return {};
    const qsizetype at = unencodable.first();
    // A character outside the basic plane takes two UTF-16 units, so a high surrogate is shown
    // together with the unit after it; at the very end of the text one unit is taken.
    const qsizetype length = text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
    return {int(text.left(at).count(QLatin1Char('\n'))) + 1, text.mid(at, length)};
}

QString notInGbkText(const char* box, const NotInGbk& found)
{
    // %1 is the box's name, %2 the line and %3 the character.
    return QString::fromUtf8("%1第 %2 行含有 GBK 编码无法保存的字符“%3”，文件没有生成。"
                             "请删除或替换该字符后再生成。")
        .arg(QString::fromUtf8(box))
        .arg(found.line)
        .arg(found.character);
}

QLabel* makeLabel(const char* text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromUtf8(text));
    return label;
}

} // namespace

BatchGenerateWindow::BatchGenerateWindow(Platform& platform, QWidget* parent)
    : QDialog(parent), m_platform(platform)
{
    setWindowTitle(QString::fromUtf8("批量生成文件"));

    m_folder = new QLineEdit(this);
    m_folder->setObjectName(QString::fromUtf8("编辑框2"));
    auto* browseButton = new QPushButton(QString::fromUtf8("浏览"), this);
    browseButton->setObjectName(QString::fromUtf8("浏览"));
    m_names = boxtext::makeBox("编辑框1", this);
    m_content = boxtext::makeBox("编辑框3", this);
    auto* generateButton = new QPushButton(QString::fromUtf8("生成TXT"), this);
    generateButton->setObjectName(QString::fromUtf8("生成TXT"));
    // Enter in the folder box must not run the generation behind the user's back.
    browseButton->setAutoDefault(false);
    generateButton->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(m_folder, 1);
    top->addWidget(browseButton);
    auto* namesColumn = new QVBoxLayout;
    namesColumn->addWidget(makeLabel("文件名一行一个不带txt", this));
    namesColumn->addWidget(m_names, 1);
    auto* contentColumn = new QVBoxLayout;
    contentColumn->addWidget(makeLabel("文件内容", this));
    contentColumn->addWidget(m_content, 1);
    auto* boxes = new QHBoxLayout;
    boxes->addLayout(namesColumn, 1);
    boxes->addLayout(contentColumn, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(generateButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(boxes, 1);
    layout->addLayout(bottom);

    connect(browseButton, &QPushButton::clicked, this, &BatchGenerateWindow::browse);
    connect(generateButton, &QPushButton::clicked, this, &BatchGenerateWindow::generate);
    resize(431, 489);
}

void BatchGenerateWindow::browse()
{
    // A cancelled dialog answers with an empty path, and that empties the box.
    m_folder->setText(m_platform.folderName(folderDialogTitle(), m_folder->text(), false, this));
}

void BatchGenerateWindow::generate()
{
    // The checks stop at the first failure: folder, names, the names' GBK, then the content's GBK.
    if (m_folder->text().isEmpty()) {
        tell(emptyFolderText());
        return;
    }
    if (m_names->toPlainText().isEmpty()) {
        tell(emptyNamesText());
        return;
    }
    // The files are GBK; a character without a GBK form would silently turn into "?".
    if (const NotInGbk found = firstNotInGbk(m_names->toPlainText()); found.line) {
        tell(notInGbkText("文件名", found));
        return;
    }
    if (const NotInGbk found = firstNotInGbk(m_content->toPlainText()); found.line) {
        tell(notInGbkText("文件内容", found));
        return;
    }
    // Both boxes are read with '\n' turned into CR LF, the line end on which the names are split.
    const QStringList failed = textutil::GenerateTextFiles(
        m_folder->text(), boxtext::read(m_names), boxtext::read(m_content));
    // Success is silent; the failed files are listed one per line.
    if (!failed.isEmpty())
        tell(failedFilesText(failed));
}

void BatchGenerateWindow::tell(const QString& text)
{
    m_platform.message(text, Platform::defaultCaption(), Platform::Buttons::Ok,
                       Platform::Icon::None, this);
}
