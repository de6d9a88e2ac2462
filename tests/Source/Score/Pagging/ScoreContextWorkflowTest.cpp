// The editing context's whole-score commands, with the dialogs answered by their double: Format Score (the values
// it opens with, the unit, the optimal scale, the lengths it applies and refuses, Fit to page), the score header
// (which text styles hold the fonts), empty pages and Zivad Erido (the key basis and the launch preference). Each
// result is one undo step that undoes to the bytes before.
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Operations/Operation.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/DrumSet.h"
#include "Source/Score/ETextStyleMgr.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/PageInfo.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDialogsDouble.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace score_context_workflow_test {

using namespace nv;
using nvtest::Bytes;

// Used both to create the hidden setting and to read it back. True means launch, the opposite of
// the box in the dialog, which says not to.
constexpr unsigned kLaunchUnify = 530;

// The application's settings these commands read: the length unit and the launch-after-recognition preference.
class WorkflowSettings : public IPropertiesOwner {
public:
    // The settings in force are remembered before the body replaces them. Item 48 picks the unit,
    // 0 for inches and 1 for centimetres; the launch preference goes among the hidden items.
    WorkflowSettings(int metric, bool launch) : m_pOld(CGProperties::getInstance()) {
        InitializeProperties(false);
        CreateItem_int(48, false, metric);
        InitializeHiddenProperties(false);
        CreateItem_bool(kLaunchUnify, false, launch);
        CGProperties::getInstance() = this;
    }
    // Puts back what was there before, so the object works as a scope. The tests declare it ahead
    // of the document, which keeps the settings in place until the document is gone.
    ~WorkflowSettings() override { CGProperties::getInstance() = m_pOld; }
    // A copy would restore the old settings when it dies, while the original still counts on being
    // installed.
    WorkflowSettings(const WorkflowSettings&) = delete;
    WorkflowSettings& operator=(const WorkflowSettings&) = delete;

private:
    IPropertiesOwner* m_pOld;
};

// A view that counts the Fit to Page requests the context hands it.
class FitCountingView : public nvtest::CQuietScoreView {
public:
    // Counts without touching the score, so a test can tell that the context handed the work over
    // and recorded no step itself.
    void FitToPage() override { ++fits; }
    int fits = 0;
};

// A laid-out score whose document records its busy marks.
struct WorkflowDocument : nvtest::CAtomTestDocument {
    // Most tests need only rows and bars; the layout version is for those that also want such
    // things as clef changes.
    explicit WorkflowDocument(int rows = 2, int bars = 12) : WorkflowDocument(nvtest::CMusicLayout{rows, bars}) {}
    explicit WorkflowDocument(const nvtest::CMusicLayout& layout) {
        nvtest::EnsureApplication();
        CEMFPalettes::GetInstance()->Reset();
        nvtest::BuildMusicScore(m_score, layout);
        m_score.RearrangePages(nullptr);
        // The document's own operator is handed over, so whatever a command records ends up in
        // m_undo, where the tests count and undo it.
        context = std::make_unique<CScoreContext>(&m_score, &m_operator, &view);
        context->SetZoom(100);
        context->CheckLayout();
    }

    bool IsDuringOperation() const override { return m_bBusy; }
    // The history is kept besides the current state: {true, false} shows that a command marked the
    // document busy once and cleared the mark when done.
    void SetDuringOperation(bool on) override {
        m_bBusy = on;
        busyMarks.push_back(on);
    }
    CPart* Part() { return m_score.GetPart(0); }
    // In the manager a system is one bar across all rows and a staff is one row across all bars.
    // So GetSystemRef(bar)->GetMeasureRef(row) and GetStaffRef(row)->GetMeasureRef(bar) lead to
    // measures from either side, and GetNumOfSystems counts bars.
    CSystemManager* Bars() { return Part()->GetSystemManager(); }
    // Bars per laid-out line over the part's pages.
    std::vector<int> LineLengths() {
        // Mind the names: a page's GetNumOfSystems counts its lines, while a line's
        // GetNumOfSystems counts the bars on it. Twelve bars in lines of two give {2, 2, 2, 2, 2,
        // 2}.
        std::vector<int> lengths;
        for (int p = 0; p < Part()->GetNumberOfPages(); ++p)
            if (CENFPage* page = Part()->GetPage(p))
                for (int l = 0; l < page->GetNumOfSystems(); ++l)
                    lengths.push_back(page->GetSystem(l)->GetNumOfSystems());
        return lengths;
    }
    // The last step: there is one, it has the name, and undone the score has the bytes it had before.
    ::testing::AssertionResult OneStepUndoingTo(unsigned name, int stepsBefore, const Bytes& before) {
        // The count comes first because it also proves that there is a last operation to ask for
        // its name.
        if (m_undo.GetUndoStackLength() != stepsBefore + 1)
            return ::testing::AssertionFailure() << "steps: " << m_undo.GetUndoStackLength();
        if (m_undo.GetLastOperation()->GetStringID() != name)
            return ::testing::AssertionFailure() << "name " << m_undo.GetLastOperation()->GetStringID();
        // This really undoes the step, so a test has to check the command's result before calling
        // here; afterwards the stack is back at stepsBefore.
        if (!m_undo.Undo())
            return ::testing::AssertionFailure() << "undo failed";
        // The pages are laid out again before the bytes are taken, so that the saved layout
        // matches the one in the earlier bytes.
        m_score.RearrangePages(nullptr);
        if (nvtest::SaveScoreBytes(m_score) != before)
            return ::testing::AssertionFailure() << nvtest::DescribeDifference(before, nvtest::SaveScoreBytes(m_score));
        return ::testing::AssertionSuccess();
    }

