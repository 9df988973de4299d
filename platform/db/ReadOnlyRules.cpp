/*
 * Decides what a reading statement may do, and bounds what one printf call may cost. SQLite calls
 * the authorizer for each action while it prepares a statement; the first refusal is kept in the
 * caller's ReadOnlyRefusal, from which the message is made afterwards. The bounded printf works
 * while a statement runs: it scans the format for a huge %c repeat, then passes the arguments to
 * the library's own printf on a private database in memory. That second database is needed because
 * the connection's own printf and format names are taken over by the replacement.
 */
#include "platform/db/ReadOnlyRules.h"

#include "platform/db/Connection.h"

#include <QByteArray>
#include <QSet>

#include <sqlite3.h>

#include <vector>

namespace db {

// A list of what is allowed, not of what is forbidden: a function that is not named here, such as
// load_extension, is refused until it is added. Entries must be in lower case, because the name is
// lowered before the lookup.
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

// SQLite passes a function's name as the second text argument, and the action code tells what the
// arguments mean. SQLITE_DENY makes the whole prepare fail, so a refused statement never starts to
// run.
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
    // Action 0 means that nothing was refused yet, so the caller needs a fresh ReadOnlyRefusal for
    // each statement; otherwise an earlier refusal would stay and be reported for a later one.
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
    // Every other refused action is reported as a write, whether it is an INSERT, a DROP TABLE or
    // a transaction command.
    default:
        return Connection::WriteRefusedText() + QStringLiteral(" (写入)");
    }
}

