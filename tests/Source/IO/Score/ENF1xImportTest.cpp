// Whole old (first-generation) score files, written here byte by byte by a small writer that follows the old
// layout across its versions, and opened as the document opens a score: text styles, parts, staves, bars and
// measures, the symbols of a staff list with lyrics and texts, the version gates, and damaged files.
#include "Source/IO/ENF1xImporter.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/DynaSymbolChunk.h"
#include "Source/Score/ETextStyleMgr.h"
#include "Source/Score/GuitarChordChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/LongChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TextChunk.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/TestResources.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace enf1x_import_test {

using namespace nv;
using namespace nvtest;

// At this resolution a length in dots is already in layout units.
constexpr unsigned kIdentity = 9144;

Bytes Little16(int value) {
    return {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF)};
}

Bytes Little32(int value) {
    return Concat({Little16(value & 0xFFFF), Little16((value >> 16) & 0xFFFF)});
}

Bytes Zeros(size_t n) {
    return Bytes(n, 0);
}

// An old string: a 16-bit length and Latin-1 bytes.
Bytes OldString(const std::string& text) {
    return Concat({U16(static_cast<unsigned>(text.size())), Bytes(text.begin(), text.end())});
}

Bytes Tag(const char* tag) {
    return Bytes(tag, tag + 4);
}

// One symbol record of a staff list.
struct Rec {
    const char* tag;
    int x = 0;
    int rect[4] = {0, 0, 0, 0};
    Bytes contents;
    int flags = 0;
};

// A text block and the offsets (counted back from its end) of its entries.
struct TextBlock {
    Bytes bytes;
    std::vector<size_t> anchors;

    // Five bytes the importer does not read, the payload, then the entry's back distance and style.
    int Add(const Bytes& payload, int style) {
        const size_t begin = bytes.size();
        bytes = Concat({bytes, Zeros(5), payload});
        anchors.push_back(bytes.size());
        bytes = Concat({bytes, Little16(static_cast<int>(bytes.size() - begin)), Little16(style)});
        return static_cast<int>(anchors.size()) - 1;
    }
    // Valid once every entry is in.
    unsigned Offset(int entry) const { return static_cast<unsigned>(bytes.size() - anchors[entry]); }
};

struct StaffList {
    int rect[4] = {0, 0, 2000, 400};
    std::vector<Rec> records;
    TextBlock block;
};

struct Entry {
    int staff = 0;
    int size = 0;
    int y = 800;
};

struct Line {
    std::vector<Entry> entries;
    std::vector<StaffList> lists;
};

struct StaffDef {
    std::string name;
    int programs[4] = {0, 0, 0, 0};
    int bracketing = 0;
};

struct OldScore {
    unsigned short version = 297;
    std::vector<std::string> styleNames;
    std::vector<std::pair<int, int>> staveSizes = {{5, 400}};
    std::string title = "Old title";
    std::string composer = "Old composer";
    std::string partName = "Piano";
    std::vector<StaffDef> staves = {StaffDef{"Right"}};
    unsigned resolution = kIdentity;
    std::vector<Line> lines;
};

// The writer: the layout the importer reads, field by field and gate by gate.
class OldWriter {
public:
    explicit OldWriter(const OldScore& score) : s(score), v(score.version) {}

    Bytes File() const {
        Bytes out = Concat({Tag("ENF "), U16(v)});
        if (v >= 267) {
            out = Concat({out, U16(static_cast<unsigned>(s.styleNames.size()))});
            for (size_t i = 0; i < s.styleNames.size(); ++i)
                out = Concat({out, Style(s.styleNames[i], static_cast<int>(i))});
        }
        out = Concat({out, U16(static_cast<unsigned>(s.staveSizes.size()))});
        for (const auto& [lines, height] : s.staveSizes)
            out = Concat({out, U16(static_cast<unsigned>(lines)), U16(static_cast<unsigned>(height))});
        out = Concat({out, U16(0), U16(0)}); // no voices
        if (v >= 292)
            out = Concat({out, OldString("")}); // no drum pattern
        out = Concat({out, Zeros(22), OldPageSystem(), U16(1), OldString(s.title), OldString(s.composer)});
        if (v >= 286)
            out = Concat({out, U16(0)});
        out = Concat({out, U16(0)});
        if (v >= 265)
            out = Concat({out, U16(0)});
        if (v >= 271)
            out = Concat({out, U16(3), Zeros(3)});
        if (v >= 276)
            out = Concat({out, Zeros(518)});
        if (v >= 287)
            out = Concat({out, Zeros(33)});
        return Concat({out, Part()});
    }

private:
    // 64 bytes of name, five little-endian numbers (a negative height), eight bytes, the face, two numbers.
    Bytes Style(const std::string& name, int i) const {
        Bytes nameBytes(name.begin(), name.end());
        nameBytes.resize(64, 0);
        Bytes face = {'F', 'a', 'c', 'e'};
        face.resize(32, 'x'); // no terminator: the importer ends it itself
        return Concat({nameBytes, Little32(-(40 + i)), Little32(7), Little32(0), Little32(0), Little32(700), Zeros(8),
                       face, Little32(0x123456), Little32(0)});
    }

