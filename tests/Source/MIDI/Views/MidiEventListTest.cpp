/*
 * Drives the MIDI event list view through a real window and checks what its rows, buttons,
 * selection, clipboard text and command states become. A host object is installed before the
 * document and the window exist, because the view reaches its clipboard, title and undo manager
 * through it. Most tests fill the document with events first, then open the window, act on it by a
 * widget, a view command or an update hint, and read the rows back. Rows are compared by event
 * pointer, so they must be fetched again after anything that changes the list.
 */
#include "Source/MIDI/Views/MidiEventList.h"
#include "Source/MIDI/MidiClipboard.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiParam.h"
#include "Source/MIDI/Playback/PlayHints.h"
#include "Source/MIDI/Views/MidiOverView.h"
#include "Source/MIDI/Views/MidiViewHost.h"
#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacOthers/System/MacPasteboard.h"
#include "tests/Source/MIDI/Views/MidiViewWindow.h"
#include "tests/support/HiddenSettingsScope.h"
#include "tests/support/ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace nv {
namespace MidiEventListTest {

// Keeps what an update handler last reported. The values stay between calls, so when one object is
// reused, a handler that reports nothing leaves the earlier answer in place.
struct CRecordingCmdUI : CCmdUI {
    void Enable(bool on) override { enabled = on; }
    void SetCheck(int check) override { checked = check != 0; }
    bool enabled = true;
    bool checked = false;
};

// Registers itself as the one global host for its lifetime. Its destructor clears the slot without
// restoring an earlier host, so two of these must not overlap, and it has to outlive the views
// that use it.
class CListHost : public IMidiViewHost {
public:
    CListHost() { IMidiViewHost::Install(this); }
    ~CListHost() override { IMidiViewHost::Install(nullptr); }
    CMidiClipboard* GetMidiClipboard() override { return &m_Clipboard; }
    void SetViewTitle(CView*, const CString& text) override { m_strTitle = text; }
    CUndoManager* GetUndoManager(CDocument*) override { return m_pUndo; }
    CMidiClipboard m_Clipboard;
    CString m_strTitle;
    // Null unless a test points it at the document's manager, which the erase test does before it
    // opens its window.
    CUndoManager* m_pUndo = nullptr;
};

// An event list of the test document in a plain frame, showing track 1.
struct EventListWindow {
    // The order matters: the view is created inside the frame, joins the document, and gets its
    // initial update and track once the frame is on screen. Geometry and visibility checks depend
    // on that.
    explicit EventListWindow(nvtest::CMidiViewDocument& document, int track = 1) : doc(document) {
        view = new CMidiEventList;
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 900, 500), &frame,
                     CFrameWnd::AFX_IDW_PANE_FIRST, nullptr);
        doc.AddView(view);
        frame.m_pWidget->show();
        QApplication::processEvents();
        view->OnInitialUpdate();
        view->SetDisplayedTrack(doc.m_pPart->GetTrack(static_cast<unsigned>(track)));
        // Lets the events queued by filling the list run, so tests read settled rows and sizes.
        QApplication::processEvents();
    }
    // The view leaves the document before it is deleted, so that no later hint reaches a dead
    // pointer. The frame is a member and is destroyed after this body, so it still exists while
    // its child goes.
    ~EventListWindow() {
        doc.RemoveView(view);
        view->OnDestroy();
        delete view;
    }
    QListWidget* List() const { return view->GetForm()->findChild<QListWidget*>("listWidget"); }
    // Looks a widget up by its object name in the form. The result is null when the name or the
    // type does not match, and callers use it unchecked, so renaming a widget in the form breaks
    // these tests.
    template <class T> T* Widget(const char* name) const { return view->GetForm()->findChild<T*>(name); }
    CMidiEventListBox& Box() { return view->GetList(); }
    std::vector<CMidiTrackEvent*> Rows() {
        std::vector<CMidiTrackEvent*> rows;
        for (int i = 0; i < Box().GetCount(); ++i)
            rows.push_back(Box().GetRowEvent(i));
        return rows;
    }
    // A user's click on a row (replacing the selection) or ctrl-click (toggling it).
    void Click(int row, bool toggle = false) {
        QListWidget* list = List();
        const QModelIndex index = list->model()->index(row, 0);
        // The change goes through the selection model instead of a mouse event, so no pixel
        // position is needed and the row need not be scrolled into view. Toggle flips this row and
        // leaves the others as they are.
        list->selectionModel()->setCurrentIndex(index, toggle ? QItemSelectionModel::Toggle
                                                              : QItemSelectionModel::ClearAndSelect);
    }

    // Declared ahead of the frame because members are built in declaration order and a QWidget
    // needs the application object first. The comma expression just gives the member a value.
    bool app = (nvtest::EnsureApplication(), true);
    nvtest::CMidiViewDocument& doc;
    nvtest::CMidiTestFrame frame;
    CMidiEventList* view;
};

