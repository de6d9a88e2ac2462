/*
 * Models the arpeggio sign in front of a vertical event, and the chain that a sign across several
 * staves forms. Each staff has its own object on its own event, linked up and down to its
 * neighbours; selection, duration, moves and removal spread along these links. Edits go through
 * operator atoms, while the Direct methods change the fields themselves. Loading takes three
 * stages: ids are read first, then matched to objects, and at the end links that do not hold are
 * dropped. The lowest member draws the sign for the whole chain.
 */
#include "Source/Score/ArpeggioChunk.h"

#include "Source/MIDI/MidiOrnamentGroups.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/ArpeggioAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/PaletteModes.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

namespace nv {

namespace {

// Load-time list 2 holds the two link ids.
constexpr size_t kUpperEntry = 0;
constexpr size_t kLowerEntry = 1;
// The bottom and the top line of the own five-line staff.
constexpr int kBottomLine = staffpitch::kThisStaff | 0x8000;
// Five lines with the four spaces between them make nine positions, so the top line is eight steps
// above the bottom one.
constexpr int kTopLine = staffpitch::kThisStaff | 0x8008;

// The duration is kept and saved as one byte, so a setting outside 0..255 falls back to the
// default instead of being cut: 300 would otherwise become 44. A missing properties owner reads as
// -1 and takes the same way.
unsigned char InitialDuration() {
    IPropertiesOwner* owner = CGProperties::getInstance();
    const int value = owner ? owner->GetHiddenPropertyValue_int(CArpeggioChunk::kDurationSetting) : -1;
    return value >= 0 && value <= 255 ? static_cast<unsigned char>(value) : CArpeggioChunk::kDefaultDuration;
}

// Answers the system that holds the event's measure, or null when the event, its measure or the
// system is missing. Two arpeggios without a system would compare equal, so a caller has to test
// for null as well.
const CSystem* BarOf(const CArpeggioChunk* arpeggio) {
    const CVerticalEventChunk* event = arpeggio->GetVerticalEvent();
    const CMeasure* measure = event ? event->GetParentMeasure() : nullptr;
    return measure ? measure->GetSystem() : nullptr;
}

const CStaff* StaffOf(const CArpeggioChunk* arpeggio) {
    const CVerticalEventChunk* event = arpeggio->GetVerticalEvent();
    return event ? event->GetStaff() : nullptr;
}

} // namespace

CArpeggioChunk::CArpeggioChunk(unsigned id, ArpeggioType type)
    : CChunk(kTag, id), m_eType(type), m_nDuration(InitialDuration()) {
    SetCorrespondingMidiObject(new CMidiArpeggio(0xFFFFFFFFu));
}

// Clears the pointers that the event and both neighbours hold to this object. Each is cleared only
// if it still names this one, because the other side may meanwhile belong to a different arpeggio.
CArpeggioChunk::~CArpeggioChunk() {
    DeleteCorrespondingMidiArpeggio();
    if (m_pVerticalEvent && m_pVerticalEvent->GetArpeggio() == this)
        m_pVerticalEvent->SetArpeggio(nullptr);
    m_pVerticalEvent = nullptr;
    if (m_pUpper && m_pUpper->m_pLower == this)
        m_pUpper->m_pLower = nullptr;
    if (m_pLower && m_pLower->m_pUpper == this)
        m_pLower->m_pUpper = nullptr;
}

CArpeggioChunk* CArpeggioChunk::InsertArpeggio(CScoreOperator* op, CVerticalEventChunk* event, ArpeggioType type) {
    if (!op || !event)
        return nullptr;
    const unsigned id = op->GetNewID();
    RecordOrApply<COpArpeggioIns>(op, event, id, type);
    CArpeggioChunk* arpeggio = event->GetArpeggio();
    // The atom does the inserting, so the result is read back from the event. Comparing ids tells
    // the new arpeggio from one the event already had; if the new one was not taken, the answer is
    // null.
    return arpeggio && arpeggio->GetID() == id ? arpeggio : nullptr;
}

void CArpeggioChunk::InsertSelfToVe(CVerticalEventChunk* event) {
    m_pVerticalEvent = event;
    if (event)
        event->SetArpeggio(this);
}

// The event's pointer is cleared before the deletion. After a call with deleteToo the object is
// gone and the caller must not use it.
void CArpeggioChunk::RemoveSelf(bool deleteToo) {
    if (m_pVerticalEvent && m_pVerticalEvent->GetArpeggio() == this)
        m_pVerticalEvent->SetArpeggio(nullptr);
    m_pVerticalEvent = nullptr;
    if (deleteToo)
        delete this;
}

CArpeggioChunk* CArpeggioChunk::GetTopArpeggio() {
    // Links are mutual between adjacent staves, so a walk ends; the set only guards what a bug could leave.
    std::unordered_set<const CArpeggioChunk*> seen{this};
    CArpeggioChunk* top = this;
    // The insertion fails for a member already met, which ends the walk even if the links form a
    // ring.
    while (top->m_pUpper && seen.insert(top->m_pUpper).second)
        top = top->m_pUpper;
    return top;
}

CArpeggioChunk* CArpeggioChunk::GetBottomArpeggio() {
    std::unordered_set<const CArpeggioChunk*> seen{this};
    CArpeggioChunk* bottom = this;
    while (bottom->m_pLower && seen.insert(bottom->m_pLower).second)
        bottom = bottom->m_pLower;
    return bottom;
}

void CArpeggioChunk::SetPitches(CScoreOperator* op, int top, int bottom) {
    RecordOrApply<COpArpeggioChangePitches>(op, this, top, bottom);
}

void CArpeggioChunk::SetPitchesDirect(int top, int bottom) {
    m_nTopPitch = top;
    m_nBottomPitch = bottom;
}

void CArpeggioChunk::SetDurationProperty(CScoreOperator* op, unsigned char duration) {
    RecordOrApply<COpArpeggioProperty>(op, this, static_cast<int>(duration));
}

void CArpeggioChunk::SetDurationPropertyDirect(unsigned char duration) {
    // The own value has to be set before the neighbours are called, since they compare against it
    // to decide whether to call back.
    m_nDuration = duration;
    // Each one passes it on only when it differs, so the walk along the chain stops.
    if (m_pLower && m_pLower->m_nDuration != duration)
        m_pLower->SetDurationPropertyDirect(duration);
    if (m_pUpper && m_pUpper->m_nDuration != duration)
        m_pUpper->SetDurationPropertyDirect(duration);
}

void CArpeggioChunk::ConnectDownTo(CScoreOperator* op, CArpeggioChunk* lower) {
    if (lower && lower != this)
        RecordOrApply<COpArpeggioConnect>(op, this, lower, true);
}

void CArpeggioChunk::DisconnectFrom(CScoreOperator* op, CArpeggioChunk* other) {
    if (!other)
        return;
    // The atom names the upper member first, so the roles of this and other swap with the side the
    // neighbour is on. An arpeggio that is not a direct neighbour is ignored.
    if (other == m_pUpper)
        RecordOrApply<COpArpeggioConnect>(op, other, this, false);
    else if (other == m_pLower)
        RecordOrApply<COpArpeggioConnect>(op, this, other, false);
}

// With linkBack both ends are kept mutual and former partners are released. Take the chains 1-2
// and 3-4: connecting 1 down to 4 clears 2's upper link and 3's lower link, then joins 1 and 4.
// Without linkBack only this object's pointer changes. A null lower cuts the link.
void CArpeggioChunk::ConnectDownToDirect(CArpeggioChunk* lower, bool linkBack) {
    if (lower == m_pLower)
        return;
    if (linkBack && m_pLower && m_pLower->m_pUpper == this)
        m_pLower->m_pUpper = nullptr;
    m_pLower = lower;
    if (linkBack && lower) {
        if (lower->m_pUpper && lower->m_pUpper != this && lower->m_pUpper->m_pLower == lower)
            lower->m_pUpper->m_pLower = nullptr;
        lower->m_pUpper = this;
    }
}

// The mirror image of ConnectDownToDirect; a change to the rules of one has to be made in the
// other.
void CArpeggioChunk::ConnectUpToDirect(CArpeggioChunk* upper, bool linkBack) {
    if (upper == m_pUpper)
        return;
    if (linkBack && m_pUpper && m_pUpper->m_pLower == this)
        m_pUpper->m_pLower = nullptr;
    m_pUpper = upper;
    if (linkBack && upper) {
        if (upper->m_pLower && upper->m_pLower != this && upper->m_pLower->m_pUpper == upper)
            upper->m_pLower->m_pUpper = nullptr;
        upper->m_pLower = this;
    }
}

CNoteChunk* CArpeggioChunk::GetTopNote() {
    // The top of the chain, whose event holds the highest notes; the first slot wins a tie.
    const CVerticalEventChunk* event = GetTopArpeggio()->m_pVerticalEvent;
    CNoteChunk* best = nullptr;
    for (int slot = 0; event && slot < CVerticalEventChunk::kNumSlots; ++slot) {
        const CDurationChunk* chunk = event->GetStem(slot);
        // The tag is tested before the cast, because a slot can be empty or hold a duration chunk
        // that is not a CStemChunk.
        if (!chunk || chunk->GetTag() != CStemChunk::kTag)
            continue;
        CNoteChunk* note = static_cast<const CStemChunk*>(chunk)->GetTopArpeggioNote();
        if (note && (!best || note->GetPitch() > best->GetPitch()))
            best = note;
    }
    return best;
}

// Searches the event at the bottom of the chain. The strict comparison lets the first slot win a
// tie, and the answer is null when the event is missing or no stem offers a note.
CNoteChunk* CArpeggioChunk::GetBottomNote() {
    const CVerticalEventChunk* event = GetBottomArpeggio()->m_pVerticalEvent;
    CNoteChunk* best = nullptr;
    for (int slot = 0; event && slot < CVerticalEventChunk::kNumSlots; ++slot) {
        const CDurationChunk* chunk = event->GetStem(slot);
        if (!chunk || chunk->GetTag() != CStemChunk::kTag)
            continue;
        CNoteChunk* note = static_cast<const CStemChunk*>(chunk)->GetBottomArpeggioNote();
        if (note && (!best || note->GetPitch() < best->GetPitch()))
            best = note;
    }
    return best;
}

// Takes the largest left size among the members asked, plus 2, so that a chain can stand at one
// common distance from its events. Left sizes of 4 and 9 give 6 and 11, and with both directions
// asked either member answers 11. With both flags false only the own event counts.
int CArpeggioChunk::GetLeftOffsetFromVe(bool up, bool down) {
    int offset = (m_pVerticalEvent ? m_pVerticalEvent->CalculateLeftSize() : 0) + 2;
    std::unordered_set<const CArpeggioChunk*> seen{this};
    for (CArpeggioChunk* a = up ? m_pUpper : nullptr; a && seen.insert(a).second; a = a->m_pUpper)
        offset = std::max(offset, (a->m_pVerticalEvent ? a->m_pVerticalEvent->CalculateLeftSize() : 0) + 2);
    for (CArpeggioChunk* a = down ? m_pLower : nullptr; a && seen.insert(a).second; a = a->m_pLower)
        offset = std::max(offset, (a->m_pVerticalEvent ? a->m_pVerticalEvent->CalculateLeftSize() : 0) + 2);
    return offset;
}

void CArpeggioChunk::Select() {
    // The own state changes before the neighbours are asked, so their IsSelected test keeps the
    // call from coming back here. Unselect relies on the same order.
    CChunk::Select();
    if (m_pUpper && !m_pUpper->IsSelected())
        m_pUpper->Select();
    if (m_pLower && !m_pLower->IsSelected())
        m_pLower->Select();
}

void CArpeggioChunk::Unselect() {
    CChunk::Unselect();
    if (m_pUpper && m_pUpper->IsSelected())
        m_pUpper->Unselect();
    if (m_pLower && m_pLower->IsSelected())
        m_pLower->Unselect();
}

void CArpeggioChunk::Load(CENFLoader& loader) {
    CChunk::Load(loader);
    // The id lists need their sizes before entries are set. Only ids are kept here; ConnectSelfTo
    // turns them into pointers once the objects exist.
    PrepareLoadData();
    IDLists& lists = GetLoadIDLists();
    lists[0].SetAt(0, ReadNumber(loader, 4));
    lists[2].SetAt(kUpperEntry, ReadNumber(loader, 4));
    lists[2].SetAt(kLowerEntry, ReadNumber(loader, 4));
    // The arpeggio's own part is 22 bytes: three ids, the type in one byte, two pitches of four
    // bytes and the duration in one. SaveContents writes the same order.
    m_eType = static_cast<ArpeggioType>(ReadNumber(loader, 1));
    m_nTopPitch = static_cast<int32_t>(ReadNumber(loader, 4));
    m_nBottomPitch = static_cast<int32_t>(ReadNumber(loader, 4));
    m_nDuration = static_cast<unsigned char>(ReadNumber(loader, 1));
}

void CArpeggioChunk::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CChunk::SaveContents(saver, selectedOnly);
    // When only the selection is saved, a link to a member that is not copied along is written as
    // 0, so the copy does not refer to an arpeggio outside it.
    auto linkId = [selectedOnly](const CArpeggioChunk* other) {
        return other && (!selectedOnly || other->IsToCopy()) ? other->GetID() : 0u;
    };
    WriteNumber(saver, m_pVerticalEvent ? m_pVerticalEvent->GetID() : 0, 4);
    WriteNumber(saver, linkId(m_pUpper), 4);
    WriteNumber(saver, linkId(m_pLower), 4);
    WriteNumber(saver, static_cast<unsigned>(m_eType), 1);
    WriteNumber(saver, static_cast<uint32_t>(m_nTopPitch), 4);
    WriteNumber(saver, static_cast<uint32_t>(m_nBottomPitch), 4);
    WriteNumber(saver, m_nDuration, 1);
}

