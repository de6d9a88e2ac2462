/*
 * Converts pointer positions to values and values back to thumb positions, and keeps the press and
 * hover state that painting needs. Create binds the command and loads the images for its id. Drag
 * steps from OnMouseMove and calls to ChangeValue both end in ApplyValue, the one place that
 * writes m_nValue once the slider exists. paintEvent then reads the value and the two flags to
 * place the thumb and choose its image.
 */
#include "Source/UI/tools/ToolBoxSlider.h"

#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Qt2MfcEventFilter.h"
#include "Source/UI/Themes/Theme.h"

#include <QAction>
#include <QEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <climits>

namespace nv {

CNVToolBoxSlider::CNVToolBoxSlider(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt reports moves only while a button is held, and the hover image would
    // not appear.
    setAttribute(Qt::WA_MouseTracking);
    setMouseTracking(true);
}

CNVToolBoxSlider::~CNVToolBoxSlider() {
    FreeBitmaps();
    // The widget is this object: the window part must not destroy it a second time.
    RemovePtrFromProperty();
    m_hWnd = nullptr;
}

bool CNVToolBoxSlider::Create(int id, const CSize& thumbSize, const CSize& size) {
    m_nID = id;
    Attach(this);
    // Qt owns the slider and may delete it after the window that holds it.
    m_pParentWnd = nullptr;
    // The sign is tested before the cast, since a negative id would become a large unsigned one.
    m_pAction = id > 0 ? NVQtActionManager::Get()->GetAction(static_cast<unsigned>(id)) : nullptr;
    RegisterForQtEvents({QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseMove, QEvent::Leave});
    // Needs m_nID, which the theme lookup uses as its key.
    LoadBitmaps();
    m_thumbSize = thumbSize;
    setFixedSize(size.cx, size.cy);
    return true;
}

void CNVToolBoxSlider::LoadBitmaps() {
    const CTheme* pTheme = CTheme::Get();
    if (!pTheme)
        return;
    auto load = [&](CBitmap& bitmap, CTheme::SliderIcon icon) {
        // An icon id of 0 means the theme has no image for this look, and the bitmap is left as it
        // was.
        if (const unsigned nIcon = pTheme->GetSliderIconsId(m_nID, icon))
            bitmap.LoadBitmapA(nIcon, CBitmap::TypeBitmap);
    };
    load(m_bmpTrack, CTheme::Bar);
    load(m_bmpTrackDisabled, CTheme::BarDisabled);
    load(m_bmpThumb, CTheme::Knob);
    load(m_bmpThumbHover, CTheme::KnobHover);
    load(m_bmpThumbPressed, CTheme::KnobPressed);
    load(m_bmpThumbDisabled, CTheme::KnobDisabled);
}

void CNVToolBoxSlider::FreeBitmaps() {
    for (CBitmap* pBitmap :
         {&m_bmpThumb, &m_bmpThumbHover, &m_bmpThumbDisabled, &m_bmpThumbPressed, &m_bmpTrack, &m_bmpTrackDisabled})
        pBitmap->DeleteObject();
}

// A range of one value or a thumb as wide as the control leaves no room to move: the thumb stays at the left and
// every position means the minimum.
int CNVToolBoxSlider::PixelToValue(int x) const {
    const int travel = width() - m_thumbSize.cx;
    const long long range = static_cast<long long>(m_nMax) - m_nMin;
    if (travel <= 0 || range <= 0)
        return m_nMin;
    // Half the thumb is taken off so that the pointer holds its middle. With width 129, thumb 29
    // and range 0 to 100, x = 64 gives 100 * (64 - 14) / 100 = 50. A pointer outside the control
    // gives a value outside the range, which ApplyValue limits.
    const long long value = m_nMin + range * (x - m_thumbSize.cx / 2) / travel;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

int CNVToolBoxSlider::ThumbLeft(int value) const {
    const int travel = width() - m_thumbSize.cx;
    const long long range = static_cast<long long>(m_nMax) - m_nMin;
    if (travel <= 0 || range <= 0)
        return 0;
    // Division drops the fraction, so a round trip may lose a step: with travel 71 and range 0 to
    // 100, value 50 gives 35, and that position reads back as 49.
    return static_cast<int>(travel * (static_cast<long long>(value) - m_nMin) / range);
}

int CNVToolBoxSlider::ValueToPixel(int value) const {
    return ThumbLeft(value) + m_thumbSize.cx / 2;
}

bool CNVToolBoxSlider::ApplyValue(int value, bool silent) {
    if (m_bBusy)
        return false;
    // A slot or action handler that sets the value again from inside this call is refused, which
    // stops endless recursion.
    m_bBusy = true;
    const int limited = value < m_nMin ? m_nMin : (value >= m_nMax ? m_nMax : value);
    const int old = m_nValue;
    const bool changed = limited != old;
    if (changed) {
        // Stored before anyone is told, so handlers that call GetValue see the new value.
        m_nValue = limited;
        if (!silent)
            emit ValueChanged(old, limited);
        TriggerAction();
        update();
    }
    m_bBusy = false;
    return changed;
}

void CNVToolBoxSlider::ChangeValue(int value, bool silent) {
    ApplyValue(value, silent);
}

void CNVToolBoxSlider::TriggerAction() {
    if (m_pAction)
        m_pAction->trigger();
}

void CNVToolBoxSlider::OnLButtonDown(unsigned, CPoint) {
    update();
    // Pressing changes only the look; the value waits for the first move with the button down.
    m_bPressed = true;
    repaint();
    SetCapture();
    SetHandlerResult(true);
}

void CNVToolBoxSlider::OnLButtonUp(unsigned, CPoint) {
    update();
    ReleaseCapture();
    // Cleared before the action runs, so a handler that calls IsChecked gets false on release and
    // true during a drag.
    m_bPressed = false;
    TriggerAction();
    SetHandlerResult(true);
}

void CNVToolBoxSlider::OnMouseMove(unsigned nFlags, CPoint point) {
    bool dragged = false;
    if (m_bPressed && (nFlags & MK_LBUTTON))
        dragged = ApplyValue(PixelToValue(point.x), false);
    update();
    const bool wasHovered = m_bHovered;
    m_bHovered = true;
    if (!wasHovered || dragged)
        repaint();
}

void CNVToolBoxSlider::OnMouseLeave() {
    m_bHovered = false;
    update();
}

bool CNVToolBoxSlider::OnSetCursor(CWnd*, unsigned, unsigned) {
    setCursor(Qt::ArrowCursor);
    return true;
}

void CNVToolBoxSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool enabled = isEnabled();
    if (QPixmap* pTrack = (enabled ? m_bmpTrack : m_bmpTrackDisabled).GetPixmap())
        painter.drawPixmap(rect(), *pTrack);
    // Disabled wins over pressed, and pressed over hovered.
    const CBitmap& thumb = !enabled     ? m_bmpThumbDisabled
                           : m_bPressed ? m_bmpThumbPressed
                           : m_bHovered ? m_bmpThumbHover
                                        : m_bmpThumb;
    if (QPixmap* pThumb = thumb.GetPixmap())
        painter.drawPixmap(QRect(ThumbLeft(m_nValue), (height() - m_thumbSize.cy) / 2, m_thumbSize.cx, m_thumbSize.cy),
                           *pThumb);
}

} // namespace nv
