// What the symbol operations of the music-font manager draw: which glyph, in which font slot, with which
// alignment and where, read from the call log of a recording device context.
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Pagging/BrevinFont.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingDC.h"

#include <gtest/gtest.h>

#include <QFontDatabase>

#include <string>
#include <vector>

namespace brevin_font_draw_test {

namespace {

using nv::CBrevinFont;
using nvtest::CRecordedText;

// The size given to the font for every test. The expected offsets and text heights are worked out
// from it with integer division, so they have to be cut in the same order as the drawing code does
// it.
constexpr int kL = 20;
// GDI text alignment flags added up: baseline is 24, right 2, centre 6, bottom 8, while left and
// top are 0. So 26 is baseline with right, and 14 is bottom with centre.
constexpr unsigned kBaseLeft = 24, kBaseRight = 26, kBaseCentre = 30, kTopCentre = 6, kBottomCentre = 14;

// The number is an index into the glyph table, not a character code.
std::string Glyph(int entry) {
    return std::string(1, static_cast<char>(CBrevinFont::aszBrevin[entry]));
}

class BrevinFontDrawTest : public ::testing::Test {
protected:
    BrevinFontDrawTest() {
        // Qt's font database needs an application object, so this comes first. The static id then
        // loads the font only once per process, although the fixture is built anew for each test.
        nvtest::EnsureApplication();
        static const int id = QFontDatabase::addApplicationFont(CBrevinFont::kFontResource);
        (void)id;
        m_font.Use(&m_dc, kL, kL, 100.0);
    }
    const std::vector<CRecordedText>& Log() const { return m_dc.Texts(); }
    // The only text drawn since the last Clear.
    const CRecordedText& Only() {
        EXPECT_EQ(Log().size(), 1u);
        // A function that returns a value cannot use ASSERT, so an empty log is answered with this
        // blank record and back() is never called on it. The reference returned otherwise lasts
        // only until the log changes.
        static const CRecordedText none;
        return Log().empty() ? none : Log().back();
    }

    // Declared before m_font, which keeps the pointer given to Use, so the context outlives the
    // font.
    nvtest::CRecordingDC m_dc;
    CBrevinFont m_font;
};

TEST_F(BrevinFontDrawTest, TimeSignaturesAndAccidentalsDrawTheirGlyphsAtThePrivateUseCodePoints) {
    // A lower figure of 0 marks a sign instead of a fraction: 2 gives alla breve and 3 common
    // time. The sign is one text, one kL below the given y.
    m_font.DrawTimeSignature(100, 200, 2, 0);
    EXPECT_EQ(Only().bytes, "\x6B"); // alla breve
    EXPECT_EQ(Only().y, 200 + kL);
    EXPECT_EQ(Only().align, kBaseCentre);
    // Each byte is moved up by 0xF000 into the private use area, where a symbol font (character
    // set 2) keeps its glyphs: 0x6B becomes 0xF06B.
    EXPECT_EQ(Only().drawn, QString(QChar(0xF06B)));
    EXPECT_EQ(Only().face, "Brevin12");
    EXPECT_EQ(Only().charSet, 2);
    EXPECT_EQ(Only().height, kL * 440 / 75);
    m_dc.Clear();
    m_font.DrawTimeSignature(100, 200, 3, 0);
    EXPECT_EQ(Only().bytes, "\x6A"); // common time
    m_dc.Clear();

    m_font.DrawTimeSignature(100, 200, 3, 4);
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[0].bytes, "3");
    EXPECT_EQ(Log()[0].y, 200);
    EXPECT_EQ(Log()[1].bytes, "4");
    EXPECT_EQ(Log()[1].y, 200 + 2 * kL);
    EXPECT_EQ(Log()[1].x, 100);
    m_dc.Clear();
    m_font.DrawTimeSignature(100, 200, 12, 8);
    ASSERT_EQ(Log().size(), 2u);
    // A number of several digits is one text, with every digit moved up on its own.
    EXPECT_EQ(Log()[0].drawn, QString::fromUtf16(u"\uF031\uF032"));

