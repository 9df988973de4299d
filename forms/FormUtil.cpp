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
#include <QFontMetrics>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QPoint>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextEdit>
#include <algorithm>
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

void SetPaneSize(QSplitter* container, int index, int twips)
{
    QList<int> sizes = container->sizes();
    if (index < 0 || index >= sizes.size())
        throw std::runtime_error("the container has no pane " + std::to_string(index));
    // The neighbouring pane gives or takes the difference, so the others keep their sizes.
    const int wanted = grid::TwipsToPixels(twips);
    const int neighbour = index + 1 < sizes.size() ? index + 1 : index - 1;
    if (neighbour >= 0)
        sizes[neighbour] = std::max(0, sizes[neighbour] - (wanted - sizes[index]));
    sizes[index] = wanted;
    container->setSizes(sizes);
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
        if (rs->RecordCount() > 0) {
            state = RoundToInt32(LeadingNumber(rs->Text(QStringLiteral("State")))).value_or(0);
            size = RoundToInt32(LeadingNumber(rs->Text(SizeField(setting)))).value_or(0);
        } else {
            size = PaneSize(container, index);
            state = 1;
        }
        SetPaneSize(container, index, state == 1 ? size : 0);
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
        if (size > 20)
            rs->SetValue(SizeField(setting), size);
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
