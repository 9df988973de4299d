/*
 * Carries out the records window's writes on single records and lists of them, and decides whether
 * a cell may be edited and which value it stores. Table and field names passed in are checked as
 * identifiers before they enter a statement. Work that takes several statements runs in one
 * transaction and leaves without Commit on failure. For an in-place edit, the refusal checks give
 * a message or an empty text, CellValue turns the typed text into a value, and WriteField stores
 * it.
 */
#include "records/window/RecordOps.h"

#include "forms/ParentTotals.h"
#include "forms/RequiredFields.h"
#include "forms/RolledUpColumns.h"
#include "foundation/ErrorLog.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/text/TypedNumber.h"
#include "records/ColumnKinds.h"
#include "security/DataPermission.h"
#include "security/PasswordHash.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMetaType>

#include <functional>

namespace records {

namespace {

const QString kOpsWindow = QStringLiteral("dlgCustomer");

void logRecordOpFailure(const QString& proc, const QString& context, const QString& error)
{
    WriteErrLog(kOpsWindow, proc, context, error);
}

// An empty list gives an empty text, which would make "In ()" invalid SQL, so callers must handle
// that case first.
QString recordIdList(const QList<qint64>& ids)
{
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

// Tries the formats in order and returns the first that fits, in one fixed layout: a time typed as
// 14:30 is stored as 14:30:00, and a bare date gets 00:00:00. Blank text and text that fits no
// format both give nothing, so a caller that treats them differently must test for blank itself.
std::optional<QString> storedDateText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd", "yyyy/M/d", "yyyy-M-d"}) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(format));
        if (dt.isValid())
            return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QDate d = QDate::fromString(t, QString::fromLatin1(format));
        if (d.isValid())
            return d.startOfDay().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return std::nullopt;
}

}  // namespace

// The allowed list is tested against the target group, not against each record. A group it does
// not take returns 0 before any statement runs, which differs from the empty result of a failure.
std::optional<int> MoveRecordsToGroup(db::Connection& conn, const QString& table, const QString& groupField,
                                      const QList<qint64>& recordIds, qint64 groupId, const QString& allowedList)
{
    if (!db::sql::IsIdentifier(table) || !db::sql::IsIdentifier(groupField))
        return std::nullopt;
    if (!PermListTakes(allowedList, groupId))
        return 0;
    db::Transaction tx(conn);
    int moved = 0;
    for (qint64 id : recordIds) {
        if (!conn.Execute(QStringLiteral("Update ") + table + QStringLiteral(" Set ") + groupField
                              + QStringLiteral(" = ? Where ID = ?"),
                          {groupId, id})) {
            logRecordOpFailure(QStringLiteral("treeGroup_OLEDragDrop"), table, conn.LastErrorText());
            return std::nullopt;
        }
        // Counts rows actually updated, so an id without a row adds nothing and does not stop the
        // move.
        moved += conn.RowsAffected();
    }
    if (!tx.Commit())
        return std::nullopt;
    return moved;
}

// The empty cases are settled first, so the comparison and the hash check below see only non-empty
// texts on both sides.
bool MemberPasswordMatches(const QString& stored, const QString& typed)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    if (typed.isEmpty())
        return false;
    // Older sets and imports keep the password as it was typed.
    if (!password::IsHash(stored))
        return stored == typed;
    return password::Verify(stored, typed).ok;
}

bool SetCardState(db::Connection& conn, const QString& table, qint64 memberId, const QString& state)
{
    if (!db::sql::IsIdentifier(table))
        return false;
    if (!conn.Execute(QStringLiteral("Update ") + table + QStringLiteral(" Set UseFlag = ? Where ID = ?"), {state, memberId})) {
        logRecordOpFailure(QStringLiteral("WinCmdMsg"), table, conn.LastErrorText());
        return false;
    }
    // The statement can succeed without finding the member; that returns false too, but without a
    // log entry.
    return conn.RowsAffected() == 1;
}

