// The design side of the preview window: its toolbars, menus, context menu
// and commands, each changing the template in the design sheet.
#include "print/frmPreview.h"

#include "foundation/FileUtil.h"
#include "foundation/Globals.h"
#include "foundation/MachineInfo.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/report/Renderer.h"
#include "platform/report/SheetView.h"
#include "platform/report/TabFile.h"
#include "platform/report/TemplatePictures.h"
#include "print/DesignerTexts.h"
#include "print/dlgCellSet.h"
#include "print/dlgCellShift.h"
#include "print/dlgChartWizard.h"
#include "print/dlgFunctionList.h"
#include "print/dlgLineStyle.h"
#include "print/dlgPageSetup.h"
#include "print/dlgPrintSet.h"
#include "print/dlgSlashLine.h"
#include "print/mdlRpt.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QList>
#include <QSize>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Pictures larger than this are refused: a template stays a small file.
constexpr qint64 kMaxPictureBytes = 4 * 1024 * 1024;

}  // namespace

// Builds the design tab's bars. A button's command key is also its action's object name: a click
// passes the key to RunCommand, and onSelectionChanged looks the action up by the same key to set
// its check mark. A key renamed here has to be renamed in both of those, or the button stops
// working or no longer shows the state of the cell. The border menus, the font boxes and 是否为主从 do
// not go through RunCommand; they change the template from their own handlers.
void frmPreview::buildDesignBars()
{
    tbToolBar = new QToolBar(this);
    tbRptEx = new QToolBar(this);
    tbToolBarEx = new QToolBar(this);
    auto add = [this](QToolBar* bar, const QString& key, const QString& tip, bool checkable = false) {
        QAction* a = bar->addAction(tip);
        a->setObjectName(key);
        a->setToolTip(tip);
        a->setCheckable(checkable);
        // The signal is triggered, not toggled: triggered follows a user's click, while setChecked
        // does not raise it. That lets onSelectionChanged set the check marks to match a cell
        // without running the commands and changing that cell.
        connect(a, &QAction::triggered, this, [this, key] { RunCommand(key); });
        return a;
    };
    add(tbToolBar, QStringLiteral("Open"), QStringLiteral("打开"));
    add(tbToolBar, QStringLiteral("Save"), QStringLiteral("保存"));
    add(tbToolBar, QStringLiteral("SaveAs"), QStringLiteral("另存为"));
    add(tbToolBar, QStringLiteral("PrintPreview"), QStringLiteral("打印预览"));
    add(tbToolBar, QStringLiteral("Print"), QStringLiteral("打印"));
    add(tbToolBar, QStringLiteral("PrintPaperSet"), QStringLiteral("页面设置"));
    add(tbToolBar, QStringLiteral("PrintSet"), QStringLiteral("打印设置"));
    tbToolBar->addSeparator();
    add(tbToolBar, QStringLiteral("Bold"), QStringLiteral("粗体"), true);
    add(tbToolBar, QStringLiteral("Italic"), QStringLiteral("斜体"), true);
    add(tbToolBar, QStringLiteral("Underline"), QStringLiteral("下划线"), true);
    add(tbToolBar, QStringLiteral("AutoWrap"), QStringLiteral("设置文字自动换行"), true);
    tbToolBar->addSeparator();
    add(tbToolBar, QStringLiteral("Horz Left"), QStringLiteral("居左"), true);
    add(tbToolBar, QStringLiteral("Horz Center"), QStringLiteral("横向居中"), true);
    add(tbToolBar, QStringLiteral("Horz Right"), QStringLiteral("居右"), true);
    add(tbToolBar, QStringLiteral("Vert Top"), QStringLiteral("居上"), true);
    add(tbToolBar, QStringLiteral("Vert Center"), QStringLiteral("纵向居中"), true);
    add(tbToolBar, QStringLiteral("Vert Bottom"), QStringLiteral("居下"), true);
    tbToolBar->addSeparator();
    add(tbToolBar, QStringLiteral("Line Style"), QStringLiteral("线型设置"));
    add(tbToolBar, QStringLiteral("SlashLine"), QStringLiteral("斜线设置"));
    cmbLineStyle = new QComboBox(this);
    cmbLineStyle->setObjectName(QStringLiteral("cmbLineStyle"));
    cmbLineStyle->addItems(print::LineStyleNames());
    // An item's index is the style number that DrawBorder gets, so the list order is part of the
    // template format. The box starts with nothing chosen (-1), which DrawLine and the line style
    // dialog read as style 0.
    cmbLineStyle->setCurrentIndex(-1);
    tbToolBar->addWidget(cmbLineStyle);
    // Makes a drop-down button with one entry for each border kind. The entry's position is the
    // kind passed to DrawLine or ClearLine, so the order of BorderKindNames must stay in step with
    // the kinds that Sheet knows.
    auto borderMenu = [this](const QString& key, const QString& tip, bool clear) {
        auto* button = new QToolButton(this);
        button->setObjectName(key);
        button->setText(tip);
        button->setToolTip(tip);
        button->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(button);
        QStringList items = print::BorderKindNames();
        // Just the caption of the first entry differs when clearing; its kind is still 0, as in
        // the drawing menu.
        if (clear)
            items[0] = QStringLiteral("所有表线");
        for (int i = 0; i < items.size(); ++i)
            menu->addAction(items[i], this, [this, i, clear] { clear ? ClearLine(i) : DrawLine(i); });
        button->setMenu(menu);
        tbToolBar->addWidget(button);
    };
    borderMenu(QStringLiteral("DrawLine"), QStringLiteral("画边框线"), false);
    borderMenu(QStringLiteral("ClearCellBorder"), QStringLiteral("清除画线"), true);
    add(tbToolBar, QStringLiteral("ChartWizard"), QStringLiteral("图表向导"));
    chkMainSub = new QCheckBox(QStringLiteral("是否为主从"), this);
    chkMainSub->setObjectName(QStringLiteral("chkMainSub"));
    // The master-detail flag of the template is the user value of cell (1, 1): 1 for on, 0 for
    // off. The message is a warning without a choice, so the flag changes either way. clicked is
    // used because setChecked does not raise it: openTemplate and RunCommand can set the box from
    // the template without bringing up the message or writing the flag again.
    connect(chkMainSub, &QCheckBox::clicked, this, [this](bool on) {
        if (mLoaded)
            msgbox::Show(QStringLiteral("对于一般的打印单个出库单，入库单等应设置为主从报表，就是一条主表记录和一个从表记录，切勿随意更改！"),
                         msgbox::Buttons::Ok, msgbox::Icon::Exclamation, this);
        mTemplate.SetUserValue({1, 1, 1, 1}, on ? 1 : 0);
        mDesign->SetModified(true);
        mEdited = true;
    });
    tbToolBar->addWidget(chkMainSub);

    cmbFontName = new QComboBox(this);
    cmbFontName->setObjectName(QStringLiteral("cmbFontName"));
    cmbFontName->setToolTip(QStringLiteral("字体"));
    LoadFontList(cmbFontName);
    cmbFontSize = new QComboBox(this);
    cmbFontSize->setObjectName(QStringLiteral("cmbFontSize"));
    cmbFontSize->setToolTip(QStringLiteral("字号"));
    cmbFontSize->setEditable(true);
    LoadFontSizeList(cmbFontSize);
    // activated is raised by the user's choice and not by setCurrentText, so showing the font of a
    // newly selected cell in onSelectionChanged does not write that font over the whole selection.
    connect(cmbFontName, &QComboBox::activated, this, [this] {
        const QString name = cmbFontName->currentText();
        applyToSelection([&](report::Cell& c) { c.fontName = name; });
    });
    auto applySize = [this] {
        // The box is editable, so its text can differ from the item at its current index; the
        // item's data counts just when the two texts agree. That data holds four times the size,
        // which keeps quarter points in whole numbers: 42 gives 10.5.
        const int i = cmbFontSize->currentIndex();
        double size = i >= 0 && cmbFontSize->itemText(i) == cmbFontSize->currentText()
                          ? cmbFontSize->itemData(i).toDouble() / 4
                          : cmbFontSize->currentText().toDouble();
        // Text that is not a number converts to 0 and is dropped here, so a cell never gets a size
        // of 0 from this box; elsewhere 0 stands for the sheet's own size.
        if (size > 0)
            applyToSelection([&](report::Cell& c) { c.fontSize = size; });
    };
    connect(cmbFontSize, &QComboBox::activated, this, applySize);
    connect(cmbFontSize->lineEdit(), &QLineEdit::returnPressed, this, applySize);
    tbRptEx->addWidget(cmbFontName);
    tbRptEx->addWidget(cmbFontSize);
    add(tbRptEx, QStringLiteral("cell combination"), QStringLiteral("单元组合"));
    add(tbRptEx, QStringLiteral("cell uncombination"), QStringLiteral("单元取消组合"));
    add(tbRptEx, QStringLiteral("insert cell"), QStringLiteral("插入单元格"));
    add(tbRptEx, QStringLiteral("insert row"), QStringLiteral("前插行"));
    add(tbRptEx, QStringLiteral("insert col"), QStringLiteral("前插列"));
    add(tbRptEx, QStringLiteral("ClearCell"), QStringLiteral("清除单元"));
    add(tbRptEx, QStringLiteral("DeleteCell"), QStringLiteral("删除单元"));
    add(tbRptEx, QStringLiteral("DeleteRow"), QStringLiteral("删除行"));
    add(tbRptEx, QStringLiteral("DeleteCol"), QStringLiteral("删除列"));
    add(tbRptEx, QStringLiteral("cell backcolor"), QStringLiteral("单元背景色"));
    add(tbRptEx, QStringLiteral("text color"), QStringLiteral("字体颜色"));
    add(tbRptEx, QStringLiteral("Sum"), QStringLiteral("求和"));
    add(tbRptEx, QStringLiteral("function"), QStringLiteral("函数列表"));
    add(tbRptEx, QStringLiteral("CellSet"), QStringLiteral("单元设置"));
    add(tbRptEx, QStringLiteral("OnSetCellUserStringValue"), QStringLiteral("设置用户自定义字符串"));
    add(tbRptEx, QStringLiteral("SetRowLabel"), QStringLiteral("设置固定行表头"), true);

    // Makes a drop-down button from pairs of caption and command key. Some keys, such as
    // PrintPaperSet and PrintSet, are on the first bar too; both places run the same branch of
    // RunCommand.
    auto menuButton = [this](const QString& caption, const QList<std::pair<QString, QString>>& entries) {
        auto* button = new QToolButton(this);
        button->setText(caption);
        button->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(button);
        for (const auto& [text, key] : entries) {
            QAction* a = menu->addAction(text);
            a->setObjectName(key);
            connect(a, &QAction::triggered, this, [this, key] { RunCommand(key); });
        }
        button->setMenu(menu);
        tbToolBarEx->addWidget(button);
    };
    menuButton(QStringLiteral("常规操作"), {{QStringLiteral("页面设置"), QStringLiteral("PrintPaperSet")},
                                            {QStringLiteral("打印设置"), QStringLiteral("PrintSet")},
                                            {QStringLiteral("设置每页打印行数"), QStringLiteral("SetOnePrintPageDetailZoneRows")},
                                            {QStringLiteral("设置每页打印最少记录数"), QStringLiteral("SetMinRows")},
                                            {QStringLiteral("设置打印页脚行数"), QStringLiteral("SetPageFooterRows")},
                                            {QStringLiteral("设置打印页前脚行数"), QStringLiteral("SetPagePreFooterRows")},
                                            {QStringLiteral("插入图片"), QStringLiteral("InsertImageFile")},
                                            {QStringLiteral("插入图片到单元格"), QStringLiteral("InsertImageFileCell")}});
    menuButton(QStringLiteral("函数公式"), {{QStringLiteral("公式向导"), QStringLiteral("OnFunctionList")},
                                            {QStringLiteral("纵向求和"), QStringLiteral("SumVert")},
                                            {QStringLiteral("设置分页小计"), QStringLiteral("FieldPageCount")},
                                            {QStringLiteral("设置打印页码"), QStringLiteral("PAGE")},
                                            {QStringLiteral("设置打印时间"), QStringLiteral("Now")}});
    auto* rows = new QWidget(this);
    auto* v = new QVBoxLayout(rows);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(tbToolBar);
    auto* h = new QHBoxLayout;
    h->addWidget(tbRptEx, 1);
    h->addWidget(tbToolBarEx);
    v->addLayout(h);
    // The window's layout must already exist and be a QVBoxLayout when this runs, since the cast
    // is not checked. The bars share one parent widget, so they can be found by its name and shown
    // or hidden together.
    static_cast<QVBoxLayout*>(layout())->addWidget(rows);
    rows->setObjectName(QStringLiteral("elcRpt"));
}

