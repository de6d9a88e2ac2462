// The music font and its glyph table: every glyph the drawers use exists, and the glyphs sit on the staff where
// the drawers' offsets put them. The glyphs are drawn with a plain painter (no antialiasing) through the font
// and the glyph table, at the pixel size of font slot 0, on a staff laid out by the score drawing context.
#include "Source/Score/Pagging/BrevinFont.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <list>
#include <set>
#include <vector>

namespace music_font_test {

namespace {

using nv::CBrevinFont;
using nv::CScoreDC;

constexpr int kL = 20; // line distance of the staff the glyphs are drawn on

bool MusicFontRegistered() {
    static const int id = [] {
        nvtest::EnsureApplication();
        return QFontDatabase::addApplicationFont(CBrevinFont::kFontResource);
    }();
    return id >= 0;
}

QFont MusicFont(int lineDistance) {
    QFont font(CBrevinFont::kFaceName);
    font.setPixelSize(lineDistance * 440 / 75); // the height of font slot 0
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// A five-line staff at line distance 20 laid out by the drawing context, top line at y 200.
class StaffGeometry {
public:
    StaffGeometry() : m_dc(nullptr) {
        m_dc.BeginCalculations(nv::CScore::vmHorizontal);
        m_dc.CalculatePage(&m_page, 2000, 2000, 0, 0, 0, 0, 0, 0, false);
        m_dc.SetCalcY(0);
        std::list<nv::CENFOssiaEnds> none;
        m_dc.CalculateStaff(0, &m_staff, 0, 200, kL, 100, 1, false, false, true, true, false, none, 0x8008, 0x8000);
        m_dc.FinishCalculations();
        m_dc.SetCurrentStaff(&m_staff);
    }
    int Y(int position) const { return m_dc.GetScaledPosForPitch(position); }

private:
    int m_page = 0;
    int m_staff = 0;
    CScoreDC m_dc;
};

struct Ink {
    int top = -1, bottom = -1, left = -1, right = -1;
    bool Empty() const { return top < 0; }
    double MiddleY() const { return (top + bottom) / 2.0; }
    int Height() const { return bottom - top + 1; }
};

// Draws one glyph with its baseline at (x, baselineY), left-aligned, and measures its ink.
QImage DrawGlyph(unsigned char byte, int x, int baselineY) {
    QImage image(300, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(MusicFont(kL));
    painter.setPen(Qt::black);
    painter.drawText(QPoint(x, baselineY), CBrevinFont::aszBrevinToQString(static_cast<char>(byte)));
    return image;
}

bool IsInk(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 128;
}

Ink MeasureInk(const QImage& image) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!IsInk(image, x, y))
                continue;
            if (ink.top < 0)
                ink.top = y;
            ink.bottom = y;
            ink.left = ink.left < 0 ? x : std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
        }
    }
    return ink;
}

TEST(MusicFontTest, TheFontCarriesEveryGlyphOfTheTableAndTheTwoTempoNotes) {
    ASSERT_TRUE(MusicFontRegistered());
    const QRawFont raw = QRawFont::fromFont(MusicFont(kL));
    ASSERT_EQ(raw.familyName(), CBrevinFont::kFaceName);
    std::set<unsigned char> bytes(std::begin(CBrevinFont::aszBrevin), std::end(CBrevinFont::aszBrevin));
    bytes.insert(CBrevinFont::kTempoBlackNote);
    bytes.insert(CBrevinFont::kTempoHalfNote);
    EXPECT_EQ(bytes.size(), 154u) << "the glyph table names 152 distinct glyphs";
    for (unsigned char byte : bytes) {
        EXPECT_TRUE(raw.supportsCharacter(0xF000u + byte)) << "byte " << int(byte);
        EXPECT_FALSE(MeasureInk(DrawGlyph(byte, 100, 250)).Empty()) << "byte " << int(byte) << " draws no ink";
    }
    // Ordinary letters are not music glyphs: the font answers only the private-use codes.
    EXPECT_FALSE(raw.supportsCharacter(U'A'));
}

TEST(MusicFontTest, AByteBecomesThePrivateUseCodePointAboveF000) {
    EXPECT_EQ(CBrevinFont::aszBrevinToQString(0x72), QString(QChar(0xF072)));
    EXPECT_EQ(CBrevinFont::aszBrevinToQString(static_cast<char>(0xD0)), QString(QChar(0xF0D0)));
    EXPECT_EQ(CBrevinFont::aszBrevin[31], 0x72); // the sharp
    EXPECT_EQ(CBrevinFont::aszBrevin[42], 0x6B); // alla breve
    EXPECT_EQ(CBrevinFont::aszBrevin[151], 0xD0);
}

// A black notehead drawn as the note drawer does (baseline half a line distance and a pixel below the position)
// sits on its line or space and is one staff space tall.
TEST(MusicFontTest, ABlackNoteheadSitsOnEachLineAndSpace) {
    ASSERT_TRUE(MusicFontRegistered());
    StaffGeometry staff;
    for (int position = 0x8000; position <= 0x8008; ++position) {
        const int y = staff.Y(position);
        const Ink ink = MeasureInk(DrawGlyph(CBrevinFont::aszBrevin[13], 100, y + (kL + 1) / 2 + 1));
        ASSERT_FALSE(ink.Empty());
        EXPECT_NEAR(ink.MiddleY(), y, 2.0) << "position " << std::hex << position;
        EXPECT_NEAR(ink.Height(), kL, kL * 0.15) << "position " << std::hex << position;
    }
}

