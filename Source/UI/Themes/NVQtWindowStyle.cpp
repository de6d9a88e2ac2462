/*
 * Lays out and paints the title bar and frame of MDI sub-windows. Visibility comes first:
 * IsSubControlVisible decides which buttons a window's flags and state allow, CountButtons turns
 * that into positions, and the rectangle methods measure leftwards from the bar's right edge.
 * drawComplexControl then paints the background, icon, title and buttons, asking subControlRect
 * for each place, so that painting and Qt's own queries share one geometry. Button pictures are
 * loaded together on the first button drawn and kept for the process.
 */
#include "Source/UI/Themes/NVQtWindowStyle.h"

#include "Source/Mac/MacMFC/GDI/CBitmap.h"

#include <QPainter>
#include <QPixmap>
#include <QStyleOptionTitleBar>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <vector>

namespace nv {

namespace {

const QColor kWindowGrey(0xdd, 0xdd, 0xdd);
const QColor kWindowEdge(0xb3, 0xb3, 0xb3);
const QColor kInactiveTitle(0x8f, 0x8f, 0x8f);
constexpr float kButtonWidthFactor = 1.0714285f;
constexpr int kIconInset = 6;
constexpr int kTitleGap = 4;

// Which title-bar buttons count, and their order from left to right.
const std::vector<QStyle::SubControl> kButtonOrder = {
    QStyle::SC_TitleBarMinButton,    QStyle::SC_TitleBarNormalButton,      QStyle::SC_TitleBarMaxButton,
    QStyle::SC_TitleBarCloseButton,  QStyle::SC_TitleBarContextHelpButton, QStyle::SC_TitleBarShadeButton,
    QStyle::SC_TitleBarUnshadeButton};

bool IsTitleButton(QStyle::SubControl subControl) {
    return std::find(kButtonOrder.begin(), kButtonOrder.end(), subControl) != kButtonOrder.end();
}

// One picture of a title-bar button: its bitmap id and the image loaded from it.
struct CButtonImage {
    explicit CButtonImage(unsigned nID) : id(nID), bitmap(std::make_unique<CBitmap>(nID, CBitmap::TypeBitmap)) {}
    unsigned id;
    std::unique_ptr<CBitmap> bitmap;
};

struct CButtonImages {
    CButtonImage up;
    CButtonImage over;
    CButtonImage down;
};

// The sub-window icons: up, over, down of each button that has pictures.
const std::map<QStyle::SubControl, CButtonImages>& GetButtonImages() {
    static const std::map<QStyle::SubControl, CButtonImages> images = [] {
        std::map<QStyle::SubControl, CButtonImages> table;
        // The three pictures are matched by position as up, over, down, and the ids do not run in
        // that order: over is up plus 3 and down is up plus 1, here and in the entries below.
        table.emplace(QStyle::SC_TitleBarCloseButton,
                      CButtonImages{CButtonImage(64741), CButtonImage(64744), CButtonImage(64742)});
        table.emplace(QStyle::SC_TitleBarMinButton,
                      CButtonImages{CButtonImage(64733), CButtonImage(64736), CButtonImage(64734)});
        table.emplace(QStyle::SC_TitleBarMaxButton,
                      CButtonImages{CButtonImage(64737), CButtonImage(64740), CButtonImage(64738)});
        table.emplace(QStyle::SC_TitleBarNormalButton,
                      CButtonImages{CButtonImage(64745), CButtonImage(64748), CButtonImage(64746)});
        return table;
    }();
    return images;
}

// Callers cast the option to QStyleOptionTitleBar straight after this test, so it must reject null
// and other option types.
bool IsTitleBarOption(const QStyleOption* option) {
    return option && option->version >= 1 && option->type == QStyleOption::SO_TitleBar;
}

// The edges are inclusive, so a default QRect, with left 0 and right -1, counts as empty. That is
// how a hidden button's rectangle is recognised.
bool IsEmptyTitleRect(const QRect& rect) {
    return rect.left() > rect.right() || rect.top() > rect.bottom();
}

} // namespace

NVQtWindowStyle::NVQtWindowStyle() : QProxyStyle(static_cast<QStyle*>(nullptr)) {}

NVQtWindowStyle::~NVQtWindowStyle() = default;

int NVQtWindowStyle::ButtonWidth(int height) {
    // Worked out in single precision and then truncated. For the 28-pixel bar the exact product
    // lies just below 30 but rounds to 30.0f before the cast, giving 30; in double precision the
    // same factor would give 29.
    return static_cast<int>(static_cast<float>(height) * kButtonWidthFactor);
}

// Tests in turn what the option asks for, what the window's flags allow and whether its state
// makes the button useful. Minimise and maximise give way to the normal button once the window is
// in that state: a maximised window with both hints shows minimise and normal, not maximise. The
// title label has no case of its own and is visible whenever it is asked for.
bool NVQtWindowStyle::IsSubControlVisible(SubControl subControl, const QStyleOptionTitleBar* option) const {
    if (!(option->subControls & subControl))
        return false;
    const Qt::WindowFlags flags = option->titleBarFlags;
    const Qt::WindowStates state = static_cast<Qt::WindowStates>(option->titleBarState);
    switch (subControl) {
    case SC_TitleBarSysMenu:
    case SC_TitleBarCloseButton:
        return flags & Qt::WindowSystemMenuHint;
    case SC_TitleBarMinButton:
        return (flags & Qt::WindowMinimizeButtonHint) && !(state & Qt::WindowMinimized);
    case SC_TitleBarMaxButton:
        return (flags & Qt::WindowMaximizeButtonHint) && !(state & Qt::WindowMaximized);
    case SC_TitleBarNormalButton:
        return ((flags & Qt::WindowMinimizeButtonHint) && (state & Qt::WindowMinimized)) ||
               ((flags & Qt::WindowMaximizeButtonHint) && (state & Qt::WindowMaximized));
    case SC_TitleBarShadeButton:
    case SC_TitleBarUnshadeButton:
        return flags & Qt::WindowShadeButtonHint;
    case SC_TitleBarContextHelpButton:
        return flags & Qt::WindowContextHelpButtonHint;
    default:
        return true;
    }
}

int NVQtWindowStyle::CountButtons(const QStyleOptionTitleBar* option, SubControl before, int* pBefore) const {
    int count = 0;
    bool passed = false;
    for (SubControl button : kButtonOrder) {
        // The count is stored before the button itself is added. With minimise, maximise and close
        // visible, close gets 2 and minimise 0.
        if (button == before) {
            passed = true;
            if (pBefore)
                *pBefore = count;
        }
        if (IsSubControlVisible(button, option))
            ++count;
    }
    // A control outside the order, such as SC_None, has the full count before it.
    if (pBefore && !passed)
        *pBefore = count;
    return count;
}

QRect NVQtWindowStyle::GetSystemMenuRect(const QStyleOptionTitleBar* option) const {
    const QRect& r = option->rect;
    const int h = r.bottom() - r.top() + 1;
    return QRect(r.left() + 2, 0, h, h);
}

QRect NVQtWindowStyle::GetButtonRect(SubControl subControl, const QStyleOptionTitleBar* option) const {
    if (!IsSubControlVisible(subControl, option))
        return QRect();
    const QRect& r = option->rect;
    const int h = r.bottom() - r.top() + 1;
    const int w = ButtonWidth(h);
    int before = 0;
    const int n = CountButtons(option, subControl, &before);
    // Counts widths back from the right edge. In a bar spanning columns 0 to 399 and 28 high, with
    // three 30-pixel buttons, close (before = 2) starts at 369 and ends at 398, and the first
    // button starts at 309.
    return QRect(r.right() - (n - before) * w, 0, w, h);
}

QRect NVQtWindowStyle::GetButtonsRect(const QStyleOptionTitleBar* option) const {
    const QRect& r = option->rect;
    const int h = r.bottom() - r.top() + 1;
    const int n = CountButtons(option, SC_None, nullptr);
    const int w = n * ButtonWidth(h);
    return QRect(r.right() - w, 0, w, h);
}

QRect NVQtWindowStyle::GetSubControlRect(SubControl subControl, const QStyleOptionTitleBar* option) const {
    const QRect& r = option->rect;
    if (IsTitleButton(subControl))
        return GetButtonRect(subControl, option);
    switch (subControl) {
    case SC_TitleBarSysMenu:
        return GetSystemMenuRect(option);
    case SC_TitleBarLabel: {
        const int h = r.bottom() - r.top() + 1;
        const int n = CountButtons(option, SC_None, nullptr);
        int left = r.left() + kTitleGap;
        // With the bar at column 0 and 28 high, the icon square covers columns 2 to 29, so the
        // title's start moves from 4 to 33.
        if ((option->subControls & SC_TitleBarSysMenu) && (option->titleBarFlags & Qt::WindowSystemMenuHint))
            left += r.left() + 2 + h - 1;
        // In the 400-pixel example this is 399 - 90 - 4 = 305, short of the buttons at 309. On a
        // narrow bar it can fall left of the start, and the empty label is then not drawn.
        const int right = r.right() - n * ButtonWidth(h) - kTitleGap;
        QRect label;
        label.setCoords(left, r.top(), right, r.bottom());
        return label;
    }
    default:
        return QRect();
    }
}

QRect NVQtWindowStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                                      const QWidget* widget) const {
    if (control == CC_TitleBar && IsTitleBarOption(option))
        return GetSubControlRect(subControl, static_cast<const QStyleOptionTitleBar*>(option));
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

// Qt reads these two metrics when it lays out a sub-window. DrawFrameWindow takes its strip width
// from the same method, so the painted frame and the layout agree.
int NVQtWindowStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    if (metric == PM_TitleBarHeight)
        return kTitleBarHeight;
    if (metric == PM_MdiSubWindowFrameWidth)
        return kFrameWidth;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void NVQtWindowStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                         const QWidget* widget) const {
    if (control != CC_TitleBar || !IsTitleBarOption(option)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const auto* pTitle = static_cast<const QStyleOptionTitleBar*>(option);
    DrawTitleBarBackground(pTitle, painter);
    if ((pTitle->subControls & SC_TitleBarSysMenu) && (pTitle->titleBarFlags & Qt::WindowSystemMenuHint))
        DrawTitleBarSubControl(SC_TitleBarSysMenu, pTitle, painter, widget);
    if (pTitle->subControls & SC_TitleBarLabel)
        DrawTitleBarSubControl(SC_TitleBarLabel, pTitle, painter, widget);
    for (SubControl button : kButtonOrder) {
        if ((pTitle->subControls & button) && IsSubControlVisible(button, pTitle))
            DrawTitleBarSubControl(button, pTitle, painter, widget);
    }
}

void NVQtWindowStyle::DrawTitleBarBackground(const QStyleOptionTitleBar* option, QPainter* painter) const {
    if (!IsEmptyTitleRect(option->rect))
        painter->fillRect(option->rect, QBrush(kWindowGrey));
}

void NVQtWindowStyle::DrawTitleBarSubControl(SubControl subControl, const QStyleOptionTitleBar* option,
                                             QPainter* painter, const QWidget* widget) const {
    const QRect rect = subControlRect(CC_TitleBar, option, subControl, widget);
    if (IsEmptyTitleRect(rect))
        return;
    if (IsTitleButton(subControl)) {
        DrawTitleBarButton(subControl, option, painter, widget);
        return;
    }
    switch (subControl) {
    case SC_TitleBarSysMenu: {
        if (option->icon.isNull())
            break;
        QRect square = rect.adjusted(kIconInset, kIconInset, -kIconInset, -kIconInset);
        // At 28 pixels the inset leaves a 16 x 16 icon; a bar of 12 pixels or less leaves nothing,
        // and the icon then takes the full square.
        if (IsEmptyTitleRect(square))
            square = rect;
        option->icon.paint(painter, square, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
        break;
    }
    case SC_TitleBarLabel: {
        // Measured with the painter's current font, the same one drawText uses below, so the
        // shortened text fits.
        const QString text = painter->fontMetrics().elidedText(option->text, Qt::ElideRight, rect.width());
        painter->save();
        painter->setPen((option->state & State_Active) ? QColor(Qt::black) : kInactiveTitle);
        painter->drawText(QRectF(rect), text, QTextOption(Qt::AlignLeft | Qt::AlignVCenter));
        painter->restore();
        break;
    }
    default:
        break;
    }
}

void NVQtWindowStyle::DrawTitleBarButton(SubControl subControl, const QStyleOptionTitleBar* option, QPainter* painter,
                                         const QWidget* widget) const {
    // Mouse-over and sunken describe the whole title bar, so they count for this button only if it
    // is the active sub-control. Sunken beats mouse-over, which keeps over and down from applying
    // together.
    const bool active = option->activeSubControls & subControl;
    const bool hovered = active && (option->state & State_MouseOver) && !(option->state & State_Sunken);
    const bool pressed = active && (option->state & State_Sunken);
    const QRect rect = subControlRect(CC_TitleBar, option, subControl, widget);
    if (IsEmptyTitleRect(rect))
        return;
    const auto& images = GetButtonImages();
    const auto found = images.find(subControl);
    if (found == images.end())
        return;
    const CButtonImage& image = hovered ? found->second.over : pressed ? found->second.down : found->second.up;
    const QPixmap* pPixmap = image.bitmap->GetPixmap();
    if (!pPixmap || pPixmap->isNull())
        return;
    // An empty source rectangle stands for the whole pixmap, which is scaled to the button.
    painter->drawPixmap(QRectF(rect), *pPixmap, QRectF());
}

void NVQtWindowStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const {
    if (element == PE_FrameWindow) {
        DrawFrameWindow(option, painter, widget);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void NVQtWindowStyle::DrawFrameWindow(const QStyleOption* option, QPainter* painter, const QWidget* widget) const {
    if (!option || IsEmptyTitleRect(option->rect))
        return;
    const QRect& r = option->rect;
    const int f = pixelMetric(PM_MdiSubWindowFrameWidth, nullptr, widget);
    QRect strip;
    // setCoords takes inclusive edges: a frame of 6 from column 0 covers columns 0 to 5. The top
    // edge gets neither a strip nor a line.
    strip.setCoords(r.left(), r.top(), r.left() + f - 1, r.bottom());
    painter->fillRect(strip, kWindowGrey);
    strip.setCoords(r.right() - f + 1, r.top(), r.right(), r.bottom());
    painter->fillRect(strip, kWindowGrey);
    strip.setCoords(r.left(), r.bottom() - f + 1, r.right(), r.bottom());
    painter->fillRect(strip, kWindowGrey);
    painter->save();
    // The edge goes on after the fills because its lines lie on the outermost pixels of the
    // strips, leaving five grey pixels inside it.
    painter->setPen(kWindowEdge);
    painter->drawLine(r.left(), r.top(), r.left(), r.bottom());
    painter->drawLine(r.right(), r.top(), r.right(), r.bottom());
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    painter->restore();
}

} // namespace nv
