/*
 * Rates how well a file path suits a document template whose filter string may list several
 * extensions. A document already open under that path wins before the extension is looked at;
 * after that, a listed extension gives a native match. Each remaining case ends as
 * yesAttemptForeign, so no path is turned down.
 */
#include "Source/UI/MultiExtDocTemplate.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"

#include <QFileInfo>

namespace nv {

namespace {
// The file system is case-sensitive: two names that differ only in letter case are two files, while two spellings
// of one file (a link, "..", a doubled slash) are the same document.
QString CanonicalPath(const char* lpszPath) {
    const QFileInfo info(QString::fromUtf8(lpszPath));
    // Empty for a file that does not exist, hence the fallback to the absolute path.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}
} // namespace

IMPLEMENT_DYNAMIC(CMultiExtDocTemplate, CMultiDocTemplate)

CMultiExtDocTemplate::CMultiExtDocTemplate(unsigned nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                           CRuntimeClass* pViewClass)
    : CMultiDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CMultiExtDocTemplate::~CMultiExtDocTemplate() = default;

CDocTemplate::Confidence CMultiExtDocTemplate::MatchDocType(const char* lpszPathName, CDocument*& rpDocMatch) {
    rpDocMatch = nullptr;
    if (!lpszPathName)
        return yesAttemptForeign;

    const QString path = CanonicalPath(lpszPathName);
    for (POSITION pos = GetFirstDocPosition(); pos;) {
        CDocument* pDoc = GetNextDoc(pos);
        if (pDoc && !pDoc->GetPathName().IsEmpty() && CanonicalPath(pDoc->GetPathName()) == path) {
            rpDocMatch = pDoc;
            return yesAlreadyOpen;
        }
    }

    const char* lpszExtension = PathFindExtension(lpszPathName);
    CString strFilterExt;
    if (!GetDocString(strFilterExt, filterExt) || strFilterExt.IsEmpty())
        return yesAttemptForeign;

    int iStart = 0;
    // Tokenize sets iStart to -1 only when no piece is left, so the last piece is still compared.
    // PathFindExtension keeps the dot, so the pieces need one too: with ".abc;.xyz", "song.XYZ"
    // matches on the second.
    for (CString strPiece = strFilterExt.Tokenize(";", iStart); iStart != -1;
         strPiece = strFilterExt.Tokenize(";", iStart)) {
        if (CString::CompareIgnoringCase(strPiece, lpszExtension) == 0)
            return yesAttemptNative;
    }
    return yesAttemptForeign;
}

} // namespace nv
