#include "Source/MIDI/Views/MidiOverView.h"
#include "Source/MIDI/MidiClipboard.h"
#include "Source/MIDI/MidiIterator.h"
#include "Source/MIDI/Playback/PlayHints.h"
#include "Source/MIDI/Views/MidiViewHost.h"
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Mac/MacOthers/System/MacCursor.h"
#include "Source/Operations/Operation.h"
#include "tests/Source/MIDI/Views/MidiViewWindow.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QToolTip>

namespace nv {
namespace {

struct CRecordingCmdUI : CCmdUI {
    void Enable(bool on) override { enabled = on; }
    void SetCheck(int check) override { checked = check != 0; }
    bool enabled = true;
    bool checked = false;
};

class CClipboardHost : public IMidiViewHost {
public:
    CClipboardHost() { IMidiViewHost::Install(this); }
    ~CClipboardHost() override { IMidiViewHost::Install(nullptr); }
    CMidiClipboard* GetMidiClipboard() override { return &m_Clipboard; }
    void SetViewTitle(CView*, const CString& text) override { m_strTitle = text; }
    CUndoManager* GetUndoManager(CDocument*) override { return m_pUndo; }
    void SetStatusText(CFrameWnd*, int pane, const CString& text) override {
        m_nStatusPane = pane;
        m_strStatus = text;
    }
    CMidiClipboard m_Clipboard;
    int m_nStatusPane = -1;
    CString m_strStatus;
    CString m_strTitle;
    CUndoManager* m_pUndo = nullptr;
};

// The rectangles of a line, in order, with their cell's left edge added.
std::vector<CRect> LineRects(const CMidiOverView& view, int line) {
    std::vector<CRect> rects;
    for (const CMidiMeasureRect& cell : view.GetLines()[static_cast<size_t>(line)])
        for (const CMidiRect* rect : cell.m_lstRects)
            rects.push_back(rect->GetLogicRect());
    return rects;
}

TEST(MidiOverViewTest, PitchBandsFitEachTracksRange) {
    const struct {
        int low, high, bandLow, bandHigh;
        double scale;
    } cases[] = {{60, 64, 58, 74, 16}, {0, 127, -2, 134, 256.0 / 136}, {-1, -1, -2, 14, 16}, {48, 83, 46, 86, 6.4}};
    for (const auto& c : cases) {
        const CMidiOverView::PitchBand band = CMidiOverView::MakePitchBand(c.low, c.high);
        EXPECT_EQ(band.lowPitch, c.bandLow) << c.low;
        EXPECT_EQ(band.highPitch, c.bandHigh) << c.low;
        EXPECT_DOUBLE_EQ(band.scale, c.scale) << c.low;
    }
}

struct MidiOverViewFixture : ::testing::Test {
    CClipboardHost host;
    nvtest::CMidiViewDocument doc{4, 2};
};

// A track's name is drawn in the row's font only while it fits the header column; the row's font follows the
// row's height (up to 100 points), so a tall row cut every name to "1..." however much room a smaller size had.
TEST(MidiOverViewTest, ATrackNameTakesTheLargestSizeThatFitsItsCell) {
    nvtest::EnsureApplication();
    const QFont font(QStringLiteral("DejaVu Sans"));
    const QString name = QStringLiteral("1 Piano");
    const auto widthAt = [&](int pixels) {
        QFont sized(font);
        sized.setPixelSize(pixels);
        return QFontMetrics(sized).horizontalAdvance(name);
    };
    const int cell = 60;
    ASSERT_GT(widthAt(60), cell);
    const int pixels = CMidiOverView::GetTrackNameFontPixels(font, 60, name, cell, 9);
    EXPECT_LT(pixels, 60);
    EXPECT_GE(pixels, 9);
    EXPECT_LE(widthAt(pixels), cell);
    EXPECT_GT(widthAt(pixels + 1), cell) << "a larger size fits as well";
    // A name that fits keeps the row's font; one too long for the floor gets the floor (and its ellipsis).
    EXPECT_EQ(CMidiOverView::GetTrackNameFontPixels(font, 12, name, 200, 9), 12);
    EXPECT_EQ(CMidiOverView::GetTrackNameFontPixels(font, 60, name, 10, 9), 9);
    EXPECT_EQ(CMidiOverView::GetTrackNameFontPixels(font, 60, QString(), 10, 9), 60);
    EXPECT_EQ(CMidiOverView::GetTrackNameFontPixels(font, 6, name, 10, 9), 6);
}

// Painted: a named track in a tall row shows its whole name ("1: Piano", seven letters apart), not "1..." or "..."
// in a font as tall as the row.
TEST_F(MidiOverViewFixture, ATallRowShowsTheTracksWholeName) {
    doc.m_pPart->GetTrack(1)->SetName(CString("Piano"));
    nvtest::MidiViewWindow<CMidiOverView> window(doc);
    CMidiOverView& view = *window.view;
    view.Zoom(0.5, 0.5); // rows of 64 pixels, and a font to match
    const QImage image = window.Paint();
    const int top = view.GetTopMargin() + 2;
    const int bottom = view.GetTopMargin() + static_cast<int>(view.GetLineHeight(1) * view.GetYZoom()) - 2;
    // Runs of columns with dark ink (the glyphs' cores, not their smoothed edges) across the header cell of the first
    // track's row.
    int runs = 0;
    bool inRun = false;
    for (int x = 3; x < view.GetLeftMargin() - 3; ++x) {
        bool ink = false;
        for (int y = top; y < bottom && !ink; ++y)
            ink = qGray(image.pixel(x, y)) < 140;
        runs += ink && !inRun ? 1 : 0;
        inRun = ink;
    }
    EXPECT_GE(runs, 5) << "the name is cut";
}

// A long name in the header column of the default width: what fits is drawn in a legible size (the floor once let
// it shrink to a size about seven pixels high, "1: Acous..."), and the whole name is in the tool tip that the
// pointer brings up over the cell; off the header column the tip goes.
TEST_F(MidiOverViewFixture, ALongTrackNameIsLegibleInItsCellAndWholeInTheToolTip) {
    const QString name = QStringLiteral("Acoustic Grand Piano melody line");
    doc.m_pPart->GetTrack(1)->SetName(CString(name.toUtf8().constData()));
    nvtest::MidiViewWindow<CMidiOverView> window(doc);
    CMidiOverView& view = *window.view;
    const int top = view.GetTopMargin();
    const int bottom = top + static_cast<int>(view.GetLineHeight(1) * view.GetYZoom());
    const QImage image = window.Paint();
    // The rows with dark ink in the header cell: the capitals and digits of the name.
    int first = -1, last = -1;
    for (int y = top + 3; y < bottom - 3; ++y) {
        for (int x = 3; x < view.GetLeftMargin() - 3; ++x) {
            if (qGray(image.pixel(x, y)) < 140) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
        }
    }
    ASSERT_GE(first, 0) << "no name drawn";
    EXPECT_GE(last - first + 1, 8) << "the name is drawn too small to read";

    QWidget* viewport = view.GetScrollArea()->viewport();
    const auto moveTo = [&](QPoint p) {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), viewport->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    };
    moveTo(QPoint(10, (top + bottom) / 2));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains(name)) << QToolTip::text().toStdString();
    moveTo(QPoint(view.GetLeftMargin() + 200, bottom + 30));
    // A tool tip fades out a moment after it is told to go.
    QElapsedTimer waited;
    waited.start();
    while (QToolTip::isVisible() && waited.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(QToolTip::isVisible() && QToolTip::text().contains(name));
}

TEST_F(MidiOverViewFixture, NotesBecomeBarsInTheirTracksBandThinOnesWidenedInsideTheLine) {
    doc.Note(1, 0, 0, 120, 60);
    doc.Note(1, 0, 120, 120, 64);
    doc.Note(2, 0, 0, 60, 0);
    doc.Note(2, 1, 0, 60, 127);
    nvtest::MidiViewWindow<CMidiOverView> window(doc);
    CMidiOverView& view = *window.view;
    ASSERT_EQ(view.GetFirstLine(), 1);
    const std::vector<CRect> first = LineRects(view, 1);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], CRect(0, 208, 120, 240));
    EXPECT_EQ(first[1], CRect(120, 144, 240, 176));
    // Pitch 0 in the band -2..134: 251..255, widened to 248..258, then moved up into the line.
    const std::vector<CRect> second = LineRects(view, 2);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0], CRect(0, 256 + 246, 60, 256 + 256));
    EXPECT_EQ(view.GetPitchBands()[2].lowPitch, -2);
}

