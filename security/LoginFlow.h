#pragma once
// Showing the login window for the open account set and taking its result
// into the program-wide login state.

class QWidget;

// Shows the login window modally; true when a user logged in (gUserID and
// gUserName then hold that user).
bool ShowLogin(QWidget* owner);
// Switch user: a new login; on success the previous login row is marked as
// logged out. The caller then reads the account set for the new user as at a
// login (its options and the user's rights).
bool SwitchUser(QWidget* owner);
