#include "records/RecordsWindows.h"

#include "records/dlgAdvSql.h"
#include "records/ObjectReCode.h"
#include "records/mdlDoc.h"
#include "records/entry/dlgInputEx.h"
#include "records/window/dlgCustomer.h"

#include "dictionary/DesignDb.h"
#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "shell/WindowClasses.h"

#include <QObject>
#include <QWidget>
#include <QVariant>
#include <QVariantList>

namespace records {

namespace {

template <class T>
T* ObjectOf(const QVariant& v)
{
    return qobject_cast<T*>(v.value<QObject*>());
}

}  // namespace

void RegisterRecordsWindows()
{
    shell::RegisterWindowClass(QStringLiteral("dlgInputEx"), [](QWidget* owner) { return new dlgInputEx(owner); });
    shell::RegisterWindowClass(QStringLiteral("dlgAdvSql"), [](QWidget* owner) { return new dlgAdvSql(owner); });
    // The dispatcher's new-record commands: (operation, parent id, grid, grid
    // type, table, detail text, parent record set, group table, command id,
    // connection, add-child flag, related id).
    shell::RegisterRoutine(QStringLiteral("ObjectAddEdit"), [](const QVariantList& a) {
        if (a.size() < 9)
            return;
        ObjectAddEdit(a.value(0).toInt(), a.value(1).toInt(), ObjectOf<grid::Grid>(a.value(2)), a.value(3).toInt(),
                      a.value(4).toString(), a.value(5).toString(), nullptr, a.value(7).toString(),
                      a.value(8).toInt(), nullptr, a.value(10).toInt(), a.value(11).toInt());
    });
    // (list grid, table): the re-code options, then the re-coding.
    shell::RegisterRoutine(QStringLiteral("ObjectReCode"), [](const QVariantList& a) {
        if (auto* g = ObjectOf<grid::Grid>(a.value(0)))
            ObjectReCode(*g, a.value(1).toString());
    });
    // (control set, control item) of a drop-down field.
    shell::RegisterRoutine(QStringLiteral("ShowTypeDetailPicker"), [](const QVariantList& a) {
        auto* items = ObjectOf<forms::ControlItems>(a.value(0));
        auto* item = ObjectOf<forms::ControlItem>(a.value(1));
        if (items && item)
            ShowTypeDetailPicker(*items, *item);
    });
    // The layout designer's preview: (designer, layout id, table, connection
    // as void*). A new record of the layout in look-up mode, so nothing is saved.
    shell::RegisterRoutine(QStringLiteral("PreviewLayout"), [](const QVariantList& a) {
        auto* conn = static_cast<db::Connection*>(a.value(3).value<void*>());
        if (!conn)
            return;
        auto rs = dict::EmptyRecordOf(*conn, a.value(2).toString());
        if (!rs)
            return;
        auto* w = new dlgInputEx(qobject_cast<QWidget*>(a.value(0).value<QObject*>()));
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setWindowModality(Qt::ApplicationModal);
        w->SetDbAdo(conn);
        w->Init(2, a.value(1).toInt(), -3, nullptr, rs.get(), QString(), nullptr, QString(), 0);
        w->show();
    });
    RegisterRecordsWindowClasses();
}

}  // namespace records
