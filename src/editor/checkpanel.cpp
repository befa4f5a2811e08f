#include "editor/checkpanel.h"

#include "common/u8.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kLineRole = Qt::UserRole + 1;

} // namespace

CheckPanel::CheckPanel(QWidget* parent)
    : QWidget(parent), m_heading(new QLabel(this)), m_list(new QListView(this)),
      m_model(new QStandardItemModel(this))
{
    setObjectName(u8("检查结果"));
    m_heading->setObjectName(u8("检查结果标题"));
    m_list->setObjectName(u8("检查结果列表"));
    m_list->setModel(m_model);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setUniformItemSizes(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_heading);
    layout->addWidget(m_list);
    connect(m_list, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        emit findingActivated(index.data(kPathRole).toString(), index.data(kLineRole).toInt());
    });
}

void CheckPanel::clear(const QString& heading)
{
    m_model->clear();
    m_heading->setText(heading);
}

void CheckPanel::setHeading(const QString& text)
{
    m_heading->setText(text);
}

void CheckPanel::addFindings(const QString& path, const QList<script::Finding>& findings)
{
    const QString shown = path.isEmpty() ? QString() : QDir::toNativeSeparators(path);
    for (const script::Finding& finding : findings) {
        const QString prefix = shown.isEmpty() ? u8("第%1行").arg(finding.line + 1)
                                               : QStringLiteral("%1:%2").arg(shown).arg(finding.line + 1);
        auto* item = new QStandardItem(prefix + QStringLiteral(": ") + finding.message);
        item->setData(path, kPathRole);
        item->setData(finding.line, kLineRole);
        m_model->appendRow(item);
    }
}

int CheckPanel::rowCount() const
{
    return m_model->rowCount();
}

#include "moc_checkpanel.cpp"
