/*
 * Checks the drawing side of the toolkit layer by rendering small widgets and surfaces offscreen
 * and reading pixels back. The widget tests give a recording view to a scroll area or a paint
 * frame, call grab(), which paints at once without an event loop, and compare what the view noted
 * with the image. The context tests use CDC directly, looking at who owns its painter and what its
 * setters return. The last two tests cover colour conversion and painting into a raw pixel buffer.
 */
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/ColorRef.h"
#include "Source/Mac/MacMFC/GDI/NVQtInMemoryPainter.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QWheelEvent>

#include <vector>

namespace nv {
namespace {

// A view that fills what it is given to draw and records the context it got.
class CDrawingView : public CView {
public:
    // A context without an active painter is recorded as such and not drawn on. The red square
    // covers pixels 0 to 9 both ways, and the tests probe inside it, for example at (5, 5).
    void OnDraw(CDC* pDC) override {
        ++draws;
        window = pDC->GetWindow();
        widgetDC = pDC->NVQt_IsWidgetDC();
        QPainter* painter = pDC->GetPainter();
        painterActive = painter && painter->isActive();
        if (painterActive) {
            device = painter->device();
            painter->fillRect(QRect(0, 0, 10, 10), QColor(200, 0, 0));
        }
    }

    int draws = 0;
    CWnd* window = nullptr;
    bool widgetDC = false;
    bool painterActive = false;
    QPaintDevice* device = nullptr;
};

class PaintFramesTest : public ::testing::Test {
protected:
    // Widgets and pixmaps need an application object to exist before they are created.
    void SetUp() override { nvtest::EnsureApplication(); }
};

TEST_F(PaintFramesTest, PaintingTheViewportHandsTheViewAContextOverAPainter) {
    CDrawingView view;
    // Declared after the view, so the area is destroyed first and does not outlive the view it was
    // given.
    NVQtScrollArea area(nullptr, &view);
    area.resize(60, 40);
    const QImage shot = area.viewport()->grab().toImage();

    EXPECT_GE(view.draws, 1);
    EXPECT_EQ(view.window, &view);
    EXPECT_TRUE(view.widgetDC);
    EXPECT_TRUE(view.painterActive);
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(200, 0, 0)) << "what OnDraw painted is on the viewport";
    EXPECT_TRUE(area.testAttribute(Qt::WA_MouseTracking));
    EXPECT_TRUE(area.testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(area.viewport()->hasMouseTracking());

    // A view going away lets go of its area: later paints reach nothing.
    area.Cleanup();
    // Taken after Cleanup(), so draws caused by the first grab are not mistaken for later ones.
    const int before = view.draws;
    area.viewport()->grab();
    EXPECT_EQ(view.draws, before);
}

TEST_F(PaintFramesTest, KeysAndTheWheelDoNotScrollTheAreaByThemselves) {
    CDrawingView view;
    NVQtScrollArea area(nullptr, &view);
    area.verticalScrollBar()->setRange(0, 100);
    area.horizontalScrollBar()->setRange(0, 100);

    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(&area, &down);
    QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QCoreApplication::sendEvent(&area, &pageDown);
    // Both deltas are negative, the direction that raises a scroll bar's value. Positive ones
    // would push against the lower end at 0 and prove nothing.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(-120, -240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(area.viewport(), &wheel);

    EXPECT_EQ(area.verticalScrollBar()->value(), 0);
    EXPECT_EQ(area.horizontalScrollBar()->value(), 0);
}

TEST_F(PaintFramesTest, AFrameWithoutTargetPaintsNothingNotEvenItsBorder) {
    NVQtPaintFrame frame;
    frame.resize(30, 30);
    frame.setFrameStyle(QFrame::Box | QFrame::Plain);
    // A plain box draws its line in the WindowText colour, three pixels wide here, so columns 0 to
    // 2 are border. (1, 15) tests the border alone, while (1, 5) also lies in the square that
    // OnDraw fills and so shows which of the two was painted last.
    frame.setLineWidth(3);
    QPalette palette = frame.palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    frame.setPalette(palette);

    const QImage blank = frame.grab().toImage();
    EXPECT_NE(blank.pixelColor(1, 15), QColor(0, 0, 255)) << "no border without a target";

    CDrawingView view;
    frame.SetTarget(&view);
    const QImage drawn = frame.grab().toImage();
    EXPECT_EQ(view.draws, 1);
    EXPECT_EQ(view.window, &view);
    EXPECT_EQ(drawn.pixelColor(6, 6), QColor(200, 0, 0));
    EXPECT_EQ(drawn.pixelColor(1, 15), QColor(0, 0, 255)) << "the border is drawn after the content";
    EXPECT_EQ(drawn.pixelColor(1, 5), QColor(0, 0, 255)) << "over the content";
}

TEST_F(PaintFramesTest, ContextsOwnTheirPainterUnlessItIsTakenBack) {
    QPixmap surface(8, 8);
    // On the heap because a context deletes the painter it still holds when it goes away.
    auto* painter = new QPainter(&surface);
    {
        CDC dc(nullptr, painter, nullptr);
        EXPECT_EQ(dc.GetSafeHdc(), painter);
        EXPECT_FALSE(dc.NVQt_IsWidgetDC());
        EXPECT_EQ(painter->brush().color().alpha(), 0) << "a fresh context fills with nothing";
        dc.Mac_MakeOpaque();
        EXPECT_EQ(painter->brush().color().alpha(), 255);

        CDC second;
        EXPECT_TRUE(second.Attach(painter));
        // A refused null attach leaves the held painter alone, which is why Detach() still returns
        // it below.
        EXPECT_FALSE(second.Attach(nullptr));
        EXPECT_EQ(CDC::FromHandle(painter), &dc) << "the context made first";
        EXPECT_EQ(second.Detach(), painter);
        // Both contexts must give the painter up before the scope ends, or it would be gone for
        // the checks that follow. With nothing held, DeleteDC() reports false and the lookup finds
        // no context.
        EXPECT_EQ(dc.Detach(), painter);
        EXPECT_FALSE(dc.DeleteDC());
        EXPECT_EQ(CDC::FromHandle(painter), nullptr);
    }
    // Both let go of it: it is still ours, still painting.
    EXPECT_TRUE(painter->isActive());
    painter->end();
    delete painter;
    EXPECT_EQ(CDC::FromHandle(nullptr), nullptr);
}

TEST_F(PaintFramesTest, ContextStateReturnsThePreviousValues) {
    CDC dc;
    EXPECT_EQ(dc.GetTextColor(), 0u);
    EXPECT_EQ(dc.GetBkColor(), 0x00FFFFFFu);
    EXPECT_EQ(dc.SetTextColor(0x0000FF), 0u);
    EXPECT_EQ(dc.SetTextColor(0x00FF00), 0x0000FFu);
    EXPECT_EQ(dc.SetBkColor(0), 0x00FFFFFFu);
    EXPECT_EQ(dc.SetViewportOrg(100, 50), CPoint(0, 0));
    // Relative to the current origin: 100 - 10 = 90 and 50 + 5 = 55. The result is the origin
    // before the move.
    EXPECT_EQ(dc.OffsetViewportOrg(-10, 5), CPoint(100, 50));
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(90, 55));
    EXPECT_EQ(dc.SetBkMode(1), 0);
    EXPECT_EQ(dc.GetBkMode(), 1);
    EXPECT_EQ(dc.SetTextAlign(6), 0u);
    EXPECT_EQ(dc.SetTextAlign(0), 6u);
    EXPECT_FALSE(dc.IsPrinting());
}

TEST(ColorRef, ConvertsBothWaysWithTheTransparencyOnTop) {
    // Red sits in the lowest byte, then green, then blue. The top byte counts transparency, the
    // reverse of Qt's alpha: 0x80 is 128, so alpha is 255 - 128 = 127, and top byte 0 means
    // opaque.
    const QColor red = ToQColor(0x000000FF);
    EXPECT_EQ(red, QColor(255, 0, 0));
    EXPECT_EQ(red.alpha(), 255);
    EXPECT_EQ(red.spec(), QColor::Rgb);
    EXPECT_EQ(ToQColor(0xFF123456).alpha(), 0) << "top byte 255 is fully transparent";
    EXPECT_EQ(ToQColor(0x80000000).alpha(), 127);
    // Qt widens an 8-bit channel to 16 bits by multiplying it by 257, which turns 0x40 into
    // 0x4040.
    EXPECT_EQ(ToQColor(0x00804020).rgba64().green(), 0x40 * 257);
    for (COLORREF value : {0x00000000u, 0x00FFFFFFu, 0x00123456u, 0x7F00FF80u, 0xFFFFFFFFu, 0x01ABCDEFu})
        EXPECT_EQ(FromQColor(ToQColor(value)), value) << std::hex << value;
    EXPECT_EQ(FromQColor(QColor(1, 2, 3, 255)), 0x00030201u);
}

TEST(NVQtInMemoryPainter, PaintsIntoTheCallersBuffer) {
    // Three by two pixels at four bytes make 24 bytes, zeroed so that an untouched pixel can be
    // recognised.
    std::vector<unsigned char> pixels(3 * 2 * 4, 0);
    {
        NVQtInMemoryPainter painter(pixels.data(), 3, 2);
        ASSERT_TRUE(painter.isActive());
        painter.fillRect(QRect(1, 1, 1, 1), QColor(0, 0, 255));
    }
    // Pixel (1, 1) of premultiplied ARGB32 in memory order (little-endian): blue, green, red, alpha.
    const unsigned char* pixel = pixels.data() + (1 * 3 + 1) * 4;
    // The offset is (1 * 3 + 1) * 4 = 16, which relies on rows without padding.
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_EQ(pixel[3], 255);
    EXPECT_EQ(pixels[0], 0) << "the rest untouched";

    // A missing buffer or a zero width leaves an inactive painter, which a caller can tell from
    // isActive().
    NVQtInMemoryPainter none(nullptr, 3, 2);
    EXPECT_FALSE(none.isActive());
    NVQtInMemoryPainter empty(pixels.data(), 0, 2);
    EXPECT_FALSE(empty.isActive());
}

} // namespace
} // namespace nv
