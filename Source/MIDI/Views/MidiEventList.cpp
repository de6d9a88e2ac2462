/*
 * Builds a form of Qt widgets inside an MFC-style view and joins the two by control ids: Build
 * makes the widgets, OnInitialUpdate gives them ids and connects their signals, and DoDataExchange
 * then attaches the control members. The list box member holds the rows and the filter, while the
 * view holds the shown track and hands it on, so a change of track has to reach both. Work arrives
 * by three ways: widget signals, commands registered in RegisterActions, and document hints in
 * OnUpdate. Edits that change many rows run with the list's drawing switched off and end by
 * switching it on again.
 */
#include "Source/MIDI/Views/MidiEventList.h"

#include "Source/MIDI/Dialogs/MidiPasteDialog.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/Midi2Score.h"
#include "Source/MIDI/MidiClipboard.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/NoteSnapping.h"
#include "Source/MIDI/Playback/PlayHints.h"
#include "Source/MIDI/Views/MidiViewBase.h"
#include "Source/MIDI/Views/MidiViewHost.h"
#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "Source/Mac/MacMFC/WinApi/LocalMemory.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/Mac/MacOthers/System/MacPasteboard.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>

namespace nv {

IMPLEMENT_DYNCREATE(CMidiEventList, CMidiFormView)

// The form's widgets, made on the view's viewport at the initial update.
struct CMidiEventListForm {
    QWidget* form = nullptr;
    QToolButton* btnLeft = nullptr;
    QToolButton* btnRight = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnApply = nullptr;
    QPushButton* btnCancel = nullptr;
    QCheckBox* checkBoxScroll = nullptr;
    QCheckBox* checkBoxNotesOn = nullptr;
    QCheckBox* checkBoxNotesOff = nullptr;
    QCheckBox* checkBoxControl = nullptr;
    QCheckBox* checkBoxMeta = nullptr;
    QCheckBox* checkBoxSysEx = nullptr;
    // The first five headings sit directly in the heading strip, the others in a framed group of
    // their own at its right end.
    QLabel* labels[CMidiEventListBox::kColumns] = {};
    QWidget* listParentWidget = nullptr;
    QListWidget* listWidget = nullptr;

    void Build(QWidget* parent);
};

namespace {

// The texts are looked up under the translation context "CMidiEventList", so translations filed
// under another context are not found.
QString FormText(const char* text) {
    return QCoreApplication::translate("CMidiEventList", text);
}

// Hands back the pointer it was given, with its own type, so a widget or layout can be created,
// named and stored in one expression.
template <class T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel* HeadingLabel(const char* name, const char* text, QWidget* parent, bool margin) {
    auto* label = Named(new QLabel(FormText(text), parent), name);
    label->setFrameShape(QFrame::StyledPanel);
    if (margin)
        label->setMargin(6);
    return label;
}

// The list widget follows its parent's size: the list is the parent's only child and fills it.
class CListParentWidget : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The list is in no layout, so this handler is what gives it its size. The cast skips children
    // that are not list widgets.
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        for (QObject* child : children())
            if (auto* widget = qobject_cast<QListWidget*>(child))
                widget->setGeometry(rect());
    }
};

} // namespace

