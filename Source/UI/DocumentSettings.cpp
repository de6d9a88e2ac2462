/*
 * Declares settings pages as a flat sequence of calls on an owner: a page, a group in it, an item
 * with its id and default, then the controls that show it. A control bound with kBindValue belongs
 * to the item current at that moment, so moving a line can attach it to another setting.
 * DeclareDocumentProperties starts a new set and calls CommonProperties midway, which puts the
 * shared pages between the document's own. The hidden set is declared apart and has no controls.
 */
#include "Source/UI/DocumentSettings.h"

#include "Source/Mac/MacMFC/Geometry.h"
#include "Source/Mac/MacMFC/PathUtils.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"

#include <list>
#include <tuple>
#include <vector>

namespace nv {

namespace {

// One row of the text-symbol table: a font with its three styles and a size.
struct CTextSymbolRow {
    // First of five consecutive setting ids: the font, three style flags and the size. The row
    // starting at 8256 uses 8256 to 8260 and the next starts at 8262; rows less than five ids
    // apart would collide.
    unsigned firstId;
    const char* font;
    bool bold;
    bool italic;
    unsigned label; // the row's title
};

// The pages are forms that place their own controls: the descriptions carry no rectangles.
const CRect kNoRect;

// The installed font families, sorted, as a font choice offers them.
void FontCombo(IPropertiesOwner& owner) {
    // FontFill fills a list while ItemCombo takes a pointer to a vector, hence the copy. The
    // vector ends with this function, so the pointer is good only during the call.
    std::list<CString> families;
    FontFill(families);
    const std::vector<CString> entries(families.begin(), families.end());
    owner.ItemCombo(&entries, kNoRect, kBindValue);
}

// An integer shown as text in an edit, changed with the spin control at the edit's id + 1.
void SpinEdit(IPropertiesOwner& owner, int min, int max) {
    owner.ItemEdit(kNoRect, kBindValue, WndSpin, min, max);
}

void Check(IPropertiesOwner& owner, unsigned stringId) {
    owner.ItemCheck(stringId, kNoRect, kBindValue);
}

} // namespace

// The order of the ids is the order of the choices, whatever their numbers. The defaults used with
// these lists fit zero-based positions: item 8240 starts at 5, the last of its six entries.
void DescribeCombo(IPropertiesOwner& owner, const std::vector<unsigned>& entryIds) {
    owner.ItemCombo(&entryIds, kNoRect, kBindValue);
}

// The 0 in place of kBindValue ties the label to no item, so it can be declared before or after
// the control it names.
void DescribeLabel(IPropertiesOwner& owner, unsigned stringId) {
    owner.ItemStatic(stringId, kNoRect, 0);
}

// Adds to the set the owner has open and starts none itself, so InitializeProperties must have run
// before. The items here are created with kFromStore, while the document's own pages use
// kDefaultOnly.
void CommonProperties(IPropertiesOwner* owner) {
    if (!owner)
        return;
    IPropertiesOwner& o = *owner;
    o.CreatePage(53002u); // "Systems"
    o.CreateGroup(53003u, CRect());
    o.CreateItem_int(8240, kFromStore, 5);
    DescribeCombo(o, {53005, 53006, 53009, 53026, 53007, 53008});
    DescribeLabel(o, 53004);
    o.CreateGroup(53010u, CRect());
    o.CreateItem_bool(8241, kFromStore, true);
    Check(o, 53011);
    o.CreateItem_int(8242, kFromStore, 1);
    DescribeLabel(o, 53012);
    o.ItemEdit(kNoRect, kBindValue);
    o.CreateItem_int(8243, kFromStore, 2);
    DescribeLabel(o, 53016);
    DescribeCombo(o, {53013, 53014, 53015});
    o.CreateGroup(53022u, CRect());
    o.CreateItem_int(8254, kFromStore, 0);
    DescribeLabel(o, 53023);
    DescribeCombo(o, {53024, 53025});
    o.CreateGroup(54033u, CRect());
    o.CreateItem_int(8247, kFromStore, 0);
    DescribeLabel(o, 54034);
    DescribeCombo(o, {54035, 54036});
    o.CreateGroup(54037u, CRect());
    o.CreateItem_int(8248, kFromStore, 0);
    DescribeLabel(o, 54038);
    DescribeCombo(o, {54039, 54049});
    // This caption has no string id and stays untranslated.
    o.CreateGroup(CString("Auto-spacing"), CRect());
    o.CreateItem_bool(8352, kFromStore, true);
    o.ItemCheck(CString("Constrain measure widths"), kNoRect, kBindValue);
    o.CreateGroup(54053u, CRect());
    o.CreateItem_bool(8252, kFromStore, true);
    Check(o, 54066);

    o.CreatePage(53001u); // "Score symbols"
    o.CreateGroup(54001u, CRect());
    o.CreateItem_int(8208, kFromStore, 0);
    DescribeCombo(o, {55008, 55009, 55010, 55011});
    DescribeLabel(o, 55012);
    o.CreateItem_bool(8209, kFromStore, false);
    Check(o, 55024);
    o.CreateGroup(54070u, CRect());
    o.CreateItem_string(8213, kFromStore, CString("Times New Roman"), false);
    DescribeLabel(o, 54011);
    FontCombo(o);
    o.CreateItem_int(8214, kFromStore, 100);
    DescribeLabel(o, 54015);
    SpinEdit(o, 10, 300);
    o.CreateGroup(54003u, CRect());
    o.CreateItem_bool(8225, kFromStore, true);
    Check(o, 54004);

    o.CreatePage(54019u); // "Page numbers"
    o.CreateGroup(54019u, CRect());
    o.CreateItem_int(8244, kFromStore, 2);
    DescribeCombo(o, {54020, 54021, 54022});
    DescribeLabel(o, 54032);
    o.CreateItem_int(8245, kFromStore, 2);
    DescribeCombo(o, {54024, 54025, 54023, 54026, 54027});
    DescribeLabel(o, 54029);
    o.CreateItem_int(8246, kFromStore, 1);
    DescribeCombo(o, {54030, 54031});
    DescribeLabel(o, 54028);
    o.CreateItem_int(8300, kFromStore, 1);
    DescribeLabel(o, 55025);
    SpinEdit(o, 1, 10000);
}

void DeclareDocumentProperties(IPropertiesOwner& owner) {
    // Must come first, since the pages below are added to the set it starts. The false keeps this
    // set from writing the store.
    owner.InitializeProperties(false);
    CString caption;
    caption.LoadString(54016u); // "Document Preferences"
    owner.SetPropertiesDialogCaption(caption);

    owner.CreatePage(54005u); // "Text symbols"
    owner.CreateGroup(54005u, CRect());
    // Five column headings, in the order in which the loop below makes the controls of a row:
    // font, three checks, size.
    for (unsigned column : {54011u, 54012u, 54013u, 54014u, 54015u})
        owner.ItemStatic(column, kNoRect, 0);
    static const CTextSymbolRow kRows[] = {
        {8256, "Times New Roman", true, true, 54006},  // multimeasure rests
        {8262, "Times New Roman", true, true, 54007},  // tuplets
        {8268, "Times New Roman", true, true, 54008},  // dynamics
        {8274, "Times New Roman", true, true, 54009},  // coda markings
        {8280, "Times New Roman", true, true, 54010},  // tempo
        {8286, "Times New Roman", false, true, 54018}, // expression
        {8293, "Arial", false, false, 53010},          // measure numbers
    };
    for (const CTextSymbolRow& row : kRows) {
        owner.CreateItem_string(row.firstId, kDefaultOnly, CString(row.font), false);
        owner.ItemStatic(row.label, kNoRect, 0);
        FontCombo(owner);
        owner.CreateItem_bool(row.firstId + 1, kDefaultOnly, row.bold);
        owner.ItemCheck(CString(), kNoRect, kBindValue);
        owner.CreateItem_bool(row.firstId + 2, kDefaultOnly, row.italic);
        owner.ItemCheck(CString(), kNoRect, kBindValue);
        // The third style and the size have no field in the table, because they start the same in
        // each row: off, and 100 within 10 to 300.
        owner.CreateItem_bool(row.firstId + 3, kDefaultOnly, false);
        owner.ItemCheck(CString(), kNoRect, kBindValue);
        owner.CreateItem_int(row.firstId + 4, kDefaultOnly, 100);
        SpinEdit(owner, 10, 300);
    }
    owner.CreateItem_command(8292, 33212); // opens the text-styles editor
    owner.ItemButton(46033u, kNoRect, kBindValue);

    CommonProperties(&owner);

    owner.CreatePage(53000u); // "Chord symbols"
    owner.CreateGroup(53027u, CRect());
    owner.CreateItem_int(8194, kDefaultOnly, 0);
    DescribeCombo(owner, {55002, 55003, 55004, 63507});
    DescribeLabel(owner, 55005);
    owner.CreateItem_bool(8196, kDefaultOnly, true);
    Check(owner, 55007);
    owner.CreateItem_int(8203, kDefaultOnly, 100);
    DescribeLabel(owner, 55006);
    SpinEdit(owner, 10, 500);
    owner.CreateGroup(53028u, CRect());
    owner.CreateItem_string(8197, kDefaultOnly, CString("Times New Roman"), false);
    FontCombo(owner);
    // One heading fewer than for the text symbols: 54014 is left out, since this font has two
    // style checks, 8200 and 8198, instead of three. The ids are not consecutive here, so the row
    // loop above would not fit.
    for (unsigned column : {54011u, 54012u, 54013u, 54015u})
        owner.ItemStatic(column, kNoRect, 0);
    owner.CreateItem_dword(8193, kDefaultOnly, 0x000000);
    owner.ItemButton(55001u, kNoRect, kBindValue);
    owner.ItemStatic(CString(), kNoRect, kBindAux);
    owner.CreateItem_bool(8200, kDefaultOnly, false);
    owner.ItemCheck(CString(), kNoRect, kBindValue);
    owner.CreateItem_bool(8198, kDefaultOnly, false);
    owner.ItemCheck(CString(), kNoRect, kBindValue);
    owner.CreateItem_int(8201, kDefaultOnly, 100);
    SpinEdit(owner, 10, 300);

    owner.CreatePage(53017u); // "Playback"
    owner.CreateGroup(61607u, CRect());
    owner.CreateItem_int(8321, kDefaultOnly, 0);
    DescribeCombo(owner, {61605, 61606});
    DescribeLabel(owner, 61604);
    owner.CreateGroup(61610u, CRect());
    owner.CreateItem_bool(8322, kDefaultOnly, false);
    Check(owner, 61611);
    owner.CreateGroup(61612u, CRect());
    owner.CreateItem_bool(8323, kDefaultOnly, false);
    Check(owner, 61613);
    // Two sliders from 1 to 50 with a percent format, so the defaults read 5% and 15%. valueLabel
    // lives for one pass of the loop, so its address is good only during the ItemSlider call.
    for (const auto& [id, value, label] : {std::tuple{8324u, 5, 61614u}, {8326u, 15, 61615u}}) {
        owner.CreateItem_int(id, kDefaultOnly, value);
        const CRect valueLabel;
        owner.ItemSlider(kNoRect, 1, 50, kBindValue, WndStatic, &valueLabel, "%d%%");
        DescribeLabel(owner, label);
    }
    owner.CreateItem_bool(8388, kDefaultOnly, false);
    owner.ItemCheck(CString(), kNoRect, kBindValue);
}

void DeclareDocumentHiddenProperties(IPropertiesOwner& owner) {
    owner.InitializeHiddenProperties(false);
    // No control is described for it, because a hidden item has no place on a page.
    owner.CreateItem_int(8299, kDefaultOnly, 2);
}

} // namespace nv
