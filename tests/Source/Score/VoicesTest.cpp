/*
 * Checks the voice table, CVoices, by filling it with known voices and comparing what it writes,
 * reads back and finds. The binary tests compare Save's output with bytes built by hand from
 * VoiceBytes, or feed such bytes to Load. The text tests go through ToText, LoadFromStream and the
 * file methods. Many tests call RemoveAllVoices first, because a new table already holds 69 voices
 * and the expected indices count from 0. The remaining tests cover searching, the size limit and
 * merging.
 */
#include "Source/Score/Voices.h"

#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>
#include <sstream>
#include <string>

namespace voices_test {

using namespace nv;
using namespace nvtest;

namespace {

// The copies stop one byte short of each field. strncpy fills the rest of that range with zeros
// and leaves the last byte as tagVoice's own initialisation set it. A longer text is cut.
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

// Zero-padded to exactly size bytes, so the result matches a field written whole. The text must
// not be longer than size, since memcpy copies its full length.
Bytes Field(const char* text, size_t size) {
    Bytes out(size, 0);
    std::memcpy(out.data(), text, std::strlen(text));
    return out;
}

// One voice as the block writes it: index (flag in the top bit), the two whole fields as strings, instrument,
// transposition and colour.
Bytes VoiceBytes(unsigned indexWithFlag, const char* name, const char* abbr, int instrument, int transposition,
                 unsigned colour) {
    // Each voice takes 54 bytes: 2 for the index, 31 for the name (3 + 2 + 26... counted as 1 + 2
    // + 26 = 29 with its prefix), 17 counted as 1 + 2 + 12 = 15 for the abbreviation, then 2 + 2 +
    // 4.
    return Concat({BigEndian(indexWithFlag, 2),
                   {3},
                   BigEndian(26, 2),
                   Field(name, 26),
                   {3},
                   BigEndian(12, 2),
                   Field(abbr, 12),
                   BigEndian(static_cast<uint32_t>(instrument), 2),
                   BigEndian(static_cast<uint32_t>(transposition), 2),
                   BigEndian(colour, 4)});
}

} // namespace

TEST(VoicesTest, BlockBytesCarryTheFlagInTheIndexAndTheWholeFields) {
    CVoices voices;
    voices.RemoveAllVoices(); // a new table holds the built-in voices
    ASSERT_EQ(voices.AddVoice(), 0);
    ASSERT_EQ(voices.AddVoice(), 1);
    ASSERT_EQ(voices.AddVoice(), 2);
    voices.GetVoice(2) = MakeVoice(2, "Jazz Guitar", "GuitJaz", 26, -12, 8388608, true);
    voices.SetInstrumentSet(5);

    CENFSaver saver{CString()};
    voices.Save(saver);
    const Bytes bytes = SavedBytes(saver);

    const Bytes expectedHead = Concat({BigEndian(3, 2), BigEndian(5, 2)});
    // The size checks are fatal because the iterator arithmetic after them would leave the buffer
    // if it were too short.
    ASSERT_GE(bytes.size(), expectedHead.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), expectedHead);
    // Index 2 with the flag in the top bit gives 0x8002. Load has to split the two again, which
    // the checks on flag and index below confirm.
    const Bytes last = VoiceBytes(0x8002, "Jazz Guitar", "GuitJaz", 26, -12, 8388608);
    ASSERT_GE(bytes.size(), last.size());
    EXPECT_EQ(Bytes(bytes.end() - static_cast<long>(last.size()), bytes.end()), last);
    // Three voices make 4 + 3 * 54 = 166 bytes, so nothing else stands between the head and the
    // last voice.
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
    // The block's head holds only the count and the instrument set, so the drum set is carried
    // over by hand before the tables are compared.
    loaded.SetDrumSet(voices.GetDrumSet());
    EXPECT_TRUE(loaded == voices);
}

TEST(VoicesTest, CountsOutsideTheTableAreBroughtWithinIt) {
    // 300 voices: the first 256 are kept, the rest read and dropped so that what follows is in place.
    Bytes block = Concat({BigEndian(300, 2), BigEndian(0, 2)});
    // The colour repeats the loop index, so voice 255 can be recognised after loading as the last
    // one kept.
    for (unsigned i = 0; i < 300; ++i)
        block = Concat({block, VoiceBytes(i, i < 256 ? "kept" : "dropped", "x", 1, 0, i)});
    block = Concat({block, BigEndian(0xCAFE, 2)});
    CByteStream stream(block);
    CVoices voices;
    voices.Load(stream.Loader());
    EXPECT_EQ(voices.GetCount(), 256);
    EXPECT_EQ(voices.GetVoice(255).colour, 255);
    // Only two bytes are read into marker, so the upper ones must already be zero for the
    // comparison to hold.
    unsigned marker = 0;
    stream.Loader().GetNumber(reinterpret_cast<char*>(&marker), 2);
    EXPECT_EQ(marker, 0xCAFEu);

    // A negative count empties the table and reads no voice.
    CByteStream negative(Concat({BigEndian(0xFFFF, 2), BigEndian(1, 2), BigEndian(0xBEEF, 2)}));
    // 0xFFFF is -1 as a signed 16-bit count. The table still holds 256 voices here, so a count of
    // 0 shows that they were removed.
    voices.Load(negative.Loader());
    EXPECT_EQ(voices.GetCount(), 0);
    negative.Loader().GetNumber(reinterpret_cast<char*>(&marker), 2);
    EXPECT_EQ(marker, 0xBEEFu);
}

