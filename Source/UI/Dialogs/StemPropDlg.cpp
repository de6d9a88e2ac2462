/*
 * Edits the properties of a note, its stem and its duration, with one tab for each articulation
 * that has a percentage. OnInitDialog reads the score objects into members and into m_Pages. A
 * single set of page controls is shared by all tabs: SetActualPage moves it into the chosen tab,
 * saves the members to the page being left and loads those of the new one. The slider and the
 * number follow each other through their handlers, with guards against signals caused by the
 * dialog's own writes. OnOK saves the open page and packs each page into a byte for the caller,
 * and also into the settings if that was asked for.
 */
#include "Source/UI/Dialogs/StemPropDlg.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/UI/Dialogs/FormWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace nv {

namespace {

constexpr CFormText StemText{"CStemPropDlg"};

// What each page kind shows and stores: the tab title, the three texts, the range, whether the percentage is
// shown above 100, and the stored default with its factory value.
struct CStemPageKind {
    unsigned title;
    unsigned info;
    unsigned dontUse;
    unsigned applyAll;
    int minimum;
    int maximum;
    // Added to the stored percentage for display and subtracted again in OnOK. With 100, a stored
    // 30 is shown as 130.
    int offset;
    // The id of the setting that holds the user's default as a value byte; the factory value below
    // is used when the setting is negative or there are no settings.
    unsigned setting;
    int factory;
};
// Indexed by page kind, so the rows must keep the order of the kind constants. After the offset is
// taken off, the upper limits are 90, 50, 90 and 100, all of which fit into the seven bits of a
// value byte.
constexpr CStemPageKind kStemPageKinds[CStemPropDlg::kMaxPages] = {
    {63010, 63014, 63015, 63016, 25, 90, 0, 1068, 50},
    {63011, 63017, 63018, 63019, 105, 150, 100, 1064, 30},
    {63012, 63020, 63021, 63022, 25, 90, 0, 1066, 50},
    {63013, 63023, 63024, 63025, 110, 200, 100, 1065, 15},
};
constexpr unsigned kTurnAccidentalsTitle = 52038;
constexpr unsigned kMordentAccidentalTitle = 52039;
// A value byte: bits 0-6 the percentage, bit 7 "Don't use".
constexpr unsigned char kDontUseBit = 0x80;
// For example, 0x9E has bit 7 set and 30 in the lower bits: a percentage of 30 that is not to be
// used.
constexpr unsigned char kPercentBits = 0x7F;

// May give null, so each caller tests the result and goes on without stored settings.
IPropertiesOwner* StemSettings() {
    return CGProperties::getInstance();
}

// The form "CStemPropDlg", built in code.
struct CStemPropForm {
    QGridLayout* gridLayout = nullptr;
    QLabel* labelDuration = nullptr;
    QComboBox* comboDuration = nullptr;
    QLabel* labelDots = nullptr;
    QComboBox* comboDots = nullptr;
    QLabel* labelHalfBeam = nullptr;
    QComboBox* comboHalfBeam = nullptr;
    QGroupBox* groupNoteHead = nullptr;
    QComboBox* comboNoteHead = nullptr;
    QCheckBox* checkAllSimilar = nullptr;
    QCheckBox* checkSelected = nullptr;
    QGroupBox* groupOrnament = nullptr;
    QLabel* labelUp = nullptr;
    QComboBox* comboUp = nullptr;
    QLabel* labelDown = nullptr;
    QComboBox* comboDown = nullptr;
    QTabWidget* tabWidget = nullptr;
    QWidget* pageContent = nullptr;
    QLabel* labelInfo = nullptr;
    QSlider* slider = nullptr;
    NVQtSpinBox* spinBox = nullptr;
    QLabel* labelPercent = nullptr;
    QCheckBox* checkDontUse = nullptr;
    QCheckBox* checkApplyAll = nullptr;
    QPushButton* buttonResetDefaults = nullptr;
    QPushButton* buttonBackToDefault = nullptr;
    QCheckBox* checkFutureFiles = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    static QComboBox* Combo(QWidget* parent, const char* name, std::initializer_list<const char*> rows) {
        auto* combo = NamedFormWidget(new QComboBox(parent), name);
        for (const char* row : rows)
            combo->addItem(StemText(row));
        return combo;
    }

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CStemPropDlg");
        gridLayout = new QGridLayout(dialog);
        labelDuration = NamedWidget(new QLabel(StemText("Duration:"), dialog), "labelDuration");
        // Row 0 is "Double" and the row number is the duration value minus one, as OnInitDialog
        // computes it. The last row, 8, is also the limit tested in OnOK.
        comboDuration =
            Combo(dialog, "comboDuration", {"Double", "Whole", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64", "1/128"});
        labelDots = NamedWidget(new QLabel(StemText("Dots:"), dialog), "labelDots");
        // The row number is the number of dots itself, from 0 to 6.
        comboDots = Combo(dialog, "comboDots", {"None", "1", "2", "3", "4", "5", "6"});
        labelHalfBeam = NamedWidget(new QLabel(StemText("Default half-beam direction:"), dialog), "labelHalfBeam");
        comboHalfBeam = Combo(dialog, "comboHalfBeam", {"Left beam", "Right beam"});
        groupNoteHead = NamedWidget(new QGroupBox(StemText("Note head type:"), dialog), "groupNoteHead");
        auto* headLayout = new QVBoxLayout(groupNoteHead);
        comboNoteHead = Combo(groupNoteHead, "comboNoteHead",
                              {"Default", "Full triangle", "Empty Triangle", "Full Diamond", "Empty Diamond", "X"});
        checkAllSimilar =
            NamedWidget(new QCheckBox(StemText("Apply to all similar note values"), groupNoteHead), "checkAllSimilar");
        checkSelected = NamedWidget(new QCheckBox(StemText("Apply to selected notes"), groupNoteHead), "checkSelected");
        headLayout->addWidget(comboNoteHead);
        headLayout->addWidget(checkAllSimilar);
        headLayout->addWidget(checkSelected);
        groupOrnament = NamedWidget(new QGroupBox(dialog), "groupOrnament");
        auto* ornamentLayout = new QGridLayout(groupOrnament);
        labelUp = NamedWidget(new QLabel(StemText("Up:"), groupOrnament), "labelUp");
        // The order of the rows here and in the other list is fixed by NumToAccid and AccidToNum:
        // 1 sharp, 2 flat, 3 natural.
        comboUp = Combo(groupOrnament, "comboUp", {"None", "Sharp", "Flat", "Natural"});
        labelDown = NamedWidget(new QLabel(StemText("Down:"), groupOrnament), "labelDown");
        comboDown = Combo(groupOrnament, "comboDown", {"None", "Sharp", "Flat", "Natural"});
        ornamentLayout->addWidget(labelUp, 0, 0);
        ornamentLayout->addWidget(comboUp, 0, 1);
        ornamentLayout->addWidget(labelDown, 1, 0);
        ornamentLayout->addWidget(comboDown, 1, 1);

        auto* left = new QVBoxLayout;
        for (QWidget* widget :
             std::initializer_list<QWidget*>{labelDuration, comboDuration, labelDots, comboDots, labelHalfBeam,
                                             comboHalfBeam, groupNoteHead, groupOrnament})
            left->addWidget(widget);
        left->addStretch(1);
        gridLayout->addLayout(left, 0, 0);

        // The code below finds this widget, "pageContent", "spinBox" and "groupOrnament" with
        // findChild, so renaming one of them here would make those lookups return null without an
        // error.
        tabWidget = NamedWidget(new QTabWidget(dialog), "tabWidget");
        tabWidget->setMinimumWidth(360);
        // Made as a child of the dialog and placed in no layout yet. SetActualPage puts it into
        // the tab that is being shown.
        pageContent = NamedWidget(new QWidget(dialog), "pageContent");
        auto* content = new QGridLayout(pageContent);
        labelInfo = NamedWidget(new QLabel(pageContent), "labelInfo");
        labelInfo->setWordWrap(true);
        slider = NamedWidget(new QSlider(Qt::Horizontal, pageContent), "slider");
        spinBox = NamedWidget(new NVQtSpinBox(pageContent), "spinBox");
        spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
        labelPercent = NamedWidget(new QLabel("%", pageContent), "labelPercent");
        checkDontUse = NamedWidget(new QCheckBox(StemText("Don't use"), pageContent), "checkDontUse");
        checkApplyAll = NamedWidget(new QCheckBox(StemText("Apply to all"), pageContent), "checkApplyAll");
        buttonResetDefaults =
            NamedWidget(new QPushButton(StemText("Reset defaults"), pageContent), "buttonResetDefaults");
        buttonBackToDefault =
            NamedWidget(new QPushButton(StemText("Back to default"), pageContent), "buttonBackToDefault");
        checkFutureFiles = NamedWidget(
            new QCheckBox(StemText("Apply these settings for all future files."), pageContent), "checkFutureFiles");
        content->addWidget(labelInfo, 0, 0, 1, 3);
        content->addWidget(slider, 1, 0);
        content->addWidget(spinBox, 1, 1);
        content->addWidget(labelPercent, 1, 2);
        content->addWidget(checkDontUse, 2, 0, 1, 3);
        content->addWidget(checkApplyAll, 3, 0, 1, 3);
        content->addWidget(buttonResetDefaults, 4, 0);
        content->addWidget(buttonBackToDefault, 4, 1, 1, 2);
        content->addWidget(checkFutureFiles, 5, 0, 1, 3);
        gridLayout->addWidget(tabWidget, 0, 1);

        buttonBox =
            NamedWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");
        buttonBox->setCenterButtons(true);
        gridLayout->addWidget(buttonBox, 1, 0, 1, 2);
        dialog->setWindowTitle(StemText("Properties"));
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CStemPropDlg, CDialog)

CStemPropDlg::CStemPropDlg(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    // The ids connect the widgets to the data exchange and to ShowItem and EnableItem. They are
    // given after the dialog is made, since the form's pointers are null before setupUi has run.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CStemPropForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        SetControlID(pUI->tabWidget, kIdTab, kKindTabs);
        SetControlID(pUI->labelInfo, kIdInfo, kKindStatic);
        SetControlID(pUI->slider, kIdSlider, kKindSlider);
        // The id goes to the line edit inside the spin box, not to the spin box itself; EnableItem
        // therefore has to step up to the parent.
        SetControlID(pUI->spinBox->GetRelatedLineEdit(), kIdValue, kKindEdit);
        SetControlID(pUI->labelPercent, kIdPercent, kKindStatic);
        SetControlID(pUI->checkDontUse, kIdDontUse, kKindCheckBox);
        SetControlID(pUI->checkApplyAll, kIdApplyAll, kKindCheckBox);
        SetControlID(pUI->checkFutureFiles, kIdFutureFiles, kKindCheckBox);
        SetControlID(pUI->buttonResetDefaults, kIdResetDefaults, kKindButton);
        SetControlID(pUI->buttonBackToDefault, kIdBackToDefault, kKindButton);
        SetControlID(pUI->comboNoteHead, kIdNoteHead, kKindComboBox);
        SetControlID(pUI->comboHalfBeam, kIdHalfBeam, kKindComboBox);
        SetControlID(pUI->comboDuration, kIdDuration, kKindComboBox);
        SetControlID(pUI->comboDots, kIdDots, kKindComboBox);
        SetControlID(pUI->comboUp, kIdUpAccid, kKindComboBox);
        SetControlID(pUI->comboDown, kIdDownAccid, kKindComboBox);
        SetControlID(pUI->checkAllSimilar, kIdAllSimilar, kKindCheckBox);
        SetControlID(pUI->checkSelected, kIdSelected, kKindCheckBox);
        SetControlID(pUI->groupNoteHead, kIdNoteHeadGroup, kKindGroupBox);
        SetControlID(pUI->labelHalfBeam, kIdHalfBeamLabel, kKindStatic);
        SetControlID(pUI->groupOrnament, kIdOrnamentGroup, kKindGroupBox);
        SetControlID(pUI->labelUp, kIdUpLabel, kKindStatic);
        SetControlID(pUI->labelDown, kIdDownLabel, kKindStatic);
        QObject::connect(pUI->tabWidget, &QTabWidget::currentChanged, this, [this] { OnTcnSelchangeTab2(); });
        // The value once the slider's action has moved it (the action signal comes before the move).
        QObject::connect(pUI->slider, &QSlider::valueChanged, this, [this](int) { OnHScroll(0, 0, nullptr); });
        // Fires for changes by code as well, so code that sets the spin box's range or value
        // blocks its signals first.
        QObject::connect(pUI->spinBox, &QSpinBox::valueChanged, this, [this](int value) { OnValueChanged(value); });
        QObject::connect(pUI->buttonBackToDefault, &QPushButton::clicked, this, [this] { OnBnClickedBackToDefault(); });
        QObject::connect(pUI->buttonResetDefaults, &QPushButton::clicked, this, [this] { OnBnClickedResetDefaults(); });
        // Uses clicked, which setChecked does not emit, so loading a page does not run the
        // handler.
        QObject::connect(pUI->checkDontUse, &QCheckBox::clicked, this, [this] { OnBnClickedDontuse(); });
        return pDialog;
    });
}

void CStemPropDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kIdInfo, m_strInfo);
    // Read as well as written. Writing can make the slider emit valueChanged, but OnHScroll then
    // finds the position equal to m_nSliderPos and returns.
    DDX_Slider(pDX, kIdSlider, m_nSliderPos);
    // The number follows the slider and is kept by its own handler: a half-typed number is never read back.
    if (!pDX->m_bSaveAndValidate) {
        DDX_Text(pDX, kIdValue, m_nValue);
        if (NVQtDialog* dialog = GetQtDialog())
            if (auto* spin = dialog->findChild<NVQtSpinBox*>("spinBox")) {
                // Without the blocker, setting the number would call OnValueChanged in the middle
                // of the exchange.
                const QSignalBlocker blocker(spin);
                spin->setValue(m_nValue);
            }
    }
    DDX_Check(pDX, kIdDontUse, m_bDontUse);
    DDX_Check(pDX, kIdApplyAll, m_bApplyAll);
    DDX_Check(pDX, kIdFutureFiles, m_bFutureFiles);
    DDX_CBIndex(pDX, kIdNoteHead, m_nNoteHead);
    DDX_CBIndex(pDX, kIdHalfBeam, m_nHalfBeam);
    DDX_CBIndex(pDX, kIdDuration, m_nDuration);
    DDX_CBIndex(pDX, kIdDots, m_nDots);
    // The group title goes one way only, from the member to the widget, and does not use a control
    // id.
    if (!pDX->m_bSaveAndValidate)
        if (NVQtDialog* dialog = GetQtDialog())
            if (auto* group = dialog->findChild<QGroupBox*>("groupOrnament"))
                group->setTitle(QString::fromUtf8(m_strOrnament.GetString()));
    DDX_CBIndex(pDX, kIdUpAccid, m_nUpAccid);
    DDX_CBIndex(pDX, kIdDownAccid, m_nDownAccid);
    DDX_Check(pDX, kIdAllSimilar, m_bAllSimilar);
    DDX_Check(pDX, kIdSelected, m_bSelected);
}

