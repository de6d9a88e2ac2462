/*
 * Runs a small magnifier window whose picture is painted by the active score view. A call to
 * Update stores the centre and the value and forces a repaint, and OnDraw then hands the device
 * context and that value to the view. The mode word is shared state: options rewrite it, the
 * pop-up menu shows it, showing the window loads it from the settings and hiding the window saves
 * it. AssignImage must load a page before GetBitmap can answer, and the bitmap it scales is kept
 * until the percentage or the page changes.
 */
#include "Source/UI/ZoomWnd.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CWinApp.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Mac/MacMFC/Menu.h"
#include "Source/Mac/MacMFC/WinApi/Messages.h"
#include "Source/Mac/MacMFC/WinApi/Profile.h"
#include "Source/Mac/MacMFC/WinApi/SystemServices.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/UI/Notavia4View.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QVBoxLayout>

#include <vector>

namespace nv {

// Each row clears its mask from the mode word and then sets its bits. The first three share mask
// 0xFF, so choosing one magnification removes the others. The last row has neither mask nor bits
// and leaves the mode as it is; its menu command is 0, so FindMenuCmd(0) answers 3.
const CZoomWnd::MenuEntry CZoomWnd::m_arrMenu[4] = {
    {0xFF, 1, 0x0300, 291, 285},
    {0xFF, 2, 0x0400, 292, 286},
    {0xFF, 4, 0x0500, 293, 287},
    {0, 0, 0x0800, 0, 0},
};

namespace {

constexpr const char* kZoomWndSection = "Settings";
constexpr const char* kFlagsEntry = "ZoomWndFlags";
constexpr const char* kRectEntry = "ZoomWndRect";
constexpr unsigned kShowHideCommand = 288;
constexpr unsigned kScanViewMenu = 380;

// The window's form: a 200 x 200 paint frame filling the dialog.
struct ZoomWndForm {
    QVBoxLayout* verticalLayout = nullptr;
    NVQtPaintFrame* frame = nullptr;
    void setupUi(QDialog* dialog) {
        dialog->setObjectName(QStringLiteral("CZoomWnd"));
        dialog->resize(200, 200);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setContentsMargins(0, 0, 0, 0);
        frame = new NVQtPaintFrame(dialog);
        // InstallHandlers looks the frame up by this object name, so the two must stay the same.
        frame->setObjectName(QStringLiteral("frame"));
        frame->setMinimumSize(200, 200);
        frame->setFrameShape(QFrame::NoFrame);
        frame->setFrameShadow(QFrame::Plain);
        frame->setLineWidth(0);
        verticalLayout->addWidget(frame);
        dialog->setWindowTitle(QCoreApplication::translate("CZoomWnd", "Scan View Window"));
    }
};

} // namespace

CZoomWnd::CZoomWnd(CWnd* pParent) : CDialog(pParent) {
    // The callback holds plain pointers to this window and its parent, so both must be alive when
    // it runs.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this, pParent] {
        auto* pUI = new NVQtDialogUIImpl<ZoomWndForm>;
        QWidget* owner = pParent ? pParent->GetSafeHwnd() : nullptr;
        auto* pDialog = new NVQtDialog(pUI, owner, this);
        // The form's frame pointer is null until setupUi has run, so the target is set only once
        // the dialog exists.
        pUI->frame->SetTarget(this);
        return pDialog;
    });
}

CZoomWnd::~CZoomWnd() = default;

bool CZoomWnd::OnInitDialog() {
    CDialog::OnInitDialog();
    // Qt hides a visible widget when its window flags change, so the flag is set at initialisation
    // and not after the window is shown.
    if (QWidget* widget = GetSafeHwnd())
        widget->setWindowFlag(Qt::Tool, true);
    RegisterForQtEvents({17, 18, 2});
    return true;
}

// ---- Options

int CZoomWnd::SetZoomWndOpt(int n) {
    if (n < 0 || n > 3)
        return -1;
    const MenuEntry& entry = m_arrMenu[n];
    // With mode 0x10102 and n = 2 this gives 0x10100 | 4 = 0x10104: only the magnification byte
    // changes, while the view and mouse flags stay.
    m_nMode = (m_nMode & ~entry.mask) | entry.bits;
    // A pending swallow flag is used up here: the option still applies, but the value is kept and
    // no immediate repaint is forced. Otherwise the value is reset to 0 and the window is painted
    // at once.
    if (m_nMode & kSwallowNext) {
        m_nMode &= ~kSwallowNext;
    } else {
        m_nValue = 0;
        Invalidate(true);
        UpdateWindow();
    }
    Invalidate(true);
    return n;
}