// A note struck and released at one tick sounds: it is a bar of no width (drawn as a stub), and the notes after it
// in its measure show as well.
TEST_F(MidiOverViewFixture, ANoteWithoutDurationIsAStubAndTheRestOfItsMeasureShows) {
    doc.Note(1, 0, 0, 60, 60);
    auto* empty = new CMidiNote(doc.m_Midi.GenID(), 62, 90, 100, 0);
    doc.Measure(1, 0)->InsertEvent(empty);
    doc.Note(1, 0, 200, 60, 64);
    doc.Note(1, 1, 0, 60, 64);
    nvtest::MidiViewWindow<CMidiOverView> window(doc);
    const std::vector<CRect> rects = LineRects(*window.view, 1);
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_EQ(rects[1].left, 100);
    EXPECT_EQ(rects[1].Width(), 0);
    EXPECT_EQ(rects[2].left, 200);
    EXPECT_EQ(rects[2].Width(), 60);
    EXPECT_EQ(rects[3].left, 480);
}

// A stub at the first tick of the first bar stands inside the bar, a pixel clear of the bar line and of the border
// of the names column, where it merged with both.
TEST_F(MidiOverViewFixture, AStubAtTheStartOfTheFirstBarStandsClearOfItsBorder) {
    auto* stub = new CMidiNote(doc.m_Midi.GenID(), 60, 90, 0, 0);
    doc.Measure(1, 0)->InsertEvent(stub);
    doc.Note(1, 0, 240, 60, 60);
    nvtest::MidiViewWindow<CMidiOverView> window(doc);
    CMidiOverView& view = *window.view;
    view.Zoom(0.5, 0.25);
    const QImage image = window.Paint();
    CMidiRect* rect = stub->GetViewRect(&view);
    ASSERT_NE(rect, nullptr);
    const QRgb fill = nvtest::Pixel(rect->GetFillColor());
    const int y = view.GetTopMargin() + 56; // inside the bar (208..240 at a quarter)
    const int x0 = view.GetLeftMargin();
    EXPECT_NE(image.pixel(x0 + 1, y), fill);
    for (int x = x0 + CMidiRect::kStubInset; x < x0 + CMidiRect::kStubInset + CMidiRect::kStubWidth; ++x)
        EXPECT_EQ(image.pixel(x, y), fill) << x - x0;
}

