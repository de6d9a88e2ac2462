// Process-wide state of the framework module.
#pragma once

#include "Source/Mac/MacMFC/CObject.h"

#include <cstddef>

namespace nv {

struct AFX_MODULE_STATE {
    // Registered run-time classes (serialisable ones), newest first, linked through their next-class field.
    CSimpleList m_classList{static_cast<int>(offsetof(CRuntimeClass, m_pNextClass))};
};

// The one module state of the process; usable during static initialisation.
AFX_MODULE_STATE* AfxGetModuleState();

} // namespace nv
