/*
 * Reports whether the current page has an associated image and which one, by asking the page;
 * without a current page the answer is no.
 */
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/ScoreContext.h"

namespace nv {

bool CScoreContext::HasCurrentPageImage() const {
    CString path;
    int index = 0;
    return GetCurrentPageImage(path, index);
}

bool CScoreContext::GetCurrentPageImage(CString& path, int& index) const {
    return m_pCurrentPage && m_pCurrentPage->GetAssociatedImageData(path, index);
}

} // namespace nv
