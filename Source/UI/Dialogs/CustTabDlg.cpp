/*
 * Lets the user set the string count and the pitch of each string of a tablature tuning, with
 * m_Data as the record behind the controls. DoDataExchange moves values both ways, so a handler
 * that reads the user's choice starts with UpdateData(true) and one that has changed m_Data calls
 * UpdateData(false). OnInitDialog fills the lists and loads the stored tunings before it sets
 * m_bInitialized, which lets the string count handler work. A change in a string list only starts
 * a timer, and the timer looks up the name of the tuning.
 */
#include "Source/UI/Dialogs/CustTabDlg.h"

#include "Source/MIDI/MidiNote.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/UI/Dialogs/TemplateDlgs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace nv {

namespace {

// Strings per column. The layout has two columns of lists, so twice this number has to cover
// kMaxStrings; a further string would share a grid cell with an earlier one.
constexpr int kRows = 10;

constexpr CFormText CustTabText{"CCustTabDlg"};

// The form "CCustTabDlg": the number of strings and the template buttons above two columns of ten string lists.
struct CCustTabForm {
    QGridLayout* gridLayout = nullptr;
    QLabel* static0 = nullptr;
    NVQtSpinBox* numStringsUpdown = nullptr;
    QPushButton* loadTemplate = nullptr;
    QLabel* name = nullptr;
    QPushButton* saveAsTemplate = nullptr;
    QLabel* stcString[CCustTabDlgData::kMaxStrings] = {};
    QComboBox* cmbString[CCustTabDlgData::kMaxStrings] = {};
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        dialog->setObjectName("CCustTabDlg");
        dialog->resize(387, 385);
        gridLayout = NamedFormWidget(new QGridLayout(dialog), "gridLayout");
        static0 = NamedFormWidget(new QLabel(dialog), "static0");
        gridLayout->addWidget(static0, 0, 0, 1, 2);
        numStringsUpdown = NamedFormWidget(new NVQtSpinBox(dialog), "numStringsUpdown");
        numStringsUpdown->setRange(1, CCustTabDlgData::kMaxStrings);
        gridLayout->addWidget(numStringsUpdown, 0, 2, 1, 2);
        loadTemplate = NamedFormWidget(new QPushButton(dialog), "loadTemplate");
        gridLayout->addWidget(loadTemplate, 0, 4);
        name = NamedFormWidget(new QLabel(dialog), "name");
        gridLayout->addWidget(name, 1, 1, 1, 3);
        saveAsTemplate = NamedFormWidget(new QPushButton(dialog), "saveAsTemplate");
        gridLayout->addWidget(saveAsTemplate, 1, 4);
        for (int i = 0; i < CCustTabDlgData::kMaxStrings; ++i) {
            // Rows 0 and 1 hold the count, the name and the template buttons. String 13 has i =
            // 12, which gives row 4 and column 2 for its label and column 3 for its list.
            const int row = 2 + i % kRows;
            const int column = i < kRows ? 0 : 2;
            stcString[i] = new QLabel(QString::number(i + 1), dialog);
            stcString[i]->setObjectName(QStringLiteral("stcString%1").arg(i + 1));
            stcString[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            cmbString[i] = new QComboBox(dialog);
            cmbString[i]->setObjectName(QStringLiteral("cmbString%1").arg(i + 1));
            // A hidden string keeps its place, so that hiding strings does not move the others.
            for (QWidget* widget : {static_cast<QWidget*>(stcString[i]), static_cast<QWidget*>(cmbString[i])}) {
                QSizePolicy policy = widget->sizePolicy();
                policy.setRetainSizeWhenHidden(true);
                widget->setSizePolicy(policy);
            }
            gridLayout->addWidget(stcString[i], row, column);
            gridLayout->addWidget(cmbString[i], row, column + 1);
        }
        buttonBox =
            NamedFormWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");
        buttonBox->setOrientation(Qt::Vertical);
        // Five rows from row 7 end at row 11, the row of strings 10 and 20, so the buttons line up
        // with the bottom of the lists.
        gridLayout->addWidget(buttonBox, 7, 4, 5, 1, Qt::AlignBottom);
        dialog->setWindowTitle(CustTabText("Custom tabulature"));
        static0->setText(CustTabText("Number of Strings"));
        loadTemplate->setText(CustTabText("Load template"));
        name->setText(CustTabText("Text"));
        saveAsTemplate->setText(CustTabText("Save as template"));
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CCustTabDlg, CDialog)

CCustTabDlg::CCustTabDlg(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CCustTabForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        SetControlID(pUI->numStringsUpdown, kIdNumStringsSpin, kKindSpin);
        // The spin box answers to two ids: its line edit is the field that DDX_Text reads the
        // count from, the box itself is what m_spinNumStrings attaches to.
        SetControlID(pUI->numStringsUpdown->GetRelatedLineEdit(), kIdNumStrings, kKindEdit);
        SetControlID(pUI->loadTemplate, kIdLoadTemplate, kKindButton);
        SetControlID(pUI->saveAsTemplate, kIdSaveAsTemplate, kKindButton);
        SetControlID(pUI->name, kIdName, kKindStatic);
        for (int i = 0; i < CCustTabDlgData::kMaxStrings; ++i) {
            // Ids run on from the first one, string 1 having 12101 and string 20 having 12120.
            // DoDataExchange relies on the same sum.
            SetControlID(pUI->cmbString[i], kIdFirstString + i, kKindComboBox);
            SetControlID(pUI->stcString[i], kIdFirstStringLabel + i, kKindStatic);
            // One handler serves every list, because it reads all the controls again and does not
            // need to know which one changed.
            QObject::connect(pUI->cmbString[i], &QComboBox::currentIndexChanged, pDialog,
                             [this] { OnCbnSelchangeCmbString1(); });
        }
        QObject::connect(pUI->numStringsUpdown, &QSpinBox::valueChanged, pDialog, [this] { OnEnChangeNumStrings(); });
        QObject::connect(pUI->loadTemplate, &QPushButton::clicked, pDialog, [this] { OnBnClickedLoadTemplate(); });
        QObject::connect(pUI->saveAsTemplate, &QPushButton::clicked, pDialog, [this] { OnBnClickedSaveAsTemplate(); });
        return pDialog;
    });
}

void CCustTabDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // The lists are exchanged before the count. A change notice raised by writing the count would
    // then find the new pitches already in the lists when its handler reads them back.
    for (int i = 0; i < CCustTabDlgData::kMaxStrings; ++i) {
        DDX_Control(pDX, kIdFirstString + i, m_cmbString[i]);
        // The lists run from note 127 down to note 0.
        int index = 127 - m_Data.m_anPitch[i];
        DDX_CBIndex(pDX, kIdFirstString + i, index);
        // A list without a selection gives index -1, and 127 + 1 is clamped to pitch 127. Reading
        // the controls before the lists are filled would therefore overwrite the tuning.
        if (pDX->m_bSaveAndValidate)
            m_Data.m_anPitch[i] = std::clamp(127 - index, 0, 127);
        DDX_Control(pDX, kIdFirstStringLabel + i, m_stcString[i]);
    }
    DDX_Text(pDX, kIdNumStrings, m_Data.m_nNumStrings);
    DDX_Control(pDX, kIdNumStringsSpin, m_spinNumStrings);
    DDX_Control(pDX, kIdName, m_stcName);
}

bool CCustTabDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_spinNumStrings.SetBuddy(GetDlgItem(kIdNumStrings));
    // The entries must go in from 127 down to 0, the order on which the index arithmetic of
    // DoDataExchange rests. The pitches can only be selected afterwards, by the UpdateData(false)
    // in UpdateVisibility.
    for (CComboBox& list : m_cmbString) {
        list.ResetContent();
        for (int note = 127; note >= 0; --note)
            list.AddString(CMidiNote::GetReadableNote(note));
    }
    m_spinNumStrings.SetRange32(1, CCustTabDlgData::kMaxStrings);
    m_Templates.Load();
    UpdateVisibility();
    UpdateName();
    // Set last, so that a count change raised during the set-up does not read half-filled controls
    // into m_Data.
    m_bInitialized = true;
    return true;
}