// Turns a row of the accidental lists into the stored value: sharp 128, flat 32, natural 8. Row 0
// and a missing selection of -1 both give 0, no accidental.
unsigned char CStemPropDlg::NumToAccid(int row) {
    switch (row) {
    case 1:
        return 128;
    case 2:
        return 32;
    case 3:
        return 8;
    default:
        return 0;
    }
}

// The inverse of NumToAccid, so 32 becomes row 2 and row 2 becomes 32 again. A value with no row
// is shown as "None".
int CStemPropDlg::AccidToNum(unsigned char accidental) {
    switch (accidental) {
    case 8:
        return 3;
    case 32:
        return 2;
    case 128:
        return 1;
    default:
        return 0;
    }
}

// Looks up one flag of the page with the given kind: column 0 is "Don't use", 1 "Apply to all", 2
// "future files". A missing page or another column gives 0. The flags of the open page are only
// current once SetActualPage has saved them, which OnOK does.
int CStemPropDlg::GetBoolValue(int kind, int column) const {
    for (int i = 0; i < std::min(m_nPageCount, static_cast<int>(kMaxPages)); ++i) {
        if (m_Pages[i].kind != kind)
            continue;
        switch (column) {
        case 0:
            return m_Pages[i].dontUse;
        case 1:
            return m_Pages[i].applyAll;
        case 2:
            return m_Pages[i].futureFiles;
        default:
            return 0;
        }
    }
    return 0;
}

