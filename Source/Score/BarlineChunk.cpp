/*
 * Ties one barline to the bars on its two sides and carries its type, repeat count, alternate
 * endings and jump signs through editing, loading, saving and drawing. The two bar pointers decide
 * its lifetime: when a detach leaves both null, the object deletes itself. Undoable edits go
 * through operator atoms, and a changed ending mark is followed by deriving the type again.
 * Loading has two stages: Load fills id lists, then ConnectSelfTo turns those ids into pointers as
 * objects are offered.
 */
#include "Source/Score/BarlineChunk.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/SignatureAtoms.h"
#include "Source/Operations/SystemAtoms.h"
#include "Source/Score/JumpChunk.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/PaletteModes.h"
#include "Source/Score/Part.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"

#include <algorithm>
#include <vector>

namespace nv {

namespace {

// Document settings of bar numbers: the part's first bar is numbered; 0 none, 1 at line starts, 2 every bar.
constexpr unsigned kSettingNumberFirstMeasure = 8241;
constexpr unsigned kSettingMeasureNumbers = 8243;

// Palette commands of the barline kinds 1 to 8.
constexpr int kCommands[] = {16456, 16457, 16458, 16459, 16460, 16461, 16459, 16459};
// The ending commands: start and end of an alternative repetition.
constexpr int kCommandAltRepeatStart = 16468;
constexpr int kCommandAltRepeatEnd = 16469;

// The drag handle: vertical value and move type handed to the handle machinery.
constexpr int kHandleY = 0x800800;
constexpr int kHandleMoveType = 2;

} // namespace

CBarlineChunk::CBarlineChunk(unsigned id, CPart* part, BarlineType type)
    : CChunk(kTag, id), m_pPart(part), m_eType(type) {}

CBarlineChunk::CBarlineChunk(unsigned id) : CChunk(kTag, id), m_pPart(nullptr), m_eType(btSingle) {}

CBarlineChunk::~CBarlineChunk() {
    // Bars normally let go first; a barline deleted while a bar still names it (a part that failed to load)
    // must not leave that bar pointing at freed memory.
    if (m_pSystemBefore && m_pSystemBefore->GetEndBarline() == this)
        m_pSystemBefore->ForgetBarline(false);
    // The flag names the side as seen from the bar: true lets go of its begin barline, false of
    // its end barline.
    if (m_pSystemAfter && m_pSystemAfter->GetBeginBarline() == this)
        m_pSystemAfter->ForgetBarline(true);
    // Each sign leaves the list as it goes.
    const std::vector<CJumpChunk*> jumps(m_lstJumps.begin(), m_lstJumps.end());
    for (CJumpChunk* jump : jumps)
        jump->RemoveSelf(true);
    m_lstJumps.clear();
}

// The side flips between the two views: with begin true the barline starts bar, so bar is the one
// after it and goes to m_pSystemAfter. A null bar changes nothing.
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

// Can renumber the bars although it is const. The manager has to run first because it refreshes
// the m_nNumber returned below; with no bar or no manager the stored number is returned as it
// stands.
int CBarlineChunk::GetNumber() const {
    const CSystem* bar = m_pSystemAfter ? m_pSystemAfter : m_pSystemBefore;
    if (CSystemManager* manager = bar ? bar->GetSystemManager() : nullptr)
        manager->RenumberBarlinesIfStale();
    return m_nNumber;
}

// Clears the side that bar stands on and deletes the object if neither side is left, so a caller
// must not touch the barline afterwards unless the other bar is known to hold it.
void CBarlineChunk::RemoveSelfFromSystem(CSystem* bar, CScoreObjectList* removed) {
    if (bar && bar == m_pSystemBefore) {
        m_pSystemBefore = nullptr;
        // The bar may have taken another barline already; the test keeps that newer link from
        // being dropped.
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

void CBarlineChunk::SetProperty(CScoreOperator* op, BarlineParamType param, int value) {
    RecordOrApply<COpBarlineParam>(op, this, param, value);
}

// The atom has to run before SetupAltBarlineType, which reads the mask. Without an operator
// nothing changes.
void CBarlineChunk::SetAltRepeatNum(CScoreOperator* op, unsigned mask) {
    if (!op)
        return;
    op->ExecuteAtom(new COpBarlineAltRepeatNum(this, mask));
    SetupAltBarlineType(op);
}

void CBarlineChunk::SetAltRepeatEnd(CScoreOperator* op, bool end) {
    if (!op)
        return;
    op->ExecuteAtom(new COpBarlineAltRepeatEnd(this, end));
    SetupAltBarlineType(op);
}

// With neither mark set the type stays, so clearing marks does not bring an earlier type back.
// Example: a double line (2) given the closing flag becomes final (3); adding mask 2 makes it a
// repeat end (5); dropping the flag makes it single (1), and clearing the mask then leaves 1.
void CBarlineChunk::SetupAltBarlineType(CScoreOperator* op) {
    BarlineType type = m_eType;
    if (m_bAltRepeatEnd && m_nAltRepeatMask != 0)
        type = btRepeatEnd;
    else if (m_bAltRepeatEnd && (m_eType == btSingle || m_eType == btDouble))
        type = btFinal;
    else if (!m_bAltRepeatEnd && m_nAltRepeatMask != 0)
        type = btSingle;
    if (type != m_eType)
        SetProperty(op, bpType, static_cast<int>(type));
}

// Starts at the bar before, so this barline's own mask plays no part: one that closes ending 1 and
// opens ending 2 reports mask 1. Example: with mask 1 at the start of bar 2 and the closing flag
// after bar 3, the walk passes bar 3's unmarked start and returns 1.
unsigned CBarlineChunk::GetAltRepeatEndNum(CBarlineChunk** start) const {
    if (start)
        *start = nullptr;
    if (!m_bAltRepeatEnd)
        return 0;
    // Every step goes to an earlier bar, so the walk ends at the part's first bar.
    for (CSystem* bar = m_pSystemBefore; bar; bar = bar->GetPrevSystem()) {
        CBarlineChunk* begin = bar->GetBeginBarline();
        if (!begin)
            return 0;
        // A barline where one ending closes and the next starts is the start of the next.
        if (begin->m_nAltRepeatMask != 0) {
            if (start)
                *start = begin;
            return begin->m_nAltRepeatMask;
        }
        // An earlier closing reached before any start means the ending that closes here has no
        // start of its own.
        if (begin->m_bAltRepeatEnd)
            return 0;
    }
    return 0;
}

CBarlineChunk* CBarlineChunk::FindAltRepeatEnd() const {
    if (m_nAltRepeatMask == 0)
        return nullptr;
    for (CSystem* bar = m_pSystemAfter; bar; bar = bar->GetNextSystem()) {
        CBarlineChunk* end = bar->GetEndBarline();
        if (!end)
            return nullptr;
        // The closing flag is tested before the mask: where one ending closes and the next starts,
        // the barline is still this ending's close.
        if (end->m_bAltRepeatEnd)
            return end;
        if (end->m_nAltRepeatMask != 0)
            return nullptr;
    }
    return nullptr;
}

// Writes the fields directly, without atoms, and does not derive the type again. Example: masks 1
// and 2 give 3, and repeat counts 2 and 4 give 4.
void CBarlineChunk::AddDataFromBarline(CBarlineChunk* other) {
    if (!other || other == this)
        return;
    m_nAltRepeatMask |= other->m_nAltRepeatMask;
    m_nRepeatCount = std::max(m_nRepeatCount, other->m_nRepeatCount);
    m_bAltRepeatEnd = m_bAltRepeatEnd || other->m_bAltRepeatEnd;
    const std::vector<CJumpChunk*> jumps(other->m_lstJumps.begin(), other->m_lstJumps.end());
    for (CJumpChunk* jump : jumps) {
        jump->RemoveSelf(false);
        jump->InsertSelfToBarline(this);
    }
}

void CBarlineChunk::RemoveJumpSymbols(CScoreOperator* op) {
    const std::vector<CJumpChunk*> jumps(m_lstJumps.begin(), m_lstJumps.end());
    for (CJumpChunk* jump : jumps)
        jump->Remove(op, nullptr);
}

bool CBarlineChunk::Remove(CScoreOperator* op, bool flag, CStaffRect*) {
    CSystem* before = m_pSystemBefore;
    CSystem* after = m_pSystemAfter;
    if (!op || !before || !after)
        return false;
    RemoveJumpSymbols(op);
    // The type follows both calls: a repeat end (5) with mask 2 becomes single (1) when the flag
    // is cleared, and stays 1 when the mask goes.
    SetAltRepeatEnd(op, false);
    SetAltRepeatNum(op, 0);
    SetProperty(op, bpRepeatCount, 2);
    before->JoinSystemWith(after, op, flag);
    // Both widths are read while after still exists, so its removal comes last. Example: widths of
    // 300 and 200 at this point give 500.
    op->ExecuteAtom(new COpSystemResize(before, before->GetCurrentWidth() + after->GetCurrentWidth()));
    after->Remove(op);
    return true;
}

void CBarlineChunk::UnhighlightAll() {
    Unhighlight();
    for (CJumpChunk* jump : m_lstJumps)
        jump->Unhighlight();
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
    IDLists& lists = PreparedLoadIDLists(*this, llCount);
    if (barBeforeId)
        lists[llSystems][0] = barBeforeId;
    if (barAfterId)
        lists[llSystems][1] = barAfterId;
    lists[llPart][0] = partId;
}

void CBarlineChunk::AddJumpSymbolId(unsigned id) {
    PreparedLoadIDLists(*this, llCount)[llJumps].push_back(id);
}

unsigned CBarlineChunk::GetSystemID_Load(bool before) const {
    const IDLists& lists = GetLoadIDLists();
    if (lists.size() <= llSystems || lists[llSystems].size() < 2)
        return 0;
    return lists[llSystems][before ? 0 : 1];
}

// The two bar slots and the part slot have to exist beforehand, because Load writes them by index
// without a size check.
void CBarlineChunk::PrepareLoadData() {
    CChunk::PrepareLoadData();
    IDLists& lists = GetLoadIDLists();
    lists[llSystems].resize(2);
    lists[llPart].resize(1);
}

// The order and widths of the reads must match what SaveContents writes, so a change to one needs
// the same change in the other.
void CBarlineChunk::Load(CENFLoader& loader) {
    CChunk::Load(loader);
    IDLists& lists = GetLoadIDLists();
    m_eType = static_cast<BarlineType>(ReadNumber(loader, 4));
    lists[llSystems][0] = ReadNumber(loader, 4);
    lists[llSystems][1] = ReadNumber(loader, 4);
    lists[llPart][0] = ReadNumber(loader, 4);
    lists[llJumps].Load(loader);
    m_nAltRepeatMask = ReadNumber(loader, 4);
    m_bAltRepeatEnd = ReadNumber(loader, 1) != 0;
    // Records before version 518 have no repeat count byte. Reading one anyway would take the
    // break request for the count and shift the fields after it; skipping it leaves the count at
    // 2.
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
        // Id 0 stands for no bar, so an object with id 0 must not match an empty slot.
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
    // The count field is 2 bytes wide, so 65535 signs is the limit. Past it the record stops here
    // with the saver in error.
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

void CBarlineChunk::CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes,
                                          CStaffRect* rect) {
    if (!pool || !rect || (rect->GetFlags() & (CStaffRect::kLineStartBarline | CStaffRect::kRepeatStartCopy)))
        return;
    // RealizeMoveTo branches on this kind to change either the whole line or the two neighbouring
    // bars. kHandleWidenAfter is not given out here.
    const int kind = (rect->GetFlags() & CStaffRect::kLineEndBarline) ? kHandleLineEnd : kHandleInside;
    const int index = pool->Take();
    pool->GetAt(index)->Set(rect->GetAnchorX(), kHandleY, static_cast<ESMoveType>(kHandleMoveType), this, kind);
    pool->GetAt(index)->SetFlags(CEditShapePoint::kLineCoordinates);
    indexes.push_back(index);
}

// The order of the tests matters: bit 0 of extra accepts at once, then come the delete, insert and
// context bits. A delete command that no delete case covers falls through to the later tests.
bool CBarlineChunk::IsOperationRealizable(CStaffRect*, unsigned modeBits, int command, int extra) {
    if (extra & 1)
        return true;
    if (modeBits & kDeleteMode) {
        if (command == 0 || (command >= kCommands[0] && command <= 16461))
            return m_pSystemBefore && m_pSystemAfter;
        if (command == kCommandAltRepeatStart)
            return m_nAltRepeatMask != 0;
        if (command == kCommandAltRepeatEnd)
            return m_bAltRepeatEnd;
    }
    if (modeBits & kInsertMode) {
        if ((command >= kCommands[0] && command <= 16472) || command == 16559 || command == 16560)
            return true;
        if (modeBits & (kContextMode1 | kContextMode2 | kArrowMode))
            return true;
        return (modeBits & kHiddenSymbolsMode) && command == 0;
    }
    return (modeBits & (kContextMode1 | kContextMode2 | kArrowMode)) != 0;
}

// Colour, current staff and X position are set after the early returns and put back at the end, so
// a new return in between would leave them altered for later drawing.
void CBarlineChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool withJumps) {
    CENFStaff* row = rect ? rect->GetStaff() : nullptr;
    CENFSystem* line = row ? row->GetLine() : nullptr;
    if (!dc || !line || line->GetNumOfStaffs() == 0)
        return;
    // Every row holds the barline's rectangle; the line's last row draws it once through all rows.
    if (!withJumps && line->GetLastStaff() != row)
        return;
    dc->SetDefaultColor(flags | CScoreDC::kDrawActiveStaff, -1, 0);
    void* previousStaff = dc->GetCurrentStaff();
    dc->SetCurrentStaff(line->GetFirstStaff());
    dc->PushDrawX();
    dc->SetupDrawingPositionForStaff();
    dc->SetDrawX(dc->GetDrawX() + rect->GetAnchorX());
    const bool copy = (rect->GetFlags() & CStaffRect::kRepeatStartCopy) != 0;
    const BarlineType kind = copy ? static_cast<BarlineType>(4) : m_eType;
    const bool opensLine = !copy && m_pSystemAfter && line->GetFirstSystem() == m_pSystemAfter;
    const bool endsLine = m_pSystemBefore && line->GetLastSystem() == m_pSystemBefore;
    dc->DrawBarline(kind, opensLine, endsLine);

    if (CENFStaff* numbered = line->GetFirstNonOssiaStaff())
        dc->SetCurrentStaff(numbered);
    IPropertiesOwner* doc = m_pPart ? m_pPart->GetDocProperties() : nullptr;
    const bool numberFirst = !doc || doc->GetPropertyValue_bool(kSettingNumberFirstMeasure);
    const int appearance = doc ? doc->GetPropertyValue_int(kSettingMeasureNumbers) : 2;
    // -1 means no number, as the test below asks for more than 0.
    int number = copy ? -1 : GetNumber();
    if (!m_pSystemBefore && !numberFirst)
        number = -1;
    const bool shown = appearance == 2 || (appearance == 1 && opensLine);
    // The number belongs to the bar that starts here. With a line break between bars 4 and 5, the
    // barline shows nothing at the end of the first line and can show 5 where it opens the next.
    if (shown && number > 0 && !endsLine && m_nAltRepeatMask == 0)
        dc->DrawBarlineNumber(number);
    const unsigned type = static_cast<unsigned>(m_eType);
    const bool repeatStart = type == 4 || type >= 6;
    // An opening barline that starts a repeat passes mask 0, while the repeat-start copy, for
    // which opensLine is false, passes the real mask, so the ending's start goes with the copy.
    // The closing flag is held back from the copy instead.
    dc->DrawBarlineAltRepeat(opensLine, endsLine, opensLine && repeatStart ? 0 : m_nAltRepeatMask,
                             !copy && m_bAltRepeatEnd);
    dc->PopDrawX();
    dc->SetCurrentStaff(previousStaff);
    dc->RestoreColor(1);
}

// Types index kCommands from 1, so 4, 7 and 8 all give 16459 and 6 gives 16461. A value outside 1
// to 8, which Load does not rule out, gives 16456.
int CBarlineChunk::GetMainCommand(CStaffRect*) {
    const unsigned type = static_cast<unsigned>(m_eType);
    return type >= 1 && type <= 8 ? kCommands[type - 1] : kCommands[0];
}

} // namespace nv