unsigned CZoomWnd::GetZoomWndMode(int n) const {
    if (n < 0 || n > 3)
        return 0;
    // Option 3 has no bits, so it answers 0 in every mode.
    return m_nMode & m_arrMenu[n].bits;
}

int CZoomWnd::FindMenuCmd(unsigned id) {
    for (int i = 0; i < 4; ++i)
        if (m_arrMenu[i].menuCommand == id)
            return i;
    return -1;
}

int CZoomWnd::FindSysCmd(unsigned id) {
    for (int i = 0; i < 4; ++i)
        if (m_arrMenu[i].sysCommand == id)
            return i;
    return -1;
}

int CZoomWnd::Update(const CPoint* pPoint, long long value, int erase) {
    // A swallowed update stores nothing: centre and value stay as they were, and the flag is
    // cleared so that the next call gets through.
    if (m_nMode & kSwallowNext) {
        m_nMode &= ~kSwallowNext;
        return 0;
    }
    if (pPoint)
        m_ptCenter = *pPoint;
    m_nValue = value;
    Invalidate(erase != 0);
    UpdateWindow();
    return 1;
}

int CZoomWnd::GetZoom() const {
    // The whole byte is compared, not single bits, so a byte of 6 counts as 100 %, not as 50 or
    // 25.
    switch (m_nMode & 0xFFu) {
    case 4:
        return 25;
    case 2:
        return 50;
    default:
        return 100;
    }
}

// ---- Showing

CRect CZoomWnd::PlaceOnDesktop(CRect rect, const CRect& desktop) {
    // The left and top edges are corrected last so that they win when the rectangle is larger than
    // the desktop. On a desktop from 0 to 1000, a rectangle from 100 to 1300 first moves to
    // -200..1000 and then to 0..1200, which keeps its top left corner in view.
    if (rect.right > desktop.right)
        rect.OffsetRect(desktop.right - rect.right, 0);
    if (rect.bottom > desktop.bottom)
        rect.OffsetRect(0, desktop.bottom - rect.bottom);
    if (rect.left < desktop.left)
        rect.OffsetRect(desktop.left - rect.left, 0);
    if (rect.top < desktop.top)
        rect.OffsetRect(0, desktop.top - rect.top);
    return rect;
}

void CZoomWnd::OnShowWindow(bool bShow, unsigned nStatus) {
    CWnd::OnShowWindow(bShow, nStatus);
    CWinApp* app = AfxGetApp();
    if (!bShow) {
        CRect rect;
        GetWindowRect(&rect);
        if (app) {
            app->WriteProfileBinary(kZoomWndSection, kRectEntry, reinterpret_cast<unsigned char*>(&rect), sizeof(rect));
            app->WriteProfileInt(kZoomWndSection, kFlagsEntry, static_cast<int>(m_nMode));
        }
        return;
    }
    CRect desktop;
    GetDesktopRect(desktop);
    // Without a stored rectangle the window is 256 by 256, at the right edge and 100 below the top
    // of the desktop.
    CRect rect(desktop.right - 256, desktop.top + 100, desktop.right, desktop.top + 356);
    if (app) {
        unsigned char* data = nullptr;
        unsigned bytes = 0;
        // The rectangle is stored as raw bytes, so a block of any other size is ignored and the
        // default stays. It is copied out before the buffer is freed.
        if (app->GetProfileBinary(kZoomWndSection, kRectEntry, &data, &bytes) && data && bytes == sizeof(CRect))
            rect = *reinterpret_cast<CRect*>(data);
        delete[] data;
        // Each showing replaces the mode, so options set while the window was hidden are lost. The
        // default 65796 is 0x10104: 25 %, page image, follow the pointer.
        m_nMode = static_cast<unsigned>(app->GetProfileInt(kZoomWndSection, kFlagsEntry, kDefaultFlags));
    }
    rect = PlaceOnDesktop(rect, desktop);
    if (QWidget* widget = GetSafeHwnd())
        SetWindowRect(widget, &rect);
}

void CZoomWnd::OnDraw(CDC* pDC) {
    if (m_pActiveView)
        m_pActiveView->OnZoomWindowPaint(pDC, m_nValue);
}

void CZoomWnd::OnClose() {
    // The window does not close itself: it posts the show/hide command to the active view, and
    // without a view nothing happens.
    if (m_pActiveView)
        m_pActiveView->PostMessage(WM_COMMAND, kShowHideCommand, 0);
}

