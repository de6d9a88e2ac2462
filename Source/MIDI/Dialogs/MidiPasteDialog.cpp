/*
 * Runs a dialog that collects a paste mode, a target track, a repetition count and a start time,
 * which PasteInto then passes to the clipboard. The start time is held as a number; its field
 * shows text made from it, and typing or stepping feeds the number back. If the parent window also
 * provides a snap grid, a time is snapped when it is stepped or when the focus leaves its field.
 * OnOK takes the target from the combo and the base OnOK saves the exchanged members, so PasteInto
 * has the user's choices once the dialog was accepted.
 */
#include "Source/MIDI/Dialogs/MidiPasteDialog.h"

#include "Source/MIDI/Dialogs/MidiSnapSource.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtRadioButtonG.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/QtEventFilters.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace nv {

namespace {

constexpr CFormText PasteText{"CMidiPasteDialog"};

// A field and its stepper bar in one container whose sheet hides the bar's handle.
QWidget* Stepper(QWidget* parent, QLineEdit*& edit, const char* editName, QScrollBar*& bar, const char* barName) {
    auto* box = new QWidget(parent);
    box->setStyleSheet(CMidiDialogField::kStepperStyle);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    edit = NamedDialogWidget(new QLineEdit(box), editName);
    bar = NamedDialogWidget(new QScrollBar(Qt::Vertical, box), barName);
    // A vertical bar would otherwise ask for more height than the one-line field; the fixed height
    // keeps the two looking like a single control.
    bar->setFixedHeight(edit->sizeHint().height());
    row->addWidget(edit);
    row->addWidget(bar);
    return box;
}

} // namespace

struct CMidiPasteForm {
    NVQtRadioButtonG* radioButtonNew = nullptr;
    QRadioButton* radioButtonAdd = nullptr;
    QRadioButton* radioButtonReplace = nullptr;
    QRadioButton* radioButtonMove = nullptr;
    QRadioButton* radioButtonStartFrom = nullptr;
    QRadioButton* radioButtonAllToTrack = nullptr;
    QComboBox* comboBoxTrack = nullptr;
    QLineEdit* lineEditRepetitions = nullptr;
    QScrollBar* scrollBarRepetitions = nullptr;
    QLineEdit* lineEditStartTime = nullptr;
    QScrollBar* scrollBarStartTime = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CMidiPasteDialog");
        auto* grid = new QGridLayout(dialog);
        auto* modes = new QVBoxLayout;
        radioButtonNew = NamedDialogWidget(new NVQtRadioButtonG(dialog), "radioButtonNew");
        radioButtonNew->setText(PasteText("Create New Track and Paste"));
        radioButtonNew->ButtonGroup()->setObjectName("buttonGroup");
        radioButtonAdd =
            NamedDialogWidget(new QRadioButton(PasteText("Add to existing events"), dialog), "radioButtonAdd");
        radioButtonReplace =
            NamedDialogWidget(new QRadioButton(PasteText("Replace existing events"), dialog), "radioButtonReplace");
        radioButtonMove =
            NamedDialogWidget(new QRadioButton(PasteText("Move to make room"), dialog), "radioButtonMove");
        modes->addWidget(radioButtonNew);
        for (QRadioButton* radio : {radioButtonAdd, radioButtonReplace, radioButtonMove}) {
            // One shared group makes the four modes exclude each other, and lets DDX_Radio treat
            // them as one choice.
            radioButtonNew->ButtonGroup()->addButton(radio);
            modes->addWidget(radio);
        }
        grid->addLayout(modes, 0, 0);

        auto* groupBox = NamedDialogWidget(new QGroupBox(dialog), "groupBox");
        auto* target = new QGridLayout(groupBox);
        radioButtonStartFrom =
            NamedDialogWidget(new QRadioButton(PasteText("Start from track:"), groupBox), "radioButtonStartFrom");
        radioButtonAllToTrack =
            NamedDialogWidget(new QRadioButton(PasteText("All to track:"), groupBox), "radioButtonAllToTrack");
        // A second group keeps the target choice apart from the paste mode, so that picking one
        // leaves the other as it was.
        auto* targets = NamedFormWidget(new QButtonGroup(groupBox), "buttonGroup_2");
        targets->addButton(radioButtonStartFrom);
        targets->addButton(radioButtonAllToTrack);
        target->addWidget(radioButtonStartFrom, 0, 0);
        target->addWidget(radioButtonAllToTrack, 1, 0);
        comboBoxTrack = NamedDialogWidget(new QComboBox(groupBox), "comboBoxTrack");
        target->addWidget(comboBoxTrack, 2, 0);
        grid->addWidget(groupBox, 1, 0);

