// The part-wide editing commands: deleting a selection bar by bar, voice usage, tempo and time-signature
// propagation, multi-bar rests, aligning symbols, the clean-up after doubled barlines, the unify command and
// the score-wide changes of hairpins, crescendo and accelerando lines. Each edit is one undo step that undoes
// to the same bytes.
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/AccelerandoChunk.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/DynaSymbolChunk.h"
#include "Source/Score/DynamicSpanChunk.h"
#include "Source/Score/ExistanceMap.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TempoChunks.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace part_commands_test {

using namespace nv;
using nvtest::CheckEditRoundTrip;

// Both key signatures of the unify test are set with this value and the same count of 2, so the
// second one repeats the first and the command has something to drop.
constexpr unsigned char kSharps = 128;

// Fixture for the part-wide commands. A test first calls Make, or sets part and manager itself,
// because the helpers below go through manager. Set-up edits mostly use direct, while the command
// under test runs through Step or the document's own operator, so that it can be undone and
// compared.
class PartCommandsTest : public ::testing::Test {
protected:
    // Builds the laid-out part and points both members at it. The default numerator gives the part
    // a time signature from bar 0 on; a numerator of 0 leaves its bars without one, which
    // BarsOutsideEveryTimeSignatureGetAWholeNoteSignature relies on.
    void Make(int rows, int bars, int numerator = 4) {
        part = nvtest::AddLaidOutPart(doc.m_score, {.rows = rows, .bars = bars, .numerator = numerator});
        manager = part->GetSystemManager();
    }
    // Bars count from 0. The cast turns a negative index into a huge one, so callers must pass a
    // bar that exists at that moment; after a deletion or an insertion the same number can mean
    // another bar.
    CSystem* Bar(int b) const { return manager->GetSystemRef(static_cast<size_t>(b)); }
    CStaff* Row(int r) const { return manager->GetStaffRef(r); }
    CMeasure* Measure(int bar, int row) const { return Bar(bar)->GetMeasureRef(static_cast<unsigned>(row)); }
    // Looks only at the chunks the measure lists itself, and matches the tag exactly. A
    // whole-measure rest therefore counts once, as its vertical event.
    int Count(int bar, int row, unsigned tag) const {
        int n = 0;
        for (CMeasureChunk* chunk : Measure(bar, row)->GetChunks())
            if (chunk->GetTag() == tag)
                ++n;
        return n;
    }
    // One step under the name, checked through undo and redo.
    ::testing::AssertionResult Step(const std::function<void(CScoreOperator&)>& edit) {
        return CheckEditRoundTrip(doc, edit);
    }

    // Declared before direct, which keeps the address of this document's ID generator. Members are
    // built in this order and destroyed in reverse, so the generator outlives the operator that
    // uses it.
    nvtest::CAtomTestDocument doc;
    // Receives only the ID generator and null for the other two arguments. Chunks made through it
    // get IDs from the same source as those made through the document's operator, so the two
    // cannot clash.
    CScoreOperator direct{nullptr, nullptr, &doc.m_IDGen};
    // Borrowed from the document's score and null until Make or the test sets them; the fixture
    // deletes neither.
    CPart* part = nullptr;
    CSystemManager* manager = nullptr;
};

// Both bars are selected whole, yet a part must keep at least one bar. The two become one, and the
// rest put into it before is gone too.
TEST_F(PartCommandsTest, DeletingEveryMeasureRemovesBarsDownToOneEmptyBar) {
    Make(1, 2);
    Bar(0)->InsertWholeMeasureRest(&direct);
    Bar(1)->InsertWholeMeasureRest(&direct);
    for (int b = 0; b < 2; ++b)
        Measure(b, 0)->SelectMeasure();
    ASSERT_TRUE(Step([&](CScoreOperator& op) { part->DeleteSelected(&op); }));
    ASSERT_EQ(manager->GetNumOfSystems(), 1);
    EXPECT_EQ(manager->GetNumOfStaffs(), 1);
    EXPECT_TRUE(Measure(0, 0)->IsEmpty());
    EXPECT_FALSE(Measure(0, 0)->IsMeasureSelected()) << "the part clears the selection";
    EXPECT_TRUE(manager->CheckStructure());
}

