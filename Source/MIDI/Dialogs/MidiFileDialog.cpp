/*
 * Edits the settings a MIDI file starts with: tempo, time base, time and key signature, and
 * instrument set. The constructor reads them from the part's first system and its CMidi, and keeps
 * a second copy of each as the opening value. DoDataExchange moves the entries between controls
 * and members, and the comparison methods then tell the caller what differs from the opening copy.
 * Tempo editing is passed on to m_tempo, with m_nTempo staying in this class. The code here writes
 * nothing back to the part.
 */
#include "Source/MIDI/Dialogs/MidiFileDialog.h"

#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiInstruments.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtRadioButtonG.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>

#include <climits>

namespace nv {

namespace {

constexpr CFormText FileText{"CMidiFileDialog"};
// Tempo events count microseconds per quarter note, so dividing this by them gives beats per
// minute: 500000 gives 120.
constexpr long kFileDialogMicrosAMinute = 60000000;

} // namespace

struct CMidiFileForm : CMidiTempoForm {
    QComboBox* comboBoxTimeBase = nullptr;
    QComboBox* comboBoxIdSystem = nullptr;

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CMidiFileDialog");
        dialog->resize(505, 175);
        auto* grid = new QGridLayout(dialog);
        AddTempoRow(grid, dialog, new QLabel(FileText("Tempo:"), dialog));
        grid->addWidget(new QLabel(FileText("Time Base:"), dialog), 1, 0);
        comboBoxTimeBase = NamedDialogWidget(new QComboBox(dialog), "comboBoxTimeBase");
        // The list only offers common values and others can be typed, so the time base is
        // exchanged as a string and checked by range, not taken as an index.
        comboBoxTimeBase->setEditable(true);
        comboBoxTimeBase->addItems({"48", "72", "96", "120", "144", "168", "192", "216", "240", "360", "480"});
        grid->addWidget(comboBoxTimeBase, 1, 1);
        grid->addWidget(new QLabel(FileText("ticks / quarter note"), dialog), 1, 2, 1, 3);
        AddSignatureRow(grid, dialog, 2, new QLabel(FileText("Time Sign.:"), dialog), "label_7");
        AddKeyRow(grid, dialog, 3, new QLabel(FileText("Key Sign.:"), dialog), 2);
        MakeModeButtons(dialog, "CMidiFileDialog", nullptr);
        grid->addWidget(radioButtonMajor, 3, 3);
        grid->addWidget(radioButtonMinor, 3, 4);
        grid->addWidget(new QLabel(FileText("Instruments identification system:"), dialog), 4, 0, 1, 2);
        comboBoxIdSystem = NamedDialogWidget(new QComboBox(dialog), "comboBoxIdSystem");
        // DDX_CBIndex exchanges m_nInstrumentSet as a plain index, so the entries must follow the
        // enum's order without gaps.
        for (int set = INSTR_GENERAL_MIDI; set <= INSTR_CUSTOM; ++set)
            comboBoxIdSystem->addItem(
                QString::fromUtf8(CMidiInstruments::GetInstrSetName(static_cast<INSTR_IDENT>(set)).GetString()));
        grid->addWidget(comboBoxIdSystem, 4, 2, 1, 3);
        AddButtonBox(grid, dialog, 5);
        dialog->setWindowTitle(FileText("File Settings"));
    }
};

IMPLEMENT_DYNAMIC(CMidiFileDialog, CDialog)

CMidiFileDialog::CMidiFileDialog(CMidiPart* pPart, CWnd* pParent) : CDialog(kTemplateId, pParent) {
    const CMidi* midi = pPart ? pPart->GetMidi() : nullptr;
    const CMidiSystem* first = pPart && pPart->GetNumSystems() > 0 ? pPart->GetSystem(0) : nullptr;
    if (first) {
        const CMidiMetaKeySignature* key = first->GetKeySignature();
        // The key list starts at key -7, so the index is the key plus 7: -3 is kept as 4, 0 as 7
        // and 2 as 9. Without a key signature the entry for key 0 is chosen, with tonality 0.
        m_nKey = key ? key->GetKey() + 7 : 7;
        m_nTonality = key ? key->GetTonality() : 0;
        m_nOpenKey = m_nKey;
        m_nOpenTonality = m_nTonality;
        m_nNumerator = m_nOpenNumerator = first->GetNumerator();
        m_nDenominator = m_nOpenDenominator = first->GetDenominator();
    }
    if (midi) {
        // The tempo the file starts at, which OK sets: its tempo event there, else the tempo it plays at without one;
        // to the nearest beat, as a file's microseconds seldom divide a minute (84 beats are 714,286).
        const CMidiTempo* tempo =
            first ? midi->GetLastTempoForTime(first->GetStartTime()) : midi->GetDefaultTempoEvent();
        const long micros = tempo ? tempo->GetTempo() : 0;
        // Half the divisor is added so that the division rounds to the nearest beat: 714286
        // microseconds give 84, where plain division would cut 83.99 down to 83. Without a tempo
        // the result is 0.
        m_nTempo = tempo && tempo->GetBPM() > 0 ? (kFileDialogMicrosAMinute + micros / 2) / micros : 0;
        m_nOpenTempo = m_nTempo;
        m_strDivision.Format("%d", static_cast<int>(midi->GetDivision()));
        // Read back from the string just formatted, so the opening value has gone through the same
        // parser as a typed one.
        m_nOpenDivision = GetDivision();
        const CInstrumentList* list = midi->GetInstrumentList();
        // The instrument set counts only for a CMidi that belongs to a score; otherwise the first
        // entry is selected.
        m_nInstrumentSet = midi->GetCorrespondingScore() && list ? list->GetInstrumentSet() : 0;
        m_nOpenInstrumentSet = m_nInstrumentSet;
    }
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        // MakeDialog comes first because the lines after it use the form it supplies in m_pForm.
        NVQtDialog* pDialog = CMidiTempoControls::MakeDialog(this, m_pParentWnd, m_pForm);
        SetControlID(m_pForm->comboBoxTimeBase, kIdTimeBase, kKindEditComboBox);
        SetControlID(m_pForm->comboBoxIdSystem, kIdInstrumentSet, kKindComboBox);
        return pDialog;
    });
}