    Bytes OldPageSystem() const {
        if (v > 275)
            return {};
        return Concat({Zeros(4), U16(1), Zeros(v < 273 ? 15 : 11)});
    }

    Bytes Part() const {
        Bytes out = Concat({Zeros(26), OldPageSystem(), Zeros(4), U16(static_cast<unsigned>(s.staves.size()))});
        for (const StaffDef& staff : s.staves) {
            out = Concat({out, Zeros(3)});
            for (int program : staff.programs)
                out = Concat({out, U8(static_cast<unsigned>(program))});
            if (v < 273)
                out = Concat({out, Zeros(4)});
            out = Concat({out, U16(0), U16(static_cast<unsigned>(staff.bracketing))});
        }
        for (const StaffDef& staff : s.staves) {
            if (v >= 276)
                out = Concat({out, U16(0xFFFF)});
            out = Concat({out, OldString(staff.name), OldString("R.")});
        }
        if (v >= 276) {
            out = Concat({out, Zeros((v >= 288 ? 36 : 32) * 40)});
            if (v >= 282)
                out = Concat({out, Zeros(v >= 283 ? 4 : 3)});
        }
        out = Concat({out, OldString(s.partName), OldString("Pno.")});
        // One page holding every line.
        out = Concat({out, U16(1), Zeros(2), U16(0), U16(0), U16(0), U16(s.resolution), U16(0), U16(2000), U16(3000),
                      U16(100), U16(100), U16(100), U16(100), OldString("/scans/page1.tif"), U16(1),
                      U16(static_cast<unsigned>(s.lines.size()))});
        for (const Line& line : s.lines)
            out = Concat({out, LineBytes(line)});
        return out;
    }

    Bytes LineBytes(const Line& line) const {
        Bytes out = Concat({Zeros(2), Zeros(4), U16(static_cast<unsigned>(line.entries.size()))});
        for (const Entry& e : line.entries)
            out = Concat({out, U8(static_cast<unsigned>(e.staff)), U8(0), U8(static_cast<unsigned>(e.size)),
                          Zeros(v <= 272 ? 8 : 4), U16(static_cast<unsigned>(e.y)), U16(0)});
        out = Concat({out, Zeros(8), U16(0)});
        for (const StaffList& list : line.lists)
            out = Concat({out, ListBytes(list)});
        return out;
    }

    Bytes ListBytes(const StaffList& list) const {
        Bytes out = Zeros(2);
        for (int value : list.rect)
            out = Concat({out, U16(static_cast<unsigned>(value))});
        if (v >= 279)
            out = Concat({out, Zeros(2)});
        out = Concat({out, Zeros(4), Zeros(6), U16(0)}); // count limit 0: nothing after "send"
        if (v >= 266)
            out = Concat({out, U16(static_cast<unsigned>(list.block.bytes.size()))});
        for (const Rec& r : list.records)
            out = Concat({out, RecordBytes(r)});
        return v >= 266 ? Concat({out, list.block.bytes}) : out;
    }

    Bytes RecordBytes(const Rec& r) const {
        Bytes out = Concat({Tag(r.tag), U8(1)});
        if (v >= 285)
            out = Concat({out, U8(static_cast<unsigned>(r.flags)), U16(static_cast<unsigned>(r.x))});
        else
            out = Concat({out, U8(static_cast<unsigned>(r.x))});
        if (r.tag[3] != '^' && r.tag[3] != '~')
            for (int value : r.rect)
                out = Concat({out, U16(static_cast<unsigned>(value))});
        return Concat({out, r.contents});
    }

    const OldScore& s;
    unsigned short v;
};

