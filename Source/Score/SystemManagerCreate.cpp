// How bars and staff rows enter and leave a part: a new part's first row and bar, the raw insertions and removals
// that keep every bar's measures, the shared barlines, the indexes and the bar numbers consistent, the undoable
// forms built on them, the marking of content to copy and the repair of time-signature runs.
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Score2Midi.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/StructureAtoms.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/LongChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "base/logging.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace nv {

namespace {

// Favourite width of the first bar of a part made with fresh ids.
constexpr int kNewPartBarWidth = 100;

// How many CDeferredPlaces exist, and the parts whose lists have empty places meanwhile (each once). The model
// is edited on one thread; each thread that edits one keeps its own.
thread_local int g_nDeferredPlaceScopes = 0;
thread_local std::vector<CSystemManager*> g_PartsWithDeferredPlaces;
// The fewest empty places a run opened for insertions has; it also grows with the part, so that bars inserted
// one after another reopen it only a few times however long the part is.
constexpr size_t kMinOpenPlaces = 16;

// Inserts before position, or appends when position is not below the size; answers where the object went.
template <class List, class T> size_t InsertAt(List& list, T* object, size_t position) {
    if (position >= list.size()) {
        list.push_back(object);
        return list.size() - 1;
    }
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(position), object);
    return position;
}

// Drops every empty slot of the row: taking one out without keeping it drops all the others with it. The row's
// first empty slot is usually that of the part's first empty place.
void DropEmptySlots(CStaff& staff, size_t firstEmptyPlace) {
    const int count = staff.GetNumOfMeasures();
    const int hint = static_cast<int>(std::min(firstEmptyPlace, static_cast<size_t>(count)));
    for (int pass = 0; pass < 2; ++pass) {
        const int begin = pass == 0 ? hint : 0;
        const int end = pass == 0 ? count : hint;
        for (int slot = begin; slot < end; ++slot) {
            if (!staff.GetMeasureRef(slot)) {
                staff.RemoveMeasureAtPos(static_cast<unsigned long>(slot), false);
                return;
            }
        }
    }
}

// The spanning symbol that a piece or an end in a measure belongs to; null for every other symbol.
CLongChunkData* SpanningSymbolOf(const CMeasureChunk* chunk) {
    if (const auto* piece = dynamic_cast<const CLongChunk*>(chunk))
        return piece->GetLongChunkData();
    if (const auto* end = dynamic_cast<const CLongChunkEnd*>(chunk))
        return end->GetData();
    return nullptr;
}

// The row's spanning symbols that reach into the measures on both sides of a new bar at index recompute where
// their pieces lie. A symbol that lies wholly before or after the new bar keeps its geometry, so only these are
// asked: on a long row, asking every symbol made each inserted bar cost as much as the row is long.
void RecalculateLongSymbolsAcross(CStaff* staff, size_t index) {
    const CMeasure* before = index > 0 ? staff->GetMeasureRef(static_cast<int>(index) - 1) : nullptr;
    const CMeasure* after = staff->GetMeasureRef(static_cast<int>(index) + 1);
    if (!before || !after)
        return;
    std::unordered_set<CLongChunkData*> reaching;
    for (const CMeasureChunk* chunk : before->GetChunks())
        if (CLongChunkData* data = SpanningSymbolOf(chunk))
            reaching.insert(data);
    std::vector<CLongChunkData*> crossing;
    for (const CMeasureChunk* chunk : after->GetChunks()) {
        CLongChunkData* data = SpanningSymbolOf(chunk);
        if (data && data->GetStaff() == staff && reaching.erase(data) != 0)
            crossing.push_back(data);
    }
    for (CLongChunkData* data : crossing)
        data->RecalculateSelf();
}

} // namespace

// --- A new part ---

