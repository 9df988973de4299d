/*
 * Sorts a failed database operation into one kind of refusal and gives the Chinese sentence a
 * person reads for it. RefusalOf picks the code table, SQLite result codes or SQLSTATE texts, and
 * RefusalWords turns the kind it returns into words. No state is kept between calls, and a code
 * that neither table knows ends as Other, not None.
 */
#include "platform/db/Refusal.h"

#include <sqlite3.h>

namespace db {

namespace {

Refusal fileRefusal(int code)
{
    // Constraint failures share one low byte, so the whole extended code has to be compared before
    // it is masked: 2067 (unique) and 1299 (not null) both end in 19.
    switch (code) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID: return Refusal::Taken;
    case SQLITE_CONSTRAINT_NOTNULL: return Refusal::Required;
    case SQLITE_TOOBIG: return Refusal::TooLong;
    case SQLITE_MISMATCH:
    case SQLITE_CONSTRAINT_DATATYPE:
    case SQLITE_RANGE: return Refusal::OutOfRange;
    case SQLITE_CONSTRAINT_FOREIGNKEY: return Refusal::Related;
    case SQLITE_CONSTRAINT_CHECK: return Refusal::Check;
    case SQLITE_FULL: return Refusal::DiskFull;
    default: break;
    }
    // The low byte is the primary code, so extended forms without a case above still find their
    // kind: 1032 & 0xff is 8, SQLITE_READONLY.
    switch (code & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: return Refusal::ReadOnly;
    case SQLITE_FULL: return Refusal::DiskFull;
    default: return Refusal::Other;
    }
}

Refusal serverRefusal(const QString& state)
{
    if (state == QLatin1String("23505"))
        return Refusal::Taken;
    if (state == QLatin1String("23502"))
        return Refusal::Required;
    // Must come before the test for class 22 below, which would turn 22001 into OutOfRange.
    if (state == QLatin1String("22001"))
        return Refusal::TooLong;
    if (state == QLatin1String("23503") || state == QLatin1String("23001"))
        return Refusal::Related;
    if (state == QLatin1String("23514"))
        return Refusal::Check;
    if (state == QLatin1String("42501") || state == QLatin1String("25006"))
        return Refusal::ReadOnly;
    if (state == QLatin1String("53100"))
        return Refusal::DiskFull;
    // Data exceptions: numbers, dates and texts a column cannot take.
    if (state.startsWith(QLatin1String("22")))
        return Refusal::OutOfRange;
    return Refusal::Other;
}

}  // namespace

Refusal RefusalOf(const QString& code, bool server)
{
    if (code.isEmpty())
        return Refusal::Other;
    if (server)
        return serverRefusal(code);
    bool ok = false;
    const int number = code.toInt(&ok);
    // Text that is not a whole number leaves ok false and gives Other.
    return ok ? fileRefusal(number) : Refusal::Other;
}

QString RefusalWords(Refusal kind)
{
    switch (kind) {
    case Refusal::None: return {};
    case Refusal::Taken: return QStringLiteral("已经有相同编号（或名称）的记录，不能重复！");
    case Refusal::Required: return QStringLiteral("有必须填写的内容没有填写！");
    case Refusal::TooLong: return QStringLiteral("输入的内容太长，超出了允许的长度！");
    case Refusal::OutOfRange: return QStringLiteral("输入的内容超出了允许的范围或者格式不正确！");
    case Refusal::Related: return QStringLiteral("相关联的资料不存在或者仍在被其他记录使用！");
    case Refusal::Check: return QStringLiteral("输入的内容不符合要求！");
    case Refusal::ReadOnly: return QStringLiteral("没有修改数据的权限，或者数据库只能读取！");
    case Refusal::DiskFull: return QStringLiteral("磁盘空间不足，数据没有保存！");
    case Refusal::Other: break;
    }
    // Reached by Other, and by a kind added to the enum without a case above.
    return QStringLiteral("数据库没有完成这次操作！");
}

}  // namespace db