// Shows the context menu of the design sheet at a global position. The entries carry RunCommand
// keys, and an entry with an empty key becomes a separator. exec returns after the menu has
// closed, so the menu can live on the stack.
void frmPreview::showDesignMenu(const QPoint& at)
{
    QMenu menu(this);
    const QList<std::pair<QString, QString>> entries = {
        {QStringLiteral("设置单元字体"), QStringLiteral("SetCellFont")},
        {QStringLiteral("设置单元时间格式"), QStringLiteral("SetCellDateFormat")},
        {QStringLiteral("设置单元数字显示格式"), QStringLiteral("SetCellNumberFormat")},
        {QString(), QString()},
        {QStringLiteral("设置用户自定义数值"), QStringLiteral("OnSetCellUserValue")},
        {QStringLiteral("设置用户自定义字符串"), QStringLiteral("OnSetCellUserStringValue")},
        {QStringLiteral("设置文字自动换行"), QStringLiteral("AutoWrap")},
    };
    for (const auto& [text, key] : entries) {
        if (key.isEmpty()) {
            menu.addSeparator();
            continue;
        }
        QAction* a = menu.addAction(text);
        a->setObjectName(key);
        if (key == QLatin1String("AutoWrap")) {
            const report::Range sel = mDesign->Selection();
            a->setCheckable(true);
            // The mark shows the state of the top left cell, the same cell from which RunCommand's
            // toggle works out the new state, so a click does what the mark suggests.
            a->setChecked(mTemplate.At(sel.r1, sel.c1).wrap);
        }
        connect(a, &QAction::triggered, this, [this, key] { RunCommand(key); });
    }
    menu.exec(at);
}

