/*
 * Takes a snapshot of the registered window classes and routines, changes both registries,
 * restores the snapshot and looks up each name again.
 */
#include "shell/WindowClasses.h"

#include <gtest/gtest.h>
#include <QString>
#include <QVariantList>
#include <QWidget>

// What was registered comes back as it was: a class replaced or removed
// meanwhile returns, one added meanwhile goes; routines alike.
TEST(Registrations, PutBackAsTheyWere)
{
    // Tells the two routines registered under one name apart: the first sets 1, its replacement
    // sets 2.
    int ran = 0;
    shell::RegisterWindowClass(QStringLiteral("kept"), [](QWidget*) { return nullptr; });
    shell::RegisterWindowClass(QStringLiteral("removed"), [](QWidget*) { return nullptr; });
    shell::RegisterRoutine(QStringLiteral("routine"), [&ran](const QVariantList&) { ran = 1; });
    // Has to come after the first three registrations and before the changes, as it fixes what is
    // put back.
    shell::Registrations before = shell::CurrentRegistrations();

    shell::UnregisterWindowClass(QStringLiteral("removed"));
    shell::RegisterWindowClass(QStringLiteral("added"), [](QWidget*) { return nullptr; });
    shell::RegisterRoutine(QStringLiteral("routine"), [&ran](const QVariantList&) { ran = 2; });
    shell::RegisterRoutine(QStringLiteral("another"), [](const QVariantList&) {});
    // The snapshot is moved in, so `before` is spent after this call.
    shell::RestoreRegistrations(std::move(before));

    EXPECT_TRUE(shell::HasWindowClass(QStringLiteral("kept")));
    EXPECT_TRUE(shell::HasWindowClass(QStringLiteral("removed")));
    EXPECT_FALSE(shell::HasWindowClass(QStringLiteral("added")));
    EXPECT_FALSE(shell::HasRoutine(QStringLiteral("another")));
    EXPECT_TRUE(shell::RunRoutine(QStringLiteral("routine")));
    EXPECT_EQ(ran, 1);
}
