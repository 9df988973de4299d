/*
 * Checks that a window's place and state, its combo box histories and its settings survive being
 * stored and loaded, both in the registry key tree and in a database table. Helpers put a window
 * at a place given in twips and read it back, so a test can set it, save or load it, and compare
 * both the widget and what was stored. One fixture works on the key tree; the other creates the
 * table on a database back end and switches the store to it. The store is shared between tests, so
 * both fixtures reset it before and after each one. The twips arithmetic holds only at 96 dpi,
 * which the first test confirms.
 */
#include "foundation/FormPosition.h"

#include "foundation/SettingsStore.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/registry/Registry.h"
#include "tests/support/ComboTexts.h"
#include "tests/support/TestDb.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <QComboBox>
#include <QLatin1Char>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <utility>

// Q_OBJECT gives the class its own name in the meta-object; without it className() would report
// QWidget. The class stands outside the unnamed namespace and so has a plain name.
class dlgSample : public QWidget {
    Q_OBJECT
};

namespace bills {
// Its meta-object name is "bills::dlgNamed", which lets the tests tell a stored name with the
// namespace from one without.
class dlgNamed : public QWidget {
    Q_OBJECT
};
}  // namespace bills

namespace {

const QString kBase = QStringLiteral("SOFTWARE\\QRSoft\\qrJXCYJ");
// The middle part must be spelled as in the InitRegKeys() call of resetStore(), or the tests would
// look at a key that nothing writes.
const QString kWindowKey = kBase + QStringLiteral("\\Postion\\dlgSample");

// A window's place in twips (15 a pixel on the test screen) and its state.
struct Place {
    // `state` is 0 for normal, 1 for minimised and 2 for maximised.
    int state, left, top, width, height;
    bool operator==(const Place&) const = default;
};

// Lets googletest print the five numbers when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Place& p)
{
    return os << "{" << p.state << ", " << p.left << ", " << p.top << ", " << p.width << ", " << p.height << "}";
}

// Before a window is shown, a maximised one reports its normal geometry apart.
Place placeOf(const QWidget& w)
{
    const Qt::WindowStates s = w.windowState();
    // The states are flags and can be combined; a window that is both minimised and maximised
    // counts as minimised.
    const int state = (s & Qt::WindowMinimized) ? 1 : (s & Qt::WindowMaximized) ? 2 : 0;
    const QRect r = state == 2 ? w.normalGeometry() : w.geometry();
    return {state, r.x() * 15, r.y() * 15, r.width() * 15, r.height() * 15};
}

// Places the client area, as positions are kept.
void setPlace(QWidget& w, const Place& p)
{
    // The order depends on the state. Leaving a maximised state must come before setGeometry(),
    // while maximising must come after it, so that the rectangle becomes the normal geometry to
    // return to.
    if (p.state != 2)
        w.setWindowState(p.state == 1 ? Qt::WindowMinimized : Qt::WindowNoState);
    // Whole-number division: only multiples of 15 come back unchanged from placeOf(), for example
    // 7500 / 15 = 500 and 500 * 15 = 7500.
    w.setGeometry(p.left / 15, p.top / 15, p.width / 15, p.height / 15);
    if (p.state == 2)
        w.setWindowState(Qt::WindowMaximized);
}

// Kept free of a googletest base, so that it can be combined with both the plain and the
// parameterised test class.
class StoreFixture {
protected:
    void resetStore()
    {
        ResetSettingsStore();
        // Values left by an earlier run would otherwise be loaded as stored places.
        registry::DeleteKey(kBase);
        InitRegKeys(kBase, QStringLiteral("Postion"), QStringLiteral("Setting"));
    }
    void clearStore()
    {
        registry::DeleteKey(kBase);
        ResetSettingsStore();
    }
    // In pixels a window of 400 x 300 at (100, 100).
    const Place designed{0, 1500, 1500, 6000, 4500};
};

class KeyTreePositionTest : public ::testing::Test, protected StoreFixture {
protected:
    void SetUp() override { resetStore(); }
    void TearDown() override { clearStore(); }
};

TEST_F(KeyTreePositionTest, TestScreenHasFifteenTwipsAPixel)
{
    dlgSample w;
    // An inch has 1440 twips, and 1440 / 96 = 15. On another resolution the expected numbers in
    // this file would not hold.
    EXPECT_EQ(w.logicalDpiX(), 96);
}

TEST_F(KeyTreePositionTest, RestoresStoredValuesOverDefaultsAndTheWindowsOwn)
{
    // The designed 400 x 300 window placed at the screen's right or bottom edge.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::right() is the last pixel inside, hence the + 1. On a screen 800 wide starting at 0
    // this gives (799 + 1 - 400) * 15 = 6000 twips.
    const int rightmost = (screen.right() + 1 - 400) * 15;
    const int lowest = (screen.bottom() + 1 - 300) * 15;
    // A stored value beats the caller's, which beats the window's own. A stored State of "0" is a
    // value too and overrides the caller's 2. A stored 1 opens as normal, text that is no number
    // counts as not stored, and with `sizeOnly` the stored Left is passed over while Width is
    // used.
    struct Case {
        const char* what;
        QList<std::pair<const char*, const char*>> stored;
        Place given;  // the caller's values; 0 keeps the window's own
        bool sizeOnly;
        Place expected;
    } const cases[] = {
        {"nothing stored", {}, {}, false, designed},
        {"caller's start values", {}, {2, 990, 990, 9990, 6990}, false, {2, 990, 990, 9990, 6990}},
        {"all stored",
         {{"State", "0"}, {"Left", "300"}, {"Top", "450"}, {"Width", "7500"}, {"Height", "6000"}},
         {2, 990, 990, 9990, 6990}, false, {0, 300, 450, 7500, 6000}},
        {"maximised", {{"State", "2"}}, {}, false, {2, 1500, 1500, 6000, 4500}},
        {"minimised opens normal", {{"State", "1"}, {"Left", "0"}}, {}, false, {0, 0, 1500, 6000, 4500}},
        {"size only", {{"Left", "300"}, {"Width", "7500"}}, {}, true, {0, 1500, 1500, 7500, 4500}},
        {"not a number", {{"Width", "wide"}, {"Height", ""}}, {}, false, designed},
        {"off screen comes back onto it", {{"Left", "-90000"}, {"Top", "300000"}}, {}, false, {0, 0, lowest, 6000, 4500}},
        {"partly beyond the right edge", {{"Left", "90000"}}, {}, false, {0, rightmost, 1500, 6000, 4500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts without the values of the row before.
        registry::DeleteKey(kWindowKey);
        for (const auto& [name, value] : c.stored)
            registry::SetValue(kWindowKey, QString::fromLatin1(name), QString::fromLatin1(value));
        dlgSample w;
        setPlace(w, designed);
        // The state comes last here, unlike in Place, where it is first.
        LoadFormPos(&w, c.sizeOnly, c.given.left, c.given.top, c.given.width, c.given.height, c.given.state);
        EXPECT_EQ(placeOf(w), c.expected);
    }
}

// Shown windows, as start-up shows them: restored before or after they are on
// the screen, closed, and opened again at every start.
TEST_F(KeyTreePositionTest, ShownWindowsComeBackExactlyWhereTheyWereAtEveryStart)
{
    for (const bool restoreWhenShown : {false, true}) {
        SCOPED_TRACE(restoreWhenShown ? "restored when shown" : "restored before showing");
        registry::DeleteKey(kWindowKey);
        const QRect moved(123, 97, 321, 234);
        // Several rounds, because a shift of a few pixels at each save and load would add up from
        // one start to the next.
        for (int start = 0; start < 6; ++start) {
            SCOPED_TRACE(start);
            dlgSample w;
            // Differs from `moved`, so a load that did nothing would fail from the second start
            // on.
            w.setGeometry(40, 40, 300, 200);
            if (restoreWhenShown)
                w.show();
            LoadFormPos(&w);
            w.show();
            // Lets the events of showing the window be handled before its geometry is read or
            // changed.
            QCoreApplication::processEvents();
            if (start == 0)
                w.setGeometry(moved);  // where the person puts it
            else
                EXPECT_EQ(w.geometry(), moved);
            // Each start saves what it was given back, so an error in one round is carried into
            // the next.
            SaveFormPos(&w);
        }
    }
}

TEST_F(KeyTreePositionTest, SavingKeepsTheLastNormalGeometry)
{
    dlgSample w;
    setPlace(w, {0, 300, 450, 7500, 6000});
    SaveFormPos(&w);
    EXPECT_EQ(registry::GetValue(kWindowKey, QStringLiteral("Width")), QStringLiteral("7500"));

    // The window is first saved normal at 300, 450 with 7500 x 6000. Saving it maximised or
    // minimised with another geometry must change the state and leave those four numbers alone.
    for (const int state : {2, 1}) {
        SCOPED_TRACE(state);
        setPlace(w, {state, 1500, 1500, 15000, 12000});
        SaveFormPos(&w);
        dlgSample again;
        setPlace(again, designed);
        LoadFormPos(&again);
        // A minimised window comes back as normal, at its last normal place.
        EXPECT_EQ(placeOf(again), (Place{state == 2 ? 2 : 0, 300, 450, 7500, 6000}));
    }
}

TEST_F(KeyTreePositionTest, ExFormsKeepOnePositionPerSuffix)
{
    dlgSample w;
    setPlace(w, {0, 300, 300, 6000, 6000});
    SaveFormPosEx(&w, QStringLiteral("3001"));
    setPlace(w, {0, 600, 600, 9000, 9000});
    SaveFormPosEx(&w, QStringLiteral("2001"));

    dlgSample a;
    // Loads the suffix saved first, so a store that kept just the latest place would fail.
    LoadFormPosEx(&a, QStringLiteral("3001"));
    EXPECT_EQ(placeOf(a), (Place{0, 300, 300, 6000, 6000}));
    // The suffix follows the window name directly, without a separator, and the key without a
    // suffix is never created.
    EXPECT_TRUE(registry::KeyExists(kWindowKey + QStringLiteral("2001")));
    EXPECT_FALSE(registry::KeyExists(kWindowKey));
}

struct HistoryCase {
    const char* what;
    QStringList saved;        // items saved; empty with `stored` set: a raw stored value
    const char* stored;       // raw value put in the key tree, or nullptr
    QStringList expected;     // items after loading into a list holding "x"
};

TEST_F(KeyTreePositionTest, ComboHistoriesRoundTripAndSplitAtCarriageReturns)
{
    // Each entry is ended by a carriage return, not merely separated by one, so the unfinished "c"
    // in "a\rb\rc" is dropped. An empty item between two returns is kept.
    const HistoryCase cases[] = {
        {"items", {"/data/a.sys", "", "镜架"}, nullptr, {"x", "/data/a.sys", "", "镜架"}},
        {"no items", {}, nullptr, {"x"}},
        {"no final return", {}, "a\rb\rc", {"x", "a", "b"}},
        {"nothing stored", {}, "", {"x"}},
    };
    UseIniSettings(QStringLiteral("/nonexistent/qrcfg.ini"));  // histories stay in the key tree
    for (const HistoryCase& c : cases) {
        SCOPED_TRACE(c.what);
        registry::DeleteKey(kWindowKey);
        dlgSample w;
        // A child on the stack is declared after its parent, so it is destroyed first and the
        // parent does not try to delete it.
        QComboBox combo(&w);
        // The object name is the name under which the history is stored; `loaded` below carries
        // the same one to read it back.
        combo.setObjectName(QStringLiteral("cmbFile"));
        // Three ways: a null pointer saves through SaveComboHistory(), an empty string stores
        // nothing, and other text is written raw.
        if (c.stored) {
            if (*c.stored)
                registry::SetValue(kWindowKey, combo.objectName(), QString::fromUtf8(c.stored));
        } else {
            combo.addItems(c.saved);
            SaveComboHistory(&w, &combo);
            // With items the value is "/data/a.sys\r\r镜架\r"; without items it is empty.
            EXPECT_EQ(registry::GetValue(kWindowKey, QStringLiteral("cmbFile")),
                      c.saved.isEmpty() ? QString() : c.saved.join(QLatin1Char('\r')) + QLatin1Char('\r'));
        }
        QComboBox loaded(&w);
        loaded.setObjectName(QStringLiteral("cmbFile"));
        // Loading adds to the list and does not clear it, so "x" stays in front.
        loaded.addItem(QStringLiteral("x"));
        LoadComboHistory(&w, &loaded);
        QStringList items;
        for (int i = 0; i < loaded.count(); ++i)
            items << loaded.itemText(i);
        EXPECT_EQ(items, c.expected);
    }
}

TEST(FormNameTest, IsTheClassNameWithoutItsNamespace)
{
    dlgSample plain;
    bills::dlgNamed named;
    // The name without its namespace is what the store uses for keys and table rows.
    EXPECT_EQ(FormName(&plain), QStringLiteral("dlgSample"));
    EXPECT_EQ(FormName(&named), QStringLiteral("dlgNamed"));
}

// Earlier releases kept a window's place and histories under its class name
// with the namespace: they move to the window's name, on a load or a save,
// unless that name holds its own already.
TEST_F(KeyTreePositionTest, PlacesAndHistoriesUnderTheNamespacedNameAreTakenOver)
{
    const QString oldKey = kBase + QStringLiteral("\\Postion\\bills::dlgNamed");
    const QString newKey = kBase + QStringLiteral("\\Postion\\dlgNamed");
    // Clears both names before writing the old one, so each block below starts from the same state
    // whatever the one before moved.
    const auto storeOld = [&] {
        registry::DeleteKey(oldKey);
        registry::DeleteKey(newKey);
        registry::SetValue(oldKey, QStringLiteral("Left"), QStringLiteral("300"));
        registry::SetValue(oldKey, QStringLiteral("Width"), QStringLiteral("7500"));
        registry::SetValue(oldKey, QStringLiteral("cmbFile"), QStringLiteral("旧\r"));
    };
    UseIniSettings(QStringLiteral("/nonexistent/qrcfg.ini"));
    {
        SCOPED_TRACE("a load");
        storeOld();
        bills::dlgNamed w;
        setPlace(w, designed);
        LoadFormPos(&w);
        // Only Left and Width were stored; Top 1500 and Height 4500 are the window's own.
        EXPECT_EQ(placeOf(w), (Place{0, 300, 1500, 7500, 4500}));
        QComboBox combo(&w);
        combo.setObjectName(QStringLiteral("cmbFile"));
        LoadComboHistory(&w, &combo);
        EXPECT_EQ(testui::ComboTexts(combo), QStringList{QStringLiteral("旧")});
        // The entries are moved, not copied: the old key disappears along with its history.
        EXPECT_FALSE(registry::KeyExists(oldKey));
        EXPECT_EQ(registry::GetValue(newKey, QStringLiteral("Left")), QStringLiteral("300"));
    }
    {
        SCOPED_TRACE("a save before any load keeps the history");
        storeOld();
        bills::dlgNamed w;
        setPlace(w, designed);
        SaveFormPos(&w);
        EXPECT_FALSE(registry::KeyExists(oldKey));
        EXPECT_EQ(registry::GetValue(newKey, QStringLiteral("Left")), QStringLiteral("1500"));
        // The save writes the window's own place over the old one, but the history that shared the
        // key has to come along.
        EXPECT_EQ(registry::GetValue(newKey, QStringLiteral("cmbFile")), QStringLiteral("旧\r"));
    }
    {
        SCOPED_TRACE("the window's own name wins");
        storeOld();
        // An empty history is enough to make the new key exist, and from then on nothing is taken
        // from the old one: neither place nor history.
        registry::SetValue(newKey, QStringLiteral("cmbFile"), QString());
        bills::dlgNamed w;
        setPlace(w, designed);
        LoadFormPos(&w);
        EXPECT_EQ(placeOf(w), designed);
        QComboBox combo(&w);
        combo.setObjectName(QStringLiteral("cmbFile"));
        LoadComboHistory(&w, &combo);
        EXPECT_EQ(combo.count(), 0);
        EXPECT_TRUE(registry::KeyExists(oldKey));
    }
}

// A setting of a window (a remembered choice) stored under the namespaced
// name is found and stored again under the window's name.
TEST_F(KeyTreePositionTest, WindowSettingsUnderTheNamespacedNameAreTakenOver)
{
    bills::dlgNamed w;
    // A setting's name is the window name directly followed by the control's name.
    SaveSettingValue(QStringLiteral("bills::dlgNamedcmbKind"), 2);
    EXPECT_EQ(GetFormSetting(&w, QStringLiteral("cmbKind"), 0).toInt(), 2);
    // Reading through GetFormSetting() has stored the value under the name without the namespace
    // as well.
    EXPECT_EQ(GetSettingValue(QStringLiteral("dlgNamedcmbKind"), 0).toInt(), 2);
    // Once the window's own name holds a value, it counts and the old 2 does not.
    SaveSettingValue(QStringLiteral("dlgNamedcmbKind"), 3);
    EXPECT_EQ(GetFormSetting(&w, QStringLiteral("cmbKind"), 0).toInt(), 3);
    // With neither name stored, the caller's default comes back.
    EXPECT_EQ(GetFormSetting(&w, QStringLiteral("cmbOther"), 7).toInt(), 7);
}

// Positions in table RegPostion, on both back ends.
class TablePositionTest : public ::testing::TestWithParam<db::Kind>, protected StoreFixture {
protected:
    void SetUp() override
    {
        // Comes first, so that no database is opened for a back end that is not available.
        SKIP_UNLESS_BACKEND(GetParam());
        fresh = std::make_unique<testdb::Fresh>(GetParam());
        // Left is quoted because LEFT is a reserved word in SQL.
        ASSERT_TRUE(c().Execute(QStringLiteral(
            "CREATE TABLE RegPostion (Name VARCHAR(100), State INTEGER, \"Left\" INTEGER, Top INTEGER, "
            "Width INTEGER, Height INTEGER)")))
            << c().LastErrorText().toStdString();
        resetStore();
        // Comes after resetStore(), which resets the store that this call points at the
        // connection.
        UseDbPositions(&c());
    }
    // googletest calls this even when SetUp() skipped the test, so it must not use `fresh`, which
    // is null then.
    void TearDown() override { clearStore(); }
    db::Connection& c() { return fresh->conn(); }
    // The rows of a position name, in insertion order.
    QList<Place> rows(const QString& name)
    {
        QList<Place> out;
        auto rs = c().OpenRecordset(QStringLiteral("SELECT * FROM RegPostion WHERE Name = ?"), {name});
        // A query that fails gives no recordset and hence an empty list, the same as a name
        // without rows.
        for (; rs && !rs->Eof(); rs->MoveNext())
            out << Place{rs->Int(QStringLiteral("State")), rs->Int(QStringLiteral("Left")), rs->Int(QStringLiteral("Top")),
                         rs->Int(QStringLiteral("Width")), rs->Int(QStringLiteral("Height"))};
        return out;
    }
    std::unique_ptr<testdb::Fresh> fresh;
};

TEST_P(TablePositionTest, FirstRestoreRecordsTheDesignedGeometryAndIgnoresDefaults)
{
    dlgSample w;
    setPlace(w, designed);
    // The caller's place and state 2 are passed over: with the table, a first load records the
    // window's own geometry as a row and leaves the key tree untouched.
    LoadFormPos(&w, false, 1000, 1000, 10000, 7000, 2);
    EXPECT_EQ(placeOf(w), designed);
    EXPECT_EQ(rows(QStringLiteral("dlgSample")), QList<Place>{designed});
    EXPECT_FALSE(registry::KeyExists(kWindowKey));
}

// A window never placed and never stored opens at its own size in the middle
// of its owner when that is shown, else of the screen; not at the corner
// where the window system puts it, and nothing is stored until it closes.
TEST_P(TablePositionTest, AWindowWithNoStoredPlaceOpensOverItsOwner)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    dlgSample alone;
    // Only resized, never moved, unlike setPlace(). That is what marks the window as having no
    // place of its own.
    alone.resize(400, 300);
    EXPECT_FALSE(LoadFormPos(&alone));
    // center() rounds down: for 400 x 300 it lies 199 and 149 pixels from the corner, so the
    // corner is the screen's centre less that much.
    EXPECT_EQ(alone.geometry(), QRect(screen.center() - QPoint(199, 149), QSize(400, 300)));

    QWidget owner;
    owner.setGeometry(100, 120, 500, 400);
    owner.show();
    // Created with new because `owner` deletes it as its parent. Qt::Window keeps it a window of
    // its own, so its geometry is in screen coordinates like the owner's.
    auto* w = new dlgSample;
    w->setParent(&owner, Qt::Window);
    w->resize(300, 200);
    EXPECT_FALSE(LoadFormPos(w));
    EXPECT_EQ(w->geometry().center(), owner.geometry().center());
    EXPECT_EQ(w->size(), QSize(300, 200));
    EXPECT_TRUE(rows(QStringLiteral("dlgSample")).isEmpty());
}

TEST_P(TablePositionTest, SavedPlacesComeBackAndMaximisedKeepsTheNormalGeometry)
{
    const Place normal{0, 300, 450, 7500, 6000};
    dlgSample w;
    setPlace(w, normal);
    SaveFormPos(&w);
    EXPECT_EQ(rows(QStringLiteral("dlgSample")), QList<Place>{normal});

    struct Case {
        int state;
        Place expected;
    } const cases[] = {{0, {0, 0, 0, 15000, 15000}}, {2, {2, 300, 450, 7500, 6000}}, {1, {0, 300, 450, 7500, 6000}}};
    // Every pass saves the normal place first, so the maximised and minimised passes have known
    // numbers to keep. Their own 15000 x 15000 must not be stored; only the pass with state 0
    // stores it.
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.state);
        setPlace(w, normal);
        SaveFormPos(&w);
        setPlace(w, {cs.state, 0, 0, 15000, 15000});
        SaveFormPos(&w);
        // Saving again changes the existing row instead of adding another.
        ASSERT_EQ(rows(QStringLiteral("dlgSample")).size(), 1);
        dlgSample again;
        setPlace(again, designed);
        LoadFormPos(&again);
        EXPECT_EQ(placeOf(again), cs.expected);
    }
}