// Record contents at a version.
Bytes BarlContents(int code = 0) {
    return Concat({U16(0), U16(0), U8(static_cast<unsigned>(code)), U8(0), U8(0), U8(0)});
}
Bytes ClefContents(int type) {
    return Concat({U8(static_cast<unsigned>(type)), U8(0)});
}
Bytes TmsgContents(int numerator, int denominator) {
    return Concat({U16(0), U8(static_cast<unsigned>(numerator)), U8(static_cast<unsigned>(denominator))});
}
Bytes KysgContents(int kind, int count) {
    return Concat({U16(0), U8(0), U8(0), U8(static_cast<unsigned>(kind)), U8(static_cast<unsigned>(count)), U8(0)});
}
Bytes VrteContents(unsigned short version, unsigned textOffset) {
    return version >= 266 ? Concat({Zeros(6), U16(textOffset)}) : Zeros(6);
}
// flags 0 makes a rest; bit 3 a stem pointing up.
Bytes StemContents(unsigned short version, int duration, int flags, int voice = 0) {
    Bytes out = Concat({U8(static_cast<unsigned>(duration)), U8(0), U8(static_cast<unsigned>(flags)),
                        U8(static_cast<unsigned>(voice)), U8(0), U8(0)});
    if (version < 273) {
        out = Concat({out, Zeros(2)});
    } else {
        out = Concat({out, Zeros(5)});
        if (version >= 289)
            out = Concat({out, Zeros(3)});
    }
    out = Concat({out, Zeros(1)});
    if (version >= 293)
        out = Concat({out, Zeros(1)});
    if (version >= 296)
        out = Concat({out, Zeros(4)});
    return out;
}
Bytes NoteContents(unsigned short version, int position) {
    return Concat({U8(0), U8(static_cast<unsigned>(position)), U8(0), U8(0), U8(0), Zeros(version >= 290 ? 2 : 1),
                   Zeros(version >= 274 ? 2 : 0)});
}
Bytes TextContents(unsigned offset) {
    return Concat({U16(offset), U16(0)});
}

Rec Simple(const char* tag) {
    return Rec{tag, 0, {0, 0, 0, 0}, {}, 0};
}
Rec At(const char* tag, int x, Bytes contents, int left = 0, int top = 0, int right = 0, int bottom = 0) {
    Rec r{tag, x, {left, top, right, bottom}, std::move(contents), 0};
    return r;
}

// A lyric entry: its control byte, a syllable, a 4 and the next control byte, another syllable, the 0.
Bytes LyricPayload() {
    return {0x0E, 'H', 'a', 'l', 0x04, 0x0F, 'l', 'o', 0x00};
}
Bytes TextPayload(const std::string& text) {
    Bytes out = {0};
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
    return out;
}

// Version 297, five styles, one staff, one line of two bars: a clef and 3/4 at the start, an event with two
// lyric syllables and a quarter note in the first bar, an event with a half note and a text of style 2 in the
// second.
OldScore TwoBarScore() {
    OldScore score;
    score.styleNames = {"S0", "S1", "S2", "S3", "S4"};
    StaffList list;
    const int lyric = list.block.Add(LyricPayload(), 1);
    const int text = list.block.Add(TextPayload("dolce"), 2);
    list.records = {
        Simple("sbeg"),
        At("clef", 0, ClefContents(1), 0, 0, 150, 400),
        At("tmsg", 150, TmsgContents(3, 4), 0, 0, 250, 400),
        At("vrte", 400, VrteContents(297, list.block.Offset(lyric))),
        At("stem", 0, StemContents(297, 4, 0x08), 400, 50, 420, 300),
        Rec{"not~", 0, {}, NoteContents(297, 132), 0},
        At("barl", 1000, BarlContents()),
        At("vrte", 1300, VrteContents(297, 0)),
        At("stem", 0, StemContents(297, 3, 0), 1300, 200, 1320, 450),
        Rec{"not~", 0, {}, NoteContents(297, 128), 0},
        At("text", 0, TextContents(list.block.Offset(text)), 1500, 300, 1700, 350),
        Simple("send"),
    };
    score.lines = {Line{{Entry{}}, {list}}};
    return score;
}

const CMeasure* MeasureAt(const CScore& score, int part, int row, int bar) {
    return score.GetParts()[static_cast<size_t>(part)]->GetSystemManager()->GetStaffRef(row)->GetMeasureRef(bar);
}

template <class T> std::vector<const T*> ChunksOf(const CMeasure* measure) {
    std::vector<const T*> found;
    for (const CMeasureChunk* chunk : measure->GetChunks())
        if (auto* typed = dynamic_cast<const T*>(chunk))
            found.push_back(typed);
    return found;
}

class ENF1xImportTest : public ScoreFileFixture {};