void CCustTabDlg::UpdateVisibility() {
    // The count comes from the caller's record; the controls only know 1 to 20 strings.
    m_Data.m_nNumStrings = std::clamp(m_Data.m_nNumStrings, 1, int(CCustTabDlgData::kMaxStrings));
    for (int i = 0; i < CCustTabDlgData::kMaxStrings; ++i) {
        const int show = i < m_Data.m_nNumStrings ? SW_SHOW : SW_HIDE;
        m_cmbString[i].ShowWindow(show);
        m_stcString[i].ShowWindow(show);
    }
    // Writes the clamped count and all the pitches back, hidden strings included. Callers must
    // have collected the user's choices first, or they are overwritten here.
    UpdateData(false);
}

void CCustTabDlg::UpdateName() {
    const int count = std::clamp(m_Data.m_nNumStrings, 1, int(CCustTabDlgData::kMaxStrings));
    // An unknown tuning gives an empty name, which clears the label.
    m_stcName.SetWindowText(m_Templates.FindByTuning(count, m_Data.m_anPitch).c_str());
}

void CCustTabDlg::OnEnChangeNumStrings() {
    if (!m_bInitialized)
        return;
    // Collects list choices whose timer has not run yet, before UpdateVisibility writes m_Data to
    // the lists.
    UpdateData(true);
    UpdateVisibility();
    UpdateName();
}

void CCustTabDlg::OnCbnSelchangeCmbString1() {
    // Setting a running timer again restarts it, so a burst of changes, such as scrolling through
    // a list, leads to one look-up after 200 ms of rest.
    SetTimer(kNameTimer, kNameDelayMs);
}

void CCustTabDlg::OnTimer(std::uintptr_t nIDEvent) {
    if (nIDEvent == kNameTimer) {
        // A timer repeats until it is killed; this one is meant to fire once for each burst.
        KillTimer(kNameTimer);
        UpdateData(true);
        UpdateName();
    }
    CDialog::OnTimer(nIDEvent);
}

void CCustTabDlg::OnBnClickedLoadTemplate() {
    CCustTabLoadTemplateDlg dialog(this);
    if (dialog.DoModal() != IDOK || dialog.m_strTemplate.IsEmpty())
        return;
    // The entry belongs to the map inside the local dialog, so its values are copied before that
    // dialog goes out of scope.
    const CCustTabTemplate* entry = dialog.m_Templates.Find(dialog.m_strTemplate.GetString());
    if (entry == nullptr)
        return;
    m_Data.m_nNumStrings = entry->m_nNumStrings;
    // A template of six pitches replaces slots 0 to 5 and leaves the others as they were. They
    // show up again when the user raises the count.
    const size_t copied = std::min<size_t>(entry->m_anPitches.size(), CCustTabDlgData::kMaxStrings);
    std::copy_n(entry->m_anPitches.begin(), copied, m_Data.m_anPitch);
    UpdateData(false);
    UpdateVisibility();
    UpdateName();
}

void CCustTabDlg::OnBnClickedSaveAsTemplate() {
    // A pitch chosen less than 200 ms ago is still only in its list, and SetTemplate reads m_Data.
    UpdateData(true);
    CCustTabSaveTemplateDlg dialog(this);
    if (dialog.DoModal() == IDOK && !dialog.m_strTemplate.IsEmpty()) {
        // Saving rewrites the whole user file, so the entries are read anew just before; writing
        // m_Templates would lose what was stored since it was loaded.
        CCustTabTemplates fresh;
        fresh.Load();
        fresh.SetTemplate(dialog.m_strTemplate.GetString(), m_Data.m_nNumStrings, m_Data.m_anPitch);
        fresh.Save();
    }
    // Runs after a cancel too, so that later name look-ups use what the file holds now.
    m_Templates.Load();
}

void CCustTabDlg::OnOK() {
    // Closes the count handler before the dialog is taken down, so that a late change notice does
    // not touch m_Data.
    m_bInitialized = false;
    CDialog::OnOK();
}

void CCustTabDlg::OnCancel() {
    m_bInitialized = false;
    CDialog::OnCancel();
}

} // namespace nv
