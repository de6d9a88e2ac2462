/*
 * Runs the paged properties window: it builds the pages, moves values between controls and
 * property items, and applies them to the program and the active score. Values pass through two
 * stages: UpdateData exchanges controls with each item's m_tempValue, then UpdateValues hands
 * those to the manager, has them stored and refreshes the score. SetManager has to come before the
 * dialog runs, because without a manager nearly every method returns at once. Some pages are
 * ready-made form widgets shown by the stack, others are built in code from the manager's
 * descriptions and shown or hidden by UpdatePage. A small helper converts a length when its unit
 * changes and enables controls by the chosen radio button.
 */
#include "Source/UI/Dialogs/DialogPropertiesManager.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/CFontDialog.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Settings/PropertiesManager.h"
#include "Source/Mac/MacMFC/Settings/PropertyItem.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Score.h"
#include "Source/UI/Dialogs/NVColorDlg.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "Source/UI/Preferences/PropertiesPages.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace nv {

namespace {

// Where code-built pages start: right of the page list, below the title.
constexpr int kPageLeft = 220;
constexpr int kPageTop = 60;

// The window's form: the page list, the title, the page stack and the buttons.
class PropertiesManagerForm {
public:
    // The page list spans all three rows of the left column; title, page stack and buttons share
    // the right column, one row each.
    void setupUi(QDialog* pDialog) {
        pDialog->setObjectName("CPropertiesManagerDlg");
        pDialog->resize(860, 554);
        pDialog->setWindowTitle(QCoreApplication::translate("CPropertiesManagerDlg", "Dialog"));
        auto* pGrid = new QGridLayout(pDialog);
        listWidget = NamedFormWidget(new QListWidget(pDialog), "listWidget");
        pGrid->addWidget(listWidget, 0, 0, 3, 1);
        label = NamedFormWidget(new QLabel(pDialog), "label");
        label->setText(QCoreApplication::translate("CPropertiesManagerDlg", "Page text"));
        pGrid->addWidget(label, 0, 1);
        stackedWidget = NamedFormWidget(new QStackedWidget(pDialog), "stackedWidget");
        pGrid->addWidget(stackedWidget, 1, 1);
        buttonBox = NamedFormWidget(new QDialogButtonBox(pDialog), "buttonBox");
        buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply |
                                      QDialogButtonBox::RestoreDefaults);
        pGrid->addWidget(buttonBox, 2, 1);
    }

    // These are null until setupUi has run. The widgets are children of the dialog, so Qt deletes
    // them with it and nothing here may delete them.
    QListWidget* listWidget = nullptr;
    QLabel* label = nullptr;
    QStackedWidget* stackedWidget = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
};

using Form = NVQtDialogUIImpl<PropertiesManagerForm>;

// The cast is unchecked and holds only because the creation callback in the constructor makes a
// Form. The result is null while there is no Qt window, so callers test it.
Form* FormOf(const CDialog& dialog) {
    NVQtDialog* pQt = dialog.GetQtDialog();
    return pQt ? static_cast<Form*>(pQt->GetUI()) : nullptr;
}

// The cast is unchecked: compare GetType() with the matching type first. String and filepath items
// both go through CPropertyItem_string.
template <class Item> Item& As(CPropertyItem* pItem) {
    return *static_cast<Item*>(pItem);
}

// Returns a reference to one static function object, so a replacement holds for every dialog in
// the process. The default chooser writes the colour on IDOK only; after a cancel the caller's
// variable is unchanged.
CDialogPropertiesManager::ColorChooser& Chooser() {
    static CDialogPropertiesManager::ColorChooser chooser = [](unsigned& color, CWnd* pParent) {
        CNVColorDlg dialog(color, 0, pParent);
        const int result = dialog.DoModal();
        if (result == IDOK)
            color = dialog.GetColor();
        return result;
    };
    return chooser;
}

// The choice lives in the settings store, so any manager reads and writes the same one.
CLanguageManager& Languages() {
    // When the application object is of another class or absent, one static manager serves instead
    // and lives until the program ends.
    if (auto* pApp = dynamic_cast<CNotavia4App*>(AfxGetApp()))
        return pApp->GetLanguageManager();
    static CLanguageManager standalone;
    return standalone;
}

