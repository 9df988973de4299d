/*
 * Loads the member discount types into a keyed dictionary and turns a stored discount text into a
 * usable ratio.
 */
#include "lists/MemGrade.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QLatin1Char>
#include <QString>

namespace {

// Fills dic from the query: Value from valueField, Code from codeField.
void load(CalcParmDic& dic, const QString& proc, const QString& sql, const QString& valueField,
          const QString& codeField)
{
    // Cleared before the connection is checked, so a failed or impossible load leaves an empty
    // dictionary, not the rows of an earlier account set.
    dic.Clear();
    if (!gDbAdo)
        return;
    const auto rs = gDbAdo->OpenRecordset(sql);
    if (!rs) {
        WriteErrLog(QStringLiteral("mdlSystem"), proc, QString(), gDbAdo->LastErrorText());
        return;
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        clsCalcParm item;
        // ID 3 becomes the key "3K".
        item.Key = rs->Text(QStringLiteral("ID")) + QLatin1Char('K');
        if (rs->IsNull(QStringLiteral("Name"))) {
            WriteErrLog(QStringLiteral("mdlSystem"), proc, QString(), QStringLiteral("名称为空: ") + item.Key);
            return;
        }
        item.Name = rs->Text(QStringLiteral("Name"));
        item.Value = LeadingNumber(rs->Text(valueField));
        item.Code = rs->Text(codeField);
        if (!dic.Add(item.Key, item)) {
            WriteErrLog(QStringLiteral("mdlSystem"), proc, QString(), QStringLiteral("编号重复: ") + item.Key);
            return;
        }
    }
}

}  // namespace

void InitYHType()
{
    load(gDicYHType, QStringLiteral("InitYHType"), QStringLiteral("Select * From Mem_YHType Order By ID"), QStringLiteral("Agio"),
         QStringLiteral("YHType"));
}

double MemberDiscount(const QString& stored)
{
    // The result is always above 0, so it can be multiplied into a price without wiping it out:
    // "0.9" gives 0.9, while "0" and "-1" both give 1.
    const double ratio = LeadingNumber(stored);
    return ratio > 0 ? ratio : 1;
}
