// The printer page of the system options window: the front-desk printer, one
// kitchen printer for everything or one per goods group. Only the front-desk
// editions have it; elsewhere it is neither filled nor written.

#include "startup/dlgSysSet.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "startup/MachineSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

// Both fillPrinterPage and savePrinterPage leave at once when this is false. They use widget
// pointers that stay null until buildPrinterPage has run, so the page must be built first wherever
// this returns true.
bool dlgSysSet::HasPrinterPage()
{
    return gSoftID == 21 || gSoftID == 22;
}

// Creates the widgets and their connections but loads no values; fillPrinterPage does that
// afterwards. The widgets belong to the page through their parents, and the page belongs to
// TabMain.
QWidget* dlgSysSet::buildPrinterPage()
{
    auto* page = new QWidget(TabMain);
    auto* layout = new QVBoxLayout(page);
    auto* frame = new QGroupBox(QStringLiteral("打印设置"), page);
    auto* printers = new QGridLayout(frame);
    for (int i = 0; i < 2; ++i) {
        cmbPrint[i] = new QComboBox(frame);
        cmbPrint[i]->setObjectName(QStringLiteral("cmbPrint%1").arg(i));
        // Editable is required: setEditText has no effect on a fixed list, and a stored name that
        // is not in the list could not be shown.
        cmbPrint[i]->setEditable(true);
        cmbPrint[i]->setMinimumWidth(220);
    }
    chkPrintAfter = new QCheckBox(QStringLiteral("启用统一后厨打印"), frame);
    printers->addWidget(new QLabel(QStringLiteral("前台打印机"), frame), 0, 0);
    printers->addWidget(cmbPrint[0], 0, 1);
    printers->addWidget(chkPrintAfter, 1, 0);
    printers->addWidget(cmbPrint[1], 1, 1);
    printers->setColumnStretch(2, 1);
    layout->addWidget(frame);

    framePrintGroups = new QWidget(page);
    auto* groups = new QVBoxLayout(framePrintGroups);
    groups->setContentsMargins(0, 0, 0, 0);
    chkPrintByType = new QCheckBox(QStringLiteral("按照商品类别设置后厨打印"), framePrintGroups);
    grdPrint = new grid::Grid(framePrintGroups);
    grdPrint->setObjectName(QStringLiteral("grdPrint"));
    const struct {
        const char* key;
        const char* caption;
        int twips;
    } columns[] = {{"", "", 240}, {"ID", "ID", 600}, {"Code", "代码", 1200}, {"Name", "类别", 1800},
                   {"DftPrint", "设置缺省打印机", 2800}};
    // This count, the loop bound below and the length of the table must agree, so a sixth column
    // means changing all three.
    grdPrint->SetCols(5);
    grdPrint->SetFixedCols(1);
    grdPrint->SetRows(1);
    grdPrint->SetFixedRows(1);
    for (int c = 0; c < 5; ++c) {
        // Filling and saving find the columns by these keys through ColIndex, so columns can
        // change places without touching either method.
        grdPrint->SetColKey(c, QString::fromLatin1(columns[c].key));
        grdPrint->SetTextMatrix(0, c, QString::fromUtf8(columns[c].caption));
        grdPrint->SetColWidth(c, columns[c].twips);
    }
    // Only the printer column is chosen from its list.
    grdPrint->SetEditable(grid::Edit::KeyboardMouse);
    connect(grdPrint, &grid::Grid::BeforeEdit, this,
            [this](int, int col, bool& cancel) { cancel = col != grdPrint->ColIndex(QStringLiteral("DftPrint")); });
    groups->addWidget(chkPrintByType);
    groups->addWidget(grdPrint, 1);
    layout->addWidget(framePrintGroups, 1);
    connect(chkPrintAfter, &QCheckBox::toggled, this, [this](bool on) { framePrintGroups->setVisible(!on); });
    return page;
}

