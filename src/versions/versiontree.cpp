#include "versions/versiontree.h"

#include "common/paths.h"
#include "common/platform.h"
#include "versions/versiontreelister.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QThreadPool>
#include <QTreeView>

#include <cmath>

namespace {
// A name the gauge ranks a pixel or two short of the widest still shows whole.
constexpr int kSlack = 2;
} // namespace

// Sizes a row as the view's delegate does, with a name of the caller's in it: the rows of one
// level differ only in their names, and the widest of a level still going in may not be in the
// model yet.
class VersionTree::RowGauge : public QStyledItemDelegate {
public:
    QSize sizeWithName(const QStyleOptionViewItem& option, const QModelIndex& sample,
                       const QString& name) const
    {
        QStyleOptionViewItem row = option;
        initStyleOption(&row, sample);
        row.text = name;
        return option.widget->style()->sizeFromContents(QStyle::CT_ItemViewItem, &row, QSize(),
                                                        option.widget);
    }
};

VersionTree::VersionTree(QTreeView* view, Platform& platform, Hooks hooks, QObject* parent)
    : QObject(parent), m_view(view), m_platform(platform), m_hooks(std::move(hooks)),
      m_gauge(view->font()), m_rowGauge(std::make_unique<RowGauge>())
{
    m_fillTimer.setSingleShot(true);
    m_fillTimer.setInterval(0);
    connect(&m_fillTimer, &QTimer::timeout, this, &VersionTree::fillSlice);
    QStyle* style = view->style();
    std::array<QIcon, 3> icons;
    icons[FolderIcon] = style->standardIcon(QStyle::SP_DirIcon);
    icons[RootIcon] = style->standardIcon(QStyle::SP_DriveHDIcon);
    icons[FileIcon] = style->standardIcon(QStyle::SP_FileIcon);
    m_model = new VersionTreeModel(icons, this);

    QItemSelectionModel* oldSelection = m_view->selectionModel();
    m_view->setModel(m_model);
    delete oldSelection;
    m_view->setHeaderHidden(true);
    // Every row is one line of the same font: the view then never asks a row for its height.
    m_view->setUniformRowHeights(true);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The column is as wide as the widest name shown (fitColumn), with a horizontal scroll bar
    // when the pane is narrower; sizing it to its contents would measure rows on every layout.
    m_view->header()->setStretchLastSection(false);
    m_view->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->installEventFilter(this);
    connect(m_view, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { activate(index); });
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex index = m_view->indexAt(pos);
        if (!index.isValid())
            return;
        m_view->setCurrentIndex(index);
        contextRequested(index, m_view->viewport()->mapToGlobal(pos));
    });
    connect(m_view, &QTreeView::expanded, this, &VersionTree::fitColumn);
    connect(m_view, &QTreeView::collapsed, this, &VersionTree::fitColumn);
}

// The persistent indexes go before the model, which goes with this object; the view is left
// empty. A level still on its way finds no tree and is freed unseen.
VersionTree::~VersionTree() = default;

QString VersionTree::missingRootText(const QString& versionPath)
{
    return versionPath + QString::fromUtf8(" 不存在，请选择自己的传奇目录");
}

void VersionTree::rebuild(const QString& versionPath)
{
    ++m_generation;  // levels still on their way belong to the old tree
    m_listing.clear();
    m_filling.clear();
    m_fillTimer.stop();
    m_levelWidths.clear();
    m_versionPath = versionPath;
    // The first level is listed while the old levels are freed, which takes a while for big ones.
    const quint64 ticket = startListing(versionPath);
    m_model->setRoot(versionPath);
    const QModelIndex root = m_model->rootIndex();
    m_listing.insert(ticket, {QPersistentModelIndex(root), true});
    m_rootWidth = rowWidth(QModelIndex(), 0, 0);
    fitColumn();
}

void VersionTree::AddFolderLevel(const QString& folder, const QModelIndex& parent, bool expand)
{
    if (!parent.isValid() || parent.model() != m_model)
        return;
    for (const Listing& listing : std::as_const(m_listing)) {
        if (listing.parent == parent)
            return;  // already on its way
    }
    m_listing.insert(startListing(folder), {QPersistentModelIndex(parent), expand});
}

