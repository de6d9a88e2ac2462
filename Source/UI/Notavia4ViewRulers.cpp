// The rulers of the score view: the context fills them, the paint draws them over the bands, and a dragged
// marker comes back here to change the score.
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/UI/Notavia4View.h"

#include <QPainter>

namespace nv {

void CNotavia4View::UpdateRulers() {
    if (m_nPaneCount != 0 && IsScorePane() && m_pContext)
        m_pContext->UpdateRulers(m_wndVRuler, m_wndHRuler);
}

void CNotavia4View::OnRulerChange(int id, int position) {
    if (!m_pContext)
        return;
    m_pContext->OnRulerChange(id, position);
    m_bRulerChanged = true;
    UpdateAllViews();
}

void CNotavia4View::DrawRulers(CDC* pDC) {
    const CPoint origin = pDC->GetViewportOrg();
    // The rulers choose their own pens, brushes and font; the painter's state of the score's paint comes back
    // whole afterwards, so that nothing the rulers select leaks into the next drawing.
    QPainter* painter = pDC->GetPainter();
    if (painter)
        painter->save();
    pDC->SetViewportOrg(0, 0);
    pDC->Mac_MakeOpaque();
    m_wndHRuler.Draw(pDC);
    m_wndVRuler.Draw(pDC);
    pDC->Mac_SetupTransparency();
    pDC->SetViewportOrg(origin);
    if (painter)
        painter->restore();
}

} // namespace nv
