/*
 * Lets the user choose velocity and duration percentages, and applies such scaling to MIDI notes.
 * The dialog half holds each percentage in a member, a text field and a scroll bar: typed text is
 * taken over when the field loses focus, a bar movement at once, and both paths end in
 * UpdateValue, which makes the three agree. A stored callback builds the widgets, DoDataExchange
 * binds them, and OnInitDialog then sets the bars up. The static half touches none of those
 * members: it walks from model, part, track or measure down to single notes, taking factors where
 * the dialog has percentages.
 */
#include "Source/MIDI/Dialogs/MidiVelocityDurationDialog.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/QtEventFilters.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>

#include <climits>
#include <vector>

namespace nv {

namespace {

constexpr CFormText VDText{"CMidiVelocityDurationDialog"};

} // namespace

// Holds plain pointers to widgets that are children of the dialog and are deleted with it. They
// stay null until setupUi has run.
struct CMidiVelocityDurationForm {
    QLineEdit* editVelocity = nullptr;
    QLineEdit* editDuration = nullptr;
    QScrollBar* scrollVelocity = nullptr;
    QScrollBar* scrollDuration = nullptr;
    QRadioButton* radioLeft = nullptr;
    QRadioButton* radioCenter = nullptr;
    QRadioButton* radioRight = nullptr;
    QLabel* hidden[5] = {};
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CMidiVelocityDurationDialog");
        dialog->resize(358, 151);
        auto* grid = new QGridLayout(dialog);
        // Lays out a heading row: title in columns 0 and 1, percent sign in column 2, five scale
        // labels in columns 3 to 7. The scale labels' object names count up from firstScale, so 2
        // gives static2 to static6 and 9 gives static9 to static13.
        auto row = [&](int r, const char* title, const char* titleName, int firstScale) {
            grid->addWidget(NamedDialogWidget(new QLabel(VDText(title), dialog), titleName), r, 0, 1, 2);
            grid->addWidget(NamedDialogWidget(new QLabel("%", dialog), r == 0 ? "static1" : "static8"), r, 2);
            const char* scale[] = {"1", "50", "100", "150", "200"};
            for (int i = 0; i < 5; ++i) {
                const QByteArray name = "static" + QByteArray::number(firstScale + i);
                auto* label = NamedFormWidget(new QLabel(scale[i], dialog), name);
                grid->addWidget(label, r, 3 + i);
                // The labels 50 and 150 exist but stay hidden, which leaves 1, 100 and 200 visible
                // above the bar.
                if (i == 1 || i == 3)
                    label->hide();
            }
        };
        row(0, "Velocity", "static0", 2);
        editVelocity = NamedDialogWidget(new QLineEdit(dialog), "editVelocity");
        grid->addWidget(editVelocity, 1, 0, 1, 2);
        scrollVelocity = NamedDialogWidget(new QScrollBar(Qt::Horizontal, dialog), "scrollVelocity");
        // The bar spans the same five columns as the scale labels in the row above, so the labels
        // line up with it.
        grid->addWidget(scrollVelocity, 1, 3, 1, 5);
        row(2, "Duration", "static7", 9);
        editDuration = NamedDialogWidget(new QLineEdit(dialog), "editDuration");
        grid->addWidget(editDuration, 3, 0, 1, 2);
        scrollDuration = NamedDialogWidget(new QScrollBar(Qt::Horizontal, dialog), "scrollDuration");
        grid->addWidget(scrollDuration, 3, 3, 1, 5);
        auto* fixed = NamedDialogWidget(new QLabel(VDText("Fixed:"), dialog), "static14");
        grid->addWidget(fixed, 4, 0);
        // The caption and the three radio buttons below are hidden, not left out: the creation
        // callback gives the buttons their ids and DoDataExchange looks them up by id.
        fixed->hide();
        radioLeft = NamedDialogWidget(new QRadioButton(VDText("Left"), dialog), "radioLeft");
        radioCenter = NamedDialogWidget(new QRadioButton(VDText("Center"), dialog), "radioCenter");
        radioRight = NamedDialogWidget(new QRadioButton(VDText("Right"), dialog), "radioRight");
        auto* group = new QButtonGroup(dialog);
        for (QRadioButton* radio : {radioLeft, radioCenter, radioRight}) {
            group->addButton(radio);
            radio->hide();
        }
        grid->addWidget(radioLeft, 4, 1);
        grid->addWidget(radioCenter, 4, 3);
        grid->addWidget(radioRight, 4, 5);
        buttonBox = DialogOkCancel(dialog, Qt::Vertical);
        grid->addWidget(buttonBox, 0, 8, 5, 1);
        dialog->setWindowTitle(VDText("Velocity and Duration"));
    }
};

