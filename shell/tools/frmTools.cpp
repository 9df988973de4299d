/*
 * Builds a window of six look-up tabs and writes each answer into the label of its tab. Four tabs
 * share the layout of queryPage and show their answers through showFacts; the calendar and the
 * calculator lay out their own widgets. The constructor builds all the pages at once, so the
 * look-up methods use the member pointers without testing them. Host look-ups are answered later
 * than they are asked: LookUpAddress starts one and hostFound shows it when the event loop
 * delivers the result.
 */
#include "shell/tools/frmTools.h"

#include "foundation/Expression.h"
#include "foundation/NumberText.h"
#include "shell/tools/ToolLookups.h"

#include <QCalendarWidget>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QNetworkInterface>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// Fixes the language of the day names and of the calendar, whatever locale the desktop runs in.
const QLocale kChinese(QLocale::Chinese, QLocale::China);

QLabel* resultLabel(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Top alignment keeps a one-line answer just under the input box, although the label takes all
    // the spare height of the page.
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setMinimumHeight(120);
    return l;
}

// A page of one input box with its 查询 button above the result.
QWidget* queryPage(const QString& prompt, QLineEdit*& edit, QLabel*& result, const std::function<void()>& lookUp)
{
    // The caller's member pointers come in by reference and are set here. The callback reads those
    // members only when it runs, so it may be built before they are set. Its connections have the
    // page as context and end with it.
    auto* page = new QWidget;
    edit = new QLineEdit(page);
    auto* go = new QPushButton(QStringLiteral("查询"), page);
    result = resultLabel(page);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(prompt, page));
    row->addWidget(edit, 1);
    row->addWidget(go);
    auto* v = new QVBoxLayout(page);
    v->addLayout(row);
    v->addWidget(result, 1);
    QObject::connect(go, &QPushButton::clicked, page, lookUp);
    QObject::connect(edit, &QLineEdit::returnPressed, page, lookUp);
    return page;
}

// The facts as lines "name：value", or the message in red.
void showFacts(QLabel* label, bool valid, const QString& message, const QList<std::pair<QString, QString>>& facts)
{
    // Callers build the list of facts before validity is known, so for bad input it may hold empty
    // values; it is left unread here.
    if (!valid) {
        label->setStyleSheet(QStringLiteral("color: #c00000;"));
        label->setText(message);
        return;
    }
    QStringList lines;
    for (const auto& [name, value] : facts)
        lines << name + QStringLiteral("：") + value;
    // Takes away the red that an earlier failed query may have left on the same label.
    label->setStyleSheet(QString());
    label->setText(lines.join(QLatin1Char('\n')));
}

}  // namespace

frmTools::frmTools(int page, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTools"));
    setWindowTitle(QStringLiteral("实用工具"));
    tabs = new QTabWidget(this);
    // The tabs must be added in the order of the enum Page, because the index chosen below is
    // computed from its values.
    tabs->addTab(postcodePage(), QStringLiteral("邮政编码查询"));
    tabs->addTab(mobilePage(), QStringLiteral("手机号码查询"));
    tabs->addTab(calendarPage(), QStringLiteral("万年历"));
    tabs->addTab(addressPage(), QStringLiteral("IP查询"));
    tabs->addTab(idCardPage(), QStringLiteral("身份证查询"));
    tabs->addTab(calculatorPage(), QStringLiteral("计算器"));
    // Pages count from 1 and tabs from 0. Numbers out of range are pulled to the nearest page: 0,
    // which toInt gives for text that is no number, becomes 1 and opens tab 0, while 9 becomes 6
    // and opens tab 5.
    tabs->setCurrentIndex(std::clamp(page, int(Postcode), int(Calculator)) - 1);
    auto* v = new QVBoxLayout(this);
    v->addWidget(tabs);
    resize(560, 400);
}

QWidget* frmTools::postcodePage()
{
    return queryPage(QStringLiteral("邮政编码："), txtPostcode, lblPostcode, [this] { LookUpPostcode(); });
}

QWidget* frmTools::mobilePage()
{
    return queryPage(QStringLiteral("手机号码："), txtMobile, lblMobile, [this] { LookUpMobile(); });
}

QWidget* frmTools::idCardPage()
{
    return queryPage(QStringLiteral("身份证号码："), txtIdCard, lblIdCard, [this] { LookUpIdCard(); });
}

