/*
 * Sets the edition's identity in globals, then fills more globals from the SoftParm row that
 * gSoftID selects. InitSoftInfo therefore goes before ReadSoftParm, which also needs gDbSys open.
 * ReadSoftParm hands a failure back as text; InitSoftParm turns it into a log entry, a message and
 * the end of the program.
 */
#include "startup/Edition.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"
#include "startup/Services.h"
#include "startup/TextNumber.h"

#include <QListWidget>

void InitSoftInfo()
{
    gSoftID = 60;
    gBrandName = QStringLiteral("Quellar");
    gCorpName = QStringLiteral("Quellar软件");
    gSoftCaption = QStringLiteral("dedidur");
    gHideBom = 1;
    gPurchaseQuoteMode = 0;
    // Joined from names set above, so it comes after them. LoadSysSetting names the default work
    // folder after it.
    gAppTitle = gBrandName + gSoftCaption;
    msgbox::SetAppTitle(gAppTitle);
}

// Position 8 goes before 7: taking 7 first would move the old 8 down, and the second step would
// hit the old 9. takeItem gives up ownership, hence the delete; a position out of range gives
// null, which delete accepts.
void InitDocTabs(QListWidget* tabs)
{
    // Neither payroll nor personnel: the designed tabs 8, then 7.
    if (tabs)
        for (int position : {8, 7})
            delete tabs->takeItem(position);
    gSoftID = 60;
}

namespace {

[[noreturn]] void failSoftParm(const QString& text)
{
    WriteErrLog(QStringLiteral("mdlSoftPram"), QStringLiteral("InitSoftParm"), {}, text);
    msgbox::Critical(QStringLiteral("无法读取软件配置信息"));
    startup::EndProgram(1);
}

}  // namespace

std::optional<QString> ReadSoftParm()
{
    if (!gDbSys || !gDbSys->IsOpen())
        return QStringLiteral("gDbSys 错误数据库访问出错！%1").arg(gSoftID);
    auto rs = gDbSys->OpenRecordset(QStringLiteral("select * From SoftParm where SoftID= ?"), {gSoftID});
    if (!rs)
        return QStringLiteral("rs 为空 数据库访问出错！%1%2").arg(gSoftID).arg(gDbSys->LastErrorText());
    if (rs->RecordCount() == 0)
        return QStringLiteral("无法读取软件配置信息");

    // A missing column leaves its value as it was.
    const auto read = [&rs](const char* column, QString& target) {
        if (rs->HasField(QLatin1String(column)))
            target = rs->Text(QLatin1String(column));
    };
    read("TableGroup", gTableGroup);
    read("StrIndex", gStrIndex);
    read("RoleStrIndex", gRoleStrIndex);
    read("StrGridListIndex", gStrGridListIndex);
    read("RptStrIndex", gRptStrIndex);
    read("DftDBMtlFile", gDftDBMtlFile);
    read("TableColor", gTableColor);
    read("DftCfgFile", gDftCfgFile);
    // Converted here because read only fills texts.
    if (rs->HasField(QStringLiteral("ColorObjID")))
        gColorObjID = startup::RoundHalfEven(LeadingNumber(rs->Text(QStringLiteral("ColorObjID"))));
    return std::nullopt;
}

void InitSoftParm()
{
    // A value in the optional means failure; an empty one means the row was read.
    if (const auto error = ReadSoftParm())
        failSoftParm(*error);
}
