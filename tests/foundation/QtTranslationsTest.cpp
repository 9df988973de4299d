/*
 * Loads Qt's Chinese translations and checks that they reach real widgets as well as a direct
 * lookup by context. Loading installs a translator and changes the default locale for the whole
 * process, so the test undoes both at its end.
 */
#include "foundation/QtTranslations.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLatin1Char>
#include <QLocale>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTranslator>

namespace {

// Qt's dialogs speak Chinese once the translations are loaded.
TEST(QtTranslations, QtsOwnDialogsAndButtonsSpeakChinese)
{
    const QLocale before;
    QTranslator* translator = LoadQtTranslations();
    ASSERT_TRUE(translator) << "Qt's Chinese translations are not installed";
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);

    // Created after loading, because the standard buttons take their texts when they are made.
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));

    QFileDialog files;
    // A native dialog would offer no QLabel children to search; Qt's own version is built from
    // widgets.
    files.setOption(QFileDialog::DontUseNativeDialog);
    QStringList labels;
    for (const QLabel* label : files.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_FALSE(labels.contains(QStringLiteral("Look in:"))) << labels.join(QLatin1Char('|')).toStdString();
    EXPECT_NE(files.labelText(QFileDialog::Accept), QStringLiteral("&Open"));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("File &name:"));

    QCoreApplication::removeTranslator(translator);
    delete translator;
    QLocale::setDefault(before);
}

}  // namespace
