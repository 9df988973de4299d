#include "foundation/ToolbarIcons.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QToolBar>
#include <QToolButton>

TEST(ToolbarIcons, EveryKeyHasAPicture)
{
    const QStringList keys = ToolbarIconKeys();
    EXPECT_EQ(keys.size(), 67);
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 67);
    for (const QString& key : keys)
        EXPECT_FALSE(ToolbarIcon(key).isNull()) << key.toStdString();
    EXPECT_TRUE(ToolbarIcon(QStringLiteral("save")).isNull()) << "keys match exactly";
}

TEST(ToolbarIcons, ButtonsGetThePictureOfTheirKey)
{
    QToolBar bar;
    auto button = [&](const char* key) {
        QAction* a = bar.addAction(QStringLiteral("caption"));
        a->setObjectName(QString::fromLatin1(key));
        return a;
    };
    QAction* save = button("Save");
    QAction* separator = bar.addSeparator();
    QAction* unknown = button("NoSuchKey");
    unknown->setIcon(ToolbarIcon(QStringLiteral("Add")));
    QAction* unkeyed = button("");
    unkeyed->setIcon(ToolbarIcon(QStringLiteral("Add")));
    QAction* refresh = button("Refresh");
    // A button with a drop-down, placed as a widget, carries its key itself.
    auto* print = new QToolButton(&bar);
    print->setObjectName(QStringLiteral("PrintPreview"));
    print->setPopupMode(QToolButton::MenuButtonPopup);
    bar.addWidget(print);

    LoadToolbarLayout(&bar);

    EXPECT_EQ(save->icon().cacheKey(), ToolbarIcon(QStringLiteral("Save")).cacheKey());
    EXPECT_EQ(refresh->icon().cacheKey(), ToolbarIcon(QStringLiteral("Refresh")).cacheKey());
    EXPECT_TRUE(separator->icon().isNull());
    EXPECT_TRUE(unknown->icon().isNull());
    EXPECT_FALSE(unkeyed->icon().isNull()) << "a button without a key is left alone";
    EXPECT_EQ(print->icon().cacheKey(), ToolbarIcon(QStringLiteral("PrintPreview")).cacheKey());
    EXPECT_EQ(bar.actions().size(), 6);
    LoadToolbarLayout(nullptr);
}