// Row 1 still shows its measure in bar 0, so the bar cannot go. Only the selected measure is
// hidden, and the count stays at 2.
TEST_F(PartCommandsTest, DeletingOneSelectedMeasureKeepsItsBarWhenAnotherRowShows) {
    Make(2, 2);
    Measure(0, 0)->SelectMeasure();
    ASSERT_TRUE(Step([&](CScoreOperator& op) { part->DeleteSelected(&op); }));
    EXPECT_EQ(manager->GetNumOfSystems(), 2);
    EXPECT_FALSE(Measure(0, 0)->IsVisible());
    EXPECT_TRUE(Measure(0, 1)->IsVisible());
}

// A part whose bars but the first are hidden (each with a rest the hidden measure keeps): a deletion with nothing
// selected takes no bar away and changes no byte, and deleting the bars selected whole comes back byte for byte
// on undo.
TEST_F(PartCommandsTest, HiddenBarsStayWhenNothingIsSelectedAndComeBackWholeOnUndo) {
    Make(1, 4);
    for (int b = 0; b < 4; ++b)
        Bar(b)->InsertWholeMeasureRest(&direct);
    // Hiding takes no operator, so it is part of the starting state and not of any step. The bytes
    // saved next already hold three hidden bars.
    for (int b = 1; b < 4; ++b)
        Measure(b, 0)->SetVisibleDirect(false);
    const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
    // The operation is opened and finished by hand because nothing is expected to change. The
    // checks that follow hold whether or not it leaves a step on the undo stack.
    doc.m_operator.BeginOperation(IDS_PASTE);
    part->DeleteSelected(&doc.m_operator);
    doc.m_operator.FinishOperation();
    EXPECT_EQ(manager->GetNumOfSystems(), 4);
    const Bytes after = nvtest::SaveScoreBytes(doc.m_score);
    EXPECT_EQ(after, before) << nvtest::DescribeDifference(before, after);
    // All the work sits in the condition. The length is tested first, so Undo is not called on an
    // empty stack, and the loop also ends if an undo reports failure.
    while (doc.m_undo.GetUndoStackLength() > 0 && doc.m_undo.Undo()) {
    }
    const Bytes undone = nvtest::SaveScoreBytes(doc.m_score);
    EXPECT_EQ(undone, before) << nvtest::DescribeDifference(before, undone);

    // Every measure selected whole, the hidden ones too, as the command that deletes a whole part selects them.
    for (int b = 0; b < 4; ++b)
        Measure(b, 0)->SelectMeasure();
    // This time the bars are selected whole, so the hidden ones go as well and four bars become
    // one. The round trip then has to bring back both their rests and their hidden state.
    EXPECT_TRUE(Step([&](CScoreOperator& op) { part->DeleteSelected(&op); }));
    EXPECT_EQ(manager->GetNumOfSystems(), 1);
}

TEST_F(PartCommandsTest, BeamingTogglesOnEveryRowWithSelectedStems) {
    Make(2, 1);
    // Builds one selected eighth note from the outside in: the event in the measure, the stem in
    // the event, the note on the stem. Each level needs the one before it as its parent, so the
    // order is fixed.
    auto stem = [&](int row, int pos) {
        CVerticalEventChunk* event = CVerticalEventChunk::Create(&direct, Measure(0, row), pos);
        auto* made = static_cast<CStemChunk*>(CStemChunk::Create(&direct, event, 0, ENF_DURATION_EIGHTH));
        CNoteChunk::Create(&direct, made, 0x88004);
        made->Select();
        return made;
    };
    CStemChunk* a = stem(0, 2000);
    CStemChunk* b = stem(0, 8000);
    // The only selected stem on its row. Beaming works row by row, so this stem finds no partner
    // even though two more are selected on row 0.
    CStemChunk* alone = stem(1, 2000);

    ASSERT_TRUE(Step([&](CScoreOperator& op) { part->BeamNotes(&op); }));
    ASSERT_NE(a->GetBeam(), nullptr);
    EXPECT_EQ(b->GetBeam(), a->GetBeam());
    EXPECT_EQ(alone->GetBeam(), nullptr) << "a beam of one stem goes again";
    EXPECT_FALSE(a->IsSelected()) << "the part clears the selection";

    // The same selection again: beamed notes are unbeamed and nothing is beamed anew.
    a->Select();
    // The first command cleared the selection, so both stems must be selected again. The second
    // run goes straight to the manager, which part->BeamNotes is checked against here.
    b->Select();
    ASSERT_TRUE(Step([&](CScoreOperator& op) { manager->BeamNotes(&op); }));
    EXPECT_EQ(a->GetBeam(), nullptr);
    EXPECT_EQ(b->GetBeam(), nullptr);
    EXPECT_TRUE(Row(0)->GetLongChunks().empty()) << "the emptied beam is removed";
}

