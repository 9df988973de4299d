#pragma once
// The bill window's front desk as the desk clerk works it: rooms of two
// types, a member with a card, the front-desk entry registered; and the ways
// a test drives the window (opening a step, typing into head fields and
// cells, OK, the tree, the grids' rows and menus).

#include "bills/lines/OrderLines.h"
#include "dictionary/GroupTree.h"
#include "editions/hotel/FrontDeskLeftPanel.h"
#include "editions/hotel/FrontDeskPayPanel.h"
#include "editions/hotel/FrontDeskWindow.h"
#include "editions/hotel/HotelDeposits.h"
#include "editions/hotel/clsHotel.h"
#include "editions/hotel/mdlHotel.h"
#include "forms/ControlItem.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "goods/MtlArg.h"
#include "goods/MtlGrid.h"
#include "goods/clsMtl.h"
#include "lists/dlgInput.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "print/clsPrint.h"
#include "print/frmPreview.h"
#include "records/window/dlgCustomer.h"
#include "security/PasswordHash.h"
#include "shell/WindowClasses.h"
#include "startup/MachineSettings.h"
#include "startup/ParmSet.h"
#include "tests/bills/window/BillWindowEnv.h"
#include "tests/support/PdfText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStringList>
#include <QTemporaryDir>
#include <QAction>
#include <QToolBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItem>

#include <functional>
#include <memory>
#include <vector>

namespace frontdesktest {

using billwin::Messages;
using mdlHotel::FrontDeskStep;
using mdlHotel::FrontDeskWindow;

class FrontDesk : public billwin::BillWindow {
protected:
    void SetUp() override
    {
        BillWindow::SetUp();
        if (IsSkipped())
            return;
        mdlHotel::RegisterFrontDeskMode();
        Exec(QStringLiteral("Insert Into Hotel_Group (ID, Code, Name) Values (1, '01', '标准间'), (2, '02', '套房')"));
        Exec(QStringLiteral("Insert Into Hotel (ID, ObjID, Code, Name, State, PriceDay, PriceHour, PriceYJ, IsHotel) Values "
                            "(1, 1, '101', '101房', 0, 200, 50, 100, 1), (2, 1, '102', '102房', 0, 200, 50, 100, 1), "
                            "(3, 2, '103', '103房', 0, 380, 90, 200, 1), (4, 1, '104', '104房', 3, 200, 50, 100, 1)"));
        Exec(QStringLiteral("Update Member Set UseFlag='可用', TotalJE=5000, Pwd='' Where Code='M001'"));
        ckWas = gDftCK;
        gDftCK = QStringLiteral("门店仓");
        // The desk's goods are consumed without stock taken in first (the
        // stock tests take stock in and refuse a shortage themselves).
        zeroWas = gAllowZeroKC;
        gAllowZeroKC = 1;
        rptWas = gDftPathRpt;
        gDftPathRpt = QStringLiteral(SHOP_SOURCE_DIR "/data/report");
    }
    void TearDown() override
    {
        for (auto& w : opened)
            if (w) {
                msgbox::ScriptAnswers({msgbox::Answer::No});
                w->close();
            }
        if (auto* p = shell::GetActiveFormByName(QStringLiteral("frmPreview")))
            p->close();
        QApplication::processEvents();
        gDftPathRpt = rptWas;
        gDftCK = ckWas;
        gAllowZeroKC = zeroWas;
        BillWindow::TearDown();
    }

