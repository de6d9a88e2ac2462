/*
 * Stores the handle as a bare pointer that is not owned: attaching replaces it and detaching,
 * deleting or destroying clears it, but the object it points to is never freed here.
 */
#include "Source/Mac/MacMFC/GDI/CGdiObject.h"

namespace nv {

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

CGdiObject::~CGdiObject() {
    m_hObject = nullptr;
}

bool CGdiObject::Attach(CGdiObject* hObject) {
    if (!hObject)
        return false;
    m_hObject = hObject;
    return true;
}

CGdiObject* CGdiObject::Detach() {
    CGdiObject* hObject = m_hObject;
    m_hObject = nullptr;
    return hObject;
}

bool CGdiObject::DeleteObject() {
    const bool bWasSet = m_hObject != nullptr;
    m_hObject = nullptr;
    return bWasSet;
}

} // namespace nv
