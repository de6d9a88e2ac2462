// The editing context over scores built in code: the layout pass and its clamping of the position, page and
// line moves, Go To, the zoom-window position, and the palette state it reads.
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/IO/ENFRecordTags.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/MacMain.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/WinApi/Input.h"
#include "Source/Mac/MacOthers/System/MacPasteboard.h"
#include "Source/Score/Chunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreContextView.h"
#include "Source/Score/Pagging/Selection.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <memory>
#include <utility>

using namespace nv;
using namespace nvtest;

namespace {

// A score pane without a window: the context's calls to it are counted.
class CFakeView : public IScoreContextView {
public:
    // No window and no drawing context come from this view, so the tests that paint hand DrawScore
    // a CDC of their own over a QImage.
    CScrView* GetScrollWnd() override { return nullptr; }
    CScrView* GetOtherScrollWnd() override { return nullptr; }
    bool IsImagePane() const override { return m_bImagePane; }
    bool IsInPrintPreview() const override { return false; }
    CDC* GetDrawingContext() override { return nullptr; }
    void ReleaseDrawingContext(CDC*) override {}
    void StatusBarPosition(const CPointEx&) override {}
    void UpdateAllViews() override { ++m_nUpdates; }
    void ZoomToRect(CSelectionRect*, int) override {}
    void ZoomToPoint(CPoint, double) override {}
    // Keeps just the last target but counts every call, so a test tells a move that scrolled from
    // one that went nowhere by comparing m_nScrolls before and after it.
    void ZoomedScroll(CPoint pixels, int, bool) override {
        m_ptScrolled = pixels;
        ++m_nScrolls;
    }
    void SetSkipNextOverlay() override {}
    void RedrawCursor(bool) override {}
    void InvalidateView() override {}

    bool m_bImagePane = false;
    int m_nUpdates = 0;
    int m_nScrolls = 0;
    CPoint m_ptScrolled{-1, -1};
};

// A laid-out score with a context at zoom 100 over it. The context gets no operator, so the tests
// using this fixture cover moves, lookups and painting rather than recorded edits. The default of
// 2 rows and 60 bars is meant to fill more than one page, which the layout test asserts before
// relying on it.
struct ContextFixture {
    explicit ContextFixture(int rows = 2, int bars = 60) {
        EnsureApplication();
        // The palettes are one object for the whole process, so a tool or option left by an
        // earlier test would otherwise change how this context reacts.
        CEMFPalettes::GetInstance()->Reset();
        score.CreateScoreEmpty(&doc);
        BuildMusicScore(score, rows, bars);
        // Bars alone give the context nothing to stand on: the pages and lines it moves over come
        // from this call.
        score.RearrangePages(nullptr);
        context = std::make_unique<CScoreContext>(&score, nullptr, &view);
        // CheckLayout is left to the tests, because one of them needs to see the context before
        // its first layout pass.
        context->SetZoom(100);
    }
    int PageCount() const { return static_cast<int>(score.GetPages().size()); }