// Reads the typed text as far as it is a number: blanks and one sign may lead, and reading stops
// at the first other character. " 480 ticks" gives 480; "abc" gives 0, which the range check in
// DoDataExchange refuses.
int CMidiFileDialog::GetDivision() const {
    const char* p = m_strDivision.GetString();
    while (*p == ' ' || *p == '\t')
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    long long value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        // Holding the value here keeps a very long number too large, so that it is refused and
        // does not wrap round to one within the range.
        if (value > INT_MAX)
            value = INT_MAX;
        ++p;
    }
    return static_cast<int>(negative ? -value : value);
}

bool CMidiFileDialog::IsTimeSignatureChanged() const {
    // The getters are compared, not the members: the exchange stores list indexes in m_nNumerator
    // and m_nDenominator, while the opening copies hold the signature's own numbers.
    return GetTimeSignatureNum() != m_nOpenNumerator || GetTimeSignatureDen() != m_nOpenDenominator;
}

bool CMidiFileDialog::IsKeySignatureChanged() const {
    // With no key selected the exchange stores index -1, one below the entry for key -7; the first
    // test keeps that from counting as a change.
    return GetKeySignature() >= -7 && (m_nKey != m_nOpenKey || m_nTonality != m_nOpenTonality);
}

bool CMidiFileDialog::IsChanged() const {
    return IsTempoChanged() || IsTimeSignatureChanged() || IsKeySignatureChanged() || IsDivisionChanged() ||
           IsInstrumentSetChanged();
}

void CMidiFileDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    CMidiTempoControls::ExchangeControls(pDX, m_editTempo, m_barTempo, m_comboNumerator, m_comboDenominator,
                                         m_comboKey);
    DDX_Control(pDX, kIdTimeBase, m_comboTimeBase);
    DDX_CBIndex(pDX, kIdKey, m_nKey);
    DDX_CBIndex(pDX, kIdInstrumentSet, m_nInstrumentSet);
    DDX_CBString(pDX, kIdTimeBase, m_strDivision);
    // A file's time base is a positive 15-bit number: anything else is refused with the range.
    if (pDX->m_bSaveAndValidate)
        DDV_MinMaxLong(pDX, GetDivision(), kDivisionMinimum, kDivisionMaximum);
    DDX_CBIndex(pDX, kIdDenominator, m_nDenominator);
    DDX_CBIndex(pDX, kIdNumerator, m_nNumerator);
    CMidiTempoControls::ExchangeTempo(pDX, m_nTempo);
    // The radio group is exchanged as a position counted from the major button: 0 for major, 1 for
    // minor.
    DDX_Radio(pDX, kIdMajor, m_nTonality);
}

bool CMidiFileDialog::OnInitDialog() {
    if (!CDialog::OnInitDialog())
        return false;
    if (!m_pForm)
        return true;
    // The members keep the values until OK exchanges the entries into them.
    int numerator = -1;
    int denominator = -1;
    // Bar actions come back through OnHScroll, so they pass its test of the control id before they
    // reach m_tempo.
    m_tempo.Open(
        *m_pForm, &m_barTempo, this,
        [this](unsigned code, unsigned pos, CScrollBar* bar) { OnHScroll(code, pos, bar); }, m_nNumerator,
        m_nDenominator, m_nTempo, numerator, denominator);
    SetHeightConstraint(SizeConstraintFixed);
    return true;
}

void CMidiFileDialog::OnSetfocusEditTempo() {
    m_tempo.OnSetFocus();
}

void CMidiFileDialog::OnUpdateEditTempo() {
    m_tempo.OnUpdate();
}

void CMidiFileDialog::OnKillfocusEditTempo() {
    // m_nTempo goes along as an argument because the value belongs to the dialog, not to m_tempo.
    m_tempo.OnKillFocus(m_nTempo);
}

void CMidiFileDialog::UpdateTempo() {
    m_tempo.Update(m_nTempo);
}

void CMidiFileDialog::OnHScroll(unsigned nCode, unsigned nPos, CScrollBar* pScrollBar) {
    // MFC passes a null bar for a window's own scroll bar; that case and other bars are ignored.
    if (pScrollBar && pScrollBar->GetDlgCtrlID() == kIdTempoBar)
        m_tempo.OnHScroll(nCode, nPos, pScrollBar, m_nTempo);
}

} // namespace nv