        auto* groupBox2 = NamedDialogWidget(new QGroupBox(PasteText("Repetitions:"), dialog), "groupBox_2");
        auto* repetitions = new QVBoxLayout(groupBox2);
        repetitions->addWidget(Stepper(groupBox2, lineEditRepetitions, "lineEditRepetitions", scrollBarRepetitions,
                                       "scrollBarRepetitions"));
        grid->addWidget(groupBox2, 0, 1);
        auto* groupBox3 = NamedDialogWidget(new QGroupBox(PasteText("Start from time:"), dialog), "groupBox_3");
        auto* start = new QVBoxLayout(groupBox3);
        start->addWidget(
            Stepper(groupBox3, lineEditStartTime, "lineEditStartTime", scrollBarStartTime, "scrollBarStartTime"));
        grid->addWidget(groupBox3, 1, 1);

        buttonBox = DialogOkCancel(dialog, Qt::Vertical);
        grid->addWidget(buttonBox, 0, 2, 2, 1);
        dialog->setWindowTitle(PasteText("Paste Special"));
    }
};

IMPLEMENT_DYNAMIC(CMidiPasteDialog, CDialog)

CMidiPasteDialog::CMidiPasteDialog(CMidiPart* part, CWnd* parent)
    : CDialog(kTemplateId, MainWindowIfNull(parent)), m_pPart(part) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CMidiPasteForm>;
        m_pForm = pUI;
        CWnd* pParentWnd = MainWindowIfNull(m_pParentWnd);
        auto* pDialog = new NVQtDialog(pUI, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, this);
        SetControlID(pUI->radioButtonNew, kIdNew, kKindGroupRadioButton);
        SetControlID(pUI->radioButtonAdd, kIdAdd, kKindRadioButton);
        SetControlID(pUI->radioButtonReplace, kIdReplace, kKindRadioButton);
        SetControlID(pUI->radioButtonMove, kIdMove, kKindRadioButton);
        SetControlID(pUI->radioButtonStartFrom, kIdStartFrom, kKindRadioButton);
        SetControlID(pUI->radioButtonAllToTrack, kIdAllToTrack, kKindRadioButton);
        SetControlID(pUI->comboBoxTrack, kIdTrack, kKindComboBox);
        SetControlID(pUI->lineEditRepetitions, kIdRepetitions, kKindEdit);
        SetControlID(pUI->scrollBarRepetitions, kIdRepetitionsBar, kKindScrollBar);
        SetControlID(pUI->lineEditStartTime, kIdStartTime, kKindEdit);
        SetControlID(pUI->scrollBarStartTime, kIdStartTimeBar, kKindScrollBar);
        // Attached before textChanged is connected, because the handlers below reach the text
        // through these two fields.
        m_fieldRepetitions.Attach(pUI->lineEditRepetitions);
        m_fieldStartTime.Attach(pUI->lineEditStartTime);
        // The clicked signal comes from the user's clicks and not from setChecked, so MacRadio can
        // set the buttons without being called again.
        QObject::connect(pUI->radioButtonStartFrom, &QRadioButton::clicked, this, [this] { MacRadio(kIdStartFrom); });
        QObject::connect(pUI->radioButtonAllToTrack, &QRadioButton::clicked, this, [this] { MacRadio(kIdAllToTrack); });
        QObject::connect(pUI->lineEditStartTime, &QLineEdit::textChanged, this, [this] { OnUpdateEditStarttime(); });
        QObject::connect(pUI->lineEditRepetitions, &QLineEdit::textChanged, this, [this] { OnUpdateEditRepet(); });
        auto* repetitions = new LambdaEventFilter(pUI->lineEditRepetitions);
        repetitions->RegisterLambdaFilter(QEvent::FocusIn, [this] { OnSetfocusEditRepet(); });
        pUI->lineEditRepetitions->installEventFilter(repetitions);
        auto* start = new LambdaEventFilter(pUI->lineEditStartTime);
        start->RegisterLambdaFilter(QEvent::FocusIn, [this] { OnSetfocusEditStarttime(); });
        // Snapping waits until the focus leaves; done at each change of the text, it would rewrite
        // a time that is half typed.
        start->RegisterLambdaFilter(QEvent::FocusOut, [this] { OnKillfocusEditStarttime(); });
        pUI->lineEditStartTime->installEventFilter(start);
        QObject::connect(pDialog, &QObject::destroyed, this, [this] { m_pForm = nullptr; });
        return pDialog;
    });
}

MidiPasteMode CMidiPasteDialog::PasteModeOf(int modeIndex) {
    return MidiPasteModeOfEntry(modeIndex);
}

