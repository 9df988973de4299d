#include "forms/FormUtil.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/grid/Units.h"
#include "shell/IconListView.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QObject>
#include <QList>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPoint>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextEdit>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <memory>
#include <stdexcept>
#include <string>

namespace forms {

int WidthToShow(const QWidget* box, const QString& text)
{
    const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
    // The text's own margins and the cursor's room, as a line edit keeps them.
    return box->fontMetrics().horizontalAdvance(text) + 2 * frame + 10;
}

int ButtonWidthToShow(const QPushButton* button, const QString& text)
{
    button->ensurePolished();
    QStyleOptionButton option;
    option.initFrom(button);
    if (button->autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    // The option carries no text: the style adds its frame, margins and
    // padding, but not the least width some styles give every text button.
    const QSize contents = button->fontMetrics().size(Qt::TextShowMnemonic, text);
    return button->style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, button).width();
}

namespace {

QClipboard* Clipboard() { return QApplication::clipboard(); }

// The cell editor of a grid as a line edit, when it is one.
QLineEdit* CellEditor(grid::Grid* grid)
{
    QWidget* editor = grid->EditWindow();
    if (!editor)
        return nullptr;
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return line;
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        return combo->lineEdit();
    return editor->findChild<QLineEdit*>();
}

enum class EditAction { Cut, Copy, Paste };

void GridEdit(grid::Grid* grid, EditAction action)
{
    if (action != EditAction::Paste)
        Clipboard()->clear();
    if (grid->Rows() <= grid->FixedRows())
        return;
    if (grid->EditWindow()) {
        if (QLineEdit* line = CellEditor(grid)) {
            if (action == EditAction::Cut)
                line->cut();
            else if (action == EditAction::Copy)
                line->copy();
            else
                line->paste();
        }
        return;
    }
    switch (action) {
    case EditAction::Cut:
        Clipboard()->setText(grid->Text());
        grid->SetEditText(QString());
        grid->Select(grid->Row(), grid->Col());
        break;
    case EditAction::Copy: Clipboard()->setText(grid->Text()); break;
    case EditAction::Paste:
        grid->SetEditText(Clipboard()->text());
        grid->Select(grid->Row(), grid->Col());
        break;
    }
}

template <class Box>
void TextEdit(Box* box, bool readOnly, EditAction action)
{
    switch (action) {
    case EditAction::Cut:
        if (readOnly)
            return;
        Clipboard()->clear();
        Clipboard()->setText(box->textCursor().selectedText());
        box->textCursor().removeSelectedText();
        break;
    case EditAction::Copy:
        Clipboard()->clear();
        Clipboard()->setText(box->textCursor().selectedText());
        break;
    case EditAction::Paste:
        if (!readOnly)
            box->textCursor().insertText(Clipboard()->text());
        break;
    }
}

void DoEdit(QWidget* control, EditAction action)
{
    if (!control)
        return;
    if (auto* grid = qobject_cast<grid::Grid*>(control)) {
        GridEdit(grid, action);
    } else if (auto* line = qobject_cast<QLineEdit*>(control)) {
        switch (action) {
        case EditAction::Cut:
            if (line->isReadOnly())
                return;
            Clipboard()->clear();
            Clipboard()->setText(line->selectedText());
            line->del();
            break;
        case EditAction::Copy:
            Clipboard()->clear();
            Clipboard()->setText(line->selectedText());
            break;
        case EditAction::Paste:
            if (!line->isReadOnly())
                line->insert(Clipboard()->text());
            break;
        }
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        TextEdit(plain, plain->isReadOnly(), action);
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        TextEdit(rich, rich->isReadOnly(), action);
    }
}

int PaneSize(QSplitter* container, int index)
{
    const QList<int> sizes = container->sizes();
    if (index < 0 || index >= sizes.size())
        throw std::runtime_error("the container has no pane " + std::to_string(index));
    return grid::PixelsToTwips(sizes[index]);
}

// The length of all the container's panes together, in twips.
int PanesLength(QSplitter* container)
{
    int total = 0;
    for (int size : container->sizes())
        total += size;
    return grid::PixelsToTwips(total);
}

// Sets one pane to `twips` of a container `ofTwips` long when stored (0: an
// older row, the size as it stands), as that share of the container now; the
// neighbouring pane gives or takes the difference, so the others keep their
// sizes. The splitter shares its length out by these weights whatever size
// it takes later, so a pane keeps its share when the window is maximised or
// restored. The sizes given.
QList<int> SetPaneSize(QSplitter* container, int index, int twips, int ofTwips)
{
    QList<int> sizes = container->sizes();
    if (index < 0 || index >= sizes.size())
        throw std::runtime_error("the container has no pane " + std::to_string(index));
    int total = 0;
    for (int size : sizes)
        total += size;
    const int neighbour = index + 1 < sizes.size() ? index + 1 : index - 1;
    int wanted = grid::TwipsToPixels(twips);
    if (ofTwips > 0 && total <= 0 && neighbour >= 0) {
        // Not laid out yet: the stored sizes are the weights it will share its length by.
        sizes[index] = wanted;
        sizes[neighbour] = grid::TwipsToPixels(std::max(0, ofTwips - twips));
        container->setSizes(sizes);
        return sizes;
    }
    if (ofTwips > 0 && total > 0) {
        wanted = static_cast<int>(std::lround(double(twips) / ofTwips * total));
    } else if (neighbour >= 0 && total > 0 && twips > 0) {
        // A size stored without its container's length: never more than
        // leaves the neighbour a fifth of what the two hold.
        const int pair = sizes[index] + sizes[neighbour];
        wanted = std::min(wanted, pair - pair / 5);
    }
    wanted = std::max(0, wanted);
    if (neighbour >= 0)
        sizes[neighbour] = std::max(0, sizes[neighbour] - (wanted - sizes[index]));
    sizes[index] = wanted;
    container->setSizes(sizes);
    return sizes;
}

// Keeps a splitter's panes at their shares of its length when it is shown or
// resized (its window maximised or restored). A splitter on its own shares a
// new length out by its stretch factors and the panes' minimum sizes, so a
// remembered pane would drift at each opening; here the shares wanted (those
// restored, else the sizes the panes had before) are given again once the
// splitter has laid the panes out.
class PaneShares : public QObject {
public:
    explicit PaneShares(QSplitter* splitter) : QObject(splitter), mSplitter(splitter)
    {
        splitter->installEventFilter(this);
    }
    // The panes' sizes restored: their shares hold from the next layout on.
    // A pane restored closed is no share to keep: the window may open it.
    void Want(const QList<int>& weights)
    {
        if (std::count(weights.cbegin(), weights.cend(), 0) > 0)
            return;
        mWanted = weights;
        schedule(weights);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            schedule(mWanted.isEmpty() ? mSplitter->sizes() : mWanted);
        return false;
    }

private:
    void schedule(const QList<int>& weights)
    {
        const qint64 weight = std::accumulate(weights.cbegin(), weights.cend(), qint64(0));
        if (weight > 0)
            QMetaObject::invokeMethod(this, [this, weights, weight] { apply(weights, weight); }, Qt::QueuedConnection);
    }
    void apply(const QList<int>& weights, qint64 weight)
    {
        QList<int> sizes = mSplitter->sizes();
        const qint64 length = std::accumulate(sizes.cbegin(), sizes.cend(), qint64(0));
        if (length <= 0 || sizes.size() != weights.size())
            return;
        qint64 given = 0;
        for (qsizetype i = 0; i < sizes.size(); ++i) {
            sizes[i] = static_cast<int>(weights[i] * length / weight);
            given += sizes[i];
        }
        // What rounding left over goes to the last open pane.
        for (qsizetype i = sizes.size() - 1; i >= 0; --i)
            if (sizes[i] > 0) {
                sizes[i] += static_cast<int>(length - given);
                break;
            }
        mSplitter->setSizes(sizes);
        if (mSplitter->isVisible())
            mWanted.clear();
    }

