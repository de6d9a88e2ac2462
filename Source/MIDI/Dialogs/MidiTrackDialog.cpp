/*
 * Edits the name of one track and offers buttons that add a track or open a view. The opener sets
 * m_pTrack before the dialog runs; the constructor only stores a callback that builds and wires
 * the window, and OnInitDialog then fills the name and enables the buttons. Each button handler
 * does its own work first and ends in OnOK, which records a changed name as an undo step,
 * refreshes the MIDI views and closes the dialog. New Track points m_pTrack at the inserted track,
 * so OnOK then works on that one.
 */
#include "Source/MIDI/Dialogs/MidiTrackDialog.h"

#include "Source/MIDI/Dialogs/MidiDialogField.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/QtEventFilters.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/Operations/ScoreOperator.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace nv {

namespace {

constexpr CFormText TrackText{"CMidiTrackDialog"};

// One hook for all dialogs of this class, null until it is installed; OpenView tests it before
// each call.
CMidiTrackDialog::NewMidiViewHook g_newMidiView = nullptr;

} // namespace

// The pointers do not own the widgets: each is a child of the QDialog, which deletes them.
struct CMidiTrackForm {
    QLabel* labelName = nullptr;
    QLineEdit* lineEditName = nullptr;
    QLabel* labelTranspose = nullptr;
    NVQtSpinBox* spinBoxTranspose = nullptr;
    QPushButton* btnPianoRoll = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnEventList = nullptr;
    QPushButton* btnDelete = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CMidiTrackDialog");
        auto* grid = new QGridLayout(dialog);
        labelName = NamedDialogWidget(new QLabel(TrackText("Name:"), dialog), "labelName");
        grid->addWidget(labelName, 0, 0);
        lineEditName = NamedDialogWidget(new QLineEdit(dialog), "lineEditName");
        grid->addWidget(lineEditName, 1, 0);
        labelTranspose = NamedDialogWidget(new QLabel(TrackText("Transpose:"), dialog), "labelTranspose");
        grid->addWidget(labelTranspose, 2, 0);
        spinBoxTranspose = NamedDialogWidget(new NVQtSpinBox(dialog), "spinBoxTranspose");
        grid->addWidget(spinBoxTranspose, 3, 0);
        btnPianoRoll = NamedDialogWidget(new QPushButton(TrackText("Piano Roll"), dialog), "btnPianoRoll");
        grid->addWidget(btnPianoRoll, 4, 1);
        btnNew = NamedDialogWidget(new QPushButton(TrackText("New Track"), dialog), "btnNew");
        grid->addWidget(btnNew, 4, 2);
        btnEventList = NamedDialogWidget(new QPushButton(TrackText("Event List"), dialog), "btnEventList");
        grid->addWidget(btnEventList, 5, 1);
        btnDelete = NamedDialogWidget(new QPushButton(TrackText("Delete Track"), dialog), "btnDelete");
        grid->addWidget(btnDelete, 5, 2);
        // Push buttons in a QDialog are auto-default, so Enter would press whichever of these had
        // the focus.
        for (QPushButton* button : {btnPianoRoll, btnNew, btnEventList, btnDelete})
            button->setAutoDefault(false);
        buttonBox = DialogOkCancel(dialog, Qt::Vertical);
        grid->addWidget(buttonBox, 0, 2, 2, 1);
        dialog->setWindowTitle(TrackText("Track Properties"));
    }
};

IMPLEMENT_DYNAMIC(CMidiTrackDialog, CDialog)

CMidiTrackDialog::NewMidiViewHook CMidiTrackDialog::SetNewMidiViewHook(NewMidiViewHook hook) {
    // The previous hook is returned so that a caller can put it back later.
    NewMidiViewHook old = g_newMidiView;
    g_newMidiView = hook;
    return old;
}

CMidiTrackDialog::CMidiTrackDialog(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    // The callback runs when the window is made, so m_pForm is null until then, and the other
    // methods test it.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CMidiTrackForm>;
        m_pForm = pUI;
        CWnd* pParentWnd = MainWindowIfNull(m_pParentWnd);
        auto* pDialog = new NVQtDialog(pUI, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, this);
        SetControlID(pUI->labelName, kIdNameLabel, kKindStatic);
        SetControlID(pUI->lineEditName, kIdName, kKindEdit);
        SetControlID(pUI->labelTranspose, kIdTransposeLabel, kKindStatic);
        SetControlID(pUI->spinBoxTranspose, kIdTransposeSpin, kKindSpin);
        // The id for the transposition text goes to the line edit inside the spin box, because
        // DoDataExchange reads and writes the text under kIdTranspose.
        if (QLineEdit* edit = pUI->spinBoxTranspose->GetRelatedLineEdit())
            SetControlID(edit, kIdTranspose, kKindEdit);
        SetControlID(pUI->btnPianoRoll, kIdPianoRoll, kKindButton);
        SetControlID(pUI->btnNew, kIdNew, kKindButton);
        SetControlID(pUI->btnEventList, kIdEventList, kKindButton);
        SetControlID(pUI->btnDelete, kIdDelete, kKindButton);
        QObject::connect(pUI->btnDelete, &QPushButton::clicked, this, [this] { OnButtonDelete(); });
        QObject::connect(pUI->btnNew, &QPushButton::clicked, this, [this] { OnButtonNew(); });
        QObject::connect(pUI->btnPianoRoll, &QPushButton::clicked, this, [this] { OnButtonPiano(); });
        QObject::connect(pUI->btnEventList, &QPushButton::clicked, this, [this] { OnButtonEvlist(); });
        auto* filter = new LambdaEventFilter(pUI->lineEditName);
        filter->RegisterLambdaFilter(QEvent::FocusIn, [this] { OnSetfocusEditTrackName(); });
        pUI->lineEditName->installEventFilter(filter);
        // The widgets go with the window while the dialog object may live on; clearing the pointer
        // keeps the tests of m_pForm true.
        QObject::connect(pDialog, &QObject::destroyed, this, [this] { m_pForm = nullptr; });
        return pDialog;
    });
}

