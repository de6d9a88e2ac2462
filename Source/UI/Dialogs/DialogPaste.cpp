/*
 * Lets the user choose how a paste treats the bars already there (insert, merge or replace) and,
 * for an insert, which side of the barline it goes on. The form is built in code, its buttons are
 * given numeric control ids, and from then on the dialog reads and sets them through those ids.
 * OnInitDialog loads the clipboard's current options into the buttons. After that each toggle runs
 * a handler that writes the new choice straight into the clipboard's data, without waiting for OK.
 * The handlers accept a null clipboard and then change the form only.
 */
#include "Source/UI/Dialogs/DialogPaste.h"

#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/UI/Clipboard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QRadioButton>
#include <QSpacerItem>

namespace nv {

namespace {

constexpr CFormText PasteText{"CDialogPaste"};

// The form "CDialogPaste", built in code.
struct CDialogPasteForm {
    // Filled by setupUi and null until it has run. The widgets and layout are created with the
    // dialog as parent, so Qt deletes them with it.
    QGridLayout* gridLayout = nullptr;
    QRadioButton* radioButtonMerge = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QRadioButton* radioButtonInsert = nullptr;
    QRadioButton* radioButtonPasteBefore = nullptr;
    QRadioButton* radioButtonPasteAfter = nullptr;
    QRadioButton* radioButtonReplace = nullptr;
    QCheckBox* checkBoxShowBefore = nullptr;
    QButtonGroup* buttonGroup = nullptr;
    QButtonGroup* buttonGroup_2 = nullptr;

    // Lays the form out in three columns: the main choices span columns 0 and 1, and column 2
    // holds the OK and Cancel box.
    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CDialogPaste");
        dialog->resize(405, 206);
        gridLayout = NamedFormWidget(new QGridLayout(dialog), "gridLayout");
        const auto radio = [dialog](const char* name) {
            auto* button = NamedFormWidget(new QRadioButton(dialog), name);
            return button;
        };
        radioButtonMerge = radio("radioButtonMerge");
        gridLayout->addWidget(radioButtonMerge, 0, 0, 1, 2);
        buttonBox =
            NamedFormWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");
        buttonBox->setOrientation(Qt::Vertical);
        gridLayout->addWidget(buttonBox, 0, 2, 2, 1);
        radioButtonInsert = radio("radioButtonInsert");
        gridLayout->addWidget(radioButtonInsert, 1, 0, 1, 2);
        // A fixed spacer of 20 pixels in column 0 pushes the side button into column 1, so it
        // appears indented beneath Insert, the mode it belongs to. Row 3 does the same.
        gridLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 2, 0);
        radioButtonPasteBefore = radio("radioButtonPasteBefore");
        gridLayout->addWidget(radioButtonPasteBefore, 2, 1);
        gridLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 3, 0);
        radioButtonPasteAfter = radio("radioButtonPasteAfter");
        gridLayout->addWidget(radioButtonPasteAfter, 3, 1);
        radioButtonReplace = radio("radioButtonReplace");
        gridLayout->addWidget(radioButtonReplace, 4, 0, 1, 2);
        checkBoxShowBefore = NamedFormWidget(new QCheckBox(dialog), "checkBoxShowBefore");
        gridLayout->addWidget(checkBoxShowBefore, 5, 0, 1, 2);

        // Radio buttons with the same parent exclude one another by default. The two groups keep
        // mode and side apart, so picking a side does not clear the chosen mode.
        buttonGroup = NamedFormWidget(new QButtonGroup(dialog), "buttonGroup");
        buttonGroup->addButton(radioButtonReplace);
        buttonGroup->addButton(radioButtonInsert);
        buttonGroup->addButton(radioButtonMerge);
        buttonGroup_2 = NamedFormWidget(new QButtonGroup(dialog), "buttonGroup_2");
        buttonGroup_2->addButton(radioButtonPasteAfter);
        buttonGroup_2->addButton(radioButtonPasteBefore);