TEST(VoicesTest, FindComparesEverythingButTheIndex) {
    CVoices a;
    a.RemoveAllVoices();
    a.AddVoice();
    a.AddVoice();
    a.GetVoice(1) = MakeVoice(1, "Flute", "Flu", 73, 0, 24576, false);
    CVoices b;
    b.RemoveAllVoices();
    b.AddVoice();
    // Index 7 differs from the 1 in the other table, yet the voice is found. Changing the flag
    // alone is then enough to lose the match.
    b.GetVoice(0) = MakeVoice(7, "Flute", "Flu", 73, 0, 24576, false);
    EXPECT_EQ(a.Find(b, 0), 1);
    b.GetVoice(0).flag = true;
    EXPECT_EQ(a.Find(b, 0), -1);
}

TEST(VoicesTest, TheFullTableTakesNoMoreVoices) {
    CVoices voices;
    voices.RemoveAllVoices();
    for (int i = 0; i < CVoices::kMaxVoices; ++i)
        ASSERT_EQ(voices.AddVoice(), i);
    // A full table answers -1 instead of an index, and its count stays as it was.
    EXPECT_EQ(voices.AddVoice(), -1);
    EXPECT_EQ(voices.GetCount(), CVoices::kMaxVoices);
}

TEST(VoicesTest, ANewTableHoldsTheBuiltInVoices) {
    const CVoices voices;
    EXPECT_EQ(voices.GetCount(), 69);
    EXPECT_EQ(voices.GetInstrumentSet(), 0);
    EXPECT_EQ(voices.GetDrumSet(), 7);
    EXPECT_STREQ(voices.GetVoice(9).name, "Nylon Guitar");
    EXPECT_STREQ(voices.GetVoice(9).abbr, "GuitNyl");
    EXPECT_EQ(voices.GetVoice(9).instrument, 24);
    EXPECT_EQ(voices.GetVoice(9).transposition, -12);
    // The first line of the text gives the count, the instrument set and the drum set, in that
    // order.
    EXPECT_EQ(voices.ToText().substr(0, 10), "69, 0, 7,\n");
}

TEST(VoicesTest, TheTextFormPadsTheQuotedFieldsWithDots) {
    CVoices voices;
    voices.RemoveAllVoices();
    for (int i = 0; i < 11; ++i)
        voices.AddVoice();
    voices.GetVoice(10) = MakeVoice(10, "Jazz Guitar", "GuitJaz", 26, -12, 8388608, false);
    const std::string text = voices.ToText();
    // The quoted name is 27 characters wide, one more than its 26-byte field, because the zero
    // byte is written as two characters: 11 letters, 2 for the zero and 14 dots. The abbreviation
    // is 13 wide in the same way: 7 + 2 + 4.
    EXPECT_NE(text.find("         10, \"Jazz Guitar\\0..............\", \"GuitJaz\\0....\",  26, -12, 0, "
                        "8388608, \"\\000\", \"\\000\", 0,\n"),
              std::string::npos)
        << text;
}

TEST(VoicesTest, TheTextFormReadsBackWhateverItsLineEnds) {
    CVoices saved;
    saved.RemoveAllVoices();
    for (int i = 0; i < 3; ++i)
        saved.AddVoice();
    // The name has five characters but six bytes in UTF-8, so padding by bytes and padding by
    // characters give different widths.
    saved.GetVoice(1) = MakeVoice(1, "Fl\xC3\xB6te", "Fl", 73, 0, 24576, false);
    // Byte-padded (as written here) or character-padded (as in the built-in tables): the name ends at the last
    // backslash of its window either way.
    std::string text = saved.ToText();
    std::string charPadded = text;
    const size_t dots = charPadded.find("\\0", charPadded.find("Fl\xC3\xB6te"));
    // One more dot makes up for the two-byte letter, and moves the rest of that line along by one
    // byte.
    charPadded.insert(dots + 2, ".");
    std::string crOnly = text;
    for (char& c : crOnly)
        if (c == '\n')
            c = '\r';
    for (const std::string& form : {text, charPadded, crOnly}) {
        CVoices loaded; // ten and more voices: the file's three are what remains
        std::istringstream stream(form);
        EXPECT_TRUE(loaded.LoadFromStream(stream));
        EXPECT_EQ(loaded.GetCount(), 3);
        EXPECT_STREQ(loaded.GetVoice(1).name, "Fl\xC3\xB6te");
        EXPECT_EQ(loaded.GetVoice(1).instrument, 73);
        EXPECT_EQ(loaded.GetVoice(1).colour, 24576);
    }
}

