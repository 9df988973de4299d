#pragma once
// An account set as the release before leaves it, made from a new one: its
// version, stock views that do not count front-desk consumption, stored
// stock that never counted it, the older default rights, and users without
// rights rows of their own. And what the upgrade of such a set must give.

#include "data/AccountUpgrade.h"
#include "platform/db/Connection.h"
#include "startup/SchemaCheck.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QVariant>

namespace releasebefore {

inline void Run(db::Connection& c, const QStringList& statements)
{
    for (const QString& sql : statements)
        EXPECT_TRUE(c.Execute(sql)) << sql.toStdString() << ": " << c.LastErrorText().toStdString();
}

// Functions whose default right this release withholds.
inline const char kWithheld[] = "1245, 1247, 1248, 1266, 1279, 1293, 1359, 1363";

// G01 received 34 into 门店仓 and 4 of it consumed at the front desk: the
// ledger says 30, the stored stock 34. G02, stored at 9 beside a ledger of
// 10, is touched by no consumption. User 901 has no rights rows, user 902
// is denied backup (1247) by a row of their own.
inline void Make(db::Connection& c)
{
    Run(c, {QStringLiteral("UPDATE Sys_DBInfo SET DBVer = 13"),
            QStringLiteral("UPDATE Sys_Roles SET PermString = 'AAAAAAAXXX' WHERE ID IN (%1)").arg(QLatin1String(kWithheld)),
            QStringLiteral("INSERT INTO Sys_Users (ID, Name, Pwd, ParentID, IsGroup, OrderNo) VALUES "
                           "(901, '收银员', '', 1, 0, 2), (902, '库管', '', 1, 0, 3)"),
            QStringLiteral("INSERT INTO Sys_Permission (UserID, RoleID, PermString) VALUES (902, 1247, 'XXXXXXXXXX')"),
            QStringLiteral("INSERT INTO Pub_CJB (ID, Code, Name) VALUES (9001, 'G01', '钛架'), (9002, 'G02', '镜布')"),
            QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, OrderType, BillDate, InCK, InOutType) "
                           "VALUES (9001, 'RK9001', 31, '2026-01-02 09:00:00', '门店仓', 1)"),
            QStringLiteral("INSERT INTO JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, CLName, CKName, IOType, Amount, "
                           "CostPrice, Price) VALUES (9001, 'RK9001', 1, 'G01', '钛架', '门店仓', 1, 34, 50, 50), "
                           "(9002, 'RK9001', 2, 'G02', '镜布', '门店仓', 1, 10, 5, 5)"),
            QStringLiteral("INSERT INTO JXC_CKCJB (CKName, CLCode, Amount, GG) VALUES "
                           "('门店仓', 'G01', 34, '1'), ('门店仓', 'G02', 9, '1')"),
            QStringLiteral("INSERT INTO Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, CKName, MtlType, Amount) "
                           "VALUES (9001, 'KD9001', 1, 'G01', '钛架', '门店仓', 0, 4)"),
            // Indexes the release before did not have.
            QStringLiteral("DROP INDEX ix_Hotel_BKKD_BillCode"), QStringLiteral("DROP INDEX ix_JXC_IOCK_PartyTotals"),
            QStringLiteral("DROP INDEX ix_JXC_SFB_PartyTotals"),
            // The stock views of the release before: stock-bill lines only.
            QStringLiteral("DROP VIEW v_cjIO"), QStringLiteral("DROP VIEW v_cjkc"),
            QStringLiteral("CREATE VIEW v_cjkc AS SELECT L.CKName, L.CLCode, L.IOType, L.Amount, L.BillCode "
                           "FROM JXC_IOCKCJB L"),
            QStringLiteral("CREATE VIEW v_cjIO AS SELECT L.ID, L.CKName, L.CLCode, L.IOType, L.Amount, L.BillCode "
                           "FROM JXC_IOCKCJB L")});
}

inline QString Text(db::Connection& c, const QString& sql) { return c.Scalar(sql).toString(); }

// The stored stock and the ledger of the goods in 门店仓, "stored|ledger".
inline QString Stock(db::Connection& c, const char* code)
{
    const QString where = QStringLiteral(" WHERE CKName = '门店仓' AND CLCode = '%1'").arg(QLatin1String(code));
    return QString::number(c.Scalar(QStringLiteral("SELECT Amount FROM JXC_CKCJB") + where).toDouble()) + QLatin1Char('|')
         + QString::number(c.Scalar(QStringLiteral("SELECT SUM(Amount * IOType) FROM v_cjkc") + where).toDouble());
}

// A user's own right for the function, empty without a row.
inline QString Own(db::Connection& c, int user, int role)
{
    return c.Scalar(QStringLiteral("SELECT PermString FROM Sys_Permission WHERE UserID = ? AND RoleID = ?"), {user, role})
        .toString();
}

// What Make left, upgraded: the version, the stock, the rights, the schema.
inline void ExpectUpgraded(db::Connection& c)
{
    EXPECT_EQ(data::AccountSetVersion(c), data::kAccountDBVer);
    EXPECT_EQ(Stock(c, "G01"), QStringLiteral("30|30"));
    EXPECT_EQ(Stock(c, "G02"), QStringLiteral("9|10"));
    // Users keep what the older defaults gave them; a row of their own stands.
    EXPECT_EQ(Own(c, 901, 1247), QStringLiteral("AAAAAAAXXX"));
    EXPECT_EQ(Own(c, 901, 1245), QStringLiteral("AAAAAAAXXX"));
    EXPECT_EQ(Own(c, 902, 1247), QStringLiteral("XXXXXXXXXX"));
    EXPECT_EQ(Own(c, 902, 1359), QStringLiteral("AAAAAAAXXX"));
    EXPECT_EQ(Own(c, 901, 1221), QString());  // a default that did not change
    // A user made now starts with the new defaults.
    EXPECT_EQ(Text(c, QStringLiteral("SELECT PermString FROM Sys_Roles WHERE ID = 1247")), QStringLiteral("XXXXXXXXXX"));
    EXPECT_EQ(Text(c, QStringLiteral("SELECT PermString FROM Sys_Roles WHERE ID = 1245")), QStringLiteral("AAAAAXAXXX"));
    // Every row kept.
    EXPECT_EQ(Text(c, QStringLiteral("SELECT COUNT(*) FROM Hotel_XFMX")), QStringLiteral("1"));
    EXPECT_EQ(Text(c, QStringLiteral("SELECT COUNT(*) FROM JXC_IOCKCJB")), QStringLiteral("2"));
    EXPECT_EQ(Text(c, QStringLiteral("SELECT COUNT(*) FROM JXC_CKCJB WHERE CLCode IN ('G01', 'G02')")), QStringLiteral("2"));
    QString difference;
    EXPECT_TRUE(startup::SchemaDifference(c, difference));
    EXPECT_EQ(difference, QString());
}

}  // namespace releasebefore