TEST_P(TablePositionTest, SuffixesAreBoundAndKeptApart)
{
    // A quote and a whole statement in the suffix: it must travel as a bound value and be found
    // again letter by letter.
    const QString odd = QStringLiteral("'; DELETE FROM RegPostion; --");
    dlgSample w;
    setPlace(w, {0, 300, 300, 6000, 6000});
    SaveFormPosEx(&w, odd);
    setPlace(w, {0, 600, 600, 9000, 9000});
    SaveFormPosEx(&w, QStringLiteral("41"));

    dlgSample a;
    LoadFormPosEx(&a, odd);
    EXPECT_EQ(placeOf(a), (Place{0, 300, 300, 6000, 6000}));
    EXPECT_EQ(rows(QStringLiteral("dlgSample41")).size(), 1);
    // Both rows are still there, so the text of the suffix was not run as SQL.
    EXPECT_EQ(c().Scalar(QStringLiteral("SELECT count(*) FROM RegPostion")).toInt(), 2);
}

TEST_P(TablePositionTest, EmptyColumnsReadAsZeroAndAFirstRowWins)
{
    // The remaining columns are NULL. A NULL Left reads as 0, but a width or height of 0 is no
    // usable size and leaves the window's own.
    ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO RegPostion (Name, State) VALUES ('dlgSample', 2)")));
    dlgSample w;
    setPlace(w, designed);
    LoadFormPos(&w);
    EXPECT_EQ(placeOf(w).state, 2);
    EXPECT_EQ(placeOf(w).left, 0);
    // No size was stored: the window keeps its own.
    EXPECT_EQ(placeOf(w).width, designed.width);
    EXPECT_EQ(placeOf(w).height, designed.height);
    EXPECT_EQ(rows(QStringLiteral("dlgSample")).size(), 1);
}

