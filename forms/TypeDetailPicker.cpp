/*
 * Lets the user pick an entry for a drop-down field in the modal category window and carries the
 * confirmed row back into the form. PickTypeDetail finds the field's list number, runs the window,
 * reloads the combo box and reads the chosen row from the window's grid while that window still
 * exists. UpdateCtrlCodeByName then judges the row by its ID, and the name reaches the field only
 * after it agrees. Both work on the shared connection gDbAdo.
 */
#include "forms/TypeDetailPicker.h"

#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "forms/Pickers.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "lists/CmbList.h"
#include "lists/DropDownCheck.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"
#include "shell/frmPlaceholder.h"

#include <QComboBox>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace forms {

namespace {

const QString kCategoryWindow = QStringLiteral("dlgTypeSet");

// The log names a fixed module and procedure, so look for "mdlControl" there and not for this
// file's name.
void LogCheckFailure(const QString& fieldName, const QString& text)
{
    WriteErrLog(QStringLiteral("mdlControl"), QStringLiteral("UpdateCtrlCodeByName"), fieldName, text);
}

}  // namespace

// A companion code field is written only after the last check has passed, so a refused seal leaves
// yzcode as it was.
bool UpdateCtrlCodeByName(ControlItems& items, const QString& fieldName, int id)
{
    const QString field = fieldName.toLower();
    const bool seal = field == QLatin1String("yzname");
    // Fields without a check pass before the connection is tested, so they succeed even when
    // gDbAdo is null.
    if (!seal && field != QLatin1String("department"))
        return true;
    if (!gDbAdo)
        return false;
    const auto rs = gDbAdo->OpenRecordset(seal ? QStringLiteral("Select * From HT_YZB Where ID=?")
                                               : QStringLiteral("Select * From Pub_TypeDetail Where ID=?"),
                                          {id});
    if (!rs) {
        LogCheckFailure(fieldName, gDbAdo->LastErrorText());
        return false;
    }
    // A failed query is logged above; an ID without a row is refused with neither a log entry nor
    // a message.
    if (rs->RecordCount() == 0)
        return false;
    rs->MoveFirst();
    const QString code = rs->Text(QStringLiteral("Code"));
    // A department has no state to check. A form without a deptcode control still passes, it just
    // has nothing to fill.
    if (!seal) {
        if (ControlItem* deptCode = items.GetItem(QStringLiteral("deptcode")))
            deptCode->SetText(code);
        return true;
    }
    if (rs->Text(QStringLiteral("YZState")) != QStringLiteral("正常")) {
        msgbox::Warn(QStringLiteral("印章【") + code + QStringLiteral("】不是正常状态,请选择正常状态印章！"), items.mForm);
        return false;
    }
    const QString project = rs->Text(QStringLiteral("ProjName"));
    if (!project.isEmpty()) {
        msgbox::Warn(QStringLiteral("印章【") + code + QStringLiteral("】已经借出工程【") + project
                         + QStringLiteral("】了,请选择还未使用的工程！"),
                     items.mForm);
        return false;
    }
    if (ControlItem* sealCode = items.GetItem(QStringLiteral("yzcode")))
        sealCode->SetText(code);
    return true;
}

QString PickTypeDetail(ControlItems& items, const ControlItem& item, bool readOnly)
{
    // `item` is const, so the work is done on the collection's own item of the same name.
    ControlItem* field = items.GetItem(item.FieldName);
    if (!field)
        return {};
    // The tag caches the list number: a tag of "12" is used as it stands, while a leading number
    // of 0 makes CheckDropDownContent look the list up and the answer is kept for the next call.
    if (LeadingNumber(field->Tag().toString()) == 0)
        field->SetTag(QString::number(CheckDropDownContent(field->FieldName)));
    const int listId = static_cast<int>(LeadingNumber(field->Tag().toString()));
    if (listId == 0)
        return {};
    QWidget* w = shell::NewWindow(kCategoryWindow, shell::MainWindow());
    if (!w) {
        shell::ShowPlaceholder(0, kCategoryWindow, shell::MainWindow(), true, QStringLiteral("类别维护"));
        return {};
    }
    // The window may be destroyed while it runs; the QPointer then turns null, which is why it is
    // tested again before each later use.
    QPointer<QWidget> window(w);
    if (!shell::CallInit(window, "Init",
                         {QString::number(listId) + QStringLiteral("K"), QVariant::fromValue(gDbAdo.get()),
                          QStringLiteral("Pub_TypeDetail"), false})) {
        if (window)
            shell::UnloadWindow(window);
        return {};
    }
    // Lists 197 and 227 are shown in read mode even for a caller that may write. `readOnly` itself
    // stays false for them, so a confirmed row is still written back.
    if (readOnly || listId == 197 || listId == 227)
        shell::CallIfPresent(window, "SetReadMode");
    shell::CallIfPresent(window, "SetParentInfo", {shell::ObjectArg(items.mForm), shell::ObjectArg(field)});
    RunModalWindow(window);
    QString written;
    if (window && !readOnly && shell::WindowResult(window) == shell::kResultOk) {
        // The reload comes before the name is set, so the combo box already holds the list as the
        // window left it.
        if (field->cmbBox) {
            field->IsLoadList = false;
            LoadCmbList(field->cmbBox, field->FieldName, true, 0);
        }
        const auto* grid = window->findChild<grid::Grid*>(QStringLiteral("grdPage"));
        const int row = grid ? grid->Row() : -1;
        // Without a grid the row is -1. Header rows lie below FixedRows and are not a choice
        // either.
        if (grid && row >= grid->FixedRows() && row < grid->Rows()) {
            const int id = static_cast<int>(LeadingNumber(grid->TextMatrix(row, grid->ColIndex(QStringLiteral("ID")))));
            const QString name = grid->TextMatrix(row, grid->ColIndex(QStringLiteral("Name")));
            if (UpdateCtrlCodeByName(items, field->FieldName, id)) {
                field->SetText(name);
                written = name;
            }
        }
    }
    // Unloading has to come last, because the result and the grid are read from the window.
    if (window)
        shell::UnloadWindow(window);
    return written;
}

}  // namespace forms