// Works in both directions: UpdateData(false) copies the members to the controls, UpdateData(true)
// reads them back.
void CMidiTrackDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kIdName, m_strName);
    DDX_Text(pDX, kIdTranspose, m_nTranspose);
}

bool CMidiTrackDialog::OnInitDialog() {
    if (!CDialog::OnInitDialog())
        return false;
    // Without a track the dialog still opens, with its buttons as they were built and no name
    // filled in.
    if (!m_pTrack || !m_pForm)
        return true;
    const CMidiPart* part = m_pTrack->GetPart();
    CMidi* midi = part ? part->GetMidi() : nullptr;
    // An operator set by the opener takes precedence over the model's.
    if (!m_pOperator && midi)
        m_pOperator = midi->GetOperator();
    m_pForm->btnPianoRoll->setEnabled(!m_pTrack->IsTempoTrack());
    m_pForm->btnDelete->setEnabled(false);
    // The same condition is tested again in OnButtonNew, so the two should change together.
    m_pForm->btnNew->setEnabled(midi && midi->IsSplitDone());
    m_pForm->labelTranspose->setEnabled(false);
    m_pForm->spinBoxTranspose->setEnabled(false);
    // Must precede UpdateData(false), which copies m_strName into the field; the other way round
    // the track's name would not appear.
    m_strName = m_pTrack->GetName();
    UpdateData(false);
    SetHeightConstraint(SizeConstraintFixed);
    return true;
}

void CMidiTrackDialog::OnOK() {
    // If the fields cannot be read, the dialog stays open and nothing is changed.
    if (!UpdateData(true))
        return;
    if (m_pTrack) {
        // Without an operator (a model outside a document) nothing can be recorded, so nothing changes.
        if (m_pOperator && m_strName != m_pTrack->GetName()) {
            m_pOperator->BeginOperation(kUndoRename);
            m_pTrack->OpSetName(m_pOperator, m_strName);
            m_pOperator->FinishOperation();
        }
        // Runs even when the name is unchanged, so the views are also refreshed after New Track
        // has inserted a track.
        const CMidiPart* part = m_pTrack->GetPart();
        const CMidi* midi = part ? part->GetMidi() : nullptr;
        if (IMidiDocument* doc = midi ? midi->GetDocument() : nullptr)
            doc->UpdateMidiViews(nullptr, 0, nullptr);
    }
    CDialog::OnOK();
}

void CMidiTrackDialog::OnButtonNew() {
    // Reads the typed name first, because the new track is given it.
    if (!UpdateData(true))
        return;
    CMidiPart* part = m_pTrack ? m_pTrack->GetPart() : nullptr;
    const CMidi* midi = part ? part->GetMidi() : nullptr;
    if (part && midi && midi->IsSplitDone() && m_pOperator) {
        // The track count serves as the position, which puts the track at the end of the part. On
        // success OnOK compares the name with the new track's, so the old track keeps its own. If
        // the insertion answers null, m_pTrack stays and OnOK renames the old track instead.
        if (CMidiTrack* track = CMidiTrack::OpInsert(m_pOperator, part, part->GetNumTracks(false), m_strName))
            m_pTrack = track;
    }
    OnOK();
}

void CMidiTrackDialog::OpenView(int viewType) {
    CMidiPart* part = m_pTrack ? m_pTrack->GetPart() : nullptr;
    const CMidi* midi = part ? part->GetMidi() : nullptr;
    // A document can be reached only through the track, its part and its model, so the hook never
    // gets a null part or track from here.
    if (IMidiDocument* doc = midi ? midi->GetDocument() : nullptr; doc && g_newMidiView)
        g_newMidiView(doc, viewType, part, m_pTrack);
}

void CMidiTrackDialog::OnButtonPiano() {
    // The view is opened before OnOK, so the refresh there comes when it already exists. If OnOK
    // then stops at unreadable fields, the view stays open beside the dialog. Without a track the
    // button acts as OK.
    if (m_pTrack)
        OpenView(kViewPianoRoll);
    OnOK();
}

void CMidiTrackDialog::OnButtonEvlist() {
    // Keeps the same order as OnButtonPiano, for the same reason.
    if (m_pTrack)
        OpenView(kViewEventList);
    OnOK();
}

void CMidiTrackDialog::OnButtonDelete() {
    OnOK();
}

void CMidiTrackDialog::OnSetfocusEditTrackName() {
    // With the whole name selected, typing replaces it. The test covers a focus event that comes
    // when the window is gone.
    if (m_pForm)
        m_pForm->lineEditName->selectAll();
}

} // namespace nv
