#include "exchange/ImportEngine.h"

#include "forms/ParentTotals.h"
#include "foundation/ErrorLog.h"
#include "foundation/NewId.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/text/NumberRead.h"
#include "records/mdlDoc.h"
#include "startup/Services.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QPair>
#include <QSet>
#include <QTime>

#include <cmath>
#include <optional>

namespace exchange {

namespace {

constexpr int kText = 0;
constexpr int kNumber = 1;
constexpr int kDate = 2;
constexpr int kBool = 3;
constexpr int kInteger = 4;

int kindOfType(const QString& type, int length, const QString& name)
{
    const QString t = type.toLower();
    if (t.contains(QLatin1String("bool")))
        return kBool;
    if (t.contains(QLatin1String("int")) || t == QLatin1String("serial") || t == QLatin1String("bigserial"))
        return kInteger;
    if (t.contains(QLatin1String("numeric")) || t.contains(QLatin1String("decimal")) || t.contains(QLatin1String("real"))
        || t.contains(QLatin1String("double")) || t.contains(QLatin1String("float")) || t.contains(QLatin1String("money")))
        return kNumber;
    if (t.contains(QLatin1String("date")) || t.contains(QLatin1String("time")))
        return kDate;
    // Dates are kept as text of 20 characters in fields named after a date.
    if (length == 20 && name.endsWith(QLatin1String("date"), Qt::CaseInsensitive))
        return kDate;
    return kText;
}

int column(const ImportRows& in, const QString& key)
{
    for (int c = 0; c < in.keys.size(); ++c)
        if (in.keys.at(c).compare(key, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QString cell(const QStringList& row, int col)
{
    return col >= 0 ? row.value(col) : QString();
}

bool exists(db::Connection& conn, const QString& table, const QString& field, const QString& value)
{
    const QVariant n = conn.Scalar(QStringLiteral("Select Count(*) From ") + table + QStringLiteral(" Where ") + field
                                       + QStringLiteral(" = ?"),
                                   {value});
    return n.toInt() > 0;
}

QString existsText(const QString& value, bool brackets)
{
    return brackets ? QStringLiteral("已经存在记录[") + value + QStringLiteral("]是否继续导入！")
                    : QStringLiteral("已经存在记录") + value + QStringLiteral("是否继续导入！");
}

// The name and code questions of a row; false when the person declined it.
// A record import shows the code trimmed in brackets, a child import as it stands.
bool rowAccepted(db::Connection& conn, const ImportOptions& o, const AskFn& ask, int nameCol, const QString& name,
                 int codeCol, const QString& code, bool recordImport)
{
    if (nameCol >= 0 && o.checkName && exists(conn, o.table, QStringLiteral("Name"), name)
        && !ask(existsText(name, recordImport), false))
        return false;
    return !(codeCol >= 0 && o.checkCode && exists(conn, o.table, QStringLiteral("Code"), code)
             && !ask(existsText(recordImport ? code.trimmed() : code, recordImport), false));
}

// The progress bar, switched off on every way out.
struct Progress {
    explicit Progress(int total) : total(total) { startup::SetProgressOn(QStringLiteral("正在导入数据！")); }
    ~Progress() { startup::SetProgressOff(); }
    void step(int handled)
    {
        startup::SetProgressValue(total > 0 ? static_cast<int>(std::lround(handled * 100.0 / total)) : 100);
        if (handled % 64 == 0 || handled == total)
            QCoreApplication::processEvents();
    }
    int total;
};

// Saved rows are committed in batches; each row is a savepoint of its own,
// so a refused row goes alone and every row saved before a failure stays.
class Batch {
public:
    explicit Batch(db::Connection& conn) : mConn(conn) { mTx.emplace(conn); }
    ~Batch() { finish(); }
    void finish()
    {
        if (mTx)
            mTx->Commit();
        mTx.reset();
    }
    void saved()
    {
        if (++mCount % 500 == 0) {
            mTx->Commit();
            mTx.emplace(mConn);
        }
    }

private:
    db::Connection& mConn;
    std::optional<db::Transaction> mTx;
    int mCount = 0;
};

// One row's values by field, written by an insert or an update.
struct RowValues {
    QStringList fields;
    QVariantList values;
    void set(const QString& field, const QVariant& value)
    {
        const int at = fields.indexOf(field);
        if (at >= 0) {
            values[at] = value;
        } else {
            fields << field;
            values << value;
        }
    }
};

bool insertRow(db::Connection& conn, const QString& table, const RowValues& v)
{
    QStringList marks;
    for (int i = 0; i < v.fields.size(); ++i)
        marks << QStringLiteral("?");
    return conn.Execute(QStringLiteral("Insert Into ") + table + QStringLiteral(" (") + v.fields.join(QStringLiteral(", "))
                            + QStringLiteral(") Values (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
                        v.values);
}

bool updateRow(db::Connection& conn, const QString& table, const RowValues& v, int id)
{
    if (v.fields.isEmpty())
        return true;
    QStringList sets;
    for (const QString& f : v.fields)
        sets << f + QStringLiteral(" = ?");
    QVariantList params = v.values;
    params << id;
    return conn.Execute(QStringLiteral("Update ") + table + QStringLiteral(" Set ") + sets.join(QStringLiteral(", "))
                            + QStringLiteral(" Where ID = ?"),
                        params);
}

// The fields of the table as the database names them, by lower-case name.
QHash<QString, QString> tableFields(db::Connection& conn, const QString& table, QStringList& order)
{
    order = conn.TableColumns(table);
    QHash<QString, QString> out;
    for (const QString& f : order)
        out.insert(f.toLower(), f);
    return out;
}

// Saves one row, trying again with a suffix letter while a unique index
// refuses it. `build` fills the values for a suffix ("" first); `write`
// stores them. Returns 1 saved, 0 refused with every letter, -1 failed.
int saveWithSuffix(db::Connection& conn, const QString& procName, const std::function<bool(const QString&, RowValues&)>& build,
                   const std::function<bool(const RowValues&)>& write)
{
    for (int letter = 0; letter <= 25; ++letter) {
        const QString suffix = letter == 0 ? QString() : QString(QChar(u'A' + letter));
        db::Transaction tx(conn);
        RowValues v;
        if (!build(suffix, v))
            return -1;
        if (write(v) && tx.Commit())
            return 1;
        const bool duplicate = conn.LastErrorWasUniqueViolation();
        const QString error = conn.LastErrorText();
        tx.Rollback();
        if (!duplicate) {
            WriteErrLog(QStringLiteral("dlgImpData"), QStringLiteral(".") + procName, {}, error);
            return -1;
        }
    }
    return 0;
}

QString withSuffix(const QString& text, const QString& suffix)
{
    return suffix.isEmpty() ? text : text + QLatin1Char('_') + suffix;
}

}  // namespace

QString ImportedText(int count)
{
    return QStringLiteral("已成功导入") + QString::number(count) + QStringLiteral("记录！对于重复记录系统会自动加上后缀字母");
}

QHash<QString, int> FieldKinds(db::Connection& conn, const QString& table)
{
    QHash<QString, int> out;
    if (!db::sql::IsIdentifier(table))
        return out;
    if (conn.isServer()) {
        const auto rs = conn.OpenRecordset(
            QStringLiteral("Select column_name, data_type, character_maximum_length From information_schema.columns "
                           "Where table_schema = current_schema() And table_name = ?"),
            {table.toLower()});
        for (; rs && !rs->Eof(); rs->MoveNext())
            out.insert(rs->Text(0).toLower(), kindOfType(rs->Text(1), rs->Text(2).toInt(), rs->Text(0)));
        return out;
    }
    const auto rs = conn.OpenRecordset(QStringLiteral("PRAGMA table_info(") + table + QStringLiteral(")"));
    static const QRegularExpression length(QStringLiteral("\\((\\d+)\\)"));
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        const QString type = rs->Text(QStringLiteral("type"));
        const auto m = length.match(type);
        out.insert(rs->Text(QStringLiteral("name")).toLower(),
                   kindOfType(type, m.hasMatch() ? m.captured(1).toInt() : 0, rs->Text(QStringLiteral("name"))));
    }
    return out;
}

QString ReadDate(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{4})[-/.年](\\d{1,2})[-/.月](\\d{1,2})日?(?:[ T]+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return {};
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return {};
    if (m.captured(4).isEmpty())
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!t.isValid())
        return {};
    return QDateTime(d, t).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QVariant ConvertCell(const QString& text, int kind, bool emptyNumberIsNull, bool todayForBadDate)
{
    switch (kind) {
    case kNumber:
    case kInteger: {
        if (text.trimmed().isEmpty())
            return emptyNumberIsNull ? QVariant(QMetaType::fromType<double>()) : QVariant(0.0);
        const numread::Read r = numread::Leading(text);
        const double v = r.found && r.inRange && std::isfinite(r.value) ? r.value : 0.0;
        if (kind == kInteger)
            return std::fabs(v) < 2147483647.0 ? QVariant(static_cast<int>(std::lround(v))) : QVariant(0);
        return v;
    }
    case kDate: {
        const QString d = ReadDate(text);
        if (!d.isEmpty())
            return d;
        if (todayForBadDate)
            return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        return QVariant(QMetaType::fromType<QString>());
    }
    case kBool:
        return records::StrToBoolSafe(text) ? 1 : 0;
    default:
        return text;
    }
}

int GetIDByCode(db::Connection& conn, const QString& table, const QString& code)
{
    if (!db::sql::IsIdentifier(table))
        return 0;
    const auto rs = conn.OpenRecordset(QStringLiteral("Select ID From ") + table + QStringLiteral(" Where Code = ?"), {code});
    if (!rs || rs->RecordCount() == 0)
        return 0;
    rs->MoveFirst();
    return static_cast<int>(rs->Number(QStringLiteral("ID")));
}

ImportOutcome ImportRecords(db::Connection& conn, const ImportRows& in, const ImportOptions& o, const AskFn& ask)
{
    ImportOutcome out;
    if (in.rows.isEmpty() || !db::sql::IsIdentifier(o.table)) {
        out.ended = true;
        return out;
    }
    int groupCol = -1;
    if (o.autoGroup) {
        groupCol = column(in, QStringLiteral("GroupName"));
        if (groupCol < 0) {
            msgbox::Info(QStringLiteral("还未设置分组列，请设置对应的分组，请使用GroupName对应的中文字段！\r"
                                        "当勾选了【自动匹配分组】选项时候，必须设置分组列,如果没有勾选，请取消【自动匹配分组】的勾选！"));
            out.ended = true;
            return out;
        }
    }
    const int codeCol = column(in, QStringLiteral("Code"));
    if (o.merge && codeCol < 0) {
        msgbox::Warn(QStringLiteral("还未选定主标识列 Code列，请在第一行下拉地方选择哪一列作为主标志列！"));
        out.ended = true;
        return out;
    }
    QStringList order;
    const QHash<QString, QString> fields = tableFields(conn, o.table, order);
    const QHash<QString, int> kinds = FieldKinds(conn, o.table);
    const int nameCol = column(in, QStringLiteral("Name"));
    const bool hasGroupId = fields.contains(QStringLiteral("groupid"));
    auto groupOf = [&](const QStringList& row, int col) {
        if (!o.autoGroup)
            return o.groupId;
        const QString name = cell(row, col);
        return name.isEmpty() ? 0 : o.groups.value(name, 0);
    };

    Progress progress(static_cast<int>(in.rows.size()));
    Batch batch(conn);
    int handled = 0;
    for (const QStringList& row : in.rows) {
        ++handled;
        int mergeId = 0;
        if (o.merge) {
            mergeId = GetIDByCode(conn, o.table, cell(row, codeCol));
            if (mergeId < 1) {
                progress.step(handled);
                continue;
            }
        }
        // The questions come once per row, before anything is written.
        const QString name = cell(row, nameCol);
        const QString code = cell(row, codeCol);
        if (!rowAccepted(conn, o, ask, nameCol, name, codeCol, code, true)) {
            progress.step(handled);
            continue;
        }
        int newId = 0;
        auto build = [&](const QString& suffix, RowValues& v) {
            if (!o.merge) {
                const std::optional<int> id = GetNewID(conn, o.table);
                if (!id)
                    return false;
                newId = *id;
            }
            for (const QString& field : order) {
                const QString lower = field.toLower();
                const int col = column(in, field);
                if (lower == QLatin1String("id")) {
                    if (!o.merge)
                        v.set(field, newId);
                } else if (lower == QLatin1String("objid")) {
                    v.set(field, o.groupId);
                } else if (lower == QLatin1String("groupid")) {
                    v.set(field, groupOf(row, groupCol));
                } else if (lower == QLatin1String("groupname")) {
                    if (hasGroupId && (col >= 0 || !o.autoGroup))
                        v.set(fields.value(QStringLiteral("groupid")), groupOf(row, col));
                } else if (lower == QLatin1String("name") || lower == QLatin1String("code")) {
                    if (col >= 0)
                        v.set(field, withSuffix(cell(row, col), suffix));
                } else if (col >= 0) {
                    v.set(field, ConvertCell(cell(row, col).trimmed(), kinds.value(lower), true, o.defaultDate));
                }
            }
            return true;
        };
        auto write = [&](const RowValues& v) {
            return o.merge ? updateRow(conn, o.table, v, mergeId) : insertRow(conn, o.table, v);
        };
        const int saved = saveWithSuffix(conn, QStringLiteral("ProcInsDataEx"), build, write);
        if (saved < 0) {
            out.ended = true;
            return out;
        }
        if (saved > 0) {
            batch.saved();
            ++out.saved;
            if (!o.merge)
                out.newIds << newId;
        }
        progress.step(handled);
    }
    batch.finish();
    msgbox::Info(ImportedText(out.saved));
    return out;
}

ImportOutcome ImportChildRows(db::Connection& conn, const ImportRows& in, const ImportOptions& o, const AskFn& ask)
{
    ImportOutcome out;
    if (in.rows.isEmpty() || !db::sql::IsIdentifier(o.table) || !db::sql::IsIdentifier(o.groupTable)) {
        out.ended = true;
        return out;
    }
    QStringList order;
    const QHash<QString, QString> fields = tableFields(conn, o.table, order);
    const QHash<QString, int> kinds = FieldKinds(conn, o.table);
    const int parentCodeCol = column(in, QStringLiteral("ObjCode"));
    const int parentNameCol = column(in, QStringLiteral("ObjName"));
    const int codeCol = column(in, QStringLiteral("Code"));
    const int nameCol = column(in, QStringLiteral("Name"));
    const int dateCol = column(in, QStringLiteral("JFDate"));
    const bool consumption = o.table == QLatin1String("JXC_IOCK");
    const bool payments = o.table.compare(QLatin1String("Mem_Pay"), Qt::CaseInsensitive) == 0;
    // Members touched, in the order met: id and own code.
    QList<QPair<int, QString>> touched;
    QSet<int> seen;

    Progress progress(static_cast<int>(in.rows.size()));
    Batch batch(conn);
    int handled = 0;
    for (const QStringList& row : in.rows) {
        ++handled;
        const QString parentCode = cell(row, parentCodeCol);
        int parentId = o.parentId;
        if (!parentCode.trimmed().isEmpty()) {
            parentId = GetIDByCode(conn, o.groupTable, parentCode);
            if (parentId < 1) {
                // Never booked to another record: the row waits for its owner.
                out.unknownParents << parentCode;
                progress.step(handled);
                continue;
            }
        }
        if (!seen.contains(parentId)) {
            seen.insert(parentId);
            const auto rs = conn.OpenRecordset(QStringLiteral("Select Code From ") + o.groupTable
                                                   + QStringLiteral(" Where ID = ?"),
                                               {parentId});
            QString ownCode = parentCode;
            if (rs && rs->RecordCount() > 0) {
                rs->MoveFirst();
                ownCode = rs->Text(0);
            }
            touched << qMakePair(parentId, ownCode);
        }
        const QString name = cell(row, nameCol);
        const QString code = cell(row, codeCol);
        if (!rowAccepted(conn, o, ask, nameCol, name, codeCol, code, false)) {
            progress.step(handled);
            continue;
        }
        if (payments) {
            // A payment imported before is not imported again.
            const QString day = ReadDate(cell(row, dateCol)).left(10);
            const QString dayOf = day.isEmpty() ? QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) : day;
            const QVariantList bounds{parentId, dayOf + QStringLiteral(" 00:00:00"), dayOf + QStringLiteral(" 23:59:59"),
                                      dayOf};
            if (!code.trimmed().isEmpty()) {
                QVariantList p{parentId, code};
                p << bounds.mid(1);
                if (conn.Scalar(QStringLiteral("Select Count(*) From Mem_Pay Where ObjID = ? And Code = ? And "
                                               "((JFDate >= ? And JFDate <= ?) Or JFDate = ?)"),
                                p)
                        .toInt()
                    > 0) {
                    out.duplicates << code;
                    progress.step(handled);
                    continue;
                }
            } else if (conn.Scalar(QStringLiteral("Select Count(*) From Mem_Pay Where ObjID = ? And "
                                                  "((JFDate >= ? And JFDate <= ?) Or JFDate = ?)"),
                                   bounds)
                               .toInt()
                           > 0
                       && !ask(QStringLiteral("会员编码【") + parentCode + QStringLiteral("】,名称【")
                                   + cell(row, parentNameCol) + QStringLiteral("】在【") + dayOf
                                   + QStringLiteral("】已经有过一次缴费记录，单机确定继续导入，单机取消取消导入"),
                               true)) {
                progress.step(handled);
                continue;
            }
        }
        auto build = [&](const QString& suffix, RowValues& v) {
            const std::optional<int> id = GetNewID(conn, o.table);
            if (!id)
                return false;
            // Preset fields, under the table's own spelling; a field it lacks is left out.
            auto preset = [&](const char* field, const QVariant& value) {
                const QString name = fields.value(QString::fromLatin1(field).toLower());
                if (!name.isEmpty())
                    v.set(name, value);
            };
            if (consumption) {
                preset("CustomerCode", parentCode);
                preset("Customer", cell(row, parentNameCol));
                preset("InOutType", -1);
                preset("OrderCaption", QStringLiteral("会员消费"));
                preset("OrderType", 46);
            } else {
                preset("OrderNo", *id);
            }
            for (const QString& field : order) {
                const QString lower = field.toLower();
                const int col = column(in, field);
                if (lower == QLatin1String("id"))
                    v.set(field, *id);
                else if (lower == QLatin1String("objid"))
                    v.set(field, parentId);
                else if (lower == QLatin1String("groupid"))
                    v.set(field, o.groupId);
                else if (lower == QLatin1String("code"))
                    v.set(field, withSuffix(code.isEmpty() ? QStringLiteral("Pay") + QString::number(*id).rightJustified(4, QLatin1Char('0')) : code, suffix));
                else if (lower == QLatin1String("name")) {
                    if (col >= 0)
                        v.set(field, withSuffix(name, suffix));
                } else if (col >= 0)
                    v.set(field, ConvertCell(cell(row, col), kinds.value(lower), false, true));
            }
            return true;
        };
        const int saved = saveWithSuffix(conn, QStringLiteral("ProcImpProp"), build,
                                         [&](const RowValues& v) { return insertRow(conn, o.table, v); });
        if (saved < 0) {
            out.ended = true;
            return out;
        }
        out.saved += saved;
        if (saved > 0)
            batch.saved();
        progress.step(handled);
    }
    // Member totals follow member payments only, and only members'.
    if (o.groupTable.compare(QLatin1String("Member"), Qt::CaseInsensitive) == 0) {
        const QString totalsTable = consumption ? QStringLiteral("JXC_IOCK") : QStringLiteral("Mem_Pay");
        if (forms::HasParentTotals(totalsTable))
            for (const auto& [id, memberCode] : touched)
                if (!forms::UpdateParentTotals(nullptr, totalsTable, id, 0, &conn))
                    WriteErrLog(QStringLiteral("dlgImpData"), QStringLiteral(".ProcImpProp"), memberCode,
                                conn.LastErrorText());
    }
    batch.finish();
    msgbox::Info(ImportedText(out.saved));
    if (!out.unknownParents.isEmpty())
        msgbox::Warn(QStringLiteral("以下编码在") + o.groupTable + QStringLiteral("中不存在，相应的行没有导入：\r")
                     + out.unknownParents.join(QStringLiteral("，")));
    if (!out.duplicates.isEmpty())
        msgbox::Warn(QStringLiteral("以下编码已经存在，不能重新导入：\r") + out.duplicates.join(QStringLiteral("，")));
    return out;
}

}  // namespace exchange
