// One set of typed settings of one owner (the visible or the hidden set of the application or of a document):
// its items by setting id, the pages and groups that lay them out in the preferences dialog, and the dialog's
// caption. It answers typed reads and writes by id, writes through to the settings store when it is
// persistent, and writes and reads its list of a score file's settings block.
//
// A list of the settings block, big-endian: per item in ascending id order a 4-byte id (never 0) and the
// item's record (a type byte and the value; nothing for command and object items), then a 4-byte 0.
//
// Nothing is locked: writes run on the user-interface thread; reads also come from work on a progress thread
// while the user-interface thread waits in the modal progress dialog.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/GDI/LogFont.h"
#include "Source/Mac/MacMFC/Geometry.h"
#include "Source/Mac/MacMFC/Settings/PropertyItem.h"

#include <map>
#include <memory>
#include <vector>

class QStackedWidget;
class QWidget;

namespace nv {

class CDC;
class CENFLoader;
class CENFSaver;
class CFont;
class CListBox;
class CPropertiesDialog;
class CPropertiesManager;
class CPropertiesPage;
class CWnd;

// A group box of a preferences page and the items it shows (not owned: the manager owns every item).
class CPropertiesGroup {
public:
    CPropertiesGroup(CPropertiesPage* page, const CString& title, const CRect& rect);
    CPropertiesGroup(CPropertiesPage* page, unsigned titleStringId, const CRect& rect);
    ~CPropertiesGroup();
    CPropertiesGroup(const CPropertiesGroup&) = delete;
    CPropertiesGroup& operator=(const CPropertiesGroup&) = delete;

    // Inserts unless the id is present: the first item of an id stays.
    void AddItem(unsigned id, CPropertyItem* item);

    const std::map<unsigned, CPropertyItem*>& GetItems() const { return m_items; }

    // Builds the group box (titled by the title string id) at the rectangle moved by (x, y), and inside it the
    // controls of every item, all hidden.
    void CreateDialogGroup(CPropertiesDialog* pDialog, int x, int y, CFont* pFont);
    // The items forget their controls; the group box is destroyed.
    void DestroyDialogGroup();
    void ShowDialogGroup(unsigned nShow);

    CPropertiesPage* m_pPage;
    CString m_strTitle;
    unsigned m_nTitleID;
    CRect m_rect;

private:
    std::map<unsigned, CPropertyItem*> m_items;
    std::vector<std::unique_ptr<CWnd>> m_controls;
};

// A page of the preferences dialog; owns its groups.
class CPropertiesPage {
public:
    CPropertiesPage(CPropertiesManager* manager, const CString& title);
    CPropertiesPage(CPropertiesManager* manager, unsigned titleStringId);
    ~CPropertiesPage();
    CPropertiesPage(const CPropertiesPage&) = delete;
    CPropertiesPage& operator=(const CPropertiesPage&) = delete;

    // Takes the group; inserts it unless the key is present (a group refused is still released with the page).
    void AddGroup(unsigned key, CPropertiesGroup* group);

    const std::map<unsigned, CPropertiesGroup*>& GetGroups() const { return m_groups; }

    // The group operations on every group.
    void CreateDialogPage(CPropertiesDialog* pDialog, int x, int y, CFont* pFont);
    void DestroyDialogPage();
    void ShowDialogPage(unsigned nShow);
    // The title the dialog shows: the title string, or the title text for a page made with one.
    CString GetTitle() const;

    CPropertiesManager* m_pManager;
    CString m_strTitle;
    unsigned m_nTitleID; // the title the dialog shows; 0 when the page was made with a text

private:
    std::map<unsigned, CPropertiesGroup*> m_groups;
    std::vector<std::unique_ptr<CPropertiesGroup>> m_ownedGroups;
};

class CPropertiesManager {
public:
    explicit CPropertiesManager(bool persistent);
    ~CPropertiesManager();
    CPropertiesManager(const CPropertiesManager&) = delete;
    CPropertiesManager& operator=(const CPropertiesManager&) = delete;

    // Both take ownership and insert unless the key is present: the first definition of an id wins, and a
    // refused page or item is only released with the manager (the generator and a group may still point at it).
    void AddPage(unsigned key, CPropertiesPage* page);
    void AddItem(unsigned id, CPropertyItem* item);