// Like GetBoolValue, this sees the state last saved to the pages, not a box just ticked on the
// open one.
bool CStemPropDlg::ApplyAnyToAll() const {
    for (int i = 0; i < m_nPageCount; ++i)
        if (m_Pages[i].applyAll)
            return true;
    return false;
}

// The form's widgets are shown, enabled and named directly: a wrapper made for one would stand beside the
// framework's own bindings of the controls (a group box beside those inside it, a button beside its check).
void CStemPropDlg::ShowItem(int id, bool show) {
    // Does nothing when the dialog or the control does not exist.
    if (QWidget* item = GetQtDialog() ? ::nv::GetDlgItem(GetQtDialog(), id) : nullptr)
        item->setVisible(show);
}

void CStemPropDlg::SetButtonText(int id, const CString& text) {
    if (auto* button = qobject_cast<QAbstractButton*>(GetQtDialog() ? ::nv::GetDlgItem(GetQtDialog(), id) : nullptr))
        button->setText(QString::fromUtf8(text.GetString()));
}

void CStemPropDlg::EnableItem(int id, bool enable) {
    QWidget* item = GetQtDialog() ? ::nv::GetDlgItem(GetQtDialog(), id) : nullptr;
    if (!item)
        return;
    item->setEnabled(enable);
    // The number's edit sits inside the spin box the user sees.
    if (id == kIdValue)
        if (auto* spin = qobject_cast<NVQtSpinBox*>(item->parentWidget()))
            spin->setEnabled(enable);
}

