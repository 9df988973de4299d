#pragma once
// The printers of the machine: which one is the desktop's default, the list
// for combo boxes and grid drop-downs, and the printer the program prints to.
// Choosing a printer never changes the desktop's default: the program's own
// prints go to the chosen printer by name.

#include <QString>

class QComboBox;

class clsPrint {
public:
    // The desktop's default printer, or empty; remembered as the current printer.
    QString GetDftPrintName();
    // Makes the printer the one the program prints to; false when no such
    // printer is installed. True at once for the current printer.
    bool SetPrinterAsDefault(const QString& name);
    // The installed printers with the current one selected (none when there is none).
    void LoadCmbPrint(QComboBox* box);
    // The installed printers' names, each followed by "|", ending with "||".
    QString GetCmbListString() const;
    // The printer the program prints to (empty: the desktop's default).
    QString CurrentPrinter() const { return mCurrent; }

private:
    QString mCurrent;
};

// The program's one instance, made on first use.
clsPrint& gPrint();
