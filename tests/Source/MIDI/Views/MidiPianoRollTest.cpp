#include "Source/MIDI/Views/MidiPianoRoll.h"
#include "Source/MIDI/MidiClipboard.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiHints.h"
#include "Source/MIDI/MidiInstrumentManager.h"
#include "Source/MIDI/MidiInstrumentManagerHook.h"
#include "Source/MIDI/Playback/MidiNotePlayer.h"
#include "Source/MIDI/Playback/MidiPlayback.h"
#include "Source/MIDI/Views/MidiViewHost.h"
#include "Source/Mac/MacOthers/System/MacMIDIMgr.h"
#include "Source/Mac/MacOthers/System/ProfileStore.h"
#include "Source/Operations/Operation.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "tests/Source/MIDI/Timer/MidiEngineFixture.h"
#include "tests/Source/MIDI/Views/MidiViewWindow.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/SettingsSandbox.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QFontMetrics>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace nv {
namespace MidiPianoRollTestHelpers {

struct CRollCmdUI : CCmdUI {
    void Enable(bool on) override { enabled = on; }
    void SetCheck(int check) override { checked = check != 0; }
    bool enabled = true;
    bool checked = false;
};

class CRollHost : public IMidiViewHost {
public:
    CRollHost() { IMidiViewHost::Install(this); }
    ~CRollHost() override { IMidiViewHost::Install(nullptr); }
    CMidiClipboard* GetMidiClipboard() override { return &m_Clipboard; }
    void SetViewTitle(CView*, const CString& text) override { m_strTitle = text; }
    CUndoManager* GetUndoManager(CDocument*) override { return m_pUndo; }
    // One document's two record-target slots.
    CView* GetRecordView(CDocument*, int slot) override { return m_pRecord[slot == 1 ? 1 : 0]; }
    void SetRecordViews(CDocument*, CView* first, CView* second) override {
        m_pRecord[0] = first;
        m_pRecord[1] = second;
    }
    CMidiClipboard m_Clipboard;
    CString m_strTitle;
    CUndoManager* m_pUndo = nullptr;
    CView* m_pRecord[2] = {nullptr, nullptr};
};

using CRollDocument = nvtest::CMidiViewDocument;

// Every note rectangle of the roll, in order, in logic units of the part.
std::vector<CRect> NoteRects(const CMidiPianoRoll& view) {
    std::vector<CRect> rects;
    if (view.GetLines().empty())
        return rects;
    for (const CMidiMeasureRect& cell : view.GetLines()[0])
        for (const CMidiRect* rect : cell.m_lstRects)
            rects.push_back(rect->GetLogicRect());
    return rects;
}

std::vector<CRect> ProgramChangeRects(const CMidiPianoRoll& view) {
    std::vector<CRect> rects;
    for (const CMidiMeasureRect& cell : view.GetProgramChangeRects())
        for (const CMidiRect* rect : cell.m_lstRects)
            rects.push_back(rect->GetLogicRect());
    return rects;
}

CMidiProgramChange* ProgramChange(nvtest::CMidiViewDocument& doc, int track, int bar, long tick,
                                  CMidiInstrument* instrument) {
    auto* change = new CMidiProgramChange(doc.m_Midi.GenID());
    change->SetTimes(tick, tick);
    change->SetInstrument(instrument);
    doc.Measure(track, bar)->InsertEvent(change);
    return change;
}

// The next dialog is answered with the button of its box, once it shows.
void AnswerDialog(nvtest::ModalAnswerer& answerer, QDialogButtonBox::StandardButton button) {
    answerer.Handle([button](QWidget* shown) {
        QTimer::singleShot(0, shown, [shown, button] {
            if (auto* box = shown->findChild<QDialogButtonBox*>("buttonBox"))
                box->button(button)->click();
        });
    });
}

struct MidiPianoRollTest : ::testing::Test {
    // A dragged note sounds its preview, and a program change looks up its instrument: they bring the playback
    // engine, the system's port manager and the instrument manager up. They go with the test, or a later test of
    // the process finds them there already, with devices and a mask that are not its own.
    ~MidiPianoRollTest() override {
        CMidiNotePlayer::Destroy();
        delete CMidiPlayback::m_pInstance;
        delete CMidiInstrumentManager::m_pInstance;
        delete CMacMIDIMgr::sm_manager;
    }
    CRollHost host;
    CRollDocument doc{4, 2};
};

using Window = nvtest::MidiViewWindow<CMidiPianoRoll>;

TEST(MidiPianoRollKeysTest, BlackKeysLabelsAndBarThicknessFollowThePitchAndVelocity) {
    const struct {
        int pitch;
        bool black;
    } keys[] = {{60, false}, {61, true}, {63, true},  {64, false}, {65, false},
                {66, true},  {70, true}, {71, false}, {0, false},  {127, false}};
    for (const auto& k : keys)
        EXPECT_EQ(CMidiPianoRoll::IsBlackKey(k.pitch), k.black) << k.pitch;
    EXPECT_EQ(CMidiNote::GetReadableNote(60), CString("C-5"));

    const struct { int velocity, half; } bars[] = {{0, 3}, {1, 3}, {64, 64}, {100, 100}, {127, 128}};
    for (const auto& b : bars)
        EXPECT_EQ(CMidiPianoRoll::NoteHalfHeight(b.velocity, 3), b.half) << b.velocity;
}

TEST_F(MidiPianoRollTest, NotesAreBarsInTheirPitchLineAsThickAsTheirVelocity) {
    const struct {
        int pitch, velocity, thickness;
    } cases[] = {{60, 0, 6}, {62, 64, 128}, {64, 127, 256}, {0, 127, 256}, {127, 10, 20}};
    long tick = 0;
    for (const auto& c : cases) {
        CMidiNote* note = doc.Note(1, 0, tick, 60, c.pitch);
        note->SetVelocity(c.velocity, false);
        note->SetDisplayVelocity(c.velocity, false);
        tick += 60;
    }
    Window window(doc);
    CMidiPianoRoll& view = *window.view;
    ASSERT_EQ(view.GetLineCount(), 128);
    ASSERT_EQ(view.GetLines().size(), 1u) << "one line list holds every measure";
    const std::vector<CRect> rects = NoteRects(view);
    ASSERT_EQ(rects.size(), std::size(cases));
    for (size_t i = 0; i < rects.size(); ++i) {
        const int centre = 32640 - cases[i].pitch * 256;
        EXPECT_EQ(rects[i].Height(), cases[i].thickness) << cases[i].velocity;
        EXPECT_EQ((rects[i].top + rects[i].bottom) / 2, centre) << cases[i].pitch;
        EXPECT_EQ(rects[i].left, static_cast<int>(60 * i));
        EXPECT_EQ(rects[i].Width(), 60);
    }
    EXPECT_EQ(rects[0].top, 32640 - 60 * 256 - 3);
    EXPECT_EQ(view.GetLogicYPosForPitch(127), 0);
    EXPECT_EQ(view.GetLogicYPosForPitch(0), 127 * 256);
    // Every measure of the part has its cell in the note line and in the program-change strip.
    EXPECT_EQ(view.GetLines()[0].size(), 4u);
    EXPECT_EQ(view.GetProgramChangeRects().size(), 4u);
    EXPECT_EQ(view.GetLines()[0].back().bottom, 32768);
    EXPECT_EQ(view.GetProgramChangeRects().back().bottom, 256);
}

// A note struck and released at one tick (some files write a twin of every strike so) sounds: it is laid out as a
// rectangle of no width, drawn as a stub, and every note and program change after it in its bar shows as well.
TEST_F(MidiPianoRollTest, ANoteWithoutDurationIsAStubAndTheRestOfItsMeasureShows) {
    CMidiInstrument* organ = doc.m_Instruments.MakeInstrument();
    doc.Note(1, 0, 0, 60, 60);
    ProgramChange(doc, 1, 0, 0, organ); // at the measure's start: x 0
    auto* empty = new CMidiNote(doc.m_Midi.GenID(), 62, 90, 100, 0);
    empty->SetInstrument(doc.m_pPiano);
    doc.Measure(1, 0)->InsertEvent(empty);
    ASSERT_EQ(empty->GetDuration(MidiTimeDisplay), 0);
    doc.Note(1, 0, 200, 60, 64);
    ProgramChange(doc, 1, 0, 300, organ);
    doc.Note(1, 0, 360, 120, 65);
    doc.Note(1, 1, 0, 60, 65);
    Window window(doc);
    CMidiPianoRoll& view = *window.view;
    const std::vector<CRect> notes = NoteRects(view);
    ASSERT_EQ(notes.size(), 5u);
    EXPECT_EQ(notes[1].left, 100);
    EXPECT_EQ(notes[1].Width(), 0) << "the note of no length";
    EXPECT_EQ((notes[1].top + notes[1].bottom) / 2, 32640 - 62 * 256);
    EXPECT_EQ(notes[2], CRect(200, notes[2].top, 260, notes[2].bottom)) << "the notes after it show";
    EXPECT_EQ(notes[3].left, 360);
    EXPECT_EQ(notes[4].left, 480) << "and the next measure";
    const std::vector<CRect> changes = ProgramChangeRects(view);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1], CRect(300, 0, 300, 256));

    // Drawn: the stub is a few pixels of the note's colour at its place, and the note after it is drawn too.
    const QImage image = window.Paint();
    const QRgb colour = nvtest::Pixel(doc.m_pPiano->GetColor());
    const auto pixelAt = [&](long tick, int pitch, int dx) {
        const CPoint p = view.LogicToScreen(CPoint(static_cast<int>(tick), 32640 - pitch * 256));
        return image.pixel(p.x + dx, p.y);
    };
    int stub = 0;
    for (int dx = 0; dx < 8; ++dx)
        stub += pixelAt(100, 62, dx) == colour ? 1 : 0;
    EXPECT_GE(stub, 2) << "the stub stands where the note is struck";
    EXPECT_LE(stub, CMidiRect::kStubWidth);
    EXPECT_EQ(pixelAt(200, 64, 2), colour) << "the note after it";
    EXPECT_EQ(pixelAt(360, 65, 2), colour);
}

