// Input forms from layout rows: the placement rules, what each style builds,
// buttons after fields, and a row that cannot be read.
#include "forms/InitControls.h"
#include "tests/forms/FormsEnv.h"
#include "platform/db/Recordset.h"
#include "tests/support/WholeButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

using namespace forms;
using formstest::HostWindow;
using formstest::TwipsOf;

namespace {

// Builds input forms from in-memory layout rows and from the shipped layouts, and checks where
// controls stand and what they are. A Field holds what one row says; Layout turns fields into a
// record set, Build runs InitControls over it on a new host window, and Built finds the controls
// again by object name. Places are compared in twips, as kept on each control, so screen
// resolution plays no part. Later tests feed rows that are empty, unreadable or short of columns,
// and ShippedLayouts builds the layouts of the system database to look for cut captions and faulty
// buttons.
struct Field {
    QString code;
    int style = 0;
    int row = 1;
    int col = 2;
    int rowCount = 1;
    int colCount = 1;
    int hasButton = 0;
    int notNull = 0;
    int isLocked = 0;
    int dataFormat = 0;
    // Left unset, the caption is the field's code; Layout fills that in.
    QVariant title = {};
};


// The worked example's metrics: label 1000, column 2000, line 300, gaps 100 and 60.
std::unique_ptr<db::Recordset> Layout(const std::vector<Field>& fields)
{
    // The values must stand in the order of kLayoutColumns, for they are matched by position. The
    // fixed 0 after hasButton is DataType.
    std::vector<std::vector<QVariant>> rows;
    for (const Field& f : fields)
        rows.push_back({1000, 2000, 300, 100, 60, f.code, f.title.isValid() ? f.title : QVariant(f.code), f.style,
                        f.row, f.col, f.rowCount, f.colCount, f.hasButton, 0, f.dataFormat, f.isLocked, f.notNull});
    return formstest::Rows(formstest::kLayoutColumns, rows);
}

// Handed about by pointer because a window cannot be copied or moved. The host is declared before
// the set, so the set is destroyed first, while its window still exists.
struct Built {
    HostWindow host;
    std::unique_ptr<ControlItems> set;
    QWidget* control(const QString& name) { return host.window.findChild<QWidget*>(name); }
    // An input is named by its frame and code, "frameLine" and "code" giving "frameLinecode"; its
    // label has "lbl" in front. A control that was not built gives an empty rectangle, so a
    // comparison fails without a crash.
    QRect field(const QString& code) { return TwipsOf(control(QStringLiteral("frameLine") + code)); }
    QRect label(const QString& code) { return TwipsOf(control(QStringLiteral("lblframeLine") + code)); }
};

std::unique_ptr<Built> Build(const std::vector<Field>& fields)
{
    auto b = std::make_unique<Built>();
    b->set = b->host.NewSet();
    auto rows = Layout(fields);
    InitControls(*b->set, *rows);
    // A row that cannot be read ends the build early, so reaching the end shows that every row was
    // taken.
    EXPECT_TRUE(rows->Eof());
    return b;
}

TEST(InitControls, WorkedExample)
{
    Field vender{QStringLiteral("vender"), 0, 2, 2};
    // Spanning two positions adds one pitch of 1000 + 2000 + 100 = 3100 to the usual width of
    // 2100, which gives 5200.
    vender.colCount = 2;
    vender.hasButton = 1;
    auto b = Build({{QStringLiteral("code")}, {QStringLiteral("billdate"), 0, 1, 4}, vender});
    EXPECT_EQ(b->label(QStringLiteral("code")), QRect(120, 230, 1000, 300));
    EXPECT_EQ(b->field(QStringLiteral("code")), QRect(1020, 180, 2100, 300));
    // Column 4 is the second position, one pitch of 3100 to the right: 120 + 3100 = 3220 for the
    // label and 1020 + 3100 = 4120 for the input.
    EXPECT_EQ(b->label(QStringLiteral("billdate")).left(), 3220);
    EXPECT_EQ(b->field(QStringLiteral("billdate")).left(), 4120);
    // The "..." button stands at the field's right end; the input stops where it starts.
    EXPECT_EQ(b->field(QStringLiteral("vender")), QRect(1020, 540, 5200 - 350, 300));
    EXPECT_EQ(TwipsOf(b->control(QStringLiteral("cmdframeLinevender"))), QRect(6220 - 350, 540, 350, 300));
    EXPECT_EQ(b->set->RowHeight, 300);
    // Two lines were used.
    EXPECT_EQ(b->set->Rows, 2);
}

struct PlaceCase {
    const char* what;
    std::vector<Field> fields;
    const char* code;  // the field checked
    QRect input;       // its input control, in twips
    int rows;          // the set's Rows
};

TEST(InitControls, PlacementRules)
{
    Field tall{QStringLiteral("remark"), 0, 1, 2, 3};
    // Both spans are stored as 0. Taken literally the input would have no height; it has to come
    // out as 2100 by 300, like a field with spans of 1.
    Field spanless{QStringLiteral("email"), 0, 2, 2, 0, 0};
    spanless.notNull = 1;
    const PlaceCase cases[] = {
        {"gaps in line numbers add no space",
         {{QStringLiteral("a"), 0, 1, 2}, {QStringLiteral("b"), 0, 1, 4}, {QStringLiteral("c"), 0, 5, 2}},
         "c", QRect(1020, 540, 2100, 300), 2},
        {"a field at column 3 starts half a pitch right",
         {{QStringLiteral("a"), 0, 1, 3}}, "a", QRect(1670 + 900, 180, 2100, 300), 1},
        {"line zero starts at the top without a gap",
         {{QStringLiteral("a"), 0, 0, 2}}, "a", QRect(1020, 120, 2100, 300), 0},
        {"the next line follows the last field of the line, not the tallest",
         {tall, {QStringLiteral("b"), 0, 1, 4}, {QStringLiteral("c"), 0, 2, 2}}, "c", QRect(1020, 540, 2100, 300), 4},
        {"a field stored without a span takes one line and one position, and can be seen",
         {{QStringLiteral("a"), 0, 1, 2}, spanless}, "email", QRect(1020, 540, 2100, 300), 2},
    };
    for (const PlaceCase& c : cases) {
        auto b = Build(c.fields);
        EXPECT_EQ(b->field(QString::fromLatin1(c.code)), c.input) << c.what;
        EXPECT_EQ(b->set->Rows, c.rows) << c.what;
    }
}

TEST(InitControls, WhatEachStyleBuilds)
{
    Field check{QStringLiteral("isstop"), 3, 1, 2};
    // Marked as required, yet the item's NotNull stays 0 for a check box and for a date. The
    // caption gets its asterisk all the same, and a combo keeps the 1.
    check.notNull = 1;
    check.title = QStringLiteral("停用");
    Field date{QStringLiteral("billdate"), 2, 1, 4};
    date.notNull = 1;
    date.dataFormat = 1;
    Field note{QStringLiteral("ignored"), 8, 3, 2};
    note.title = QStringLiteral("说明");
    Field combo{QStringLiteral("skmode"), 1, 2, 2};
    combo.notNull = 1;
    auto b = Build({check, date, combo, {QStringLiteral("memo"), 7, 2, 4}, note, {QStringLiteral("odd"), 5, 4, 2}});
    ControlItems& set = *b->set;

    auto* box = qobject_cast<QCheckBox*>(b->control(QStringLiteral("frameLineisstop")));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("停用*"));
    // The caption is the check box's own text, so no separate label is made.
    EXPECT_EQ(set.GetLableItem(QStringLiteral("isstop")), nullptr);
    EXPECT_EQ(set.GetItem(QStringLiteral("isstop"))->NotNull, 0);

