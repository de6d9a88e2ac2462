// The "Scan View Window": a small tool window that shows, magnified, the part of the scanned page image (or of
// the score) under the pointer in the active score view. The views feed it (active view, image, centre point)
// and its drawing is done by the active view. It keeps its options in one mode word, which it stores with its
// screen rectangle in the settings, and holds the loaded page image with a cached scaled one-bit bitmap.
//
// Mode word: bits 0-7 magnification (1 Normal, 2 50 %, 4 25 %; anything else 100 %); bits 8-15 without bit 15
// the view flags (0x100 page image, 0x200 score); bit 15 swallows the next update or option change; bits 16-23
// the mouse flags (0x10000: follow the pointer).
#pragma once

#include "Source/ImageEditor/Gear.h"
#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/GDI/CBitmap.h"

namespace nv {

class CNotavia4View;

class CZoomWnd : public CDialog {
public:
    struct MenuEntry {
        unsigned mask;
        unsigned bits;
        unsigned short sysCommand;
        unsigned short menuText;
        unsigned short menuCommand;
    };
    static const MenuEntry m_arrMenu[4];
    static constexpr unsigned kInitialMode = 0x10102;
    static constexpr int kDefaultFlags = 65796;
    static constexpr unsigned kSwallowNext = 0x8000;
    static constexpr unsigned kViewImage = 0x100;
    static constexpr unsigned kViewScore = 0x200;
    static constexpr unsigned kFollowMouse = 0x10000;

    explicit CZoomWnd(CWnd* pParent);
    ~CZoomWnd() override;

    bool OnInitDialog() override;
    void OnShowWindow(bool bShow, unsigned nStatus) override;
    void OnDraw(CDC* pDC) override;
    void OnClose() override;
    void InstallHandlers() override;
    // The Scan View pop-up menu (380) at the point, this window its owner.
    void OnRButtonDown(unsigned nFlags, CPoint point) override;
    // Checks the system-command item of every option whose bits the mode word has.
    void OnInitMenu(CMenu* pMenu) override;
    virtual void OnSysCommand(unsigned nID, long long lParam);

    // Applies option n of the table; -1 for n outside 0..3.
    int SetZoomWndOpt(int n);
    unsigned GetZoomWndMode(int n) const;
    static int FindMenuCmd(unsigned id);
    static int FindSysCmd(unsigned id);
    // Moves the centre (when given), keeps the value and repaints; 0 when the update was swallowed.
    int Update(const CPoint* pPoint, long long value, int erase);
    int GetZoom() const;
    void SetZoom(unsigned code) { m_nMode = (m_nMode & ~0xFFu) | (code & 0xFFu); }
    unsigned GetView() const { return m_nMode & 0xFF00u; }
    void SetView(unsigned clear, unsigned set) { m_nMode = (m_nMode & ~(clear & 0xFF00u)) | (set & 0xFF00u); }
    unsigned GetMouse() const { return m_nMode & 0xFF0000u; }
    void SetMouse(unsigned flags) { m_nMode = (m_nMode & ~0xFF0000u) | (flags & 0xFF0000u); }
    unsigned GetMode() const { return m_nMode; }
    void SetMode(unsigned mode) { m_nMode = mode; }
    CPoint GetCenterPoint() const { return m_ptCenter; }
    long long GetValue() const { return m_nValue; }
    void SetActiveView(CNotavia4View* pView) { m_pActiveView = pView; }
    CNotavia4View* GetActiveView() const { return m_pActiveView; }
    void SetActive(bool on) { m_bActive = on; }
    bool IsActive() const { return m_bActive; }

    // Loads page `index` (from 1) of the file (a regular file only) into the holder; 1 when a new image was
    // loaded. A null path drops the image; the same path (in any case) and index keep the loaded one.
    int AssignImage(const char* path, int index);
    // The holder when it holds an image, else null.
    CGear* GetImage() { return m_bImageLoaded ? &m_Image : nullptr; }
    const CGear* GetImage() const { return m_bImageLoaded ? &m_Image : nullptr; }
    // The image as a one-bit bitmap scaled to the percentage, built once per percentage; null without an image.
    CBitmap* GetBitmap(int percent);
    CBitmap* Mac_CreateZoomedBitmap(int percent);
    int GetBitmapBuilds() const { return m_nBitmapBuilds; }

    // Where the window goes: the rectangle shifted back onto the desktop, right and bottom edges first.
    static CRect PlaceOnDesktop(CRect rect, const CRect& desktop);

private:
    CNotavia4View* m_pActiveView = nullptr;
    bool m_bActive = false;
    unsigned m_nMode = kInitialMode;
    CString m_strImagePath;
    int m_nImageIndex = 0;
    CGear m_Image;
    bool m_bImageLoaded = false;
    CBitmap m_Bitmap;
    int m_nCachedPercent = 0;
    int m_nBitmapBuilds = 0;
    CPoint m_ptCenter{0, 0};
    long long m_nValue = 0;
};

} // namespace nv
