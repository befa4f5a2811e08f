// The text of the tool windows' edit boxes as the text rules see it: GBK bytes with CR LF line
// ends. Qt's text boxes keep "\n" between lines; these helpers convert at the box.
#pragma once

#include <QByteArray>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace boxtext {

// A multi-line box without line wrapping, its objectName the control's name (UTF-8).
QPlainTextEdit* makeBox(const char* name, QWidget* parent);

QByteArray read(const QPlainTextEdit* box);
QByteArray read(const QLineEdit* box);
void write(QPlainTextEdit* box, const QByteArray& gbkText);
// Adds `gbkText` at the very end of the box, after whatever it holds.
void append(QPlainTextEdit* box, const QByteArray& gbkText);

} // namespace boxtext