// Every widget gets the form or one of its descendants as parent, and the form gets the parent
// passed in, so Qt's parent chain destroys them. The struct only remembers the pointers.
void CMidiEventListForm::Build(QWidget* parent) {
    form = Named(new QWidget(parent), "CMidiEventList");
    form->setWindowTitle(FormText("Midi Event List"));
    form->resize(926, 444);
    form->setMinimumSize(615, 169);
    auto* outer = Named(new QVBoxLayout(form), "verticalLayout_2");
    outer->setContentsMargins(0, 0, 0, 0);

    // The grid starts without a parent and joins the form when it is added to the outer layout
    // below. Its buttons are made as children of the form from the start.
    auto* grid = Named(new QGridLayout(), "gridLayout");
    grid->setContentsMargins(9, 9, 9, 9);
    btnLeft = Named(new QToolButton(form), "btnLeft");
    btnLeft->setText(FormText("<"));
    btnRight = Named(new QToolButton(form), "btnRight");
    btnRight->setText(FormText(">"));
    btnNew = Named(new QPushButton(FormText("New"), form), "btnNew");
    btnDelete = Named(new QPushButton(FormText("Delete"), form), "btnDelete");
    btnApply = Named(new QPushButton(FormText("Apply"), form), "btnApply");
    btnCancel = Named(new QPushButton(FormText("Cancel"), form), "btnCancel");
    checkBoxScroll = Named(new QCheckBox(FormText("Scroll when playing"), form), "checkBoxScroll");
    grid->addWidget(btnLeft, 0, 0);
    grid->addWidget(btnRight, 0, 1);
    grid->addWidget(btnNew, 0, 2, 1, 2);
    grid->addWidget(btnDelete, 0, 4, 1, 2);
    grid->addWidget(btnApply, 0, 6, 1, 2);
    grid->addWidget(btnCancel, 0, 8, 1, 2);
    // Expanding spacers on both sides of the scroll box share the spare width, which keeps the box
    // apart from the buttons and from the right edge.
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 10);
    grid->addWidget(checkBoxScroll, 0, 11);
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 12);
    checkBoxNotesOn = Named(new QCheckBox(FormText("Notes On"), form), "checkBoxNotesOn");
    checkBoxNotesOff = Named(new QCheckBox(FormText("Notes Off"), form), "checkBoxNotesOff");
    checkBoxControl = Named(new QCheckBox(FormText("Control"), form), "checkBoxControl");
    checkBoxMeta = Named(new QCheckBox(FormText("Meta"), form), "checkBoxMeta");
    checkBoxSysEx = Named(new QCheckBox(FormText("Sys. Ex."), form), "checkBoxSysEx");
    grid->addWidget(checkBoxNotesOn, 1, 0, 1, 3);
    grid->addWidget(checkBoxNotesOff, 1, 3, 1, 2);
    grid->addWidget(checkBoxControl, 1, 5, 1, 2);
    grid->addWidget(checkBoxMeta, 1, 7, 1, 2);
    grid->addWidget(checkBoxSysEx, 1, 9, 1, 2);
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 11, 1, 2);
    outer->addLayout(grid);

    auto* column = Named(new QVBoxLayout(), "verticalLayout");
    column->setSpacing(0);
    auto* strip = Named(new QFrame(form), "frame");
    strip->setFrameShape(QFrame::NoFrame);
    auto* headings = Named(new QHBoxLayout(strip), "horizontalLayout");
    headings->setSpacing(0);
    headings->setContentsMargins(0, 0, 0, 0);
    const char* names[CMidiEventListBox::kColumns] = {"labelType",  "labelChannel", "labelTime", "labelDuration",
                                                      "labelPitch", "labelP1",      "labelP2",   "labelP3",
                                                      "labelP4",    "labelP5"};
    const char* texts[CMidiEventListBox::kColumns] = {"Type",     "Voice", "Time", "Duration", "Pitch",
                                                      "Velocity", "",      "",     "",         ""};
    // Only the first four headings get the margin of 6; the fifth, Pitch, is made without it. Each
    // of the five takes one share of the strip's width.
    for (int i = 0; i < 5; ++i) {
        labels[i] = HeadingLabel(names[i], texts[i], strip, i < 4);
        headings->addWidget(labels[i], 1);
    }
    auto* frameP = Named(new QFrame(strip), "frameP");
    frameP->setFrameShape(QFrame::StyledPanel);
    frameP->setFrameShadow(QFrame::Raised);
    auto* parameters = Named(new QHBoxLayout(frameP), "horizontalLayout_2");
    parameters->setSpacing(0);
    parameters->setContentsMargins(0, 0, 0, 0);
    // The other five headings share the framed group equally. Four of them have empty texts,
    // because what these columns hold depends on the event.
    for (int i = 5; i < CMidiEventListBox::kColumns; ++i) {
        labels[i] = HeadingLabel(names[i], texts[i], frameP, true);
        parameters->addWidget(labels[i], 1);
    }
    // The group takes 3 shares against 1 for each of the five headings before it, 8 in all. With
    // 800 pixels to divide, and size limits aside, each of the first five gets about 100 and the
    // group 300, which is about 60 for each heading inside.
    headings->addWidget(frameP, 3);
    column->addWidget(strip);
    listParentWidget = Named(new CListParentWidget(form), "listParentWidget");
    listParentWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    listWidget = Named(new QListWidget(listParentWidget), "listWidget");
    listWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The stretch of 1 gives the list the spare height; the heading strip keeps the height it
    // needs.
    column->addWidget(listParentWidget, 1);
    outer->addLayout(column, 1);
}

// ---- Construction

CMidiEventList::CMidiEventList() : CMidiFormView(kTemplateId), m_pUi(new CMidiEventListForm) {
    // The heading controls exist from construction on, without windows, because DoDataExchange
    // indexes this vector for every column. The view owns them and frees them in its destructor.
    for (int i = 0; i < CMidiEventListBox::kColumns; ++i)
        m_apHeadings.push_back(new CStatic);
    m_wndList.SetView(this);
}

// Deleting the form struct frees only the struct. The widgets it points to belong to their Qt
// parents.
CMidiEventList::~CMidiEventList() {
    for (CWnd* heading : m_apHeadings)
        delete heading;
    delete m_pUi;
}

// Gives null for a column out of range, such as -1 or kColumns, and also for a heading that has no
// window yet, as before the initial update. Callers have to test the result.
CWnd* CMidiEventList::GetHeading(int column) const {
    return column >= 0 && column < static_cast<int>(m_apHeadings.size()) &&
                   m_apHeadings[static_cast<size_t>(column)]->GetSafeHwnd()
               ? m_apHeadings[static_cast<size_t>(column)]
               : nullptr;
}

QWidget* CMidiEventList::GetForm() const {
    return m_pUi->form;
}

// Controls are found by id, so the form must be built and its ids set before UpdateData leads
// here. The ids are the ones OnInitialUpdate passes to SetControlID, and the two sets have to stay
// in step.
void CMidiEventList::DoDataExchange(CDataExchange* pDX) {
    CMidiFormView::DoDataExchange(pDX);
    for (int i = 0; i < CMidiEventListBox::kColumns; ++i)
        DDX_Control(pDX, kHeadingIds[i], *m_apHeadings[static_cast<size_t>(i)]);
    DDX_Control(pDX, kIdList, m_wndList);
    DDX_Control(pDX, kIdNew, m_btnNew);
    DDX_Control(pDX, kIdDelete, m_btnDelete);
    DDX_Control(pDX, kIdApply, m_btnApply);
    DDX_Control(pDX, kIdCancel, m_btnCancel);
    DDX_Control(pDX, kIdNotesOn, m_chkNotesOn);
    DDX_Control(pDX, kIdNotesOff, m_chkNotesOff);
    DDX_Control(pDX, kIdControl, m_chkControl);
    DDX_Control(pDX, kIdMeta, m_chkMeta);
    DDX_Control(pDX, kIdSysEx, m_chkSysEx);
    DDX_Control(pDX, kIdScroll, m_chkScroll);
}