    // Figures of more than nine digits, or negative ones, come only from damaged files.
    m_dc.Clear();
    // 1000000000 has ten digits and 4 over -1 has a negative figure. In each case neither of the
    // two figures is drawn, so the two texts in the log both belong to the third call, which has
    // exactly nine digits.
    m_font.DrawTimeSignature(100, 200, 1000000000, 4);
    m_font.DrawTimeSignature(100, 200, 4, -1);
    m_font.DrawTimeSignature(100, 200, 999999999, 4);
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[0].bytes, "999999999");

    m_dc.Clear();
    m_font.DrawAccidental(50, 60, 0x80, false);
    EXPECT_EQ(Only().bytes, "\x72");
    EXPECT_EQ(Only().drawn, QString(QChar(0xF072)));
    EXPECT_EQ(Only().align, kBaseCentre);
    m_dc.Clear();
    m_font.DrawAccidental(50, 60, 0x24, true);
    EXPECT_EQ(Only().bytes, Glyph(36)); // flat in parentheses
    EXPECT_EQ(Only().align, kBaseRight);
    m_dc.Clear();
    // Codes without a glyph draw nothing, in normal and in grace size.
    m_font.DrawAccidental(50, 60, 0x01, false);
    m_font.DrawGraceAccidental(50, 60, 0x02, false);
    EXPECT_TRUE(Log().empty());
    m_font.DrawGraceAccidental(50, 60, 0x84, false);
    EXPECT_EQ(Only().bytes, Glyph(100));
}

// Durations, beam and stroke counts are read from score files: values outside the glyph table draw nothing.
TEST_F(BrevinFontDrawTest, DurationsAndCountsFromFilesOutsideTheTableDrawNothing) {
    for (int d : {0, -1, 10, 255}) {
        m_font.DrawRest(0, 0, static_cast<nv::ENF_DURATION>(d));
        m_font.DrawWholeNote(0, 0, static_cast<nv::ENF_DURATION>(d), false);
    }
    // A valid duration, but not one that has a whole-note glyph, so it is refused as well.
    m_font.DrawWholeNote(0, 0, nv::ENF_DURATION_QUARTER, false);
    // Flags exist for counts 1 to 5 and tremolo strokes for 1 to 4. The values here lie just
    // outside and far outside those ranges; the end values 5 and 4 are drawn further down.
    for (int n : {0, -1, 6, 100})
        m_font.DrawNoteFlag(0, 0, n, false);
    for (int n : {0, -1, 5, 100})
        m_font.DrawTremolo(0, 0, n, true);
    m_font.DrawClef(static_cast<nv::ClefType>(3), false, 0, 0);
    EXPECT_TRUE(Log().empty());

    struct Rest {
        int d;
        int y;
        int entry;
    };
    // The glyph is the duration plus 42, so 1 gives 43 and 9 gives 51. The height differs per
    // rest: duration 2 sits one kL above y, while 9 sits two below.
    const Rest rests[] = {
        {1, 200, 43},      {2, 200 - kL, 44},          {3, 200, 45},         {4, 200 + kL + kL / 2, 46},
        {5, 200 + kL, 47}, {8, 200 + kL + kL / 2, 50}, {9, 200 + 2 * kL, 51}};
    for (const Rest& r : rests) {
        m_dc.Clear();
        m_font.DrawRest(10, 200, static_cast<nv::ENF_DURATION>(r.d));
        EXPECT_EQ(Only().bytes, Glyph(r.entry)) << r.d;
        EXPECT_EQ(Only().y, r.y) << r.d;
        EXPECT_EQ(Only().align, kBaseLeft);
    }

    m_dc.Clear();
    m_font.DrawWholeNote(100, 200, nv::ENF_DURATION_BREVE, true);
    EXPECT_EQ(Only().bytes, Glyph(10));
    EXPECT_EQ(Only().x, 100 + kL / 4);
    // With kL = 20 this is 200 + 10 + 1 + 5 = 216.
    EXPECT_EQ(Only().y, 200 + (kL + 1) / 2 + 1 + (kL + 2) / 4);
    EXPECT_EQ(Only().align, kBaseRight);

    m_dc.Clear();
    m_font.DrawNoteFlag(100, 200, 5, true);
    EXPECT_EQ(Only().bytes, Glyph(23));
    EXPECT_EQ(Only().y, 200 + kL / 2);
    m_dc.Clear();
    m_font.DrawNoteFlag(100, 200, 1, false);
    EXPECT_EQ(Only().bytes, Glyph(14));
    EXPECT_EQ(Only().y, 200 + 3 * kL);

    m_dc.Clear();
    m_font.DrawTremolo(100, 200, 2, false);
    EXPECT_EQ(Only().bytes, Glyph(75));
    // 200 - 60 - 30 = 110. The flag false hangs the strokes down from there by their top; true
    // aligns them by their bottom.
    EXPECT_EQ(Only().y, 200 - 3 * kL - (kL / 2) * 3);
    EXPECT_EQ(Only().align, kTopCentre);
    m_dc.Clear();
    m_font.DrawTremolo(100, 200, 4, true);
    EXPECT_EQ(Only().bytes, Glyph(77));
    EXPECT_EQ(Only().align, kBottomCentre);
}

