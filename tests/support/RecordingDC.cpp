/*
 * Logs each text and font selection before handing the call to nv::CDC, which paints on the white
 * image through the painter attached at construction.
 */
#include "tests/support/RecordingDC.h"

#include "Source/Mac/MacMFC/GDI/CFont.h"

#include <QPainter>

namespace nvtest {

CRecordingImage::CRecordingImage(int w, int h) : m_image(w, h, QImage::Format_RGB32) {
    m_image.fill(Qt::white);
}

CRecordingDC::CRecordingDC(int width, int height) : CRecordingImage(width, height) {
    Attach(new QPainter(&m_image));
}

bool CRecordingDC::TextOut(int x, int y, const char* lpszString, int nCount) {
    CRecordedText t;
    t.x = x;
    t.y = y;
    // A null string or a count of zero or less is logged with empty bytes, so a negative count
    // never becomes a huge size_t.
    if (lpszString && nCount > 0)
        t.bytes.assign(lpszString, static_cast<size_t>(nCount));
    t.align = GetTextAlign();
    // With no current font, the font fields keep their defaults.
    if (nv::CFont* font = GetCurrentFont()) {
        const nv::LOGFONTA& lf = font->GetLogFontRef();
        t.drawn = font->ToDrawnText(t.bytes.data(), static_cast<int>(t.bytes.size()));
        t.face = lf.lfFaceName;
        t.height = lf.lfHeight;
        t.charSet = lf.lfCharSet;
    }
    m_texts.push_back(t);
    return nv::CDC::TextOut(x, y, lpszString, nCount);
}

nv::CFont* CRecordingDC::SelectObject(nv::CFont* pFont) {
    ++m_nFontSelections;
    return nv::CDC::SelectObject(pFont);
}

} // namespace nvtest