bool CMidiPasteDialog::PasteInto(CMidiClipboard& clipboard) const {
    if (!m_pPart)
        return false;
    const bool newTracks = NewTracksOf(m_nPasteMode);
    // The index is looked up at paste time from the kept pointer, so it is right even if tracks
    // have moved since the choice. Having no target counts as -1.
    const int track = m_pTargetTrack ? m_pPart->FindTrack(m_pTargetTrack) : -1;
    // Only new tracks do without a target.
    if (track < 0 && !newTracks)
        return false;
    // Without a target, which is possible here just for new tracks, the index passed is 0; a
    // target at index 3 is passed as 3. An m_nTarget of 1 asks for everything to go to that one
    // track.
    return clipboard.Paste(m_pPart, static_cast<int>(m_nRepetitions), m_nStartTime, track < 0 ? 0 : track,
                           PasteModeOf(m_nPasteMode), m_nTarget == 1, newTracks);
}

IMidiSnapSource* CMidiPasteDialog::SnapSource() const {
    return dynamic_cast<IMidiSnapSource*>(m_pParentWnd);
}

// A snap source decides alone: if its grid is 0, the step is 1 and the division is not asked.
// Without a source the step is the model's division, so 480 moves the time by 480 ticks.
long CMidiPasteDialog::StartTimeStep() const {
    long step = 0;
    if (const IMidiSnapSource* snap = SnapSource())
        step = snap->GetSnapGrid();
    else if (const CMidi* midi = m_pPart ? m_pPart->GetMidi() : nullptr)
        step = midi->GetDivision();
    // A model read with a broken division must still step.
    return step > 0 ? step : 1;
}

void CMidiPasteDialog::ShowStartTime() {
    m_strStartTime = m_pPart ? m_pPart->GetStringForTime(m_nStartTime) : CString();
    m_fieldStartTime.Show(QString::fromUtf8(m_strStartTime.GetString()));
}

void CMidiPasteDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdRepetitionsBar, m_barRepetitions);
    DDX_Control(pDX, kIdStartTimeBar, m_barStartTime);
    DDX_Control(pDX, kIdRepetitions, m_editRepetitions);
    DDX_Control(pDX, kIdStartTime, m_editStartTime);
    DDX_Control(pDX, kIdTrack, m_comboTrack);
    DDX_Text(pDX, kIdRepetitions, m_nRepetitions);
    // Each repetition is a copy of the clipboard: keep the count within reason.
    if (pDX->m_bSaveAndValidate)
        DDV_MinMaxUInt(pDX, m_nRepetitions, 1, kRepetitionsMaximum);
    // Text alone is exchanged here. The number that PasteInto uses, m_nStartTime, is kept by the
    // edit and scroll handlers, so changing m_strStartTime by itself would not move the paste.
    DDX_Text(pDX, kIdStartTime, m_strStartTime);
    DDX_Radio(pDX, kIdNew, m_nPasteMode);
    if (!m_pForm)
        return;
    // The target radios are not part of the DDX_Radio group above and are moved by hand: 0 starts
    // from the chosen track, 1 puts everything on it. Saving with neither checked gives 1.
    if (pDX->m_bSaveAndValidate) {
        m_nTarget = m_pForm->radioButtonStartFrom->isChecked() ? 0 : 1;
    } else {
        m_pForm->radioButtonStartFrom->setChecked(m_nTarget == 0);
        m_pForm->radioButtonAllToTrack->setChecked(m_nTarget == 1);
    }
}

bool CMidiPasteDialog::OnInitDialog() {
    // Both are set before the base call, whose data exchange puts m_strStartTime into the field;
    // set later, the field would open with the old text.
    m_nStartTime = m_nInitialTime;
    m_strStartTime = m_pPart ? m_pPart->GetStringForTime(m_nInitialTime) : CString();
    if (!CDialog::OnInitDialog())
        return false;
    if (!m_pForm)
        return true;
    for (CScrollBar* bar : {&m_barRepetitions, &m_barStartTime})
        QObject::connect(bar, &CScrollBar::scrollActionTriggered, this,
                         [this](unsigned code, unsigned pos, CScrollBar* pBar) { OnVScroll(code, pos, pBar); });
    m_comboTrack.ResetContent();
    int selection = -1;
    for (int i = 0; m_pPart && i < m_pPart->GetNumTracks(false); ++i) {
        CMidiTrack* track = m_pPart->GetTrack(static_cast<unsigned>(i));
        // A skipped track shifts the later entries: if track 1 is null, track 2 becomes entry 1.
        // So the entry's index is no track number, and the pointer is stored with it instead.
        if (!track)
            continue;
        const int index = m_comboTrack.AddString(track->GetDisplayName(false).GetString());
        m_comboTrack.SetItemDataPtr(index, track);
        if (track == m_pTargetTrack)
            selection = index;
    }
    m_comboTrack.SetCurSel(selection);
    m_fieldRepetitions.ResetUndo();
    m_fieldStartTime.ResetUndo();
    // Disabling the combo does not clear its selection, so OnOK still takes the preset target from
    // it when the user has no choice of track.
    m_comboTrack.EnableWindow(m_bTrackChoice);
    m_pForm->radioButtonStartFrom->setEnabled(m_bTrackChoice);
    return true;
}