// Tells whether the symbol has the articulation of this page kind. The flags are filled in
// OnInitDialog, which must happen before the start page is chosen.
bool CStemPropDlg::HasMark(int kind) const {
    switch (kind) {
    case kStaccato:
        return m_bHasStaccato != 0;
    case kTenuto:
        return m_bHasTenuto != 0;
    case kFermata:
        return m_bHasFermata != 0;
    case kAccent:
        return m_bHasAccent != 0;
    default:
        return false;
    }
}

// Unpacks a value byte into the next free page and adds its tab. With an offset of 100, the byte
// 0x9E becomes the value 130 with "Don't use" set. The entry and the tab are appended together, so
// a tab index is also an index into m_Pages. Calls beyond kMaxPages are ignored.
void CStemPropDlg::AddPage(int kind, unsigned char valueByte) {
    if (m_nPageCount >= kMaxPages)
        return;
    const CStemPageKind& info = kStemPageKinds[kind];
    CPage& page = m_Pages[m_nPageCount++];
    page.kind = kind;
    page.value = (valueByte & kPercentBits) + info.offset;
    page.minimum = info.minimum;
    page.maximum = info.maximum;
    page.dontUse = (valueByte & kDontUseBit) ? 1 : 0;
    page.applyAll = 0;
    page.futureFiles = 0;
    if (NVQtDialog* dialog = GetQtDialog())
        if (auto* tabs = dialog->findChild<QTabWidget*>("tabWidget")) {
            // The first tab added becomes current and emits currentChanged, which would run
            // SetActualPage before the remaining data is loaded.
            const QSignalBlocker blocker(tabs);
            auto* widget = new QWidget;
            widget->setObjectName(QString("page%1").arg(m_nPageCount - 1));
            tabs->addTab(widget, QString::fromUtf8(CString::LoadString_(info.title).GetString()));
        }
}

