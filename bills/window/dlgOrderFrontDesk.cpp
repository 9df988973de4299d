#include "bills/window/dlgOrder.h"

#include "bills/BillPrintData.h"
#include "bills/lines/OrderLines.h"
#include "bills/window/FrontDeskMode.h"
#include "bills/window/OrderPrintJob.h"
#include "foundation/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/report/DataSet.h"
#include "print/frmPreview.h"

#include <QComboBox>
#include <QFrame>
#include <QSplitter>
#include <QVBoxLayout>

// ---------------------------------------------------------------- front desk

void dlgOrder::AddPanel(QWidget* panel)
{
    panel->setParent(this);
    mLayout->insertWidget(mLayout->indexOf(frameLine) + 1, panel);
}

void dlgOrder::AddLeftPanel(QWidget* panel)
{
    // The lines and the panel share their place; the splitter lets the
    // panel be widened.
    QWidget* lines = mLines->widget();
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("splitLeft"));
    split->setChildrenCollapsible(false);
    delete mLayout->replaceWidget(lines, split);
    split->addWidget(panel);
    split->addWidget(lines);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
}

bool dlgOrder::RoomCellEdited(int row, const QString& key, const QString& text, const QVariant& itemData)
{
    return mFrontDesk && mFrontDesk->RoomCellEdited(row, key, text, itemData);
}

void dlgOrder::RoomsTakeField(const QString& key, double value)
{
    if (mFrontDesk)
        mFrontDesk->RoomsTakeField(key, value);
}

void dlgOrder::SetLineTiming(int value)
{
    if (mFrontDesk)
        mFrontDesk->SetLineTiming(value);
}

void dlgOrder::PrintFrontDesk(const FrontDeskPrint& desk, int mode)
{
    if (!gDbAdo)
        return;
    const auto head = BuildPrintHeadSql(*gDbAdo, desk, mKind.tableName);
    if (!head || head->RecordCount() == 0) {
        msgbox::Warn(QStringLiteral("没有可打印的账单！"), this);
        return;
    }
    const QString path = bills::OrderPrintJob::TemplatePath(gDftPathRpt, mKind.parentPath, cmbFile->currentText());
    if (!bills::OrderPrintJob::TemplateExists(path)) {
        msgbox::Warn(QStringLiteral("报表文件[") + path + QStringLiteral("]不存在，请在样式设计中选择相应的报表文件！"), this);
        return;
    }
    print::PreviewRequest request;
    request.mode = mode == 1 ? 1 : 0;
    request.templateFile = path;
    request.master = report::DataSet::FromRecordset(*head);
    const PrintQuery q = BuildPrintLineSql(desk, mKind.tableProp);
    if (const auto lines = gDbAdo->OpenRecordset(q.sql, q.params))
        request.detail = report::DataSet::FromRecordset(*lines);
    // The window closes after OK: the preview stands on its own.
    request.modal = false;
    request.owner = parentWidget();
    print::ShowPreview(std::move(request));
}
