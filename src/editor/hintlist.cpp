/*
 * Shows autocomplete candidates in a list view. setEntries hands the entries and their notes to a
 * model that resets, and the model decodes a GBK word only when the view asks for that row's text.
 * Each row's icon comes from a small set of painted icons keyed by the entry's kind. The view
 * never keeps the keys for itself: Space or Enter asks for the current candidate to be taken, and
 * every key but Up and Down asks for the focus back, leaving the editor to act on both signals.
 */
#include "editor/hintlist.h"

#include "common/gbk.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

// The candidates as rows. Texts are decoded only for the rows the view asks for.
class HintListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setEntries(const QList<HintEntry>& entries, const QStringList& notes)
    {
        // The reset makes the view forget its current index, which is why no row is current after
        // new entries arrive.
        beginResetModel();
        m_entries = entries;
        m_notes = notes;
        endResetModel();
    }
    const QList<HintEntry>& entries() const { return m_entries; }
    QString note(int row) const { return m_notes.value(row); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_entries.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Rows past the entries, or a tool tip past the notes, yield an empty variant; notes may
        // be shorter than the entries or absent.
        if (!index.isValid() || index.row() >= m_entries.size())
            return {};
        const HintEntry& e = m_entries[index.row()];
        if (role == Qt::DisplayRole)
            return gbk::decode(e.word);
        if (role == Qt::DecorationRole)
            return HintList::kindIcon(e.kind);
        if (role == Qt::ToolTipRole && index.row() < m_notes.size())
            return m_notes[index.row()];
        return {};
    }

private:
    QList<HintEntry> m_entries;
    QStringList m_notes;
};

namespace {

constexpr int kIconSize = 12;

// Action: a green arrow; condition check: a blue diamond; system keyword: an orange square;
// item: a purple circle; monster: a red triangle pointing down; map: a teal flag.
QPixmap drawKindIcon(int kind)
{
    // Coordinates below are pixels of the 12 by 12 pixmap, which starts transparent so only the
    // shape shows.
    QPixmap pm(kIconSize, kIconSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    auto polygon = [&path](std::initializer_list<QPointF> corners) {
        path.addPolygon(QPolygonF(corners));
        path.closeSubpath();
    };
    QColor fill;
    switch (kind) {
    case 1: // action: a triangle pointing right
        polygon({{2, 1}, {11, 6}, {2, 11}});
        fill = QColor(0x2e, 0x9d, 0x3a);
        break;
    case 2: // condition check: a diamond
        polygon({{6, 0.5}, {11.5, 6}, {6, 11.5}, {0.5, 6}});
        fill = QColor(0x2a, 0x6f, 0xd6);
        break;
    case 4: // item: a disc
        path.addEllipse(QRectF(1.5, 1.5, 9, 9));
        fill = QColor(0x8e, 0x44, 0xad);
        break;
    case 5: // monster: a triangle pointing down
        polygon({{1, 2}, {11, 2}, {6, 11}});
        fill = QColor(0xc0, 0x39, 0x2b);
        break;
    case 6: // map: a flag
        polygon({{2, 0.5}, {2, 11.5}, {3.5, 11.5}, {3.5, 7}, {11, 4}, {3.5, 0.5}});
        fill = QColor(0x16, 0xa0, 0x85);
        break;
    // Only kind 3 reaches here from kindIcon, which asks for kinds 1 to 6.
    default: // system keyword: a rounded square
        path.addRoundedRect(QRectF(1.5, 1.5, 9, 9), 2, 2);
        fill = QColor(0xe0, 0x8a, 0x1e);
        break;
    }
    // The outline is the fill colour darkened: darker(140) divides its brightness by 1.4.
    p.setPen(QPen(fill.darker(140), 1));
    p.setBrush(fill);
    p.drawPath(path);
    return pm;
}

} // namespace

QIcon HintList::kindIcon(int kind)
{
    // Built on the first call and shared after that; indexed by kind - 1, so kind 4 (item) is
    // icons[3].
    static const QIcon icons[6] = {QIcon(drawKindIcon(1)), QIcon(drawKindIcon(2)), QIcon(drawKindIcon(3)),
                                   QIcon(drawKindIcon(4)), QIcon(drawKindIcon(5)), QIcon(drawKindIcon(6))};
    return (kind >= 1 && kind <= 6) ? icons[kind - 1] : QIcon();
}

HintList::HintList(QWidget* parent)
    : QListView(parent), m_model(new HintListModel(this))
{
    setObjectName(QString::fromUtf8("提示列表框"));
    setModel(m_model);
    setFixedSize(kWidth, kHeight);
    setIconSize(QSize(kIconSize, kIconSize));
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
    hide();
}

void HintList::setEntries(const QList<HintEntry>& entries, const QStringList& notes)
{
    m_model->setEntries(entries, notes);
}

QString HintList::note(int row) const
{
    return m_model->note(row);
}

int HintList::count() const
{
    return int(m_model->entries().size());
}

HintEntry HintList::entry(int row) const
{
    // An out-of-range row yields a default HintEntry: an empty word of kind 1.
    return m_model->entries().value(row);
}

int HintList::currentRow() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : -1;
}

void HintList::setCurrentRow(int row)
{
    setCurrentIndex(m_model->index(row, 0));
}

void HintList::advance()
{
    if (count() == 0)
        return;
    // With no current row (-1) this selects row 0; on the last of 5 rows it computes qMin(5, 4)
    // and stays on row 4.
    setCurrentRow(qMin(currentRow() + 1, count() - 1));
}

void HintList::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // The take signal goes out before the view handles the key, while the current row is still the
    // one the user saw.
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && isVisible())
        emit takeRequested();
    // No key is kept from the list itself.
    QListView::keyPressEvent(event);
    // Space and Enter also land here, so a take request is always followed by a focus request.
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        emit focusReturnRequested();
}

#include "moc_hintlist.cpp"