TEST_F(ENF1xImportTest, AFileOfVersion297ImportsStylesBarsAndLyrics) {
    CDocScore doc;
    ASSERT_TRUE(doc.Load(OldWriter(TwoBarScore()).File()));
    const CScore& score = doc.score;
    EXPECT_STREQ(score.GetTitle().GetString(), "Old title");
    EXPECT_STREQ(score.GetComposer().GetString(), "Old composer");

    // Styles 0 and 1 renamed, three new ones after them, the old styles 2 to 4 at 5 to 7.
    const CETextStyleMgr& styles = score.GetTextStyles();
    ASSERT_EQ(styles.GetSize(), 8);
    EXPECT_STREQ(styles.GetAt(0).name, "Default");
    EXPECT_STREQ(styles.GetAt(1).name, "Lyric");
    for (int i = 5; i < 8; ++i) {
        EXPECT_EQ(std::string(styles.GetAt(i).name), "S" + std::to_string(i - 3));
        EXPECT_EQ(styles.GetAt(i).lfHeight, 40 + i - 3);
        EXPECT_EQ(styles.GetAt(i).lfWidth, 0);
        EXPECT_EQ(std::string(styles.GetAt(i).lfFaceName).size(), 31u);
    }
    EXPECT_EQ(styles.GetAt(0).lfHeight, 40);

    ASSERT_EQ(score.GetNumOfParts(), 1);
    const CPart* part = score.GetParts()[0];
    EXPECT_STREQ(part->GetName().GetString(), "Piano");
    const CSystemManager* manager = part->GetSystemManager();
    ASSERT_EQ(manager->GetNumOfStaffs(), 1);
    ASSERT_EQ(manager->GetNumOfSystems(), 2);
    EXPECT_STREQ(manager->GetStaffRef(0)->GetOwnName().GetString(), "Right");
    EXPECT_EQ(manager->GetSystemRef(0)->GetFavouriteWidth(), 1000);
    EXPECT_EQ(manager->GetSystemRef(1)->GetFavouriteWidth(), 1000);
    ASSERT_NE(manager->GetSystemRef(0)->GetTimeSignature(), nullptr);
    EXPECT_EQ(manager->GetSystemRef(0)->GetTimeSignature()->GetNumerator(), 3);
    EXPECT_EQ(manager->GetSystemRef(1)->GetTimeSignature(), manager->GetSystemRef(0)->GetTimeSignature());
    EXPECT_EQ(part->GetPageTemplates().GetLayoutType(), 0);
    EXPECT_EQ(part->GetPageTemplates().GetPageList().size(), 1u);

    // The staff's measures: shown, with the distances of its entry and its lines 100 units apart.
    const CMeasure* first = MeasureAt(score, 0, 0, 0);
    EXPECT_TRUE(first->IsVisible());
    EXPECT_EQ(first->GetFavouriteMeasureParam(CMeasure::mpLineDistance), 100);
    EXPECT_EQ(first->GetFavouriteMeasureParam(CMeasure::mpDistanceAbove), 0);
    EXPECT_EQ(first->GetFavouriteMeasureParam(CMeasure::mpDistanceBelow), 400);
    EXPECT_EQ(MeasureAt(score, 0, 0, 1)->GetFavouriteMeasureParam(CMeasure::mpDistanceAbove), 400);

    // The first event stands after the begin zone that clef and signature take (250 of 1000 units).
    const auto events = ChunksOf<CVerticalEventChunk>(first);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->GetLogicalPos(), (400 - 250) * 32768 / 750);
    ASSERT_EQ(events[0]->GetNumLyricLines(), 2);
    EXPECT_STREQ(events[0]->GetLyric(0).GetText().GetString(), "Hal");
    EXPECT_EQ(events[0]->GetLyric(0).GetSeparator(), '-');
    EXPECT_STREQ(events[0]->GetLyric(1).GetText().GetString(), "lo");
    EXPECT_EQ(events[0]->GetLyric(1).GetSeparator(), '_');
    ASSERT_EQ(ChunksOf<CClefChunk>(first).size(), 1u);

    const CMeasure* second = MeasureAt(score, 0, 0, 1);
    const auto later = ChunksOf<CVerticalEventChunk>(second);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0]->GetLogicalPos(), 300 * 32768 / 1000);
    EXPECT_EQ(later[0]->GetNumLyricLines(), 0);
    const auto texts = ChunksOf<CTextChunk>(second);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->GetData().GetStyle(), 5);
    EXPECT_TRUE(texts[0]->GetData().GetLine(0) == U"dolce");
}

TEST_F(ENF1xImportTest, AnImportedScoreSavesAndReadsBack) {
    CDocScore doc;
    ASSERT_TRUE(doc.Load(OldWriter(TwoBarScore()).File()));
    const Bytes saved = SaveToBytes(doc.score);
    const Bytes again = ReadAndSave(saved);
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(ReadAndSave(again), again);
}

// A staff list every version can hold: an event with a note, a barline, an event with a rest, the end. The
// places are given by the rectangles, since below version 285 x is one unscaled byte.
OldScore MinimalScore(unsigned short version) {
    OldScore score;
    score.version = version;
    score.styleNames = {"A", "B"};
    StaffList list;
    list.records = {
        Simple("sbeg"),
        At("vrte", 0, VrteContents(version, 0), 400),
        At("stem", 0, StemContents(version, 4, 0x08), 400, 0, 420, 300),
        Rec{"not~", 0, {}, NoteContents(version, 130), 0},
        At("barl", 0, BarlContents(), 1000),
        At("vrte", 0, VrteContents(version, 0), 1200),
        At("stem", 0, StemContents(version, 4, 0), 1200, 100, 1220, 300),
        Simple("send"),
    };
    score.lines = {Line{{Entry{}}, {list}}};
    return score;
}