QWidget* frmTools::addressPage()
{
    QWidget* page = queryPage(QStringLiteral("域名或IP地址："), txtHost, lblHost, [this] { LookUpAddress(); });
    // The machine's own name and addresses are read once, while the page is built; a later change
    // of network does not alter them. Loopback addresses are left out of the list.
    QStringList lines{QStringLiteral("本机名称：") + QHostInfo::localHostName()};
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (!a.isLoopback())
            lines << QStringLiteral("本机地址：") + a.toString() + QStringLiteral("（") + tools::AddressKind(a)
                         + QStringLiteral("）");
    lblLocal = new QLabel(lines.join(QLatin1Char('\n')), page);
    lblLocal->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The cast relies on queryPage giving its page a QVBoxLayout. Index 0 puts the local addresses
    // above the input row.
    static_cast<QVBoxLayout*>(page->layout())->insertWidget(0, lblLocal);
    return page;
}

QWidget* frmTools::calendarPage()
{
    auto* page = new QWidget;
    calendar = new QCalendarWidget(page);
    calendar->setLocale(kChinese);
    // ISO weeks begin on Monday, so this keeps each row of the grid in step with the week number
    // shown beside it.
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setGridVisible(true);
    calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    lblDay = new QLabel(page);
    auto* today = new QPushButton(QStringLiteral("今天"), page);
    auto* row = new QHBoxLayout;
    row->addWidget(lblDay, 1);
    row->addWidget(today);
    auto* v = new QVBoxLayout(page);
    v->addWidget(calendar, 1);
    v->addLayout(row);
    connect(calendar, &QCalendarWidget::selectionChanged, this, &frmTools::showDay);
    // The label follows through selectionChanged, so this only has to move the selection.
    connect(today, &QPushButton::clicked, this, [this] { calendar->setSelectedDate(QDate::currentDate()); });
    // No selectionChanged comes for the date the calendar starts with, so the first text is
    // written by hand. Both the calendar and lblDay must exist by now.
    showDay();
    return page;
}

QWidget* frmTools::calculatorPage()
{
    auto* page = new QWidget;
    txtExpression = new QLineEdit(page);
    txtExpression->setAlignment(Qt::AlignRight);
    lblResult = new QLabel(page);
    lblResult->setAlignment(Qt::AlignRight);
    lblResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The size is scaled from the label's own font rather than fixed, so it follows the
    // application's font: 10 points become 16.
    QFont big = lblResult->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    lblResult->setFont(big);
    auto* keys = new QGridLayout;
    // The key captions are also the text typed into the expression, except C, ← and =, which act.
    // The loops below rely on five rows of four.
    const char* rows[][4] = {{"7", "8", "9", "÷"}, {"4", "5", "6", "×"}, {"1", "2", "3", "-"},
                             {"0", ".", "(", ")"}, {"C", "←", "+", "="}};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c) {
            const QString key = QString::fromUtf8(rows[r][c]);
            auto* b = new QPushButton(key, page);
            b->setMinimumHeight(32);
            keys->addWidget(b, r, c);
            // The key is captured by value, since the loop's variable is gone by the time the
            // button is clicked.
            connect(b, &QPushButton::clicked, this, [this, key] {
                if (key == QLatin1String("=")) {
                    Calculate();
                } else if (key == QLatin1String("C")) {
                    txtExpression->clear();
                    lblResult->clear();
                } else if (key == QStringLiteral("←")) {
                    // Removes the selected text if there is a selection, otherwise the character
                    // before the cursor.
                    txtExpression->backspace();
                } else {
                    // Goes in at the cursor and replaces a selection, so keys can also change the
                    // middle of an expression.
                    txtExpression->insert(key);
                }
                // A click can move the focus to the button; giving it back lets typing and Enter
                // go on in the expression.
                txtExpression->setFocus();
            });
        }
    auto* v = new QVBoxLayout(page);
    v->addWidget(txtExpression);
    v->addWidget(lblResult);
    v->addLayout(keys, 1);
    connect(txtExpression, &QLineEdit::returnPressed, this, &frmTools::Calculate);
    return page;
}

