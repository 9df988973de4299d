/*
 * Calls windows' methods by name with loosely typed arguments, as code does that knows a window
 * only as a QObject. PickerOwner has invokable methods and a result property and notes in `seen`
 * what reached it; Plain has neither and stands for a window that does not take part. The tests go
 * from the bare call and its status, through the calls that tolerate a missing method, to the
 * reading of a window's result. Both classes use Q_OBJECT in a source file, so its moc output is
 * included at the end.
 */
#include "platform/db/Connection.h"
#include "shell/WindowProtocol.h"

#include <gtest/gtest.h>
#include <QDialog>
#include <QLatin1Char>
#include <QString>
#include <QVariant>

namespace {

class PickerOwner : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int ModalResult MEMBER ModalResult)
public:
    // Answers false for a kind of 0 or less, which lets a refusal by the window be told from a
    // call that never arrived.
    Q_INVOKABLE bool Init(int kind, const QString& table, db::Connection* conn, QWidget* parent)
    {
        seen = QStringLiteral("%1|%2|%3|%4")
                   .arg(kind)
                   .arg(table)
                   .arg(conn ? conn->Database : QStringLiteral("none"))
                   .arg(parent ? parent->objectName() : QStringLiteral("none"));
        return kind > 0;
    }
    Q_INVOKABLE void SetControlText(const QString& field, const QString& text) { seen = field + QLatin1Char('=') + text; }
    Q_INVOKABLE int Count(double a, double b) { return int(a + b); }

    QString seen;
    int ModalResult = 2;
};

class Plain : public QWidget {
    Q_OBJECT
public:
    // An ordinary member, not a property, so it cannot be read by name.
    int mRet = 1;
};

TEST(WindowProtocol, CallsByNameConvertingArguments)
{
    PickerOwner w;
    QWidget parent;
    parent.setObjectName(QStringLiteral("dlgOrder"));
    db::Connection conn;
    conn.Database = QStringLiteral("shop01");

    // Arguments are converted both ways, "12" to a number and 7 to text, and an empty QVariant
    // becomes a null pointer. A plain QObject where a QWidget is wanted is a bad argument, while
    // two arguments for a method of four count as no such method.
    struct Case {
        QVariantList args;
        shell::CallStatus status;
        QString seen;
    };
    const QList<Case> cases = {
        {{3, QStringLiteral("Pub_TypeDetail"), QVariant::fromValue(&conn), shell::ObjectArg(&parent)},
         shell::CallStatus::Done, QStringLiteral("3|Pub_TypeDetail|shop01|dlgOrder")},
        {{QStringLiteral("12"), 7, QVariant(), QVariant()}, shell::CallStatus::Done, QStringLiteral("12|7|none|none")},
        {{1, QString(), QVariant(), shell::ObjectArg(new QObject(&w))}, shell::CallStatus::BadArguments, {}},
        {{1, QString(), QStringLiteral("not a connection"), QVariant()}, shell::CallStatus::BadArguments, {}},
        {{1, QString()}, shell::CallStatus::NoMethod, {}},
    };
    for (const Case& c : cases) {
        // Cleared each round, so an empty text afterwards proves that a refused call never entered
        // Init.
        w.seen.clear();
        EXPECT_EQ(shell::CallMethod(&w, "Init", c.args), c.status) << c.args.size();
        EXPECT_EQ(w.seen, c.seen);
    }
    QVariant sum;
    // The integer 2 is widened to double; 1.5 + 2 is 3.5, which Count cuts to 3.
    EXPECT_EQ(shell::CallMethod(&w, "Count", {1.5, 2}, &sum), shell::CallStatus::Done);
    EXPECT_EQ(sum.toInt(), 3);
    EXPECT_EQ(shell::CallMethod(nullptr, "Init"), shell::CallStatus::NoMethod);
}

TEST(WindowProtocol, PickersPassOverAWindowWithoutTheMethod)
{
    PickerOwner owner;
    Plain plain;
    EXPECT_TRUE(shell::CallIfPresent(&owner, "SetControlText", {QStringLiteral("Vender"), QStringLiteral("明光眼镜")}));
    EXPECT_EQ(owner.seen, QStringLiteral("Vender=明光眼镜"));
    EXPECT_FALSE(shell::CallIfPresent(&plain, "SetControlText", {QStringLiteral("Vender"), QStringLiteral("x")}));
    EXPECT_FALSE(shell::CallIfPresent(&owner, "InsertMtl", {}));
    EXPECT_FALSE(shell::CallIfPresent(nullptr, "InsertMtl", {}));
    EXPECT_TRUE(shell::HasMethod(&owner, "Init", 4));
    EXPECT_FALSE(shell::HasMethod(&owner, "Init", 2));
}

TEST(WindowProtocol, InitResultAndWindowResult)
{
    PickerOwner w;
    QString why;
    EXPECT_TRUE(shell::CallInit(&w, "Init", {1, QString(), QVariant(), QVariant()}, &why));
    EXPECT_TRUE(why.isEmpty());
    EXPECT_FALSE(shell::CallInit(&w, "Init", {0, QString(), QVariant(), QVariant()}, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(shell::CallInit(&w, "InitEx", {}, &why));
    // A method that returns nothing counts as success.
    EXPECT_TRUE(shell::CallInit(&w, "SetControlText", {QString(), QString()}));

    EXPECT_EQ(shell::WindowResult(&w), 2);
    w.ModalResult = 1;
    EXPECT_EQ(shell::WindowResult(&w), 1);
    Plain plain;  // no result property
    // The answer is 2 although mRet is 1: without a property the result falls back to 2.
    EXPECT_EQ(shell::WindowResult(&plain), 2);
    // Sets a dynamic property, which WindowResult then reads like a declared one.
    plain.setProperty("Modal", 1);
    EXPECT_EQ(shell::WindowResult(&plain), 1);
}

}  // namespace

#include "WindowProtocolTest.moc"