    bool m_bBusy = false;
    std::vector<bool> busyMarks;
    FitCountingView view;
    // Declared last and so destroyed first, while the view, the operator and the score it was
    // given still exist.
    std::unique_ptr<CScoreContext> context;
};

// ---- Format Score

TEST(ScoreContextWorkflowTest, FormatScoreOpensWithTheCurrentLineInTheChosenUnitAndTheOptimalScale) {
    for (int metric : {0, 1}) {
        WorkflowSettings settings(metric, true);
        WorkflowDocument doc;
        nvtest::CScoreDialogsDouble dialogs;
        // Cancel lets the test look at the values the dialog opened with and leaves the score as
        // it was.
        dialogs.formatResult = IDCANCEL;
        // The default page: Letter with half-inch margins, an inside area of 7.5 x 10 in.
        CENFPage* page = doc.Part()->GetFirstPage();
        // An inch is 9144 layout units: 7.5 x 9144 = 68580 across and 10 x 9144 = 91440 down.
        ASSERT_EQ(page->GetInsideWidth(), 68580);
        ASSERT_EQ(page->GetInsideHeight(), 91440);
        doc.context->FormatScore(false);
        ASSERT_EQ(dialogs.formatAsked, 1);
        EXPECT_FALSE(dialogs.formatAuto);
        const CFormatScoreValues& given = dialogs.givenFormat;
        // The width allows 99.7 percent and the height exactly 100. The smaller one wins and is
        // cut, not rounded, to 99.
        EXPECT_EQ(given.m_nOptimalScale, 99) << "6840000 / 68580, less than 9144000 / 91440";
        EXPECT_TRUE(given.m_bHasOptimalScale);
        EXPECT_EQ(given.m_nMeasures, page->GetSystem(0)->GetNumOfSystems());
        EXPECT_EQ(given.m_strUnit, CString(metric ? "cm" : "inches"));
        // Layout units per centimetre and per inch; 3600 x 2.54 = 9144, so both describe the same
        // length.
        const double factor = metric ? 3600.0 : 9144.0;
        const CENFSystem* line = page->GetSystem(0);
        // Lengths are shown rounded to three decimals: 4442 units are 1.23388... cm and would open
        // as 1.234.
        EXPECT_DOUBLE_EQ(given.m_dBetweenSystems,
                         std::floor(line->GetSystemDistance() / factor * 1000.0 + 0.5) / 1000.0);
        EXPECT_DOUBLE_EQ(given.m_dOverStaff,
                         std::floor(line->GetStaff(0)->GetTopDistance() / factor * 1000.0 + 0.5) / 1000.0);
        EXPECT_DOUBLE_EQ(given.m_dIndent, std::floor(line->GetLeftIndent() / factor * 1000.0 + 0.5) / 1000.0);
        // The sum is 0 when none of the five boxes is ticked, so pressing OK at once asks for no
        // particular change.
        EXPECT_EQ(given.m_bScale + given.m_bMeasures + given.m_bIndents + given.m_bSpacing + given.m_bPunctuation, 0);
        EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0) << "Cancel records nothing";
        // Cancel returns before the document is marked busy, not just before a step is recorded.
        EXPECT_TRUE(doc.busyMarks.empty());
    }
}

TEST(ScoreContextWorkflowTest, PagesWithoutRoomInsideTheirMarginsHaveNoOptimalScale) {
    WorkflowSettings settings(0, true);
    WorkflowDocument doc;
    // This is a copy: the edits below reach the part only through SetPageTemplates.
    CPageInfoManager templates = doc.Part()->GetPageTemplates();
    CPageInfo full = templates.GetPageAtPosition(CPageInfoManager::ppCentered);
    // Two margins of half the width leave an inside width of 0, by which no scale can be computed.
    full.m_nLeftMargin = full.m_nRightMargin = full.m_nWidth / 2;
    templates.SetPageAtPosition(CPageInfoManager::ppCentered, full);
    // An operator with nothing but the ID generator: what goes through it changes the score
    // without adding a step to the document's undo list.
    CScoreOperator direct{nullptr, nullptr, &doc.m_IDGen};
    doc.Part()->SetPageTemplates(&direct, templates, true, nullptr);
    doc.m_score.RearrangePages(nullptr);
    doc.context->CheckLayout();
    const CFormatScoreValues values = doc.context->MakeFormatScoreValues();
    EXPECT_FALSE(values.m_bHasOptimalScale);
    // The scale falls back to 100, that is no change, and the flag tells the dialog not to offer
    // it as optimal.
    EXPECT_EQ(values.m_nOptimalScale, 100);
}

