/*
 * Reads typed numbers for input fields: the reader's verdict is turned into a value or a warning
 * box, and a text box then keeps, normalises or gets back its text accordingly.
 */
#include "foundation/TypedInput.h"

#include "foundation/NumberText.h"
#include "platform/msgbox/MsgBox.h"

#include <QLineEdit>
#include <QWidget>

std::optional<double> TypedNumberOrTell(const QString& text, const numread::TypedRule& rule, QWidget* parent,
                                        const QString& caption)
{
    const numread::Typed typed = numread::ReadTyped(text, rule);
    if (typed.ok)
        return typed.value;
    msgbox::Warn(caption.isEmpty() ? typed.message : caption + QStringLiteral("：") + typed.message, parent);
    return std::nullopt;
}

bool TakeTypedNumber(QLineEdit& box, const numread::TypedRule& rule, const QString& restore, const QString& caption)
{
    const QString text = box.text();
    const auto value = TypedNumberOrTell(text, rule, box.window(), caption);
    if (!value) {
        box.setText(restore);
        return false;
    }
    // A blank text that the rule accepts stays blank. Other text is rewritten only when
    // StrictNumber cannot read it or reads another value, so "12" stays as typed.
    if (!text.trimmed().isEmpty()) {
        const auto plain = StrictNumber(text);
        if (!plain || *plain != *value)
            box.setText(GeneralNumberText(*value));
    }
    return true;
}
