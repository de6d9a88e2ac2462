/*
 * Runs the class records through which the framework asks for an object's class, creates objects
 * and writes class data to archives. An object hands out its record through the virtual
 * GetRuntimeClass, and kind tests climb the base links from there. AfxClassInit puts a record on
 * the module's list by using a link field inside the record itself, so a record must stay alive
 * while it is listed.
 */
#include "Source/Mac/MacMFC/CObject.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/AfxState.h"
#include "Source/Mac/MacMFC/CArchive.h"
#include "Source/Mac/MacMFC/CException.h"

#include <algorithm>
#include <cstring>

namespace nv {

// ---- CSimpleList

void CSimpleList::AddHead(void* p) {
    *GetNextPtr(p) = m_pHead;
    m_pHead = p;
}

int CSimpleList::Remove(void* p) {
    if (!p)
        return 0;
    // The head has no predecessor whose link could be changed, so it is handled apart. In both
    // cases p's own link keeps its old value.
    if (m_pHead == p) {
        m_pHead = *GetNextPtr(p);
        return 1;
    }
    for (void* cur = m_pHead; cur; cur = *GetNextPtr(cur)) {
        void** next = GetNextPtr(cur);
        if (*next == p) {
            *next = *GetNextPtr(p);
            return 1;
        }
    }
    return 0;
}

// ---- CRuntimeClass

CObject* CRuntimeClass::CreateObject() {
    if (!m_pfnCreateObject)
        return nullptr;
    // Callers (templates, frames, splitters) only learn that creation failed: a framework exception is recorded
    // in the frame, and closing the frame deletes it. Other exceptions leave through the frame's destructor.
    AFX_EXCEPTION_LINK link;
    CObject* pObject = nullptr;
    try {
        pObject = m_pfnCreateObject();
    } catch (CException* e) {
        link.m_pException = e;
    }
    AfxTryCleanup();
    return pObject;
}

int CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    if (!pBaseClass)
        return 0;
    // The walk starts at the record itself, so a class counts as derived from itself.
    for (const CRuntimeClass* cls = this; cls; cls = cls->m_pBaseClass) {
        if (cls == pBaseClass)
            return 1;
    }
    return 0;
}

CRuntimeClass* CRuntimeClass::FromName(const char*) {
    return nullptr;
}
CRuntimeClass* CRuntimeClass::FromName(const wchar_t*) {
    return nullptr;
}
CObject* CRuntimeClass::CreateObject(const char*) {
    return nullptr;
}
CObject* CRuntimeClass::CreateObject(const wchar_t*) {
    return nullptr;
}

void CRuntimeClass::Store(CArchive& ar) const {
    // The length is cut to what the 16-bit field can hold, so the count written matches the bytes
    // that follow.
    const size_t nLen = std::min<size_t>(std::strlen(m_lpszClassName), 0xFFFF);
    ar << static_cast<unsigned short>(m_wSchema);
    ar << static_cast<unsigned short>(nLen);
    ar.Write(m_lpszClassName, static_cast<unsigned>(nLen));
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, unsigned* pwSchemaNum) {
    if (!pwSchemaNum)
        return nullptr;
    unsigned short wSchema;
    unsigned short nLen;
    ar >> wSchema;
    *pwSchemaNum = wSchema;
    ar >> nLen;
    // Names of 0 to 63 bytes are read only to move the archive past them; the bytes are then
    // dropped.
    if (nLen <= 63) {
        char szClassName[64];
        ar.Read(szClassName, nLen);
    }
    return nullptr;
}

void AfxClassInit(CRuntimeClass* pNewClass) {
    AfxGetModuleState()->m_classList.AddHead(pNewClass);
}

// ---- CObject

constinit CRuntimeClass CObject::classCObject = {
    "CObject", static_cast<int>(sizeof(CObject)), 0xFFFFu, nullptr, nullptr, nullptr, nullptr};

CRuntimeClass* CObject::GetRuntimeClass() const {
    return &classCObject;
}

CObject::~CObject() = default;

void CObject::Serialize(CArchive&) {}

int CObject::IsView() const {
    return 0;
}

int CObject::IsKindOf(const CRuntimeClass* pClass) const {
    if (!pClass)
        return 0;
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

int CObject::IsSerializable() const {
    return GetRuntimeClass()->m_wSchema != 0xFFFFu ? 1 : 0;
}

// The null test comes first because IsKindOf makes a virtual call on the object. A null pClass
// also gives null, as IsKindOf answers 0 for it.
CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject) {
    return pObject && pObject->IsKindOf(pClass) ? pObject : nullptr;
}

CObject* AfxStaticDownCast(CRuntimeClass*, CObject* pObject) {
    return pObject;
}

} // namespace nv