// Gives null both when the id has no control and when the control is of another class, so one
// pointer test covers both cases.
template <class W> W* Control(const CDialog& dialog, int id) {
    return dynamic_cast<W*>(dialog.GetDlgItem(id));
}

} // namespace

// ---- CDPMExceptionalBehavior

int CDPMExceptionalBehavior::CheckedRadio() const {
    // Looks at ids 112 to 115 and returns 0 to 3, or -1 when none is checked. With 114 checked the
    // result is 2; if several were checked, the last would win.
    int nIndex = -1;
    for (int i = 0; i < 4; ++i) {
        if (auto* pButton = Control<CButton>(*m_pDialog, 112 + i); pButton && pButton->GetCheck())
            nIndex = i;
    }
    return nIndex;
}

// Remembers the unit and radio choice that the next Execute compares with. A missing control or no
// checked radio button leaves the earlier value in place.
void CDPMExceptionalBehavior::Prepare() {
    if (auto* pUnits = Control<CComboBox>(*m_pDialog, kUnitsID))
        m_nUnits = pUnits->GetCurSel();
    if (const int nRadio = CheckedRadio(); nRadio >= 0)
        m_nRadio = nRadio;
}

// With bInitial set, the length is left alone, since no unit has changed yet, and the enabling is
// done whatever m_nRadio holds. Otherwise m_nUnits must still hold the unit the shown length is
// in.
void CDPMExceptionalBehavior::Execute(bool bInitial) {
    if (!bInitial) {
        auto* pUnits = Control<CComboBox>(*m_pDialog, kUnitsID);
        CWnd* pLength = m_pDialog->GetDlgItem(kLengthID);
        if (pUnits && pLength && pUnits->GetCurSel() != m_nUnits) {
            CString text;
            pLength->GetWindowTextA(text);
            // Text that does not start with a number reads as 0, so an empty field becomes 0.00
            // after a unit change.
            double length = std::strtod(text, nullptr);
            const int nUnits = pUnits->GetCurSel();
            // Going from unit 0 to 1 turns 1.00 into 2.54. Rounding to two decimals means a round
            // trip can drift: 1.00 in unit 1 becomes 0.39 in unit 0, and back again gives 0.99.
            // Any other change of selection only reformats the number.
            if (m_nUnits == 0 && nUnits == 1)
                length *= 2.54;
            else if (m_nUnits == 1 && nUnits == 0)
                length /= 2.54;
            CString converted;
            converted.Format("%.2lf", length);
            pLength->SetWindowText(converted);
        }
    }
    const int nRadio = CheckedRadio();
    if (nRadio < 0 || (!bInitial && nRadio == m_nRadio))
        return;
    // Choice 0 enables 116 and 117, choice 1 enables 118 and 119, choice 2 enables all four and
    // choice 3 none. Ids without a control are skipped.
    for (const auto& [id, enable] : {std::pair{116, nRadio == 0 || nRadio == 2},
                                     {117, nRadio == 0 || nRadio == 2},
                                     {118, nRadio == 1 || nRadio == 2},
                                     {119, nRadio == 1 || nRadio == 2}}) {
        if (CWnd* pControl = m_pDialog->GetDlgItem(id))
            pControl->EnableWindow(enable);
    }
}

// ---- CDialogPropertiesManager

