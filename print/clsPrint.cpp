/*
 * Holds the name of the printer the program prints to and offers the installed queues as lists.
 * The names come from print::Server() at each call, and mCurrent is the only state.
 */
#include "print/clsPrint.h"

#include "print/PrintServer.h"

#include <QComboBox>
#include <QStringList>

QString clsPrint::GetDftPrintName()
{
    mCurrent = print::Server().DefaultQueue();
    return mCurrent;
}

bool clsPrint::SetPrinterAsDefault(const QString& name)
{
    if (name == mCurrent && !name.isEmpty())
        return true;
    if (name.isEmpty() || !print::Server().Queues().contains(name))
        return false;
    mCurrent = name;
    return true;
}

void clsPrint::LoadCmbPrint(QComboBox* box)
{
    if (!box)
        return;
    const QString current = mCurrent.isEmpty() ? GetDftPrintName() : mCurrent;
    box->clear();
    for (const QString& name : print::Server().Queues())
        if (!name.trimmed().isEmpty())
            box->addItem(name);
    // A current printer that is not listed gives index -1, which leaves nothing selected.
    box->setCurrentIndex(box->findText(current, Qt::MatchExactly));
}

QString clsPrint::GetCmbListString() const
{
    // Printer names as listed, so that a stored choice matches the list.
    QString out;
    for (const QString& name : print::Server().Queues())
        out += name + QLatin1Char('|');
    // Queues A and B give "A|B||"; no queues give "|".
    return out + QLatin1Char('|');
}

clsPrint& gPrint()
{
    static clsPrint instance;
    return instance;
}
