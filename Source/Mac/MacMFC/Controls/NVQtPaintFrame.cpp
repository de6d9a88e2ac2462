#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"

#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"

#include <QPainter>
#include <QScrollBar>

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

NVQtScrollArea::~NVQtScrollArea() {
    Cleanup();
}

void NVQtScrollArea::SetupScrollBars(CWnd* pHandler) {
    if (!m_pWnd)
        return;
    CWnd* pReceiver = pHandler ? pHandler : m_pWnd;
    CScrollBar* pHorizontal = m_pWnd->GetScrollBarCtrl(0);
    CScrollBar* pVertical = m_pWnd->GetScrollBarCtrl(1);
    if (auto* pBar = pHorizontal ? qobject_cast<QScrollBar*>(pHorizontal->GetSafeHwnd()) : nullptr)
        setHorizontalScrollBar(pBar);
    if (auto* pBar = pVertical ? qobject_cast<QScrollBar*>(pVertical->GetSafeHwnd()) : nullptr)
        setVerticalScrollBar(pBar);
    if (pVertical) {
        m_scrollConnections.push_back(connect(
            pVertical, &CScrollBar::scrollActionTriggered, this,
            [pReceiver](unsigned nCode, unsigned nPos, CScrollBar* pBar) { pReceiver->OnVScroll(nCode, nPos, pBar); },
            Qt::DirectConnection));
    }
    if (pHorizontal) {
        m_scrollConnections.push_back(connect(
            pHorizontal, &CScrollBar::scrollActionTriggered, this,
            [pReceiver](unsigned nCode, unsigned nPos, CScrollBar* pBar) { pReceiver->OnHScroll(nCode, nPos, pBar); },
            Qt::DirectConnection));
    }
}

void NVQtScrollArea::Cleanup() {
    m_pWnd = nullptr;
    for (const QMetaObject::Connection& connection : m_scrollConnections)
        disconnect(connection);
    m_scrollConnections.clear();
}

void NVQtScrollArea::paintEvent(QPaintEvent* event) {
    if (!m_pWnd)
        return;
    CDC dc(m_pWnd, new QPainter(viewport()), event);
    m_pWnd->OnDraw(&dc);
}

void NVQtScrollArea::keyPressEvent(QKeyEvent*) {}

void NVQtScrollArea::wheelEvent(QWheelEvent*) {}

} // namespace nv