// Gives the event the same tick for both of its times, inserts it into the measure, and returns it
// in its own type so that the caller can keep using it.
template <class T> T* Put(nvtest::CMidiViewDocument& doc, int track, int bar, long tick, T* event) {
    event->SetTimes(tick, tick);
    doc.Measure(track, bar)->InsertEvent(event);
    return event;
}

struct MidiEventListFixture : ::testing::Test {
    // Declared before the document so that it is installed first and removed last. Windows are
    // locals of the test bodies and are gone before either.
    CListHost host;
    nvtest::CMidiViewDocument doc{4, 2};

    // One of each kind in bar 0 of track 1, notes at 0 and 240.
    void FillEveryKind() {
        // Makes eight events that show as rows by default. The two notes also bring a note-off
        // each, so the list grows to ten rows when note-offs are shown.
        doc.Note(1, 0, 0, 120, 60);
        Put(doc, 1, 0, 10, new CMidiControlEvent(doc.m_Midi.GenID()));
        Put(doc, 1, 0, 20, new CMidiProgramChange(doc.m_Midi.GenID()));
        Put(doc, 1, 0, 30, new CMidiKeyPressure(doc.m_Midi.GenID()));
        Put(doc, 1, 0, 40, new CMidiChannelPressure(doc.m_Midi.GenID()));
        Put(doc, 1, 0, 50, new CMidiPitchBend(doc.m_Midi.GenID()));
        Put(doc, 1, 0, 60, new CMidiMetaSMPTE(doc.m_Midi.GenID()));
        doc.Note(1, 0, 240, 120, 64);
    }
};

unsigned Count(const std::vector<CMidiTrackEvent*>& rows, unsigned kind) {
    return static_cast<unsigned>(
        std::count_if(rows.begin(), rows.end(), [kind](CMidiTrackEvent* e) { return e->GetEventType() == kind; }));
}

// Tries each event against the full mask, against the mask without its own bit, and against the
// control group. The result is the matching bit itself, not just true or false, and zero when the
// filter leaves the kind out.
TEST(MidiEventListBoxTest, EachStatusHasOneKindBit) {
    nvtest::CMidiViewDocument doc{1, 1};
    const struct {
        CMidiTrackEvent* event;
        unsigned bit;
    } cases[] = {
        {new CMidiControlEvent(1), 0x004},    {new CMidiProgramChange(2), 0x020}, {new CMidiKeyPressure(3), 0x040},
        {new CMidiChannelPressure(4), 0x080}, {new CMidiPitchBend(5), 0x100},     {new CMidiMetaSMPTE(6), 0x008},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CMidiEventListBox::IsEventOfKind(c.event, 0xFFFF), c.bit) << c.event->GetEventType();
        EXPECT_EQ(CMidiEventListBox::IsEventOfKind(c.event, 0xFFFF & ~c.bit), 0u);
        // The control group takes in the five channel kinds, 0x004, 0x020, 0x040, 0x080 and 0x100,
        // and leaves out the meta event's 0x008.
        EXPECT_EQ(CMidiEventListBox::IsEventOfKind(c.event, CMidiEventListBox::kKindsControl) != 0, c.bit != 0x008);
        // These events were never inserted into a measure, so the test still owns them.
        delete c.event;
    }
    // The note comes from the document so that it has a note-off to ask for. The two halves have
    // separate bits, which is what lets the list hide one without the other.
    CMidiNote* note = doc.Note(1, 0, 0, 120, 60);
    EXPECT_EQ(CMidiEventListBox::IsEventOfKind(note, 0xFFFF), 0x001u);
    EXPECT_EQ(CMidiEventListBox::IsEventOfKind(note->GetEnd(), 0xFFFF), 0x002u);
    EXPECT_EQ(CMidiEventListBox::IsEventOfKind(nullptr, 0xFFFF), 0u);
}