    // The order matters: members are destroyed from last to first, so the context goes before the
    // view, the score and the document whose addresses were handed out in the constructor.
    CTestScoreDocument doc;
    CScore score;
    CFakeView view;
    std::unique_ptr<CScoreContext> context;
};

TEST(ScoreContextTest, TheLayoutPassClampsThePositionToWhatExists) {
    ContextFixture f;
    ASSERT_GT(f.PageCount(), 1);
    // The score has been laid out already, but the new context has not looked at it yet, so its
    // own counter still stands at 0.
    EXPECT_EQ(f.context->GetSeenLayoutCounter(), 0u);
    ASSERT_TRUE(f.context->CheckLayout());
    // The pass leaves the context's counter equal to the score's, and sets the page and staff
    // checked below.
    EXPECT_EQ(f.context->GetSeenLayoutCounter(), static_cast<unsigned>(f.score.GetLayoutCounter()));
    EXPECT_EQ(f.context->GetCurrentPage(), f.score.GetPages()[0]);
    EXPECT_NE(f.context->GetCurrentStaff(), nullptr);

    // Past the end: the last page, and on it the last line.
    f.context->GoTo(CScoreContext::kGoToPage, 1000);
    // Page numbers count from 1 and indexes from 0, so the highest index is one less than the page
    // count.
    EXPECT_EQ(f.context->GetCurrentPageIndex(), f.PageCount() - 1);
    EXPECT_TRUE(f.context->IsCurrentPageLast());
    // A page number of 0 or below lands on the first page, never on a negative index.
    for (int number : {0, -5}) {
        SCOPED_TRACE(number);
        // Taken literally, number 0 would be index -1 and number -5 index -6.
        f.context->GoTo(CScoreContext::kGoToPage, number);
        EXPECT_EQ(f.context->GetCurrentPageIndex(), 0);
        EXPECT_EQ(f.context->GetCurrentPage(), f.score.GetPages()[0]);
    }
    // Every move scrolls the view to the line it reached.
    EXPECT_EQ(f.view.m_nScrolls, 3);
}

// A paint with nothing selected skips the walk over the part while nothing was selected since the last one; edits
// alone select nothing, but a chunk selected outside the context must be found, also after an edit and its undo.
TEST(ScoreContextTest, AnEmptySelectionIsLookedForAgainAfterASelectionOrAnUndo) {
    EnsureApplication();
    CEMFPalettes::GetInstance()->Reset();
    // This document brings an operator and an undo list, which the delete and its undo below need;
    // the context itself still gets no operator.
    CAtomTestDocument doc;
    CSystemManager* manager = BuildMusicScore(doc.m_score, 1, 4);
    doc.m_score.RearrangePages(nullptr);
    CFakeView view;
    CScoreContext context(&doc.m_score, nullptr, &view);
    // The first update walks the part and finds nothing. That is the remembered result which the
    // later Select calls must make stale.
    context.UpdateSelectionFromChunks();
    ASSERT_EQ(context.GetSelection(), nullptr);

    CMeasure* measure = manager->GetFirstMeasure(false);
    ASSERT_NE(measure, nullptr);
    // The cast rests on the tag asked for: a chunk found under kTag is a vertical event. Null
    // stays null through the cast and is caught by the next line.
    auto* event = static_cast<CVerticalEventChunk*>(measure->GetFirstChunk(CVerticalEventChunk::kTag));
    ASSERT_NE(event, nullptr);
    CDurationChunk* chunk = nullptr;
    // A slot without a stem gives null, so the loop stops at the first filled one.
    for (int slot = 0; slot < CVerticalEventChunk::kNumSlots && !chunk; ++slot)
        chunk = event->GetStem(slot);
    ASSERT_NE(chunk, nullptr);

    // Selected by a command, not by the context.
    chunk->Select();
    // Nobody told the context about the selection, so this update has to look through the part
    // again instead of trusting the empty result from before.
    context.UpdateSelectionFromChunks();
    ASSERT_NE(context.GetSelection(), nullptr);
    EXPECT_FALSE(context.GetSelection()->IsEmpty());

    // Deleted with the selection: nothing is left selected once,
    doc.m_operator.BeginOperation(IDS_PASTE);
    // The deletion runs between BeginOperation and FinishOperation so that it becomes a step which
    // Undo can take back below.
    measure->DeleteSelected(&doc.m_operator);
    doc.m_operator.FinishOperation();
    doc.m_score.RearrangePages(nullptr);
    // as the delete command does, the kept pending selection goes with what it held.
    context.DeleteTemporarySelection();
    context.UpdateSelectionFromChunks();
    EXPECT_EQ(context.GetSelection(), nullptr);

    // The undo makes the chunk anew, unselected; selecting it afterwards is seen at the next update.
    ASSERT_TRUE(doc.m_undo.Undo());
    doc.m_score.RearrangePages(nullptr);
    context.UpdateSelectionFromChunks();
    EXPECT_EQ(context.GetSelection(), nullptr);
    // Looked up afresh, because the undo made a new chunk and the pointer held in chunk does not
    // lead to it.
    event = static_cast<CVerticalEventChunk*>(measure->GetFirstChunk(CVerticalEventChunk::kTag));
    ASSERT_NE(event, nullptr);
    CDurationChunk* restored = nullptr;
    for (int slot = 0; slot < CVerticalEventChunk::kNumSlots && !restored; ++slot)
        restored = event->GetStem(slot);
    ASSERT_NE(restored, nullptr);
    // The same outside selection as before, now on the restored chunk, after two updates in a row
    // that found nothing.
    restored->Select();
    context.UpdateSelectionFromChunks();
    ASSERT_NE(context.GetSelection(), nullptr);
    EXPECT_FALSE(context.GetSelection()->IsEmpty());
}

// Without BuildMusicScore and RearrangePages the score has no page. The queries must still give a
// defined answer: null for the page, 0 x 0 for its size, "?" for its template and the given point
// for the zoom window.
TEST(ScoreContextTest, AScoreWithoutPagesHasNoLayout) {
    EnsureApplication();
    CTestScoreDocument doc;
    CScore score;
    score.CreateScoreEmpty(&doc);
    CFakeView view;
    CScoreContext context(&score, nullptr, &view);
    EXPECT_FALSE(context.Validate_Correct());
    EXPECT_EQ(context.GetCurrentPage(), nullptr);
    // Both moves start from a null current page, and the test asks of them just that they return.
    context.GoTo(CScoreContext::kGoToMeasure, 3);
    context.NextPage();
    EXPECT_EQ(context.GetCurrentPageDimension(), CSize(0, 0));
    EXPECT_EQ(context.GetCurrentPageTemplateName(), CString("?"));
    // Starts at 7 so that the -1 checked below is known to have been written by the call.
    int index = 7;
    EXPECT_EQ(context.GetPosForZoomWnd(CPoint(5, 6), index), CPoint(5, 6));
    EXPECT_EQ(index, -1);
}

TEST(ScoreContextTest, GoToAMeasureFindsItsLineAndAnUnknownNumberStaysPut) {
    ContextFixture f;
    f.context->CheckLayout();
    CPart* part = f.score.GetPart(0);
    // The line holding bar 50 is looked up through the part, which gives an answer independent of
    // GoTo to compare with.
    CENFSystem* target = part->FindMeasureByNumber(50);
    ASSERT_NE(target, nullptr);
    f.context->GoTo(CScoreContext::kGoToMeasure, 50);
    EXPECT_EQ(f.context->GetCurrentSystem(), target);
    EXPECT_EQ(f.context->GetCurrentPageIndex(), f.score.GetPageNum(target->GetPage()));

    // A page number past the end is clamped to the last page, but a bar number past the 60 bars
    // leaves the position where it was.
    f.context->GoTo(CScoreContext::kGoToMeasure, 100000);
    EXPECT_EQ(f.context->GetCurrentSystem(), target);
    // The first argument is the kind of move. With 99, which is neither the page nor the measure
    // kind used in these tests, the line stays as well.
    f.context->GoTo(99, 1);
    EXPECT_EQ(f.context->GetCurrentSystem(), target);
}

TEST(ScoreContextTest, LineMovesCrossPagesBothWays) {
    ContextFixture f;
    f.context->CheckLayout();
    CENFPage* first = f.score.GetPages()[0];
    const int lines = first->GetNumOfSystems();
    ASSERT_GT(lines, 0);
    for (int i = 0; i < lines; ++i)
        f.context->ChangeToNextSystem();
    EXPECT_EQ(f.context->GetCurrentPageIndex(), 1);
    EXPECT_EQ(f.context->GetCurrentLineIndex(), 0);
    // Back from the first line of a page: the last line of the page before.
    f.context->ChangeToPrevSystem();
    EXPECT_EQ(f.context->GetCurrentPageIndex(), 0);
    EXPECT_EQ(f.context->GetCurrentLineIndex(), lines - 1);
    EXPECT_TRUE(f.context->HasNextPage());
    f.context->ChangeToPrevPage();
    EXPECT_FALSE(f.context->HasPrevPage());
    // Nothing before the first line: no move and no scroll.
    const int scrolls = f.view.m_nScrolls;
    // This move scrolls although the first page is already current, and it accounts for the single
    // extra scroll expected below; the step back from the first line adds none.
    f.context->GoTo(CScoreContext::kGoToPage, 1);
    f.context->ChangeToPrevSystem();
    EXPECT_EQ(f.view.m_nScrolls, scrolls + 1);
}

TEST(ScoreContextTest, TheFirstMeasureOnTheCurrentStaffFollowsTheContext) {
    ContextFixture f;
    CSystemManager* manager = f.score.GetPart(0)->GetSystemManager();
    // Without a context there is no current staff to take the measure from, so the answer is null
    // and not some default row.
    EXPECT_EQ(manager->GetFirstMeasureOnCurrentStaff(nullptr), nullptr);
    // The test has not called CheckLayout, so the lookup must also work on a context that has not
    // run its layout pass yet.
    CMeasure* measure = manager->GetFirstMeasureOnCurrentStaff(f.context.get());
    ASSERT_NE(measure, nullptr);
    EXPECT_EQ(measure, f.context->GetCurrentStaff()->GetMeasure(0));
}

TEST(ScoreContextTest, TheZoomWindowPointComesFromTheMeasuresImageRectangle) {
    ContextFixture f;
    ASSERT_TRUE(f.context->CheckLayout());
    CENFStaff* row = f.context->GetCurrentStaff();
    ASSERT_NE(row, nullptr);
    CMeasure* measure = row->GetMeasure(0);
    ASSERT_NE(measure, nullptr);

    // Without an image rectangle the view point comes back unchanged.
    const CPoint inside(row->GetRect().left + measure->GetCurrentWidth() / 2, 10);
    // Any value other than -1 would do here: it shows that the call writes the index even when it
    // finds no rectangle.
    int index = 5;
    EXPECT_EQ(f.context->GetPosForZoomWnd(inside, index), inside);
    EXPECT_EQ(index, -1);

    // The first value, 2, is the index expected back. The rectangle spans x from 1000 to 1400 in
    // the image.
    measure->SetRecogRect(CRecogRect(2, CRect(1000, 500, 1400, 700)));
    const CPoint image = f.context->GetPosForZoomWnd(inside, index);
    EXPECT_EQ(index, 2);
    // The point lies half way across the bar, so its image must fall inside the rectangle's width.
    // Only this range is required, not an exact position.
    EXPECT_GE(image.x, 1000);
    EXPECT_LE(image.x, 1400);
}

TEST(ScoreContextTest, TheActiveStaffLocksWithShiftAndTheLockBitOrCapsLock) {
    EnsureApplication();
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    palettes->Reset();
    bool caps = false;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    // Both queries read local variables by reference, so the test can change the keys between
    // checks. For the same reason they must be taken out again before the function returns.
    SetCapslockQuery([&] { return caps; });
    SetKeyboardModifiersQuery([&] { return modifiers; });
    EXPECT_FALSE(palettes->IsActiveStaffLocked());
    modifiers = Qt::ShiftModifier;
    EXPECT_FALSE(palettes->IsActiveStaffLocked());
    // Flags clears the bits of its first argument and then sets those of the second, so 0 here
    // adds the lock bit and leaves the rest alone.
    palettes->Flags(0, CEMFPalettes::kStaffLock);
    EXPECT_TRUE(palettes->IsActiveStaffLocked());
    modifiers = Qt::NoModifier;
    caps = true;
    // Shift is up again here, so Caps Lock does what Shift did; the lock bit is still set from
    // above.
    EXPECT_TRUE(palettes->IsActiveStaffLocked());
    // Left in place, the queries would refer to caps and modifiers after both are gone, and later
    // tests would read them.
    SetCapslockQuery(nullptr);
    SetKeyboardModifiersQuery(nullptr);
}

TEST(ScoreContextTest, PaletteCommandsAndSavedStates) {
    // Restoring chooses the commands again, which refreshes the application's command states.
    EnsureApplication();
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    palettes->Reset();
    EXPECT_EQ(palettes->GetActiveCommand(), 0u);
    // Two commands are active at once. GetActiveCommand answers with 16405, while IsCommandActive
    // finds the active one within a range of ids, its first id included: 16410 is found from 16410
    // on.
    palettes->SetCmdState(16405, 0xE0);
    palettes->SetCmdState(16410, 0x60);
    EXPECT_EQ(palettes->GetActiveCommand(), 16405u);
    EXPECT_EQ(palettes->IsCommandActive(16400, 16408), 16405u);
    EXPECT_EQ(palettes->IsCommandActive(16410, 16412), 16410u);
    // A command whose state was not set reads as 0 and is no error.
    EXPECT_EQ(palettes->GetCmdState(15000), 0);

    palettes->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kSelect | CEMFPalettes::kHiddenSymbols);
    palettes->StoreState();
    // Commands and tool are both changed after the store, so the checks that follow can pass only
    // if RestoreState brings both back.
    palettes->UncheckAll(1);
    palettes->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kZoom);
    EXPECT_EQ(palettes->GetActiveCommand(), 0u);
    palettes->RestoreState();
    EXPECT_EQ(palettes->GetActiveCommand(), 16405u);
    EXPECT_EQ(palettes->IsCommandActive(16410, 16412), 16410u);
    // The hidden-symbols option is no tool: it stays as it is.
    EXPECT_EQ(palettes->GetMode() & (CEMFPalettes::kToolMask | CEMFPalettes::kHiddenSymbols),
              CEMFPalettes::kSelect | CEMFPalettes::kHiddenSymbols);
    palettes->Reset();
}

} // namespace

