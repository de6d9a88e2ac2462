/*
 * Shows the tracks, voices or channels and time range of one MIDI model and, on OK, replaces the
 * model's selection with what was chosen. The constructor only registers how to build the Qt
 * widgets; OnInitDialog then reads the model and fills the lists. While the dialog is open, the
 * time range and the track list are kept in agreement: an empty range goes with no selected track,
 * a non-empty one with at least one. Handlers change m_nFrom and m_nTo first and then call
 * UpdateTimeFrom and UpdateTimeTo, which show the texts and run UpdateTimes to bring the boxes and
 * the tracks into line. Nothing in the model changes before OnOK.
 */
#include "Source/MIDI/Dialogs/MidiSelectionDialog.h"

#include "Source/MIDI/Dialogs/MidiSnapSource.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiInstrumentManagerHook.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/QtEventFilters.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace nv {

namespace {

constexpr CFormText SelectText{"CMidiSelectionDialog"};

// The dialog's own changes of a box run none of its handlers.
void SetChecked(QCheckBox* box, bool checked) {
    // The form pointer is cleared when the window is destroyed, so the box accessors can return
    // null here.
    if (!box)
        return;
    const QSignalBlocker block(box);
    box->setChecked(checked);
}

// A missing box counts as not ticked.
bool IsChecked(const QCheckBox* box) {
    return box && box->isChecked();
}

} // namespace

// The widgets are children of the dialog passed to setupUi and die with it, so these pointers are
// only good while that window exists.
struct CMidiSelectionForm {
    QListWidget* listWidgetTracks = nullptr;
    QCheckBox* checkBoxTracksAll = nullptr;
    QListWidget* listWidgetVoices = nullptr;
    QCheckBox* checkBoxVoicesAll = nullptr;
    QCheckBox* checkBoxFullTime = nullptr;
    QLineEdit* lineEditTimeFrom = nullptr;
    QScrollBar* scrollBarTimeFrom = nullptr;
    QLineEdit* lineEditTimeTo = nullptr;
    QScrollBar* scrollBarTimeTo = nullptr;
    QPushButton* btnAll = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CMidiSelectionDialog");
        auto* grid = new QGridLayout(dialog);
        auto* tracks = NamedDialogWidget(new QGroupBox(SelectText("Tracks"), dialog), "groupBox");
        auto* tracksColumn = new QVBoxLayout(tracks);
        checkBoxTracksAll = NamedDialogWidget(new QCheckBox(SelectText("All"), tracks), "checkBoxTracksAll");
        listWidgetTracks = NamedDialogWidget(new QListWidget(tracks), "listWidgetTracks");
        // Extended selection lets several rows be chosen with Shift and Ctrl or Command, which the
        // range and mask logic in OnOK relies on.
        listWidgetTracks->setSelectionMode(QAbstractItemView::ExtendedSelection);
        tracksColumn->addWidget(checkBoxTracksAll);
        tracksColumn->addWidget(listWidgetTracks);
        grid->addWidget(tracks, 0, 0, 2, 1);

        auto* voices = NamedDialogWidget(new QGroupBox(SelectText("Voices"), dialog), "groupBox_3");
        auto* voicesColumn = new QVBoxLayout(voices);
        checkBoxVoicesAll = NamedDialogWidget(new QCheckBox(SelectText("All"), voices), "checkBoxVoicesAll");
        listWidgetVoices = NamedDialogWidget(new QListWidget(voices), "listWidgetVoices");
        listWidgetVoices->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // The list keeps its place while it is hidden.
        QSizePolicy policy = listWidgetVoices->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        listWidgetVoices->setSizePolicy(policy);
        voicesColumn->addWidget(checkBoxVoicesAll);
        voicesColumn->addWidget(listWidgetVoices);
        grid->addWidget(voices, 0, 1, 2, 1);