TEST(ScoreContextWorkflowTest, CentimetresAreAppliedAsWholeLayoutUnitsInOneStep) {
    WorkflowSettings settings(1, true);
    WorkflowDocument doc;
    // Set without a recorded step. The command has to clear it, and its undo has to bring it back,
    // which the last line of the test checks.
    doc.m_score.SetScoreParamDirect(CScore::spPageImageSync, 1);
    nvtest::CScoreDialogsDouble dialogs;
    dialogs.answerFormat = [](CFormatScoreValues& v) {
        v.m_bSpacing = 1;
        v.m_dBetweenSystems = 1.234;
        v.m_dOverStaff = 0.5;
        v.m_dBelowStaff = 0.25;
        v.m_bIndents = 1;
        v.m_dIndent = 2.0;
    };
    const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
    doc.context->FormatScore(false);
    CSystem* first = doc.Bars()->GetSystemRef(0);
    CSystem* last = doc.Bars()->GetSystemRef(static_cast<size_t>(doc.Bars()->GetNumOfSystems() - 1));
    EXPECT_EQ(first->GetFavouriteSystemParam(CSystem::spSystemDistance), 4442) << "trunc(1.234 x 3600)";
    // The last bar is checked too, because the spacing must reach the whole part and not just the
    // current line.
    EXPECT_EQ(last->GetFavouriteSystemParam(CSystem::spSystemDistance), 4442);
    // 0.5 x 3600 = 1800 above the top row, and below it 0.25 x 3600 = 900 under the second row.
    EXPECT_EQ(first->GetMeasureRef(0)->GetFavouriteMeasureParam(CMeasure::mpDistanceAbove), 1800);
    EXPECT_EQ(last->GetMeasureRef(1)->GetFavouriteMeasureParam(CMeasure::mpDistanceBelow), 900);
    // 2.0 x 3600 = 7200, stored on the first bar of the part because that bar opens the first
    // line.
    EXPECT_EQ(first->GetFavouriteSystemParam(CSystem::spLeftIdent), 7200);
    EXPECT_EQ(last->GetFavouriteSystemParam(CSystem::spLeftIdent), 0) << "only the first line is indented";
    EXPECT_EQ(doc.m_score.GetScoreParam(CScore::spPageImageSync), 0);
    EXPECT_EQ(doc.busyMarks, (std::vector<bool>{true, false}));
    // The command must leave the updating of the actions switched on, or the menus and buttons
    // would stay as they were.
    EXPECT_TRUE(NVQtActionManager::Get()->m_bUpdateEnabled);
    EXPECT_TRUE(doc.OneStepUndoingTo(44166, 0, before));
    EXPECT_EQ(doc.m_score.GetScoreParam(CScore::spPageImageSync), 1);
}

TEST(ScoreContextWorkflowTest, LengthsWithoutALayoutValueAreRefusedBeforeAnythingChanges) {
    const double huge = 1e6; // 9.1 x 10^9 layout units
    // Both directions out of range, infinity and NaN. NaN needs its own care, since a comparison
    // with it is false whichever way a range test is written.
    const double cases[] = {huge, -huge, std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
    for (double length : cases) {
        for (bool spacing : {false, true}) {
            WorkflowSettings settings(0, true);
            WorkflowDocument doc;
            nvtest::CScoreDialogsDouble dialogs;
            dialogs.answerFormat = [&](CFormatScoreValues& v) {
                (spacing ? v.m_bSpacing : v.m_bIndents) = 1;
                (spacing ? v.m_dBelowStaff : v.m_dIndent) = length;
                // A valid scale goes along with the bad length. If the lengths were checked only
                // once the scaling had begun, a step would show up on the undo stack.
                v.m_bScale = 1;
                v.m_nScale = 50;
            };
            doc.context->FormatScore(false);
            EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0) << length << (spacing ? " spacing" : " indent");
        }
        // The same lengths go straight to the conversion, which reports failure through its return
        // value and not through units.
        int units = 0;
        EXPECT_FALSE(CScoreContext::FormatScoreLength(length, 9144, units)) << length;
    }
    // The edge of the int range, in inches.
    int units = 0;
    // 234851 x 9144 = 2147477544 still fits below the int limit of 2147483647. One inch more gives
    // 2147486688 and must be refused.
    EXPECT_TRUE(CScoreContext::FormatScoreLength(234851.0, 9144, units));
    EXPECT_EQ(units, 234851 * 9144);
    EXPECT_FALSE(CScoreContext::FormatScoreLength(234852.0, 9144, units));
    // A negative length is no error in itself as long as it fits: -1.5 x 3600 = -5400.
    EXPECT_TRUE(CScoreContext::FormatScoreLength(-1.5, 3600, units));
    EXPECT_EQ(units, -5400);
}

TEST(ScoreContextWorkflowTest, EveryBoxOffStillMakesOneFormatStepAndCancelNone) {
    WorkflowSettings settings(0, true);
    {
        // Something the step must clear, so that it is recorded.
        WorkflowDocument doc;
        doc.m_score.SetScoreParamDirect(CScore::spPageImageSync, 1);
        // No answer is set, so the values come back as they were given, with no box ticked.
        nvtest::CScoreDialogsDouble dialogs;
        const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
        doc.context->FormatScore(false);
        EXPECT_TRUE(doc.OneStepUndoingTo(44166, 0, before));
    }
    WorkflowDocument doc;
    nvtest::CScoreDialogsDouble dialogs;
    dialogs.formatResult = IDCANCEL;
    // The box is ticked and the dialog then cancelled, so a command that looked at the values
    // before the result would scale the score.
    dialogs.answerFormat = [](CFormatScoreValues& v) { v.m_bScale = 1; };
    doc.context->FormatScore(false);
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0);
    EXPECT_EQ(doc.view.fits, 0);
}