TEST_F(MidiPianoRollTest, AMultiMeasureSystemGivesACellPerMeasureAndItsEventsFallWhereTheyReach) {
    doc.m_pPart->GetSystem(1)->SetMultiRest(3);
    doc.Note(1, 1, 600, 60, 60); // in the second measure of the system
    Window window(doc);
    CMidiPianoRoll& view = *window.view;
    view.OnUpdate(nullptr, kMidiHintRebuild, nullptr);
    std::vector<int> lefts;
    for (const CMidiMeasureRect& cell : view.GetLines()[0])
        lefts.push_back(cell.left);
    EXPECT_EQ(lefts, (std::vector<int>{0, 480, 960, 1440, 1920, 2400}));
    const std::vector<CRect> notes = NoteRects(view);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].left, 1080);
}

TEST_F(MidiPianoRollTest, TheRangeOfTheTrackFitsTheWindow) {
    const struct {
        std::vector<int> pitches;
        int highest, rows;
    } cases[] = {{{}, 72, 24}, {{60, 67}, 67, 7}, {{0, 127}, 127, 126}};
    for (const auto& c : cases) {
        CRollDocument local(2, 1);
        for (int pitch : c.pitches)
            local.Note(1, 0, 0, 60, pitch);
        Window window(local);
        CMidiPianoRoll& view = *window.view;
        const int height = window.view->m_size.cy - view.GetTopMargin();
        // A window too low for the whole keyboard stops at the least zoom.
        EXPECT_DOUBLE_EQ(view.GetYZoom(), std::max(0.02, height / (c.rows * 256.0 + 512))) << c.highest;
        const int asked = static_cast<int>((127 - c.highest - 0.5) * 256 * view.GetYZoom());
        EXPECT_EQ(view.GetScrollPosition().y, std::max(0, asked)) << c.highest;
    }
}