    auto* picker = qobject_cast<QDateTimeEdit*>(b->control(QStringLiteral("frameLinebilldate")));
    ASSERT_NE(picker, nullptr);
    // Data format 1 shows the time as well as the day.
    EXPECT_EQ(picker->displayFormat(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_EQ(set.GetItem(QStringLiteral("billdate"))->NotNull, 0);
    EXPECT_EQ(set.GetItem(QStringLiteral("billdate"))->DateType, 1);
    EXPECT_EQ(qobject_cast<QLabel*>(b->control(QStringLiteral("lblframeLinebilldate")))->text(),
              QStringLiteral("billdate*"));

    EXPECT_EQ(set.GetItem(QStringLiteral("skmode"))->ControlType, kCtrlComboBox);
    EXPECT_EQ(set.GetItem(QStringLiteral("skmode"))->NotNull, 1);
    EXPECT_EQ(set.GetItem(QStringLiteral("memo"))->ControlType, kCtrlTextBox);

    // Style 8: a label across the whole field, keyed by line and column.
    auto* remark = qobject_cast<QLabel*>(b->control(QStringLiteral("lblframeLinerem_ark32")));
    ASSERT_NE(remark, nullptr);
    EXPECT_EQ(remark->text(), QStringLiteral("说明"));
    // Label and input together: 1000 + 2100.
    EXPECT_EQ(TwipsOf(remark).width(), 3100);
    // It is a label with nothing to enter, so it is not among the items.
    EXPECT_EQ(set.GetItem(QStringLiteral("rem_ark32")), nullptr);

    // An unknown style: the label only.
    EXPECT_NE(set.GetLableItem(QStringLiteral("odd")), nullptr);
    EXPECT_EQ(set.GetItem(QStringLiteral("odd")), nullptr);
}

TEST(InitControls, FilePathButtons)
{
    Field withButton{QStringLiteral("FilePath"), 0, 1, 2};
    // For the code FilePath, 1 brings a second button that opens the file, beside the "..." one.
    withButton.hasButton = 1;
    auto b = Build({withButton});
    auto* browse = qobject_cast<QPushButton*>(b->control(QStringLiteral("cmdframeLineFilePath")));
    auto* open = qobject_cast<QPushButton*>(b->control(QStringLiteral("cmdframeLineFilePathopen")));
    ASSERT_TRUE(browse && open);
    EXPECT_EQ(browse->text(), QStringLiteral("..."));
    EXPECT_EQ(open->text(), QStringLiteral("查看"));
    // Both buttons stand within the field, "查看" at its right end.
    EXPECT_EQ(TwipsOf(open), QRect(3120 - 700, 180, 700, 300));
    EXPECT_EQ(TwipsOf(browse), QRect(3120 - 700 - 350, 180, 350, 300));
    EXPECT_EQ(b->field(QStringLiteral("FilePath")), QRect(1020, 180, 2100 - 700 - 350, 300));
    // The button is an item of the set too, under the code with "open" added.
    EXPECT_EQ(b->set->GetItem(QStringLiteral("FilePathopen"))->ControlType, kCtrlButton);

    Field withUpDown{QStringLiteral("FilePath"), 0, 1, 2};
    // With 2 the field gets an up-down control in place of both buttons, even for FilePath.
    withUpDown.hasButton = 2;
    auto u = Build({withUpDown});
    EXPECT_NE(u->control(QStringLiteral("updframeLineFilePath")), nullptr);
    EXPECT_EQ(u->control(QStringLiteral("cmdframeLineFilePath")), nullptr);
    EXPECT_EQ(u->control(QStringLiteral("cmdframeLineFilePathopen")), nullptr);
}

TEST(InitControls, PasswordsAreMaskedAndLockedFieldsReadOnly)
{
    Field locked{QStringLiteral("totalprice"), 0, 1, 4};
    locked.isLocked = 1;
    Field lockedCombo{QStringLiteral("outck"), 1, 2, 2};
    lockedCombo.isLocked = 1;
    auto b = Build({{QStringLiteral("Pwd"), 0, 1, 2}, locked, lockedCombo});
    // The row has the plain text style 0; it is the code Pwd that masks the input.
    EXPECT_EQ(qobject_cast<QLineEdit*>(b->control(QStringLiteral("frameLinePwd")))->echoMode(), QLineEdit::Password);
    auto* total = qobject_cast<QLineEdit*>(b->control(QStringLiteral("frameLinetotalprice")));
    // A locked text box is both disabled and read-only; a locked combo is disabled.
    EXPECT_FALSE(total->isEnabled());
    EXPECT_TRUE(total->isReadOnly());
    EXPECT_FALSE(b->control(QStringLiteral("frameLineoutck"))->isEnabled());
}

// A layout of four multi-line fields: the first three take the window's
// remark boxes, the fourth is not shown (its label stays).
TEST(InitControls, AFourthMultiLineFieldIsNotShown)
{
    // Two lines high makes a field multi-line. The host has three remark boxes and they are handed
    // out in row order, so m4 finds none left.
    auto b = Build({{QStringLiteral("m1"), 0, 1, 2, 2}, {QStringLiteral("m2"), 0, 3, 2, 2},
                    {QStringLiteral("m3"), 0, 5, 2, 2}, {QStringLiteral("m4"), 0, 7, 2, 2}});
    EXPECT_EQ(b->set->RemarkCount(), 3);
    ASSERT_NE(b->set->GetItem(QStringLiteral("m3")), nullptr);
    EXPECT_NE(b->set->GetItem(QStringLiteral("m3"))->txtBoxMul, nullptr);
    EXPECT_EQ(b->set->GetItem(QStringLiteral("m4")), nullptr);
    EXPECT_NE(b->set->GetLableItem(QStringLiteral("m4")), nullptr);
}

TEST(InitControls, EmptyRowsBuildNothingAndLogOnce)
{
    formstest::LogDir log;
    HostWindow host;
    auto set = host.NewSet();
    // Values no layout here would give, so that finding them again shows the set was not touched.
    set->RowHeight = 77;
    set->Rows = 5;
    auto rows = Layout({});
    InitControls(*set, *rows);
    EXPECT_EQ(set->RowHeight, 77);
    EXPECT_EQ(set->Rows, 5);
    const QStringList lines = formstest::LogLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("mdlControlInitControls")));
}