// A window whose first close finds it maximised stores its normal place too,
// so that it comes back maximised over that place, not as a dot in the corner.
TEST_P(TablePositionTest, AWindowFirstClosedMaximisedKeepsItsNormalPlace)
{
    const Place normal{0, 600, 750, 9000, 6000};
    dlgSample w;
    setPlace(w, normal);
    w.setWindowState(Qt::WindowMaximized);
    SaveFormPos(&w);
    // The inner parentheses are needed because braces do not protect commas in a macro argument.
    EXPECT_EQ(rows(QStringLiteral("dlgSample")), QList<Place>{(Place{2, 600, 750, 9000, 6000})});
    dlgSample again;
    setPlace(again, designed);
    LoadFormPos(&again);
    EXPECT_EQ(placeOf(again), (Place{2, 600, 750, 9000, 6000}));
}

TEST_P(TablePositionTest, ValuesBeyondTheWholeNumberRangeKeepTheWindowsOwn)
{
    // The columns become floating point so that they can hold numbers beyond the range of an int.
    ASSERT_TRUE(c().Execute(QStringLiteral("DROP TABLE RegPostion")));
    ASSERT_TRUE(c().Execute(QStringLiteral(
        "CREATE TABLE RegPostion (Name VARCHAR(100), State DOUBLE PRECISION, \"Left\" DOUBLE PRECISION, "
        "Top DOUBLE PRECISION, Width DOUBLE PRECISION, Height DOUBLE PRECISION)")));
    // -3e9 lies below the smallest 32-bit int, -2147483648, and 1e12 above the largest. Only Left
    // and Width fall back to the window's own; Top 600 and Height 5100 are still used.
    ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO RegPostion (Name, State, \"Left\", Top, Width, Height) "
                                           "VALUES ('dlgSample', 0, ?, 600, ?, 5100)"),
                            {-3e9, 1e12}));
    dlgSample w;
    setPlace(w, designed);
    LoadFormPos(&w);
    const Place got = placeOf(w);
    EXPECT_EQ(got.left, designed.left);
    EXPECT_EQ(got.width, designed.width);
    EXPECT_EQ(got.top, 600);
    EXPECT_EQ(got.height, 5100);
}