IMPLEMENT_DYNAMIC(CMidiVelocityDurationDialog, CDialog)

CMidiVelocityDurationDialog::CMidiVelocityDurationDialog(CWnd* pParent)
    : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    // The callback refers to this object and to widgets that don't exist yet. NVQtDialog has to be
    // constructed before the lines that use pUI's pointers, since those are null until the form is
    // set up.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CMidiVelocityDurationForm>;
        CWnd* pParentWnd = MainWindowIfNull(m_pParentWnd);
        auto* pDialog = new NVQtDialog(pUI, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, this);
        // DoDataExchange finds the controls by these ids, and OnHScroll tells the two bars apart
        // by theirs.
        SetControlID(pUI->editVelocity, kIdVelocityEdit, kKindEdit);
        SetControlID(pUI->editDuration, kIdDurationEdit, kKindEdit);
        SetControlID(pUI->scrollVelocity, kIdVelocityBar, kKindScrollBar);
        SetControlID(pUI->scrollDuration, kIdDurationBar, kKindScrollBar);
        SetControlID(pUI->radioLeft, kIdRadioLeft, kKindRadioButton);
        SetControlID(pUI->radioCenter, kIdRadioCenter, kKindRadioButton);
        SetControlID(pUI->radioRight, kIdRadioRight, kKindRadioButton);
        // The fields are attached before the signals are connected, because the handlers work
        // through m_fieldVelocity and m_fieldDuration. Qt sends textChanged for text set by code
        // as well as for typed text.
        m_fieldVelocity.Attach(pUI->editVelocity);
        m_fieldDuration.Attach(pUI->editDuration);
        QObject::connect(pUI->editVelocity, &QLineEdit::textChanged, this, [this] { OnUpdateEditVelocity(); });
        QObject::connect(pUI->editDuration, &QLineEdit::textChanged, this, [this] { OnUpdateEditDuration(); });
        // The filters go with this object, not with the form: its widgets outlive it until the event loop deletes
        // them, and a late focus change must not reach a dialog that is gone.
        auto* velocityFilter = new LambdaEventFilter(this);
        velocityFilter->RegisterLambdaFilter(QEvent::FocusIn, [this] { OnSetfocusEditVelocity(); });
        velocityFilter->RegisterLambdaFilter(QEvent::FocusOut, [this] { OnKillfocusEditVelocity(); });
        pUI->editVelocity->installEventFilter(velocityFilter);
        auto* durationFilter = new LambdaEventFilter(this);
        durationFilter->RegisterLambdaFilter(QEvent::FocusIn, [this] { OnSetfocusEditDuration(); });
        durationFilter->RegisterLambdaFilter(QEvent::FocusOut, [this] { OnKillfocusEditDuration(); });
        pUI->editDuration->installEventFilter(durationFilter);
        return pDialog;
    });
}

// The controls are bound before the values are exchanged. The numbers travel as unsigned
// percentages, 100 standing for no change.
void CMidiVelocityDurationDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdVelocityBar, m_barVelocity);
    DDX_Control(pDX, kIdDurationBar, m_barDuration);
    DDX_Control(pDX, kIdVelocityEdit, m_editVelocity);
    DDX_Control(pDX, kIdDurationEdit, m_editDuration);
    DDX_Text(pDX, kIdDurationEdit, m_nDuration);
    DDX_Text(pDX, kIdVelocityEdit, m_nVelocity);
    DDX_Radio(pDX, kIdRadioLeft, m_nRadio);
}

