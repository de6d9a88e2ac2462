#include "Source/Score/BarlineChunk.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Score/JumpChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/System.h"

#include <algorithm>
#include <vector>

namespace nv {

namespace {

unsigned ReadNumber(CENFLoader& loader, int n) {
    unsigned value = 0;
    loader.GetNumber(reinterpret_cast<char*>(&value), n);
    return value;
}

void WriteNumber(CENFSaver& saver, unsigned value, int n) {
    saver.AddNumber(reinterpret_cast<const char*>(&value), n);
}

// Palette commands of the barline kinds 1 to 8.
constexpr int kCommands[] = {16456, 16457, 16458, 16459, 16460, 16461, 16459, 16459};

} // namespace

CBarlineChunk::CBarlineChunk(unsigned id, CPart* part, BarlineType type)
    : CChunk(kTag, id), m_pPart(part), m_eType(type) {}

CBarlineChunk::CBarlineChunk(unsigned id) : CChunk(kTag, id), m_pPart(nullptr), m_eType(btSingle) {}

CBarlineChunk::~CBarlineChunk() {
    // Bars normally let go first; a barline deleted while a bar still names it (a part that failed to load)
    // must not leave that bar pointing at freed memory.
    if (m_pSystemBefore && m_pSystemBefore->GetEndBarline() == this)
        m_pSystemBefore->ForgetBarline(false);
    if (m_pSystemAfter && m_pSystemAfter->GetBeginBarline() == this)
        m_pSystemAfter->ForgetBarline(true);
    // Each sign leaves the list as it goes.
    const std::vector<CJumpChunk*> jumps(m_lstJumps.begin(), m_lstJumps.end());
    for (CJumpChunk* jump : jumps)
        jump->RemoveSelf(true);
    m_lstJumps.clear();
}

void CBarlineChunk::InsertSelfToSystem(CSystem* bar, bool begin) {
    if (!bar)
        return;
    // Detaching the bar's barline first could delete this one when it already stands there.
    if ((begin ? bar->GetBeginBarline() : bar->GetEndBarline()) != this)
        bar->ChangeBarline(begin, this, nullptr);
    if (begin)
        m_pSystemAfter = bar;
    else
        m_pSystemBefore = bar;
}

void CBarlineChunk::RemoveSelfFromSystem(CSystem* bar, CScoreObjectList* removed) {
    if (bar && bar == m_pSystemBefore) {
        m_pSystemBefore = nullptr;
        if (bar->GetEndBarline() == this)
            bar->ForgetBarline(false);
    }
    // Both sides at once only for a bar that has this barline at both ends, which no whole part has; letting go
    // of one side then would leave the other pointing at a bar that is going.
    if (bar && bar == m_pSystemAfter) {
        m_pSystemAfter = nullptr;
        if (bar->GetBeginBarline() == this)
            bar->ForgetBarline(true);
    }
    if (m_pSystemBefore || m_pSystemAfter)
        return;
    // No bar refers to it any more.
    if (removed) {
        removed->push_back(this);
        for (CJumpChunk* jump : m_lstJumps)
            removed->push_back(jump);
    }
    delete this;
}

int CBarlineChunk::GetProperty(BarlineParamType param) const {
    switch (param) {
    case bpType:
        return static_cast<int>(m_eType);
    case bpHidden:
        return IsHidden() ? 1 : 0;
    case bpBreak:
        return static_cast<int>(m_nBreak);
    case bpRepeatCount:
        return m_nRepeatCount;
    }
    return 0;
}

void CBarlineChunk::SetPropertyDirect(BarlineParamType param, int value) {
    switch (param) {
    case bpType:
        m_eType = static_cast<BarlineType>(value);
        break;
    case bpHidden:
        SetHiddenDirect(value != 0);
        break;
    case bpBreak:
        m_nBreak = static_cast<unsigned>(value);
        break;
    case bpRepeatCount:
        m_nRepeatCount = value;
        break;
    }
}

void CBarlineChunk::AddJumpSymbol(CJumpChunk* jump) {
    if (jump)
        m_lstJumps.push_back(jump);
}

void CBarlineChunk::RemoveJumpSymbol(CJumpChunk* jump) {
    m_lstJumps.remove(jump);
}

CJumpChunk* CBarlineChunk::GetJumpById(unsigned id) const {
    for (CJumpChunk* jump : m_lstJumps)
        if (jump->GetID() == id)
            return jump;
    return nullptr;
}

CJumpChunk* CBarlineChunk::GetJumpSymbol(int index) const {
    if (index < 0)
        return nullptr;
    for (CJumpChunk* jump : m_lstJumps)
        if (index-- == 0)
            return jump;
    return nullptr;
}

CJumpChunk* CBarlineChunk::GetJumpSymbol(RepeatType kind) const {
    for (CJumpChunk* jump : m_lstJumps)
        if (jump->GetType() == kind)
            return jump;
    return nullptr;
}

bool CBarlineChunk::HasJumpSymbol(RepeatType kind) const {
    return GetJumpSymbol(kind) != nullptr;
}

void CBarlineChunk::AddJumpSymbolTypes(bool* flags) const {
    for (const CJumpChunk* jump : m_lstJumps) {
        const unsigned kind = jump->GetType();
        if (kind >= 1 && kind < rtCount)
            flags[kind] = true;
    }
}

void CBarlineChunk::SetConnectionData(unsigned partId, unsigned barBeforeId, unsigned barAfterId) {
    IDLists& lists = GetLoadIDLists();
    if (lists.size() < llCount)
        PrepareLoadData();
    if (barBeforeId)
        lists[llSystems][0] = barBeforeId;
    if (barAfterId)
        lists[llSystems][1] = barAfterId;
    lists[llPart][0] = partId;
}

void CBarlineChunk::AddJumpSymbolId(unsigned id) {
    if (GetLoadIDLists().size() < llCount)
        PrepareLoadData();
    GetLoadIDLists()[llJumps].push_back(id);
}

unsigned CBarlineChunk::GetSystemID_Load(bool before) const {
    const IDLists& lists = GetLoadIDLists();
    if (lists.size() <= llSystems || lists[llSystems].size() < 2)
        return 0;
    return lists[llSystems][before ? 0 : 1];
}

void CBarlineChunk::PrepareLoadData() {
    CChunk::PrepareLoadData();
    IDLists& lists = GetLoadIDLists();
    lists[llSystems].resize(2);
    lists[llPart].resize(1);
}

void CBarlineChunk::Load(CENFLoader& loader) {
    CChunk::Load(loader);
    IDLists& lists = GetLoadIDLists();
    m_eType = static_cast<BarlineType>(ReadNumber(loader, 4));
    lists[llSystems][0] = ReadNumber(loader, 4);
    lists[llSystems][1] = ReadNumber(loader, 4);
    lists[llPart][0] = ReadNumber(loader, 4);
    loader.LoadIDList(lists[llJumps]);
    m_nAltRepeatMask = ReadNumber(loader, 4);
    m_bAltRepeatEnd = ReadNumber(loader, 1) != 0;
    if (loader.GetVersion() >= kRepeatCountVersion)
        m_nRepeatCount = static_cast<int>(ReadNumber(loader, 1));
    m_nBreak = ReadNumber(loader, 1);
    m_bHidden = ReadNumber(loader, 1) != 0;
}

void CBarlineChunk::ConnectSelfTo(CScoreObject* object) {
    if (!object)
        return;
    if (object->GetTag() == CSystem::kTag) {
        // The bar makes the link on both sides, and only when its record names this barline too.
        auto* bar = static_cast<CSystem*>(object);
        if (object->GetID() != 0 && object->GetID() == GetSystemID_Load(true))
            bar->ConnectLoadedBarline(this, false);
        if (object->GetID() != 0 && object->GetID() == GetSystemID_Load(false))
            bar->ConnectLoadedBarline(this, true);
    } else if (object->GetTag() == CPart::kTag) {
        const IDLists& lists = GetLoadIDLists();
        if (lists.size() > llPart && !lists[llPart].empty() && lists[llPart][0] == object->GetID())
            m_pPart = static_cast<CPart*>(object);
    } else if (object->GetTag() == CJumpChunk::kTag) {
        // A sign belongs to one barline: one that two barlines name stays with the first.
        auto* jump = static_cast<CJumpChunk*>(object);
        if (IsOnList(llJumps, object->GetID()) && !jump->GetBarline())
            jump->InsertSelfToBarline(this);
    }
}

void CBarlineChunk::AddToList(CScoreObjectList& list) {
    for (CJumpChunk* jump : m_lstJumps)
        jump->AddToList(list);
    list.push_back(this);
}

void CBarlineChunk::SaveContents(CENFSaver& saver, bool) {
    WriteNumber(saver, static_cast<unsigned>(m_eType), 4);
    WriteNumber(saver, m_pSystemBefore ? m_pSystemBefore->GetID() : 0, 4);
    WriteNumber(saver, m_pSystemAfter ? m_pSystemAfter->GetID() : 0, 4);
    WriteNumber(saver, m_pPart ? m_pPart->GetID() : 0, 4);
    if (m_lstJumps.size() > 0xFFFF) {
        saver.SetError("a barline has more jump signs than its record can name");
        return;
    }
    WriteNumber(saver, static_cast<unsigned>(m_lstJumps.size()), 2);
    for (const CJumpChunk* jump : m_lstJumps)
        WriteNumber(saver, jump->GetID(), 4);
    WriteNumber(saver, m_nAltRepeatMask, 4);
    WriteNumber(saver, m_bAltRepeatEnd ? 1 : 0, 1);
    WriteNumber(saver, static_cast<unsigned>(m_nRepeatCount), 1);
    WriteNumber(saver, m_nBreak, 1);
    WriteNumber(saver, m_bHidden ? 1 : 0, 1);
}

void CBarlineChunk::SaveSubChunks(CENFSaver& saver, bool selectedOnly) {
    for (CJumpChunk* jump : m_lstJumps)
        jump->Save(saver, selectedOnly);
}

void CBarlineChunk::Draw(CScoreDC*, CStaffRect*, unsigned, bool) {
    // Left empty until the score drawing context can draw barlines.
}

int CBarlineChunk::GetMainCommand(CStaffRect*) {
    const unsigned type = static_cast<unsigned>(m_eType);
    return type >= 1 && type <= 8 ? kCommands[type - 1] : kCommands[0];
}

} // namespace nv