quint64 VersionTree::startListing(const QString& folder)
{
    const quint64 ticket = ++m_nextTicket;
    const quint64 generation = m_generation;
    const QString font = m_view->font().toString();
    QPointer<VersionTree> self(this);
    QThreadPool::globalInstance()->start([self, generation, ticket, folder, font] {
        FolderLevel level = ListFolderLevel(folder);
        // The widest name is looked for here, right after the listing: on the user-interface
        // thread the same pass over 100,000 names scattered in memory takes tens of
        // milliseconds. A font of this thread's own, made from the view's font.
        QFont measuring;
        measuring.fromString(font);
        const NameWidthGauge::Widest widest = NameWidthGauge(measuring).widest(level.names);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, ticket, level = std::move(level), widest, font]() mutable {
                if (self)
                    self->levelListed(generation, ticket, std::move(level), widest, font);
            },
            Qt::QueuedConnection);
    });
    return ticket;
}

void VersionTree::levelListed(quint64 generation, quint64 ticket, FolderLevel level,
                              NameWidthGauge::Widest widest, const QString& font)
{
    if (generation != m_generation)
        return;  // the tree was rebuilt meanwhile; the parent row is gone
    const auto found = m_listing.constFind(ticket);
    if (found == m_listing.cend())
        return;
    const Listing listing = found.value();
    m_listing.erase(found);
    const QModelIndex parent = listing.parent;
    if (parent.isValid()
        && m_model->addLevel(parent, std::move(level.names), level.folders, kSliceRows)) {
        // The view's font changed while the level was listed: the names are measured again.
        const int width = font == m_view->font().toString()
            ? rowWidth(parent, widest.index, widest.width)
            : levelWidth(parent);
        m_levelWidths.insert(listing.parent, width);
        if (listing.expand && m_model->rowCount(parent) > 0)
            m_view->expand(parent);
        fitColumn();
        if (m_model->hiddenRows(parent) > 0) {
            m_filling.append(listing.parent);
            m_fillTimer.start();
        } else {
            emit levelAdded(parent);
        }
    }
    finishWhenIdle();
}

// One slice per turn: the view lays out and paints what came in before the next one does.
void VersionTree::fillSlice()
{
    if (m_filling.isEmpty())
        return;
    const QModelIndex parent = m_filling.constFirst();
    if (!parent.isValid() || m_model->showMore(parent, kSliceRows) == 0) {
        m_filling.removeFirst();
        if (parent.isValid())
            emit levelAdded(parent);
    }
    if (!m_filling.isEmpty())
        m_fillTimer.start();
    finishWhenIdle();
}

void VersionTree::finishWhenIdle()
{
    if (!busy())
        emit idle();
}

int VersionTree::levelWidth(const QModelIndex& parent)
{
    const QStringList& names = m_model->levelNames(parent);
    const NameWidthGauge::Widest widest = m_gauge.widest(names);
    if (widest.index < 0)
        return 0;
    return rowWidth(parent, widest.index, widest.width);
}

// What the view would ask of the row to show it whole: its indentation and the delegate's
// width for it (icon, margins and the name measured exactly), or the gauge's estimate of the
// name where that is wider.
int VersionTree::rowWidth(const QModelIndex& parent, qsizetype row, qreal estimatedTextWidth) const
{
    const QModelIndex first = m_model->index(0, 0, parent);
    if (!first.isValid())
        return 0;
    const QString name =
        parent.isValid() ? m_model->levelNames(parent).value(row) : m_model->name(first);
    QStyleOptionViewItem option;
    option.initFrom(m_view);
    option.font = m_view->font();
    const int icon = m_view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, m_view);
    option.decorationSize = m_view->iconSize().isValid() ? m_view->iconSize() : QSize(icon, icon);
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.widget = m_view;
    const QModelIndex shown = m_model->index(int(row), 0, parent);
    int width = m_rowGauge->sizeWithName(option, shown.isValid() ? shown : first, name).width();
    const qreal exact = QFontMetricsF(option.font).horizontalAdvance(name);
    width += qMax(0, int(std::ceil(estimatedTextWidth - exact))) + kSlack;
    int level = m_view->rootIsDecorated() ? 1 : 0;
    for (QModelIndex up = parent; up.isValid(); up = up.parent())
        ++level;
    return width + level * m_view->indentation();
}

