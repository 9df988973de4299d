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

// A new window of the class prepared by the calls, shown modally, then unloaded.
void RunPicker(const QString& cls, const QString& caption, const std::vector<Call>& calls)
{
    QWidget* w = shell::NewWindow(cls, shell::MainWindow());
    if (!w) {
        shell::ShowPlaceholder(0, cls, shell::MainWindow(), true, caption);
        return;
    }
    QPointer<QWidget> window(w);
    for (const Call& c : calls) {
        if (!window)
            return;
        if (QByteArray(c.name).startsWith("Init")) {
            if (!shell::CallInit(window, c.name, c.args)) {
                shell::UnloadWindow(window);
                return;
            }
        } else {
            shell::CallIfPresent(window, c.name, c.args);
        }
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

void ShowDBTblPicker(QWidget* owner)
{
    RunPicker(kRecordsWindow, QStringLiteral("选择资料"),
              {{"InitEx", {4018, QStringLiteral("DBTblList"), shell::ObjectArg(owner)}},
               {"SetShowNav", {true}},
               {"SetHideToolBar", {1}},
               {"SetShowProp", {false}}});
}

void ShowGoodsPicker(QWidget* owner, int showMode)
{
    const std::vector<Call> calls{{"Init", {1, shell::ObjectArg(owner), QVariant()}}, {"SetEditTextBox", {}}};
    if (showMode == 1) {
        RunPicker(kGoodsWindow, QStringLiteral("选择商品"), calls);
        return;
    }
    // Left open beside the owner for further picks; closing it releases it.
    QWidget* w = shell::NewWindow(kGoodsWindow, shell::MainWindow());
    if (!w) {
        shell::ShowPlaceholder(0, kGoodsWindow, shell::MainWindow(), false, QStringLiteral("选择商品"));
        return;
    }
    for (const Call& c : calls)
        shell::CallMethod(w, c.name, c.args);
    w->setAttribute(Qt::WA_DeleteOnClose);
    shell::SetModality(w, false);
    w->show();
}

void ShowGoodsLinePicker(QWidget* owner)
{
    RunPicker(kGoodsWindow, QStringLiteral("选择商品"), {{"Init", {1, shell::ObjectArg(owner), QVariant()}}});
}

}  // namespace forms
