/*
 * Builds three small Qt forms and runs them through one shared base dialog. Each constructor hands
 * the base its command, its number of values and their maximum, and stores a callback that creates
 * the form, gives the boxes their control ids and connects their changes. A change by the user
 * goes through OnValueChanged into the data exchange, which stores the boxes in the window's
 * numbers, and then to the palette. SetValues goes the other way, from numbers to boxes, with the
 * boxes' signals blocked.
 */
#include "Source/UI/Dialogs/PalCustomDlgs.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/UI/Dialogs/FormWidgets.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace nv {

namespace {

// The form's ranges already hold every value a window is loaded with.
NVQtSpinBox* CustomSpin(QWidget* parent, const char* name, int maximum) {
    auto* spin = NewNamedWidget<NVQtSpinBox>(parent, name);
    spin->setRange(1, maximum);
    return spin;
}

// Every window starts alike: named, a tool window (flagged before it is first shown: a change of flags later
// hides it), and laid out on a grid.
QGridLayout* StartCustomForm(QDialog* dialog, const char* name) {
    dialog->setObjectName(name);
    dialog->setWindowFlag(Qt::Tool, true);
    return new QGridLayout(dialog);
}

// The forms, built in code.
struct CPalCustomRestForm {
    NVQtSpinBox* scrollBar1 = nullptr;
    // Stays null. InstallForm reads both members from whichever form it is given, so a form with
    // one box must still declare the second; with one value the null pointer is never used.
    NVQtSpinBox* scrollBar2 = nullptr;
    void setupUi(QDialog* dialog) {
        auto* grid = StartCustomForm(dialog, "CPalCustomRestDlg");
        grid->addWidget(NamedLabel(dialog, "static0", FormText("CPalCustomRestDlg", "Measure Count:")), 0, 0);
        scrollBar1 = CustomSpin(dialog, "scrollBar1", 127);
        grid->addWidget(scrollBar1, 0, 1);
        // Asked for a multi-measure rest of the score the window is modal and needs its buttons; beside the
        // palette it hides them.
        auto* buttonBox = CenteredOkCancelButtons(dialog);
        grid->addWidget(buttonBox, 1, 0, 1, 2);
        dialog->setWindowTitle(FormText("CPalCustomRestDlg", "Multiple-measure Rest"));
    }
};

struct CPalCustomTimeSignatureForm {
    NVQtSpinBox* scrollBar1 = nullptr;
    NVQtSpinBox* scrollBar2 = nullptr;
    void setupUi(QDialog* dialog) {
        auto* grid = StartCustomForm(dialog, "CPalCustomTimeSignatureDlg");
        grid->addWidget(NamedLabel(dialog, "static0", FormText("CPalCustomTimeSignatureDlg", "Numerator:")), 0, 0);
        scrollBar1 = CustomSpin(dialog, "scrollBar1", 64);
        grid->addWidget(scrollBar1, 0, 1);
        grid->addWidget(NamedLabel(dialog, "static1", FormText("CPalCustomTimeSignatureDlg", "Denominator:")), 1, 0);
        scrollBar2 = CustomSpin(dialog, "scrollBar2", 64);
        grid->addWidget(scrollBar2, 1, 1);
        dialog->setWindowTitle(FormText("CPalCustomTimeSignatureDlg", "Time Signature"));
    }
};

struct CPalCustomRhytmicGroupForm {
    NVQtSpinBox* scrollBar1 = nullptr;
    NVQtSpinBox* scrollBar2 = nullptr;
    void setupUi(QDialog* dialog) {
        auto* grid = StartCustomForm(dialog, "CPalCustomRhytmicGroupDlg");
        grid->addWidget(NamedLabel(dialog, "static0", FormText("CPalCustomRhytmicGroupDlg", "Divisions")), 0, 0);
        // Column 1 of this row stays empty, so that the colon in the row below stands between the
        // two boxes, as in 3 : 2.
        grid->addWidget(NamedLabel(dialog, "static1", FormText("CPalCustomRhytmicGroupDlg", "Value")), 0, 2);
        scrollBar1 = CustomSpin(dialog, "scrollBar1", 64);
        grid->addWidget(scrollBar1, 1, 0);
        grid->addWidget(NamedLabel(dialog, "static2", ":"), 1, 1);
        scrollBar2 = CustomSpin(dialog, "scrollBar2", 64);
        grid->addWidget(scrollBar2, 1, 2);
        dialog->setWindowTitle(FormText("CPalCustomRhytmicGroupDlg", "Rhythmic Groups"));
    }
};

} // namespace

// The number of values must be 1 or 2, since InstallForm uses it to index an array of two boxes.
CPalCustomValuesDlg::CPalCustomValuesDlg(unsigned templateId, unsigned command, int values, int maximum, CWnd* pParent)
    : CDialog(templateId, MainWindowIfNull(pParent)), m_nCommand(command), m_nValues(values), m_nMaximum(maximum) {}

// The template can stay in this source file because only the three constructors below instantiate
// it. The callback is stored here and run later, when the dialog is created, so the window must
// still exist then.
template <class TForm> void CPalCustomValuesDlg::InstallForm() {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<TForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        NVQtSpinBox* spins[2] = {pUI->scrollBar1, pUI->scrollBar2};
        for (int i = 0; i < m_nValues; ++i) {
            SetControlID(spins[i], i == 0 ? kIdFirstSpin : kIdSecondSpin, kKindSpin);
            SetControlID(spins[i]->GetRelatedLineEdit(), i == 0 ? kIdFirstEdit : kIdSecondEdit, kKindEdit);
            // The window is the connection's context object, so Qt drops the connection when the
            // window is destroyed. The index is captured by value because the loop has ended by
            // the time a box changes.
            QObject::connect(spins[i], &QSpinBox::valueChanged, this, [this, i] { OnValueChanged(i); });
        }
        return pDialog;
    });
}

