#pragma once
// Who and where the program runs: user and computer names, the IPv4 address,
// the operating system's name, and the font pickers' lists.

#include <QString>
#include <QStringList>

class QComboBox;

// The login name of the desktop user (environment variable USER); empty when unset.
QString GetWinUserName();
// The first IPv4 address of the host, dotted; the local computer's address
// (the first one on an active, non-loopback interface) when the name is empty
// or names this computer; empty when the look-up finds none.
QString GetLocalIP(const QString& hostName = {});
// Every IPv4 address of this computer's interfaces, loopback left out.
QStringList LocalAddresses();
// Whether a host name or address names this computer: loopback, any address
// of any of its interfaces, its own name, or nothing at all.
bool IsThisMachine(const QString& hostName);
// The computer's host name.
QString GetPCName();
// The operating system's name.
QString GetOSName();
// The name of a Windows version by platform, major and minor version number;
// "Failed" for an unknown platform.
QString WindowsVersionName(int platform, int major, int minor);

// Appends every installed font family and sets the text "宋体".
void LoadFontList(QComboBox* combo);
// Appends the 30 font sizes, each with its size in quarter points as item
// data, and selects "小五".
void LoadFontSizeList(QComboBox* combo);
