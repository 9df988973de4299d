/*
 * Loads the option rows of the open account set into gDicParm and from there into typed
 * program-wide values, and writes single options back. InitParmSet reads the table, fills it when
 * empty from gDbTmp or with default rows, and reads it again. GetParmValue answers from the cache
 * and falls back to SetParmValue, which goes through SetParmValueEx to the table before it touches
 * the cache. Neither refills the typed values; InitParmSet does that. The last two functions
 * convert a password option between its stored and its clear form.
 */
#include "startup/ParmSet.h"

#include "foundation/Globals.h"
#include "foundation/ErrorLog.h"
#include "foundation/NumberText.h"
#include "foundation/StringUtil.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/msgbox/MsgBox.h"
#include "startup/Paths.h"
#include "startup/SystemDb.h"
#include "startup/TableCopy.h"
#include "startup/TextNumber.h"

#include <QFileInfo>

#include <utility>

namespace {

// Reads the cache into the program-wide values.
void fillValues()
{
    const auto has = [](const char* code) { return gDicParm.contains(QLatin1String(code)); };
    const auto text = [](const char* code) { return gDicParm.value(QLatin1String(code)); };
    // whole: no row gives 0; an empty or non-numeric value leaves the value.
    const auto whole = [&](const char* code, int& target) {
        if (!has(code)) {
            target = 0;
            return;
        }
        if (const auto v = startup::WholeNumber(text(code)))
            target = *v;
    };
    // A missing row is not told apart from an empty value here: both reach LeadingNumber as empty
    // text.
    const auto number = [&](const char* code) {
        return startup::RoundHalfEven(LeadingNumber(text(code)));
    };

    gCess = LeadingNumber(text("Cess"));
    whole("NeedAudit", gNeedAudit);
    whole("AllowSameMakeOrder", gAllowSameMakeOrder);
    whole("OnlySeeMe", gOnlySeeMe);
    whole("YYCheck", gYYCheck);
    whole("DelState", gDelState);
    whole("PrintOne", gPrintOne);
    whole("PrintExec", gPrintExec);
    whole("AllowZeroKC", gAllowZeroKC);
    whole("AllowFKCJZ", gAllowFKCJZ);
    whole("THAutoCalcDD", gTHAutoCalcDD);
    gGoodsPriceCalcType = number("GoodsPriceCalcType");
    gAutoBuildLLD = number("AutoBuildLLD");
    gStrBarCodeMode = text("StrBarCodeMode");
    gAmountLen = number("AmountLen");
    gMoneyLen = number("MoneyLen");
    // Tests for the row itself, because a missing one must give 22 and not what empty text
    // converts to.
    gZDDays = has("ZDDays") ? number("ZDDays") : 22;
    gWHDays = has("WHDays") ? number("WHDays") : 22;
    gUseZRDaysLY = has("UseZRDaysLY") ? number("UseZRDaysLY") : 0;
    gUseZRDaysWH = has("UseZRDaysWH") ? number("UseZRDaysWH") : 0;
    gImgSaveMode = number("ImgSaveMode");
    gServerFTP = text("ServerFTP");
    gServerHTTP = text("ServerHTTP");
    gFtpUser = text("FtpUser");
    // Only gFtpPwd holds the clear text; the entry in gDicParm stays in its stored form.
    gFtpPwd = ClearSecretParm(text("FtpPwd"));
    whole("ImgPath", gImgPath);
    gServerSharePath = text("ServerSharePath");
    gSoftVerPath = text("SoftVerPath");
    gSoftVerDB = number("SoftVerDB");
    gUseServerShare = QString::number(number("UseServerShare"));
    gFileSaveToDB = number("FileSaveToDB");
}

}  // namespace

void InitParmSet()
{
    int repairs = 0;
    for (;;) {
        // Cleared on each pass and before the connection check: with no set open the cache ends up
        // empty, while the typed values keep what they had.
        gDicParm.clear();
        if (!gDbAdo)
            return;
        auto rs = gDbAdo->OpenRecordset(
            QStringLiteral("Select * From Pub_ParmSet Where ParentID =1  Or ParentID=0 Order By ID"));
        if (!rs) {
            // Only a statement the set itself refused says that its tables are old.
            msgbox::Warn(gDbAdo->LastFailureWords().isEmpty()
                             ? QStringLiteral("检测到数据库结构过旧，可能需要升级,请联系开发商升级数据库！")
                             : gDbAdo->FailureMessageWithReason(QStringLiteral("读取帐套参数失败")));
            return;
        }
        if (rs->RecordCount() == 0) {
            // At most two repairs, so three reads. A table still empty then ends the load with an
            // empty cache and unchanged typed values instead of looping for ever.
            if (repairs >= 2)
                return;
            bool copied = false;
            if (QFileInfo::exists(BaseDataFile(QStringLiteral("qrtmp.sys")))) {
                if (!gDbTmp || !gDbTmp->IsOpen())
                    OpenDbTemp();
                if (gDbTmp && gDbTmp->IsOpen())
                    copied = DBUpdateTableSysToAdo(*gDbTmp, QStringLiteral("Pub_ParmSet"));
            }
            // Reached without a copy when the file is absent, gDbTmp does not open or the copy
            // reports failure; the default rows then stand in.
            if (!copied) {
                msgbox::Warn(QStringLiteral("系统检测到您的配置文件[") + QStringLiteral("qrtmp.sys")
                             + QStringLiteral("]不是最新版本！请联系我们升级最新版本！"));
                CreateParmSetTable();
            }
            ++repairs;
            continue;
        }
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString code = rs->Text(QStringLiteral("Code"));
            // The first row in ID order wins: of two rows for "AmountLen" with IDs 3 and 9, the
            // value of row 3 is kept.
            if (!code.isEmpty() && !gDicParm.contains(code))
                gDicParm.insert(code, rs->Text(QStringLiteral("Value")));
        }
        fillValues();
        return;
    }
}