bool CStemPropDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_nPageCount = 0;
    // No page is open yet, so the first SetActualPage has nothing to save and cannot overwrite a
    // page with initial control values.
    m_nCurPage = -1;
    // Each of the three score objects may be null; the controls or the page that depend on it are
    // then hidden or not added.
    if (!m_pNote) {
        for (int id : {kIdNoteHead, kIdNoteHeadGroup, kIdAllSimilar, kIdSelected})
            ShowItem(id, false);
    } else if (m_pNote->IsChunkSelected()) {
        // A note that is part of the selection starts with "Apply to selected notes" ticked; for
        // an unselected note the box is disabled.
        m_bSelected = 1;
    } else {
        EnableItem(kIdSelected, false);
    }
    if (m_pStem) {
        // Only eighths and shorter values can carry a beam. The direction list is enabled for a
        // beamed stem, disabled for an unbeamed one, and hidden for longer values.
        if (m_pStem->GetDuration() >= ENF_DURATION_EIGHTH) {
            m_bBeamed = m_pStem->IsBeamed() ? 1 : 0;
            EnableItem(kIdHalfBeam, m_bBeamed != 0);
        } else {
            ShowItem(kIdHalfBeam, false);
            ShowItem(kIdHalfBeamLabel, false);
        }
        const CStemArticulation& articulation = m_pStem->GetArticulation();
        // The first ornament found decides what is shown: a mordent keeps only the upper
        // accidental, an inverted mordent only the lower, a turn both, and without an ornament the
        // whole group disappears.
        if (articulation.Get(CStemArticulation::kMordent)) {
            m_strOrnament = CString::LoadString_(kMordentAccidentalTitle);
            ShowItem(kIdDownLabel, false);
            ShowItem(kIdDownAccid, false);
        } else if (articulation.Get(CStemArticulation::kInvertedMordent)) {
            m_strOrnament = CString::LoadString_(kMordentAccidentalTitle);
            ShowItem(kIdUpLabel, false);
            ShowItem(kIdUpAccid, false);
        } else if (articulation.Get(CStemArticulation::kTurn)) {
            m_strOrnament = CString::LoadString_(kTurnAccidentalsTitle);
        } else {
            for (int id : {kIdOrnamentGroup, kIdUpLabel, kIdUpAccid, kIdDownLabel, kIdDownAccid})
                ShowItem(id, false);
        }
        m_nUpAccid = AccidToNum(static_cast<unsigned char>(articulation.Get(CStemArticulation::kOrnamentAbove)));
        m_nDownAccid = AccidToNum(static_cast<unsigned char>(articulation.Get(CStemArticulation::kOrnamentBelow)));
        m_bHasStaccato = articulation.Get(CStemArticulation::kStaccato) != 0;
        m_nStaccato = static_cast<unsigned char>(articulation.Get(CStemArticulation::kStaccatoLength));
        // The three stem pages are added even when the articulation is absent; SetActualPage then
        // shows them with their controls disabled. The order of the AddPage calls is the order of
        // the tabs.
        AddPage(kStaccato, m_nStaccato);
        m_bHasTenuto = articulation.Get(CStemArticulation::kTenuto) != 0;
        m_nTenuto = static_cast<unsigned char>(articulation.Get(CStemArticulation::kTenutoLength));
        AddPage(kTenuto, m_nTenuto);
        // Both kinds of accent share one page and one strength.
        m_bHasAccent =
            articulation.Get(CStemArticulation::kAccent) != 0 || articulation.Get(CStemArticulation::kSoftAccent) != 0;
        m_nAccent = static_cast<unsigned char>(articulation.Get(CStemArticulation::kAccentStrength));
        AddPage(kAccent, m_nAccent);
    } else {
        for (int id :
             {kIdHalfBeam, kIdHalfBeamLabel, kIdOrnamentGroup, kIdUpLabel, kIdUpAccid, kIdDownLabel, kIdDownAccid})
            ShowItem(id, false);
    }
    if (m_pDuration) {
        m_bHasFermata = m_pDuration->GetFermata() != 0;
        m_nFermata = m_pDuration->GetFermataValue();
        // Durations start at 1 and list rows at 0. A duration of 0 gives -1, which is handled
        // below as having no row.
        m_nDuration = static_cast<int>(m_pDuration->GetDuration()) - 1;
        m_nDots = m_pDuration->GetDots();
        AddPage(kFermata, m_nFermata);
    }
    // Kept so that OnOK can restore them if a list is left without a selection.
    m_nOpenedDuration = m_nDuration;
    m_nOpenedDots = m_nDots;
    // Opens on the first tab whose articulation is present, or on the first tab if none is.
    int start = 0;
    for (int i = 0; i < m_nPageCount; ++i)
        if (HasMark(m_Pages[i].kind)) {
            start = i;
            break;
        }
    // Has to come before SetActualPage, which begins by reading the controls: otherwise their
    // initial states would replace the members loaded above.
    UpdateData(false);
    // A value or a dot count the lists have no row for shows no row, rather than the first one.
    for (int id : {kIdDuration, kIdDots}) {
        const int value = id == kIdDuration ? m_nDuration : m_nDots;
        auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(id));
        // The empty selection lasts, because SetActualPage reads it as -1 and writes the same -1
        // back.
        if (combo && (value < 0 || value >= combo->GetCount()))
            combo->SetCurSel(-1);
    }
    if (NVQtDialog* dialog = GetQtDialog())
        if (auto* tabs = dialog->findChild<QTabWidget*>("tabWidget")) {
            // The page is opened by the explicit call below, so the tab change must not open it as
            // well.
            const QSignalBlocker blocker(tabs);
            tabs->setCurrentIndex(start);
        }
    SetActualPage(m_nPageCount > 0 ? start : -1);
    return true;
}

