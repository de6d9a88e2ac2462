// Text symbols and rehearsal marks: the line editing of a text block (columns held to the line), the 'text' and
// 'fing' records around the version that inserted the rehearsal-mark style, the style changes and removals, the
// measured size and the one-step edits.
#include "Source/Score/TextChunk.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "tests/Source/Score/RecordTestUtil.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingDC.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <string>

namespace text_chunk_test {

using namespace nv;
using nvtest::Bytes;
using nvtest::Concat;
using nvtest::U16;
using nvtest::U32;
using nvtest::U8;

Bytes PositionPart(int pitchEx, bool hidden) {
    // A new text and a new rehearsal mark both start at height 0x08801000, which is why the
    // records below pass it although no test sets it before saving.
    return Concat({U32(0), U32(0x1000), U32(static_cast<uint32_t>(pitchEx)), U8(hidden ? 1 : 0)});
}

Bytes Line(const std::string& utf8) {
    // The length counts bytes and not characters: the four letters of "d\xC3\xA9j\xC3\xA0" are
    // stored with length 6. Being 16 bits wide, it can hold at most 65535.
    return Concat({U8(3), U16(static_cast<uint32_t>(utf8.size())), Bytes(utf8.begin(), utf8.end())});
}

TEST(TextChunkTest, LineEditingHoldsColumnsToTheLine) {
    CTextData text(U"abc", 0);
    // The arguments are column, then line. Column -4 is taken as 0 and column 99 as the end of the
    // line, so both characters go in.
    text.InsertCharacter(-4, 0, U'x');
    text.InsertCharacter(99, 0, U'y');
    EXPECT_EQ(text.GetLine(0), U"xabcy");
    // A caret beyond the line deletes nothing and divides at the end: a key handler never throws.
    text.DeleteCharacter(40, 0);
    // Column 5 is the caret after the last of five characters. It is a valid place to insert, but
    // there is nothing behind it to delete.
    text.DeleteCharacter(5, 0);
    EXPECT_EQ(text.GetLine(0), U"xabcy");
    text.DeleteCharacter(0, 0);
    EXPECT_EQ(text.GetLine(0), U"abcy");
    text.DivideLine(2, 0);
    text.DivideLine(50, 1);
    ASSERT_EQ(text.GetLineCount(), 3);
    EXPECT_EQ(text.GetLine(0), U"ab");
    EXPECT_EQ(text.GetLine(1), U"cy");
    EXPECT_EQ(text.GetLine(2), U"");
    EXPECT_EQ(text.GetLine(7), U"") << "past the last line: the last line";
    text.JoinLines(0);
    text.JoinLines(1); // the last line: nothing to join
    ASSERT_EQ(text.GetLineCount(), 2);
    EXPECT_EQ(text.GetLine(0), U"abcy");
    // Lines that don't exist are left alone.
    text.InsertCharacter(0, 5, U'z');
    text.DeleteCharacter(0, -1);
    // Two lines are left, so index 2 is the first that doesn't exist. Columns are held to the
    // line, but a line index out of range makes an edit do nothing.
    text.DivideLine(0, 2);
    EXPECT_EQ(text.GetLineCount(), 2);

    CTextData none(U"", 0);
    // Emptying the list directly gives a text with no line at all, where even "the last line" has
    // nothing to return. Loading can produce the same state from a record with a count of 0.
    none.GetLines().clear();
    EXPECT_EQ(none.GetLine(0), U"");
    EXPECT_TRUE(none.IsEmpty());
}

TEST(TextChunkTest, TextRecordAroundTheRehearsalStyleVersion) {
    CTextChunk text(0x61);
    text.SetLogicalPos(0x1000);
    CTextData data(U"Solo", 7);
    data.AddLine(CString("d\xC3\xA9j\xC3\xA0"));
    text.SetDataDirect(data);
    // The style and the line count are 16 bits each, followed by the lines in order. Unlike a
    // rehearsal mark, a text has no second hidden byte at the end.
    const Bytes record = nvtest::Record(
        CTextChunk::kTag, 0x61,
        Concat({PositionPart(0x08801000, false), U16(7), U16(2), Line("Solo"), Line("d\xC3\xA9j\xC3\xA0")}));
    EXPECT_EQ(nvtest::SavedChunk(text), record);
    CTextChunk loaded(0x61);
    nvtest::ExpectChunkRecordLoads(loaded, 586, record);
    EXPECT_EQ(loaded.GetData(), data);
    EXPECT_EQ(nvtest::SavedChunk(loaded), record);

    struct Case {
        unsigned short version;
        unsigned stored;
        int style;
    };
    // Version 586 put the rehearsal style in at number 5, so records before it have their styles
    // from 5 upwards moved on by one: 5 becomes 6 and 9 becomes 10. Style 4 lies below the gap and
    // stays, and in version 586 the number 5 is already the new meaning.
    for (const Case& c : {Case{585, 5, 6}, Case{585, 4, 4}, Case{586, 5, 5}, Case{583, 9, 10}}) {
        SCOPED_TRACE(c.version);
        CTextChunk old(1);
        nvtest::ExpectChunkRecordLoads(
            old, c.version,
            nvtest::Record(CTextChunk::kTag, 1,
                           Concat({PositionPart(0x08801000, false), U16(c.stored), U16(1), Line("x")})));
        EXPECT_EQ(old.GetData().GetStyle(), c.style);
    }

    // No lines is a text without lines; a count beyond the record is a damaged record.
    CTextChunk empty(1);
    nvtest::ExpectChunkRecordLoads(
        empty, 586, nvtest::Record(CTextChunk::kTag, 1, Concat({PositionPart(0x08801000, false), U16(0), U16(0)})));
    // The result is 0 lines and not one empty line, so code that walks a loaded text must allow
    // for an empty list.
    EXPECT_EQ(empty.GetData().GetLineCount(), 0);
    CTextChunk cut(1);
    nvtest::ExpectChunkRecordLoads(
        cut, 586,
        nvtest::Record(CTextChunk::kTag, 1, Concat({PositionPart(0x08801000, false), U16(0), U16(60000), Line("a")})),
        true);
    // The line that could be read is kept. The text grows with what is really there and is not
    // filled up to the 60000 lines the count promises.
    EXPECT_EQ(cut.GetData().GetLineCount(), 1);
}

TEST(TextChunkTest, TextsTooLongForTheirFieldsFailTheSave) {
    CTextChunk text(1);
    CTextData data(U"", 0);
    // The line count is a 16-bit field, so 70000 does not fit. Writing only its low bits would
    // store 4464, and the rest of the record would no longer match its count.
    data.GetLines().assign(70000, U"");
    text.SetDataDirect(data);
    CENFSaver saver{CString("")};
    text.Save(saver, false);
    EXPECT_TRUE(saver.HasError());

    CTextChunk longLine(1);
    // Here the length of a single line is too big: 70000 letters of one byte each against a limit
    // of 65535.
    longLine.SetDataDirect(CTextData(std::u32string(70000, U'a'), 0));
    // A saver of its own, since the error already set on the first would hide whether this text
    // raises one.
    CENFSaver second{CString("")};
    longLine.Save(second, false);
    EXPECT_TRUE(second.HasError());
}

TEST(TextChunkTest, RehearsalMarksKeepTheirStyleAndHiddenFlag) {
    CRehearsalChunk mark(0x71);
    mark.SetLogicalPos(0x1000);
    mark.SetDataDirect(CTextData(U"B", 2));
    // The data came with style 2. A rehearsal mark puts its own style in place of any given one,
    // and the old record and the SetData call further down rely on the same rule.
    EXPECT_EQ(mark.GetData().GetStyle(), CTextData::kRehearsalStyle);
    mark.SetHiddenDirect(true);
    // The style is written as 5, the number version 586 made free for it. The last byte repeats
    // the hidden flag.
    const Bytes record = nvtest::Record(CRehearsalChunk::kTag, 0x71,
                                        Concat({PositionPart(0x08801000, true), U16(5), U16(1), Line("B"), U8(1)}));
    EXPECT_EQ(nvtest::SavedChunk(mark), record);
    CRehearsalChunk loaded(0x71);
    nvtest::ExpectChunkRecordLoads(loaded, 586, record);
    EXPECT_TRUE(loaded.IsHidden());
    EXPECT_EQ(loaded.GetData().GetLine(0), U"B");
    EXPECT_EQ(nvtest::SavedChunk(loaded), record);

    // Before the rehearsal style the record holds the mark's number.
    CRehearsalChunk old(1);
    nvtest::ExpectChunkRecordLoads(
        old, 585, nvtest::Record(CRehearsalChunk::kTag, 1, Concat({PositionPart(0x08801000, false), U16(2), U8(1)})));
    // The stored number counts from 0, so 2 is shown as "3".
    EXPECT_EQ(old.GetData().GetLine(0), U"3");
    EXPECT_EQ(old.GetData().GetStyle(), CTextData::kRehearsalStyle);
    EXPECT_EQ(old.GetSubtype(), 2);
    // The position part says visible and the last byte says hidden: the last byte wins. A loader
    // that stopped after the position part would show the mark.
    EXPECT_TRUE(old.IsHidden());
    // Numbers don't all turn into digits: 16 gives the letter "A".
    EXPECT_EQ(CRehearsalChunk(1, 16).GetData().GetLine(0), U"A");
}

TEST(TextChunkTest, StyleChangesAndRemovalsAreOneStepEach) {
    nvtest::CAtomTestDocument doc;
    CPart* part = doc.AddPart(1, 2);
    CMeasure* measure = part->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
    // A symbol made in a checked step is made again by its redo: it is looked up by id afterwards.
    unsigned id = 0;
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) {
        CTextChunk* made = CTextChunk::Create(&op, measure, 3000);
        // A failed ASSERT returns from the enclosing function without a value, so these lambdas
        // must return void. The step after it is then skipped, but the test goes on after the
        // round trip.
        ASSERT_NE(made, nullptr);
        // This Create makes the id itself, so it is read from the symbol and not chosen beforehand
        // as in the tempo tests.
        id = made->GetID();
        made->SetData(&op, CTextData(U"dolce", 3));
        // Creation, data and height belong to the same step, and one undo has to take back all
        // three.
        made->SetBasePitchEx(&op, 0x08801200);
    }));
    auto* text = dynamic_cast<CTextChunk*>(measure->FindChunkByID(id));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetData().GetLine(0), U"dolce");

    // The stack length is compared before and after, so an operation in which nothing was recorded
    // must not leave an empty step for the user to undo.
    const int steps = doc.m_undo.GetUndoStackLength();
    doc.m_operator.BeginOperation(IDS_PASTE);
    text->SetTextStyle(&doc.m_operator, 3);
    // The text has style 3. Removing a style affects only texts that carry it, so asking for 4
    // leaves this one alone.
    text->RemoveTextStyle(&doc.m_operator, 4);
    doc.m_operator.FinishOperation();
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), steps) << "the present style and another style's removal change nothing";
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { text->RemoveTextStyle(&op, 3); }));
    // A text whose style is removed falls back to style 0.
    EXPECT_EQ(text->GetData().GetStyle(), 0);
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { text->SetTextStyle(&op, 2); }));

    // Gives the removal a flag that differs from a new text's, so the undo has to restore it for
    // the bytes to agree.
    text->SetHiddenDirect(true);
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { EXPECT_TRUE(text->Remove(&op, nullptr)); }));

    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) {
        CRehearsalChunk* made = CRehearsalChunk::Create(&op, measure, 0);
        ASSERT_NE(made, nullptr);
        id = made->GetID();
        // Style 0 is passed on purpose: the recorded way of setting the data must force the
        // rehearsal style just as SetDataDirect does.
        made->SetData(&op, CTextData(U"C", 0));
    }));
    auto* mark = dynamic_cast<CRehearsalChunk*>(measure->FindChunkByID(id));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->GetData().GetStyle(), CTextData::kRehearsalStyle);
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { EXPECT_TRUE(mark->Remove(&op, nullptr)); }));
}

