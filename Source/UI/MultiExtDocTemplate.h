// The application's document template: it recognises a file by any of the extensions of its filter-extension
// string (".mid;.midi;.rmi"), not only by the whole string.
#pragma once

#include "Source/Mac/MacMFC/Document/CMultiDocTemplate.h"

namespace nv {

class CMultiExtDocTemplate : public CMultiDocTemplate {
    DECLARE_DYNAMIC(CMultiExtDocTemplate)
public:
    CMultiExtDocTemplate(unsigned nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                         CRuntimeClass* pViewClass);
    ~CMultiExtDocTemplate() override;

    // yesAlreadyOpen with the document when one of this template's documents is the file (canonical paths
    // compared exactly: letter case counts); yesAttemptNative when the path's extension is one of the ";"-separated
    // extensions (letter case ignored, empty pieces skipped); yesAttemptForeign otherwise. rpDocMatch is null unless
    // the document is open.
    Confidence MatchDocType(const char* lpszPathName, CDocument*& rpDocMatch) override;
};

} // namespace nv
