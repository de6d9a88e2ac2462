// The score view's commands for scanned page images: pairing the score's pages with pages of image files, and the
// information of the current page's image.
#include "Source/ImageEditor/AssociateDlg.h"
#include "Source/ImageEditor/ImageInfoDlg.h"
#include "Source/Mac/MacMFC/CWinApp.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Score.h"
#include "Source/UI/EMFFrame.h"
#include "Source/UI/Notavia4View.h"
#include "Source/UI/Strings/StringIds.h"
#include "Source/UI/Strings/StringTable.h"

#include <algorithm>
#include <string>
#include <vector>

namespace nv {

void CNotavia4View::OnImageAssociate() {
    CScore* score = GetScore();
    if (!score)
        return;
    CAssociateDlg dialog(nullptr);
    score->EnumerateImageFiles(&dialog.m_imgList);
    dialog.m_nParts = score->GetNumOfParts();
    if (dialog.DoModal() != IDOK)
        return;
    CDocument* document = GetDocument();
    for (POSITION pos = dialog.m_imgList.GetHeadPosition(); pos;) {
        const auto* item = static_cast<const CImgItem*>(dialog.m_imgList.GetNext(pos));
        // Rows that never had an image, or whose file could not be read, are not written back.
        if (item->m_nFilePages < 1)
            continue;
        score->AssociateImage(item->m_nPart, item->m_nPage, item->m_strFile, item->m_nFilePage);
        if (document)
            document->SetModifiedFlag(true);
    }
    if (score->HasAssociatedImages())
        if (auto* splitter = dynamic_cast<CEMFSplitter*>(GetSplitter())) {
            CRect client;
            splitter->GetClientRect(&client);
            splitter->Split(client.Height() / 2);
        }
    if (document)
        document->UpdateAllViews(nullptr, kHintImages, nullptr);
}

void CNotavia4View::TellMissingPageImages() {
    CScore* score = GetScore();
    if (!score || !score->HasAssociatedImages())
        return;
    CImgList list;
    score->EnumerateImageFiles(&list);
    // A file that could not be read has no page count; each is named once however many pages it holds.
    std::vector<std::string> missing;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const auto* item = static_cast<const CImgItem*>(list.GetNext(pos));
        const std::string path(item->m_strFile.GetString());
        if (item->m_nFilePages < 0 && !path.empty() && std::find(missing.begin(), missing.end(), path) == missing.end())
            missing.push_back(path);
    }
    if (missing.empty())
        return;
    std::string files;
    for (const std::string& path : missing)
        files += path + "\n";
    CString text;
    text.Format(GetMFCString(IDS_PAGE_IMAGES_NOT_FOUND).GetString(), files.c_str());
    CWnd* mainWnd = AfxGetMainWnd();
    nv::MessageBoxA(mainWnd ? mainWnd->GetSafeHwnd() : nullptr, text.GetString(),
                    GetMFCString(IDS_PAGE_IMAGES_NOT_FOUND_CAPTION).GetString(), MB_ICONWARNING);
}

void CNotavia4View::OnImageInfo() {
    CScoreContext* context = GetContext();
    CString file;
    int page = 0;
    if (context && context->GetCurrentPageImage(file, page))
        CImageInfoDlg::ShowImageInfo(file, page);
}

void CNotavia4View::OnUpdateImageInfo(CCmdUI* pCmdUI) {
    if (CScoreContext* context = GetContext(); context && pCmdUI)
        pCmdUI->Enable(context->HasCurrentPageImage());
}

} // namespace nv