TEST_F(MidiPianoRollTest, TheKeyboardDrawsBlackKeysOnTheLeftAndCLabels) {
    Window window(doc);
    CMidiPianoRoll& view = *window.view;
    view.Zoom(0.25, 0.1); // 25.6 pixels a line
    view.SetScrollPosition(CPoint(0, 0));
    const QImage image = window.Paint();
    const int tm = view.GetTopMargin();
    // Line 6 is pitch 121 (C#): black from the left to three quarters of the keyboard, white right of it.
    const int y = tm + static_cast<int>(6 * 25.6 + 6);
    EXPECT_EQ(image.pixel(20, y), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(90, y), qRgb(255, 255, 255));
    // Line 7 is pitch 120 (C): white across, with its label at the right.
    const int white = tm + static_cast<int>(7 * 25.6 + 12);
    EXPECT_EQ(image.pixel(20, white), qRgb(255, 255, 255));
    bool labelled = false;
    for (int x = 50; x < 95 && !labelled; ++x)
        for (int dy = -8; dy < 12 && !labelled; ++dy)
            labelled = image.pixel(x, white + dy) != qRgb(255, 255, 255);
    EXPECT_TRUE(labelled) << "the C key carries its name";
}

// The octave label is placed from the font's metrics: whole inside its key's row and inside the keyboard. The
// label used to be put in the row less 10 pixels while its font is the row's height less 2, so only the lower
// third of "C-10" showed, and a taller font ran over the black key above.
TEST_F(MidiPianoRollTest, TheOctaveLabelStandsWholeInsideItsKey) {
    Window window(doc);
    CMidiPianoRoll& view = *window.view;
    view.Zoom(0.25, 0.1); // 25.6 pixels a line
    view.SetScrollPosition(CPoint(0, 0));
    const QImage image = window.Paint();
    const int tm = view.GetTopMargin();
    const int lm = view.GetLeftMargin();
    // Line 7 is pitch 120 (C); above it line 6 (C#) is black on the left and white right of three quarters.
    const int rowTop = tm + static_cast<int>(7 * 25.6);
    const int rowBottom = tm + static_cast<int>(8 * 25.6);
    auto inked = [&](int y) {
        for (int x = lm * 3 / 4 + 2; x < lm - 3; ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
        }
        return false;
    };
    int inkRows = 0;
    for (int y = rowTop + 2; y < rowBottom - 1; ++y)
        inkRows += inked(y) ? 1 : 0;
    EXPECT_GE(inkRows, 10) << "the label is cut";
    for (int y = rowTop - 10; y < rowTop - 1; ++y)
        EXPECT_FALSE(inked(y)) << "the label runs into the key above at " << y;
}

TEST(MidiPianoRollKeysTest, TheLabelRectangleComesFromTheFontsMetrics) {
    nvtest::EnsureApplication();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    const QFontMetrics metrics(font);
    const QString text = QStringLiteral("C-5");
    const CRect label = CMidiPianoRoll::GetKeyLabelRect(metrics, text, 100, 126, 100);
    ASSERT_FALSE(label.IsRectEmpty());
    EXPECT_EQ(label.Width(), metrics.horizontalAdvance(text));
    EXPECT_EQ(label.Height(), metrics.capHeight());
    EXPECT_EQ(label.right, 95);
    EXPECT_GE(label.top, 100);
    EXPECT_LE(label.bottom, 126);
    // Centred in the row, to a pixel.
    EXPECT_LE(std::abs((label.top - 100) - (126 - label.bottom)), 1);
    // A row lower than the capitals, or a keyboard narrower than the text, gets no label rather than a cut one.
    EXPECT_TRUE(CMidiPianoRoll::GetKeyLabelRect(metrics, text, 100, 100 + metrics.capHeight(), 100).IsRectEmpty());
    EXPECT_TRUE(
        CMidiPianoRoll::GetKeyLabelRect(metrics, text, 100, 126, metrics.horizontalAdvance(text) + 8).IsRectEmpty());
    EXPECT_FALSE(
        CMidiPianoRoll::GetKeyLabelRect(metrics, text, 100, 126, metrics.horizontalAdvance(text) + 9).IsRectEmpty());
    EXPECT_TRUE(CMidiPianoRoll::GetKeyLabelRect(metrics, QString(), 100, 126, 100).IsRectEmpty());
}

