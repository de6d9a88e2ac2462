/*
 * Checks the byte buffer that MIDI files are read from and written to, and the tempo and time
 * signature events that write themselves into it. A helper made from a size and a null pointer
 * starts as a buffer to write; one made from existing bytes is read from position 0. Reads and
 * writes share one position, so the order of calls within a test matters. Failed reads are checked
 * twice, by the value returned and by a position that has not moved.
 */
#include "Source/MIDI/MidiFileHelper.h"
#include "Source/MIDI/MidiTempoEvents.h"

#include <gtest/gtest.h>

#include <vector>

namespace midi_file_helper_test {

using namespace nv;
using Bytes = std::vector<unsigned char>;

// Takes the bytes up to the length, not the capacity, so spare room from growth never enters a
// comparison.
Bytes Written(const CMidiFileHelper& file) {
    return Bytes(file.GetBuffer(), file.GetBuffer() + file.GetLength());
}

TEST(MidiFileHelperTest, VariableLengthQuantitiesAreWrittenSevenBitsAByte) {
    const struct {
        long value;
        Bytes bytes;
    } cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x81, 0x00}},
        {0x3FFF, {0xFF, 0x7F}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
        {-1, {0x7F}},
    };
    for (const auto& c : cases) {
        CMidiFileHelper file(0, nullptr);
        // Every byte but the last has bit 7 set: 128 is 1 x 128 + 0, hence 0x81 0x00.
        EXPECT_TRUE(file.WriteVariableLength(c.value));
        EXPECT_EQ(Written(file), c.bytes) << c.value;
        // -1 is left out because its one byte, 0x7F, reads back as 127; -1 is also what a failed
        // read returns.
        if (c.value >= 0) {
            CMidiFileHelper back(static_cast<int>(c.bytes.size()), c.bytes.data());
            EXPECT_EQ(back.ReadVariableLength(), c.value);
            EXPECT_EQ(back.Remaining(), 0);
        }
    }
}

TEST(MidiFileHelperTest, AVariableLengthQuantityIsReadFromAtMostFourBytesAndNeverPastTheBuffer) {
    // Five bytes with bit 7 set: no quantity of the format is that long.
    const Bytes endless = {0x81, 0x81, 0x81, 0x81, 0x01};
    CMidiFileHelper tooLong(5, endless.data());
    EXPECT_EQ(tooLong.ReadVariableLength(), -1);
    EXPECT_EQ(tooLong.GetPosition(), 0);

    // The buffer ends while bit 7 says more follows.
    const Bytes cut = {0x00, 0x81, 0x81};
    CMidiFileHelper truncated(3, cut.data());
    EXPECT_EQ(truncated.ReadVariableLength(), 0);
    EXPECT_EQ(truncated.ReadVariableLength(), -1);
    // Still 1, just after the good quantity: the failed read gave back the bytes it had looked at.
    EXPECT_EQ(truncated.GetPosition(), 1);
}

TEST(MidiFileHelperTest, WordsAreWrittenBigAndLittleEndian) {
    CMidiFileHelper file(0, nullptr);
    file.WriteDWORDAsMotorola(6);
    file.WriteDWORDAsIntel(6);
    file.WriteWORDAsMotorola(0x0102);
    file.WriteWORDAsIntel(0x0102);
    EXPECT_EQ(Written(file), (Bytes{0, 0, 0, 6, 6, 0, 0, 0, 1, 2, 2, 1}));
    // Offset 4 is where the little-endian 6 starts, after the four bytes of the big-endian one.
    file.SetPosition(4);
    EXPECT_EQ(file.ReadIntelDWORD(), 6u);
}

