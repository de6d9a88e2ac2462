// The list of recently used files: a fixed number of path slots, most recent first, kept in the application's
// profile under one section with one numbered entry per slot.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

#include <vector>

class QAction;

namespace nv {

class CCmdUI;

class CRecentFileList {
public:
    // nStart: command id of the first entry; lpszSection: profile section; lpszEntryFormat: printf format of
    // the entry names, numbered from 1 ("File%d"); nSize: number of slots; nMaxDispLen: the longest name shown.
    CRecentFileList(unsigned nStart, const char* lpszSection, const char* lpszEntryFormat, int nSize,
                    int nMaxDispLen = 30);
    virtual ~CRecentFileList();
    CRecentFileList(const CRecentFileList&) = delete;
    CRecentFileList& operator=(const CRecentFileList&) = delete;

    int GetSize() const { return m_nSize; }
    // The path of slot nIndex; empty when the slot is free. nIndex must be below GetSize().
    CString& operator[](int nIndex);

    // Puts the absolute form of the path in the first slot. A path already listed (compared without regard to
    // case) moves up from its slot; otherwise every entry moves down one slot and the last one drops out.
    // Throws CFileException* (bad path) for a null path, one of 260 characters or more, or one that cannot
    // be made absolute.
    virtual void Add(const char* lpszPathName);
    // Empties slot nIndex and moves the later entries up one slot. An index outside the list does nothing.
    virtual void Remove(int nIndex);
    // Slot i from the profile entry numbered i + 1; an absent entry reads as empty.
    virtual void ReadList();
    // Removes the whole section, then writes each non-empty slot under the entry numbered by its position.
    virtual void WriteList();
    // The first entry's command shows "1 <name>" and is enabled; with an empty list the command shows the
    // placeholder text it had first and is disabled. Updating a menu lists every entry there, "n <name>", each
    // as the command of its own id from the update's id on.
    virtual void UpdateMenu(CCmdUI* pCmdUI);

    // The name shown for slot nIndex: the path when it fits the display length, else the path with its middle
    // folders replaced by "...", and at least the file name. False for a free slot.
    virtual bool GetDisplayName(CString& strName, int nIndex) const;

    int m_nSize;
    std::vector<CString> m_arrNames;
    CString m_strSectionName;
    CString m_strEntryFormat;
    unsigned m_nStart;
    int m_nMaxDisplayLength;
    // The placeholder text the first entry's command shows while the list is empty.
    CString m_strOriginal;

private:
    void UpdateMenuItems(CCmdUI* pCmdUI);
    // The numbered menu text of entry nIndex.
    CString EntryText(int nIndex, const CString& strName) const;
    // In every menu that holds the anchor action, the actions of the entries after the first follow it, one per
    // listed file; the ones of entries no longer listed leave the menu.
    void ShowFollowingEntries(QAction* pAnchor, unsigned nAnchorID);
};

} // namespace nv
