/*
 * Checks note rectangles inside measure cells, mostly with no document behind them: a null event
 * and the address of a plain int are enough to build them. Rectangles keep coordinates relative to
 * their cell, so hit tests and painting work with sums of both. A test creates each rectangle with
 * new, hands it to a cell through Add and never deletes it. Tied pieces are linked by hand in both
 * directions, after which selection and span are read through any piece.
 */
#include "Source/MIDI/Views/MidiRect.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "tests/Source/MIDI/Views/MidiViewFixture.h"
#include "tests/support/QtApp.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace nv {
namespace {

// Three measure cells of one line, a note tied through all three.
struct TiedChain {
    TiedChain() {
        for (int i = 0; i < 3; ++i) {
            cells[i] = std::make_unique<CMidiMeasureRect>(nullptr, &view);
            cells[i]->SetRect(i * 480, 0, (i + 1) * 480, 256);
            pieces[i] = new CMidiRect(nullptr);
            pieces[i]->SetRect(i == 0 ? 240 : 0, 100, 480, 140);
            cells[i]->Add(pieces[i]);
        }
        // The last piece ends inside its cell: cell left 960 plus 120 puts the end of the note at
        // 1080, with its start at 240.
        pieces[2]->right = 120;
        for (int i = 0; i < 2; ++i) {
            pieces[i]->m_pNextTied = pieces[i + 1];
            pieces[i + 1]->m_pPrevTied = pieces[i];
        }
    }
    // Declared before the cells so that it is destroyed after them; the cells hold its address.
    int view = 0;
    std::unique_ptr<CMidiMeasureRect> cells[3];
    CMidiRect* pieces[3];
};

TEST(MidiRectTest, ATiedChainIsMarkedAndSpannedAsOneNote) {
    TiedChain chain;
    // Marking the middle piece must reach both directions, so the links before and after it are
    // followed.
    chain.pieces[1]->SetSelected(true);
    for (CMidiRect* piece : chain.pieces)
        EXPECT_EQ(piece->m_nSelectCount, 1);
    for (CMidiRect* piece : chain.pieces)
        EXPECT_EQ(piece->GetTiedLogicRect(), CRect(240, 100, 960 + 120, 140));

    // The count is shared by the chain whichever piece is used: it rises to 2 here, then falls to
    // 1, which still paints as selected.
    chain.pieces[0]->SetSelected(true);
    chain.pieces[2]->SetSelected(false);
    EXPECT_EQ(chain.pieces[1]->GetFillColor(), chain.pieces[1]->m_crHighlight);
    chain.pieces[2]->SetSelected(false);
    // One call more than there were selections: the count stops at 0 instead of going negative,
    // which would swallow the next selection.
    chain.pieces[2]->SetSelected(false);
    EXPECT_EQ(chain.pieces[0]->m_nSelectCount, 0);
    EXPECT_EQ(chain.pieces[0]->GetFillColor(), chain.pieces[0]->m_crNormal);
}

TEST(MidiRectTest, OnlyTheLastPieceOfAChainLosesAPixelOnTheRight) {
    nvtest::EnsureApplication();
    TiedChain chain;
    QImage image(1200, 256, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the device context before the pixels are read.
        CDC dc;
        dc.Attach(new QPainter(&image));
        for (auto& cell : chain.cells)
            cell->Draw(&dc, 1.0, 1.0);
    }
    const QRgb red = qRgb(255, 0, 0);
    EXPECT_EQ(image.pixel(240, 120), red);
    EXPECT_EQ(image.pixel(479, 120), red); // continued: runs to its edge
    EXPECT_EQ(image.pixel(480, 120), red);
    EXPECT_EQ(image.pixel(959, 120), red);
    // The right edge 1080 is exclusive, so a full fill would reach 1079; the gap makes 1078 the
    // last red pixel.
    EXPECT_EQ(image.pixel(1078, 120), red);
    EXPECT_EQ(image.pixel(1079, 120), qRgb(255, 255, 255)); // the end keeps a gap
    EXPECT_EQ(image.pixel(239, 120), qRgb(255, 255, 255));
}

TEST(MidiRectTest, DestroyingAPieceUnlinksItsNeighbours) {
    TiedChain chain;
    // Only the middle piece goes. Its neighbours are not joined to each other; both links become
    // null, so neither points at a destroyed rectangle.
    chain.cells[1]->Clear();
    EXPECT_EQ(chain.pieces[0]->m_pNextTied, nullptr);
    EXPECT_EQ(chain.pieces[2]->m_pPrevTied, nullptr);
}

TEST(MidiRectTest, ProgramChangeTrianglesHitInsideTheirSlopes) {
    CMidiMeasureRect cell(nullptr, nullptr);
    cell.SetRect(0, 0, 480, 256);
    auto* mark = new CMidiPChRect(nullptr);
    // The rectangle has no width: the triangle spreads 128 to each side at the top and narrows to
    // its tip at y 256. At y 140 the half width is 128 * 116 / 256 = 58, so x 160, 60 from the
    // middle, misses.
    mark->SetRect(100, 0, 100, 256);
    cell.Add(mark);
    const struct {
        int x, y;
        bool in;
    } cases[] = {{100, 255, true},  {100, 257, false}, {228, 0, true},  {229, 0, false},
                 {160, 140, false}, {-28, 0, true},    {100, -1, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(mark->PtInTriangle(c.x, c.y), c.in) << c.x << "," << c.y;
        EXPECT_EQ(mark->PtInTriangle(c.x, c.y, 1.0, 1.0), c.in) << c.x << "," << c.y;
    }
    // Zoomed: the half width follows the vertical zoom, the tip the horizontal one.
    EXPECT_EQ(mark->GetZoomedLogicRect(0.5, 0.25), CRect(18, 0, 82, 64));
    // The tip is now at (50, 64), one unit below this point and one above the next.
    EXPECT_TRUE(mark->PtInTriangle(50, 63, 0.5, 0.25));
    EXPECT_FALSE(mark->PtInTriangle(50, 65, 0.5, 0.25));
}

TEST(MidiRectTest, HitTestsTakeEdgesInclusiveAndTheZoomedOneIgnoresTheSwitch) {
    CMidiMeasureRect cell(nullptr, nullptr);
    cell.SetRect(480, 256, 960, 512);
    auto* a = new CMidiRect(nullptr);
    a->SetRect(0, 0, 100, 50);
    auto* b = new CMidiRect(nullptr);
    b->SetRect(200, 0, 300, 50);
    b->m_bHitTest = false;
    cell.Add(a);
    cell.Add(b);
    // The point is in view coordinates: 580 - 480 = 100 and 306 - 256 = 50, exactly the corner of
    // a.
    EXPECT_EQ(cell.FindRect(580, 306), a); // right and bottom edge
    EXPECT_EQ(cell.FindRect(581, 306), nullptr);
    // This is (220, 24) in the cell, inside b, but b has its hit test switched off.
    EXPECT_EQ(cell.FindRect(700, 280), nullptr);
    // The zoomed cell starts at (240, 64), so the point lies 110 to the right, within b's zoomed
    // 100 to 150.
    EXPECT_EQ(cell.FindRect(350, 64 + 5, 0.5, 0.25), b);
    // The height of a is not used here: it ends at 50, yet a point 128 below the cell's top still
    // finds it.
    EXPECT_EQ(cell.FindRectForVelocityController(530, 256 + 128), a);
    EXPECT_EQ(cell.FindRectForVelocityController(530, 256 + 129), nullptr);
}

TEST(MidiRectTest, SortingKeepsEqualLeftEdgesInOrder) {
    CMidiMeasureRect cell(nullptr, nullptr);
    CMidiRect* rects[3];
    const int lefts[3] = {50, 10, 10};
    for (int i = 0; i < 3; ++i) {
        rects[i] = new CMidiRect(nullptr);
        rects[i]->SetRect(lefts[i], 0, lefts[i] + 5, 5);
        cell.Add(rects[i]);
    }
    cell.Sort();
    // The two rectangles at 10 keep the order in which they were added; an unstable sort could
    // swap them.
    const CMidiMeasureRect::Rects expected{rects[1], rects[2], rects[0]};
    EXPECT_EQ(cell.m_lstRects, expected);
}

TEST(MidiRectTest, EventsKnowTheirRectanglePerViewUntilTheCellOrTheEventGoes) {
    nvtest::CMidiViewDocument doc(1, 1);
    CMidiNote* note = doc.Note(1, 0, 0, 120, 60);
    int viewA = 0;
    int viewB = 0;
    // Held by pointer so that this cell can be destroyed in mid-test while cellB lives on.
    auto cellA = std::make_unique<CMidiMeasureRect>(doc.Measure(1, 0), &viewA);
    CMidiMeasureRect cellB(doc.Measure(1, 0), &viewB);
    CMidiRect* inA = new CMidiRect(note);
    CMidiRect* inB = new CMidiRect(note);
    cellA->Add(inA);
    cellB.Add(inB);
    EXPECT_EQ(note->GetViewRect(&viewA), inA);
    EXPECT_EQ(note->GetViewRect(&viewB), inB);
    EXPECT_EQ(cellA->FindRect(note), inA);
    cellA.reset();
    EXPECT_EQ(note->GetViewRect(&viewA), nullptr);
    EXPECT_EQ(note->GetViewRect(&viewB), inB);
    // The event goes first: its rectangle no longer names it.
    doc.Measure(1, 0)->RemoveEvent(note, true);
    // The rectangle itself stays in cellB; only its link to the event is cleared, so the cell can
    // outlive the note.
    EXPECT_EQ(inB->m_pEvent, nullptr);
}

} // namespace
} // namespace nv