// A short pane gives each key a few pixels and the label font follows the key's height: a font too small to read
// left smudges on every C key. Such a label is left out; a legible one stays.
TEST(MidiPianoRollKeysTest, ALabelTooSmallToReadIsLeftOut) {
    nvtest::EnsureApplication();
    const struct {
        int pixels;
        bool label;
    } cases[] = {{2, false}, {4, false}, {6, false}, {8, false}, {10, true}, {14, true}, {20, true}};
    for (const auto& c : cases) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(c.pixels);
        const QFontMetrics metrics(font);
        // A key tall enough for the capitals of every size here: only the size itself decides.
        EXPECT_EQ(!CMidiPianoRoll::GetKeyLabelRect(metrics, QStringLiteral("C-5"), 100, 130, 100).IsRectEmpty(),
                  c.label)
            << c.pixels << " px";
    }
}

TEST_F(MidiPianoRollTest, RemovingTheShownTrackShowsTheNextOrThePreviousAfterTheLast) {
    CRollDocument three(2, 3);
    Window window(three);
    CMidiPianoRoll& view = *window.view;
    ASSERT_EQ(view.GetDisplayedTrack(), three.m_pPart->GetTrack(1));
    EXPECT_EQ(host.m_strTitle, three.m_pPart->GetTrack(1)->GetDisplayName(false));

    const struct { int shown, expected; } cases[] = {{1, 2}, {3, 2}};
    for (const auto& c : cases) {
        CMidiTrack* shown = three.m_pPart->GetTrack(static_cast<unsigned>(c.shown));
        view.SetDisplayedTrack(shown);
        CMidiTrack* expected = three.m_pPart->GetTrack(static_cast<unsigned>(c.expected));
        CMidiTrackRemoveHint removing(CMidiTrackRemoveHint::kAboutToRemove, shown, shown->GetID());
        view.OnUpdate(nullptr, kMidiHintTrackRemoving, &removing);
        EXPECT_EQ(view.GetDisplayedTrack(), expected) << c.shown;
    }
    // A hint naming another track changes nothing; nor does one without a track.
    CMidiTrack* other = three.m_pPart->GetTrack(3);
    CMidiTrackRemoveHint elsewhere(CMidiTrackRemoveHint::kAboutToRemove, other, other->GetID());
    view.OnUpdate(nullptr, kMidiHintTrackRemoving, &elsewhere);
    EXPECT_EQ(view.GetDisplayedTrack(), three.m_pPart->GetTrack(2));
    EXPECT_EQ(window.frame.m_nDestroyed, 0);
}

TEST_F(MidiPianoRollTest, DeleteTrackRemovesTheTrackAndClosesTheWindowWhateverRemains) {
    Window window(doc);
    CMidiPianoRoll& view = *window.view;
    CRollCmdUI ui;
    view.OnUpdateDeleteTrack(&ui);
    EXPECT_TRUE(ui.enabled);
    view.OnDeleteTrack();
    EXPECT_EQ(doc.m_pPart->GetNumTracks(false), 2);
    EXPECT_EQ(view.GetDisplayedTrack(), doc.m_pPart->GetTrack(1)) << "the next track, until the window goes";
    EXPECT_EQ(window.frame.m_nDestroyed, 1);
}

TEST_F(MidiPianoRollTest, APartWithoutTracksOrASplitModelWithOneShowsNothing) {
    CRollDocument lone(2, 0);
    Window window(lone);
    CMidiPianoRoll& view = *window.view;
    EXPECT_EQ(view.GetDisplayedTrack(), nullptr) << "a split model needs a second track";
    EXPECT_EQ(view.GetLineCount(), 0);
    EXPECT_TRUE(view.GetLines().empty());
    EXPECT_EQ(host.m_strTitle, CString());
    CRollCmdUI ui;
    for (auto update : {&CMidiPianoRoll::OnUpdateHasSel, &CMidiPianoRoll::OnUpdateDeleteTrack,
                        &CMidiPianoRoll::OnUpdateNextPage, &CMidiPianoRoll::OnUpdatePrevPage}) {
        ui.enabled = true;
        (view.*update)(&ui);
        EXPECT_FALSE(ui.enabled);
    }
    window.Paint();

    // Unsplit, the part's first track is the one shown.
    lone.m_Midi.SetSplitDone(false);
    view.SetDisplayedPart(lone.m_pPart);
    EXPECT_EQ(view.GetDisplayedTrack(), lone.m_pPart->GetTrack(0));
}

