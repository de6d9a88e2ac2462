// The page builder and the derived page model: bars broken into lines and pages, lines fitted to pages, rows
// built for the shown staves, and the layout pass over them.
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/MinimalizeReformating.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <gtest/gtest.h>

#include <vector>

namespace page_layout_test {

using namespace nv;
using namespace nvtest;

namespace {

using Lines = std::vector<std::vector<int>>; // bar positions, line by line

// A template whose usable width and height are the given values (margins of 100 all round).
CPageInfo Page(int usableWidth, int usableHeight = 1000000) {
    // Each side's margin of 100 is added back, so Page(1000) is 1200 wide and leaves 1000 for
    // bars. The default height of 1000000 keeps a handful of lines on a single page, so tests
    // about line breaks need not think about pages.
    CPageInfo info;
    info.m_nTopMargin = info.m_nBottomMargin = info.m_nLeftMargin = info.m_nRightMargin = 100;
    info.m_nWidth = usableWidth + 200;
    info.m_nHeight = usableHeight + 200;
    return info;
}

// One part of one row and `bars` bars of the given favourite width in a score of its own.
class LayoutFixture {
public:
    // The part is joined to the score before its bars are laid out, and its ID comes from the same
    // generator that LayOutPart goes on drawing from. No pages exist when the constructor ends: a
    // test sets its template and barline breaks first, then calls RearrangePages. widthStep makes
    // each bar wider than the one before by that much.
    LayoutFixture(int bars, int width, int rows = 1, int widthStep = 0) {
        score.CreateScoreEmpty(&doc);
        part = new CPart(doc.m_IDGen.GetNewID());
        part->AssignScoreCreateManager(&score);
        score.AddPart(part);
        CPartLayout layout;
        layout.rows = rows;
        layout.bars = bars;
        layout.width = width;
        layout.widthStep = widthStep;
        LayOutPart(*part, doc.m_IDGen, layout);
        manager = part->GetSystemManager();
        // A usable width of 1000 is the default that tests rely on when they don't set a template
        // of their own.
        UseTemplate(Page(1000));
    }

    // Layout type 1 takes its pages from the centered template, so this one entry decides the size
    // of every page. Tests call it before RearrangePages, which builds the pages from it.
    void UseTemplate(const CPageInfo& info) {
        part->GetPageTemplates().SetLayoutType(1);
        part->GetPageTemplates().SetPageAtPosition(CPageInfoManager::ppCentered, info);
    }
    // The break request on bar b's begin barline.
    void Break(int b, int kind) {
        // The request sits on the barline that opens bar b, so it concerns the break between bars
        // b - 1 and b. Passing bkNone takes an earlier request back.
        manager->GetSystemRef(static_cast<size_t>(b))->GetBeginBarline()->SetPropertyDirect(bpBreak, kind);
    }

    // Reads the lines page after page into one flat list, so page limits are lost. Tests that care
    // about them compare LinesPerPage as well.
    Lines LinesOf() const {
        Lines lines;
        for (const auto& page : part->GetPages())
            for (int l = 0; l < page->GetNumOfSystems(); ++l) {
                std::vector<int> bars;
                for (const CENFSystemReferenceData& ref : page->GetSystem(l)->GetBars())
                    bars.push_back(ref.m_pSystem->GetPosition());
                lines.push_back(bars);
            }
        return lines;
    }
    std::vector<int> LinesPerPage() const {
        std::vector<int> counts;
        for (const auto& page : part->GetPages())
            counts.push_back(page->GetNumOfSystems());
        return counts;
    }