    QSplitter* mSplitter;
    QList<int> mWanted;
};

PaneShares* paneShares(QSplitter* container)
{
    for (QObject* child : container->children())
        if (auto* shares = dynamic_cast<PaneShares*>(child))
            return shares;
    return new PaneShares(container);
}

std::unique_ptr<db::Recordset> OpenPaneRow(const QString& rowName)
{
    if (!gDbSys)
        throw std::runtime_error("no system database");
    auto rs = gDbSys->OpenRecordset(QStringLiteral("Select * From RegPostion Where Name =?"), {rowName});
    if (!rs)
        throw std::runtime_error(gDbSys->LastErrorText().toStdString());
    return rs;
}

QString SizeField(int setting)
{
    return setting == kPaneRowHeight ? QStringLiteral("Height") : QStringLiteral("Width");
}

// Where a row keeps the length of the container its pane was saved in: one
// row may hold a column's width and a row's height, each with its own.
QString LengthField(int setting)
{
    return setting == kPaneRowHeight ? QStringLiteral("Top") : QStringLiteral("left");
}

}  // namespace

void ClearFormInputs(QWidget* window)
{
    if (!window)
        return;
    for (QLineEdit* line : window->findChildren<QLineEdit*>()) {
        // The line edits inside combo boxes and date pickers belong to those controls.
        if (qobject_cast<QComboBox*>(line->parentWidget()) || qobject_cast<QAbstractSpinBox*>(line->parentWidget()))
            continue;
        line->clear();
    }
    for (QPlainTextEdit* box : window->findChildren<QPlainTextEdit*>())
        box->clear();
    for (QDateTimeEdit* picker : window->findChildren<QDateTimeEdit*>())
        picker->setDateTime(QDateTime::currentDateTime());
}

void EditCut(QWidget* control) { DoEdit(control, EditAction::Cut); }
void EditCopy(QWidget* control) { DoEdit(control, EditAction::Copy); }
void EditPaste(QWidget* control) { DoEdit(control, EditAction::Paste); }

void RegLoadSaveElasticPos(const QString& rowName, QSplitter* container, int setting, int index, int& state)
{
    try {
        if (!container)
            throw std::runtime_error("no container");
        auto rs = OpenPaneRow(rowName);
        int size = 0;
        int length = 0;
        if (rs->RecordCount() > 0) {
            state = RoundToInt32(LeadingNumber(rs->Text(QStringLiteral("State")))).value_or(0);
            size = RoundToInt32(LeadingNumber(rs->Text(SizeField(setting)))).value_or(0);
            length = RoundToInt32(LeadingNumber(rs->Text(LengthField(setting)))).value_or(0);
        } else {
            size = PaneSize(container, index);
            state = 1;
        }
        paneShares(container)->Want(SetPaneSize(container, index, state == 1 ? size : 0, state == 1 ? length : 0));
    } catch (const std::exception& e) {
        WriteErrLog(QStringLiteral("mdlControl"), QStringLiteral("RegLoadSaveElasticPos"), QString(),
                    QString::fromStdString(e.what()));
    }
}

void RegSaveElasticPos(const QString& rowName, QSplitter* container, int setting, int index, int state)
{
    try {
        if (!container)
            throw std::runtime_error("no container");
        const int size = PaneSize(container, index);
        auto rs = OpenPaneRow(rowName);
        if (rs->RecordCount() == 0)
            rs->AddNew();
        rs->SetValue(QStringLiteral("Name"), rowName);
        rs->SetValue(QStringLiteral("State"), state);
        // The pane's size goes with the length of its container, so that it
        // comes back as the same share of whatever size the window opens at.
        if (size > 20) {
            rs->SetValue(SizeField(setting), size);
            rs->SetValue(LengthField(setting), PanesLength(container));
        }
        if (!rs->Update())
            throw std::runtime_error(gDbSys->LastErrorText().toStdString());
    } catch (const std::exception& e) {
        WriteErrLog(QStringLiteral("mdlControl"), QStringLiteral("RegSaveElasticPos"), QString(),
                    QString::fromStdString(e.what()));
    }
}

void SetNavDragMode(IconListView* view, bool canDrag)
{
    if (view)
        view->SetDragMode(canDrag);
}

void ListViewHoverPointer(IconListView* view, int /*button*/, int /*shift*/, int x, int y)
{
    if (!view)
        return;
    if (view->IndexAt(QPoint(x, y)) >= 0)
        view->viewport()->setCursor(Qt::PointingHandCursor);
    else
        view->viewport()->unsetCursor();
}

}  // namespace forms