TEST_F(ENF1xImportTest, EveryVersionInUseImportsItsLayout) {
    for (unsigned short version = 264; version <= 299; ++version) {
        SCOPED_TRACE(version);
        ModalAnswerer answerer;
        answerer.Answer(QMessageBox::Ok);
        CDocScore doc;
        const bool loads = doc.Load(OldWriter(MinimalScore(version)).File());
        EXPECT_TRUE(loads);
        if (!loads)
            continue;
        const CSystemManager* manager = doc.score.GetParts()[0]->GetSystemManager();
        ASSERT_EQ(manager->GetNumOfSystems(), 2);
        EXPECT_EQ(manager->GetSystemRef(0)->GetFavouriteWidth(), 1000);
        const auto events = ChunksOf<CVerticalEventChunk>(MeasureAt(doc.score, 0, 0, 0));
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(ChunksOf<CVerticalEventChunk>(MeasureAt(doc.score, 0, 0, 1)).size(), 1u);
        // Files before the text styles have the program's own; later ones two of theirs, moved or not.
        const int styles = doc.score.GetTextStyles().GetSize();
        EXPECT_EQ(styles, 6) << "styles";
    }
}

Bytes ArcBytes(int x0, int y0, int x3, int y3) {
    return Concat({U16(static_cast<unsigned>(x0)), U16(static_cast<unsigned>(y0)), U16(static_cast<unsigned>(x0 + 50)),
                   U16(static_cast<unsigned>(y0 - 60)), U16(static_cast<unsigned>(x3 - 50)),
                   U16(static_cast<unsigned>(y3 - 60)), U16(static_cast<unsigned>(x3)),
                   U16(static_cast<unsigned>(y3))});
}

// Two bars of symbols of every group: key signature, two beamed eighths tied over, an arpeggio, a dynamic mark,
// a hairpin, a slur and a pedal line in the first bar; a rest and a segno at the closing barline in the second.
OldScore SymbolScore() {
    OldScore score = TwoBarScore();
    StaffList list;
    list.records = {
        Simple("sbeg"),
        At("clef", 0, ClefContents(1), 0, 0, 150, 400),
        At("kysg", 150, KysgContents(16, 2), 0, 0, 200, 400),
        At("tmsg", 200, TmsgContents(4, 4), 0, 0, 250, 400),
        At("vrte", 400, VrteContents(297, 0)),
        At("arpg", 0, Concat({U16(7), U8(0), U8(0), U8(0)}), 380, 100, 395, 300),
        At("stem", 0, StemContents(297, 5, 0x08), 400, 50, 420, 300),
        Rec{"bea~", 0, {}, Concat({U16(1), U8(0), U8(0)}), 0},
        At("beam", 0, Concat({U16(1), U8(0), U8(0), U16(0), U16(0)}), 400, 50, 620, 70),
        Rec{"not~", 0, {}, NoteContents(297, 132), 0},
        At("tieb", 0, Concat({U16(2), U8(0), ArcBytes(420, 310, 600, 310), U16(0), U16(0), U16(0)}), 420, 300, 600,
           330),
        At("dyns", 450, Concat({U8(3), U8(0)}), 0, 420, 40, 460),
        At("dyna", 0, Concat({U16(3), U8(1), U8(0), U16(0)}), 400, 430, 900, 470),
        At("slur", 0, Concat({U16(4), U8(0), ArcBytes(400, -40, 900, -40), U16(0), U16(0), U16(0), U8(0)}), 400, -100,
           900, -20),
        At("pedd", 0, Concat({U16(5), U16(3), U8(16)}), 400, 500, 900, 550),
        At("vrte", 600, VrteContents(297, 0)),
        At("stem", 0, StemContents(297, 5, 0x08), 600, 70, 620, 300),
        Rec{"bea~", 0, {}, Concat({U16(1), U8(0), U8(0)}), 0},
        Rec{"not~", 0, {}, NoteContents(297, 132), 0},
        At("tie-", 0, Concat({U16(2), U8(0), ArcBytes(420, 310, 600, 310), U16(0), U16(0), U16(0)}), 420, 300, 600,
           330),
        At("barl", 1000, BarlContents()),
        At("vrte", 1300, VrteContents(297, 0)),
        At("stem", 0, StemContents(297, 4, 0), 1300, 150, 1320, 250),
        At("repe", 0, Concat({U8(1), U8(0)}), 1950, 0, 1990, 50),
        Simple("send"),
    };
    score.lines = {Line{{Entry{}}, {list}}};
    return score;
}

