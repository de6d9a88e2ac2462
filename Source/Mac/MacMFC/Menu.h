// The framework's menu: a QMenu filled from a tree of menu nodes with the command actions (one NVQtAction per
// command id, shared by every menu that shows the command), answering the framework's menu operations by command
// id or by position on those actions. Menu bars are installed per frame kind by the main window; context menus
// are made on demand, run with TrackPopupMenu and destroyed with DestroyMenu.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Geometry.h"

#include <QMenu>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace nv {

class CBitmap;
class CWnd;
class NVQtAction;

// Menu item flags.
constexpr unsigned MF_BYCOMMAND = 0x0;
constexpr unsigned MF_ENABLED = 0x0;
constexpr unsigned MF_GRAYED = 0x1;
constexpr unsigned MF_DISABLED = 0x2;
constexpr unsigned MF_CHECKED = 0x8;
constexpr unsigned MF_BYPOSITION = 0x400;
constexpr unsigned MF_SEPARATOR = 0x800;

// The item description of InsertMenuItem, GetMenuItemInfo and SetMenuItemInfo.
struct MENUITEMINFO {
    unsigned cbSize = 48;
    unsigned fMask = 0;
    unsigned fType = 0;
    unsigned fState = 0;
    unsigned wID = 0;
    void* hSubMenu = nullptr;
    void* hbmpChecked = nullptr;
    void* hbmpUnchecked = nullptr;
    std::uintptr_t dwItemData = 0;
    char* dwTypeData = nullptr;
    unsigned cch = 0;
    void* hbmpItem = nullptr;
};
// The rectangle TrackPopupMenuEx keeps the menu away from.
struct TPMPARAMS {
    unsigned cbSize = 20;
    RECT rcExclude{};
};

class CMenu : public QMenu {
    Q_OBJECT
public:
    // One node of a menu tree: a command, a separator or a sub-menu.
    struct MenuNode {
        enum Kind { Command = 0, Separator = 1, SubMenu = 2 };
        Kind kind = Command;
        // For a command the id whose action the item shows; for a sub-menu the id of a menu to load, or 0.
        unsigned nID = 0;
        // A command item with a function runs it instead of a command.
        std::function<void()> function;
        CString text;
        std::vector<MenuNode> children;
    };
    // The node tree of a menu id (the application's menus are built in code); null for an id that names no menu.
    using MenuNodeFactory = std::function<std::unique_ptr<MenuNode>(unsigned nID)>;
    static void SetMenuNodeFactory(MenuNodeFactory factory);
    // What installs the menu bar of an id in the main window.
    using MenuBarInstaller = std::function<void(unsigned nID)>;
    static void SetMenuBarInstaller(MenuBarInstaller installer);
    // The style sheet of context-menu titles, which belongs to the current theme.
    using StyleSheetProvider = std::function<QString()>;
    static void SetContextMenuStyleSheetProvider(StyleSheetProvider provider);

    explicit CMenu(QWidget* parent = nullptr);
    CMenu(void* hMenu, bool bOwns, QWidget* parent = nullptr);
    ~CMenu() override;

    // Fills the menu from the node tree of the id; false when the id names no menu.
    bool LoadMenu(unsigned nIDResource);
    bool LoadMenu(const char*) { return false; }
    bool LoadMenuIndirect(const void*) { return false; }
    // Fills the menu from a sub-menu node; false for any other node.
    bool LoadMenu(const MenuNode& node);

    NVQtAction* GetActionByCommand(unsigned nID) const;
    NVQtAction* GetActionByPosition(unsigned nPos) const;
    // By command for flags 0, by position for MF_BYPOSITION; null otherwise.
    NVQtAction* GetAction(unsigned nIDItem, unsigned nFlags) const;