void CArpeggioChunk::PrepareLoadData() {
    CChunk::PrepareLoadData();
    IDLists& lists = GetLoadIDLists();
    lists[0].resize(1);
    lists[2].resize(2);
}

// Takes one candidate object per call and compares its id with those read by Load. The first match
// fills a pointer and later ones with the same id are ignored.
void CArpeggioChunk::ConnectSelfTo(CScoreObject* object) {
    CChunk::ConnectSelfTo(object);
    const IDLists& lists = GetLoadIDLists();
    if (lists.size() < 3)
        return;
    const unsigned id = object->GetID();
    if (object->GetTag() == CVerticalEventChunk::kTag) {
        if (id == lists.IdAt(0, 0) && !m_pVerticalEvent)
            m_pVerticalEvent = dynamic_cast<CVerticalEventChunk*>(object);
        return;
    }
    // An arpeggio is never linked to itself, even if its record names its own id as a neighbour.
    if (object->GetTag() != kTag || object == this)
        return;
    auto* other = static_cast<CArpeggioChunk*>(object);
    // In one call an object becomes either the upper or the lower neighbour, not both, even if the
    // record gives the same id twice.
    if (id == lists.IdAt(2, kUpperEntry) && !m_pUpper)
        m_pUpper = other;
    else if (id == lists.IdAt(2, kLowerEntry) && !m_pLower)
        m_pLower = other;
}