namespace {

// The hidden voice-colouring setting, stored as the application stores it (a hidden dword).
class CVoiceColouring : public IPropertiesOwner {
public:
    // Installs itself as the application's settings as soon as item 160 exists, so the object has
    // to stay alive for as long as something paints. The destructor leaves no settings at all, so
    // two of these must not overlap.
    explicit CVoiceColouring(unsigned value) {
        InitializeHiddenProperties(false);
        CreateItem_dword(160, false, value);
        CGProperties::getInstance() = this;
    }
    ~CVoiceColouring() override { CGProperties::getInstance() = nullptr; }
};

} // namespace

TEST(ScoreContextTest, PaintingColoursByVoiceOnlyWhenTheSettingsLowBitsSaySo) {
    ContextFixture f(1, 4);
    // Values 1 and 2 each set one of the two lowest bits and switch the colours on. Value 4 is
    // binary 100: not zero, but with both low bits clear, so it must not count.
    for (const auto& [value, coloured] : {std::pair{0u, false}, {1u, true}, {2u, true}, {4u, false}}) {
        SCOPED_TRACE(value);
        // Declared inside the loop so that it is uninstalled before the next value comes. The
        // context outlives all four settings, so DrawScore has to read the value again at each
        // paint.
        CVoiceColouring setting(value);
        QImage image(200, 200, QImage::Format_ARGB32);
        // Declared after the image, so the device context is gone before the pixels it paints on.
        CDC dc(nullptr, new QPainter(&image), nullptr);
        CRect clip(0, 0, 200, 200);
        f.context->DrawScore(&dc, clip);
        EXPECT_EQ(f.context->GetDC().GetVoiceColors(), coloured);
    }
}

