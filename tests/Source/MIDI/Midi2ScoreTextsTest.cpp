// Texts of a MIDI file longer than a score file can store (a record holds 65,535 bytes with its strings): the
// converted score still saves, the text cut to what its record holds and the cut told once; a message about a staff
// quotes the start of its name.
#include "Source/IO/ENFSaver.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/Midi2Score.h"
#include "Source/MIDI/Midi2ScoreOptions.h"
#include "Source/MIDI/MidiFileReader.h"
#include "Source/Score/LyricSyllabe.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/MIDI/ScoreMidiDocument.h"
#include "tests/Source/MIDI/SmfBytes.h"
#include "tests/support/MidiDocumentDouble.h"

#include <gtest/gtest.h>

#include <string>

namespace midi2_score_texts_test {

using namespace nv;
using namespace smf_bytes;

// A meta event of the kind with the text.
Bytes Meta(unsigned char type, const std::string& text) {
    return Cat({{0x00, 0xFF, type}, Vlq(static_cast<unsigned>(text.size())), Text(text)});
}

// The first lyric the staff sings.
CString FirstLyric(CStaff* staff) {
    for (int index = 0; index < staff->GetNumOfMeasures(); ++index)
        for (CMeasureChunk* chunk : staff->GetMeasureRef(index)->GetChunks())
            if (chunk->GetTag() == CVerticalEventChunk::kTag)
                if (const auto* event = static_cast<CVerticalEventChunk*>(chunk); event->GetNumLyricLines() > 0)
                    return event->GetLyric(0).GetText();
    return CString();
}

// A track name and a lyric of 70,000 bytes (and the controls of short ones): the score converts and saves; a long
// text keeps its start, the short ones stay whole, and only a cut is told.
TEST(Midi2ScoreTextsTest, TextsLongerThanAScoreFileStoresAreCutAndTheScoreSaves) {
    nvtest::CSyncConversion sync;
    const std::string longName = "Flute " + std::string(70000 - 6, 'a');
    const std::string longLyric = "Glo" + std::string(70000 - 3, 'o');
    struct Case {
        const char* what;
        std::string name;
        std::string lyric;
    };
    const Case cases[] = {
        {"a long lyric", "Flute", longLyric},
        {"a long track name", longName, "Glo"},
        {"both long", longName, longLyric},
        {"both short", "Flute", "Glo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes track =
            Cat({Meta(0x03, c.name), Meta(0x05, c.lyric), {0x00, 0x90, 72, 90}, Vlq(480), {0x80, 72, 0}, EndOfTrack()});
        const Bytes file = File(1, 480, {EndOfTrack(), track});
        nvtest::CPlainMidiDocument doc;
        CMidi midi;
        midi.CreateMidi(&doc);
        CMidiFileReader reader(static_cast<int>(file.size()), file.data());
        ASSERT_TRUE(reader.ReadFromBuffer(&midi));
        nvtest::CScoreMidiDocument score;
        CMidi2ScoreOptions options;
        options.m_bByChannel = !midi.IsSplitDone();
        CString why;
        CString notice;
        ASSERT_EQ(options.Convert(&midi, &score.m_Score, &why, &notice), 1) << why.GetString();
        const bool cut = c.name.size() > 1000 || c.lyric.size() > 1000;
        EXPECT_EQ(notice.IsEmpty(), !cut);
        CStaff* staff = score.m_Score.GetPart(0)->GetSystemManager()->GetStaffRef(0);
        const std::string name = staff->GetName().GetString();
        const std::string lyric = FirstLyric(staff).GetString();
        EXPECT_EQ(name, c.name.substr(0, name.size()));
        EXPECT_EQ(lyric, c.lyric.substr(0, lyric.size()));
        EXPECT_EQ(name.size() == c.name.size(), c.name.size() < 1000);
        EXPECT_EQ(lyric.size() == c.lyric.size(), c.lyric.size() < 1000);
        // A cut keeps what a record holds, not a token start.
        EXPECT_GE(name.size(), std::min<size_t>(c.name.size(), 4000));
        EXPECT_GE(lyric.size(), std::min<size_t>(c.lyric.size(), 4000));
        CENFSaver saver{CString()};
        EXPECT_TRUE(score.m_Score.Save(saver, false));
        EXPECT_FALSE(saver.HasError()) << saver.GetErrorText();
    }
}

// A message that names a staff quotes the start of a long name, not all of it.
TEST(Midi2ScoreTextsTest, AMessageQuotesTheStartOfALongText) {
    const std::string start(40, 'x');
    EXPECT_STREQ(CMidi2Score::StartOfText(CString("Flute")).GetString(), "Flute");
    EXPECT_STREQ(CMidi2Score::StartOfText(CString(start.c_str())).GetString(), start.c_str());
    EXPECT_STREQ(CMidi2Score::StartOfText(CString((start + std::string(70000, 'y')).c_str())).GetString(),
                 (start + "...").c_str());
    // A character of two bytes across the cut is left out whole.
    EXPECT_STREQ(CMidi2Score::StartOfText(CString((std::string(39, 'x') + "\xC3\xA9" + "zzz").c_str())).GetString(),
                 (std::string(39, 'x') + "...").c_str());
}

} // namespace midi2_score_texts_test