TEST_F(BrevinFontDrawTest, NoteHeadsGraceFlagsAndArticulationsPickTheirGlyphs) {
    struct Head {
        int type;
        bool half;
        int entry;
    };
    // Type 6 gets the same glyph as type 0, and types 3 and 5 have their own. The flag half
    // separates 12 from 13 for the plain head.
    for (const Head& h :
         {Head{0, true, 12}, Head{0, false, 13}, Head{6, true, 12}, Head{3, false, 141}, Head{5, true, 143}}) {
        m_dc.Clear();
        m_font.DrawNoteHead(100, 200, static_cast<nv::NoteHeadType>(h.type), false, h.half, 30);
        EXPECT_EQ(Only().bytes, Glyph(h.entry)) << h.type;
        EXPECT_EQ(Only().y, 200 + (kL + 1) / 2 + 1);
    }
    m_dc.Clear();
    m_font.DrawNoteHead(100, 200, static_cast<nv::NoteHeadType>(0), true, false, 30);
    // The head's width of 30 is added to x and the text is right-aligned, so the head ends at 130
    // instead of starting at 100.
    EXPECT_EQ(Only().x, 130);
    EXPECT_EQ(Only().align, kBaseRight);

    struct Flag {
        int beams;
        bool down;
        int slashed, plain;
    };
    // Unlike DrawNoteFlag, which draws nothing for 0 or a negative count, the grace flags still
    // draw a glyph for 0 and for -3.
    for (const Flag& f :
         {Flag{0, false, 89, 144}, Flag{-3, true, 90, 145}, Flag{2, false, 124, 146}, Flag{4, true, 127, 149}}) {
        m_dc.Clear();
        m_font.DrawGraceAcciaccaturaFlag(0, 0, f.beams, f.down);
        m_font.DrawGraceAppoggiaturaFlag(0, 0, f.beams, f.down);
        ASSERT_EQ(Log().size(), 2u);
        EXPECT_EQ(Log()[0].bytes, Glyph(f.slashed)) << f.beams;
        EXPECT_EQ(Log()[1].bytes, Glyph(f.plain)) << f.beams;
    }

    struct Sign {
        int kind;
        bool above;
        int entry;
    };
    // A kind may have different glyphs above and below, as 3 has with 54 and 55. The unknown kind
    // 42 is not refused but drawn with entry 0.
    for (const Sign& s : {Sign{0, true, 52}, Sign{3, true, 54}, Sign{3, false, 55}, Sign{9, false, 69},
                          Sign{8, true, 120}, Sign{42, true, 0}}) {
        m_dc.Clear();
        m_font.DrawArticulationSign(0, 0, s.kind, s.above);
        EXPECT_EQ(Only().bytes, Glyph(s.entry)) << s.kind;
        EXPECT_EQ(Only().align, kBaseCentre);
    }

    m_dc.Clear();
    m_font.DrawClef(static_cast<nv::ClefType>(10), true, 100, 200);
    EXPECT_EQ(Only().bytes, Glyph(122));
    EXPECT_EQ(Only().x, 100 + kL);
    m_dc.Clear();
    m_font.DrawClef(static_cast<nv::ClefType>(11), false, 100, 200);
    // This clef is built from three texts. The middle one is a plain letter in Arial, at 200 + 40
    // - 7 = 233, and not a glyph of the music font.
    ASSERT_EQ(Log().size(), 3u);
    EXPECT_EQ(Log()[1].bytes, "A");
    EXPECT_EQ(Log()[1].y, 200 + 2 * kL - 3 * kL / 8);
    EXPECT_EQ(Log()[1].face, "Arial");
}

