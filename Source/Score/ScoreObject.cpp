#include "Source/Score/ScoreObject.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/ScoreObjectList.h"

#include <cstdint>
#include <cstdio>

namespace nv {

std::string TagText(unsigned tag) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const unsigned char c = static_cast<unsigned char>(tag >> shift);
        if (c >= 0x20 && c < 0x7F) {
            text += static_cast<char>(c);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        }
    }
    return text;
}

CScoreObject::~CScoreObject() = default;

bool CScoreObject::SelectedToCopy() {
    m_bToCopy = IsSelected();
    return m_bToCopy;
}

void CScoreObject::Load(CENFLoader&) {}

void CScoreObject::ConnectSelfTo(CScoreObject*) {}

bool CScoreObject::RemoveSelfIfInvalid(CScoreObjectList*) {
    return false;
}

void CScoreObject::OnFinishLoading() {}

void CScoreObject::AddToList(CScoreObjectList& list) {
    list.push_back(this);
}

bool CScoreObject::IsOnList(int list, unsigned id) const {
    if (list < 0 || static_cast<size_t>(list) >= m_LoadIDs.size())
        return false;
    for (unsigned candidate : m_LoadIDs[static_cast<size_t>(list)])
        if (candidate == id)
            return true;
    return false;
}

template <typename Lookup>
void CScoreObject::ConnectSelfThrough(Lookup&& lookup) {
    // Indexes rather than iterators: a class's ConnectSelfTo may add to its own lists while it is offered objects.
    for (size_t list = 0; list < m_LoadIDs.size(); ++list) {
        for (size_t i = 0; i < m_LoadIDs[list].size(); ++i) {
            CScoreObject* object = lookup(m_LoadIDs[list][i]);
            if (object)
                ConnectSelfTo(object);
        }
    }
}

void CScoreObject::ConnectSelf(std::map<unsigned, CScoreObject*>& idMap) {
    ConnectSelfThrough([&idMap](unsigned id) { return idMap[id]; });
}

void CScoreObject::ConnectSelf(const CScoreObjectIndex& index) {
    ConnectSelfThrough([&index](unsigned id) { return index.Find(id); });
}

void CRecogRect::Load(CENFLoader& loader) {
    int16_t page = 0;
    loader.GetNumber(reinterpret_cast<char*>(&page), 2);
    m_nPage = page;
    if (m_nPage == -1)
        return;
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    loader.GetNumber(reinterpret_cast<char*>(&left), 4);
    loader.GetNumber(reinterpret_cast<char*>(&right), 4);
    loader.GetNumber(reinterpret_cast<char*>(&top), 4);
    loader.GetNumber(reinterpret_cast<char*>(&bottom), 4);
    m_rect.SetRect(left, top, right, bottom);
}

void CRecogRect::Save(CENFSaver& saver) const {
    // The edges follow exactly when the 16 bits written are not -1, so that a page index whose low 16 bits are
    // all ones (65535, say) can't leave edges behind a marker that tells the reader none follow.
    const int16_t page = static_cast<int16_t>(m_nPage);
    saver.AddNumber(reinterpret_cast<const char*>(&page), 2);
    if (page == -1)
        return;
    const int32_t edges[4] = {m_rect.left, m_rect.right, m_rect.top, m_rect.bottom};
    for (const int32_t& edge : edges)
        saver.AddNumber(reinterpret_cast<const char*>(&edge), 4);
}

void CRecogRect::Union(const CRecogRect& other) {
    if (other.m_nPage == -1)
        return;
    if (m_nPage == -1) {
        *this = other;
        return;
    }
    m_rect.UnionRect(&m_rect, &other.m_rect);
}

} // namespace nv
