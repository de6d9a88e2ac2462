// Score files of older versions, made byte by byte in the layout of their version: each reads the fields its
// version has, keeps the defaults of the others, and is written back in the current version.
#include "Source/IO/ENFLoader.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/DrumSet.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <string>

using namespace nv;
using namespace nvtest;

namespace {

// These ids tie the records together: the score lists the part, the part lists the row and the
// bar, and row and bar both list the measure. Change them here, not in a single record, or a
// reference loses its target.
constexpr unsigned kPart = 10, kStaff = 20, kBar = 30, kBegin = 31, kEnd = 32, kMeasure = 40;

// A file of one version: one part of one row and one bar, written field by field as that version has them.
class OldFile {
public:
    explicit OldFile(unsigned short version) : v(version) {}

    // Strings carry their encoding byte from 583; older ones are Latin-1.
    Bytes Str(const std::string& text) const {
        // The length field counts bytes, not characters. "Mine" is stored as 3, 4 and its four
        // bytes from 583 on, and as 4 and the same four bytes before that.
        const Bytes bytes(text.begin(), text.end());
        return v >= 583 ? Concat({U8(3), U16(static_cast<unsigned>(bytes.size())), bytes})
                        : Concat({U16(static_cast<unsigned>(bytes.size())), bytes});
    }

    // The old single drum set of the score record: the 25 MIDI pitches of table 5.
    static Bytes OldDrums() {
        Bytes out;
        // The pitches run from 30 to 54, one value per slot, so a read that starts a byte off
        // gives a different drum set.
        for (unsigned i = 0; i < 25; ++i)
            out.push_back(static_cast<uint8_t>(30 + i));
        return out;
    }

    // With a single style in the file, the table ends at index 0. That makes the loader's padding
    // up to index 5 visible for files before 586.
    Bytes Styles() const {
        // One style: name, five numbers, eight bytes, face name, colour, attributes.
        return Concat({U32(1), Str("Mine"), U32(static_cast<unsigned>(-20)), U32(0), U32(0), U32(0), U32(400),
                       Bytes(8, 0), Str("Arial"), U32(0x00FF00), U32(0)});
    }

    // The fields follow each other without names or markers, so a gate that disagrees with the
    // loader shifts all that comes after it in the record.
    Bytes ScoreRecord() const {
        // The last three values are the default tempo: note value, dots and beats per minute as
        // the test reads them back, 3 being the half note.
        Bytes c = Concat({U16(1), U32(kPart), Str(title), Str("Someone"), U16(3), U8(1), U16(66)});
        c = Concat({c, U16(0), U16(2)}); // voice table: no voices, instrument set 2
        c = Concat({c, Styles()});
        c = Concat({c, U32(0), U32(0)}); // the settings block: empty visible and hidden lists
        if (v >= 581)
            c = Concat({c, U8(0)}); // no palette state
        c = Concat({c, U16(1), U32(1), U32(0x7FFFFFFF), Str("Rock")});
        // Without this id the score has no drum track part, and the test expects null for 512.
        if (v >= 513)
            c = Concat({c, U32(kPart)});
        // This gate and the one in StaffRecord exclude each other: a file has its drum table
        // either here or in the staff record.
        if (v < 576)
            c = Concat({c, OldDrums()});
        // Left volumes are 0 to 31 and right volumes 1000 to 1031, so swapped sides or a wrong
        // channel would show: channel 31 must read 1031 on the right.
        if (v >= 528)
            for (unsigned channel = 0; channel < 32; ++channel)
                c = Concat({c, U16(channel), U16(1000 + channel)});
        if (v >= 525)
            c = Concat({c, U32(30), U32(90)});
        if (v >= 516)
            c = Concat({c, U8(1)});
        return Record(CScore::kTag, 0, c);
    }

    Bytes PageTemplate() const {
        // One flag decides two things: up to 517 a margin takes two bytes instead of four, and the
        // deltas further down are absent.
        const bool shortMargins = v <= 517;
        Bytes c = Concat({U32(77724), U32(100584)});
        for (unsigned margin : {1000u, 2000u, 3000u, 4000u})
            c = Concat({c, BigEndian(margin, shortMargins ? 2 : 4)});
        c = Concat({c, U8(0), U8(0), Str("page"), U8(0)});
        if (!shortMargins) {
            // The deltas are all different so that the test can tell them apart: 11 comes back as
            // the top delta, 13 as the left one. Between 518 and 577 the left one keeps 0.
            c = Concat({c, U32(11), U32(12)});
            if (v >= 578)
                c = Concat({c, U32(13), U32(14)});
        }
        return c;
    }