// Closes the current page and opens the given one. With -1 it only saves the current page and
// disables the page controls, which is how OnOK uses it.
void CStemPropDlg::SetActualPage(int page) {
    NVQtDialog* dialog = GetQtDialog();
    auto* tabs = dialog ? dialog->findChild<QTabWidget*>("tabWidget") : nullptr;
    auto* content = dialog ? dialog->findChild<QWidget*>("pageContent") : nullptr;
    if (tabs && content && page >= 0 && page < tabs->count()) {
        QWidget* widget = tabs->widget(page);
        QLayout* layout = widget->layout();
        if (!layout)
            layout = new QVBoxLayout(widget);
        // Adding the shared content to this layout takes it out of the previous tab. A widget can
        // become hidden when its parent changes, so it is shown explicitly.
        layout->addWidget(content);
        content->show();
    }
    // The check boxes must be read before they are saved to the page being left. The number is not
    // read here: m_nValue is kept up to date by the slider and spin box handlers.
    UpdateData(true);
    if (m_nCurPage >= 0 && m_nCurPage < m_nPageCount) {
        CPage& current = m_Pages[m_nCurPage];
        current.value = m_nValue;
        current.dontUse = m_bDontUse ? 1 : 0;
        current.applyAll = m_bApplyAll ? 1 : 0;
        current.futureFiles = m_bFutureFiles ? 1 : 0;
    }
    // Set before UpdateControlVaribles, which loads the page that m_nCurPage names.
    m_nCurPage = page;
    bool enabled = false;
    if (page >= 0 && page < m_nPageCount) {
        const CStemPageKind& info = kStemPageKinds[m_Pages[page].kind];
        m_strInfo = CString::LoadString_(info.info);
        SetButtonText(kIdDontUse, CString::LoadString_(info.dontUse));
        SetButtonText(kIdApplyAll, CString::LoadString_(info.applyAll));
        enabled = HasMark(m_Pages[page].kind);
        UpdateControlVaribles();
    }
    // This overrides what UpdateControlVaribles did to the slider and the number, so DisableItems
    // is called again afterwards to respect "Don't use". If the articulation is absent, everything
    // stays disabled.
    EnableAllControlls(enabled ? 1 : 0);
    if (enabled)
        DisableItems();
    UpdateData(false);
}