TEST_F(BrevinFontDrawTest, TextsUseTheirSlotsAndTheFixedFallbacksWithoutADocument) {
    m_font.DrawDynaSymbol(10, 200, 12);
    EXPECT_EQ(Only().bytes, "sfz");
    EXPECT_EQ(Only().y, 200 + kL / 2);
    EXPECT_EQ(Only().face, "Times New Roman"); // slot 9 falls back to slot 2
    EXPECT_EQ(Only().height, kL * 160 / 75);
    m_dc.Clear();
    // None of these numbers has a text or glyph, and the last call has an empty list. They must
    // leave the log empty instead of reading beyond a table.
    m_font.DrawDynaSymbol(10, 200, 2);
    m_font.DrawDynaSymbol(10, 200, 16);
    m_font.DrawTempoSymbol(10, 200, 0);
    m_font.DrawTempoSymbol(10, 200, 10);
    m_font.DrawPedalSymbol(10, 200, 2);
    m_font.DrawSymbol(10, 200, 0, {});
    EXPECT_TRUE(Log().empty());

    m_font.DrawToCoda(100, 200);
    // The words end at x and the sign starts one kL to the right, each in its own slot, so the
    // sign can be much taller: 20 * 576 / 75 = 153.
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[0].bytes, "To Coda");
    EXPECT_EQ(Log()[0].align, kBaseRight);
    EXPECT_EQ(Log()[1].bytes, Glyph(117));
    EXPECT_EQ(Log()[1].x, 100 + kL);
    EXPECT_EQ(Log()[1].height, kL * 576 / 75);

    m_dc.Clear();
    m_font.DrawSymbol(10, 200, 7, {5, 31});
    EXPECT_EQ(Only().bytes, Glyph(31));
}

TEST_F(BrevinFontDrawTest, TempoMarkAndTrillWave) {
    m_font.DrawTempoMark(100, 200, nv::ENF_DURATION_QUARTER, 1, 96);
    // Note, dot and number are three texts from left to right. The dot is raised by half a kL so
    // that it stands beside the note head.
    ASSERT_EQ(Log().size(), 3u);
    EXPECT_EQ(Log()[0].bytes, std::string(1, static_cast<char>(CBrevinFont::kTempoBlackNote)));
    EXPECT_EQ(Log()[1].bytes, Glyph(52));
    EXPECT_EQ(Log()[1].y, 200 - kL / 2);
    EXPECT_GT(Log()[1].x, Log()[0].x);
    EXPECT_EQ(Log()[2].bytes, " = 96  ");
    EXPECT_GT(Log()[2].x, Log()[1].x);

    // A negative dot count draws no dots; more than nine draw nine.
    m_dc.Clear();
    m_font.DrawTempoMark(100, 200, nv::ENF_DURATION_HALF, -4, 60);
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[0].bytes, std::string(1, static_cast<char>(CBrevinFont::kTempoHalfNote)));
    m_dc.Clear();
    m_font.DrawTempoMark(100, 200, static_cast<nv::ENF_DURATION>(6), 12, 60);
    // Duration 6 needs a flag, which adds a text between note and dots. The dots are one text, cut
    // from twelve to nine.
    ASSERT_EQ(Log().size(), 4u);
    EXPECT_EQ(Log()[1].bytes, Glyph(15)); // the 16th's flag, one line up, no advance
    EXPECT_EQ(Log()[1].y, 200 - kL);
    EXPECT_GT(Log()[2].x, Log()[1].x); // the dots after a one-dot gap
    EXPECT_EQ(Log()[2].bytes, std::string(9, static_cast<char>(CBrevinFont::aszBrevin[52])));

    m_dc.Clear();
    m_font.DrawTrillWave(0, 100, 0);
    m_font.DrawTrillWave(0, 100, -50);
    EXPECT_TRUE(Log().empty());
    m_font.DrawTrillWave(0, 100, 400);
    ASSERT_EQ(Log().size(), 1u);
    // Needed because the search below also finds no foreign glyph in an empty text.
    EXPECT_FALSE(Log()[0].bytes.empty());
    EXPECT_EQ(Log()[0].bytes.find_first_not_of(Glyph(94)), std::string::npos);
}

