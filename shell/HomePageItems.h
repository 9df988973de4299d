#pragma once
// The items of the home page's three lists: the function lists of a page come
// from the layout tables ListViewPos and ListRelViewPos of the system
// database (one row per item with its caption and place, in twips), the
// report list from the report catalogue AnlyList. Built-in item tables per
// page serve the fixed-page mode.

#include <QString>
#include <vector>

class IconListView;
class QListWidget;

namespace db {
class Connection;
}

namespace shell {

// One row of a layout table.
struct NavItem {
    QString key;  // command id followed by "K"
    QString name;
    double left = 0;  // twips
    double top = 0;
};

// The rows of a page, in the order they were written; empty when the query fails.
std::vector<NavItem> ReadNavLayout(db::Connection& sys, const QString& table, int page);
// Replaces the page's rows of the table by the items, numbered from 1, in one transaction.
bool WriteNavLayout(db::Connection& sys, const QString& table, int page, const std::vector<NavItem>& items);

// The report-catalogue group a page lists.
int FoldRptPage(int page);
struct RptItem {
    int id = 0;
    QString name;
};
// The reports of a page, by OrderNo; hidden ones only with showHidden.
std::vector<RptItem> ReadRptList(db::Connection& sys, int page, bool showHidden);

// A built-in item: command id, caption, position in the function image list
// and small-icon number (0 for none).
struct BuiltinItem {
    int id = 0;
    QString caption;
    int icon = 0;
    int smallIcon = 0;
};
const std::vector<BuiltinItem>& BuiltinNavItems(int page);
const std::vector<BuiltinItem>& BuiltinRelFuncItems(int page);

// The id an item key stands for: the value of its leading digits.
int ItemId(const QString& key);

// Twips of the layout tables and the pixels of the lists.
int TwipsToPixels(double twips);
double PixelsToTwips(int pixels);

// The five list routines of the home page. The function lists name their
// layout table in their tag; the system database is gDbSys.
void SaveNavLayout(IconListView* list, int page);
void LoadNavLayout(IconListView* list, int page);
void LoadRptList(QListWidget* list, int page);
void LoadNavItems(IconListView* list, int page);
void LoadRelFuncItems(IconListView* list, int page);

}  // namespace shell