// The order matters: build the widgets, set their ids, choose grid and time type, attach the
// controls with UpdateData, and only then fill the list and set the check boxes. The form is built
// once; a second call skips that block and repeats the rest.
void CMidiEventList::OnInitialUpdate() {
    auto* area = qobject_cast<QAbstractScrollArea*>(GetSafeHwnd());
    if (area && !m_pUi->form) {
        QWidget* viewport = area->viewport();
        m_pUi->Build(viewport);
        auto* layout = new QVBoxLayout(viewport);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_pUi->form);
        // Without this the widget would not paint the window colour set in the palette below. The
        // colour equals kColorBack, whose bytes from the lowest up are 0xFF, 0xEB and 0xF5, that
        // is 255, 235 and 245.
        m_pUi->form->setAutoFillBackground(true);
        QPalette palette = m_pUi->form->palette();
        palette.setColor(QPalette::Window, QColor(255, 235, 245));
        m_pUi->form->setPalette(palette);
        // The form fills the view: nothing of it scrolls.
        SetScrollSizes(MM_TEXT, CSize(0, 0));

        CMidiEventListForm& ui = *m_pUi;
        // The ids must be in place before UpdateData runs, since DoDataExchange finds each control
        // by its id.
        for (int i = 0; i < CMidiEventListBox::kColumns; ++i)
            SetControlID(ui.labels[i], kHeadingIds[i], kKindStatic);
        SetControlID(ui.listWidget, kIdList, kKindListBox);
        const std::pair<QAbstractButton*, int> buttons[] = {{ui.btnNew, kIdNew},
                                                            {ui.btnDelete, kIdDelete},
                                                            {ui.btnApply, kIdApply},
                                                            {ui.btnCancel, kIdCancel},
                                                            {ui.checkBoxScroll, kIdScroll},
                                                            {ui.checkBoxNotesOn, kIdNotesOn},
                                                            {ui.checkBoxNotesOff, kIdNotesOff},
                                                            {ui.checkBoxControl, kIdControl},
                                                            {ui.checkBoxMeta, kIdMeta},
                                                            {ui.checkBoxSysEx, kIdSysEx}};
        for (const auto& [button, id] : buttons)
            SetControlID(button, id, kKindButton);

        // The arrows post their commands even while the menu entries are disabled: that is how they wrap round
        // from the last track to the first and back.
        QObject::connect(ui.btnLeft, &QToolButton::clicked, ui.form,
                         [] { NVQtActionManager::Get()->PostCommand(kCmdPrevPage); });
        QObject::connect(ui.btnRight, &QToolButton::clicked, ui.form,
                         [] { NVQtActionManager::Get()->PostCommand(kCmdNextPage); });
        // The form is the context object of these connections, so Qt drops them when the form is
        // destroyed.
        QObject::connect(ui.btnNew, &QPushButton::clicked, ui.form, [this] { OnNew(); });
        QObject::connect(ui.btnDelete, &QPushButton::clicked, ui.form, [this] { OnDelete(); });
        QObject::connect(ui.btnApply, &QPushButton::clicked, ui.form, [this] { OnApply(); });
        QObject::connect(ui.btnCancel, &QPushButton::clicked, ui.form, [this] { OnCancel(); });
        // Six boxes share one loop through pointers to member functions; as the handlers are
        // virtual, an override in a derived class is the one called. Qt sends stateChanged for a
        // change made by code too, not only for a click.
        const std::pair<QCheckBox*, void (CMidiEventList::*)()> boxes[] = {
            {ui.checkBoxNotesOn, &CMidiEventList::OnNoteson}, {ui.checkBoxNotesOff, &CMidiEventList::OnNotesoff},
            {ui.checkBoxControl, &CMidiEventList::OnControl}, {ui.checkBoxMeta, &CMidiEventList::OnMeta},
            {ui.checkBoxSysEx, &CMidiEventList::OnSysex},     {ui.checkBoxScroll, &CMidiEventList::OnScroll}};
        for (const auto& [box, handler] : boxes)
            QObject::connect(box, &QCheckBox::stateChanged, ui.form, [this, handler] { (this->*handler)(); });
        // The list copies its selection into the model before the other views are told, so that they read the
        // selection as the list leaves it (a note with its note-off and tie chain).
        QObject::connect(ui.listWidget, &QListWidget::itemSelectionChanged, ui.form, [this] {
            m_wndList.OnSelChange();
            OnSelChange();
        });
    }

    if (CMidi* midi = GetMidi()) {
        // The grid in force, and no more: the list's own snap command would move the notes selected elsewhere.
        CMidiFormView::OnNoteSnap(midi->GetNoteSnapCommand());
        // A model with no corresponding score is switched to MIDI time. That is also the time type
        // which paste, cut, erase and the snapping of selected notes require.
        if (!midi->GetCorrespondingScore())
            SetTimeType(MidiTimeDisplay);
    }
    // Without a window and a built form there is nothing to attach the controls to, so the setup
    // ends here. The grid and time type chosen above stay in force.
    if (!GetSafeHwnd() || !m_pUi->form)
        return;
    // The list gets its time type and track here, but its rows are filled only by ResetList
    // further down, once the controls are attached and Init has run.
    m_wndList.SetTimeType(m_timeType);
    m_wndList.SetTrack(GetDisplayedTrack());
    UpdateData(false);
    // This code can run more than once, so an earlier brush is released before a new one is made.
    m_brushBack.DeleteObject();
    m_brushBack.CreateSolidBrush(kColorBack);
    m_bInitialized = 1;
    m_wndList.Init();
    ShowFilter();
    m_chkScroll.SetCheck(m_bScrollWhenPlaying ? 1 : 0);
    m_wndList.ResetList();
    m_wndList.SetupCustomDrawing();
    // New, Delete and Apply are both disabled and hidden; Cancel is left as it is and reaches the
    // list's own OnCancel.
    for (CButton* button : {&m_btnNew, &m_btnDelete, &m_btnApply}) {
        button->EnableWindow(false);
        button->ShowWindow(SW_HIDE);
    }
}