    // The value of the item of that id and type; for a missing id or another type: false, -1, -1, an empty
    // vector, -1.0, "error", a record of zero bytes, "error", 0.
    bool GetPropertyValue_bool(unsigned id) const;
    int GetPropertyValue_int(unsigned id) const;
    long long GetPropertyValue_int64(unsigned id) const;
    // The item's own vector, or one shared empty vector.
    const std::vector<unsigned char>& GetPropertyValue_binary(unsigned id) const;
    double GetPropertyValue_double(unsigned id) const;
    CString GetPropertyValue_string(unsigned id) const;
    tagLOGFONTA GetPropertyValue_font(unsigned id) const;
    CString GetPropertyValue_filepath(unsigned id) const;
    unsigned GetPropertyValue_dword(unsigned id) const;

    // Sets the value (not the temporary value) of the item of that id and type and, when persistent, writes
    // it to the settings store; does nothing for a missing id or another type.
    void SetPropertyValue_bool(unsigned id, bool value);
    void SetPropertyValue_int(unsigned id, int value);
    void SetPropertyValue_int64(unsigned id, long long value);
    void SetPropertyValue_binary(unsigned id, const std::vector<unsigned char>& value);
    void SetPropertyValue_double(unsigned id, double value);
    void SetPropertyValue_string(unsigned id, const CString& value);
    void SetPropertyValue_font(unsigned id, const tagLOGFONTA& value);
    void SetPropertyValue_filepath(unsigned id, const CString& value);
    void SetPropertyValue_dword(unsigned id, unsigned value);
    // Toggles a bool item in memory only; the store receives it with the item's next write.
    void SwitchPropertyValue_bool(unsigned id);

    // The item operations of the same names on every item, in id order.
    void UpdateValues(bool toValue);
    void RestoreDefault();
    void RestoreFromRegistry(bool toTemporary);
    // When persistent, every item writes its value to the settings store.
    void PutItemsToRegistry();

    // Runs the preferences dialog over these settings, starting from the values in force; its result, or -1
    // when no preferences window is installed. bFlag: the dialog's default button re-reads the settings store
    // after restoring the defaults; initialPage: the title string id of the page shown first (0 or less: the
    // first).
    int DialogDoModal(CWnd* pParent, bool bFlag, int initialPage);
    // Appends every page's title, in key order.
    void FillPagesList(CListBox* pList);
    // Per page in key order: its title into the list and, into the stack, the widget that pages holds under the
    // page's title string id (taken out of the map), or a new empty widget; list entry n and stacked page n
    // belong together.
    void FillPages(CListBox* pList, QStackedWidget* pStack, std::map<unsigned, QWidget*>& pages);
    // Code-built pages: each group's box and each item's controls, hidden.
    void CreateDialogPages(CPropertiesDialog* pDialog, int x, int y, CFont* pFont);
    void DestroyDialogPages();
    // Shows the page of the key and hides the others.
    void ShowDialogPage(unsigned key);
    // The items' auxiliary controls, every item.
    void UpdateAuxControls(CPropertiesDialog* pDialog);
    void PaintAuxControls(CPropertiesDialog* pDialog, CDC* pDC);

    void SetDialogCaption(const CString& caption) { m_strDialogCaption = caption; }
    const CString& GetDialogCaption() const { return m_strDialogCaption; }
    bool IsPersistent() const { return m_bPersistent; }

    CPropertyItem* FindItem(unsigned id) const;

    // A typed read or write of an item of another type answers as a missing id does. In the program's own code
    // that is always a slip that goes unnoticed (a bool read as an int answers -1, which counts as on), so each
    // such access is reported here: the test suites install a handler that fails the running test. Without a
    // handler nothing is said. The handler may be called from any thread.
    using TypeMismatchHandler = void (*)(unsigned id, int itemType, int askedType);
    static void SetTypeMismatchHandler(TypeMismatchHandler handler);
    static TypeMismatchHandler GetTypeMismatchHandler();
    const std::map<unsigned, CPropertyItem*>& GetItems() const { return m_items; }
    const std::map<unsigned, CPropertiesPage*>& GetPages() const { return m_pages; }

    // The manager's list of the settings block.
    void Save(CENFSaver& saver);
    // Reads a list into the items of this manager. A record whose type byte differs from the item's type, or
    // whose id this manager lacks, is skipped by the type in the file. False for a damaged list: an unknown type
    // byte, or a list that runs past the end of the data; what was read up to there stays.
    bool Load(CENFLoader& loader);

private:
    template <typename Item> Item* Find(unsigned id, int type) const;

    bool m_bPersistent;
    CString m_strUnused;
    CString m_strDialogCaption;
    // Declared before the pages, so that the pages (whose groups point at items) go first.
    std::vector<std::unique_ptr<CPropertyItem>> m_ownedItems;
    std::vector<std::unique_ptr<CPropertiesPage>> m_ownedPages;
    std::map<unsigned, CPropertiesPage*> m_pages;
    std::map<unsigned, CPropertyItem*> m_items;
};

} // namespace nv