TEST(ScoreContextWorkflowTest, MeasuresPerSystemGiveEveryLineThatManyBarsAndUndoGivesTheLinesBack) {
    WorkflowSettings settings(0, true);
    WorkflowDocument doc(2, 12);
    const std::vector<int> linesBefore = doc.LineLengths();
    // Twelve bars at two per line make six lines. The built layout must not look like that
    // already, or the test would prove nothing.
    ASSERT_NE(linesBefore, (std::vector<int>(6, 2)));
    nvtest::CScoreDialogsDouble dialogs;
    dialogs.answerFormat = [](CFormatScoreValues& v) {
        v.m_bMeasures = 1;
        v.m_nMeasures = 2;
    };
    const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
    doc.context->FormatScore(false);
    EXPECT_EQ(doc.LineLengths(), (std::vector<int>(6, 2)));
    EXPECT_TRUE(doc.OneStepUndoingTo(44166, 0, before));
    // OneStepUndoingTo has undone the step and laid the pages out again, so the old line breaks
    // can be compared directly.
    EXPECT_EQ(doc.LineLengths(), linesBefore);
}

// Lines on pages of two widths (left and right pages of other margins): every line still gets two bars of half its
// own bar area, as if each line had been sized after the layout of the ones before.
TEST(ScoreContextWorkflowTest, MeasuresPerSystemFillLinesOfPagesOfDifferentWidths) {
    WorkflowSettings settings(0, true);
    // Sixty bars give thirty lines of two, enough to spread over several pages and so over both
    // widths.
    WorkflowDocument doc(2, 60);
    CPageInfoManager templates = doc.Part()->GetPageTemplates();
    CPageInfo left = templates.GetPageAtPosition(CPageInfoManager::ppCentered);
    CPageInfo right = left;
    // The right page starts as a copy of the left one and loses 20000 units of its inside width to
    // the margin.
    right.m_nLeftMargin += 20000;
    templates.SetPageAtPosition(CPageInfoManager::ppLeft, left);
    templates.SetPageAtPosition(CPageInfoManager::ppRight, right);
    templates.SetLayoutType(3);
    CScoreOperator direct{nullptr, nullptr, &doc.m_IDGen};
    // The templates are in place before the command runs, and through the operator without an undo
    // list they do not count as one of its steps.
    doc.Part()->SetPageTemplates(&direct, templates, false, nullptr);
    doc.m_score.RearrangePages(nullptr);
    doc.context->CheckLayout();
    ASSERT_GE(doc.Part()->GetNumberOfPages(), 2);
    nvtest::CScoreDialogsDouble dialogs;
    dialogs.answerFormat = [](CFormatScoreValues& v) {
        v.m_bMeasures = 1;
        v.m_nMeasures = 2;
    };
    doc.context->FormatScore(false);
    ASSERT_GE(doc.Part()->GetNumberOfPages(), 3);
    std::vector<int> widths;
    for (int p = 0; p < doc.Part()->GetNumberOfPages(); ++p) {
        const CENFPage* page = doc.Part()->GetPage(p);
        for (int l = 0; l < page->GetNumOfSystems(); ++l) {
            const CENFSystem* line = page->GetSystem(l);
            ASSERT_EQ(line->GetNumOfSystems(), 2) << "page " << p << " line " << l;
            // Half of the line's own bar area, in whole units. A width computed once from the
            // first page would fail on the lines of the other kind of page.
            EXPECT_EQ(line->GetFirstSystem()->GetFavouriteWidth(), line->GetBarAreaWidth() / 2)
                << "page " << p << " line " << l;
        }
        widths.push_back(page->GetInsideWidth());
    }
    // Guards the fixture: with equal widths the loop above would pass even if the lines were all
    // sized alike.
    EXPECT_NE(widths[0], widths[1]) << "the pages differ";
}

