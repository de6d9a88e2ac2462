// The preferences window: the page titles of one settings manager on the left, the selected page on the right,
// and OK, Cancel, Apply and Restore Defaults. It edits the items' temporary values; confirming puts them in force
// and into the settings store. Pages that come as forms are handed to FillPages by id; pages without a form are
// built in code from the items' control descriptions.
#pragma once

#include "Source/Mac/MacMFC/Settings/PropertiesDialog.h"

#include <map>

class QWidget;

namespace nv {

class CDataExchange;
class CPropertiesManager;
class CPropertyItem;
struct SWndDescr;

class CDialogPropertiesManager : public CPropertiesDialog {
public:
    static constexpr unsigned kDialogID = 305;
    static constexpr int kPageListID = 2039;
    static constexpr int kTitleID = 2040;

    // bDocument: the dialog edits a document's settings (Restore Defaults then re-reads the settings store);
    // initialPage: the title string id of the page shown first (0 or less: the first).
    CDialogPropertiesManager(bool bDocument, int initialPage, CWnd* pParent);
    ~CDialogPropertiesManager() override;

    // Lets the settings framework open this window (CPropertiesManager::DialogDoModal).
    static void Install();

    void SetManager(CPropertiesManager* pManager, CWnd* pParent) override;
    void SetCaption(const CString& caption) override { m_strCaption = caption; }

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    // Puts the edited values in force and into the store; the dialog stays open.
    void OnApply();
    // Every value back to its default (and, for a document, to the stored value), shown in the controls.
    void OnDefault();
    // Shows the page of the selected list row.
    void UpdatePage();

    // A colour item's swatch shows the colour being edited.
    void UpdateAuxControl(CPropertyItem* pItem, SWndDescr* pDescr) override;
    void PaintAuxControl(CPropertyItem* pItem, SWndDescr* pDescr, CDC* pDC) override;

private:
    // Temporary values to the settings in force, and to the store.
    void UpdateValues();
    void ExchangeItem(CDataExchange* pDX, CPropertyItem* pItem);

    bool m_bDocument;
    int m_nInitialPage;
    CPropertiesManager* m_pManager = nullptr;
    CString m_strCaption;
    // Page widgets by title string id, until FillPages hands them to the page stack.
    std::map<unsigned, QWidget*> m_pageWidgets;
};

} // namespace nv
