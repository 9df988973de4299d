// shop-tools: the tool program the main window's look-up commands start,
// with the page as its argument (1 邮政编码查询, 2 手机号码查询, 3 万年历,
// 4 IP查询, 5 身份证查询, 6 计算器).

#include "foundation/QtTranslations.h"
#include "foundation/ScreenFit.h"
#include "shell/ShellIcons.h"
#include "shell/tools/frmTools.h"

#include <QApplication>
#include <QString>
#include <QStringList>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    LoadQtTranslations();
    const QStringList args = QApplication::arguments();
    frmTools w(args.size() > 1 ? args.at(1).toInt() : int(frmTools::Postcode));
    w.setWindowIcon(shell::ApplicationIcon());
    // In the middle of the screen, over the program that started it.
    PlaceOverOwner(&w);
    w.show();
    return app.exec();
}