void CSystemManager::CreateSystemManager(CPart* part) {
    m_pPart = part;
    InsertNewStaff(m_IDGen.GetNewID(), stNormal, 0);
    InsertNewSystem(0, kNewPartBarWidth, btSingle);
    RenumberBarlines();
    for (CStaff* staff : m_Staffs)
        if (staff)
            staff->RecalculateClefInfo();
}

void CSystemManager::CreateSystemManager(CPart* part, unsigned staffId, unsigned barId, unsigned measureId,
                                         unsigned beginBarlineId, unsigned endBarlineId) {
    m_pPart = part;
    InsertNewStaff(staffId, stNormal, 0);
    CreateFirstSystem(barId, measureId, beginBarlineId, endBarlineId);
    RenumberBarlines();
    for (CStaff* staff : m_Staffs)
        if (staff)
            staff->RecalculateClefInfo();
}

CSystem* CSystemManager::CreateFirstSystem(unsigned barId, unsigned measureId, unsigned beginBarlineId,
                                           unsigned endBarlineId) {
    // The bar's single measure goes into the first row at bar 0 and both barlines are its own: that is only a
    // sound part when the bar is the first one and there is a row to take the measure.
    if (!m_Systems.empty() || m_Staffs.empty() || !m_Staffs.front()) {
        LOG(WARNING) << "a first bar can't be made in a part with " << m_Systems.size() << " bars and "
                     << m_Staffs.size() << " rows";
        return nullptr;
    }
    auto* bar = new CSystem(barId, 0, nullptr, -1);
    m_Systems.push_back(bar);
    IndexSystemID(bar);
    bar->CreateBasicSystem(this, m_Staffs, measureId, CSystem::kDefaultWidth);
    (new CBarlineChunk(beginBarlineId, m_pPart, btSingle))->InsertSelfToSystem(bar, true);
    (new CBarlineChunk(endBarlineId, m_pPart, btSingle))->InsertSelfToSystem(bar, false);
    RenumberBarlines();
    return bar;
}

// --- Raw insertion ---

CStaff* CSystemManager::InsertNewStaff(unsigned id, STAFF_TYPE type, size_t position) {
    if (id == 0)
        id = m_IDGen.GetNewID();
    auto* staff = new CStaff(id);
    const size_t at = InsertAt(m_Staffs, staff, position);
    staff->CreateStaff(this, static_cast<unsigned>(at), GetNumOfSystems());
    staff->SetStaffType(type);
    RenumberStaffs();
    for (CSystem* bar : m_Systems)
        if (bar)
            bar->ReasignMeasuresToStaffs(m_Staffs);
    // An ordinary row sounds: it gets its track (ossia rows are not played).
    if (CMidiPart* midi = m_pPart ? m_pPart->GetCorrespondingMidiPart() : nullptr; midi && type == stNormal)
        CScore2Midi::ConvertStaff(staff, midi);
    return staff;
}

CSystem* CSystemManager::InsertNewSystem(size_t position, int width, BarlineType type) {
    auto* bar = new CSystem(m_IDGen.GetNewID(), 0, this, -1);
    const size_t at = InsertAt(m_Systems, bar, position);
    IndexSystemID(bar);
    bar->CreateSystem(this, m_Staffs, at, width);
    // Every bar's index is its place before anything orders bars by index (a time signature's run); only the
    // bars from the new one on have moved.
    IndexSystemsFrom(at);

    CSystem* prev = at > 0 ? m_Systems[at - 1] : nullptr;
    CSystem* next = at + 1 < m_Systems.size() ? m_Systems[at + 1] : nullptr;
    CBarlineChunk* begin = prev ? prev->GetEndBarline() : nullptr;
    if (!begin)
        begin = new CBarlineChunk(m_IDGen.GetNewID(), m_pPart, type);
    begin->InsertSelfToSystem(bar, true);
    auto* end = new CBarlineChunk(m_IDGen.GetNewID(), m_pPart, type);
    end->InsertSelfToSystem(bar, false);
    if (next)
        end->InsertSelfToSystem(next, true);

    if (prev && prev->GetTimeSignature())
        prev->GetTimeSignature()->AssociateToSystem(bar, true);
    m_bBarNumbersStale = true;
    if (CMidiPart* midi = m_pPart ? m_pPart->GetCorrespondingMidiPart() : nullptr) {
        // This bar came with its measures: they are converted with it.
        if (CMidiSystem* midiBar = CScore2Midi::ConvertSystem(bar, midi))
            for (int row = 0; row < bar->GetNumOfMeasures(); ++row)
                if (CMeasure* measure = bar->GetMeasureRef(static_cast<unsigned>(row)))
                    CScore2Midi::ConvertMeasure(measure, midiBar);
    }
    return bar;
}

