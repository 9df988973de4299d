#pragma once
// What a front-desk window saw of its guest bills when it loaded them: each
// stay bill's head and the consumption lines. A step writes over the bills
// only as it saw them.

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace mdlHotel {

inline const QString kStayChanged = QStringLiteral("该账单打开后已被修改，请关闭窗口后重新打开！");

class StayStamp {
public:
    enum class Seen { Same, Changed, Failed };

    // Reads the guest bills as they are stored now; false (logged) when they
    // cannot be read, and the stamp is then empty.
    bool Take(db::Connection& conn, const QStringList& billCodes);
    // Inside the step's transaction: the stay bills are locked (a server
    // holds them to the commit) and read again. An empty stamp holds.
    Seen Holds(db::Connection& conn) const;
    bool IsEmpty() const { return mBills.isEmpty(); }

private:
    QStringList mBills;  // sorted, one each
    QString mSeen;
};

}  // namespace mdlHotel
