// MIDI event symbols: the records of the seven kinds, the voice byte, bodies too long for their field, the
// one-step changes of their data and the program change's place above or below the staff.
#include "Source/Score/MidiChunk.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Operations/SymbolDataAtoms.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Part.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "tests/Source/Score/RecordTestUtil.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace midi_chunk_test {

using namespace nv;
using nvtest::Bytes;
using nvtest::Concat;
using nvtest::U16;
using nvtest::U32;
using nvtest::U8;

// The part every MIDI record starts with: parent 0, position 0x2000, subtype, time, voice byte.
Bytes CommonPart(unsigned subType, unsigned time, unsigned voiceByte) {
    // Seventeen bytes: four 32-bit fields and the voice byte. The position is fixed, so a symbol
    // compared with this part must be set to 0x2000 first.
    return Concat({U32(0), U32(0x2000), U32(subType), U32(time), U8(voiceByte)});
}

// One kind of symbol with its data and the bytes expected for it. The factory is called twice per
// case, once for the symbol that is saved and once for an empty one that reads the record.
struct RecordCase {
    std::string name;
    std::function<std::unique_ptr<CMidiChunk>(unsigned id)> make;
    // The initialisers below give the tag, time, voice, subtype, two numbers and the body, in that
    // order.
    CMidiChunkData data;
    Bytes tail; // the class's own fields
};

TEST(MidiChunkTest, EachKindWritesItsFieldsAndReadsThemBack) {
    // The tails differ in more than their values. Key pressure writes its second number before its
    // first, program change needs a single byte, and the two kinds with a body put a 16-bit length
    // in front of it, which is written even when the body is empty.
    const std::vector<RecordCase> cases = {
        {"channel pressure",
         [](unsigned id) { return std::make_unique<CChanPressureChunk>(id); },
         {CChanPressureChunk::kTag, 43008, 1, 0, 0, 90, {}},
         U32(90)},
        {"key pressure",
         [](unsigned id) { return std::make_unique<CKeyPressureChunk>(id); },
         {CKeyPressureChunk::kTag, 5, 2, 0, 60, 70, {}},
         Concat({U32(70), U32(60)})},
        {"control change",
         [](unsigned id) { return std::make_unique<CControlEvChunk>(id); },
         {CControlEvChunk::kTag, 7, 3, 0, 10, 64, {}},
         Concat({U32(10), U32(64)})},
        {"pitch bend",
         [](unsigned id) { return std::make_unique<CPitchBendChunk>(id); },
         {CPitchBendChunk::kTag, 0, 0, 0, 0x2000, 0, {}},
         U32(0x2000)},
        {"program change",
         [](unsigned id) { return std::make_unique<CProgramChangeChunk>(id); },
         {CProgramChangeChunk::kTag, 0, 0, 0, 41, 0, {}},
         U8(41)},
        // No voice is the byte 0xFF, read back as -1.
        {"meta event",
         [](unsigned id) { return std::make_unique<CMetaEvChunk>(id, 3); },
         {CMetaEvChunk::kTag, 0, -1, 3, 0, 0, {'V', 'l', 'n'}},
         Concat({U16(3), {'V', 'l', 'n'}})},
        {"empty meta event",
         [](unsigned id) { return std::make_unique<CMetaEvChunk>(id, 1); },
         {CMetaEvChunk::kTag, 0, -1, 1, 0, 0, {}},
         U16(0)},
        {"system message",
         [](unsigned id) { return std::make_unique<CSysExEvChunk>(id, 2); },
         {CSysExEvChunk::kTag, 9, -1, 2, 0, 0, {0xF0, 0x7E, 0xF7}},
         Concat({U16(3), {0xF0, 0x7E, 0xF7}})},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CMidiChunk> symbol = c.make(0x51);
        symbol->SetLogicalPos(0x2000);
        symbol->SetData(c.data);
        // The cast to uint8_t turns voice -1 into 255, the byte that stands for no voice; the
        // other voices pass through unchanged.
        const Bytes record = nvtest::Record(
            symbol->GetTag(), 0x51,
            Concat({CommonPart(c.data.subType, c.data.time, static_cast<uint8_t>(c.data.voice)), c.tail}));
        EXPECT_EQ(nvtest::SavedChunk(*symbol), record);

        std::unique_ptr<CMidiChunk> loaded = c.make(0x51);
        nvtest::ExpectChunkRecordLoads(*loaded, 586, record);
        EXPECT_EQ(loaded->GetData(), c.data);
        EXPECT_EQ(loaded->GetChunkSubType(), static_cast<int>(c.data.subType));
        // Saving the loaded symbol again also covers the position, which is set apart from the
        // data compared above.
        EXPECT_EQ(nvtest::SavedChunk(*loaded), record);
    }
}

TEST(MidiChunkTest, BodiesThatTheirLengthFieldCantCountFailTheSave) {
    // A wrapped 16-bit length would leave the rest of the body to be read as the next records.
    CSysExEvChunk sysex(1, 0);
    // Starting from the symbol's own data keeps its tag and subtype, so that only the length of
    // the body can make the save fail.
    CMidiChunkData data = sysex.GetData();
    // 70000 is more than the 65535 that 16 bits can count; wrapped, it would be written as 4464.
    data.data.assign(70000, 0x55);
    sysex.SetData(data);
    CENFSaver saver{CString("")};
    sysex.Save(saver, false);
    EXPECT_TRUE(saver.HasError());

    CMetaEvChunk meta(1, 1);
    data = meta.GetData();
    // With the other bytes the record comes to 65520 + 29 = 65549, which is 14 more than 65535.
    data.data.assign(65520, 'a'); // fits the field, not the record with its 29 other bytes
    meta.SetData(data);
    // A new saver is needed because the first one already reports an error, which would hide
    // whether this save fails by itself.
    CENFSaver second{CString("")};
    meta.Save(second, false);
    EXPECT_TRUE(second.HasError());
}