CSystem* CSystemManager::InsertNewSystem(unsigned barId, unsigned barlineId, size_t position,
                                         bool keepBarlineWithNext) {
    // The barlines of the new bar come from its neighbours.
    if (m_Systems.size() == m_nOpenPlaces + m_nLeftPlaces) {
        LOG(WARNING) << "a bar can only be inserted next to another";
        return nullptr;
    }
    auto* bar = new CSystem(barId, GetNumOfStaffs(), this, -1);
    const size_t at = g_nDeferredPlaceScopes > 0 ? PlaceNewSystem(bar, position) : InsertSystemNow(bar, position);
    IndexSystemID(bar);

    // Only the run of open places can follow the new bar (places left by removals are closed before it went in).
    CSystem* prev = at > 0 ? m_Systems[at - 1] : nullptr;
    const size_t after = at + 1 + (m_nOpenPlaces > 0 && m_nOpenAt == at + 1 ? m_nOpenPlaces : 0);
    CSystem* next = after < m_Systems.size() ? m_Systems[after] : nullptr;
    auto* barline = new CBarlineChunk(barlineId, m_pPart, btSingle);
    if (prev && (!keepBarlineWithNext || !next)) {
        CBarlineChunk* old = prev->GetEndBarline();
        if (keepBarlineWithNext) {
            // The closing barline moves on to the new last bar.
            if (old)
                old->InsertSelfToSystem(bar, false);
            barline->InsertSelfToSystem(bar, true);
            barline->InsertSelfToSystem(prev, false);
        } else {
            if (old)
                old->InsertSelfToSystem(bar, true);
            barline->InsertSelfToSystem(bar, false);
            if (next)
                barline->InsertSelfToSystem(next, true);
        }
    } else {
        CBarlineChunk* old = next ? next->GetBeginBarline() : nullptr;
        if (old)
            old->InsertSelfToSystem(bar, false);
        barline->InsertSelfToSystem(bar, true);
        if (prev)
            barline->InsertSelfToSystem(prev, false);
    }

    m_bBarNumbersStale = true;
    if (prev && prev->GetTimeSignature())
        prev->GetTimeSignature()->AssociateToSystem(bar, true);
    // The measures come afterwards, each converted as it is made.
    if (CMidiPart* midi = m_pPart ? m_pPart->GetCorrespondingMidiPart() : nullptr)
        CScore2Midi::ConvertSystem(bar, midi);
    return bar;
}

// --- Removal ---

void CSystemManager::RemoveEmptyStaff(CStaff* staff) {
    const int row = FindStaffPosition(staff);
    if (row == kNotFound)
        return;
    m_Staffs[static_cast<size_t>(row)] = nullptr;
    if (CMidiTrack* track = staff->GetCorrespondingMidiTrack(); track && track->GetPart())
        track->GetPart()->RemoveTrack(track, true);
    // A measure still on the row would be left to no row once the bars follow the new row order; it goes with
    // the row instead.
    for (CSystem* bar : m_Systems) {
        if (!bar)
            continue;
        for (int m = 0; m < bar->GetNumOfMeasures(); ++m) {
            CMeasure* measure = bar->GetMeasureRef(static_cast<unsigned>(m));
            if (measure && measure->GetStaff() == staff)
                measure->RemoveSelf(nullptr);
        }
    }
    delete staff;
    m_Staffs.erase(std::remove(m_Staffs.begin(), m_Staffs.end(), nullptr), m_Staffs.end());
    RenumberStaffs();
    for (CSystem* bar : m_Systems)
        if (bar)
            bar->ReasignMeasuresToStaffs(m_Staffs);
}