TEST_F(MidiEventListFixture, ANewListShowsEveryKindButNoteOffsWithTheButtonsItNeeds) {
    FillEveryKind();
    EventListWindow window(doc);
    // 0x7FFD is 0x7FFF without 0x0002, the note-off bit.
    EXPECT_EQ(window.Box().GetFilter(), 0x7FFDu);
    const std::vector<CMidiTrackEvent*> rows = window.Rows();
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(Count(rows, CMidiTrackEvent::MidiNoteOff), 0u);
    EXPECT_EQ(Count(rows, CMidiTrackEvent::MidiNote), 2u);
    const struct {
        const char* name;
        bool checked;
    } boxes[] = {{"checkBoxNotesOn", true}, {"checkBoxNotesOff", false}, {"checkBoxControl", true},
                 {"checkBoxMeta", true},    {"checkBoxSysEx", true},     {"checkBoxScroll", false}};
    for (const auto& b : boxes)
        EXPECT_EQ(window.Widget<QAbstractButton>(b.name)->isChecked(), b.checked) << b.name;
    for (const char* hidden : {"btnNew", "btnDelete", "btnApply"})
        EXPECT_FALSE(window.Widget<QAbstractButton>(hidden)->isVisible()) << hidden;
    // A child of a hidden window also counts as not visible. This button being visible shows that
    // the window is up and that the three above are hidden on their own account.
    EXPECT_TRUE(window.Widget<QAbstractButton>("btnCancel")->isVisible());
    EXPECT_FALSE(window.view->IsScrollWhenPlaying());
}

TEST_F(MidiEventListFixture, ControlHidesAndShowsTheFiveChannelKindsTogether) {
    FillEveryKind();
    EventListWindow window(doc);
    auto* control = window.Widget<QAbstractButton>("checkBoxControl");
    control->click();
    std::vector<CMidiTrackEvent*> rows = window.Rows();
    // Eight rows less the five channel kinds leaves the two notes and the meta event.
    ASSERT_EQ(rows.size(), 3u);
    for (CMidiTrackEvent* event : rows)
        EXPECT_TRUE(event->GetEventType() == CMidiTrackEvent::MidiNote ||
                    event->GetEventType() == CMidiTrackEvent::MidiMeta);
    control->click();
    EXPECT_EQ(window.Rows().size(), 8u);
    // The note-off box lists the note-offs, after their notes.
    window.Widget<QAbstractButton>("checkBoxNotesOff")->click();
    rows = window.Rows();
    EXPECT_EQ(Count(rows, CMidiTrackEvent::MidiNoteOff), 2u);
    EXPECT_EQ(rows.size(), 10u);
}

TEST_F(MidiEventListFixture, ATiedNoteIsOneRowAndSelectingItSelectsTheNoteOffEndingItsChain) {
    // 480-tick bars: a note of 600 ticks from 240 is tied into bar 1.
    CMidiNote* tied = doc.Note(1, 0, 240, 600, 62);
    // Placed in bar 2, clear of the tied note, which covers 240 ticks of bar 0 and 360 of bar 1
    // and ends at tick 840.
    CMidiNote* plain = doc.Note(1, 2, 0, 120, 64);
    ASSERT_NE(tied->GetNextTiedNote(), nullptr);
    EventListWindow window(doc);
    ASSERT_EQ(window.Rows(), (std::vector<CMidiTrackEvent*>{tied, plain}));

    window.Widget<QAbstractButton>("checkBoxNotesOff")->click();
    const std::vector<CMidiTrackEvent*> rows = window.Rows();
    // Two notes and two note-offs. The tie adds no rows of its own: neither the second piece nor
    // the note-off between the pieces is listed.
    ASSERT_EQ(rows.size(), 4u);
    const int endRow = window.Box().FindEventIndex(tied->GetTiedEnd(), 0);
    ASSERT_GE(endRow, 0);
    window.Click(0);
    EXPECT_TRUE(window.Box().GetSel(endRow) > 0);
    // The clicked row and its partner count as two selected rows, although the chain in the model
    // has more events than that.
    EXPECT_EQ(window.Box().GetSelCount(), 2);
    // The model holds the whole chain; the other note stays out.
    EXPECT_TRUE(tied->IsSelected());
    EXPECT_TRUE(tied->GetNextTiedNote()->IsSelected());
    EXPECT_TRUE(tied->GetTiedEnd()->IsSelected());
    EXPECT_FALSE(plain->IsSelected());
    // Ctrl-clicking the note off again takes its note-off with it.
    window.Click(0, true);
    EXPECT_EQ(window.Box().GetSelCount(), 0);
    // A note-off clicked selects the first note of its chain.
    window.Click(endRow);
    EXPECT_TRUE(window.Box().GetSel(0) > 0);

    // With note-offs hidden no partner is selected.
    window.Widget<QAbstractButton>("checkBoxNotesOff")->click();
    // With the note-offs gone, row 1 is the plain note again. A count of one means that its hidden
    // note-off added nothing.
    window.Click(1);
    EXPECT_EQ(window.Box().GetSelCount(), 1);
}