CDialogPropertiesManager::CDialogPropertiesManager(bool bDocument, int initialPage, CWnd* pParent)
    : CPropertiesDialog(kDialogID, pParent), m_bDocument(bDocument), m_nInitialPage(initialPage), m_behavior(this) {
    // The window is made later, when this stored callback runs, while the pages below are made at
    // once. The callback must go on creating a Form, because FormOf casts to that type without a
    // check.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new Form;
        CWnd* pMain = CDialog::MainWindowIfNull(nullptr);
        auto* pDialog = new NVQtDialog(pUI, pMain ? pMain->GetSafeHwnd() : nullptr, this);
        pUI->label->setStyleSheet(
            "QLabel { background-color : rgb(0,0,168); color: rgb(255,255,255); border: 2px solid rgb(0,0,0); "
            "padding-top: 8px; padding-bottom: 8px; padding-left: 9px;}");
        // The ids let MFC-style code reach these Qt widgets: OnInitDialog finds the page list
        // through GetDlgItem(kPageListID).
        CWnd::SetControlID(pUI->label, kTitleID, 0);
        CWnd::SetControlID(pUI->listWidget, kPageListID, 0);
        QObject::connect(pUI->listWidget, &QListWidget::currentRowChanged, pDialog,
                         [this] { OnLbnSelchangeListPages(); });
        QObject::connect(pUI->buttonBox->button(QDialogButtonBox::Apply), &QPushButton::clicked, pDialog,
                         [this] { OnApply(); });
        QObject::connect(pUI->buttonBox->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, pDialog,
                         [this] { OnDefault(); });
        return pDialog;
    });
    // Every page, in one order; the manager's page list decides which of them show.
    const std::pair<unsigned, QWidget*> pages[] = {
        {50001, new NVQtPropertiesColorPage(this, nullptr)},
        {53000, new NVQtPropertiesChordSymbolsPage(this, nullptr)},
        {50000, new NVQtPropertiesDisplayPage(this, nullptr)},
        {54008, new NVQtPropertiesDynamicsPage(nullptr)},
        {51007, new NVQtPropertiesKaraokePage(this, nullptr)},
        {50005, new NVQtPropertiesMidiPage(this, nullptr)},
        {54019, new NVQtPropertiesPageNumPage(nullptr)},
        {50028, new NVQtPropertiesPageTypePage(nullptr)},
        {53017, new NVQtPropertiesPlaybackPage(this, nullptr)},
        {53001, new NVQtPropertiesScorePage(nullptr)},
        {53002, new NVQtPropertiesSystemPage(nullptr)},
        {52046, new NVQtPropertiesTabulaturePage(nullptr)},
        {54005, new NVQtPropertiesTextSymbolsPage(this, nullptr)},
        {kUserInterfacePage, new NVQtPropertiesUIPage(nullptr)},
        {64778, new NVQtPropertiesMP3ExportPage(nullptr)},
    };
    // Both maps start with the same pointers but differ in purpose: m_pageWidgets tracks the pages
    // this dialog must delete itself, while m_allPages is for lookup by id and owns nothing.
    for (const auto& [id, pWidget] : pages) {
        m_pageWidgets[id] = pWidget;
        m_allPages[id] = pWidget;
    }
}

// If the window was never initialised, no page has gone to the stack and the loop deletes them
// all. The manager itself is not deleted here.
CDialogPropertiesManager::~CDialogPropertiesManager() {
    // The items forget their controls before the controls go with the pages.
    if (m_pManager)
        m_pManager->DestroyDialogPages();
    // The pages the stack took die with the window; the others are ours.
    for (auto& [id, pWidget] : m_pageWidgets)
        delete pWidget;
}

// Registers a factory, so code that knows only CPropertiesDialog can create this dialog. It is
// created without a parent; SetManager can supply one afterwards. The caller owns the result.
void CDialogPropertiesManager::Install() {
    CPropertiesDialog::SetFactory([](bool bDocument, int initialPage) -> std::unique_ptr<CPropertiesDialog> {
        return std::make_unique<CDialogPropertiesManager>(bDocument, initialPage, nullptr);
    });
}

// An empty function is allowed: OnCommandRange tests the chooser before calling it, and a colour
// button then changes nothing.
void CDialogPropertiesManager::SetColorChooser(ColorChooser chooser) {
    Chooser() = std::move(chooser);
}

// The manager is not owned but must outlive the dialog, whose destructor still calls it. A null
// pParent keeps the parent given earlier.
void CDialogPropertiesManager::SetManager(CPropertiesManager* pManager, CWnd* pParent) {
    m_pManager = pManager;
    if (pParent)
        m_pParentWnd = pParent;
}

// Finds a page whether or not it is listed, and gives null for an unknown id. Use ListedUIPage
// when it matters that the user could see the page.
QWidget* CDialogPropertiesManager::GetPage(unsigned pageId) const {
    auto it = m_allPages.find(pageId);
    return it != m_allPages.end() ? it->second : nullptr;
}

NVQtPropertiesUIPage* CDialogPropertiesManager::ListedUIPage() const {
    // Only a listed page was shown to the user: the document's dialog builds the page but does not list it.
    if (!m_pManager)
        return nullptr;
    for (const auto& [key, pPage] : m_pManager->GetPages()) {
        if (pPage->m_nTitleID == kUserInterfacePage)
            return dynamic_cast<NVQtPropertiesUIPage*>(GetPage(kUserInterfacePage));
    }
    return nullptr;
}

