#include "Source/Mac/MacMFC/GDI/CDC.h"

#include <QBrush>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace nv {

IMPLEMENT_DYNAMIC(CDC, CObject)

std::list<CDC*>* CDC::sm_contextsList = nullptr;

CDC::CDC() {
    if (!sm_contextsList)
        sm_contextsList = new std::list<CDC*>;
    sm_contextsList->push_back(this);
}

CDC::CDC(CWnd* pWnd, void* pPainter, QPaintEvent* pEvent) : CDC() {
    m_pPainter = static_cast<QPainter*>(pPainter);
    SetAttribDC(pPainter);
    m_pPaintEvent = pEvent;
    m_pWnd = pWnd;
    // A fill with no brush of the window's own must show nothing.
    Mac_SetupTransparency();
    // A window's context starts unclipped (beyond what the paint event itself allows).
    if (m_pWnd && m_pPainter)
        m_pPainter->setClipping(false);
}

CDC::~CDC() {
    DeleteDC();
    if (sm_contextsList) {
        const auto found = std::find(sm_contextsList->begin(), sm_contextsList->end(), this);
        if (found != sm_contextsList->end())
            sm_contextsList->erase(found);
        if (sm_contextsList->empty()) {
            delete sm_contextsList;
            sm_contextsList = nullptr;
        }
    }
}

CDC* CDC::FromHandle(void* hDC) {
    if (!sm_contextsList || !hDC)
        return nullptr;
    for (CDC* pDC : *sm_contextsList) {
        if (pDC->m_pPainter == hDC)
            return pDC;
    }
    return nullptr;
}

bool CDC::Attach(void* hDC) {
    if (!hDC)
        return false;
    m_pPainter = static_cast<QPainter*>(hDC);
    SetAttribDC(hDC);
    return true;
}

void* CDC::Detach() {
    void* hDC = m_pPainter;
    ReleaseAttribDC();
    m_pPainter = nullptr;
    return hDC;
}

bool CDC::DeleteDC() {
    if (!m_pPainter)
        return false;
    QPainter* pPainter = m_pPainter;
    ReleaseAttribDC();
    m_pPainter = nullptr;
    if (pPainter->isActive())
        pPainter->end();
    delete pPainter;
    return true;
}

void CDC::SetOutputDC(void* hDC) {
    m_pPainter = static_cast<QPainter*>(hDC);
}

void CDC::ReleaseOutputDC() {
    m_pPainter = nullptr;
}

void* CDC::GetSafeHdc() const {
    return m_pPainter;
}

void CDC::Mac_SetupTransparency() {
    if (!m_pPainter)
        return;
    QColor color = m_pPainter->brush().color();
    color.setAlpha(0);
    m_pPainter->setBrush(QBrush(color, Qt::SolidPattern));
}

void CDC::Mac_MakeOpaque() {
    if (!m_pPainter)
        return;
    QColor color = m_pPainter->brush().color();
    color.setAlpha(255);
    m_pPainter->setBrush(QBrush(color, Qt::SolidPattern));
}

CPoint CDC::SetViewportOrg(int x, int y) {
    const CPoint previous = m_ptViewportOrg;
    m_ptViewportOrg = CPoint(x, y);
    return previous;
}

CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight) {
    const CPoint previous = m_ptViewportOrg;
    m_ptViewportOrg.x += nWidth;
    m_ptViewportOrg.y += nHeight;
    return previous;
}

COLORREF CDC::SetTextColor(COLORREF crColor) {
    return std::exchange(m_crTextColor, crColor);
}

COLORREF CDC::SetBkColor(COLORREF crColor) {
    return std::exchange(m_crBkColor, crColor);
}

int CDC::SetBkMode(int nBkMode) {
    return std::exchange(m_nBkMode, nBkMode);
}

unsigned CDC::SetTextAlign(unsigned nFlags) {
    return std::exchange(m_nTextAlign, nFlags);
}

} // namespace nv