        dialog->setWindowTitle(PasteText("Paste options dialog"));
        radioButtonMerge->setText(PasteText("Merge with existing bars"));
        radioButtonInsert->setText(PasteText("Insert new bars"));
        radioButtonPasteBefore->setText(PasteText("Paste before the barline"));
        radioButtonPasteAfter->setText(PasteText("Paste after barline"));
        radioButtonReplace->setText(PasteText("Replace existing bars"));
        checkBoxShowBefore->setText(PasteText("Show this dialog before each paste"));
    }
};

} // namespace

// The map names the same handlers as the Qt connections in the constructor. They read the state of
// the buttons rather than flip it, so a repeated call stores the same values again.
BEGIN_MESSAGE_MAP(CDialogPaste, CDialog)
ON_COMMAND(CDialogPaste::kIdShowBefore, &CDialogPaste::OnBnClickedChkshow)
ON_COMMAND(CDialogPaste::kIdPasteBefore, &CDialogPaste::OnPasteBefore)
ON_COMMAND(CDialogPaste::kIdPasteAfter, &CDialogPaste::OnPasteAfter)
ON_COMMAND(CDialogPaste::kIdInsert, &CDialogPaste::OnPasteInsert)
ON_COMMAND(CDialogPaste::kIdMerge, &CDialogPaste::OnPasteMerge)
ON_COMMAND(CDialogPaste::kIdReplace, &CDialogPaste::OnPasteReplace)
END_MESSAGE_MAP()

CDialogPaste::CDialogPaste(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CDialogPasteForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        SetControlID(pUI->checkBoxShowBefore, kIdShowBefore, kKindCheckBox);
        SetControlID(pUI->radioButtonPasteBefore, kIdPasteBefore, kKindRadioButton);
        SetControlID(pUI->radioButtonPasteAfter, kIdPasteAfter, kKindRadioButton);
        SetControlID(pUI->radioButtonInsert, kIdInsert, kKindRadioButton);
        SetControlID(pUI->radioButtonMerge, kIdMerge, kKindRadioButton);
        SetControlID(pUI->radioButtonReplace, kIdReplace, kKindRadioButton);
        // The toggled signal also fires when code changes a button and when a button loses its
        // check, so the handlers must cope with both cases.
        QObject::connect(pUI->checkBoxShowBefore, &QCheckBox::toggled, this, [this] { OnBnClickedChkshow(); });
        QObject::connect(pUI->radioButtonPasteBefore, &QRadioButton::toggled, this, [this] { OnPasteBefore(); });
        QObject::connect(pUI->radioButtonPasteAfter, &QRadioButton::toggled, this, [this] { OnPasteAfter(); });
        QObject::connect(pUI->radioButtonInsert, &QRadioButton::toggled, this, [this] { OnPasteInsert(); });
        QObject::connect(pUI->radioButtonMerge, &QRadioButton::toggled, this, [this] { OnPasteMerge(); });
        QObject::connect(pUI->radioButtonReplace, &QRadioButton::toggled, this, [this] { OnPasteReplace(); });
        SetSizeConstraint(SizeConstraintFixed, SizeConstraintFixed);
        return pDialog;
    });
}

void CDialogPaste::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
}

bool CDialogPaste::OnInitDialog() {
    CDialog::OnInitDialog();
    // Without a clipboard the form falls back to Merge, with "before" as the side.
    const ClipboardData* data = m_pClipboard ? &m_pClipboard->GetData() : nullptr;
    const bool insert = data && data->m_bInsert;
    const bool replace = data && data->m_bReplace;
    const bool before = !data || data->m_bBefore;
    // The handlers run on every toggle: the clipboard must not hear the form being set up.
    CClipboard* clipboard = m_pClipboard;
    // From here to the restore below, the mode handlers still enable or disable the side buttons
    // but store nothing.
    m_pClipboard = nullptr;
    // Insert wins over replace, and merge is what remains when neither flag is set, so exactly one
    // of the three gets a 1. With both flags true, for example, only Insert is checked.
    CheckDlgButton(kIdInsert, insert ? 1 : 0);
    CheckDlgButton(kIdReplace, !insert && replace ? 1 : 0);
    CheckDlgButton(kIdMerge, !insert && !replace ? 1 : 0);
    if (CWnd* pBefore = GetDlgItem(kIdPasteBefore))
        pBefore->EnableWindow(insert);
    if (CWnd* pAfter = GetDlgItem(kIdPasteAfter))
        pAfter->EnableWindow(insert);
    CheckDlgButton(kIdPasteBefore, before ? 1 : 0);
    CheckDlgButton(kIdPasteAfter, before ? 0 : 1);
    CheckDlgButton(kIdShowBefore, 1);
    // Any return added above this line would have to restore the pointer too, or later choices
    // would be silently dropped.
    m_pClipboard = clipboard;
    return true;
}

