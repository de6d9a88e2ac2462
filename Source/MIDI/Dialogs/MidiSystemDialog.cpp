/*
 * Edits the tempo, time signature and key signature found at one measure of a MIDI model. The
 * second constructor copies the current values into members, DoDataExchange moves them to and from
 * the controls, and the m_tempo helper handles the tempo field and its scroll bar. OK leaves the
 * model alone: the changes are made only when ApplyTo is called, which groups them into one
 * operation.
 */
#include "Source/MIDI/Dialogs/MidiSystemDialog.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtRadioButtonG.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/Operations/ScoreOperator.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace nv {

namespace {

constexpr CFormText SystemText{"CMidiSystemDialog"};

} // namespace

// Only arranges the rows; the widgets and the helpers that build them come from CMidiTempoForm.
struct CMidiSystemForm : CMidiTempoForm {
    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CMidiSystemDialog");
        dialog->setMinimumWidth(400);
        auto* grid = new QGridLayout(dialog);
        AddTempoRow(grid, dialog, NamedDialogWidget(new QLabel(SystemText("Tempo:"), dialog), "label"));
        AddSignatureRow(grid, dialog, 1, NamedDialogWidget(new QLabel(SystemText("Time Sign.:"), dialog), "label_2"),
                        "label_4");
        AddKeyRow(grid, dialog, 2, NamedDialogWidget(new QLabel(SystemText("Key Sign.:"), dialog), "label_3"), 3);
        MakeModeButtons(dialog, "CMidiSystemDialog", "buttonGroup");
        grid->addWidget(radioButtonMajor, 3, 1);
        grid->addWidget(radioButtonMinor, 3, 2, 1, 2);
        AddButtonBox(grid, dialog, 4);
        dialog->setWindowTitle(SystemText("Measure Properties"));
    }
};

IMPLEMENT_DYNAMIC(CMidiSystemDialog, CDialog)

CMidiSystemDialog::CMidiSystemDialog(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback(
        [this] { return CMidiTempoControls::MakeDialog(this, m_pParentWnd, m_pForm); });
}

// Delegates to the other constructor so that the creation callback is registered in either case. A
// null system leaves the members at their defaults.
CMidiSystemDialog::CMidiSystemDialog(CMidiSystem* system, CWnd* pParent) : CMidiSystemDialog(pParent) {
    if (!system)
        return;
    m_nNumerator = m_nOpenNumerator = system->GetNumerator();
    m_nDenominator = m_nOpenDenominator = system->GetDenominator();
    const CMidi* midi = system->GetMidi();
    // Takes the tempo in force at the measure's start, which may have been set earlier. The cast
    // drops any fraction, so 120.7 is shown as 120.
    const CMidiTempo* tempo = midi ? midi->GetLastTempoForTime(system->GetStartTime()) : nullptr;
    m_nTempo = tempo ? static_cast<int>(tempo->GetBPM()) : 0;
    const CMidiMetaKeySignature* key = system->GetKeySignature();
    // MIDI counts keys from -7 (seven flats) to 7 (seven sharps), while the combo box counts from
    // 0. Two flats, -2, become index 5; a missing key signature becomes 7, no accidentals, with
    // mode 0, the Major button.
    m_nKey = key ? key->GetKey() + 7 : 7;
    m_nMode = key ? key->GetTonality() : 0;
}

void CMidiSystemDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    CMidiTempoControls::ExchangeControls(pDX, m_editTempo, m_barTempo, m_comboNumerator, m_comboDenominator,
                                         m_comboKey);
    DDX_CBIndex(pDX, kIdNumerator, m_nNumerator);
    DDX_CBIndex(pDX, kIdDenominator, m_nDenominator);
    DDX_CBIndex(pDX, kIdKey, m_nKey);
    // A tempo the model cannot hold (0 gives no time at all) is refused with the range.
    CMidiTempoControls::ExchangeTempo(pDX, m_nTempo);
    // The value is the position within the radio group starting at Major: 0 for Major, 1 for
    // Minor.
    DDX_Radio(pDX, kIdMajor, m_nMode);
}

bool CMidiSystemDialog::OnInitDialog() {
    if (!CDialog::OnInitDialog())
        return false;
    if (!m_pForm)
        return true;
    m_tempo.Open(
        *m_pForm, &m_barTempo, this,
        [this](unsigned code, unsigned pos, CScrollBar* bar) { OnHScroll(code, pos, bar); }, m_nNumerator,
        m_nDenominator, m_nTempo, m_nNumerator, m_nDenominator);
    SetWidthConstraint(SizeConstraintFixed);
    return true;
}

void CMidiSystemDialog::ApplyTo(CScoreOperator* op, CMidiSystem* system, CMidiMeasure* measure) const {
    if (!op || !system)
        return;
    // Everything up to FinishOperation belongs to one operation, so an undo takes back signature,
    // key, tempo and instrument corrections together.
    op->BeginOperation(kUndoChange);
    // Starts from the system's existing signature so that fields the dialog doesn't offer keep
    // their values.
    CMidiTimeSignatureData data = system->GetSignature();
    data.m_nNumerator = GetTimeSignatureNum();
    data.m_nDenominator = GetTimeSignatureDen();
    system->OpChangeTimeSignature(op, data);
    // A combo box with nothing selected gives -1; the key signature is then left alone. With a
    // measure the key change goes to that measure, otherwise to the whole system.
    if (m_nKey >= 0) {
        if (measure)
            measure->OpChangeKeySignature(op, GetKeySignature(), m_nMode);
        else
            system->OpChangeKeySignature(op, GetKeySignature(), m_nMode);
    }
    system->OpChangeTempoOnMeasureStart(op, CMidiTempo::BPMToMidiTempo(m_nTempo));
    CMidiPart* part = system->GetPart();
    if (part)
        part->CorrectInstruments(op);
    // The pages are rearranged only after the operation is closed, when all the changes are in
    // place.
    op->FinishOperation();
    if (part)
        part->RearrangeScorePages();
}

void CMidiSystemDialog::OnOK() {
    CDialog::OnOK();
}

void CMidiSystemDialog::OnSetfocusEditTempo() {
    m_tempo.OnSetFocus();
}

// Typing doesn't hand m_nTempo to the helper; leaving the field and using the scroll bar do.
void CMidiSystemDialog::OnUpdateEditTempo() {
    m_tempo.OnUpdate();
}

void CMidiSystemDialog::OnKillfocusEditTempo() {
    m_tempo.OnKillFocus(m_nTempo);
}

void CMidiSystemDialog::ErrorInEdit(CEdit& /*edit*/) {
    // The tempo field is the only edit the dialog checks.
    m_tempo.Field().Refuse();
}

void CMidiSystemDialog::EditTempoSetSelection() {
    m_tempo.Field().SelectAll();
}

// Scroll messages from any other bar, or without one, are ignored.
void CMidiSystemDialog::OnHScroll(unsigned nCode, unsigned nPos, CScrollBar* pScrollBar) {
    if (pScrollBar && pScrollBar->GetDlgCtrlID() == kIdTempoBar)
        m_tempo.OnHScroll(nCode, nPos, pScrollBar, m_nTempo);
}

} // namespace nv