bool CMidiVelocityDurationDialog::OnInitDialog() {
    // The bars report to this dialog only once they are bound, which the base's exchange does.
    if (!CDialog::OnInitDialog())
        return false;
    // One handler serves both bars; the bar passed along with the signal tells it which percentage
    // to change.
    for (CScrollBar* bar : {&m_barVelocity, &m_barDuration})
        QObject::connect(bar, &CScrollBar::scrollActionTriggered, this,
                         [this](unsigned code, unsigned pos, CScrollBar* pBar) { OnHScroll(code, pos, pBar); });
    // The range goes in before the position, since a scroll bar keeps its position within its
    // range. The range is a starting width: UpdateValue widens it for larger typed values.
    m_barVelocity.SetScrollRange(0, 200);
    m_barVelocity.SetScrollPos(static_cast<int>(m_nVelocity));
    m_barDuration.SetScrollRange(0, 200);
    m_barDuration.SetScrollPos(static_cast<int>(m_nDuration));
    // This comes after the exchange has put the starting values into the fields, so that undo
    // begins from those.
    m_fieldVelocity.ResetUndo();
    m_fieldDuration.ResetUndo();
    return true;
}

void CMidiVelocityDurationDialog::OnOK() {
    CDialog::OnOK();
}

// Both fields accept the same kind of text, so they share one test. It runs on each text change
// and looks at the text alone: the percentage and the bar keep their old values until the field
// loses focus.
void CMidiVelocityDurationDialog::OnUpdateEdit(CMidiDialogField& field) {
    field.Check([](const QString& text) { return CMidiDialogField::IsCount(text, true); });
}

void CMidiVelocityDurationDialog::OnUpdateEditVelocity() {
    OnUpdateEdit(m_fieldVelocity);
}

void CMidiVelocityDurationDialog::OnUpdateEditDuration() {
    OnUpdateEdit(m_fieldDuration);
}

// With the whole text selected on entry, typing replaces the old percentage instead of adding
// digits to it.
void CMidiVelocityDurationDialog::OnSetfocusEditVelocity() {
    m_fieldVelocity.SelectAll();
}

void CMidiVelocityDurationDialog::OnSetfocusEditDuration() {
    m_fieldDuration.SelectAll();
}

void CMidiVelocityDurationDialog::OnKillfocusEditVelocity() {
    OnKillfocusEdit(m_fieldVelocity, m_barVelocity, m_nVelocity);
}

void CMidiVelocityDurationDialog::OnKillfocusEditDuration() {
    OnKillfocusEdit(m_fieldDuration, m_barDuration, m_nDuration);
}

// Takes the typed number over into the member behind percent and lets UpdateValue bring bar and
// text into line. Text without a leading number is refused, and then both percent and the bar stay
// as they were.
void CMidiVelocityDurationDialog::OnKillfocusEdit(CMidiDialogField& field, CScrollBar& bar, unsigned& percent) {
    long long value = 0;
    if (!CMidiDialogField::LeadingNumber(field.Text(), value)) {
        field.Refuse();
        return;
    }
    percent = static_cast<unsigned>(value);
    UpdateValue(field, bar, percent);
}

// Limits percent to 1..INT_MAX and writes it back through the reference, so the member, the bar
// and the text show the same number. A typed 0 becomes 1. The upper limit keeps the conversion to
// int below in range.
void CMidiVelocityDurationDialog::UpdateValue(CMidiDialogField& field, CScrollBar& bar, unsigned& percent) {
    if (percent == 0)
        percent = 1;
    if (percent > INT_MAX)
        percent = INT_MAX;
    int minimum = 0;
    int maximum = 0;
    bar.GetScrollRange(&minimum, &maximum);
    const int value = static_cast<int>(percent);
    // The bar's range grows to hold the value and doesn't shrink again: 350 typed on a 0..200 bar
    // makes it 0..350, and a later 80 leaves it there. This must precede SetScrollPos, or the
    // position would stop at the old end.
    if (value < minimum || value > maximum)
        bar.SetScrollRange(value < minimum ? value : minimum, value > maximum ? value : maximum);
    bar.SetScrollPos(value);
    field.Show(QString::number(value));
}

void CMidiVelocityDurationDialog::OnHScroll(unsigned nCode, unsigned nPos, CScrollBar* pScrollBar) {
    if (!pScrollBar)
        return;
    // Scroll messages from a missing bar or one with another id are ignored, so the choice below
    // is between exactly two bars.
    const int id = pScrollBar->GetDlgCtrlID();
    if (id != kIdVelocityBar && id != kIdDurationBar)
        return;
    const bool velocity = id == kIdVelocityBar;
    unsigned& percent = velocity ? m_nVelocity : m_nDuration;
    int minimum = 0;
    int maximum = 0;
    pScrollBar->GetScrollRange(&minimum, &maximum);
    long long result = 0;
    // BarStep works out the new value from the action, the current percentage and the range; when
    // it returns false there is nothing to update.
    if (!CMidiDialogField::BarStep(nCode, nPos, percent, minimum, maximum, result))
        return;
    // The result is cut at 0 before the cast because a negative number would wrap: -10 would turn
    // into 4294967286 and end up as INT_MAX. UpdateValue then raises 0 to 1.
    percent = static_cast<unsigned>(result < 0 ? 0 : result);
    UpdateValue(velocity ? m_fieldVelocity : m_fieldDuration, *pScrollBar, percent);
}

