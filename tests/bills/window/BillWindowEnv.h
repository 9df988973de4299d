#pragma once
// Bill-window fixtures: an account set from the shipped template on each back
// end (gDbAdo), the shipped system database (gDbSys), a few goods, parties
// and a member, scripted message boxes, and helpers that drive a window as a
// person would.

#include "bills/BillLines.h"
#include "bills/BillsWindows.h"
#include "bills/clsOrder.h"
#include "bills/lines/OrderLines.h"
#include "bills/window/dlgOrder.h"
#include "data/TemplateDb.h"
#include "tests/support/TemplateSets.h"
#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "forms/CtrlItemsComboList.h"
#include "foundation/Globals.h"
#include "goods/clsMtl.h"
#include "grids/clsGridDisp.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "print/frmPreview.h"
#include "tests/support/AccountOptions.h"
#include "tests/support/OpenWindows.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestEnv.h"
#include "tests/grids/GridDrive.h"

#include <gtest/gtest.h>
#include <memory>
#include <QApplication>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <ostream>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace billwin {

inline testdb::Fresh& SystemDb()
{
    static std::unique_ptr<testdb::Fresh> sys;
    if (!sys) {
        sys = std::make_unique<testdb::Fresh>(db::Kind::File);
        QString error;
        if (!testenv::CreateFromTemplate(sys->conn(), data::TemplateKind::System, &error))
            ADD_FAILURE() << error.toStdString();
    }
    return *sys;
}

// The texts of the messages shown since the last call.
inline QStringList Messages()
{
    QStringList out;
    for (const auto& s : msgbox::TakeShown())
        out << s.text;
    return out;
}

