// The version's names in the hint list of a real editor: the argument the caret is in decides
// what is offered (items, monsters, maps, a goods list's items), each with its note; a name
// taken replaces the whole argument; everywhere else the commands are offered as before.
#include "common/gbk.h"
#include "editor/autocomplete.h"
#include "editor/codeeditor.h"
#include "editor/documentworkspace.h"
#include "editor/gamenamehints.h"
#include "editor/gamenamesfixture.h"
#include "editor/hintindex.h"
#include "editor/hintlist.h"
#include "support/scriptedplatform.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

class GameNameHintsTest : public QObject {
    Q_OBJECT

    struct Fixture {
        fixture::NamesVersion version;
        QString versionPath;
        ScriptedPlatform platform;
        QWidget window;
        CodeEditor* editor = nullptr;
        DocumentWorkspace* workspace = nullptr;
        HintList* list = nullptr;
        HintIndex index;
        std::unique_ptr<Autocomplete> autocomplete;
        std::unique_ptr<GameNamesSource> names;

        Fixture()
        {
            version.all();
            versionPath = version.root();
            auto* layout = new QVBoxLayout(&window);
            auto* tabs = new QTabWidget(&window);
            editor = new CodeEditor(tabs);
            tabs->addTab(editor, QString());
            layout->addWidget(tabs);
            workspace = new DocumentWorkspace(tabs, editor, platform, &window);
            workspace->OpenInTab(QString());
            list = new HintList(&window);
            for (const char* command : {"GIVE", "GIVEGOLD", "MONGEN", "MAPMOVE"})
                index.Add(command, 1);
            autocomplete = std::make_unique<Autocomplete>(editor, workspace, list, index);
            names = std::make_unique<GameNamesSource>([this] { return versionPath; });
            autocomplete->setArgumentHinter(GameNameHinter(*editor, *names));
            window.resize(700, 500);
            window.show();
            editor->setFocus();
        }

        // The names are read off this thread; a test waits for them once.
        bool namesReady() { return names->current() != nullptr; }

        // ASCII by key clicks, anything else as an input method's commit, as people type it.
        void type(const char* utf8)
        {
            const QString text = QString::fromUtf8(utf8);
            for (const QChar c : text) {
                if (c.unicode() < 0x80) {
                    QTest::keyClicks(editor, QString(c));
                } else {
                    QInputMethodEvent commit;
                    commit.setCommitString(QString(c));
                    QApplication::sendEvent(editor, &commit);
                }
            }
        }
        // "word|note" for each candidate.
        QStringList offered() const
        {
            QStringList out;
            for (int i = 0; i < list->count(); ++i) {
                const QString note = list->note(i);
                out << gbk::decode(list->entry(i).word) + (note.isEmpty() ? QString() : QLatin1Char('|') + note);
            }
            return list->isVisible() ? out : QStringList();
        }
        QString text() const { return QString::fromUtf8(editor->textUtf8()); }
    };

private slots:
    void theArgumentDecidesWhatIsOffered_data()
    {
        QTest::addColumn<QString>("before");   // text already in the document
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("offered");
        auto u = [](const char* utf8) { return QString::fromUtf8(utf8); };
        QTest::newRow("item by its text") << QString() << u("GIVE 金")
            << QStringList{u("金创药(小)包|捆装物品（StdMode 31）"), u("金币|货币（GoldName）")};
        QTest::newRow("item by pinyin initials") << QString() << u("take mj")
            << QStringList{u("木剑|武器（StdMode 5）")};
        QTest::newRow("condition's item") << QString() << u("!CHECKITEM s")
            << QStringList{u("Sword|物品（StdMode -32767）")};
        QTest::newRow("monster") << QString() << u("MONGEN wm")
            << QStringList{u("沃玛卫士|等级 25")};
        QTest::newRow("MONGENEX's monster") << QString() << u("MONGENEX 3 10 10 j")
            << QStringList{u("鸡|等级 1")};
        QTest::newRow("MONGENEX's map") << QString() << u("MONGENEX M")
            << QStringList{u("MoonCave|月亮洞")};
        QTest::newRow("map") << QString() << u("MAPMOVE 3")
            << QStringList{u("3|盟重省")};
        QTest::newRow("goods list") << u("[@main]\r\n#SAY\r\n[goods]\r\n木剑 10 1\r\n") << u("jc")
            << QStringList{u("金创药(小)包|捆装物品（StdMode 31）")};
        // Elsewhere, as always: the commands.
        QTest::newRow("command") << QString() << u("gi") << QStringList{u("GIVE"), u("GIVEGOLD")};
        QTest::newRow("goods list over") << u("[goods]\r\n[@main]\r\n") << u("gi")
            << QStringList{u("GIVE"), u("GIVEGOLD")};
        QTest::newRow("GIVE's count") << QString() << u("GIVE 木剑 m") << QStringList{u("MONGEN"), u("MAPMOVE")};
        QTest::newRow("no such name") << QString() << u("GIVE ma") << QStringList{u("MAPMOVE")};
    }

