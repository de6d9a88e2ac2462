// The application's menus, built in code: seven menu bars keyed by the resource id of the frame kind that shows
// them, and eight pop-up menus keyed by menu id. Each table is built once, on first use, with its texts
// translated then (context "QObject"); a command entry shows the one shared action of its command id, so it
// runs and greys out by that command's handlers. A command whose handler class is not in the program yet
// still gets its (disabled) action; entries whose commands no class ever handles show the inert "NotImpl".
#pragma once

#include "Source/Mac/MacMFC/Menu.h"

#include <vector>

namespace nv {

// New top-level menus of the menu bar, in bar order; the caller owns them. Empty for an unknown id.
std::vector<CMenu*> CreateMenuCollection(unsigned int id);
// A copy of the pop-up menu's tree; found is false (and the node a default one) for an unknown id.
CMenu::MenuNode CreateMenuNode(unsigned int id, bool& found);
// Makes CMenu::LoadMenu(id) read the pop-up table. Idempotent.
void InstallMenuTables();

} // namespace nv