// The common path for changes to cell attributes: calls change on the cells of the selection, in
// place, then tells the view once at the end. The function gets a reference into the sheet, so it
// must not insert or remove rows, columns or cells. Callers work out the new value beforehand, so
// that the whole selection gets the same one.
void frmPreview::applyToSelection(const std::function<void(report::Cell&)>& change)
{
    const report::Range sel = mDesign->Selection();
    for (int r = sel.r1; r <= sel.r2; ++r)
        for (int c = sel.c1; c <= sel.c2; ++c)
            if (mTemplate.Valid(r, c))
                change(mTemplate.At(r, c));
    mDesign->Changed();
    mEdited = true;
}

// Draws the lines of a border kind over the selection in the style chosen in the box, then colours
// them. DrawBorder sets styles without a colour, so paintLines has to follow it. Until a colour is
// set through 线型设置, mLineColor is an invalid QColor, which stands for no colour of its own.
void frmPreview::DrawLine(int kind)
{
    const report::Range sel = mDesign->Selection();
    mTemplate.DrawBorder(sel, std::max(0, cmbLineStyle->currentIndex()), kind);
    paintLines(sel, kind, mLineColor);
    mDesign->Changed();
}

void frmPreview::ClearLine(int kind)
{
    const report::Range sel = mDesign->Selection();
    mTemplate.ClearBorder(sel, kind);
    // The colour goes together with the line; otherwise a line drawn there later by other means
    // would come up in the old colour.
    paintLines(sel, kind, QColor());
    mDesign->Changed();
}

// Gives a colour to the sides that a border kind covers within the range, or takes it away when
// the colour is invalid. The template itself can't tell which sides those are, because lines drawn
// earlier look the same. So the kind is drawn on a blank sheet of the same size, and the sides
// that carry a line there are the ones to colour. If a cell has lines on all four sides and the
// kind draws one, just that one is recoloured.
void frmPreview::paintLines(const report::Range& range, int kind, const QColor& color)
{
    // The colour goes to the sides the border kind drew: those whose style it set.
    report::Sheet probe(mTemplate.Rows(), mTemplate.Cols());
    // Which style is drawn does not matter here, only that it is not negative: a side without a
    // line holds a negative value, and style 0 already counts as a line, hence the test for >= 0
    // below.
    probe.DrawBorder(range, 0, kind);
    for (int r = range.r1; r <= range.r2; ++r)
        for (int c = range.c1; c <= range.c2; ++c)
            for (int side = report::Left; side <= report::Bottom; ++side)
                if (mTemplate.Valid(r, c) && probe.At(r, c).border[side] >= 0)
                    mTemplate.At(r, c).borderColor[side] = color;
}

