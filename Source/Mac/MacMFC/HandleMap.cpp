#include "Source/Mac/MacMFC/HandleMap.h"

#include "base/logging.h"

namespace nv {

namespace {

constexpr unsigned kWrappersPerChunk = 64;
constexpr int kPermanentBlockSize = 10;
constexpr int kTemporaryBlockSize = 4;
constexpr unsigned kTemporaryHashSize = 7;

} // namespace

CHandleMap::CHandleMap(CRuntimeClass* pClass, void (*pfnConstructObject)(CObject* pObject),
                       void (*pfnDestructObject)(CObject* pObject), std::size_t nOffset, int nHandles)
    : m_alloc(static_cast<unsigned>(pClass->m_nObjectSize), kWrappersPerChunk), m_permanentMap(kPermanentBlockSize),
      m_temporaryMap(kTemporaryBlockSize), m_pClass(pClass), m_pfnConstructObject(pfnConstructObject),
      m_pfnDestructObject(pfnDestructObject), m_nOffset(nOffset), m_nHandles(nHandles) {
    CHECK(nHandles == 1 || nHandles == 2);
    CHECK_LE(nOffset + nHandles * sizeof(void*), static_cast<std::size_t>(pClass->m_nObjectSize));
    m_temporaryMap.InitHashTable(kTemporaryHashSize, 0);
}

CHandleMap::~CHandleMap() {
    DeleteTemp();
}

CObject* CHandleMap::FromHandle(void* h) {
    if (!h)
        return nullptr;
    if (void* pPermanent = m_permanentMap.GetValueAt(h))
        return static_cast<CObject*>(pPermanent);

    auto* pTemp = static_cast<CObject*>(m_temporaryMap.GetValueAt(h));
    if (!pTemp) {
        void* pStorage = m_alloc.Alloc();
        auto* pObject = static_cast<CObject*>(pStorage);
        try {
            m_pfnConstructObject(pObject);
        } catch (...) {
            m_alloc.Free(pStorage);
            throw;
        }
        try {
            m_temporaryMap.SetAt(h, pObject);
        } catch (...) {
            m_pfnDestructObject(pObject);
            m_alloc.Free(pStorage);
            throw;
        }
        pTemp = pObject;
    }

    void** ph = HandleFields(pTemp);
    ph[0] = h;
    if (m_nHandles == 2)
        ph[1] = h;
    return pTemp;
}

void CHandleMap::DeleteTemp() {
    POSITION pos = m_temporaryMap.GetStartPosition();
    while (pos) {
        void* h;
        void* pValue;
        m_temporaryMap.GetNextAssoc(pos, h, pValue);
        auto* pTemp = static_cast<CObject*>(pValue);
        void** ph = HandleFields(pTemp);
        ph[0] = nullptr;
        if (m_nHandles == 2)
            ph[1] = nullptr;
        m_pfnDestructObject(pTemp);
    }
    m_temporaryMap.RemoveAll();
    m_alloc.FreeAll();
}

} // namespace nv
