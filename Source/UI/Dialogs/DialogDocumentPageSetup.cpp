/*
 * Lets the user choose the layout type, paper, orientation and page layouts of a document, and
 * keeps the list of page layouts in a file of its own. Two stores are involved: m_PageLayouts
 * holds the layouts on offer, and m_PageInfoManager holds what the document uses. The layout type
 * decides which papers are offered, and paper and orientation together filter the layouts shown,
 * so a change at one level refills those below it. Combo entries are matched by their text,
 * layouts by their description. OnOK and OnBnClickedApply first copy the choices to the manager
 * and then save the list.
 */
#include "Source/UI/Dialogs/DialogDocumentPageSetup.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/PathUtils.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/UI/Dialogs/PageTemplateSettings.h"
#include "Source/UI/Strings/StringIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace nv {

namespace {

constexpr char kPageLayoutsHeader[] = "VER 008";
// The layout records follow the page template record of this stream version, the four deltas included.
constexpr unsigned short kPageLayoutsVersion = 586;
// A record with an empty name: six lengths, paper and orientation, the name's tag and length, the position and
// the four deltas.
constexpr int64_t kMinPageLayoutRecord = 46;

// Application settings: the default paper and orientation, for a manager that has none.
constexpr unsigned kSettingDefaultPaper = 50;
constexpr unsigned kSettingDefaultOrientation = 51;
// The built-in layouts come first in each paper and orientation: header, centred, left and right page.
constexpr int kBuiltInPerPaper = 4;

// Layout types by the text of their string.
constexpr struct {
    int type;
    unsigned text;
} kLayoutTypeTexts[] = {
    {0, IDS_LAYOUT_FROM_RECOGNITION}, {1, IDS_LAYOUT_LOOSE_LEAF},    {2, IDS_LAYOUT_LOOSE_LEAF_HEADER},
    {3, IDS_LAYOUT_FACING},           {4, IDS_LAYOUT_FACING_HEADER}, {5, IDS_LAYOUT_CENTER_ON_PAGE},
};
// The two types that take their pages from recognition. They are offered only when the manager has
// pages, and they use none of the stored layouts.
constexpr int kFromRecognition = 0;
constexpr int kCenterOnPage = 5;

// Papers by the text of their string, with the title of the list of their layouts.
constexpr struct {
    int type;
    unsigned text;
    unsigned available;
} kPaperTexts[] = {
    {CPageInfo::pkA4, IDS_PAPER_A4, IDS_AVAILABLE_A4_LAYOUTS},
    {CPageInfo::pkLetter, IDS_PAPER_LETTER, IDS_AVAILABLE_LETTER_LAYOUTS},
    {CPageInfo::pkLegal, IDS_PAPER_LEGAL, IDS_AVAILABLE_LEGAL_LAYOUTS},
    {CPageInfo::pkCustom, IDS_PAPER_CUSTOM, IDS_AVAILABLE_CUSTOM_LAYOUTS},
};

CString PageSetupString(unsigned id) {
    return CString::LoadString_(id);
}

// Gives an empty string for a type without an entry.
CString LayoutTypeText(int type) {
    for (const auto& entry : kLayoutTypeTexts)
        if (entry.type == type)
            return PageSetupString(entry.text);
    return CString();
}

// Gives an empty string for an unknown paper, which SetPageTypeCombo takes as nothing to select.
CString PaperText(int type) {
    for (const auto& entry : kPaperTexts)
        if (entry.type == type)
            return PageSetupString(entry.text);
    return CString();
}

CString OrientationText(int orientation) {
    if (orientation == CPageInfo::orPortrait)
        return PageSetupString(IDS_PORTRAIT);
    if (orientation == CPageInfo::orLandscape)
        return PageSetupString(IDS_LANDSCAPE);
    return CString();
}

// Gives 0 when there is no settings object.
int AppSetting(unsigned id) {
    IPropertiesOwner* owner = CGProperties::getInstance();
    return owner ? owner->GetPropertyValue_int(id) : 0;
}

constexpr CFormText PageSetupText{"CDialogDocumentPageSetup"};

// The form "CDialogDocumentPageSetup", built in code.
struct CDialogDocumentPageSetupForm {
    QGridLayout* gridLayout = nullptr;
    QGroupBox* groupBoxMargins = nullptr;
    QComboBox* comboBoxMargins = nullptr;
    QGroupBox* groupBoxTypes = nullptr;
    QComboBox* comboBoxTypes = nullptr;
    QGroupBox* groupBoxOrientation = nullptr;
    QComboBox* comboBoxOrientation = nullptr;
    QGroupBox* groupBoxLayoutsForDocument = nullptr;
    QLabel* labelFront = nullptr;
    QComboBox* comboBoxFront = nullptr;
    QLabel* labelLeft = nullptr;
    QComboBox* comboBoxLeft = nullptr;
    QLabel* labelRight = nullptr;
    QComboBox* comboBoxRight = nullptr;
    QLabel* labelCenter = nullptr;
    QComboBox* comboBoxCenter = nullptr;
    QGroupBox* groupBoxAvailableLayouts = nullptr;
    QListWidget* listWidget = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnRemove = nullptr;
    QPushButton* btnFitToPage = nullptr;
    QPushButton* btnFormatScore = nullptr;
    QCheckBox* checkBoxAllParts = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // Puts a combo box alone into a group, with a layout that makes it fill the frame.
    static QComboBox* ComboIn(QGroupBox* group, const char* name) {
        auto* layout = new QVBoxLayout(group);
        auto* combo = NamedFormWidget(new QComboBox(group), name);
        layout->addWidget(combo);
        return combo;
    }

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CDialogDocumentPageSetup");
        dialog->resize(588, 462);
        gridLayout = NamedFormWidget(new QGridLayout(dialog), "gridLayout");

