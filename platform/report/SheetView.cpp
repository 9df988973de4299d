/*
 * Shows a report sheet as an editable Qt table and draws over it what a plain table can't show.
 * SheetModel turns Qt's rows and columns, counted from 0, into sheet cells counted from 1, and
 * passes edits to the sheet. The delegate adds each cell's lines after the normal painting, and
 * SheetView::paintEvent then lays pictures and sample charts on top. The sheet is borrowed by
 * pointer and shared with the code that edits it, so a change made straight on the sheet must be
 * followed by Refresh or Changed, or the table's sizes and spans stay stale.
 */
#include "platform/report/SheetView.h"

#include "platform/report/ChartPainter.h"
#include "platform/report/PrintFont.h"
#include "platform/report/TemplatePictures.h"

#include <QFont>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPen>
#include <QStyledItemDelegate>

namespace report {

// Keeps the pointer only and nothing here deletes it, so the sheet must live as long as it is set.
// Null is allowed and gives an empty table.
void SheetModel::SetSheet(Sheet* sheet)
{
    beginResetModel();
    mSheet = sheet;
    endResetModel();
}

// The empty reset makes attached views ask for everything again. It also clears their selection
// and current cell, which is why SheetView::Refresh notes both beforehand.
void SheetModel::Reload()
{
    beginResetModel();
    endResetModel();
}

int SheetModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent means a question about a cell's children; a table has none, so the answer
    // must be 0.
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
    case Qt::FontRole:
        // An empty font name or a size of 0 falls back to the sheet's, each on its own: a cell may
        // have its own size in the sheet's font.
        return PrintFont(cell.fontName.isEmpty() ? mSheet->fontName : cell.fontName,
                         cell.fontSize > 0 ? cell.fontSize : mSheet->fontSize, cell.bold, cell.italic, cell.underline);
    case Qt::ForegroundRole:
        // An empty QVariant leaves the choice to the view's own palette.
        return cell.textColor.isValid() ? QVariant(cell.textColor) : QVariant();
    case Qt::BackgroundRole:
        return cell.backColor.isValid() ? QVariant(cell.backColor) : QVariant();
    case Qt::TextAlignmentRole: {
        // Values outside the known ones still give an alignment: left across, centre down.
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

// SetText cuts overlong text, so the cell may hold less than was typed. The edited signal is what
// sets the view's modified flag; dataChanged only gets the cell repainted.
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
    // Section 0 is column "A" or row 1, section 26 is column "AA".
    return orientation == Qt::Horizontal ? QVariant(ColumnLetters(section + 1)) : QVariant(section + 1);
}

namespace {

// Draws the cell's lines over the normal painting.
class BorderDelegate : public QStyledItemDelegate {
public:
    BorderDelegate(SheetModel* model, QObject* parent) : QStyledItemDelegate(parent), mModel(model) {}
    // In a merge the view paints one rectangle for the whole span, so the lines come from two
    // cells: left and top from the first, right and bottom from the last. For a merge (2,2)-(3,4)
    // these are (2,2) and (3,4); lines set on cells between them don't show.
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
        auto line = [&](int style, const QColor& color, QPoint a, QPoint b) {
            if (style < 0)
                return;
            // Only styles 1 and 2 are thicker, 2 and 3 pixels; the dotted and dashed styles are 1
            // pixel wide, so style 4 is a thin dashed line.
            QPen pen(color.isValid() ? color : QColor(Qt::black), style == 1 ? 2 : style == 2 ? 3 : 1);
            pen.setStyle(style == 3 ? Qt::DotLine : style == 4 ? Qt::DashLine : style == 5 ? Qt::DashDotLine
                         : style == 6 ? Qt::DashDotDotLine : Qt::SolidLine);
            p->setPen(pen);
            p->drawLine(a, b);
        };
        // The view goes on to other cells with the same painter, so the pen set here must not
        // outlive this cell.
        p->save();
        line(first.border[Left], first.borderColor[Left], r.topLeft(), r.bottomLeft());
        line(first.border[Top], first.borderColor[Top], r.topLeft(), r.topRight());
        line(last.border[Right], last.borderColor[Right], r.topRight(), r.bottomRight());
        line(last.border[Bottom], last.borderColor[Bottom], r.bottomLeft(), r.bottomRight());
        // Diagonals have no style or colour of their own: they are drawn thin, in the colour of
        // the top line.
        if (first.slash == 1 || first.slash == 3)
            line(0, first.borderColor[Top], r.topLeft(), r.bottomRight());
        if (first.slash == 2)
            line(0, first.borderColor[Top], r.bottomLeft(), r.topRight());
        if (first.slash == 3) {
            line(0, first.borderColor[Top], r.topLeft(), QPoint(r.right(), r.center().y()));
            line(0, first.borderColor[Top], r.topLeft(), QPoint(r.center().x(), r.bottom()));
        }
        p->restore();
    }

private:
    SheetModel* mModel;
};

}  // namespace