// Brings the bars in line with the top left cell of the selection; the other selected cells are
// not looked at. It works in design mode (1) only, as the bars describe the design sheet.
void frmPreview::onSelectionChanged()
{
    if (mMode != 1)
        return;
    const report::Range sel = mDesign->Selection();
    const report::Cell& cell = mTemplate.At(sel.r1, sel.c1);
    auto check = [this](const QString& key, bool on) {
        if (QAction* a = findChild<QAction*>(key))
            a->setChecked(on);
    };
    // The codes 1, 2 and 3 are the ones RunCommand writes for the "Horz" and "Vert" keys. A cell
    // with another value, one without an alignment of its own, leaves all three buttons of the
    // group unchecked.
    check(QStringLiteral("Horz Left"), cell.hAlign == 1);
    check(QStringLiteral("Horz Center"), cell.hAlign == 2);
    check(QStringLiteral("Horz Right"), cell.hAlign == 3);
    check(QStringLiteral("Vert Top"), cell.vAlign == 1);
    check(QStringLiteral("Vert Center"), cell.vAlign == 2);
    check(QStringLiteral("Vert Bottom"), cell.vAlign == 3);
    check(QStringLiteral("Bold"), cell.bold);
    check(QStringLiteral("Italic"), cell.italic);
    check(QStringLiteral("Underline"), cell.underline);
    check(QStringLiteral("AutoWrap"), cell.wrap);
    check(QStringLiteral("SetRowLabel"), mTemplate.headerRows > 0);
    // An empty font name or a size of 0 in a cell means that the sheet's own font applies, so that
    // is what the boxes show.
    cmbFontName->setCurrentText(cell.fontName.isEmpty() ? mTemplate.fontName : cell.fontName);
    // The size is rounded for display alone: a cell of 10.5 shows as 11 and keeps 10.5, since
    // setting the text does not raise activated.
    cmbFontSize->setCurrentText(QString::number(qRound(cell.fontSize > 0 ? cell.fontSize : mTemplate.fontSize)));
    mEdited = true;
}

// The one way to the input box for the designer's settings. ok has to be tested apart from the
// text, because a cancelled box and an empty answer both give an empty string.
QString frmPreview::ask(const QString& title, const QString& prompt, const QString& value, bool* ok)
{
    if (inputBox)
        return inputBox(title, prompt, value, ok);
    return QInputDialog::getText(this, title, prompt, QLineEdit::Normal, value, ok);
}

// Asks for one of the four row counts of the template and stores it. The table pairs a command key
// with its texts and the field to change, and is built on each call because it points into
// mTemplate. The key must be one of the four, as a key not in the table gives a null field
// pointer.
void frmPreview::askNumber(const QString& key)
{
    struct Box {
        QString title, prompt;
        int* field;
    };
    double minRows = mTemplate.UserValue(1, 2);
    // Marks the entry that has no int field in the sheet: the least number of records a page is
    // kept as the user value of cell (1, 2). The address of dummy is compared below; its content
    // is never used.
    int dummy = 0;
    const QHash<QString, Box> boxes = {
        {QStringLiteral("SetOnePrintPageDetailZoneRows"),
         {QStringLiteral("设置每页打印的行数"),
          QStringLiteral("说明：打印时每页显示的行数,不包括表头和表尾页脚、页前脚的行数(如果为0行,则表示没有设置每页打印的行数,系统按缺省进行分页)。 请输入每页打印的行数："),
          &mTemplate.detailRowsPerPage}},
        {QStringLiteral("SetPageFooterRows"),
         {QStringLiteral("设置打印页脚行数"),
          QStringLiteral("说明：页脚的行从报表最后一行向上算起。   如:报表共有20行,设置页脚行数是2行,则属于页脚的是第19,20行。                 请输入设置为打印页脚行数："),
          &mTemplate.footerRows}},
        {QStringLiteral("SetPagePreFooterRows"),
         {QStringLiteral("设置打印页前脚行数"),
          QStringLiteral("说明：页前脚的行是从报表页脚前一行开始向上算起,如果没有页脚,则从最后一行开始。 如:报表共有20行,设置的页脚行数是0行,设置的页前脚是2行,则属于页前脚的是第19,20行，如:报表共有20行,设置的页脚行数是2行,设置的页前脚是2行,则属于页脚的是第19,20行,属于页前脚的是第17,18行。         请输入设置为打印页前脚行数："),
          &mTemplate.preFooterRows}},
        {QStringLiteral("SetMinRows"),
         {QStringLiteral("每页最少打印记录数"),
          QStringLiteral("说明：设置了每页最少打印的记录数之后，如果表的记录数不足此记录数，则自动添加空行填充，如果为0则不自动填充空白行！"),
          &dummy}},
    };
    const Box box = boxes.value(key);
    const QString current = box.field == &dummy ? QString::number(minRows) : QString::number(*box.field);
    bool ok = false;
    const QString answer = ask(box.title, box.prompt, current, &ok).trimmed();
    // A cancelled or blank answer leaves the setting as it is. To switch a setting off, the user
    // enters 0.
    if (!ok || answer.isEmpty())
        return;
    bool numeric = false;
    const int n = answer.toInt(&numeric);
    // toInt takes whole numbers only, so 2.5 is refused in the same way as text, -1 or 32768.
    if (!numeric || n < 0 || n > 32767) {
        msgbox::Show(QStringLiteral("请输入0到32767之间的整数！"), msgbox::Buttons::Ok, msgbox::Icon::Exclamation, this);
        return;
    }
    if (box.field == &dummy)
        mTemplate.SetUserValue({1, 2, 1, 2}, n);
    else
        *box.field = n;
    mDesign->Changed();
}