void CSystemManager::RemoveEmptySystem(CSystem* bar, bool keepEndBarline, CScoreObjectList* removed) {
    const int i = FindSystemPosition(bar);
    if (i == kNotFound)
        return;
    CSystem* prev = bar->GetPrevSystem();
    CSystem* next = bar->GetNextSystem();
    if (keepEndBarline) {
        if (CBarlineChunk* begin = bar->GetBeginBarline()) {
            if (prev)
                begin->RemoveSelfFromSystem(prev, removed);
            begin->RemoveSelfFromSystem(bar, removed);
        }
        if (prev && bar->GetEndBarline())
            bar->GetEndBarline()->InsertSelfToSystem(prev, false);
        bar->ChangeBarline(false, nullptr, removed);
    } else {
        if (CBarlineChunk* end = bar->GetEndBarline()) {
            if (next)
                end->RemoveSelfFromSystem(next, removed);
            end->RemoveSelfFromSystem(bar, removed);
        }
        if (next && bar->GetBeginBarline())
            bar->GetBeginBarline()->InsertSelfToSystem(next, true);
        bar->ChangeBarline(true, nullptr, removed);
    }

    if (const auto entry = m_SystemIDs.find(bar->GetID()); entry != m_SystemIDs.end() && entry->second == bar)
        m_SystemIDs.erase(entry);
    if (CMidiSystem* midiBar = bar->GetCorrespondingMidiSystem()) {
        bar->SetCorrespondingMidiSystem(nullptr);
        if (CMidiPart* midi = midiBar->GetPart())
            midi->RemoveSystem(midiBar, true);
        delete midiBar;
    }
    m_bBarNumbersStale = true;
    if (g_nDeferredPlaceScopes > 0) {
        LeavePlaceEmpty(static_cast<size_t>(i));
        return;
    }
    m_Systems.erase(m_Systems.begin() + i);
    for (CStaff* staff : m_Staffs)
        if (staff)
            staff->RemoveMeasureAtPos(static_cast<unsigned long>(i), false);
    // A list that had empty places besides this bar's loses them all, as it always did; the count says whether
    // it may have one.
    size_t moved = static_cast<size_t>(i);
    if (m_nEmptySystems > 0) {
        const auto firstEmpty = std::find(m_Systems.begin(), m_Systems.end(), nullptr);
        moved = std::min(moved, static_cast<size_t>(firstEmpty - m_Systems.begin()));
        m_Systems.erase(std::remove(firstEmpty, m_Systems.end(), nullptr), m_Systems.end());
        m_nEmptySystems = 0;
    }
    IndexSystemsFrom(moved);
}

void CSystemManager::DeferPlaces() {
    if (!m_bPlacesDeferred) {
        m_bPlacesDeferred = true;
        g_PartsWithDeferredPlaces.push_back(this);
    }
}

void CSystemManager::LeavePlaceEmpty(size_t position) {
    // The rows' slots of the bar are empty already when its measures went first, as they must.
    m_Systems[position] = nullptr;
    ++m_nEmptySystems;
    ++m_nLeftPlaces;
    for (CStaff* staff : m_Staffs)
        if (staff)
            staff->RemoveMeasureAtPos(static_cast<unsigned long>(position), true);
    DeferPlaces();
}