// The views start as wide a quarter at any division above 960 as at 960: a file of 10,080 ticks a quarter drew its
// bars twenty-one times as wide as one of 480, its first screen a stretch of the first beat, without a bar number
// or the note on the second beat. At 96 to 960 the zoom is as it was.
TEST(MidiOverViewTest, AFileOfAFineDivisionShowsItsFirstBarOnTheFirstScreen) {
    CClipboardHost host;
    const struct {
        long division;
        int barPixels; // a 4/4 bar at the starting zoom
    } cases[] = {{120, 120}, {960, 960}, {10080, 960}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.division);
        nvtest::CMidiViewDocument doc{4, 2};
        doc.m_Midi.ChangeDivision(c.division);
        CMidiNote* note = doc.Note(1, 0, c.division, c.division, 60);
        nvtest::MidiViewWindow<CMidiOverView> window(doc);
        CMidiOverView& view = *window.view;
        const CMidiSystem* bar = doc.m_pPart->GetSystem(0);
        EXPECT_NEAR((bar->GetEndTime() - bar->GetStartTime()) * view.GetXZoom(), c.barPixels, 1);
        // The note on the second beat is on the screen, drawn.
        const int x = view.GetLeftMargin() + static_cast<int>(c.division * view.GetXZoom()) + 2;
        ASSERT_LT(x, window.view->m_size.cx);
        const QImage image = window.Paint();
        CMidiRect* rect = note->GetViewRect(&view);
        ASSERT_NE(rect, nullptr);
        const int y = view.GetTopMargin() + static_cast<int>((rect->top + rect->bottom) / 2 * view.GetYZoom());
        EXPECT_EQ(image.pixel(x, y), nvtest::Pixel(rect->GetFillColor()));
    }
}

