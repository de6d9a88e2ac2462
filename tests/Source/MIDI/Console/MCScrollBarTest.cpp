#include "Source/MIDI/Console/MCScrollBar.h"

#include "Source/Mac/MacMFC/GDI/CBitmap.h"

#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QWidget>

#include <memory>
#include <vector>

namespace nv::mcscrollbartest {

struct Report {
    unsigned code;
    unsigned pos;
    bool operator==(const Report&) const = default;
};

// The parent window of an own-window bar, recording what the bar tells it.
class RecordingParent : public CWnd {
public:
    void OnHScroll(unsigned nSBCode, unsigned nPos, CScrollBar*) override { reports.push_back({nSBCode, nPos}); }
    void OnVScroll(unsigned nSBCode, unsigned nPos, CScrollBar*) override { reports.push_back({nSBCode + 100, nPos}); }
    std::vector<Report> reports;
};

TEST(MCScrollBarTest, AttachingDoublesTheBarsControlId) {
    nvtest::EnsureApplication();
    for (const auto& [id, doubled] : {std::pair{20888, 41776}, std::pair{21103, 42206}}) {
        QWidget form;
        auto* slider = new QScrollBar(Qt::Horizontal, &form);
        CWnd::SetControlID(slider, id, 0);
        CScrollBar bar;
        bar.Attach(slider);
        CMCScrollBar console;
        ASSERT_TRUE(console.AttachToScroll(&bar));
        EXPECT_EQ(bar.GetDlgCtrlID(), doubled);
        EXPECT_TRUE(console.IsHorizontal());
        console.SetScrollRange(0, 127);
        console.SetScrollPos(64);
        EXPECT_EQ(bar.GetScrollPos(), 64);
        EXPECT_EQ(console.GetScrollPos(), 64);
        bar.Detach();
    }
    CMCScrollBar none;
    EXPECT_FALSE(none.AttachToScroll(nullptr));
    EXPECT_EQ(none.GetScrollPos(), 0);
    EXPECT_EQ(none.SetScrollPos(3), 0);
}

class OwnWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        nvtest::EnsureApplication();
        parentWidget.resize(300, 100);
        parent.Attach(&parentWidget);
        ASSERT_TRUE(bar.Create(WS_VISIBLE, CRect(0, 0, 110, 16), &parent, 7));
        // Track 0 to 110 with a thumb 10 long: the thumb's leading edge runs from 0 to 100.
        bar.OnSize(0, 110, 16);
        bar.SetThumbSize(CRect(0, 0, 10, 16));
    }
    void TearDown() override { parent.Detach(); }

    // The application exists before the widgets below are made.
    bool m_bApp = nvtest::EnsureApplication() != nullptr;
    QWidget parentWidget;
    RecordingParent parent;
    CMCScrollBar bar;
};

TEST_F(OwnWindowTest, MapsPositionsAndPixelsBothWays) {
    bar.SetScrollRange(0, 200);
    struct Case {
        int pos;
        int coord;
    };
    for (const Case& c : {Case{0, 0}, Case{200, 100}, Case{100, 50}, Case{1, 1}, Case{3, 2}}) {
        bar.SetScrollPos(c.pos);
        EXPECT_EQ(bar.Pos2Coord(), c.coord) << c.pos;
        EXPECT_EQ(bar.GetThumb().left, c.coord);
        EXPECT_EQ(bar.GetThumb().right, c.coord + 10);
    }
    for (const auto& [coord, pos] :
         {std::pair{0, 0}, std::pair{100, 200}, std::pair{50, 100}, std::pair{-20, 0}, std::pair{130, 200}}) {
        EXPECT_EQ(bar.Coord2Pos(coord), pos) << coord;
    }
}

TEST_F(OwnWindowTest, EmptyRangeAndFullThumbStayInsideTheRange) {
    bar.SetScrollRange(5, 5);
    EXPECT_EQ(bar.Coord2Pos(70), 5);
    EXPECT_EQ(bar.Pos2Coord(), 50);

    // A thumb as long as the track leaves no span: the answer is the range's start, not a division by zero.
    bar.SetScrollRange(10, 20);
    bar.SetThumbSize(CRect(0, 0, 110, 16));
    for (int coord : {0, 5, -3})
        EXPECT_EQ(bar.Coord2Pos(coord), 10) << coord;
    EXPECT_EQ(bar.Pos2Coord(), 0);
}

TEST_F(OwnWindowTest, TrackPressesStepAtOnce) {
    bar.SetScrollRange(0, 100);
    bar.SetScrollPos(50);
    ASSERT_EQ(bar.GetThumb().left, 50);
    bar.OnLButtonDown(MK_LBUTTON, CPoint(49, 5));
    bar.OnLButtonUp(0, CPoint(49, 5));
    bar.OnLButtonDown(MK_LBUTTON, CPoint(61, 5));
    bar.OnLButtonUp(0, CPoint(61, 5));
    // The leading edge itself is on the thumb: no report.
    bar.OnLButtonDown(MK_LBUTTON, CPoint(50, 5));
    bar.OnLButtonUp(0, CPoint(50, 5));
    EXPECT_EQ(parent.reports, (std::vector<Report>{{0, 50}, {1, 50}, {4, 50}}));
}