        auto* time = NamedDialogWidget(new QGroupBox(SelectText("Time"), dialog), "groupBox_2");
        time->setStyleSheet(CMidiDialogField::kStepperStyle);
        auto* timeGrid = new QGridLayout(time);
        checkBoxFullTime = NamedDialogWidget(new QCheckBox(SelectText("Full"), time), "checkBoxFullTime");
        timeGrid->addWidget(checkBoxFullTime, 0, 0, 1, 3);
        timeGrid->addWidget(NamedDialogWidget(new QLabel(SelectText("From:"), time), "label"), 1, 0);
        lineEditTimeFrom = NamedDialogWidget(new QLineEdit(time), "lineEditTimeFrom");
        timeGrid->addWidget(lineEditTimeFrom, 1, 1);
        scrollBarTimeFrom = NamedDialogWidget(new QScrollBar(Qt::Vertical, time), "scrollBarTimeFrom");
        // Held to the height of the edit beside it, the vertical scroll bar serves as a pair of
        // stepper arrows. Its position carries no time; OnVScroll works from the action code
        // alone.
        scrollBarTimeFrom->setFixedHeight(lineEditTimeFrom->sizeHint().height());
        timeGrid->addWidget(scrollBarTimeFrom, 1, 2);
        timeGrid->addWidget(NamedDialogWidget(new QLabel(SelectText("To:"), time), "label_2"), 2, 0);
        lineEditTimeTo = NamedDialogWidget(new QLineEdit(time), "lineEditTimeTo");
        timeGrid->addWidget(lineEditTimeTo, 2, 1);
        scrollBarTimeTo = NamedDialogWidget(new QScrollBar(Qt::Vertical, time), "scrollBarTimeTo");
        scrollBarTimeTo->setFixedHeight(lineEditTimeTo->sizeHint().height());
        timeGrid->addWidget(scrollBarTimeTo, 2, 2);
        grid->addWidget(time, 0, 2);

        auto* buttons = new QVBoxLayout;
        buttonBox = DialogOkCancel(dialog, Qt::Vertical);
        buttons->addWidget(buttonBox);
        btnAll = NamedDialogWidget(new QPushButton(SelectText("All"), dialog), "btnAll");
        // Qt makes push buttons in a dialog auto-default. Left on, Return could press this button
        // and select everything instead of accepting the choices made.
        btnAll->setAutoDefault(false);
        buttons->addWidget(btnAll);
        buttons->addStretch();
        grid->addLayout(buttons, 0, 3, 2, 1);
        dialog->setWindowTitle(SelectText("Select"));
    }
};

IMPLEMENT_DYNAMIC(CMidiSelectionDialog, CDialog)

