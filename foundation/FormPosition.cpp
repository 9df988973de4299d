#include "foundation/FormPosition.h"

#include "foundation/NumberText.h"
#include "foundation/ScreenFit.h"
#include "foundation/SettingsStore.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/registry/Registry.h"

#include <QComboBox>
#include <QDialog>
#include <QMetaObject>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace {

// A window's state (0 normal, 1 minimised, 2 maximised) and place in twips,
// in the order of kNames.
using Geometry = std::array<int, 5>;
enum { State, Left, Top, Width, Height };
const char* const kNames[] = {"State", "Left", "Top", "Width", "Height"};

int toTwips(const QWidget* w, int px) { return qRound(px * 1440.0 / w->logicalDpiX()); }
int toPixels(const QWidget* w, int twips) { return qRound(twips * w->logicalDpiX() / 1440.0); }

// The client area, not the frame: a window manager adds a frame of its own
// size once the window is on the screen, so only the client area comes back
// where it was saved.
Geometry current(const QWidget* w)
{
    const Qt::WindowStates s = w->windowState();
    const int state = (s & Qt::WindowMinimized) ? 1 : (s & Qt::WindowMaximized) ? 2 : 0;
    // A minimised or maximised window's place is the one it goes back to.
    const QRect r = state == 0 || !w->normalGeometry().isValid() ? w->geometry() : w->normalGeometry();
    return {state, toTwips(w, r.x()), toTwips(w, r.y()), toTwips(w, r.width()), toTwips(w, r.height())};
}

void apply(QWidget* w, const Geometry& g, bool sizeOnly, const QString& name)
{
    QRect r(toPixels(w, g[Left]), toPixels(w, g[Top]), toPixels(w, g[Width]), toPixels(w, g[Height]));
    if (sizeOnly)
        r.moveTopLeft(w->geometry().topLeft());
    // Stored places come back on the screen; the program's window fitter
    // (ScreenFit.h) fits the whole window when it is shown.
    w->setGeometry(w->isWindow() ? MovedOntoScreen(r) : r);
    const Qt::WindowStates others = w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    // A window not yet made starts from the normal state: a maximised state
    // handed to the window system before the window is shown stays there.
    if (w->isWindow() && !w->testAttribute(Qt::WA_WState_Created))
        w->overrideWindowState(others);
    w->setWindowState(g[State] == 2 ? others | Qt::WindowMaximized : others);
    FormOpenHook(w, name, w->windowTitle());
}

// A window without a stored place keeps the place its own code gave it; one
// not yet on the screen (restored before or while it is shown) and not placed
// opens centred over its owner, not where the window system would put it (the
// screen's corner). Dialogs centre themselves.
void placeUnstored(QWidget* w, const QString& name)
{
    if (w->isWindow() && !w->testAttribute(Qt::WA_Mapped) && !w->testAttribute(Qt::WA_Moved)
        && !qobject_cast<QDialog*>(w))
        PlaceOverOwner(w);
    FormOpenHook(w, name, w->windowTitle());
}

// The key of a position name, which also holds the window's combo histories.
QString windowKey(const QString& name)
{
    return RegPositionsKey() + QLatin1Char('\\') + name;
}

// The class name with its namespace, under which earlier releases kept a
// window's positions, histories and settings; empty for a class without one.
QString namespacedName(const QWidget* w)
{
    const QString full = QString::fromLatin1(w->metaObject()->className());
    return full.contains(QLatin1String("::")) ? full : QString();
}

// The window key of `name`. While it does not exist, the values of the key of
// `old` (when given) move to it.
QString windowKeyTakingOver(const QString& name, const QString& old)
{
    const QString key = windowKey(name);
    if (old.isEmpty() || registry::KeyExists(key))
        return key;
    const QString oldKey = windowKey(old);
    if (!registry::KeyExists(oldKey))
        return key;
    for (const QString& value : registry::ValueNames(oldKey))
        registry::SetValue(key, value, registry::GetValue(oldKey, value));
    registry::DeleteKey(oldKey);
    return key;
}

// Key tree ----------------------------------------------------------------

