// Page settings from the editing context: the page setup dialog (here its double) is asked over a copy of the
// current part's templates, and OK or Apply gives its templates to the part, or to every part, as one undo step
// "Page settings" that also ends the synchronisation with the page images, with the document marked busy while
// the work runs. Cancel and Fit to Page change nothing.
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Operations/Operation.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/PageInfo.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDialogsDouble.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace score_context_page_settings_test {

using namespace nv;
using nvtest::Bytes;

// A laid-out score of several parts whose document records each change of its busy mark.
struct PageSettingsDocument : nvtest::CAtomTestDocument {
    explicit PageSettingsDocument(int parts) {
        nvtest::EnsureApplication();
        CEMFPalettes::GetInstance()->Reset();
        for (int p = 0; p < parts; ++p)
            nvtest::BuildMusicScore(m_score, 2, 12);
        m_score.RearrangePages(nullptr);
        context = std::make_unique<CScoreContext>(&m_score, &m_operator, &view);
        context->SetZoom(100);
        context->CheckLayout();
    }

    bool IsDuringOperation() const override { return m_bBusy; }
    void SetDuringOperation(bool on) override {
        m_bBusy = on;
        busyMarks.push_back(on);
    }

    bool m_bBusy = false;
    std::vector<bool> busyMarks;
    nvtest::CQuietScoreView view;
    std::unique_ptr<CScoreContext> context;
};

// A4 landscape, loose leaf: the built-in centred A4 landscape page as the main page.
CPageSettingsChoice A4Landscape(bool allParts) {
    CPageSettingsChoice choice;
    CPageInfo centred;
    centred.LoadFromResources(13);
    choice.templates.SetPageAtPosition(CPageInfoManager::ppCentered, centred);
    choice.templates.SetLayoutType(1);
    choice.templates.SetFitValues(CPageInfo::pkA4, CPageInfo::orLandscape);
    choice.allParts = allParts;
    return choice;
}

TEST(ScoreContextPageSettingsTest, OkAndApplyGiveTheTemplatesToThePartOrEveryPartAsOneStep) {
    const struct {
        int result;
        bool allParts;
        bool returned;
    } cases[] = {
        {IDOK, false, true}, {IDOK, true, true}, {20900, false, false}, // Apply: the dialog's caller is told so
    };
    for (const auto& c : cases) {
        PageSettingsDocument doc(2);
        doc.m_score.SetScoreParamDirect(CScore::spPageImageSync, 1);
        nvtest::CScoreDialogsDouble dialogs;
        dialogs.pageSetupResult = c.result;
        dialogs.pageSetupChoice = A4Landscape(c.allParts);
        const CPageInfoManager firstBefore = doc.m_score.GetPart(0)->GetPageTemplates();
        const CPageInfoManager secondBefore = doc.m_score.GetPart(1)->GetPageTemplates();
        const Bytes before = nvtest::SaveScoreBytes(doc.m_score);

        EXPECT_EQ(doc.context->PageSettings(false), c.returned) << c.result;
        EXPECT_EQ(dialogs.pageSetupAsked, 1);
        EXPECT_FALSE(dialogs.askedAuto);
        EXPECT_EQ(dialogs.askedParts, 2);
        EXPECT_TRUE(dialogs.askedTemplates == firstBefore) << "the dialog starts from the current part's templates";

        EXPECT_EQ(doc.m_operator.GetDepth(), 0);
        ASSERT_EQ(doc.m_undo.GetUndoStackLength(), 1);
        EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44135u);
        const CPageInfoManager& first = doc.m_score.GetPart(0)->GetPageTemplates();
        EXPECT_EQ(first.GetPageAtPosition(0).m_nWidth, 106920) << "A4 landscape";
        EXPECT_EQ(first.GetFitPaperKind(), CPageInfo::pkA4);
        const CPageInfoManager& second = doc.m_score.GetPart(1)->GetPageTemplates();
        EXPECT_EQ(second.GetPageAtPosition(0).m_nWidth,
                  c.allParts ? 106920 : secondBefore.GetPageAtPosition(0).m_nWidth);
        EXPECT_EQ(doc.m_score.GetScoreParam(CScore::spPageImageSync), 0) << "the layout no longer follows the images";
        EXPECT_EQ(doc.busyMarks, (std::vector<bool>{true, false})) << "busy while the work runs, then not";
        EXPECT_TRUE(NVQtActionManager::Get()->m_bUpdateEnabled) << "command states refresh again afterwards";

        // One step: undone, the score is as it was, synchronisation included.
        ASSERT_TRUE(doc.m_undo.Undo());
        doc.m_score.RearrangePages(nullptr);
        EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), before);
        EXPECT_EQ(doc.m_score.GetScoreParam(CScore::spPageImageSync), 1);
    }
}

TEST(ScoreContextPageSettingsTest, CancelFitToPageAndTheAutomaticRunWithNothingToCentreChangeNothing) {
    for (int result : {IDCANCEL, 10}) {
        for (bool fit : {false, true}) {
            PageSettingsDocument doc(1);
            nvtest::CScoreDialogsDouble dialogs;
            dialogs.pageSetupResult = result;
            dialogs.pageSetupChoice = A4Landscape(false);
            const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
            EXPECT_TRUE(doc.context->PageSettings(fit));
            EXPECT_EQ(dialogs.askedAuto, fit);
            EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0) << result;
            EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), before) << result;
            EXPECT_TRUE(doc.busyMarks.empty());
        }
    }
    // Without the user interface's dialogs nothing is asked.
    PageSettingsDocument doc(1);
    EXPECT_TRUE(doc.context->PageSettings(false));
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0);
}

TEST(ScoreContextPageSettingsTest, BreakingTheSynchronisationIsAStepOfItsOwnOnlyWhenItWasSet) {
    for (int synchronised : {0, 1}) {
        PageSettingsDocument doc(1);
        doc.m_score.SetScoreParamDirect(CScore::spPageImageSync, synchronised);
        doc.m_operator.BeginOperation(44135);
        doc.context->BreakTiffSynchro();
        doc.m_operator.FinishOperation();
        EXPECT_EQ(doc.m_score.GetScoreParam(CScore::spPageImageSync), 0);
        EXPECT_EQ(doc.m_undo.GetUndoStackLength(), synchronised) << "nothing to record when it was not set";
        if (synchronised) {
            ASSERT_TRUE(doc.m_undo.Undo());
            EXPECT_EQ(doc.m_score.GetScoreParam(CScore::spPageImageSync), 1);
        }
    }
}

} // namespace score_context_page_settings_test
