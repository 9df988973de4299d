#include "foundation/PasswordBox.h"

#include <QLineEdit>
#include <QString>

namespace {

// The style sheet rule of the mask character (42 is "*").
const QString kMaskRule = QStringLiteral("QLineEdit { lineedit-password-character: 42; }");

}  // namespace

void SetPasswordBox(QLineEdit* box)
{
    if (!box)
        return;
    // The box's own rules stay; the skin's cascade from the application.
    if (!box->styleSheet().contains(kMaskRule))
        box->setStyleSheet(box->styleSheet() + kMaskRule);
    box->setEchoMode(QLineEdit::Password);
}