int CountLongChunks(const CStaff* staff, const char* tag) {
    const unsigned wanted = (static_cast<unsigned char>(tag[0]) << 24) | (static_cast<unsigned char>(tag[1]) << 16) |
                            (static_cast<unsigned char>(tag[2]) << 8) | static_cast<unsigned char>(tag[3]);
    int count = 0;
    for (const CLongChunkData* data : staff->GetLongChunks())
        if (data->GetTag() == wanted)
            ++count;
    return count;
}

TEST_F(ENF1xImportTest, SymbolsOfEveryGroupImportAndSaveAgain) {
    CDocScore doc;
    ASSERT_TRUE(doc.Load(OldWriter(SymbolScore()).File()));
    const CSystemManager* manager = doc.score.GetParts()[0]->GetSystemManager();
    const CStaff* staff = manager->GetStaffRef(0);
    for (const char* tag : {"bea-", "tie-", "dyn-", "slu-", "ped-"})
        EXPECT_EQ(CountLongChunks(staff, tag), 1) << tag;

    const CMeasure* first = MeasureAt(doc.score, 0, 0, 0);
    ASSERT_NE(first->GetKeySignature(), nullptr);
    EXPECT_EQ(first->GetKeySignature()->GetCount(), 2);
    const auto events = ChunksOf<CVerticalEventChunk>(first);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_NE(events[0]->GetArpeggio(), nullptr);
    EXPECT_EQ(ChunksOf<CDynaSymbolChunk>(first).size(), 1u);

    // The rest of the second bar, and the segno at its closing barline.
    const auto later = ChunksOf<CVerticalEventChunk>(MeasureAt(doc.score, 0, 0, 1));
    ASSERT_EQ(later.size(), 1u);
    const CBarlineChunk* closing = manager->GetSystemRef(1)->GetEndBarline();
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(closing->GetJumpSymbols().size(), 1u);

    // What the import made saves as a current file that reads back, and saving what was read writes it again.
    const Bytes saved = ReadAndSave(SaveToBytes(doc.score));
    ASSERT_FALSE(saved.empty());
    const Bytes again = ReadAndSave(saved);
    EXPECT_EQ(again, saved) << DescribeDifference(saved, again);
}

// Runs the body and answers what it gave; a body that has not returned after the given time ends the test process
// with a message, so that a load that never ends fails rather than holding the suite up.
template <class Body> auto EndsWithin(std::chrono::seconds limit, Body&& body) {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!ended.wait_for(lock, limit, [&done] { return done; })) {
            std::fprintf(stderr, "the load did not end within %lld s\n", static_cast<long long>(limit.count()));
            std::_Exit(1);
        }
    });
    auto result = body();
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    ended.notify_one();
    watchdog.join();
    return result;
}

