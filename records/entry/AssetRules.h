#pragma once
// The asset rules of the equipment record types. After the record entry window
// has written an equipment record (and inside the same transaction) the rule of
// its layout brings the assets it lists up to date; the equipment routines that
// compute their statistics and plans plug themselves in here, so that the
// entry window does not depend on them.

#include <QString>

#include <functional>

namespace db {
class Connection;
class Recordset;
}
namespace forms {
class ControlItems;
}
namespace grid {
class Grid;
}

namespace records {

// What a rule reads of the saved record.
struct AssetSave {
    int layoutId = 0;
    int parentId = 0;   // the asset of the single-asset layouts (6003, 6060)
    int relId = 0;      // the plan the record was made from
    int recordId = 0;   // the saved record
    QString tableName;  // the record table
    forms::ControlItems* items = nullptr;  // the head fields
    grid::Grid* lines = nullptr;           // the child lines
    db::Recordset* record = nullptr;       // the saved record
    db::Connection* conn = nullptr;
    // Scrapping (6074): the user agreed to take the scrapped assets out of the
    // asset list; `skip` when the user declined, which leaves every asset alone.
    bool removeScrapped = false;
    bool skip = false;
    QString error;  // why the rule failed
};

struct AssetHooks {
    // The running hours of the asset summed over its running records, leaving
    // the running record `leaveOut` out (0: none).
    std::function<double(int equipId, int year, int month, int leaveOut)> runningHours;
    // The rule of the layout; false (with `error`) when a statement failed.
    std::function<bool(AssetSave&)> calcProp;
};
AssetHooks& assetHooks();

// The layouts whose saves change assets.
bool HasAssetRule(int layoutId);

}  // namespace records