TEST(ScoreContextWorkflowTest, FitToPageHandsOverToTheViewAndTheUnshownRunOnlyScales) {
    WorkflowSettings settings(0, true);
    {
        WorkflowDocument doc;
        nvtest::CScoreDialogsDouble dialogs;
        // 10 is the result with which the dialogs report their Fit to Page button, neither OK nor
        // Cancel.
        dialogs.formatResult = 10;
        doc.context->FormatScore(false);
        EXPECT_EQ(doc.view.fits, 1);
        EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0) << "the view's Fit to Page does the work";
    }
    // The page setup's own Fit to Page button goes the same way.
    {
        WorkflowDocument doc;
        nvtest::CScoreDialogsDouble dialogs;
        dialogs.pageSetupResult = 10;
        EXPECT_TRUE(doc.context->PageSettings(false));
        EXPECT_EQ(doc.view.fits, 1);
    }
    WorkflowDocument doc;
    nvtest::CScoreDialogsDouble dialogs;
    const std::vector<int> lines = doc.LineLengths();
    // The values the command will scale are read first, since there is nothing to compare with
    // afterwards.
    const int distance = doc.Bars()->GetSystemRef(0)->GetFavouriteSystemParam(CSystem::spSystemDistance);
    const int width = doc.Bars()->GetSystemRef(0)->GetFavouriteWidth();
    const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
    // True runs the dialog without showing it and takes the optimal scale it was given, 99 here,
    // while the view's Fit to Page is not asked again.
    doc.context->FormatScore(true);
    EXPECT_TRUE(dialogs.formatAuto);
    EXPECT_EQ(doc.view.fits, 0);
    // Multiplied before dividing, in whole numbers: 5000 would give 4950, whereas 99 / 100 on its
    // own would be 0.
    EXPECT_EQ(doc.Bars()->GetSystemRef(0)->GetFavouriteSystemParam(CSystem::spSystemDistance), distance * 99 / 100)
        << "scaled to 99 %";
    EXPECT_EQ(doc.Bars()->GetSystemRef(0)->GetFavouriteWidth(), width * 99 / 100);
    // The undo also empties the stack and restores the lines, which the last two checks of the
    // test build on.
    EXPECT_TRUE(doc.OneStepUndoingTo(44166, 0, before));
    // An unshown dialog that could not be made changes nothing.
    dialogs.formatAutoResult = 0;
    doc.context->FormatScore(true);
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0);
    EXPECT_EQ(doc.LineLengths(), lines);
}

// ---- Score header

TEST(ScoreContextWorkflowTest, HeaderFontsComeFromAndGoToTheStylesThatHoldThem) {
    // The title's font is in style 2 and the composer's in style 3, and a style that does not
    // exist is replaced by style 0. With three styles, 0 to 2, the composer falls back; with two
    // styles both do and share style 0.
    const struct {
        int styles;
        int title;
        int composer;
    } cases[] = {{6, 2, 3}, {4, 2, 3}, {3, 2, 0}, {2, 0, 0}};
    for (const auto& c : cases) {
        WorkflowDocument doc;
        CETextStyleMgr& styles = doc.m_score.GetTextStyles();
        styles.SetSize(c.styles);
        for (int i = 0; i < c.styles; ++i) {
            // A height and colour of its own for each style tells which one a value was read from:
            // -102 can only come from style 2.
            styles.ElementAt(i).lfHeight = -100 - i;
            styles.ElementAt(i).colour = 0x100u + static_cast<unsigned>(i);
        }
        doc.m_score.SetTitle("Old title");
        doc.m_score.SetComposer("Old composer");
        // The title starts shown and the composer hidden. The answer below swaps them, so both
        // flags have to change.
        doc.Part()->SetParamDirect(CPart::ppTitleShown, 1);
        doc.Part()->SetParamDirect(CPart::ppComposerShown, 0);
        nvtest::CScoreDialogsDouble dialogs;
        dialogs.answerHeader = [](CScoreHeaderValues& v) {
            v.m_strTitle = "Fandango";
            v.m_strComposer = "Anon.";
            v.m_strPartName = "Guitar";
            v.m_bTitle = 0;
            v.m_bComposer = 1;
            v.m_bPartName = 0;
            v.m_lfTitle.lfHeight = -40;
            v.m_crTitle = 0x0000FF;
            v.m_lfComposer.lfHeight = -30;
            std::strcpy(v.m_lfComposer.lfFaceName, "Liberation Serif");
            v.m_crComposer = 0x00FF00;
        };
        const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
        doc.context->EditScoreHeader();
        // These are the values as the dialog got them, kept apart from what answerHeader makes of
        // them.
        const CScoreHeaderValues& given = dialogs.givenHeader;
        EXPECT_EQ(given.m_strTitle, CString("Old title"));
        EXPECT_EQ(given.m_strComposer, CString("Old composer"));
        EXPECT_EQ(given.m_bTitle, 1);
        EXPECT_EQ(given.m_bComposer, 0);
        EXPECT_EQ(given.m_bPartName, 1);
        EXPECT_EQ(given.m_lfTitle.lfHeight, -100 - c.title) << c.styles;
        EXPECT_EQ(given.m_crTitle, 0x100u + static_cast<unsigned>(c.title));
        EXPECT_EQ(given.m_lfComposer.lfHeight, -100 - c.composer) << c.styles;

        EXPECT_EQ(doc.m_score.GetTitle(), CString("Fandango"));
        EXPECT_EQ(doc.m_score.GetComposer(), CString("Anon."));
        EXPECT_EQ(doc.Part()->GetName(), CString("Guitar"));
        EXPECT_EQ(doc.Part()->GetParam(CPart::ppTitleShown), 0);
        EXPECT_EQ(doc.Part()->GetParam(CPart::ppComposerShown), 1);
        const CETextStyleMgr& after = doc.m_score.GetTextStyles();
        // Where both share a style the composer's font is the one kept.
        if (c.title != c.composer) {
            EXPECT_EQ(after.GetAt(c.title).lfHeight, -40);
            EXPECT_EQ(after.GetAt(c.title).colour, 0x0000FFu);
        }
        // With two styles both fonts go to style 0, and -30 must win over the title's -40, so the
        // composer's font has to be written last.
        EXPECT_EQ(after.GetAt(c.composer).lfHeight, -30) << c.styles;
        EXPECT_STREQ(after.GetAt(c.composer).lfFaceName, "Liberation Serif");
        EXPECT_EQ(after.GetAt(c.composer).colour, 0x00FF00u);
        // Style 1 exists in all four cases and holds neither font, so it must still have its
        // height of -100 - 1.
        EXPECT_EQ(after.GetAt(1).lfHeight, -101) << "other styles keep theirs";
        // The texts, the shown flags and the fonts all have to come back with one undo, since they
        // make up a single step.
        EXPECT_TRUE(doc.OneStepUndoingTo(44103, 0, before)) << c.styles;
    }
}