TEST_F(MidiEventListFixture, SelectionTravelsBetweenTheListAndTheOtherViews) {
    CMidiNote* first = doc.Note(1, 0, 0, 120, 60);
    CMidiNote* second = doc.Note(1, 0, 240, 120, 62);
    // A second view of the same document, used below as the sender of a selection made outside the
    // list.
    nvtest::MidiViewWindow<CMidiOverView> overview(doc);
    overview.view->SetDisplayedPart(doc.m_pPart);
    EventListWindow window(doc);

    // Opening the windows may already have recorded hints, so the record is emptied to make the
    // search below prove that the click sent one.
    doc.m_Hints.clear();
    window.Click(1);
    EXPECT_TRUE(second->IsSelected());
    EXPECT_FALSE(first->IsSelected());
    EXPECT_NE(std::find(doc.m_Hints.begin(), doc.m_Hints.end(), kMidiHintSelection), doc.m_Hints.end());

    // A selection made elsewhere comes in with hint 10.
    doc.m_Midi.UnselectAll(true);
    first->Select();
    // Naming the overview as sender marks the change as its own. The list then takes its rows from
    // the model, where only the first note is selected.
    doc.UpdateAllViews(overview.view, kMidiHintSelection, nullptr);
    EXPECT_TRUE(window.Box().GetSel(0) > 0);
    EXPECT_FALSE(window.Box().GetSel(1) > 0);

    // Deselecting the last row leaves the model as it was.
    window.Click(0, true);
    EXPECT_EQ(window.Box().GetSelCount(), 0);
    // The list and the model differ here on purpose of the check: no row is selected, yet the note
    // still is. Code that needs the model cleared cannot rely on deselecting rows.
    EXPECT_TRUE(first->IsSelected());

    // A click on the form around the list clears the model.
    window.view->OnLButtonDown(0, CPoint(5, 5));
    EXPECT_FALSE(first->IsSelected());
    EXPECT_FALSE(second->IsSelected());
}

TEST_F(MidiEventListFixture, CopyPutsTheHeadingsAndTenFieldsPerRowEndedByCarriageReturns) {
    doc.Note(1, 0, 0, 120, 60);
    doc.Note(1, 0, 240, 120, 62);
    EventListWindow window(doc);
    window.Click(0);
    // Toggled, since a plain click would replace the selection and leave one row to copy.
    window.Click(1, true);
    ASSERT_EQ(window.Box().GetSelCount(), 2);
    window.view->OnEditCopy();
    const QString text = QApplication::clipboard()->text();
    ASSERT_TRUE(text.startsWith("Type\tVoice\tTime\tDuration\tPitch\tVelocity\r")) << text.toStdString();
    EXPECT_FALSE(text.contains('\n'));
    const QStringList lines = text.split('\r');
    // Each line ends with a carriage return, the last one too, so splitting gives one empty piece
    // after the two rows.
    ASSERT_EQ(lines.size(), 4); // heading, two rows, and nothing after the last carriage return
    EXPECT_TRUE(lines[3].isEmpty());
    for (int i = 1; i <= 2; ++i) {
        const QStringList fields = lines[i].split('\t');
        // Ten fields are written whatever the event has. A note fills six at most, so the
        // remaining fields are empty but keep their tabs.
        ASSERT_EQ(fields.size(), 10) << lines[i].toStdString();
        // 0x90 is the MIDI note-on status, so the first field is the name of that kind.
        EXPECT_EQ(fields[0].toStdString(), CMidiTrackEvent::GetEventName(0x90).GetString());
        EXPECT_TRUE(fields[9].isEmpty());
    }
    // One copy fills both the program's own MIDI clipboard and the system's text clipboard.
    EXPECT_FALSE(host.m_Clipboard.IsEmpty());

    // Nothing selected: the system clipboard keeps what it had.
    QApplication::clipboard()->setText("before");
    // An index of -1 applies to every row, as in an MFC list box.
    window.Box().SetSel(-1, false);
    EXPECT_FALSE(window.view->CopyTrackToClipboard());
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
}

