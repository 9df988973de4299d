#include "foundation/PasswordBox.h"

#include <QCoreApplication>
#include <QEvent>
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
    // Under the application's style sheet (a skin) a new rule of a box not
    // yet shown waits for the box to be polished, and the box reads its mask
    // character only when its style changes: have it read the rule now.
    box->ensurePolished();
    QEvent changed(QEvent::StyleChange);
    QCoreApplication::sendEvent(box, &changed);
}
