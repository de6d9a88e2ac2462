/*
 * Fills a choose-font record around Qt's font dialog and hands the chosen font back through the
 * LOGFONT that the record points to. The constructors prepare m_cf, and DoModal runs the dialog
 * and writes the result. While it runs, sm_fontDialog points at it, which lets the static
 * ReEnterModalLoop cancel it from elsewhere.
 */
#include "Source/Mac/MacMFC/CFontDialog.h"

#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/CFont.h"

namespace nv {

CFontDialog* CFontDialog::sm_fontDialog = nullptr;

namespace {

constexpr unsigned kColourMask = 0x40000000;

} // namespace

void CFontDialog::CommonConstruct(unsigned dwFlags, CDC* pdcPrinter, CWnd* pParentWnd) {
    m_cf = CHOOSEFONTA{};
    m_cf.lpszStyle = m_szStyleName;
    m_cf.Flags = dwFlags | CF_ENABLEHOOK;
    m_cf.lpLogFont = &m_lf;
    if (pdcPrinter) {
        m_cf.hDC = pdcPrinter->GetPainter();
        m_cf.Flags |= CF_PRINTERFONTS;
    }
    m_pParentWnd = pParentWnd;
    // Qt's own dialog everywhere, so that it behaves alike on every platform and can be closed from code.
    setOption(QFontDialog::DontUseNativeDialog, true);
}

CFontDialog::CFontDialog(LOGFONTA* lplfInitial, unsigned dwFlags, CDC* pdcPrinter, CWnd* pParentWnd)
    : QFontDialog(nullptr) {
    CommonConstruct(dwFlags, pdcPrinter, pParentWnd);
    // This follows CommonConstruct, which resets the record and points it at m_lf. The caller's
    // LOGFONT must outlive DoModal, which writes to it.
    if (lplfInitial) {
        CFont font;
        font.CreateFontIndirect(lplfInitial);
        setCurrentFont(font.ToQFont(this));
        m_cf.lpLogFont = lplfInitial;
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
        m_lf = *lplfInitial;
    }
}

CFontDialog::CFontDialog(const CHARFORMAT& charformat, unsigned dwFlags, CDC* pdcPrinter, CWnd* pParentWnd)
    : QFontDialog(nullptr) {
    // 0x48 is CF_INITTOLOGFONTSTRUCT (0x40) plus CF_ENABLEHOOK (0x8).
    CommonConstruct(dwFlags | 0x48u, pdcPrinter, pParentWnd);
    if (charformat.dwMask & kColourMask)
        m_cf.rgbColors = charformat.crTextColor;
}

CFontDialog::~CFontDialog() {
    if (sm_fontDialog == this)
        sm_fontDialog = nullptr;
}

int CFontDialog::DoModal() {
    sm_fontDialog = this;
    const int nResult = exec();
    sm_fontDialog = nullptr;
    if (nResult == QDialog::Rejected)
        return 2;
    CFont font;
    font.CreateFontIndirect(selectedFont(), this);
    if (m_cf.lpLogFont)
        font.GetLogFont(m_cf.lpLogFont);
    return 1;
}

void CFontDialog::GetCurrentFont(LOGFONTA* lplf) {
    if (!lplf)
        return;
    CFont font;
    font.CreateFontIndirect(currentFont(), this);
    font.GetLogFont(lplf);
}

bool CFontDialog::ReEnterModalLoop() {
    if (sm_fontDialog) {
        // Rejecting ends exec() inside DoModal, which then returns 2 and leaves the LOGFONT as it
        // was.
        sm_fontDialog->reject();
        sm_fontDialog = nullptr;
    }
    return true;
}

} // namespace nv