// A link holds only if the partner points back, both events lie in the same system and the
// partner's staff is the direct neighbour on the expected side. The partner must not be null.
bool CArpeggioChunk::IsSoundLink(const CArpeggioChunk* other, bool otherIsAbove) const {
    const bool mutual = otherIsAbove ? other->m_pLower == this : other->m_pUpper == this;
    const CStaff* own = StaffOf(this);
    const CStaff* theirs = StaffOf(other);
    // Two missing systems would pass as the same one, hence the separate test of this arpeggio's
    // system.
    if (!mutual || !own || !theirs || BarOf(this) != BarOf(other) || !BarOf(this))
        return false;
    return otherIsAbove ? own->GetPrevStaff() == theirs : own->GetNextStaff() == theirs;
}

// The event is checked before the links because IsSoundLink finds staff and system through it. An
// arpeggio that loses its event here therefore loses both links too.
void CArpeggioChunk::OnFinishLoading() {
    CChunk::OnFinishLoading();
    // A damaged file can name an event that never took this arpeggio (its record stands where one of the
    // event's stems belongs). Only the event's own arpeggio may point at it: the event lets that one go before it
    // is deleted, and any other pointer would outlive it.
    if (m_pVerticalEvent && m_pVerticalEvent->GetArpeggio() != this)
        m_pVerticalEvent = nullptr;
    // Both ends of a link run this: a link that one side drops, the other side drops as well, whichever comes
    // first, because the test asks for the partner's link back.
    if (m_pUpper && !IsSoundLink(m_pUpper, true)) {
        if (m_pUpper->m_pLower == this)
            m_pUpper->m_pLower = nullptr;
        m_pUpper = nullptr;
    }
    if (m_pLower && !IsSoundLink(m_pLower, false)) {
        if (m_pLower->m_pUpper == this)
            m_pLower->m_pUpper = nullptr;
        m_pLower = nullptr;
    }
}

