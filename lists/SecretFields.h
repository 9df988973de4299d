#pragma once
// The administrator's choice of confidential fields.

#include <QHash>
#include <QString>

// The stored choice by key ("2K"); kept for this program run.
inline QHash<QString, QString> gDicSecretField;

// Lets an administrator tick the confidential fields of the records list and
// stores the choice ("|Code||Name|") in CRM_Perm and gSecretFieldList.
void SetSecretFields();
