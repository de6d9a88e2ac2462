#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"

#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"

#include <QPainter>

namespace nv {

NVQtPaintFrame::NVQtPaintFrame(QWidget* parent) : QFrame(parent) {}

NVQtPaintFrame::~NVQtPaintFrame() = default;

void NVQtPaintFrame::paintEvent(QPaintEvent* event) {
    if (!m_pTarget)
        return;
    {
        // The context owns the painter and ends it when it goes; a widget takes one painter at a time, so the
        // window's painter ends before the frame draws its border over the content.
        CDC dc(m_pTarget, new QPainter(this), event);
        m_pTarget->OnDraw(&dc);
    }
    QFrame::paintEvent(event);
}

NVQtScrollArea::NVQtScrollArea(QWidget* parent, CWnd* pWnd) : QAbstractScrollArea(parent), m_pWnd(pWnd) {
    setViewport(nullptr);
    setAttribute(Qt::WA_MouseTracking);
    setAttribute(Qt::WA_InputMethodEnabled);
    // The view's filter sits on the viewport: that is where moves without a button must arrive.
    viewport()->setMouseTracking(true);
}

NVQtScrollArea::~NVQtScrollArea() = default;

void NVQtScrollArea::paintEvent(QPaintEvent* event) {
    if (!m_pWnd)
        return;
    CDC dc(m_pWnd, new QPainter(viewport()), event);
    m_pWnd->OnDraw(&dc);
}

void NVQtScrollArea::keyPressEvent(QKeyEvent*) {}

void NVQtScrollArea::wheelEvent(QWheelEvent*) {}

} // namespace nv