// Copies from the list to the boxes, the reverse of SetFilterBits. A box is ticked as soon as one
// bit of its mask is in the filter, which matters for a mask that covers several kinds.
void CMidiEventList::ShowFilter() {
    const unsigned filter = m_wndList.GetFilter();
    m_chkNotesOn.SetCheck((filter & CMidiEventListBox::kKindNoteOn) ? 1 : 0);
    m_chkNotesOff.SetCheck((filter & CMidiEventListBox::kKindNoteOff) ? 1 : 0);
    m_chkControl.SetCheck((filter & CMidiEventListBox::kKindsControl) ? 1 : 0);
    m_chkMeta.SetCheck((filter & CMidiEventListBox::kKindMeta) ? 1 : 0);
    m_chkSysEx.SetCheck((filter & CMidiEventListBox::kKindSysEx) ? 1 : 0);
}

// ---- Track and title

void CMidiEventList::SetDisplayedTrack(CMidiTrack* track) {
    m_pTrack = track;
    // An edit still open in a row is ended while the list holds the old track; SetTrack on the
    // next line replaces that track.
    m_wndList.EndEditInLine();
    m_wndList.SetTrack(track);
    UpdateTitle();
    // Calling OnUpdate directly refreshes this view alone; no other view is told that the shown
    // track changed.
    OnUpdate(nullptr, kMidiHintRebuild, nullptr);
}

// With no track the title is set to an empty text rather than left with the last track's name.
void CMidiEventList::UpdateTitle() {
    const CString text = m_pTrack ? m_pTrack->GetDisplayName(false) : CString();
    if (IMidiViewHost* host = IMidiViewHost::Get())
        host->SetViewTitle(this, text);
}

// ---- Updates

void CMidiEventList::OnUpdate(CView*, long long lHint, CObject* pHint) {
    // Hints that have no case here change nothing. Where a hint object is needed, a null or one of
    // another type fails the cast and the hint is ignored.
    switch (lHint) {
    case kMidiHintRebuild:
        m_wndList.SetTimeType(m_timeType);
        m_wndList.ResetList();
        break;
    // The hint is asked for the time in the shown track's own part, so a track must be shown
    // before the list can follow the playback.
    case kMidiHintPlayTime: {
        auto* hint = dynamic_cast<CPlayTimeHint*>(pHint);
        if (m_bScrollWhenPlaying && m_pTrack && hint)
            m_wndList.ScrollToTime(hint->GetScoreTime(m_pTrack->GetPart()));
        break;
    }
    case kMidiHintTrackRemoving: {
        auto* hint = dynamic_cast<CMidiTrackRemoveHint*>(pHint);
        if (!hint || hint->m_pTrack != m_pTrack || !m_pTrack)
            break;
        // The neighbours are looked up from the track being removed, which only works while the
        // model can still find it. The following track is preferred, then the preceding one;
        // unlike the arrows, this does not wrap.
        CMidi* midi = GetMidi();
        CMidiTrack* next = midi ? midi->GetNextTrack(m_pTrack) : nullptr;
        if (!next && midi)
            next = midi->GetPrevTrack(m_pTrack);
        if (next) {
            SetDisplayedTrack(next);
            m_wndList.SetTimeType(m_timeType);
            m_wndList.ResetList();
        } else {
            // The last track is going: the view and the list let go of it at once, so that nothing
            // uses it between here and the closing of the frame.
            m_pTrack = nullptr;
            m_wndList.SetTrack(nullptr);
            m_wndList.ResetList();
            // The frame goes once the views have all been told: destroying it now would take this view away
            // in the middle of the document's round of updates.
            NVQtPostTask(m_weakFactory.GetWeakPtr(), &CMidiEventList::DestroyFrame);
        }
        break;
    }
    // The rows stay as they are when another track comes or goes; only the title is refreshed.
    case kMidiHintTrackRemoved:
    case kMidiHintTrackInserted:
        UpdateTitle();
        break;
    case kMidiHintSelection:
        m_wndList.InitSel();
        m_wndList.SetTimeType(m_timeType);
        m_wndList.ResetList();
        break;
    case kMidiHintSynchronize: {
        auto* hint = dynamic_cast<CSynchronizeHint*>(pHint);
        CMidi* midi = GetMidi();
        // Follows only a hint for the shown track's part with a time of 0 or more. A track in the
        // part with index 2, for example, ignores a hint that carries index 1.
        if (hint && hint->m_time >= 0 && m_pTrack && midi && midi->FindPart(m_pTrack->GetPart()) == hint->m_nPartIndex)
            m_wndList.ScrollToTime(static_cast<long>(hint->m_time));
        break;
    }
    default:
        break;
    }
}