TEST_P(TablePositionTest, AMissingTableLeavesTheWindowAsItIs)
{
    ASSERT_TRUE(c().Execute(QStringLiteral("DROP TABLE RegPostion")));
    dlgSample w;
    setPlace(w, designed);
    // Neither the load nor the save may disturb the window when the table cannot be read or
    // written.
    LoadFormPos(&w);
    SaveFormPos(&w);
    EXPECT_EQ(placeOf(w), designed);
}

// A namespaced row becomes the window's; a row of the window's own name wins.
TEST_P(TablePositionTest, RowsUnderTheNamespacedNameAreTakenOver)
{
    ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO RegPostion (Name, State, \"Left\", Top, Width, Height) VALUES "
                                           "('bills::dlgNamed', 0, 300, 450, 7500, 6000), "
                                           "('bills::dlgNamed41', 0, 600, 600, 9000, 9000)")));
    bills::dlgNamed w;
    setPlace(w, designed);
    LoadFormPos(&w);
    EXPECT_EQ(placeOf(w), (Place{0, 300, 450, 7500, 6000}));
    // The row has been renamed: it is found under the new name and no longer under the old.
    EXPECT_EQ(rows(QStringLiteral("dlgNamed")), QList<Place>{placeOf(w)});
    EXPECT_TRUE(rows(QStringLiteral("bills::dlgNamed")).isEmpty());

    // Saved before it is loaded: the row moves, not a second one.
    setPlace(w, designed);
    SaveFormPosEx(&w, QStringLiteral("41"));
    EXPECT_EQ(rows(QStringLiteral("dlgNamed41")), QList<Place>{designed});
    EXPECT_TRUE(rows(QStringLiteral("bills::dlgNamed41")).isEmpty());

    // The old name is back while the window has a row of its own. That row is loaded, and the old
    // one is left where it is.
    ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO RegPostion (Name, State, \"Left\", Top, Width, Height) VALUES "
                                           "('bills::dlgNamed', 0, 0, 0, 3000, 3000)")));
    bills::dlgNamed again;
    setPlace(again, designed);
    LoadFormPos(&again);
    EXPECT_EQ(placeOf(again), (Place{0, 300, 450, 7500, 6000}));
    EXPECT_EQ(rows(QStringLiteral("bills::dlgNamed")).size(), 1);
}