TEST_F(MidiPianoRollTest, EditingCommandsWaitForDisplayTimeButCopyDoesNot) {
    doc.Note(1, 0, 0, 120, 60)->Select();
    Window window(doc);
    CMidiPianoRoll& view = *window.view;
    view.OnEditCopy();
    ASSERT_FALSE(host.m_Clipboard.IsEmpty());
    const struct {
        void (CMidiPianoRoll::*update)(CCmdUI*);
        bool inReal;
    } rules[] = {
        {&CMidiPianoRoll::OnUpdateHasSel, true},                   // Copy
        {&CMidiPianoRoll::OnUpdateHasSelAndTimeType, false},       // Cut, Erase, Velocity/Duration
        {&CMidiPianoRoll::OnUpdateHasClipboard, true},             //
        {&CMidiPianoRoll::OnUpdateHasClipboardAndTimeType, false}, // Paste, Paste Special
    };
    for (MidiTimeType type : {MidiTimeDisplay, MidiTimeReal}) {
        view.SetTimeType(type);
        for (const auto& r : rules) {
            CRollCmdUI ui;
            (view.*r.update)(&ui);
            EXPECT_EQ(ui.enabled, type == MidiTimeDisplay || r.inReal) << type;
        }
    }
    // In real time the handlers themselves refuse too.
    view.OnEditPaste();
    view.OnEditCut();
    view.OnEditDelete();
    EXPECT_EQ(doc.m_Undo.GetUndoStackLength(), 0);
    view.SetTimeType(MidiTimeDisplay);
    view.OnEditPaste();
    ASSERT_EQ(doc.m_Undo.GetUndoStackLength(), 1);
    EXPECT_EQ(doc.m_Undo.GetLastOperation()->GetStringID(), CMidiPerPartView::kStepPaste);
}

TEST_F(MidiPianoRollTest, ASnapGridWithSelectedNotesIsOneStepWithoutThemOnlyTheGrid) {
    CMidiNote* note = doc.Note(1, 0, 70, 50, 60);
    Window window(doc);
    CMidiPianoRoll& view = *window.view;
    view.OnNoteSnap(CMidiView::kCmdSnapFirst + 5); // quarter: 120 ticks
    EXPECT_EQ(doc.m_Midi.GetNoteSnap(), 120);
    EXPECT_EQ(doc.m_Undo.GetUndoStackLength(), 0);
    EXPECT_EQ(note->GetAbsDisplayTime(), 70);

    note->Select();
    view.OnNoteSnap(CMidiView::kCmdSnapEighth); // 60 ticks
    ASSERT_EQ(doc.m_Undo.GetUndoStackLength(), 1);
    EXPECT_EQ(doc.m_Undo.GetLastOperation()->GetStringID(), CMidiPianoRoll::kStepSnapNotes);
    EXPECT_EQ(note->GetAbsDisplayTime(), 60);
    EXPECT_EQ(note->GetDisplayDuration(), 60);
}

TEST_F(MidiPianoRollTest, ProgramChangeEditsTheOneAtTheMarkOrInsertsOneWithTheInstrumentInForce) {
    CMidiInstrument* organ = doc.m_Instruments.MakeInstrument();
    CMidiProgramChange* existing = ProgramChange(doc, 1, 0, 120, organ);
    Window window(doc);
    CMidiPianoRoll& view = *window.view;
    CMidiTrack* track = doc.m_pPart->GetTrack(1);

    CScoreOperator* op = &doc.m_Operator;
    bool created = true;
    EXPECT_EQ(CMidiPianoRoll::GetProgramChangeForTime(&doc.m_Midi, track, 0, op, 120, &created), existing);
    EXPECT_FALSE(created);
    EXPECT_EQ(op, nullptr) << "no step opened for an existing change";

    CMidiProgramChange* added = CMidiPianoRoll::GetProgramChangeForTime(&doc.m_Midi, track, 0, op, 600, &created);
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(created);
    EXPECT_EQ(op, &doc.m_Operator);
    EXPECT_EQ(added->GetInstrument(), organ) << "the instrument of the change before it";
    EXPECT_EQ(added->GetAbsDisplayTime(), 600);
    op->CancelOperation();
    EXPECT_EQ(track->GetEventForTime(600, CMidiTrackEvent::MidiProgramChange, 0), nullptr);

    // The command: the dialog opens on the change at the edit mark; cancelling it leaves no step.
    doc.m_Midi.SetEditMarkTime(600);
    nvtest::ModalAnswerer answerer;
    AnswerDialog(answerer, QDialogButtonBox::Cancel);
    view.OnEditProgramChange();
    EXPECT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(track->GetEventForTime(600, CMidiTrackEvent::MidiProgramChange, 0), nullptr);
    EXPECT_EQ(doc.m_Undo.GetUndoStackLength(), 0);
    AnswerDialog(answerer, QDialogButtonBox::Ok);
    view.OnEditProgramChange();
    EXPECT_NE(track->GetEventForTime(600, CMidiTrackEvent::MidiProgramChange, 0), nullptr);
    ASSERT_EQ(doc.m_Undo.GetUndoStackLength(), 1);
    EXPECT_EQ(doc.m_Undo.GetLastOperation()->GetStringID(), CMidiPianoRoll::kStepInsertEvent);
    EXPECT_EQ(ProgramChangeRects(view).size(), 2u);
    // Real time offers no program change.
    view.SetTimeType(MidiTimeReal);
    view.OnEditProgramChange();
    EXPECT_EQ(answerer.Seen().size(), 2u);
}

