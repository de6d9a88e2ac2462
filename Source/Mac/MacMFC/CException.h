// Base of the framework's exceptions. They are created with new, thrown as a pointer to their most derived
// class, and released by whoever catches them with Delete().
#pragma once

#include "Source/Mac/MacMFC/CObject.h"

namespace nv {

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    CException() : m_bAutoDelete(1) {}
    explicit CException(int bAutoDelete) : m_bAutoDelete(bAutoDelete) {}

    // Destroys the exception when its auto-delete flag is greater than 0; otherwise the owner keeps it.
    void Delete();

    int m_bAutoDelete;
};

} // namespace nv