// The order matters: pages and their controls must exist and be attached to the items before
// UpdateData(false) can fill them, and the length and radio helper then reads what was filled in.
bool CDialogPropertiesManager::OnInitDialog() {
    const bool bResult = CDialog::OnInitDialog();
    Form* pForm = FormOf(*this);
    if (!pForm || !m_pManager)
        return bResult;
    // Preselects the stored language. An empty name leaves the page's own selection as it is.
    if (auto* pUIPage = dynamic_cast<NVQtPropertiesUIPage*>(GetPage(kUserInterfacePage))) {
        const CString name = CLanguageManager::GetLanguageName(Languages().GetSelectedLanguage());
        if (!name.IsEmpty())
            pUIPage->SetCurrentLanguge(name);
    }
    SetWindowText(m_strCaption);
    // The title bar's face: "Geneva" at 18 pixels, regular weight (substituted where the family is missing).
    QFont titleFont(QStringLiteral("Geneva"));
    titleFont.setPixelSize(18);
    titleFont.setWeight(QFont::Normal);
    pForm->label->setFont(titleFont);
    auto* pList = static_cast<CListBox*>(GetDlgItem(kPageListID));
    {
        // Filling the list may change its current row, which would call UpdatePage before the
        // code-built pages exist and are recorded in m_codePages.
        const QSignalBlocker block(pForm->listWidget);
        m_pManager->FillPages(pList, pForm->stackedWidget, m_pageWidgets);
    }
    // A page without a form is built here from its descriptions, over the empty page the stack holds for it.
    for (const auto& [key, pPage] : m_pManager->GetPages()) {
        // A page counts as a form page when its title id is a key of m_allPages. With title id 0
        // or an id not found there, it is built in code and its key is kept for UpdatePage.
        if (pPage->m_nTitleID != 0 && m_allPages.count(pPage->m_nTitleID))
            continue;
        pPage->CreateDialogPage(this, kPageLeft, kPageTop, nullptr);
        m_codePages.insert(key);
    }
    // Items that already have controls are skipped, so none is attached twice.
    for (const auto& [id, pItem] : m_pManager->GetItems()) {
        if (pItem->GetControls().empty())
            pItem->AttachDialogItem(this);
    }
    int nRow = 0;
    // The initial page is given as a string resource id, and its text is compared with the list's
    // entries. With 0, or when no entry matches, the first row is chosen.
    if (m_nInitialPage > 0) {
        CString title;
        title.LoadStringA(static_cast<unsigned>(m_nInitialPage));
        for (int i = 0; pList && i < pList->GetCount(); ++i) {
            CString text;
            pList->GetText(i, text);
            if (text == title) {
                nRow = i;
                break;
            }
        }
    }
    if (pList) {
        // The signal is blocked and UpdatePage is called directly below, so the page is set up
        // exactly once, even if nRow was already the current row and no signal would have come.
        const QSignalBlocker block(pForm->listWidget);
        pList->SetCurSel(nRow);
    }
    UpdatePage();
    m_pManager->UpdateAuxControls(this);
    UpdateData(false);
    // Must follow UpdateData(false), which sets the radio buttons and the unit. Prepare then
    // records them as the starting point for the first change.
    m_behavior.Execute(true);
    m_behavior.Prepare();
    return bResult;
}

void CDialogPropertiesManager::OnLbnSelchangeListPages() {
    UpdatePage();
}

// Brings title, stack and code-built pages in line with the current row. With no row selected the
// row is -1: the title becomes empty and the code-built pages are hidden.
void CDialogPropertiesManager::UpdatePage() {
    Form* pForm = FormOf(*this);
    if (!pForm || !m_pManager)
        return;
    const int nRow = pForm->listWidget->currentRow();
    pForm->label->setText(nRow >= 0 ? pForm->listWidget->item(nRow)->text() : QString());
    pForm->stackedWidget->setCurrentIndex(nRow);
    // Page keys are the creation indexes, as the list rows are. Form pages show with the stack; the pages built
    // in code are shown and hidden here.
    for (const auto& [key, pPage] : m_pManager->GetPages()) {
        if (m_codePages.count(key))
            pPage->ShowDialogPage(static_cast<int>(key) == nRow ? SW_SHOW : SW_HIDE);
    }
    Invalidate();
}