// A level shows while its folder and every folder above it are expanded.
bool VersionTree::shown(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return false;
    for (QModelIndex up = parent; up.isValid(); up = up.parent()) {
        if (!m_view->isExpanded(up))
            return false;
    }
    return true;
}

void VersionTree::fitColumn()
{
    int width = m_rootWidth;
    for (auto it = m_levelWidths.cbegin(); it != m_levelWidths.cend(); ++it) {
        if (shown(it.key()))
            width = qMax(width, it.value());
    }
    if (m_view->header()->sectionSize(0) != width)
        m_view->header()->resizeSection(0, width);
}

// Another font or style changes every width; the levels are few, so all are measured again.
void VersionTree::measureAgain()
{
    m_gauge.setFont(m_view->font());
    m_rootWidth = rowWidth(QModelIndex(), 0, 0);
    for (auto it = m_levelWidths.begin(); it != m_levelWidths.end(); ++it)
        it.value() = levelWidth(it.key());
    fitColumn();
}

bool VersionTree::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        measureAgain();
    return QObject::eventFilter(watched, event);
}

QString VersionTree::VersionItemPath(const QModelIndex& index) const
{
    return m_model->fullPath(index);
}

bool VersionTree::checkRoot()
{
    if (paths::existsIgnoringCase(m_versionPath))
        return true;
    m_platform.message(missingRootText(m_versionPath), Platform::defaultCaption(),
                       Platform::Buttons::Ok, Platform::Icon::None, m_view);
    return false;
}

void VersionTree::activate(const QModelIndex& index)
{
    if (!checkRoot())
        return;
    if (!index.isValid() || index.model() != m_model || !index.parent().isValid())
        return;  // the root stands for the version itself
    const QModelIndex entry = index.siblingAtColumn(0);
    const QString path = VersionItemPath(entry);
    if (m_model->name(entry).contains(QLatin1Char('.'))) {
        const QString real = paths::resolveExisting(path);
        // A folder named like a file ("v1.0") is listed, never opened as an empty document.
        if (real.isEmpty() || !QFileInfo(real).isDir()) {
            if (m_hooks.openInTab)
                m_hooks.openInTab(real.isEmpty() ? paths::native(path) : real);
            return;
        }
    }
    // A level that is there (or on its way) is left to the tree's own expand and collapse.
    if (!m_view->isExpanded(entry) && m_model->rowCount(entry) == 0)
        AddFolderLevel(path, entry, true);
}

void VersionTree::contextRequested(const QModelIndex& index, const QPoint& globalPos)
{
    if (!checkRoot())
        return;
    if (!index.isValid() || index.model() != m_model || !index.parent().isValid())
        return;
    m_contextItemPath = VersionItemPath(index.siblingAtColumn(0));
    if (m_hooks.showContextMenu)
        m_hooks.showContextMenu(globalPos);
}

QString ApplyVersionPath(QComboBox* combo, VersionTree& tree,
                         const std::function<void(const QString&)>& store)
{
    const QString text = combo->currentText();
    if (text.isEmpty())
        return QString();
    QString path = text;
    if (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
#ifndef Q_OS_WIN
    // The folder dialog here gives "/" separators; a trailing one is dropped the same way.
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
#endif
    if (store)
        store(path);
    tree.rebuild(path);
    bool listed = false;
    for (int i = 0; i < combo->count() && !listed; ++i)
        listed = combo->itemText(i) == path;
    if (!listed) {
        // Adding the first entry would make it current and replace the typed text.
        const QSignalBlocker block(combo);
        combo->addItem(path);
        combo->setCurrentIndex(-1);
        combo->setEditText(text);
    }
    return path;
}

#include "moc_versiontree.cpp"
