#pragma once
// The pickers that input fields open: the records window ("dlgCustomer") on
// vendors, customers (members in member mode), employees, assets or the records of
// entry layout 4018, and the goods window ("frmGoods") returning one goods.
// Each is opened by window name, modal over the main window (the goods picker
// may stay open instead); the picker hands
// its choice to the owner window itself, by calling the owner's method by
// name (SetControlText for a record, SetMtl for a goods), and is unloaded
// afterwards. A picker that is not installed shows its placeholder notice.

#include <QString>
#include <QVariantList>

class QWidget;

namespace forms {

// Record kinds of the records window (SoftID).
inline constexpr int kPickVendors = 1;
inline constexpr int kPickCustomers = 2;
inline constexpr int kPickMembers = 3;
inline constexpr int kPickAssets = 6;
inline constexpr int kPickEmployees = 7;
inline constexpr int kPickMovementAssets = 38;
// Kinds of the type list the front desk picks from.
inline constexpr int kPickTechnicians = 262;
inline constexpr int kPickRooms = 264;

void ShowVenderPicker(QWidget* owner, int mulInsert);
void ShowCustomerPicker(QWidget* owner, int mulInsert);
void ShowEmployeePicker(QWidget* owner, int mulInsert);
void ShowAssetPicker(QWidget* owner, int mulInsert);
// The assets an asset movement may take (kind 38), several at once, limited
// by the condition (with its values bound) when one is given.
void ShowMovementAssetPicker(QWidget* owner, const QString& condition, const QVariantList& params);
void ShowDBTblPicker(QWidget* owner);
// The front desk's technicians (only a free one may be picked) and rooms
// (only a free one), each handed back to the owner's InsertMtlEx.
void ShowTechnicianPicker(QWidget* owner);
void ShowRoomPicker(QWidget* owner);
// The goods window handing one goods back to SetMtl: modal (show mode 1), or
// left open for further picks (0).
void ShowGoodsPicker(QWidget* owner, int showMode = 1);
// The goods window as picker of lines: the chosen goods go to InsertMtl.
void ShowGoodsLinePicker(QWidget* owner);

// Shows the window modally and returns when it has been closed or hidden.
void RunModalWindow(QWidget* window);

}  // namespace forms
