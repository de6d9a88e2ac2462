#include "Source/Mac/MacOthers/System/MacCursor.h"

#include "Source/Mac/MacMFC/CFile.h"
#include "Source/Mac/MacMFC/GDI/CBitmap.h"

#include <QPixmap>
#include <QWidget>

#include <algorithm>

namespace nv {

std::map<int, CCursor*>* CCursor::sm_cursors = nullptr;

// ---- CCursor

CCursor::~CCursor() = default;

bool CCursor::SetCursor(QWidget* pWidget) const {
    if (!pWidget)
        return false;
    pWidget->setCursor(m_cursor);
    return true;
}

CCursor* CCursor::LoadCursorA(int nID) {
    if (!sm_cursors)
        return nullptr;
    const auto found = sm_cursors->find(nID);
    return found == sm_cursors->end() ? nullptr : found->second;
}

void CCursor::Cache(int nID, CCursor* pCursor) {
    if (!sm_cursors)
        sm_cursors = new std::map<int, CCursor*>;
    CCursor*& slot = (*sm_cursors)[nID];
    // Callers look in the cache first, so an id is never loaded twice; a stray second load must not leave a
    // cursor behind that someone may still hold.
    if (slot && slot != pCursor)
        delete slot;
    slot = pCursor;
}

int CCursor::DestroyCursor(CCursor* pCursor) {
    if (!pCursor || !sm_cursors)
        return 0;
    for (auto it = sm_cursors->begin(); it != sm_cursors->end(); ++it) {
        if (it->second == pCursor) {
            sm_cursors->erase(it);
            delete pCursor;
            return 1;
        }
    }
    return 0;
}

void CCursor::FreeCursors() {
    if (!sm_cursors)
        return;
    for (auto& [nID, pCursor] : *sm_cursors)
        delete pCursor;
    delete sm_cursors;
    sm_cursors = nullptr;
}

// ---- CThemeCursor

CThemeCursor::~CThemeCursor() = default;

namespace {

// The Qt shape of a Win32 standard cursor id; -1 for other ids.
int StandardShape(int nID) {
    switch (nID) {
    case 32512: // arrow
    case 32641: // icon
        return Qt::ArrowCursor;
    case 32513: // text beam
        return Qt::IBeamCursor;
    case 32514: // wait
        return Qt::WaitCursor;
    case 32515: // cross
        return Qt::CrossCursor;
    case 32516: // up arrow
        return Qt::UpArrowCursor;
    case 32640: // size
    case 32646: // size all
        return Qt::SizeAllCursor;
    case 32642: // north-west and south-east
        return Qt::SizeFDiagCursor;
    case 32643: // north-east and south-west
        return Qt::SizeBDiagCursor;
    case 32644: // west and east
        return Qt::SizeHorCursor;
    case 32645: // north and south
        return Qt::SizeVerCursor;
    case 32648: // no
        return Qt::BlankCursor;
    case 32649: // hand
        return Qt::OpenHandCursor;
    case 32650: // application starting
        return Qt::BusyCursor;
    case 32651: // help
        return Qt::WhatsThisCursor;
    default:
        return -1;
    }
}

unsigned short ReadU16(const unsigned char* p) {
    return static_cast<unsigned short>(p[0] | p[1] << 8);
}

} // namespace

CCursor* CThemeCursor::LoadCursorA(int nID) {
    const int shape = StandardShape(nID);
    if (shape < 0)
        return nullptr;
    auto* pCursor = new CThemeCursor(static_cast<Qt::CursorShape>(shape));
    Cache(nID, pCursor);
    return pCursor;
}

// ---- CNamedPixMapCursor

CNamedPixMapCursor::~CNamedPixMapCursor() = default;

bool CNamedPixMapCursor::LoadWinCursor(const char* lpszPath, WinCursor& header) {
    if (!lpszPath || !*lpszPath)
        return false;
    CFile file;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::typeBinary))
        return false;
    // A cursor file of this kind always has this length; anything else is not one of ours.
    if (file.GetLength() % 4 != 2)
        return false;
    unsigned char bytes[kWinCursorSize];
    if (file.Read(bytes, kWinCursorSize) != kWinCursorSize)
        return false;
    header.reserved = ReadU16(bytes + 0);
    header.type = ReadU16(bytes + 2);
    header.count = ReadU16(bytes + 4);
    header.width = bytes[6];
    header.height = bytes[7];
    header.colorCount = bytes[8];
    header.reserved2 = bytes[9];
    header.xHotSpot = static_cast<short>(ReadU16(bytes + 10));
    header.yHotSpot = static_cast<short>(ReadU16(bytes + 12));
    std::copy(bytes + 14, bytes + kWinCursorSize, header.rest);
    return true;
}

CCursor* CNamedPixMapCursor::LoadCursorA(int nID) {
    if (CCursor* pCached = CCursor::LoadCursorA(nID))
        return pCached;
    WinCursor header;
    if (!LoadWinCursor(LookupBitmapPath(static_cast<unsigned>(nID), CBitmap::TypeCursor), header))
        return nullptr;
    const CBitmap bitmap(static_cast<unsigned>(nID), CBitmap::TypeCursor);
    // A cursor without its picture would be invisible: better none, so that the window keeps the one it has.
    if (!bitmap.GetPixmap() || bitmap.GetPixmap()->isNull())
        return nullptr;
    auto* pCursor = new CNamedPixMapCursor(QCursor(*bitmap.GetPixmap(), header.xHotSpot, header.yHotSpot));
    Cache(nID, pCursor);
    return pCursor;
}

// ---- Win32 functions

void* LoadCursorA(void*, const char* lpCursorName) {
    const int nID = static_cast<int>(reinterpret_cast<std::uintptr_t>(lpCursorName) & 0xFFFFu);
    if (CCursor* pCursor = CCursor::LoadCursorA(nID))
        return pCursor;
    if (CCursor* pCursor = CThemeCursor::LoadCursorA(nID))
        return pCursor;
    return CNamedPixMapCursor::LoadCursorA(nID);
}

void* LoadCursorW(void*, const wchar_t*) {
    return nullptr;
}

void* SetCursor(void* hCursor, QWidget* pWidget) {
    if (hCursor)
        static_cast<CCursor*>(hCursor)->SetCursor(pWidget);
    return nullptr;
}

int DestroyCursor(void* hCursor) {
    return CCursor::DestroyCursor(static_cast<CCursor*>(hCursor));
}

} // namespace nv