bool CArpeggioChunk::RemoveSelfIfInvalid(CScoreObjectList* removed) {
    CVerticalEventChunk* event = m_pVerticalEvent;
    const bool taken = event && event->GetArpeggio() == this;
    const CMeasure* measure = taken ? event->GetParentMeasure() : nullptr;
    // The arpeggio stays only if its event points back at it, has a parent measure, still has
    // stems and is really listed among that measure's chunks.
    const bool eventStays = measure && event->HasStems() &&
                            std::find(measure->GetChunks().begin(), measure->GetChunks().end(),
                                      static_cast<const CMeasureChunk*>(event)) != measure->GetChunks().end();
    if (eventStays)
        return false;
    // The event goes (or never took the arpeggio): the arpeggio goes first, so that nothing deletes it twice.
    if (removed)
        removed->push_back(this);
    // This deletes the object, so the pointer just added to the list can no longer be followed,
    // and a caller that gets true must not touch the arpeggio again.
    RemoveSelf(true);
    return true;
}

void CArpeggioChunk::GetDrawnPitches(int& top, int& bottom) const {
    // The stored ends only limit which notes are covered: a new arpeggio keeps them unset (2147483647 and 0) and a
    // loaded one may hold any number, so neither is ever taken as a place on the staff, where pitch x 256 would
    // run into the bits that name another staff.
    bool found = false;
    for (int slot = 0; m_pVerticalEvent && slot < CVerticalEventChunk::kNumSlots; ++slot) {
        const CDurationChunk* chunk = m_pVerticalEvent->GetStem(slot);
        if (!chunk || chunk->GetTag() != CStemChunk::kTag)
            continue;
        const auto* stem = static_cast<const CStemChunk*>(chunk);
        const CNoteChunk* high = stem->GetTopArpeggioNote();
        const CNoteChunk* low = stem->GetBottomArpeggioNote();
        // A stem that offers no note at either end adds nothing to the range.
        if (!high || !low)
            continue;
        // The first stem sets both ends, so whatever the caller passed in has no influence; later
        // ones only widen the range. Stems reaching from 2 to 4 and from 6 to 9 give bottom 2 and
        // top 9.
        top = found ? std::max(top, high->GetPitch()) : high->GetPitch();
        bottom = found ? std::min(bottom, low->GetPitch()) : low->GetPitch();
        found = true;
    }
    // Without a note to cover, the sign spans the whole staff, so it keeps a height and can still
    // be seen and picked.
    if (!found) {
        top = kTopLine;
        bottom = kBottomLine;
    }
}

