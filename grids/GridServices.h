#pragma once
// What the grid routines share: the main window's progress display, turned
// off on every exit, and a way to read the record id and set the order number
// of the objects that rows carry, and to fill a line the Enter-key walk adds.

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace grid {
class Grid;
}

namespace grids {

// Shows the progress display and turns it off when the guard goes.
class ProgressGuard {
public:
    explicit ProgressGuard(const QString& text);
    ~ProgressGuard();
    ProgressGuard(const ProgressGuard&) = delete;
    ProgressGuard& operator=(const ProgressGuard&) = delete;
};
void ProgressValue(int percent);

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
