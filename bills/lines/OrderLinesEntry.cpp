// Goods entry without the grid cells: the quick-entry panel, scanned
// barcodes and code lists (scale barcodes, batch numbers), anti-counterfeit
// labels and the import of unique codes.

#include "bills/lines/OrderLines.h"

#include "bills/clsOrder.h"
#include "bills/lines/LineCopy.h"
#include "bills/lines/LineRules.h"
#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "foundation/ErrorLog.h"
#include "foundation/FileUtil.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "foundation/ScaleBarcode.h"
#include "foundation/ShellUtil.h"
#include "goods/MtlGrid.h"
#include "goods/MtlLookup.h"
#include "grids/GridRowOps.h"
#include "grids/GridRowOrder.h"
#include "grids/GridSums.h"
#include "grids/PopCodeList.h"
#include "lists/CmbList.h"
#include "platform/db/Dialect.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "security/CostRight.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"
#include "shell/frmPlaceholder.h"
#include "startup/DeploySettings.h"
#include "startup/Services.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QLineEdit>
#include <QStringList>
#include <QVariantList>

#include <cmath>

namespace bills {

namespace {

// Where the scan logs go: the log folder, or Log/ beside the program.
QString scanLogFolder()
{
    return gDftPathLog.isEmpty() ? ProgramPath() + QStringLiteral("/Log") : gDftPathLog;
}

}  // namespace

// --- The typed-entry panel -----------------------------------------------------------------

void OrderLines::codeBoxEnter()
{
    // The first pass tries the code as typed, the second the code picked from the list. Typing
    // "A1" when there is no such code opens the list; picking "A100" puts it in the box and the
    // second pass loads it. The loop stops after two passes even if the second finds nothing.
    for (int tries = 0; tries < 2; ++tries) {
        const auto m = goods::GetMtlFromDBByCode(txtCLCode->text(), 1, QStringLiteral("Code"));
        // The units are filled before the unit text is set: Qt selects the first entry added to an
        // empty combo box, which would replace a unit written earlier.
        fillUnits();
        cmbUnit->setEditText(m->Unit);
        txtCLName->setText(m->Name);
        // The price box is prefilled, and InsertInputMtl reads it back, so the figure shown here
        // becomes the line's price unless the user changes it.
        txtPrice->setText(GeneralNumberText(mState.outType == 1 ? goods::CostAsPrice(*m) : m->SalePrice));
        txtAmount->clear();
        // An empty Code is how the lookup reports a miss; the record itself is still there, so the
        // boxes above have been filled from its blank fields by now.
        if (!m->Code.isEmpty()) {
            txtAmount->setFocus();
            return;
        }
        QString code = txtCLCode->text();
        if (!ShowPopCodeListByTextBox(*txtCLCode, code, txtCLCode->text()))
            return;
        txtCLCode->setText(code);
    }
}

// Runs from codeBoxEnter and again when cmbUnit gets the focus. The count test makes repeated
// calls cheap and keeps a loaded list, so a list that loads empty is asked for again next time.
void OrderLines::fillUnits()
{
    // The list is keyed by the field's own name, "Unit".
    if (cmbUnit->count() == 0)
        LoadCmbList(cmbUnit, QStringLiteral("Unit"), true, 0);
}

// Builds one line from the panel's boxes: settles the code, loads the goods, puts the typed amount
// and price on the record and hands it to insertLine. The Enter handlers of the amount and price
// boxes call it and then clear the code box, whether or not a line was added.
void OrderLines::InsertInputMtl()
{
    if (!isGoods())
        return;
    QString code = txtCLCode->text();
    // An unknown code opens the list once. If nothing is picked the typed code stays, the lookup
    // below comes back with an empty Code and no line is added.
    if (!goods::IsExistMtlCode(code)) {
        QString picked = code;
        if (ShowPopCodeListByTextBox(*txtCLCode, picked, code)) {
            code = picked;
            txtCLCode->setText(code);
        }
    }
    auto m = goods::GetMtlFromDBByCode(code, mState.businessType, QStringLiteral("Code"));
    m->SetAmount(LeadingNumber(txtAmount->text()));
    const double price = LeadingNumber(txtPrice->text());
    // No price typed keeps the goods' cost, which a user without the cost
    // right was not offered.
    if (mState.outType == -1)
        m->SalePrice = price;
    else if (price != 0 || MaySeeCost())
        m->CostPrice = price;
    // Agio goes back to 1 before the price is set, so a value loaded with the goods does not stay
    // on a line whose price was typed by hand.
    m->SetAgio(1);
    m->SetOriginPrice(price);
    m->UpdatePrice(price);
    m->BarCode = txtBarCode->text();
    // The record was filled in before this test, but it is not in the grid yet, so returning here
    // simply drops it.
    if (m->Code.isEmpty())
        return;
    // The typed price stands: the catalogue price is not put back.
    if (insertLine(*m, true, true) >= 0)
        linesChanged();
}

// --- Barcodes and code lists -------------------------------------------------------------

void OrderLines::InsertMtlByCode()
{
    if (!isGoods())
        return;
    // This mode takes the box over completely, ahead of the mixed label input below.
    // InsertMtlByPiHao clears the box and refreshes the lines itself.
    if (gAnitCodeMode == 2) {
        InsertMtlByPiHao();
        return;
    }
    const QString text = txtBarCode->text();
    // In mixed input the whole box is one label or one goods barcode; it is not split into lines
    // or quantities.
    if (mBarCodeMode != 0) {
        if (gAnitCodeMode == 1)
            InsertMtlByAntiCodeEx(text);
        else
            InsertMtlByAntiCode(text);
        // The label methods change amounts in the grid without touching the kept sums, so the
        // refresh for both variants is done here.
        linesChanged();
        txtBarCode->clear();
        return;
    }
    // Scanning keeps the sums by the rows it changes, so a scan costs the
    // same on a long bill as on a short one.
    if (!sumsCurrent())
        recountSums();
    // Used by the normal end and by the early stop, so lines entered before a faulty one still
    // reach the totals. The kept sums are written as they are unless the row count shows they have
    // fallen out of step.
    const auto finish = [this] {
        if (!sumsCurrent())
            recountSums();
        writeSums();
        mState.changed = true;
    };
    const QString sep = lines::SeparatorOf(mBarCodeSep);
    // A single scan has no line break and gives a list of one. An empty box gives one empty entry,
    // which InsertMtlByCodeOne drops.
    const QStringList list = text.split(QStringLiteral("\r\n"));
    for (const QString& line : list) {
        QString code;
        double quantity = 1;
        // A quantity that is not a number ends the run at that line. The lines before it stay on
        // the bill, the ones after it are not read, and the box keeps its text.
        if (!lines::SplitCodeLine(line, sep, code, quantity)) {
            WriteErrLog(this, QStringLiteral("InsertMtlByCode"), line, QStringLiteral("数量不是数字"));
            finish();
            return;
        }
        InsertMtlByCodeOne(code, quantity);
    }
    finish();
    txtBarCode->clear();
}

// Looks for the barcode in three places in turn: on the bill's own lines, then in the goods by
// barcode, then as a scale label that carries a goods code. The kept sums are adjusted by the one
// row touched instead of being recounted.
void OrderLines::InsertMtlByCodeOne(const QString& code, double quantity)
{
    // Empty text looks up nothing: it would match lines and goods without a barcode.
    if (code.trimmed().isEmpty())
        return;
    const int row = findRow(QStringLiteral("BarCode"), code);
    if (row < 0) {
        auto m = goods::GetMtlFromDBByCode(code, mState.businessType, QStringLiteral("BarCode"));
        m->SetAmount(quantity);
        bool keepPrice = false;
        if (m->Code.isEmpty()) {
            QString goodsCode;
            double q = 0;
            double money = 0;
            // An empty goods code afterwards means the text is no scale label either, and the scan
            // adds nothing.
            SplitScaleBarcode(code, goodsCode, q, money);
            if (goodsCode.isEmpty())
                return;
            m = goods::GetMtlFromDBByCode(goodsCode, mState.businessType, QStringLiteral("Code"));
            if (m->Code.isEmpty())
                return;
            // With a quantity of 0.5 and money of 12 the line gets amount 0.5 at price 24, and
            // that price is kept. With money 12 and no quantity, goods priced at 24 get amount 12
            // / 24 = 0.5. With neither, the quantity from the code list is used.
            if (q != 0) {
                m->SetAmount(q);
                if (money != 0) {
                    // The price the scale charged stands.
                    m->SalePrice = money / q;
                    m->SetCJPrice(money / q);
                    keepPrice = true;
                }
            } else if (money != 0 && m->OriginPrice() != 0) {
                m->SetAmount(money / m->OriginPrice());
            } else {
                m->SetAmount(quantity);
            }
            // The line keeps the goods' own barcode: every label is an item of its own.
        }
        // Asked before the insert, because a new row changes the row count and the sums would then
        // look out of date.
        const bool track = sumsCurrent();
        const int at = insertLine(*m, true, keepPrice);
        if (at < 0)
            return;
        // A row appended at the end leaves the numbers above it valid; a row placed elsewhere
        // needs the grid renumbered.
        if (at != grdPage->Rows() - 1)
            RefreshRowNo(*grdPage);
        if (track) {
            rowIntoSums(at, 1);
            // The new row is in the sums now. Without taking over the row count, the next
            // sumsCurrent() would fail and force a full recount.
            mSumRows = grdPage->Rows();
        }
        return;
    }
    auto m = rowMtl(row);
    if (!m)
        return;
    // The row's old cells are taken out of the sums before the change and its new cells added
    // after it. A line with amount 2 and total 20 that grows to 3 and 30 moves the sums by 1 and
    // 10.
    const bool track = sumsCurrent();
    if (track)
        rowIntoSums(row, -1);
    if (mState.orderType == 56) {
        m->PDAmount = quantity;
        fillStockTake(*m, row);
        goods::UpdateTailGridByRow(*grdPage, row);
    } else {
        m->SetAmount(m->Amount() + quantity);
        m->IsSaved = false;
        goods::UpdateMtlToGrid(*grdPage, m, row, true);
    }
    if (track)
        rowIntoSums(row, 1);
}

// Tells scans apart by length: 8 characters are a batch number, 10 or 11 a position code. A
// position is remembered in mPosCode and put on the batches scanned after it, so the position has
// to be scanned first.
void OrderLines::InsertMtlByPiHao()
{
    const QString code = txtBarCode->text();
    if (code.size() == 8) {
        if (findRow(QStringLiteral("PiHao"), code) >= 0)
            return;
        auto m = goods::GetMtlFromDBByField(code, QStringLiteral("JXC_IOCKCJB"), QStringLiteral("PiHao"));
        if (!m->Code.isEmpty()) {
            if (!mPosCode.isEmpty())
                m->PosCode = mPosCode;
            if (insertLine(*m, true, true) >= 0)
                linesChanged();
        }
    } else if (code.size() == 10 || code.size() == 11) {
        // Ten characters are kept, so "A0102030405" is remembered as "A010203040". It stays in
        // force until another position is scanned.
        mPosCode = code.left(10);
    }
    txtBarCode->clear();
}

// --- Anti-counterfeit labels -------------------------------------------------------------

void OrderLines::appendDetail(const clsMtl& mtl, const QString& antiCode, int pack)
{
    const int row = grdDetail->Rows();
    grdDetail->SetRows(row + 1);
    // With one fixed row and three rows before the call, the new row has index 3 and gets number 3
    // - 1 + 1 = 3.
    grdDetail->SetTextMatrix(row, 0, QString::number(row - grdDetail->FixedRows() + 1));
    // Columns depend on the grid's layout. A field without a column is skipped, and column 0 is
    // left to the row number.
    const auto put = [this, row](const char* key, const QString& v) {
        const int c = grdDetail->ColIndex(QString::fromLatin1(key));
        if (c > 0)
            grdDetail->SetTextMatrix(row, c, v);
    };
    put("BillCode", mState.order ? mState.order->Code : QString());
    put("CLCode", mtl.Code);
    put("AntiCode", antiCode);
    put("BarCode", mtl.BarCode);
    put("Amount", QString::number(pack));
    UpdateSumGrid(*grdDetail, *grdDetailSum);
}

namespace {

// Compares the whole text, case included. Without an AntiCode column it answers false, so repeated
// labels are not recognised in such a layout.
bool detailHas(const grid::Grid& g, const QString& code)
{
    const int c = g.ColIndex(QStringLiteral("AntiCode"));
    if (c < 1)
        return false;
    for (int r = g.FixedRows(); r < g.Rows(); ++r)
        if (g.TextMatrix(r, c) == code)
            return true;
    return false;
}

}  // namespace

// Receiving: a label raises the current line's goods by its pack size, once.
void OrderLines::receiveLabel(const QString& code, int pack)
{
    const int cur = currentDataRow();
    // The label does not say which goods it belongs to; they come from the row under the cursor.
    // Without a data row an empty record stands in, and its blank barcode ends the method below.
    mCurMtl = cur >= 0 ? rowMtl(cur) : std::make_shared<clsMtl>();
    if (!mCurMtl || mCurMtl->BarCode.isEmpty() || detailHas(*grdDetail, code))
        return;
    appendDetail(*mCurMtl, code, pack);
    // The line is looked up again by goods code and grows by the pack: an amount of 24 and a pack
    // of 12 give 36.
    const int row = findRow(QStringLiteral("CLCode"), mCurMtl->Code);
    if (row >= 0) {
        auto m = rowMtl(row);
        m->SetAmount(m->Amount() + pack);
        m->IsSaved = false;
        goods::UpdateMtlToGrid(*grdPage, m, row, true);
        mCurMtl = m;
    }
}

// Receiving: a goods barcode makes its line current, or adds it with 0.
void OrderLines::receiveGoodsBarcode(const QString& code)
{
    if (code.trimmed().isEmpty())
        return;
    const int row = findRow(QStringLiteral("BarCode"), code);
    if (row >= 0) {
        mCurMtl = rowMtl(row);
        return;
    }
    auto m = goods::GetMtlFromDBByCode(code, mState.businessType, QStringLiteral("BarCode"));
    if (m->Code.isEmpty())
        return;
    // The amount is built up by the labels that follow: two labels with a pack of 12 make it 24.
    m->SetAmount(0);
    const int at = insertLine(*m, true, false);
    if (at >= 0) {
        // receiveLabel takes its goods from the row under the cursor, so the cursor has to move to
        // the new line.
        grdPage->SetRow(at);
        mCurMtl = rowMtl(at);
    }
}

// When receiving, labels count towards the current line and a goods barcode brings in a line.
// Otherwise the label itself is looked up to find its goods. Totals are left to InsertMtlByCode.
void OrderLines::InsertMtlByAntiCode(const QString& code)
{
    const bool receiving = mState.outType == 1;
    const int pack = lines::AntiPackSize(code);
    if (receiving) {
        if (pack > 0) {
            receiveLabel(code, pack);
            return;
        }
        // Text without a pack size counts as a goods barcode at 13 characters, the length of an
        // EAN-13 code; other lengths are ignored.
        if (code.size() != 13)
            return;
        receiveGoodsBarcode(code);
        return;
    }
    if (pack == 0 || detailHas(*grdDetail, code))
        return;
    QString barCode;
    std::shared_ptr<clsMtl> stored;
    QString goodsCode = goods::GetMtlCodeByAntiCode(code, barCode, stored);
    // The second try drops the last two characters, so "123456789012" is looked up as
    // "1234567890". The length test leaves at least 8 characters to search for.
    if (goodsCode.isEmpty() && code.size() >= 10)
        goodsCode = goods::GetMtlCodeByAntiCode(code.left(code.size() - 2), barCode, stored);
    if (goodsCode.isEmpty())
        return;
    int row = findRow(QStringLiteral("BarCode"), barCode);
    std::shared_ptr<clsMtl> m;
    if (row < 0) {
        m = goods::GetMtlFromDBByCode(goodsCode, mState.businessType, QStringLiteral("Code"));
        m->SetAmount(pack);
        if (stored) {
            m->CusText1 = stored->CusText1;
            m->CusText2 = stored->CusText2;
            m->CusText3 = stored->CusText3;
        }
        row = insertLine(*m, true, false);
        m = row >= 0 ? rowMtl(row) : m;
    } else {
        m = rowMtl(row);
        m->SetAmount(m->Amount() + pack);
        m->IsSaved = false;
        goods::UpdateMtlToGrid(*grdPage, m, row, true);
    }
    mCurMtl = m;
    appendDetail(*m, code, pack);
}

// Labels are recognised by length alone. When receiving it works like InsertMtlByAntiCode;
// otherwise the label is booked on the line under the cursor, whose amount is then worked out
// afresh from the detail rows.
void OrderLines::InsertMtlByAntiCodeEx(const QString& code)
{
    const bool receiving = mState.outType == 1;
    const int len = code.size();
    const bool label = len == 8 || len == 10 || len == 12;
    if (receiving) {
        if (label) {
            receiveLabel(code, lines::AntiPackSizeEx(code, true));
            return;
        }
        receiveGoodsBarcode(code);
        return;
    }
    if (!label || grdPage->Rows() <= grdPage->FixedRows())
        return;
    if (currentDataRow() < 0)
        grdPage->SetRow(grdPage->Rows() - 1);
    mCurMtl = rowMtl(currentDataRow());
    // A longer label is refused when its first 8 characters are already booked as a label: after
    // "12345678", both "1234567801" and "123456780102" are turned away.
    if (!mCurMtl || detailHas(*grdDetail, code.left(8)) || detailHas(*grdDetail, code))
        return;
    int pack = lines::AntiPackSizeEx(code, false);
    // A 12-character label not ending in "00" counts as 1. "123456780103" is refused if
    // "123456780100" is already booked.
    if (len == 12 && !code.endsWith(QLatin1String("00"))) {
        if (detailHas(*grdDetail, code.left(10) + QStringLiteral("00")))
            return;
        pack = 1;
    }
    appendDetail(*mCurMtl, code, pack);
    // Sums the detail rows, so the new row has to be there first.
    UpdateMtlAmountByDetail(mCurMtl->Code);
}

// --- Unique codes -----------------------------------------------------------------------------

void OrderLines::ProcImpBarCodeList()
{
    // The data exchange's import dialog reads the codes and hands them back
    // through GridImpMtlByBarCode.
    startup::SetProgressOn(QStringLiteral("开始导入卡号"));
    // The receiver of the codes is the bill window, or this object where there is no window.
    QObject* target = mHost.window() ? static_cast<QObject*>(mHost.window()) : this;
    const QVariantList args{shell::ObjectArg(target), shell::ObjectArg(grdPage), mState.gridType, QStringLiteral("BarCode")};
    const bool opened = shell::RunRoutine(QStringLiteral("ProcImportGrid"), args);
    startup::SetProgressOff();
    if (!opened)
        shell::ShowPlaceholder(0, QStringLiteral("ProcImportGrid"), mHost.window(), false, QStringLiteral("导入卡号"));
}

void OrderLines::GridImpMtlByBarCode(QObject* grdSrcObject)
{
    auto* src = qobject_cast<grid::Grid*>(grdSrcObject);
    if (!src || !isGoods())
        return;
    if (!mCurMtl)
        mCurMtl = std::make_shared<clsMtl>();
    mCurMtl->Code = txtCLCode->text();
    // In these two directions a code does not tell its goods, so goods must be chosen in the panel
    // first; their record is the pattern for the imported lines. With outType -1 the record is
    // looked up by code inside the loop.
    if (mState.outType == 1 || mState.outType == 0) {
        if (txtCLCode->text().isEmpty()) {
            msgbox::Warn(QStringLiteral("请先选择商品，再扫描条码！"), mHost.window());
            return;
        }
        auto m = goods::GetMtlFromDBByCode(txtCLCode->text(), mState.businessType, QStringLiteral("Code"));
        if (m->Code.isEmpty()) {
            msgbox::Warn(QStringLiteral("请先选择商品，再扫描条码！"), mHost.window());
            return;
        }
        mCurMtl = m;
        mCurMtl->SetAmount(LeadingNumber(txtAmount->text()));
    }
    const double price = LeadingNumber(txtPrice->text());
    mCurMtl->UpdatePrice(price);
    startup::SetProgressOn(QStringLiteral("开始导入卡号"));
    const int bc = src->ColIndex(QStringLiteral("BarCode"));
    const QList<int> rows = SelectedRowList(*src);
    const int n = rows.size();
    QString messages;
    int count = 0;
    // The table name goes to the lookups only if it is a plain identifier. Without one the check
    // for codes already received is skipped, and with outType -1 the codes are reported as not
    // received.
    const QString table = db::sql::IsIdentifier(mState.tableProp) ? mState.tableProp : QString();
    for (int row : rows) {
        // Copied per row, so that the new lines do not share one record and overwrite each other's
        // barcode.
        std::shared_ptr<clsMtl> line = lines::CopyLine(*mCurMtl);
        const QString code = bc > 0 ? src->TextMatrix(row, bc) : QString();
        if (code.isEmpty()) {
            messages += QStringLiteral("行号[%1]条码为空！").arg(row) + QStringLiteral("\r\n");
            continue;
        }
        // The grid grows inside this loop, so a code that stands twice in the source is caught the
        // second time. The database is asked only if the grid does not have the code.
        if (findRow(QStringLiteral("BarCode"), code) >= 0
            || (mState.outType == 1 && !table.isEmpty() && goods::GetSumAmountByBarCode(code, table, 1) > 0)) {
            messages += QStringLiteral("已经扫描过该条码[") + code + QStringLiteral("]，请勿重复扫描！\r\n");
            continue;
        }
        if (mState.outType == -1) {
            line = table.isEmpty() ? std::make_shared<clsMtl>() : goods::GetMtlFromDBByBarCode(code, table);
            if (line->Code.isEmpty()) {
                messages += QStringLiteral("条码") + code + QStringLiteral("还未入库，请先做入库操作，再出库!\r\n");
                continue;
            }
            if (goods::GetSumAmountByBarCodeEx(code, table) < 1) {
                messages += QStringLiteral("条码") + code + QStringLiteral("已经扫描出库或者还未扫描入库！\r\n");
                continue;
            }
            line->IsSaved = false;
        }
        // A price of 0 leaves the price the record came with, which matters for lines loaded by
        // barcode above.
        if (price != 0)
            line->UpdatePrice(price);
        line->BarCode = code;
        const int at = grdPage->Rows();
        grdPage->SetRows(at + 1);
        goods::UpdateMtlToGrid(*grdPage, line, at, true);
        src->SetTextMatrix(row, 0, QString::number(row));
        ++count;
        // Counts imported rows, not rows read: 50 imported out of 200 selected shows 25. Skipped
        // rows do not move the bar.
        startup::SetProgressValue(static_cast<int>(std::lround(count * 100.0 / n)));
        QCoreApplication::processEvents();
    }
    // Totals are refreshed once after the loop instead of per row. The log is written even when
    // there was nothing to report.
    if (n > 0) {
        linesChanged();
        QDir().mkpath(scanLogFolder());
        const QString path = scanLogFolder() + QLatin1Char('/') + lines::ScanLogFileName(QDateTime::currentDateTime());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write((messages + QStringLiteral("\r\n")).toLocal8Bit());
        f.close();
        if (!messages.isEmpty() && !msgbox::IsScripted()) {
            QString log = path;
            GoWebURL(log);
        }
        msgbox::Info(QStringLiteral("成功导入%1条记录!").arg(count), mHost.window());
    }
    startup::SetProgressOff();
}

}  // namespace bills
