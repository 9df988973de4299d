#include "platform/msgbox/MsgBox.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    msgbox::SetAppTitle(QStringLiteral("眼镜店管理系统"));
    QMainWindow w;
    w.setWindowTitle(msgbox::AppTitle());
    w.resize(1024, 700);
    w.show();
    return app.exec();
}
