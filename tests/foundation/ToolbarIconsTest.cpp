/*
 * Checks that toolbar keys lead to pictures, that LoadToolbarLayout puts them on the buttons, and
 * that the desktop's theme does not alter them. A button's key is its object name, and the same
 * key yields the same cached icon, which lets the tests compare cache keys.
 */
#include "foundation/ToolbarIcons.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QIcon>
#include <QImage>
#include <QSet>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QToolBar>
#include <QToolButton>

#include <utility>

TEST(ToolbarIcons, EveryKeyHasAPicture)
{
    const QStringList keys = ToolbarIconKeys();
    // The same number for the list and for the set shows that no key occurs twice. Both numbers
    // must change when a key is added or removed.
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
    // This button and the next start with a picture, so the test can tell clearing from leaving
    // alone: an unknown key loses its picture, an empty key keeps it.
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
    // Four buttons, the separator and the action that addWidget() made for the print button:
    // loading neither adds nor removes one.
    EXPECT_EQ(bar.actions().size(), 6);
    // A null toolbar must be accepted without a crash.
    LoadToolbarLayout(nullptr);
}

// The desktop's icon theme (Adwaita's pictures are coloured, the installed
// breeze ones outlined) changes none of the pictures, at any size.
TEST(ToolbarIcons, ThePicturesAreTheSameWhateverTheDesktopsIconTheme)
{
    const auto breezeFile = [](const QString& name) {
        return QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                      QStringLiteral("icons/breeze/actions/22/") + name + QStringLiteral(".svg"));
    };
    // The theme name applies to the whole application, so it is kept here and put back at the end.
    const QString desktopTheme = QIcon::themeName();
    for (const QString& theme : {QStringLiteral("Adwaita"), QStringLiteral("hicolor"), QStringLiteral("breeze-dark")}) {
        QIcon::setThemeName(theme);
        for (const auto& [key, name] : {std::pair{"Save", "document-save"}, {"Delete", "edit-delete"}, {"Refresh", "view-refresh"}}) {
            const QString file = breezeFile(QString::fromLatin1(name));
            // locate() returns an empty string when the file is not installed; stopping here
            // avoids comparing with an empty picture.
            ASSERT_FALSE(file.isEmpty()) << name;
            // The two icons come from different sources and have different cache keys, so their
            // rendered pixels are compared instead.
            for (int side : {16, 24, 48})
                EXPECT_EQ(ToolbarIcon(QString::fromLatin1(key)).pixmap(side).toImage(), QIcon(file).pixmap(side).toImage())
                    << theme.toStdString() << " " << key << " " << side;
        }
    }
    QIcon::setThemeName(desktopTheme);
}
