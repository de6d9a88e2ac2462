/*
 * Builds the header dialog's form and moves its values between the controls and the inherited
 * CScoreHeaderValues members. Texts and check boxes travel through DoDataExchange, while fonts and
 * colours have no control of their own and are changed in the members by the button handlers. Each
 * of those handlers opens a further dialog through ChooseFont or ChooseColour and takes over its
 * result when that dialog is confirmed. Typing in an edit can also check the box beside it, which
 * works by a fixed distance between control ids.
 */
#include "Source/UI/Dialogs/FirstPageDlg.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/CFontDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/UI/Dialogs/FormWidgets.h"
#include "Source/UI/Dialogs/NVColorDlg.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace nv {

namespace {

constexpr CFormText FirstPageText{"CFirstPageDlg"};

// The form "CFirstPageDlg", built in code: one row each for title, composer and part name, then the buttons.
struct CFirstPageForm {
    QGridLayout* gridLayout = nullptr;
    QCheckBox* checkBoxTitle = nullptr;
    QLineEdit* lineEditTitle = nullptr;
    QPushButton* btnTitleFont = nullptr;
    QPushButton* btnTitleColor = nullptr;
    QCheckBox* checkBoxComposer = nullptr;
    QLineEdit* lineEditComposer = nullptr;
    QPushButton* btnComposerFont = nullptr;
    QPushButton* btnComposerColor = nullptr;
    QCheckBox* checkBoxPartName = nullptr;
    QLineEdit* lineEditPartName = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CFirstPageDlg");
        dialog->resize(632, 136);
        gridLayout = NamedFormWidget(new QGridLayout(dialog), "gridLayout");
        checkBoxTitle = NewNamedWidget<QCheckBox>(dialog, "checkBoxTitle");
        lineEditTitle = NewNamedWidget<QLineEdit>(dialog, "lineEditTitle");
        btnTitleFont = NewNamedWidget<QPushButton>(dialog, "btnTitleFont");
        btnTitleColor = NewNamedWidget<QPushButton>(dialog, "btnTitleColor");
        checkBoxComposer = NewNamedWidget<QCheckBox>(dialog, "checkBoxComposer");
        lineEditComposer = NewNamedWidget<QLineEdit>(dialog, "lineEditComposer");
        btnComposerFont = NewNamedWidget<QPushButton>(dialog, "btnComposerFont");
        btnComposerColor = NewNamedWidget<QPushButton>(dialog, "btnComposerColor");
        checkBoxPartName = NewNamedWidget<QCheckBox>(dialog, "checkBoxPartName");
        // A starting state only; the data exchange sets the box from m_bPartName.
        checkBoxPartName->setChecked(true);
        lineEditPartName = NewNamedWidget<QLineEdit>(dialog, "lineEditPartName");
        // Push buttons in a QDialog are auto-default unless told otherwise, so Enter could open a
        // font or colour dialog instead of reaching OK.
        for (QPushButton* button : {btnTitleFont, btnTitleColor, btnComposerFont, btnComposerColor})
            button->setAutoDefault(false);
        gridLayout->addWidget(checkBoxTitle, 0, 0);
        gridLayout->addWidget(lineEditTitle, 0, 1);
        gridLayout->addWidget(btnTitleFont, 0, 2);
        gridLayout->addWidget(btnTitleColor, 0, 3);
        gridLayout->addWidget(checkBoxComposer, 1, 0);
        gridLayout->addWidget(lineEditComposer, 1, 1);
        gridLayout->addWidget(btnComposerFont, 1, 2);
        gridLayout->addWidget(btnComposerColor, 1, 3);
        gridLayout->addWidget(checkBoxPartName, 2, 0);
        gridLayout->addWidget(lineEditPartName, 2, 1);
        buttonBox =
            NamedFormWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");
        gridLayout->addWidget(buttonBox, 3, 1);

        dialog->setWindowTitle(FirstPageText("Header"));
        checkBoxTitle->setText(FirstPageText("Title"));
        checkBoxComposer->setText(FirstPageText("Composer"));
        checkBoxPartName->setText(FirstPageText("Part Name"));
        for (QPushButton* button : {btnTitleFont, btnComposerFont})
            button->setText(FirstPageText("Set Font..."));
        for (QPushButton* button : {btnTitleColor, btnComposerColor})
            button->setText(FirstPageText("Set Color..."));
    }
};

} // namespace