// Writes a formula into the first column of the selection: in its top row, or with below in the
// row after that top row, wherever the selection ends. For a selection of rows 3 to 5, below means
// row 4.
void frmPreview::setFormula(const QString& formula, bool below)
{
    const report::Range sel = mDesign->Selection();
    const int row = below ? sel.r1 + 1 : sel.r1;
    // The row beneath the last one does not exist yet: in a sheet of 20 rows with row 20 selected,
    // the sheet first grows to 21.
    if (row > mTemplate.Rows())
        mTemplate.SetRows(row);
    mTemplate.SetText(row, sel.c1, formula);
    mDesign->Changed();
}

// Lets the user pick a colour, starting from the one passed in. On cancel it returns false and
// leaves color as it was. An invalid QColor stands for no colour, both coming in and going out;
// the dialog can't show it, so it then starts from white where no colour is allowed (backgrounds)
// and from black otherwise.
bool frmPreview::pickColor(const QString& title, QColor& color, bool allowNone)
{
    QColorDialog dialog(color.isValid() ? color : QColor(allowNone ? Qt::white : Qt::black), this);
    dialog.setWindowTitle(title);
    // A fully transparent choice takes the colour away.
    if (allowNone)
        dialog.setOption(QColorDialog::ShowAlphaChannel);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QColor chosen = dialog.currentColor();
    // Alpha counts just where no colour is a valid answer.
    color = allowNone && chosen.alpha() == 0 ? QColor() : chosen;
    return true;
}

// Puts a picture file at the top left cell of the selection. The checks run from cheap to dear
// (size on disk, readable picture, limits of the whole template), and the template is changed
// after the last of them, so a refusal leaves it as it was.
void frmPreview::insertPicture(bool inCell)
{
    const QString path = SelectOpenFile(QString(), QStringLiteral("pic"));
    if (path.isEmpty())
        return;
    QFile file(path);
    // The size is tested before reading, so that a huge file is never loaded into memory. A file
    // of exactly 4194304 bytes still passes.
    if (file.size() > kMaxPictureBytes) {
        msgbox::Warn(QStringLiteral("图片文件太大（不能超过4MB）：") + path, this);
        return;
    }
    QByteArray data;
    if (file.open(QIODevice::ReadOnly))
        data = file.readAll();
    const QSize size = report::PictureFileSize(data);
    // A file that could not be opened ends up here too, with data still empty, so both failures
    // share one message.
    if (data.isEmpty() || !size.isValid()) {
        msgbox::Warn(QStringLiteral("无法读取图片文件：") + path, this);
        return;
    }
    const report::Range sel = mDesign->Selection();
    report::Picture p;
    p.row = sel.r1;
    p.col = sel.c1;
    p.inCell = inCell;
    p.width = size.width();
    p.height = size.height();
    p.data = data;
    // One picture a cell: a new one takes the old one's place.
    QList<report::Picture> pictures = mTemplate.pictures;
    // A picture counts as the same when its row and column match, whether it lies in the cell or
    // over it, so inserting one kind replaces the other.
    pictures.erase(std::remove_if(pictures.begin(), pictures.end(),
                                  [&](const report::Picture& q) { return q.row == p.row && q.col == p.col; }),
                   pictures.end());
    pictures.append(p);
    QList<QByteArray> bytes;
    for (const report::Picture& q : pictures)
        bytes.append(q.data);
    QString why;
    // The limits apply to the pictures as they would be afterwards: the new one is counted and the
    // one it replaces is not. Replacing a picture can therefore succeed in a template that is
    // already full.
    if (!report::PicturesAllowed(bytes, &why)) {
        msgbox::Warn(QStringLiteral("无法插入图片，模板中的") + why + QStringLiteral("：") + path, this);
        return;
    }
    mTemplate.pictures = pictures;
    mDesign->Changed();
}

// Edits the chart under the top left cell of the selection or, if there is none, makes a new one.
// The dialog works from a copy of the chart, and the template changes when it is accepted. Where
// charts overlap, the first in the list is taken.
void frmPreview::chartWizard()
{
    const report::Range sel = mDesign->Selection();
    int found = -1;
    for (int i = 0; i < mTemplate.charts.size() && found < 0; ++i)
        if (mTemplate.charts[i].anchor.Contains(sel.r1, sel.c1))
            found = i;
    report::Chart chart;
    if (found >= 0) {
        chart = mTemplate.charts[found];
    } else if (mTemplate.charts.size() >= report::kMaxTemplateCharts) {
        msgbox::Warn(QStringLiteral("无法插入图表，模板中的图表过多（最多%1个）").arg(report::kMaxTemplateCharts), this);
        return;
    } else {
        chart.anchor = sel;
        // A single cell makes room for a chart: eight columns by twelve rows at most.
        if (sel.r1 == sel.r2 && sel.c1 == sel.c2)
            chart.anchor = {sel.r1, sel.c1, std::min(mTemplate.Rows(), sel.r1 + 11), std::min(mTemplate.Cols(), sel.c1 + 7)};
    }
    dlgChartWizard dialog(chart, mTemplate, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (found >= 0)
        mTemplate.charts[found] = dialog.Chart();
    else
        mTemplate.charts.append(dialog.Chart());
    mDesign->Changed();
}

void frmPreview::showPrintPreview()
{
    // The template as the sheet holds it, edits included, filled; the sheet
    // and its edits stay in the design tab.
    if (!buildReport())
        return;
    QPrinter printer(QPrinter::HighResolution);
    // The paper and its direction come from the filled report and are set before the dialog opens,
    // so that its first drawing already uses them. mPages may be used here because buildReport has
    // succeeded.
    printer.setPageLayout(report::PageLayoutOf(mPages->Layout()));
    QPrintPreviewDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Quellar打印预览"));
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, &frmPreview::paintPreview);
    dialog.exec();
}

