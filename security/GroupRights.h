#pragma once
// A user's data right shown as, and stored from, the check boxes of a group tree.

#include <QString>

class QTreeWidget;

void LoadUserGroupPerm(QTreeWidget* userTree, QTreeWidget* groupTree, int roleBase);
void SaveUserGroupPerm(QTreeWidget* userTree, QTreeWidget* groupTree, int roleBase);
// "selall" ticks, "unselall" unticks, "unsel" inverts every node; other modes do nothing.
void SelectTree(QTreeWidget* tree, const QString& mode);
