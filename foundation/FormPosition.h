#pragma once
// Window positions, combo-box histories and other settings of a window.
//
// A window keeps its state (0 normal, 1 minimised, 2 maximised) and the left,
// top, width and height of its client area, in twips, under its name (its
// class name without namespace, FormName; followed by a suffix for the Ex
// forms, so that a window shows one position per kind of content). Positions live in the key tree under the positions
// key until UseDbPositions (SettingsStore.h), then in table RegPostion. A
// window closed while minimised or maximised keeps its last normal geometry;
// one restored as minimised opens normal; one that would lie beyond the
// screen is moved onto it; one with no stored place opens centred over its
// owner (dialogs centre themselves). Combo histories always live in the key tree, under
// the positions key and the window name, one value per combo box named after
// it. What earlier releases stored under the class name with its namespace
// ("bills::dlgFindOrder") moves to the window's name while that holds none.

#include <QString>
#include <QVariant>

class QComboBox;
class QObject;
class QWidget;

// Restores a window. Non-zero arguments replace the window's own values as
// start values (key tree only; the table store ignores them); sizeOnly keeps
// the window where it is. A window's first restore in the table records its
// current geometry when its own code placed it. True when a stored place (or
// a start value) was applied.
bool LoadFormPos(QWidget* window, bool sizeOnly = false, int left = 0, int top = 0, int width = 0,
                 int height = 0, int state = 0);
bool LoadFormPosEx(QWidget* window, const QString& suffix, bool sizeOnly = false, int left = 0, int top = 0,
                   int width = 0, int height = 0, int state = 0);
void SaveFormPos(QWidget* window);
void SaveFormPosEx(QWidget* window, const QString& suffix);

// The combo box's items, each followed by a carriage return.
void SaveComboHistory(QWidget* window, QComboBox* combo);
// Appends the stored items to the combo box's list.
void LoadComboHistory(QWidget* window, QComboBox* combo);
// Puts the text first in the list unless it is there already (ignoring
// case, unless told otherwise: folder lists, as file names keep their case);
// keeps at most 8 entries of the newest nine. Returns the text's index.
int AddToComboBoxList(QComboBox* box, const QString& text, Qt::CaseSensitivity cs = Qt::CaseInsensitive);

// Called at the end of every restore; does nothing.
void FormOpenHook(QWidget* window, const QString& name, const QString& caption);

// A window's name for positions, histories, settings and the error log: its
// class name without namespace ("dlgFindOrder").
QString FormName(const QObject* window);
// A machine setting of the window: FormName followed by `suffix`; `def` when
// it holds none.
QVariant GetFormSetting(const QWidget* window, const QString& suffix, const QVariant& def);