// Opens another template in the design sheet. When there are edits the user is asked first: No
// drops them, Yes saves them, and if that saving fails the method stops, so the edits are not
// lost.
void frmPreview::openTemplate()
{
    if (mDesign->Modified()
        && msgbox::Show(QStringLiteral("报表已经修改,是否保存更改?"), msgbox::Buttons::YesNo, msgbox::Icon::Question, this)
               == msgbox::Answer::Yes
        && !SaveTemplate())
        return;
    const QString path = SelectOpenFile(gDftPathRpt + QLatin1Char('/'), QStringLiteral("tab"));
    if (path.isEmpty())
        return;
    // Reads into a sheet of its own; mTemplate is replaced after the read has succeeded, so a
    // damaged file leaves the present template and its name in place.
    report::Sheet sheet;
    QString error;
    if (!report::ReadTabFile(path, sheet, &error)) {
        msgbox::Show(QStringLiteral("打开报表文件出错!") + QStringLiteral("\n") + path + QStringLiteral("\n") + error,
                     msgbox::Buttons::Ok, msgbox::Icon::Critical, this);
        return;
    }
    mTemplate = std::move(sheet);
    mFileName = path;
    mReadOnlyTemplate = false;
    // mBuffer holds the template as last opened, so it has to be taken again from the new sheet
    // and not kept from the one before.
    mBuffer = report::ToTabBytes(mTemplate);
    mSyncing = true;
    chkMainSub->setChecked(mdlRpt::IsMasterDetail(mTemplate));
    mSyncing = false;
    mDesign->SetSheet(&mTemplate);
    // Comes after the sheet is handed over, so that a template just opened starts out as
    // unmodified and the question above is not asked for it.
    mDesign->SetModified(false);
}