// The two overloads index rows differently. The flat array skips the ossia row, so row 2 lands in
// entry 1; the table keeps the row number, so row 2 stays at index 2.
TEST_F(PartCommandsTest, VoiceUsageSkipsOrHoldsOssiaRows) {
    nvtest::BuildMusicScore(doc.m_score, 3, 1);
    part = doc.m_score.GetPart(0);
    manager = part->GetSystemManager();
    Row(1)->SetStaffType(stOssiaBottom);
    // Row 2 holds no voice at all.
    for (int v = 0; v < 4; ++v)
        Row(2)->RemoveVoice(&direct, nullptr, nullptr, v);
    ASSERT_TRUE(Row(0)->ContainsVoice(0));

    // The start values show which bits are written. 0xFFFF must become 0xFFF0, so the four voice
    // bits are cleared as well as set; 0xFFF0 must gain bit 0 for voice 0; 0x1234 must stay whole,
    // because three rows less one ossia fill just two entries.
    unsigned short usage[3] = {0xFFF0, 0xFFFF, 0x1234};
    manager->GetVoiceUsage(usage);
    EXPECT_EQ(usage[0] & 0xFFF0, 0xFFF0) << "bits above the voices keep the caller's value";
    EXPECT_EQ(usage[0] & 1, 1);
    EXPECT_EQ(usage[1], 0xFFF0) << "the second entry is row 2, without voices";
    EXPECT_EQ(usage[2], 0x1234) << "the ossia row takes no entry";

    // Each cell starts at 7, a value that is neither of the expected 0 and 1, so a cell the call
    // leaves unwritten shows up. Row 99 is far beyond the part's three rows, and reading it needs
    // kMaxVoiceRows to be at least 100.
    int table[CSystemManager::kMaxVoiceRows][4];
    for (auto& row : table)
        for (int& cell : row)
            cell = 7;
    manager->GetVoiceUsage(table);
    EXPECT_EQ(table[0][0], 1);
    EXPECT_EQ(table[2][0], 0);
    EXPECT_EQ(table[2][3], 0);
    EXPECT_EQ(table[99][3], 0) << "the whole table is cleared first";
}

TEST_F(PartCommandsTest, TheLatestTempoOfABarBeginsTheNext) {
    Make(2, 4);
    Bar(0)->SetBeginningTempo(77);
    // The lambda returns nothing, as the ASSERT macros inside it require. A failed assertion
    // leaves only the lambda, and the test itself runs on.
    auto mark = [&](int bar, int row, int pos, int bpm) {
        CTempoMarkChunk* made = CTempoMarkChunk::Create(&direct, Measure(bar, row), pos, doc.m_IDGen.GetNewID());
        ASSERT_NE(made, nullptr);
        made->OpSetBPM(&direct, bpm);
        ASSERT_EQ(made->GetBPM(), bpm);
    };
    // Bar 0: 90 at the start, 60 later (on the other row). Bar 1: nothing. Bar 2: 60 first, 90 later.
    mark(0, 0, 0, 90);
    mark(0, 1, 20000, 60);
    mark(2, 0, 0, 60);
    mark(2, 0, 24000, 90);
    // Position decides, across rows. In bar 0 the 60 at 20000 on row 1 beats the 90 at 0 on row 0,
    // so bar 1 begins with 60. In bar 2 the later mark is the faster one, 90 at 24000, which rules
    // out that the lowest value is taken.
    manager->UpdateBeginningTempo();
    EXPECT_EQ(Bar(0)->GetBeginningTempo(), 77u) << "the first bar keeps its own";
    EXPECT_EQ(Bar(1)->GetBeginningTempo(), 60u);
    EXPECT_EQ(Bar(2)->GetBeginningTempo(), 60u) << "a bar without tempo passes its own on";
    EXPECT_EQ(Bar(3)->GetBeginningTempo(), 90u);
}

