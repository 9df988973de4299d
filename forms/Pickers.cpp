/*
 * Opens the windows in which a user picks a record or goods for an input field. The Show functions
 * each describe a picker as a window name, a caption and an ordered list of method calls;
 * RunPicker creates the window, makes the calls by name and shows it. The owner goes along as an
 * argument of the Init call, so no choice comes back through these functions. Modal pickers block
 * in RunModalWindow and are unloaded afterwards, while a goods picker left open deletes itself
 * when closed.
 */
#include "forms/Pickers.h"

#include "foundation/Globals.h"
#include "lists/CmbList.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"
#include "shell/frmPlaceholder.h"

#include <QByteArray>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QWidget>
#include <vector>

namespace forms {

namespace {

const QString kRecordsWindow = QStringLiteral("dlgCustomer");
const QString kGoodsWindow = QStringLiteral("frmGoods");

// Ends the loop when the window hides or goes away.
class HideWatcher : public QObject {
public:
    explicit HideWatcher(QEventLoop& loop) : mLoop(loop) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The event is only observed: it is passed on, so the window still handles its own hide or
        // close.
        if (event->type() == QEvent::Hide || event->type() == QEvent::Close)
            mLoop.quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop& mLoop;
};

struct Call {
    const char* name;
    QVariantList args;
};

// A new window of the class prepared by the calls, shown modally, then
// unloaded; or, not modal, shown and left open (it goes when it is closed).
void RunPicker(const QString& cls, const QString& caption, const std::vector<Call>& calls, bool modal = true)
{
    QWidget* w = shell::NewWindow(cls, shell::MainWindow());
    if (!w) {
        shell::ShowPlaceholder(0, cls, shell::MainWindow(), true, caption);
        return;
    }
    // The window may be deleted by one of its own methods or while it is shown, so it is tracked
    // by a QPointer and checked again before each later use.
    QPointer<QWidget> window(w);
    for (const Call& c : calls) {
        if (!window)
            return;
        // The prefix test covers both Init and InitEx. A failed initialisation unloads the window
        // and nothing is shown; the other calls are optional and are made through CallIfPresent.
        // The list order is kept, so Init has to come first.
        if (QByteArray(c.name).startsWith("Init")) {
            if (!shell::CallInit(window, c.name, c.args)) {
                shell::UnloadWindow(window);
                return;
            }
        } else {
            shell::CallIfPresent(window, c.name, c.args);
        }
    }
    if (!modal) {
        // Nobody waits for a window left open, so it must free itself on closing; the modal path
        // below unloads it instead.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        window->raise();
        window->activateWindow();
        return;
    }
    RunModalWindow(window);
    if (window)
        shell::UnloadWindow(window);
}

}  // namespace

void RunModalWindow(QWidget* window)
{
    if (!window)
        return;
    // A QDialog has its own modal loop. Any other widget gets one here, made of window modality, a
    // local event loop and a watcher that ends the loop.
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->exec();
        return;
    }
    QPointer<QWidget> guard(window);
    shell::SetModality(window, true);
    QEventLoop loop;
    HideWatcher watcher(loop);
    window->installEventFilter(&watcher);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    // The window may already have hidden or deleted itself during show(). A quit sent before
    // exec() has no effect, so entering the loop then would wait for an event that has already
    // passed.
    if (guard && guard->isVisible())
        loop.exec();
    if (guard)
        guard->removeEventFilter(&watcher);
}

void ShowVenderPicker(QWidget* owner, int mulInsert)
{
    RunPicker(kRecordsWindow, QStringLiteral("选择供应商"),
              {{"Init", {kPickVendors, shell::ObjectArg(owner)}},
               {"SetHideToolBar", {1}},
               {"SetShowProp", {false}},
               {"SetMulInsert", {mulInsert}}});
}

void ShowCustomerPicker(QWidget* owner, int mulInsert)
{
    // This writes the global, so member mode stays on after the picker closes. With gSoftID 22 the
    // window is initialised with kind 3 (members); otherwise gUseMember decides between 3 and 2.
    if (gSoftID == 22)
        gUseMember = 1;
    RunPicker(kRecordsWindow, QStringLiteral("选择客户"),
              {{"Init", {gUseMember != 0 ? kPickMembers : kPickCustomers, shell::ObjectArg(owner)}},
               {"SetHideToolBar", {1}},
               {"SetMulInsert", {mulInsert}},
               {"SetShowProp", {false}}});
}

void ShowEmployeePicker(QWidget* owner, int mulInsert)
{
    RunPicker(kRecordsWindow, QStringLiteral("选择员工"),
              {{"Init", {kPickEmployees, shell::ObjectArg(owner)}},
               {"SetShowProp", {false}},
               {"SetMulInsert", {mulInsert}}});
}

void ShowAssetPicker(QWidget* owner, int mulInsert)
{
    RunPicker(kRecordsWindow, QStringLiteral("选择设备"),
              {{"Init", {kPickAssets, shell::ObjectArg(owner)}},
               {"SetHideToolBar", {1}},
               {"SetMulInsert", {mulInsert}},
               {"SetShowProp", {false}}});
}

void ShowMovementAssetPicker(QWidget* owner, const QString& condition, const QVariantList& params)
{
    std::vector<Call> calls{{"Init", {kPickMovementAssets, shell::ObjectArg(owner)}}};
    // The condition and its bound values travel together, so `params` is ignored when the
    // condition is empty. It is set right after Init and before the display settings.
    if (!condition.isEmpty())
        calls.push_back({"SetSqlCont", {condition, params}});
    calls.push_back({"SetHideToolBar", {1}});
    calls.push_back({"SetShowProp", {false}});
    calls.push_back({"SetMulInsert", {1}});
    RunPicker(kRecordsWindow, QStringLiteral("选择设备"), calls);
}

void ShowDBTblPicker(QWidget* owner)
{
    RunPicker(kRecordsWindow, QStringLiteral("选择资料"),
              {{"InitEx", {4018, QStringLiteral("DBTblList"), shell::ObjectArg(owner)}},
               {"SetShowNav", {true}},
               {"SetHideToolBar", {1}},
               {"SetShowProp", {false}}});
}

namespace {

// A kind of the type list, every record listed at once.
void ShowTypeListPicker(QWidget* owner, int kind, const QString& caption)
{
    RunPicker(kRecordsWindow, caption,
              {{"InitEx", {kind, QString(), shell::ObjectArg(owner)}},
               {"SetShowNav", {true}},
               {"SetLoadAll", {1}},
               {"SetHideToolBar", {1}},
               {"SetShowProp", {false}}});
}

}  // namespace

void ShowTechnicianPicker(QWidget* owner)
{
    ShowTypeListPicker(owner, kPickTechnicians, QStringLiteral("选择技师"));
}

void ShowRoomPicker(QWidget* owner)
{
    ShowTypeListPicker(owner, kPickRooms, QStringLiteral("选择包房"));
}

void ShowGoodsPicker(QWidget* owner, int showMode)
{
    // Show mode 1 alone is modal; any other number leaves the window open and returns at once.
    RunPicker(kGoodsWindow, QStringLiteral("选择商品"),
              {{"Init", {1, shell::ObjectArg(owner), QVariant()}}, {"SetEditTextBox", {}}}, showMode == 1);
}

void ShowGoodsLinePicker(QWidget* owner)
{
    RunPicker(kGoodsWindow, QStringLiteral("选择商品"), {{"Init", {1, shell::ObjectArg(owner), QVariant()}}});
}

}  // namespace forms