// A note held over thousands of bars (a damaged file's whose end was lost, ended with its track) lays out in about
// the time of as many single notes, and is one chain: each piece is linked with its neighbours, the rest of the
// chain is not searched for rectangles once a piece.
TEST(MidiOverViewTest, ANoteHeldOverThousandsOfBarsLaysOutAsFastAsSingleNotes) {
    CClipboardHost host;
    constexpr int kBars = 16000;
    const auto layout = [](bool tied, int* chain) {
        nvtest::CMidiViewDocument doc{kBars, 2};
        CMidiNote* first = nullptr;
        if (tied) {
            first = doc.Note(1, 0, 0, 480L * kBars, 60);
        } else {
            for (int bar = 0; bar < kBars; ++bar)
                doc.Note(1, bar, 0, 480, 60);
        }
        QElapsedTimer timer;
        timer.start();
        nvtest::MidiViewWindow<CMidiOverView> window(doc);
        const qint64 elapsed = timer.elapsed();
        *chain = 0;
        for (CMidiRect* rect = first ? first->GetViewRect(window.view) : nullptr; rect; rect = rect->m_pNextTied)
            ++*chain;
        return elapsed;
    };
    int chain = 0;
    const qint64 single = layout(false, &chain);
    const qint64 held = layout(true, &chain);
    EXPECT_EQ(chain, kBars);
    EXPECT_LT(held, 4 * single + 200) << "single notes " << single << " ms, one held note " << held << " ms";
}

TEST_F(MidiOverViewFixture, ANoteTiedOverThreeBarsIsOneChainOnlyItsLastPieceAPixelShort) {
    doc.Note(1, 0, 240, 480 * 2 + 120, 60); // bars 1 to 3
    nvtest::MidiViewWindow<CMidiOverView> window(doc);
    CMidiOverView& view = *window.view;
    std::vector<CMidiRect*> pieces;
    for (const CMidiMeasureRect& cell : view.GetLines()[1])
        for (CMidiRect* rect : cell.m_lstRects)
            pieces.push_back(rect);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0]->m_pNextTied, pieces[1]);
    EXPECT_EQ(pieces[2]->m_pPrevTied, pieces[1]);
    pieces[1]->SetSelected(true);
    for (CMidiRect* piece : pieces)
        EXPECT_EQ(piece->m_nSelectCount, 1);
    EXPECT_EQ(pieces[0]->GetTiedLogicRect(), CRect(240, 208, 480 * 2 + 360, 240));

    view.Zoom(0.5, 0.25);
    const QImage image = window.Paint();
    const int y = view.GetTopMargin() + 56; // inside the bars (208..240 at a quarter)
    const QRgb lit = nvtest::Pixel(pieces[0]->m_crHighlight);
    const int x0 = view.GetLeftMargin();
    EXPECT_EQ(image.pixel(x0 + 239, y), lit);
    EXPECT_EQ(image.pixel(x0 + 479, y), lit);
    EXPECT_EQ(image.pixel(x0 + 658, y), lit);
    EXPECT_NE(image.pixel(x0 + 659, y), lit);
}

TEST_F(MidiOverViewFixture, TheHoveredBarCarriesOneMarkThatARebuildKeeps) {
    CMidiNote* note = doc.Note(1, 0, 0, 240, 60); // 208..240 in the first line
    nvtest::MidiViewWindow<CMidiOverView> window(doc);
    auto& view = *window.view;
    view.Zoom(0.5, 0.25);
    const CPoint over(view.GetLeftMargin() + 60, view.GetTopMargin() + 55);
    view.m_cursor = over;
    view.OnSetCursor(&view, 1, 0);
    ASSERT_NE(view.GetHotRect(), nullptr);
    EXPECT_EQ(view.GetHotRect()->m_pEvent, note);
    EXPECT_EQ(view.GetHotRect()->m_nSelectCount, 1);
    view.OnSetCursor(&view, 1, 0); // the same place again: still one mark
    EXPECT_EQ(view.GetHotRect()->m_nSelectCount, 1);

    view.OnUpdate(nullptr, kMidiHintRebuild, nullptr);
    ASSERT_NE(view.GetHotRect(), nullptr);
    EXPECT_EQ(view.GetHotRect(), note->GetViewRect(&view));
    EXPECT_EQ(view.GetHotRect()->m_nSelectCount, 1);

    // The status bar's pane 3 tells the time under the mouse.
    view.OnMouseMove(0, over);
    EXPECT_EQ(host.m_nStatusPane, 3);
    EXPECT_EQ(host.m_strStatus, doc.m_pPart->GetStringForTime(120));

    view.m_cursor = CPoint(view.GetLeftMargin() + 300, view.GetTopMargin() + 10);
    view.OnSetCursor(&view, 1, 0);
    EXPECT_EQ(view.GetHotRect(), nullptr);
    EXPECT_EQ(note->GetViewRect(&view)->m_nSelectCount, 0);
}