void frmTools::LookUpPostcode()
{
    const tools::PostcodeInfo p = tools::ReadPostcode(txtPostcode->text());
    showFacts(lblPostcode, p.valid, p.message, {{QStringLiteral("所在地区"), p.province}});
}

void frmTools::LookUpMobile()
{
    const tools::MobileInfo m = tools::ReadMobile(txtMobile->text());
    // The number segment is the first three digits, so a number beginning 138 shows 138.
    showFacts(lblMobile, m.valid, m.message,
         {{QStringLiteral("号码"), m.number}, {QStringLiteral("号段"), m.number.left(3)}, {QStringLiteral("运营商"), m.carrier}});
}

void frmTools::LookUpIdCard()
{
    // The age depends on the day of the query, so today's date is passed in with each look-up.
    const tools::IdCardInfo id = tools::ReadIdCard(txtIdCard->text(), QDate::currentDate());
    showFacts(lblIdCard, id.valid, id.message,
         {{QStringLiteral("号码"), id.number},
          {QStringLiteral("出生日期"), id.birth.toString(QStringLiteral("yyyy年MM月dd日"))},
          {QStringLiteral("性别"), id.sex},
          {QStringLiteral("年龄"), QString::number(id.age) + QStringLiteral("岁")},
          {QStringLiteral("发证地区"), id.province},
          {QStringLiteral("校验"), QStringLiteral("号码有效")}});
}

void frmTools::LookUpAddress()
{
    const QString host = txtHost->text().trimmed();
    if (host.isEmpty()) {
        showFacts(lblHost, false, QStringLiteral("请输入要查询的域名或IP地址！"), {});
        return;
    }
    lblHost->setStyleSheet(QString());
    lblHost->setText(QStringLiteral("正在查询 ") + host + QStringLiteral(" ……"));
    // Returns at once, and hostFound is called later in this window's thread. With this window as
    // receiver, Qt drops the answer if the window is destroyed first.
    QHostInfo::lookupHost(host, this, &frmTools::hostFound);
}

void frmTools::hostFound(const QHostInfo& info)
{
    if (info.error() != QHostInfo::NoError) {
        showFacts(lblHost, false, QStringLiteral("没有查到[") + txtHost->text().trimmed() + QStringLiteral("]：") + info.errorString(),
             {});
        return;
    }
    // The name comes first, then one line for each address, since a host may have several, IPv4
    // and IPv6 alike.
    QList<std::pair<QString, QString>> facts{{QStringLiteral("名称"), info.hostName()}};
    for (const QHostAddress& a : info.addresses())
        facts.append({QStringLiteral("地址"), a.toString() + QStringLiteral("（") + tools::AddressKind(a) + QStringLiteral("）")});
    showFacts(lblHost, true, {}, facts);
}

void frmTools::Calculate()
{
    QString text = txtExpression->text();
    // The keypad's signs become operators before evaluation: 12×3÷4 is passed on as 12*3/4. The
    // text in the box keeps the signs the person sees.
    text.replace(QStringLiteral("×"), QStringLiteral("*")).replace(QStringLiteral("÷"), QStringLiteral("/"));
    // A blank expression is no error; the last result stays on show.
    if (text.trimmed().isEmpty())
        return;
    const auto value = EvaluateArithmetic(text);
    // The test asks whether there is a value, not what it is, so a result of 0 is shown as a
    // result.
    lblResult->setText(value ? QStringLiteral("= ") + GeneralNumberText(*value) : QStringLiteral("算式不正确！"));
}

void frmTools::showDay()
{
    const QDate d = calendar->selectedDate();
    // Signed distance from today: tomorrow gives 1 and reads 1天后, yesterday gives -1 and is
    // negated to read 1天前.
    const qint64 days = QDate::currentDate().daysTo(d);
    QString from;
    if (days == 0)
        from = QStringLiteral("今天");
    else
        from = days > 0 ? QStringLiteral("%1天后").arg(days) : QStringLiteral("%1天前").arg(-days);
    // weekNumber counts ISO weeks, as the calendar's margin does, so a day in early January can
    // belong to week 52 or 53 of the year before.
    lblDay->setText(d.toString(QStringLiteral("yyyy年M月d日 ")) + kChinese.dayName(d.dayOfWeek())
                    + QStringLiteral("  第%1周  ").arg(d.weekNumber()) + from);
}