TEST_F(PartCommandsTest, UnifiedTimeSignaturesLeaveTheFirstBarGoverning) {
    // Bars with a signature of their own lose it; bars without any make the first bar start a whole-note one.
    Make(1, 4);
    // Bar 2 starts its own 3/4, which also governs bar 3, while bars 0 and 1 stay under the
    // signature made with the part.
    CTimeSignatureChunk* threeFour = CTimeSignatureChunk::InsertTimeSignature(&direct, Bar(2), doc.m_IDGen.GetNewID());
    ASSERT_NE(threeFour, nullptr);
    threeFour->SetNumDenom(&direct, 3, 4, true);
    ASSERT_TRUE(Bar(2)->StartsTimeSignature());
    ASSERT_TRUE(Step([&](CScoreOperator& op) { manager->UnifyTimeSignatures_BasedOnFirstSystem(&op); }));
    // Pointers are compared, not values: after the command one single signature object must govern
    // all four bars, so an equal copy in a later bar would fail.
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(Bar(b)->GetTimeSignature(), Bar(0)->GetTimeSignature()) << b;
    EXPECT_EQ(Bar(0)->GetTimeSignature()->GetNumerator(), 4);
}

TEST_F(PartCommandsTest, BarsOutsideEveryTimeSignatureGetAWholeNoteSignature) {
    // With a numerator of 0 no bar has a signature to copy from, so the command has to create one
    // in bar 0.
    Make(1, 3, 0);
    ASSERT_EQ(Bar(1)->GetTimeSignature(), nullptr);
    ASSERT_TRUE(Step([&](CScoreOperator& op) { manager->UnifyTimeSignatures_BasedOnFirstSystem(&op); }));
    const CTimeSignatureChunk* signature = Bar(0)->GetTimeSignature();
    ASSERT_NE(signature, nullptr);
    EXPECT_EQ(signature->GetNumerator(), 4);
    // The whole-note signature is stored as 4 over 0, which tells it apart from an ordinary 4/4.
    EXPECT_EQ(signature->GetDenominator(), 0);
}

TEST_F(PartCommandsTest, AMultiRestBecomesBarsOfWholeRestsEndingWithItsBarline) {
    Make(1, 2);
    ASSERT_TRUE(Step([&](CScoreOperator& op) {
        // The begin barline of bar 1 is also the end barline of bar 0. Giving both sides of the
        // multi-bar rest a type of their own shows where each one ends up once the bar is split.
        Bar(1)->GetBeginBarline()->SetProperty(&op, bpType, btDouble);
        Bar(1)->GetEndBarline()->SetProperty(&op, bpType, btFinal);
        Bar(1)->SetMultiRest(&op, 4);
    }));
    ASSERT_TRUE(Step([&](CScoreOperator& op) { part->ConvertMultiRestsToMeasures(&op); }));
    // Bar 0 plus the four bars the rest stood for make 5. The double barline stays in front of the
    // first of them, the final one moves behind bar 4, and the barlines between are single.
    ASSERT_EQ(manager->GetNumOfSystems(), 5);
    EXPECT_EQ(Bar(1)->GetBeginBarline()->GetType(), btDouble);
    for (int b = 1; b < 5; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(Bar(b)->GetMultiRest(), 0);
        EXPECT_EQ(Count(b, 0, CVerticalEventChunk::kTag), 1) << "a whole-measure rest";
        EXPECT_TRUE(Measure(b, 0)->IsVisible());
        EXPECT_EQ(Bar(b)->GetEndBarline()->GetType(), b == 4 ? btFinal : btSingle);
    }
    EXPECT_TRUE(manager->CheckStructure());
}

