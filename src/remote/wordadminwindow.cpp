/*
 * Builds the non-modal administration window and drives a WordAdmin from it. The constructor lays
 * out the list and the entry boxes, wires the three buttons and the list's row changes, and then
 * loads the list. Each button handler reads the boxes into a Form, asks m_uid for the uid at that
 * moment, runs the command under a busy cursor and, on success, rebuilds the list widget from
 * WordAdmin's list. Widget rows match WordAdmin list positions one to one, which is what lets
 * showEntry and the commands use the widget's current row as an index.
 */
#include "remote/wordadminwindow.h"

#include "common/gbk.h"
#include "common/platform.h"
#include "common/u8.h"
#include "remote/busycursor.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QComboBox* comboBox(QWidget* parent, const char* name, std::initializer_list<const char*> items)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(u8(name));
    // Any typed text is stored as it stands, so the boxes take typing as well as a pick.
    box->setEditable(true);
    for (const char* item : items)
        box->addItem(u8(item));
    return box;
}

} // namespace

WordAdminWindow::WordAdminWindow(Platform& platform, const RemoteSettings& settings,
                                 std::function<QByteArray()> uid, const WordLibrary& loaded,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window), m_platform(platform), m_admin(settings), m_uid(std::move(uid)),
      m_loaded(loaded)
{
    setObjectName(u8("词库管理窗口"));
    setWindowTitle(u8("词库管理")); // an empty caption shows the program's file name
    // Closing deletes the window, so a pointer to it held elsewhere is stale after close.
    setAttribute(Qt::WA_DeleteOnClose);

    m_list = new QListWidget(this);
    m_list->setObjectName(u8("列表_词库"));
    m_command = new QLineEdit(this);
    m_command->setObjectName(u8("编辑_命令"));
    m_translation = new QLineEdit(this);
    m_translation->setObjectName(u8("编辑_中文翻译"));
    m_engine = comboBox(this, "组合_所属引擎", {"通用", "GOM", "GEE", "HGE"});
    m_kind = comboBox(this, "组合_条件分类", {"执行", "检测", "系统"});

    auto* fields = new QFormLayout;
    fields->addRow(u8("命令"), m_command);
    fields->addRow(u8("中文翻译"), m_translation);
    fields->addRow(u8("所属引擎"), m_engine);
    fields->addRow(u8("条件分类"), m_kind);

    auto* buttons = new QHBoxLayout;
    // Each button's object name is its caption, and its slot is the member function paired with
    // that caption.
    for (auto [text, slot] : {std::pair{"增加词库", &WordAdminWindow::addEntry},
                              std::pair{"修改词库", &WordAdminWindow::modifyEntry},
                              std::pair{"删除词库", &WordAdminWindow::deleteEntry}}) {
        auto* button = new QPushButton(u8(text), this);
        button->setObjectName(u8(text));
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
    }

    auto* right = new QVBoxLayout;
    right->addLayout(fields);
    right->addLayout(buttons);
    right->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(right, 2);
    resize(620, 360);

    // Selecting a row copies that entry into the boxes.
    connect(m_list, &QListWidget::currentRowChanged, this, &WordAdminWindow::showEntry);

    m_engine->setCurrentIndex(0);
    m_kind->setCurrentIndex(0);
    refreshList();
}

void WordAdminWindow::setCommandText(const QString& text)
{
    m_command->setText(text);
}

void WordAdminWindow::refreshList()
{
    {
        BusyCursor busy;
        // The uid is fetched when the refresh runs, so a sign-in or sign-out after the window
        // opened takes effect.
        m_admin.refresh(m_uid());
    }
    // The widget is refilled after the busy cursor has gone.
    fillList();
}

void WordAdminWindow::fillList()
{
    // Signals are blocked during the rebuild, so clearing and refilling do not reach showEntry and
    // overwrite what the boxes hold.
    const QSignalBlocker block(m_list);
    m_list->clear();
    const WordLibrary& list = m_admin.list();
    for (int i = 0; i < list.size(); ++i) {
        auto* item = new QListWidgetItem(gbk::decode(list.at(i).command), m_list);
        item->setData(Qt::UserRole, i + 1); // the entry's 1-based place in the list
    }
}

void WordAdminWindow::showEntry(int row)
{
    // A cleared selection arrives as -1; it and any row out of range leave the boxes as they are.
    if (row < 0 || row >= m_admin.list().size())
        return;
    const WordEntry& e = m_admin.list().at(row);
    m_command->setText(gbk::decode(e.command));
    m_translation->setText(gbk::decode(e.explanation));
    // On an editable combo box, setCurrentText puts the text into the edit field even when it is
    // not one of the items.
    m_engine->setCurrentText(gbk::decode(e.engine));
    if (const std::optional<QByteArray> kind = WordAdmin::kindToShown(e.kind))
        m_kind->setCurrentText(gbk::decode(*kind));
}

WordAdmin::Form WordAdminWindow::form() const
{
    // All four boxes are encoded to GBK as shown; the kind word becomes its digit only inside
    // WordAdmin.
    return {gbk::encode(m_command->text()), gbk::encode(m_translation->text()),
            gbk::encode(m_engine->currentText()), gbk::encode(m_kind->currentText())};
}

void WordAdminWindow::report(const QString& message)
{
    // An empty message means success and shows nothing.
    if (!message.isEmpty())
        m_platform.message(message, Platform::defaultCaption(), Platform::Buttons::Ok,
                           Platform::Icon::None, this);
}

void WordAdminWindow::addEntry()
{
    QString message;
    {
        BusyCursor busy;
        // m_loaded refers to the caller's library, so it is read as it stands at the moment of
        // adding.
        message = m_admin.add(form(), m_uid(), m_loaded);
    }
    if (message.isEmpty())
        fillList(); // the command has refreshed the list already
    report(message);
}

void WordAdminWindow::modifyEntry()
{
    QString message;
    {
        BusyCursor busy;
        // currentRow is -1 when nothing is selected, which WordAdmin answers with its select-a-row
        // message.
        message = m_admin.modify(m_list->currentRow(), form(), m_uid());
    }
    if (message.isEmpty())
        fillList(); // the command has refreshed the list already
    report(message);
}

void WordAdminWindow::deleteEntry()
{
    QString message;
    {
        BusyCursor busy;
        message = m_admin.remove(m_list->currentRow(), m_uid());
    }
    if (message.isEmpty())
        fillList(); // the command has refreshed the list already
    report(message);
}
