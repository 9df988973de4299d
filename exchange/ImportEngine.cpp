/*
 * Turns a grid of text cells into database rows, either as records of a table (ImportRecords) or
 * as rows under a parent record (ImportChildRows). Both first clear the grid of NUL characters,
 * check the required fields and let the person accept the columns left out. Then each row is
 * checked, asked about, converted and added to an ImportBatch, which is written whenever it holds
 * enough rows and once more at the end. PendingKeys covers the rows still waiting in the batch,
 * and ImportOutcome gathers counts and refusals for the closing messages.
 */
#include "exchange/ImportEngine.h"

#include "exchange/ImportBatch.h"
#include "forms/ParentTotals.h"
#include "forms/RequiredFields.h"
#include "forms/SerialAdoRs.h"
#include "foundation/BillTotalColumns.h"
#include "foundation/ErrorLog.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Statements.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/text/NumberRead.h"
#include "records/ColumnKinds.h"
#include "records/mdlDoc.h"
#include "security/DataPermission.h"
#include "security/PasswordHash.h"
#include "startup/Services.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QPair>
#include <QSet>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace exchange {

namespace {

using records::FieldInfo;
using records::kBool;
using records::kDate;
using records::kInteger;
using records::kNumber;
using records::kText;

const QString kSource = QStringLiteral("dlgImpData");

// Keys match without regard to case, and the first of two columns with the same key wins. The -1
// for a missing column can be passed straight to cell and captionOf, which then give an empty text
// and the field name.
int column(const ImportRows& in, const QString& key)
{
    for (int c = 0; c < in.keys.size(); ++c)
        if (in.keys.at(c).compare(key, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// What the person calls the field of a column: its caption, else the field.
QString captionOf(const ImportRows& in, int col, const QString& field)
{
    const QString caption = col >= 0 ? in.captions.value(col).trimmed() : QString();
    return caption.isEmpty() ? field : caption;
}

QString cell(const QStringList& row, int col)
{
    return col >= 0 ? row.value(col) : QString();
}

QString lineText(int line)
{
    return QStringLiteral("第%1行").arg(line);
}

// The target table: its fields as the database names them, in order.
struct Target {
    QStringList order;
    // Grid keys and layout fields may differ from the table in case. They are looked up here in
    // lower case and replaced by the table's spelling, which RowValues needs because it compares
    // field names exactly.
    QHash<QString, QString> byLower;
    QHash<QString, FieldInfo> info;
    explicit Target(db::Connection& conn, const QString& table)
        : order(conn.TableColumns(table)), info(records::FieldInfos(conn, table))
    {
        for (const QString& f : order)
            byLower.insert(f.toLower(), f);
    }
};

// The condition of the user's data rights on the table's records by group;
// empty when every record may be seen.
QString visibleRecords(const QString& table, const Target& t)
{
    // Without a GroupID field there is nothing to filter by, so such a table counts as fully
    // visible, just like one for which the permission role is 0.
    if (!t.byLower.contains(QStringLiteral("groupid")) || GetDataPermRole(table) == 0)
        return {};
    return GetDataPermFilter(table, QStringLiteral("GroupID"), 0);
}

// Codes, names and payments of the rows prepared since the last batch was
// written: the checks that look for them in the table find them here.
class PendingKeys {
public:
    // The separator character keeps kind and value apart, so that two different pairs cannot join
    // into the same key.
    void add(const QString& kind, const QString& value) { mKeys.insert(kind + QChar(0x1f) + value); }
    bool has(const QString& kind, const QString& value) const { return mKeys.contains(kind + QChar(0x1f) + value); }
    void clear() { mKeys.clear(); }

private:
    QSet<QString> mKeys;
};

bool exists(db::Connection& conn, const QString& table, const QString& field, const QString& value,
            const QString& condition, const PendingKeys& pending)
{
    // Rows waiting in the batch are not in the table yet, so a count alone would miss a value that
    // occurs twice within one batch.
    if (pending.has(field, value))
        return true;
    // The condition stands in parentheses because an Or inside it would otherwise escape the test
    // on the field. Table and field become part of the statement text, and only the value is
    // bound.
    const QVariant n = conn.Scalar(QStringLiteral("Select Count(*) From ") + table + QStringLiteral(" Where ") + field
                                       + QStringLiteral(" = ?")
                                       + (condition.isEmpty() ? QString() : QStringLiteral(" And (") + condition + QLatin1Char(')')),
                                   {value});
    return n.toInt() > 0;
}

// Whatever ends an import, rows it stored refresh the statistics of the
// tables it writes.
class StatisticsAfter {
public:
    StatisticsAfter(db::Connection& conn, const ImportOutcome& out, const ImportOptions& o)
        : mConn(conn), mOut(out), mTables{o.table}
    {
        if (!o.groupTable.isEmpty())
            mTables << o.groupTable;
    }
    // The count is read when the object goes out of scope, not when it is made. The object holds a
    // reference to the outcome, so it must be declared after it, as both imports do, to be
    // destroyed first.
    ~StatisticsAfter()
    {
        if (mOut.saved > 0)
            db::RefreshStatistics(mConn, mTables);
    }
    StatisticsAfter(const StatisticsAfter&) = delete;
    StatisticsAfter& operator=(const StatisticsAfter&) = delete;

private:
    db::Connection& mConn;
    const ImportOutcome& mOut;
    QStringList mTables;
};

QString existsText(const QString& value, bool brackets)
{
    return brackets ? QStringLiteral("已经存在记录[") + value + QStringLiteral("]是否继续导入！")
                    : QStringLiteral("已经存在记录") + value + QStringLiteral("是否继续导入！");
}

// The name and code questions of a row; false when the person declined it.
// A record import shows the code trimmed in brackets, a child import as it
// stands. Asked while no transaction is open: nothing waits on the answer.
bool rowAccepted(db::Connection& conn, const ImportOptions& o, const AskFn& ask, int nameCol, const QString& name,
                 int codeCol, const QString& code, bool recordImport, const QString& condition,
                 const PendingKeys& pending)
{
    Q_ASSERT(conn.TransactionDepth() == 0);
    // The name is asked about before the code, and declining the name skips the code question. A
    // row can therefore bring two questions, but only when both values exist already and both
    // checks are switched on.
    if (nameCol >= 0 && o.checkName && exists(conn, o.table, QStringLiteral("Name"), name, condition, pending)
        && !ask(existsText(name, recordImport), false))
        return false;
    return !(codeCol >= 0 && o.checkCode && exists(conn, o.table, QStringLiteral("Code"), code, condition, pending)
             && !ask(existsText(recordImport ? code.trimmed() : code, recordImport), false));
}

// The progress bar, switched off on every way out. Window events run only
// while no batch is being written.
struct Progress {
    explicit Progress(int total) : total(total) { startup::SetProgressOn(QStringLiteral("正在导入数据！")); }
    ~Progress() { startup::SetProgressOff(); }
    void step(int handled)
    {
        // Rounds to whole percent: 1 row of 3 shows 33, 2 of 3 show 67. Events are handled on
        // every 64th row and on the last one, so a long import keeps the window alive without
        // paying for it on each row.
        startup::SetProgressValue(total > 0 ? static_cast<int>(std::lround(handled * 100.0 / total)) : 100);
        if (handled % 64 == 0 || handled == total)
            QCoreApplication::processEvents();
    }
    int total;
};

// Whether the field takes the value; one it does not take is logged and
// counted (named by the caption the person sees), and the field keeps what it held.
bool takes(const FieldInfo& f, const QString& field, const QString& caption, const QVariant& value, int line,
           const QString& procName, ImportOutcome& out)
{
    // A length of 0 or less means no limit is known, and numbers, dates and nulls of other types
    // have no text length to check.
    if (f.length <= 0 || value.typeId() != QMetaType::QString)
        return true;
    const QString text = value.toString();
    if (text.size() <= f.length)
        return true;
    // size() counts UTF-16 units, which are never fewer than the characters, so the quick test
    // above can only pass texts that fit. Characters outside the basic plane take two units: ten
    // of them have size 20 but count as 10 here and fit a field of length 10.
    const qsizetype length = text.toUcs4().size();
    if (length <= f.length)
        return true;
    ++out.refusedFields;
    const QString why = QStringLiteral("值的长度%1超过字段的长度%2，该字段没有导入").arg(length).arg(f.length);
    WriteErrLog(kSource, QStringLiteral(".") + procName, lineText(line) + QLatin1Char(' ') + field, why);
    out.refusals << lineText(line) + QLatin1Char(' ') + caption + QStringLiteral("：") + why;
    return false;
}

// A field the entry layout requires, found in the table and the grid.
struct Need {
    QString field;  // as the table names it
    QString caption;
    int col = -1;
};

// The required fields of the run; a new record's required field without a
// column (and not filled by the import itself) is told and ends the run.
bool requiredFields(const ImportOptions& o, const Target& t, const ImportRows& in, const QStringList& filledAnyway,
                    QList<Need>& needs)
{
    for (const forms::RequiredField& r : forms::LayoutRequiredFields(o.layout, o.table)) {
        const QString field = t.byLower.value(r.field.toLower());
        // Layout fields the table does not have are passed over, and so are those the import fills
        // without a column.
        if (field.isEmpty() || filledAnyway.contains(field, Qt::CaseInsensitive))
            continue;
        const int col = column(in, field);
        if (col < 0 && !o.merge) {
            msgbox::Warn(QStringLiteral("必填字段【") + r.caption
                         + QStringLiteral("】没有对应的列，无法导入！请在第一行下拉选择与之对应的列。"));
            return false;
        }
        // With merge on, a required field without a column is not added: the existing record keeps
        // its value, so there is nothing to check in the row.
        if (col >= 0)
            needs << Need{field, r.caption, col};
    }
    return true;
}

// The caption of the first required field the row leaves empty (or whose
// value was left out, for a new record); empty when none.
QString missingField(const QList<Need>& needs, const QStringList& row, const PreparedRow& p)
{
    // A blank cell fails for new and merged rows alike. The second test catches a new record whose
    // cell was filled but whose value was dropped, for instance as too long. A merged record
    // passes in that case because its stored value remains.
    for (const Need& n : needs)
        if (cell(row, n.col).trimmed().isEmpty() || (p.recordId == 0 && p.values.indexOf(n.field) < 0))
            return n.caption;
    return {};
}

// The rows without NUL characters in their imported columns; nullopt when
// no such cell holds one.
std::optional<ImportRows> withoutNul(const ImportRows& in, const QString& procName)
{
    const QChar nul(0);
    std::optional<ImportRows> out;
    for (qsizetype r = 0; r < in.rows.size(); ++r)
        for (qsizetype c = 0; c < in.rows.at(r).size(); ++c) {
            if (!in.rows.at(r).at(c).contains(nul) || in.keys.value(c).isEmpty())
                continue;
            // The grid is copied only when the first NUL in an imported column turns up, so the
            // usual import works on the caller's rows without a copy. Columns without a key are
            // skipped because nothing reads them.
            if (!out)
                out = in;
            TakeOutNul(out->rows[r][c], kSource, QStringLiteral(".") + procName,
                       lineText(static_cast<int>(r) + 1) + QLatin1Char(' ') + in.keys.at(c));
        }
    return out;
}

// Why the import leaves out a chosen column, for each column it will not
// write; the person decides, before anything is written, whether the other
// columns go in without them.
class LeftOutColumns {
public:
    LeftOutColumns(const ImportRows& in, const Target& t, const QString& table) : mIn(in), mT(t), mTable(table) {}

    // The columns whose field the import fills itself (`byRule`: why), the
    // totals the records' recounts keep, and fields the table does not have;
    // `special` keys are read by the import for other uses.
    void checkAll(const QHash<QString, QString>& byRule, const QStringList& special)
    {
        // Each column gets one reason at most, and the order decides which: a rule of this import
        // comes first, then the recounted totals, then the field unknown to the table. A key in
        // `special` is never reported, even when the table has no such field.
        const QStringList totals = BillTotalColumns(mTable);
        for (int c = 0; c < mIn.keys.size(); ++c) {
            const QString key = mIn.keys.at(c);
            if (key.isEmpty() || special.contains(key, Qt::CaseInsensitive))
                continue;
            const QString lower = key.toLower();
            if (byRule.contains(lower))
                add(c, key, byRule.value(lower));
            else if (totals.contains(key, Qt::CaseInsensitive))
                add(c, key, mTable.compare(QLatin1String("Member"), Qt::CaseInsensitive) == 0
                                ? QStringLiteral("由充值记录和消费单据统计得出，请在会员的充值记录中导入")
                                : QStringLiteral("由单据统计得出，不能直接导入"));
            else if (!mT.byLower.contains(lower))
                add(c, key, QStringLiteral("不是要导入的表中的字段"));
        }
    }
    // True when nothing is left out, or the person goes on without them.
    bool accepted(const AskFn& ask, const QString& procName) const
    {
        // With nothing left out there is no question and no log entry. Otherwise the list is
        // logged before the person answers, so it is on record whichever way they decide.
        if (mNotes.isEmpty())
            return true;
        WriteErrLog(kSource, QStringLiteral(".") + procName, mTable, mNotes.join(QLatin1Char(' ')));
        return ask(QStringLiteral("以下列不会导入：\r") + mNotes.join(QLatin1Char('\r'))
                       + QStringLiteral("\r是否继续导入其他列？"),
                   false);
    }

private:
    void add(int col, const QString& key, const QString& why)
    {
        mNotes << QStringLiteral("【") + captionOf(mIn, col, key) + QStringLiteral("】") + why;
    }
    const ImportRows& mIn;
    const Target& mT;
    QString mTable;
    QStringList mNotes;
};

void refuseRow(const QString& procName, int line, const QString& why, ImportOutcome& out)
{
    ++out.refusedRows;
    WriteErrLog(kSource, QStringLiteral(".") + procName, lineText(line), why);
    out.refusals << lineText(line) + QStringLiteral("：") + why;
}

// Rows the database refused under every suffix letter.
void takeBatchRefusals(const ImportBatch& batch, ImportOutcome& out)
{
    // The batch keeps its refused lines over the whole import, so this is called once, after the
    // last write. A call after each batch would count the earlier refusals again.
    out.refusedRows += batch.Refused();
    for (int line : batch.RefusedLines())
        out.refusals << lineText(line) + QStringLiteral("：记录重复，编码和名称加上后缀字母后仍然重复，该行没有导入");
}

// Takes over what the batches stored; false, after telling the person how
// far the import came, when the last batch ended the run.
bool batchWritten(bool ok, const ImportBatch& batch, ImportOutcome& out)
{
    // The batch's figures are running totals and are therefore assigned, not added. They are taken
    // over before the result is looked at, because a failed run may still have stored rows.
    out.saved = batch.Stored();
    out.newIds = batch.NewIds();
    if (ok)
        return true;
    out.ended = true;
    QString text = QStringLiteral("导入中止：") + batch.Error() + QStringLiteral("\r已导入") + QString::number(out.saved)
                 + QStringLiteral("记录");
    // Uncertain rows are not part of the saved count. They are named by line so that the person
    // can look them up before importing them again.
    if (batch.Uncertain() > 0)
        text += QStringLiteral("，另有") + QString::number(batch.Uncertain()) + QStringLiteral("记录不能确定是否已经导入（")
              + LineRangesText(batch.UncertainLines()) + QStringLiteral("，请查看后再导入这些行）");
    msgbox::Warn(text + QStringLiteral("，后面的记录没有导入，详见错误日志。"));
    return false;
}

}  // namespace

// Joins neighbouring lines into ranges: 7, 3, 4, 5 is sorted to 3, 4, 5, 7 and gives "第3至5行、第7行".
// The list is taken by value because it is sorted here. An empty list gives an empty text.
QString LineRangesText(QList<int> lines)
{
    std::sort(lines.begin(), lines.end());
    QStringList parts;
    for (qsizetype i = 0; i < lines.size();) {
        qsizetype j = i;
        while (j + 1 < lines.size() && lines.at(j + 1) == lines.at(j) + 1)
            ++j;
        parts << (j == i ? lineText(lines.at(i)) : QStringLiteral("第%1至%2行").arg(lines.at(i)).arg(lines.at(j)));
        i = j + 1;
    }
    return parts.join(QStringLiteral("、"));
}

QString ImportedText(int count)
{
    return QStringLiteral("已成功导入") + QString::number(count) + QStringLiteral("记录！对于重复记录系统会自动加上后缀字母");
}

QString SummaryText(const ImportOutcome& o)
{
    QString text = ImportedText(o.saved);
    if (o.refusedRows == 0 && o.refusedFields == 0)
        return text;
    QStringList counts;
    if (o.refusedRows > 0)
        counts << QStringLiteral("有%1行没有导入").arg(o.refusedRows);
    if (o.refusedFields > 0)
        counts << QStringLiteral("%1个值超出字段的长度没有导入").arg(o.refusedFields);
    text += QLatin1Char('\r') + counts.join(QStringLiteral("，")) + QStringLiteral("：");
    // Refused rows and refused fields share one list, and the message shows its first ten entries.
    // With 12 entries the last line gives the total of 12 and points to the log.
    constexpr int kListed = 10;
    for (qsizetype i = 0; i < o.refusals.size() && i < kListed; ++i)
        text += QLatin1Char('\r') + o.refusals.at(i);
    if (o.refusals.size() > kListed)
        text += QStringLiteral("\r……共%1条，详见错误日志。").arg(o.refusals.size());
    return text;
}

bool TakeOutNul(QString& text, const QString& module, const QString& procName, const QString& context)
{
    const QChar nul(0);
    if (!text.contains(nul))
        return false;
    text.remove(nul);
    WriteErrLog(module, procName, context, QStringLiteral("值中的空字符(NUL)已去掉"));
    return true;
}

// Gives 0 when the table name is not an identifier, the query fails or no record matches, so
// callers treat any id below 1 as not found. When several records share the code, the first one
// the query returns is taken. The code is compared as given, without trimming.
int GetIDByCode(db::Connection& conn, const QString& table, const QString& code, const QString& condition)
{
    if (!db::sql::IsIdentifier(table))
        return 0;
    const auto rs = conn.OpenRecordset(QStringLiteral("Select ID From ") + table + QStringLiteral(" Where Code = ?")
                                           + (condition.isEmpty() ? QString()
                                                                  : QStringLiteral(" And (") + condition + QLatin1Char(')')),
                                       {code});
    if (!rs || rs->RecordCount() == 0)
        return 0;
    rs->MoveFirst();
    return static_cast<int>(rs->Number(QStringLiteral("ID")));
}

ImportOutcome ImportRecords(db::Connection& conn, const ImportRows& given, const ImportOptions& o, const AskFn& ask)
{
    ImportOutcome out;
    const StatisticsAfter statistics(conn, out, o);
    if (given.rows.isEmpty() || !db::sql::IsIdentifier(o.table)) {
        out.ended = true;
        return out;
    }
    int groupCol = -1;
    if (o.autoGroup) {
        // Checked before anything is prepared: without this column every row would end up in group
        // 0.
        groupCol = column(given, QStringLiteral("GroupName"));
        if (groupCol < 0) {
            msgbox::Info(QStringLiteral("还未设置分组列，请设置对应的分组，请使用GroupName对应的中文字段！\r"
                                        "当勾选了【自动匹配分组】选项时候，必须设置分组列,如果没有勾选，请取消【自动匹配分组】的勾选！"));
            out.ended = true;
            return out;
        }
    }
    const int codeCol = column(given, QStringLiteral("Code"));
    if (o.merge && codeCol < 0) {
        msgbox::Warn(QStringLiteral("还未选定主标识列 Code列，请在第一行下拉地方选择哪一列作为主标志列！"));
        out.ended = true;
        return out;
    }
    const QString procName = QStringLiteral("ProcInsDataEx");
    const std::optional<ImportRows> cleaned = withoutNul(given, procName);
    // `in` refers either to the cleaned copy or to the caller's grid, so `cleaned` must live as
    // long as the rows are read.
    const ImportRows& in = cleaned ? *cleaned : given;
    const Target t(conn, o.table);
    const int nameCol = column(in, QStringLiteral("Name"));
    const QString groupIdField = t.byLower.value(QStringLiteral("groupid"));
    // Only the merge and the questions look records up, and those only within the rights.
    const QString visible = o.merge || o.checkCode || o.checkName ? visibleRecords(o.table, t) : QString();
    // With automatic grouping, a blank name or one missing from o.groups gives group 0; otherwise
    // every row goes to the chosen group.
    auto groupOf = [&](const QStringList& row, int col) {
        if (!o.autoGroup)
            return o.groupId;
        const QString name = cell(row, col);
        return name.isEmpty() ? 0 : o.groups.value(name, 0);
    };

    // What each row writes, field by field in the table's order.
    enum class Rule { Id, ObjId, GroupId, GroupName, AsItStands, Converted, Password };
    // The columns are matched to the table once, and each row then only runs through the finished
    // steps. `slot` is the place of the value in the row, `col` the place of the cell in the grid,
    // or -1 when the value does not come from a cell.
    struct Step {
        Rule rule;
        int slot;  // in `fields`
        int col;
        FieldInfo info;
    };
    QList<Step> steps;
    QStringList fields;
    // Returns the field's existing slot before making a new one, so GroupID and GroupName, which
    // both fill the group id, share a slot and the field appears only once in the statement.
    auto slotOf = [&](const QString& field) {
        const int at = static_cast<int>(fields.indexOf(field));
        if (at >= 0)
            return at;
        fields << field;
        return static_cast<int>(fields.size()) - 1;
    };
    QString idField;
    // The totals bills roll up are left to their recounts, for every user.
    const QStringList withheld = BillTotalColumns(o.table);
    for (const QString& field : t.order) {
        const QString lower = field.toLower();
        // A withheld total is treated as if the grid had no such column, so no step is made for it
        // and the recount's figure is not overwritten.
        const int col = withheld.contains(field, Qt::CaseInsensitive) ? -1 : column(in, field);
        if (lower == QLatin1String("id")) {
            // The field name is noted in both modes, but only a new record gets a step for it. The
            // step reserves the slot, and the batch's callback fills in the real id later.
            idField = field;
            if (!o.merge)
                steps << Step{Rule::Id, slotOf(field), -1, {}};
        } else if (lower == QLatin1String("objid")) {
            steps << Step{Rule::ObjId, slotOf(field), -1, {}};
        } else if (lower == QLatin1String("groupid")) {
            steps << Step{Rule::GroupId, slotOf(field), groupCol, {}};
        } else if (lower == QLatin1String("groupname")) {
            // The name itself is not stored: it is turned into the id of the group, so the step
            // needs a GroupID field in the table. With automatic grouping and no matching column
            // there is no step either.
            if (!groupIdField.isEmpty() && (col >= 0 || !o.autoGroup))
                steps << Step{Rule::GroupName, slotOf(groupIdField), col, {}};
        } else if (col >= 0 && forms::IsPasswordField(field)) {
            steps << Step{Rule::Password, slotOf(field), col, t.info.value(lower)};
        } else if (col >= 0) {
            // The code and the name are written as they stand, other cells trimmed and converted.
            const bool asItStands = lower == QLatin1String("name") || lower == QLatin1String("code");
            steps << Step{asItStands ? Rule::AsItStands : Rule::Converted, slotOf(field), col, t.info.value(lower)};
        }
    }
    QList<Need> needs;
    if (!requiredFields(o, t, in, {}, needs)) {
        out.ended = true;
        return out;
    }
    {
        // These reasons mirror the steps above: a column listed here has no cell written to its
        // own field. When a rule changes in the steps, its text belongs here too.
        QHash<QString, QString> byRule{
            {QStringLiteral("id"), o.merge ? QStringLiteral("按编码合并，记录的ID不变") : QStringLiteral("ID由系统自动生成")},
            {QStringLiteral("objid"), QStringLiteral("由选定的导入组决定")},
            {QStringLiteral("groupid"), o.autoGroup ? QStringLiteral("分组按分组名称列匹配")
                                                    : QStringLiteral("分组为选定的导入组")}};
        if (groupIdField.isEmpty())
            byRule.insert(QStringLiteral("groupname"), QStringLiteral("要导入的表中没有分组"));
        else if (!o.autoGroup)
            byRule.insert(QStringLiteral("groupname"), QStringLiteral("没有勾选【自动匹配分组】，分组为选定的导入组"));
        LeftOutColumns leftOut(in, t, o.table);
        // The GroupName column is exempt from the list only when it really decides the group. In
        // the other cases byRule holds a reason for it, and the person is told.
        const bool groupsByName = o.autoGroup && !groupIdField.isEmpty();
        leftOut.checkAll(byRule, groupsByName ? QStringList{QStringLiteral("GroupName")} : QStringList{});
        if (!leftOut.accepted(ask, procName)) {
            out.ended = true;
            return out;
        }
    }

    Progress progress(static_cast<int>(in.rows.size()));
    ImportBatch batch(conn, o.table, procName, [&](PreparedRow& r, int id) {
        if (!idField.isEmpty())
            r.values.set(idField, id);
    });
    // std::clamp needs an upper bound of at least 1, which the check for empty rows at the start
    // guarantees. A commit size of 500 for 40 rows reserves 40.
    batch.Reserve(std::clamp(o.rowsPerCommit, 1, static_cast<int>(in.rows.size())));
    PendingKeys pending;
    // Only the name and code questions read the pending keys here, so they are collected only when
    // one of those checks is on.
    const bool asks = o.checkCode || o.checkName;
    auto write = [&] {
        const bool ok = batch.Write();
        // Once the batch is written, its rows can be found in the table itself, and the keys start
        // afresh for the next batch.
        pending.clear();
        return batchWritten(ok, batch, out);
    };
    int line = 0;
    for (const QStringList& row : in.rows) {
        progress.step(++line);
        PreparedRow p;
        p.line = line;
        if (o.merge) {
            // The code is looked up within the user's data rights, so a record outside them is
            // refused like one that does not exist. From here on the id also marks the row as an
            // update for the batch.
            p.recordId = GetIDByCode(conn, o.table, cell(row, codeCol), visible);
            if (p.recordId < 1) {
                refuseRow(procName, line,
                          QStringLiteral("没有编号为[") + cell(row, codeCol) + QStringLiteral("]的记录可以合并，该行没有导入"), out);
                continue;
            }
        }
        // The questions come once per row, before anything is written.
        const QString name = cell(row, nameCol);
        const QString code = cell(row, codeCol);
        if (!rowAccepted(conn, o, ask, nameCol, name, codeCol, code, true, visible, pending))
            continue;
        // Every row starts with the full field list and empty values of the same number. The steps
        // then write by slot, so the order of fields is the same from row to row, and rows that
        // lose no field can share a statement.
        p.values.fields = fields;
        p.values.values.resize(fields.size());
        QList<int> leftOut;
        bool unhashed = false;
        for (const Step& s : steps) {
            QVariant& v = p.values.values[s.slot];
            switch (s.rule) {
            case Rule::Id:
                v = 0;
                break;
            case Rule::ObjId:
                v = o.groupId;
                break;
            case Rule::GroupId:
            case Rule::GroupName:
                v = groupOf(row, s.col);
                break;
            case Rule::AsItStands:
            case Rule::Converted:
                // The code is the key for look-ups and merging, and its spaces count there too.
                // That is why code and name skip the trimming that the other cells get before
                // conversion.
                v = s.rule == Rule::AsItStands ? QVariant(cell(row, s.col))
                                                : ConvertCell(cell(row, s.col).trimmed(), s.info.kind, true, o.defaultDate);
                if (!takes(s.info, fields.at(s.slot), captionOf(in, s.col, fields.at(s.slot)), v, line, procName, out))
                    leftOut << s.slot;
                break;
            case Rule::Password: {
                // As the entry form stores it: only a password given, and only its hash.
                const QString typed = cell(row, s.col).trimmed();
                v = typed.isEmpty() ? QString() : password::Hash(typed);
                // An empty hash for a typed password marks the row, which is then refused as a
                // whole. Otherwise a record would be stored without the password the person gave.
                unhashed = unhashed || (!typed.isEmpty() && v.toString().isEmpty());
                if (typed.isEmpty())
                    leftOut << s.slot;
                break;
            }
            }
        }
        if (unhashed) {
            refuseRow(procName, line, QStringLiteral("密码无法加密保存，该行没有导入"), out);
            continue;
        }
        // A value left out keeps the field as it was: it is not written.
        std::sort(leftOut.begin(), leftOut.end(), std::greater<int>());
        // The slots are removed from the highest down, because each removal moves the later ones:
        // with slots 1 and 3, removing 1 first would bring the value of slot 3 to place 2. A
        // shortened row no longer has the shape of its neighbours, so the batch starts a new
        // statement for it.
        for (int at : leftOut) {
            p.values.fields.removeAt(at);
            p.values.values.removeAt(at);
        }
        // Must follow the removal above, since a new record's required value counts as missing
        // when its field is gone from the row.
        if (const QString missing = missingField(needs, row, p); !missing.isEmpty()) {
            refuseRow(procName, line, missing + QStringLiteral("不能为空，该行没有导入"), out);
            continue;
        }
        if (asks) {
            pending.add(QStringLiteral("Name"), name);
            pending.add(QStringLiteral("Code"), code);
        }
        batch.Add(std::move(p));
        // A commit size of 0 or less writes after every row. On failure the person has already
        // been told by batchWritten, so the function returns without a summary.
        if (batch.Pending() >= std::max(1, o.rowsPerCommit) && !write())
            return out;
    }
    // Writes the rows left over, such as the last 20 of 120 with a commit size of 50. When none
    // are left, Write returns true at once.
    if (!write())
        return out;
    takeBatchRefusals(batch, out);
    msgbox::Info(SummaryText(out));
    return out;
}

ImportOutcome ImportChildRows(db::Connection& conn, const ImportRows& given, const ImportOptions& o, const AskFn& ask)
{
    ImportOutcome out;
    const StatisticsAfter statistics(conn, out, o);
    if (given.rows.isEmpty() || !db::sql::IsIdentifier(o.table) || !db::sql::IsIdentifier(o.groupTable)) {
        out.ended = true;
        return out;
    }
    const QString procName = QStringLiteral("ProcImpProp");
    const std::optional<ImportRows> cleaned = withoutNul(given, procName);
    const ImportRows& in = cleaned ? *cleaned : given;
    const Target t(conn, o.table);
    const int parentCodeCol = column(in, QStringLiteral("ObjCode"));
    const int parentNameCol = column(in, QStringLiteral("ObjName"));
    const int codeCol = column(in, QStringLiteral("Code"));
    const int nameCol = column(in, QStringLiteral("Name"));
    const int dateCol = column(in, QStringLiteral("JFDate"));
    const bool consumption = o.table == QLatin1String("JXC_IOCK");
    const bool payments = o.table.compare(QLatin1String("Mem_Pay"), Qt::CaseInsensitive) == 0;
    // Fields a consumption bill's head gets before its cells.
    const QStringList presets = consumption ? QStringList{QStringLiteral("CustomerCode"), QStringLiteral("Customer"),
                                                          QStringLiteral("InOutType"), QStringLiteral("OrderCaption"),
                                                          QStringLiteral("OrderType")}
                                            : QStringList{QStringLiteral("OrderNo")};
    const QString idField = t.byLower.value(QStringLiteral("id"));
    const QString codeField = t.byLower.value(QStringLiteral("code"));
    // Holds a field name only when the order number should follow the new id: not for consumption
    // bills, and not when the grid brings its own OrderNo column. Left empty, it switches that off
    // in the callback below.
    const QString orderNoField = consumption || column(in, QStringLiteral("OrderNo")) >= 0
                                     ? QString()
                                     : t.byLower.value(QStringLiteral("orderno"));
    QList<Need> needs;
    // These fields are filled from presets, the parent, the group or the new id, so a layout that
    // requires them does not need a column for them.
    if (!requiredFields(o, t, in,
                        presets + QStringList{QStringLiteral("ID"), QStringLiteral("ObjID"), QStringLiteral("GroupID"),
                                              QStringLiteral("Code")},
                        needs)) {
        out.ended = true;
        return out;
    }
    {
        const QHash<QString, QString> byRule{{QStringLiteral("id"), QStringLiteral("ID由系统自动生成")},
                                             {QStringLiteral("objid"), QStringLiteral("所属记录由编码列决定")},
                                             {QStringLiteral("groupid"), QStringLiteral("由系统填写")}};
        LeftOutColumns leftOut(in, t, o.table);
        leftOut.checkAll(byRule, {QStringLiteral("ObjCode"), QStringLiteral("ObjName")});
        if (!leftOut.accepted(ask, procName)) {
            out.ended = true;
            return out;
        }
    }
    // Members touched, in the order met: id and own code.
    QList<QPair<int, QString>> touched;
    // Guards `touched` against repeats, so each parent's own code is read once and its totals are
    // recounted once, however many rows it has.
    QSet<int> seen;
    // A parent named by its code is found within the user's data rights only.
    const QString visibleParents =
        parentCodeCol >= 0 ? visibleRecords(o.groupTable, Target(conn, o.groupTable)) : QString();

    Progress progress(static_cast<int>(in.rows.size()));
    // Runs inside Write, after the ids are known and before the rows are compared by shape. A
    // field set here therefore counts when rows are grouped into statements.
    ImportBatch batch(conn, o.table, procName, [&](PreparedRow& r, int id) {
        if (!idField.isEmpty())
            r.values.set(idField, id);
        if (!orderNoField.isEmpty())
            r.values.set(orderNoField, id);
        // Pads the id to four digits but never cuts it: 42 gives "Pay0042" and 12345 gives
        // "Pay12345".
        if (r.codeFromId && !codeField.isEmpty())
            r.values.set(codeField, QStringLiteral("Pay") + QString::number(id).rightJustified(4, QLatin1Char('0')));
    });
    PendingKeys pending;
    auto write = [&] {
        const bool ok = batch.Write();
        pending.clear();
        return batchWritten(ok, batch, out);
    };
    bool stopped = false;
    int line = 0;
    for (const QStringList& row : in.rows) {
        progress.step(++line);
        const QString parentCode = cell(row, parentCodeCol);
        int parentId = o.parentId;
        // A row without a parent code belongs to the parent the import was started for. One with a
        // code goes to that parent or nowhere.
        if (!parentCode.trimmed().isEmpty()) {
            parentId = GetIDByCode(conn, o.groupTable, parentCode, visibleParents);
            if (parentId < 1) {
                // Never booked to another record: the row waits for its owner.
                out.unknownParents << parentCode;
                continue;
            }
        }
        // The parent is noted before the questions, so it is listed even when its rows are then
        // declined or refused.
        if (!seen.contains(parentId)) {
            seen.insert(parentId);
            const auto rs = conn.OpenRecordset(QStringLiteral("Select Code From ") + o.groupTable
                                                   + QStringLiteral(" Where ID = ?"),
                                               {parentId});
            // The code from the row stands in when the parent's record cannot be read. It is used
            // later to name the member in the log.
            QString ownCode = parentCode;
            if (rs && rs->RecordCount() > 0) {
                rs->MoveFirst();
                ownCode = rs->Text(0);
            }
            touched << qMakePair(parentId, ownCode);
        }
        const QString name = cell(row, nameCol);
        const QString code = cell(row, codeCol);
        if (!rowAccepted(conn, o, ask, nameCol, name, codeCol, code, false, {}, pending))
            continue;
        if (payments) {
            // A payment imported before is not imported again.
            const QString day = ReadDate(cell(row, dateCol)).left(10);
            // A blank or unreadable date that ReadDate returns as empty counts as today, so the
            // payment is compared with the other payments of today.
            const QString dayOf = day.isEmpty() ? QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) : day;
            const QString paid = QString::number(parentId) + QLatin1Char('|') + dayOf;
            // For 2024-03-05 the window runs from "2024-03-05 00:00:00" to "2024-03-05 23:59:59".
            // The bare day is bound as well, because in a text comparison "2024-03-05" sorts
            // before the start of the window and would be missed.
            const QVariantList bounds{parentId, dayOf + QStringLiteral(" 00:00:00"), dayOf + QStringLiteral(" 23:59:59"),
                                      dayOf};
            // With a code, the same parent, code and day mean the same payment, and the row is
            // dropped without a question. Without one, two payments on a day may both be real, so
            // the person decides.
            if (!code.trimmed().isEmpty()) {
                QVariantList p{parentId, code};
                // Puts the code between the parent id and the three date values, in the order of
                // the marks in the query: parent, code, start, end, day.
                p << bounds.mid(1);
                if (pending.has(QStringLiteral("Payment"), paid + QLatin1Char('|') + code)
                    || conn.Scalar(QStringLiteral("Select Count(*) From Mem_Pay Where ObjID = ? And Code = ? And "
                                                  "((JFDate >= ? And JFDate <= ?) Or JFDate = ?)"),
                                   p)
                               .toInt()
                           > 0) {
                    out.duplicates << code;
                    continue;
                }
            } else if ((pending.has(QStringLiteral("PaidOn"), paid)
                        || conn.Scalar(QStringLiteral("Select Count(*) From Mem_Pay Where ObjID = ? And "
                                                      "((JFDate >= ? And JFDate <= ?) Or JFDate = ?)"),
                                       bounds)
                                   .toInt()
                               > 0)
                       && !ask(QStringLiteral("会员编码【") + parentCode + QStringLiteral("】,名称【")
                                   + cell(row, parentNameCol) + QStringLiteral("】在【") + dayOf
                                   + QStringLiteral("】已经有过一次缴费记录，单机确定继续导入，单机取消取消导入"),
                               true)) {
                continue;
            }
            // Both keys are added whether or not the row has a code, so a later row without one is
            // also asked about when a coded payment of that day is still waiting in the batch.
            pending.add(QStringLiteral("Payment"), paid + QLatin1Char('|') + code);
            pending.add(QStringLiteral("PaidOn"), paid);
        }
        PreparedRow p;
        p.line = line;
        // Preset fields, under the table's own spelling; a field it lacks is left out.
        auto preset = [&](const char* field, const QVariant& value) {
            const QString f = t.byLower.value(QString::fromLatin1(field).toLower());
            if (!f.isEmpty())
                p.values.set(f, value);
        };
        // The presets go in before the loop over the cells. RowValues::set replaces the value of a
        // field already present, so a cell for the same field wins over its preset.
        if (consumption) {
            preset("CustomerCode", parentCode);
            preset("Customer", cell(row, parentNameCol));
            preset("InOutType", -1);
            preset("OrderCaption", QStringLiteral("会员消费"));
            preset("OrderType", 46);
        } else {
            preset("OrderNo", 0);
        }
        for (const QString& field : t.order) {
            const QString lower = field.toLower();
            const int col = column(in, field);
            QVariant v;
            if (lower == QLatin1String("id")) {
                // Only a place for the id, which the batch's callback replaces. It also puts the
                // field at the same position in every row.
                v = 0;
            } else if (lower == QLatin1String("objid")) {
                v = parentId;
            } else if (lower == QLatin1String("groupid")) {
                v = o.groupId;
            } else if (lower == QLatin1String("code")) {
                // An empty code is still put into the row, and the flag tells the callback to
                // replace it once the id is known.
                p.codeFromId = code.isEmpty();
                v = code;
            } else if (lower == QLatin1String("name")) {
                if (col < 0)
                    continue;
                v = name;
            } else if (col >= 0) {
                v = ConvertCell(cell(row, col), t.info.value(lower).kind, false, true);
            } else {
                continue;
            }
            // A value that does not fit is not set. A preset for the same field then stays in
            // force; without one, the field is not part of the insert.
            if (takes(t.info.value(lower), field, captionOf(in, col, field), v, line, procName, out))
                p.values.set(field, v);
        }
        if (const QString missing = missingField(needs, row, p); !missing.isEmpty()) {
            refuseRow(procName, line, missing + QStringLiteral("不能为空，该行没有导入"), out);
            continue;
        }
        pending.add(QStringLiteral("Name"), name);
        pending.add(QStringLiteral("Code"), code);
        batch.Add(std::move(p));
        // Leaves the loop instead of returning, because payments stored by earlier batches still
        // need the members' totals recounted below.
        if (batch.Pending() >= std::max(1, o.rowsPerCommit) && !write()) {
            stopped = true;
            break;
        }
    }
    // After a stop no further write is tried. Otherwise the remaining rows go in here, and a
    // failure of this last batch counts as a stop as well.
    if (!stopped && !write())
        stopped = true;
    // The ids are handed out in the order the parents were first met, also when the import stopped
    // early.
    for (const auto& [id, memberCode] : touched)
        out.parentIds << id;
    // Member totals follow member payments only, and only members'; also
    // after a stop, for the payments that were stored.
    if ((!stopped || out.saved > 0) && o.groupTable.compare(QLatin1String("Member"), Qt::CaseInsensitive) == 0) {
        // The table chosen here names which totals to recount, and a table without parent totals
        // is passed over. A recount that fails is logged under the member's code and does not hold
        // up the others or undo the import.
        const QString totalsTable = consumption ? QStringLiteral("JXC_IOCK") : QStringLiteral("Mem_Pay");
        if (forms::HasParentTotals(totalsTable))
            for (const auto& [id, memberCode] : touched)
                if (!forms::UpdateParentTotals(nullptr, totalsTable, id, 0, &conn))
                    WriteErrLog(kSource, QStringLiteral(".") + procName, memberCode, conn.LastErrorText());
    }
    // batchWritten has already shown how far the import came, so a stopped run skips the success
    // summary and the lists of unknown parents and repeated codes. The caller still finds both
    // lists in the outcome.
    if (stopped)
        return out;
    takeBatchRefusals(batch, out);
    msgbox::Info(SummaryText(out));
    // Rows with an unknown parent are not in the refused count of the summary, so they get a
    // message of their own, and so do the payments found to exist already.
    if (!out.unknownParents.isEmpty())
        msgbox::Warn(QStringLiteral("以下") + captionOf(in, parentCodeCol, QStringLiteral("编码"))
                     + QStringLiteral("在系统中不存在，相应的行没有导入：\r") + out.unknownParents.join(QStringLiteral("，")));
    if (!out.duplicates.isEmpty())
        msgbox::Warn(QStringLiteral("以下编码已经存在，不能重新导入：\r") + out.duplicates.join(QStringLiteral("，")));
    return out;
}

}  // namespace exchange