void CMidiPasteDialog::OnOK() {
    const int selection = m_comboTrack.GetCurSel();
    m_pTargetTrack = selection >= 0 ? static_cast<CMidiTrack*>(m_comboTrack.GetItemDataPtr(selection)) : nullptr;
    // Without a track only new tracks can take the paste.
    const int mode = m_pForm && m_pForm->radioButtonNew->isChecked() ? kModeNewTracks : -1;
    if (!m_pTargetTrack && mode != kModeNewTracks) {
        AfxMessageBox(PasteText("Choose the track to paste into.").toUtf8().constData(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CDialog::OnOK();
}

void CMidiPasteDialog::OnUpdateEditRepet() {
    m_fieldRepetitions.Check([](const QString& text) { return CMidiDialogField::IsCount(text, false); });
}

void CMidiPasteDialog::OnUpdateEditStarttime() {
    // The check also stores: readable text sets m_nStartTime at once, so the time is current even
    // if OK comes while the field has the focus. A negative time marks text that cannot be read
    // and leaves the last good value. Without a part the time becomes 0.
    m_fieldStartTime.Check([this](const QString& text) {
        const long t = m_pPart ? m_pPart->GetTimeForString(CMidiDialogField::ModelTimeText(text)) : 0;
        if (t < 0)
            return false;
        m_nStartTime = t;
        return true;
    });
}

void CMidiPasteDialog::OnKillfocusEditStarttime() {
    if (!m_pPart)
        return;
    long t = m_pPart->GetTimeForString(CMidiDialogField::ModelTimeText(m_fieldStartTime.Text()));
    // Unreadable text stays in the field as typed, and m_nStartTime keeps the last time that could
    // be read.
    if (t < 0)
        return;
    if (const IMidiSnapSource* snap = SnapSource())
        t = snap->SnapNote(t, m_nInitialTime);
    m_nStartTime = t;
    ShowStartTime();
}

void CMidiPasteDialog::OnSetfocusEditRepet() {
    m_fieldRepetitions.SelectAll();
}

void CMidiPasteDialog::OnSetfocusEditStarttime() {
    m_fieldStartTime.SelectAll();
}

void CMidiPasteDialog::OnVScroll(unsigned nCode, unsigned, CScrollBar* pScrollBar) {
    if (!pScrollBar)
        return;
    if (pScrollBar->GetDlgCtrlID() == kIdRepetitionsBar) {
        long long value = 0;
        // Starts from the text shown, since m_nRepetitions does not follow the typing until the
        // next saving exchange.
        CMidiDialogField::LeadingNumber(m_fieldRepetitions.Text(), value);
        // Code 0 is the up arrow and 1 the down arrow. Clamping before the step keeps the sum in
        // range: going up, kArrowMaximum stays as it is and a larger number comes down to it.
        // Going down, 5 gives 4, while 2, 1 and 0 give 1.
        if (nCode == 0)
            value = (value < kArrowMaximum - 1 ? value : kArrowMaximum - 1) + 1;
        else if (nCode == 1)
            value = (value > 2 ? value : 2) - 1;
        m_fieldRepetitions.Show(QString::number(value));
        return;
    }
    if (pScrollBar->GetDlgCtrlID() == kIdStartTimeBar) {
        const long step = StartTimeStep();
        long t = m_nStartTime;
        // Down stops at 0, because negative times stand for unreadable text elsewhere. From 300
        // with a step of 480, down gives 0 and up gives 780, before snapping.
        if (nCode == 0)
            t += step;
        else if (nCode == 1)
            t = t - step < 0 ? 0 : t - step;
        // The same call as in OnKillfocusEditStarttime, so that stepped and typed times follow one
        // rule.
        if (const IMidiSnapSource* snap = SnapSource())
            t = snap->SnapNote(t, m_nInitialTime);
        m_nStartTime = t;
        ShowStartTime();
    }
}

void CMidiPasteDialog::MacRadio(unsigned id) {
    if (!m_pForm || (id != kIdStartFrom && id != kIdAllToTrack))
        return;
    // Qt ignores setChecked(false) on the checked button of an exclusive group; setting the other
    // button to true is what clears it. Making both calls therefore works for either id, whichever
    // button was checked before.
    m_pForm->radioButtonStartFrom->setChecked(id == kIdStartFrom);
    m_pForm->radioButtonAllToTrack->setChecked(id == kIdAllToTrack);
}

} // namespace nv
