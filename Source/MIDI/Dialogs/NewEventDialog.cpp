/*
 * Offers a choice of MIDI event type and, for control changes and meta events, of a subtype that
 * depends on it. OnInitDialog fills the type list from a fixed table filtered by m_nKinds, then
 * runs OnSelchangeComboType, which refills or empties the subtype list as it does at each later
 * change of type. The list entries carry their MIDI numbers as item data, and OnOK reads the
 * result from there into m_nType and m_nSubtype. The filter, the limits and a type to preselect
 * must therefore be set before the dialog opens.
 */
#include "Source/MIDI/Dialogs/NewEventDialog.h"

#include "Source/MIDI/Dialogs/MidiDialogField.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiTrackEvent.h"
#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>

namespace nv {

namespace {

// The two texts that mark a number without a name of its own; FillSubtypes leaves out the numbers
// whose name equals them.
constexpr unsigned kTextMetaUndefined = 20521;       // "# Undefined"
constexpr unsigned kTextControllerUndefined = 20583; // "@ Undefined"
constexpr unsigned kComboSelectionChanged = 1;

constexpr CFormText NewEventText{"CNewEventDialog"};

// The event types in the order offered, each with the kind-filter bits that admit it.
struct NewEventType {
    int status;
    // One common bit is enough to admit a type. Note on (0x90) answers to either of two bits,
    // while 0xF0 and 0xF7 share one, so a filter of 0x014 offers 0xB0, 0xF0 and 0xF7.
    uint16_t bits;
};
constexpr NewEventType kNewEventTypes[] = {
    {0x90, 0x001 | 0x002}, {0xB0, 0x004}, {0xF0, 0x010}, {0xF7, 0x010}, {0xC0, 0x020},
    {0xA0, 0x040},         {0xD0, 0x080}, {0xE0, 0x100}, {0xFF, 0x008},
};

} // namespace

CString LoadCstr(unsigned id) {
    CString text;
    text.LoadString(id);
    return text;
}

struct CNewEventForm {
    QGridLayout* gridLayout = nullptr;
    QLabel* labelEventType = nullptr;
    QComboBox* comboBoxEventType = nullptr;
    QLabel* labelEventSubtype = nullptr;
    QComboBox* comboBoxEventSubtype = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CNewEventDialog");
        dialog->resize(358, 349);
        gridLayout = NamedDialogWidget(new QGridLayout(dialog), "gridLayout");
        labelEventType = NamedDialogWidget(new QLabel(NewEventText("Event Type:"), dialog), "labelEventType");
        gridLayout->addWidget(labelEventType, 0, 0);
        comboBoxEventType = NamedDialogWidget(new QComboBox(dialog), "comboBoxEventType");
        gridLayout->addWidget(comboBoxEventType, 1, 0);
        labelEventSubtype = NamedDialogWidget(new QLabel(NewEventText("Event Subtype:"), dialog), "labelEventSubtype");
        gridLayout->addWidget(labelEventSubtype, 2, 0);
        comboBoxEventSubtype = NamedDialogWidget(new QComboBox(dialog), "comboBoxEventSubtype");
        gridLayout->addWidget(comboBoxEventSubtype, 3, 0);
        // The spacer takes up spare height, which keeps both lists at the top when the dialog
        // grows.
        gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 0);
        buttonBox = DialogOkCancel(dialog, Qt::Vertical);
        gridLayout->addWidget(buttonBox, 0, 1, 5, 1);
        dialog->setWindowTitle(NewEventText("Create New Event"));
    }
};

IMPLEMENT_DYNAMIC(CNewEventDialog, CDialog)

BEGIN_MESSAGE_MAP(CNewEventDialog, CDialog)
ON_CONTROL(kComboSelectionChanged, CNewEventDialog::kIdType, &CNewEventDialog::OnSelchangeComboType)
END_MESSAGE_MAP()

CNewEventDialog::CNewEventDialog(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CNewEventForm>;
        m_pUi = pUI;
        auto* pDialog = NewQtDialogOver(pUI);
        SetControlID(pUI->labelEventType, kIdTypeLabel, kKindStatic);
        SetControlID(pUI->comboBoxEventType, kIdType, kKindComboBox);
        SetControlID(pUI->labelEventSubtype, kIdSubtypeLabel, kKindStatic);
        SetControlID(pUI->comboBoxEventSubtype, kIdSubtype, kKindComboBox);
        QObject::connect(pUI->comboBoxEventType, &QComboBox::currentIndexChanged, this,
                         [this] { OnSelchangeComboType(); });
        // The window owns the form, so the pointer is cleared when the window is destroyed.
        QObject::connect(pDialog, &QObject::destroyed, this, [this] { m_pUi = nullptr; });
        return pDialog;
    });
}