TEST(MidiFileHelperTest, BoundedReadsFailWithoutMovingWhenTooFewBytesRemain) {
    const Bytes data = {'M', 'T', 'h', 'd', 0, 0, 0};
    CMidiFileHelper file(7, data.data());
    int length = -1;
    // The tag matches, but a header takes eight bytes (tag and length) and only seven exist.
    EXPECT_FALSE(file.ReadChunkHeader(0x4D546864, length));
    EXPECT_EQ(file.GetPosition(), 0);
    EXPECT_EQ(file.ReadIntelDWORD(), 0x6468544Du); // four bytes do remain
    // Three bytes are left. The 0 returned could also be a stored value, so the unmoved position
    // is what shows the failure.
    EXPECT_EQ(file.ReadIntelDWORD(), 0u);
    EXPECT_EQ(file.GetPosition(), 4);
    unsigned char out[4] = {};
    EXPECT_FALSE(file.ReadBytes(4, out));
    EXPECT_EQ(file.ReadString(4), CString());
    // The three bytes left are all zero, so the length must come from the count asked for, not
    // from a terminator.
    EXPECT_EQ(CString(file.ReadString(3)).GetLength(), 3);

    const Bytes header = {'M', 'T', 'r', 'k', 0, 0, 1, 2, 'x'};
    CMidiFileHelper chunk(9, header.data());
    // A tag that doesn't match consumes nothing, so the same header can be tried again with
    // another tag.
    EXPECT_FALSE(chunk.ReadChunkHeader(0x4D546864, length));
    EXPECT_EQ(chunk.GetPosition(), 0);
    EXPECT_TRUE(chunk.ReadChunkHeader(0x4D54726B, length));
    // The declared 258 bytes are reported although one byte follows: the header read does not hold
    // the length against what remains.
    EXPECT_EQ(length, 0x102);
    EXPECT_EQ(chunk.GetPosition(), 8);
}

TEST(MidiFileHelperTest, TheBufferGrowsByDoublingAndShrinksBelowHalf) {
    CMidiFileHelper file(1024, nullptr);
    EXPECT_EQ(file.GetCapacity(), 1024);
    file.SetPosition(1024);
    const unsigned char byte = 7;
    // Byte 1,025 does not fit in 1,024, so the capacity doubles instead of growing by one.
    file.WriteBytes(1, &byte);
    EXPECT_EQ(file.GetCapacity(), 2048);
    EXPECT_EQ(file.GetLength(), 1025);

    CMidiFileHelper shrink(1024, nullptr);
    // 600 is over half of 1,024 and keeps the block; 400 is under 512 and gets a block of exactly
    // that size.
    shrink.Realloc(600);
    EXPECT_EQ(shrink.GetCapacity(), 1024);
    shrink.Realloc(400);
    EXPECT_EQ(shrink.GetCapacity(), 400);
    shrink.Realloc(0);
    EXPECT_EQ(shrink.GetCapacity(), 0);
    EXPECT_EQ(shrink.GetBuffer(), nullptr);
}

TEST(MidiFileHelperTest, TempoAndTimeSignatureEventsWriteTheirMetaBytes) {
    CMidiFileHelper file(0, nullptr);
    CMidiTempo tempo(1);
    EXPECT_TRUE(tempo.Write(&file, MidiTimeReal));
    // 0x07A120 is 500,000 microseconds a quarter, 120 beats a minute. No delta time is written
    // before the event.
    EXPECT_EQ(Written(file), (Bytes{0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}));
    EXPECT_EQ(tempo.GetShortMessage(1), 0x8907A120u);

    CMidiFileHelper sig(0, nullptr);
    CMidiTimeSignature signature(2); // outside a system: the defaults
    EXPECT_TRUE(signature.Write(&sig, MidiTimeReal));
    // The denominator is stored as a power of two, so 4, 2 means 4/4.
    EXPECT_EQ(Written(sig), (Bytes{0xFF, 0x58, 0x04, 4, 2, 120, 8}));
    EXPECT_EQ(signature.GetShortMessage(1), 0x93040200u);
    // 3 is no power of two and rounds down to 2, whose power is 1.
    EXPECT_EQ(CMidiTimeSignature::DenominatorPower(3), 1);
}

} // namespace midi_file_helper_test