// The auxiliary controls are refreshed before the exchange, in both directions. The result is that
// of the exchange, which OnOK uses to decide whether to close.
bool CDialogPropertiesManager::UpdateData(bool bSaveAndValidate) {
    if (m_pManager)
        m_pManager->UpdateAuxControls(this);
    return CWnd::UpdateData(bSaveAndValidate);
}

// Moves one value between its control and m_tempValue: to the item when saving, to the control
// when loading. Window type and value type together pick the branch; a pair without a branch, such
// as the buttons for fonts and colours, is left untouched.
void CDialogPropertiesManager::ExchangeItem(CDataExchange* pDX, CPropertyItem* pItem) {
    const int nID = static_cast<int>(pItem->GetID());
    const int nType = pItem->GetType();
    const bool bSave = pDX->m_bSaveAndValidate != 0;
    switch (pItem->m_nWndType) {
    case WndCheck:
        if (nType == CPropertyItem::TypeBool)
            DDX_Check(pDX, nID, As<CPropertyItem_bool>(pItem).m_tempValue);
        else if (nType == CPropertyItem::TypeInt)
            DDX_Check(pDX, nID, As<CPropertyItem_int>(pItem).m_tempValue);
        break;
    case WndRadio:
        if (nType == CPropertyItem::TypeInt) {
            int& value = As<CPropertyItem_int>(pItem).m_tempValue;
            if (bSave)
                value = pItem->GetCheckedRadio();
            else
                pItem->CheckRadio(value);
        }
        break;
    case WndEdit:
        if (nType == CPropertyItem::TypeDouble) {
            DDX_Text(pDX, nID, As<CPropertyItem_double>(pItem).m_tempValue);
        } else if (nType == CPropertyItem::TypeInt) {
            int& value = As<CPropertyItem_int>(pItem).m_tempValue;
            DDX_Text(pDX, nID, value);
            // An edit field's spin button has the next id, so edit 200 pairs with spin 201. It is
            // set on loading only; when saving, the text in the field counts.
            if (auto* pSpin = Control<CSpinButtonCtrl>(*this, nID + 1); pSpin && !bSave && pSpin->GetPos() != value)
                pSpin->SetPos(value);
        } else if (nType == CPropertyItem::TypeString || nType == CPropertyItem::TypeFilepath) {
            DDX_Text(pDX, nID, As<CPropertyItem_string>(pItem).m_tempValue);
        }
        break;
    case WndSpin:
        if (auto* pSpin = Control<CSpinButtonCtrl>(*this, nID); pSpin && nType == CPropertyItem::TypeInt) {
            int& value = As<CPropertyItem_int>(pItem).m_tempValue;
            if (bSave)
                value = pSpin->GetPos();
            else
                pSpin->SetPos(value);
        }
        break;
    case WndDoubleSpin:
        if (auto* pSpin = Control<CDoubleSpinButtonCtrl>(*this, nID); pSpin && nType == CPropertyItem::TypeDouble) {
            double& value = As<CPropertyItem_double>(pItem).m_tempValue;
            if (bSave)
                value = pSpin->GetPos();
            else
                pSpin->SetPos(value);
        }
        break;
    case WndCombo:
        if (nType == CPropertyItem::TypeString) {
            // A text that matches no entry leaves the selection; no selection leaves the text.
            auto* pCombo = Control<CComboBox>(*this, nID);
            if (!pCombo)
                break;
            CString& value = As<CPropertyItem_string>(pItem).m_tempValue;
            if (bSave) {
                if (const int nSel = pCombo->GetCurSel(); nSel >= 0)
                    pCombo->GetLBText(nSel, value);
            } else {
                for (int i = 0; i < pCombo->GetCount(); ++i) {
                    CString text;
                    pCombo->GetLBText(i, text);
                    // The comparison is exact, case included, and the first of several equal
                    // entries is taken.
                    if (std::strcmp(text, value) == 0) {
                        pCombo->SetCurSel(i);
                        break;
                    }
                }
            }
        } else if (nType == CPropertyItem::TypeInt) {
            // The stored value is the entry's index, so reordering the entries changes what saved
            // settings mean. No selection is saved as -1.
            DDX_CBIndex(pDX, nID, As<CPropertyItem_int>(pItem).m_tempValue);
        }
        break;
    case WndSlider:
        if (nType == CPropertyItem::TypeInt) {
            DDX_Slider(pDX, nID, As<CPropertyItem_int>(pItem).m_tempValue);
            if (!bSave)
                UpdateSliderBuddy(Control<CSliderCtrl>(*this, nID));
        }
        break;
    default:
        break;
    }
}