// Carries out the command behind a key from the bars, their menus or the context menu. The
// selection is read once at the start, and its top left cell supplies the starting values of
// dialogs and toggles. Cell attributes go through applyToSelection; commands that change the
// sheet's structure or settings call the sheet directly and must then tell the view by Changed or
// SetModified. An unknown key does nothing, unless it starts with "Set".
void frmPreview::RunCommand(const QString& key)
{
    const report::Range sel = mDesign->Selection();
    // The new state is the opposite of the top left cell's and goes to the whole selection. If
    // that cell is bold and its neighbours are not, one click makes them all plain and the next
    // makes them all bold.
    auto toggle = [&](bool report::Cell::*flag) {
        const bool on = !(mTemplate.At(sel.r1, sel.c1).*flag);
        applyToSelection([&](report::Cell& c) { c.*flag = on; });
    };
    auto cellSet = [&](int start) {
        dlgCellSet dialog(mTemplate.At(sel.r1, sel.c1), start, this);
        if (dialog.exec() == QDialog::Accepted)
            applyToSelection([&](report::Cell& c) { dialog.ApplyTo(c); });
    };
    if (key == QLatin1String("Open")) {
        openTemplate();
    } else if (key == QLatin1String("Save")) {
        SaveTemplate();
    } else if (key == QLatin1String("SaveAs")) {
        // Offers the present name without folder and last extension: "a.b.tab" is offered as
        // "a.b". An empty path means that the user cancelled.
        const QString path = SelectSaveFile(gDftPathRpt + QLatin1Char('/') + QFileInfo(mFileName).completeBaseName(),
                                            QStringLiteral("tab"));
        if (!path.isEmpty())
            SaveTemplateAs(path);
    } else if (key == QLatin1String("PrintPreview")) {
        showPrintPreview();
    } else if (key == QLatin1String("Print")) {
        printPreviewEx(0);
        PrintNow();
    } else if (key == QLatin1String("PrintPaperSet")) {
        dlgPageSetup dialog(mTemplate.page, this);
        if (dialog.exec() == QDialog::Accepted) {
            mTemplate.page = dialog.Page();
            mDesign->Changed();
        }
    } else if (key == QLatin1String("PrintSet")) {
        dlgPrintSet dialog(mTemplate.page.printer, mTemplate.page.copies, this);
        if (dialog.exec() == QDialog::Accepted) {
            mTemplate.page.printer = dialog.Printer();
            mTemplate.page.copies = dialog.Copies();
            mDesign->Changed();
        }
    } else if (key == QLatin1String("Bold")) {
        toggle(&report::Cell::bold);
    } else if (key == QLatin1String("Italic")) {
        toggle(&report::Cell::italic);
    } else if (key == QLatin1String("Underline")) {
        toggle(&report::Cell::underline);
    } else if (key == QLatin1String("AutoWrap")) {
        toggle(&report::Cell::wrap);
    } else if (key.startsWith(QLatin1String("Horz "))) {
        // The last word of the key decides; whatever is neither Left nor Center becomes 3.
        // onSelectionChanged reads the same codes.
        const int a = key.endsWith(QLatin1String("Left")) ? 1 : key.endsWith(QLatin1String("Center")) ? 2 : 3;
        applyToSelection([&](report::Cell& c) { c.hAlign = a; });
    } else if (key.startsWith(QLatin1String("Vert "))) {
        const int a = key.endsWith(QLatin1String("Top")) ? 1 : key.endsWith(QLatin1String("Center")) ? 2 : 3;
        applyToSelection([&](report::Cell& c) { c.vAlign = a; });
    } else if (key == QLatin1String("Line Style")) {
        dlgLineStyle dialog(std::max(0, cmbLineStyle->currentIndex()), mLineColor, this);
        if (dialog.exec() == QDialog::Accepted) {
            // Style and colour are stored before DrawLine because it takes both from here, not as
            // arguments. They stay set for lines drawn later from the 画边框线 menu.
            cmbLineStyle->setCurrentIndex(dialog.Style());
            mLineColor = dialog.Color();
            DrawLine(dialog.Kind());
        }
    } else if (key == QLatin1String("SlashLine")) {
        dlgSlashLine dialog(mTemplate.At(sel.r1, sel.c1).slash, this);
        if (dialog.exec() == QDialog::Accepted) {
            const int slash = dialog.Slash();
            applyToSelection([&](report::Cell& c) { c.slash = slash; });
        }
    } else if (key == QLatin1String("ChartWizard")) {
        chartWizard();
    } else if (key == QLatin1String("cell combination")) {
        mTemplate.Merge(sel);
        mDesign->Changed();
    } else if (key == QLatin1String("cell uncombination")) {
        mTemplate.Unmerge(sel);
        mDesign->Changed();
    } else if (key == QLatin1String("insert cell") || key == QLatin1String("DeleteCell")) {
        const bool insert = key == QLatin1String("insert cell");
        dlgCellShift dialog(insert, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        switch (dialog.Chosen()) {
        case dlgCellShift::Across:
        case dlgCellShift::Along: {
            const bool along = dialog.Chosen() == dlgCellShift::Along;
            insert ? mTemplate.InsertCells(sel, along) : mTemplate.DeleteCells(sel, along);
            break;
        }
        case dlgCellShift::WholeRow:
            // Inserting repeats at the top row, as many times as rows are selected; deleting runs
            // from the bottom up. With rows 3 to 5, it inserts three times at row 3, or deletes 5,
            // 4 and 3. Deleting upwards from 3 would move the old row 4 to 3 and hit the wrong
            // rows.
            for (int r = sel.r2; r >= sel.r1; --r)
                insert ? mTemplate.InsertRow(sel.r1) : mTemplate.DeleteRow(r);
            break;
        case dlgCellShift::WholeCol:
            for (int c = sel.c2; c >= sel.c1; --c)
                insert ? mTemplate.InsertCol(sel.c1) : mTemplate.DeleteCol(c);
            break;
        }
        mDesign->Changed();
    } else if (key == QLatin1String("insert row")) {
        // Adds a single row before the selection however many rows are selected; the whole-row
        // choice of the cell dialog adds as many as are selected. The column command below works
        // likewise.
        mTemplate.InsertRow(sel.r1);
        mDesign->Changed();
    } else if (key == QLatin1String("insert col")) {
        mTemplate.InsertCol(sel.c1);
        mDesign->Changed();
    } else if (key == QLatin1String("ClearCell")) {
        // Empties the text only; font, colours, borders and formats of the cells stay.
        applyToSelection([](report::Cell& c) { c.text.clear(); });
    } else if (key == QLatin1String("DeleteRow")) {
        // From the bottom up, so that the numbers of the rows still to be deleted do not shift.
        // The columns below go from right to left for the same reason.
        for (int r = sel.r2; r >= sel.r1; --r)
            mTemplate.DeleteRow(r);
        mDesign->Changed();
    } else if (key == QLatin1String("DeleteCol")) {
        for (int c = sel.c2; c >= sel.c1; --c)
            mTemplate.DeleteCol(c);
        mDesign->Changed();
    } else if (key == QLatin1String("cell backcolor") || key == QLatin1String("text color")) {
        const bool back = key == QLatin1String("cell backcolor");
        const report::Cell& first = mTemplate.At(sel.r1, sel.c1);
        QColor color = back ? first.backColor : first.textColor;
        // Only a background may be taken away; a text colour always stays a real colour, so the
        // dialog offers no transparency for it.
        if (pickColor(back ? QStringLiteral("单元背景色") : QStringLiteral("字体颜色"), color, back))
            applyToSelection([&](report::Cell& c) { (back ? c.backColor : c.textColor) = color; });
    } else if (key == QLatin1String("CellSet")) {
        cellSet(-1);
    } else if (key == QLatin1String("SetCellDateFormat")) {
        cellSet(dlgCellSet::Date);
    } else if (key == QLatin1String("SetCellNumberFormat")) {
        cellSet(dlgCellSet::Number);
    } else if (key == QLatin1String("SetCellFont")) {
        const report::Cell& first = mTemplate.At(sel.r1, sel.c1);
        // The dialog starts from the font the top left cell is shown in, with the sheet's own name
        // and size where the cell has none. On acceptance all five attributes are written, so a
        // selection of mixed fonts becomes uniform.
        QFont start(first.fontName.isEmpty() ? mTemplate.fontName : first.fontName);
        start.setPointSizeF(first.fontSize > 0 ? first.fontSize : mTemplate.fontSize);
        start.setBold(first.bold);
        start.setItalic(first.italic);
        start.setUnderline(first.underline);
        QFontDialog dialog(start, this);
        dialog.setWindowTitle(QStringLiteral("设置单元字体"));
        if (dialog.exec() == QDialog::Accepted) {
            const QFont f = dialog.selectedFont();
            applyToSelection([&](report::Cell& c) {
                c.fontName = f.family();
                c.fontSize = f.pointSizeF();
                c.bold = f.bold();
                c.italic = f.italic();
                c.underline = f.underline();
            });
        }
    } else if (key == QLatin1String("function") || key == QLatin1String("OnFunctionList")) {
        dlgFunctionList dialog(sel.r1, sel.c1, mTemplate.Text(sel.r1, sel.c1), this);
        if (dialog.exec() == QDialog::Accepted && !dialog.Formula().isEmpty())
            setFormula(dialog.Formula(), false);
    } else if (key == QLatin1String("Sum")) {
        // A sum of the selected rows under each selected column; the selection keeps its cells.
        if (sel.r2 + 1 > mTemplate.Rows())
            mTemplate.SetRows(sel.r2 + 1);
        for (int c = sel.c1; c <= sel.c2; ++c) {
            const QString col = report::ColumnLetters(c);
            mTemplate.SetText(sel.r2 + 1, c,
                              QStringLiteral("=Sum(") + col + QString::number(sel.r1) + QLatin1Char(':') + col
                                  + QString::number(sel.r2) + QLatin1Char(')'));
        }
        mDesign->Changed();
    } else if (key == QLatin1String("SumVert")) {
        const QString col = report::ColumnLetters(sel.c1);
        // The formula goes one row beneath the top of the selection and has 0 as its end row: for
        // row 5 of a column lettered C, row 6 gets "=Sum(C5:C0)".
        setFormula(QStringLiteral("=Sum(") + col + QString::number(sel.r1) + QLatin1Char(':') + col + QStringLiteral("0)"), true);
    } else if (key == QLatin1String("FieldPageCount")) {
        setFormula(QStringLiteral("=FieldPageCount(\"@SumP\"，0)"), false);
        msgbox::Show(QStringLiteral("已经成功设置缺省对SumP字段做分页小计，如果要对其他字段做分页小计，请修改SumP"),
                     msgbox::Buttons::Ok, msgbox::Icon::Exclamation, this);
    } else if (key == QLatin1String("PAGE")) {
        setFormula(QStringLiteral("=\"第\"&Page()&\"页  共\"& MaxPage()&\"页\""), false);
    } else if (key == QLatin1String("Now")) {
        setFormula(QStringLiteral("=Now()"), false);
    } else if (key == QLatin1String("InsertImageFile") || key == QLatin1String("InsertImageFileCell")) {
        insertPicture(key == QLatin1String("InsertImageFileCell"));
    } else if (key == QLatin1String("OnSetCellUserStringValue")) {
        bool ok = false;
        const QString s = ask(QStringLiteral("设置用户自定义字符串"), QStringLiteral("请输入用户自定义字符串："),
                              mTemplate.UserString(sel.r1, sel.c1), &ok);
        // An empty answer is accepted here, which is how a string is taken away again. It goes to
        // the top left cell alone, while the user value below goes to the whole selection.
        if (ok) {
            mTemplate.SetUserString(sel.r1, sel.c1, s);
            mDesign->Changed();
        }
    } else if (key == QLatin1String("OnSetCellUserValue")) {
        bool ok = false;
        const QString s = ask(QStringLiteral("设置用户自定义数值"), QStringLiteral("请输入用户自定义数值："),
                              QString::number(mTemplate.UserValue(sel.r1, sel.c1)), &ok)
                              .trimmed();
        if (!ok || s.isEmpty())
            return;
        bool numeric = false;
        // Fractions and negative numbers are accepted, unlike in askNumber.
        const double v = s.toDouble(&numeric);
        if (!numeric) {
            msgbox::Warn(QStringLiteral("用户自定义数值必须是数字！"), this);
            return;
        }
        // Some user values are settings of the template: cell (1, 1) holds the master-detail flag
        // and cell (1, 2) the least number of records a page. A selection covering them changes
        // those settings as well.
        mTemplate.SetUserValue(sel, v);
        // The range can include cell (1, 1) only when it starts there, and then 是否为主从 has to show
        // the new flag.
        if (sel.r1 == 1 && sel.c1 == 1) {
            mSyncing = true;
            chkMainSub->setChecked(mdlRpt::IsMasterDetail(mTemplate));
            mSyncing = false;
        }
        mDesign->Changed();
    } else if (key == QLatin1String("SetRowLabel")) {
        // Works as a switch: with header rows set it removes them, otherwise it makes the rows
        // from the first to the current one the fixed header.
        if (mTemplate.headerRows > 0) {
            mTemplate.headerRows = 0;
        } else {
            const int n = mDesign->CurrentRow();
            bool crosses = false;
            for (const report::Range& m : mTemplate.Merges())
                crosses = crosses || (m.r1 <= n && m.r2 > n);
            if (crosses || n < 1) {
                msgbox::Show(QStringLiteral("设置固定表头失败，不能选择具有组合行的单元设置,请选择没有组合行的行设置！"),
                             msgbox::Buttons::Ok, msgbox::Icon::Critical, this);
            } else {
                mTemplate.headerRows = n;
                msgbox::Show(QStringLiteral("已经成功设置将前【") + QString::number(n) + QStringLiteral("】行固定行表头！"),
                             msgbox::Buttons::Ok, msgbox::Icon::Information, this);
            }
        }
        // The click has already flipped the button's check mark, so it is set again from the
        // template; after a refusal it would otherwise stay on with no header set.
        if (QAction* a = findChild<QAction*>(QStringLiteral("SetRowLabel")))
            a->setChecked(mTemplate.headerRows > 0);
        mDesign->SetModified(true);
    } else if (key.startsWith(QLatin1String("Set"))) {
        askNumber(key);
    }
}