    // The room as the room list holds it now.
    std::shared_ptr<clsHotel> room(const QString& code)
    {
        auto r = mdlHotel::GetHotelByCode(code, QStringLiteral("v_Hotel"));
        EXPECT_TRUE(r.has_value()) << code.toStdString();
        return std::make_shared<clsHotel>(r ? *r : clsHotel());
    }
    dlgOrder& open(const std::shared_ptr<clsHotel>& r, FrontDeskStep step)
    {
        dlgOrder* w = mdlHotel::OpenHotelOrder(r, step);
        EXPECT_NE(w, nullptr);
        QApplication::processEvents();
        opened.emplace_back(w);
        return *w;
    }
    // With SHOP_SHOT_DIR set: a picture of the window, for a look at it.
    static void shot(dlgOrder& w, const QString& name)
    {
        const QString dir = qEnvironmentVariable("SHOP_SHOT_DIR");
        if (dir.isEmpty())
            return;
        w.resize(1100, 700);
        QApplication::processEvents();
        w.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    static FrontDeskWindow& desk(dlgOrder& w) { return *static_cast<FrontDeskWindow*>(w.FrontDesk()); }
    // Types into a head field and presses Enter there.
    static void enter(dlgOrder& w, const QString& field, const QString& text)
    {
        Set(w, field, text);
        forms::ControlItem* it = w.Field(field);
        QTest::keyClick(it->txtBox, Qt::Key_Return);
    }
    // OK as the clerk presses it; true when the window closed saved.
    bool ok(dlgOrder& w)
    {
        QPointer<dlgOrder> p(&w);
        w.ClickButton(QStringLiteral("OK"));
        QApplication::processEvents();
        return !p || !p->isVisible();
    }
    static std::shared_ptr<clsMtl> goods(const QString& code, double amount, double price)
    {
        auto m = std::make_shared<clsMtl>();
        m->Code = code;
        m->Name = code == QLatin1String("G1") ? QStringLiteral("钛架") : QStringLiteral("镜片");
        m->Unit = QStringLiteral("副");
        m->SetAgio(1);
        m->SalePrice = price;
        m->SetOriginPrice(price);
        m->SetAmount(amount);
        return m;
    }

    // A room opened as the clerk opens it; its guest bill's code, empty when
    // the opening failed.
    QString openRoom(const QString& code)
    {
        dlgOrder& w = open(room(code), FrontDeskStep::OpenRoom);
        const QString bill = w.txtCode->text();
        return ok(w) ? bill : QString();
    }
    // The step on room 101, opened while its bill kind names, in `column`, a
    // table that is not there; the kind gets `table` back afterwards.
    dlgOrder& openWithMissingTable(FrontDeskStep step, int kindId, const QString& column, const QString& table)
    {
        const QString set = QStringLiteral("Update OrderList Set ") + column + QStringLiteral("=? Where ID=?");
        EXPECT_TRUE(gDbSys->Execute(set, {QStringLiteral("NoSuchTable"), kindId}));
        dlgOrder& w = open(room(QStringLiteral("101")), step);
        EXPECT_TRUE(gDbSys->Execute(set, {table, kindId}));
        return w;
    }
    static mdlHotel::FrontDeskLeftPanel& left(dlgOrder& w) { return *desk(w).LeftPanel(); }
    // Closes a window still open and lets it go, as the clerk closing it
    // without a save.
    static void closeUnsaved(const QPointer<dlgOrder>& w)
    {
        if (w) {
            // 否 to saving, when asked.
            msgbox::ScriptAnswers({msgbox::Answer::No});
            w->close();
            msgbox::ScriptAnswers({});
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Double-clicks the tree entry that reads `text`; false when there is none.
    static bool dblClickNode(dlgOrder& w, const QString& text)
    {
        dict::GroupTree& t = *left(w).treeNavigate;
        const auto found = t.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty())
            return false;
        t.scrollToItem(found.first());
        QTest::mouseDClick(t.viewport(), Qt::LeftButton, {}, t.visualItemRect(found.first()).center());
        QApplication::processEvents();
        return true;
    }
    // Clicks the row of a grid whose Code reads `code` (Ctrl held: adds it to
    // the selection); false when no shown row has it.
    static bool clickRow(grid::Grid& g, const QString& code, Qt::KeyboardModifiers keys = {},
                         const QString& key = QStringLiteral("Code"))
    {
        const int col = g.ColIndex(key);
        const int row = g.FindRow(code, g.FixedRows(), col);
        if (row < 0 || g.RowHidden(row))
            return false;
        g.ShowCell(row, col);
        QApplication::processEvents();
        const QRect cell = g.CellRectPixels(row, col).translated(-g.viewport()->geometry().topLeft());
        QTest::mouseClick(g.viewport(), Qt::LeftButton, keys, cell.center());
        QApplication::processEvents();
        return true;
    }
    static void press(dlgOrder& w, int button)
    {
        QTest::mouseClick(left(w).cmdSelect[button], Qt::LeftButton);
        QApplication::processEvents();
    }
    // The codes of the shown data rows of a grid.
    static QStringList shownCodes(const grid::Grid& g)
    {
        QStringList out;
        for (int r = g.FixedRows(); r < g.Rows(); ++r)
            if (!g.RowHidden(r))
                out << g.TextMatrix(r, g.ColIndex(QStringLiteral("Code")));
        return out;
    }

    // Types a text into a cell of a grid row, as the clerk edits it.
    static void editCell(grid::Grid& g, int row, const QString& key, const QString& text)
    {
        g.Select(row, g.ColIndex(key));
        g.EditCell();
        g.SetEditText(text);
        g.FinishEditing();
        QApplication::processEvents();
    }
    static QString cell(const grid::Grid& g, int row, const QString& key) { return g.TextMatrix(row, g.ColIndex(key)); }
    // Clicks a row of the line grid and chooses the entry of that caption
    // from its pop-up menu (the consumption menu); the captions offered.
    static QStringList chooseFromMenu(dlgOrder& w, int row, const QString& caption)
    {
        grid::Grid& g = *w.Lines()->grdPage;
        const int col = g.ColIndex(QStringLiteral("CLCode"));
        g.ShowCell(row, col);
        QApplication::processEvents();
        const QRect r = g.CellRectPixels(row, col).translated(-g.viewport()->geometry().topLeft());
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
        std::unique_ptr<QMenu> menu(w.Lines()->BuildPopupMenu(6));
        QStringList offered;
        QAction* chosen = nullptr;
        for (QAction* a : menu ? menu->actions() : QList<QAction*>{})
            if (!a->isSeparator()) {
                offered << a->text();
                if (a->text() == caption && a->isEnabled())
                    chosen = a;
            }
        if (chosen)
            chosen->trigger();
        QApplication::processEvents();
        return offered;
    }
    // Runs `start`, which opens the records window as a pick list, and
    // double-clicks there the rows of the codes given, one after the other (a
    // pick refused leaves the list open for the next); an input box that
    // comes up is cancelled. The list's title, empty when none showed.
    static QString pickFromList(const std::function<void()>& start, const QStringList& codes)
    {
        shell::RegisterWindowClass(QStringLiteral("dlgCustomer"), [](QWidget* owner) { return new dlgCustomer(owner); });
        const auto unregister = qScopeGuard([] { shell::UnregisterWindowClass(QStringLiteral("dlgCustomer")); });
        QString title;
        qsizetype next = 0;
        int tries = 0;
        QTimer picker;
        QObject::connect(&picker, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<dlgInput*>(QApplication::activeModalWidget())) {
                QTest::mouseClick(box->cmdCancel, Qt::LeftButton);
                return;
            }
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->objectName() != QStringLiteral("dlgCustomer") || !top->isVisible())
                    continue;
                auto* g = top->findChild<grid::Grid*>(QStringLiteral("grdPage"));
                if (!g || g->Rows() <= g->FixedRows())
                    continue;
                title = top->windowTitle();
                if (next == 0 && !qEnvironmentVariable("SHOP_SHOT_DIR").isEmpty())
                    top->grab().save(qEnvironmentVariable("SHOP_SHOT_DIR") + QStringLiteral("/list-") + title +
                                     QStringLiteral(".png"));
                if (next < codes.size()) {
                    g->SetRow(g->FindRow(codes[next++], g->FixedRows(), g->ColIndex(QStringLiteral("Code"))));
                    // After this tick: what the pick opens is driven by the next ones.
                    QMetaObject::invokeMethod(g, [g] { emit g->DblClick(); }, Qt::QueuedConnection);
                    return;
                }
            }
            if (++tries > 300)
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->objectName() == QStringLiteral("dlgCustomer"))
                        top->close();
        });
        picker.start(10);
        start();
        picker.stop();
        return title;
    }

    // A stored room-fee line of the guest bill.
    void addRoomFeeLine(int id, const QString& bill, const QString& room, int kind)
    {
        Exec(QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, MtlType, IsRoom, Amount, "
                            "OriginPrice, Agio, Price, SumP, StopJS) Values (?, ?, 1, ?, '房间费', ?, 1, 1, 200, 1, 200, 200, 0)"),
             {id, bill, room, kind});
    }

    // A stored consumption line of goods on a guest bill.
    void addGoodsLine(int id, const QString& bill, const QString& code, double amount, double price)
    {
        const QString name = code == QLatin1String("G1") ? QStringLiteral("钛架") : QStringLiteral("镜片");
        Exec(QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, MtlType, Amount, OriginPrice, "
                            "Price, SumP) Values (?, ?, 1, ?, ?, 0, ?, ?, ?, ?)"),
             {id, bill, code, name, amount, price, price, amount * price});
    }
    // The room opened with G1 3 at 100 and G2 1 at 60 on its guest bill (ids
    // 1 and 2); the bill's code, empty when the opening failed.
    QString openRoomWithGoods(const QString& code)
    {
        const QString bill = openRoom(code);
        if (!bill.isEmpty()) {
            addGoodsLine(1, bill, QStringLiteral("G1"), 3, 100);
            addGoodsLine(2, bill, QStringLiteral("G2"), 1, 60);
        }
        return bill;
    }
    // Rooms 101 and 102 opened, 102 joined to 101, and a line on each guest
    // bill (G1 on 101, G2 on 102, ids from `firstId`); false when an opening failed.
    bool openJoinedWithLines(int firstId)
    {
        const QString main = openRoom(QStringLiteral("101"));
        const QString joined = openRoom(QStringLiteral("102"));
        if (main.isEmpty() || joined.isEmpty())
            return false;
        Exec(QStringLiteral("Update Hotel Set ParentID=1, ParentCode='101' Where Code='102'"));
        addGoodsLine(firstId, main, QStringLiteral("G1"), 1, 100);
        addGoodsLine(firstId + 1, joined, QStringLiteral("G2"), 2, 60);
        return true;
    }
    // The member's row, every column.
    static QString memberRow()
    {
        auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select * From Member Where Code='M001'"));
        if (!rs || rs->RecordCount() == 0)
            return {};
        rs->MoveFirst();
        QStringList cells;
        for (int i = 0; i < rs->FieldCount(); ++i)
            cells << rs->FieldName(i) + QLatin1Char('=') + rs->Value(i).toString();
        return cells.join(QLatin1Char('|'));
    }

    QString rptWas;
    QString ckWas;
    int zeroWas = 0;
    std::vector<QPointer<dlgOrder>> opened;
};

}  // namespace frontdesktest