TEST_F(MidiPianoRollTest, TheProgramChangeStripMarksTheChangeUnderTheMouseOnlyInDisplayTime) {
    CMidiInstrument* organ = doc.m_Instruments.MakeInstrument();
    CMidiProgramChange* change = ProgramChange(doc, 1, 1, 0, organ); // bar 2's start, 120 pixels in
    Window window(doc);
    CMidiPianoRoll& view = *window.view;
    view.Zoom(0.25, 0.1);
    view.SetScrollPosition(CPoint(0, 0));
    const CPoint mark(view.GetLeftMargin() + 120 + 2, view.GetTopMargin() / 2 + 2);
    for (MidiTimeType type : {MidiTimeReal, MidiTimeDisplay}) {
        view.SetTimeType(type);
        view.OnUpdate(nullptr, kMidiHintRebuild, nullptr);
        window.view->m_cursor = mark;
        view.OnSetCursor(&view, 1, 0);
        if (type == MidiTimeReal) {
            EXPECT_EQ(view.GetHotRect(), nullptr);
            continue;
        }
        ASSERT_NE(view.GetHotRect(), nullptr);
        EXPECT_EQ(view.GetHotRect()->m_pEvent, change);
        EXPECT_EQ(view.GetHotRect()->m_nSelectCount, 1);
    }
    window.view->m_cursor = CPoint(view.GetLeftMargin() + 300, view.GetTopMargin() / 2 + 2);
    view.OnSetCursor(&view, 1, 0);
    EXPECT_EQ(view.GetHotRect(), nullptr);
    EXPECT_EQ(change->GetViewRect(&view)->m_nSelectCount, 0);
}

TEST_F(MidiPianoRollTest, OnTheKeyboardsRightQuarterOnlyWhiteKeyEdgesAndBlackKeyMiddlesAreHandles) {
    Window window(doc);
    CMidiPianoRoll& view = *window.view;
    view.Zoom(0.25, 0.1); // 25.6 pixels a line
    view.SetScrollPosition(CPoint(0, 0));
    const int tm = view.GetTopMargin();
    const struct {
        int x, y, handle;
    } cases[] = {
        {90, 167, 7},  // the middle of C# (line 6)
        {90, 204, 8},  // between C and B: two white keys
        {90, 179, -1}, // between C# and C: no edge drawn there
        {20, 179, 7},  // left of the right quarter the lines keep their boundaries
    };
    for (const auto& c : cases) {
        window.view->m_cursor = CPoint(c.x, tm + c.y);
        view.OnSetCursor(&view, 1, 0);
        EXPECT_EQ(view.GetLineHandle(), c.handle) << c.x << " " << c.y;
    }
}

TEST_F(MidiPianoRollTest, RecordTogglesTheTargetAndAnotherRollTakesItOver) {
    Window first(doc);
    Window second(doc);
    first.view->OnRecord();
    EXPECT_EQ(host.m_pRecord[0], first.view);
    CRollCmdUI ui;
    first.view->OnUpdateRecord(&ui);
    EXPECT_TRUE(ui.checked);
    EXPECT_FALSE(ui.enabled) << "the document cannot record";
    second.view->OnRecord();
    EXPECT_EQ(host.m_pRecord[0], second.view);
    second.view->OnRecord();
    EXPECT_EQ(host.m_pRecord[0], nullptr);
}

TEST_F(MidiPianoRollTest, ABandOverAnyPieceOfATieSelectsTheChainAndOneOverNothingMovesTheMark) {
    CMidiNote* tied = doc.Note(1, 0, 360, 240, 60); // into bar 2
    doc.Note(1, 2, 0, 60, 72);
    Window window(doc);
    CMidiPianoRoll& view = *window.view;
    view.Zoom(0.25, 0.1);
    view.SetScrollPosition(CPoint(0, 0));
    const int lm = view.GetLeftMargin();
    const int tm = view.GetTopMargin();
    const int y = tm + static_cast<int>((127 - 60) * 25.6 + 12);
    // Over the second piece only (bar 2, ticks 480..600).
    view.SelectRect(CRect(lm + 125, y - 2, lm + 140, y + 2));
    EXPECT_TRUE(tied->IsSelected());
    EXPECT_EQ(doc.m_Midi.GetEditMarkTime(), 360);

    view.SelectRect(CRect(lm + 200, tm + 2, lm + 230, tm + 6));
    EXPECT_FALSE(tied->IsSelected());
    EXPECT_EQ(doc.m_Midi.GetEditMarkTime(), view.SnapNote(800, 0));
}

