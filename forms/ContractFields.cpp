/*
 * Fills a form from one HTB row: the row is looked up by ID or name, then a table of field/column
 * pairs decides which column goes into which control. The ID found is written back through `id`
 * and, in the record entry window, announced before any field is set.
 */
#include "forms/ContractFields.h"

#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "foundation/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"

#include <QWidget>

namespace forms {

namespace {

struct ContractField {
    const char* field;
    const char* column;
    bool nullKeeps;  // a missing value leaves the field as it is
};

// One column may feed several fields: department goes to three.
const ContractField kContractFields[] = {
    {"htcode", "Code", false},          {"projname", "Name", false},       {"prjmanager", "prjmanager", false},
    {"department", "department", false}, {"indepartment", "department", false},
    {"outdepartment", "department", false}, {"cont", "cont", false},      {"gcaddress", "gcaddress", false},
    {"jsdw", "jsdw", true},              {"CorpCountry", "CorpCountry", true}, {"CorpProvince", "CorpProvince", true},
    {"CorpCity", "CorpCity", true},      {"Custom1", "deptcode", false},
};

}  // namespace

void FillContractFields(ControlItems& items, const QString& name, int& id)
{
    if (!gDbAdo)
        return;
    // Several contracts may share a name; ordering by ID makes the lowest ID win.
    const auto rs = id >= 1 ? gDbAdo->OpenRecordset(QStringLiteral("Select * From HTB Where ID=?"), {id})
                            : gDbAdo->OpenRecordset(QStringLiteral("Select * From HTB Where Name=? Order By ID"), {name});
    if (!rs || rs->RecordCount() == 0)
        return;
    rs->MoveFirst();
    id = rs->Int(QStringLiteral("ID"));
    if (items.mForm && shell::WindowName(items.mForm) == QStringLiteral("dlgInputEx"))
        shell::CallIfPresent(items.mForm, "SetObjID", {id});
    for (const ContractField& f : kContractFields) {
        ControlItem* item = items.GetItem(QString::fromLatin1(f.field));
        const QString column = QString::fromLatin1(f.column);
        // A pair is skipped when the form lacks the field or the row lacks the column, so one
        // table serves different forms.
        if (!item || !rs->HasField(column))
            continue;
        // Without nullKeeps, the field is overwritten even when the column is NULL.
        if (f.nullKeeps && rs->IsNull(column))
            continue;
        item->SetText(rs->Text(column));
    }
}

}  // namespace forms