TEST(InitControls, ABadRowEndsTheBuildKeepingWhatWasMade)
{
    formstest::LogDir log;
    HostWindow host;
    auto set = host.NewSet();
    // The second row has an empty text as its Style, which cannot be read as a number. The first
    // row's control stays, the second makes no input, and the third is not reached although it is
    // sound.
    auto rows = formstest::Rows(formstest::kLayoutColumns, {{1000, 2000, 300, 100, 60, "code", "编号", 0, 1, 2, 1, 1, 0, 0, 0, 0, 0},
                                                 {1000, 2000, 300, 100, 60, "name", "名称", "", 1, 4, 1, 1, 0, 0, 0, 0, 0},
                                                 {1000, 2000, 300, 100, 60, "tel", "电话", 0, 2, 2, 1, 1, 0, 0, 0, 0, 0}});
    InitControls(*set, *rows);
    EXPECT_NE(set->GetItem(QStringLiteral("code")), nullptr);
    EXPECT_EQ(set->GetItem(QStringLiteral("name")), nullptr);
    EXPECT_EQ(set->GetItem(QStringLiteral("tel")), nullptr);
    // The failure is logged once, not once for each row left out.
    EXPECT_EQ(formstest::LogLines().size(), 1);
}

TEST(InitControls, MissingOptionalColumnsCountAsZero)
{
    HostWindow host;
    auto set = host.NewSet();
    // Title, HasButton, DataType, DataFormat, IsLocked and NotNull are left out. A missing Title
    // gives an empty caption, not the code.
    auto rows = formstest::Rows({QStringLiteral("lblWidth"), QStringLiteral("ColWidth"), QStringLiteral("RowHeight"),
                                 QStringLiteral("SpaceColWidth"), QStringLiteral("SpaceRowHeight"),
                                 QStringLiteral("Code"), QStringLiteral("Style"), QStringLiteral("Row"),
                                 QStringLiteral("Col"), QStringLiteral("RowCount"), QStringLiteral("ColCount")},
                                {{1000, 2000, 300, 100, 60, "linkman", 0, 1, 2, 1, 1}});
    InitControls(*set, *rows);
    ControlItem* item = set->GetItem(QStringLiteral("linkman"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->NotNull, 0);
    EXPECT_EQ(qobject_cast<QLabel*>(host.window.findChild<QWidget*>(QStringLiteral("lblframeLinelinkman")))->text(),
              QString());
}

// The labels of a built form whose caption does not show whole before the
// control of their field, as "field caption".
QStringList CutLabels(ControlItems& set)
{
    QStringList cut;
    for (const auto& label : set.Labels()) {
        auto* l = qobject_cast<QLabel*>(label->mCtrl.data());
        // Null for a field that has a label but no input, such as an unknown style or a fourth
        // multi-line field; there is nothing for its caption to run into.
        QWidget* control = set.GetItemCtrl(label->FieldName);
        // Asks whether the label would show if its window did, because these hosts are never shown
        // and plain visibility would be false.
        if (!l || !control || !l->isVisibleTo(l->window()))
            continue;
        // Applies the style's font now; before that the text could be measured in the wrong one.
        l->ensurePolished();
        // Positions are in pixels relative to the parent. The frame stands at 0, 0 in the host
        // window, so a control on either can be compared with a label on the other.
        if (l->x() + l->fontMetrics().horizontalAdvance(l->text()) > control->x())
            cut << label->FieldName + QLatin1Char(' ') + l->text();
    }
    return cut;
}

// A caption longer than the layout's label width widens the labels of the
// form; the columns stay lined up.
TEST(InitControls, ALongCaptionShowsWholeBeforeItsControl)
{
    Field limit{QStringLiteral("sfktimelimit"), 0, 1, 4};
    limit.title = QStringLiteral("付款期限(天)");
    // The asterisk of a required field makes the caption longer still.
    limit.notNull = 1;
    auto b = Build({{QStringLiteral("code")}, limit, {QStringLiteral("remark"), 0, 2, 2}});
    // Compared as joined text, so a failure names the labels that are cut.
    EXPECT_EQ(CutLabels(*b->set).join(QLatin1Char('|')).toStdString(), "");
    const QRect code = b->field(QStringLiteral("code"));
    const QRect remark = b->field(QStringLiteral("remark"));
    // 1020 is where the input starts at the layout's own label width of 1000.
    EXPECT_GT(code.left(), 1020);
    EXPECT_EQ(remark.left(), code.left());
    // The step from the first position to the second must be the same for labels and inputs, or
    // the columns would no longer line up.
    EXPECT_EQ(b->label(QStringLiteral("sfktimelimit")).left() - b->label(QStringLiteral("code")).left(),
              b->field(QStringLiteral("sfktimelimit")).left() - code.left());
    // A field's own width stays that of the layout.
    EXPECT_EQ(code.width(), 2100);
}

class ShippedLayouts : public formstest::AccountSet {
protected:
    // These tests read layouts and write nothing, so they can share the account set with others.
    bool changesTheAccount() const override { return false; }
    // Builds every shipped layout, bill heads and record forms, each on a
    // host of its own, and hands it over with its name; the number built.
    int BuildEachLayout(const std::function<void(const QString&, ControlItems&, HostWindow&)>& look)
    {
        int forms = 0;
        const auto build = [&](const QString& what, std::unique_ptr<db::Recordset> rows) {
            if (!rows) {
                // A layout that cannot be opened fails the test, but the remaining ones are still
                // built.
                ADD_FAILURE() << what.toStdString();
                return;
            }
            // Some entries may have no layout rows. InitControls would log those as an error, so
            // they are left out and not counted.
            if (rows->RecordCount() == 0)
                return;
            // A new host each time, since control names repeat between layouts and a host has just
            // three remark boxes. Set and host are gone when this call returns, so the callback
            // must not keep references to them.
            HostWindow host;
            auto set = host.NewSet();
            InitControls(*set, *rows);
            ++forms;
            look(what, *set, host);
        };
        for (auto rs = sys().OpenRecordset(QStringLiteral("SELECT ID FROM OrderList ORDER BY ID")); rs && !rs->Eof();
             rs->MoveNext())
            build(QStringLiteral("bill ") + rs->Text(0), OpenBillHeadLayout(rs->Text(0).toInt()));
        // A record form has a row for each field, so DISTINCT gives each form once.
        for (auto rs = sys().OpenRecordset(QStringLiteral("SELECT DISTINCT ObjID FROM DBTblField ORDER BY ObjID"));
             rs && !rs->Eof(); rs->MoveNext())
            build(QStringLiteral("record ") + rs->Text(0), OpenRecordLayout(rs->Text(0).toInt()));
        return forms;
    }
};

// Every shipped layout, bill heads and record forms, shows its labels whole.
TEST_P(ShippedLayouts, EveryShippedLayoutShowsItsLabelsWhole)
{
    QStringList cut;
    const int forms = BuildEachLayout([&](const QString& what, ControlItems& set, HostWindow&) {
        for (const QString& label : CutLabels(set))
            cut << what + QLatin1Char(' ') + label;
    });
    // If a query failed, its loop would run no times and no label would be found cut; the minimum
    // count keeps that from passing.
    EXPECT_GT(forms, 50);
    EXPECT_EQ(cut.join(QLatin1Char('|')).toStdString(), "");
}

// Every shipped layout's buttons are whole, with the shipped skin and without.
TEST_P(ShippedLayouts, EveryShippedLayoutsButtonsAreWhole)
{
    const QString skin = testui::ShippedSkinSheet(QStringLiteral(SHOP_SOURCE_DIR));
    ASSERT_FALSE(skin.isEmpty());
    // The sheet belongs to the whole application. The guard clears it however the test ends, so
    // later tests do not run under the skin.
    const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    QStringList faults;
    int buttons = 0;
    for (const QString& sheet : {QString(), skin}) {
        // Set before the forms are built, so their controls are measured and made under this
        // sheet.
        qApp->setStyleSheet(sheet);
        BuildEachLayout([&](const QString& what, ControlItems&, HostWindow& host) {
            for (QPushButton* b : host.frame->findChildren<QPushButton*>()) {
                ++buttons;
                // An empty text means the button is whole.
                const QString fault = testui::ButtonFault(*b);
                if (!fault.isEmpty())
                    faults << what + QLatin1Char(' ') + b->objectName() + QStringLiteral(": ") + fault;
            }
        });
    }
    // Counts the buttons of both passes together, and guards against a run that looked at none.
    EXPECT_GT(buttons, 20);
    EXPECT_EQ(faults.join(QLatin1Char('\n')).toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Backends, ShippedLayouts, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