bool CPalCustomValuesDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The spin members have handles only once the data exchange has attached them, so the base
    // call comes first. A one-value window never attaches its second member, and the handle test
    // skips it.
    for (CSpinButtonCtrl* spin : {&m_FirstSpin, &m_SecondSpin})
        if (spin->GetSafeHwnd())
            spin->SetRange32(1, m_nMaximum);
    return true;
}

void CPalCustomValuesDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < m_nValues; ++i) {
        CSpinButtonCtrl& spin = i == 0 ? m_FirstSpin : m_SecondSpin;
        DDX_Control(pDX, i == 0 ? kIdFirstSpin : kIdSecondSpin, spin);
        // Loading values fires no change, so it never reaches the palette.
        auto* box = qobject_cast<QSpinBox*>(spin.GetSafeHwnd());
        // Without the blocker, loading 3 and 4 over boxes showing 2 and 2 could lose the 4:
        // setting the first box would run OnValueChanged, which saves both boxes and puts the old
        // 2 back into the second number. QSignalBlocker accepts null, so a missing box needs no
        // test here.
        const QSignalBlocker blocker(box);
        if (pDX->m_bSaveAndValidate) {
            if (box)
                Value(i) = box->value();
        } else if (box) {
            box->setValue(Value(i));
        }
    }
}

void CPalCustomValuesDlg::OnValueChanged(int) {
    // Both boxes are stored first, so GetValues already returns the new numbers when the palette
    // is told.
    UpdateData(true);
    // The palette is left alone while its mode has kRestoring set or bit 0x80 of the command's
    // state is clear. The window's own numbers have followed the boxes in either case.
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    if (!(palettes->GetMode() & CEMFPalettes::kRestoring) && (palettes->GetCmdState(m_nCommand) & 0x80))
        palettes->UpdateCustomCommandsSettings(true, m_nCommand);
}

void CPalCustomValuesDlg::GetValues(std::uint16_t& first, std::uint16_t& second) const {
    // The clamp comes before the cast: 70000 becomes 65535, where the bare cast would wrap it to
    // 4464.
    first = static_cast<std::uint16_t>(std::clamp(ValueOf(0), 0, 0xFFFF));
    second = m_nValues > 1 ? static_cast<std::uint16_t>(std::clamp(ValueOf(1), 0, 0xFFFF)) : 0;
}

void CPalCustomValuesDlg::SetValues(std::uint16_t first, std::uint16_t second) {
    Value(0) = first;
    // The rest window's Value ignores its index, so without this test the second number would
    // overwrite the count.
    if (m_nValues > 1)
        Value(1) = second;
    if (GetSafeHwnd())
        UpdateData(false);
}

void CPalCustomValuesDlg::ShowWindow(bool show) {
    if (!GetSafeHwnd())
        return;
    // Only the rest form has buttons; in the other two the search finds nothing.
    if (NVQtDialog* dialog = GetQtDialog())
        if (auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox"))
            buttons->hide();
    CWnd::ShowWindow(show ? SW_SHOWNORMAL : SW_HIDE);
}

// The shared base declares no runtime class of its own, so the chain goes straight to CDialog.
IMPLEMENT_DYNAMIC(CPalCustomRestDlg, CDialog)

CPalCustomRestDlg::CPalCustomRestDlg(CWnd* pParent)
    : CPalCustomValuesDlg(kTemplateId, CEMFPalettes::kCustomRestCommand, 1, 127, pParent) {
    InstallForm<CPalCustomRestForm>();
}

IMPLEMENT_DYNAMIC(CPalCustomTimeSignatureDlg, CDialog)

CPalCustomTimeSignatureDlg::CPalCustomTimeSignatureDlg(CWnd* pParent)
    : CPalCustomValuesDlg(kTemplateId, CEMFPalettes::kCustomTimeCommand, 2, 64, pParent) {
    InstallForm<CPalCustomTimeSignatureForm>();
}

// With 4 stored, a step up to 5 gives 6 and a step down to 3 gives 2. The result stays within 1 to
// 64, as 63 goes to 62 or 64.
int CPalCustomTimeSignatureDlg::ValidateDenominator(int value) const {
    if (value == 1 || value % 2 == 0)
        return value;
    return value < m_nDenominator ? value - 1 : value + 1;
}

// The check must run before the base handler, which overwrites the stored denominator that shows
// the direction of the step. From 4 to 5 the box is set to 6, the nested call stores 6, and the
// outer call returns without storing anything.
void CPalCustomTimeSignatureDlg::OnValueChanged(int spin) {
    if (spin == 1)
        if (auto* box = qobject_cast<QSpinBox*>(m_SecondSpin.GetSafeHwnd())) {
            const int valid = ValidateDenominator(box->value());
            // The corrected value comes back through this handler; the odd one is not taken.
            if (valid != box->value()) {
                box->setValue(valid);
                return;
            }
        }
    CPalCustomValuesDlg::OnValueChanged(spin);
}

IMPLEMENT_DYNAMIC(CPalCustomRhytmicGroupDlg, CDialog)

CPalCustomRhytmicGroupDlg::CPalCustomRhytmicGroupDlg(CWnd* pParent)
    : CPalCustomValuesDlg(kTemplateId, CEMFPalettes::kCustomGroupCommand, 2, 64, pParent) {
    InstallForm<CPalCustomRhytmicGroupForm>();
}

} // namespace nv
