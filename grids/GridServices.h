#pragma once
// What the grid routines need of the subsystems around them: the main
// window's progress display, the account-set options, the drop-down
// definitions and size groups of the open account set, and a way to read the
// record id and set the order number of the objects that rows carry. The
// program fills these in at start; left empty, progress shows nowhere,
// options are read straight from the open account set, and no drop-down
// definition or size group is known.

#include "foundation/CalcParm.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace grid {
class Grid;
}

namespace grids {

struct Services {
    std::function<void(const QString& text)> progressOn;
    std::function<void(int percent)> progressValue;
    std::function<void()> progressOff;
    // The account-set option with that code, or the default.
    std::function<QString(const QString& code, const QString& def)> parmValue;
    // The account set's drop-down definition of a lower-case list code (null
    // when none), and the list text of a definition: "|" then "|" + name per entry.
    std::function<clsCalcParm*(const QString& code)> dropDownDef;
    std::function<QString(const QString& code, const QString& table, const QString& key)> typeDetailList;
    // The sizes of a size group in their order; nothing when the group is unknown.
    std::function<std::optional<QList<clsCalcParm>>(int sizeGroupId)> sizeGroup;
};

Services& services();

void ProgressOn(const QString& text);
void ProgressValue(int percent);
void ProgressOff();
// Shows the progress display and turns it off when the guard goes, on every exit.
class ProgressGuard {
public:
    explicit ProgressGuard(const QString& text) { ProgressOn(text); }
    ~ProgressGuard() { ProgressOff(); }
    ProgressGuard(const ProgressGuard&) = delete;
    ProgressGuard& operator=(const ProgressGuard&) = delete;
};

// The account-set option; without a hook, Pub_ParmSet of gDbAdo is read.
QString ParmValue(const QString& code, const QString& def);

// Objects in a row's data slot that stand for a record (goods lines): their
// record id and order number. The owner of the type registers it once:
//   grids::RegisterRowRecord<clsMtl>();
struct RowRecordAccess {
    std::function<qint64(const QVariant&)> id;
    std::function<void(const QVariant&, int orderNo)> setOrderNo;
};
void RegisterRowRecord(QMetaType type, RowRecordAccess access);
template <class T>
void RegisterRowRecord()
{
    RegisterRowRecord(QMetaType::fromType<std::shared_ptr<T>>(),
                      RowRecordAccess{
                          [](const QVariant& v) -> qint64 {
                              const auto object = v.value<std::shared_ptr<T>>();
                              return object ? qint64(object->ID) : 0;
                          },
                          [](const QVariant& v, int orderNo) {
                              if (const auto object = v.value<std::shared_ptr<T>>())
                                  object->OrderNo = orderNo;
                          }});
}
// Null when the row holds no registered object.
const RowRecordAccess* RowRecord(const QVariant& data);

// Fills a new line appended by the Enter-key walk (a goods grid puts an empty
// goods line into the row's data slot).
void SetNewLineFactory(std::function<void(grid::Grid&, int row)> factory);
void MakeNewLine(grid::Grid& grid, int row);

}  // namespace grids
