/*
 * Runs a dialog that picks one track to record into, or one per hand with the pitch between them.
 * A callback stored by the constructor builds the widgets and numbers them; DoDataExchange binds
 * the list and combo members through those numbers, and OnInitDialog then fills them. List items
 * carry track pointers, so a selection leads straight back to its track. The handlers share the
 * two chosen tracks and the split flag: with the split off, the right choice follows the left. The
 * getters read the controls while the dialog is open and the kept members after OnOK.
 */
#include "Source/MIDI/Dialogs/MidiNewTrackDialog.h"

#include "Source/MIDI/Dialogs/MidiDialogField.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiInstruments.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/Operations/OperationDocument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace nv {

namespace {

constexpr CFormText NewTrackText{"CMidiNewTrackDlg"};

} // namespace

struct CMidiNewTrackForm {
    QLabel* labelLeftTrack = nullptr;
    QLabel* labelRightTrack = nullptr;
    QListWidget* listTrack1 = nullptr;
    QCheckBox* checkBox = nullptr;
    QLabel* labelSplit = nullptr;
    QComboBox* comboBox = nullptr;
    QListWidget* listTrack2 = nullptr;
    QLabel* labelNewTrack = nullptr;
    QLineEdit* editNewTrack = nullptr;
    QPushButton* btnAddTrack = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CMidiNewTrackDlg");
        auto* grid = new QGridLayout(dialog);
        labelLeftTrack = NamedDialogWidget(new QLabel(NewTrackText("Left-hand track:"), dialog), "labelLeftTrack");
        grid->addWidget(labelLeftTrack, 0, 0);
        labelRightTrack = NamedDialogWidget(new QLabel(NewTrackText("Right-hand track:"), dialog), "labelRightTrack");
        grid->addWidget(labelRightTrack, 0, 2);
        listTrack1 = NamedDialogWidget(new QListWidget(dialog), "listTrack1");
        grid->addWidget(listTrack1, 1, 0);
        auto* middle = new QVBoxLayout;
        middle->addStretch();
        checkBox = NamedDialogWidget(new QCheckBox(NewTrackText("Two hands notation"), dialog), "checkBox");
        middle->addWidget(checkBox);
        labelSplit = NamedDialogWidget(new QLabel(NewTrackText("Split pitch:"), dialog), "labelSplit");
        middle->addWidget(labelSplit);
        comboBox = NamedDialogWidget(new QComboBox(dialog), "comboBox");
        middle->addWidget(comboBox);
        middle->addStretch();
        grid->addLayout(middle, 1, 1);
        listTrack2 = NamedDialogWidget(new QListWidget(dialog), "listTrack2");
        grid->addWidget(listTrack2, 1, 2);
        auto* add = new QHBoxLayout;
        labelNewTrack = NamedDialogWidget(new QLabel(NewTrackText("New track:"), dialog), "labelNewTrack");
        add->addWidget(labelNewTrack);
        editNewTrack = NamedDialogWidget(new QLineEdit(dialog), "editNewTrack");
        add->addWidget(editNewTrack);
        btnAddTrack = NamedDialogWidget(new QPushButton(NewTrackText("Add Track"), dialog), "btnAddTrack");
        // QDialog makes its push buttons auto-default; with that off, Enter does not press this
        // one and insert a track by accident.
        btnAddTrack->setAutoDefault(false);
        add->addWidget(btnAddTrack);
        grid->addLayout(add, 2, 0, 1, 3);
        buttonBox = DialogOkCancel(dialog, Qt::Horizontal);
        grid->addWidget(buttonBox, 3, 1, 1, 2);
        dialog->setWindowTitle(NewTrackText("Choose track to record"));
    }
};

IMPLEMENT_DYNAMIC(CMidiNewTrackDialog, CDialog)