// The arguments are factors, so 1.5 stands for 150 percent. Comparing with exactly 1 is sound for
// a percentage divided by 100.0, since 100 / 100.0 is exactly 1. This method and the four below
// return true even when there was nothing to change.
bool CMidiVelocityDurationDialog::ChangeVD(CScoreOperator* op, CMidi* midi, double velocity, double duration) {
    if (!midi || (velocity == 1 && duration == 1))
        return true;
    for (int p = 0; p < midi->GetNumParts(); ++p)
        if (CMidiPart* part = midi->GetPart(p))
            ChangeVDPart(op, part, velocity, duration);
    return true;
}

// The tests for null and for factors of 1 are repeated at this level because each of these methods
// can be called on its own.
bool CMidiVelocityDurationDialog::ChangeVDPart(CScoreOperator* op, CMidiPart* part, double velocity, double duration) {
    if (!part || (velocity == 1 && duration == 1))
        return true;
    for (int t = 0; t < part->GetNumTracks(false); ++t)
        if (CMidiTrack* track = part->GetTrack(static_cast<unsigned>(t)))
            ChangeVDTrack(op, track, velocity, duration);
    return true;
}

bool CMidiVelocityDurationDialog::ChangeVDTrack(CScoreOperator* op, CMidiTrack* track, double velocity,
                                                double duration) {
    if (!track)
        return true;
    for (CMidiMeasure* measure = track->GetFirstMeasure(); measure; measure = track->GetNextMeasure(measure))
        ChangeVDMeasure(op, measure, velocity, duration);
    return true;
}

// Gathers the selected notes first and changes them afterwards. A tied chain is changed once,
// through its first note, as ChangeVDEvent scales the chain's total duration. If just a later note
// of the chain is selected, the chain stays unchanged.
bool CMidiVelocityDurationDialog::ChangeVDMeasure(CScoreOperator* op, CMidiMeasure* measure, double velocity,
                                                  double duration) {
    if (!measure || (velocity == 1 && duration == 1))
        return true;
    // A change may move events within the measure: work on a copy of the list as it stood.
    std::vector<CMidiNote*> notes;
    for (CMidiTrackEvent* event : measure->GetEvents()) {
        auto* note = dynamic_cast<CMidiNote*>(event);
        if (note && !note->GetPrevTiedNote() && note->IsSelected())
            notes.push_back(note);
    }
    for (CMidiNote* note : notes)
        ChangeVDEvent(op, note, velocity, duration);
    return true;
}

bool CMidiVelocityDurationDialog::ChangeVDEvent(CScoreOperator* op, CMidiNote* note, double velocity, double duration) {
    if (!note)
        return true;
    if (velocity != 1) {
        // Adding 0.5 before the cast rounds to the nearest: 65 * 1.5 + 0.5 = 98. The value is held
        // to 0..1000 first because converting a double that doesn't fit an int is undefined;
        // ClampVelocity then brings it into the MIDI range.
        const double v = note->GetVelocity() * velocity + 0.5;
        note->OpChangeVelocity(op, CMidiNote::ClampVelocity(v < 0 ? 0 : v > 1000 ? 1000 : static_cast<int>(v)));
    }
    if (duration != 1) {
        // 480 ticks * 1.25 + 0.5 = 600.5 gives 600 ticks. A tiny factor still leaves one tick: 3 *
        // 0.1 + 0.5 = 0.8 is below 1 and becomes 1.
        const double d = static_cast<double>(note->GetTotalDuration(MidiTimeReal)) * duration + 0.5;
        // A huge factor must not overflow the tick count.
        const long ticks = d < 1 ? 1 : d > INT_MAX ? INT_MAX : static_cast<long>(d);
        note->OpChangeDuration(op, ticks);
    }
    return true;
}

} // namespace nv