    Bytes PartRecord() const {
        Bytes c = Concat({Str("Flute"), U8(1), U8(0)});
        // The title position is 500 and the composer position -40, stored as its 32-bit two's
        // complement to check that the field is read signed.
        if (v >= 523)
            c = Concat({c, U32(500), U32(static_cast<unsigned>(-40))});
        c = Concat({c, U16(3), U16(0), U16(0)});
        // All four templates are equal, so the template at position 2, which the test looks at,
        // has the same values as the others.
        for (int i = 0; i < 4; ++i)
            c = Concat({c, PageTemplate()});
        c = Concat({c, U32(0)});
        c = Concat({c, U16(1), U32(kStaff), U16(1), U32(kBar)});
        c = Concat({c, U16(1), Str("scan.tif"), U16(2)});
        return Record(CPart::kTag, kPart, c);
    }

    Bytes Instrument() const {
        Bytes c = Concat({U32(1), U8(5), U8(1), U32(100), U8(255)});
        if (v >= 527) {
            // The flag byte sits before the volume, hence the nested gate. Bit 0 says that a
            // volume follows and bit 1 that a pan follows; 3 announces both.
            if (v >= 530)
                c = Concat({c, U8(3)});
            c = Concat({c, U8(90), U8(40), U8(0), U8(0)});
        }
        return c;
    }

    Bytes StaffRecord() const {
        Bytes c = Concat({U32(kPart), U32(0), Str("Fl."), Str(""), U32(7), U32(0), U8(0)});
        if (v >= 521)
            for (int slot = 0; slot < 4; ++slot)
                c = Concat({c, Instrument()});
        // The saver yields the bare table without a record header, so it can be put in the middle
        // of the record. Being the default set, it differs from OldDrums, which shows where the
        // staff took its set from.
        if (v >= 576) {
            CDrumSet drums;
            CENFSaver saver{CString()};
            drums.Save(saver);
            c = Concat({c, SavedBytes(saver)});
        }
        c = Concat({c, U16(1), U32(kMeasure), U16(0)});
        return Record(CStaff::kTag, kStaff, c);
    }

    // A bar id of 0 marks the open side: the first barline has no bar before it, the last none
    // after it.
    Bytes Barline(unsigned id, unsigned before, unsigned after) const {
        Bytes c = Concat({U32(1), U32(before), U32(after), U32(kPart), U16(0), U32(0), U8(0)});
        // The count written is 2, the same value a barline keeps when an older file has no such
        // byte.
        if (v >= 518)
            c = Concat({c, U8(2)});
        c = Concat({c, U8(0), U8(0)});
        return Record(CBarlineChunk::kTag, id, c);
    }

    // This record has the same fields in all versions tested here. The two zeros after the barline
    // ids mean no time signature and no multi-bar rest.
    Bytes BarRecord() const {
        return Record(CSystem::kTag, kBar,
                      Concat({U32(kPart), U32(kBegin), U32(kEnd), U32(0), U32(0), U16(1), U32(kMeasure), U32(12000),
                              U16(0), U32(0), U32(0), U32(0), U32(0), U8(1)}));
    }

    Bytes MeasureRecord() const {
        Bytes c = Concat({U32(kBar), U32(kStaff), U32(0), U32(300), U32(400), U16(609)});
        if (v >= 518)
            c = Concat({c, U32(0x087FF900)});
        if (v >= 576)
            c = Concat({c, U32(32768), U32(5)});
        if (v >= 580)
            c = Concat({c, U32(0)});
        c = Concat({c, BigEndian(0xFFFF, 2), U8(1), U8(0), U16(0)});
        return Record(CMeasure::kTag, kMeasure, c);
    }

    // The order does not follow the references: the first barline names the bar before the bar's
    // own record has been read. Loading therefore has to keep ids first and resolve them later.
    Bytes Whole() const {
        return Concat({FileHeader(v), ScoreRecord(), PartRecord(), StaffRecord(), Barline(kBegin, 0, kBar), BarRecord(),
                       MeasureRecord(), Barline(kEnd, kBar, 0)});
    }

    unsigned short v;
    std::string title = "Old";
};

// The drum set a staff of an old file takes over from the score record.
CDrumSet OldDrumSet() {
    CDrumSet drums;
    // The header must say a version below 576; from there on Load expects the longer table that
    // staff records hold.
    CByteStream stream(Concat({FileHeader(575), OldFile::OldDrums()}), true);
    drums.Load(stream.Loader());
    return drums;
}

class ScoreVersionsTest : public ScoreFileFixture, public ::testing::WithParamInterface<unsigned short> {};

using ScoreVersionsLatin1Test = ScoreFileFixture;

} // namespace