        groupBoxMargins = NamedFormWidget(new QGroupBox(dialog), "groupBoxMargins");
        comboBoxMargins = ComboIn(groupBoxMargins, "comboBoxMargins");
        gridLayout->addWidget(groupBoxMargins, 0, 0);
        groupBoxTypes = NamedFormWidget(new QGroupBox(dialog), "groupBoxTypes");
        comboBoxTypes = ComboIn(groupBoxTypes, "comboBoxTypes");
        gridLayout->addWidget(groupBoxTypes, 1, 0);
        groupBoxOrientation = NamedFormWidget(new QGroupBox(dialog), "groupBoxOrientation");
        comboBoxOrientation = ComboIn(groupBoxOrientation, "comboBoxOrientation");
        gridLayout->addWidget(groupBoxOrientation, 2, 0);

        groupBoxLayoutsForDocument = NamedFormWidget(new QGroupBox(dialog), "groupBoxLayoutsForDocument");
        auto* pages = new QVBoxLayout(groupBoxLayoutsForDocument);
        // Each row points at the form's own members, so the loop below can create a label and its
        // combo in one pass and still leave them reachable by name.
        const struct {
            QLabel** label;
            const char* labelName;
            QComboBox** combo;
            const char* comboName;
        } rows[] = {
            {&labelFront, "labelFront", &comboBoxFront, "comboBoxFront"},
            {&labelLeft, "labelLeft", &comboBoxLeft, "comboBoxLeft"},
            {&labelRight, "labelRight", &comboBoxRight, "comboBoxRight"},
            {&labelCenter, "labelCenter", &comboBoxCenter, "comboBoxCenter"},
        };
        for (const auto& row : rows) {
            *row.label = new QLabel(groupBoxLayoutsForDocument);
            (*row.label)->setObjectName(row.labelName);
            pages->addWidget(*row.label);
            *row.combo = new QComboBox(groupBoxLayoutsForDocument);
            (*row.combo)->setObjectName(row.comboName);
            pages->addWidget(*row.combo);
        }
        gridLayout->addWidget(groupBoxLayoutsForDocument, 3, 0);
        gridLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 0);
        buttonBox =
            new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, dialog);
        buttonBox->setObjectName("buttonBox");
        buttonBox->setCenterButtons(true);
        gridLayout->addWidget(buttonBox, 5, 0);
        checkBoxAllParts = NamedFormWidget(new QCheckBox(dialog), "checkBoxAllParts");
        gridLayout->addWidget(checkBoxAllParts, 6, 0);

        groupBoxAvailableLayouts = NamedFormWidget(new QGroupBox(dialog), "groupBoxAvailableLayouts");
        auto* available = new QVBoxLayout(groupBoxAvailableLayouts);
        listWidget = NamedFormWidget(new QListWidget(groupBoxAvailableLayouts), "listWidget");
        available->addWidget(listWidget);
        auto* listButtons = new QHBoxLayout();
        listButtons->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        const struct {
            QPushButton** button;
            const char* name;
        } buttons[] = {{&btnAdd, "btnAdd"}, {&btnEdit, "btnEdit"}, {&btnRemove, "btnRemove"}};
        for (const auto& button : buttons) {
            *button.button = new QPushButton(groupBoxAvailableLayouts);
            (*button.button)->setObjectName(button.name);
            listButtons->addWidget(*button.button);
        }
        listButtons->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        available->addLayout(listButtons);
        // The list spans rows 0 to 4 of the second column, beside the groups and the spacer; its
        // counterpart in row 5 is the pair of score buttons, level with the button box.
        gridLayout->addWidget(groupBoxAvailableLayouts, 0, 1, 5, 1);
        auto* scoreButtons = new QHBoxLayout();
        scoreButtons->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        btnFitToPage = NamedFormWidget(new QPushButton(dialog), "btnFitToPage");
        scoreButtons->addWidget(btnFitToPage);
        btnFormatScore = NamedFormWidget(new QPushButton(dialog), "btnFormatScore");
        scoreButtons->addWidget(btnFormatScore);
        gridLayout->addLayout(scoreButtons, 5, 1);

        dialog->setWindowTitle(PageSetupText("Document Page Setup"));
        groupBoxMargins->setTitle(PageSetupText("Page Margins"));
        groupBoxTypes->setTitle(PageSetupText("Page Types"));
        groupBoxOrientation->setTitle(PageSetupText("Page Orientation"));
        groupBoxLayoutsForDocument->setTitle(PageSetupText("Page Layout"));
        labelFront->setText(PageSetupText("Front Page"));
        labelLeft->setText(PageSetupText("Left Page"));
        labelRight->setText(PageSetupText("Right Page"));
        labelCenter->setText(PageSetupText("Page Alignment"));
        groupBoxAvailableLayouts->setTitle(PageSetupText("Available Page Layouts"));
        btnAdd->setText(PageSetupText("Add"));
        btnEdit->setText(PageSetupText("Edit"));
        btnRemove->setText(PageSetupText("Remove"));
        btnFitToPage->setText(PageSetupText("Fit to Page"));
        btnFormatScore->setText(PageSetupText("Format Score"));
        checkBoxAllParts->setText(PageSetupText("Set these settings in all score-parts"));
    }
};

} // namespace