TEST(ScoreContextTest, PaintingKeepsTheSymbolUnderThePointerHighlighted) {
    ContextFixture f(1, 8);
    ASSERT_TRUE(f.context->CheckLayout());
    // The pointer over the middle of the first stem of the current line's top row.
    CENFStaff* row = f.context->GetCurrentSystem()->GetStaff(0);
    ASSERT_NE(row, nullptr);
    CStaffRect* target = nullptr;
    // The list holds indexes into the row's rectangle pool. An entry may be null or have no chunk,
    // and both are ruled out before the tag is read.
    for (int index : row->GetSymbolRects())
        if (CStaffRect* rect = row->GetRectPool()->GetAt(index);
            rect && rect->GetChunk() && rect->GetChunk()->GetTag() == MakeTag("stem")) {
            target = rect;
            break;
        }
    ASSERT_NE(target, nullptr);
    CScoreDC& sdc = f.context->GetDC();
    // The x of a symbol rectangle counts from the row's left edge, but its y is turned into a view
    // position by the DC, which must know the row first.
    sdc.SetCurrentStaff(row);
    const CRect& r = target->GetRect();
    const CPoint point(row->GetRect().left + (r.left + r.right) / 2,
                       sdc.GetScaledPosForPitchEx((r.top + r.bottom) / 2));
    CEMFPalettes::GetInstance()->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kSelect);
    // The pointer move sets the highlight. The paint below gets no pointer event, so it has to
    // keep what is there.
    f.context->MouseMove(point, 0);
    CStaffRect* highlighted = f.context->GetHilightedRect();
    ASSERT_NE(highlighted, nullptr);

    QImage image(400, 400, QImage::Format_ARGB32);
    {
        CDC dc(nullptr, new QPainter(&image), nullptr);
        CRect clip(0, 0, 400, 400);
        f.context->DrawScore(&dc, clip);
    }
    // The very same rectangle is expected, so a paint that cleared the highlight or found it anew
    // in another object would fail.
    EXPECT_EQ(f.context->GetHilightedRect(), highlighted);
}

