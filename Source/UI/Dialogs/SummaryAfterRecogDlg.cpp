/*
 * Shows a modal report on the systems found, with a checkbox and buttons that decide what opens
 * next. The constructor stores a callback that builds the Qt widgets and ties each to a control
 * id, and data exchange and the message map then work through those ids. The caller fills in the
 * counts before DoModal, since OnInitDialog turns them into text while the dialog opens. Each
 * button closes the dialog with its own result code, from which the caller learns the choice.
 */
#include "Source/UI/Dialogs/SummaryAfterRecogDlg.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nv {

namespace {

constexpr unsigned kAdviceText = 61489;
constexpr unsigned kSystemsFoundText = 63032;
// Each "OnPage" text is formatted with parts and page, each "Count" text with parts and count, so
// placeholders must keep that order.
constexpr unsigned kLargestOnPageText = 63033;
constexpr unsigned kLargestCountText = 63034;
constexpr unsigned kSmallestOnPageText = 63035;
constexpr unsigned kSmallestCountText = 63036;

constexpr CFormText SummaryText{"CSummaryAfterRecogDlg"};

// The form "CSummaryAfterRecogDlg", built in code.
struct CSummaryAfterRecogForm {
    // Plain pointers without ownership: the widgets hang under the dialog and Qt deletes them with
    // it.
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* summaryLabel = nullptr;
    QLabel* infoLabel = nullptr;
    QCheckBox* checkBox = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QPushButton* btnImage = nullptr;
    QPushButton* btnOpen = nullptr;
    QPushButton* btnSystem = nullptr;

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CSummaryAfterRecogDlg");
        dialog->resize(545, 303);
        verticalLayout = NamedFormWidget(new QVBoxLayout(dialog), "verticalLayout");
        summaryLabel = NamedFormWidget(new QLabel(dialog), "summaryLabel");
        verticalLayout->addWidget(summaryLabel);
        infoLabel = NamedFormWidget(new QLabel(dialog), "infoLabel");
        infoLabel->setWordWrap(true);
        // Derived from the summary label's font, so the advice stays one tenth smaller whatever
        // the system font: 10 pt gives 9 pt.
        QFont font = summaryLabel->font();
        font.setPointSizeF(font.pointSizeF() * 0.9);
        infoLabel->setFont(font);
        verticalLayout->addWidget(infoLabel);
        checkBox = NamedFormWidget(new QCheckBox(dialog), "checkBox");
        verticalLayout->addWidget(checkBox);
        buttonBox = NamedFormWidget(new QDialogButtonBox(Qt::Horizontal, dialog), "buttonBox");
        buttonBox->setCenterButtons(true);
        // A button with ActionRole makes the box emit neither accepted nor rejected, so it needs a
        // click handler of its own.
        btnImage = buttonBox->addButton(SummaryText("Open Image Editor"), QDialogButtonBox::ActionRole);
        btnImage->setObjectName("btnImage");
        btnOpen = buttonBox->addButton(SummaryText("Open Notavia file"), QDialogButtonBox::AcceptRole);
        btnOpen->setObjectName("btnOpen");
        btnOpen->setDefault(true);
        btnSystem = buttonBox->addButton(SummaryText("Open Super System"), QDialogButtonBox::ActionRole);
        btnSystem->setObjectName("btnSystem");
        verticalLayout->addWidget(buttonBox);
        dialog->setWindowTitle(SummaryText("System Report"));
        checkBox->setText(SummaryText("Do no show System Reports anymore"));
    }
};

// Returns the string by value so that the constructor can use it in its initializer list.
CString LoadText(unsigned id) {
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CSummaryAfterRecogDlg, CDialog)
ON_COMMAND(CSummaryAfterRecogDlg::kEndImageEditor, &CSummaryAfterRecogDlg::OnImage)
ON_COMMAND(CSummaryAfterRecogDlg::kEndSuperSystem, &CSummaryAfterRecogDlg::OnSystem)
END_MESSAGE_MAP()

CSummaryAfterRecogDlg::CSummaryAfterRecogDlg(CWnd* pParent)
    : CDialog(kTemplateId, MainWindowIfNull(pParent)), m_strAdvice(LoadText(kAdviceText)) {
    // The lambda captures this and runs only when the dialog is created, so the object must still
    // exist then.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CSummaryAfterRecogForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        // These ids must match those in DoDataExchange and the message map, which find the
        // controls by them.
        SetControlID(pUI->summaryLabel, kIdSummary, kKindStatic);
        SetControlID(pUI->infoLabel, kIdAdvice, kKindStatic);
        SetControlID(pUI->checkBox, kIdDontShow, kKindCheckBox);
        SetControlID(pUI->btnImage, kEndImageEditor, kKindButton);
        SetControlID(pUI->btnOpen, IDOK, kKindButton);
        SetControlID(pUI->btnSystem, kEndSuperSystem, kKindButton);
        QObject::connect(pUI->btnImage, &QPushButton::clicked, this, [this] { OnImage(); });
        QObject::connect(pUI->btnSystem, &QPushButton::clicked, this, [this] { OnSystem(); });
        return pDialog;
    });
}

int CSummaryAfterRecogDlg::DoModal() {
    return CDialog::DoModal();
}

// Serves both directions, as usual in MFC: members go to the controls on opening, and the checkbox
// state comes back into m_bDontShow on saving.
void CSummaryAfterRecogDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kIdDontShow, m_bDontShow);
    DDX_Text(pDX, kIdSummary, m_strSummary);
    DDX_Text(pDX, kIdAdvice, m_strAdvice);
}

bool CSummaryAfterRecogDlg::OnInitDialog() {
    // The counts are the caller's; each line of the report ends with its own line break.
    CString line;
    line.Format(kSystemsFoundText, static_cast<int>(m_nSystems), static_cast<int>(m_nPages));
    // Assigns rather than appends, so opening the same object again starts a new report.
    m_strSummary = line;
    // A single largest system is reported by its page, several by their number. With 5 parts,
    // count 1 and page 3 the text gets 5 and 3; with count 4 it gets 5 and 4.
    if (m_nLargestCount == 1)
        line.Format(kLargestOnPageText, static_cast<int>(m_nLargestParts), static_cast<int>(m_nLargestPage));
    else
        line.Format(kLargestCountText, static_cast<int>(m_nLargestParts), static_cast<int>(m_nLargestCount));
    m_strSummary += line;
    if (m_nSmallestCount == 1)
        line.Format(kSmallestOnPageText, static_cast<int>(m_nSmallestParts), static_cast<int>(m_nSmallestPage));
    else
        line.Format(kSmallestCountText, static_cast<int>(m_nSmallestParts), static_cast<int>(m_nSmallestCount));
    m_strSummary += line;
    // Must follow the building of m_strSummary, because the base call copies the members into the
    // controls.
    CDialog::OnInitDialog();
    // The largest system has no window of its own yet.
    if (CWnd* system = GetDlgItem(kEndSuperSystem))
        system->EnableWindow(false);
    SetSizeConstraint(SizeConstraintFixed, SizeConstraintFixed);
    return true;
}

void CSummaryAfterRecogDlg::OnOK() {
    CDialog::OnOK();
}

// The button's control id doubles as the result of DoModal, distinct from IDOK.
void CSummaryAfterRecogDlg::OnImage() {
    EndDialog(kEndImageEditor);
}

void CSummaryAfterRecogDlg::OnSystem() {
    EndDialog(kEndSuperSystem);
}

} // namespace nv