namespace {

// The most times a %c may repeat its character.
constexpr int kMaxRepeat = 1 << 20;

// Whether a %c of the call printf(format, ...) repeats its character more
// than kMaxRepeat times, the format read as the library reads it.
bool repeatsTooOften(int argc, sqlite3_value** argv)
{
    // The scan has to follow the library's reading step by step. If it took one argument more or
    // less, a later * would read its precision from the wrong place and the bound would be checked
    // against the wrong number.
    const auto* fmt = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    int used = 1;
    // Argument 0 is the format, so the values start at 1. An argument that is not there counts as
    // 0.
    const auto intArg = [&]() -> int { return used < argc ? static_cast<int>(sqlite3_value_int64(argv[used++])) : 0; };
    for (; fmt && *fmt; ++fmt) {
        if (*fmt != '%')
            continue;
        char c = *++fmt;
        if (c == 0)
            break;
        int precision = -1;
        // Reads flags, width and precision until c holds the conversion character. A case that
        // breaks moves on to the next character below; one that continues with done set has
        // already placed c.
        for (bool done = false; !done;) {
            switch (c) {
            case '-': case '+': case ' ': case '#': case '!': case '0': case ',':
                break;
            case 'l':
                c = *++fmt;
                if (c == 'l')
                    c = *++fmt;
                done = true;
                continue;
            case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
                while ((c = *++fmt) >= '0' && c <= '9') {
                }
                // A width does not repeat the character, so its digits are only skipped. In
                // "%5.3c" the digits end at the dot; stepping back lets the shared step below land
                // on the dot again, and the precision is then read as 3.
                if (c != '.' && c != 'l') {
                    done = true;
                    continue;
                }
                --fmt;
                break;
            case '*':
                // The width itself is not used, but it takes up an argument, and the ones after it
                // must still line up.
                intArg();
                if ((c = fmt[1]) != '.' && c != 'l') {
                    c = *++fmt;
                    done = true;
                    continue;
                }
                break;
            case '.': {
                c = *++fmt;
                if (c == '*') {
                    precision = intArg();
                    // A negative precision from an argument counts by its size: -5 repeats 5
                    // times. The lowest int has no positive counterpart, so it becomes -1, which
                    // is no precision.
                    if (precision < 0)
                        precision = precision >= -2147483647 ? -precision : -1;
                    c = *++fmt;
                } else {
                    // Unsigned, so that a long run of digits wraps round instead of overflowing:
                    // 4294967301 becomes 5. The mask then keeps the result from being negative.
                    unsigned px = 0;
                    for (; c >= '0' && c <= '9'; c = *++fmt)
                        px = px * 10 + static_cast<unsigned>(c - '0');
                    precision = static_cast<int>(px & 0x7fffffff);
                }
                if (c == 'l') {
                    --fmt;
                    break;
                }
                done = true;
                continue;
            }
            default:
                done = true;
                continue;
            }
            c = *++fmt;
            if (c == 0)
                return false;
        }
        // The format ended inside a conversion. Leaving here keeps the outer loop from stepping
        // past the closing zero.
        if (c == 0)
            break;
        // "%.2000000c" is over the bound of 1048576 and is refused; "%.1048576c" still passes.
        // Other conversions may have any precision here, as the length limit bounds them.
        if (c == 'c' && precision > kMaxRepeat)
            return true;
        // Each conversion takes one argument but %% and %n; the library ends
        // at one it does not know.
        if (QByteArray("diouxXpfeEgGcszqQwr").contains(c))
            ++used;
        else if (c != '%' && c != 'n')
            return false;
    }
    return false;
}

// The library's printf on a database in memory of its own: one prepared
// call per count of arguments.
class Printer {
public:
    // The statements go first: sqlite3_close refuses to close a database that still has prepared
    // statements. Finalizing a null entry does nothing.
    ~Printer()
    {
        for (sqlite3_stmt* call : mCalls)
            sqlite3_finalize(call);
        sqlite3_close(mDb);
    }
    sqlite3_stmt* call(int argc, int lengthLimit)
    {
        if (!mDb && sqlite3_open_v2(":memory:", &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            return nullptr;
        // Set on every call, since the limit of the connection that asks may have changed since
        // the last one.
        sqlite3_limit(mDb, SQLITE_LIMIT_LENGTH, lengthLimit);
        if (static_cast<size_t>(argc) < mCalls.size() && mCalls[argc])
            return mCalls[argc];
        // The text starts with a mark, so that no text (NULL) tells that it went past the bound.
        QByteArray sql = "SELECT printf('x' || ?1";
        // For three arguments the text becomes SELECT printf('x' || ?1,?2,?3).
        for (int i = 2; i <= argc; ++i)
            sql += ",?" + QByteArray::number(i);
        sql += ')';
        sqlite3_stmt* call = nullptr;
        if (sqlite3_prepare_v2(mDb, sql.constData(), -1, &call, nullptr) != SQLITE_OK)
            return nullptr;
        // The place in the list is the count of arguments, so counts not yet used stay null and
        // are prepared when first asked for.
        if (mCalls.size() <= static_cast<size_t>(argc))
            mCalls.resize(argc + 1, nullptr);
        mCalls[argc] = call;
        return call;
    }

private:
    sqlite3* mDb = nullptr;
    std::vector<sqlite3_stmt*> mCalls;
};

void boundedPrintf(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc < 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(context);
    if (repeatsTooOften(argc, argv))
        return sqlite3_result_error_toobig(context);
    auto* printer = static_cast<Printer*>(sqlite3_user_data(context));
    // A limit of -1 changes nothing and returns the present one, so the private database gets the
    // same bound on length.
    sqlite3_stmt* call = printer->call(argc, sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LENGTH, -1));
    if (!call)
        return sqlite3_result_error_nomem(context);
    for (int i = 0; i < argc; ++i)
        sqlite3_bind_value(call, i + 1, argv[i]);
    if (sqlite3_step(call) != SQLITE_ROW) {
        // The code is read before the reset below, from the private database, where the failure
        // happened.
        sqlite3_result_error_code(context, sqlite3_errcode(sqlite3_db_handle(call)));
    } else if (sqlite3_column_type(call, 0) == SQLITE_NULL) {
        sqlite3_result_error_toobig(context);
    } else {
        // An empty text is none, as the library gives it.
        const int bytes = sqlite3_column_bytes(call, 0);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(call, 0));
        // The count includes the leading mark: "xabc" has 4 bytes, and 3 are returned from the
        // second on. SQLITE_TRANSIENT makes SQLite copy them, because the reset below ends the
        // life of the text.
        if (bytes <= 1)
            sqlite3_result_null(context);
        else
            sqlite3_result_text(context, text + 1, bytes - 1, SQLITE_TRANSIENT);
    }
    // The statement is used again for the next call with as many arguments. It must be reset
    // before new values can be bound, and clearing lets go of the old ones.
    sqlite3_reset(call);
    sqlite3_clear_bindings(call);
}

}  // namespace

bool InstallBoundedPrintf(sqlite3* db)
{
    // Both names share one Printer. Only the registration of printf carries the deleter, so it is
    // freed once. SQLite also calls that deleter when the registration itself fails, which is why
    // the early return frees nothing.
    auto* printer = new Printer;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    if (sqlite3_create_function_v2(db, "printf", -1, flags, printer, &boundedPrintf, nullptr, nullptr,
                                   [](void* p) { delete static_cast<Printer*>(p); })
        != SQLITE_OK)
        return false;
    return sqlite3_create_function_v2(db, "format", -1, flags, printer, &boundedPrintf, nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace db