SheetView::SheetView(QWidget* parent) : QTableView(parent), mModel(new SheetModel(this))
{
    // Must come before the connections below: setModel creates the selection model they attach to,
    // and setting another model later would leave them on the old one.
    setModel(mModel);
    // A view doesn't own its delegate; the parent passed here is what deletes it.
    setItemDelegate(new BorderDelegate(mModel, this));
    setShowGrid(true);
    setGridStyle(Qt::DotLine);
    connect(mModel, &SheetModel::edited, this, [this] { mModified = true; });
    // The current cell and the selection can change separately, so both are passed on. One click
    // may therefore send selectionChangedEx twice.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { emit selectionChangedEx(); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { emit selectionChangedEx(); });
}

void SheetView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    const Sheet* s = mModel->sheet();
    if (!s || (s->pictures.isEmpty() && s->charts.isEmpty()))
        return;
    QPainter p(viewport());
    // visualRect gives viewport coordinates with scrolling applied, so whatever is placed by this
    // area moves with the cells.
    auto area = [&](const Range& m) {
        return QRectF(visualRect(mModel->index(m.r1 - 1, m.c1 - 1)))
            .united(QRectF(visualRect(mModel->index(m.r2 - 1, m.c2 - 1))));
    };
    for (const Picture& pic : s->pictures) {
        const QImage image = DecodedPicture(pic.data);
        if (image.isNull())
            continue;
        const QRectF cell = area(pic.inCell ? s->MergeAt(pic.row, pic.col) : Range{pic.row, pic.col, pic.row, pic.col});
        QRectF target(cell.topLeft(), QSizeF(pic.width, pic.height));
        // Fits the image into the cell and centres it: 200x100 in a 100x100 cell becomes 100x50,
        // starting 25 pixels down. A picture without a usable size of its own is treated the same
        // way.
        if (pic.inCell || pic.width <= 0 || pic.height <= 0) {
            const QSizeF fitted = QSizeF(image.size()).scaled(cell.size(), Qt::KeepAspectRatio);
            target = QRectF(cell.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        }
        p.drawImage(target, image);
    }
    // A chart shows where it prints, with made-up points.
    for (const Chart& chart : s->charts) {
        ChartData sample;
        sample.type = chart.type;
        sample.title = chart.title;
        sample.labels = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")};
        sample.values = {3, 2, 1};
        const QRectF box = area(chart.anchor);
        p.fillRect(box, Qt::white);
        DrawChart(p, box, sample, 1, s->fontName);
        p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
        // An outline reaches one pixel past its rectangle to the right and below, so it is drawn
        // one smaller to stay on the chart's cells.
        p.drawRect(box.adjusted(0, 0, -1, -1));
    }
}

void SheetView::SetSheet(Sheet* sheet)
{
    mModel->SetSheet(sheet);
    Refresh();
}

void SheetView::Refresh()
{
    // These three are read before Reload, which clears them. Of the old index only the row and
    // column numbers are used afterwards.
    const QModelIndex current = currentIndex();
    // Selection() falls back to the current cell when nothing is selected; this flag keeps that
    // fallback from turning into a real selection.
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
    // setSpan takes a start and counts, not corners: the merge (2,2)-(3,4) becomes row 1, column
    // 1, 2 rows, 3 columns.
    for (const Range& m : s->Merges())
        setSpan(m.r1 - 1, m.c1 - 1, m.r2 - m.r1 + 1, m.c2 - m.c1 + 1);
    // The sheet may have shrunk: with row index 9 current and 9 rows left, index 8 becomes
    // current. On an empty sheet this gives -1 and so an invalid index.
    if (current.isValid())
        setCurrentIndex(mModel->index(std::min(current.row(), s->Rows() - 1), std::min(current.column(), s->Cols() - 1)));
    // The selection outlives the refresh, so that further commands act on it.
    if (hadSelection && s->Rows() > 0 && s->Cols() > 0)
        selectionModel()->select(QItemSelection(mModel->index(std::min(kept.r1, s->Rows()) - 1, std::min(kept.c1, s->Cols()) - 1),
                                                mModel->index(std::min(kept.r2, s->Rows()) - 1, std::min(kept.c2, s->Cols()) - 1)),
                                 QItemSelectionModel::ClearAndSelect);
}

// Returns the rectangle around all selected cells, even if they don't touch: (2,1) and (4,3) give
// rows 2 to 4, columns 1 to 3. With neither a selection nor a current cell it returns (1,1), also
// when the sheet is empty.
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
        // Selecting a merge may report its first cell alone. For the merge (2,2)-(3,4) the box is
        // then just (2,2), and this stretches it to (3,4).
        const Range m = s->MergeAt(out.r2, out.c2);
        out.r2 = std::max(out.r2, m.r2);
        out.c2 = std::max(out.c2, m.c2);
    }
    return out;
}

// For changes made straight on the sheet, which bypass setData and so its edited signal.
void SheetView::Changed()
{
    mModified = true;
    Refresh();
    viewport()->update();
}

}  // namespace report
