#pragma once
// The rules of the bill lines that need no window: discount lists by goods
// group, pack sizes of anti-counterfeit labels, batch numbers, the choice of
// the pop-up menus and their entries, which goods cells may be edited, and the
// reading of a scanned code line.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/text/TypedNumber.h"

#include <optional>

// The size switch of every bill window (machine setting "GCLInPutType").
inline int gGCLInPutType = 1;

namespace bills::lines {

// The discount of a goods group by a discount list "group:ratio;group:ratio;".
// Group names compare whole; an entry without ":" or ";", whose ratio is no
// number, or whose ratio is 0 or below is skipped, so `dft` applies.
double AgioFromList(const QString& groupName, double dft, const QString& list);

// Pop-up menu kind of a right click on the line grid and on the detail grid.
int LineMenuKind(int msgId, int gridType);
int DetailMenuKind(int detailGridType);

// What a pop-up menu entry shows and runs.
struct MenuEntry {
    int id = 0;
    QString caption;
    bool group = false;  // a separator line before it
    bool enabled = true;
};
// What the entries depend on. The current line's goods kind is -1 without a
// current goods line.
struct MenuContext {
    int lineKind = 1;
    int orderType = 0;
    int hideBom = 1;
    bool currentIsData = true;
    int mtlType = -1;
    int stopJS = 0;
    bool frontDesk = false;
    // The current goods line: whether there is one, its quantity, its return
    // mark and whether it is stored.
    bool hasLine = false;
    double amount = 0;
    int tdFlag = 0;
    bool isSaved = false;
};
// The entries of a menu kind, in order, enabled as CmdBarsUpdate says; empty
// for kinds without a menu, and for kind 6 on a header row.
QList<MenuEntry> MenuEntries(int kind, const MenuContext& ctx);
// The enabled state of a goods-line command before its menu shows: returning
// a line (11) only for a stored line with a quantity above 0 that is no
// return; deleting one (1062) at the front desk only before it is stored.
// Nothing (the entry stays as built) for other commands, other line kinds
// and without a current line.
std::optional<bool> CmdBarsUpdate(int id, const MenuContext& ctx);

// How a typed discount is read: a ratio from 0 to 1 (1 none; 0 counts as none).
numread::TypedRule DiscountRule();

// How a typed line cell is read: quantities, prices and the discount within
// their bounds, a quantity below zero only on the bill types whose lines may be negative;
// nothing for a cell that holds no number.
std::optional<numread::TypedRule> LineCellRule(const QString& key, int orderType);

// Whether a bill type can take lines over from referenced bills.
bool IsExistRelOrder(int orderType);

// Pack size of a label code by the first rule set (by length): 0 when the
// length is no label length (8 to 11).
int AntiPackSize(const QString& code);
// By the second rule set (8, 10 and 12 characters); 0 for other lengths.
int AntiPackSizeEx(const QString& code, bool receiving);

// A batch number as text: at least eight digits, zero-padded.
QString BatchNumberText(qint64 n);
// The greatest whole value among the batch numbers that are numbers (others
// passed over, a decimal rounded half to even); 0 when there is none.
qint64 GreatestBatchNumber(const QStringList& numbers);

// Before an edit of a goods cell: whether the column may be edited on a line
// in that state (saved lines take only a few columns, computed ones none).
bool GoodsCellEditable(const QString& key, bool isSaved, int mtlType);
// Front-desk room lines: the few columns of the room price.
bool FrontDeskCellEditable(const QString& key);
// Whether a money line's cell takes what is typed: the amounts settled now,
// the remarks and the fee's type and name. The settled bill's number, date
// and sums are looked up with the bill; other columns are not kept.
bool MoneyCellEditable(const QString& key);
// Why a money line's cell cannot be typed into, or empty when it can or says
// nothing: the settled bill comes only from the choice made through the
// window's reference command (captioned `relCaption`).
QString MoneyCellRefusal(const QString& key, const QString& relCaption);

// The separator a combo entry stands for: "Tab键" a tab, "逗号" a comma.
QString SeparatorOf(const QString& comboText);
// One line of a scanned list: the code, and the quantity after the separator
// (1 without it). False when the remainder is empty or not a number.
bool SplitCodeLine(const QString& line, const QString& separator, QString& code, double& quantity);

// The name of the unique-code scan log written at `when`: "yy-MM-dd_HHmmss.txt".
QString ScanLogFileName(const QDateTime& when);

// Whole-word comparison of a goods code: equal texts only.
inline bool SameCode(const QString& a, const QString& b) { return a == b; }

}  // namespace bills::lines
