#include "Source/Score/Measure.h"

#include "Source/IO/ENFRecordTags.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Operations/MeasureAtoms.h"
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/MidiChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <list>

namespace nv {

namespace {

bool HasTag(const CMeasureChunk* chunk, unsigned tag) {
    return tag == 0 || chunk->GetTag() == tag;
}

// The order of the list (SortMeasureChunksHelper), local to this file so that the sort's walks compare in line:
// while a bar is spaced they pass every symbol of a measure at each move.
bool ChunkStandsBefore(const CMeasureChunk* a, const CMeasureChunk* b) {
    return a->GetLogicalPos() < b->GetLogicalPos();
}

// When the list is in order but for the one chunk at stray, moves that chunk to the place a stable sort gives
// it and returns true: after the chunks at its position that stood before it, before those that stood after it.
// Returns false, leaving the list as it is, when the other chunks are out of order too. The chunks before stray
// are known to be in order (they come before the first step down). crossedWatched tells whether the chunk is one
// that watched picks out and passed another such: only then do the watched chunks change places.
bool PlaceStrayChunk(std::list<CMeasureChunk*>& chunks, std::list<CMeasureChunk*>::iterator stray,
                     bool (*watched)(const CMeasureChunk*), bool* crossedWatched) {
    const CMeasureChunk* previous = stray == chunks.begin() ? nullptr : *std::prev(stray);
    for (auto it = std::next(stray); it != chunks.end(); ++it) {
        if (previous && ChunkStandsBefore(*it, previous))
            return false;
        previous = *it;
    }
    // Over the other chunks in order, "goes before the stray one" holds up to one place and fails from there on:
    // the place is found walking from where the chunk stands, across the chunks it passes.
    const CMeasureChunk* moved = *stray;
    const bool watchMoved = watched && watched(moved);
    bool crossed = false;
    auto place = std::next(stray);
    if (stray != chunks.begin() && ChunkStandsBefore(moved, *std::prev(stray))) {
        place = stray;
        do {
            --place;
            crossed = crossed || (watchMoved && watched(*place));
        } while (place != chunks.begin() && ChunkStandsBefore(moved, *std::prev(place)));
    } else {
        for (; place != chunks.end() && ChunkStandsBefore(*place, moved); ++place)
            crossed = crossed || (watchMoved && watched(*place));
    }
    if (crossedWatched)
        *crossedWatched = crossed;
    chunks.splice(place, chunks, stray);
    return true;
}

} // namespace

CMeasureChunksStorageType::~CMeasureChunksStorageType() {
    RemoveAll();
}

void CMeasureChunksStorageType::RemoveAll() {
    // Emptied before the deletes, so that nothing a destructor reaches sees a chunk that is going.
    std::list<CMeasureChunk*> chunks;
    chunks.swap(*this);
    for (CMeasureChunk* chunk : chunks)
        delete chunk;
}

void CMeasureChunksStorageType::SortChunks() {
    SortChunks(nullptr);
}

bool CMeasureChunksStorageType::SortChunks(bool (*watched)(const CMeasureChunk*)) {
    // Symbols mostly come in order already (a file lists them so): a stable sort would leave such a list as it is,
    // and one look spares relinking every node of every measure while a score opens.
    const auto descent = std::is_sorted_until(
        begin(), end(), [](const CMeasureChunk* a, const CMeasureChunk* b) { return ChunkStandsBefore(a, b); });
    if (descent == end())
        return false;
    // A move shifts one chunk: on one side or the other of the first step down. Placing it alone gives what the
    // stable sort gives, without relinking the whole list after every move while a bar is spaced.
    bool crossed = false;
    if (PlaceStrayChunk(*this, std::prev(descent), watched, &crossed) ||
        PlaceStrayChunk(*this, descent, watched, &crossed))
        return crossed;
    std::vector<const CMeasureChunk*> before;
    if (watched)
        std::copy_if(begin(), end(), std::back_inserter(before), watched);
    // std::list::sort is stable.
    sort(SortMeasureChunksHelper);
    if (!watched)
        return false;
    std::vector<const CMeasureChunk*> after;
    std::copy_if(begin(), end(), std::back_inserter(after), watched);
    return before != after;
}

bool SortMeasureChunksHelper(const CMeasureChunk* a, const CMeasureChunk* b) {
    return ChunkStandsBefore(a, b);
}

CMeasure::CMeasure(unsigned id) : CScoreObject(kTag, id) {}

CMeasure::~CMeasure() {
    // The symbols go first: a clef or dynamic mark among them clears this measure's links to it as it goes.
    m_Chunks.RemoveAll();
    SetBeginingClefDirect(nullptr);
    SetEndingClefDirect(nullptr);
    SetBeginingDynamics(nullptr);
    SetEndingDynamics(nullptr);
    if (m_pKeySignature)
        m_pKeySignature->DeassociateFromMeasure(this, true, nullptr);
}

void CMeasure::CreateMeasure(CSystem* bar, bool visible) {
    m_pSystem = bar;
    m_bVisible = visible;
}

void CMeasure::CreateMeasure(CSystem* bar, CStaff* staff) {
    m_pSystem = bar;
    m_pStaff = staff;
    if (bar && staff) {
        if (staff->GetIndex() >= 0)
            bar->SetMeasure(static_cast<size_t>(staff->GetIndex()), this);
        if (bar->GetIndex() >= 0)
            staff->SetMeasure(static_cast<unsigned long>(bar->GetIndex()), this);
    }
    m_bVisible = false;
    // A new measure continues the key and the clef of the row's measure before it.
    if (const CMeasure* prev = GetPrevMeasure()) {
        if (prev->m_pKeySignature)
            prev->m_pKeySignature->AssociateToMeasure(this);
        // The clef in force where the previous measure ends, which a clef change inside it makes another one
        // than the clef it began with.
        SetBeginingClefDirect(prev->m_pEndingClef);
        SetEndingClefDirect(prev->m_pEndingClef);
    }
}

CScore* CMeasure::GetScore() const {
    return m_pSystem ? m_pSystem->GetScore() : nullptr;
}

CSystemManager* CMeasure::GetSystemManager() const {
    return m_pSystem ? m_pSystem->GetSystemManager() : nullptr;
}

IPropertiesOwner* CMeasure::GetDocProperties() const {
    return m_pSystem ? m_pSystem->GetDocProperties() : nullptr;
}

CTimeSignatureChunk* CMeasure::GetTimeSignature() const {
    return m_pSystem ? m_pSystem->GetTimeSignature() : nullptr;
}

CBarlineChunk* CMeasure::GetBarline(bool begin) const {
    if (!m_pSystem)
        return nullptr;
    return begin ? m_pSystem->GetBeginBarline() : m_pSystem->GetEndBarline();
}

void CMeasure::SetBeginingClefDirect(CClefChunk* clef) {
    if (m_pBeginingClef)
        m_pBeginingClef->RemoveMeasureReference(this, false);
    m_pBeginingClef = clef;
    if (clef)
        clef->AddReferencedMeasure(this, false);
}

void CMeasure::SetEndingClefDirect(CClefChunk* clef) {
    if (m_pEndingClef)
        m_pEndingClef->RemoveMeasureReference(this, true);
    m_pEndingClef = clef;
    if (clef)
        clef->AddReferencedMeasure(this, true);
}

void CMeasure::SetKeySignatureDirect(CKeySignatureChunk* key) {
    // Detaching clears the field through this setter (with null), so the old key lets go exactly once.
    if (key && m_pKeySignature && m_pKeySignature != key)
        m_pKeySignature->DeassociateFromMeasure(this, true, nullptr);
    m_pKeySignature = key;
}

namespace {

// The measure's row: its staff's index, or where its bar holds it; -1 when neither is known.
int RowIndex(const CMeasure& measure) {
    if (measure.GetStaff())
        return measure.GetStaff()->GetIndex();
    if (measure.GetSystem())
        return static_cast<int>(measure.GetSystem()->FindMeasure(&measure));
    return -1;
}

} // namespace

CMeasure* CMeasure::GetNextMeasure() {
    return const_cast<CMeasure*>(static_cast<const CMeasure*>(this)->GetNextMeasure());
}

const CMeasure* CMeasure::GetNextMeasure() const {
    const int row = RowIndex(*this);
    const CSystem* next = m_pSystem && row >= 0 ? m_pSystem->GetNextSystem() : nullptr;
    return next ? next->GetMeasureRef(static_cast<unsigned>(row)) : nullptr;
}

CMeasure* CMeasure::GetPrevMeasure() {
    return const_cast<CMeasure*>(static_cast<const CMeasure*>(this)->GetPrevMeasure());
}

const CMeasure* CMeasure::GetPrevMeasure() const {
    const int row = RowIndex(*this);
    const CSystem* prev = m_pSystem && row >= 0 ? m_pSystem->GetPrevSystem() : nullptr;
    return prev ? prev->GetMeasureRef(static_cast<unsigned>(row)) : nullptr;
}

CMeasure* CMeasure::GetUpMeasure(bool skipHidden) {
    return m_pSystem ? m_pSystem->GetUpMeasure(this, skipHidden) : nullptr;
}

CMeasure* CMeasure::GetDownMeasure(bool skipHidden) {
    return m_pSystem ? m_pSystem->GetDownMeasure(this, skipHidden) : nullptr;
}

int CMeasure::GetInternalNumber() const {
    if (m_pStaff)
        return m_pStaff->FindMeasure(this);
    return RowIndex(*this);
}

bool CMeasure::IsOssia() const {
    return m_pStaff && m_pStaff->GetStaffType() != stNormal;
}

int CMeasure::GetTopOssiasCount() const {
    return m_pStaff ? m_pStaff->GetTopOssiasCount() : 0;
}

int CMeasure::GetBottomOssiasCount() const {
    return m_pStaff ? m_pStaff->GetBottomOssiasCount() : 0;
}

namespace {

// The measure of row at the bar index that measure has in its own row.
CMeasure* MeasureOfRowAtSameBar(const CMeasure& measure, const CStaff* row) {
    const CStaff* own = measure.GetStaff();
    if (!own || !row)
        return nullptr;
    const int index = own->FindMeasure(&measure);
    return index >= 0 ? row->GetMeasureRef(index) : nullptr;
}

} // namespace

CMeasure* CMeasure::GetTopOssia(int i) const {
    return m_pStaff ? MeasureOfRowAtSameBar(*this, m_pStaff->GetTopOssia(i)) : nullptr;
}

CMeasure* CMeasure::GetBottomOssia(int i) const {
    return m_pStaff ? MeasureOfRowAtSameBar(*this, m_pStaff->GetBottomOssia(i)) : nullptr;
}

CMeasure* CMeasure::GetCreateTopOssia(CScoreOperator* op, int i) {
    return m_pStaff ? MeasureOfRowAtSameBar(*this, m_pStaff->GetCreateTopOssia(op, i, nullptr)) : nullptr;
}

CMeasure* CMeasure::GetCreateBottomOssia(CScoreOperator* op, int i) {
    return m_pStaff ? MeasureOfRowAtSameBar(*this, m_pStaff->GetCreateBottomOssia(op, i, nullptr)) : nullptr;
}

void CMeasure::SetRepeatLastMeasure(CScoreOperator* op, bool repeat) {
    RecordOrApply<COpMeasureMakeRepeatLast>(op, this, repeat);
}

bool CMeasure::InsertChunk(CMeasureChunk* chunk) {
    if (!chunk)
        return false;
    // Accepted: the chunk has called back and been placed.
    if (chunk->InsertSelfToMeasure(this))
        return true;
    if (std::find(m_Chunks.begin(), m_Chunks.end(), chunk) != m_Chunks.end())
        return true;
    // After the last chunk at or before its position: the sorted list stays sorted, and a chunk that joins
    // others at one position comes after them (as appending and a stable sort would place it).
    auto it = m_Chunks.end();
    while (it != m_Chunks.begin() && (*std::prev(it))->GetLogicalPos() > chunk->GetLogicalPos())
        --it;
    m_Chunks.insert(it, chunk);
    return true;
}

bool CMeasure::RemoveChunk(CMeasureChunk* chunk, bool destroy, CScoreObjectList* released) {
    if (!chunk)
        return false;
    if (chunk->RemoveSelfFromMeasure(this, destroy, released))
        return true;
    const auto it = std::find(m_Chunks.begin(), m_Chunks.end(), chunk);
    // Only what the list holds is the measure's to release or delete.
    if (it == m_Chunks.end())
        return false;
    m_Chunks.erase(it);
    if (released)
        released->push_back(chunk);
    if (destroy)
        delete chunk;
    return true;
}

CMeasureChunk* CMeasure::GetFirstChunk(unsigned tag) const {
    for (CMeasureChunk* chunk : m_Chunks)
        if (HasTag(chunk, tag))
            return chunk;
    return nullptr;
}

CMeasureChunk* CMeasure::GetLastChunk(unsigned tag) const {
    for (auto it = m_Chunks.rbegin(); it != m_Chunks.rend(); ++it)
        if (HasTag(*it, tag))
            return *it;
    return nullptr;
}

CMeasureChunk* CMeasure::GetNextChunk(const CMeasureChunk* chunk, unsigned tag) const {
    auto it = m_Chunks.begin();
    if (chunk) {
        it = std::find(m_Chunks.begin(), m_Chunks.end(), chunk);
        if (it == m_Chunks.end())
            return nullptr;
        ++it;
    }
    for (; it != m_Chunks.end(); ++it)
        if (HasTag(*it, tag))
            return *it;
    return nullptr;
}

CMidiChunk* CMeasure::GetNextMidiChunk(const CMeasureChunk* chunk, unsigned tag, int value) const {
    for (CMeasureChunk* next = GetNextChunk(chunk, tag); next; next = GetNextChunk(next, tag)) {
        auto* midi = dynamic_cast<CMidiChunk*>(next);
        if (midi && (value == -1 || midi->GetChunkSubType() == value))
            return midi;
    }
    return nullptr;
}

CMeasureChunk* CMeasure::GetPrevChunk(const CMeasureChunk* chunk, unsigned tag) const {
    auto it = m_Chunks.rbegin();
    if (chunk) {
        it = std::find(m_Chunks.rbegin(), m_Chunks.rend(), chunk);
        if (it == m_Chunks.rend())
            return nullptr;
        ++it;
    }
    for (; it != m_Chunks.rend(); ++it)
        if (HasTag(*it, tag))
            return *it;
    return nullptr;
}

CMeasureChunk* CMeasure::GetFirstSelectedChunk(unsigned tag) const {
    for (CMeasureChunk* chunk : m_Chunks)
        if (HasTag(chunk, tag) && chunk->IsSelected())
            return chunk;
    return nullptr;
}

CMeasureChunk* CMeasure::GetLastSelectedChunk(unsigned tag) const {
    for (auto it = m_Chunks.rbegin(); it != m_Chunks.rend(); ++it)
        if (HasTag(*it, tag) && (*it)->IsSelected())
            return *it;
    return nullptr;
}

CMeasureChunk* CMeasure::GetFirstNoClefChunk(unsigned tag) const {
    for (CMeasureChunk* chunk : m_Chunks)
        if (HasTag(chunk, tag) && chunk->GetTag() != CClefChunk::kTag)
            return chunk;
    return nullptr;
}

bool CMeasure::HasChunkType(unsigned tag) const {
    return std::any_of(m_Chunks.begin(), m_Chunks.end(), [tag](const CMeasureChunk* c) { return c->GetTag() == tag; });
}

CMeasureChunk* CMeasure::FindChunkByID(unsigned id) const {
    for (CMeasureChunk* chunk : m_Chunks)
        if (chunk->GetID() == id)
            return chunk;
    return nullptr;
}

int CMeasure::GetNumVEs() const {
    return static_cast<int>(std::count_if(m_Chunks.begin(), m_Chunks.end(), [](const CMeasureChunk* c) {
        return c->GetTag() == CVerticalEventChunk::kTag;
    }));
}

void CMeasure::AddVesToList(std::list<CVerticalEventChunk*>& list) const {
    for (CMeasureChunk* chunk : m_Chunks)
        if (chunk->GetTag() == CVerticalEventChunk::kTag)
            if (auto* ve = dynamic_cast<CVerticalEventChunk*>(chunk))
                list.push_back(ve);
}

bool CMeasure::IsEmpty() const {
    return std::all_of(m_Chunks.begin(), m_Chunks.end(), [](const CMeasureChunk* c) {
        return c->GetTag() == CClefChunk::kTag || c->GetTag() == kMetaEvTag || c->IsLongChunkEnd() || c->IsLongChunk();
    });
}

void CMeasure::PushSelfToEmptyPointers(CScoreObjectList* released) const {
    if (!released)
        return;
    for (CMeasureChunk* chunk : m_Chunks)
        released->push_back(chunk);
    released->push_back(const_cast<CMeasure*>(this));
}

void CMeasure::AddToList(CScoreObjectList& list) {
    for (CMeasureChunk* chunk : m_Chunks)
        chunk->AddToList(list);
    // A key signature belongs to the measure where it starts.
    if (m_pKeySignature && m_pKeySignature->IsFirst(this))
        m_pKeySignature->AddToList(list);
}

void CMeasure::RecalculateNumLyricLines() {
    int lines = 0;
    for (CMeasureChunk* chunk : m_Chunks)
        if (chunk->GetTag() == CVerticalEventChunk::kTag)
            lines = std::max(lines, static_cast<const CVerticalEventChunk*>(chunk)->GetNumLyricLines());
    m_nLyricLines = lines;
}

bool CMeasure::HasSelected(unsigned tag) const {
    for (CMeasureChunk* chunk : m_Chunks) {
        if (HasTag(chunk, tag) && chunk->IsSelected())
            return true;
        if (chunk->GetTag() == CVerticalEventChunk::kTag && chunk->HasSelected(tag))
            return true;
    }
    return m_pKeySignature && m_pKeySignature->HasSelected(0);
}

void CMeasure::ClearSelection() {
    for (CMeasureChunk* chunk : m_Chunks)
        chunk->Unselect();
    if (m_pKeySignature)
        m_pKeySignature->Unselect();
    UnselectMeasure();
}

int CMeasure::CalculateNumVEsWithSelection() const {
    return static_cast<int>(std::count_if(m_Chunks.begin(), m_Chunks.end(), [](CMeasureChunk* c) {
        return c->GetTag() == CVerticalEventChunk::kTag && c->HasSelected(0);
    }));
}

int CMeasure::GetCurrentWidth() const {
    return m_pSystem ? m_pSystem->GetCurrentWidth() : 0;
}

int CMeasure::GetFavouriteWidth() const {
    return m_pSystem ? m_pSystem->GetFavouriteWidth() : 0;
}

int CMeasure::GetFavouriteMeasureParam(measure_param param) const {
    switch (param) {
    case mpDistanceAbove:
        return m_nDistanceAbove;
    case mpDistanceBelow:
        return m_nDistanceBelow;
    case mpLineDistance:
        return m_nLineDistance;
    case mpPedalPosition:
        return static_cast<int>(m_nPedalPosition);
    case mpLineCount:
        return m_nLineCount;
    case mpLineOffset:
        return m_nLineOffset;
    case mpHiddenLines:
        return static_cast<int>(m_nHiddenLines);
    }
    return 0;
}

void CMeasure::SetFavouriteMeasureParamDirect(measure_param param, int value) {
    switch (param) {
    case mpDistanceAbove:
        m_nDistanceAbove = value;
        break;
    case mpDistanceBelow:
        m_nDistanceBelow = value;
        break;
    case mpLineDistance:
        m_nLineDistance = value;
        break;
    case mpPedalPosition:
        m_nPedalPosition = static_cast<unsigned>(value);
        break;
    case mpLineCount:
        m_nLineCount = value;
        break;
    case mpLineOffset:
        m_nLineOffset = value;
        break;
    case mpHiddenLines:
        m_nHiddenLines = static_cast<unsigned>(value);
        break;
    }
}

int CMeasure::AutoSetupNumLines(int lines) {
    m_nLineCount = lines == 2 ? 3 : lines;
    m_nHiddenLines = lines == 2 ? 2u : 0u;
    m_nLineOffset = 32773 - m_nLineCount;
    return m_nLineOffset;
}

int CMeasure::GetRealNumStaffLines() const {
    if (m_nHiddenLines == 0 || m_nLineCount <= 0)
        return m_nLineCount;
    // The count comes from files: only the mask's 32 bits can hide lines.
    const unsigned lines = m_nLineCount >= 32 ? ~0u : (1u << m_nLineCount) - 1u;
    return m_nLineCount - std::popcount(m_nHiddenLines & lines);
}

void CMeasure::RemoveChunksAndHideDirect(CScoreObjectList* released, bool hide) {
    while (!m_Chunks.empty())
        RemoveChunk(m_Chunks.front(), true, released);
    m_bRepeatLast = false;
    if (hide)
        m_bVisible = false;
}

void CMeasure::RemoveMeasure(CScoreObjectList* released) {
    // RemoveSelf clears the places in both the bar and the staff.
    RemoveSelf(released);
}

void CMeasure::RemoveSelf(CScoreObjectList* released) {
    // The MIDI measure goes with it; its bar keeps an empty slot until the bar goes too.
    if (CMidiMeasure* midi = GetCorrespondingMidiMeasure()) {
        SetCorrespondingMidiMeasure(nullptr);
        if (CMidiTrack* track = midi->GetTrack())
            track->RemoveMeasure(midi, false, true);
        else
            delete midi;
    }
    if (m_pSystem) {
        const unsigned row = m_pSystem->FindMeasure(this);
        if (row != static_cast<unsigned>(-1))
            m_pSystem->RemoveMeasureAtPos(row);
    }
    // The staff does not own its measures, but it must not keep a pointer to one that goes.
    if (m_pStaff) {
        const int index = m_pStaff->FindMeasure(this);
        if (index >= 0)
            m_pStaff->RemoveMeasureAtPos(static_cast<unsigned long>(index), true);
    }
    SetBeginingClefDirect(nullptr);
    SetEndingClefDirect(nullptr);
    if (m_pKeySignature)
        m_pKeySignature->DeassociateFromMeasure(this, true, released);
    if (released)
        released->push_back(this);
    delete this;
}

} // namespace nv

namespace nv {

void CMeasure::SetFavouriteMeasureParam(CScoreOperator* op, measure_param param, int value) {
    RecordOrApply<COpMeasureParam>(op, this, param, value);
}

void CMeasure::SetFavouriteDistances(CScoreOperator* op, int above, int below, int lineDistance) {
    SetFavouriteMeasureParam(op, mpDistanceAbove, above);
    SetFavouriteMeasureParam(op, mpDistanceBelow, below);
    SetFavouriteMeasureParam(op, mpLineDistance, lineDistance);
}

void CMeasure::Show(CScoreOperator* op, bool visible) {
    if (op)
        op->BeginOperation(IDS_SHOW_HIDE_MEASURE);
    RecordOrApply<COpHideMeasure>(op, this, !visible);
    if (op)
        op->FinishOperation();
}

} // namespace nv