TEST(MusicFontTest, OpenAndWholeNoteheadsAreCentredLikeTheBlackOne) {
    ASSERT_TRUE(MusicFontRegistered());
    StaffGeometry staff;
    const int y = staff.Y(0x8004);
    for (int entry : {11, 12}) {
        const Ink ink = MeasureInk(DrawGlyph(CBrevinFont::aszBrevin[entry], 100, y + (kL + 1) / 2 + 1));
        EXPECT_NEAR(ink.MiddleY(), y, 2.0) << "entry " << entry;
    }
    // A breve's baseline lies a further (L + 2) / 4 lower.
    const Ink breve = MeasureInk(DrawGlyph(CBrevinFont::aszBrevin[10], 100, y + (kL + 1) / 2 + 1 + (kL + 2) / 4));
    EXPECT_NEAR(breve.MiddleY(), y, 2.0);
}

// The largest white area the clef's ink encloses is the curl around the second line.
TEST(MusicFontTest, TheGClefCurlsAroundTheSecondLine) {
    ASSERT_TRUE(MusicFontRegistered());
    StaffGeometry staff;
    const int gLine = staff.Y(0x8002);
    const QImage image = DrawGlyph(CBrevinFont::aszBrevin[24], 100, gLine);
    const int w = image.width(), h = image.height();
    // Mark the white reachable from the border; what stays white and unmarked is enclosed.
    std::vector<int> region(w * h, 0);
    std::vector<std::pair<int, int>> stack{{0, 0}};
    region[0] = -1;
    while (!stack.empty()) {
        auto [x, y] = stack.back();
        stack.pop_back();
        const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
        for (auto& n : next) {
            if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h || region[n[1] * w + n[0]] || IsInk(image, n[0], n[1]))
                continue;
            region[n[1] * w + n[0]] = -1;
            stack.push_back({n[0], n[1]});
        }
    }
    // Label the enclosed areas and keep the largest.
    int best = 0;
    double bestMiddle = 0;
    int label = 0;
    for (int y0 = 0; y0 < h; ++y0) {
        for (int x0 = 0; x0 < w; ++x0) {
            if (region[y0 * w + x0] || IsInk(image, x0, y0))
                continue;
            ++label;
            int count = 0;
            long long sumY = 0;
            stack = {{x0, y0}};
            region[y0 * w + x0] = label;
            while (!stack.empty()) {
                auto [x, y] = stack.back();
                stack.pop_back();
                ++count;
                sumY += y;
                const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
                for (auto& n : next) {
                    if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h || region[n[1] * w + n[0]] ||
                        IsInk(image, n[0], n[1]))
                        continue;
                    region[n[1] * w + n[0]] = label;
                    stack.push_back({n[0], n[1]});
                }
            }
            if (count > best) {
                best = count;
                bestMiddle = static_cast<double>(sumY) / count;
            }
        }
    }
    ASSERT_GT(best, 0) << "the clef encloses no white";
    EXPECT_NEAR(bestMiddle, gLine, kL / 2.0);
}

// The rest drawer puts a whole rest's baseline one line distance above its position, the middle line.
TEST(MusicFontTest, AWholeRestHangsFromTheFourthLine) {
    ASSERT_TRUE(MusicFontRegistered());
    StaffGeometry staff;
    const Ink ink = MeasureInk(DrawGlyph(CBrevinFont::aszBrevin[44], 100, staff.Y(0x8004) - kL));
    ASSERT_FALSE(ink.Empty());
    EXPECT_NEAR(ink.top, staff.Y(0x8006), 2);
    EXPECT_LT(ink.bottom, staff.Y(0x8004)); // inside the third space
    EXPECT_GT(ink.Height(), kL / 3);
}

// A time-signature figure stands on its baseline and is two staff spaces tall: the numerator fills the upper
// half of the staff.
TEST(MusicFontTest, ATimeSignatureFigureFillsHalfTheStaff) {
    ASSERT_TRUE(MusicFontRegistered());
    StaffGeometry staff;
    const Ink ink = MeasureInk(DrawGlyph(CBrevinFont::aszBrevin[3], 100, staff.Y(0x8004)));
    EXPECT_NEAR(ink.top, staff.Y(0x8008), 2);
    EXPECT_NEAR(ink.bottom, staff.Y(0x8004), 2);
}

} // namespace

// The arpeggio segment (glyph 128 of the table) is a narrow wavy line standing on its baseline, about as tall as
// the drawer's step of 2.35 line distances (a little more, where the wave runs on into the next segment); its ink
// swings from side to side along its height.
TEST(MusicFontTest, TheArpeggioSegmentIsANarrowUprightWave) {
    ASSERT_TRUE(MusicFontRegistered());
    const QImage image = DrawGlyph(CBrevinFont::aszBrevin[128], 100, 300);
    const Ink ink = MeasureInk(image);
    ASSERT_FALSE(ink.Empty());
    EXPECT_LE(ink.right - ink.left + 1, kL);
    EXPECT_GE(ink.Height(), kL * 2.35 - 2);
    EXPECT_LE(ink.Height(), kL * 3.2);
    EXPECT_NEAR(ink.bottom, 300, 2);
    int leftmost = ink.right, rightmost = ink.left;
    for (int y = ink.top; y <= ink.bottom; ++y) {
        int sum = 0, n = 0;
        for (int x = ink.left; x <= ink.right; ++x)
            if (IsInk(image, x, y)) {
                sum += x;
                ++n;
            }
        if (n) {
            leftmost = std::min(leftmost, sum / n);
            rightmost = std::max(rightmost, sum / n);
        }
    }
    EXPECT_GE(rightmost - leftmost, kL / 4) << "the ink's middle moves from side to side";
}

} // namespace music_font_test