// Picking a button raises toggles for the one switched on and the one switched off; only the
// former passes this test. Going from Merge to Insert, Merge's call returns here, while Insert's
// clears the other two and stores the mode.
void CDialogPaste::ChooseMode(int checkedId) {
    if (!IsDlgButtonChecked(checkedId))
        return;
    for (int id : {kIdInsert, kIdMerge, kIdReplace})
        if (id != checkedId)
            CheckDlgButton(id, 0);
    OnBnClickedPasteInsertMerge();
}

// Works like ChooseMode for the before/after pair, where there is just one other button to clear.
void CDialogPaste::ChooseSide(int checkedId) {
    if (!IsDlgButtonChecked(checkedId))
        return;
    CheckDlgButton(checkedId == kIdPasteBefore ? kIdPasteAfter : kIdPasteBefore, 0);
    OnBnClickedPasteBeforeAfter();
}

void CDialogPaste::OnPasteInsert() {
    ChooseMode(kIdInsert);
}

void CDialogPaste::OnPasteMerge() {
    ChooseMode(kIdMerge);
}

void CDialogPaste::OnPasteReplace() {
    ChooseMode(kIdReplace);
}

void CDialogPaste::OnPasteBefore() {
    ChooseSide(kIdPasteBefore);
}

void CDialogPaste::OnPasteAfter() {
    ChooseSide(kIdPasteAfter);
}

void CDialogPaste::OnBnClickedPasteInsertMerge() {
    const bool insert = IsDlgButtonChecked(kIdInsert) != 0;
    const bool merge = IsDlgButtonChecked(kIdMerge) != 0;
    const bool replace = IsDlgButtonChecked(kIdReplace) != 0;
    // With no mode checked, as can happen midway through a change, the stored options stay as they
    // are.
    if (!insert && !merge && !replace)
        return;
    // The side matters only for an insert. This comes before the clipboard test so that the
    // buttons follow the mode even while no clipboard is attached.
    if (CWnd* pBefore = GetDlgItem(kIdPasteBefore))
        pBefore->EnableWindow(insert);
    if (CWnd* pAfter = GetDlgItem(kIdPasteAfter))
        pAfter->EnableWindow(insert);
    if (!m_pClipboard)
        return;
    ClipboardData& data = m_pClipboard->GetData();
    // Two flags encode three modes: insert is true/false, replace is false/true and merge is
    // false/false. They are never both true after this.
    data.m_bInsert = insert;
    data.m_bReplace = !insert && replace;
}

// Stores the side alone. A change of mode leaves m_bBefore untouched, so the earlier side still
// applies when the user returns to Insert.
void CDialogPaste::OnBnClickedPasteBeforeAfter() {
    if (!m_pClipboard)
        return;
    if (IsDlgButtonChecked(kIdPasteBefore))
        m_pClipboard->GetData().m_bBefore = true;
    else if (IsDlgButtonChecked(kIdPasteAfter))
        m_pClipboard->GetData().m_bBefore = false;
}

// Unlike the paste options, this choice goes through a setter of the clipboard and not into its
// ClipboardData.
void CDialogPaste::OnBnClickedChkshow() {
    if (m_pClipboard)
        m_pClipboard->SetShowDialog(IsDlgButtonChecked(kIdShowBefore) != 0);
}

} // namespace nv