TEST(VoicesTest, BadTextIsRefusedAndLongFieldsAreCut) {
    // A voice line as written here: both fields padded with dots.
    const auto line = [](int index) {
        return "        " + std::to_string(index) + ", \"A\\0" + std::string(24, '.') + "\", \"B\\0" +
               std::string(10, '.') + "\",   1,   0, 0,   0, \"\\000\", \"\\000\", 0,\n";
    };
    struct Case {
        std::string text;
        bool ok;
    };
    // A count of zero or less is refused even though a well-formed voice line follows it.
    const Case cases[] = {
        {"0, 0, 7,\n" + line(0), false},
        {"-3, 0, 7,\n" + line(0), false},
        // The index column must count from 0.
        {"1, 0, 7,\n" + line(1), false},
        // Fewer lines than announced.
        {"2, 0, 7,\n" + line(0), false},
        {"1, 2, 9,\n" + line(0), true},
    };
    for (const Case& c : cases) {
        CVoices voices;
        std::istringstream stream(c.text);
        EXPECT_EQ(voices.LoadFromStream(stream), c.ok) << c.text;
        if (c.ok) {
            EXPECT_STREQ(voices.GetVoice(0).name, "A");
            EXPECT_STREQ(voices.GetVoice(0).abbr, "B");
            EXPECT_EQ(voices.GetInstrumentSet(), 2);
            EXPECT_EQ(voices.GetDrumSet(), 9);
        }
    }
    // A backslash late in the window: the name is cut to its field.
    CVoices voices;
    // The backslash is the last character of each window, leaving 26 letters for the name and 12
    // for the abbreviation. They are cut to 25 and 11, which leaves room for the terminating zero.
    // The line also shows that the quoted columns after the colour may be absent.
    std::istringstream stream("1, 0, 7,\n 0, \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\\\", \"ABCDEFGHIJKL\\\", 1, 0, 0, 0,\n");
    EXPECT_TRUE(voices.LoadFromStream(stream));
    EXPECT_STREQ(voices.GetVoice(0).name, "ABCDEFGHIJKLMNOPQRSTUVWXY");
    EXPECT_STREQ(voices.GetVoice(0).abbr, "ABCDEFGHIJK");
    EXPECT_EQ(voices.GetCount(), 1);
}

TEST(VoicesTest, SavingThreeVoicesAndLoadingIntoATableOfTenLeavesThree) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const CString path(dir.filePath("instemp.def"));
    CVoices saved;
    saved.RemoveAllVoices();
    for (int i = 0; i < 3; ++i)
        saved.AddVoice();
    ASSERT_TRUE(saved.SaveToFile(path));
    CVoices loaded;
    loaded.RemoveAllVoices();
    for (int i = 0; i < 10; ++i)
        loaded.AddVoice();
    EXPECT_TRUE(loaded.LoadFromFile(path));
    EXPECT_EQ(loaded.GetCount(), 3);
    EXPECT_FALSE(loaded.LoadFromFile(CString(dir.filePath("missing.def"))));
    // Saving does not create missing folders; it reports failure.
    EXPECT_FALSE(saved.SaveToFile(CString(dir.filePath("no/such/folder/instemp.def"))));
}

TEST(VoicesTest, MergingTablesMapsEachVoiceToItsPlace) {
    CVoices target;
    target.RemoveAllVoices();
    target.AddVoice();
    target.GetVoice(0) = MakeVoice(0, "Flute", "Flu", 73, 0, 1, false);
    CVoices source;
    source.RemoveAllVoices();
    source.AddVoice();
    source.AddVoice();
    source.GetVoice(0) = MakeVoice(0, "Oboe", "Ob", 68, 0, 1, false);
    source.GetVoice(1) = MakeVoice(1, "Flute", "Flu", 73, 0, 1, false);
    int map[2] = {};
    // map needs one entry for each source voice. The Oboe is new and is appended at 1, while the
    // Flute is found at 0 although its index in the source is 1.
    target.AddNonExistVoices(&source, map);
    EXPECT_EQ(map[0], 1);
    EXPECT_EQ(map[1], 0);
    // The appended voice takes the index of its new place, not the 0 it had in the source.
    EXPECT_EQ(target.GetVoice(1).index, 1);
    EXPECT_EQ(target.FindByName(CString("Oboe")), 1);
    EXPECT_EQ(target.FindWithInstrIdx(73), 0);
    // Name and instrument must match in the same voice: the Oboe has instrument 68, and 73 belongs
    // to the Flute.
    EXPECT_EQ(target.FindByNameAndInstrIndex(CString("Oboe"), 73), -1);
    target.SwapVoices(0, 1);
    EXPECT_STREQ(target.GetVoice(0).name, "Oboe");
    // The swap exchanges the contents, but each index still equals the voice's position.
    EXPECT_EQ(target.GetVoice(0).index, 0);
    // The Oboe already stands at 0 after the swap, so its place is returned; an appended voice
    // would have been given 2.
    EXPECT_EQ(target.AddVoiceExt(source, 0), 0);
}

} // namespace voices_test
