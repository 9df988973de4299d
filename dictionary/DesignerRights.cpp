/*
 * Lets administrators through silently and shows anyone else a warning with their user name, so
 * callers need only stop on false.
 */
#include "dictionary/DesignerRights.h"

#include "foundation/Globals.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"

#include <QWidget>

namespace dict {

bool AdministratorOrTell(QWidget* owner)
{
    if (IsAdministrator())
        return true;
    msgbox::Warn(NoRightMessage(gUserName), owner);
    return false;
}

}  // namespace dict
