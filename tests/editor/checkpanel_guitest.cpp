// The check's results pane: a row per finding with its severity, the filter by kind with the
// count of each kind, a filter that survives findings arriving in batches, and the double-click
// that names the finding's file and line.
#include "common/u8.h"
#include "editor/checkpanel.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Builds a finding with its line number first and its message passed through u8. The file defaults
// to an empty string, and the last case shows that then the path given to addFindings is not used;
// the finding's own file is shown instead.
script::Finding finding(int line, check::Kind kind, check::Severity severity, const char* message,
                        const QString& file = QString())
{
    return {line, u8(message), kind, severity, file};
}

// Reads the display text of column 0 for every row the list's model has. Under a kind filter these
// are only the rows that filter shows, unlike panel.rowCount().
QStringList shownRows(const CheckPanel& panel)
{
    QStringList rows;
    QAbstractItemModel* model = panel.list()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, 0).data().toString();
    return rows;
}

} // namespace

class CheckPanelTest : public QObject {
    Q_OBJECT

private slots:
    void rowsFilterAndActivation()
    {
        CheckPanel panel;
        panel.resize(900, 240);
        panel.show();
        panel.clear(u8("检查了3个脚本"));
        panel.addFindings(QStringLiteral("/v/Mir200/Envir/Market_Def/a-0.txt"),
                          {finding(19, check::Kind::UndefinedLabel, check::Severity::Error, "跳转的标签没有定义：@中奖"),
                           finding(22, check::Kind::DuplicateLabel, check::Severity::Warning, "标签重复定义：@修理（第19行已定义）")});
        QComboBox* kinds = panel.kindFilter();
        QCOMPARE(kinds->objectName(), u8("检查结果类别"));
        // One entry for all kinds plus one for each kind present: UndefinedLabel and
        // DuplicateLabel give 3. Each entry carries its count in the full-width brackets.
        QCOMPARE(kinds->count(), 3);
        QCOMPARE(kinds->itemText(0), u8("全部类别（2）"));

        // The filter chosen stays while the next script's findings arrive.
        kinds->setCurrentIndex(kinds->findText(u8("标签未定义（1）")));
        panel.addFindings(QStringLiteral("/v/Mir200/Envir/QuestDiary/b.txt"),
                          {finding(5, check::Kind::UndefinedLabel, check::Severity::Warning, "跳转的标签没有定义：@x"),
                           finding(6, check::Kind::LabelMissingInCaller, check::Severity::Error, "标签 @修理 只在部分调用此文件的脚本中有定义")});
        // The second batch adds one more UndefinedLabel, so the chosen entry is renamed from (1)
        // to (2) and stays selected.
        QCOMPARE(kinds->currentText(), u8("标签未定义（2）"));
        // A row reads path:line: severity：message, and the line shown is the finding's line plus
        // one, so finding(19, ...) appears as :20:.
        QCOMPARE(shownRows(panel), (QStringList{u8("/v/Mir200/Envir/Market_Def/a-0.txt:20: 错误：跳转的标签没有定义：@中奖"),
                                                u8("/v/Mir200/Envir/QuestDiary/b.txt:6: 警告：跳转的标签没有定义：@x")}));
        // rowCount counts all four findings while the filter shows two.
        QCOMPARE(panel.rowCount(), 4);

        QSignalSpy activated(&panel, &CheckPanel::findingActivated);
        const QModelIndex second = panel.list()->model()->index(1, 0);
        emit panel.list()->doubleClicked(second);
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated[0][0].toString(), QStringLiteral("/v/Mir200/Envir/QuestDiary/b.txt"));
        QCOMPARE(activated[0][1].toInt(), 5);

        kinds->setCurrentIndex(0);
        // Index 0 is the all-kinds entry, so every finding is listed again.
        QCOMPARE(shownRows(panel).size(), 4);
        // A screenshot is saved only when KORVANE_SHOT_DIR is set to a non-empty value.
        if (!qEnvironmentVariableIsEmpty("KORVANE_SHOT_DIR"))
            panel.grab().save(qEnvironmentVariable("KORVANE_SHOT_DIR") + QStringLiteral("/checkpanel.png"));

        // A new check starts with every kind shown again.
        kinds->setCurrentIndex(1);
        panel.clear();
        // With no findings, only the all-kinds entry remains, even though kind 1 was selected
        // before clear().
        QCOMPARE(kinds->count(), 1);
        panel.addFindings(QString(), {finding(0, check::Kind::NotAScript, check::Severity::Error, "不是文本脚本，没有检查",
                                              QStringLiteral("/v/x.txt"))});
        QCOMPARE(shownRows(panel), QStringList{u8("/v/x.txt:1: 错误：不是文本脚本，没有检查")});
    }
};

QTEST_MAIN(CheckPanelTest)
#include "checkpanel_guitest.moc"
