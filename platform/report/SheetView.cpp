#include "platform/report/SheetView.h"

#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPen>
#include <QStyledItemDelegate>

namespace report {

void SheetModel::SetSheet(Sheet* sheet)
{
    beginResetModel();
    mSheet = sheet;
    endResetModel();
}

void SheetModel::Reload()
{
    beginResetModel();
    endResetModel();
}

int SheetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !mSheet ? 0 : mSheet->Rows();
}

int SheetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !mSheet ? 0 : mSheet->Cols();
}

QVariant SheetModel::data(const QModelIndex& index, int role) const
{
    if (!mSheet || !index.isValid())
        return {};
    const Cell& cell = mSheet->At(index.row() + 1, index.column() + 1);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cell.text;
    case Qt::FontRole: {
        QFont f(cell.fontName.isEmpty() ? mSheet->fontName : cell.fontName);
        f.setPointSizeF(cell.fontSize > 0 ? cell.fontSize : mSheet->fontSize);
        f.setBold(cell.bold);
        f.setItalic(cell.italic);
        f.setUnderline(cell.underline);
        return f;
    }
    case Qt::TextAlignmentRole: {
        int a = cell.hAlign == 2 ? Qt::AlignHCenter : cell.hAlign == 3 ? Qt::AlignRight : Qt::AlignLeft;
        a |= cell.vAlign == 1 ? Qt::AlignTop : cell.vAlign == 3 ? Qt::AlignBottom : Qt::AlignVCenter;
        return a;
    }
    case Qt::ToolTipRole:
        if (!cell.userString.isEmpty() || cell.userValue != 0)
            return QStringLiteral("用户自定义字符串: %1\n用户自定义数值: %2").arg(cell.userString).arg(cell.userValue);
        return {};
    default:
        return {};
    }
}

bool SheetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!mSheet || !index.isValid() || role != Qt::EditRole)
        return false;
    mSheet->SetText(index.row() + 1, index.column() + 1, value.toString());
    emit dataChanged(index, index);
    emit edited();
    return true;
}

Qt::ItemFlags SheetModel::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    return orientation == Qt::Horizontal ? QVariant(ColumnLetters(section + 1)) : QVariant(section + 1);
}

namespace {

// Draws the cell's lines over the normal painting.
class BorderDelegate : public QStyledItemDelegate {
public:
    BorderDelegate(SheetModel* model, QObject* parent) : QStyledItemDelegate(parent), mModel(model) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(p, option, index);
        const Sheet* s = mModel->sheet();
        if (!s)
            return;
        const Range m = s->MergeAt(index.row() + 1, index.column() + 1);
        const Cell& first = s->At(m.r1, m.c1);
        const Cell& last = s->At(m.r2, m.c2);
        const QRect r = option.rect.adjusted(0, 0, -1, -1);
        auto line = [&](int style, QPoint a, QPoint b) {
            if (style < 0)
                return;
            QPen pen(Qt::black, style == 1 ? 2 : style == 2 ? 3 : 1);
            pen.setStyle(style == 3 ? Qt::DotLine : style == 4 ? Qt::DashLine : style == 5 ? Qt::DashDotLine
                         : style == 6 ? Qt::DashDotDotLine : Qt::SolidLine);
            p->setPen(pen);
            p->drawLine(a, b);
        };
        p->save();
        line(first.border[Left], r.topLeft(), r.bottomLeft());
        line(first.border[Top], r.topLeft(), r.topRight());
        line(last.border[Right], r.topRight(), r.bottomRight());
        line(last.border[Bottom], r.bottomLeft(), r.bottomRight());
        p->restore();
    }

private:
    SheetModel* mModel;
};

}  // namespace

SheetView::SheetView(QWidget* parent) : QTableView(parent), mModel(new SheetModel(this))
{
    setModel(mModel);
    setItemDelegate(new BorderDelegate(mModel, this));
    setShowGrid(true);
    setGridStyle(Qt::DotLine);
    connect(mModel, &SheetModel::edited, this, [this] { mModified = true; });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { emit selectionChangedEx(); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { emit selectionChangedEx(); });
}

void SheetView::SetSheet(Sheet* sheet)
{
    mModel->SetSheet(sheet);
    Refresh();
}

void SheetView::Refresh()
{
    const QModelIndex current = currentIndex();
    const bool hadSelection = !selectionModel()->selectedIndexes().isEmpty();
    const Range kept = Selection();
    mModel->Reload();
    clearSpans();
    const Sheet* s = mModel->sheet();
    if (!s)
        return;
    for (int c = 1; c <= s->Cols(); ++c)
        setColumnWidth(c - 1, s->ColWidth(c));
    for (int r = 1; r <= s->Rows(); ++r)
        setRowHeight(r - 1, s->RowHeight(r));
    for (const Range& m : s->Merges())
        setSpan(m.r1 - 1, m.c1 - 1, m.r2 - m.r1 + 1, m.c2 - m.c1 + 1);
    if (current.isValid())
        setCurrentIndex(mModel->index(std::min(current.row(), s->Rows() - 1), std::min(current.column(), s->Cols() - 1)));
    // The selection outlives the refresh, so that further commands act on it.
    if (hadSelection && s->Rows() > 0 && s->Cols() > 0)
        selectionModel()->select(QItemSelection(mModel->index(std::min(kept.r1, s->Rows()) - 1, std::min(kept.c1, s->Cols()) - 1),
                                                mModel->index(std::min(kept.r2, s->Rows()) - 1, std::min(kept.c2, s->Cols()) - 1)),
                                 QItemSelectionModel::ClearAndSelect);
}

Range SheetView::Selection() const
{
    const QModelIndexList list = selectionModel()->selectedIndexes();
    if (list.isEmpty()) {
        const QModelIndex i = currentIndex();
        const int r = i.isValid() ? i.row() + 1 : 1, c = i.isValid() ? i.column() + 1 : 1;
        return {r, c, r, c};
    }
    Range out{list[0].row() + 1, list[0].column() + 1, list[0].row() + 1, list[0].column() + 1};
    for (const QModelIndex& i : list) {
        out.r1 = std::min(out.r1, i.row() + 1);
        out.c1 = std::min(out.c1, i.column() + 1);
        out.r2 = std::max(out.r2, i.row() + 1);
        out.c2 = std::max(out.c2, i.column() + 1);
    }
    // A merged cell counts whole.
    if (const Sheet* s = mModel->sheet()) {
        const Range m = s->MergeAt(out.r2, out.c2);
        out.r2 = std::max(out.r2, m.r2);
        out.c2 = std::max(out.c2, m.c2);
    }
    return out;
}

void SheetView::Changed()
{
    mModified = true;
    Refresh();
    viewport()->update();
}

}  // namespace report