TEST_F(PartCommandsTest, AligningMovesSymbolsToTheLowestPosition) {
    Make(2, 1);
    const unsigned tag = CDynaSymbolChunk::kTag;
    // With no symbol of the tag, the result is the largest 32-bit signed value. It means that
    // nothing was found and must not be used as a height.
    EXPECT_EQ(manager->GetMinPitchexForChunks(tag, false), 0x7FFFFFFF);
    const auto before = nvtest::SaveScoreBytes(doc.m_score);
    EXPECT_FALSE(manager->ChunksAlignBottom(&direct, tag, false));
    EXPECT_FALSE(manager->ChunksAlignToSelected(&direct, tag));
    EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), before) << "nothing of the tag: nothing changes";

    std::vector<CDynaSymbolChunk*> marks;
    // The lowest height is in the second mark and the middle one in the third, which is the one
    // selected. Aligning to the selection and aligning to the bottom therefore give different
    // results, 0x8800C00 and 0x8800800.
    const int heights[] = {0x8801000, 0x8800800, 0x8800C00};
    for (int i = 0; i < 3; ++i) {
        marks.push_back(CDynaSymbolChunk::Create(&direct, Measure(0, i % 2), 4, 2000 + 8000 * i));
        ASSERT_NE(marks.back(), nullptr);
        marks.back()->SetBasePitchEx(&direct, heights[i]);
    }
    marks[2]->Select();
    // Symbols exist now, but none with this tag, so the call still returns false.
    EXPECT_FALSE(manager->ChunksAlignBottom(&direct, CTempoMarkChunk::kTag, false));
    ASSERT_TRUE(Step([&](CScoreOperator& op) { EXPECT_TRUE(manager->ChunksAlignToSelected(&op, tag)); }));
    for (CDynaSymbolChunk* mark : marks)
        EXPECT_EQ(mark->GetBasePitchEx(), 0x8800C00);
    // The step before left all three marks at 0x8800C00. Lowering one again gives the bottom
    // alignment a new minimum to find and two marks to move.
    marks[1]->SetBasePitchEx(&direct, 0x8800800);
    ASSERT_TRUE(Step([&](CScoreOperator& op) { EXPECT_TRUE(manager->ChunksAlignBottom(&op, tag, false)); }));
    for (CDynaSymbolChunk* mark : marks)
        EXPECT_EQ(mark->GetBasePitchEx(), 0x8800800);
}

TEST_F(PartCommandsTest, AClefOnlyBarBeforeARepeatStartJoinsTheNextBar) {
    // begin is the barline in front of the bar that holds only a clef, and joined is the barline
    // expected once that bar is gone and its repeat start has merged with begin.
    struct Case {
        BarlineType begin;
        BarlineType joined;
    };
    const Case cases[] = {{btSingle, btRepeatStart},
                          {btDouble, btDoubleThenRepeatStart},
                          {btFinal, btFinalThenRepeatStart},
                          {btRepeatEnd, btRepeatEndStart}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.begin));
        nvtest::CAtomTestDocument local;
        CPart* made = local.AddPart(1, 3);
        CSystemManager* bars = made->GetSystemManager();
        CScoreOperator op(nullptr, nullptr, &local.m_IDGen);
        // Bars 0 and 2 get rests, so bar 1 is the only one without music. That makes it the one
        // candidate for joining.
        bars->GetSystemRef(0)->InsertWholeMeasureRest(&op);
        bars->GetSystemRef(2)->InsertWholeMeasureRest(&op);
        CClefChunk* clef =
            CClefChunk::InsertClef(&op, bars->GetSystemRef(1)->GetMeasureRef(0), 16000, local.m_IDGen.GetNewID());
        ASSERT_NE(clef, nullptr);
        clef->SetClefType(&op, ctBass);
        // Bar 1 now stands between two barlines that belong together. In the last case a repeat
        // end and a repeat start, with only a clef between them, become one btRepeatEndStart.
        bars->GetSystemRef(1)->GetBeginBarline()->SetProperty(&op, bpType, c.begin);
        bars->GetSystemRef(1)->GetEndBarline()->SetProperty(&op, bpType, btRepeatStart);
        ASSERT_TRUE(CheckEditRoundTrip(local, [&](CScoreOperator& step) { bars->ManageDoubledBarlines(&step); }));
        // Three bars become two, so index 1 now means the bar that followed the clef. Its begin
        // barline must carry both meanings.
        ASSERT_EQ(bars->GetNumOfSystems(), 2);
        EXPECT_EQ(bars->GetSystemRef(1)->GetBeginBarline()->GetType(), c.joined);
        EXPECT_TRUE(bars->CheckStructure());
    }
}