TEST_F(MidiOverViewFixture, AFormatZeroModelShowsTrackZeroAndLocksTheCommand) {
    doc.m_Midi.SetSplitDone(false);
    nvtest::MidiViewWindow<CMidiOverView> window(doc);
    CMidiOverView& view = *window.view;
    EXPECT_TRUE(view.GetDisplay0Track());
    EXPECT_EQ(view.GetFirstLine(), 0);
    CRecordingCmdUI ui;
    view.OnUpdateViewTrack0(&ui);
    EXPECT_TRUE(ui.checked);
    EXPECT_FALSE(ui.enabled);

    doc.m_Midi.SetSplitDone(true);
    view.OnUpdateViewTrack0(&ui);
    EXPECT_TRUE(ui.enabled);
    view.OnViewTrack0();
    EXPECT_EQ(view.GetFirstLine(), 1);
}

TEST_F(MidiOverViewFixture, ClickingATrackNameSelectsItAndDeleteTrackIsUndoneWhole) {
    doc.Note(2, 1, 0, 120, 67);
    nvtest::MidiViewWindow<CMidiOverView> window(doc);
    CMidiOverView& view = *window.view;
    host.m_pUndo = &doc.m_Undo;
    CRecordingCmdUI ui;
    view.OnUpdateDeleteTrack(&ui);
    EXPECT_FALSE(ui.enabled); // none selected

    // Track 2 is the second shown line: 64 pixels high at the zoom of a quarter.
    const CPoint name(10, view.GetTopMargin() + 64 + 30);
    view.OnLButtonDown(0, name);
    view.OnLButtonUp(0, name);
    CMidiTrack* track = doc.m_pPart->GetTrack(2);
    EXPECT_TRUE(track->IsSelected());
    view.OnUpdateDeleteTrack(&ui);
    EXPECT_TRUE(ui.enabled);

    const unsigned id = track->GetID();
    view.OnDeleteTrack();
    EXPECT_EQ(doc.m_pPart->GetNumTracks(false), 2);
    EXPECT_EQ(view.GetLines().size(), 2u);
    view.OnEditUndo();
    ASSERT_EQ(doc.m_pPart->GetNumTracks(false), 3);
    CMidiTrack* back = doc.m_pPart->GetTrack(2);
    EXPECT_EQ(back->GetID(), id);
    EXPECT_EQ(LineRects(view, 2).size(), 1u);

    // Two selected tracks: nothing to delete.
    doc.m_pPart->GetTrack(1)->SelectAll(true);
    doc.m_pPart->GetTrack(2)->SelectAll(true);
    view.OnUpdateDeleteTrack(&ui);
    EXPECT_FALSE(ui.enabled);
    view.OnDeleteTrack();
    EXPECT_EQ(doc.m_pPart->GetNumTracks(false), 3);
}

TEST_F(MidiOverViewFixture, EditingCommandsWaitForDisplayTimeButCopyWorksInBoth) {
    doc.Note(1, 0, 0, 120, 60)->Select();
    nvtest::MidiViewWindow<CMidiOverView> window(doc);
    CMidiOverView& view = *window.view;
    view.SetTimeType(MidiTimeReal);
    view.OnEditCopy();
    EXPECT_FALSE(host.m_Clipboard.IsEmpty());
    CRecordingCmdUI ui;
    view.OnUpdateHasClipboardAndTimeType(&ui);
    EXPECT_FALSE(ui.enabled);
    view.OnEditPaste();
    view.OnEditCut();
    EXPECT_EQ(doc.m_Undo.GetUndoStackLength(), 0);

    view.SetTimeType(MidiTimeDisplay);
    view.OnUpdateHasClipboardAndTimeType(&ui);
    EXPECT_TRUE(ui.enabled);
    EXPECT_EQ(view.PasteTime(), 0); // no edit mark yet
    view.OnEditPaste();
    EXPECT_EQ(doc.m_Undo.GetUndoStackLength(), 1);
    EXPECT_EQ(doc.m_Undo.GetLastOperation()->GetStringID(), CMidiPerPartView::kStepPaste);
}