// ---- Image

int CZoomWnd::AssignImage(const char* path, int index) {
    if (!path) {
        m_strImagePath.Empty();
        m_nImageIndex = 0;
        m_Image.DeleteImage();
        m_bImageLoaded = false;
        return 0;
    }
    // The loaded flag is part of the test, so a path that failed before is tried again. The result
    // 0 covers both a kept image and a failed load; GetImage tells them apart.
    if (m_bImageLoaded && m_nImageIndex == index && m_strImagePath.CompareNoCase(path) == 0)
        return 0;
    m_strImagePath = path;
    m_nImageIndex = index;
    m_Image.DeleteImage();
    m_bImageLoaded = false;
    // A path from a score file: only a regular file is opened, so that a device or a pipe named there cannot
    // block the window.
    if (m_strImagePath.IsEmpty() || !QFileInfo(QString::fromUtf8(path)).isFile())
        return 0;
    if (m_Image.LoadImage(path, index, 0) != 0)
        return 0;
    m_bImageLoaded = true;
    // No bitmap is built for 0 %, so the next request for a real percentage builds from the new
    // page instead of returning the old page's bitmap.
    m_nCachedPercent = 0;
    return 1;
}

CBitmap* CZoomWnd::GetBitmap(int percent) {
    if (!m_bImageLoaded)
        return nullptr;
    if (percent == m_nCachedPercent)
        return &m_Bitmap;
    return Mac_CreateZoomedBitmap(percent);
}

CBitmap* CZoomWnd::Mac_CreateZoomedBitmap(int percent) {
    if (!m_bImageLoaded || percent <= 0)
        return nullptr;
    m_nCachedPercent = percent;
    ++m_nBitmapBuilds;
    int width = 0, height = 0;
    m_Image.GetImageDimensions(&width, &height, nullptr);
    // A page of 2400 by 3200 at 25 % becomes 600 by 800.
    const int scaledWidth = MulDiv(width, percent, 100);
    const int scaledHeight = MulDiv(height, percent, 100);
    m_Bitmap.DeleteObject();
    // The holder keeps paper as a set bit: the bitmap inverts it. A bitmap of the image's own size is not
    // inverted by the drawing surface, so it is made from inverted bits.
    const unsigned char* bits = m_Image.GetDIBBitmapPtr();
    // Declared outside the block because the bits pointer may refer to it until the bitmap has
    // been made.
    std::vector<unsigned char> inverted;
    if (scaledWidth == width && scaledHeight == height) {
        const int bytes = GetImgBitmapSize(m_Image.m_pImage);
        inverted.resize(static_cast<size_t>(bytes));
        for (int i = 0; i < bytes; ++i)
            inverted[static_cast<size_t>(i)] = static_cast<unsigned char>(~bits[i]);
        bits = inverted.data();
    }
    if (!m_Bitmap.Mac_CreateBWBitmap(scaledWidth, scaledHeight, width, height, bits, true, true))
        return nullptr;
    // The bitmap belongs to this window, and the next build replaces its contents, so callers
    // should not keep it across a change of percentage or page.
    return &m_Bitmap;
}

// ---- Menu

void CZoomWnd::InstallHandlers() {
    CDialog::InstallHandlers();
    if (NVQtDialog* dialog = GetQtDialog())
        if (auto* frame = dialog->findChild<NVQtPaintFrame*>(QStringLiteral("frame")))
            frame->SetTarget(this);
}

void CZoomWnd::OnRButtonDown(unsigned, CPoint point) {
    // Destroying a menu deletes it once its event is over, so it lives on the heap.
    auto* menu = new CMenu;
    if (!menu->LoadMenu(kScanViewMenu)) {
        delete menu;
        return;
    }
    // The click arrives in client coordinates, while the pop-up is placed in screen coordinates.
    ClientToScreen(&point);
    menu->TrackPopupMenu(0, point.x, point.y, this, nullptr);
    menu->DestroyMenu();
}

void CZoomWnd::OnInitMenu(CMenu* pMenu) {
    if (!pMenu)
        return;
    // Items whose bits are not set are passed 0, which removes an earlier check mark. The row
    // without bits is skipped because it has no state to show.
    for (const MenuEntry& entry : m_arrMenu)
        if (entry.bits != 0)
            pMenu->CheckMenuItem(entry.sysCommand, (m_nMode & entry.bits) ? MF_CHECKED : 0u);
}

void CZoomWnd::OnSysCommand(unsigned, long long) {}

} // namespace nv