class BillWindow : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        // The account options as the program has them before a set is opened,
        // whatever a test before left.
        testenv::ForgetAccountOptions();
        ASSERT_TRUE(programDir.isValid());
        gProgramPath = programDir.path();
        QDir(programDir.path()).mkpath(QStringLiteral("Log"));
        msgbox::SetScripted(true);
        msgbox::TakeShown();
        QString error;
        ASSERT_TRUE(testenv::MakeFromTemplate(account, GetParam(), data::TemplateKind::Account, &error))
            << error.toStdString();
        gDbAdo = account->openAnother();
        gDbSys = SystemDb().openAnother();
        gUserID = 1;
        gUserName = QStringLiteral("admin");
        gDicPerm.clear();
        InitGridDispFromDB();
        bills::RegisterBillsWindows();
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, CostPrice, SalePrice, Unit) Values "
                            "(1, 'G1', '钛架', 50, 100, '副'), (2, 'G2', '镜片', 20, 60, '片')"));
        Exec(QStringLiteral("Insert Into Pub_Vender (ID, Code, Name, LinkMan, CorpTel) Values (1, 'V01', '明光眼镜厂', '赵经理', '0571-1')"));
        Exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name, LinkMan, Phone) Values (1, 'C01', '张先生', '张三', '139')"));
        Exec(QStringLiteral("Insert Into Member (ID, Code, Name, YHAgio) Values (1, 'M001', '李会员', 0.9)"));
    }
    void TearDown() override
    {
        for (auto& w : windows)
            if (w) {
                msgbox::ScriptAnswers({msgbox::Answer::No});
                w->close();
            }
        windows.clear();
        // A preview left open by an export the person did not open goes with the test.
        testenv::DeleteOpenWindows<frmPreview>();
        gDbAdo.reset();
        gDbSys.reset();
        gDicPerm.clear();
        gProgramPath.clear();
        testenv::ForgetAccountOptions();
        msgbox::TakeShown();
    }

    void Exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(gDbAdo->Execute(sql, params)) << sql.toStdString() << ": " << gDbAdo->LastErrorText().toStdString();
    }
    QString Value(const QString& sql, const QVariantList& params = {})
    {
        auto rs = gDbAdo->OpenRecordset(sql, params);
        if (!rs || rs->RecordCount() == 0)
            return QStringLiteral("<none>");
        rs->MoveFirst();
        return rs->Value(0).isNull() ? QStringLiteral("<null>") : rs->Text(0);
    }
    void Deny(int command, int position)
    {
        testenv::DenyAlso(command, position);
    }

    // A new bill window of the kind under the command, shown.
    dlgOrder& Open(int kind, int command = 0)
    {
        auto w = std::make_unique<dlgOrder>();
        EXPECT_TRUE(w->Init(QVariant(), kind, 0, 0, QString()));
        w->SetMsgID(command);
        w->show();
        QApplication::processEvents();
        windows.push_back(std::move(w));
        return *windows.back();
    }
    // A purchase receipt of two G1 from 明光眼镜厂, typed in.
    dlgOrder& TypedReceipt()
    {
        dlgOrder& w = Open(31, 1078);
        Set(w, QStringLiteral("vender"), QStringLiteral("明光眼镜厂"));
        Set(w, QStringLiteral("inck"), QStringLiteral("门店仓"));
        const int row = TypeGoods(w, QStringLiteral("G1"));
        testgrids::TypeInto(*w.Lines()->grdPage, row, w.Lines()->grdPage->ColIndex(QStringLiteral("Amount")),
                            QStringLiteral("2"));
        return w;
    }
    // A goods code typed into a new line, as a person enters it; the line's row.
    static int TypeGoods(dlgOrder& w, const QString& code)
    {
        bills::OrderLines& lines = *w.Lines();
        lines.ProcAddDelMtl(2);
        grid::Grid& g = *lines.grdPage;
        const int row = g.Row();
        testgrids::TypeInto(g, row, g.ColIndex(QStringLiteral("CLCode")), code);
        return row;
    }
    // Types a value into a head field (a list is filled as on focus first).
    static void Set(dlgOrder& w, const QString& field, const QString& text)
    {
        forms::ControlItem* it = w.Field(field);
        ASSERT_NE(it, nullptr) << field.toStdString();
        if (it->cmbBox && !it->IsLoadList)
            forms::LoadCtrlItemsComboList(*w.Head(), *it, 0);
        it->SetText(text);
        w.SetChanged(true);
    }
    static QString Get(dlgOrder& w, const QString& field)
    {
        forms::ControlItem* it = w.Field(field);
        return it ? it->Text() : QStringLiteral("<no field>");
    }
    // One goods line.
    static void AddLine(BillLines& lines, const QString& code, double amount, double price)
    {
        auto m = std::make_unique<clsMtl>();
        m->Code = code;
        m->Name = code == QLatin1String("G1") ? QStringLiteral("钛架") : QStringLiteral("镜片");
        m->Unit = QStringLiteral("副");
        m->SetAgio(1);
        m->SetOriginPrice(price);
        m->CostPrice = price;
        m->SetAmount(amount);
        lines.goods.push_back(std::move(m));
    }
    static BillLines Goods(const QString& code, double amount, double price)
    {
        BillLines l;
        AddLine(l, code, amount, price);
        return l;
    }
    // Saves with the lines, setting the head total as the line area would.
    bool Save(dlgOrder& w, BillLines lines)
    {
        double total = 0;
        for (const auto& m : lines.goods)
            total += m->SumP();
        for (const auto& f : lines.fees)
            total += f->BCSFMoney;
        if (forms::ControlItem* t = w.Field(QStringLiteral("totalprice")))
            t->SetText(QString::number(total));
        return w.SaveWithLines(lines, false);
    }
    double Stock(const QString& ck, const QString& code)
    {
        return Value(QStringLiteral("Select Amount From JXC_CKCJB Where CKName=? And CLCode=?"), {ck, code}).toDouble();
    }

    QTemporaryDir programDir;
    std::unique_ptr<testdb::Fresh> account;
    std::vector<std::unique_ptr<dlgOrder>> windows;
};

}  // namespace billwin
