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
    static CGdiObject* FromHandle(CGdiObject* hObject) { return hObject; }

protected:
    CGdiObject* m_hObject = nullptr;
};

} // namespace nv