CMidiSelectionDialog::CMidiSelectionDialog(CMidi* midi, CWnd* parent)
    : CDialog(kTemplateId, MainWindowIfNull(parent)), m_pMidi(midi) {
    // The callback runs when the window is created, not here. The control ids have to be set
    // inside it because DoDataExchange and OnVScroll identify the controls by id.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CMidiSelectionForm>;
        m_pForm = pUI;
        CWnd* pParentWnd = MainWindowIfNull(m_pParentWnd);
        auto* pDialog = new NVQtDialog(pUI, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, this);
        SetControlID(pUI->listWidgetTracks, kIdTracks, kKindListBox);
        SetControlID(pUI->checkBoxTracksAll, kIdTracksAll, kKindCheckBox);
        SetControlID(pUI->listWidgetVoices, kIdVoices, kKindListBox);
        SetControlID(pUI->checkBoxVoicesAll, kIdVoicesAll, kKindCheckBox);
        SetControlID(pUI->checkBoxFullTime, kIdTimeFull, kKindCheckBox);
        SetControlID(pUI->lineEditTimeFrom, kIdTimeFrom, kKindEdit);
        SetControlID(pUI->scrollBarTimeFrom, kIdTimeFromBar, kKindScrollBar);
        SetControlID(pUI->lineEditTimeTo, kIdTimeTo, kKindEdit);
        SetControlID(pUI->scrollBarTimeTo, kIdTimeToBar, kKindScrollBar);
        SetControlID(pUI->btnAll, kIdSelectAll, kKindButton);
        m_fieldFrom.Attach(pUI->lineEditTimeFrom);
        m_fieldTo.Attach(pUI->lineEditTimeTo);
        // QCheckBox::clicked comes from the user's click and not from setChecked, so these
        // handlers see user actions only.
        QObject::connect(pUI->checkBoxFullTime, &QCheckBox::clicked, this, [this] { OnCheckTimeFull(); });
        QObject::connect(pUI->checkBoxVoicesAll, &QCheckBox::clicked, this, [this] { OnCheckVoicesAll(); });
        QObject::connect(pUI->checkBoxTracksAll, &QCheckBox::clicked, this, [this] { OnCheckTracksAll(); });
        QObject::connect(pUI->btnAll, &QPushButton::clicked, this, [this] { OnButtonSelectAll(); });
        QObject::connect(pUI->listWidgetTracks, &QListWidget::itemSelectionChanged, this,
                         [this] { OnSelchangeListTracks(); });
        QObject::connect(pUI->listWidgetVoices, &QListWidget::itemSelectionChanged, this,
                         [this] { OnSelchangeListVoices(); });
        // textChanged, unlike textEdited, is also emitted when code sets the text, not only when
        // the user types.
        QObject::connect(pUI->lineEditTimeTo, &QLineEdit::textChanged, this, [this] { OnUpdateEditTimeTo(); });
        QObject::connect(pUI->lineEditTimeFrom, &QLineEdit::textChanged, this, [this] { OnUpdateEditTimeFrom(); });
        // The filters go with this object, not with the form: its widgets outlive it until the event loop deletes
        // them, and a late focus change must not reach a dialog that is gone.
        auto* to = new LambdaEventFilter(this);
        to->RegisterLambdaFilter(QEvent::FocusIn, [this] { OnSetfocusEditTimeTo(); });
        to->RegisterLambdaFilter(QEvent::FocusOut, [this] { OnKillfocusEditTimeTo(); });
        pUI->lineEditTimeTo->installEventFilter(to);
        auto* from = new LambdaEventFilter(this);
        from->RegisterLambdaFilter(QEvent::FocusIn, [this] { OnSetfocusEditTimeFrom(); });
        from->RegisterLambdaFilter(QEvent::FocusOut, [this] { OnKillfocusEditTimeFrom(); });
        pUI->lineEditTimeFrom->installEventFilter(from);
        // The window can go before this object does. Clearing m_pForm makes the box accessors
        // return null instead of a dangling pointer, and with this object as context the
        // connection ends if the dialog object goes first.
        QObject::connect(pDialog, &QObject::destroyed, this, [this] { m_pForm = nullptr; });
        return pDialog;
    });
}

// Binds the list, edit and scroll bar members to their widgets by id and exchanges the box states
// and texts. The handlers don't use the three exchanged flags; they ask the boxes directly through
// IsChecked.
void CMidiSelectionDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdVoices, m_listVoices);
    DDX_Control(pDX, kIdTimeFromBar, m_barFrom);
    DDX_Control(pDX, kIdTimeToBar, m_barTo);
    DDX_Control(pDX, kIdTimeFrom, m_editFrom);
    DDX_Control(pDX, kIdTimeTo, m_editTo);
    DDX_Control(pDX, kIdTracks, m_listTracks);
    DDX_Check(pDX, kIdTracksAll, m_bTracksAll);
    DDX_Check(pDX, kIdTimeFull, m_bTimeFull);
    DDX_Check(pDX, kIdVoicesAll, m_bVoicesAll);
    DDX_Text(pDX, kIdTimeFrom, m_strFrom);
    DDX_Text(pDX, kIdTimeTo, m_strTo);
}