// Dragging a note: its middle moves it in time and pitch, its ends its start or end; the release is one step.
TEST_F(MidiPianoRollTest, ANoteDraggedLaterAndUpIsOneStepThatUndoPutsBack) {
    CMidiNote* note = doc.Note(1, 0, 120, 240, 60);
    Window window(doc);
    CMidiPianoRoll& view = *window.view;
    host.m_pUndo = &doc.m_Undo;
    view.Zoom(0.25, 0.1);
    view.SetScrollPosition(CPoint(0, 0));
    view.OnNoteSnap(CMidiView::kCmdSnapFirst + 5); // quarter grid
    const int lm = view.GetLeftMargin();
    const int tm = view.GetTopMargin();
    auto lineY = [&](int pitch) { return tm + static_cast<int>((127 - pitch) * 25.6 + 12); };
    const CPoint press(lm + 60, lineY(60)); // tick 240, the middle of the bar
    ASSERT_EQ(view.NoteDragModeAt(press), CMidiViewBase::kStepMoveNote);
    EXPECT_EQ(view.NoteDragModeAt(CPoint(lm + 31, lineY(60))), CMidiViewBase::kStepChangeStart);
    EXPECT_EQ(view.NoteDragModeAt(CPoint(lm + 89, lineY(60))), CMidiViewBase::kStepChangeDuration);
    EXPECT_EQ(view.NoteDragModeAt(CPoint(lm + 60, lineY(70))), 0);

    view.OnLButtonDown(0, press);
    ASSERT_TRUE(view.IsNoteDragging());
    const CPoint release(lm + 90, lineY(62)); // a beat later, a tone up
    view.OnMouseMove(0, release);
    EXPECT_EQ(view.GetNoteDragTime(), 240);
    EXPECT_EQ(view.GetNoteDragPitch(), 62);
    window.Paint();
    view.OnLButtonUp(0, release);
    EXPECT_FALSE(view.IsNoteDragging());
    EXPECT_EQ(note->GetAbsTime(), 240);
    EXPECT_EQ(note->GetPitch(), 62);
    EXPECT_EQ(note->GetTotalDuration(MidiTimeReal), 240);
    EXPECT_TRUE(note->IsSelected());
    EXPECT_EQ(doc.m_Midi.GetEditMarkTime(), 240);
    ASSERT_EQ(doc.m_Undo.GetUndoStackLength(), 1);
    EXPECT_EQ(doc.m_Undo.GetLastOperation()->GetStringID(), CMidiViewBase::kStepMoveNote);
    ASSERT_EQ(NoteRects(view).size(), 1u);
    EXPECT_EQ(NoteRects(view)[0].top, 32640 - 62 * 256 - CMidiPianoRoll::NoteHalfHeight(90, 3));

    view.OnEditUndo();
    EXPECT_EQ(note->GetAbsTime(), 120);
    EXPECT_EQ(note->GetPitch(), 60);
    EXPECT_EQ(doc.m_Undo.GetUndoStackLength(), 0);
}

TEST_F(MidiPianoRollTest, DraggingAnEndMovesOnlyThatEndAndNeverPastTheOther) {
    CMidiNote* note = doc.Note(1, 0, 120, 240, 60); // 120 .. 360
    Window window(doc);
    CMidiPianoRoll& view = *window.view;
    view.Zoom(0.25, 0.1);
    view.SetScrollPosition(CPoint(0, 0));
    view.OnNoteSnap(CMidiView::kCmdSnapFirst + 5); // quarter grid
    const int lm = view.GetLeftMargin();
    const int y = view.GetTopMargin() + static_cast<int>(67 * 25.6 + 12);
    const struct {
        int pressX, releaseX;
        long start, duration;
        unsigned step;
    } cases[] = {
        {31, 60, 240, 120, CMidiViewBase::kStepChangeStart},     // the start a beat later, the end stays
        {89, 120, 240, 240, CMidiViewBase::kStepChangeDuration}, // the end a beat later
        {61, 125, 240, 240, 0},                                  // the start onto the end: refused
    };
    int steps = 0;
    for (const auto& c : cases) {
        view.OnLButtonDown(0, CPoint(lm + c.pressX, y));
        view.OnMouseMove(0, CPoint(lm + c.releaseX, y));
        view.OnLButtonUp(0, CPoint(lm + c.releaseX, y));
        EXPECT_EQ(note->GetAbsTime(), c.start) << c.pressX;
        EXPECT_EQ(note->GetTotalDuration(MidiTimeReal), c.duration) << c.pressX;
        if (c.step) {
            ++steps;
            EXPECT_EQ(doc.m_Undo.GetLastOperation()->GetStringID(), c.step);
        }
        EXPECT_EQ(doc.m_Undo.GetUndoStackLength(), steps) << c.pressX;
    }
}

// The drags nothing in the program starts: the velocity follows the vertical movement (one step for the whole
// drag, the overshoot past an end taken back before the value moves again); the add drag only tracks its place.
TEST_F(MidiPianoRollTest, AVelocityDragIsOneStepAndAnAddDragTracksTheLineAtThePressTime) {
    CMidiNote* note = doc.Note(1, 0, 120, 240, 60); // velocity 90
    Window window(doc);
    CMidiPianoRoll& view = *window.view;
    host.m_pUndo = &doc.m_Undo;
    view.Zoom(0.25, 0.1); // a pixel is ten velocity units
    view.SetScrollPosition(CPoint(0, 0));
    view.OnNoteSnap(CMidiView::kCmdSnapFirst + 5); // quarter grid
    const int lm = view.GetLeftMargin();
    const int tm = view.GetTopMargin();
    auto lineY = [&](int pitch) { return tm + static_cast<int>((127 - pitch) * 25.6 + 12); };
    const int y0 = lineY(60);

    view.BeginNoteDrag(note, CMidiPianoRoll::kStepChangeVelocity, CPoint(lm + 60, y0));
    ASSERT_TRUE(view.IsNoteDragging());
    const struct {
        int dy, velocity;
    } moves[] = {
        {-2, 110}, // two pixels up
        {-4, 127}, // past the top: held at 127, the reference stays two pixels up
        {-3, 127}, // still above the reference: no change
        {-1, 117}, // a pixel below the reference
        {-1, 117}, // no movement since
    };
    for (const auto& m : moves) {
        view.OnMouseMove(0, CPoint(lm + 60, y0 + m.dy));
        EXPECT_EQ(note->GetVelocity(), m.velocity) << m.dy;
    }
    view.OnLButtonUp(0, CPoint(lm + 60, y0 - 1));
    EXPECT_FALSE(view.IsNoteDragging());
    EXPECT_TRUE(note->IsSelected());
    EXPECT_EQ(doc.m_Midi.GetEditMarkTime(), 120);
    ASSERT_EQ(doc.m_Undo.GetUndoStackLength(), 1);
    EXPECT_EQ(doc.m_Undo.GetLastOperation()->GetStringID(), CMidiPianoRoll::kStepChangeVelocity);
    view.OnEditUndo();
    EXPECT_EQ(note->GetVelocity(), 90);

    view.BeginNoteDrag(nullptr, CMidiPianoRoll::kStepAddNote, CPoint(lm + 62, lineY(60))); // tick 248
    ASSERT_TRUE(view.IsNoteDragging());
    EXPECT_EQ(view.GetNoteDragTime(), 240);
    view.OnMouseMove(0, CPoint(lm + 100, lineY(64)));
    EXPECT_EQ(view.GetNoteDragPitch(), 64);
    EXPECT_EQ(view.GetNoteDragTime(), 240) << "the time is the press's";
    window.Paint();
    view.OnLButtonUp(0, CPoint(lm + 100, lineY(64)));
    EXPECT_FALSE(view.IsNoteDragging());
    EXPECT_EQ(doc.m_Undo.GetUndoStackLength(), 0) << "undone velocity only; an add drag changes nothing";
}