// The sending side of the synchronise hint that OnUpdate receives. The view passes itself as the
// sender, which UpdateAllViews leaves out, so the list is not scrolled again by its own message.
void CMidiEventList::OnScrollSynchronize(long time) {
    CMidi* midi = GetMidi();
    if (!m_pTrack || !midi || !IsSynchronizeOn() || !GetDocument())
        return;
    // The hint lives on the stack: a view may read it during the call but must not keep its
    // address.
    CSynchronizeHint hint(midi->FindPart(m_pTrack->GetPart()), time);
    GetDocument()->UpdateAllViews(this, kMidiHintSynchronize, &hint);
}

// ---- Form handlers

void CMidiEventList::OnCancel() {
    m_wndList.OnCancel();
}

// Changes only the given bits and leaves the other kinds alone, then fills the list again. With a
// filter of binary 0101, turning off 0100 gives 0001, and turning on 0010 gives 0111.
void CMidiEventList::SetFilterBits(unsigned bits, bool on) {
    const unsigned filter = m_wndList.GetFilter();
    m_wndList.SetFilter(on ? (filter | bits) : (filter & ~bits));
    m_wndList.ResetList();
}

void CMidiEventList::OnNoteson() {
    SetFilterBits(CMidiEventListBox::kKindNoteOn, m_chkNotesOn.GetCheck() != 0);
}

void CMidiEventList::OnNotesoff() {
    SetFilterBits(CMidiEventListBox::kKindNoteOff, m_chkNotesOff.GetCheck() != 0);
}

void CMidiEventList::OnControl() {
    SetFilterBits(CMidiEventListBox::kKindsControl, m_chkControl.GetCheck() != 0);
}

void CMidiEventList::OnMeta() {
    SetFilterBits(CMidiEventListBox::kKindMeta, m_chkMeta.GetCheck() != 0);
}

void CMidiEventList::OnSysex() {
    SetFilterBits(CMidiEventListBox::kKindSysEx, m_chkSysEx.GetCheck() != 0);
}

// Only the flag changes here; the list moves with the next play-time hint.
void CMidiEventList::OnScroll() {
    m_bScrollWhenPlaying = m_chkScroll.GetCheck() != 0;
}

// Tells the document's other MIDI views that the selection changed. The model must already hold
// the new selection when this is called, because the hint carries no selection of its own.
void CMidiEventList::OnSelChange() {
    CMidi* midi = GetMidi();
    if (midi && midi->GetDocument())
        midi->GetDocument()->UpdateMidiViews(this, kMidiHintSelection, nullptr);
}

