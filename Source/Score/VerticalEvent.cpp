#include "Source/Score/VerticalEvent.h"
#include "Source/Score/VisitingVe.h"

#include "Source/Score/ArpeggioChunk.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFRecordTags.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/AccelerandoChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/DynaSymbolChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/StemChunk.h"

#include <algorithm>
#include <cstdint>

namespace nv {

namespace {

bool IsSlotIndex(int slot) {
    return slot >= 0 && slot < CVerticalEventChunk::kNumSlots;
}

// The stem in an event's slot, or null (a rest, or nothing). Stems and rests are told apart by their tags, which
// their own classes give them, without a type query for each; anything else is asked its type.
CStemChunk* StemInEventSlot(CDurationChunk* chunk) {
    if (!chunk || chunk->GetTag() == CRestChunk::kTag)
        return nullptr;
    if (chunk->GetTag() == CStemChunk::kTag)
        return static_cast<CStemChunk*>(chunk);
    return dynamic_cast<CStemChunk*>(chunk);
}

// A stem's or rest's record object as a duration chunk (the same telling apart as above), else null.
CDurationChunk* DurationOfConnected(CScoreObject* object) {
    if (object->GetTag() == CStemChunk::kTag)
        return static_cast<CStemChunk*>(object);
    if (object->GetTag() == CRestChunk::kTag)
        return static_cast<CRestChunk*>(object);
    return dynamic_cast<CDurationChunk*>(object);
}

} // namespace

CVeBaseChunk::~CVeBaseChunk() {
    SetClef(nullptr);
}

CClefChunk* CVeBaseChunk::GetClef() const {
    if (m_pClef)
        return m_pClef;
    if (const CMeasure* measure = GetParentMeasure(); measure && measure->GetBeginingClef())
        return measure->GetBeginingClef();
    return &gVirtualClef;
}

void CVeBaseChunk::SetClef(CClefChunk* clef) {
    if (clef == m_pClef)
        return;
    if (m_pClef)
        m_pClef->RemoveVerticalEvent(this);
    m_pClef = clef;
    if (m_pClef)
        m_pClef->AddVerticalEvent(this);
}

void CVeBaseChunk::SetupAccidentalModifiers(CAccidentalModifiers& running) {
    m_AccidentalsBefore = running;
    m_AccidentalsAfter = running;
}

CVerticalEventChunk::CVerticalEventChunk(unsigned id) : CVeBaseChunk(id, kTag) {}

CVerticalEventChunk::~CVerticalEventChunk() {
    for (CDurationChunk*& chunk : m_apStems) {
        CDurationChunk* owned = chunk;
        chunk = nullptr;
        if (owned) {
            // Detached first, so that the chunk's destructor does not call back into this event.
            owned->m_pVerticalEvent = nullptr;
            delete owned;
        }
    }
    SetDyna(nullptr);
    // No tempo span keeps a pointer to an event that goes.
    std::vector<CTempoChunkData*> tempos;
    if (Extras* extras = m_Extras.Find())
        tempos.swap(extras->tempos);
    for (CTempoChunkData* span : tempos)
        span->ForgetVE(this);
    // The measures that hold the visiting events delete them; they only lose their host here.
    for (CVisitingVe* visiting : {m_pVisitingUp, m_pVisitingDown})
        if (visiting)
            visiting->ForgetHost();
    if (CArpeggioChunk* arpeggio = m_pArpeggio) {
        m_pArpeggio = nullptr;
        arpeggio->RemoveSelf(true);
    }
}

void CVerticalEventChunk::SetDyna(CDynaSymbolChunk* dyna) {
    if (dyna == m_pDyna)
        return;
    if (m_pDyna)
        m_pDyna->RemoveVerticalEvent(this);
    m_pDyna = dyna;
    if (m_pDyna)
        m_pDyna->AddVerticalEvent(this);
}

void CVerticalEventChunk::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CVeBaseChunk::SaveContents(saver, selectedOnly);
    WriteNumber(saver, m_eGraceType, 1);
    for (const CDurationChunk* chunk : m_apStems)
        WriteNumber(saver, chunk && (!selectedOnly || chunk->IsToCopy()) ? chunk->GetID() : 0, 4);
    WriteNumber(saver, m_pArpeggio ? m_pArpeggio->GetID() : 0, 4);
    // SetLyricLineDirect keeps the count within the byte.
    WriteNumber(saver, static_cast<uint32_t>(Lyrics().size()), 1);
    for (const CLyricSyllabe& syllable : Lyrics())
        syllable.SaveSelf(saver);
}

