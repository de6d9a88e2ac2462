// The page template editor's rules and its preview's geometry: lengths shown and typed in inches and
// centimetres, page sizes from paper and orientation, the margin lines under a point and their cursors, and a
// page without area that is neither divided by nor drawn.
#include "Source/UI/Dialogs/PageTemplateSettings.h"

#include "Source/UI/Notavia4App.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingDC.h"
#include "tests/support/StartedApp.h"

#include <gtest/gtest.h>

namespace page_template_settings_test {

using namespace nv;

// Whether anything but white was drawn.
bool AnyInk(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                return true;
    return false;
}

TEST(PageTemplateSettingsDeathTest, LengthsAreShownAndReadInTheChosenUnit) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        s.app.SetPropertyValue_int(48, 0);
        EXPECT_STREQ(CPageTemplateSettings::FormatLength(77724).GetString(), "8.5");
        EXPECT_EQ(CPageTemplateSettings::SpinPosition(77724), 85);
        EXPECT_STREQ(CPageTemplateSettings::FormatLength(6858).GetString(), "0.8") << "0.75 in. shows rounded";
        EXPECT_EQ(CPageTemplateSettings::SpinPosition(6858), 8);
        // A spin step from 8 to 9 goes through the edit's text: 0.9 in., cut to whole layout units.
        const struct {
            const char* text;
            bool taken;
            int length;
        } cases[] = {
            {"0.9", true, 8229},   {"8.5", true, 77724},         {"abc", true, 0},   {"", true, 0},
            {"-1", true, -9144},   {"1e6", false, 42},           {"inf", false, 42}, {"nan", false, 42},
            {"-1e300", false, 42}, {"234000", true, 2139696000},
        };
        for (const auto& c : cases) {
            int length = 42;
            EXPECT_EQ(CPageTemplateSettings::LengthFromText(CString(c.text), length), c.taken) << c.text;
            EXPECT_EQ(length, c.length) << c.text;
        }
        s.app.SetPropertyValue_int(48, 1);
        EXPECT_STREQ(CPageTemplateSettings::FormatLength(75600).GetString(), "21.0");
        EXPECT_EQ(CPageTemplateSettings::SpinPosition(75600), 210);
        int length = 0;
        EXPECT_TRUE(CPageTemplateSettings::LengthFromText("2.5", length));
        EXPECT_EQ(length, 9000);
    });
}

TEST(PageTemplateSettingsTest, PaperAndOrientationGiveThePageSize) {
    const struct {
        int paper;
        int orientation;
        int width, height; // before
        int expectedWidth, expectedHeight;
    } cases[] = {
        {CPageInfo::pkLegal, CPageInfo::orLandscape, 1, 2, 128016, 77724},
        {CPageInfo::pkA4, CPageInfo::orPortrait, 1, 2, 75600, 106920},
        {CPageInfo::pkLetter, CPageInfo::orNotSet, 1, 2, 77724, 100584},
        {CPageInfo::pkCustom, CPageInfo::orLandscape, 5000, 9000, 9000, 5000}, // Custom keeps its own size
        {CPageInfo::pkCustom, CPageInfo::orPortrait, 5000, 9000, 5000, 9000},
    };
    for (const auto& c : cases) {
        CPageTemplateSettings editor(nullptr);
        editor.m_Page.m_nPaperKind = c.paper;
        editor.m_Page.m_nOrientation = c.orientation;
        editor.m_Page.m_nWidth = c.width;
        editor.m_Page.m_nHeight = c.height;
        editor.SetAutoHeightWidth();
        EXPECT_EQ(editor.m_Page.m_nWidth, c.expectedWidth) << c.paper << ' ' << c.orientation;
        EXPECT_EQ(editor.m_Page.m_nHeight, c.expectedHeight) << c.paper << ' ' << c.orientation;
        EXPECT_EQ(editor.VerifyTypeOfPage(), c.orientation == CPageInfo::orLandscape ? CPageInfo::pkCustom : c.paper)
            << "only portrait sizes are recognised";
    }
}

