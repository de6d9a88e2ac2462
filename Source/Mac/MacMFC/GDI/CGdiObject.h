// Base of the drawing objects a device context draws with (pens, brushes, fonts, bitmaps, regions). There are no
// handles: an object is its own handle once created, and a null handle means "nothing created".
#pragma once

#include "Source/Mac/MacMFC/CObject.h"

namespace nv {

class CGdiObject : public CObject {
    DECLARE_DYNAMIC(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override;

    // Stores the handle; false for null.
    bool Attach(CGdiObject* hObject);
    // Clears the handle and returns it.
    CGdiObject* Detach();
    // Clears the handle; whether it was set.
    bool DeleteObject();
    CGdiObject* GetSafeHandle() const { return m_hObject; }
    operator CGdiObject*() const { return m_hObject; }
    static CGdiObject* FromHandle(CGdiObject* hObject) { return hObject; }
    bool operator==(const CGdiObject& other) const { return m_hObject == other.m_hObject; }
    bool operator!=(const CGdiObject& other) const { return m_hObject != other.m_hObject; }

    // Nothing behind these at this level: the object kinds that have records or stock objects answer them.
    int GetObject(int /*nCount*/, void* /*lpObject*/) const { return 0; }
    bool CreateStockObject(int /*nIndex*/) { return false; }
    unsigned GetObjectType() const { return 0; }
    bool UnrealizeObject() { return true; }

protected:
    CGdiObject* m_hObject = nullptr;
};

// Palettes have nothing to hold on a true-colour surface.
class CPalette : public CGdiObject {
    DECLARE_DYNAMIC(CPalette)
public:
    CPalette() = default;
};

} // namespace nv