size_t CSystemManager::InsertSystemNow(CSystem* bar, size_t position) {
    const size_t at = InsertAt(m_Systems, bar, position);
    for (CStaff* staff : m_Staffs)
        if (staff)
            staff->InsertMeasureAtPos(at, nullptr);
    IndexSystemsFrom(at);
    return at;
}

size_t CSystemManager::PlaceNewSystem(CSystem* bar, size_t position) {
    // Positions are counted without the places that removals left: those close first.
    if (m_nLeftPlaces > 0)
        CloseEmptyPlaces();
    // Empty places of another kind (a damaged file's, or a row of another length) are left as they were.
    const bool rowsWhole = std::all_of(m_Staffs.begin(), m_Staffs.end(), [this](const CStaff* staff) {
        return !staff || static_cast<size_t>(staff->GetNumOfMeasures()) == m_Systems.size();
    });
    if (m_nEmptySystems != m_nOpenPlaces || !rowsWhole)
        return InsertSystemNow(bar, position);
    DeferPlaces();
    const size_t count = m_Systems.size() - m_nOpenPlaces;
    position = std::min(position, count);
    if (m_nOpenPlaces == 0) {
        // A single bar goes in at once; the second one in a row opens a run of places.
        if (!m_bInsertedDeferred) {
            m_bInsertedDeferred = true;
            return InsertSystemNow(bar, position);
        }
        const size_t places = std::max(kMinOpenPlaces, count / 8);
        m_Systems.insert(m_Systems.begin() + static_cast<std::ptrdiff_t>(position), places, nullptr);
        for (CStaff* staff : m_Staffs)
            if (staff)
                staff->InsertEmptySlots(static_cast<unsigned long>(position), places);
        IndexSystemsFrom(position + places);
        m_nEmptySystems += places;
        m_nOpenPlaces = places;
    } else if (position != m_nOpenAt) {
        MoveEmptyRun(m_Systems, m_nOpenAt, m_nOpenPlaces, position,
                     [](CSystem* moved, size_t index) { moved->SetIndex(static_cast<int>(index)); });
        for (CStaff* staff : m_Staffs)
            if (staff)
                staff->MoveEmptySlots(m_nOpenAt, m_nOpenPlaces, position);
    }
    // The bar takes the run's first place; the rows' slots there are empty already.
    m_Systems[position] = bar;
    bar->SetIndex(static_cast<int>(position));
    m_nOpenAt = position + 1;
    --m_nOpenPlaces;
    --m_nEmptySystems;
    return position;
}

void CSystemManager::CloseEmptyPlaces() {
    m_nLeftPlaces = 0;
    m_nOpenPlaces = 0;
    m_bInsertedDeferred = false;
    if (m_nEmptySystems == 0)
        return;
    const auto firstEmpty = std::find(m_Systems.begin(), m_Systems.end(), nullptr);
    const auto from = static_cast<size_t>(firstEmpty - m_Systems.begin());
    m_Systems.erase(std::remove(firstEmpty, m_Systems.end(), nullptr), m_Systems.end());
    m_nEmptySystems = 0;
    for (CStaff* staff : m_Staffs)
        if (staff)
            DropEmptySlots(*staff, from);
    IndexSystemsFrom(from);
}

CSystemManager::CDeferredPlaces::CDeferredPlaces() {
    ++g_nDeferredPlaceScopes;
}

CSystemManager::CDeferredPlaces::~CDeferredPlaces() {
    --g_nDeferredPlaceScopes;
}

void CSystemManager::CloseDeferredPlaces() {
    if (g_PartsWithDeferredPlaces.empty())
        return;
    std::vector<CSystemManager*> parts;
    parts.swap(g_PartsWithDeferredPlaces);
    for (CSystemManager* manager : parts) {
        manager->m_bPlacesDeferred = false;
        manager->CloseEmptyPlaces();
    }
}

void CSystemManager::ForgetDeferredPlaces() {
    auto& parts = g_PartsWithDeferredPlaces;
    parts.erase(std::remove(parts.begin(), parts.end(), this), parts.end());
    m_bPlacesDeferred = false;
}

