/*
 * Builds the outline page: a filter box above a list view that shows a standard item model through
 * a case-insensitive proxy. setSections refills the model, and each row stores its section's
 * 0-based line under Qt::UserRole. A click or an activation reads that role back from the proxy
 * index and emits sectionActivated with it.
 */
#include "editor/outlinepanel.h"

#include "common/u8.h"

#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>

OutlinePanel::OutlinePanel(QWidget* parent)
    : QWidget(parent),
      m_filter(new QLineEdit(this)),
      m_list(new QListView(this)),
      m_model(new QStandardItemModel(this)),
      m_proxy(new QSortFilterProxyModel(this))
{
    setObjectName(u8("脚本大纲"));
    m_filter->setObjectName(u8("大纲过滤框"));
    m_filter->setPlaceholderText(u8("过滤标签"));
    m_filter->setClearButtonEnabled(true);
    m_list->setObjectName(u8("大纲列表"));
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setUniformItemSizes(true);
    m_proxy->setSourceModel(m_model);
    // Typing keeps only rows that contain the text as a plain substring, ignoring case. The
    // visible row numbers then differ from the model's, so the line is always read from the role
    // and never from the row.
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_list->setModel(m_proxy);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_filter);
    layout->addWidget(m_list);

    connect(m_filter, &QLineEdit::textChanged, m_proxy, &QSortFilterProxyModel::setFilterFixedString);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        emit sectionActivated(index.data(Qt::UserRole).toInt());
    });
    connect(m_list, &QListView::activated, this, [this](const QModelIndex& index) {
        emit sectionActivated(index.data(Qt::UserRole).toInt());
    });
}

void OutlinePanel::setSections(const QList<script::Section>& sections)
{
    // Clearing first means each call replaces the whole list instead of adding to it.
    m_model->clear();
    for (const script::Section& section : sections) {
        auto* item = new QStandardItem(QString::fromUtf8(section.label));
        item->setData(section.line, Qt::UserRole);
        item->setToolTip(u8("第%1行").arg(section.line + 1));
        m_model->appendRow(item);
    }
}

#include "moc_outlinepanel.cpp"