TEST(ScoreContextWorkflowTest, HeaderCancelChangesNothing) {
    WorkflowDocument doc;
    nvtest::CScoreDialogsDouble dialogs;
    dialogs.result = IDCANCEL;
    // The double changes the values even though it answers Cancel, so the command must throw them
    // away and not just skip the step.
    dialogs.answerHeader = [](CScoreHeaderValues& v) { v.m_strTitle = "Typed, then cancelled"; };
    const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
    doc.context->EditScoreHeader();
    EXPECT_EQ(dialogs.headerAsked, 1);
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0);
    EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), before);
}

// ---- Empty pages

TEST(ScoreContextWorkflowTest, EmptyPagesOpenWithThePageAndLineAndAppendWhatWasChosen) {
    // Bars added are lines times bars per line, with at least one bar in a line: 2 x 3 = 6, 0 x 4
    // = 0, and 3 x 0 counts as 3 x 1 = 3.
    const struct {
        int systems;
        int measures;
        int result;
        int barsAdded;
    } cases[] = {
        {2, 3, IDOK, 6},
        {0, 4, IDOK, 0},     // no lines
        {3, 0, IDOK, 3},     // lines of one bar
        {2, 3, IDCANCEL, 0}, // nothing, not even a step
    };
    for (const auto& c : cases) {
        // Full lines only: bars appended after a short last line would fill it up first.
        WorkflowDocument doc(1, 12);
        // Equal first and last lines are taken as the sign that the last line is full.
        ASSERT_EQ(doc.LineLengths().front(), doc.LineLengths().back());
        nvtest::CScoreDialogsDouble dialogs;
        dialogs.result = c.result;
        dialogs.answerSystems = c.systems;
        dialogs.answerMeasures = c.measures;
        CENFPage* page = doc.Part()->GetFirstPage();
        const int pageLines = page->GetNumOfSystems();
        const int lineBars = page->GetSystem(0)->GetNumOfSystems();
        const int bars = doc.Bars()->GetNumOfSystems();
        const int lines = static_cast<int>(doc.LineLengths().size());
        const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
        doc.context->AddEmptyPages();
        EXPECT_EQ(dialogs.givenSystems, pageLines);
        EXPECT_EQ(dialogs.givenMeasures, lineBars);
        EXPECT_EQ(doc.Bars()->GetNumOfSystems(), bars + c.barsAdded) << c.systems << " x " << c.measures;
        // OK with no lines counts the same as Cancel here: no bars, and no empty step left in the
        // undo list.
        if (c.barsAdded == 0) {
            EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0);
            continue;
        }
        const std::vector<int> after = doc.LineLengths();
        // The new bars must form lines of their own, exactly as many as were asked for, without
        // moving the lines before them.
        ASSERT_EQ(static_cast<int>(after.size()), lines + c.systems);
        // For 3 lines of 0 bars the last line holds max(0, 1) = 1 bar.
        EXPECT_EQ(after.back(), std::max(c.measures, 1)) << ::testing::PrintToString(after);
        EXPECT_TRUE(doc.OneStepUndoingTo(44165, 0, before));
    }
}

// ---- Zivad Erido

TEST(ScoreContextWorkflowTest, KeySignaturesOfLargeScoresAreJudgedByTheFirstMeasure) {
    // The limit lies between five and six staves: up to five the key is not taken from the first
    // measure, from six on it is.
    const struct {
        int staves;
        int fromFirstMeasure;
    } cases[] = {{1, 0}, {5, 0}, {6, 1}, {8, 1}};
    for (const auto& c : cases) {
        WorkflowSettings settings(0, true);
        // The largest part decides, whichever part is current.
        WorkflowDocument doc(1, 2);
        // This adds a second part with the wanted number of staves, beside the one-row part made
        // by the document.
        nvtest::BuildMusicScore(doc.m_score, c.staves, 2);
        doc.m_score.RearrangePages(nullptr);
        nvtest::CScoreDialogsDouble dialogs;
        dialogs.result = IDCANCEL;
        doc.context->UnifyScore();
        EXPECT_EQ(dialogs.givenUnify.keysFromFirstMeasure, c.fromFirstMeasure) << c.staves;
        EXPECT_EQ(dialogs.givenUnify.keySignatures, 1);
        // Key signatures are the one option ticked when the dialog opens; a sum of 0 shows the
        // other three to be off.
        EXPECT_EQ(dialogs.givenUnify.timeSignatures + dialogs.givenUnify.clefs + dialogs.givenUnify.spacing, 0);
        EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0);
    }
}

