/*
 * Converts between Qt edit boxes, which hold Unicode text with '\n' line ends, and the GBK bytes
 * with CR LF line ends that the text rules use. read turns '\n' into CR LF and then encodes; write
 * and append decode and turn CR LF back into '\n'.
 */
#include "textutil/boxtext.h"

#include "common/gbk.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace boxtext {
namespace {

QString toBox(const QByteArray& gbkText)
{
    QString text = gbk::decode(gbkText);
    // Only CR LF pairs become '\n'; a lone CR stays as it is.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

} // namespace

QPlainTextEdit* makeBox(const char* name, QWidget* parent)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    return box;
}

QByteArray read(const QPlainTextEdit* box)
{
    QString text = box->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return gbk::encode(text);
}

QByteArray read(const QLineEdit* box)
{
    return gbk::encode(box->text());
}

void write(QPlainTextEdit* box, const QByteArray& gbkText)
{
    box->setPlainText(toBox(gbkText));
}

void append(QPlainTextEdit* box, const QByteArray& gbkText)
{
    // A separate cursor on the document places the text at the end, wherever the user's cursor is.
    QTextCursor cursor(box->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(toBox(gbkText));
}

} // namespace boxtext
