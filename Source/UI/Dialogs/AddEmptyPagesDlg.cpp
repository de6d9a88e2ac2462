/*
 * Asks for two numbers through a Qt form that is driven like an MFC dialog. The constructor stores
 * a callback that builds the form and ties its widgets to control ids. DoDataExchange uses those
 * ids to bind the spin members and to move the numbers between the edit fields and the int
 * members. OnInitDialog then sets the arrows' limits, which the spin box subclass keeps apart from
 * the range that may be typed.
 */
#include "Source/UI/Dialogs/AddEmptyPagesDlg.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <climits>
#include <utility>

namespace nv {

namespace {

constexpr CFormText AddEmptyPagesText{"CAddEmptyPagesDlg"};

// A spin box whose arrows keep to a range while any number may be typed.
class CTypedBeyondArrowsSpinBox : public NVQtSpinBox {
public:
    explicit CTypedBeyondArrowsSpinBox(QWidget* parent) : NVQtSpinBox(parent) {}

    // The arrows' range; what is typed is held only to the int range.
    void SetArrowRange(int lower, int upper) {
        m_nLower = lower;
        m_nUpper = upper;
        // Qt holds typed input to the widget's own range, so that range is opened wide and the
        // arrows' limits live in the members. setRange can alter the value, and the blocker keeps
        // such a change from being signalled.
        const QSignalBlocker block(this);
        setRange(INT_MIN + 1, INT_MAX);
    }
    // The sum is taken in long long so that a typed value near INT_MAX cannot overflow. The clamp
    // brings an outside value back in one step: with limits 1 to 100, a typed 250 stepped down
    // gives 249 and lands on 100.
    void stepBy(int steps) override {
        const long long target = static_cast<long long>(value()) + steps;
        setValue(static_cast<int>(std::clamp<long long>(target, m_nLower, m_nUpper)));
    }

protected:
    // Compares with the arrows' limits, because the widget's own wide range would leave both
    // arrows enabled almost everywhere. A typed 250 with an upper limit of 100 enables only the
    // down arrow.
    StepEnabled stepEnabled() const override {
        StepEnabled enabled = StepNone;
        if (value() > m_nLower)
            enabled |= StepDownEnabled;
        if (value() < m_nUpper)
            enabled |= StepUpEnabled;
        return enabled;
    }

private:
    int m_nLower = 1;
    int m_nUpper = 100;
};

// The form "CAddEmptyPagesDlg", built in code: a two-column grid.
struct CAddEmptyPagesForm {
    QGridLayout* gridLayout = nullptr;
    QLabel* label_2 = nullptr;
    CTypedBeyondArrowsSpinBox* spinBoxNSystems = nullptr;
    QLabel* label = nullptr;
    CTypedBeyondArrowsSpinBox* spinBoxNMeasures = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CAddEmptyPagesDlg");
        dialog->resize(293, 107);
        gridLayout = NamedFormWidget(new QGridLayout(dialog), "gridLayout");
        label_2 = NamedFormWidget(new QLabel(dialog), "label_2");
        gridLayout->addWidget(label_2, 0, 0);
        // OnInitDialog looks up both spin boxes by their object names, so a name changed here must
        // be changed there too.
        spinBoxNSystems = NamedFormWidget(new CTypedBeyondArrowsSpinBox(dialog), "spinBoxNSystems");
        gridLayout->addWidget(spinBoxNSystems, 0, 1);
        label = NamedFormWidget(new QLabel(dialog), "label");
        gridLayout->addWidget(label, 1, 0);
        spinBoxNMeasures = NamedFormWidget(new CTypedBeyondArrowsSpinBox(dialog), "spinBoxNMeasures");
        gridLayout->addWidget(spinBoxNMeasures, 1, 1);
        buttonBox =
            NamedFormWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");
        buttonBox->setCenterButtons(true);
        gridLayout->addWidget(buttonBox, 2, 0, 1, 2);
        dialog->setWindowTitle(AddEmptyPagesText("Add empty pages"));
        label_2->setText(AddEmptyPagesText("Number of systems"));
        label->setText(AddEmptyPagesText("Number of measures per system"));
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CAddEmptyPagesDlg, CDialog)

CAddEmptyPagesDlg::CAddEmptyPagesDlg(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CAddEmptyPagesForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        // Each spin box takes two ids: DoDataExchange binds the spin control by the widget's id
        // and exchanges the number through the id of its line edit.
        SetControlID(pUI->spinBoxNSystems, kIdSystemsSpin, kKindSpin);
        SetControlID(pUI->spinBoxNSystems->GetRelatedLineEdit(), kIdSystems, kKindEdit);
        SetControlID(pUI->spinBoxNMeasures, kIdMeasuresSpin, kKindSpin);
        SetControlID(pUI->spinBoxNMeasures->GetRelatedLineEdit(), kIdMeasures, kKindEdit);
        return pDialog;
    });
}

void CAddEmptyPagesDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdSystemsSpin, m_SystemsSpin);
    DDX_Control(pDX, kIdMeasuresSpin, m_MeasuresSpin);
    DDX_Text(pDX, kIdSystems, m_nSystems);
    DDX_Text(pDX, kIdMeasures, m_nMeasures);
}

bool CAddEmptyPagesDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Only the arrows keep to these ranges; a number typed beyond them is taken as it stands.
    m_SystemsSpin.SetRange32(1, 100);
    m_SystemsSpin.SetBuddy(GetDlgItem(kIdSystems));
    m_MeasuresSpin.SetRange32(1, 10);
    m_MeasuresSpin.SetBuddy(GetDlgItem(kIdMeasures));
    // Runs after SetRange32, so the wide typing range holds whatever that call leaves on the
    // widget. The subclass has no Q_OBJECT, so findChild searches for the base type and
    // dynamic_cast picks out the subclass.
    if (NVQtDialog* dialog = GetQtDialog()) {
        const std::pair<const char*, int> spins[] = {{"spinBoxNSystems", 100}, {"spinBoxNMeasures", 10}};
        for (const auto& [name, upper] : spins)
            if (auto* spin = dynamic_cast<CTypedBeyondArrowsSpinBox*>(dialog->findChild<NVQtSpinBox*>(name)))
                spin->SetArrowRange(1, upper);
    }
    return true;
}

} // namespace nv