TEST(ScoreContextWorkflowTest, ZivadEridoWithEveryOptionOffStillDropsRepeatedKeySignaturesInOneStep) {
    WorkflowSettings settings(0, true);
    WorkflowDocument doc(1, 4);
    CScoreOperator direct{nullptr, nullptr, &doc.m_IDGen};
    CMeasure* second = doc.Bars()->GetSystemRef(1)->GetMeasureRef(0);
    CMeasure* first = doc.Bars()->GetSystemRef(0)->GetMeasureRef(0);
    // The second bar gets a key signature of its own, set on the next lines to the same count and
    // kind as the first bar's, so it repeats what is already in force.
    CKeySignatureChunk* repeated = CKeySignatureChunk::InsertKeySignature(&direct, doc.m_IDGen.GetNewID(), second);
    ASSERT_NE(repeated, nullptr);
    repeated->Set(&direct, first->GetKeySignature()->GetCount(), first->GetKeySignature()->GetKind(), true);
    // Brings the key that each bar refers to up to date after the insertion. The check that
    // follows shows the second bar now has a chunk other than the first one's.
    doc.Bars()->GetStaffRef(0)->CheckKeySignatures();
    ASSERT_NE(first->GetKeySignature(), second->GetKeySignature());
    doc.m_score.RearrangePages(nullptr);
    doc.context->CheckLayout();
    nvtest::CScoreDialogsDouble dialogs;
    // Replaces the whole set, including the key signature option that the dialog opens with, by
    // freshly initialised options.
    dialogs.answerUnify = [](int&, CPart::UnifyScoreOptions& o) { o = CPart::UnifyScoreOptions{}; };
    const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
    doc.context->UnifyScore();
    // The pointers are compared, not the keys: with the repeat gone, the second bar refers to the
    // first bar's own chunk.
    EXPECT_EQ(first->GetKeySignature(), second->GetKeySignature());
    EXPECT_EQ(doc.busyMarks, (std::vector<bool>{true, false}));
    EXPECT_TRUE(doc.OneStepUndoingTo(44157, 0, before));
}

TEST(ScoreContextWorkflowTest, UnifiedClefsFollowTheFirstMeasureOfEveryRowInOneStep) {
    WorkflowSettings settings(0, true);
    nvtest::CMusicLayout layout;
    layout.rows = 2;
    layout.bars = 24;
    // A new clef every 4 bars gives the command something to even out over the 24 bars.
    layout.clefChangeEvery = 4;
    WorkflowDocument doc(layout);
    CSystemManager* bars = doc.Bars();
    auto clefAt = [&](int bar, int row) {
        // A bar may have no clef at its beginning; the default value then stands in, so two such
        // bars compare as equal.
        const CClefChunk* clef = bars->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(row)->GetBeginingClef();
        return clef ? clef->GetClefType() : ClefType{};
    };
    bool changes = false;
    // Starts at bar 1, since bar 0 is what the others are compared with.
    for (int b = 1; b < bars->GetNumOfSystems(); ++b)
        changes = changes || clefAt(b, 0) != clefAt(0, 0) || clefAt(b, 1) != clefAt(0, 1);
    ASSERT_TRUE(changes) << "the fixture changes clefs along its rows";
    nvtest::CScoreDialogsDouble dialogs;
    dialogs.answerUnify = [](int&, CPart::UnifyScoreOptions& o) {
        o = CPart::UnifyScoreOptions{};
        // Clefs are the only option on. In mode 1 each row takes the clef of its own first
        // measure, so the two rows may still differ from each other.
        o.clefs = 1;
        o.clefMode = 1;
    };
    const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
    doc.context->UnifyScore();
    for (int b = 0; b < bars->GetNumOfSystems(); ++b)
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(clefAt(b, r), clefAt(0, r)) << "bar " << b << " row " << r;
    EXPECT_TRUE(doc.OneStepUndoingTo(44157, 0, before));
}

TEST(ScoreContextWorkflowTest, TheLaunchPreferenceIsStoredWhicheverButtonClosedTheDialog) {
    // The box says not to launch, so ticking it (1) stores false and clearing it (0) stores true.
    // The first case shows that a tick is kept even when the dialog is cancelled.
    const struct {
        bool stored;
        int clicked; // -1: the box untouched
        int result;
        bool expected;
    } cases[] = {
        {true, 1, IDCANCEL, false}, {true, -1, IDCANCEL, true}, {false, -1, IDOK, false},
        {false, 0, IDOK, true},     {true, -1, IDOK, true},
    };
    for (const auto& c : cases) {
        WorkflowSettings settings(0, c.stored);
        WorkflowDocument doc(1, 2);
        nvtest::CScoreDialogsDouble dialogs;
        dialogs.result = c.result;
        dialogs.answerUnify = [&](int& dontLaunch, CPart::UnifyScoreOptions&) {
            // At -1 the value stays as the dialog received it, and storing it must then give the
            // same preference as before.
            if (c.clicked >= 0)
                dontLaunch = c.clicked;
        };
        doc.context->UnifyScore();
        // The dialog gets the opposite of the setting: launch stored as true opens with the box
        // clear.
        EXPECT_EQ(dialogs.givenDontLaunch, c.stored ? 0 : 1);
        EXPECT_EQ(CGProperties::getInstance()->GetHiddenPropertyValue_bool(kLaunchUnify), c.expected)
            << c.stored << " " << c.clicked << " " << c.result;
    }
}