// Deletes the child lines, then the rows, then recounts the totals, with all three steps on one
// connection and in one transaction. An empty id list counts as success and leaves the totals
// untouched.
bool DeletePropRows(db::Connection& conn, const QString& table, const QList<qint64>& ids, qint64 parentId,
                    const QString& childTable)
{
    if (!db::sql::IsIdentifier(table) || (!childTable.isEmpty() && !db::sql::IsIdentifier(childTable)))
        return false;
    if (ids.isEmpty())
        return true;
    db::Transaction tx(conn);
    QStringList statements;
    // Lines go before the rows their PID points to, so no line is left referring to a deleted row
    // between the two statements.
    if (!childTable.isEmpty())
        statements << QStringLiteral("Delete From ") + childTable + QStringLiteral(" Where PID In (") + recordIdList(ids)
                          + QLatin1Char(')');
    statements << QStringLiteral("Delete From ") + table + QStringLiteral(" Where ID In (") + recordIdList(ids)
                      + QLatin1Char(')');
    for (const QString& sql : statements)
        if (!conn.Execute(sql)) {
            logRecordOpFailure(QStringLiteral("ProcProp"), sql, conn.LastErrorText());
            return false;
        }
    // Must run after the deletes, so that the recount no longer sees the rows, and on this
    // connection, so that it belongs to the transaction. If it fails, the deletes are given up as
    // well.
    if (!forms::UpdateParentTotals(nullptr, table, static_cast<int>(parentId), 0, &conn))
        return false;
    return tx.Commit();
}

namespace {

// Shared by IsEmptiedNumber and CellValue, so both agree on which columns hold numbers.
bool IsNumberType(int dataType)
{
    return dataType == 2 || dataType == 3 || dataType == 4 || dataType == 5 || dataType == 6 || dataType == 14;
}

}  // namespace

// Checks the fixed column names first, then rolled-up columns, then the layout's lock, and returns
// the first reason found. An empty key is refused as well.
QString InPlaceEditRefusal(db::Connection* sys, int gridType, const QString& table, const QString& key)
{
    const QString k = key.toLower();
    if (k.isEmpty() || k == QLatin1String("id") || k == QLatin1String("code") || k == QLatin1String("useflag"))
        return QStringLiteral("编码和卡状态不能直接修改，请使用相应的功能！");
    if (forms::IsRolledUpColumn(table, key))
        return QStringLiteral("该列由单据和明细自动统计，不能直接修改！");
    // Without a system database the lock is not checked at all; with one, a failed read refuses
    // the edit instead of letting it pass.
    if (sys) {
        auto rs = sys->OpenRecordset(QStringLiteral("Select IsLocked From DBTblField Where ObjID = ? And Code = ?"),
                                     {gridType, key});
        if (!rs)
            return QStringLiteral("读取字段设置失败，不能修改！");
        // The query may return several rows for the field; a single locked one is enough to
        // refuse.
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            if (rs->Int(QStringLiteral("IsLocked")) == 1)
                return QStringLiteral("该字段已锁定，不能修改！");
    }
    return {};
}

// Lets a caller tell an emptied number from a mistyped one, since CellValue returns nothing for
// both.
bool IsEmptiedNumber(int dataType, const QString& text)
{
    return IsNumberType(dataType) && text.trimmed().isEmpty();
}

// Text with any non-blank character passes before the layout is read. Field names are matched
// without regard to case.
QString EmptiedRequiredRefusal(int gridType, const QString& table, const QString& key, const QString& text)
{
    if (!text.trimmed().isEmpty())
        return {};
    for (const forms::RequiredField& r : forms::LayoutRequiredFields(gridType, table))
        if (r.field.compare(key, Qt::CaseInsensitive) == 0)
            return r.caption + QStringLiteral("*不能为空");
    return {};
}