// Only stores a callback that builds the window. The ids given in it are what DoDataExchange later
// uses to attach the members, so a control that is to have a member needs its id here.
CDialogDocumentPageSetup::CDialogDocumentPageSetup(CWnd* pParent) : CDialog(kIDD, pParent) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CDialogDocumentPageSetupForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        SetControlID(pUI->groupBoxMargins, kIdLayoutGroup, kKindGroupBox);
        SetControlID(pUI->comboBoxMargins, kIdLayoutType, kKindComboBox);
        SetControlID(pUI->groupBoxTypes, kIdPaperGroup, kKindGroupBox);
        SetControlID(pUI->comboBoxTypes, kIdPaperType, kKindComboBox);
        SetControlID(pUI->groupBoxOrientation, kIdOrientationGroup, kKindGroupBox);
        SetControlID(pUI->comboBoxOrientation, kIdOrientation, kKindComboBox);
        SetControlID(pUI->groupBoxLayoutsForDocument, kIdPageLayoutGroup, kKindGroupBox);
        SetControlID(pUI->labelFront, kIdFrontLabel, kKindStatic);
        SetControlID(pUI->comboBoxFront, kIdFront, kKindComboBox);
        SetControlID(pUI->labelLeft, kIdLeftLabel, kKindStatic);
        SetControlID(pUI->comboBoxLeft, kIdLeft, kKindComboBox);
        SetControlID(pUI->labelRight, kIdRightLabel, kKindStatic);
        SetControlID(pUI->comboBoxRight, kIdRight, kKindComboBox);
        SetControlID(pUI->labelCenter, kIdMainLabel, kKindStatic);
        SetControlID(pUI->comboBoxCenter, kIdMain, kKindComboBox);
        SetControlID(pUI->groupBoxAvailableLayouts, kIdAvailableGroup, kKindGroupBox);
        SetControlID(pUI->listWidget, kIdLayouts, kKindListBox);
        SetControlID(pUI->btnAdd, kIdAdd, kKindButton);
        SetControlID(pUI->btnEdit, kIdEdit, kKindButton);
        SetControlID(pUI->btnRemove, kIdRemove, kKindButton);
        SetControlID(pUI->btnFormatScore, kIdFormatScore, kKindButton);
        SetControlID(pUI->checkBoxAllParts, kIdAllParts, kKindCheckBox);
        // button() gives null when the box has no such button, hence the test before the id is
        // set.
        if (QPushButton* pApply = pUI->buttonBox->button(QDialogButtonBox::Apply)) {
            SetControlID(pApply, kIdApply, kKindButton);
            QObject::connect(pApply, &QPushButton::clicked, this, [this] { OnBnClickedApply(); });
        }
        // Qt emits currentIndexChanged for changes made by code as well as by the user, unless
        // signals are blocked. The handlers therefore have to cope with being called while the
        // combos are being refilled.
        QObject::connect(pUI->comboBoxMargins, &QComboBox::currentIndexChanged, this,
                         [this](int) { OnCbnSelchangeDocumentLayout(); });
        QObject::connect(pUI->comboBoxOrientation, &QComboBox::currentIndexChanged, this,
                         [this](int) { OnCbnSelchangecmbdocumentorientation(); });
        QObject::connect(pUI->comboBoxTypes, &QComboBox::currentIndexChanged, this,
                         [this](int) { OnCbnSelchangecmbdocumentdimensions(); });
        QObject::connect(pUI->listWidget, &QListWidget::currentRowChanged, this,
                         [this](int) { OnLbnSelchangelstlayouts(); });
        QObject::connect(pUI->btnAdd, &QPushButton::clicked, this, [this] { OnBnClickedbtnaddpagelayout(); });
        QObject::connect(pUI->btnEdit, &QPushButton::clicked, this, [this] { OnBnClickedbtneditpagelayout(); });
        QObject::connect(pUI->btnRemove, &QPushButton::clicked, this, [this] { OnBnClickedbtnremovepagelayout(); });
        QObject::connect(pUI->btnFitToPage, &QPushButton::clicked, this, [this] { OnFitToPage(); });
        QObject::connect(pUI->btnFormatScore, &QPushButton::clicked, this, [this] { OnBnClickedFormatScore(); });
        return pDialog;
    });
}

// The path of the layout file in the user's "Pages" folder. With bCreateFolder the folder is made
// first, which the saver needs the first time.
CString CDialogDocumentPageSetup::CreateFullFileName(bool bCreateFolder) {
    const CString folder = GetDefaultUserDir("Pages");
    if (bCreateFolder)
        CreateDirectoryRecursively(folder);
    return folder + "/pages.nvp";
}

// Reads the header, a count of one byte and then the records. Each failure on the way ends in the
// built-in layouts, so m_PageLayouts is never left with part of a file. The defaults are not
// written here; that happens with OK or Apply.
void CDialogDocumentPageSetup::Load() {
    CENFLoader loader(CreateFullFileName(true), nullptr);
    if (!loader.LoadFromDisk()) {
        CreateDefaultPageLayouts();
        return;
    }
    // The header names the format of the list, not the stream version of its records, so the
    // version has to be set by hand before they are read.
    loader.SetVersion(kPageLayoutsVersion);
    const CString header = loader.GetStringMFC(CEncodingConversion::UTF8);
    // The length is compared as well as the text, because strcmp stops at a NUL and would accept a
    // longer string that merely starts with the header.
    if (loader.HasError() || header.GetLength() != int(std::strlen(kPageLayoutsHeader)) ||
        std::strcmp(header.GetString(), kPageLayoutsHeader) != 0) {
        CreateDefaultPageLayouts();
        return;
    }
    // As an example, a count of 30 needs at least 30 * 46 = 1380 bytes after this one.
    const unsigned count = loader.GetUnsigned(1);
    // A count the rest of the file cannot hold belongs to a damaged file: nothing of it is trusted.
    if (loader.HasError() || loader.GetLength() - loader.GetPosition() < int64_t(count) * kMinPageLayoutRecord) {
        CreateDefaultPageLayouts();
        return;
    }
    // The records go into a local list first and replace the member only when the last one has
    // been read without an error.
    std::vector<CPageInfo> layouts;
    layouts.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        CPageInfo info;
        info.Load(loader, false);
        if (loader.HasError()) {
            CreateDefaultPageLayouts();
            return;
        }
        layouts.push_back(info);
    }
    m_PageLayouts = std::move(layouts);
}

// Writes what Load reads, in the same order: header, count, records. Returns false when the list
// is too long, with the file untouched, or when the disk write fails.
bool CDialogDocumentPageSetup::Save() const {
    // The count is one byte; a longer list would come back cut at the next start.
    if (m_PageLayouts.size() > size_t(kMaxPageLayouts))
        return false;
    CENFSaver saver(CreateFullFileName(true));
    saver.AddStringMFC(CString(kPageLayoutsHeader), CEncodingConversion::UTF8);
    saver.AddUnsigned(static_cast<unsigned>(m_PageLayouts.size()), 1);
    for (const CPageInfo& info : m_PageLayouts)
        info.Save(saver, false);
    return saver.SaveToDisk();
}