TEST_F(OwnWindowTest, DragReportsFirstMoveAndPinsAtTheEnds) {
    bar.SetScrollRange(0, 100);
    bar.SetScrollPos(50);
    bar.OnLButtonDown(MK_LBUTTON, CPoint(53, 5));
    EXPECT_TRUE(bar.IsDragging());
    EXPECT_TRUE(parent.reports.empty());
    // The first move reports even though the position is unchanged; a second one at the same place does not.
    bar.OnMouseMove(MK_LBUTTON, CPoint(53, 5));
    bar.OnMouseMove(MK_LBUTTON, CPoint(53, 9));
    bar.OnMouseMove(MK_LBUTTON, CPoint(500, 5));
    EXPECT_EQ(bar.GetThumb().left, 100);
    bar.OnMouseMove(MK_LBUTTON, CPoint(-500, 5));
    EXPECT_EQ(bar.GetThumb().left, 0);
    bar.OnLButtonUp(0, CPoint(-500, 5));
    EXPECT_FALSE(bar.IsDragging());
    EXPECT_EQ(parent.reports, (std::vector<Report>{{5, 50}, {5, 100}, {5, 0}, {4, 0}}));
    EXPECT_EQ(bar.GetScrollPos(), 0);
}

TEST(MCScrollBarVerticalTest, VerticalBarReportsAsVerticalScroll) {
    nvtest::EnsureApplication();
    QWidget parentWidget;
    parentWidget.resize(100, 300);
    RecordingParent parent;
    parent.Attach(&parentWidget);
    {
        CMCScrollBar bar(WS_VISIBLE | SBS_VERT, CRect(0, 0, 16, 110), &parent, 9);
        EXPECT_FALSE(bar.IsHorizontal());
        bar.OnSize(0, 16, 110);
        bar.SetThumbSize(CRect(0, 0, 16, 10));
        bar.SetScrollRange(0, 10);
        bar.SetScrollPos(0);
        bar.OnLButtonDown(MK_LBUTTON, CPoint(5, 80));
        bar.OnLButtonUp(0, CPoint(5, 80));
        ASSERT_NE(bar.GetScrollBar(), nullptr);
        EXPECT_EQ(bar.GetScrollBar()->GetDlgCtrlID(), 18);
    }
    EXPECT_EQ(parent.reports, (std::vector<Report>{{101, 0}}));
    parent.Detach();
}

// A bitmap of one colour per column band, as wide as the colours listed, each band `band` pixels wide.
std::unique_ptr<CBitmap> Bands(std::initializer_list<QColor> colours, int band, int height) {
    QImage image(static_cast<int>(colours.size()) * band, height, QImage::Format_RGB32);
    int x = 0;
    for (const QColor& colour : colours) {
        for (int i = 0; i < band; ++i, ++x)
            for (int y = 0; y < height; ++y)
                image.setPixelColor(x, y, colour);
    }
    auto bitmap = std::make_unique<CBitmap>();
    bitmap->Mac_CreateBitmap(new QPixmap(QPixmap::fromImage(image)));
    return bitmap;
}

TEST(MCScrollBarPaintTest, DrawsImagesOverMasksAndStretchesThem) {
    nvtest::EnsureApplication();
    QWidget parentWidget;
    parentWidget.resize(100, 100);
    RecordingParent parent;
    parent.Attach(&parentWidget);
    {
        CMCScrollBar bar(WS_VISIBLE, CRect(0, 0, 20, 10), &parent, 3);
        bar.OnSize(0, 20, 10);
        bar.m_crBack = 0x0000FF;
        // Without images: the background colour.
        EXPECT_EQ(bar.RenderImage().pixelColor(15, 5), QColor(Qt::red));

        // Black in the mask lets the image through, white keeps what lies below.
        const auto mask = Bands({Qt::black, Qt::white}, 1, 1);
        const auto back = Bands({Qt::blue, Qt::black}, 1, 1);
        bar.m_pBmpBackMask = mask.get();
        bar.m_pBmpBack = back.get();
        bar.m_sizeBack = CSize(2, 1);
        QImage image = bar.RenderImage();
        EXPECT_EQ(image.pixelColor(3, 5), QColor(Qt::blue));
        EXPECT_EQ(image.pixelColor(15, 5), QColor(Qt::red));

        // A 4 x 5 thumb image stretched over the thumb, which spans the bar's 10 pixels across; copied as it is
        // without a mask.
        const auto thumb = Bands({Qt::yellow, Qt::green}, 2, 5);
        bar.m_pBmpThumb = thumb.get();
        bar.SetThumbSize(CRect(0, 0, 4, 5));
        bar.SetScrollRange(0, 10);
        bar.SetScrollPos(10);
        image = bar.RenderImage();
        EXPECT_EQ(image.pixelColor(16, 5), QColor(Qt::yellow));
        EXPECT_EQ(image.pixelColor(19, 9), QColor(Qt::green));
        EXPECT_EQ(image.pixelColor(3, 5), QColor(Qt::blue));

        // Disabled: the disabled images where there are any.
        const auto disabled = Bands({Qt::gray}, 4, 5);
        bar.m_pBmpThumbDisabled = disabled.get();
        bar.GetSafeHwnd()->setEnabled(false);
        image = bar.RenderImage();
        EXPECT_EQ(image.pixelColor(17, 5), QColor(Qt::gray));
        EXPECT_EQ(image.pixelColor(3, 5), QColor(Qt::blue));
        bar.m_pBmpBack = bar.m_pBmpBackMask = bar.m_pBmpThumb = bar.m_pBmpThumbDisabled = nullptr;
    }
    parent.Detach();
}

} // namespace nv::mcscrollbartest
