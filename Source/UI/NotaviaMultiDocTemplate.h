// The template of score documents: a score document in a score frame with score views, recognised by ".enf". It
// also makes a new score document out of one part of an open one, shown in a frame of its own.
#pragma once

#include "Source/UI/MultiExtDocTemplate.h"

namespace nv {

class CPart;

class CNotaviaMultiDocTemplate : public CMultiExtDocTemplate {
    DECLARE_DYNAMIC(CNotaviaMultiDocTemplate)
public:
    CNotaviaMultiDocTemplate(unsigned nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                             CRuntimeClass* pViewClass);
    ~CNotaviaMultiDocTemplate() override;

    // A new untitled document holding a copy of the part of source, shown in a new frame. When the document or
    // its frame can't be made, or the copy fails, the user is told, nothing is left behind and the answer is
    // null.
    CDocument* Clone(CDocument* source, CPart* part);

    unsigned GetUntitledCount() const { return m_nUntitledCount; }
};

} // namespace nv