// Copies the current page into the members behind the controls and sets the ranges; the caller
// still has to write the controls.
void CStemPropDlg::UpdateControlVaribles() {
    if (m_nCurPage < 0 || m_nCurPage >= m_nPageCount)
        return;
    const CPage& page = m_Pages[m_nCurPage];
    if (auto* slider = dynamic_cast<CSliderCtrl*>(GetDlgItem(kIdSlider)))
        slider->SetRange(page.minimum, page.maximum);
    if (NVQtDialog* dialog = GetQtDialog())
        if (auto* spin = dialog->findChild<NVQtSpinBox*>("spinBox")) {
            const QSignalBlocker blocker(spin);
            spin->setRange(page.minimum, page.maximum);
        }
    // The slider shows the value itself on every page, the fermata's too: moving it right always raises the
    // number beside it.
    m_nValue = page.value;
    m_nSliderPos = page.value;
    m_bDontUse = page.dontUse;
    m_bApplyAll = page.applyAll;
    m_bFutureFiles = page.futureFiles;
    DisableItems();
}

void CStemPropDlg::EnableAllControlls(int enable) {
    for (int id : {kIdValue, kIdPercent, kIdInfo, kIdDontUse, kIdApplyAll, kIdFutureFiles, kIdBackToDefault,
                   kIdResetDefaults, kIdSlider})
        EnableItem(id, enable != 0);
}

// Also enables: the slider, the number and the percent sign follow m_bDontUse in both directions,
// so the member must be current.
void CStemPropDlg::DisableItems() {
    for (int id : {kIdSlider, kIdValue, kIdPercent})
        EnableItem(id, m_bDontUse == 0);
}

void CStemPropDlg::UpdateSliderValue() {
    // The position and the number are always set as a pair, so that OnHScroll and OnValueChanged
    // recognise a value written by the dialog itself.
    if (auto* slider = dynamic_cast<CSliderCtrl*>(GetDlgItem(kIdSlider)))
        m_nSliderPos = m_nValue = slider->GetPos();
    UpdateData(false);
}

void CStemPropDlg::OnTcnSelchangeTab2() {
    NVQtDialog* dialog = GetQtDialog();
    auto* tabs = dialog ? dialog->findChild<QTabWidget*>("tabWidget") : nullptr;
    if (tabs)
        SetActualPage(tabs->currentIndex());
}

void CStemPropDlg::OnHScroll(unsigned, unsigned, CScrollBar*) {
    // Only a move to another place is the user's; the checks keep what the user set on them.
    auto* slider = dynamic_cast<CSliderCtrl*>(GetDlgItem(kIdSlider));
    if (!slider || slider->GetPos() == m_nSliderPos)
        return;
    // Writing the controls covers the check boxes and lists too, so they are read first; otherwise
    // choices made since the last exchange would be lost.
    UpdateData(true);
    UpdateSliderValue();
}

