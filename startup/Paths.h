#pragma once
// Where things lie: the executable's name, the "program drive" (the user's
// home folder), and the base folder that holds "Data/".

#include <QString>

namespace startup {

// The executable's file name without extension.
QString ExeName();
void SetExeName(const QString& name);  // tests

// The user's home folder, or SHOP_HOME when set; tests set it directly.
QString ProgramDrive();
void SetProgramDrive(const QString& path);

}  // namespace startup

// The parent of the program folder with RunInfo 1, else the program folder.
QString BasePath();
// A file in "Data/" under the base folder.
QString BaseDataFile(const QString& name);