CMidiNewTrackDialog::CMidiNewTrackDialog(IOperationDocument* doc, CWnd* pParent)
    : CDialog(kTemplateId, MainWindowIfNull(pParent)), m_pDocument(doc),
      m_strNewTrack(CString::LoadString_(kTextNewTrack)) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CMidiNewTrackForm>;
        m_pForm = pUI;
        CWnd* pParentWnd = MainWindowIfNull(m_pParentWnd);
        auto* pDialog = new NVQtDialog(pUI, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, this);
        SetControlID(pUI->labelLeftTrack, kIdLeftLabel, kKindStatic);
        SetControlID(pUI->labelRightTrack, kIdRightLabel, kKindStatic);
        SetControlID(pUI->listTrack1, kIdLeftList, kKindListBox);
        SetControlID(pUI->checkBox, kIdSplitBox, kKindCheckBox);
        SetControlID(pUI->labelSplit, kIdSplitLabel, kKindStatic);
        SetControlID(pUI->comboBox, kIdSplitPitch, kKindComboBox);
        SetControlID(pUI->listTrack2, kIdRightList, kKindListBox);
        SetControlID(pUI->labelNewTrack, kIdNewTrackLabel, kKindStatic);
        SetControlID(pUI->editNewTrack, kIdNewTrackName, kKindEdit);
        QObject::connect(pUI->btnAddTrack, &QPushButton::clicked, this, [this] { OnBnClickedNew(); });
        QObject::connect(pUI->checkBox, &QCheckBox::stateChanged, this, [this] { OnBnClickedCheckSplit(); });
        QObject::connect(pUI->listTrack1, &QListWidget::itemSelectionChanged, this,
                         [this] { OnLbnSelchangeListViewTrack1(); });
        QObject::connect(pUI->listTrack2, &QListWidget::itemSelectionChanged, this,
                         [this] { OnLbnSelchangeListViewTrack2(); });
        // The form goes with its window. Clearing the pointer lets later calls that test m_pForm
        // skip the widgets instead of touching deleted ones.
        QObject::connect(pDialog, &QObject::destroyed, this, [this] { m_pForm = nullptr; });
        return pDialog;
    });
}

CMidi* CMidiNewTrackDialog::Midi() const {
    return m_pDocument ? m_pDocument->GetMidi() : nullptr;
}

void CMidiNewTrackDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdLeftList, m_listLeft);
    DDX_Control(pDX, kIdRightList, m_listRight);
    DDX_Control(pDX, kIdSplitPitch, m_comboSplit);
    DDX_Text(pDX, kIdNewTrackName, m_strNewTrack);
}

bool CMidiNewTrackDialog::OnInitDialog() {
    // Cleared first, because after an earlier OK the getters would go on answering the kept values
    // instead of reading the controls.
    m_bClosed = false;
    if (!CDialog::OnInitDialog())
        return false;
    if (!m_pForm)
        return true;
    if (m_bTwoHands) {
        m_pForm->labelNewTrack->hide();
        m_comboSplit.ResetContent();
        CMidiInstruments::CreatePitchCombo(&m_comboSplit, false, DRUM_NONE);
        // The index counts down from pitch 127, so the default 60 selects entry 67. This relies on
        // CreatePitchCombo listing the highest pitch first.
        m_comboSplit.SetCurSel(127 - m_nSplitPitch);
    } else {
        for (QWidget* widget :
             std::initializer_list<QWidget*>{m_pForm->labelLeftTrack, m_pForm->labelRightTrack, m_pForm->labelSplit,
                                             m_pForm->comboBox, m_pForm->checkBox, m_pForm->listTrack2})
            widget->hide();
    }
    // Must come before OnBnClickedCheckSplit, which with the split off copies the left list's
    // index into the right list and so needs both filled.
    SetTracks();
    // The handler inverts the flag: invert it first, so that it ends as it was.
    m_bSplit = m_bSplit ? 0 : 1;
    OnBnClickedCheckSplit();
    return true;
}

void CMidiNewTrackDialog::OnOK() {
    // The opener asks after the window is gone: keep what it showed.
    m_pLeftTrack = GetLeftTrack();
    m_pRightTrack = GetRightTrack();
    m_nSplitPitch = GetSplitPitch();
    // Set after the three getters have run: once it is true they return the members, and the calls
    // above would keep the old values.
    m_bClosed = true;
    CDialog::OnOK();
}

CMidiTrack* CMidiNewTrackDialog::GetFirstTrack(CMidi* midi, bool skipTempo) {
    if (!midi)
        return nullptr;
    for (CMidiTrack* track = midi->GetNextTrack(nullptr); track; track = midi->GetNextTrack(track))
        if (!skipTempo || !track->IsTempoTrack())
            return track;
    return nullptr;
}

void CMidiNewTrackDialog::FillLists() {
    m_listLeft.ResetContent();
    m_listRight.ResetContent();
    CMidi* midi = Midi();
    if (!midi)
        return;
    // The same condition SetTracks hands to GetFirstTrack, so the track chosen by default is one
    // the lists contain.
    const bool skipTempo = midi->IsSplitDone();
    for (CMidiTrack* track = midi->GetNextTrack(nullptr); track; track = midi->GetNextTrack(track)) {
        if (skipTempo && track->IsTempoTrack())
            continue;
        for (CListBox* list : {&m_listLeft, &m_listRight}) {
            const int index = list->AddString(track->GetDisplayName(false).GetString());
            // The pointer is borrowed from the model. It ties the row to its track even if two
            // tracks share a name, but goes stale if the track is deleted while the row stands.
            list->SetItemDataPtr(index, track);
        }
    }
}

// Compares pointers, not names. A null track, or one the list leaves out, clears the selection,
// and the getters then answer null.
void CMidiNewTrackDialog::SelectTrack(CListBox& list, const CMidiTrack* track) {
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetItemDataPtr(i) == track) {
            list.SetCurSel(i);
            return;
        }
    list.SetCurSel(-1);
}

