// The editing context's automatic drum track: what each answer of the pattern chooser does to the score.
#include "Source/MIDI/DrumPatternList.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "tests/Source/UI/ScoreViewHarness.h"
#include "tests/support/ScoreDialogsDouble.h"

#include <gtest/gtest.h>

namespace drum_track_chooser_opener_test {

using namespace nv;
using namespace nvtest;

// The four answers run in turn on one score, so each step relies on the state the last one left.
// The double returns drumResult as the chooser's answer and records what it was given.
TEST(DrumTrackChooserOpenerTest, OkReplacesTheListAndPartInOneStepAndTheOtherAnswersChangeNothing) {
    ScoreViewWindow w{1, 4};
    CScoreDialogsDouble dialogs;
    CScore& score = w.doc.m_score;
    CScoreContext* context = w.Context();
    const CDrumPatternList before = score.GetDrumPatternList();

    // Answer 2 must leave the undo stack at 0, since the length of 1 checked after OK counts from
    // there.
    dialogs.drumResult = 2;
    context->EditAutomaticDrumTrack();
    EXPECT_EQ(dialogs.drumAsked, 1);
    EXPECT_EQ(dialogs.drumGivenScore, &score);
    EXPECT_TRUE(dialogs.drumGivenList == before) << "the chooser works on a copy of the score's list";
    EXPECT_EQ(dialogs.drumGivenPart, score.GetPart(0)) << "without a drum-track part, the first part";
    EXPECT_EQ(w.doc.m_undo.GetUndoStackLength(), 0);

    // Answer 1 takes over both the list and the part. They share one undo step, so a single Undo
    // brings the old list back for the last comparison.
    dialogs.drumResult = 1;
    dialogs.drumAnswerList.Add(CString("Swing"), 2);
    dialogs.drumAnswerPart = score.GetPart(0);
    context->EditAutomaticDrumTrack();
    EXPECT_TRUE(score.GetDrumPatternList() == dialogs.drumAnswerList);
    EXPECT_EQ(score.GetDrumTrackPart(), score.GetPart(0));
    ASSERT_EQ(w.doc.m_undo.GetUndoStackLength(), 1);
    ASSERT_TRUE(w.doc.m_undo.Undo());
    EXPECT_TRUE(score.GetDrumPatternList() == before);

    // 2125 passes the answered pattern on for editing and 2126 asks for a new document. CanUndo
    // stays false because the only step was already undone.
    dialogs.drumResult = 2125;
    dialogs.drumAnswerPattern.SetName(CString("Swing"));
    context->EditAutomaticDrumTrack();
    ASSERT_EQ(dialogs.drumEdited.size(), 1u);
    EXPECT_STREQ(dialogs.drumEdited[0].GetName().GetString(), "Swing");
    dialogs.drumResult = 2126;
    context->EditAutomaticDrumTrack();
    EXPECT_EQ(dialogs.drumNewDocuments, 1);
    EXPECT_TRUE(score.GetDrumPatternList() == before) << "Modify and New Pattern leave the score alone";
    EXPECT_FALSE(w.doc.m_undo.CanUndo());
}

} // namespace drum_track_chooser_opener_test
