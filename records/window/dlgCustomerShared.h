#pragma once
// What the files of the records window share: its window name, its command
// id, toolbar helpers and the texts of its refusals.

#include <QString>
#include <optional>

class QAction;
class QToolBar;

namespace db {
class Recordset;
}

namespace customerwin {

inline const QString kCustomerForm = QStringLiteral("dlgCustomer");
inline constexpr int kRecordsMsgId = 1331;

QString kindText(const db::Recordset& rs, const char* field);
std::optional<int> kindNumber(const db::Recordset& rs, const char* field);
QAction* addToolKey(QToolBar* bar, const QString& key, const QString& caption, const QString& tip = {});
QAction* toolAction(QToolBar* bar, const QString& key);
void showToolKey(QToolBar* bar, const QString& key, bool visible);
QString adminOnlyText();
QString rightRefusalText(const QString& what);

}  // namespace customerwin