void CVerticalEventChunk::SaveSubChunks(CENFSaver& saver, bool selectedOnly) {
    CVeBaseChunk::SaveSubChunks(saver, selectedOnly);
    for (CDurationChunk* chunk : m_apStems)
        if (chunk && (!selectedOnly || chunk->IsToCopy()))
            chunk->Save(saver, selectedOnly);
    if (m_pArpeggio && (!selectedOnly || m_pArpeggio->IsToCopy()))
        m_pArpeggio->Save(saver, selectedOnly);
}

void CVerticalEventChunk::PrepareLoadData() {
    CVeBaseChunk::PrepareLoadData();
    GetLoadIDLists()[2].resize(kNumSlots + 1);
}

void CVerticalEventChunk::Load(CENFLoader& loader) {
    CVeBaseChunk::Load(loader);
    m_eGraceType = static_cast<GraceType>(ReadNumber(loader, 1));
    const CLoadIDList ids = GetLoadIDLists()[2];
    for (int entry = 0; entry <= kArpeggioIdEntry; ++entry)
        ids[static_cast<size_t>(entry)] = ReadNumber(loader, 4);
    const size_t lines = ReadNumber(loader, 1);
    if (lines == 0 && !m_Extras.Find())
        return;
    std::vector<CLyricSyllabe>& lyrics = m_Extras.Take().lyrics;
    lyrics.assign(lines, CLyricSyllabe());
    for (CLyricSyllabe& syllable : lyrics)
        syllable.LoadSelf(loader);
}

void CVerticalEventChunk::ConnectSelfTo(CScoreObject* object) {
    const unsigned tag = object->GetTag();
    if (tag == CArpeggioChunk::kTag) {
        // Placed once, and only when the arpeggio's own record names this event too.
        auto* arpeggio = dynamic_cast<CArpeggioChunk*>(object);
        const CLoadIDList ids = GetLoadIDLists()[2];
        if (arpeggio && !m_pArpeggio && ids.size() > static_cast<size_t>(kArpeggioIdEntry) &&
            ids[static_cast<size_t>(kArpeggioIdEntry)] == arpeggio->GetID() &&
            arpeggio->GetLoadIDLists().IdAt(0, 0) == GetID())
            m_pArpeggio = arpeggio;
        return;
    }
    if (tag != CStemChunk::kTag && tag != CRestChunk::kTag && tag != kTabulatureStemTag) {
        CVeBaseChunk::ConnectSelfTo(object);
        return;
    }
    CDurationChunk* chunk = DurationOfConnected(object);
    // A chunk is placed once, into the event that its own record names: a damaged file that names it in two
    // slots, or in two events, would otherwise have it deleted twice.
    if (!chunk || FindStem(chunk) >= 0 || chunk->m_pVerticalEvent || chunk->GetVEID_Load() != GetID())
        return;
    const CLoadIDList ids = GetLoadIDLists()[2];
    for (int slot = 0; slot < kNumSlots && static_cast<size_t>(slot) < ids.size(); ++slot) {
        if (ids[static_cast<size_t>(slot)] != chunk->GetID() || m_apStems[slot])
            continue;
        m_apStems[slot] = chunk;
        chunk->m_pVerticalEvent = this;
        chunk->m_nVoice = slot;
        return;
    }
}

