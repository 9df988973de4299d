#pragma once
// The follow-up entries of the bill window's "Oper" drop-down, by bill type:
// which entries a kind offers, which of them generate a bill, and which are
// enabled for the bill shown.

#include <QList>
#include <QString>

namespace bills {

struct OperEntry {
    QString key;
    QString caption;
};

struct OperMenu {
    bool clearFirst = false;  // the drop-down loses the entries it had
    QList<OperEntry> entries;
};

// InitOperMenu: the entries a bill type adds (none for a type without
// follow-ups).
OperMenu OperMenuEntries(int orderType);

// The bill type an entry generates (key compared in lower case), 0 for an
// entry without a generator in this system.
int FollowUpTypeOf(const QString& key);

// UpdateOperMenu: whether the entry is enabled for a bill of the type whose
// production extension has the finished flag `flagFinish` (1 finished).
bool OperEntryEnabled(int orderType, const QString& key, int flagFinish);

}  // namespace bills
