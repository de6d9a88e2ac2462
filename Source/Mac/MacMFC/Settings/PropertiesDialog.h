// What the settings framework needs of the preferences dialog: its controls by control id (a CDialog's) and its
// handling of the items' auxiliary controls (colour swatches, font names). The preferences window derives from
// it; the framework runs it through the factory that the application installs at start-up, so that the
// framework never depends on the window's own library.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"

#include <functional>
#include <memory>

namespace nv {

class CDC;
class CPropertiesManager;
class CPropertyItem;
struct SWndDescr;

class CPropertiesDialog : public CDialog {
public:
    using CDialog::CDialog;

    // Refreshes, or paints, the item's auxiliary control of the description.
    virtual void UpdateAuxControl(CPropertyItem* pItem, SWndDescr* pDescr) = 0;
    virtual void PaintAuxControl(CPropertyItem* pItem, SWndDescr* pDescr, CDC* pDC) = 0;

    // Makes the preferences window: (flag, initial page).
    using Factory = std::function<std::unique_ptr<CPropertiesDialog>(bool bFlag, int nInitialPage)>;
    static void SetFactory(Factory factory);
    static std::unique_ptr<CPropertiesDialog> Make(bool bFlag, int nInitialPage);

    // Handed over by the manager before the dialog runs.
    virtual void SetManager(CPropertiesManager* pManager, CWnd* pParent) = 0;
    virtual void SetCaption(const CString& caption) = 0;
};

} // namespace nv
