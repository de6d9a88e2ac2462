#include "Source/Score/Voices.h"

#include "support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace nv;
using namespace nvtest;

namespace {

tagVoice MakeVoice(int index, const char* name, const char* abbr, int instrument, int transposition, int colour,
                   bool flag) {
    tagVoice voice;
    voice.index = static_cast<int16_t>(index);
    std::strncpy(voice.name, name, sizeof voice.name - 1);
    std::strncpy(voice.abbr, abbr, sizeof voice.abbr - 1);
    voice.instrument = static_cast<int16_t>(instrument);
    voice.transposition = static_cast<int16_t>(transposition);
    voice.colour = colour;
    voice.flag = flag;
    return voice;
}

Bytes Field(const char* text, size_t size) {
    Bytes out(size, 0);
    std::memcpy(out.data(), text, std::strlen(text));
    return out;
}

// One voice as the block writes it: index (flag in the top bit), the two whole fields as strings, instrument,
// transposition and colour.
Bytes VoiceBytes(unsigned indexWithFlag, const char* name, const char* abbr, int instrument, int transposition,
                 unsigned colour) {
    return Concat({BigEndian(indexWithFlag, 2), {3}, BigEndian(26, 2), Field(name, 26), {3}, BigEndian(12, 2),
                   Field(abbr, 12), BigEndian(static_cast<uint32_t>(instrument), 2),
                   BigEndian(static_cast<uint32_t>(transposition), 2), BigEndian(colour, 4)});
}

} // namespace

TEST(VoicesTest, BlockBytesCarryTheFlagInTheIndexAndTheWholeFields) {
    CVoices voices;
    ASSERT_EQ(voices.AddVoice(), 0);
    ASSERT_EQ(voices.AddVoice(), 1);
    ASSERT_EQ(voices.AddVoice(), 2);
    voices.GetVoice(2) = MakeVoice(2, "Jazz Guitar", "GuitJaz", 26, -12, 8388608, true);
    voices.SetInstrumentSet(5);

    CENFSaver saver{CString()};
    voices.Save(saver);
    const Bytes bytes = SavedBytes(saver);

    const Bytes expectedHead = Concat({BigEndian(3, 2), BigEndian(5, 2)});
    ASSERT_GE(bytes.size(), expectedHead.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), expectedHead);
    const Bytes last = VoiceBytes(0x8002, "Jazz Guitar", "GuitJaz", 26, -12, 8388608);
    ASSERT_GE(bytes.size(), last.size());
    EXPECT_EQ(Bytes(bytes.end() - static_cast<long>(last.size()), bytes.end()), last);
    EXPECT_EQ(bytes.size(), 4 + 3 * last.size());

    CByteStream stream(bytes);
    CVoices loaded;
    loaded.Load(stream.Loader());
    EXPECT_FALSE(stream.Loader().HasError());
    EXPECT_EQ(loaded.GetCount(), 3);
    EXPECT_TRUE(loaded.GetVoice(2).flag);
    EXPECT_EQ(loaded.GetVoice(2).index, 2);
    EXPECT_EQ(loaded.GetVoice(2).transposition, -12);
    EXPECT_STREQ(loaded.GetVoice(0).name, "Piano");
    loaded.SetDrumSet(voices.GetDrumSet());
    EXPECT_TRUE(loaded == voices);
}

TEST(VoicesTest, CountsOutsideTheTableAreBroughtWithinIt) {
    // 300 voices: the first 256 are kept, the rest read and dropped so that what follows is in place.
    Bytes block = Concat({BigEndian(300, 2), BigEndian(0, 2)});
    for (unsigned i = 0; i < 300; ++i)
        block = Concat({block, VoiceBytes(i, i < 256 ? "kept" : "dropped", "x", 1, 0, i)});
    block = Concat({block, BigEndian(0xCAFE, 2)});
    CByteStream stream(block);
    CVoices voices;
    voices.Load(stream.Loader());
    EXPECT_EQ(voices.GetCount(), 256);
    EXPECT_EQ(voices.GetVoice(255).colour, 255);
    unsigned marker = 0;
    stream.Loader().GetNumber(reinterpret_cast<char*>(&marker), 2);
    EXPECT_EQ(marker, 0xCAFEu);

    // A negative count empties the table and reads no voice.
    CByteStream negative(Concat({BigEndian(0xFFFF, 2), BigEndian(1, 2), BigEndian(0xBEEF, 2)}));
    voices.Load(negative.Loader());
    EXPECT_EQ(voices.GetCount(), 0);
    negative.Loader().GetNumber(reinterpret_cast<char*>(&marker), 2);
    EXPECT_EQ(marker, 0xBEEFu);
}

TEST(VoicesTest, FindComparesEverythingButTheIndex) {
    CVoices a;
    a.AddVoice();
    a.AddVoice();
    a.GetVoice(1) = MakeVoice(1, "Flute", "Flu", 73, 0, 24576, false);
    CVoices b;
    b.AddVoice();
    b.GetVoice(0) = MakeVoice(7, "Flute", "Flu", 73, 0, 24576, false);
    EXPECT_EQ(a.Find(b, 0), 1);
    b.GetVoice(0).flag = true;
    EXPECT_EQ(a.Find(b, 0), -1);
}

TEST(VoicesTest, TheFullTableTakesNoMoreVoices) {
    CVoices voices;
    for (int i = 0; i < CVoices::kMaxVoices; ++i)
        ASSERT_EQ(voices.AddVoice(), i);
    EXPECT_EQ(voices.AddVoice(), -1);
    EXPECT_EQ(voices.GetCount(), CVoices::kMaxVoices);
}
