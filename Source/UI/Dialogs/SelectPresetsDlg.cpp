/*
 * Builds a notice of three wrapped texts with OK, Cancel and one check box, and keeps the state of
 * the box in a member that the caller can read afterwards. The constructor only stores a callback;
 * when it runs, it creates the widgets and gives the box the id through which the data exchange
 * and the handler reach it. The member fills the box when the controls are written, and a toggle
 * copies the box back at once, without waiting for OK.
 */
#include "Source/UI/Dialogs/SelectPresetsDlg.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace nv {

namespace {

constexpr CFormText PresetsText{"CSelectPresetsDlg"};

// The form "CSelectPresetsDlg", built in code. The texts keep their double and trailing blanks.
struct CSelectPresetsForm {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* static1 = nullptr;
    QLabel* static0 = nullptr;
    QLabel* static2 = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QCheckBox* check2 = nullptr;

    static QLabel* Text(QDialog* dialog, const char* name, const QString& text) {
        // The label belongs to the dialog through its Qt parent, so nothing here deletes it.
        auto* label = NamedFormWidget(new QLabel(text, dialog), name);
        label->setWordWrap(true);
        return label;
    }

    void setupUi(QDialog* dialog) {
        dialog->setObjectName("CSelectPresetsDlg");
        dialog->resize(511, 299);
        verticalLayout = NamedFormWidget(new QVBoxLayout(dialog), "verticalLayout");
        static1 = Text(dialog, "static1",
                       PresetsText("Select instrument presets by clicking in the lower left corner of the  Ensemble "
                                   "window. Click Notavia and select All_Piano. To load individual instruments, click "
                                   "on any of the 16 instrument/channel panels."));
        static0 = Text(dialog, "static0",
                       PresetsText("IMPORTANT: Aria will sound only those instrument/channels that are shown in  "
                                   "Notavia's Playback Console channel list."));
        static2 = Text(dialog, "static2",
                       PresetsText("To revert to General MIDI Instrument playback, select MIDI Devices from the  "
                                   "Playback menu.    "));
        buttonBox =
            NamedFormWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");
        buttonBox->setCenterButtons(true);
        check2 = NamedFormWidget(new QCheckBox(PresetsText("Don't show this window again"), dialog), "check2");
        verticalLayout->addWidget(static1);
        verticalLayout->addWidget(static0);
        verticalLayout->addWidget(static2);
        verticalLayout->addWidget(buttonBox);
        verticalLayout->addWidget(check2);
        dialog->setWindowTitle(PresetsText("Selecting Instrument Presets in the Aria Player"));
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CSelectPresetsDlg, CDialog)

BEGIN_MESSAGE_MAP(CSelectPresetsDlg, CDialog)
ON_COMMAND(CSelectPresetsDlg::kIdDontShowAgain, &CSelectPresetsDlg::OnBnClickedDontShowAfterRecog)
END_MESSAGE_MAP()

CSelectPresetsDlg::CSelectPresetsDlg(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CSelectPresetsForm>;
        // The widget pointers of the form stay null until setupUi has run, so the dialog is made
        // before an id or a connection uses check2.
        auto* pDialog = NewQtDialogOver(pUI);
        SetControlID(pUI->check2, kIdDontShowAgain, kKindCheckBox);
        // The toggled signal also fires when code changes the box; the handler then reads back the
        // state just written, which leaves the member as it was.
        QObject::connect(pUI->check2, &QCheckBox::toggled, this, [this] { OnBnClickedDontShowAfterRecog(); });
        return pDialog;
    });
}

void CSelectPresetsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // Runs in both directions: the member sets the box when the dialog is filled, and the box sets
    // the member when the controls are read.
    DDX_Check(pDX, kIdDontShowAgain, m_bDontShowAgain);
}

void CSelectPresetsDlg::OnBnClickedDontShowAfterRecog() {
    // Stores exactly 0 or 1, whatever non-zero value the query returns for a ticked box.
    m_bDontShowAgain = IsDlgButtonChecked(kIdDontShowAgain) ? 1 : 0;
}

} // namespace nv