// The counterpart of the clef case: the same repeat start ends bar 1, but the bar holds a rest, so
// no byte may change.
TEST_F(PartCommandsTest, BarsWithNotesAreLeftAlone) {
    Make(1, 3);
    for (int b = 0; b < 3; ++b)
        Bar(b)->InsertWholeMeasureRest(&direct);
    Bar(1)->GetEndBarline()->SetProperty(&direct, bpType, btRepeatStart);
    const auto before = nvtest::SaveScoreBytes(doc.m_score);
    manager->ManageDoubledBarlines(&direct);
    EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), before);
}

// Runs the unify command as the application does, inside the progress interface with the options as its data.
void RunUnify(CPart& part, CScoreOperator& op, const CPart::UnifyScoreOptions& options, CSystem* model) {
    // The flag is static and shared by all progress interfaces, so its old value is kept and put
    // back at the end. While it is set, the work is over when Run returns, and callers check the
    // undo stack straight away.
    const bool wasSync = CProgressInterface::sWorkSyncAndDontShowProgress;
    CProgressInterface::sWorkSyncAndDontShowProgress = true;
    // UnifyScore takes no options argument; they travel through the progress object's user data.
    // The copy must live until Run is done, and the pointer must be set before Run starts the
    // lambda.
    CPart::UnifyScoreOptions data = options;
    CProgressInterface progress(
        [&](CProgressInterface* p) {
            part.UnifyScore(&op, p, model);
            return true;
        },
        false);
    progress.m_pUserData = &data;
    progress.Run();
    CProgressInterface::sWorkSyncAndDontShowProgress = wasSync;
}

TEST_F(PartCommandsTest, UnifyIsOneStepAndAlwaysDropsRepeatedKeySignatures) {
    Make(1, 3);
    for (int b = 0; b < 2; ++b) {
        CKeySignatureChunk* key =
            CKeySignatureChunk::InsertKeySignature(&direct, doc.m_IDGen.GetNewID(), Measure(b, 0));
        ASSERT_NE(key, nullptr);
        key->Set(&direct, 2, kSharps, true);
    }
    CTimeSignatureChunk* signature = CTimeSignatureChunk::InsertTimeSignature(&direct, Bar(2), doc.m_IDGen.GetNewID());
    ASSERT_NE(signature, nullptr);
    signature->SetNumDenom(&direct, 3, 4, true);
    // Run after the signatures are in place. The assertion below then confirms that the two
    // measures answer with different signature objects, without which the later equality would
    // prove nothing.
    Row(0)->CheckKeySignatures();
    ASSERT_NE(Measure(0, 0)->GetKeySignature(), Measure(1, 0)->GetKeySignature());

    // Every option off: the repeated key signature still goes; the time signature stays.
    const int steps = doc.m_undo.GetUndoStackLength();
    // No operation is opened here: the command opens its own step, so the stack must grow by
    // exactly one and the step must carry the command's name.
    RunUnify(*part, doc.m_operator, {}, nullptr);
    ASSERT_EQ(doc.m_undo.GetUndoStackLength(), steps + 1);
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), static_cast<unsigned>(IDS_UNIFY_SCORE));
    // Both measures now answer with the same object, so the repeated signature of bar 1 is gone
    // and the one of bar 0 governs both.
    EXPECT_EQ(Measure(0, 0)->GetKeySignature(), Measure(1, 0)->GetKeySignature());
    EXPECT_TRUE(Bar(2)->StartsTimeSignature());

    CPart::UnifyScoreOptions times;
    // Only this option is switched on, so the loss of the 3/4 in bar 2, and its return on undo,
    // can be put down to it.
    times.timeSignatures = 1;
    RunUnify(*part, doc.m_operator, times, nullptr);
    ASSERT_EQ(doc.m_undo.GetUndoStackLength(), steps + 2);
    EXPECT_FALSE(Bar(2)->StartsTimeSignature());
    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_TRUE(Bar(2)->StartsTimeSignature());
}