// Old files write a clef again wherever a line begins, and a clef may repeat the one in force anywhere: the clean-up
// after the import removes each such clef at a bar's start and goes on, whether or not it has an operator to
// record with, and the file opens, keeps the clefs that change something and saves as it reads back.
TEST_F(ENF1xImportTest, AClefThatRepeatsTheOneInForceGoesAndTheFileOpens) {
    struct Case {
        const char* what;
        void (*change)(OldScore&);
        int bars;
    } const cases[] = {
        {"a treble clef opening the second bar",
         [](OldScore& s) {
             std::vector<Rec>& records = s.lines[0].lists[0].records;
             const auto barline = std::find_if(records.begin(), records.end(),
                                               [](const Rec& r) { return std::strcmp(r.tag, "barl") == 0; });
             records.insert(barline + 1, At("clef", 1000, ClefContents(1), 1000, 0, 1150, 400));
         },
         2},
        {"a second line that opens with the clef of the first", [](OldScore& s) { s.lines.push_back(s.lines[0]); }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OldScore score = TwoBarScore();
        c.change(score);
        const Bytes file = OldWriter(score).File();
        ModalAnswerer answerer;
        answerer.Answer(QMessageBox::Ok);
        CDocScore doc;
        ASSERT_TRUE(EndsWithin(std::chrono::seconds(60), [&] { return doc.Load(file); }));
        EXPECT_TRUE(answerer.Seen().empty());
        const CSystemManager* manager = doc.score.GetParts()[0]->GetSystemManager();
        ASSERT_EQ(manager->GetNumOfSystems(), c.bars);
        ASSERT_EQ(ChunksOf<CClefChunk>(MeasureAt(doc.score, 0, 0, 0)).size(), 1u);
        const CClefChunk* treble = ChunksOf<CClefChunk>(MeasureAt(doc.score, 0, 0, 0))[0];
        for (int bar = 1; bar < c.bars; ++bar) {
            SCOPED_TRACE(bar);
            EXPECT_TRUE(ChunksOf<CClefChunk>(MeasureAt(doc.score, 0, 0, bar)).empty());
            EXPECT_EQ(MeasureAt(doc.score, 0, 0, bar)->GetBeginingClef(), treble);
        }
        // The first save keeps the ids of the import, less those of the clefs that went; from the next load on
        // nothing changes.
        const Bytes saved = ReadAndSave(SaveToBytes(doc.score));
        ASSERT_FALSE(saved.empty());
        const Bytes again = ReadAndSave(saved);
        EXPECT_EQ(again, saved) << DescribeDifference(saved, again);
    }
}

// A damaged copy of the two-bar score and whether it still opens.
struct DamageCase {
    const char* what;
    void (*damage)(OldScore&);
    bool opens;
};

const DamageCase kDamage[] = {
    // The bars come from the line's first staff list; an entry that can't be placed leaves its measures hidden.
    {"staff index beyond the part's staves", [](OldScore& s) { s.lines[0].entries[0].staff = 9; }, true},
    {"stave-size index beyond the table", [](OldScore& s) { s.lines[0].entries[0].size = 3; }, true},
    {"stave height 0: lines no distance apart",
     [](OldScore& s) {
         s.staveSizes = {{5, 0}};
     },
     true},
    {"page resolution 0", [](OldScore& s) { s.resolution = 0; }, true},
    {"bar as wide as its begin zone",
     [](OldScore& s) {
         // The time signature reaches the first barline: nothing is left to divide the bar's positions by.
         s.lines[0].lists[0].records[2].rect[2] = 1000;
     },
     true},
    {"text and lyric offsets outside the block",
     [](OldScore& s) {
         s.lines[0].lists[0].records[3].contents = VrteContents(297, 60000);
         s.lines[0].lists[0].records[10].contents = TextContents(3);
     },
     true},
    {"a lyric without its terminating 0",
     [](OldScore& s) {
         StaffList& list = s.lines[0].lists[0];
         list.block = TextBlock();
         list.block.bytes = Concat({Zeros(5), Bytes{0x0E, 'a', 'b', 'c'}, Little16(9), Little16(0)});
         list.records[3].contents = VrteContents(297, 4);
         list.records[10].contents = TextContents(4);
     },
     true},
    {"a second staff list the line does not hold", [](OldScore& s) { s.lines[0].entries.push_back(Entry{}); }, false},
    {"no bars in the line",
     [](OldScore& s) {
         s.lines[0].lists[0].records = {Simple("sbeg"), Simple("send")};
     },
     false},
};

// A chord symbol of the old file keeps its chord and stands in the bar where its middle is.
TEST_F(ENF1xImportTest, AGuitarChordImportsWithItsChord) {
    // Root G sharp, no bass; old files' strings carry their length but no encoding byte. A diagram of six
    // strings, first fret 1, every string open.
    auto field = [](const std::string& text, size_t size) {
        Bytes bytes(text.begin(), text.end());
        bytes.resize(size, 0);
        return Concat({U16(static_cast<unsigned>(size)), bytes});
    };
    const Bytes chord = Concat({U8(0x45), U8(0), field("min", 4), field("7", 6), field("", 10),
                                U8(CGuitarChunkData::kDefaultDiagramSize), U8(1), Zeros(12)});
    OldScore score = MinimalScore(297);
    std::vector<Rec>& records = score.lines[0].lists[0].records;
    records.insert(records.end() - 1, At("guch", 0, chord, 1100, -300, 1300, -100));
    CDocScore doc;
    ASSERT_TRUE(doc.Load(OldWriter(score).File()));
    const auto chords = ChunksOf<CGuitarChordChunk>(MeasureAt(doc.score, 0, 0, 1));
    ASSERT_EQ(chords.size(), 1u);
    EXPECT_EQ(chords[0]->GetData().root, 0x45);
    EXPECT_STREQ(chords[0]->GetData().kind, "min");
    EXPECT_STREQ(chords[0]->GetData().suffix, "7");
}

TEST_F(ENF1xImportTest, DamagedFilesAreReadWithinTheirBytesOrRefused) {
    for (const DamageCase& c : kDamage) {
        SCOPED_TRACE(c.what);
        OldScore damaged = TwoBarScore();
        c.damage(damaged);
        ModalAnswerer answerer;
        answerer.Answer(QMessageBox::Ok);
        CDocScore doc;
        const bool opens = doc.Load(OldWriter(damaged).File());
        EXPECT_EQ(opens, c.opens);
        if (!opens) {
            ASSERT_EQ(answerer.Seen().size(), 1u);
            EXPECT_EQ(answerer.Seen()[0].text.section('\n', 1), "File corrupted"); // after the line naming the file
            EXPECT_EQ(doc.score.GetNumOfParts(), 0);
            continue;
        }
        // What opened saves and reads back.
        EXPECT_FALSE(ReadAndSave(SaveToBytes(doc.score)).empty());
    }
}

TEST_F(ENF1xImportTest, ASkippedEntryLeavesItsStaffHiddenAndTheOthersPlaced) {
    OldScore score = TwoBarScore();
    score.staves.push_back(StaffDef{"Left"});
    score.staves.push_back(StaffDef{"Pedal"});
    // The line lists the first staff, then one the stave-size table lacks; the third staff is not listed.
    score.lines[0].entries.push_back(Entry{1, 7, 900});
    score.lines[0].lists.push_back(score.lines[0].lists[0]);
    CDocScore doc;
    ASSERT_TRUE(doc.Load(OldWriter(score).File()));
    for (int bar = 0; bar < 2; ++bar) {
        EXPECT_TRUE(MeasureAt(doc.score, 0, 0, bar)->IsVisible());
        EXPECT_FALSE(MeasureAt(doc.score, 0, 1, bar)->IsVisible());
        EXPECT_FALSE(MeasureAt(doc.score, 0, 2, bar)->IsVisible());
        EXPECT_TRUE(MeasureAt(doc.score, 0, 1, bar)->GetChunks().empty());
    }
    EXPECT_EQ(ChunksOf<CVerticalEventChunk>(MeasureAt(doc.score, 0, 0, 0)).size(), 1u);
}

TEST_F(ENF1xImportTest, AFileThatEndsEarlyIsRefused) {
    const Bytes whole = OldWriter(TwoBarScore()).File();
    for (size_t cut : {size_t{10}, whole.size() / 2, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        ModalAnswerer answerer;
        answerer.Answer(QMessageBox::Ok);
        CDocScore doc;
        EXPECT_FALSE(doc.Load(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut))));
        EXPECT_EQ(doc.score.GetNumOfParts(), 0);
    }
}

