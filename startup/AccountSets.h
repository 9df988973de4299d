#pragma once
// The account sets listed in table DBList of the management database gDbMng,
// and the making, importing and removing of their files and databases. No
// windows here: the chooser asks and reports, these routines do the work.

#include <QString>

namespace startup {

// A code that may name a file or a server database: letters, digits and
// underscores, beginning with a letter or an underscore.
bool IsAccountSetCode(const QString& code);
// What a person is told of a code that IsAccountSetCode refuses.
QString BadCodeMessage();
// The file of a file account set: work folder + code + ".sys".
QString AccountSetFile(const QString& code);
// The template of a new file account set.
QString AccountSetTemplate();

// Whether DBList holds a row of the code.
bool DbListHas(const QString& code);
// Adds a row (created now); false when it could not be written.
bool DbListInsert(const QString& code, const QString& name, const QString& source);
bool DbListDelete(const QString& code);
bool DbListRename(const QString& code, const QString& name);
// Marks the set as default (clearing all other marks), or clears its mark.
bool DbListSetDefault(const QString& code, bool on);

// The executable's name followed by the first number that is free in DBList
// and where the set will live (file or server database). For an import, the
// chosen file itself counts as free.
QString ProposeCode(bool import, const QString& chosenFile = {});

// Whether this machine is the one the database server runs on: the server's
// name or address is loopback or any address of any of its interfaces.
// `serverIp` receives the server's address. For creating, a server name that
// does not resolve also counts.
bool IsServerMachine(QString& serverIp, bool deleting);

// Makes a file account set from the template and gives it its start data;
// the file appears only when everything worked. Empty text on success;
// otherwise why not in the person's words (the system's own text logged).
QString CreateFileAccountSet(const QString& code);
// Makes a server account set from the template and gives it its start data;
// a set whose start data fails is dropped again. Empty text on success;
// otherwise why not in the person's words (the server's own text logged).
QString CreateServerAccountSet(const QString& code);
// Removes the account set's file or database; empty text on success,
// otherwise why not in the person's words (the system's own text logged).
QString RemoveAccountSet(const QString& code, const QString& location, bool server);

}  // namespace startup