    int GetMenuItemCount() const;
    // -1 for no item or a sub-menu entry, 0 for a separator, else the command id.
    int GetMenuItemID(int nPos) const;
    CMenu* GetSubMenu(int) const { return nullptr; }
    int GetMenuString(unsigned nIDItem, CString& rString, unsigned nFlags) const;
    int GetMenuString(unsigned, char*, int, unsigned) const { return 0; }
    // 0xFFFFFFFF without such an item; MF_SEPARATOR for a separator; else 3 when disabled, plus 8 when checked.
    unsigned GetMenuState(unsigned nID, unsigned nFlags) const;
    // Answer the previous state (0 or 3, 0 or 8); 0xFFFFFFFF without such an item.
    unsigned EnableMenuItem(unsigned nIDEnableItem, unsigned nEnable);
    unsigned CheckMenuItem(unsigned nIDCheckItem, unsigned nCheck);
    // Removes the item from this menu (its action stays with the action manager).
    bool DeleteMenu(unsigned nPosition, unsigned nFlags);
    bool InsertMenu(unsigned nPosition, unsigned nFlags, unsigned nIDNewItem, const char* lpszNewItem);
    bool ModifyMenu(unsigned nPosition, unsigned nFlags, unsigned nIDNewItem, const char* lpszNewItem);
    // A title line above the first entry, in the theme's context-menu style.
    void SetContextMenuTitle(const CString& strTitle);
    // Runs the menu at the screen point until it closes; the chosen action runs its command. True.
    bool TrackPopupMenu(unsigned nFlags, int x, int y, CWnd* pWnd, const RECT* lpRect = nullptr);
    bool DestroyMenu();

    virtual void DrawItem(void*) {}
    virtual void MeasureItem(void*) {}

    // Operations of the native menu API that have no counterpart on the actions: they leave the menu as it is
    // and answer 0 (FALSE, null). Items are added by command id or from the node tree instead.
    bool AppendMenu(unsigned, unsigned = 0, const char* = nullptr) { return false; }
    bool AppendMenu(unsigned, unsigned, const CBitmap*) { return false; }
    bool InsertMenu(unsigned, unsigned, unsigned, const CBitmap*) { return false; }
    bool ModifyMenu(unsigned, unsigned, unsigned, const CBitmap*) { return false; }
    bool InsertMenuItem(unsigned, MENUITEMINFO*, bool = false) { return false; }
    bool GetMenuItemInfo(unsigned, MENUITEMINFO*, bool = false) const { return false; }
    bool SetMenuItemInfo(unsigned, MENUITEMINFO*, bool = false) { return false; }
    bool RemoveMenu(unsigned, unsigned) { return false; }
    bool SetMenuItemBitmaps(unsigned, unsigned, const CBitmap*, const CBitmap*) { return false; }
    bool SetDefaultItem(unsigned, bool = false) { return false; }
    unsigned GetDefaultItem(unsigned, bool = false) const { return 0; }
    bool CheckMenuRadioItem(unsigned, unsigned, unsigned, unsigned) { return false; }
    bool TrackPopupMenuEx(unsigned, int, int, CWnd*, TPMPARAMS* = nullptr) { return false; }
    bool SetMenuContextHelpId(unsigned) { return false; }
    unsigned GetMenuContextHelpId() const { return 0; }
    bool Attach(void*) { return false; }
    void* Detach() { return nullptr; }
    bool CreateMenu() { return false; }
    bool CreatePopupMenu() { return false; }
    void* GetSafeHmenu() const { return nullptr; }
    explicit operator void*() const { return nullptr; }
    static CMenu* FromHandle(void*) { return nullptr; }
    bool operator==(const CMenu&) const { return false; }
    bool operator!=(const CMenu&) const { return m_hMenu != nullptr; }

    void* m_hMenu = nullptr;
    bool m_bOwns = false;

private:
    QAction* FindAction(unsigned nIDItem, unsigned nFlags) const;
};

// Asks the main window to install the menu bar of the id; true.
bool SetMenuBarFromNib(int nMenuBarID);

} // namespace nv
