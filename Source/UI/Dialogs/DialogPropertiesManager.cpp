#include "Source/UI/Dialogs/DialogPropertiesManager.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Settings/PropertiesManager.h"
#include "Source/Mac/MacMFC/Settings/PropertyItem.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>

namespace nv {

namespace {

// Where code-built pages start: right of the page list, below the title.
constexpr int kPageLeft = 220;
constexpr int kPageTop = 60;

// The window's form: the page list, the title, the page stack and the buttons.
class PropertiesManagerForm {
public:
    void setupUi(QDialog* pDialog) {
        pDialog->setObjectName("CPropertiesManagerDlg");
        pDialog->resize(860, 554);
        pDialog->setWindowTitle(QCoreApplication::translate("CPropertiesManagerDlg", "Dialog"));
        auto* pGrid = new QGridLayout(pDialog);
        listWidget = new QListWidget(pDialog);
        listWidget->setObjectName("listWidget");
        pGrid->addWidget(listWidget, 0, 0, 3, 1);
        label = new QLabel(pDialog);
        label->setObjectName("label");
        label->setText(QCoreApplication::translate("CPropertiesManagerDlg", "Page text"));
        pGrid->addWidget(label, 0, 1);
        stackedWidget = new QStackedWidget(pDialog);
        stackedWidget->setObjectName("stackedWidget");
        pGrid->addWidget(stackedWidget, 1, 1);
        buttonBox = new QDialogButtonBox(pDialog);
        buttonBox->setObjectName("buttonBox");
        buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply |
                                      QDialogButtonBox::RestoreDefaults);
        pGrid->addWidget(buttonBox, 2, 1);
    }

    QListWidget* listWidget = nullptr;
    QLabel* label = nullptr;
    QStackedWidget* stackedWidget = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
};

using Form = NVQtDialogUIImpl<PropertiesManagerForm>;

Form* FormOf(const CDialog& dialog) {
    NVQtDialog* pQt = dialog.GetQtDialog();
    return pQt ? static_cast<Form*>(pQt->GetUI()) : nullptr;
}

template <class Item> Item& As(CPropertyItem* pItem) {
    return *static_cast<Item*>(pItem);
}

} // namespace

CDialogPropertiesManager::CDialogPropertiesManager(bool bDocument, int initialPage, CWnd* pParent)
    : CPropertiesDialog(kDialogID, pParent), m_bDocument(bDocument), m_nInitialPage(initialPage) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new Form;
        CWnd* pMain = CDialog::MainWindowIfNull(nullptr);
        auto* pDialog = new NVQtDialog(pUI, pMain ? pMain->GetSafeHwnd() : nullptr, this);
        pUI->label->setStyleSheet(
            "QLabel { background-color : rgb(0,0,168); color: rgb(255,255,255); border: 2px solid rgb(0,0,0); "
            "padding-top: 8px; padding-bottom: 8px; padding-left: 9px;}");
        CWnd::SetControlID(pUI->label, kTitleID, 0);
        CWnd::SetControlID(pUI->listWidget, kPageListID, 0);
        QObject::connect(pUI->listWidget, &QListWidget::currentRowChanged, pDialog, [this] { UpdatePage(); });
        QObject::connect(pUI->buttonBox->button(QDialogButtonBox::Apply), &QPushButton::clicked, pDialog,
                         [this] { OnApply(); });
        QObject::connect(pUI->buttonBox->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, pDialog,
                         [this] { OnDefault(); });
        return pDialog;
    });
}

CDialogPropertiesManager::~CDialogPropertiesManager() {
    if (m_pManager)
        m_pManager->DestroyDialogPages();
    for (auto& [id, pWidget] : m_pageWidgets)
        delete pWidget;
}

void CDialogPropertiesManager::Install() {
    CPropertiesDialog::SetFactory([](bool bDocument, int initialPage) -> std::unique_ptr<CPropertiesDialog> {
        return std::make_unique<CDialogPropertiesManager>(bDocument, initialPage, nullptr);
    });
}

void CDialogPropertiesManager::SetManager(CPropertiesManager* pManager, CWnd* pParent) {
    m_pManager = pManager;
    if (pParent)
        m_pParentWnd = pParent;
}