TEST(PageTemplateSettingsTest, MarginLinesUnderAPointAndTheirCursors) {
    CPageTemplateSettings editor(nullptr);
    editor.m_Page.SetValues(CPageInfo::pkLetter, CPageInfo::orPortrait); // 77724 x 100584
    editor.m_Page.m_nLeftMargin = editor.m_Page.m_nTopMargin = 6858;
    editor.m_Page.m_nRightMargin = editor.m_Page.m_nBottomMargin = 6858;
    const int t = 9715; // an eighth of the width
    const int right = 77724 - 6858, bottom = 100584 - 6858;
    const struct {
        CPoint point;
        int mode;
        unsigned cursor;
    } cases[] = {
        {{6858, 6858}, 0x30, 32642},          {{6858 - t, 50000}, 0x20, 32644},
        {{6858 + t, 50000}, 0x00, 32512}, // the band's right edge lies outside
        {{6858 + t - 1, 50000}, 0x20, 32644}, {{right, 50000}, 0x02, 32644},
        {{38000, 6858 - t}, 0x10, 32645},     {{38000, bottom}, 0x01, 32645},
        {{right, bottom}, 0x03, 32642},       {{right, 6858}, 0x12, 32643},
        {{6858, bottom}, 0x21, 32643},        {{38000, 50000}, 0x00, 32512},
        {{6858, bottom + t}, 0x00, 32512}, // below the left line's reach and the bottom band
    };
    for (const auto& c : cases) {
        EXPECT_EQ(editor.SetDragMode(c.point), c.mode) << c.point.x << ',' << c.point.y;
        EXPECT_EQ(editor.m_nDragMode, c.mode);
        EXPECT_EQ(CPageTemplateSettings::CursorForDragMode(c.mode), c.cursor) << c.mode;
    }
}

TEST(PageTemplateSettingsTest, ThePreviewScalesThePageIntoTheWindowAndSkipsAPageWithoutArea) {
    nvtest::EnsureApplication();
    CPagePreviewWnd preview;
    SIZE size{77724, 100584};
    RECT margins{6858, 22860, 6858, 6858};
    EXPECT_EQ(preview.SetMeasure(&size, &margins, 1), 1);
    const CRect client(0, 0, 200, 300);
    CRect page;
    const double scale = preview.CalcRatio(page, client);
    EXPECT_DOUBLE_EQ(scale, 200.0 / 77724 * 0.95);
    EXPECT_EQ(page.Width(), 190);
    EXPECT_EQ(page.left, 5);
    EXPECT_EQ(page.top, (300 - page.Height()) >> 1);
    const CPoint corner = preview.WndToImg(CPoint(page.left, page.top), client);
    EXPECT_EQ(corner.x, 0);
    EXPECT_EQ(corner.y, 0);
    const CPoint far = preview.WndToImg(CPoint(page.right, page.bottom), client);
    EXPECT_NEAR(far.x, 77724, 1 / scale);

    nvtest::CRecordingDC dc(200, 300);
    preview.DrawPreview(dc, client);
    EXPECT_TRUE(AnyInk(dc.Image())) << "the shadow and the margin lines";

    for (SIZE empty : {SIZE{0, 100584}, SIZE{77724, 0}, SIZE{-5, 10}}) {
        preview.SetMeasure(&empty, &margins, 1);
        EXPECT_EQ(preview.CalcRatio(page, client), 0.0);
        EXPECT_EQ(page.Width(), 0);
        const CPoint origin = preview.WndToImg(CPoint(50, 50), client);
        EXPECT_EQ(origin.x, 0);
        EXPECT_EQ(origin.y, 0);
        nvtest::CRecordingDC blank(200, 300);
        preview.DrawPreview(blank, client);
        EXPECT_FALSE(AnyInk(blank.Image())) << empty.cx << 'x' << empty.cy;
    }
}

} // namespace page_template_settings_test