TEST_F(PartCommandsTest, EmptyPagesAppendLinesOfEmptyBars) {
    part = nvtest::AddLaidOutPart(doc.m_score, {.rows = 2, .bars = 1, .lastBarline = btFinal});
    manager = part->GetSystemManager();
    // The program lays the part out after every edit, undo and redo.
    const auto layOut = [&] { part->RearrangePages(); };
    // The third argument of 0 gives each new line a single bar, so two pages add two bars to the
    // one already there and make 3.
    ASSERT_TRUE(CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { part->AddEmptyPages(&op, 2, 0); }, {}, layOut));
    ASSERT_EQ(manager->GetNumOfSystems(), 3);
    EXPECT_EQ(Bar(2)->GetEndBarline()->GetType(), btFinal) << "the part's end barline moves to its new end";
    EXPECT_EQ(Bar(0)->GetEndBarline()->GetType(), btSingle);
    for (int b = 1; b < 3; ++b) {
        SCOPED_TRACE(b);
        const CENFSystem* line = part->FindENFSystemForMeasureIdx(b);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetFirstSystem(), Bar(b));
        EXPECT_EQ(line->GetNumOfSystems(), 1) << "one bar to a line";
        EXPECT_TRUE(Measure(b, 0)->IsEmpty());
        EXPECT_TRUE(Measure(b, 1)->IsVisible());
    }

    // One page with a line of three bars takes the count from 3 to 6. The new line begins at index
    // 3, and its bars are given the same favourite width.
    ASSERT_TRUE(CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { part->AddEmptyPages(&op, 1, 3); }, {}, layOut));
    ASSERT_EQ(manager->GetNumOfSystems(), 6);
    const CENFSystem* line = part->FindENFSystemForMeasureIdx(3);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetFirstSystem(), Bar(3));
    EXPECT_EQ(line->GetNumOfSystems(), 3);
    EXPECT_EQ(Bar(4)->GetFavouriteWidth(), Bar(3)->GetFavouriteWidth());
    EXPECT_TRUE(manager->CheckStructure());
}

TEST_F(PartCommandsTest, TemplateIndexesFollowTheMapWhereItReaches) {
    Make(3, 1);
    Row(0)->SetTemplateIndexDirect(0);
    Row(1)->SetTemplateIndexDirect(1);
    Row(2)->SetTemplateIndexDirect(5);
    const int map[] = {1, 0};
    // The map is read as old index to new index: 0 becomes 1 and 1 becomes 0. Each row must be
    // renumbered just once from its old value, since applying the swap twice would undo it. Index
    // 5 lies beyond the map's two entries.
    ASSERT_TRUE(Step([&](CScoreOperator& op) { manager->RenumberStaffTemplateIndexes(&op, map, std::size(map)); }));
    EXPECT_EQ(Row(0)->GetTemplateIndex(), 1);
    EXPECT_EQ(Row(1)->GetTemplateIndex(), 0);
    EXPECT_EQ(Row(2)->GetTemplateIndex(), 5) << "an index the map does not cover is left alone";
}

TEST_F(PartCommandsTest, BarSelectionAndHighlightWalks) {
    Make(2, 2);
    CExistanceMap counted;
    Bar(0)->FillExistance(counted);
    EXPECT_EQ(counted.GetCount(CTimeSignatureChunk::kTag), 1) << "the first bar starts the signature";
    // A map of its own for the second bar keeps the count from bar 0 out of this one.
    CExistanceMap second;
    Bar(1)->FillExistance(second);
    EXPECT_EQ(second.GetCount(CTimeSignatureChunk::kTag), 0);

    // The second bar's begin barline is the first bar's end barline: the second bar leaves it alone.
    CBarlineChunk* shared = Bar(1)->GetBeginBarline();
    shared->Highlight();
    Bar(1)->GetEndBarline()->Highlight();
    Bar(1)->UnhighlightAll();
    EXPECT_TRUE(shared->IsHighlighted());
    EXPECT_FALSE(Bar(1)->GetEndBarline()->IsHighlighted());
    // The walk over the whole part also reaches bar 0, whose end barline is the shared one, so the
    // highlight that bar 1 left standing goes now.
    manager->UnhighlightAll();
    EXPECT_FALSE(shared->IsHighlighted());

    // Two kinds of selection are set, a time signature that belongs to the bar and a whole measure
    // on the second row, because clearing has to reach both.
    Bar(0)->GetTimeSignature()->Select();
    Measure(1, 1)->SelectMeasure();
    manager->ClearSelection();
    EXPECT_FALSE(Bar(0)->GetTimeSignature()->IsSelected());
    EXPECT_FALSE(Measure(1, 1)->IsMeasureSelected());
    EXPECT_EQ(manager->CalculateNumVEsWithSelection(), 0);
}