bool CMidiSelectionDialog::OnInitDialog() {
    if (!CDialog::OnInitDialog())
        return false;
    // Without a model or a form the dialog still opens, but its lists stay empty.
    if (!m_pMidi || !m_pForm)
        return true;
    // Both bars feed one handler, which tells them apart by control id.
    for (CScrollBar* bar : {&m_barFrom, &m_barTo})
        QObject::connect(bar, &CScrollBar::scrollActionTriggered, this,
                         [this](unsigned code, unsigned pos, CScrollBar* pBar) { OnVScroll(code, pos, pBar); });
    m_nRangeMin = 0;
    // Until here both limits are -1, which Bound reads as no limit. The times themselves stay at
    // -1, an empty range, until a track or a time is chosen.
    m_nRangeMax = m_pMidi->GetTotalTicks();
    for (CMidiTrack* track = m_pMidi->GetNextTrack(nullptr); track; track = m_pMidi->GetNextTrack(track)) {
        const int index = m_listTracks.AddString(track->GetDisplayName(false).GetString());
        // OnOK gets from a selected row back to its track through this pointer, so tracks must not
        // be deleted while the dialog is open.
        m_listTracks.SetItemDataPtr(index, track);
        if (track->IsSelected())
            m_listTracks.SetSel(index, true);
    }
    const bool score = m_pMidi->GetCorrespondingScore() != nullptr;
    const IPropertiesOwner* owner = CGProperties::getInstance();
    // A model with a score offers 4 voices, one without offers the 16 MIDI channels. Rows are
    // added in order because OnOK turns row i into bit i of the mask; row 0 is labelled 1.
    for (int i = 0; i < (score ? 4 : 16); ++i) {
        CString text;
        text.Format(" %2u", static_cast<unsigned>(i + 1));
        unsigned color = 0;
        if (!score)
            color = IMidiInstrumentManager::GetChannelColor(i);
        else if (owner)
            color = owner->GetPropertyValue_dword(kSettingVoiceColors + static_cast<unsigned>(i));
        m_listVoices.AddItem(color, text);
    }
    // SetChecked blocks the box's signals, so the handler is called by hand to clear and hide the
    // voice list.
    SetChecked(VoicesAllBox(), true);
    OnCheckVoicesAll();
    return true;
}

QCheckBox* CMidiSelectionDialog::TracksAllBox() const {
    return m_pForm ? m_pForm->checkBoxTracksAll : nullptr;
}

QCheckBox* CMidiSelectionDialog::FullBox() const {
    return m_pForm ? m_pForm->checkBoxFullTime : nullptr;
}

QCheckBox* CMidiSelectionDialog::VoicesAllBox() const {
    return m_pForm ? m_pForm->checkBoxVoicesAll : nullptr;
}

// Null when there is no parent or when the parent offers no grid; callers then skip snapping and
// step by the model's division.
IMidiSnapSource* CMidiSelectionDialog::SnapSource() const {
    return dynamic_cast<IMidiSnapSource*>(m_pParentWnd);
}

// Snaps first and limits afterwards, because a grid point can lie outside the model. With a grid
// of 480 and an end at 1900, 1850 snaps to 1920 and is then pulled back to 1900.
long CMidiSelectionDialog::Bound(long t, long preferred) const {
    if (const IMidiSnapSource* snap = SnapSource())
        t = snap->SnapNote(t, preferred);
    if (m_nRangeMin >= 0 && t < m_nRangeMin)
        t = m_nRangeMin;
    if (m_nRangeMax >= 0 && t > m_nRangeMax)
        t = m_nRangeMax;
    return t;
}

bool CMidiSelectionDialog::AnyTrackSelected() const {
    return m_listTracks.GetSelCount() > 0;
}

// Also true for an empty list, where both counts are 0, so the caller checks for rows itself.
bool CMidiSelectionDialog::AllTracksSelected() const {
    return m_listTracks.GetSelCount() == m_listTracks.GetCount();
}

// Row -1 addresses all rows at once.
void CMidiSelectionDialog::SelectAllTracks(bool select) {
    if (m_listTracks.GetCount() > 0)
        m_listTracks.SetSel(-1, select);
}

void CMidiSelectionDialog::UpdateTimeFrom() {
    m_strFrom = m_pMidi ? m_pMidi->GetStringForTime(m_nFrom) : CString();
    m_fieldFrom.Show(QString::fromUtf8(m_strFrom.GetString()));
    UpdateTimes();
}

void CMidiSelectionDialog::UpdateTimeTo() {
    m_strTo = m_pMidi ? m_pMidi->GetStringForTime(m_nTo) : CString();
    m_fieldTo.Show(QString::fromUtf8(m_strTo.GetString()));
    UpdateTimes();
}

// Ticks Full exactly when both ends match the whole range, then makes the tracks follow the time:
// a range with length and no track selects all tracks, an empty or reversed range deselects them.
// OnSelchangeListTracks keeps the same rule from the other side, so once the two agree neither
// changes anything more.
void CMidiSelectionDialog::UpdateTimes() {
    SetChecked(FullBox(), m_nFrom == m_nRangeMin && m_nTo == m_nRangeMax);
    if (m_nFrom < m_nTo && !AnyTrackSelected())
        SelectAllTracks(true);
    else if (m_nFrom >= m_nTo && AnyTrackSelected())
        SelectAllTracks(false);
}

