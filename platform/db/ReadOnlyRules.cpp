#include "platform/db/ReadOnlyRules.h"

#include "platform/db/Connection.h"

#include <QSet>

#include <sqlite3.h>

namespace db {

bool ReadFunctionAllowed(const QString& name)
{
    static const QSet<QString> allowed{
        // text and values
        QStringLiteral("abs"), QStringLiteral("char"), QStringLiteral("coalesce"), QStringLiteral("concat"),
        QStringLiteral("concat_ws"), QStringLiteral("format"), QStringLiteral("glob"), QStringLiteral("hex"),
        QStringLiteral("ifnull"), QStringLiteral("iif"), QStringLiteral("instr"), QStringLiteral("length"),
        QStringLiteral("like"), QStringLiteral("lower"), QStringLiteral("ltrim"), QStringLiteral("max"),
        QStringLiteral("min"), QStringLiteral("nullif"), QStringLiteral("octet_length"), QStringLiteral("printf"),
        QStringLiteral("quote"), QStringLiteral("random"), QStringLiteral("replace"), QStringLiteral("round"),
        QStringLiteral("rtrim"), QStringLiteral("sign"), QStringLiteral("soundex"), QStringLiteral("substr"),
        QStringLiteral("substring"), QStringLiteral("trim"), QStringLiteral("typeof"), QStringLiteral("unhex"),
        QStringLiteral("unicode"), QStringLiteral("upper"),
        // dates
        QStringLiteral("date"), QStringLiteral("time"), QStringLiteral("datetime"), QStringLiteral("julianday"),
        QStringLiteral("unixepoch"), QStringLiteral("strftime"), QStringLiteral("timediff"),
        QStringLiteral("current_date"), QStringLiteral("current_time"), QStringLiteral("current_timestamp"),
        // sums
        QStringLiteral("avg"), QStringLiteral("count"), QStringLiteral("group_concat"), QStringLiteral("string_agg"),
        QStringLiteral("sum"), QStringLiteral("total"),
        // windows
        QStringLiteral("row_number"), QStringLiteral("rank"), QStringLiteral("dense_rank"),
        QStringLiteral("percent_rank"), QStringLiteral("cume_dist"), QStringLiteral("ntile"), QStringLiteral("lag"),
        QStringLiteral("lead"), QStringLiteral("first_value"), QStringLiteral("last_value"),
        QStringLiteral("nth_value"),
        // numbers
        QStringLiteral("acos"), QStringLiteral("acosh"), QStringLiteral("asin"), QStringLiteral("asinh"),
        QStringLiteral("atan"), QStringLiteral("atan2"), QStringLiteral("atanh"), QStringLiteral("ceil"),
        QStringLiteral("ceiling"), QStringLiteral("cos"), QStringLiteral("cosh"), QStringLiteral("degrees"),
        QStringLiteral("exp"), QStringLiteral("floor"), QStringLiteral("ln"), QStringLiteral("log"),
        QStringLiteral("log10"), QStringLiteral("log2"), QStringLiteral("mod"), QStringLiteral("pi"),
        QStringLiteral("pow"), QStringLiteral("power"), QStringLiteral("radians"), QStringLiteral("sin"),
        QStringLiteral("sinh"), QStringLiteral("sqrt"), QStringLiteral("tan"), QStringLiteral("tanh"),
        QStringLiteral("trunc")};
    return allowed.contains(name.toLower());
}

int ReadOnlyAuthorizer(void* refusal, int action, const char*, const char* arg2, const char*, const char*)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        if (ReadFunctionAllowed(QString::fromUtf8(arg2)))
            return SQLITE_OK;
        break;
    default:
        break;
    }
    auto* r = static_cast<ReadOnlyRefusal*>(refusal);
    if (r->action == 0) {
        r->action = action;
        if (action == SQLITE_FUNCTION)
            r->function = QString::fromUtf8(arg2);
    }
    return SQLITE_DENY;
}

QString ReadOnlyRefusalText(const ReadOnlyRefusal& refusal)
{
    switch (refusal.action) {
    case SQLITE_FUNCTION:
        return QStringLiteral("只能读取数据的语句调用了不允许调用的函数 %1()，没有执行").arg(refusal.function);
    case SQLITE_ATTACH:
        return Connection::WriteRefusedText() + QStringLiteral(" (ATTACH)");
    case SQLITE_DETACH:
        return Connection::WriteRefusedText() + QStringLiteral(" (DETACH)");
    case SQLITE_PRAGMA:
        return Connection::WriteRefusedText() + QStringLiteral(" (PRAGMA)");
    default:
        return Connection::WriteRefusedText() + QStringLiteral(" (写入)");
    }
}

}  // namespace db