// Fills the list with the built-in layouts in resource order. That order carries meaning:
// UpdateButtons protects the first four rows of a paper, and FillListAndPageCombos takes its
// default pages from them.
void CDialogDocumentPageSetup::CreateDefaultPageLayouts() {
    m_PageLayouts.clear();
    CPageInfo info;
    for (int i = 0; i < CPageInfo::kBuiltInCount; ++i) {
        info.LoadFromResources(i);
        m_PageLayouts.push_back(info);
    }
}

// Asks before the editor opens and tells the user when the list is full, so that no finished
// layout has to be thrown away.
bool CDialogDocumentPageSetup::CanAddPageLayout() const {
    if (m_PageLayouts.size() < size_t(kMaxPageLayouts))
        return true;
    AfxMessageBox(IDS_LAYOUT_LIST_FULL);
    return false;
}

// Set 2 goes with a manager that has pages, the case in which the layout combo also offers the two
// recognition types; set 1 goes with an empty one.
int CDialogDocumentPageSetup::GetDocumentLayoutSet() const {
    return m_PageInfoManager.GetPageList().empty() ? 1 : 2;
}

// ---- The window

void CDialogDocumentPageSetup::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdLayoutType, m_cmbLayoutType);
    DDX_Control(pDX, kIdPaperType, m_cmbPaperType);
    DDX_Control(pDX, kIdOrientation, m_cmbOrientation);
    DDX_Control(pDX, kIdAdd, m_btnAdd);
    DDX_Control(pDX, kIdEdit, m_btnEdit);
    DDX_Control(pDX, kIdRemove, m_btnRemove);
    DDX_Control(pDX, kIdLayoutGroup, m_grpLayoutType);
    DDX_Control(pDX, kIdAvailableGroup, m_grpAvailable);
    DDX_Control(pDX, kIdPaperGroup, m_grpPaperType);
    DDX_Control(pDX, kIdPageLayoutGroup, m_grpPageLayout);
    DDX_Control(pDX, kIdFrontLabel, m_lblFront);
    DDX_Control(pDX, kIdMainLabel, m_lblMain);
    DDX_Control(pDX, kIdLeftLabel, m_lblLeft);
    DDX_Control(pDX, kIdRightLabel, m_lblRight);
    DDX_Control(pDX, kIdFront, m_cmbFront);
    DDX_Control(pDX, kIdMain, m_cmbMain);
    DDX_Control(pDX, kIdLeft, m_cmbLeft);
    DDX_Control(pDX, kIdRight, m_cmbRight);
    DDX_Control(pDX, kIdLayouts, m_lstLayouts);
    // The one value that travels through this exchange. It reaches m_bAllParts only when
    // UpdateData(true) runs.
    DDX_Check(pDX, kIdAllParts, m_bAllParts);
    DDX_Control(pDX, kIdOrientationGroup, m_grpOrientation);
}

// The order matters. The type, paper and orientation combos must be filled before the list can be
// filtered by them, the layouts must be loaded before the list is filled, and the document's own
// pages can be selected only once their entries exist.
bool CDialogDocumentPageSetup::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(PageSetupString(IDS_DOCUMENT_PAGE_SETUP));
    // With a single part there are no others to apply the settings to.
    if (CWnd* pAllParts = GetDlgItem(kIdAllParts))
        pAllParts->ShowWindow(m_nScoreParts > 1 ? SW_SHOW : SW_HIDE);
    InitLabels();
    InitDocumentLayoutCombo();
    Load();
    FillListAndPageCombos();
    LoadCurrentPageInfos();
    UpdateButtons();
    return true;
}

// Replaces the form's titles with strings from the string table. The title of the available
// layouts is a general one that FillListAndPageCombos replaces with the title for the chosen
// paper.
void CDialogDocumentPageSetup::InitLabels() {
    const struct {
        CWnd* wnd;
        unsigned text;
    } labels[] = {
        {&m_grpLayoutType, IDS_PAGE_MARGINS}, {&m_grpAvailable, IDS_AVAILABLE_LAYOUTS},
        {&m_grpPaperType, IDS_PAGE_TYPES},    {&m_grpPageLayout, IDS_PAGE_LAYOUT_GROUP},
        {&m_lblFront, IDS_FRONT_PAGE},        {&m_lblMain, IDS_PAGE_ALIGNMENT},
        {&m_lblLeft, IDS_LEFT_PAGE},          {&m_lblRight, IDS_RIGHT_PAGE},
    };
    for (const auto& label : labels)
        if (label.wnd->GetSafeHwnd())
            label.wnd->SetWindowText(PageSetupString(label.text));
}

// Gives an empty string when nothing is selected.
CString CDialogDocumentPageSetup::SelectedText(const CComboBox& combo) {
    CString text;
    const int selected = combo.GetCurSel();
    if (selected >= 0)
        combo.GetLBText(selected, text);
    return text;
}

// Goes by the text and not by the index, because the index depends on the entries offered. Type 1
// is at index 0 when the manager has no pages, and at index 3 when the two recognition types and
// the separator come before it. The separator and an empty selection give -1.
int CDialogDocumentPageSetup::SelectedLayoutType() const {
    const CString text = SelectedText(m_cmbLayoutType);
    for (const auto& entry : kLayoutTypeTexts)
        if (!text.IsEmpty() && text == PageSetupString(entry.text))
            return entry.type;
    return -1;
}

// Gives -1 for an empty combo, which is the normal state for the layout from recognition.
int CDialogDocumentPageSetup::SelectedPaperType() const {
    const CString text = SelectedText(m_cmbPaperType);
    for (const auto& entry : kPaperTexts)
        if (!text.IsEmpty() && text == PageSetupString(entry.text))
            return entry.type;
    return -1;
}