TEST(TextChunkTest, MeasuredHeightIsOneFontHeightPerLine) {
    // Measuring text needs fonts, and Qt provides these only once an application object exists.
    nvtest::EnsureApplication();
    nvtest::CAtomTestDocument doc;
    CPart* part = doc.AddPart(1, 1);
    // The default styles are added only to an empty list, so a score that already has styles keeps
    // them.
    if (doc.m_score.GetTextStyles().GetSize() == 0)
        doc.m_score.GetTextStyles().SetupDefaults();
    CMeasure* measure = part->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
    // Create records into the operator, so the call is put between the start and the end of an
    // operation.
    doc.m_operator.BeginOperation(IDS_PASTE);
    auto* text = CTextChunk::Create(&doc.m_operator, measure, 0);
    doc.m_operator.FinishOperation();
    ASSERT_NE(text, nullptr);
    // -1 means not measured yet. Setting data does not measure by itself, so RecalculateSize has
    // to be called after each change of the text.
    EXPECT_EQ(text->GetMeasuredHeight(), -1);
    nvtest::CRecordingDC dc;
    text->SetDataDirect(CTextData(U"one", 0));
    text->RecalculateSize(&dc);
    const int oneLine = text->GetMeasuredHeight();
    const int oneWidth = text->GetMeasuredWidth();
    EXPECT_GT(oneLine, 0);
    EXPECT_GT(oneWidth, 0);
    CTextData three(U"one", 0);
    three.AddLine(CString("two"));
    three.AddLine(CString("three, the widest"));
    text->SetDataDirect(three);
    text->RecalculateSize(&dc);
    EXPECT_EQ(text->GetMeasuredHeight(), 3 * oneLine);
    // The width is that of the widest line, here the third, and not that of the first or the last.
    EXPECT_GT(text->GetMeasuredWidth(), oneWidth);
    // A style the score doesn't have measures as style 0.
    three.SetStyle(4000);
    text->SetDataDirect(three);
    text->RecalculateSize(&dc);
    // Style 0 is also what the text had before, so the height must come out the same as for the
    // known style.
    EXPECT_EQ(text->GetMeasuredHeight(), 3 * oneLine);
}

} // namespace text_chunk_test
