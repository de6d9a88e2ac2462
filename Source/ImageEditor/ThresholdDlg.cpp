/*
 * Asks for a threshold from 0 to 255 and shows it as a percentage. The constructor's callback
 * builds the form and numbers its controls; OnInitDialog then restores the window's place, hides
 * what the caller does not want and fills the controls from the members. Moving the slider changes
 * just the percentage shown, while m_nThreshold follows when the data exchange reads the controls.
 * Preview closes the dialog with a code of its own, and the window's place is kept in the object
 * for another showing.
 */
#include "Source/ImageEditor/ThresholdDlg.h"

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
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace nv {

namespace {

// The form "CThresholdDlg", built in code.
struct CThresholdForm {
    QGridLayout* gridLayout_2 = nullptr;
    QLabel* descriptionLabel = nullptr;
    QLabel* label = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QSlider* slider = nullptr;
    QLabel* label_2 = nullptr;
    QLabel* percentLabel = nullptr;
    QLabel* label_4 = nullptr;
    QCheckBox* applyToAllCheckBox = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        constexpr CFormText tr{"CThresholdDlg"};
        dialog->setObjectName("CThresholdDlg");
        dialog->resize(450, 300);
        dialog->setMinimumSize(450, 300);
        gridLayout_2 = NamedFormWidget(new QGridLayout(dialog), "gridLayout_2");
        descriptionLabel = NamedFormWidget(new QLabel(dialog), "descriptionLabel");
        descriptionLabel->setWordWrap(true);
        descriptionLabel->setAlignment(Qt::AlignCenter);
        gridLayout_2->addWidget(descriptionLabel, 0, 0, 1, 3);
        gridLayout_2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0, 1, 3);
        label = NamedFormWidget(new QLabel(dialog), "label");
        label->setAlignment(Qt::AlignCenter);
        gridLayout_2->addWidget(label, 2, 0, 1, 3);
        // Made without a parent; addLayout below gives it to the grid.
        verticalLayout = NamedFormWidget(new QVBoxLayout(), "verticalLayout");
        // In Qt, -1 leaves a margin at the style's own value, so just the top and bottom are set,
        // to 10.
        verticalLayout->setContentsMargins(-1, 10, -1, 10);
        slider = NamedFormWidget(new QSlider(Qt::Horizontal, dialog), "slider");
        verticalLayout->addWidget(slider);
        gridLayout_2->addLayout(verticalLayout, 3, 0, 1, 3);
        label_2 = NamedFormWidget(new QLabel(dialog), "label_2");
        gridLayout_2->addWidget(label_2, 5, 0);
        percentLabel = NamedFormWidget(new QLabel(dialog), "percentLabel");
        percentLabel->setAlignment(Qt::AlignCenter);
        gridLayout_2->addWidget(percentLabel, 5, 1);
        label_4 = NamedFormWidget(new QLabel(dialog), "label_4");
        label_4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        gridLayout_2->addWidget(label_4, 5, 2);
        // Together with the spacer in row 1 this one shares the spare height, so the slider and
        // its labels stay in the middle.
        gridLayout_2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 6, 0, 1, 3);
        applyToAllCheckBox = NamedFormWidget(new QCheckBox(dialog), "applyToAllCheckBox");
        gridLayout_2->addWidget(applyToAllCheckBox, 7, 0, 1, 3);
        // The Apply button is there to become "Preview": the constructor's callback finds it by
        // its role and changes its text.
        buttonBox =
            new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, dialog);
        buttonBox->setObjectName("buttonBox");
        gridLayout_2->addWidget(buttonBox, 8, 0, 1, 3);
        dialog->setWindowTitle(tr("Thresholding"));
        descriptionLabel->setText(tr("This image was scanned and saved as a gray image and need to be converted to "
                                     "black and white."));
        label->setText(tr("Please select threshold level:"));
        label_2->setText(tr("Lightest"));
        // Stands until OnInitDialog writes the real percentage.
        percentLabel->setText(tr("0%"));
        label_4->setText(tr("Darkest"));
        applyToAllCheckBox->setText(tr("Apply to all pages"));
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CThresholdDlg, CDialog)

BEGIN_MESSAGE_MAP(CThresholdDlg, CDialog)
ON_COMMAND(CThresholdDlg::kPreviewId, &CThresholdDlg::OnBnClickedPreviewButton)
ON_WM_HSCROLL()
END_MESSAGE_MAP()

