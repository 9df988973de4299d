/*
 * Fixed display texts, built on each call, in which a text's place in its list is the number it
 * stands for.
 */
#include "print/DesignerTexts.h"

namespace print {

QStringList LineStyleNames()
{
    return {QStringLiteral("细线"), QStringLiteral("中线"), QStringLiteral("粗线"), QStringLiteral("点线"),
            QStringLiteral("虚线"), QStringLiteral("点划线"), QStringLiteral("点点划线")};
}

QStringList BorderKindNames()
{
    // Counted from 0, 内框线 is 8; an insertion shifts those after it.
    return {QStringLiteral("画所有线"), QStringLiteral("外框线"),   QStringLiteral("上表格线"), QStringLiteral("下表格线"),
            QStringLiteral("左表格线"), QStringLiteral("右表格线"), QStringLiteral("上下框线"), QStringLiteral("左右框线"),
            QStringLiteral("内框线"),   QStringLiteral("横框线"),   QStringLiteral("竖框线")};
}

}  // namespace print
