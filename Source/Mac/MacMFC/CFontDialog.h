// The font chooser: the framework's font-dialog interface (a LOGFONT in and out, the choose-font record with its
// flags, colour and hook) over Qt's own font dialog. While one runs modally it can be closed from outside, as
// the application does when it becomes active again.
#pragma once

#include "Source/Mac/MacMFC/GDI/ColorRef.h"
#include "Source/Mac/MacMFC/GDI/LogFont.h"

#include <QFontDialog>

namespace nv {

class CDC;
class CWnd;

// The Win32 choose-font record.
struct CHOOSEFONTA {
    unsigned lStructSize = 104;
    void* hwndOwner = nullptr;
    void* hDC = nullptr;
    LOGFONTA* lpLogFont = nullptr;
    int iPointSize = 0;
    unsigned Flags = 0;
    COLORREF rgbColors = 0;
    long long lCustData = 0;
    void* lpfnHook = nullptr;
    const char* lpTemplateName = nullptr;
    void* hInstance = nullptr;
    char* lpszStyle = nullptr;
    unsigned short nFontType = 0;
    int nSizeMin = 0;
    int nSizeMax = 0;
};

// The part of a rich-edit character format the dialog reads.
struct CHARFORMAT {
    unsigned cbSize = 0;
    unsigned dwMask = 0;
    unsigned dwEffects = 0;
    int yHeight = 0;
    int yOffset = 0;
    COLORREF crTextColor = 0;
};

class CFontDialog : public QFontDialog {
    Q_OBJECT
public:
    static constexpr unsigned CF_PRINTERFONTS = 0x2;
    static constexpr unsigned CF_ENABLEHOOK = 0x8;
    static constexpr unsigned CF_INITTOLOGFONTSTRUCT = 0x40;

    // With an initial record the dialog starts on its font and writes the chosen one back into it.
    explicit CFontDialog(LOGFONTA* lplfInitial = nullptr, unsigned dwFlags = 0, CDC* pdcPrinter = nullptr,
                         CWnd* pParentWnd = nullptr);
    CFontDialog(const CHARFORMAT& charformat, unsigned dwFlags = 0, CDC* pdcPrinter = nullptr,
                CWnd* pParentWnd = nullptr);
    ~CFontDialog() override;

    // 1 when a font was chosen (written to the record's LOGFONT), 2 when cancelled (the record untouched).
    virtual int DoModal();
    void GetCurrentFont(LOGFONTA* lplf);
    void GetCharFormat(CHARFORMAT&) const {}
    // Closes a font dialog that is running; true.
    static bool ReEnterModalLoop();
    void Dispose() { deleteLater(); }
    // The character format does not fill the LOGFONT: 0.
    unsigned FillInLogFont(const CHARFORMAT&) { return 0; }
    // Qt's dialog runs its own events: there are no native handlers or event target to install.
    int InstallHandlersEx() { return 0; }
    int CreateEventTarget() { return 0; }

    CHOOSEFONTA m_cf;
    LOGFONTA m_lf{};
    char m_szStyleName[64] = {};
    CWnd* m_pParentWnd = nullptr;

    static CFontDialog* sm_fontDialog;

private:
    void CommonConstruct(unsigned dwFlags, CDC* pdcPrinter, CWnd* pParentWnd);
};

} // namespace nv