// Without the user interface's dialogs none of the commands asks or changes anything.
TEST(ScoreContextWorkflowTest, WithoutTheDialogsNothingHappens) {
    WorkflowSettings settings(0, true);
    // No dialogs double is created in this test, which is what leaves the commands without dialogs
    // to ask.
    WorkflowDocument doc;
    const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
    doc.context->FormatScore(false);
    // The unshown run needs the dialogs as well, so it must not scale the score on its own.
    doc.context->FormatScore(true);
    doc.context->EditScoreHeader();
    doc.context->AddEmptyPages();
    doc.context->UnifyScore();
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0);
    EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), before);
}

// ---- Percussion map

TEST(ScoreContextWorkflowTest, PercussionMapGoesToEveryPercussionStaffOneStepEach) {
    // Three rows leave one between the two percussion staves made below, to show that the map
    // skips a staff of another kind.
    WorkflowDocument doc(3, 6);
    nvtest::CScoreDialogsDouble dialogs;
    // Without a percussion staff the dialog never opens.
    doc.context->MasterPercussionMap();
    EXPECT_EQ(dialogs.drumSetAsked, 0);

    CStaff* first = doc.Bars()->GetStaffRef(0);
    CStaff* other = doc.Bars()->GetStaffRef(2);
    // Both conversions and the change of lines go into one step, made ahead of the baseline so
    // that they do not mix with the steps of the command.
    doc.m_operator.BeginOperation(44151);
    first->MakePercussionStaff(&doc.m_operator, nullptr);
    other->MakePercussionStaff(&doc.m_operator, nullptr);
    // The first percussion staff shows two lines: three with the middle one hidden.
    const int offset = first->GetMeasureRef(0)->GetFavouriteMeasureParam(CMeasure::mpLineOffset);
    // INT_MAX as the last bar means to the end of the staff. Bit 1 of the mask hides the middle of
    // the three lines, so the dialog is to be told 2 lines, not 3.
    first->SetNumOfStafflines(&doc.m_operator, 0, INT_MAX, 3, offset, 0b010);
    doc.m_operator.FinishOperation();
    doc.m_score.RearrangePages(nullptr);
    doc.context->CheckLayout();
    const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
    // The fixture's own step is already on the stack, so later counts are taken relative to this.
    const int steps = doc.m_undo.GetUndoStackLength();
    // Copies, because the staves' own maps are about to be replaced.
    const CDrumSet original = first->GetDrumSet();
    const CDrumSet otherOriginal = other->GetDrumSet();

    dialogs.drumSetResult = IDCANCEL;
    doc.context->MasterPercussionMap();
    EXPECT_EQ(dialogs.drumSetAsked, 1);
    EXPECT_EQ(dialogs.givenDrumLines, 2);
    EXPECT_EQ(dialogs.givenDrums, original);
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), steps) << "Cancel changes nothing";

    CDrumSet answer;
    // All entries start at 0 and a single one is changed, which makes the answer differ from an
    // empty table.
    unsigned char table[CDrumSet::kEntries] = {};
    table[12] = 38;
    answer.SetTable(2, table);
    dialogs.drumSetResult = IDOK;
    dialogs.answerDrums = answer;
    // Cleared so that the marks checked below belong to this run alone.
    doc.busyMarks.clear();
    doc.context->MasterPercussionMap();
    EXPECT_EQ(first->GetDrumSet(), answer);
    EXPECT_EQ(other->GetDrumSet(), answer);
    EXPECT_EQ(doc.Bars()->GetStaffRef(1)->GetDrumSet(), CDrumSet()) << "a staff that is not percussion keeps its map";
    // The other staff takes the first one's lines over all its bars.
    for (int bar = 0; bar < other->GetNumOfMeasures(); ++bar) {
        // The full count of 3 is carried over along with the hidden middle line, not the 2 lines
        // that can be seen.
        EXPECT_EQ(other->GetMeasureRef(bar)->GetFavouriteMeasureParam(CMeasure::mpLineCount), 3) << bar;
        EXPECT_EQ(other->GetMeasureRef(bar)->GetFavouriteMeasureParam(CMeasure::mpHiddenLines), 0b010) << bar;
    }
    // The document is marked busy once around the whole run, although two steps come out of it.
    EXPECT_EQ(doc.busyMarks, (std::vector<bool>{true, false}));
    // One step for each of the two percussion staves, so the user can take them back one at a
    // time.
    ASSERT_EQ(doc.m_undo.GetUndoStackLength(), steps + 2);
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44151u);
    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_EQ(other->GetDrumSet(), otherOriginal) << "the last step was the last staff's";
    EXPECT_EQ(first->GetDrumSet(), answer);
    // The second undo reaches the first staff. Together the two must restore maps and lines to the
    // bytes saved before the dialog, while the step that made the staves stays.
    ASSERT_TRUE(doc.m_undo.Undo());
    doc.m_score.RearrangePages(nullptr);
    EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), before);
}

} // namespace score_context_workflow_test