TEST_F(BrevinFontDrawTest, ChordNamesDrawSharpsAndFlatsFromTheMusicFontRaisedAndCentred) {
    // The name is cut at its accidental into three texts: the letter B, the flat from the music
    // font and the rest.
    m_font.DrawGuchLabel(500, 300, "Bbm7", false);
    ASSERT_EQ(Log().size(), 3u);
    EXPECT_EQ(Log()[0].bytes, "B");
    EXPECT_EQ(Log()[0].y, 300);
    EXPECT_EQ(Log()[1].bytes, Glyph(35));
    EXPECT_EQ(Log()[1].charSet, 2);
    // Dividing by a negative number gives an upward shift, since y grows downwards: a tenth of the
    // text height for a flat, a sixth for a sharp.
    EXPECT_EQ(Log()[1].y, 300 + Log()[1].height / -10);
    EXPECT_LT(Log()[1].y, 300);
    EXPECT_EQ(Log()[2].bytes, "m7");
    EXPECT_EQ(Log()[2].y, 300);
    // Centred: as far left of x as the run's total width reaches right of it.
    const int total = Log()[2].x - Log()[0].x + m_dc.GetTextExtent("m7", 2).cx;
    EXPECT_NEAR(Log()[0].x, 500 - total / 2, 1);
    EXPECT_LT(Log()[0].x, Log()[1].x);

    m_dc.Clear();
    m_font.DrawGuchLabel(500, 300, "#F", false);
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[0].bytes, Glyph(31));
    EXPECT_EQ(Log()[0].y, 300 + Log()[0].height / -6);
    m_dc.Clear();
    m_font.DrawGuchLabel(500, 300, "", false);
    EXPECT_TRUE(Log().empty());
}

TEST_F(BrevinFontDrawTest, ArpeggioSegmentsAreCentredOnTheSpan) {
    const int h = static_cast<int>(kL * 2.35); // 47
    // The span runs from 0 to 94 and the slack is 47 / 2 = 23. Segments stand at 94 + 23 = 117,
    // then 70 and 23; the next would be at -24, beyond the limit of -23, so there are three.
    m_font.DrawArpeggio(100, 0, 2 * h, false);
    // An exact multiple: slack h / 2, segments at the bottom and every h up while above yTop - h / 2.
    ASSERT_EQ(Log().size(), 3u);
    EXPECT_EQ(Log()[0].y, 2 * h + h / 2);
    EXPECT_EQ(Log()[2].y, h / 2);
    EXPECT_EQ(Log()[0].bytes, Glyph(128));
    EXPECT_EQ(Log()[0].align, kBaseRight);
}

// A plain test without the fixture, because neither the Qt application nor the font file is needed
// when nothing is drawn. Each call has to return before it creates a font, which the loop over all
// slots confirms.
TEST(BrevinFontDrawNoDC, NothingIsDrawnWithoutADeviceContext) {
    CBrevinFont font;
    font.Use(nullptr, kL, kL, 100.0);
    font.DrawTimeSignature(0, 0, 4, 4);
    font.DrawTempoMark(0, 0, nv::ENF_DURATION_QUARTER, 1, 60);
    font.DrawTrillWave(0, 0, 100);
    font.DrawClef(static_cast<nv::ClefType>(11), false, 0, 0);
    for (int slot = 0; slot < CBrevinFont::kSlotCount; ++slot)
        EXPECT_FALSE(font.IsSlotCreated(slot));
}

} // namespace

} // namespace brevin_font_draw_test
