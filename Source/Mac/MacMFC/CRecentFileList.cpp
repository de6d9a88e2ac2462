/*
 * Keeps recently used paths in a fixed row of slots, saves them to the application's profile and
 * shows them in menus. Add and Remove shift whole runs of entries and so open no gap between them,
 * which matters because the menu code stops at the first free slot. The menu update has two
 * routes, one that rebuilds the items of a CMenu and one that works on a single action and the
 * menus holding it. Both keep the command's first text in m_strOriginal for the empty list.
 */
#include "Source/Mac/MacMFC/CRecentFileList.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/CException.h"
#include "Source/Mac/MacMFC/CWinApp.h"
#include "Source/Mac/MacMFC/Menu.h"
#include "Source/Mac/MacMFC/NVQtAction.h"

#include <QAction>
#include <QMenu>

#include <cstring>
#include <vector>

namespace nv {

namespace {

// The entry name of slot nIndex: the format with the slot's number, counted from 1.
CString EntryName(const CString& format, int nIndex) {
    CString entry;
    entry.Format(format.GetString(), nIndex + 1);
    return entry;
}

// Shortens a path to at most nMaxLength characters by replacing folders after the root with "...": "/a/.../c/name"
// keeps as many of the last folders as fit. The file name itself is never cut; when even "/.../name" does not
// fit, the file name alone is the answer.
CString AbbreviateName(const CString& path, int nMaxLength) {
    const int length = path.GetLength();
    if (length <= nMaxLength)
        return path;
    // A path without a separator gives nameStart 0, and the whole path is then the name.
    const int nameStart = path.ReverseFind('/') + 1;
    const CString name = path.Mid(nameStart);
    // The root: up to and including the first folder separator after a leading one.
    const int rootEnd = path.Find('/', path.GetLength() > 0 && path[0] == '/' ? 1 : 0) + 1;
    if (rootEnd <= 0 || rootEnd >= nameStart)
        return name;
    const CString root = path.Left(rootEnd);
    static const char kEllipsis[] = "...";
    if (root.GetLength() + static_cast<int>(std::strlen(kEllipsis)) + 1 + name.GetLength() > nMaxLength)
        return name;
    // Drop folders from the front of what follows the root until the rest fits.
    int restStart = rootEnd;
    // Each pass drops one more folder. With "/a/bbbb/c/name" and nMaxLength 13, the root is "/a/",
    // the first pass moves restStart from 3 to 8, and "/a/.../c/name" has exactly 13 characters
    // and is returned.
    while (restStart < nameStart) {
        const int next = path.Find('/', restStart) + 1;
        if (next <= 0 || next > nameStart)
            break;
        restStart = next;
        const CString candidate = root + kEllipsis + "/" + path.Mid(restStart);
        if (candidate.GetLength() <= nMaxLength)
            return candidate;
    }
    return root + kEllipsis + "/" + name;
}

} // namespace

// The initialisers rely on m_nSize being declared before m_arrNames, because the vector is sized
// from it. A negative nSize becomes 0, which gives a list that stores nothing.
CRecentFileList::CRecentFileList(unsigned nStart, const char* lpszSection, const char* lpszEntryFormat, int nSize,
                                 int nMaxDispLen)
    : m_nSize(nSize > 0 ? nSize : 0), m_arrNames(static_cast<std::size_t>(m_nSize)), m_strSectionName(lpszSection),
      m_strEntryFormat(lpszEntryFormat), m_nStart(nStart), m_nMaxDisplayLength(nMaxDispLen) {}

CRecentFileList::~CRecentFileList() = default;

CString& CRecentFileList::operator[](int nIndex) {
    // at() throws std::out_of_range for a bad index; a negative one turns into a huge unsigned
    // value and is caught too.
    return m_arrNames.at(static_cast<std::size_t>(nIndex));
}

void CRecentFileList::Add(const char* lpszPathName) {
    char fullPath[kAfxMaxPath];
    // The path is checked before the size, so a bad path throws even for a list with no slots.
    if (!lpszPathName || std::strlen(lpszPathName) >= kAfxMaxPath || !AfxFullPath(fullPath, lpszPathName))
        throw new CFileException(CFileException::badPath, -1, lpszPathName);
    if (m_nSize == 0)
        return;

    // The slot the path comes from: its own when listed already, else the last, which drops out.
    int from = m_nSize - 1;
    for (int i = 0; i < m_nSize; ++i) {
        if (AfxComparePath(m_arrNames[static_cast<std::size_t>(i)], fullPath)) {
            from = i;
            break;
        }
    }
    // The shift runs from the back so that no entry is overwritten before it is copied. With A B C
    // D and C added again, from is 2, B and A move down, and the list becomes C A B D.
    for (int i = from; i > 0; --i)
        m_arrNames[static_cast<std::size_t>(i)] = m_arrNames[static_cast<std::size_t>(i - 1)];
    m_arrNames[0] = fullPath;
}

void CRecentFileList::Remove(int nIndex) {
    if (nIndex < 0 || nIndex >= m_nSize)
        return;
    for (int i = nIndex; i < m_nSize - 1; ++i)
        m_arrNames[static_cast<std::size_t>(i)] = m_arrNames[static_cast<std::size_t>(i + 1)];
    // The last slot has either been copied up by now or is the one removed, so it is emptied.
    m_arrNames[static_cast<std::size_t>(m_nSize - 1)].Empty();
}

void CRecentFileList::ReadList() {
    CWinApp* app = AfxGetApp();
    for (int i = 0; i < m_nSize; ++i) {
        m_arrNames[static_cast<std::size_t>(i)] =
            app ? app->GetProfileString(m_strSectionName, EntryName(m_strEntryFormat, i), "") : CString();
    }
}

void CRecentFileList::WriteList() {
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    // Clearing the section first keeps entries of slots that are now free from coming back at the
    // next ReadList.
    app->WriteProfileString(m_strSectionName, nullptr, nullptr);
    for (int i = 0; i < m_nSize; ++i) {
        const CString& name = m_arrNames[static_cast<std::size_t>(i)];
        if (!name.IsEmpty())
            app->WriteProfileString(m_strSectionName, EntryName(m_strEntryFormat, i), name);
    }
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI) {
    if (!pCmdUI)
        return;
    if (pCmdUI->m_pMenu) {
        UpdateMenuItems(pCmdUI);
        return;
    }
    // The text is taken only while m_strOriginal is empty, and before SetText below replaces it
    // with an entry.
    if (m_strOriginal.IsEmpty() && pCmdUI->m_pAction)
        m_strOriginal = CString(pCmdUI->m_pAction->text());

    CString name;
    const bool bListed = m_nSize > 0 && GetDisplayName(name, 0);
    // This runs for an empty list as well, since it also takes the old entries out of the menus.
    if (pCmdUI->m_pAction)
        ShowFollowingEntries(pCmdUI->m_pAction, pCmdUI->m_nID);
    if (!bListed) {
        if (!m_strOriginal.IsEmpty())
            pCmdUI->SetText(m_strOriginal);
        pCmdUI->Enable(false);
        return;
    }
    pCmdUI->SetText(EntryText(0, name));
    pCmdUI->Enable(true);
}

CString CRecentFileList::EntryText(int nIndex, const CString& strName) const {
    CString strText;
    // The number wraps at 16: with m_nStart a multiple of 16, slot 0 shows 1, slot 14 shows 15 and
    // slot 15 shows 0. The name is appended after formatting, so a percent sign in a path is not
    // read as a format.
    strText.Format("%d ", (nIndex + static_cast<int>(m_nStart) + 1) % 16);
    return strText + strName;
}

void CRecentFileList::ShowFollowingEntries(QAction* pAnchor, unsigned nAnchorID) {
    NVQtActionManager* pManager = NVQtActionManager::Get();
    std::vector<NVQtAction*> listed;
    for (int i = 1; i < m_nSize; ++i) {
        CString strName;
        if (!GetDisplayName(strName, i))
            break;
        NVQtAction* pAction = pManager->GetAction(nAnchorID + static_cast<unsigned>(i));
        if (!pAction)
            break;
        pAction->setText(QString::fromUtf8(EntryText(i, strName).GetString()));
        pAction->setEnabled(true);
        listed.push_back(pAction);
    }
    for (QObject* pObject : pAnchor->associatedObjects()) {
        auto* pMenu = qobject_cast<QMenu*>(pObject);
        if (!pMenu)
            continue;
        // All numbered actions come out first, listed or not, so that the insertion below puts the
        // listed ones back once and in list order.
        for (int i = 1; i < m_nSize; ++i) {
            if (NVQtAction* pAction = pManager->GetAction(nAnchorID + static_cast<unsigned>(i)))
                pMenu->removeAction(pAction);
        }
        // The position is looked up after the removals, which can shift the items. If the anchor
        // is last, pBefore stays null and Qt appends the actions at the end.
        const QList<QAction*> items = pMenu->actions();
        const qsizetype at = items.indexOf(pAnchor);
        QAction* pBefore = at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr;
        pMenu->insertActions(pBefore, QList<QAction*>(listed.begin(), listed.end()));
    }
}

void CRecentFileList::UpdateMenuItems(CCmdUI* pCmdUI) {
    CMenu* pMenu = pCmdUI->m_pMenu;
    if (m_strOriginal.IsEmpty())
        pMenu->GetMenuString(pCmdUI->m_nID, m_strOriginal, MF_BYCOMMAND);
    if (m_nSize == 0 || m_arrNames[0].IsEmpty()) {
        if (!m_strOriginal.IsEmpty())
            pCmdUI->SetText(m_strOriginal);
        pCmdUI->Enable(false);
        return;
    }
    // One item per entry, each the command of its own id, in place of the first entry's command.
    for (int i = 0; i < m_nSize; ++i)
        pMenu->DeleteMenu(pCmdUI->m_nID + static_cast<unsigned>(i), MF_BYCOMMAND);
    for (int i = 0; i < m_nSize; ++i) {
        CString strName;
        if (!GetDisplayName(strName, i))
            break;
        CString strText;
        strText.Format("%d ", (i + static_cast<int>(m_nStart) + 1) % 16);
        strText += strName;
        NVQtAction* pAction = NVQtActionManager::Get()->GetAction(pCmdUI->m_nID);
        const QList<QAction*> items = pMenu->actions();
        QAction* pBefore = pCmdUI->m_nIndex < static_cast<unsigned>(items.size())
                               ? items[static_cast<int>(pCmdUI->m_nIndex)]
                               : nullptr;
        if (pAction) {
            pMenu->insertAction(pBefore, pAction);
            pAction->setText(QString::fromUtf8(strText.GetString()));
        }
        ++pCmdUI->m_nIndex;
        ++pCmdUI->m_nID;
    }
    // The loop ran at least once, since slot 0 is filled here, so this leaves m_nIndex one short
    // of where the loop ended. The item count is taken again because deleting and inserting
    // changed it.
    --pCmdUI->m_nIndex;
    pCmdUI->m_nIndexMax = static_cast<unsigned>(pMenu->GetMenuItemCount());
    pCmdUI->m_bEnableChanged = true;
}

bool CRecentFileList::GetDisplayName(CString& strName, int nIndex) const {
    if (nIndex < 0 || nIndex >= m_nSize)
        return false;
    const CString& path = m_arrNames[static_cast<std::size_t>(nIndex)];
    if (path.IsEmpty())
        return false;
    strName = AbbreviateName(path, m_nMaxDisplayLength);
    return true;
}

} // namespace nv