bool CVerticalEventChunk::RemoveSelfIfInvalid(CScoreObjectList* removed) {
    CMeasure* measure = GetParentMeasure();
    const bool held = measure && std::find(measure->GetChunks().begin(), measure->GetChunks().end(),
                                           static_cast<CMeasureChunk*>(this)) != measure->GetChunks().end();
    if (held && HasStems())
        return false;
    // The arpeggio is an object of the same load that the loader may still visit: it is let go, and removes
    // itself as one without an event does.
    if (CArpeggioChunk* arpeggio = m_pArpeggio) {
        m_pArpeggio = nullptr;
        arpeggio->RemoveSelf(false);
    }
    if (held) {
        RemoveSelfFromMeasure(measure, true, removed);
        return true;
    }
    // No measure took the event, so nothing owns it. Its chunks are let go rather than deleted: they are objects
    // of the same load, which the loader may still visit, and each detached one clears itself up in turn.
    for (CDurationChunk*& chunk : m_apStems) {
        if (chunk)
            chunk->m_pVerticalEvent = nullptr;
        chunk = nullptr;
    }
    if (removed)
        removed->push_back(this);
    delete this;
    return true;
}

void CVerticalEventChunk::AddToList(CScoreObjectList& list) {
    for (CDurationChunk* chunk : m_apStems)
        if (chunk)
            chunk->AddToList(list);
    if (m_pArpeggio)
        m_pArpeggio->AddToList(list);
    CVeBaseChunk::AddToList(list);
}

CChunk* CVerticalEventChunk::FindSubChunkByID(unsigned id) {
    for (CDurationChunk* chunk : m_apStems)
        if (chunk && chunk->GetID() == id)
            return chunk;
    return m_pArpeggio && m_pArpeggio->GetID() == id ? m_pArpeggio : nullptr;
}

void CVerticalEventChunk::Draw(CScoreDC* dc, CStaffRect*, unsigned flags, bool draw) {
    if (!draw)
        return;
    const unsigned chunkFlags = (flags & 2) ? flags | 4 : flags;
    for (CDurationChunk* chunk : m_apStems)
        if (chunk)
            chunk->Draw(dc, nullptr, chunkFlags, true);
}

int CVerticalEventChunk::GetMainCommand(CStaffRect*) {
    return 0;
}

bool CVerticalEventChunk::InsertSelfToMeasure(CMeasure* measure) {
    if (!CVeBaseChunk::InsertSelfToMeasure(measure))
        return false;
    // The measure's lyric lines are as many as its event with the most lines has.
    if (!Lyrics().empty())
        measure->TakeNumLyricLines(GetNumLyricLines());
    return true;
}

void CVerticalEventChunk::OnFinishLoading() {
    CVeBaseChunk::OnFinishLoading();
    if (!Lyrics().empty() && GetParentMeasure())
        GetParentMeasure()->TakeNumLyricLines(GetNumLyricLines());
}

bool CVerticalEventChunk::RemoveSelfFromMeasure(CMeasure* measure, bool destroy, CScoreObjectList* removed) {
    if (!measure || measure != GetParentMeasure())
        return false;
    // The notes go with their chunks: whoever walks the list must learn of every object that may be deleted.
    if (removed)
        for (CDurationChunk* chunk : m_apStems) {
            removed->push_back(chunk);
            if (chunk)
                for (CNoteBaseChunk* note = chunk->GetFirstNote(); note; note = chunk->GetNextNote(note))
                    removed->push_back(note);
        }
    RemoveVisitingVEs();
    // Taking the event out may delete it: what the measure's lyric count needs is read first.
    const bool hadLyrics = !Lyrics().empty();
    const bool left = CVeBaseChunk::RemoveSelfFromMeasure(measure, destroy, removed);
    if (left && hadLyrics)
        measure->RecalculateNumLyricLines();
    return left;
}