// Copy, cut and paste are offered first to the window with the keyboard focus, so a text field
// being edited can use them on its text. If that window does not take the command, it goes the
// usual way and acts on the events.
bool CMidiEventList::OnCmdMsg(unsigned nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (nID == kCmdCopy || nID == kCmdCut || nID == kCmdPaste) {
        QWidget* focus = QApplication::focusWidget();
        QWidget* own = GetSafeHwnd();
        QWidget* parent = own ? own->parentWidget() : nullptr;
        // The view itself and its parent are left out: passing the command to this view's window
        // would lead back into this method.
        CWnd* focusWindow = focus && focus != own && focus != parent ? CWnd::FromHandle(focus) : nullptr;
        if (focusWindow && focusWindow != this && focusWindow->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return true;
    }
    return CMidiFormView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMidiEventList::OnLButtonDown(unsigned nFlags, CPoint point) {
    if (CMidi* midi = GetMidi()) {
        // The model is cleared first, then the list takes over the empty selection, and last the
        // other views are told. Telling them earlier would let them read the old selection.
        midi->UnselectAll(true);
        m_wndList.InitSel();
        OnSelChange();
    }
    CMidiFormView::OnLButtonDown(nFlags, point);
}

// Fills the whole client area with the same brush that OnCtlColor hands out, so the area behind
// the static texts matches the rest.
bool CMidiEventList::OnEraseBkgnd(CDC* pDC) {
    if (pDC) {
        CRect client;
        GetClientRect(&client);
        pDC->FillRect(&client, &m_brushBack);
    }
    return false;
}

HBRUSH CMidiEventList::OnCtlColor(CDC* pDC, CWnd* pWnd, unsigned nCtlColor) {
    constexpr unsigned kCtlColorStatic = 6;
    if (nCtlColor == kCtlColorStatic && pDC) {
        // Transparent text mode lets the brush show through behind the letters.
        pDC->SetBkMode(TRANSPARENT);
        // What goes back is the address of the brush member, not a handle made for the caller, so
        // it is valid only as long as this view exists.
        return reinterpret_cast<HBRUSH>(&m_brushBack);
    }
    return CMidiFormView::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CMidiEventList::OnActivateView(bool bActivate, CView* pActivateView, CView* pDeactiveView) {
    if (bActivate)
        if (IMidiViewHost* host = IMidiViewHost::Get())
            host->GraphicViewActivated();
    CMidiFormView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

// ---- Commands

void CMidiEventList::RegisterActions() {
    NVQtActionManager* manager = NVQtActionManager::Get();
    using V = CMidiEventList;
    // Each row ties a command id to its handler and to the method that enables or disables its
    // menu entry. A new command needs a row here to reach its handler through the action manager.
    const struct {
        unsigned id;
        void (V::*command)();
        void (V::*update)(CCmdUI*);
    } commands[] = {
        {kCmdCopy, &V::OnEditCopy, &V::OnUpdateHasSel},
        {kCmdPaste, &V::OnEditPaste, &V::OnUpdateHasClipboardAndTimeType},
        {kCmdPasteSpecial, &V::OnEditPastespecial, &V::OnUpdateHasClipboardAndTimeType},
        {kCmdCut, &V::OnEditCut, &V::OnUpdateHasSelAndTimeType},
        {kCmdErase, &V::OnEditDelete, &V::OnUpdateHasSelAndTimeType},
        {kCmdVelocityDuration, &V::OnEditVelocityDuration, &V::OnUpdateHasSelAndTimeType},
        {kCmdSelectAll, &V::OnEditSelectAll, nullptr},
        {kCmdDeleteTrack, &V::OnDeleteTrack, &V::OnUpdateDeleteTrack},
        {kCmdPrevPage, &V::OnViewPrevpage, &V::OnUpdateViewPrevpage},
        {kCmdFileSettings, &V::OnFileSettings, nullptr},
        {kCmdNextPage, &V::OnViewNextpage, &V::OnUpdateViewNextpage},
        {kCmdUndo, &V::OnEditUndo, &V::OnUpdateEditUndo},
        {kCmdUndoList, &V::OnEditUndoNarrow, nullptr},
        {kCmdRedo, &V::OnEditRedo, &V::OnUpdateEditRedo},
        {kCmdRedoList, &V::OnEditRedoNarrow, nullptr},
    };
    for (const auto& c : commands) {
        // Select All, File Settings and the two drop-down commands have no update method and are
        // registered without one.
        if (c.update)
            manager->RegisterAction<V>(c.id, NVQtActionManager::CreateCallback(c.id, c.command), c.update);
        else
            manager->RegisterAction<V>(c.id, NVQtActionManager::CreateCallback(c.id, c.command), nullptr);
    }
    // The snap commands form one unbroken range of ids, both ends included. All share one handler,
    // which receives the id and so knows which grid was chosen.
    for (unsigned id = CMidiView::kCmdSnapFirst; id <= CMidiView::kCmdSnapLast; ++id)
        manager->RegisterAction<V>(id, NVQtActionManager::CreateCallback(id, &V::OnNoteSnap), &V::OnUpdateNoteSnap);
}

// BeforeClipboardOperation runs first, while drawing is still on. Drawing is controlled by a plain
// flag and not a counter, so batches must not be nested: the inner one would turn drawing on again
// before the outer one has finished.
template <class Operation> void CMidiEventList::WithListBatch(Operation&& operation) {
    m_wndList.BeforeClipboardOperation();
    m_wndList.m_bRedraw = 0;
    m_wndList.SetRedraw(false);
    operation();
    m_wndList.m_bRedraw = 1;
    m_wndList.SetRedraw(true);
}

// Pasting starts at the list's current event, in display time, or at 0 when there is no current
// event.
long CMidiEventList::PasteTime() const {
    const CMidiTrackEvent* event = m_wndList.GetCurEvent();
    return event ? event->GetAbsDisplayTime() : 0;
}

CString CMidiEventList::SelectionText() {
    // A list box may report an error as a negative count; that is raised to 0, so -1 gives an
    // empty vector and an empty text.
    std::vector<int> rows(static_cast<size_t>(std::max(0, m_wndList.GetSelCount())));
    if (rows.empty())
        return CString();
    m_wndList.GetSelItems(static_cast<int>(rows.size()), rows.data());
    QString text;
    // Only the first six headings are written, the ones that Build gives a text. A heading without
    // a window leaves its cell empty but keeps its tab.
    for (int i = 0; i < 6; ++i) {
        CString heading;
        if (CWnd* control = GetHeading(i))
            control->GetWindowTextA(heading);
        text += QString::fromUtf8(heading.GetString());
        text += i < 5 ? QLatin1Char('\t') : QLatin1Char('\r');
    }
    for (int row : rows) {
        const CMidiTrackEvent* event = m_wndList.GetRowEvent(row);
        const int count = event ? event->GetParamCount() : 0;
        // Each row fills all the columns, so the cells line up whatever the event. An event with 6
        // parameters gives 6 texts with a tab after each, then 3 more tabs and the carriage
        // return. A row without an event gives only the separators.
        for (int i = 0; i < CMidiEventListBox::kColumns; ++i) {
            // The texts are asked for in MIDI time whatever time type the view shows, so they can
            // differ from the rows on screen.
            if (i < count)
                text += QString::fromUtf8(event->GetParamString(i, MidiTimeDisplay).GetString());
            text += i < CMidiEventListBox::kColumns - 1 ? QLatin1Char('\t') : QLatin1Char('\r');
        }
    }
    return CString(text);
}

bool CMidiEventList::CopyTrackToClipboard() {
    // The events go to the MIDI clipboard before the text is made, so a false returned further
    // down does not mean that nothing was copied there.
    if (!CMidiPerTrackView::CopyTrackToClipboard())
        return false;
    const CString text = SelectionText();
    if (text.IsEmpty())
        return false;
    // One byte more than the text, for the closing zero, which the copy below takes along: a text
    // of 20 bytes needs 21.
    const unsigned long size = static_cast<unsigned long>(text.GetLength()) + 1;
    void* block = NV_LocalAlloc(LMEM_ZEROINIT, size);
    if (!block)
        return false;
    std::memcpy(NV_LocalLock(block), text.GetString(), size);
    NV_LocalUnlock(block);
    ::nv::OpenClipboard(GetSafeHwnd());
    // Emptying the clipboard comes before setting the data, otherwise it would throw the new text
    // away.
    EmptyClipboard();
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    NV_LocalFree(block);
    return true;
}

void CMidiEventList::OnEditCopy() {
    CopyTrackToClipboard();
}

void CMidiEventList::OnEditPaste() {
    if (m_timeType != MidiTimeDisplay)
        return;
    // The time is read before the batch starts, so nothing the batch does to the list can move the
    // place of the paste.
    const long time = PasteTime();
    WithListBatch([&] { OnPaste(time); });
}

void CMidiEventList::OnEditPastespecial() {
    CMidiClipboard* clipboard = GetMidiViewsClipboard();
    if (m_timeType != MidiTimeDisplay || !m_pTrack || !clipboard)
        return;
    CMidiPasteDialog dialog(m_pTrack->GetPart(), this);
    dialog.m_nInitialTime = PasteTime();
    dialog.m_nTarget = 1;
    dialog.m_pTargetTrack = m_pTrack;
    // The dialog runs outside the batch, so the list still draws while it is open, and leaving it
    // without OK changes nothing.
    if (dialog.DoModal() != IDOK)
        return;
    WithListBatch([&] { dialog.PasteInto(*clipboard); });
}

void CMidiEventList::OnEditCut() {
    if (m_timeType == MidiTimeDisplay)
        WithListBatch([this] { OnCut(); });
}

void CMidiEventList::OnEditDelete() {
    // The class name is needed here: a plain OnDelete would call this view's own handler for the
    // Delete button, which does nothing.
    if (m_timeType == MidiTimeDisplay)
        WithListBatch([this] { CMidiPerTrackView::OnDelete(); });
}

void CMidiEventList::OnEditVelocityDuration() {
    WithListBatch([this] { OnVelocityDuration(this); });
}

// The list selects first and the other views are told afterwards, so they find the finished
// selection. This view is the sender and is left out of the update.
void CMidiEventList::OnEditSelectAll() {
    m_wndList.OnSelectAll();
    if (GetDocument())
        GetDocument()->UpdateAllViews(this, kMidiHintSelection, nullptr);
}

// Copying needs only a selected row, in either time type; the commands that change events use the
// stricter test below.
void CMidiEventList::OnUpdateHasSel(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_wndList.GetSelCount() > 0);
}

void CMidiEventList::OnUpdateHasSelAndTimeType(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_timeType == MidiTimeDisplay && m_wndList.GetSelCount() > 0);
}

void CMidiEventList::OnUpdateHasClipboard(CCmdUI* pCmdUI) {
    CMidiClipboard* clipboard = GetMidiViewsClipboard();
    pCmdUI->Enable(clipboard && !clipboard->IsEmpty());
}

void CMidiEventList::OnUpdateHasClipboardAndTimeType(CCmdUI* pCmdUI) {
    CMidiClipboard* clipboard = GetMidiViewsClipboard();
    pCmdUI->Enable(m_timeType == MidiTimeDisplay && clipboard && !clipboard->IsEmpty());
}

void CMidiEventList::OnDeleteTrack() {
    CMidi* midi = GetMidi();
    if (!m_pTrack || !midi)
        return;
    // The member is cleared before the removal starts, so a track-removing hint that arrives
    // during it no longer matches and does not switch this view to a neighbour. The local pointer
    // keeps the track for the call below.
    CMidiTrack* track = std::exchange(m_pTrack, nullptr);
    m_wndList.SetTrack(nullptr);
    m_wndList.ResetList();
    track->OpRemove(midi->GetOperator());
    // No sender is given, so this view is updated too; it no longer has a track by then.
    if (GetDocument())
        GetDocument()->UpdateAllViews(nullptr, kMidiHintRebuild, nullptr);
    // This has to stay the last step: destroying the frame can take this view with it, so no
    // member may be used afterwards.
    DestroyFrame();
}

void CMidiEventList::DestroyFrame() {
    if (CFrameWnd* frame = GetParentFrame())
        frame->DestroyWindow();
}

void CMidiEventList::OnUpdateDeleteTrack(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pTrack && m_pTrack->GetPart() && m_pTrack->GetPart()->CanDeleteTrack(m_pTrack));
}

CMidiTrack* CMidiEventList::NeighbourTrack(bool next) const {
    CMidi* midi = GetMidi();
    if (!m_pTrack || !midi)
        return nullptr;
    if (CMidiTrack* neighbour = next ? midi->GetNextTrack(m_pTrack) : midi->GetPrevTrack(m_pTrack))
        return neighbour;
    // Past either end the list wraps round to the model's other end.
    CMidiTrack* track = m_pTrack;
    // Walks against the asked direction until there is no further track. With tracks 1, 2 and 3
    // and track 3 shown, next finds nothing, and the walk back passes 2 and ends at 1. A single
    // track gives itself.
    for (CMidiTrack* step = track; step; step = next ? midi->GetPrevTrack(step) : midi->GetNextTrack(step))
        track = step;
    return track;
}

void CMidiEventList::OnViewNextpage() {
    if (CMidiTrack* track = NeighbourTrack(true)) {
        SetDisplayedTrack(track);
        OnUpdate(nullptr, kMidiHintRebuild, nullptr);
    }
}

void CMidiEventList::OnViewPrevpage() {
    if (CMidiTrack* track = NeighbourTrack(false)) {
        SetDisplayedTrack(track);
        OnUpdate(nullptr, kMidiHintRebuild, nullptr);
    }
}

void CMidiEventList::OnFileSettings() {
    if (m_pTrack)
        FileSettings(m_pTrack->GetPart(), m_pTrack);
}

void CMidiEventList::OnEventDoubleClicked(CMidiTrackEvent* event) {
    if (event)
        EditEvent(event, this, nullptr, false);
}

// Asks the model directly instead of NeighbourTrack, so the menu entry is disabled on the last
// track although the arrow still wraps round.
void CMidiEventList::OnUpdateViewNextpage(CCmdUI* pCmdUI) {
    CMidi* midi = GetMidi();
    pCmdUI->Enable(m_pTrack && midi && midi->GetNextTrack(m_pTrack));
}

void CMidiEventList::OnUpdateViewPrevpage(CCmdUI* pCmdUI) {
    CMidi* midi = GetMidi();
    pCmdUI->Enable(m_pTrack && midi && midi->GetPrevTrack(m_pTrack));
}

// The second argument picks the direction: false steps back, true steps forward again, as in
// OnEditRedo.
void CMidiEventList::OnEditUndo() {
    StepMidiUndoList(GetDocument(), false);
}

// Without an undo manager for the document the entry is disabled, as it is when there is nothing
// to undo.
void CMidiEventList::OnUpdateEditUndo(CCmdUI* pCmdUI) {
    CUndoManager* undo = MidiUndoListOf(GetDocument());
    pCmdUI->Enable(undo && undo->CanUndo());
}

void CMidiEventList::OnEditRedo() {
    StepMidiUndoList(GetDocument(), true);
}

// The host opens the drop-down under the redo command's id, not under the id of the drop-down
// command itself.
void CMidiEventList::OnEditRedoNarrow() {
    if (IMidiViewHost* host = IMidiViewHost::Get())
        host->ToolbarDropDown(kCmdRedo, this);
}

void CMidiEventList::OnUpdateEditRedo(CCmdUI* pCmdUI) {
    CUndoManager* undo = MidiUndoListOf(GetDocument());
    pCmdUI->Enable(undo && undo->CanRedo());
}

// ---- Note snap

void CMidiEventList::OnNoteSnap(unsigned id) {
    // The base class takes the new grid first, whether or not there is anything to move, and
    // GetSnapGrid is read only after that. The tests below decide just whether the selected notes
    // are moved as well.
    CMidiFormView::OnNoteSnap(id);
    CMidi* midi = GetMidi();
    if (!m_pTrack || !midi || m_timeType != MidiTimeDisplay || !m_pTrack->HasSelected())
        return;
    CScoreOperator* op = midi->GetOperator();
    if (!op)
        return;
    // Drawing goes off here and comes on again at the very end. All the early returns lie above
    // this point, and a new one below it would leave the list frozen and the operation open.
    m_wndList.m_bRedraw = 0;
    m_wndList.SetRedraw(false);
    op->BeginOperation(kStepSnapNotes);
    const long grid = GetSnapGrid();
    CNoteSnapping snapper;
    CMidiViewBase::PrepareSelectionSnap(snapper, op, grid);
    std::vector<CMidiMeasure*> moved;
    // The snapper notes in this local vector the measures it moved; the steps below depend on
    // whether it is empty.
    snapper.m_pMovedMeasures = &moved;
    // Begin and duration are both snapped, with the same grid.
    snapper.SnapBeginDuration(m_pTrack, grid, grid);
    // Rows that stood on the grid already change nothing, in the score or the file.
    if (!moved.empty() && m_pTrack->GetCorrespondingStaff()) {
        // With a staff behind the track, the moved measures are converted again first, and the
        // score pages are rearranged afterwards to fit the result.
        CMidiViewBase::ReconvertMovedMeasures(moved, op);
        if (CMidiPart* part = m_pTrack->GetPart())
            part->RearrangeScorePages();
    } else if (!moved.empty()) {
        // With no staff there is no notation to convert, so only the track's instruments are
        // corrected, still inside the operation.
        m_pTrack->CorrectInstruments(op);
    }
    op->FinishOperation();
    // No sender is given, so this list is rebuilt as well, and that happens while its drawing is
    // still off. The hint goes out even when no note moved.
    if (GetDocument())
        GetDocument()->UpdateAllViews(nullptr, kMidiHintRebuild, nullptr);
    m_wndList.m_bRedraw = 1;
    m_wndList.SetRedraw(true);
}

} // namespace nv