void CMidiNewTrackDialog::SetTracks() {
    CMidi* midi = Midi();
    // An earlier left choice is kept, with the first listed track as fallback. An earlier right
    // choice survives if the split is on: with left A and right B, adding track C gives left C and
    // right B.
    if (!m_pLeftTrack)
        m_pLeftTrack = GetFirstTrack(midi, midi && midi->IsSplitDone());
    if (!m_pRightTrack || !m_bSplit)
        m_pRightTrack = m_pLeftTrack;
    FillLists();
    SelectTrack(m_listLeft, m_pLeftTrack);
    SelectTrack(m_listRight, m_pRightTrack);
    m_comboSplit.EnableWindow(m_bSplit != 0);
    m_listRight.EnableWindow(m_bSplit != 0);
}

int CMidiNewTrackDialog::GetSplitPitch() const {
    if (m_bClosed)
        return m_nSplitPitch;
    const int selection = m_comboSplit.GetCurSel();
    return selection >= 0 ? static_cast<int>(m_comboSplit.GetItemData(selection)) : 0;
}

CMidiTrack* CMidiNewTrackDialog::GetLeftTrack() const {
    if (m_bClosed)
        return m_pLeftTrack;
    const int selection = m_listLeft.GetCurSel();
    return selection >= 0 ? static_cast<CMidiTrack*>(m_listLeft.GetItemDataPtr(selection)) : nullptr;
}

CMidiTrack* CMidiNewTrackDialog::GetRightTrack() const {
    if (m_bClosed)
        return m_pRightTrack;
    const int selection = m_listRight.GetCurSel();
    return selection >= 0 ? static_cast<CMidiTrack*>(m_listRight.GetItemDataPtr(selection)) : nullptr;
}

void CMidiNewTrackDialog::OnBnClickedNew() {
    if (!UpdateData(true))
        return;
    CMidi* midi = Midi();
    // A reference track supplies the part and the place: with the reference at index 2, the new
    // track goes to 3. If no reference is found there is no part either, and the button does
    // nothing.
    CMidiTrack* reference = m_pLeftTrack ? m_pLeftTrack : midi ? midi->GetPrevTrack(nullptr) : nullptr;
    CMidiPart* part = reference ? reference->GetPart() : nullptr;
    CScoreOperator* op = midi ? midi->GetOperator() : nullptr;
    if (!part || !op)
        return;
    CMidiTrack* track = CMidiTrack::OpInsert(op, part, part->FindTrack(reference) + 1, m_strNewTrack);
    if (!track)
        return;
    // Becomes the left choice before SetTracks rebuilds the rows, so that it ends up selected;
    // without a split it becomes the right choice too.
    m_pLeftTrack = track;
    SetTracks();
    // The model has changed while the dialog is still open, so the score pages and MIDI views are
    // brought up to date here, not at OK.
    part->RearrangeScorePages();
    if (IMidiDocument* doc = midi->GetDocument())
        doc->UpdateMidiViews(nullptr, 0, nullptr);
}

void CMidiNewTrackDialog::OnLbnSelchangeListViewTrack1() {
    m_pLeftTrack = GetLeftTrack();
    if (!m_bSplit) {
        m_pRightTrack = m_pLeftTrack;
        m_listRight.SetCurSel(m_listLeft.GetCurSel());
    }
}

void CMidiNewTrackDialog::OnLbnSelchangeListViewTrack2() {
    m_pRightTrack = GetRightTrack();
}

// Flips the stored flag instead of reading the box, so one click must lead to exactly one call.
// Turning the split off drops a separate right choice; turning it on leaves the right track equal
// to the left until the user picks another.
void CMidiNewTrackDialog::OnBnClickedCheckSplit() {
    m_bSplit = m_bSplit ? 0 : 1;
    if (m_pForm) {
        // Changing the box emits stateChanged, which is wired to this handler. If the dialog opens
        // with the flag at 1, the box goes from clear to checked; unblocked, that would flip the
        // flag back to 0.
        const QSignalBlocker block(m_pForm->checkBox);
        m_pForm->checkBox->setChecked(m_bSplit != 0);
    }
    m_comboSplit.EnableWindow(m_bSplit != 0);
    m_listRight.EnableWindow(m_bSplit != 0);
    if (!m_bSplit) {
        m_pRightTrack = m_pLeftTrack;
        m_listRight.SetCurSel(m_listLeft.GetCurSel());
    }
}

void CMidiNewTrackDialog::OnCbnSelendokComboSplit() {
    const int pitch = GetSplitPitch();
    // GetSplitPitch answers 0 for no selection, which is also a real pitch; the test keeps that 0
    // from replacing the stored one.
    if (m_comboSplit.GetCurSel() >= 0)
        m_nSplitPitch = pitch;
}

} // namespace nv
