// BarStyle: the application's style as Qt would choose it, except that the picture of a bar's
// extension button is read when the button is first drawn instead of when the bar is made.
//
// Every menu bar and toolbar makes its extension button with the style's standard icon, and
// reading that picture makes Qt offer a PNG to every image plugin it has: at start-up the
// window's menu bar and toolbar loaded all of them, on the main thread, for buttons that show
// only when a bar is too narrow for its contents. Drawn or asked for its pixmap or sizes, the
// icon is the base style's own.
#pragma once

#include <QProxyStyle>

class BarStyle : public QProxyStyle {
public:
    // `key` names the base style, as QStyleFactory knows it.
    explicit BarStyle(const QString& key);
    // Takes ownership of `base`.
    explicit BarStyle(QStyle* base);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