CThresholdDlg::CThresholdDlg(CWnd* pParent) : CDialog(kIDD, pParent) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CThresholdForm>;
        auto* pDialog = new NVQtDialog(pUI, m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr, this);
        // The data exchange, GetDlgItem and SetDlgItemText reach the widgets by these numbers, so
        // each must be the constant used there.
        SetControlID(pUI->slider, kSliderId, kKindSlider);
        SetControlID(pUI->percentLabel, kPercentId, kKindStatic);
        SetControlID(pUI->descriptionLabel, kDescriptionId, kKindStatic);
        SetControlID(pUI->applyToAllCheckBox, kApplyToAllId, kKindCheckBox);
        if (QPushButton* preview = pUI->buttonBox->button(QDialogButtonBox::Apply)) {
            preview->setText(QCoreApplication::translate("CThresholdDlg", "Preview"));
            QObject::connect(preview, &QPushButton::clicked, this, [this] { OnBnClickedPreviewButton(); });
        }
        // The framework's sliders report without a scroll bar; a null bar is this dialog's slider.
        QObject::connect(pUI->slider, &QSlider::valueChanged, this, [this] { OnHScroll(6, 0, nullptr); });
        // Both directions are fixed, so the user cannot resize the window.
        SetSizeConstraint(SizeConstraintFixed, SizeConstraintFixed);
        return pDialog;
    });
}

// The DDX_Control lines come first because they bind the member controls to the widgets; until
// that has happened m_slider has no slider to speak for.
void CThresholdDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kSliderId, m_slider);
    DDX_Control(pDX, kDescriptionId, m_description);
    DDX_Control(pDX, kApplyToAllId, m_applyToAll);
    DDX_Slider(pDX, kSliderId, m_nThreshold);
    DDX_Check(pDX, kApplyToAllId, m_bApplyToAll);
}

bool CThresholdDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The rectangle starts as all zeros, and a width of 0 means that no place has been remembered.
    // After a Preview it holds, say, left 100 and right 550, and the window returns there.
    if (m_rectWindow.right != m_rectWindow.left)
        MoveWindow(&m_rectWindow, true);
    if (!m_bShowDescription)
        if (CWnd* description = GetDlgItem(kDescriptionId))
            description->ShowWindow(SW_HIDE);
    if (!m_bShowApplyToAll)
        if (CWnd* check = GetDlgItem(kApplyToAllId))
            check->ShowWindow(SW_HIDE);
    // The controls are bound by the data exchange of the initialisation above.
    m_slider.SetRange(0, 255, true);
    // Fills the controls again now that the range is set. A new Qt slider ends at 99, so a
    // threshold of 180 put in by the first exchange would have been held at 99.
    UpdateData(false);
    // Needed although slider changes update the label: Qt sends no change signal when the value
    // stays the same, as with a threshold of 0 on a slider already at 0.
    SetDisplayedValue(m_nThreshold);
    return true;
}

// Because the result is cut, 100% appears just for 255: 128 gives 50.2 and shows 50%, 254 gives
// 99.6 and shows 99%.
void CThresholdDlg::SetDisplayedValue(int nValue) {
    CString text;
    text.Format("%d%%", static_cast<int>(nValue * 100.0 / 255.0));
    SetDlgItemText(kPercentId, text);
}

void CThresholdDlg::OnHScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) {
    if (pScrollBar && static_cast<CWnd*>(pScrollBar)->GetDlgCtrlID() != kSliderId)
        return;
    // Codes 4 and 5 carry the position in nPos; for others it is read from the slider. The
    // constructor's connection passes code 6 with position 0, so that 0 is ignored and the slider
    // is asked.
    SetDisplayedValue(nSBCode == 4 || nSBCode == 5 ? static_cast<int>(nPos) : m_slider.GetPos());
}

// The controls and the window's place are read before EndDialog, while the window still stands. A
// caller that gets kPreviewId finds the chosen values in the members and can show the same object
// again.
void CThresholdDlg::OnBnClickedPreviewButton() {
    UpdateData(true);
    GetWindowRect(&m_rectWindow);
    EndDialog(kPreviewId);
}

// Each call makes a new dialog, so neither a window place nor a choice carries over from one page
// to the next.
int AskThreshold(int nThreshold) {
    CThresholdDlg dialog(nullptr);
    dialog.m_bShowApplyToAll = 0;
    dialog.m_nThreshold = nThreshold;
    return dialog.DoModal() == 1 ? dialog.m_nThreshold : nThreshold;
}

} // namespace nv
