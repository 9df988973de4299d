/*
 * Decides whether a column of a record table is written by postings or roll-ups rather than by the
 * window alone. SerialStoredRecord asks this before saving and leaves such a column out while its
 * text is unchanged. The answer comes from fixed names per table, name prefixes for the contract
 * table, and BillTotalColumns.
 */
#include "forms/RolledUpColumns.h"

#include "foundation/BillTotalColumns.h"

#include <QHash>
#include <QStringList>

namespace forms {

bool IsRolledUpColumn(const QString& table, const QString& column)
{
    // Keys and names must be lower case, since both arguments are lowered before the look-up. The
    // columns that the RecordTotals functions update are listed here; a newly rolled-up column
    // needs an entry too, or a window could write its old copy back.
    static const QHash<QString, QStringList> columns{
        // Contact and grading records (the bill totals are added below).
        {QStringLiteral("pub_customer"), {QStringLiteral("lastreldate")}},
        {QStringLiteral("pub_vender"), {QStringLiteral("sumgrade"), QStringLiteral("lastgradedate")}},
        // The member's grade follows the points.
        {QStringLiteral("member"), {QStringLiteral("yhagio"), QStringLiteral("memgrade")}},
        // Receipts, stock-takes and production receipts move the cost; price bills the sale price.
        {QStringLiteral("pub_cjb"), {QStringLiteral("costprice"), QStringLiteral("saleprice")}},
        // Transfer and attendance records.
        {QStringLiteral("rs_employee"), {QStringLiteral("newdepartment"), QStringLiteral("headship"),
                                         QStringLiteral("hstxdays")}},
        // Maintenance, lending and transfer records; the asset bills.
        {QStringLiteral("equipment"),
         {QStringLiteral("editdate"), QStringLiteral("usestate"), QStringLiteral("usedepartment"), QStringLiteral("bgman"),
          QStringLiteral("address"), QStringLiteral("wxstate"), QStringLiteral("jystate"), QStringLiteral("jyresult"),
          QStringLiteral("jyzscode"), QStringLiteral("jydatel"), QStringLiteral("jydaten"), QStringLiteral("jyperiod"),
          QStringLiteral("projname"), QStringLiteral("dbstate"), QStringLiteral("delreason")}},
    };
    const QString t = table.toLower();
    const QString k = column.toLower();
    // Contracts are decided here alone, so an "htb" entry in the table above would have no effect.
    // The prefixes take in whole families of columns: any name that starts with "sum" matches.
    if (t == QLatin1String("htb"))
        return k.startsWith(QLatin1String("sum")) || k.startsWith(QLatin1String("gc")) || k.startsWith(QLatin1String("wg"))
               || k.startsWith(QLatin1String("gd"))
               || QStringList{QStringLiteral("authmanlist"), QStringLiteral("authresult"), QStringLiteral("flowstate"),
                              QStringLiteral("flowcurstep"), QStringLiteral("bgdate"), QStringLiteral("clgy"),
                              QStringLiteral("kgdate"), QStringLiteral("jdmemo"), QStringLiteral("perexec"),
                              QStringLiteral("zllist"), QStringLiteral("lr")}
                      .contains(k);
    // A table without an entry gives an empty list, and BillTotalColumns alone decides.
    return columns.value(t).contains(k) || BillTotalColumns(t).contains(k, Qt::CaseInsensitive);
}

}  // namespace forms
