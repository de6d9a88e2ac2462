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

namespace {

// A row lists every spanning symbol on it, and while a score connects its objects each symbol and the row ask
// whether the row lists that symbol, in about the order the row lists them. A long list is therefore searched from
// where the last member asked of it was found, so that a long row is not read from its start for every symbol;
// the answer is the same from any start. A few lists are remembered, per thread (loads may run on a worker).
constexpr size_t kLongList = 64;
struct CListCursor {
    const CScoreObject* owner = nullptr;
    int list = -1;
    size_t at = 0;
};
constexpr size_t kCursors = 4;
thread_local CListCursor tCursors[kCursors];
thread_local size_t tNextCursor = 0;

CListCursor& CursorFor(const CScoreObject* owner, int list) {
    for (CListCursor& cursor : tCursors)
        if (cursor.owner == owner && cursor.list == list)
            return cursor;
    CListCursor& cursor = tCursors[tNextCursor];
    tNextCursor = (tNextCursor + 1) % kCursors;
    cursor = CListCursor{owner, list, 0};
    return cursor;
}

} // namespace

bool CScoreObject::IsOnList(int list, unsigned id) const {
    if (list < 0 || static_cast<size_t>(list) >= m_LoadIDs.size())
        return false;
    const auto& ids = m_LoadIDs[static_cast<size_t>(list)];
    const size_t count = ids.size();
    if (count < kLongList) {
        for (unsigned candidate : ids)
            if (candidate == id)
                return true;
        return false;
    }
    CListCursor& cursor = CursorFor(this, list);
    size_t at = cursor.at < count ? cursor.at : 0;
    for (size_t i = 0; i < count; ++i) {
        if (ids[at] == id) {
            cursor.at = at;
            return true;
        }
        if (++at == count)
            at = 0;
    }
    return false;
}

template <typename Lookup> void CScoreObject::ConnectSelfThrough(Lookup&& lookup) {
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
