#include "Source/UI/Dialogs/DialogDocumentPageSetup.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/PathUtils.h"
#include "Source/UI/Strings/StringIds.h"

#include <cstring>

namespace nv {

namespace {

constexpr char kPageLayoutsHeader[] = "VER 008";
// The layout records follow the page template record of this stream version, the four deltas included.
constexpr unsigned short kPageLayoutsVersion = 586;
// A record with an empty name: six lengths, paper and orientation, the name's tag and length, the position and
// the four deltas.
constexpr int64_t kMinPageLayoutRecord = 46;

} // namespace

CDialogDocumentPageSetup::CDialogDocumentPageSetup(CWnd* pParent) : CDialog(kIDD, pParent) {}

CString CDialogDocumentPageSetup::CreateFullFileName(bool bCreateFolder) {
    const CString folder = GetDefaultUserDir("Pages");
    if (bCreateFolder)
        CreateDirectoryRecursively(folder);
    return folder + "/pages.nvp";
}

void CDialogDocumentPageSetup::Load() {
    CENFLoader loader(CreateFullFileName(true), nullptr);
    if (!loader.LoadFromDisk()) {
        CreateDefaultPageLayouts();
        return;
    }
    loader.SetVersion(kPageLayoutsVersion);
    const CString header = loader.GetStringMFC(CEncodingConversion::UTF8);
    if (loader.HasError() || header.GetLength() != int(std::strlen(kPageLayoutsHeader)) ||
        std::strcmp(header.GetString(), kPageLayoutsHeader) != 0) {
        CreateDefaultPageLayouts();
        return;
    }
    const unsigned count = loader.GetUnsigned(1);
    // A count the rest of the file cannot hold belongs to a damaged file: nothing of it is trusted.
    if (loader.HasError() || loader.GetLength() - loader.GetPosition() < int64_t(count) * kMinPageLayoutRecord) {
        CreateDefaultPageLayouts();
        return;
    }
    std::vector<CPageInfo> layouts;
    layouts.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        CPageInfo info;
        info.Load(loader, false);
        if (loader.HasError()) {
            CreateDefaultPageLayouts();
            return;
        }
        layouts.push_back(info);
    }
    m_PageLayouts = std::move(layouts);
}

bool CDialogDocumentPageSetup::Save() const {
    // The count is one byte; a longer list would come back cut at the next start.
    if (m_PageLayouts.size() > size_t(kMaxPageLayouts))
        return false;
    CENFSaver saver(CreateFullFileName(true));
    saver.AddStringMFC(CString(kPageLayoutsHeader), CEncodingConversion::UTF8);
    saver.AddUnsigned(static_cast<unsigned>(m_PageLayouts.size()), 1);
    for (const CPageInfo& info : m_PageLayouts)
        info.Save(saver, false);
    return saver.SaveToDisk();
}

void CDialogDocumentPageSetup::CreateDefaultPageLayouts() {
    m_PageLayouts.clear();
    CPageInfo info;
    for (int i = 0; i < CPageInfo::kBuiltInCount; ++i) {
        info.LoadFromResources(i);
        m_PageLayouts.push_back(info);
    }
}

bool CDialogDocumentPageSetup::CanAddPageLayout() const {
    if (m_PageLayouts.size() < size_t(kMaxPageLayouts))
        return true;
    AfxMessageBox(IDS_LAYOUT_LIST_FULL);
    return false;
}

int CDialogDocumentPageSetup::GetDocumentLayoutSet() const {
    return m_PageInfoManager.GetPageList().empty() ? 1 : 2;
}

} // namespace nv