bool CDialogPropertiesManager::OnInitDialog() {
    const bool bResult = CDialog::OnInitDialog();
    Form* pForm = FormOf(*this);
    if (!pForm || !m_pManager)
        return bResult;
    SetWindowText(m_strCaption);
    auto* pList = static_cast<CListBox*>(GetDlgItem(kPageListID));
    {
        const QSignalBlocker block(pForm->listWidget);
        m_pManager->FillPages(pList, pForm->stackedWidget, m_pageWidgets);
    }
    // Pages without a form of their own are built here from the descriptions; form pages bind their controls.
    m_pManager->CreateDialogPages(this, kPageLeft, kPageTop, nullptr);
    for (const auto& [id, pItem] : m_pManager->GetItems()) {
        if (pItem->GetControls().empty())
            pItem->AttachDialogItem(this);
    }
    int nRow = 0;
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
    if (pList)
        pList->SetCurSel(nRow);
    UpdatePage();
    m_pManager->UpdateAuxControls(this);
    UpdateData(false);
    return bResult;
}

void CDialogPropertiesManager::UpdatePage() {
    Form* pForm = FormOf(*this);
    if (!pForm || !m_pManager)
        return;
    const int nRow = pForm->listWidget->currentRow();
    pForm->label->setText(nRow >= 0 ? pForm->listWidget->item(nRow)->text() : QString());
    pForm->stackedWidget->setCurrentIndex(nRow);
    // Page keys are the creation indexes, as the list rows are.
    m_pManager->ShowDialogPage(static_cast<unsigned>(nRow));
}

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
        if (nType == CPropertyItem::TypeDouble)
            DDX_Text(pDX, nID, As<CPropertyItem_double>(pItem).m_tempValue);
        else if (nType == CPropertyItem::TypeInt)
            DDX_Text(pDX, nID, As<CPropertyItem_int>(pItem).m_tempValue);
        else if (nType == CPropertyItem::TypeString || nType == CPropertyItem::TypeFilepath)
            DDX_Text(pDX, nID, As<CPropertyItem_string>(pItem).m_tempValue);
        break;
    case WndSpin:
        if (auto* pSpin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(nID)); pSpin && nType == CPropertyItem::TypeInt) {
            int& value = As<CPropertyItem_int>(pItem).m_tempValue;
            if (bSave)
                value = pSpin->GetPos();
            else
                pSpin->SetPos(value);
        }
        break;
    case WndDoubleSpin:
        if (auto* pSpin = dynamic_cast<CDoubleSpinButtonCtrl*>(GetDlgItem(nID));
            pSpin && nType == CPropertyItem::TypeDouble) {
            double& value = As<CPropertyItem_double>(pItem).m_tempValue;
            if (bSave)
                value = pSpin->GetPos();
            else
                pSpin->SetPos(value);
        }
        break;
    case WndCombo:
        if (nType == CPropertyItem::TypeString)
            DDX_CBString(pDX, nID, As<CPropertyItem_string>(pItem).m_tempValue);
        else if (nType == CPropertyItem::TypeInt)
            DDX_CBIndex(pDX, nID, As<CPropertyItem_int>(pItem).m_tempValue);
        break;
    case WndSlider:
        if (nType == CPropertyItem::TypeInt)
            DDX_Slider(pDX, nID, As<CPropertyItem_int>(pItem).m_tempValue);
        break;
    default:
        break;
    }
}

void CDialogPropertiesManager::DoDataExchange(CDataExchange* pDX) {
    if (!m_pManager)
        return;
    for (const auto& [id, pItem] : m_pManager->GetItems()) {
        if (!GetDlgItem(static_cast<int>(id)))
            continue;
        ExchangeItem(pDX, pItem);
    }
}

void CDialogPropertiesManager::UpdateValues() {
    if (!m_pManager)
        return;
    m_pManager->UpdateValues(true);
    m_pManager->PutItemsToRegistry();
}

void CDialogPropertiesManager::OnOK() {
    if (!UpdateData(true))
        return;
    UpdateValues();
    EndDialog(IDOK);
}

void CDialogPropertiesManager::OnApply() {
    if (!UpdateData(true))
        return;
    UpdateValues();
}

void CDialogPropertiesManager::OnDefault() {
    if (!m_pManager)
        return;
    m_pManager->RestoreDefault();
    if (m_bDocument)
        m_pManager->RestoreFromRegistry(true);
    m_pManager->UpdateAuxControls(this);
    UpdateData(false);
}

void CDialogPropertiesManager::UpdateAuxControl(CPropertyItem* pItem, SWndDescr* pDescr) {
    if (!pItem || !pDescr || pItem->GetType() != CPropertyItem::TypeDword || pDescr->m_nKind != WndStatic)
        return;
    if (auto* pSwatch = dynamic_cast<CStaticColor*>(GetDlgItem(static_cast<int>(pDescr->m_nControlID))))
        pSwatch->SetColor(As<CPropertyItem_dword>(pItem).m_tempValue);
}

void CDialogPropertiesManager::PaintAuxControl(CPropertyItem*, SWndDescr*, CDC*) {}

} // namespace nv