    void theArgumentDecidesWhatIsOffered()
    {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QStringList, offered);
        Fixture f;
        QTRY_VERIFY(f.namesReady());
        f.editor->addTextUtf8(before.toUtf8());
        f.type(typed.toUtf8().constData());
        QCOMPARE(f.offered(), offered);
        QCOMPARE(f.list->currentRow(), 0);
    }

    // "金创药(" is no word to the editor: the name replaces all of the argument, not the part
    // after the bracket, and whatever follows the argument stays.
    void aNameTakenReplacesTheWholeArgument()
    {
        Fixture f;
        QTRY_VERIFY(f.namesReady());
        f.type("TAKE 金创药(");
        QCOMPARE(f.offered(), QStringList{QString::fromUtf8("金创药(小)包|捆装物品（StdMode 31）")});
        QTest::keyClick(f.editor, Qt::Key_Space);
        QCOMPARE(f.text(), QString::fromUtf8("TAKE 金创药(小)包 "));

        f.type("1");
        QTest::keyClick(f.editor, Qt::Key_Return);
        f.type("recallmob 沃玛");
        QCOMPARE(f.offered(), QStringList{QString::fromUtf8("沃玛卫士|等级 25")});
        QTest::keyClick(f.editor, Qt::Key_Return);  // taken, then the line break
        const QStringList lines = f.text().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[1].trimmed(), QString::fromUtf8("recallmob 沃玛卫士"));
    }

    // The check asks for the names as the files are now: a map added since is known at once.
    void theCheckGetsTheNamesAsTheFilesAreNow()
    {
        Fixture f;
        QTRY_VERIFY(f.namesReady());
        const auto before = f.names->now();
        QCOMPARE(f.names->now(), before);  // nothing changed: not read again
        QVERIFY(!before->known(gamenames::NameKind::Map, "Cave2"));
        fixture::writeFile(f.version.root() + QStringLiteral("/Mir200/Envir/MapInfo.txt"),
                           gbk::lit("[3 盟重省 0]\r\n[MoonCave 月亮洞 0]\r\n[Cave2 二层 0]\r\n"));
        QVERIFY(f.names->now()->known(gamenames::NameKind::Map, "Cave2"));
    }

    // Another version's names come in when the version path changes.
    void anotherVersionHasOtherNames()
    {
        Fixture f;
        QTRY_VERIFY(f.namesReady());
        fixture::NamesVersion other;
        other.mapInfo();
        f.versionPath = other.root();
        QVERIFY(!f.namesReady());  // being read
        QTRY_VERIFY(f.namesReady());
        f.type("GIVE mj");
        QCOMPARE(f.offered(), QStringList());  // no item table, no 木剑
        QTest::keyClick(f.editor, Qt::Key_Return);
        f.type("ISONMAP M");
        QCOMPARE(f.offered(), QStringList{QString::fromUtf8("MoonCave|月亮洞")});
    }
};

QTEST_MAIN(GameNameHintsTest)
#include "gamenamehints_guitest.moc"
