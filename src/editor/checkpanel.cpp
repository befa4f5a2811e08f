/*
 * Findings become rows of a standard item model that keep their file, 0-based line and kind in
 * item roles, and a sort-filter proxy on the kind role feeds the list view. The kind combo box is
 * rebuilt by updateKinds from the per-kind counts after every clear and every non-empty batch, and
 * choosing an entry sets the proxy's filter. A double-click reads the stored path and line back
 * out of the row and emits findingActivated.
 */
#include "editor/checkpanel.h"

#include "common/u8.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// Roles read back by the double-click handler and by the proxy's filter.
constexpr int kPathRole = Qt::UserRole;
constexpr int kLineRole = Qt::UserRole + 1;
constexpr int kKindRole = Qt::UserRole + 2;

} // namespace

CheckPanel::CheckPanel(QWidget* parent)
    : QWidget(parent), m_heading(new QLabel(this)), m_kinds(new QComboBox(this)),
      m_list(new QListView(this)), m_model(new QStandardItemModel(this)),
      m_filter(new QSortFilterProxyModel(this))
{
    setObjectName(u8("检查结果"));
    m_heading->setObjectName(u8("检查结果标题"));
    m_kinds->setObjectName(u8("检查结果类别"));
    m_list->setObjectName(u8("检查结果列表"));
    m_filter->setSourceModel(m_model);
    m_filter->setFilterRole(kKindRole);
    m_list->setModel(m_filter);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setUniformItemSizes(true);
    m_kinds->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_heading, 1);
    top->addWidget(m_kinds);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addWidget(m_list);
    updateKinds();

    // The pattern is anchored so that kind 1 does not also match kind 12. The "all" entry carries
    // no data, so an invalid QVariant gives an empty expression and every row shows.
    connect(m_kinds, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QVariant kind = m_kinds->itemData(index);
        m_filter->setFilterRegularExpression(
            kind.isValid() ? QRegularExpression(QStringLiteral("^%1$").arg(kind.toInt())) : QRegularExpression());
    });
    connect(m_list, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        emit findingActivated(index.data(kPathRole).toString(), index.data(kLineRole).toInt());
    });
}

void CheckPanel::clear(const QString& heading)
{
    m_model->clear();
    m_counts.clear();
    m_heading->setText(heading);
    updateKinds();
}

void CheckPanel::setHeading(const QString& text)
{
    m_heading->setText(text);
}

void CheckPanel::addFindings(const QString& path, const QList<script::Finding>& findings)
{
    for (const script::Finding& finding : findings) {
        const QString file = finding.file.isEmpty() ? path : finding.file;
        const QString shown = file.isEmpty() ? QString() : QDir::toNativeSeparators(file);
        const QString where = shown.isEmpty() ? u8("第%1行").arg(finding.line + 1)
                                              : QStringLiteral("%1:%2").arg(shown).arg(finding.line + 1);
        const QString severity = finding.severity == check::Severity::Error ? u8("错误") : u8("警告");
        auto* item = new QStandardItem(u8("%1: %2：%3").arg(where, severity, finding.message));
        item->setData(file, kPathRole);
        item->setData(finding.line, kLineRole);
        // Stored as decimal text because the proxy matches its filter against the role's string
        // form.
        item->setData(QString::number(int(finding.kind)), kKindRole);
        item->setToolTip(check::KindTitle(finding.kind));
        m_model->appendRow(item);
        ++m_counts[int(finding.kind)];
    }
    if (!findings.isEmpty())
        updateKinds();
}

int CheckPanel::rowCount() const
{
    return m_model->rowCount();
}

// The filter offers the kinds found so far, each with its count; the choice survives new rows.
void CheckPanel::updateKinds()
{
    const QVariant chosen = m_kinds->currentData();
    // Without the blocker, clear and addItem would fire currentIndexChanged and reset the filter
    // partway through the rebuild.
    const QSignalBlocker blocker(m_kinds);
    m_kinds->clear();
    m_kinds->addItem(u8("全部类别（%1）").arg(m_model->rowCount()));
    for (check::Kind kind : check::kAllKinds) {
        const int count = m_counts.value(int(kind));
        if (count > 0)
            m_kinds->addItem(u8("%1（%2）").arg(check::KindTitle(kind)).arg(count), int(kind));
    }
    // A kind that is no longer listed, as after clear, gives -1. The combo falls back to "all",
    // and the filter is reset here because the blocked signal will not do it.
    const int index = chosen.isValid() ? m_kinds->findData(chosen) : 0;
    m_kinds->setCurrentIndex(index < 0 ? 0 : index);
    if (index < 0)
        m_filter->setFilterRegularExpression(QRegularExpression());
}

#include "moc_checkpanel.cpp"
