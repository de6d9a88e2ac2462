#include "Source/Mac/MacMFC/GDI/CBitmap.h"

#include "base/logging.h"

#include <QPixmap>
#include <QString>

#include <utility>

namespace nv {

IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)

namespace {
BitmapPathLookup g_bitmapPathLookup = nullptr;
} // namespace

BitmapPathLookup SetBitmapPathLookup(BitmapPathLookup lookup) {
    return std::exchange(g_bitmapPathLookup, lookup);
}

const char* LookupBitmapPath(unsigned nID, CBitmap::Type type) {
    if (!g_bitmapPathLookup || (type != CBitmap::TypeBitmap && type != CBitmap::TypeCursor))
        return nullptr;
    return g_bitmapPathLookup(nID, type);
}

CBitmap::CBitmap(unsigned nID, Type type) {
    LoadBitmapA(nID, type);
}

CBitmap::~CBitmap() {
    delete m_pPixmap;
}

bool CBitmap::LoadBitmapA(unsigned nID, Type type) {
    const char* lpszPath = LookupBitmapPath(nID, type);
    if (!lpszPath) {
        LOG(WARNING) << "Bitmap resource " << nID << " doesn't exist";
        return false;
    }
    auto* pPixmap = new QPixmap(QString::fromUtf8(lpszPath));
    delete m_pPixmap;
    m_pPixmap = pPixmap;
    if (m_pPixmap->isNull()) {
        LOG(WARNING) << "Bitmap " << lpszPath << " was not loaded.";
        return false;
    }
    Attach(this);
    return true;
}

CSize CBitmap::GetSize() const {
    if (!m_pPixmap)
        return CSize(0, 0);
    return CSize(m_pPixmap->width(), m_pPixmap->height());
}

} // namespace nv