int CDialogDocumentPageSetup::SelectedOrientation() const {
    const CString text = SelectedText(m_cmbOrientation);
    if (text.IsEmpty())
        return -1;
    if (text == OrientationText(CPageInfo::orPortrait))
        return CPageInfo::orPortrait;
    if (text == OrientationText(CPageInfo::orLandscape))
        return CPageInfo::orLandscape;
    return -1;
}

void CDialogDocumentPageSetup::InitDocumentLayoutCombo() {
    m_cmbLayoutType.ResetContent();
    // Types 0 and 5 need recognised pages, so without them the combo starts at type 1.
    if (!m_PageInfoManager.GetPageList().empty()) {
        m_cmbLayoutType.AddString(LayoutTypeText(kFromRecognition));
        m_cmbLayoutType.AddString(LayoutTypeText(kCenterOnPage));
        m_cmbLayoutType.AddString(PageSetupString(IDS_LAYOUT_SEPARATOR));
    }
    for (int type = 1; type <= 4; ++type)
        m_cmbLayoutType.AddString(LayoutTypeText(type));
    // The first entry stands in when the manager's type is not on offer.
    m_cmbLayoutType.SetCurSel(0);
    const int found = m_cmbLayoutType.FindString(-1, LayoutTypeText(m_PageInfoManager.GetLayoutType()));
    if (found >= 0)
        m_cmbLayoutType.SetCurSel(found);
    // Both combos depend on the layout type just selected, so they are filled only now, and the
    // manager's paper and orientation are selected last.
    InitPageTypesCombo();
    InitPageOrientationCombo();
    SetPageTypeCombo(m_PageInfoManager.GetFitPaperKind());
    SetPageOrientationCombo(m_PageInfoManager.GetFitOrientation());
    ShowHidePageLayoutsCombos();
}

// Refills the papers for the selected layout type and selects the manager's paper. For the layout
// from recognition the combo stays empty, and SelectedPaperType then gives -1.
void CDialogDocumentPageSetup::InitPageTypesCombo() {
    m_cmbPaperType.ResetContent();
    const int layout = SelectedLayoutType();
    if (layout != kFromRecognition) {
        m_cmbPaperType.AddString(PaperText(CPageInfo::pkA4));
        m_cmbPaperType.AddString(PaperText(CPageInfo::pkLetter));
        m_cmbPaperType.AddString(PaperText(CPageInfo::pkLegal));
        // Centring keeps the recognised page's printed area; it needs a paper of known size.
        if (layout != kCenterOnPage)
            m_cmbPaperType.AddString(PaperText(CPageInfo::pkCustom));
        m_cmbPaperType.SetCurSel(0);
    }
    // An unset paper is replaced in the manager itself, here during set-up and not only on OK. The
    // orientation is passed back unchanged because SetFitValues takes both.
    if (m_PageInfoManager.GetFitPaperKind() == CPageInfo::pkNotSet)
        m_PageInfoManager.SetFitValues(AppSetting(kSettingDefaultPaper), m_PageInfoManager.GetFitOrientation());
    SetPageTypeCombo(m_PageInfoManager.GetFitPaperKind());
}

// Works like InitPageTypesCombo, except that it leaves the manager's orientation unselected; both
// callers follow it with SetPageOrientationCombo.
void CDialogDocumentPageSetup::InitPageOrientationCombo() {
    m_cmbOrientation.ResetContent();
    if (SelectedLayoutType() != kFromRecognition) {
        m_cmbOrientation.AddString(OrientationText(CPageInfo::orPortrait));
        m_cmbOrientation.AddString(OrientationText(CPageInfo::orLandscape));
        m_cmbOrientation.SetCurSel(0);
    }
    if (m_PageInfoManager.GetFitOrientation() == CPageInfo::orNotSet)
        m_PageInfoManager.SetFitValues(m_PageInfoManager.GetFitPaperKind(), AppSetting(kSettingDefaultOrientation));
}

void CDialogDocumentPageSetup::SetPageTypeCombo(int paperType) {
    const CString text = PaperText(paperType);
    // An empty text is not searched for. In Windows, FindString compares the beginning of each
    // entry, so an empty text would fit the first one. When nothing is found, the selection stays
    // as it was.
    const int found = text.IsEmpty() ? -1 : m_cmbPaperType.FindString(-1, text);
    if (found >= 0)
        m_cmbPaperType.SetCurSel(found);
}

void CDialogDocumentPageSetup::SetPageOrientationCombo(int orientation) {
    const CString text = OrientationText(orientation);
    const int found = text.IsEmpty() ? -1 : m_cmbOrientation.FindString(-1, text);
    if (found >= 0)
        m_cmbOrientation.SetCurSel(found);
}