    // Declared before the score, which is given its address, so that it is destroyed after the
    // score.
    CTestScoreDocument doc;
    CScore score;
    CPart* part = nullptr;
    CSystemManager* manager = nullptr;
};

} // namespace

// Bars are gathered at their favourite width until the next one would pass the usable width, and a
// bar kept in line ties itself to the bar before it.
TEST(PageLayoutTest, BarsBreakIntoLinesByWidthAndKeepInLineRequests) {
    struct Case {
        const char* name;
        int usable;
        int barWidth;
        int keepBar; // the bar whose begin barline keeps it with the previous bar, -1 for none
        Lines expected;
    };
    // With 1000 to fill, two bars of 400 take 800 and a third would reach 1200. When bar 2 is kept
    // with bar 1, bar 1 cannot stay beside bar 0, since the three need 1200, so the pair opens the
    // next line. A pair of 800 still shares a line of 600: the request outweighs the width.
    const Case cases[] = {
        {"two bars a line", 1000, 400, -1, {{0, 1}, {2, 3}, {4}}},
        {"a kept pair moves as a whole", 1000, 400, 2, {{0}, {1, 2}, {3, 4}}},
        {"a kept pair wider than the line", 600, 400, 2, {{0}, {1, 2}, {3}, {4}}},
        {"wide bars with a kept pair", 1000, 600, 2, {{0}, {1, 2}, {3}, {4}}},
        {"a bar wider than the line stands alone", 300, 400, -1, {{0}, {1}, {2}, {3}, {4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh score for each case, so no barline request carries over to the next.
        LayoutFixture f(5, c.barWidth);
        f.UseTemplate(Page(c.usable));
        if (c.keepBar >= 0)
            f.Break(c.keepBar, CBarlineChunk::bkKeepInLine);
        f.part->RearrangePages(false);
        EXPECT_EQ(f.LinesOf(), c.expected);
        EXPECT_EQ(f.part->GetNumberOfPages(), 1);
    }
}

TEST(PageLayoutTest, APageBreakStartsANewPageExceptInTheLongView) {
    LayoutFixture f(5, 400);
    // The break on bar 4's begin barline makes bar 4 the first bar of the second page, although
    // the page has height to spare.
    f.Break(4, CBarlineChunk::bkPageAfter);
    f.part->RearrangePages(false);
    EXPECT_EQ(f.LinesOf(), (Lines{{0, 1}, {2, 3}, {4}}));
    EXPECT_EQ(f.LinesPerPage(), (std::vector<int>{2, 1}));
    EXPECT_EQ(f.part->GetPage(1)->GetIndex(), 1);

    // The break ends the line even where the bar would fit.
    f.Break(3, CBarlineChunk::bkPageAfter);
    // Clears the first request so that only the one on bar 3 is at work. Bar 2 is then left alone
    // on its line, and bars 3 and 4 pair up on the new page.
    f.Break(4, CBarlineChunk::bkNone);
    f.part->RearrangePages(false);
    EXPECT_EQ(f.LinesOf(), (Lines{{0, 1}, {2}, {3, 4}}));
    EXPECT_EQ(f.LinesPerPage(), (std::vector<int>{2, 1}));

    // The argument true asks for the long view: a single line on a single page, with the request
    // still standing on bar 3 ignored.
    f.part->RearrangePages(true);
    EXPECT_EQ(f.LinesOf(), (Lines{{0, 1, 2, 3, 4}}));
    ASSERT_EQ(f.part->GetNumberOfPages(), 1);
    const CENFPage* page = f.part->GetPage(0);
    // The width comes from the bars, 2000 in all, and not from the template's 1000.
    EXPECT_EQ(page->GetInsideWidth(), 5 * 400);
    // The one-line page is as high as its line.
    EXPECT_EQ(page->GetInsideHeight(), page->GetSystem(0)->GetHeight());
}

TEST(PageLayoutTest, PagesFillWithLinesAndTheTitleAreaTakesRoomOnTheFirstPageOnly) {
    // A throwaway score measures the height of a one-row line, so the test holds no fixed number
    // for it.
    LayoutFixture probe(1, 400);
    probe.part->RearrangePages(false);
    const int lineHeight = probe.part->GetPage(0)->GetSystem(0)->GetHeight();
    ASSERT_GT(lineHeight, 0);

    // Room for exactly three lines (equality fits); ten bars of one line each.
    LayoutFixture f(10, 400);
    // The usable width equals one bar, so ten bars give ten lines, and three lines a page leave
    // one for the fourth page.
    f.UseTemplate(Page(400, 3 * lineHeight));
    f.part->RearrangePages(false);
    EXPECT_EQ(f.LinesPerPage(), (std::vector<int>{3, 3, 3, 1}));
    for (int p = 0; p < f.part->GetNumberOfPages(); ++p)
        EXPECT_EQ(f.part->GetPage(p)->GetIndex(), p);

    // The title area comes out of the first page's height of three lines, so two lines fit only if
    // the title takes no more than one line's height. The first line is placed in either case,
    // because an empty page takes a line even when it is too tall.
    f.part->SetParamDirect(CPart::ppTitleShown, 1);
    f.part->RearrangePages(false);
    EXPECT_EQ(f.part->GetPage(0)->GetTitleSpace(), CENFPage::kTitleSpace);
    EXPECT_EQ(f.part->GetPage(1)->GetTitleSpace(), 0);
    // The second line fits below the first only when a line is at least as high as the title area.
    const int firstPageLines = lineHeight >= CENFPage::kTitleSpace ? 2 : 1;
    EXPECT_EQ(f.LinesPerPage()[0], firstPageLines);
    EXPECT_EQ(f.LinesPerPage()[1], 3);
}

TEST(PageLayoutTest, ALineTallerThanAnEmptyPageIsTakenAndShrunk) {
    // The probe has four rows too, because a line's height depends on the rows it shows.
    LayoutFixture probe(1, 400, 4);
    probe.part->RearrangePages(false);
    const int full = probe.part->GetPage(0)->GetSystem(0)->GetHeight();

    LayoutFixture f(2, 400, 4);
    // The page is 1000 too low for the full line, and its width admits one bar. Each line must
    // still be placed, or the builder could never move on, so two bars give two pages of one line.
    f.UseTemplate(Page(400, full - 1000));
    f.part->RearrangePages(false);
    EXPECT_EQ(f.LinesPerPage(), (std::vector<int>{1, 1}));
    for (const auto& page : f.part->GetPages()) {
        CENFSystem* line = page->GetSystem(0);
        EXPECT_EQ(line->GetNumOfStaffs(), 4);
        EXPECT_LE(line->GetHeight(), page->GetInsideHeight());
        // Together with the check above, this holds the shrunk height to within 20 below the
        // page's inside height.
        EXPECT_GT(line->GetHeight(), page->GetInsideHeight() - 20); // shrunk by the excess, not more
    }
}

TEST(PageLayoutTest, AWiderSecondTemplateLetsARefusedLineCollectMoreBars) {
    const int lineHeight = [] {
        LayoutFixture probe(1, 400);
        probe.part->RearrangePages(false);
        return probe.part->GetPage(0)->GetSystem(0)->GetHeight();
    }();
    LayoutFixture f(6, 400);
    CPageInfoManager& templates = f.part->GetPageTemplates();
    templates.SetLayoutType(2); // header page first, then centered pages
    // Two bars of 400 fill the header page's 800 exactly, and its height is used up by one line.
    // The next line would close at bars 2 and 3 by that width, but on the 1600 of the second page
    // it has room for four bars.
    templates.SetPageAtPosition(CPageInfoManager::ppHeader, Page(800, lineHeight));
    templates.SetPageAtPosition(CPageInfoManager::ppCentered, Page(1600, 10 * lineHeight));
    f.part->RearrangePages(false);
    // Page 1 holds one line of two bars; the second line, refused there, goes on collecting on page 2.
    EXPECT_EQ(f.LinesOf(), (Lines{{0, 1}, {2, 3, 4, 5}}));
    EXPECT_EQ(f.LinesPerPage(), (std::vector<int>{1, 1}));
    EXPECT_EQ(f.part->GetPage(1)->GetInsideWidth(), 1600);
}

TEST(PageLayoutTest, LinesStretchTheirBarsToThePageAndPagesReachTheScore) {
    LayoutFixture f(3, 300, 2);
    // Three bars of 300 take 900 of the 1000 available, so the line is stretched. Each bar gets
    // 300 x 1000 / 900 = 333.3, cut to 333, while the bar area itself is the full 1000.
    f.part->RearrangePages(false);
    ASSERT_EQ(f.LinesOf(), (Lines{{0, 1, 2}}));
    const CENFSystem* line = f.part->GetPage(0)->GetSystem(0);
    EXPECT_EQ(line->GetBarAreaWidth(), 1000);
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ(f.manager->GetSystemRef(static_cast<size_t>(b))->GetCurrentWidth(), 333);
    EXPECT_EQ(line->GetNumOfStaffs(), 2);
    EXPECT_EQ(line->GetStaff(0)->GetNumOfMeasures(), 3);
    EXPECT_EQ(line->GetPage(), f.part->GetPage(0));
    // The maximal width is the sum of the favourite widths, 3 x 300, and stretching the line
    // leaves it alone.
    EXPECT_EQ(f.part->GetMaximalWidth(), 900);

    ASSERT_EQ(f.score.GetPages().size(), 1u);
    EXPECT_EQ(f.score.GetPageNum(f.part->GetPage(0)), 0);
    // The lookups by bar, by bar index and by measure must all lead back to the same line. The
    // measure of row 1 finds the line's second staff.
    EXPECT_EQ(f.part->FindSystem(f.manager->GetSystemRef(1)), line);
    EXPECT_EQ(f.part->FindENFSystemForMeasureIdx(2), line);
    EXPECT_EQ(f.part->FindENFStaffForMeasure(f.manager->GetSystemRef(2)->GetMeasureRef(1)), line->GetStaff(1));
    // Past the last page both the successor and the lookup by index give null.
    EXPECT_EQ(f.part->GetNextPage(f.part->GetPage(0)), nullptr);
    EXPECT_EQ(f.part->GetPage(1), nullptr);

    // A rebuild through the score returns a new layout counter, which lets a holder of the old
    // value see that its pages are out of date.
    const int counter = f.score.GetLayoutCounter();
    EXPECT_NE(f.score.RearrangePages(nullptr), counter);
}

TEST(PageLayoutTest, ALineShowsOnlyItsShownStavesAndAtLeastOne) {
    LayoutFixture f(2, 400, 3);
    // The middle row is hidden in both bars, that is, throughout the line.
    for (int b = 0; b < 2; ++b)
        f.manager->GetSystemRef(static_cast<size_t>(b))->GetMeasureRef(1)->SetVisibleDirect(false);
    f.part->RearrangePages(false);
    const CENFSystem* line = f.part->GetPage(0)->GetSystem(0);
    ASSERT_EQ(line->GetNumOfStaffs(), 2);
    EXPECT_EQ(line->GetStaff(0)->GetStaff(), f.manager->GetStaffRef(0));
    // A row's index on the line is not its index in the part once a staff is hidden: the line's
    // staff 1 is the part's staff 2.
    EXPECT_EQ(line->GetStaff(1)->GetStaff(), f.manager->GetStaffRef(2));
    EXPECT_FALSE(f.manager->GetSystemRef(0)->GetMeasureRef(1)->AreStaffDetailsShown());

    // With every measure hidden the line would have no rows at all, so it falls back to the part's
    // first staff.
    for (int b = 0; b < 2; ++b)
        for (unsigned r = 0; r < 3; ++r)
            f.manager->GetSystemRef(static_cast<size_t>(b))->GetMeasureRef(r)->SetVisibleDirect(false);
    f.part->RearrangePages(false);
    line = f.part->GetPage(0)->GetSystem(0);
    ASSERT_EQ(line->GetNumOfStaffs(), 1);
    EXPECT_EQ(line->GetStaff(0)->GetStaff(), f.manager->GetStaffRef(0));
}

TEST(PageLayoutTest, TheLayoutPassPlacesEveryRowOfEveryPage) {
    LayoutFixture f(10, 400, 3);
    const int lineHeight = [] {
        LayoutFixture probe(1, 400, 3);
        probe.part->RearrangePages(false);
        return probe.part->GetPage(0)->GetSystem(0)->GetHeight();
    }();
    // Two bars of 400 fit a line of 1000, so ten bars make five lines, and two lines a page give
    // pages of 2, 2 and 1.
    f.UseTemplate(Page(1000, 2 * lineHeight));
    f.part->RearrangePages(false);
    ASSERT_EQ(f.LinesPerPage(), (std::vector<int>{2, 2, 1}));

    CScoreDC dc(&f.score.GetTextStyles());
    // The order matters: the context is opened for calculation, the score's pass fills in its
    // pages, and only then does each page work out its staves, whose rectangles are read below.
    dc.BeginCalculations(CScore::vmVertical);
    f.score.CalculateSelf(&dc);
    ASSERT_EQ(dc.GetPageCount(), 3);
    for (int p = 0; p < 3; ++p) {
        CENFPage* page = f.part->GetPage(p);
        page->CalculateStaffs(&dc);
        // Three rows a line give 6, 6 and 3 staves on the three pages.
        EXPECT_EQ(dc.GetPageLayout(p)->m_vStaves.size(), static_cast<size_t>(3 * page->GetNumOfSystems()));
        for (int l = 0; l < page->GetNumOfSystems(); ++l) {
            const CENFSystem* line = page->GetSystem(l);
            // The first line starts at the top margin of 100 and each further one stands a full
            // line height lower, with no gap added between lines.
            EXPECT_EQ(line->GetTopPosOnPage(), 100 + l * lineHeight);
            // Rows stand one below the other.
            for (int r = 1; r < line->GetNumOfStaffs(); ++r)
                EXPECT_GT(line->GetStaff(r)->GetRect().top, line->GetStaff(r - 1)->GetRect().bottom);
            EXPECT_EQ(line->GetStaff(0)->GetRect().right - line->GetStaff(0)->GetRect().left, line->GetBarAreaWidth());
        }
    }
    // One handle per staff on every line.
    EXPECT_EQ(f.part->GetPage(0)->GetSystem(0)->GetStaffPropRects().size(), 3u);
}

TEST(PageLayoutTest, MinimalReformattingKeepsEveryLineBreakWhenThePageWidthChanges) {
    // One width is a little wider than the original 1000, one a little narrower, and one is half
    // of it, where the bars' old favourite widths would break quite differently.
    for (int newWidth : {1030, 970, 500}) {
        SCOPED_TRACE(newWidth);
        LayoutFixture f(12, 180, 1, 23); // bars of 180, 203, 226, ...
        f.part->RearrangePages(false);
        const Lines before = f.LinesOf();
        ASSERT_GT(before.size(), 3u);
        // These are the stretched widths as shown on the page, not the favourite ones, since
        // reformatting starts from what the line looked like.
        std::vector<int> widths;
        for (int b = 0; b < 12; ++b)
            widths.push_back(f.manager->GetSystemRef(static_cast<size_t>(b))->GetCurrentWidth());

        CMinimalizeReformating reformat(nullptr, f.part);
        // Prepare has to run while the old pages stand, because it records their lines. The
        // template changes after it, and Reformat then fits the recorded lines to the new width.
        reformat.Prepare(false);
        EXPECT_EQ(reformat.GetNumOfRecords(), static_cast<int>(before.size()));
        f.UseTemplate(Page(newWidth));
        reformat.Reformat(nullptr);
        f.part->RearrangePages(false);
        EXPECT_EQ(f.LinesOf(), before);
        // Each bar's favourite width becomes its old shown width scaled by the page. Bars 0 to 3
        // total 858, so bar 0 is shown at about 210 and ends near 105 on a page of 500. The
        // tolerance of 1 covers fractions cut off on the way.
        for (int b = 0; b < 12; ++b)
            EXPECT_NEAR(f.manager->GetSystemRef(static_cast<size_t>(b))->GetFavouriteWidth(),
                        widths[static_cast<size_t>(b)] * newWidth / 1000.0, 1.0);
    }
    // Without pages nothing is recorded and nothing changes.
    LayoutFixture f(3, 400);
    CMinimalizeReformating reformat(nullptr, f.part);
    reformat.Prepare(false);
    EXPECT_EQ(reformat.GetNumOfRecords(), 0);
    reformat.Reformat(nullptr);
    EXPECT_EQ(f.manager->GetSystemRef(0)->GetFavouriteWidth(), 400);
}

// The rule written out plainly: every page is rebuilt before each line is measured and resized.
std::vector<int> WidthsAfterFullRebuilds(LayoutFixture& f, const CPageInfoManager& after) {
    // The lines are recorded on the old templates before the new ones are put in, as Prepare does
    // for the real class.
    f.part->RearrangePages(false);
    struct Record {
        int area;
        std::vector<int> widths;
    };
    std::vector<Record> records;
    for (const auto& page : f.part->GetPages())
        for (int l = 0; l < page->GetNumOfSystems(); ++l) {
            const CENFSystem* line = page->GetSystem(l);
            Record record{line->GetBarAreaWidth(), {}};
            for (int b = 0; b < line->GetNumOfSystems(); ++b)
                record.widths.push_back(line->GetSystem(b)->GetCurrentWidth());
            records.push_back(record);
        }
    f.part->GetPageTemplates() = after;
    // Index of the first bar of the recorded line in hand.
    size_t k = 0;
    for (const Record& record : records) {
        // Resizing a line can move the later ones to other pages, so the pages are built anew
        // before the next line's room is read.
        f.part->RearrangePages(false);
        const CENFSystem* line = f.part->FindSystem(f.manager->GetSystemRef(k));
        // A recorded area of zero would be divided by below, so such a line keeps its widths.
        if (line && record.area != 0) {
            // For example, a line going from 1000 to 930 has the factor 0.93, and a bar shown at
            // 333 gets 309.69, cut to 309.
            const double factor = static_cast<double>(line->GetBarAreaWidth()) / record.area;
            for (size_t j = 0; j < record.widths.size(); ++j)
                f.manager->GetSystemRef(k + j)->Resize(nullptr, static_cast<int>(record.widths[j] * factor));
        }
        // Advances even when the line was skipped; otherwise the next record would be applied to
        // the wrong bars.
        k += record.widths.size();
    }
    std::vector<int> widths;
    for (int b = 0; b < f.manager->GetNumOfSystems(); ++b)
        widths.push_back(f.manager->GetSystemRef(static_cast<size_t>(b))->GetFavouriteWidth());
    return widths;
}

// Reformatting rebuilds only the pages after the line it resized, with the later lines given their likely widths
// first: the bars end as wide as when every page is rebuilt before each line, also where that guess is wrong
// (facing pages of two widths, a page height that moves lines to other pages).
TEST(PageLayoutTest, MinimalReformattingEndsAsRebuildingEveryPageBeforeEachLineWould) {
    const int lineHeight = [] {
        LayoutFixture probe(1, 180);
        probe.part->RearrangePages(false);
        return probe.part->GetPage(0)->GetSystem(0)->GetHeight();
    }();
    // Layout type 3 takes its pages from the left and right templates, so the room a line gets
    // depends on which page it falls on.
    auto facing = [](int left, int right, int height) {
        CPageInfoManager templates;
        templates.SetLayoutType(3);
        templates.SetPageAtPosition(CPageInfoManager::ppLeft, Page(left, height));
        templates.SetPageAtPosition(CPageInfoManager::ppRight, Page(right, height));
        return templates;
    };
    auto looseLeaf = [](int width, int height) {
        CPageInfoManager templates;
        templates.SetLayoutType(1);
        templates.SetPageAtPosition(CPageInfoManager::ppCentered, Page(width, height));
        return templates;
    };
    // In the last case the page holds half as many lines and the two widths also change sides, so
    // a line may land on a page of another width than its old position suggests.
    const struct {
        const char* what;
        CPageInfoManager before;
        CPageInfoManager after;
    } cases[] = {
        {"narrower", looseLeaf(1000, 3 * lineHeight), looseLeaf(930, 3 * lineHeight)},
        {"wider", looseLeaf(1000, 3 * lineHeight), looseLeaf(1200, 3 * lineHeight)},
        {"facing pages of two widths", looseLeaf(1000, 3 * lineHeight), facing(900, 1100, 3 * lineHeight)},
        {"fewer lines a page", facing(1000, 800, 4 * lineHeight), facing(800, 1000, 2 * lineHeight)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both ways run on scores of their own with the same 40 bars, since each one changes the
        // favourite widths for good.
        LayoutFixture plain(40, 180, 1, 23);
        plain.part->GetPageTemplates() = c.before;
        const std::vector<int> expected = WidthsAfterFullRebuilds(plain, c.after);

        LayoutFixture f(40, 180, 1, 23);
        f.part->GetPageTemplates() = c.before;
        f.part->RearrangePages(false);
        const Lines before = f.LinesOf();
        // Seven lines or more spread over at least two pages even at four lines a page, so the
        // effect of one page on the next is exercised.
        ASSERT_GT(before.size(), 6u);
        CMinimalizeReformating reformat(nullptr, f.part);
        reformat.Prepare(false);
        f.part->GetPageTemplates() = c.after;
        reformat.Reformat(nullptr);
        std::vector<int> widths;
        for (int b = 0; b < 40; ++b)
            widths.push_back(f.manager->GetSystemRef(static_cast<size_t>(b))->GetFavouriteWidth());
        // The widths must match exactly, with no tolerance: both ways have to cut fractions at the
        // same places.
        EXPECT_EQ(widths, expected);
        f.part->RearrangePages(false);
        EXPECT_EQ(f.LinesOf(), before) << "every line keeps its bars";
    }
}

TEST(PageLayoutTest, ChangingWidthsOfALineWithoutRoomForBarsChangesNothing) {
    LayoutFixture f(2, 400);
    f.UseTemplate(Page(0)); // no room at all: each bar alone, squeezed to nothing
    f.part->RearrangePages(false);
    CENFSystem* line = f.part->GetPage(0)->GetSystem(0);
    ASSERT_LE(line->GetBarAreaWidth(), 0);
    // The line's own width is the divisor when its bars are scaled, so without any there is
    // nothing to scale by and the favourite widths stay.
    line->ChangeWidths(nullptr, 100);
    EXPECT_EQ(f.manager->GetSystemRef(0)->GetFavouriteWidth(), 400);

    f.UseTemplate(Page(1000));
    f.part->RearrangePages(false);
    line = f.part->GetPage(0)->GetSystem(0);
    // The argument is added to the line's width. Two bars shown at 500 fill 1000, the new total is
    // 2000, and each bar doubles from its shown width to 1000, not from its favourite 400 to 800.
    line->ChangeWidths(nullptr, 1000); // twice the room
    EXPECT_EQ(f.manager->GetSystemRef(0)->GetFavouriteWidth(), 1000);
}

TEST(PageLayoutTest, AnEditInOneBarRebuildsThePagesAroundItAsAFullRebuildWould) {
    const int lineHeight = [] {
        LayoutFixture probe(1, 180);
        probe.part->RearrangePages(false);
        return probe.part->GetPage(0)->GetSystem(0)->GetHeight();
    }();
    // 200 bars of 180 in lines of five, three lines a page: 14 pages. Bar 100 gets the new width; a width that
    // keeps its line's bars keeps the pages far from it as they were.
    struct Case {
        int width;
        bool breaksKept;
    };
    // Bar 100 opens a line of five. At 170 or 120 a sixth bar still passes 1000 (120 + 5 x 180 =
    // 1020), and the bar can't join the line before it either. At 600 only two more bars fit
    // beside it. At 40 it slips into the line before, 900 + 40 = 940, and every later line starts
    // one bar further on.
    for (const Case& c : {Case{170, true}, Case{180, true}, Case{120, true}, Case{600, false}, Case{40, false}}) {
        SCOPED_TRACE(c.width);
        LayoutFixture f(200, 180);
        f.UseTemplate(Page(1000, 3 * lineHeight));
        f.part->RearrangePages(false);
        ASSERT_EQ(f.part->GetNumberOfPages(), 14);
        const Lines before = f.LinesOf();
        // The pages are remembered by address, so the checks below can tell a page left standing
        // from one built again with the same content.
        const CENFPage* firstPage = f.part->GetPage(0);
        const CENFPage* lastPage = f.part->GetPage(13);

        CSystem* bar = f.manager->GetSystemRef(100);
        bar->Resize(nullptr, c.width);
        f.part->RearrangePagesAfterEdit(bar);
        // The results are copied here because the full rebuild further down replaces the pages
        // they are read from.
        const Lines local = f.LinesOf();
        const std::vector<int> localPages = f.LinesPerPage();
        std::vector<int> localWidths;
        for (int b = 0; b < 200; ++b)
            localWidths.push_back(f.manager->GetSystemRef(static_cast<size_t>(b))->GetCurrentWidth());
        EXPECT_EQ(f.part->GetPage(0), firstPage);
        for (int p = 0; p < f.part->GetNumberOfPages(); ++p)
            EXPECT_EQ(f.part->GetPage(p)->GetIndex(), p);
        EXPECT_EQ(c.breaksKept, local == before);
        if (c.breaksKept) {
            EXPECT_EQ(f.part->GetPage(13), lastPage);
        }

        // The full rebuild serves as the reference. Shown widths are compared along with the
        // breaks, since a line can hold the right bars and still be stretched wrongly.
        f.part->RearrangePages(false);
        EXPECT_EQ(local, f.LinesOf());
        EXPECT_EQ(localPages, f.LinesPerPage());
        for (int b = 0; b < 200; ++b)
            EXPECT_EQ(localWidths[static_cast<size_t>(b)],
                      f.manager->GetSystemRef(static_cast<size_t>(b))->GetCurrentWidth())
                << b;
    }
    // A bar on no page leaves the whole rebuild to the builder.
    LayoutFixture f(3, 400);
    // No pages have been built yet, so the bar is found on none. The call still ends with a
    // complete layout: two bars of 400 on the first line and the third on its own.
    f.part->RearrangePagesAfterEdit(f.manager->GetSystemRef(1));
    EXPECT_EQ(f.LinesOf(), (Lines{{0, 1}, {2}}));
}
} // namespace page_layout_test
