#include "Source/Mac/MacMFC/CException.h"

namespace nv {

IMPLEMENT_DYNAMIC(CException, CObject)

void CException::Delete() {
    if (m_bAutoDelete > 0)
        delete this;
}

} // namespace nv
