#include "Source/UI/DocumentSettings.h"

#include "Source/Mac/MacMFC/Geometry.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"

namespace nv {

namespace {

// One row of the text-symbol table: a font with its three styles and a size.
struct CTextSymbolRow {
    unsigned firstId;
    const char* font;
    bool bold;
    bool italic;
};

} // namespace

void CommonProperties(IPropertiesOwner* owner) {
    if (!owner)
        return;
    IPropertiesOwner& o = *owner;
    o.CreatePage(53002u); // "Systems"
    o.CreateGroup(53003u, CRect());
    o.CreateItem_int(8240, kFromStore, 5);
    o.CreateGroup(53010u, CRect());
    o.CreateItem_bool(8241, kFromStore, true);
    o.CreateItem_int(8242, kFromStore, 1);
    o.CreateItem_int(8243, kFromStore, 2);
    o.CreateGroup(53022u, CRect());
    o.CreateItem_int(8254, kFromStore, 0);
    o.CreateGroup(54033u, CRect());
    o.CreateItem_int(8247, kFromStore, 0);
    o.CreateGroup(54037u, CRect());
    o.CreateItem_int(8248, kFromStore, 0);
    // This caption has no string id and stays untranslated.
    o.CreateGroup(CString("Auto-spacing"), CRect());
    o.CreateItem_bool(8352, kFromStore, true);
    o.CreateGroup(54053u, CRect());
    o.CreateItem_bool(8252, kFromStore, true);

    o.CreatePage(53001u); // "Score symbols"
    o.CreateGroup(54001u, CRect());
    o.CreateItem_int(8208, kFromStore, 0);
    o.CreateItem_bool(8209, kFromStore, false);
    o.CreateGroup(54070u, CRect());
    o.CreateItem_string(8213, kFromStore, CString("Times New Roman"), false);
    o.CreateItem_int(8214, kFromStore, 100);
    o.CreateGroup(54003u, CRect());
    o.CreateItem_bool(8225, kFromStore, true);

    o.CreatePage(54019u); // "Page numbers"
    o.CreateGroup(54019u, CRect());
    o.CreateItem_int(8244, kFromStore, 2);
    o.CreateItem_int(8245, kFromStore, 2);
    o.CreateItem_int(8246, kFromStore, 1);
    o.CreateItem_int(8300, kFromStore, 1);
}

void DeclareDocumentProperties(IPropertiesOwner& owner) {
    owner.InitializeProperties(false);
    CString caption;
    caption.LoadString(54016u); // "Document Preferences"
    owner.SetPropertiesDialogCaption(caption);

    owner.CreatePage(54005u); // "Text symbols"
    owner.CreateGroup(54005u, CRect());
    static const CTextSymbolRow kRows[] = {
        {8256, "Times New Roman", true, true},  // multimeasure rests
        {8262, "Times New Roman", true, true},  // tuplets
        {8268, "Times New Roman", true, true},  // dynamics
        {8274, "Times New Roman", true, true},  // coda markings
        {8280, "Times New Roman", true, true},  // tempo
        {8286, "Times New Roman", false, true}, // expression
        {8293, "Arial", false, false},          // measure numbers
    };
    for (const CTextSymbolRow& row : kRows) {
        owner.CreateItem_string(row.firstId, kDefaultOnly, CString(row.font), false);
        owner.CreateItem_bool(row.firstId + 1, kDefaultOnly, row.bold);
        owner.CreateItem_bool(row.firstId + 2, kDefaultOnly, row.italic);
        owner.CreateItem_bool(row.firstId + 3, kDefaultOnly, false);
        owner.CreateItem_int(row.firstId + 4, kDefaultOnly, 100);
    }
    owner.CreateItem_command(8292, 33212); // opens the text-styles editor

    CommonProperties(&owner);

    owner.CreatePage(53000u); // "Chord symbols"
    owner.CreateGroup(53027u, CRect());
    owner.CreateItem_int(8194, kDefaultOnly, 0);
    owner.CreateItem_bool(8196, kDefaultOnly, true);
    owner.CreateItem_int(8203, kDefaultOnly, 100);
    owner.CreateGroup(53028u, CRect());
    owner.CreateItem_string(8197, kDefaultOnly, CString("Times New Roman"), false);
    owner.CreateItem_dword(8193, kDefaultOnly, 0x000000);
    owner.CreateItem_bool(8200, kDefaultOnly, false);
    owner.CreateItem_bool(8198, kDefaultOnly, false);
    owner.CreateItem_int(8201, kDefaultOnly, 100);

    owner.CreatePage(53017u); // "Playback"
    owner.CreateGroup(61607u, CRect());
    owner.CreateItem_int(8321, kDefaultOnly, 0);
    owner.CreateGroup(61610u, CRect());
    owner.CreateItem_bool(8322, kDefaultOnly, false);
    owner.CreateGroup(61612u, CRect());
    owner.CreateItem_bool(8323, kDefaultOnly, false);
    owner.CreateItem_int(8324, kDefaultOnly, 5);
    owner.CreateItem_int(8326, kDefaultOnly, 15);
    owner.CreateItem_bool(8388, kDefaultOnly, false);
}

void DeclareDocumentHiddenProperties(IPropertiesOwner& owner) {
    owner.InitializeHiddenProperties(false);
    owner.CreateItem_int(8299, kDefaultOnly, 2);
}

} // namespace nv
