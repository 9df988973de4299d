/*
 * Turns a requested face name into a QFont ready for printing: the name is first matched against
 * the installed families, and the outcome is remembered for later calls.
 */
#include "platform/report/PrintFont.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

namespace report {

QString PrintFamily(const QString& face)
{
    // The first answer for a face stands until the process ends, even when it is just the
    // requested name, so a font installed meanwhile does not change it.
    static QHash<QString, QString> resolved;
    const auto found = resolved.constFind(face);
    if (found != resolved.constEnd())
        return *found;
    static const QStringList serif = {QStringLiteral("宋体"),     QStringLiteral("新宋体"),   QStringLiteral("仿宋"),
                                      QStringLiteral("仿宋_GB2312"), QStringLiteral("楷体"),   QStringLiteral("楷体_GB2312"),
                                      QStringLiteral("华文宋体"), QStringLiteral("华文仿宋"), QStringLiteral("华文楷体"),
                                      QStringLiteral("SimSun"),   QStringLiteral("NSimSun"),  QStringLiteral("FangSong"),
                                      QStringLiteral("KaiTi"),    QStringLiteral("STSong")};
    QString family = face;
    if (face.isEmpty() || !QFontDatabase::hasFamily(face)) {
        const QString stand = serif.contains(face, Qt::CaseInsensitive) ? QStringLiteral("Noto Serif CJK SC")
                                                                         : QStringLiteral("Noto Sans CJK SC");
        if (QFontDatabase::hasFamily(stand))
            family = stand;
    }
    resolved.insert(face, family);
    return family;
}

QFont PrintFont(const QString& face, double points, bool bold, bool italic, bool underline)
{
    QFont font(PrintFamily(face));
    // Zero or less keeps Qt's default size.
    if (points > 0)
        font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

}  // namespace report