// Both ends are set before either is shown, since each update compares the pair. In a model of
// 7680 ticks, ticking gives 0 to 7680; unticking gives 0 to 0, which also deselects the tracks.
void CMidiSelectionDialog::OnCheckTimeFull() {
    m_nFrom = m_nRangeMin;
    m_nTo = IsChecked(FullBox()) ? m_nRangeMax : m_nRangeMin;
    UpdateTimeFrom();
    UpdateTimeTo();
}

void CMidiSelectionDialog::OnCheckTracksAll() {
    SelectAllTracks(IsChecked(TracksAllBox()));
    OnSelchangeListTracks();
}

// Makes the time follow the tracks. The first selected track opens an empty range to the whole
// model; losing the last one collapses the range onto its start. A range that already has length
// is kept while tracks are added or removed.
void CMidiSelectionDialog::OnSelchangeListTracks() {
    const bool any = AnyTrackSelected();
    if (any && m_nFrom >= m_nTo) {
        m_nFrom = m_nRangeMin;
        m_nTo = m_nRangeMax;
        UpdateTimeFrom();
        UpdateTimeTo();
    } else if (!any && m_nFrom < m_nTo) {
        m_nTo = m_nFrom;
        UpdateTimeFrom();
        UpdateTimeTo();
    }
    SetChecked(TracksAllBox(), m_listTracks.GetCount() > 0 && AllTracksSelected());
}

// Having no voice selected is not allowed to stand: it turns All back on, which hides the list.
void CMidiSelectionDialog::OnSelchangeListVoices() {
    if (m_listVoices.GetSelCount() == 0) {
        SetChecked(VoicesAllBox(), true);
        OnCheckVoicesAll();
    }
}

void CMidiSelectionDialog::OnCheckVoicesAll() {
    const bool all = IsChecked(VoicesAllBox());
    if (m_listVoices.GetCount() > 0) {
        m_listVoices.SetSel(-1, false);
        // Unticking All starts with the first voice selected, because an empty list would switch
        // All on again.
        if (!all)
            m_listVoices.SetSel(0, true);
    }
    m_listVoices.ShowWindow(all ? SW_HIDE : SW_SHOW);
}

void CMidiSelectionDialog::OnSetfocusEditTimeFrom() {
    m_fieldFrom.SelectAll();
}

void CMidiSelectionDialog::OnSetfocusEditTimeTo() {
    m_fieldTo.SelectAll();
}

// Runs while the user types, so it only stores a time that can be read and otherwise reports the
// text as invalid, leaving the old value. Snapping, limits and the other end wait until the field
// loses focus; doing them here would rewrite the text under the cursor.
void CMidiSelectionDialog::OnUpdateEditTime(CMidiDialogField& field, long& time) {
    field.Check([this, &time](const QString& text) {
        const long t = m_pMidi ? m_pMidi->GetTimeForString(CMidiDialogField::ModelTimeText(text)) : 0;
        if (t < 0)
            return false;
        time = t;
        return true;
    });
}

void CMidiSelectionDialog::OnUpdateEditTimeFrom() {
    OnUpdateEditTime(m_fieldFrom, m_nFrom);
}

void CMidiSelectionDialog::OnUpdateEditTimeTo() {
    OnUpdateEditTime(m_fieldTo, m_nTo);
}

void CMidiSelectionDialog::OnKillfocusEditTimeFrom() {
    const long t = m_pMidi ? m_pMidi->GetTimeForString(CMidiDialogField::ModelTimeText(m_fieldFrom.Text())) : 0;
    // Unreadable text leaves the last accepted time in place.
    if (t < 0)
        return;
    m_nFrom = Bound(t, 0);
    UpdateTimeFrom();
    // The end just edited wins and pushes the other along. With To at 2880, entering 3840 in From
    // makes both 3840; the range is then empty and UpdateTimes deselects the tracks.
    if (m_nFrom > m_nTo) {
        m_nTo = m_nFrom;
        UpdateTimeTo();
    }
}

