// The application's style: a bar's extension picture is read from the base style when something
// first looks at it, and is then the base style's own; every other picture comes straight away.
#include "app/barstyle.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyleOption>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// Fusion, counting the standard icons asked of it.
class CountingStyle : public QProxyStyle {
public:
    CountingStyle() : QProxyStyle(QStringLiteral("Fusion")) {}
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override
    {
        ++asked[icon];
        return QProxyStyle::standardIcon(icon, option, widget);
    }
    mutable QHash<int, int> asked;
};

QImage picture(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }

} // namespace

class BarStyleTest : public QObject {
    Q_OBJECT

private slots:
    void extensionPicturesAreReadWhenFirstLookedAt()
    {
        auto* counting = new CountingStyle;
        QApplication::setStyle(new BarStyle(counting));
        const int horizontal = QStyle::SP_ToolBarHorizontalExtensionButton;

        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("File"));
        window.addToolBar(QStringLiteral("Tools"))->addAction(QStringLiteral("One"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(counting->asked.value(horizontal), 0);

        for (const char* name : {"qt_menubar_ext_button", "qt_toolbar_ext_button"}) {
            auto* extension = window.findChild<QToolButton*>(QString::fromLatin1(name));
            QVERIFY2(extension, name);
            QVERIFY(!extension->icon().isNull());
            QCOMPARE(picture(extension->icon()), picture(counting->baseStyle()->standardIcon(QStyle::StandardPixmap(horizontal))));
        }
        QCOMPARE(counting->asked.value(horizontal), 2);

        // Any other picture is asked for at once.
        QApplication::style()->standardIcon(QStyle::SP_DialogOkButton);
        QCOMPARE(counting->asked.value(QStyle::SP_DialogOkButton), 1);
    }

    // The option only picks the picture for the layout direction, and still does.
    void theLayoutDirectionStillPicksThePicture()
    {
        BarStyle style(QStringLiteral("Fusion"));
        QStyle* fusion = style.baseStyle();
        QStyleOption rightToLeft;
        rightToLeft.direction = Qt::RightToLeft;
        for (QStyle::StandardPixmap icon : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
            QCOMPARE(picture(style.standardIcon(icon, &rightToLeft)), picture(fusion->standardIcon(icon, &rightToLeft)));
            QCOMPARE(picture(style.standardIcon(icon)), picture(fusion->standardIcon(icon)));
        }
        QVERIFY(picture(fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rightToLeft))
                != picture(fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton)));
    }
};

QTEST_MAIN(BarStyleTest)
#include "barstyle_guitest.moc"