// Exchanges the items of all pages, not just the visible one. Items without a control are skipped,
// because a DDX call on a missing control fails and would end the exchange for the items after it.
void CDialogPropertiesManager::DoDataExchange(CDataExchange* pDX) {
    if (!m_pManager)
        return;
    for (const auto& [id, pItem] : m_pManager->GetItems()) {
        if (!GetDlgItem(static_cast<int>(id)))
            continue;
        ExchangeItem(pDX, pItem);
    }
    CPropertiesDialog::DoDataExchange(pDX);
}

// Writes the slider's position into its label, which has the next id: slider 300 updates 301.
// False means there was no such label to update, and OnHScroll then passes the message on.
bool CDialogPropertiesManager::UpdateSliderBuddy(CSliderCtrl* pSlider) {
    if (!pSlider || !m_pManager)
        return false;
    const unsigned nID = static_cast<unsigned>(pSlider->GetDlgCtrlID());
    CPropertyItem* pItem = m_pManager->FindItem(nID);
    if (!pItem)
        return false;
    for (const auto& pDescr : pItem->GetDescriptions()) {
        if (pDescr->m_nControlID != nID)
            continue;
        if (pDescr->m_subKind != WndStatic || pDescr->m_texts.empty())
            return false;
        CWnd* pLabel = GetDlgItem(static_cast<int>(nID) + 1);
        if (!pLabel)
            return false;
        CString text;
        // The description's first text is a format that must take exactly one int: "%d%%" at
        // position 75 gives "75%".
        text.Format(pDescr->m_texts.front(), pSlider->GetPos());
        pLabel->SetWindowText(text);
        return true;
    }
    return false;
}

// The sender may be a slider, although the parameter is typed as a scroll bar. A null pointer or a
// real scroll bar fails the cast and goes to the base class.
void CDialogPropertiesManager::OnHScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) {
    CWnd* pControl = pScrollBar;
    if (!UpdateSliderBuddy(dynamic_cast<CSliderCtrl*>(pControl)))
        CPropertiesDialog::OnHScroll(nSBCode, nPos, pScrollBar);
}

// Handles a command from an item's control. A chosen font or colour goes into m_tempValue only and
// is applied by UpdateValues later. Both choosers work on a copy, so cancelling one keeps the old
// value.
void CDialogPropertiesManager::OnCommandRange(unsigned id) {
    if (!m_pManager)
        return;
    if (CPropertyItem* pItem = m_pManager->FindItem(id)) {
        const int nType = pItem->GetType();
        if (pItem->m_nWndType == WndButton && nType == CPropertyItem::TypeFont) {
            tagLOGFONTA font = As<CPropertyItem_font>(pItem).m_tempValue;
            CFontDialog dialog(&font, 0, nullptr, this);
            if (dialog.DoModal() == IDOK)
                As<CPropertyItem_font>(pItem).m_tempValue = font;
        } else if (pItem->m_nWndType == WndButton && nType == CPropertyItem::TypeDword) {
            unsigned color = As<CPropertyItem_dword>(pItem).m_tempValue;
            if (Chooser() && Chooser()(color, this) == IDOK)
                As<CPropertyItem_dword>(pItem).m_tempValue = color;
        } else if (pItem->m_nWndType == WndButton && nType == CPropertyItem::TypeCommand) {
            // The command works on the values as the controls show them.
            UpdateData(true);
            NVQtActionManager* pActions = NVQtActionManager::Get();
            if (NVQtAction* pAction =
                    pActions ? pActions->GetAction(As<CPropertyItem_command>(pItem).m_nCommandID) : nullptr)
                pAction->OnCommand();
        }
        m_pManager->UpdateAuxControls(this);
        Invalidate();
        return;
    }
    // The control after an item may belong to it, as spin buttons and slider labels do: 401 counts
    // as belonging to item 400. Testing id > 0 keeps the unsigned subtraction from wrapping.
    if (id > 0 && m_pManager->FindItem(id - 1)) {
        m_pManager->UpdateAuxControls(this);
        Invalidate();
    }
}

