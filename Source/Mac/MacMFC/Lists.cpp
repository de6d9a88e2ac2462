#include "Source/Mac/MacMFC/Lists.h"

namespace nv {

IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)

} // namespace nv