bool loadFromKeyTree(QWidget* w, const QString& name, const QString& old, bool sizeOnly, const Geometry& given)
{
    Geometry g = current(w);
    bool placed = false;
    for (int i = 0; i < 5; ++i)
        if (given[i] != 0) {
            g[i] = given[i];
            placed = true;
        }
    const QString key = windowKeyTakingOver(name, old);
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        const int v = ReadRegValue(key, QLatin1String(kNames[i]), QVariant(), true).toString().toInt(&ok);
        if (ok) {
            g[i] = v;
            placed = true;
        }
    }
    if (!placed) {
        placeUnstored(w, name);
        return false;
    }
    apply(w, g, sizeOnly, name);
    return true;
}

void saveToKeyTree(QWidget* w, const QString& name, const QString& old)
{
    SettingsBatch batch;
    const Geometry g = current(w);
    const QString key = windowKeyTakingOver(name, old);
    const int count = g[State] == 0 ? 5 : 1;
    for (int i = 0; i < count; ++i)
        WriteRegValue(key, QLatin1String(kNames[i]), g[i], true);
}

// Table RegPostion ----------------------------------------------------------

// The row of `name`. While there is none, the row of `old` (when given) is
// renamed to it.
std::unique_ptr<db::Recordset> queryRow(db::Connection& db, const QString& name, const QString& old)
{
    const QString sql = QStringLiteral("SELECT * FROM RegPostion WHERE Name = ?");
    auto rs = db.OpenRecordset(sql, {name});
    if (!rs || rs->RecordCount() > 0 || old.isEmpty())
        return rs;
    if (!db.Execute(QStringLiteral("UPDATE RegPostion SET Name = ? WHERE Name = ?"), {name, old})
        || db.RowsAffected() == 0)
        return rs;
    return db.OpenRecordset(sql, {name});
}

// The table's own spelling of a column, quoted ("Left" is a reserved word on the server).
QString column(const db::Recordset& rs, const QString& name)
{
    const int i = rs.FieldIndex(name);
    return QLatin1Char('"') + (i >= 0 ? rs.FieldName(i) : name) + QLatin1Char('"');
}

// Writes the first `count` fields of `g` to the row of `name`, adding the row when there is none.
void writeRow(db::Connection& db, const db::Recordset& rs, const QString& name, const Geometry& g, int count)
{
    QStringList cols;
    QVariantList values;
    for (int i = 0; i < count; ++i) {
        cols << column(rs, QLatin1String(kNames[i]));
        values << g[i];
    }
    if (rs.RecordCount() > 0) {
        db.Execute(QStringLiteral("UPDATE RegPostion SET %1 = ? WHERE %2 = ?")
                       .arg(cols.join(QStringLiteral(" = ?, ")), column(rs, QStringLiteral("Name"))),
                   values << name);
        return;
    }
    cols.prepend(column(rs, QStringLiteral("Name")));
    values.prepend(name);
    db.Execute(QStringLiteral("INSERT INTO RegPostion (%1) VALUES (%2)")
                   .arg(cols.join(QLatin1Char(',')), db::sql::Marks(cols.size())),
               values);
}

bool loadFromTable(db::Connection& db, QWidget* w, const QString& name, const QString& old)
{
    Geometry g = current(w);
    const auto rs = queryRow(db, name, old);
    if (rs && rs->RecordCount() > 0) {
        // A value beyond the whole-number range keeps the window's own, and so
        // does a size that is none (a row that holds only a state).
        for (int i = 0; i < 5; ++i) {
            const auto v = RoundToInt32(rs->Number(QLatin1String(kNames[i])));
            if (v && (*v > 0 || (i != Width && i != Height)))
                g[i] = *v;
        }
    } else {
        // No stored place: a window its own code placed records that place.
        if (rs && w->testAttribute(Qt::WA_Moved))
            writeRow(db, *rs, name, g, 5);
        placeUnstored(w, name);
        return false;
    }
    apply(w, g, false, name);
    return true;
}

void saveToTable(db::Connection& db, QWidget* w, const QString& name, const QString& old)
{
    const auto rs = queryRow(db, name, old);
    if (!rs)
        return;
    const Geometry g = current(w);
    // A window closed maximised keeps its stored normal place, or stores its first.
    writeRow(db, *rs, name, g, g[State] == 0 || rs->RecordCount() == 0 ? 5 : 1);
}

