// The preferences window: the page titles of one settings manager on the left, the selected page on the right,
// and OK, Cancel, Apply and Restore Defaults. It edits the items' temporary values; confirming puts them in force
// and into the settings store. The pages are forms whose widgets carry the setting ids as control ids, and the
// window moves the values by those ids; a page that has no form is built in code from the items' control
// descriptions.
#pragma once

#include "Source/Mac/MacMFC/Settings/PropertiesDialog.h"

#include <functional>
#include <map>
#include <memory>
#include <set>

class QWidget;

namespace nv {

class CDataExchange;
class CDialogPropertiesManager;
class CPropertiesManager;
class CPropertyItem;
class CScrollBar;
class CSliderCtrl;
struct SWndDescr;

// The few controls that steer others: the page-unit choice converts the calibration length at once, and a group
// of four check buttons enables the fields that belong to the checked one. Works on fixed control ids and does
// nothing for the ids the dialog lacks.
class CDPMExceptionalBehavior {
public:
    explicit CDPMExceptionalBehavior(CDialogPropertiesManager* pDialog) : m_pDialog(pDialog) {}
    virtual ~CDPMExceptionalBehavior() = default;

    // Remembers the unit and the checked button as they are now.
    void Prepare();
    // Converts the length when the unit changed (not when bInitial) and enables the fields of the checked button.
    void Execute(bool bInitial);

    static constexpr int kUnitsID = 48;
    static constexpr int kLengthID = 49;

private:
    // The index (0 to 3) of the last present and checked button of 112 to 115; -1 when none.
    int CheckedRadio() const;

    CDialogPropertiesManager* m_pDialog;
    int m_nUnits = 0;
    int m_nRadio = 0;
};

class CDialogPropertiesManager : public CPropertiesDialog {
public:
    static constexpr unsigned kDialogID = 305;
    static constexpr int kPageListID = 2039;
    static constexpr int kTitleID = 2040;
    // The page whose language choice the dialog handles itself.
    static constexpr unsigned kUserInterfacePage = 50002;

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
    // Puts the edited values in force and into the store, with the values taken before a control that failed;
    // the dialog stays open.
    void OnApply();
    // Every value back to its default (and, for a document, to the stored value), shown in the controls.
    void OnDefault();
    // Shows the page of the selected list row.
    void UpdatePage();
    // Refreshes the auxiliary controls, then exchanges in that direction.
    bool UpdateData(bool bSaveAndValidate = true);

    virtual void OnLbnSelchangeListPages();
    // A page's button: a colour or font chooser, or a command, for the item of that setting id.
    virtual void OnCommandRange(unsigned id);
    virtual void OnExceptionalBehavior();
    virtual void OnExceptionalBehaviorId(unsigned id);
    void OnHScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) override;
    // Writes the slider's position, in its item's format, into the label at the slider's id + 1.
    bool UpdateSliderBuddy(CSliderCtrl* pSlider);

    // A colour item's swatch shows the colour being edited.
    void UpdateAuxControl(CPropertyItem* pItem, SWndDescr* pDescr) override;
    void PaintAuxControl(CPropertyItem* pItem, SWndDescr* pDescr, CDC* pDC) override;

    // Runs the colour chooser (initial colour in, chosen colour out); 1 when accepted.
    using ColorChooser = std::function<int(unsigned& color, CWnd* pParent)>;
    static void SetColorChooser(ColorChooser chooser);

    // The page widget made for the page id, while the dialog holds it; null otherwise.
    QWidget* GetPage(unsigned pageId) const;
    CPropertiesManager* GetManager() const { return m_pManager; }

private:
    // Temporary values to the settings in force, to the store, and to the score the main window shows.
    void UpdateValues();
    void ExchangeItem(CDataExchange* pDX, CPropertyItem* pItem);
    // The language choice of the user-interface page, when that page is listed.
    class NVQtPropertiesUIPage* ListedUIPage() const;

    bool m_bDocument;
    int m_nInitialPage;
    CPropertiesManager* m_pManager = nullptr;
    CDPMExceptionalBehavior m_behavior;
    CString m_strCaption;
    // Page widgets by title string id, until FillPages hands them to the page stack; every one is deleted with
    // the dialog when the stack did not take it.
    std::map<unsigned, QWidget*> m_pageWidgets;
    std::map<unsigned, QWidget*> m_allPages;
    // The page keys built in code, shown and hidden by the dialog.
    std::set<unsigned> m_codePages;
};

} // namespace nv