bool CVerticalEventChunk::InsertStem(CDurationChunk* chunk, int& slot) {
    if (!chunk)
        return false;
    if (chunk->m_pVerticalEvent != this) {
        // The chunk asks for the slot of its voice and sets its parent; the slot it got is written back.
        if (!chunk->InsertSelfToVE(this))
            return false;
        slot = chunk->GetVoice();
        return true;
    }
    if (FindStem(chunk) >= 0)
        return false;
    if (slot == -1) {
        slot = FindFreeVoice();
        if (slot == -1)
            return false;
    }
    if (!IsSlotIndex(slot) || m_apStems[slot])
        return false;
    m_apStems[slot] = chunk;
    ManageStemPositions();
    return true;
}

int CVerticalEventChunk::FindStem(const CDurationChunk* chunk) const {
    if (!chunk)
        return -1;
    for (int slot = 0; slot < kNumSlots; ++slot)
        if (m_apStems[slot] == chunk)
            return slot;
    return -1;
}

void CVerticalEventChunk::RemoveStem(CDurationChunk* chunk) {
    const int slot = FindStem(chunk);
    if (slot >= 0) {
        m_apStems[slot] = nullptr;
        ManageStemPositions();
    }
}

int CVerticalEventChunk::FindFreeVoice() const {
    for (int slot = 0; slot < kNumSlots; ++slot)
        if (!m_apStems[slot])
            return slot;
    return -1;
}

bool CVerticalEventChunk::CanAddVoice(int slot) const {
    return IsSlotIndex(slot) && !m_apStems[slot];
}

bool CVerticalEventChunk::HasStems() const {
    return std::any_of(std::begin(m_apStems), std::end(m_apStems),
                       [](const CDurationChunk* c) { return c != nullptr; });
}

CClefChunk* CVerticalEventChunk::GetClef(int staffRelation) const {
    // Cross-staff notes read the staff above or below through the event's visiting event there, made on first
    // asking; without a neighbouring staff they read the event's own.
    if (const CVisitingVe* visiting = const_cast<CVerticalEventChunk*>(this)->GetVisitingVe(staffRelation, false))
        return visiting->GetClef();
    return GetClef();
}

const CAccidentalModifiers& CVerticalEventChunk::GetAccidentalModifiers(int staffRelation) const {
    if (const CVisitingVe* visiting = const_cast<CVerticalEventChunk*>(this)->GetVisitingVe(staffRelation, false))
        return visiting->GetAccidentalsAfter();
    return GetAccidentalsAfter();
}

void CVerticalEventChunk::SetupAccidentalModifiers(CAccidentalModifiers& running) {
    SetupAccidentalModifiers(running, 0x80000, GetAccidentalsAfter(), GetAccidentalsBefore());
}

void CVerticalEventChunk::SetupAccidentalModifiers(CAccidentalModifiers& running, int staff,
                                                   CAccidentalModifiers& after, CAccidentalModifiers& before) {
    before = running;
    // Rests and tablature stems write no accidentals.
    for (CDurationChunk* chunk : m_apStems)
        if (CStemChunk* stem = StemInEventSlot(chunk))
            stem->SetupAccidentalsModifiers(running, staff);
    after = running;
    for (CDurationChunk* chunk : m_apStems)
        if (CStemChunk* stem = StemInEventSlot(chunk))
            stem->CalculateMusicPitches(staff);
}

void CVerticalEventChunk::OnChangeAccidentalPitch() {
    if (CMeasure* measure = GetParentMeasure())
        measure->SetupClefAndSignaturesinVEs();
}

CDurationChunk* CVerticalEventChunk::GetNextStem(const CDurationChunk* after) const {
    int slot = 0;
    if (after) {
        slot = FindStem(after);
        if (slot < 0)
            return nullptr;
        ++slot;
    }
    for (; slot < kNumSlots; ++slot)
        if (m_apStems[slot])
            return m_apStems[slot];
    return nullptr;
}