// The keyboard sounds on the first built-in device; what it was sent, as note-on pitches and note-offs.
class MidiPianoRollKeyboardTest : public nvtest::MidiEngineFixture {
protected:
    MidiPianoRollKeyboardTest() : MidiEngineFixture(2) {
        nvtest::EnsureApplication();
        CProfileStore::GetApplicationProfile().WriteProfileString("Midi Devs", "OutDevNames", "Internal Playback\n");
        CMidiInstrumentManager::InstallForMidiModel();
        CMidiPlayback::GetInstance();
        CMidiInstrumentManager::GetInstance()->SetDeviceMask(0b10);
    }
    ~MidiPianoRollKeyboardTest() override {
        CMidiNotePlayer::Destroy();
        delete CMidiPlayback::m_pInstance;
        delete CMidiInstrumentManager::m_pInstance;
        SetMidiInstrumentManagerFactory(nullptr, nullptr);
    }
    std::vector<std::string> Sent() {
        std::vector<std::string> out;
        for (unsigned message : devices.Messages(0)) {
            const unsigned status = message & 0xF0;
            if (status != 0x80 && status != 0x90)
                continue;
            char text[16];
            std::snprintf(text, sizeof text, "%s%u", status == 0x90 ? "on" : "off", (message >> 8) & 0x7F);
            out.push_back(text);
        }
        std::vector<std::string> fresh(out.begin() + static_cast<long>(std::min(m_nSeen, out.size())), out.end());
        m_nSeen = out.size();
        return fresh;
    }
    nvtest::CSettingsSandbox m_settings;
    size_t m_nSeen = 0;
};

TEST_F(MidiPianoRollKeyboardTest, KeysSoundByWhereTheyAreHitAndAGlideSoundsEachOnce) {
    CRollHost host;
    CRollDocument doc(2, 1);
    doc.Note(1, 0, 0, 60, 60);
    doc.m_pPiano->SetDevice(1);
    Window window(doc);
    CMidiPianoRoll& view = *window.view;
    view.Zoom(0.25, 0.1);
    view.SetScrollPosition(CPoint(0, 0));
    const int tm = view.GetTopMargin();
    // Pitch 61 (C#) is line 66: its upper half is nearer D (62), its lower half nearer C (60).
    auto at = [&](int line, double fraction) { return tm + static_cast<int>((line + fraction) * 25.6); };
    const struct {
        int x;
        double fraction;
        const char* sounded;
    } presses[] = {{20, 0.25, "on61"}, {74, 0.25, "on61"}, {90, 0.25, "on62"}, {90, 0.75, "on60"}};
    for (const auto& p : presses) {
        view.OnLButtonDown(0, CPoint(p.x, at(66, p.fraction)));
        EXPECT_EQ(Sent(), (std::vector<std::string>{p.sounded})) << p.x << " " << p.fraction;
        view.OnLButtonUp(0, CPoint(p.x, at(66, p.fraction)));
        EXPECT_EQ(Sent(), (std::vector<std::string>{std::string("off") + (p.sounded + 2)}));
    }

    // A glide down three keys, moving twice over each and on into the notes: each key sounds once.
    view.OnLButtonDown(0, CPoint(20, at(67, 0.2)));
    for (int line : {67, 68, 68, 69})
        view.OnMouseMove(0, CPoint(20, at(line, 0.6)));
    view.OnMouseMove(0, CPoint(300, at(70, 0.5)));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"on60", "off60", "on59", "off59", "on58"}));
    view.OnLButtonUp(0, CPoint(300, at(70, 0.5)));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"off58"}));
    EXPECT_FALSE(view.IsKeyPlaying());

    // With the palette's flag 8 the keyboard stays silent.
    CEMFPalettes::GetInstance()->Flags(0, 8);
    view.OnLButtonDown(0, CPoint(20, at(67, 0.5)));
    view.OnLButtonUp(0, CPoint(20, at(67, 0.5)));
    CEMFPalettes::GetInstance()->Flags(8, 0);
    EXPECT_TRUE(Sent().empty());
}

} // namespace MidiPianoRollTestHelpers
} // namespace nv