// Execute has to run first. Prepare overwrites the remembered unit and radio choice, so in the
// other order Execute would see no change and convert nothing.
void CDialogPropertiesManager::OnExceptionalBehavior() {
    m_behavior.Execute(false);
    m_behavior.Prepare();
}

void CDialogPropertiesManager::OnExceptionalBehaviorId(unsigned id) {
    OnCommandRange(id);
    OnExceptionalBehavior();
}

// Works from the items' temporary values, so UpdateData(true) must run first. The language is
// separate: it is read straight from its page, and only if that page is listed.
void CDialogPropertiesManager::UpdateValues() {
    if (!m_pManager)
        return;
    if (NVQtPropertiesUIPage* pUIPage = ListedUIPage()) {
        CLanguageManager& languages = Languages();
        const QLocale::Language before = languages.GetSelectedLanguage();
        languages.SetSelectedLanguage(pUIPage->GetCurrentLanguage());
        // Compares the manager's state before and after the call rather than the requested
        // language, so the message appears only when the selection really changed.
        if (languages.GetSelectedLanguage() != before) {
            AfxMessageBox(QCoreApplication::translate("CDialogPropertiesManager",
                                                      "The language change will take effect after restart.")
                              .toUtf8()
                              .constData(),
                          MB_OK);
        }
    }
    // The new values must be in place before the score work below, which recalculates the score,
    // then rearranges its pages and finally redraws the views. Only the active view's score is
    // handled here; without one, the values are still stored.
    m_pManager->UpdateValues(true);
    m_pManager->PutItemsToRegistry();
    auto* pMainFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (CNotavia4View* pView = pMainFrame ? pMainFrame->GetActiveScoreView() : nullptr) {
        auto* pDocument = dynamic_cast<CNotavia4Doc*>(pView->GetDocument());
        if (CScore* pScore = pDocument ? pDocument->GetScore() : nullptr) {
            pScore->RenumberBarlines();
            pScore->SetupLockToTimeSignatureInMIDI();
            pScore->SetupTimePositions();
            pScore->RecalculateAllVEs();
        }
        if (pDocument)
            pDocument->UpdateMidiStyles();
        if (CScoreContext* pContext = pView->GetContext())
            pContext->RearrangePages();
        if (pDocument)
            pDocument->UpdateAllViews(nullptr, 0, nullptr);
    }
    if (pMainFrame)
        pMainFrame->Invalidate(true);
}

// If the exchange fails, the window stays open and nothing is applied, unlike OnApply. Items
// exchanged before the failure keep their new temporary values.
void CDialogPropertiesManager::OnOK() {
    if (!UpdateData(true))
        return;
    UpdateValues();
    EndDialog(IDOK);
}

void CDialogPropertiesManager::OnApply() {
    // What came before a control that failed is applied all the same.
    UpdateData(true);
    UpdateValues();
}

// For a document, the values from the registry are laid over the defaults, so the user's stored
// settings take precedence there. The controls are then reloaded; the score is not recalculated
// until OK or Apply.
void CDialogPropertiesManager::OnDefault() {
    if (!m_pManager)
        return;
    m_pManager->RestoreDefault();
    if (m_bDocument)
        m_pManager->RestoreFromRegistry(true);
    UpdateData(false);
    // The unit now shown is the one the next change converts from.
    m_behavior.Prepare();
    Invalidate();
}

// Shows a colour item's temporary value in its swatch, so a newly picked colour is visible before
// it is applied. Other item types, descriptions that are not static, and controls that are not a
// CStaticColor are ignored.
void CDialogPropertiesManager::UpdateAuxControl(CPropertyItem* pItem, SWndDescr* pDescr) {
    if (!pItem || !pDescr || pItem->GetType() != CPropertyItem::TypeDword || pDescr->m_nKind != WndStatic)
        return;
    if (auto* pSwatch = dynamic_cast<CStaticColor*>(GetDlgItem(static_cast<int>(pDescr->m_nControlID))))
        pSwatch->SetColor(As<CPropertyItem_dword>(pItem).m_tempValue);
}

// Does nothing: the colour reaches its swatch through UpdateAuxControl, so no drawing is done
// here.
void CDialogPropertiesManager::PaintAuxControl(CPropertyItem*, SWndDescr*, CDC*) {}

} // namespace nv