// Binds the controls only; the chosen values are read from the item data in OnOK.
void CNewEventDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdSubtypeLabel, m_staticSubtype);
    DDX_Control(pDX, kIdType, m_cmbType);
    DDX_Control(pDX, kIdSubtype, m_cmbSubtype);
}

bool CNewEventDialog::OnInitDialog() {
    if (!CDialog::OnInitDialog())
        return false;
    m_cmbType.ResetContent();
    m_cmbSubtype.ResetContent();
    FillTypes();
    // Called outright so that the subtype list matches the type shown first, whether or not
    // filling the list signalled a change.
    OnSelchangeComboType();
    return true;
}

// Preselects the entry whose status equals m_nType. If the filter left that type out, the first
// entry is selected; if it left out everything, nothing is.
void CNewEventDialog::FillTypes() {
    int selection = -1;
    for (const NewEventType& type : kNewEventTypes) {
        if (!(m_nKinds & type.bits))
            continue;
        const int index = m_cmbType.AddString(CMidiTrackEvent::GetEventName(type.status).GetString());
        m_cmbType.SetItemData(index, static_cast<DWORD_PTR>(type.status));
        if (selection < 0 && type.status == m_nType)
            selection = index;
    }
    if (m_cmbType.GetCount() > 0)
        m_cmbType.SetCurSel(selection < 0 ? 0 : selection);
}

int CNewEventDialog::SelectedData(const CComboBox& combo) {
    const int index = combo.GetCurSel();
    return index < 0 ? 0 : static_cast<int>(combo.GetItemData(index));
}

// Fills the list for a meta event or, for any other type passed in, with controller names. Skipped
// numbers make list positions differ from MIDI numbers, so each number is stored as item data at
// the index AddString returned.
void CNewEventDialog::FillSubtypes(int type) {
    m_cmbSubtype.ResetContent();
    if (type == kStatusMeta) {
        const CString undefined = LoadCstr(kTextMetaUndefined);
        // Both limits must be set to cut the list down to tempo and time signature; one alone has
        // no effect.
        const bool limited = m_bMetaLimit1 && m_bMetaLimit2;
        for (int number = 0; number < 128; ++number) {
            if (number == kMetaEndOfTrack)
                continue;
            if (limited && number != kMetaTempo && number != kMetaTimeSignature)
                continue;
            const CString name = CMidiMetaEvent::GetMetaEventName(number);
            if (name == undefined)
                continue;
            m_cmbSubtype.SetItemData(m_cmbSubtype.AddString(name.GetString()), static_cast<DWORD_PTR>(number));
        }
    } else {
        const CString undefined = LoadCstr(kTextControllerUndefined);
        for (int number = 0; number < 128; ++number) {
            const CString name = CMidiControlEvent::GetControllerName(number);
            if (name == undefined)
                continue;
            m_cmbSubtype.SetItemData(m_cmbSubtype.AddString(name.GetString()), static_cast<DWORD_PTR>(number));
        }
    }
    if (m_cmbSubtype.GetCount() > 0)
        m_cmbSubtype.SetCurSel(0);
}

// With an empty type list the type reads as 0, which has no subtypes, so the second list is
// emptied and disabled together with its label.
void CNewEventDialog::OnSelchangeComboType() {
    const int type = SelectedData(m_cmbType);
    const bool hasSubtypes = type == kStatusMeta || type == kStatusControlChange;
    if (hasSubtypes)
        FillSubtypes(type);
    else
        m_cmbSubtype.ResetContent();
    m_cmbSubtype.EnableWindow(hasSubtypes);
    m_staticSubtype.EnableWindow(hasSubtypes);
}

// Reads the lists before the base class closes the dialog. Controller 7 gives type 0xB0 and
// subtype 7; a type without subtypes gives subtype 0. After a cancel both members keep the values
// they had.
void CNewEventDialog::OnOK() {
    m_nType = SelectedData(m_cmbType);
    const bool hasSubtypes = m_nType == kStatusMeta || m_nType == kStatusControlChange;
    m_nSubtype = hasSubtypes && m_cmbSubtype.GetCurSel() >= 0 ? SelectedData(m_cmbSubtype) : 0;
    CDialog::OnOK();
}

void CNewEventDialog::OnCancel() {
    CDialog::OnCancel();
}

} // namespace nv