void CArpeggioChunk::CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int x, int lineDistance,
                                              std::list<int>& indexes, int) {
    if (!pool)
        return;
    const int w = lineDistance * 9 / 8;
    // Both directions are asked, so all members of a chain get the same offset. With a line
    // distance of 8, w is 9; a left offset of 6 then gives 54 / 4 = 13, and the rectangle runs
    // from x - 22 to x - 13.
    const int offset = w * GetLeftOffsetFromVe(true, true) / 4;
    int top = 0, bottom = 0;
    GetDrawnPitches(top, bottom);
    const int index = pool->Take();
    // The heights reach one staff position beyond the outer notes. Draw takes the ends of the sign
    // from these rectangles, so the order and margin used here have to fit what it reads.
    pool->GetAt(index)->Set(this, x - w - offset, bottom * 256 - 256, x - offset, top * 256 + 256, x - offset);
    indexes.push_back(index);
}

void CArpeggioChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool fromChain) {
    if (!dc)
        return;
    // A member with a lower neighbour draws nothing itself. Called with fromChain it hands the
    // request down until the lowest member is reached; otherwise it leaves the sign to that
    // member's own call.
    if (m_pLower) {
        if (fromChain)
            if (CStaffRect* lowerRect = m_pLower->GetSingleStaffRect())
                m_pLower->Draw(dc, lowerRect, flags, true);
        return;
    }
    CStaffRect* own = rect ? rect : GetSingleStaffRect();
    CArpeggioChunk* top = GetTopArpeggio();
    // The upper end comes from the top member's rectangle and the lower end from this one, so the
    // members between them are not needed. If either rectangle is missing, nothing is drawn.
    CStaffRect* topRect = top == this ? own : top->GetSingleStaffRect();
    if (!own || !topRect)
        return;
    dc->SetDefaultColor(m_pUpper ? flags | 8 : flags, -1, 0);
    dc->DrawArpeggio(own->GetRect().left, topRect->GetStaff(), topRect->GetRect().bottom, own->GetStaff(),
                     own->GetRect().top, m_eType == atDownward);
    dc->RestoreColor(1);
}

