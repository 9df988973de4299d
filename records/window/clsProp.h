#pragma once
// One property tab of the records window, read from a row of TabPropM (main
// tabs) or TabPropInfo (extra tabs) of the system database.

#include <QList>
#include <QString>

#include <memory>

namespace db {
class Connection;
}

namespace records {

struct clsProp {
    int ID = 0;
    int TabIndex = 0;
    QString TabCaption;
    int TabData = 0;
    bool TabVisible = false;
    int GridType = 0;
    bool HasToolBar = false;
    int GridChild = 0;
    QString TableName;
    QString ChildTableName;
    QString ViewName;
    int GridChildWidth = 0;
    int ControlType = 0;
    int OrderType = 0;

    // Position digits followed by "K".
    QString Key() const { return QString::number(TabIndex) + QLatin1Char('K'); }
};

using PropList = QList<std::shared_ptr<clsProp>>;

// The tabs of a record kind in OrderNo order: table "TabPropM" or
// "TabPropInfo"; objId 1 or more: only the extra tabs of that main tab.
// An empty column reads as 0 or the empty text.
PropList ReadPropTabs(db::Connection& sys, const QString& table, int softId, int objId = 0);

}  // namespace records