TEST(MidiChunkTest, DamagedBodiesReadAsDamagedRecords) {
    // The length field promises 40 bytes but only one follows. The load has to report damage, and
    // the body stays empty instead of keeping the single byte that was there.
    CMetaEvChunk meta(1);
    nvtest::ExpectChunkRecordLoads(
        meta, 586, nvtest::Record(CMetaEvChunk::kTag, 1, Concat({CommonPart(1, 0, 0xFF), U16(40), {'a'}})), true);
    EXPECT_TRUE(meta.GetData().data.empty());
}

TEST(MidiChunkTest, ChangesAreOneUndoableStep) {
    nvtest::CAtomTestDocument doc;
    CPart* part = doc.AddPart(1, 2);
    CMeasure* measure = part->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
    // The id is carried out of the lambda instead of the pointer, because undo and redo replace
    // the object that Create returned.
    unsigned controlId = 0;
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) {
        controlId = op.GetNewID();
        EXPECT_NE(CControlEvChunk::Create(&op, measure, controlId, 43008, 1, 7, 100), nullptr);
    }));
    // Redo made the symbol again under its id.
    auto* control = dynamic_cast<CControlEvChunk*>(measure->FindChunkByID(controlId));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetControllerNumber(0), 7);
    EXPECT_EQ(control->GetValue(0), 100);
    EXPECT_EQ(control->GetMidiTimePos(0), 43008u);
    // A quarter into a 4/4 bar stands a quarter of the way in.
    EXPECT_EQ(control->GetLogicalPos(), 8192);

    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { control->OpSetValue(&op, 0, 90); }));
    EXPECT_EQ(control->GetValue(0), 90);
    // The depth of the undo stack is taken before an operation that sets the value already held.
    // An operation in which nothing was recorded must not leave an empty step behind.
    const int steps = doc.m_undo.GetUndoStackLength();
    doc.m_operator.BeginOperation(IDS_PASTE);
    control->OpSetValue(&doc.m_operator, 0, 90);
    doc.m_operator.FinishOperation();
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), steps) << "the same value records nothing";

    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { control->ChangeVoice(&op, 2); }));
    // Removal comes last, since the symbol is not to be used through this pointer afterwards.
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { control->Remove(&op, nullptr); }));

    unsigned metaId = 0;
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) {
        metaId = op.GetNewID();
        EXPECT_NE(CMetaEvChunk::CreateText(&op, measure, metaId, 1, 0, CString("Allegro")), nullptr);
    }));
    auto* meta = dynamic_cast<CMetaEvChunk*>(measure->FindChunkByID(metaId));
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->GetTextData(), CString("Allegro"));
    // A text event belongs to no voice and reports -1, the value that a record holds as 0xFF.
    EXPECT_EQ(meta->GetVoice(), -1);
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { meta->SetTextData(&op, CString("Lento")); }));
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { meta->Remove(&op, nullptr); }));
}

TEST(MidiChunkTest, ProgramChangeStandsBelowTheStaffForVoicesTwoAndThree) {
    struct Case {
        int voice;
        int pitchEx;
    };
    // Only voices 2 and 3 go below the staff; a symbol without a voice goes above it, as voices 0
    // and 1 do.
    for (const Case& c : {Case{2, CProgramChangeChunk::kBelowPitchEx}, Case{3, CProgramChangeChunk::kBelowPitchEx},
                          Case{0, CProgramChangeChunk::kAbovePitchEx}, Case{1, CProgramChangeChunk::kAbovePitchEx},
                          Case{-1, CProgramChangeChunk::kAbovePitchEx}}) {
        SCOPED_TRACE(c.voice);
        CProgramChangeChunk program(1);
        program.SetVoiceDirect(c.voice);
        EXPECT_EQ(program.GetSignPitchEx(), c.pitchEx);
        CRectManager<CStaffRect> pool(4);
        std::list<int> indexes;
        program.CalculateChunkRectangles(&pool, 1000, 80, indexes, 0);
        // This has to stop the test on failure, because front() on an empty list is undefined.
        ASSERT_EQ(indexes.size(), 1u);
        const CRect& r = pool.GetAt(indexes.front())->GetRect();
        // The rectangle is 80 wide and centred on 1000, so it runs from 1000 - 40 to 1000 + 40.
        // Vertically it reaches 0x100 to either side of the sign's pitch.
        EXPECT_EQ(r.left, 960);
        EXPECT_EQ(r.right, 1040);
        EXPECT_EQ(r.top, c.pitchEx - 0x100);
        EXPECT_EQ(r.bottom, c.pitchEx + 0x100);
        // The rectangles are given up while the pool still exists: pool is declared after program
        // and is therefore destroyed before it.
        program.RemoveAllRects();
    }
    CProgramChangeChunk program(1);
    // The command alone does not decide the answer: with 0x40 it can be carried out, with 0x10 it
    // cannot.
    EXPECT_TRUE(program.IsOperationRealizable(nullptr, 0x40, CProgramChangeChunk::kCommand, 0));
    EXPECT_TRUE(program.IsOperationRealizable(nullptr, 0x100, 5, 0));
    EXPECT_FALSE(program.IsOperationRealizable(nullptr, 0x10, CProgramChangeChunk::kCommand, 0));
}

} // namespace midi_chunk_test
