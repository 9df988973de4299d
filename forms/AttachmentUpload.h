#pragma once
// The attachment of a record chosen from a field's "..." button: the file is
// copied into the record's folder on the server share when the account set
// keeps attachments there (UseServerShare 1, root ServerSharePath), and the
// field keeps the file's name; otherwise the field keeps the full path.
// Companion fields FileExt, FileName and RelPath receive the extension, the
// name without extension and the record's folder.

#include <QString>

namespace forms {

class ControlItem;
class ControlItems;

// Asks for the file and records it in the field of `item` (a button item).
// In the record entry window ("dlgInputEx") the folder comes from its
// GetRelPath and the chosen file is handed to its mstrFileName once it has
// been recorded. A folder that would leave the share root is refused.
void ChooseAttachment(ControlItems& items, const ControlItem& item);

// A record's folder below the share root: the parent record's code, "/" and
// the layout's folder, or the layout's folder alone without a parent. Empty
// with `ok` false when a part holds "..", a drive prefix or (in the code) a
// folder separator.
QString AttachmentRelPath(const QString& parentCode, const QString& layoutFolder, bool* ok = nullptr);

// The folder as "/"-separated names when it stays below the root: no
// absolute path, no "." or ".." part, no drive prefix. "\" separates as "/".
bool NormalizeRelPath(const QString& relPath, QString& normalized);

}  // namespace forms