// With NV_WRITE_ENF1X_SEEDS=<folder> the fuzzer's seeds are written there: the version byte the harness reads
// (version - 264) and the body of each file after its header.
TEST_F(ENF1xImportTest, WritesFuzzSeedsWhenAsked) {
    const char* folder = std::getenv("NV_WRITE_ENF1X_SEEDS");
    if (!folder)
        GTEST_SKIP() << "NV_WRITE_ENF1X_SEEDS not set";
    const std::pair<const char*, OldScore> seeds[] = {
        {"seed-two-bars-v297.bin", TwoBarScore()},    {"seed-minimal-v264.bin", MinimalScore(264)},
        {"seed-minimal-v280.bin", MinimalScore(280)}, {"seed-minimal-v299.bin", MinimalScore(299)},
        {"seed-symbols-v297.bin", SymbolScore()},
    };
    for (const auto& [name, score] : seeds) {
        const Bytes file = OldWriter(score).File();
        Bytes seed = {static_cast<uint8_t>(score.version - 264)};
        seed.insert(seed.end(), file.begin() + 6, file.end());
        QFile out(QString::fromUtf8(folder) + "/" + name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(reinterpret_cast<const char*>(seed.data()), static_cast<qint64>(seed.size()));
    }
}

// Every input of the importer's fuzzer kept in the fixtures (its seeds and what it once broke the importer
// with): the version byte and the body make a file, which opens and saves again, or is refused with nothing left.
TEST_F(ENF1xImportTest, TheFuzzersFilesOpenOrAreRefused) {
    const QDir folder(QString::fromUtf8(FixturePath("enf1x")));
    const QStringList names = folder.entryList({"*.bin"}, QDir::Files, QDir::Name);
    EXPECT_GE(names.size(), 5);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile in(folder.filePath(name));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray seed = in.readAll();
        ASSERT_FALSE(seed.isEmpty());
        const unsigned version = 264 + static_cast<unsigned char>(seed[0]) % 36;
        Bytes file = Concat({Tag("ENF "), U16(version)});
        file.insert(file.end(), seed.begin() + 1, seed.end());
        ModalAnswerer answerer;
        answerer.Answer(QMessageBox::Ok);
        CDocScore doc;
        if (doc.Load(file))
            EXPECT_FALSE(ReadAndSave(SaveToBytes(doc.score)).empty());
        else
            EXPECT_EQ(doc.score.GetNumOfParts(), 0);
    }
}

TEST(ENF1xImportUnitTest, TheMeasuresSavedValueComesBackWhenItsSignatureLetsGo) {
    CMeasure measure(1);
    EXPECT_EQ(measure.GetImportValue(), 0);
    EXPECT_EQ(measure.GetSavedImportValue(), -1);
    CSystem bar(2);
    bar.SetMeasure(0, &measure);
    auto* signature = new CTimeSignatureChunk(3);
    signature->AssociateToSystem(&bar, false);
    measure.SetImportValue(50);
    measure.SetSavedImportValue(7);
    signature->DeassociateFromSystem(&bar, true); // the signature goes with its last bar
    EXPECT_EQ(measure.GetImportValue(), 7);
    EXPECT_EQ(measure.GetSavedImportValue(), -1);
    bar.RemoveMeasureAtPos(0);
}

} // namespace enf1x_import_test