TEST(ScoreContextTest, ARectangleOfTheViewGoesToTheClipboardAsPrinted) {
    ContextFixture f(1, 8);
    ASSERT_TRUE(f.context->CheckLayout());
    // Emptied first, so that a bitmap left by something else cannot pass for one copied here.
    OpenClipboard(nullptr);
    EmptyClipboard();
    // No rectangle, or one without area, copies nothing.
    f.context->CopyBitmapFromSelection(nullptr);
    // Left and right are both 10, so the rectangle is 190 high but has no width.
    CRect flat(10, 10, 10, 200);
    f.context->CopyBitmapFromSelection(&flat);
    EXPECT_EQ(IsClipboardFormatAvailable(8), 0);

    const CPoint page = f.context->GetCurrentPagePos();
    // Corners in either order.
    CRect area(page.x + 300, page.y + 200, page.x, page.y);
    // The area is given from its bottom right corner to its top left one. The copy must put the
    // corners in order and come out 300 by 200 pixels, as checked below.
    f.context->CopyBitmapFromSelection(&area);
    // The printing appearance stays set in the context's DC after the copy; the next DrawScore
    // takes it back, as the end of the test shows.
    EXPECT_TRUE(f.context->GetDC().IsPrinting()) << "painted with the printing appearance";
    EXPECT_FALSE(f.context->IsRenderingToBitmap());
    // The pixmap is the test's own to delete, hence the unique_ptr.
    std::unique_ptr<QPixmap> copied(static_cast<QPixmap*>(GetClipboardData(8)));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->size(), QSize(300, 200));
    const QImage image = copied->toImage();
    bool painted = false;
    // A single pixel with some opacity is enough, and both loops end at the first one found.
    for (int y = 0; y < image.height() && !painted; ++y)
        for (int x = 0; x < image.width() && !painted; ++x)
            painted = qAlpha(image.pixel(x, y)) != 0;
    EXPECT_TRUE(painted) << "the page shows in the copy";

    // The screen painting afterwards is the ordinary one again.
    QImage screen(50, 50, QImage::Format_ARGB32);
    CDC dc(nullptr, new QPainter(&screen), nullptr);
    CRect clip(0, 0, 50, 50);
    // The same context paints again, so this catches a printing state that leaks from the copy to
    // the screen.
    f.context->DrawScore(&dc, clip);
    EXPECT_FALSE(f.context->GetDC().IsPrinting());
}
