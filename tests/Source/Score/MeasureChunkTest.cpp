/*
 * Checks how symbols placed in a measure are written to a file and read back, byte for byte, and
 * how they find their measure again after loading. Records are built by hand as big-endian bytes,
 * loaded through a memory stream or compared with what a saver produced, so the two directions are
 * tested apart and together. Loading only parks the ID of the parent measure; a later connect step
 * turns that ID into a pointer, and tests that need a parent must run both in that order. The
 * remaining tests cover tag classification, the answers of the base classes, and the drag handle
 * with the pool slots it uses.
 */
#include "Source/Score/MeasureChunk.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFRecordTags.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Score/BreathChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Staff.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace nv {
namespace measure_chunk_test {
namespace {

using nvtest::BigEndian;
using nvtest::Bytes;
using nvtest::CByteStream;
using nvtest::Concat;
using nvtest::CTestMeasureSymbol;
using nvtest::CTestSimplePosSymbol;
using nvtest::CTestSimpleSymbol;

// A symbol connected to a measure the way the loader connects it.
template <class T> void ConnectTo(T& symbol, CMeasure& measure) {
    // The ID has to be parked before ConnectSelf runs, because the connection is made by looking
    // that ID up in the map.
    symbol.SetParentID(measure.GetID());
    std::map<unsigned, CScoreObject*> map = {{measure.GetID(), &measure}};
    symbol.ConnectSelf(map);
    // ASSERT leaves only this helper, which is why it returns void; the calling test goes on after
    // a failure here.
    ASSERT_EQ(symbol.GetParentMeasure(), &measure);
}

// Takes a non-const chunk because saving goes through the chunk's own Save. A saver error is
// reported as a failure, but the bytes are still returned, so the caller's comparison runs as
// well.
Bytes Saved(CChunk& chunk) {
    CENFSaver saver(CString(""));
    chunk.Save(saver, false);
    EXPECT_FALSE(saver.HasError());
    return nvtest::SavedBytes(saver);
}

// Reads one record of the given file version with the object the factory would make, and checks that the
// reader took exactly the record.
template <class T>
std::unique_ptr<T> LoadRecord(unsigned short version, const Bytes& record, std::function<T*(unsigned, unsigned)> make) {
    // The stream holds the file header and this one record and nothing after it. The first bytes
    // read below are therefore the record's tag, and the end of the stream is the end of the
    // record.
    CByteStream stream(Concat({nvtest::FileHeader(version), record}), true);
    CENFLoader& loader = stream.Loader();
    // The zero start values matter for length: the record stores it in 2 bytes, so the other bytes
    // of the variable are never written by the read.
    unsigned tag = 0, length = 0, id = 0;
    loader.GetNumber(reinterpret_cast<char*>(&tag), 4);
    loader.GetNumber(reinterpret_cast<char*>(&length), 2);
    loader.GetNumber(reinterpret_cast<char*>(&id), 4);
    // Tag, length and ID are consumed here, 4 + 2 + 4 = 10 bytes, so Load starts at the contents.
    // The object must exist with its ID and tag before that, since Load does not get them.
    std::unique_ptr<T> object(make(id, tag));
    object->Load(loader);
    EXPECT_FALSE(loader.HasError());
    // A reader that skips a field or takes one too many for the given version ends at another
    // position, even if the values checked by the caller happen to be right.
    EXPECT_EQ(loader.GetPosition(), loader.GetLength()) << "the reader must take exactly the record";
    return object;
}

TEST(MeasureChunkTest, CommonRecordPartGoldenBytes) {
    CMeasure measure(0x11);

    // The four different ID bytes make a wrong byte order visible. The length 18 counts the header
    // too: 10 bytes of header, 4 of parent ID and 4 of position. The position -5 is written as
    // two's complement, 0xFFFFFFFB.
    CTestMeasureSymbol plain(0x0A0B0C0D, kTextTag);
    ConnectTo(plain, measure);
    plain.SetLogicalPos(-5);

    // Adds 4 bytes of pitch and 1 hidden byte to the 18 of a plain measure symbol, which gives the
    // length 23.
    CTestSimplePosSymbol simplePos(3, kTextTag, 0x08800400);
    ConnectTo(simplePos, measure);
    simplePos.SetLogicalPos(16384);
    simplePos.SetHiddenDirect(true);

    // Never connected, so the parent field is written as 0. The 2 bytes of the sub type bring the
    // length from 23 to 25, and 0x0102 shows that its high byte comes first.
    CTestSimpleSymbol simple(4, CBreathChunk::kTag, 0x20800300);
    simple.SetLogicalPos(32768);
    simple.SetSubType(0x0102);

    struct Case {
        const char* name;
        CChunk* chunk;
        Bytes bytes;
    };
    const Case cases[] = {
        {"measure symbol", &plain,
         Concat({nvtest::RecordHeader(kTextTag, 18, 0x0A0B0C0D), BigEndian(0x11, 4), BigEndian(0xFFFFFFFB, 4)})},
        {"simple-position symbol", &simplePos,
         Concat({nvtest::RecordHeader(kTextTag, 23, 3),
                 BigEndian(0x11, 4),
                 BigEndian(16384, 4),
                 BigEndian(0x08800400, 4),
                 {0x01}})},
        {"simple symbol without a measure", &simple,
         Concat({nvtest::RecordHeader(CBreathChunk::kTag, 25, 4),
                 BigEndian(0, 4),
                 BigEndian(32768, 4),
                 BigEndian(0x20800300, 4),
                 {0x00},
                 {0x01, 0x02}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Saved(*c.chunk), c.bytes);
    }
}

TEST(MeasureChunkTest, RecordsRoundTripByteForByteAndKeepTheParkedParent) {
    const std::function<CTestSimpleSymbol*(unsigned, unsigned)> makeSimple = [](unsigned id, unsigned tag) {
        return new CTestSimpleSymbol(id, tag);
    };
    // The values sit at the awkward ends: a negative position, a set hidden byte, and a sub type
    // with its top bit on, which would come back as -2 instead of 65534 if it were read as signed.
    const Bytes record = Concat({nvtest::RecordHeader(CBreathChunk::kTag, 25, 9),
                                 BigEndian(0x77, 4),
                                 BigEndian(-300, 4),
                                 BigEndian(0x01801000, 4),
                                 {0x01},
                                 {0xFF, 0xFE}});
    auto symbol = LoadRecord<CTestSimpleSymbol>(586, record, makeSimple);
    EXPECT_EQ(symbol->GetParentID_Load(), 0x77u);
    // Loading does not resolve the parent: the ID 0x77 is kept aside and the pointer stays null
    // until ConnectSelf is given a map that holds the measure.
    EXPECT_EQ(symbol->GetParentMeasure(), nullptr);
    EXPECT_EQ(symbol->GetLogicalPos(), -300);
    EXPECT_EQ(symbol->GetPitchEx(), 0x01801000);
    EXPECT_TRUE(symbol->IsHidden());
    EXPECT_EQ(symbol->GetSubType(), 0xFFFE); // zero-extended

    CMeasure measure(0x77);
    std::map<unsigned, CScoreObject*> map = {{0x77, &measure}};
    symbol->ConnectSelf(map);
    EXPECT_EQ(Saved(*symbol), record);
}

TEST(MeasureChunkTest, HiddenFlagIsReadFromVersion582On) {
    const std::function<CTestSimplePosSymbol*(unsigned, unsigned)> make = [](unsigned id, unsigned tag) {
        return new CTestSimplePosSymbol(id, tag);
    };
    // Parent ID 0 and position 100, shared by the cases, so that they differ only in pitch and
    // hidden byte.
    const Bytes base = Concat({BigEndian(0, 4), BigEndian(100, 4)});
    struct Case {
        unsigned short version;
        Bytes contents;
        int pitchEx;
        bool hidden;
    };
    // A pitch whose top byte is 0 gets 0x08 there: 0x00800400 becomes 0x08800400. Top bytes 0x20,
    // 0x01 and 0x08 are left as they are. The first 582 case shows that this does not depend on
    // the hidden byte being absent.
    const Case cases[] = {
        // Before 582 no hidden byte, and a plain staff position is placed on the symbol's own staff.
        {581, Concat({base, BigEndian(0x00800400, 4)}), 0x08800400, false},
        {512, Concat({base, BigEndian(0x00800400, 4)}), 0x08800400, false},
        // A relation that is there stays as it is.
        {581, Concat({base, BigEndian(0x20800400, 4)}), 0x20800400, false},
        {582, Concat({base, BigEndian(0x00800400, 4), {0x00}}), 0x08800400, false},
        // Any non-zero byte means hidden.
        {582, Concat({base, BigEndian(0x01800000, 4), {0x02}}), 0x01800000, true},
        {586, Concat({base, BigEndian(0x08800400, 4), {0x01}}), 0x08800400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " pitchEx " << std::hex << c.pitchEx);
        // The length follows the contents: 10 + 12 = 22 without the hidden byte, 10 + 13 = 23 with
        // it.
        auto symbol = LoadRecord<CTestSimplePosSymbol>(
            c.version, Concat({nvtest::RecordHeader(kTextTag, 10 + c.contents.size(), 1), c.contents}), make);
        EXPECT_EQ(symbol->GetPitchEx(), c.pitchEx);
        EXPECT_EQ(symbol->IsHidden(), c.hidden);
        EXPECT_EQ(symbol->GetLogicalPos(), 100);
    }
}

TEST(MeasureChunkTest, OldRecordIsWrittenBackInTheCurrentLayout) {
    const std::function<CTestSimpleSymbol*(unsigned, unsigned)> make = [](unsigned id, unsigned tag) {
        return new CTestSimpleSymbol(id, tag);
    };
    // Length 24 is one less than the current 25, because version 581 has no hidden byte and the
    // sub type follows the pitch directly. A reader that took a hidden byte here would swallow the
    // first half of the sub type.
    const Bytes old = Concat({nvtest::RecordHeader(CBreathChunk::kTag, 24, 5),
                              BigEndian(0, 4),
                              BigEndian(8192, 4),
                              BigEndian(0x00800400, 4),
                              {0x00, 0x03}});
    auto symbol = LoadRecord<CTestSimpleSymbol>(581, old, make);
    EXPECT_EQ(symbol->GetSubType(), 3);
    // Saving does not keep the version the record came from: the hidden byte is added as 0, the
    // length grows by one, and the pitch is written as it was adjusted on loading.
    EXPECT_EQ(Saved(*symbol), Concat({nvtest::RecordHeader(CBreathChunk::kTag, 25, 5),
                                      BigEndian(0, 4),
                                      BigEndian(8192, 4),
                                      BigEndian(0x08800400, 4),
                                      {0x00},
                                      {0x00, 0x03}}));
}

TEST(MeasureChunkTest, ParentBecomesTheMeasureWithTheParkedIdOnly) {
    CTestMeasureSymbol symbol(1, kTextTag);
    // SetParentID prepares the lists first: three of them, the first holding the parent.
    symbol.SetParentID(8);
    EXPECT_EQ(symbol.GetLoadIDLists(), (CScoreObject::IDLists{{8}, {}, {}}));
    EXPECT_EQ(symbol.GetParentID_Load(), 8u);

    // Each candidate fails one of the two conditions: this one is a measure with the wrong ID, the
    // next has the right ID but a staff's tag. Neither may become the parent.
    CMeasure other(9);
    nvtest::CRefObject notAMeasure(8, CStaff::kTag);
    symbol.ConnectSelfTo(&other);
    symbol.ConnectSelfTo(&notAMeasure);
    EXPECT_EQ(symbol.GetParentMeasure(), nullptr);

    CMeasure parent(8);
    symbol.ConnectSelfTo(&parent);
    EXPECT_EQ(symbol.GetParentMeasure(), &parent);

    // Preparing again keeps exactly one parent entry.
    symbol.GetLoadIDLists()[0] = {8, 12};
    // Preparing cuts the first list back to its first entry, so {8, 12} becomes {8} and the parked
    // parent survives.
    symbol.PrepareLoadData();
    EXPECT_EQ(symbol.GetLoadIDLists()[0], (CScoreObject::IDList{8}));
}

// Packs four characters into a tag with the first one in the top byte, so "acc~" gives 0x6163637E.
// The text needs at least four characters. The casts to uint8_t keep a negative char from
// spreading its sign over the higher bytes.
unsigned TagOf(const char* text) {
    return (unsigned(uint8_t(text[0])) << 24) | (unsigned(uint8_t(text[1])) << 16) | (unsigned(uint8_t(text[2])) << 8) |
           unsigned(uint8_t(text[3]));
}

TEST(MeasureChunkTest, DynaChunksAreTheRebuiltPiecesOfNineSpanningSymbols) {
    for (const char* tag : {"acc~", "cre~", "dyn~", "gli~", "oss~", "ped~", "slu~", "tre~", "tri~"})
        EXPECT_TRUE(CTestMeasureSymbol(1, TagOf(tag)).IsDynaChunk()) << tag;
    // Four of these also end in "~", so that character alone does not decide, while "dyn-" and
    // "slu[" show that the first three letters do not either.
    for (const char* tag : {"tie~", "bea~", "tup~", "al8~", "text", "dyn-", "slu["})
        EXPECT_FALSE(CTestMeasureSymbol(1, TagOf(tag)).IsDynaChunk()) << tag;
}

TEST(MeasureChunkTest, BaseAnswersOfAMeasureSymbol) {
    CTestMeasureSymbol symbol(1, kTextTag);
    EXPECT_TRUE(symbol.HasMeasurePosition());
    EXPECT_FALSE(symbol.IsLongChunk());
    EXPECT_EQ(symbol.GetPitchEx(), 0);
    EXPECT_EQ(symbol.GetLogicalPos(), 0);
    EXPECT_EQ(symbol.GetParentMeasure(), nullptr);
    // An odd start value: it shows that an allowed move leaves the output argument unwritten, even
    // for 40000, which is beyond the last position 32768.
    int allowed = -7;
    EXPECT_TRUE(symbol.CanBeMovedTo(40000, &allowed));
    EXPECT_EQ(allowed, -7);
    symbol.SetUncommonNameDirect(CString("pp subito"));
    EXPECT_TRUE(symbol.GetUncommonName().IsEmpty());
    symbol.Highlight();
    symbol.UnhighlightAll();
    EXPECT_FALSE(symbol.IsHighlighted());
    EXPECT_FALSE(symbol.HasSelected(0));
    symbol.Select();
    EXPECT_TRUE(symbol.HasSelected(0));

    CTestSimpleSymbol simple(2, CBreathChunk::kTag, 0x08800400);
    EXPECT_TRUE(simple.IsSimpleMeasureChunk());
    EXPECT_EQ(simple.GetWidthFactor(), 2);
    EXPECT_EQ(simple.GetHeightAbove(), 1);
    EXPECT_EQ(simple.GetHeightBelow(), 1);
    EXPECT_EQ(simple.GetPitchEx(), 0x08800400);
    // After loading the symbol derives its width.
    simple.OnFinishLoading();
    EXPECT_EQ(simple.checkLenCalls, 1);
    EXPECT_EQ(simple.GetWidthFactor(), 3);
}

TEST(MeasureChunkTest, SimplePositionSymbolHasOneDragHandleAtItsAnchorAndPitch) {
    // Both pools are declared outside the block so that they outlive the symbol, and the counts
    // after the block can show what its destruction gave back.
    CRectManager<CStaffRect> rects;
    CRectManager<CEditShapePoint> handles;
    {
        CTestSimplePosSymbol symbol(1, kTextTag, 0x08800600);
        const int rectIndex = rects.Take();
        // The last argument, 250, is the anchor and differs from both edges, 100 and 300, so a
        // handle placed at an edge would be noticed.
        rects.GetAt(rectIndex)->Set(&symbol, 100, 0, 300, 10, 250);

        std::list<int> indexes;
        symbol.CreateEditShapePoints(&handles, indexes, rects.GetAt(rectIndex));
        // Must stop the test on a failure, because front() on an empty list is undefined.
        ASSERT_EQ(indexes.size(), 1u);
        const CEditShapePoint* handle = handles.GetAt(indexes.front());
        EXPECT_EQ(handle->GetX(), 250);
        // The handle's Y carries the encoded pitch, not a coordinate on the page.
        EXPECT_EQ(handle->GetY(), 0x08800600);
        EXPECT_EQ(handle->GetMoveType(), static_cast<ESMoveType>(3));
        EXPECT_EQ(handle->GetPointNumber(), 7);
        EXPECT_EQ(handle->GetSymbol(), &symbol);
        EXPECT_EQ(symbol.GetEditShapePointIndexes(), indexes);
    }
    // Destroying the symbol returns the handle it created and also the rectangle the test took for
    // it, so both pools are entirely free again.
    EXPECT_EQ(handles.GetFreeCount(), handles.GetCapacity());
    EXPECT_EQ(rects.GetFreeCount(), rects.GetCapacity());
}

} // namespace
} // namespace measure_chunk_test
} // namespace nv
