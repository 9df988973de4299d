#pragma once
// The main window's command bars as one definition: the menu bar with its
// drop-down menus, the "Standard" and "Nav" toolbars, and the catalogue of all
// commands by category. Every control carries its command id.

#include <QString>
#include <optional>
#include <vector>

namespace shell {

// Ids of the main window's own controls and of the two lists it fills itself.
namespace cmd {
inline constexpr int FileMenu = 1367;
inline constexpr int SysMaintMenu = 1030;
inline constexpr int ToolbarList = 59392;
inline constexpr int WindowList = 35000;
inline constexpr int StatusBar = 59393;
inline constexpr int SwitchUser = 1269;
inline constexpr int Compact = 1363;
inline constexpr int LanguageSettings = 1902;
inline constexpr int Exit = 57665;
}  // namespace cmd

struct CommandItem {
    int id = 0;
    QString caption;
    bool beginGroup = false;  // a separator comes before it
};

struct MenuDefinition {
    int id = 0;
    QString caption;
    std::vector<CommandItem> items;
};

struct CommandCategory {
    QString name;
    std::vector<CommandItem> commands;
};

// The menu bar, in order.
const std::vector<MenuDefinition>& MenuBarDefinition();
// The toolbars "Standard" and "Nav".
const std::vector<CommandItem>& StandardToolbarDefinition();
const std::vector<CommandItem>& NavToolbarDefinition();
// Every command by category, as the definition lists them.
const std::vector<CommandCategory>& CommandCategories();

// The caption of a command: its first menu item, else its first catalogue entry;
// empty for an id that no control carries.
QString CommandCaption(int id);

// What the visibility rules look at.
struct CommandContext {
    int softId = 60;
    int dbType = 0;              // 0 single-user file account set
    bool hasActiveChild = false;  // the home page is open
};
// Whether a control of that id is shown; no value leaves it as it is.
std::optional<bool> CommandVisible(int id, const CommandContext& context);

}  // namespace shell