int CVerticalEventChunk::CalculateLeftSize() const {
    int size = 0;
    for (const CDurationChunk* stem : m_apStems)
        if (stem)
            size = std::max(size, stem->CalculateLeftSize());
    return size;
}

int CVerticalEventChunk::CalculateRightSize() const {
    int size = 0;
    for (const CDurationChunk* stem : m_apStems)
        if (stem)
            size = std::max(size, stem->CalculateRightSize());
    return size;
}

int CVerticalEventChunk::GetNumberNotes() const {
    int count = 0;
    for (const CDurationChunk* chunk : m_apStems) {
        if (!chunk)
            continue;
        for (CNoteBaseChunk* note = chunk->GetFirstNote(); note; note = chunk->GetNextNote(note))
            ++count;
    }
    return count;
}

int CVerticalEventChunk::GetVoicesCount(bool stemsOnly) const {
    return static_cast<int>(std::count_if(std::begin(m_apStems), std::end(m_apStems), [&](const CDurationChunk* c) {
        return c && (!stemsOnly || c->GetTag() == CStemChunk::kTag);
    }));
}

void CVerticalEventChunk::AddStemID(unsigned id, int slot) {
    if (!IsSlotIndex(slot))
        return;
    const CLoadIDList ids = PreparedLoadIDLists(*this, 3)[2];
    if (ids.size() < static_cast<size_t>(kNumSlots + 1))
        ids.resize(kNumSlots + 1);
    ids[static_cast<size_t>(slot)] = id;
}

int CVerticalEventChunk::GetVoiceTimeDur(int slot, bool full) const {
    const CDurationChunk* chunk = GetStem(slot);
    return chunk ? chunk->GetLogTimeDur(full) : 0;
}

int CVerticalEventChunk::GetMaxTimeDur(bool full) const {
    int longest = 0;
    for (const CDurationChunk* chunk : m_apStems)
        if (chunk)
            longest = std::max(longest, chunk->GetLogTimeDur(full));
    return longest;
}

int CVerticalEventChunk::GetMinTimeDur(bool full) const {
    int shortest = 0;
    for (const CDurationChunk* chunk : m_apStems) {
        if (!chunk)
            continue;
        const int length = chunk->GetLogTimeDur(full);
        if (length != 0 && (shortest == 0 || length < shortest))
            shortest = length;
    }
    return shortest;
}

int CVerticalEventChunk::GetMaxDur() const {
    int largest = -1;
    for (const CDurationChunk* chunk : m_apStems)
        if (chunk)
            largest = std::max(largest, static_cast<int>(chunk->GetDuration()));
    return largest;
}

int CVerticalEventChunk::GetMinDur() const {
    int smallest = -1;
    for (const CDurationChunk* chunk : m_apStems)
        if (chunk && (smallest == -1 || chunk->GetDuration() < smallest))
            smallest = chunk->GetDuration();
    return smallest;
}

void CVerticalEventChunk::ResetGraceDurationData() {
    // Time positions run over whole scores: what is 0 already is not written again, which spares the memory
    // traffic of dirtying every event and chunk.
    if (m_nGraceTime != 0)
        m_nGraceTime = 0;
    for (CDurationChunk* chunk : m_apStems)
        if (chunk && chunk->GetGraceTimeCorrection() != 0)
            chunk->SetGraceTimeCorrection(0);
}

CLyricSyllabe CVerticalEventChunk::GetLyric(int line) const {
    if (line < 0 || line >= GetNumLyricLines())
        return CLyricSyllabe();
    return Lyrics()[static_cast<size_t>(line)];
}

int CVerticalEventChunk::GetNumNonEmptyLyric() const {
    return static_cast<int>(
        std::count_if(Lyrics().begin(), Lyrics().end(), [](const CLyricSyllabe& s) { return !s.IsEmpty(); }));
}

