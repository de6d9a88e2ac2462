#include "Source/Mac/MacMFC/Lists.h"

#include "Source/Mac/MacMFC/CArchive.h"

namespace nv {

IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)

void CObList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<unsigned long long>(m_nCount));
        for (CNode* pNode = m_pNodeHead; pNode; pNode = pNode->pNext)
            ar.WriteObject(pNode->data);
    } else {
        // Each object read consumes stream bytes or throws, so a damaged count cannot make this loop run on
        // without data.
        for (unsigned long long nNewCount = ar.ReadCount(); nNewCount > 0; --nNewCount)
            AddTail(ar.ReadObject(nullptr));
    }
}

} // namespace nv