// What a row paints, as a picture of the row's rectangle.
QImage PaintRow(CMidiEventListBox& box, int row, bool selected, int width) {
    const int height = box.GetItemHeightPixels();
    QImage image(width, height + 4, QImage::Format_RGB32);
    image.fill(Qt::black);
    // On the heap so that it can be ended by hand: the painter must be gone before the image is
    // handed back and read.
    auto* painter = new QPainter(&image);
    CDC dc;
    dc.Attach(painter);
    DRAWITEMSTRUCT dis{};
    dis.itemID = static_cast<unsigned>(row);
    dis.itemState = selected ? ODS_SELECTED : 0;
    // The right edge is width - 1, the value the column test expects of the last cell.
    dis.rcItem = tagRECT{0, 0, width - 1, height - 1};
    // Drawing gets the event through the item data, so it must be the one that belongs to the row
    // number above.
    dis.itemData = reinterpret_cast<std::uintptr_t>(box.GetRowEvent(row));
    dis.hDC = painter;
    box.DrawItem(&dis);
    // The device context lets go of the painter before the painter is deleted.
    dc.Detach();
    delete painter;
    return image;
}

TEST_F(MidiEventListFixture, RowsDrawOneCellPerParameterUpToTenTheLastToTheRightEdge) {
    Put(doc, 1, 0, 0, new CMidiMetaSMPTE(doc.m_Midi.GenID()));
    doc.Note(1, 0, 240, 120, 60);
    EventListWindow window(doc);
    ASSERT_EQ(window.Rows().size(), 2u);
    const int width = window.List()->viewport()->width();
    const struct {
        int row;
        size_t cells;
    } cases[] = {{0, 10}, {1, 6}};
    for (const auto& c : cases) {
        // Painting is what sets the column rectangles, so the row must be drawn before they are
        // read, and they describe the row drawn last.
        PaintRow(window.Box(), c.row, false, width);
        const std::vector<CRect>& cells = window.Box().GetColumnRects();
        EXPECT_EQ(cells[c.cells - 1].right, width - 1) << c.row;
        for (size_t i = 1; i < c.cells; ++i)
            EXPECT_LE(cells[i - 1].left, cells[i].left) << c.row << " " << i;
        // Only the last used cell reaches the edge. For the note that is cell 5, and cell 4 has to
        // stop short of it.
        EXPECT_LT(cells[c.cells - 2].right, width - 1) << c.row;
    }
    // Backgrounds: a plain and a selected row, probed inside a cell away from lines and text.
    const struct {
        bool selected;
        QRgb colour;
    } fills[] = {{false, qRgb(220, 255, 255)}, {true, qRgb(120, 155, 155)}};
    for (const auto& f : fills) {
        const QImage image = PaintRow(window.Box(), 1, f.selected, width);
        EXPECT_EQ(image.pixel(window.Box().GetColumnRects()[0].left + 2, 3), f.colour) << f.selected;
    }
}

