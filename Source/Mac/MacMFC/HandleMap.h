// Map from raw platform handles to the framework objects that wrap them. Owners register permanent wrappers;
// a handle that nobody registered gets a temporary wrapper on demand, made in place from the wrapper class's
// record and thrown away with the others by DeleteTemp.
#pragma once

#include "Source/Mac/MacMFC/CObject.h"
#include "Source/Mac/MacMFC/FixedAlloc.h"
#include "Source/Mac/MacMFC/Maps.h"

#include <cstddef>

namespace nv {

class CHandleMap {
public:
    // pClass: the wrappers' class (its object size sizes the temporary storage). pfnConstructObject initialises
    // a temporary wrapper in its storage, pfnDestructObject finalises one. nOffset: byte position of the handle
    // field inside a wrapper; nHandles: 1 or 2 handle fields there.
    CHandleMap(CRuntimeClass* pClass, void (*pfnConstructObject)(CObject* pObject),
               void (*pfnDestructObject)(CObject* pObject), std::size_t nOffset, int nHandles = 1);
    virtual ~CHandleMap();
    CHandleMap(const CHandleMap&) = delete;
    CHandleMap& operator=(const CHandleMap&) = delete;

    // Null for a null handle; the permanent wrapper when there is one; otherwise the handle's temporary wrapper,
    // made on first use. A temporary wrapper gets the handle stored in its handle field(s).
    CObject* FromHandle(void* h);
    // Clears the handle field(s) of every temporary wrapper, finalises it and frees all temporary storage.
    void DeleteTemp();

    CFixedAllocNoSync m_alloc;
    CMapPtrToPtr m_permanentMap;
    CMapPtrToPtr m_temporaryMap;
    CRuntimeClass* m_pClass;
    void (*m_pfnConstructObject)(CObject* pObject);
    void (*m_pfnDestructObject)(CObject* pObject);
    std::size_t m_nOffset;
    int m_nHandles;

private:
    void** HandleFields(CObject* pObject) const {
        return reinterpret_cast<void**>(reinterpret_cast<unsigned char*>(pObject) + m_nOffset);
    }
};

} // namespace nv
