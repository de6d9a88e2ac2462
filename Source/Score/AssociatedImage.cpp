#include "Source/Score/AssociatedImage.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"

namespace nv {

namespace {

// The smallest an entry takes: an empty string without tag byte and the page number.
constexpr int64_t kMinEntryBytes = 2 + 2;

} // namespace

CAssociatedImagePage::CAssociatedImagePage(const std::string& path, int pageInFile)
    : m_strPath(path), m_nPageInFile(pageInFile) {}

const CAssociatedImagePage* CAssociatedImage::GetPage(int index) const {
    if (index < 0 || index >= GetNumOfAssociations())
        return nullptr;
    return m_Pages[static_cast<size_t>(index)].get();
}

bool CAssociatedImage::GetImageData(int index, CString& path, int& pageInFile) const {
    const CAssociatedImagePage* page = GetPage(index);
    if (!page)
        return false;
    path = CString(page->GetPath().c_str());
    pageInFile = page->GetPageInFile();
    return true;
}

bool CAssociatedImage::ValidateImages() const {
    for (const auto& page : m_Pages)
        if (page && !page->IsLoaded())
            return false;
    return true;
}

bool CAssociatedImage::HasAnyValidImage() const {
    for (const auto& page : m_Pages)
        if (page && page->IsLoaded())
            return true;
    return false;
}

void CAssociatedImage::AddDataFrom(CAssociatedImage* other) {
    if (!other || other == this)
        return;
    for (auto& page : other->m_Pages)
        m_Pages.push_back(std::move(page));
    other->m_Pages.clear();
}

void CAssociatedImage::SetEntry(int index, const std::string& path, int pageInFile) {
    if (path.empty())
        return;
    if (index >= GetNumOfAssociations())
        m_Pages.resize(static_cast<size_t>(index) + 1);
    m_Pages[static_cast<size_t>(index)] = std::make_unique<CAssociatedImagePage>(path, pageInFile);
}

void CAssociatedImage::Load(CENFLoader& loader) {
    const unsigned count = ReadNumber(loader, 2);
    const int64_t remaining = loader.GetLength() - loader.GetPosition();
    if (count > static_cast<uint64_t>(remaining / kMinEntryBytes)) {
        loader.SetError();
        return;
    }
    for (unsigned i = 0; i < count && !loader.HasError(); ++i) {
        const std::string path = loader.GetString(CEncodingConversion::UTF8);
        const int page = static_cast<int>(ReadNumber(loader, 2));
        SetEntry(static_cast<int>(i), path, page);
    }
}

bool CAssociatedImage::Save(CENFSaver& saver) const {
    if (GetNumOfAssociations() > kMaxEntries) {
        saver.SetError("a part has more page images than a file can list");
        return false;
    }
    for (const auto& page : m_Pages) {
        if (page && (page->GetPageInFile() < 0 || page->GetPageInFile() > 0xFFFF)) {
            saver.SetError("a page image's page number doesn't fit its field");
            return false;
        }
    }
    WriteNumber(saver, static_cast<unsigned>(GetNumOfAssociations()), 2);
    for (const auto& page : m_Pages) {
        if (page) {
            saver.AddString(page->GetPath(), CEncodingConversion::UTF8);
            WriteNumber(saver, static_cast<unsigned>(page->GetPageInFile()), 2);
        } else {
            saver.AddString(std::string(), CEncodingConversion::UTF8);
            WriteNumber(saver, 0, 2);
        }
    }
    return !saver.HasError();
}

} // namespace nv
