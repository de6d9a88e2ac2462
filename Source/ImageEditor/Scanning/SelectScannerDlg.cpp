/*
 * Builds the dialog's widgets in code and ties the button and the check box to control numbers.
 * The constructor only hands the framework a callback; the form, the dialog and the numbers are
 * made when that callback runs. From then on the data exchange finds the check box by its number
 * and moves its state to and from m_bDontShowAgain.
 */
#include "Source/ImageEditor/Scanning/SelectScannerDlg.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>

namespace nv {

IMPLEMENT_DYNAMIC(CSelectScannerDlg, CDialog)

namespace {

// The form "CSelectScannerDlg", built in code.
struct CSelectScannerForm {
    // Null until setupUi has run. The creation callback reads btnSelectScanner and
    // checkBoxNeverShowAgain straight after constructing the dialog, so both must be set by then.
    QGridLayout* gridLayout = nullptr;
    QLabel* label = nullptr;
    QRadioButton* radioButtonUseImgCapture = nullptr;
    QRadioButton* radioButtonUseScannerSoftware = nullptr;
    QCheckBox* checkBoxNeverShowAgain = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QPushButton* btnSelectScanner = nullptr;

    void setupUi(QDialog* dialog) {
        constexpr CFormText tr{"CSelectScannerDlg"};
        dialog->setObjectName("CSelectScannerDlg");
        dialog->resize(418, 138);
        dialog->setWindowTitle(tr("Select Scanner"));
        gridLayout = NamedFormWidget(new QGridLayout(dialog), "gridLayout");
        label = NamedFormWidget(new QLabel(dialog), "label");
        label->setWordWrap(true);
        label->setMinimumSize(400, 45);
        label->setText(tr("You may use the scanning software that came with your scanner or Apple's Image Capture app. "
                          "Scan at 300 to 400 dpi and in grayscale (In Image Capture, look for \"Kind\" and select "
                          "\"Black & White). Save pages to \"PDF\"."));
        gridLayout->addWidget(label, 0, 0, 1, 3);
        // Both radio buttons have the dialog as parent, and Qt makes sibling radio buttons
        // exclusive: checking one clears the other without a button group.
        radioButtonUseImgCapture =
            NamedFormWidget(new QRadioButton(tr("Always use Image Capture"), dialog), "radioButtonUseImgCapture");
        gridLayout->addWidget(radioButtonUseImgCapture, 1, 0, 1, 3);
        radioButtonUseScannerSoftware = NamedFormWidget(
            new QRadioButton(tr("Always use your scanner's software"), dialog), "radioButtonUseScannerSoftware");
        gridLayout->addWidget(radioButtonUseScannerSoftware, 2, 0, 1, 3);
        checkBoxNeverShowAgain = NamedFormWidget(new QCheckBox(tr("Save these choices and don't open again."), dialog),
                                                 "checkBoxNeverShowAgain");
        gridLayout->addWidget(checkBoxNeverShowAgain, 3, 0);
        // Takes the spare width of the row, which keeps the check box at the left and pushes the
        // buttons to the right.
        gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 3, 1);
        buttonBox = NamedFormWidget(new QDialogButtonBox(dialog), "buttonBox");
        buttonBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        gridLayout->addWidget(buttonBox, 3, 3);
        // Made without a parent and put into no layout. It belongs to nobody until the
        // constructor's callback adds it to the button box, which then owns it.
        btnSelectScanner = NamedFormWidget(new QPushButton(tr("Select Scanner")), "btnSelectScanner");
    }
};

} // namespace

// The callback captures this, so the dialog object must still exist when the framework runs it.
CSelectScannerDlg::CSelectScannerDlg(CWnd* pParent) : CDialog(kIDD, MainWindowIfNull(pParent)) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CSelectScannerForm>;
        // The parent may still be null here, for instance when there is no main window to fall
        // back on; the Qt dialog then gets a null handle.
        auto* pDialog = new NVQtDialog(pUI, m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr, this);
        SetControlID(pUI->btnSelectScanner, 1, kKindButton);
        SetControlID(pUI->checkBoxNeverShowAgain, kDontShowAgainId, kKindCheckBox);
        // The button accepts, so it is the dialog's default and OK.
        pUI->buttonBox->addButton(pUI->btnSelectScanner, QDialogButtonBox::AcceptRole);
        return pDialog;
    });
}

// Runs in both directions, as in MFC: the member goes into the check box when the dialog is
// filled, and the check box into the member when it is read. The caller can thus preset the member
// before the dialog is shown.
void CSelectScannerDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kDontShowAgainId, m_bDontShowAgain);
}

} // namespace nv
