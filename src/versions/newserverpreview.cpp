/*
 * Shows, as a modal list, every change a NewServerPlan would make to Config.ini: one row per port,
 * other-port and name change, with section, key, old and new value decoded from GBK. The
 * constructor lays out the list, a checkbox only when the plan has other ports, a note label and
 * accept and reject buttons, then calls fill. Toggling the checkbox reruns fill, so rows and notes
 * follow the choice, and shiftOtherPorts reports it to the caller. The dialog deletes itself when
 * closed.
 */
#include "versions/newserverpreview.h"

#include "common/gbk.h"
#include "common/u8.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Plan sections, keys and values are GBK bytes; every shown string passes through here.
QString text(const QByteArray& gbkBytes) { return gbk::decode(gbkBytes); }

} // namespace

NewServerPreview::NewServerPreview(const versions::NewServerPlan& plan, QWidget* parent)
    : QDialog(parent), m_plan(plan)
{
    setObjectName(u8("写入新端预览"));
    setWindowTitle(u8("写入新端：将要写入的内容"));
    // Self-deletion on close is what lets NewServerPage's QPointer fall back to null.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* heading = new QLabel(u8("将改写 %1，确认后一次写入；下列为全部改动：").arg(m_plan.file));
    heading->setObjectName(u8("预览说明"));
    heading->setWordWrap(true);
    m_changes = new QTreeWidget;
    m_changes->setObjectName(u8("写入预览列表"));
    m_changes->setColumnCount(5);
    m_changes->setHeaderLabels({u8("文件"), u8("节"), u8("键"), u8("原值"), u8("新值")});
    m_changes->setRootIsDecorated(false);
    m_changes->setUniformRowHeights(true);
    m_changes->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_note = new QLabel;
    m_note->setObjectName(u8("预览提示"));
    m_note->setWordWrap(true);

    auto* rows = new QVBoxLayout(this);
    rows->addWidget(heading);
    rows->addWidget(m_changes, 1);
    // Without other ports no checkbox exists, m_shiftOthers stays null and shiftOtherPorts answers
    // false.
    if (!m_plan.otherPorts.isEmpty()) {
        m_shiftOthers = new QCheckBox(
            u8("同时递增表外的 %1 个端口（键名以 Port 结尾，上表中标为“表外”）").arg(m_plan.otherPorts.size()));
        m_shiftOthers->setObjectName(u8("同时递增其他端口"));
        // Other ports are shifted unless the box is cleared.
        m_shiftOthers->setChecked(true);
        rows->addWidget(m_shiftOthers);
        connect(m_shiftOthers, &QCheckBox::toggled, this, &NewServerPreview::fill);
    }
    rows->addWidget(m_note);
    auto* buttons = new QDialogButtonBox;
    QPushButton* write = buttons->addButton(u8("确认写入"), QDialogButtonBox::AcceptRole);
    write->setObjectName(u8("确认写入"));
    QPushButton* cancel = buttons->addButton(u8("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(u8("取消写入"));
    rows->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    fill();
    resize(640, 520);
}

// The null check covers plans with no other ports, where no checkbox was made.
bool NewServerPreview::shiftOtherPorts() const { return m_shiftOthers && m_shiftOthers->isChecked(); }

void NewServerPreview::fill()
{
    // fill runs again on each toggle, so old rows go first to avoid duplicates.
    m_changes->clear();
    const QString file = QStringLiteral("Config.ini");
    auto add = [&](const versions::IniChange& change, const QString& newValue, const QString& tag) {
        auto* item = new QTreeWidgetItem(
            m_changes, {file, text(change.section), text(change.key) + tag, text(change.oldValue), newValue});
        // A row whose new value equals the old one is greyed in the new-value column, such as an
        // unchanged other port when shifting is off.
        if (newValue == text(change.oldValue))
            item->setForeground(4, palette().color(QPalette::Disabled, QPalette::Text));
    };
    for (const versions::IniChange& change : m_plan.ports)
        add(change, text(change.newValue), QString());
    for (const versions::IniChange& change : m_plan.otherPorts)
        add(change, shiftOtherPorts() ? text(change.newValue) : text(change.oldValue), u8("（表外）"));
    for (const versions::IniChange& change : m_plan.names)
        add(change, text(change.newValue), QString());

    QStringList notes;
    if (!m_plan.absent.isEmpty()) {
        QStringList names;
        for (const versions::PortEntry& entry : m_plan.absent)
            names << u8("[") + text(entry.section) + u8("] ") + text(entry.key);
        notes << u8("文件中没有、不会添加的端口：") + names.join(u8("、"));
    }
    // The other-ports error matters only when those ports would be shifted, so it is noted only
    // then.
    if (shiftOtherPorts() && !m_plan.otherPortsError.isEmpty())
        notes << m_plan.otherPortsError;
    m_note->setText(notes.join(u8("\n")));
    // The note label is hidden when there is nothing to say, instead of leaving an empty line.
    m_note->setVisible(!notes.isEmpty());
}

#include "moc_newserverpreview.cpp"
