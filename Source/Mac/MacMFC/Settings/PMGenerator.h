// Builds the contents of a properties manager in the order the owner's set-up code calls it: pages, groups
// inside the current page, and setting items inside the current group.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/GDI/LogFont.h"
#include "Source/Mac/MacMFC/Geometry.h"
#include "Source/Mac/MacMFC/Settings/WndDescr.h"

#include <memory>
#include <vector>

namespace nv {

class CPropertiesGroup;
class CPropertiesManager;
class CPropertiesPage;
class CPropertyItem;

class CPMGenerator {
public:
    CPMGenerator();
    ~CPMGenerator();
    CPMGenerator(const CPMGenerator&) = delete;
    CPMGenerator& operator=(const CPMGenerator&) = delete;

    // Makes the manager the target and clears the current page, group and item and both counters.
    void SetPM(CPropertiesManager* manager);

    // A new page, added to the target under the page counter, which then advances; it becomes current.
    void CreatePage(const CString& title);
    void CreatePage(unsigned titleStringId);
    // A new group of the current page, added under the group counter (which runs on across pages); it
    // becomes current.
    void CreateGroup(const CString& title, const CRect& rect);
    void CreateGroup(unsigned titleStringId, const CRect& rect);

    // A new item in the current group and the target under its id, which becomes the current item. With
    // fromStore its value is read from the settings store with the given default as the fallback; without,
    // it is the default. The default is the given value in both cases.
    void CreateItem_bool(unsigned id, bool fromStore, bool value);
    void CreateItem_int(unsigned id, bool fromStore, int value);
    void CreateItem_int64(unsigned id, bool fromStore, long long value);
    void CreateItem_binary(unsigned id, bool fromStore, const std::vector<unsigned char>& value);
    void CreateItem_double(unsigned id, bool fromStore, double value);
    void CreateItem_string(unsigned id, bool fromStore, const CString& value, bool emptyMeansDefault);
    void CreateItem_font(unsigned id, bool fromStore, const tagLOGFONTA& value);
    void CreateItem_filepath(unsigned id, bool fromStore, const CString& value);
    void CreateItem_dword(unsigned id, bool fromStore, unsigned value);
    void CreateItem_command(unsigned id, unsigned commandId);

    // The current item writes its value to the settings store.
    void PutItemToRegistry();

    // Descriptions of the current item's dialog controls (nothing without a current item). bind 1: the control
    // carries the value (control id = setting id, a radio button's + its index); 2: an auxiliary control (setting
    // id + 0x4000; radio buttons have none); other: a free control (0xFFFF, a static text 0). The string-id forms
    // load their text; id 0 gives an empty text.
    void ItemStatic(const CString& text, const CRect& rect, unsigned bind, unsigned style = 0, unsigned color = 0);
    void ItemStatic(unsigned stringId, const CRect& rect, unsigned bind, unsigned style = 0, unsigned color = 0);
    void ItemButton(const CString& text, const CRect& rect, unsigned bind);
    void ItemButton(unsigned stringId, const CRect& rect, unsigned bind);
    void ItemCheck(const CString& text, const CRect& rect, unsigned bind);
    void ItemCheck(unsigned stringId, const CRect& rect, unsigned bind);
    void ItemRadio(const CString& text, const CRect& rect, unsigned bind, int index);
    void ItemRadio(unsigned stringId, const CRect& rect, unsigned bind, int index);
    // subKind WndSpin puts a spin control beside the edit, WndButton a button in the second rectangle whose
    // caption is the text.
    void ItemEdit(const CRect& rect, unsigned bind, WndType subKind = WndNone, int min = 0, int max = 0,
                  const tagRECT* second = nullptr, const CString& text = CString());
    void ItemEdit(const CRect& rect, unsigned bind, WndType subKind, int min, int max, const tagRECT* second,
                  unsigned stringId);
    void ItemSpin(const CRect& rect, unsigned bind, int min, int max);
    void ItemSpin(const CRect& rect, unsigned bind, double min, double max);
    void ItemCombo(const std::vector<CString>* entries, const CRect& rect, unsigned bind, bool sorted = false);
    void ItemCombo(const std::vector<unsigned>* entryIds, const CRect& rect, unsigned bind, bool sorted = false);
    // subKind WndStatic puts a value label in the second rectangle; format is the label's value format.
    void ItemSlider(const CRect& rect, int min, int max, unsigned bind, WndType subKind = WndNone,
                    const tagRECT* second = nullptr, const char* format = nullptr);

    CPropertyItem* GetCurrentItem() const { return m_pItem; }

private:
    // A description of the kind for the current item, with its control id from the binding; null without a
    // current item.
    SWndDescr* NewDescription(WndType kind, unsigned bind, int radioIndex = 0);
    void AddPage(CPropertiesPage* page);
    void AddGroup(CPropertiesGroup* group);
    void AddItem(CPropertyItem* item);

    CPropertiesManager* m_pManager = nullptr;
    CPropertiesPage* m_pPage = nullptr;
    int m_nPageCounter = 0;
    CPropertiesGroup* m_pGroup = nullptr;
    int m_nGroupCounter = 0;
    CPropertyItem* m_pItem = nullptr;
    unsigned m_nUnused = 0;
    // What was made while there was no target manager (or no current page) to own it.
    std::vector<std::unique_ptr<CPropertiesPage>> m_orphanPages;
    std::vector<std::unique_ptr<CPropertiesGroup>> m_orphanGroups;
    std::vector<std::unique_ptr<CPropertyItem>> m_orphanItems;
};

} // namespace nv