void CArpeggioChunk::CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes,
                                           CStaffRect* rect) {
    if (!pool || !rect)
        return;
    const int x = (rect->GetRect().left + rect->GetRect().right) / 2;
    auto add = [&](int y, int move) {
        const int index = pool->Take();
        pool->GetAt(index)->Set(x, y, static_cast<ESMoveType>(move), this, move);
        indexes.push_back(index);
    };
    // The handles sit at the ends of the sign as drawn.
    int top = 0, bottom = 0;
    GetDrawnPitches(top, bottom);
    // Handles belong to the ends of the chain: a single arpeggio gets both, the top member only
    // the upper one, the lowest only the lower one, and those between get none.
    if (!m_pUpper)
        add(top * 256, kTopHandle);
    if (!m_pLower)
        add(bottom * 256, kBottomHandle);
}

bool CArpeggioChunk::RealizeMoveTo(CEditShapePoint* handle, int, int y, CScoreOperator* op) {
    if (!handle)
        return false;
    // Turns the height into a staff position. The dragged end wins and pushes the other along if
    // it passes it: with top 40 and bottom 30, dragging the bottom to 11600 gives 45, and both
    // ends become 45.
    const int p = y / 256;
    if (handle->GetMoveType() == kBottomHandle)
        SetPitches(op, std::max(m_nTopPitch, p), p);
    else if (handle->GetMoveType() == kTopHandle)
        SetPitches(op, p, std::min(m_nBottomPitch, p));
    else
        return false;
    return true;
}

bool CArpeggioChunk::IsOperationRealizable(CStaffRect*, unsigned modeBits, int command, int extra) {
    if (extra & 0x1)
        return true;
    // Deleting takes command 0 or the arpeggio's own command, while the selecting modes take any
    // command. Insert mode answers only together with the hidden symbols mode and command 0.
    if ((modeBits & kDeleteMode) && (command == 0 || command == kCommand))
        return true;
    if (modeBits & (kArrowMode | kSelectMode))
        return true;
    return (modeBits & kInsertMode) && (modeBits & kHiddenSymbolsMode) && command == 0;
}

bool CArpeggioChunk::Remove(CScoreOperator* op, CStaffRect*) {
    if (!op)
        return false;
    op->BeginOperation(IDS_DELETE_ARPEGGIO);
    // The current pitches and duration are recorded as changes to themselves, so that undo can
    // give them back to the arpeggio it restores.
    if (CScoreOperator::IsRecording(op)) {
        op->ExecuteAtom(new COpArpeggioChangePitches(this, m_nTopPitch, m_nBottomPitch));
        op->ExecuteAtom(new COpArpeggioProperty(this, m_nDuration));
    }
    // The link is cut before the neighbour is removed; otherwise the neighbour would find this
    // arpeggio on its other side and the two would call each other without end. The neighbour's
    // step runs inside this one, so the operator's begin and finish calls nest.
    if (CArpeggioChunk* upper = m_pUpper) {
        DisconnectFrom(op, upper);
        upper->Remove(op, nullptr);
    }
    if (CArpeggioChunk* lower = m_pLower) {
        DisconnectFrom(op, lower);
        lower->Remove(op, nullptr);
    }
    // The own deletion comes last, because the steps above still use this object and its links.
    RecordOrApply<COpArpeggioDel>(op, this);
    op->FinishOperation();
    return true;
}

// The question travels outwards only: the upper neighbour asks further up and the lower one
// further down, so it does not come back.
bool CArpeggioChunk::CanBeMovedTo(int pos, bool up, bool down) {
    if (up && m_pUpper && !m_pUpper->CanBeMovedTo(pos, true, false))
        return false;
    if (down && m_pLower && !m_pLower->CanBeMovedTo(pos, false, true))
        return false;
    // With both flags set only the rest of the chain is asked. The own event has no part in the
    // answer, so the caller has to check that one itself.
    if (up && down)
        return true;
    return m_pVerticalEvent && m_pVerticalEvent->CanBeMovedTo_NoArpaggioCheck(pos, nullptr);
}

// Moves the neighbours outwards first, then the own event, whichever flags are set. The result
// speaks for the own event alone, so whether the whole chain can move has to be asked beforehand
// with CanBeMovedTo.
bool CArpeggioChunk::MoveTo(CScoreOperator* op, int pos, bool up, bool down) {
    if (up && m_pUpper)
        m_pUpper->MoveTo(op, pos, true, false);
    if (down && m_pLower)
        m_pLower->MoveTo(op, pos, false, true);
    return m_pVerticalEvent && m_pVerticalEvent->MoveTo_NoArpeggioMove(op, pos);
}

} // namespace nv