TEST_P(ScoreVersionsTest, ReadsTheFieldsOfItsVersionAndSavesAsTheCurrentOne) {
    const unsigned short v = GetParam();
    const OldFile file(v);
    CDocScore loaded;
    ASSERT_TRUE(loaded.Load(file.Whole()));
    CScore& score = loaded.score;

    EXPECT_EQ(score.GetTitle(), "Old");
    EXPECT_EQ(score.GetComposer(), "Someone");
    EXPECT_EQ(DefaultTempo(score), std::make_tuple(ENF_DURATION_HALF, 1, 66));
    EXPECT_EQ(score.GetVoices().GetInstrumentSet(), 2);
    // Files before 586 have no rehearsal-mark style: it is put at index 5.
    ASSERT_EQ(score.GetTextStyles().GetSize(), v < 586 ? 6 : 1);
    EXPECT_STREQ(score.GetTextStyles().GetAt(0).name, "Mine");
    if (v < 586) {
        EXPECT_STREQ(score.GetTextStyles().GetAt(5).name, " Rehearsal Marks");
    }
    ASSERT_EQ(score.GetDrumPatternList().GetNumOfNonSilentTracks(), 1);

    ASSERT_EQ(score.GetNumOfParts(), 1);
    CPart* part = score.GetPart(0);
    EXPECT_EQ(score.GetDrumTrackPart(), v >= 513 ? part : nullptr);
    EXPECT_EQ(score.GetLeftVolume(5), v >= 528 ? 5 : CScore::kVolumeNotSet);
    EXPECT_EQ(score.GetRightVolume(31), v >= 528 ? 1031 : CScore::kVolumeNotSet);
    EXPECT_EQ(score.GetScoreParam(CScore::spPageImageSync), v >= 516 ? 1 : 0);

    EXPECT_EQ(part->GetName(), "Flute");
    EXPECT_EQ(part->GetParam(CPart::ppTitleShown), 1);
    EXPECT_EQ(part->GetParam(CPart::ppTitlePosition), v >= 523 ? 500 : 0);
    EXPECT_EQ(part->GetParam(CPart::ppComposerPosition), v >= 523 ? -40 : 0);
    const CPageInfo& page = part->GetPageTemplates().GetPageAtPosition(2);
    EXPECT_EQ(part->GetPageTemplates().GetLayoutType(), 3);
    EXPECT_EQ(page.m_nRightMargin, 4000);
    EXPECT_EQ(page.m_nTopDelta, v > 517 ? 11 : 0);
    EXPECT_EQ(page.m_nLeftDelta, v >= 578 ? 13 : 0);
    CString image;
    int imagePage = 0;
    EXPECT_TRUE(part->GetAssociatedImages().GetImageData(0, image, imagePage));
    EXPECT_EQ(image, "scan.tif");
    EXPECT_EQ(imagePage, 2);

    CSystemManager* manager = part->GetSystemManager();
    ASSERT_EQ(manager->GetNumOfStaffs(), 1);
    ASSERT_EQ(manager->GetNumOfSystems(), 1);
    EXPECT_EQ(manager->GetSystemRef(0)->GetFavouriteWidth(), 12000);
    // Before 576 every staff takes the score record's drum set; later files carry one per staff.
    const CDrumSet& drums = manager->GetStaffRef(0)->GetDrumSet();
    // The two checks together also prove that the old set and the default set differ; otherwise
    // one of them would fail.
    EXPECT_EQ(drums == OldDrumSet(), v < 576);
    EXPECT_EQ(drums == CDrumSet(), v >= 576);

    // Written back in the current version, the file reads as it was read.
    const Bytes saved = SaveToBytes(score);
    // The first six bytes are the file header with the version, so this shows that the old version
    // number is not carried over.
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 6), FileHeader(586));
    CDocScore read;
    ASSERT_TRUE(read.Load(saved));
    const CScore& again = read.score;
    EXPECT_EQ(Describe(again, false), Describe(score, false));
    EXPECT_TRUE(again.GetTextStyles() == score.GetTextStyles());
    EXPECT_EQ(again.GetLeftVolume(5), score.GetLeftVolume(5));
    EXPECT_TRUE(again.GetPart(0)->GetPageTemplates() == part->GetPageTemplates());
    EXPECT_TRUE(again.GetPart(0)->GetSystemManager()->GetStaffRef(0)->GetDrumSet() == drums);
    // The comparison is with the first save, not with the hand-made file: a second round trip must
    // change nothing more.
    EXPECT_EQ(SaveToBytes(read.score), saved);
}

// The values lie around the gates: 517 is the last version with short margins, 576 the first with
// a drum set per staff, 585 the last without the rehearsal-mark style. The "v" prefix gives
// readable test names.
INSTANTIATE_TEST_SUITE_P(Versions, ScoreVersionsTest, ::testing::Values(512, 517, 525, 576, 581, 585, 586),
                         [](const ::testing::TestParamInfo<unsigned short>& version) {
                             return "v" + std::to_string(version.param);
                         });

// 582 is the last version without the encoding byte, so the text has to be converted on loading.
TEST_F(ScoreVersionsLatin1Test, StringsOfFilesBefore583AreLatin1) {
    OldFile file(582);
    // The literal is split because a hex escape takes in all hex digits that follow, and "e" is
    // one. The single byte DF becomes the two bytes C3 9F in UTF-8.
    file.title = "Stra\xDF"
                 "e";
    CDocScore loaded;
    ASSERT_TRUE(loaded.Load(file.Whole()));
    EXPECT_EQ(loaded.score.GetTitle(), "Stra\xC3\x9F"
                                       "e");
}