// There are two kinds of empty result: nothing means the edit must not be written, while a
// returned null QVariant means the column is to be set to Null. The column's name is tested before
// its data type, so the named columns follow their own rule whatever type they have.
std::optional<QVariant> CellValue(const QString& key, int dataType, const QString& text, const QVariant& itemData)
{
    const QString k = key.toLower();
    if (k == QStringLiteral("birthday") || k == QStringLiteral("comday") || dataType == 7) {
        // An emptied date is a valid edit that clears the stored one, unlike an emptied number.
        if (text.trimmed().isEmpty())
            return QVariant(QMetaType::fromType<QString>());
        const auto d = storedDateText(text);
        if (!d)
            return std::nullopt;
        return QVariant(*d);
    }
    // These columns store the number behind the chosen item, not the text shown in the cell;
    // without a usable number nothing is written.
    if (k == QStringLiteral("memcardtype") || k == QStringLiteral("yhtype")) {
        bool ok = false;
        const double v = itemData.toDouble(&ok);
        if (!itemData.isValid() || !ok)
            return std::nullopt;
        return QVariant(v);
    }
    if (IsNumberType(dataType)) {
        // An emptied number is no value: the stored one stays.
        const numread::Typed typed = numread::ReadTyped(text);
        if (!typed.ok || typed.empty)
            return std::nullopt;
        return QVariant(typed.value);
    }
    // Other columns take the text as typed, including an empty text and outer spaces.
    return QVariant(text);
}

// The value is bound, so a null QVariant from CellValue is stored as Null. True means the
// statement ran, not that a row with this id exists.
bool WriteField(db::Connection& conn, const QString& table, const QString& field, qint64 id, const QVariant& value)
{
    if (!db::sql::IsIdentifier(table) || !db::sql::IsIdentifier(field))
        return false;
    if (!conn.Execute(QStringLiteral("Update ") + table + QStringLiteral(" Set ") + field + QStringLiteral(" = ? Where ID = ?"),
                      {value, id})) {
        logRecordOpFailure(QStringLiteral("grdPage_ValidateEdit"), table + QLatin1Char('.') + field, conn.LastErrorText());
        return false;
    }
    return true;
}

QString JoinEmails(const QStringList& cells)
{
    QString list;
    for (const QString& cell : cells) {
        // Tests the joined text, not the cell: the cells "", "a", "", "b" give "a;;b", because the
        // first blank leaves the list empty and the later one adds its separator.
        if (list.isEmpty())
            list = cell;
        else
            list += QLatin1Char(';') + cell;
    }
    return list;
}

// Reads the asset, deletes any earlier copy with the same id and adds a new row, so scrapping an
// asset again replaces its copy. The delete and the insert share a transaction, so a failed insert
// keeps the earlier copy.
bool CopyAssetToScrapped(db::Connection& conn, qint64 assetId)
{
    auto asset = conn.OpenRecordset(QStringLiteral("Select * From EquipMent Where ID = ?"), {assetId});
    if (!asset || asset->RecordCount() < 1)
        return false;
    db::Transaction tx(conn);
    if (!conn.Execute(QStringLiteral("Delete From Equip_BF Where ID = ?"), {assetId}))
        return false;
    auto copy = conn.OpenRecordset(QStringLiteral("Select * From Equip_BF Where 1=0"));
    if (!copy)
        return false;
    copy->SetUpdateTable(QStringLiteral("Equip_BF"));
    copy->AddNew();
    // Each value as its field's class takes it: an empty number or a text
    // that is no date is no value (Null), an empty truth value is false.
    const QHash<QString, int> kinds = FieldKinds(conn, QStringLiteral("EquipMent"));
    for (int f = 0; f < asset->FieldCount(); ++f) {
        const QString name = asset->FieldName(f);
        // The two tables need not have the same columns; those missing in the copy's table are
        // skipped.
        if (!copy->HasField(name))
            continue;
        const QVariant v = asset->Value(f);
        // A field without a known kind counts as text and is copied unchanged.
        const int kind = kinds.value(name.toLower(), kText);
        // Binary values also bypass the conversion, because a round trip through a string could
        // alter their bytes.
        const bool asItIs = kind == kText || v.typeId() == QMetaType::QByteArray;
        copy->SetValue(name, asItIs ? v : ConvertCell(v.isNull() ? QString() : v.toString(), kind, true, false));
    }
    // Set explicitly after the loop, so the copy carries the asset's own id, by which the delete
    // above finds it next time.
    copy->SetValue(QStringLiteral("ID"), assetId);
    if (!copy->Update()) {
        logRecordOpFailure(QStringLiteral("ProcEquipBF"), QString::number(assetId), conn.LastErrorText());
        return false;
    }
    return tx.Commit();
}

}  // namespace records