void CDialogDocumentPageSetup::ShowControl(CWnd& wnd, bool show) {
    if (wnd.GetSafeHwnd())
        wnd.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Shows the page combos that the layout type uses and disables the controls that mean nothing to
// it. Type 4, for example, shows front, left and right but hides the centred page.
// SaveCurrentPageInfos skips hidden combos, so what is shown here also decides which pages reach
// the manager.
void CDialogDocumentPageSetup::ShowHidePageLayoutsCombos() {
    CWnd* enabled[] = {&m_cmbPaperType,  &m_cmbOrientation, &m_grpPaperType, &m_grpOrientation, &m_grpAvailable,
                       &m_grpPageLayout, &m_lstLayouts,     &m_btnAdd,       &m_btnEdit,        &m_btnRemove};
    // Everything is enabled first, so that the steps below only have to disable and nothing
    // remains from the previous type.
    for (CWnd* wnd : enabled)
        if (wnd->GetSafeHwnd())
            wnd->EnableWindow(true);
    const int layout = SelectedLayoutType();
    const bool front = layout == 2 || layout == 4;
    const bool main = layout == 1 || layout == 2;
    const bool sides = layout == 3 || layout == 4;
    ShowControl(m_lblFront, front);
    ShowControl(m_cmbFront, front);
    ShowControl(m_lblMain, main);
    ShowControl(m_cmbMain, main);
    ShowControl(m_lblLeft, sides);
    ShowControl(m_cmbLeft, sides);
    ShowControl(m_lblRight, sides);
    ShowControl(m_cmbRight, sides);
    // Both recognition types lock the list and its buttons. Centring leaves paper and orientation
    // open, since the user still picks the sheet to centre on; the layout from recognition locks
    // those too.
    if (layout == kFromRecognition || layout == kCenterOnPage) {
        CWnd* layoutControls[] = {&m_grpAvailable, &m_grpPageLayout, &m_lstLayouts,
                                  &m_btnAdd,       &m_btnEdit,       &m_btnRemove};
        for (CWnd* wnd : layoutControls)
            if (wnd->GetSafeHwnd())
                wnd->EnableWindow(false);
    }
    if (layout == kFromRecognition) {
        CWnd* paperControls[] = {&m_cmbPaperType, &m_cmbOrientation, &m_grpPaperType, &m_grpOrientation};
        for (CWnd* wnd : paperControls)
            if (wnd->GetSafeHwnd())
                wnd->EnableWindow(false);
    }
}

// Rebuilds the list and the four page combos from the layouts that fit the chosen paper and
// orientation. The list and the combos get the same entries in the same order. Earlier selections
// are lost, so a caller that wants certain pages has to select them afterwards.
void CDialogDocumentPageSetup::FillListAndPageCombos() {
    CComboBox* combos[] = {&m_cmbFront, &m_cmbMain, &m_cmbLeft, &m_cmbRight};
    m_lstLayouts.ResetContent();
    for (CComboBox* combo : combos)
        combo->ResetContent();
    const int layout = SelectedLayoutType();
    const int paper = SelectedPaperType();
    const int orientation = SelectedOrientation();
    // The list and combos are already empty at this point, so a type without layouts leaves them
    // that way and UpdateButtons finds no selection.
    if (m_cmbLayoutType.GetCurSel() < 0 || layout == kFromRecognition || layout == kCenterOnPage ||
        m_cmbPaperType.GetCurSel() < 0 || m_cmbOrientation.GetCurSel() < 0)
        return;
    for (const auto& entry : kPaperTexts)
        if (entry.type == paper && m_grpAvailable.GetSafeHwnd())
            m_grpAvailable.SetWindowText(PageSetupString(entry.available));
    // Keeps the order of m_PageLayouts. New layouts are appended there, which leaves the built-in
    // ones in the first rows.
    for (const CPageInfo& info : m_PageLayouts) {
        if (info.m_nPaperKind != paper || info.m_nOrientation != orientation)
            continue;
        const CString description = info.GetDescription();
        m_lstLayouts.AddString(description);
        for (CComboBox* combo : combos)
            combo->AddString(description);
    }
    // With the built-in layouts first, this picks the header, centred, left and right page of the paper.
    for (int i = 0; i < 4; ++i)
        combos[i]->SetCurSel(combos[i]->GetCount() > i ? i : 0);
}

// Selects what the document uses now. The two handlers are called first because they refill the
// page combos with default picks, which would otherwise overwrite the pages selected below.
void CDialogDocumentPageSetup::LoadCurrentPageInfos() {
    const int found = m_cmbLayoutType.FindString(-1, LayoutTypeText(m_PageInfoManager.GetLayoutType()));
    if (found >= 0)
        m_cmbLayoutType.SetCurSel(found);
    OnCbnSelchangeDocumentLayout();
    OnCbnSelchangecmbdocumentdimensions();
    const struct {
        CComboBox* combo;
        int position;
    } pages[] = {
        {&m_cmbFront, CPageInfoManager::ppHeader},
        {&m_cmbMain, CPageInfoManager::ppCentered},
        {&m_cmbLeft, CPageInfoManager::ppLeft},
        {&m_cmbRight, CPageInfoManager::ppRight},
    };
    for (const auto& page : pages) {
        // A page that is not among the entries gives the entry count as its index. The test below
        // then leaves the default pick in place.
        const int index = FindDescrByPageInfo(page.combo, m_PageInfoManager.GetPageAtPosition(page.position));
        if (index < page.combo->GetCount())
            page.combo->SetCurSel(index);
    }
}

void CDialogDocumentPageSetup::UpdateButtons() {
    const int selected = m_lstLayouts.GetCurSel();
    // The first four rows of a paper are built-in and cannot be edited or removed, so row 3 of the
    // A4 list is locked and row 4 is open. Custom paper has no built-in layouts, so there each row
    // is open.
    const bool editable = selected >= 0 && (selected >= kBuiltInPerPaper || SelectedPaperType() == CPageInfo::pkCustom);
    if (m_btnEdit.GetSafeHwnd())
        m_btnEdit.EnableWindow(editable);
    if (m_btnRemove.GetSafeHwnd())
        m_btnRemove.EnableWindow(editable);
}

// A new layout type changes which papers are on offer, so everything below it is set up again from
// the top down. Paper and orientation return to the manager's values, because the manager takes
// over the user's picks only on saving.
void CDialogDocumentPageSetup::OnCbnSelchangeDocumentLayout() {
    // The separator names no layout: the first entry is taken instead.
    if (SelectedText(m_cmbLayoutType) == PageSetupString(IDS_LAYOUT_SEPARATOR))
        m_cmbLayoutType.SetCurSel(0);
    InitPageTypesCombo();
    InitPageOrientationCombo();
    SetPageTypeCombo(m_PageInfoManager.GetFitPaperKind());
    SetPageOrientationCombo(m_PageInfoManager.GetFitOrientation());
    ShowHidePageLayoutsCombos();
    FillListAndPageCombos();
    UpdateButtons();
}

// Paper and orientation filter the same list, so one handler does the work for both.
void CDialogDocumentPageSetup::OnCbnSelchangecmbdocumentorientation() {
    OnCbnSelchangecmbdocumentdimensions();
}

void CDialogDocumentPageSetup::OnCbnSelchangecmbdocumentdimensions() {
    // What is stored is the position in the combo, not the paper kind. It is -1 while the combo is
    // empty.
    if (IPropertiesOwner* owner = CGProperties::getInstance())
        owner->SetHiddenPropertyValue_int(kSettingLastPaperIndex, m_cmbPaperType.GetCurSel());
    FillListAndPageCombos();
    UpdateButtons();
}

void CDialogDocumentPageSetup::OnLbnSelchangelstlayouts() {
    UpdateButtons();
}

// Runs the editor on a copy and writes to info only after OK, so a cancelled edit leaves the
// caller's layout as it was. The name comes back in a separate member of the editor and has to be
// copied on its own.
bool CDialogDocumentPageSetup::EditLayout(CPageInfo& info, bool bNewLayout) {
    CPageTemplateSettings editor(nullptr);
    editor.m_Page = info;
    // A new layout takes the size of its paper and orientation.
    if (bNewLayout)
        editor.SetAutoHeightWidth();
    if (editor.DoModal() != IDOK)
        return false;
    info = editor.m_Page;
    info.m_strName = editor.m_strName;
    return true;
}

void CDialogDocumentPageSetup::OnBnClickedbtnaddpagelayout() {
    // The file counts its layouts in one byte: one more would be lost at the next start.
    if (!CanAddPageLayout())
        return;
    CPageInfo info;
    // Starts the new layout with the paper and orientation in view. When nothing is selected, the
    // value that CPageInfo starts with is kept.
    if (const int paper = SelectedPaperType(); paper >= 0)
        info.m_nPaperKind = paper;
    if (const int orientation = SelectedOrientation(); orientation >= 0)
        info.m_nOrientation = orientation;
    info.m_strName = PageSetupString(IDS_NEW_LAYOUT);
    if (EditLayout(info, true)) {
        m_PageLayouts.push_back(info);
        // The user may have changed paper or orientation in the editor. The combos follow the new
        // layout, so that the refilled list contains it.
        SetPageTypeCombo(info.m_nPaperKind);
        SetPageOrientationCombo(info.m_nOrientation);
    }
    FillListAndPageCombos();
    UpdateButtons();
}

void CDialogDocumentPageSetup::OnBnClickedbtneditpagelayout() {
    const int selected = m_lstLayouts.GetCurSel();
    if (selected < 0)
        return;
    CString description;
    m_lstLayouts.GetText(selected, description);
    CPageInfo* found = FindPageInfoByDescr(description);
    if (!found)
        return;
    // The search gives a pointer into the vector, so the difference is the position. A position
    // remains usable if the vector moves its elements while the editor is open, which a pointer
    // does not.
    const size_t index = static_cast<size_t>(found - m_PageLayouts.data());
    CPageInfo copy = *found;
    if (EditLayout(copy, false)) {
        SetPageTypeCombo(copy.m_nPaperKind);
        SetPageOrientationCombo(copy.m_nOrientation);
        // Stored in the old place, so the order of the list stays the same. The refill below then
        // shows the new description.
        m_PageLayouts[index] = copy;
    }
    FillListAndPageCombos();
    UpdateButtons();
}

void CDialogDocumentPageSetup::OnBnClickedbtnremovepagelayout() {
    const int selected = m_lstLayouts.GetCurSel();
    if (selected < 0)
        return;
    CString description;
    m_lstLayouts.GetText(selected, description);
    const CPageInfo* found = FindPageInfoByDescr(description);
    if (!found)
        return;
    // A copy is needed because erase_if shifts the elements while it compares. A reference into
    // the vector would soon show a different layout, and others would be removed in its place.
    const CPageInfo removed = *found;
    CString question;
    question.Format(PageSetupString(IDS_REMOVE_LAYOUT_QUESTION).GetString(), description.GetString());
    // Removes each layout that compares equal to the chosen one, not just the selected row.
    if (MessageBoxA(question, PageSetupString(IDS_DOCUMENT_PAGE_SETUP), MB_OKCANCEL) == IDOK)
        std::erase_if(m_PageLayouts, [&removed](const CPageInfo& info) { return info == removed; });
    FillListAndPageCombos();
    UpdateButtons();
}

// Copies the choices in the window to the manager: first the pages, then the layout type, then
// paper and orientation. The controls must still exist, so this has to run before the dialog is
// closed.
void CDialogDocumentPageSetup::SaveCurrentPageInfos() {
    const struct {
        CComboBox* combo;
        int position;
    } pages[] = {
        {&m_cmbMain, CPageInfoManager::ppCentered},
        {&m_cmbFront, CPageInfoManager::ppHeader},
        {&m_cmbLeft, CPageInfoManager::ppLeft},
        {&m_cmbRight, CPageInfoManager::ppRight},
    };
    for (const auto& page : pages) {
        const QWidget* widget = page.combo->GetSafeHwnd();
        // isHidden tells whether the combo itself was hidden, not whether the window is on the
        // screen. Skipping such combos keeps the manager's pages for positions that the layout
        // type does not use.
        if (!widget || widget->isHidden() || page.combo->GetCurSel() < 0)
            continue;
        const CPageInfo* found = FindPageInfoByDescr(SelectedText(*page.combo));
        // A description without a layout ends the method here, before the layout type and the fit
        // values are written.
        if (!found)
            return;
        m_PageInfoManager.SetPageAtPosition(page.position, *found);
    }
    SetupPageInfoManager();
    const int paper = SelectedPaperType();
    const int orientation = SelectedOrientation();
    // The two combos are empty for the layout from recognition. The manager's own values are then
    // passed back, so that -1 does not reach it.
    m_PageInfoManager.SetFitValues(paper >= 0 ? paper : m_PageInfoManager.GetFitPaperKind(),
                                   orientation >= 0 ? orientation : m_PageInfoManager.GetFitOrientation());
}

// Leaves the manager's type alone when the combo has no valid selection.
void CDialogDocumentPageSetup::SetupPageInfoManager() {
    if (const int layout = SelectedLayoutType(); layout >= 0)
        m_PageInfoManager.SetLayoutType(layout);
}

// The choices are read from the controls and the layouts are written before the base class closes
// the window.
void CDialogDocumentPageSetup::OnOK() {
    SaveCurrentPageInfos();
    Save();
    CDialog::OnOK();
}

void CDialogDocumentPageSetup::OnBnClickedApply() {
    SaveCurrentPageInfos();
    Save();
    // EndDialog closes the window without collecting values, so the check box for all parts is
    // read explicitly here. The result kEndApply lets the caller tell this from OK.
    UpdateData(true);
    EndDialog(kEndApply);
}

void CDialogDocumentPageSetup::OnBnClickedFormatScore() {
    // The command is posted and not sent, so it waits in the queue while the dialog closes.
    // Closing goes through cancel, so neither the choices nor the changes to the list are saved.
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->PostMessage(WM_COMMAND, kCmdFormatScore);
    CDialog::OnCancel();
}

// Closes with a result of its own and leaves the work to the caller. Nothing is saved on this way
// out.
void CDialogDocumentPageSetup::OnFitToPage() {
    EndDialog(kEndFitToPage);
}

// Goes through the dialog's own steps as a user would: choose centring, choose the orientation of
// the first page, press OK. The window must exist, and the manager needs recognised pages, as the
// entry for centring is offered only then. Centring hides the page combos, so OnOK passes on only
// the layout type, paper and orientation, besides saving the layouts.
int CDialogDocumentPageSetup::AutoCenterOnPage() {
    const CPageInfo first = m_PageInfoManager.GetPageTemplate(0);
    SetComboText(m_cmbLayoutType, LayoutTypeText(kCenterOnPage));
    // Called directly so that the paper and orientation combos are filled for the new type before
    // an orientation is looked for in them.
    OnCbnSelchangeDocumentLayout();
    // A page without an orientation is judged by its size: 1000 by 800 counts as landscape, and so
    // does a square one.
    bool landscape = true;
    if (first.m_nOrientation == CPageInfo::orPortrait)
        landscape = false;
    else if (first.m_nOrientation == CPageInfo::orNotSet)
        landscape = first.m_nWidth >= first.m_nHeight;
    SetComboText(m_cmbOrientation, OrientationText(landscape ? CPageInfo::orLandscape : CPageInfo::orPortrait));
    OnCbnSelchangecmbdocumentorientation();
    OnOK();
    return 1;
}

// ---- Look-ups

CPageInfo* CDialogDocumentPageSetup::FindPageInfoByDescr(const CString& description) {
    for (CPageInfo& info : m_PageLayouts)
        if (info.GetDescription() == description)
            return &info;
    return nullptr;
}

// Gives the entry count when no entry fits, and 0 when there is no combo. Callers have to compare
// the result with the count before they use it as an index.
int CDialogDocumentPageSetup::FindDescrByPageInfo(CComboBox* pCombo, const CPageInfo& info) {
    const int count = pCombo ? pCombo->GetCount() : 0;
    const CString description = info.GetDescription();
    for (int i = 0; i < count; ++i) {
        CString text;
        pCombo->GetLBText(i, text);
        if (text == description)
            return i;
    }
    return count;
}

// Selects the first entry when the text is not found, unlike SetPageTypeCombo, which then keeps
// the selection.
void CDialogDocumentPageSetup::SetComboText(CComboBox& combo, const CString& text) {
    if (combo.GetCount() == 0)
        return;
    const int found = combo.FindString(-1, text);
    combo.SetCurSel(found >= 0 ? found : 0);
}

void CDialogDocumentPageSetup::SetPageCombo(CComboBox* pCombo, const CPageInfo& info) {
    // An unknown page comes back as the entry count and is pulled down to the last entry: with
    // four entries, 4 becomes 3.
    if (pCombo && pCombo->GetCount() > 0)
        pCombo->SetCurSel(std::min(FindDescrByPageInfo(pCombo, info), pCombo->GetCount() - 1));
}

int CDialogDocumentPageSetup::FindPageOrientation() const {
    return m_PageInfoManager.GetFitOrientation();
}

// Finds the paper by comparing the document's page with the built-in page of the same position on
// each paper. Width and height must both be equal; a page of another size counts as custom, and so
// do the two recognition types, which have no such page.
int CDialogDocumentPageSetup::FindPageSize() const {
    int position = -1;
    int rows[3] = {};
    switch (m_PageInfoManager.GetLayoutType()) {
    case 3:
    case 4:
        position = CPageInfoManager::ppLeft;
        // Resource rows come in fours for each paper, in the order header, centred, left, right.
        // The left page is therefore at 2, then 2 + 4 = 6, then 10; the centred page below is one
        // row earlier in each group.
        rows[0] = 2, rows[1] = 6, rows[2] = 10;
        break;
    case 1:
    case 2:
        position = CPageInfoManager::ppCentered;
        rows[0] = 1, rows[1] = 5, rows[2] = 9;
        break;
    default:
        return CPageInfo::pkCustom;
    }
    const CPageInfo& page = m_PageInfoManager.GetPageAtPosition(position);
    const int papers[3] = {CPageInfo::pkA4, CPageInfo::pkLetter, CPageInfo::pkLegal};
    for (int i = 0; i < 3; ++i) {
        CPageInfo builtIn;
        // Read from the resources and not from m_PageLayouts, so the result does not depend on the
        // user's list or on whether it has been loaded.
        builtIn.LoadFromResources(rows[i]);
        if (builtIn.m_nWidth == page.m_nWidth && builtIn.m_nHeight == page.m_nHeight)
            return papers[i];
    }
    return CPageInfo::pkCustom;
}

} // namespace nv
