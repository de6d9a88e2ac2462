/*
 * Turns node trees into Qt menus and carries out lookups, state changes and edits on the resulting
 * list of actions. The by-id load asks the installed factory for a tree and hands it to the
 * by-node load, which recurses for sub-menus. State queries and edits go through one lookup that
 * reads the position flag. Command actions come from the action manager and are shared, so
 * changing text, enabling or check state here shows wherever else the action appears.
 */
#include "Source/Mac/MacMFC/Menu.h"

#include "Source/Mac/MacMFC/NVQtAction.h"

#include <QCursor>
#include <QLabel>
#include <QWidgetAction>

namespace nv {

namespace {

// The hooks live in function-local statics, built on first use, so a setter may run before this
// file's other statics exist. An unset hook is an empty function, which callers test before
// calling.
CMenu::MenuNodeFactory& NodeFactory() {
    static CMenu::MenuNodeFactory s_factory;
    return s_factory;
}

CMenu::MenuBarInstaller& BarInstaller() {
    static CMenu::MenuBarInstaller s_installer;
    return s_installer;
}

CMenu::StyleSheetProvider& TitleStyleSheet() {
    static CMenu::StyleSheetProvider s_provider;
    return s_provider;
}

QString ToQString(const char* lpsz) {
    return QString::fromUtf8(lpsz ? lpsz : "");
}

} // namespace

void CMenu::SetMenuNodeFactory(MenuNodeFactory factory) {
    NodeFactory() = std::move(factory);
}

void CMenu::SetMenuBarInstaller(MenuBarInstaller installer) {
    BarInstaller() = std::move(installer);
}

void CMenu::SetContextMenuStyleSheetProvider(StyleSheetProvider provider) {
    TitleStyleSheet() = std::move(provider);
}

CMenu::CMenu(QWidget* parent) : QMenu(parent), m_hMenu(this) {}

CMenu::CMenu(void* hMenu, bool bOwns, QWidget* parent) : QMenu(parent), m_hMenu(hMenu), m_bOwns(bOwns) {}

CMenu::~CMenu() {
    if (m_bOwns)
        m_hMenu = nullptr;
}

bool CMenu::LoadMenu(unsigned nIDResource) {
    const MenuNodeFactory& factory = NodeFactory();
    // The tree lives only until this function returns, so whatever the menu needs later has to be
    // copied out of it. Without a factory the pointer is null and the load fails with the menu
    // untouched.
    std::unique_ptr<MenuNode> pNode = factory ? factory(nIDResource) : nullptr;
    if (!pNode)
        return false;
    LoadMenu(*pNode);
    m_hMenu = this;
    return true;
}

bool CMenu::LoadMenu(const MenuNode& node) {
    if (node.kind != MenuNode::SubMenu)
        return false;
    setTitle(QString::fromUtf8(node.text.GetString()));
    for (const MenuNode& child : node.children) {
        switch (child.kind) {
        case MenuNode::SubMenu: {
            auto* pSubMenu = new CMenu(this);
            // A nonzero id is tried with the factory first; when that yields no menu, the children
            // held inline in the node are used. Id 0 goes straight to the inline children.
            if (child.nID == 0 || !pSubMenu->LoadMenu(child.nID))
                pSubMenu->LoadMenu(child);
            addMenu(pSubMenu);
            break;
        }
        case MenuNode::Separator: {
            auto* pSeparator = new NVQtAction(this);
            pSeparator->setSeparator(true);
            addAction(pSeparator);
            break;
        }
        case MenuNode::Command:
            if (child.function) {
                auto* pAction = new NVQtAction(this);
                pAction->setText(QString::fromUtf8(child.text.GetString()));
                // The function is captured by value because the node tree may be gone by the time
                // the item is chosen.
                connect(pAction, &QAction::triggered, pAction, [fn = child.function] { fn(); });
                addAction(pAction);
            } else if (NVQtAction* pAction = NVQtActionManager::Get()->GetAction(child.nID)) {
                pAction->setText(QString::fromUtf8(child.text.GetString()));
                addAction(pAction);
            } else {
                // A command nobody handles yet still shows, so that the menu keeps its shape.
                addAction(new QAction(QStringLiteral("NotImpl"), this));
            }
            break;
        }
    }
    return true;
}

NVQtAction* CMenu::GetActionByCommand(unsigned nID) const {
    for (QAction* pAction : actions()) {
        // Separators and function items are NVQtActions too, but they carry the id 0xFFFFFFFF, so
        // a search for an ordinary command id passes over them.
        if (auto* pCommand = qobject_cast<NVQtAction*>(pAction); pCommand && pCommand->GetID() == nID)
            return pCommand;
    }
    return nullptr;
}

NVQtAction* CMenu::GetActionByPosition(unsigned nPos) const {
    const QList<QAction*> list = actions();
    // Positions count every entry, separators and titles included. An entry that is not an
    // NVQtAction, such as a sub-menu's, gives null even though the position exists.
    return nPos < static_cast<unsigned>(list.size()) ? qobject_cast<NVQtAction*>(list[static_cast<int>(nPos)])
                                                     : nullptr;
}

NVQtAction* CMenu::GetAction(unsigned nIDItem, unsigned nFlags) const {
    if (nFlags == 0)
        return GetActionByCommand(nIDItem);
    if (nFlags & MF_BYPOSITION)
        return GetActionByPosition(nIDItem);
    return nullptr;
}

// Only the position bit is examined, so callers can pass flags that also carry a state: 0x401
// means by position, with the gray bit left for the caller. By position it returns the plain
// QAction, which lets sub-menu entries and placeholders be found as well.
QAction* CMenu::FindAction(unsigned nIDItem, unsigned nFlags) const {
    if ((nFlags & MF_BYPOSITION) == 0)
        return GetActionByCommand(nIDItem);
    const QList<QAction*> list = actions();
    return nIDItem < static_cast<unsigned>(list.size()) ? list[static_cast<int>(nIDItem)] : nullptr;
}

int CMenu::GetMenuItemCount() const {
    return static_cast<int>(actions().size());
}

int CMenu::GetMenuItemID(int nPos) const {
    const QList<QAction*> list = actions();
    if (nPos < 0 || nPos >= list.size())
        return -1;
    QAction* pAction = list[nPos];
    // Tested before the id, since a separator made here carries 0xFFFFFFFF and would otherwise
    // answer -1 instead of 0.
    if (pAction->isSeparator())
        return 0;
    auto* pCommand = qobject_cast<NVQtAction*>(pAction);
    if (!pCommand || pAction->menu() || pCommand->GetID() == 0xFFFFFFFFu)
        return -1;
    return static_cast<int>(pCommand->GetID());
}

int CMenu::GetMenuString(unsigned nIDItem, CString& rString, unsigned nFlags) const {
    QAction* pAction = FindAction(nIDItem, nFlags);
    if (!pAction) {
        rString.Empty();
        return 0;
    }
    rString = CString(pAction->text());
    return rString.GetLength();
}

unsigned CMenu::GetMenuState(unsigned nID, unsigned nFlags) const {
    // Stricter than the shared lookup: a state bit mixed into the flags, as in 0x408, is refused
    // here.
    if (nFlags != 0 && nFlags != MF_BYPOSITION)
        return 0xFFFFFFFFu;
    QAction* pAction = FindAction(nID, nFlags);
    if (!pAction)
        return 0xFFFFFFFFu;
    if (pAction->isSeparator())
        return MF_SEPARATOR;
    // 3 is MF_GRAYED and MF_DISABLED together, so a disabled, checked item answers 3 | 8 = 11.
    return (pAction->isEnabled() ? 0u : 3u) | (pAction->isChecked() ? MF_CHECKED : 0u);
}

unsigned CMenu::EnableMenuItem(unsigned nIDEnableItem, unsigned nEnable) {
    QAction* pAction = FindAction(nIDEnableItem, nEnable);
    if (!pAction)
        return 0xFFFFFFFFu;
    const unsigned nPrevious = pAction->isEnabled() ? 0u : 3u;
    // Either bit disables. With nEnable 0x401 the item is found by position and grayed; with 0x400
    // it is enabled. For a managed command the next state refresh decides again.
    pAction->setEnabled((nEnable & (MF_GRAYED | MF_DISABLED)) == 0);
    return nPrevious;
}

unsigned CMenu::CheckMenuItem(unsigned nIDCheckItem, unsigned nCheck) {
    QAction* pAction = FindAction(nIDCheckItem, nCheck);
    if (!pAction)
        return 0xFFFFFFFFu;
    const unsigned nPrevious = pAction->isChecked() ? MF_CHECKED : 0u;
    // Qt reports an action that is not checkable as unchecked, so this has to be set for the mark
    // to show.
    if (!pAction->isCheckable())
        pAction->setCheckable(true);
    pAction->setChecked((nCheck & MF_CHECKED) != 0);
    return nPrevious;
}

bool CMenu::DeleteMenu(unsigned nPosition, unsigned nFlags) {
    QAction* pAction = FindAction(nPosition, nFlags);
    if (!pAction)
        return false;
    // Taking an action out of a menu does not delete it; separators stay children of this menu
    // until it is destroyed.
    removeAction(pAction);
    return true;
}

bool CMenu::InsertMenu(unsigned nPosition, unsigned nFlags, unsigned nIDNewItem, const char* lpszNewItem) {
    QAction* pBefore = FindAction(nPosition, nFlags);
    if (!pBefore)
        return false;
    if (nFlags & MF_SEPARATOR) {
        auto* pSeparator = new NVQtAction(this);
        pSeparator->setSeparator(true);
        insertAction(pBefore, pSeparator);
        return true;
    }
    NVQtAction* pAction = NVQtActionManager::Get()->GetAction(nIDNewItem);
    // An action appears once in a menu, so inserting one that is already here moves it. An id
    // without an action leaves the menu unchanged and still answers true, which therefore means
    // the position was found.
    if (pAction && pAction != pBefore) {
        insertAction(pBefore, pAction);
        pAction->setText(ToQString(lpszNewItem));
    }
    return true;
}

bool CMenu::ModifyMenu(unsigned nPosition, unsigned nFlags, unsigned nIDNewItem, const char*) {
    QAction* pOld = FindAction(nPosition, nFlags);
    if (!pOld)
        return false;
    QAction* pNew = nullptr;
    if (nFlags & MF_SEPARATOR) {
        pNew = new NVQtAction(this);
        pNew->setSeparator(true);
    } else {
        pNew = NVQtActionManager::Get()->GetAction(nIDNewItem);
    }
    if (pNew && pNew != pOld) {
        // The new action goes in before the old one leaves, because the old one marks the place:
        // replacing B by X in A B C gives A X B C, then A X C. The text argument is ignored and
        // the action keeps its own text.
        insertAction(pOld, pNew);
        removeAction(pOld);
    }
    return true;
}

void CMenu::SetContextMenuTitle(const CString& strTitle) {
    auto* pTitle = new QWidgetAction(this);
    auto* pLabel = new QLabel(QString::fromUtf8(strTitle.GetString()));
    // Plain text keeps characters that look like markup in a title from being interpreted.
    pLabel->setTextFormat(Qt::PlainText);
    if (const StyleSheetProvider& provider = TitleStyleSheet())
        pLabel->setStyleSheet(provider());
    // The widget action takes ownership of the label, which has no parent of its own.
    pTitle->setDefaultWidget(pLabel);
    const QList<QAction*> list = actions();
    // A null position appends, which covers the empty menu. Afterwards the title holds position 0
    // and the other entries move up by one.
    insertAction(list.isEmpty() ? nullptr : list.first(), pTitle);
}

bool CMenu::TrackPopupMenu(unsigned, int x, int y, CWnd*, const RECT*) {
    exec(QPoint(x, y));
    return true;
}

bool CMenu::DestroyMenu() {
    // The handle serves as a flag for a live menu, so a second call before the deferred deletion
    // answers false. Deletion waits for the event loop, which allows a call from code the menu
    // itself is still running.
    if (!m_hMenu)
        return false;
    m_hMenu = nullptr;
    deleteLater();
    return true;
}

bool SetMenuBarFromNib(int nMenuBarID) {
    if (const CMenu::MenuBarInstaller& installer = BarInstaller())
        installer(static_cast<unsigned>(nMenuBarID));
    return true;
}

} // namespace nv