// --- Undoable insertion ---

CSystem* CSystemManager::InsertNewSystem(CScoreOperator* op, size_t position, bool keepBarlineWithNext) {
    const unsigned barId = m_IDGen.GetNewID();
    const unsigned barlineId = m_IDGen.GetNewID();
    // The atom keeps the index as an int; any index past the end appends.
    const int index = static_cast<int>(std::min<size_t>(position, kNotFound));
    RecordOrApply<COpSystemIns>(op, m_pPart, barId, barlineId, index, keepBarlineWithNext);
    CSystem* bar = FindSystemByID(barId);
    if (!bar)
        return nullptr;
    for (CStaff* staff : m_Staffs) {
        if (!staff)
            continue;
        const unsigned measureId = m_IDGen.GetNewID();
        RecordOrApply<COpMeasureCreate>(op, staff, bar, measureId);
        RecalculateLongSymbolsAcross(staff, static_cast<size_t>(bar->GetIndex()));
    }
    return bar;
}

CStaff* CSystemManager::InsertNewStaff(CScoreOperator* op, STAFF_TYPE type, size_t position) {
    if (!op)
        return nullptr;
    const unsigned id = m_IDGen.GetNewID();
    position = std::min(position, m_Staffs.size());
    op->ExecuteAtom(new COpStaffIns(m_pPart, static_cast<int>(position), id, type));
    CStaff* staff = FindStaffByID(id);
    if (!staff)
        return nullptr;
    InsertNewMeasuresToStaff(position, op, &m_IDGen);
    return staff;
}

void CSystemManager::InsertNewMeasuresToStaff(size_t row, CScoreOperator* op, CScoreIdGenerator* generator) {
    CStaff* staff = row < m_Staffs.size() ? m_Staffs[row] : nullptr;
    if (!staff)
        return;
    CScoreIdGenerator& ids = generator ? *generator : m_IDGen;
    for (CSystem* bar : m_Systems) {
        if (!bar || bar->GetMeasureRef(static_cast<unsigned>(row)))
            continue;
        const unsigned measureId = ids.GetNewID();
        RecordOrApply<COpMeasureCreate>(op, staff, bar, measureId);
    }
}

CMeasure* CSystemManager::InsertNewMeasure(size_t bar, size_t row, CScoreOperator* op, CScoreIdGenerator* generator) {
    CSystem* target = GetSystemRef(bar);
    CStaff* staff = row < m_Staffs.size() ? m_Staffs[row] : nullptr;
    if (!op || !target || !staff)
        return nullptr;
    const unsigned measureId = (generator ? *generator : m_IDGen).GetNewID();
    op->ExecuteAtom(new COpMeasureCreate(staff, target, measureId));
    return FindMeasureByID(measureId);
}

// --- Marks and time signatures ---

void CSystemManager::ToCopy(bool on) {
    for (CSystem* bar : m_Systems)
        if (bar)
            bar->ToCopy(on);
    for (CStaff* staff : m_Staffs)
        if (staff)
            staff->ToCopy(on);
}

bool CSystemManager::SelectedToCopy() {
    // Every bar and row is asked, so that each marks its own content.
    bool selected = false;
    for (CSystem* bar : m_Systems)
        if (bar && bar->SelectedToCopy())
            selected = true;
    for (CStaff* staff : m_Staffs)
        if (staff && staff->SelectedToCopy())
            selected = true;
    return selected;
}

void CSystemManager::CheckTimeSignatures() {
    CTimeSignatureChunk* last = nullptr;
    for (CSystem* bar : m_Systems) {
        if (!bar)
            continue;
        if (CTimeSignatureChunk* own = bar->GetTimeSignature())
            last = own;
        else if (last)
            last->AssociateToSystem(bar, true);
    }
}

} // namespace nv