TEST_F(MidiOverViewFixture, APlayingNoteLightsItsWholeChainAndGoesOutAtItsEnd) {
    CMidiNote* note = doc.Note(1, 0, 240, 480, 60); // tied into bar 2
    nvtest::MidiViewWindow<CMidiOverView> window(doc);
    auto& view = *window.view;
    CMidiRect* rect = note->GetViewRect(&view);
    ASSERT_NE(rect, nullptr);
    ASSERT_NE(rect->m_pNextTied, nullptr);
    CPlayHighlight on(CMidiLocation{nullptr, note, 1}, true);
    view.OnUpdate(nullptr, kMidiHintHighlight, &on);
    EXPECT_EQ(rect->m_nSelectCount, 1);
    EXPECT_EQ(rect->m_pNextTied->m_nSelectCount, 1);
    CPlayHighlight off(CMidiLocation{nullptr, note, 1}, false);
    view.OnUpdate(nullptr, kMidiHintHighlight, &off);
    EXPECT_EQ(rect->m_nSelectCount, 0);
    EXPECT_EQ(rect->m_pNextTied->m_nSelectCount, 0);
}

TEST_F(MidiOverViewFixture, RemovingTheShownPartShowsTheNextOneAndSynchronisingScrollsToTheTime) {
    CMidiPart* second = doc.m_Midi.InsertNewPart(1);
    for (int b = 0; b < 40; ++b)
        second->AppendNewSystem(true);
    nvtest::MidiViewWindow<CMidiOverView> window(doc);
    auto& view = *window.view;
    ASSERT_EQ(view.GetDisplayedPart(), doc.m_pPart);
    doc.m_Midi.RemovePart(doc.m_pPart, true);
    doc.m_pPart = nullptr;
    EXPECT_EQ(view.GetDisplayedPart(), second);
    EXPECT_FALSE(view.GetLines().empty());
    EXPECT_EQ(host.m_strTitle, second->GetDisplayName(false));

    // Hint 11 for this part scrolls the time to the left edge; for another part nothing moves.
    view.SetXZoom(0.5);
    CSynchronizeHint other(second->GetIndex() + 1, 4800);
    view.OnUpdate(nullptr, kMidiHintSynchronize, &other);
    EXPECT_EQ(view.GetScrollPosition().x, 0);
    CSynchronizeHint sync(second->GetIndex(), 4800);
    view.OnUpdate(nullptr, kMidiHintSynchronize, &sync);
    EXPECT_EQ(view.GetScrollPosition().x, 2400);
}

TEST_F(MidiOverViewFixture, PagingStopsAtTheFirstAndLastPart) {
    doc.m_Midi.InsertNewPart(1);
    nvtest::MidiViewWindow<CMidiOverView> window(doc);
    CMidiOverView& view = *window.view;
    CRecordingCmdUI next, prev;
    view.OnUpdatePrevPage(&prev);
    view.OnUpdateNextPage(&next);
    EXPECT_FALSE(prev.enabled);
    EXPECT_TRUE(next.enabled);
    view.OnNextPage();
    EXPECT_EQ(view.GetDisplayedPart(), doc.m_Midi.GetPart(1));
    view.OnUpdateNextPage(&next);
    EXPECT_FALSE(next.enabled);
}

// Remembers the cursor the view sets, and how often it sets one.
class CCursorOverView : public CMidiOverView {
public:
    void* SetCursor(void* cursor) override {
        m_pLastCursor = cursor;
        ++m_nCursorSets;
        return CMidiOverView::SetCursor(cursor);
    }
    void* m_pLastCursor = nullptr;
    int m_nCursorSets = 0;
};

void* OverviewStandardCursor(int id) {
    return LoadCursorA(nullptr, MAKEINTRESOURCEA(static_cast<unsigned>(id)));
}

