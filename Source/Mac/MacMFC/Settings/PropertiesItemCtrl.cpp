/*
 * Paints over a settings page's static control: a set swatch colour wins, otherwise a linked font
 * item shows its face name and a linked dword item its colour. Both are read from m_tempValue, so
 * unsaved edits show.
 */
#include "Source/Mac/MacMFC/Settings/PropertiesItemCtrl.h"

#include "Source/Mac/MacMFC/GDI/CBrush.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/CFont.h"
#include "Source/Mac/MacMFC/GDI/CPen.h"
#include "Source/Mac/MacMFC/Settings/PropertyItem.h"

#include <cstring>

namespace nv {

namespace {
void FillClient(CWnd& wnd, CDC* pDC, COLORREF fill, COLORREF frame) {
    CRect client;
    wnd.GetClientRect(&client);
    CBrush brush;
    brush.CreateSolidBrush(fill);
    CPen pen;
    pen.CreatePen(0 /* solid */, 1, frame);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    CPen* pOldPen = pDC->SelectObject(&pen);
    pDC->Rectangle(0, 0, client.Width(), client.Height());
    // The old pen and brush go back before the local ones are destroyed, so the DC never keeps a
    // deleted object selected.
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
}
} // namespace

void CPropertiesItemCtrl::OnDraw(CDC* pDC) {
    SetHandlerResult(false); // the default painting runs as well
    if (!pDC)
        return;
    // The marker 0xFFFFFFFF lies outside the RGB range, so white (0x00FFFFFF) still works as a
    // swatch.
    if (m_color != static_cast<COLORREF>(-1)) {
        FillClient(*this, pDC, m_color, m_color);
        return;
    }
    if (!m_pItem)
        return;
    if (m_pItem->GetType() == CPropertyItem::TypeFont) {
        if (!GetSafeHwnd())
            return;
        const auto* pFontItem = static_cast<const CPropertyItem_font*>(m_pItem);
        CFont font;
        font.CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, "Geneva");
        CFont* pOld = pDC->SelectObject(&font);
        const char* face = pFontItem->m_tempValue.lfFaceName;
        // Bounded by the array size, since a name that fills it has no terminating zero.
        pDC->TextOut(0, 0, face, static_cast<int>(strnlen(face, sizeof(pFontItem->m_tempValue.lfFaceName))));
        pDC->SelectObject(pOld);
    } else if (m_pItem->GetType() == CPropertyItem::TypeDword) {
        FillClient(*this, pDC, static_cast<const CPropertyItem_dword*>(m_pItem)->m_tempValue, 0);
    }
}

} // namespace nv