void CVerticalEventChunk::SetLyricLineDirect(const CLyricSyllabe& syllable, int line) {
    if (line < 0)
        return;
    bool grew = false;
    if (line >= GetNumLyricLines()) {
        // The record counts lines in one byte.
        if (syllable.IsEmpty() || line >= kMaxLyricLines)
            return;
        m_Extras.Take().lyrics.resize(static_cast<size_t>(line) + 1);
        grew = true;
    }
    m_Extras.Take().lyrics[static_cast<size_t>(line)] = syllable;
    if (syllable.IsEmpty())
        OptimizeLyric();
    if ((syllable.IsEmpty() || grew) && GetParentMeasure())
        GetParentMeasure()->RecalculateNumLyricLines();
}

void CVerticalEventChunk::OptimizeLyric() {
    Extras* extras = m_Extras.Find();
    if (!extras)
        return;
    std::vector<CLyricSyllabe>& lyrics = extras->lyrics;
    while (!lyrics.empty() && lyrics.back().IsEmpty())
        lyrics.pop_back();
}

// --- creation and velocities ---

CVerticalEventChunk* CVerticalEventChunk::Create(CScoreOperator* op, CMeasure* measure, int logicalPos) {
    if (!op || !measure)
        return nullptr;
    return dynamic_cast<CVerticalEventChunk*>(InsertMeasureChunk(op, measure, kTag, logicalPos, op->GetNewID()));
}

namespace {

// Every note of every occupied slot, in slot order.
template <class F> void ForEachNote(const CVerticalEventChunk& event, F&& f) {
    for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot) {
        const CDurationChunk* chunk = event.GetStem(slot);
        if (!chunk)
            continue;
        for (CNoteBaseChunk* note = chunk->GetFirstNote(); note; note = chunk->GetNextNote(note))
            f(note);
    }
}

} // namespace

int CVerticalEventChunk::GetVelocity() const {
    long long sum = 0;
    int count = 0;
    ForEachNote(*this, [&](CNoteBaseChunk* note) {
        sum += note->GetVelocity();
        ++count;
    });
    return count ? static_cast<int>(sum / count) : 0;
}

int CVerticalEventChunk::GetBaseVelocity() const {
    long long sum = 0;
    int count = 0;
    ForEachNote(*this, [&](CNoteBaseChunk* note) {
        sum += note->GetBaseVelocity();
        ++count;
    });
    return count ? static_cast<int>(sum / count) : 0;
}

void CVerticalEventChunk::SetVelocity(CScoreOperator* op, int v) {
    ForEachNote(*this, [&](CNoteBaseChunk* note) { note->SetVelocity(op, v); });
}

void CVerticalEventChunk::SetBaseVelocity(CScoreOperator* op, int v) {
    ForEachNote(*this, [&](CNoteBaseChunk* note) { note->SetBaseVelocity(op, v); });
}

bool CVerticalEventChunk::HasSelected(unsigned tag) {
    for (const CDurationChunk* chunk : m_apStems)
        if (chunk && chunk->IsSelected() && (tag == 0 || chunk->GetTag() == tag))
            return true;
    return false;
}

void CVerticalEventChunk::Unselect() {
    for (CDurationChunk* chunk : m_apStems)
        if (chunk)
            chunk->Unselect();
    if (m_pArpeggio)
        m_pArpeggio->Unselect();
    CVeBaseChunk::Unselect();
}

void CVerticalEventChunk::InsertArticulationToSelectedStems(CScoreOperator* op, ArticulationType type, bool above) {
    for (CDurationChunk* chunk : m_apStems)
        if (chunk && chunk->GetTag() == CStemChunk::kTag && chunk->IsSelected())
            static_cast<CStemChunk*>(chunk)->InsertArticulation(op, type, above);
}

} // namespace nv