void CStemPropDlg::OnValueChanged(int value) {
    NVQtDialog* dialog = GetQtDialog();
    auto* spin = dialog ? dialog->findChild<NVQtSpinBox*>("spinBox") : nullptr;
    auto* slider = dynamic_cast<CSliderCtrl*>(GetDlgItem(kIdSlider));
    // A spin box reinterpreting the number it shows (when it loses the focus) changes nothing.
    if (!spin || !slider || value == m_nValue)
        return;
    const QSignalBlocker blocker(spin);
    UpdateData(true);
    // The controls are read before this move, since reading would otherwise take the new position
    // early. The number is then taken from the slider, which limits it to the range of the page.
    slider->SetPos(value);
    m_nSliderPos = m_nValue = slider->GetPos();
    UpdateData(false);
}

// Replaces the value and "Don't use" of the open page with the stored default. The other two boxes
// are saved to the page first, because UpdateControlVaribles reloads all of them from there.
void CStemPropDlg::OnBnClickedBackToDefault() {
    if (m_nCurPage < 0 || m_nCurPage >= m_nPageCount)
        return;
    UpdateData(true);
    CPage& page = m_Pages[m_nCurPage];
    page.applyAll = m_bApplyAll ? 1 : 0;
    page.futureFiles = m_bFutureFiles ? 1 : 0;
    const CStemPageKind& info = kStemPageKinds[page.kind];
    IPropertiesOwner* settings = StemSettings();
    const int stored = settings ? settings->GetHiddenPropertyValue_int(info.setting) : -1;
    // A negative setting, or no settings at all, selects the factory value. With an offset of 100,
    // a factory value of 15 is shown as 115.
    const int byte = stored < 0 ? info.factory : stored & 0xFF;
    page.value = (byte & kPercentBits) + info.offset;
    page.dontUse = (byte & kDontUseBit) ? 1 : 0;
    UpdateControlVaribles();
    UpdateData(false);
}

// Puts the factory value into the setting at once, so Cancel does not undo it. The open page keeps
// its value; "Back to default" then picks up the new one.
void CStemPropDlg::OnBnClickedResetDefaults() {
    if (m_nCurPage < 0 || m_nCurPage >= m_nPageCount)
        return;
    const CStemPageKind& info = kStemPageKinds[m_Pages[m_nCurPage].kind];
    if (IPropertiesOwner* settings = StemSettings())
        settings->SetHiddenPropertyValue_int(info.setting, info.factory);
}

void CStemPropDlg::OnBnClickedDontuse() {
    // Refreshes m_bDontUse, on which DisableItems depends.
    UpdateData(true);
    DisableItems();
}

void CStemPropDlg::OnOK() {
    // Saves the open page into m_Pages, so the loop below sees the latest changes; it must come
    // first.
    SetActualPage(-1);
    for (int i = 0; i < m_nPageCount; ++i) {
        const CPage& page = m_Pages[i];
        const CStemPageKind& info = kStemPageKinds[page.kind];
        // Takes off the offset and keeps the result within seven bits, so it cannot reach the
        // "Don't use" bit: 130 becomes 30, and with the flag the byte is 0x9E. A page that was
        // never opened gives back the byte it was made from.
        const int percent = std::clamp(page.value - info.offset, 0, static_cast<int>(kPercentBits));
        const auto byte = static_cast<unsigned char>(percent | (page.dontUse ? kDontUseBit : 0));
        switch (page.kind) {
        case kStaccato:
            m_nStaccato = byte;
            break;
        case kTenuto:
            m_nTenuto = byte;
            break;
        case kFermata:
            m_nFermata = byte;
            break;
        default:
            m_nAccent = byte;
            break;
        }
        // The whole byte is stored, "Don't use" included, so that choice becomes part of the
        // default as well.
        if (page.futureFiles)
            if (IPropertiesOwner* settings = StemSettings())
                settings->SetHiddenPropertyValue_int(info.setting, byte);
    }
    CDialog::OnOK();
    // A list left without a row says nothing about the symbol: it keeps what it had.
    if (m_nDuration < 0 || m_nDuration > 8)
        m_nDuration = m_nOpenedDuration;
    if (m_nDots < 0 || m_nDots > 6)
        m_nDots = m_nOpenedDots;
}

} // namespace nv