QString GetParmValue(const QString& code, const QString& def)
{
    const auto it = gDicParm.constFind(code);
    if (it != gDicParm.constEnd())
        return *it;
    // Reading an option can therefore write to the database. If that write fails, `def` is still
    // returned, and the code, still not cached, is tried again at the next call.
    SetParmValue(code, def);
    return def;
}

bool SetParmValueEx(db::Connection& conn, const QString& code, const QString& value)
{
    db::Transaction tx(conn);
    auto rs = tx.IsActive() ? conn.OpenRecordset(QStringLiteral("Select Code From Pub_ParmSet Where Code=?"), {code})
                            : nullptr;
    // Each step runs only if the one before it succeeded, so Commit is not reached after a failed
    // write. The lookup decides between Update and Insert; an Update changes every row with that
    // code.
    const bool ok = rs
        && (rs->RecordCount() > 0
                ? conn.Execute(QStringLiteral("Update Pub_ParmSet Set Value=? Where Code=?"), {value, code})
                : conn.Execute(QStringLiteral("Insert Into Pub_ParmSet (Code, Value) Values (?, ?)"), {code, value}))
        && tx.Commit();
    if (!ok)
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("SetParmValue"), code, conn.LastErrorText());
    return ok;
}

bool SetParmValue(const QString& code, const QString& value)
{
    // The value in memory follows the stored one: a failed write changes neither.
    if (!gDbAdo || !SetParmValueEx(*gDbAdo, code, value))
        return false;
    gDicParm.insert(code, value);
    return true;
}

void AddParmRow(db::Recordset& rs, int parentId, const QString& code, const QString& value)
{
    rs.AddNew();
    rs.SetValue(QStringLiteral("ParentID"), parentId);
    rs.SetValue(QStringLiteral("Code"), code);
    rs.SetValue(QStringLiteral("Value"), value);
    rs.Update();
}

void CreateParmSetTable()
{
    if (!gDbAdo)
        return;
    if (gDbAdo->TableExists(QStringLiteral("Pub_ParmSet"))) {
        // The condition matches no row: the set is opened only for its columns, to append through
        // it.
        auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select * From Pub_ParmSet Where 1=-1"));
        if (!rs)
            return;
        // One transaction for all nine rows, since InitParmSet repairs only an empty table and
        // would not complete one that holds a few of them.
        db::Transaction tx(*gDbAdo);
        const std::pair<const char*, const char*> defaults[] = {
            {"NeedAudit", "1"},        {"AllowSameMakeOrder", "1"}, {"AllowZeroKC", "1"},
            {"AllowFKCJZ", "1"},       {"THAutoCalcDD", "1"},       {"GoodsPriceCalcType", "0"},
            {"AutoBuildLLD", "0"},     {"AmountLen", "2"},          {"MoneyLen", "2"},
        };
        for (const auto& [code, value] : defaults)
            AddParmRow(*rs, 1, QLatin1String(code), QLatin1String(value));
        tx.Commit();
        return;
    }
    // The default of 0 for ParentID matters: SetParmValueEx inserts only Code and Value, and
    // InitParmSet reads only rows with parent 0 or 1.
    gDbAdo->Execute(QStringLiteral("CREATE TABLE Pub_ParmSet (ParentID int NULL DEFAULT 0, ID int NULL DEFAULT 0, "
                                   "Code varchar(50) NULL, Name varchar(50) NULL, OrderNo int NULL DEFAULT 0, "
                                   "Value varchar(255) NULL, IsSys int NULL)"));
    msgbox::Show(QStringLiteral("系统参数表不存在，请联系开发商索取最新版本数据库！"));
}

namespace {
// A character no one types into a password box, so that a value typed in the
// clear, whatever it begins with, is never taken for a scrambled one.
const QString kScrambledMark = QString(QChar(0x01));
}  // namespace

QString StoredSecretParm(const QString& clear)
{
    // An empty password is stored empty, without the mark, and ClearSecretParm gives it back
    // unchanged.
    return clear.isEmpty() ? QString() : kScrambledMark + EncodePwd(clear);
}

QString ClearSecretParm(const QString& stored)
{
    return stored.startsWith(kScrambledMark) ? DecodePwd(stored.mid(kScrambledMark.size())) : stored;
}