// The position name of the window with the suffix, and the one earlier
// releases used (empty when the same).
std::pair<QString, QString> positionNames(const QWidget* w, const QString& suffix)
{
    const QString old = namespacedName(w);
    return {FormName(w) + suffix, old.isEmpty() ? QString() : old + suffix};
}

bool load(QWidget* w, const QString& suffix, bool sizeOnly, const Geometry& given)
{
    const auto [name, old] = positionNames(w, suffix);
    if (db::Connection* db = PositionDb())
        return loadFromTable(*db, w, name, old);
    return loadFromKeyTree(w, name, old, sizeOnly, given);
}

void save(QWidget* w, const QString& suffix)
{
    const auto [name, old] = positionNames(w, suffix);
    if (db::Connection* db = PositionDb())
        saveToTable(*db, w, name, old);
    else
        saveToKeyTree(w, name, old);
}

}  // namespace

QString FormName(const QObject* window)
{
    const QString name = QString::fromLatin1(window->metaObject()->className());
    const qsizetype cut = name.lastIndexOf(QLatin1String("::"));
    return cut < 0 ? name : name.mid(cut + 2);
}

QVariant GetFormSetting(const QWidget* window, const QString& suffix, const QVariant& def)
{
    if (!window)
        return def;
    const auto blank = [](const QVariant& v) { return !v.isValid() || v.toString().trimmed().isEmpty(); };
    const QString name = FormName(window) + suffix;
    const QVariant v = GetSettingValue(name, QVariant());
    if (!blank(v))
        return v;
    const QString old = namespacedName(window);
    if (old.isEmpty())
        return def;
    const QVariant earlier = GetSettingValue(old + suffix, QVariant());
    if (blank(earlier))
        return def;
    SaveSettingValue(name, earlier);
    return earlier;
}

bool LoadFormPos(QWidget* window, bool sizeOnly, int left, int top, int width, int height, int state)
{
    return LoadFormPosEx(window, QString(), sizeOnly, left, top, width, height, state);
}

bool LoadFormPosEx(QWidget* window, const QString& suffix, bool sizeOnly, int left, int top, int width, int height,
                   int state)
{
    return window && load(window, suffix, sizeOnly, Geometry{state, left, top, width, height});
}

void SaveFormPos(QWidget* window)
{
    SaveFormPosEx(window, QString());
}

void SaveFormPosEx(QWidget* window, const QString& suffix)
{
    if (window)
        save(window, suffix);
}

void SaveComboHistory(QWidget* window, QComboBox* combo)
{
    if (!window || !combo)
        return;
    QString text;
    for (int i = 0; i < combo->count(); ++i)
        text += combo->itemText(i) + QLatin1Char('\r');
    WriteRegValue(windowKeyTakingOver(FormName(window), namespacedName(window)), combo->objectName(), text, true);
}

void LoadComboHistory(QWidget* window, QComboBox* combo)
{
    if (!window || !combo)
        return;
    // A missing history reads as "0", which holds no item.
    const QString key = windowKeyTakingOver(FormName(window), namespacedName(window));
    const QString text = ReadRegValue(key, combo->objectName(), 0, true).toString();
    qsizetype start = 0;
    for (qsizetype cr = text.indexOf(QLatin1Char('\r')); cr >= 0; cr = text.indexOf(QLatin1Char('\r'), start)) {
        combo->addItem(text.mid(start, cr - start));
        start = cr + 1;
    }
}

int AddToComboBoxList(QComboBox* box, const QString& text, Qt::CaseSensitivity cs)
{
    if (!box)
        return 0;
    const auto same = [cs](const QString& a, const QString& b) {
        return cs == Qt::CaseSensitive ? a == b : a.toUpper() == b.toUpper();
    };
    for (int i = 0; i < box->count(); ++i)
        if (same(box->itemText(i), text))
            return i;
    box->insertItem(0, text);
    if (box->count() > 8)
        box->removeItem(8);
    return 0;
}

void FormOpenHook(QWidget* window, const QString& name, const QString& caption) {}
