// A print job as the views see it: the job record handed through the view's printing steps, over a Qt printer
// and its print dialog; the print-dialog record of the framework (which shows nothing), and the print-preview
// state and device context (print preview does not run: nothing creates them but the preview command, which
// only shows a message; the preview view itself is PreviewView.h).
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/Geometry.h"

#include <memory>

class QPrintDialog;
class QPrinter;

namespace nv {

// The last page of a print job whose length is not known before it is printed.
constexpr unsigned kOpenEnded = 0xFFFF;

class CFrameWnd;

// Closes a frame's print preview: the preview view in its first pane (0xE900) gets OnPreviewClose. 0.
int _AfxPreviewCloseProc(CFrameWnd* pFrameWnd);

class CPrintInfo {
public:
    // A screen-resolution printer and its dialog, page range 1 to 0xFFFF (0xFFFF: open-ended).
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    void SetMinPage(unsigned nMinPage);
    void SetMaxPage(unsigned nMaxPage);
    unsigned GetMinPage() const;
    unsigned GetMaxPage() const;
    unsigned GetFromPage() const;
    unsigned GetToPage() const;
    QPrinter* GetPrinter() const { return m_pPrinter.get(); }
    QPrintDialog* GetPrintDialog() const { return m_pPD.get(); }

    bool m_bContinuePrinting = true;
    unsigned m_nCurPage = 1;
    CRect m_rectDraw{0, 0, 0, 0};
    // Set by the print loop when the printer could not be opened: no page was printed.
    bool m_bPrintFailed = false;

private:
    std::unique_ptr<QPrinter> m_pPrinter;
    std::unique_ptr<QPrintDialog> m_pPD;
};

class CPrintPreviewState {
public:
    unsigned nIDMainPane = 0xE900;
    unsigned nState = 2;
    int (*lpfnCloseProc)(CFrameWnd*) = &_AfxPreviewCloseProc;
};

// The Win32 print-dialog record, kept for callers that read it back.
struct PRINTDLG {
    unsigned lStructSize = 120;
    void* hwndOwner = nullptr;
    void* hDevMode = nullptr;
    void* hDevNames = nullptr;
    void* hDC = nullptr;
    unsigned Flags = 0;
    unsigned short nFromPage = 0;
    unsigned short nToPage = 0;
    unsigned short nMinPage = 0;
    unsigned short nMaxPage = 0;
    unsigned short nCopies = 0;
};

// Shows nothing: DoModal answers 0.
class CPrintDialog : public CCommonDialog {
public:
    static constexpr unsigned PD_PRINTSETUP = 0x40;
    static constexpr unsigned PD_RETURNDC = 0x100;
    static constexpr unsigned PD_RETURNIC = 0x200;
    static constexpr unsigned PD_SHOWHELP = 0x800;
    static constexpr unsigned PD_ENABLEPRINTHOOK = 0x1000;
    static constexpr unsigned PD_ENABLESETUPHOOK = 0x2000;
    static constexpr unsigned kIdPrintSetupButton = 0x400;
    static constexpr unsigned kHelpIdPrintSetup = 28681;

    explicit CPrintDialog(bool bPrintSetupOnly, unsigned dwFlags = 0, CWnd* pParentWnd = nullptr);
    explicit CPrintDialog(PRINTDLG& pdInit);

    int DoModal() override { return 0; }
    bool GetDefaults() { return false; }
    int GetCopies() const { return 0; }
    // The names in the record's device-names block; empty without one.
    CString GetDriverName() const;
    CString GetDeviceName() const;
    CString GetPortName() const;
    void* CreatePrinterDC();
    // A print-setup dialog over this dialog's record, with this dialog's parent window; the caller deletes it.
    CPrintDialog* AttachOnSetup();
    // The dialog's print-setup button (command 0x400): the setup dialog takes the windows made meanwhile.
    void OnPrintSetup();

    DECLARE_MESSAGE_MAP()

    PRINTDLG m_pdActual;
    PRINTDLG& m_pd;
    unsigned m_nHelpID = 0;

private:
    CString DevNamesText(int nMember) const;
};

// Draws nothing: the scale and offset are kept for a preview that never draws. The attribute DC is kept as by
// any DC; every drawing, mapping and state operation is a no-op that answers 0.
class CPreviewDC : public CDC {
public:
    CPreviewDC() = default;
    void SetScaleRatio(int nNumerator, int nDenominator) {
        m_nScaleNum = nNumerator;
        m_nScaleDen = nDenominator;
    }
    void SetTopLeftOffset(CSize sizeTopLeft) { m_sizeTopLeft = sizeTopLeft; }

    using CDC::DrawText;
    using CDC::ExtTextOut;
    using CDC::SelectObject;
    using CDC::SetViewportOrg;
    using CDC::TextOut;
    void SetOutputDC(void*) override {}
    void ReleaseOutputDC() override {}
    void MirrorMappingMode(bool) {}
    void MirrorFont() {}
    void MirrorAttributes() {}
    void MirrorViewportOrg() {}
    void ClipToPage() {}
    void PrinterDPtoScreenDP(POINT*) const {}
    void ComputeDeltas(CPoint&, const char*, unsigned, bool, unsigned, CSize&, bool) {}
    COLORREF SetBkColor(COLORREF) override { return 0; }
    COLORREF SetTextColor(COLORREF) override { return 0; }
    int SaveDC() override { return 0; }
    bool RestoreDC(int) override { return false; }
    CFont* SelectObject(CFont*) override { return nullptr; }
    int SetMapMode(int) override { return 0; }
    CPoint SetViewportOrg(int, int) override { return CPoint(0, 0); }
    CPoint OffsetViewportOrg(int, int) override { return CPoint(0, 0); }
    CSize SetViewportExt(int, int) override { return CSize(0, 0); }
    CSize ScaleViewportExt(int, int, int, int) override { return CSize(0, 0); }
    CSize SetWindowExt(int, int) override { return CSize(0, 0); }
    CSize ScaleWindowExt(int, int, int, int) override { return CSize(0, 0); }
    bool ExtTextOut(int, int, unsigned, const RECT*, const char*, unsigned, int*) { return false; }
    bool TextOut(int x, int y, const char* lpszString, int nCount) override {
        return ExtTextOut(x, y, 0, nullptr, lpszString, static_cast<unsigned>(nCount), nullptr);
    }
    int DrawText(const char*, int, RECT*, unsigned) override { return 0; }
    int DrawTextEx(char*, int, RECT*, unsigned, void*) override { return 0; }
    int Escape(int, int, const char*, void*) override { return 0; }
    CSize TabbedTextOut(int, int, const char*, int, int, int*, int) override { return CSize(0, 0); }
    bool GrayString(CBrush*, void*, long long, int x, int y, int nCount, int, int) override {
        return TextOut(x, y, nullptr, nCount);
    }

    int m_nScaleNum = 1;
    int m_nScaleDen = 1;
    CSize m_sizeTopLeft{8, 8};
};

} // namespace nv