TEST_F(MidiOverViewFixture, ANoteBarOffersTheMoveCursorForItsTopAndBottomEdgesAndSizesOnlyItsEnds) {
    doc.Note(1, 0, 0, 240, 60); // 0..240 by 208..240 in the first shown line
    nvtest::MidiViewWindow<CCursorOverView> window(doc);
    auto& view = *window.view;
    view.Zoom(1, 1);
    ASSERT_EQ(view.GetScrollPosition(), CPoint(0, 0));
    const struct {
        const char* where;
        int x, y; // zoomed logic pixels of the measure area
        int cursor;
    } cases[] = {
        {"inside", 120, 224, 32646},           {"top edge", 120, 209, 32646},
        {"bottom edge", 120, 239, 32646},      {"left end", 1, 224, 32644},
        {"right end", 239, 224, 32644},        {"top-left corner", 1, 209, 32642},
        {"bottom-left corner", 1, 239, 32643}, {"top-right corner", 239, 209, 32643},
        {"beside the bar", 120, 100, 32512},
    };
    for (const auto& c : cases) {
        view.m_cursor = CPoint(view.GetLeftMargin() + c.x, view.GetTopMargin() + c.y);
        EXPECT_TRUE(view.OnSetCursor(&view, 1, 0)) << c.where;
        EXPECT_EQ(view.m_pLastCursor, OverviewStandardCursor(c.cursor)) << c.where;
    }

    // While the header column's edge is dragged the cursor stays whatever lies under the mouse.
    view.m_cursor = CPoint(view.GetLeftMargin(), view.GetTopMargin() + 100);
    view.OnSetCursor(&view, 1, 0);
    ASSERT_EQ(view.GetColumnHandle(), 0);
    view.OnLButtonDown(0, view.m_cursor);
    const int sets = view.m_nCursorSets;
    view.m_cursor = CPoint(view.GetLeftMargin() + 120, view.GetTopMargin() + 224);
    EXPECT_TRUE(view.OnSetCursor(&view, 1, 0));
    EXPECT_EQ(view.m_nCursorSets, sets);
    view.OnLButtonUp(0, CPoint(view.GetLeftMargin(), view.GetTopMargin() + 100));
}

TEST_F(MidiOverViewFixture, RebuildsReuseTheBlocksYetEveryEventNamesOnlyItsLiveRectangle) {
    CMidiNote* tied = doc.Note(1, 0, 240, 480 * 2 + 120, 60); // bars 1 to 3
    CMidiNote* gone = doc.Note(1, 3, 0, 120, 62);
    CMidiNote* inTrack0 = doc.Note(0, 1, 0, 120, 64);
    CMidiNote* inTrack2 = doc.Note(2, 1, 0, 120, 50);
    nvtest::MidiViewWindow<CMidiOverView> window(doc);
    auto& view = *window.view;
    nvtest::MidiViewWindow<CMidiOverView> other(doc);
    CMidiRect* elsewhere = inTrack2->GetViewRect(other.view);
    ASSERT_NE(elsewhere, nullptr);
    view.SetDisplay0Track(true);
    ASSERT_NE(inTrack0->GetViewRect(&view), nullptr);

    const auto checkLinks = [&view](const char* when) {
        size_t count = 0;
        for (const CMidiMeasureLine& line : view.GetLines())
            for (const CMidiMeasureRect& cell : line)
                for (CMidiRect* rect : cell.m_lstRects) {
                    ++count;
                    EXPECT_EQ(rect->m_pMeasureRect, &cell) << when;
                    if (!rect->m_pEvent) {
                        ADD_FAILURE() << when << ": a rectangle without its event";
                        continue;
                    }
                    EXPECT_EQ(rect->m_pEvent->GetViewRect(&view), rect) << when;
                }
        return count;
    };
    const size_t before = checkLinks("first layout");
    EXPECT_EQ(before, 6u); // three pieces and three single bars
    for (int pass = 0; pass < 3; ++pass)
        view.OnUpdate(nullptr, kMidiHintRebuild, nullptr);
    EXPECT_EQ(checkLinks("after rebuilds"), before);
    // The tied chain is whole again: first, middle and last piece.
    CMidiRect* first = tied->GetViewRect(&view);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->m_pNextTied, nullptr);
    ASSERT_NE(first->m_pNextTied->m_pNextTied, nullptr);
    EXPECT_EQ(first->m_pPrevTied, nullptr);
    EXPECT_EQ(first->m_pNextTied->m_pNextTied->m_pNextTied, nullptr);
    EXPECT_EQ(first->m_pNextTied->m_pNextTied->m_pPrevTied, first->m_pNextTied);

    // A line that is no longer shown lets go of its events; a note that went is in no rectangle.
    view.SetDisplay0Track(false);
    EXPECT_EQ(inTrack0->GetViewRect(&view), nullptr);
    doc.Measure(1, 3)->RemoveEvent(gone, true);
    view.OnUpdate(nullptr, kMidiHintRebuild, nullptr);
    EXPECT_EQ(checkLinks("after the changes"), before - 2);
    // The other view's rectangles never moved.
    EXPECT_EQ(inTrack2->GetViewRect(other.view), elsewhere);
    EXPECT_EQ(elsewhere->m_pEvent, inTrack2);
}

} // namespace
} // namespace nv
