/*
 * A proxy style that returns the toolbar extension-button icons as deferred icons. Each icon's
 * engine asks the base style for the real picture only when it is first painted or measured, then
 * keeps it. If the base style has been deleted by then, the engine uses the application's current
 * style. All other standard icons go to QProxyStyle unchanged.
 */
#include "app/barstyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

namespace {

// An icon that asks `style` for its picture the first time anything looks at it.
class DeferredIconEngine : public QIconEngine {
public:
    DeferredIconEngine(const QStyle* style, QStyle::StandardPixmap icon, Qt::LayoutDirection direction)
        : m_style(const_cast<QStyle*>(style)), m_icon(icon), m_direction(direction)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // Centred in `rect` when the icon's aspect does not fill it.
        real().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return real().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // `scale` is passed as the device pixel ratio to QIcon::pixmap.
        return real().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return real().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return real().availableSizes(mode, state);
    }
    bool isNull() override { return real().isNull(); }
    QString key() const override { return QStringLiteral("BarStyle::DeferredIconEngine"); }
    // A clone copies the cache too. A clone made after first use reuses the picture, while one
    // made before builds its own.
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    const QIcon& real()
    {
        if (!m_made) {
            // The style may be gone (the application's style changed): the current one then.
            const QStyle* style = m_style ? m_style.data() : QApplication::style();
            QStyleOption option;
            option.direction = m_direction;
            // The option carries only the layout direction; no widget is passed.
            m_real = style->standardIcon(m_icon, &option);
            m_made = true;
        }
        return m_real;
    }

    // Turns null when the style is deleted, which real() checks.
    QPointer<QStyle> m_style;
    QStyle::StandardPixmap m_icon;
    Qt::LayoutDirection m_direction;
    QIcon m_real;
    bool m_made = false;
};

} // namespace

BarStyle::BarStyle(const QString& key) : QProxyStyle(key) {}

BarStyle::BarStyle(QStyle* base) : QProxyStyle(base) {}

QIcon BarStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton) {
        // The option only chooses the picture for the layout direction.
        const Qt::LayoutDirection direction = option ? option->direction : QGuiApplication::layoutDirection();
        return QIcon(new DeferredIconEngine(baseStyle(), icon, direction));
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}