TEST_F(MidiEventListFixture, ScrollToTimePutsRowsAtTheTop) {
    for (int bar = 0; bar < 4; ++bar)
        for (int beat = 0; beat < 4; ++beat)
            doc.Note(1, bar, beat * 120, 60, 60 + beat);
    // Sixteen notes stand 120 ticks apart, so a note's row is its time divided by 120, for example
    // 480 / 120 = row 4.
    EventListWindow window(doc);
    QListWidget* list = window.List();
    // A list one row high can put any row at its top.
    list->parentWidget()->setFixedHeight(window.Box().GetItemHeightPixels() + 2 * list->frameWidth());
    QApplication::processEvents();
    const int rows = window.Box().GetCount();
    ASSERT_EQ(rows, 16);
    const struct {
        long time;
        int top;
    } cases[] = {{-2, 15}, {0, 0}, {130, 2}, {480, 4}, {100000, 15}, {-1, 0}};
    // The row chosen is the first at or after the time: 130 lies past row 1 at 120 and gives row 2
    // at 240. A time past the end gives the last row. Of the negative values, -2 means the last
    // row and -1 the first, and -1 comes last so that the checks below start from row 0.
    for (const auto& c : cases) {
        window.Box().ScrollToTime(c.time);
        EXPECT_EQ(window.Box().GetTopIndex(), c.top) << c.time;
    }
    // The play position scrolls only with "Scroll when playing".
    CPlayTimeHint hint(&doc.m_Midi, {960}, 960, true);
    window.view->OnUpdate(nullptr, kMidiHintPlayTime, &hint);
    EXPECT_EQ(window.Box().GetTopIndex(), 0);
    window.Widget<QAbstractButton>("checkBoxScroll")->click();
    window.view->OnUpdate(nullptr, kMidiHintPlayTime, &hint);
    // 960 / 120 = row 8, a place the list was not at before, so the move is visible.
    EXPECT_EQ(window.Box().GetTopIndex(), 8);
    // A synchronisation hint of another part, or without a time, leaves the list alone.
    for (const CSynchronizeHint& sync : {CSynchronizeHint(1, 0), CSynchronizeHint(0, -1)}) {
        // The hints in the braces are const, while the update takes a pointer it may write
        // through, hence the copy.
        CSynchronizeHint copy = sync;
        window.view->OnUpdate(nullptr, kMidiHintSynchronize, &copy);
        EXPECT_EQ(window.Box().GetTopIndex(), 8);
    }
    CSynchronizeHint same(0, 1440);
    window.view->OnUpdate(nullptr, kMidiHintSynchronize, &same);
    // 1440 / 120 = row 12, for the same part and a real time.
    EXPECT_EQ(window.Box().GetTopIndex(), 12);
}

TEST_F(MidiEventListFixture, NextAndPreviousPagesWrapRoundTheTracks) {
    EventListWindow window(doc, 2);
    CRecordingCmdUI ui;
    window.view->OnUpdateViewNextpage(&ui);
    EXPECT_FALSE(ui.enabled);
    // Called directly, the command changes the track even though its menu state has just been
    // reported as disabled.
    window.view->OnViewNextpage();
    // Asking for the track after null gives the first in the file's own order. Track 0 of the part
    // stands in when that gives nothing.
    CMidiTrack* first = doc.m_Midi.GetNextTrack(nullptr) ? doc.m_Midi.GetNextTrack(nullptr) : doc.m_pPart->GetTrack(0);
    EXPECT_EQ(window.view->GetDisplayedTrack(), first);
    EXPECT_EQ(host.m_strTitle, first->GetDisplayName(false));
    window.view->OnViewPrevpage();
    // Going back from the first track wraps to the one the window started on.
    EXPECT_EQ(window.view->GetDisplayedTrack(), doc.m_pPart->GetTrack(2));
}