CFirstPageDlg::CFirstPageDlg(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CFirstPageForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        // The ids of the edits and their boxes belong together: OnRangeChangeText finds a box by
        // subtracting kEditToCheck from the edit's id, so a new id on either side must keep that
        // distance. The font and colour buttons are wired by the connections below, not by their
        // ids.
        SetControlID(pUI->checkBoxTitle, kIdTitleCheck, kKindCheckBox);
        SetControlID(pUI->lineEditTitle, kIdTitle, kKindEdit);
        SetControlID(pUI->btnTitleFont, 2012, kKindButton);
        SetControlID(pUI->btnTitleColor, 2013, kKindButton);
        SetControlID(pUI->checkBoxComposer, kIdComposerCheck, kKindCheckBox);
        SetControlID(pUI->lineEditComposer, kIdComposer, kKindEdit);
        SetControlID(pUI->btnComposerFont, 2016, kKindButton);
        SetControlID(pUI->btnComposerColor, 2017, kKindButton);
        SetControlID(pUI->checkBoxPartName, kIdPartNameCheck, kKindCheckBox);
        SetControlID(pUI->lineEditPartName, kIdPartName, kKindEdit);
        // The data exchange fills the edits silently, so only the user's typing reaches the handler.
        const std::pair<QLineEdit*, int> edits[] = {
            {pUI->lineEditTitle, kIdTitle}, {pUI->lineEditComposer, kIdComposer}, {pUI->lineEditPartName, kIdPartName}};
        // The id is copied into the lambda because the array is local to this callback and is gone
        // when the signal arrives. With this as the context object, Qt drops the connection when
        // the dialog object is destroyed.
        for (const auto& [edit, id] : edits)
            QObject::connect(edit, &QLineEdit::textChanged, this, [this, id = id] { OnRangeChangeText(id); });
        QObject::connect(pUI->btnTitleFont, &QPushButton::clicked, this, [this] { OnTitleFontButton(); });
        QObject::connect(pUI->btnComposerFont, &QPushButton::clicked, this, [this] { OnComposerFontButton(); });
        QObject::connect(pUI->btnTitleColor, &QPushButton::clicked, this, [this] { OnTitleFontColorButton(); });
        QObject::connect(pUI->btnComposerColor, &QPushButton::clicked, this, [this] { OnComposerFontColorButton(); });
        return pDialog;
    });
}

// Fonts and colours are left out here on purpose of the split between controls and members:
// ChooseFont and ChooseColour have already written them. A choice confirmed there therefore stays
// in the members even if this dialog is then cancelled, and the caller has to go by the result of
// DoModal.
void CFirstPageDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kIdTitle, m_strTitle);
    DDX_Text(pDX, kIdComposer, m_strComposer);
    DDX_Text(pDX, kIdPartName, m_strPartName);
    DDX_Check(pDX, kIdTitleCheck, m_bTitle);
    DDX_Check(pDX, kIdComposerCheck, m_bComposer);
    DDX_Check(pDX, kIdPartNameCheck, m_bPartName);
}

void CFirstPageDlg::OnRangeChangeText(int nID) {
    CString text;
    GetDlgItemText(nID, text);
    // The length is taken after decoding, so a single "é", two bytes in UTF-8, still counts as
    // one. With any other length the box is left alone, so a user who unchecks it beside a longer
    // text can go on typing without its being checked again.
    if (QString::fromUtf8(static_cast<const char*>(text)).size() != 1)
        return;
    // For the composer edit this is 1153 - 112 = 1041, kIdComposerCheck.
    CheckDlgButton(nID - kEditToCheck, 1);
}

// Font and colour are both in and out: they preset the font dialog and are overwritten together,
// or not at all.
void CFirstPageDlg::ChooseFont(LOGFONTA& font, std::uint32_t& colour) {
    // The dialog is given the address of this copy, so the caller's font is not touched until the
    // choice is confirmed.
    LOGFONTA chosen = font;
    CFontDialog dialog(&chosen, kFontFlags, nullptr, this);
    // The colour goes in through the dialog's settings structure because the effects flag in
    // kFontFlags lets the user pick a colour along with the font.
    dialog.m_cf.rgbColors = colour;
    // DoModal gives 1, IDOK, when the user confirms; any other result leaves both arguments as
    // they were.
    if (dialog.DoModal() != 1)
        return;
    font = chosen;
    colour = dialog.m_cf.rgbColors;
}

// Shows the current colour as the starting choice and replaces it only when the dialog ends with
// OK.
void CFirstPageDlg::ChooseColour(std::uint32_t& colour) {
    CNVColorDlg dialog(colour, 0, this);
    if (dialog.DoModal() == 1)
        colour = dialog.GetColor();
}

void CFirstPageDlg::OnTitleFontButton() {
    // Passes the title's font and colour as a pair, so this button can change m_crTitle as well as
    // m_lfTitle.
    ChooseFont(m_lfTitle, m_crTitle);
}

void CFirstPageDlg::OnComposerFontButton() {
    ChooseFont(m_lfComposer, m_crComposer);
}

void CFirstPageDlg::OnTitleFontColorButton() {
    // This is the same colour that the title's font dialog sets, so whichever of the two was
    // confirmed last decides it.
    ChooseColour(m_crTitle);
}

void CFirstPageDlg::OnComposerFontColorButton() {
    // Shares m_crComposer with OnComposerFontButton in the same way; the title's values are not
    // touched.
    ChooseColour(m_crComposer);
}

} // namespace nv