// Settings come from the globals and group rows from Pub_CJGroup. Without an open account set, or
// when the query fails, the grid keeps only its heading row.
void dlgSysSet::fillPrinterPage()
{
    if (!HasPrinterPage())
        return;
    chkPrintByType->setChecked(gPrintByType != 0);
    // The lists are loaded before the stored names are set, because loading chooses the default
    // printer and would otherwise replace them.
    for (QComboBox* box : cmbPrint)
        if (printerHooks.loadCmbPrint)
            printerHooks.loadCmbPrint(box);
    // A stored printer shows by name, installed or not.
    cmbPrint[0]->setEditText(gPrinterDftNamePre);
    cmbPrint[1]->setEditText(gPrinterDftNameAfter);
    chkPrintAfter->setChecked(gPrintAfter != 0);
    // Set here as well as in the toggled handler: if the box is already unchecked and stays so,
    // setChecked emits no signal and the handler does not run.
    framePrintGroups->setVisible(gPrintAfter == 0);

    // Row 0 is the heading; cutting back to one row drops the groups of an earlier fill.
    grdPrint->SetRows(1);
    const int printCol = grdPrint->ColIndex(QStringLiteral("DftPrint"));
    grdPrint->SetColComboList(printCol, printerHooks.cmbListString ? printerHooks.cmbListString() : QString());
    if (!gDbAdo)
        return;
    auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select * From Pub_CJGroup Order By OrderNo"));
    if (!rs) {
        WriteErrLog(this, QStringLiteral("InitSetting"), QStringLiteral("Pub_CJGroup"), gDbAdo->LastErrorText());
        return;
    }
    const QString defaultPrinter = printerHooks.defaultPrinter ? printerHooks.defaultPrinter() : QString();
    for (; !rs->Eof(); rs->MoveNext()) {
        // Rows() is the index of the row about to be added: with only the heading it is 1, so the
        // first group lands in row 1.
        const int row = grdPrint->Rows();
        grdPrint->SetRows(row + 1);
        for (const char* key : {"ID", "Code", "Name"})
            grdPrint->SetTextMatrix(row, grdPrint->ColIndex(QString::fromLatin1(key)), rs->Text(QString::fromLatin1(key)));
        const QString printer = rs->Text(QStringLiteral("DftPrint"));
        // A group without a printer of its own shows the desktop default, and a later save in
        // edition 22 writes that name into the group.
        grdPrint->SetTextMatrix(row, printCol, printer.isEmpty() ? defaultPrinter : printer);
    }
}

void dlgSysSet::savePrinterPage()
{
    if (!HasPrinterPage())
        return;
    SaveSettingValue(QStringLiteral("PrintAfter"), chkPrintAfter->isChecked() ? 1 : 0);
    SaveSettingValue(QStringLiteral("PrintByType"), chkPrintByType->isChecked() ? 1 : 0);
    SaveSettingValue(QStringLiteral("PrinterDftNamePre"), cmbPrint[0]->currentText());
    SaveSettingValue(QStringLiteral("PrinterDftNameAfter"), cmbPrint[1]->currentText());
    // Edition 21 stops here with its four settings written; the group printers go to the account
    // set only in edition 22 and with a connection.
    if (gSoftID != 22 || !gDbAdo)
        return;
    // The rows are matched by this hidden-or-shown ID column, and each data row is written whether
    // it was changed or not.
    const int idCol = grdPrint->ColIndex(QStringLiteral("ID"));
    const int printCol = grdPrint->ColIndex(QStringLiteral("DftPrint"));
    // Each group on its own: one that fails is logged and the others are still written.
    for (int row = grdPrint->FixedRows(); row < grdPrint->Rows(); ++row)
        if (!gDbAdo->Execute(QStringLiteral("Update Pub_CJGroup Set DftPrint=? Where ID=?"),
                             {grdPrint->TextMatrix(row, printCol), grdPrint->TextMatrix(row, idCol).toInt()}))
            WriteErrLog(this, QStringLiteral("SaveSysSetting"), QStringLiteral("Pub_CJGroup"), gDbAdo->LastErrorText());
}