TEST_F(MidiEventListFixture, GlobalSettingsOpenTheFileSettingsOfTheShownTracksPartAndNothingWithoutATrack) {
    EventListWindow window(doc);
    nvtest::ModalAnswerer answerer;
    // Registered before the command because the dialog is modal: the call would not return until
    // something answers it.
    answerer.Handle([](QWidget* shown) {
        shown->findChild<QComboBox*>("comboBoxTimeBase")->setCurrentText("240");
        shown->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    window.view->OnFileSettings();
    EXPECT_EQ(doc.m_Midi.GetDivision(), 240);
    EXPECT_EQ(answerer.UnexpectedCount(), 0);

    window.view->SetDisplayedTrack(nullptr);
    window.view->OnFileSettings();
    // Still one dialog, the one from the first call, so the call without a track opened none.
    EXPECT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
}

TEST_F(MidiEventListFixture, ShowActualPlaybackStaysEnabledAndSwitchesTheRowsTimes) {
    EventListWindow window(doc);
    CRecordingCmdUI ui;
    window.view->OnUpdateViewPlaybackDetails(&ui);
    EXPECT_TRUE(ui.enabled);
    // The object starts unchecked, so the later true can only come from the handler.
    EXPECT_FALSE(ui.checked);
    window.view->OnViewPlaybackDetails();
    window.view->OnUpdateViewPlaybackDetails(&ui);
    EXPECT_TRUE(ui.enabled);
    EXPECT_TRUE(ui.checked);
    EXPECT_EQ(window.Box().GetTimeType(), MidiTimeReal);
}

TEST_F(MidiEventListFixture, RemovingTheShownTrackMovesToTheNextOrThePreviousTrack) {
    EventListWindow window(doc, 1);
    const struct {
        int removed;
        int shown;
    } cases[] = {{1, 2}, {2, 1}};
    // With a following track the view moves forward, from 1 to 2. Track 2 has none after it, so
    // the view falls back to 1.
    for (const auto& c : cases) {
        CMidiTrack* removed = doc.m_pPart->GetTrack(static_cast<unsigned>(c.removed));
        window.view->SetDisplayedTrack(removed);
        // The hint is sent while the track is still in the part, so its pointer and its neighbours
        // can be used to pick the replacement.
        CMidiTrackRemoveHint hint(CMidiTrackRemoveHint::kAboutToRemove, removed, removed->GetID());
        window.view->OnUpdate(nullptr, kMidiHintTrackRemoving, &hint);
        EXPECT_EQ(window.view->GetDisplayedTrack(), doc.m_pPart->GetTrack(static_cast<unsigned>(c.shown))) << c.removed;
    }
    // Another track's removal leaves the list where it is.
    CMidiTrack* other = doc.m_pPart->GetTrack(2);
    CMidiTrackRemoveHint hint(CMidiTrackRemoveHint::kAboutToRemove, other, other->GetID());
    window.view->OnUpdate(nullptr, kMidiHintTrackRemoving, &hint);
    // The last case above left the view on track 1, so the removal announced here concerns a track
    // that is not shown.
    EXPECT_EQ(window.view->GetDisplayedTrack(), doc.m_pPart->GetTrack(1));
}

TEST_F(MidiEventListFixture, EraseDeletesTheSelectionAsOneUndoStep) {
    CMidiNote* kept = doc.Note(1, 0, 0, 120, 60);
    doc.Note(1, 0, 240, 120, 62);
    // Set before the window opens and needed by the undo below, as the host otherwise hands out
    // null.
    host.m_pUndo = &doc.m_Undo;
    EventListWindow window(doc);
    window.Click(1);
    CRecordingCmdUI ui;
    window.view->OnUpdateHasSelAndTimeType(&ui);
    EXPECT_TRUE(ui.enabled);
    window.view->OnEditDelete();
    std::vector<CMidiTrackEvent*> rows = window.Rows();
    ASSERT_EQ(Count(rows, CMidiTrackEvent::MidiNote), 1u);
    EXPECT_NE(std::find(rows.begin(), rows.end(), kept), rows.end());
    window.view->OnEditUndo();
    // The rows are fetched anew, since the earlier vector describes the list before the undo.
    EXPECT_EQ(Count(window.Rows(), CMidiTrackEvent::MidiNote), 2u);
    // In real time erasing is off.
    window.view->SetTimeType(MidiTimeReal);
    window.view->OnUpdateHasSelAndTimeType(&ui);
    // The flag was true after the first call, so this false is the handler's own answer.
    EXPECT_FALSE(ui.enabled);
}

TEST_F(MidiEventListFixture, HandleUserOperationWritesEditedParametersAndReportsTheChange) {
    CMidiNote* note = doc.Note(1, 0, 0, 120, 60);
    // Both vectors are indexed by parameter number. The controls stay null, so the new value comes
    // from the parameter object alone, without an editor.
    std::vector<CWnd*> controls(10, nullptr);
    std::vector<CMidiParam*> params(10, nullptr);
    EXPECT_FALSE(CMidiEventListBox::HandleUserOperation(nullptr, params, controls));
    params[CMidiTrackEvent::ParamPitch] = note->GetParam(CMidiTrackEvent::ParamPitch);
    ASSERT_NE(params[CMidiTrackEvent::ParamPitch], nullptr);
    // Set changes the parameter object, and the operation on the next line carries the value to
    // the note.
    ASSERT_TRUE(params[CMidiTrackEvent::ParamPitch]->Set("62"));
    EXPECT_TRUE(CMidiEventListBox::HandleUserOperation(note, params, controls));
    EXPECT_EQ(note->GetPitch(), 62);
    // Nothing edited: nothing changes.
    params[CMidiTrackEvent::ParamPitch]->UpdateFromEvent();
    EXPECT_FALSE(CMidiEventListBox::HandleUserOperation(note, params, controls));
    // Parameters obtained from the event belong to the caller. The unused entries are null, which
    // delete accepts.
    for (CMidiParam* param : params)
        delete param;
}

} // namespace MidiEventListTest
} // namespace nv
