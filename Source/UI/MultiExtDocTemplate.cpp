#include "Source/UI/MultiExtDocTemplate.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"

namespace nv {

IMPLEMENT_DYNAMIC(CMultiExtDocTemplate, CMultiDocTemplate)

CMultiExtDocTemplate::CMultiExtDocTemplate(unsigned nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                           CRuntimeClass* pViewClass)
    : CMultiDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CMultiExtDocTemplate::~CMultiExtDocTemplate() = default;

CDocTemplate::Confidence CMultiExtDocTemplate::MatchDocType(const char* lpszPathName, CDocument*& rpDocMatch) {
    rpDocMatch = nullptr;
    if (!lpszPathName)
        return yesAttemptForeign;

    for (POSITION pos = GetFirstDocPosition(); pos;) {
        CDocument* pDoc = GetNextDoc(pos);
        if (pDoc && pDoc->GetPathName().CompareNoCase(lpszPathName) == 0) {
            rpDocMatch = pDoc;
            return yesAlreadyOpen;
        }
    }

    const char* lpszExtension = PathFindExtension(lpszPathName);
    CString strFilterExt;
    if (!GetDocString(strFilterExt, filterExt) || strFilterExt.IsEmpty())
        return yesAttemptForeign;

    int iStart = 0;
    for (CString strPiece = strFilterExt.Tokenize(";", iStart); iStart != -1;
         strPiece = strFilterExt.Tokenize(";", iStart)) {
        if (CString::CompareIgnoringCase(strPiece, lpszExtension) == 0)
            return yesAttemptNative;
    }
    return yesAttemptForeign;
}

} // namespace nv