TEST_F(PartCommandsTest, ScoreWideSpanChangesTakeTheirKindInOneNamedStep) {
    Make(2, 2);
    // The hairpin and the crescendo line share the kind lcsCrescendo, and the two hairpins differ
    // only in kind. A command must therefore match both the chunk type and the kind to hit the
    // right one.
    CHairpinChunkData* crescendo =
        CHairpinChunkData::Create(&direct, Measure(0, 0), 1000, Measure(1, 0), 2000, lcsCrescendo);
    CHairpinChunkData* decrescendo =
        CHairpinChunkData::Create(&direct, Measure(0, 1), 1000, Measure(0, 1), 9000, lcsDecrescendo);
    CCrescendoChunkData* line =
        CCrescendoChunkData::Create(&direct, Measure(1, 1), 1000, Measure(1, 1), 9000, lcsCrescendo);
    CAccelerandoChunkData* accel =
        CAccelerandoChunkData::Create(&direct, Measure(0, 0), 1000, Measure(0, 0), 9000, lcsAccelerando);
    ASSERT_TRUE(crescendo && decrescendo && line && accel);
    const int lineBegin = line->GetBeginPermill();

    // run makes the change, name is the string its step must carry, and check looks at the spans
    // afterwards. The lambdas hold references to the test's locals, so the table must not outlive
    // them.
    struct Command {
        std::function<void(CScoreOperator*)> run;
        unsigned name;
        std::function<void()> check;
    };
    const Command commands[] = {
        {[&](CScoreOperator* op) { doc.m_score.ChangeAllHearpins(op, 500, 1500, lcsCrescendo); },
         IDS_DYNAMICS_PROPERTIES,
         [&] {
             EXPECT_EQ(crescendo->GetBeginPermill(), 500);
             EXPECT_EQ(crescendo->GetEndPermill(), 1500);
             EXPECT_NE(decrescendo->GetBeginPermill(), 500) << "another kind";
             EXPECT_EQ(line->GetBeginPermill(), lineBegin) << "a crescendo line is no hairpin";
         }},
        {[&](CScoreOperator* op) { doc.m_score.ChangeAllCrescendos(op, 400, 600, lcsCrescendo); },
         IDS_DYNAMICS_PROPERTIES,
         [&] {
             EXPECT_EQ(line->GetBeginPermill(), 400);
             EXPECT_EQ(line->GetEndPermill(), 600);
             // Still 500 from the first command, so the order of the table matters, as does the
             // redo that ends each round.
             EXPECT_EQ(crescendo->GetBeginPermill(), 500);
         }},
        {[&](CScoreOperator* op) { doc.m_score.ChangeAllAccelDescelValues(op, 70, 140, lcsAccelerando); },
         IDS_ACCELERANDO_PROPERTIES,
         [&] {
             EXPECT_EQ(accel->GetBeginValue(), 70);
             EXPECT_EQ(accel->GetEndValue(), 140);
         }},
    };
    for (const Command& c : commands) {
        const auto before = nvtest::SaveScoreBytes(doc.m_score);
        const int steps = doc.m_undo.GetUndoStackLength();
        c.run(&doc.m_operator);
        ASSERT_EQ(doc.m_undo.GetUndoStackLength(), steps + 1);
        EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), c.name);
        c.check();
        ASSERT_TRUE(doc.m_undo.Undo());
        EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), before);
        // The undo proved that the bytes come back; the redo puts the change in place again, so
        // the next command starts from the result of this one.
        ASSERT_TRUE(doc.m_undo.Redo());
    }

    // Hairpins of a kind that is no change of loudness are not touched.
    const auto before = nvtest::SaveScoreBytes(doc.m_score);
    // No hairpin here has this kind, so the values 10 and 20 must not appear anywhere and the
    // bytes stay equal.
    doc.m_score.ChangeAllHearpins(&direct, 10, 20, lcsAccelerando);
    EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), before);
}

} // namespace part_commands_test