// Runs each test of the suite once per back end; without this line a parameterised suite has no
// tests to run.
INSTANTIATE_TEST_SUITE_P(Backends, TablePositionTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace

#include "FormPositionTest.moc"

TEST(ComboHistory, RecentListsKeepEightNewestFirst)
{
    QComboBox box;
    box.addItems({QStringLiteral("B"), QStringLiteral("A")});
    // "a" matches the entry "A" regardless of case. The call returns its index, 1, and neither
    // moves nor rewrites it.
    EXPECT_EQ(AddToComboBoxList(&box, QStringLiteral("a")), 1);
    EXPECT_EQ(testui::ComboTexts(box), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    // A new text goes to the front, and its index 0 is returned.
    EXPECT_EQ(AddToComboBoxList(&box, QStringLiteral("C")), 0);
    EXPECT_EQ(testui::ComboTexts(box), (QStringList{QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")}));

    QComboBox eight;
    for (int i = 1; i <= 8; ++i)
        eight.addItem(QString::number(i));
    // The insertion makes nine entries and the one at index 8, "8", is removed, which leaves "7"
    // last.
    AddToComboBoxList(&eight, QStringLiteral("new"));
    EXPECT_EQ(eight.count(), 8);
    EXPECT_EQ(eight.itemText(0), QStringLiteral("new"));
    EXPECT_EQ(eight.itemText(7), QStringLiteral("7"));

    QComboBox twelve;
    for (int i = 0; i < 12; ++i)
        twelve.addItem(QString::number(i));
    AddToComboBoxList(&twelve, QStringLiteral("x"));
    // A list that is already longer loses only one entry per insertion and is not cut down to
    // eight: 12 + 1 - 1 = 12.
    EXPECT_EQ(twelve.count(), 12);
    EXPECT_EQ(twelve.findText(QStringLiteral("7")), -1);  // the entry at index 8 after the insertion
    EXPECT_EQ(twelve.itemText(11), QStringLiteral("11"));
}