// Mirror of OnKillfocusEditTimeFrom: a To before From pulls From back to it.
void CMidiSelectionDialog::OnKillfocusEditTimeTo() {
    const long t = m_pMidi ? m_pMidi->GetTimeForString(CMidiDialogField::ModelTimeText(m_fieldTo.Text())) : 0;
    if (t < 0)
        return;
    m_nTo = Bound(t, 0);
    UpdateTimeTo();
    if (m_nTo < m_nFrom) {
        m_nFrom = m_nTo;
        UpdateTimeFrom();
    }
}

void CMidiSelectionDialog::OnVScroll(unsigned nCode, unsigned, CScrollBar* pScrollBar) {
    if (!pScrollBar)
        return;
    const int id = pScrollBar->GetDlgCtrlID();
    if (id != kIdTimeFromBar && id != kIdTimeToBar)
        return;
    const bool from = id == kIdTimeFromBar;
    // References to the members, so assigning to own or other below changes m_nFrom and m_nTo
    // directly.
    long& own = from ? m_nFrom : m_nTo;
    long& other = from ? m_nTo : m_nFrom;
    long step = 0;
    if (const IMidiSnapSource* snap = SnapSource())
        step = snap->GetSnapGrid();
    else if (m_pMidi)
        step = m_pMidi->GetDivision();
    // A model read with a broken division must still step.
    if (step <= 0)
        step = 1;
    long t = own;
    // Code 0, the up arrow, moves later and code 1 moves earlier, stopping at 0. Other codes keep
    // the time and only bound it again.
    if (nCode == 0)
        t = own + step;
    else if (nCode == 1)
        t = own - step < 0 ? 0 : own - step;
    own = Bound(t, own);
    bool otherChanged = false;
    // The other end is moved before anything is shown, so UpdateTimes judges the final pair. From
    // 960 to 960 with a step of 480, raising From gives 1440 to 1440: still empty, so no track
    // becomes selected on the way.
    if (m_nFrom > m_nTo) {
        other = own;
        otherChanged = true;
    }
    if (from)
        UpdateTimeFrom();
    else
        UpdateTimeTo();
    if (otherChanged) {
        if (from)
            UpdateTimeTo();
        else
            UpdateTimeFrom();
    }
}

// Ticking the boxes is enough, as OnOK reads them rather than the list rows or the times. The
// voice choice can stay as it is, because with Full ticked each track gets SelectAll, which takes
// no mask.
void CMidiSelectionDialog::OnButtonSelectAll() {
    SetChecked(FullBox(), true);
    SetChecked(TracksAllBox(), true);
    OnOK();
}

void CMidiSelectionDialog::OnOK() {
    if (m_pMidi) {
        const bool allTracks = IsChecked(TracksAllBox());
        const bool full = IsChecked(FullBox());
        // The old selection is dropped first, so the result replaces it instead of adding to it.
        m_pMidi->UnselectAll(true);
        if (full) {
            m_nFrom = m_nRangeMin;
            m_nTo = m_nRangeMax;
        }
        // All bits set means every voice. Otherwise each selected row sets its bit: voices 1 and 3
        // give 1 + 4 = 5. The limit of 32 keeps the shift within the width of the mask.
        unsigned mask = 0xFFFFFFFFu;
        if (!IsChecked(VoicesAllBox()) && m_listVoices.GetSelCount() > 0) {
            mask = 0;
            for (int i = 0; i < m_listVoices.GetCount() && i < 32; ++i)
                if (m_listVoices.GetSel(i) > 0)
                    mask |= 1u << i;
        }
        m_nVoiceMask = mask;
        for (int i = 0; i < m_listTracks.GetCount(); ++i) {
            // GetSel is positive only for a selected row; 0 and the negative error value both skip
            // the track.
            if (!allTracks && m_listTracks.GetSel(i) <= 0)
                continue;
            auto* track = static_cast<CMidiTrack*>(m_listTracks.GetItemDataPtr(i));
            if (!track)
                continue;
            if (full)
                track->SelectAll(true);
            else
                track->SelectRange(m_nFrom, m_nTo, m_nVoiceMask);
        }
        // The views are told once, after all tracks are done. A model without a document is still
        // selected, with no view to notify.
        if (IMidiDocument* doc = m_pMidi->GetDocument())
            doc->UpdateMidiViews(nullptr, kHintSelection, nullptr);
    }
    CDialog::OnOK();
}

} // namespace nv
