#include "Source/Score/BeamChunk.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFRecordTags.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/LongChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>

namespace nv {

namespace {

bool IsStemTag(unsigned tag) {
    return tag == CStemChunk::kTag || tag == kTabulatureStemTag;
}

// The order of stems in a beam: the bar of the stem's measure, then its event's logical position; a stem
// without an event sorts first.
std::pair<long long, long long> StemOrder(const CDurationChunk* stem) {
    const CVerticalEventChunk* ve = stem->GetVerticalEvent();
    if (!ve)
        return {-1, -1};
    const CMeasure* measure = ve->GetParentMeasure();
    const CSystem* bar = measure ? measure->GetSystem() : nullptr;
    return {bar ? bar->GetIndex() : -1, ve->GetLogicalPos()};
}

// A stem's beam lines: one for an eighth, two for a sixteenth, and so on.
// The x of a stem line in its measure as laid out now (a tablature stem stands at its event).
int StemX(const CDurationChunk* stem) {
    return stem->GetTag() == CStemChunk::kTag ? static_cast<const CStemChunk*>(stem)->GetCurrentPos(-1)
                                              : stem->GetEventX();
}

int BeamLines(const CDurationChunk* stem) {
    return stem ? std::max(0, static_cast<int>(stem->GetDuration()) - 4) : 0;
}

} // namespace

// --- CBeamChunkData ---

CBeamChunkData::CBeamChunkData(unsigned id) : CLongChunkData(id, kTag) {}

CBeamChunkData::~CBeamChunkData() {
    std::vector<CDurationChunk*> stems;
    stems.swap(m_Stems);
    for (CDurationChunk* stem : stems)
        if (stem->GetBeam() == this)
            stem->SetBeam(nullptr);
    // The base removes the pieces from their measures; each piece lets go of its stems.
}

bool CBeamChunkData::IsToCopy() const {
    return std::count_if(m_Stems.begin(), m_Stems.end(), [](const CDurationChunk* s) { return s->IsToCopy(); }) >= 2;
}

void CBeamChunkData::Load(CENFLoader& loader) {
    CLongChunkData::Load(loader);
    if (!LoadCountedIDs(loader, GetLoadIDLists()[llMembers]))
        return;
    m_nLeftPitchEx = static_cast<int>(ReadNumber(loader, 4));
    m_nRightPitchEx = static_cast<int>(ReadNumber(loader, 4));
}

void CBeamChunkData::ConnectSelfTo(CScoreObject* object) {
    if (!object)
        return;
    if (IsStemTag(object->GetTag())) {
        if (!IsOnList(llMembers, object->GetID()))
            return;
        auto* stem = CastByClass<CDurationChunk>(object);
        // A stem belongs to one beam: one that another beam took already stays with it. Linked here without
        // rebuilding anything; the staff rebuilds the pieces when it finishes loading.
        if (stem && stem->CanHoldNotes() && (!stem->m_pBeam || stem->m_pBeam == this)) {
            stem->m_pBeam = this;
            AppendStem(stem);
        }
        return;
    }
    CLongChunkData::ConnectSelfTo(object);
}

void CBeamChunkData::OnFinishLoading() {
    CLongChunkData::OnFinishLoading();
    // Only stems that name this beam as theirs stay, so that the links agree both ways.
    const size_t linked = m_Stems.size();
    m_Stems.erase(std::remove_if(m_Stems.begin(), m_Stems.end(),
                                 [this](const CDurationChunk* stem) { return stem->GetBeam() != this; }),
                  m_Stems.end());
    if (m_Stems.size() != linked)
        m_bPiecesStale = true;
    SortStems();
}

bool CBeamChunkData::RemoveSelfIfInvalid(CScoreObjectList* removed) {
    if (m_Stems.size() >= 2) {
        // The staff built the pieces while the file was finished, over stems that may have gone since (a stem
        // without its event): they are built again over the stems left, as the next load would build them, so
        // that the file saved now is the one every later save writes.
        if (m_bPiecesStale) {
            CheckMeasures();
            RecalculateSelf();
        }
        return false;
    }
    for (CDurationChunk* stem : std::vector<CDurationChunk*>(m_Stems))
        COpLongChunkDeassociate::DoIt(this, stem);
    CLongChunkData::Remove(removed);
    return true;
}

bool CBeamChunkData::IsHidden() const {
    return m_Stems.empty() || m_Stems.front()->IsHidden();
}

void CBeamChunkData::CheckMeasures() {
    m_bPiecesStale = false;
    if (m_Stems.size() >= 2)
        SortStems();
    CMeasure* start = m_Stems.empty() ? nullptr : m_Stems.front()->GetParentMeasure();
    CMeasure* end = m_Stems.empty() ? nullptr : m_Stems.back()->GetParentMeasure();
    RebuildPieces(start, end);
    AssociateStemsInMeasures();
}

void CBeamChunkData::RecalculateSelf() {
    const std::list<CLongChunk*>& pieces = GetPieces();
    if (pieces.empty() || m_Stems.empty())
        return;
    // The beam runs from its first stem to its last.
    RecalculatePieces(StemX(m_Stems.front()), StemX(m_Stems.back()));
    m_nFirstNaturalEnd = m_Stems.front()->GetEndPitchExNormal();
    m_nEndRise = m_Stems.back()->GetEndPitchExNormal() - m_nFirstNaturalEnd;
    for (CLongChunk* piece : pieces)
        CorrectStemsHeights(static_cast<CBeamChunk*>(piece));
    for (CLongChunk* piece : pieces) {
        auto* beamPiece = static_cast<CBeamChunk*>(piece);
        beamPiece->CalculateDrawingData(GetPrevStem(beamPiece), GetNextStem(beamPiece));
    }
}

void CBeamChunkData::CorrectStemsHeights(CBeamChunk* piece) {
    if (!piece || piece->GetStems().empty())
        return;
    // Each plain stem ends on the straight line from the left end to the right end over the whole length,
    // measured from the beam's first stem.
    const double left = m_nLeftPitchEx;
    const double rise = static_cast<double>(m_nRightPitchEx) - m_nLeftPitchEx;
    const double total = std::max(1, GetTotalLength());
    const int prev = piece->GetPrevLength();
    const int x0 = prev == 0 ? StemX(piece->GetStems().front()) : 0;
    for (CDurationChunk* chunk : piece->GetStems()) {
        if (chunk->GetTag() != CStemChunk::kTag)
            continue;
        const double along = static_cast<double>(StemX(chunk)) - x0 + prev;
        const double pos = left + std::trunc(along * rise / total);
        chunk->SetBeamPos(
            static_cast<int>(std::clamp(pos, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX))));
    }
}

bool CBeamChunkData::IsUsefull() {
    return !m_Stems.empty() || !GetPieces().empty();
}

bool CBeamChunkData::Remove(CScoreOperator* op, CStaffRect*) {
    const std::vector<CDurationChunk*> stems = m_Stems;
    const bool recording = CScoreOperator::IsRecording(op);
    if (recording) {
        // Recorded with their current values, so that undoing the deletion puts the ends back.
        op->ExecuteAtom(new COpBeamPitchEx(this, true, m_nLeftPitchEx));
        op->ExecuteAtom(new COpBeamPitchEx(this, false, m_nRightPitchEx));
    }
    for (CDurationChunk* stem : stems) {
        RecordOrApply<COpLongChunkDeassociate>(op, this, stem);
    }
    RecordOrApply<COpLongChunkDel>(op, this);
    return true;
}

void CBeamChunkData::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CLongChunkData::SaveContents(saver, selectedOnly);
    // Counted first and written straight from the stems: a file holds a beam for every few notes.
    const auto written = [selectedOnly](const CDurationChunk* stem) { return !selectedOnly || stem->IsToCopy(); };
    const size_t count = static_cast<size_t>(std::count_if(m_Stems.begin(), m_Stems.end(), written));
    if (count > 0xFFFF) {
        saver.SetError("a beam has more stems than its record can name");
        return;
    }
    WriteNumber(saver, static_cast<uint32_t>(count), 2);
    for (const CDurationChunk* stem : m_Stems)
        if (written(stem))
            WriteNumber(saver, stem->GetID(), 4);
    WriteNumber(saver, static_cast<uint32_t>(m_nLeftPitchEx), 4);
    WriteNumber(saver, static_cast<uint32_t>(m_nRightPitchEx), 4);
}

int CBeamChunkData::GetVoice() const {
    return m_Stems.empty() ? -1 : m_Stems.front()->GetVoice();
}

bool CBeamChunkData::IsComplete() const {
    return m_Stems.size() > 1;
}

CDurationChunk* CBeamChunkData::GetFirstStem() const {
    return m_Stems.empty() ? nullptr : m_Stems.front();
}

CDurationChunk* CBeamChunkData::GetLastStem() const {
    return m_Stems.empty() ? nullptr : m_Stems.back();
}

CDurationChunk* CBeamChunkData::GetNextStem(const CDurationChunk* stem) const {
    const auto it = std::find(m_Stems.begin(), m_Stems.end(), stem);
    return it == m_Stems.end() || std::next(it) == m_Stems.end() ? nullptr : *std::next(it);
}

CDurationChunk* CBeamChunkData::GetPrevStem(const CDurationChunk* stem) const {
    const auto it = std::find(m_Stems.begin(), m_Stems.end(), stem);
    return it == m_Stems.end() || it == m_Stems.begin() ? nullptr : *std::prev(it);
}

bool CBeamChunkData::IsFirstStem(const CDurationChunk* stem) const {
    return !m_Stems.empty() && m_Stems.front() == stem;
}

bool CBeamChunkData::IsLastStem(const CDurationChunk* stem) const {
    return !m_Stems.empty() && m_Stems.back() == stem;
}

bool CBeamChunkData::IsSecondStem(const CDurationChunk* stem) const {
    return m_Stems.size() >= 2 && m_Stems[1] == stem;
}

bool CBeamChunkData::IsSecondLastStem(const CDurationChunk* stem) const {
    return m_Stems.size() >= 2 && m_Stems[m_Stems.size() - 2] == stem;
}

CDurationChunk* CBeamChunkData::GetNextStem(const CBeamChunk* piece) const {
    const std::list<CLongChunk*>& pieces = GetPieces();
    auto it = std::find(pieces.begin(), pieces.end(), piece);
    if (it == pieces.end())
        return nullptr;
    for (++it; it != pieces.end(); ++it)
        if (CDurationChunk* stem = static_cast<const CBeamChunk*>(*it)->GetFirstStem())
            return stem;
    return nullptr;
}

CDurationChunk* CBeamChunkData::GetPrevStem(const CBeamChunk* piece) const {
    const std::list<CLongChunk*>& pieces = GetPieces();
    auto it = std::find(pieces.begin(), pieces.end(), piece);
    while (it != pieces.end() && it != pieces.begin()) {
        --it;
        if (CDurationChunk* stem = static_cast<const CBeamChunk*>(*it)->GetLastStem())
            return stem;
    }
    return nullptr;
}

bool CBeamChunkData::IsInverted() const {
    return !m_Stems.empty() && m_Stems.front()->IsStemDown();
}

bool CBeamChunkData::IsGrace() const {
    return !m_Stems.empty() && m_Stems.front()->GetGraceType() != GRACE_NONE;
}

bool CBeamChunkData::IsCrossMeasureBeam() const {
    return m_Stems.size() >= 2 && m_Stems.front()->GetParentMeasure() != m_Stems.back()->GetParentMeasure();
}

bool CBeamChunkData::IsFirst(const CBeamChunk* piece) const {
    return piece && GetFirstMeasureAssociation() == piece;
}

bool CBeamChunkData::IsLast(const CBeamChunk* piece) const {
    return piece && GetLastMeasureAssociation() == piece;
}

bool CBeamChunkData::IsTabulatureBeam() const {
    return GetStaff() && GetStaff()->IsTabulature();
}

void CBeamChunkData::SetWholeBeamInversion(CScoreOperator* op, bool down) {
    if (!down)
        return;
    // Over a copy: a stem that turns may make the staff rebuild the beam's lists. The height is the stem's own
    // length, which SetHeight writes (under a placed beam GetHeight answers the beam's length).
    const std::vector<CDurationChunk*> stems = m_Stems;
    for (CDurationChunk* chunk : stems) {
        if (chunk->GetTag() != CStemChunk::kTag)
            continue;
        auto* stem = static_cast<CStemChunk*>(chunk);
        if (const int height = stem->GetStemLength(); height > 0)
            stem->SetHeight(op, -height);
    }
}

void CBeamChunkData::CorrectStemsHeights() {
    for (CLongChunk* piece : GetPieces())
        CorrectStemsHeights(static_cast<CBeamChunk*>(piece));
}

bool CBeamChunkData::AppendStem(CDurationChunk* stem) {
    if (std::find(m_Stems.begin(), m_Stems.end(), stem) != m_Stems.end())
        return false;
    m_Stems.push_back(stem);
    return true;
}

void CBeamChunkData::AssociateDirect(CDurationChunk* stem) {
    if (!stem)
        return;
    // A stem belongs to one beam: it leaves the one it had first.
    if (CBeamChunkData* other = stem->GetBeam(); other && other != this)
        other->DeassociateDirect(stem);
    // A stem that takes the beam calls back here, which appends it and rebuilds the pieces; one already linked
    // is appended now.
    if (stem->SetBeam(this) || stem->GetBeam() != this)
        return;
    AppendStem(stem);
    CheckMeasures();
}

void CBeamChunkData::DeassociateDirect(CDurationChunk* stem) {
    if (!stem)
        return;
    if (stem->GetBeam() == this)
        stem->SetBeam(nullptr);
    m_Stems.erase(std::remove(m_Stems.begin(), m_Stems.end(), stem), m_Stems.end());
    if (CBeamChunk* piece = stem->GetBeamChunk(); piece && piece->GetBeamData() == this)
        piece->UnassociateStem(stem);
    CheckMeasures();
}

void CBeamChunkData::Associate(CScoreOperator* op, CDurationChunk* stem) {
    RecordOrApply<COpLongChunkAssociate>(op, this, stem);
}

void CBeamChunkData::Deassociate(CScoreOperator* op, CDurationChunk* stem) {
    RecordOrApply<COpLongChunkDeassociate>(op, this, stem);
}

void CBeamChunkData::SortStems() {
    const auto before = [](const CDurationChunk* a, const CDurationChunk* b) { return StemOrder(a) < StemOrder(b); };
    // A beam's stems are few and mostly in order already (a stem is usually appended after the last): an
    // insertion sort, stable like the general one, sorts them without a buffer.
    constexpr size_t kShort = 32;
    if (m_Stems.size() > kShort) {
        std::stable_sort(m_Stems.begin(), m_Stems.end(), before);
        return;
    }
    for (size_t i = 1; i < m_Stems.size(); ++i) {
        CDurationChunk* stem = m_Stems[i];
        size_t j = i;
        for (; j > 0 && before(stem, m_Stems[j - 1]); --j)
            m_Stems[j] = m_Stems[j - 1];
        m_Stems[j] = stem;
    }
}

void CBeamChunkData::AssociateStemsInMeasures() {
    const std::list<CLongChunk*>& pieces = GetPieces();
    for (CLongChunk* piece : pieces)
        static_cast<CBeamChunk*>(piece)->UnassociateAllStems();
    auto it = pieces.begin();
    for (CDurationChunk* stem : m_Stems) {
        const CMeasure* measure = stem->GetParentMeasure();
        while (it != pieces.end() && (*it)->GetParentMeasure() != measure)
            ++it;
        if (it == pieces.end())
            break;
        static_cast<CBeamChunk*>(*it)->AssociateStem(stem);
    }
}

void CBeamChunkData::ForgetStem(CDurationChunk* stem) {
    const size_t before = m_Stems.size();
    m_Stems.erase(std::remove(m_Stems.begin(), m_Stems.end(), stem), m_Stems.end());
    if (m_Stems.size() != before)
        m_bPiecesStale = true;
    if (CBeamChunk* piece = stem ? stem->GetBeamChunk() : nullptr)
        piece->UnassociateStem(stem);
}

void CBeamChunkData::SetLeftPitchExDirect(int pitchEx) {
    m_nLeftPitchEx = pitchEx;
    if ((m_nRightPitchEx & pitchex::kRelationMask) != (pitchEx & pitchex::kRelationMask))
        m_nRightPitchEx = (m_nRightPitchEx & ~pitchex::kRelationMask) | (pitchEx & pitchex::kRelationMask);
}

void CBeamChunkData::SetRightPitchExDirect(int pitchEx) {
    m_nRightPitchEx = pitchEx;
    if ((m_nLeftPitchEx & pitchex::kRelationMask) != (pitchEx & pitchex::kRelationMask))
        m_nLeftPitchEx = (m_nLeftPitchEx & ~pitchex::kRelationMask) | (pitchEx & pitchex::kRelationMask);
}

void CBeamChunkData::SetLeftPitchEx(CScoreOperator* op, int pitchEx) {
    RecordOrApply<COpBeamPitchEx>(op, this, true, pitchEx);
}

void CBeamChunkData::SetRightPitchEx(CScoreOperator* op, int pitchEx) {
    RecordOrApply<COpBeamPitchEx>(op, this, false, pitchEx);
}

void CBeamChunkData::GetPitchesFromStems(CScoreOperator* op) {
    if (m_Stems.empty())
        return;
    // Tablature stems have no heads to place a beam by: such a beam keeps its ends.
    // Only plain stems carry the tag "stem".
    auto* first = m_Stems.front()->GetTag() == CStemChunk::kTag ? static_cast<CStemChunk*>(m_Stems.front()) : nullptr;
    auto* last = m_Stems.back()->GetTag() == CStemChunk::kTag ? static_cast<CStemChunk*>(m_Stems.back()) : nullptr;
    if (!first || !last)
        return;

    const bool firstUp = first->GetHeight() >= 0;
    int left = firstUp ? first->GetUpEnd(true) : first->GetDownEnd(true);
    // Both ends lie on the same side of the notes.
    if ((last->GetHeight() >= 0) != firstUp)
        last->Flip(op, true);
    int right = last->GetHeight() >= 0 ? last->GetUpEnd(true) : last->GetDownEnd(true);

    // The plain stems with their ends on the beam's side, looked up once for both passes below.
    struct PlacedStem {
        const CStemChunk* stem;
        int end;
    };
    const bool beamAbove = first->GetHeight() > 0;
    constexpr size_t kInline = 16;
    PlacedStem inlinePlaced[kInline];
    std::vector<PlacedStem> heapPlaced(m_Stems.size() > kInline ? m_Stems.size() : 0);
    PlacedStem* const placedBegin = heapPlaced.empty() ? inlinePlaced : heapPlaced.data();
    PlacedStem* placedEnd = placedBegin;
    for (const CDurationChunk* chunk : m_Stems)
        if (const auto* stem = chunk->GetTag() == CStemChunk::kTag ? static_cast<const CStemChunk*>(chunk) : nullptr)
            *placedEnd++ = {stem, beamAbove ? stem->GetUpEnd(false) : stem->GetDownEnd(false)};
    struct {
        const PlacedStem* first;
        const PlacedStem* last;
        const PlacedStem* begin() const { return first; }
        const PlacedStem* end() const { return last; }
    } const placed{placedBegin, placedEnd};

    // The ends refer to a neighbouring staff only when every stem's end on the beam's side does.
    int relation = 0;
    for (const PlacedStem& p : placed)
        relation |= p.end & pitchex::kRelationMask;
    if (relation != pitchex::kStaffBelow && relation != pitchex::kStaffAbove)
        relation = pitchex::kThisStaff;
    left = (left & ~pitchex::kRelationMask) | relation;
    right = (right & ~pitchex::kRelationMask) | relation;

    // Five steps clear of every note that lies on the beam's staff; a middle stem can flatten the slope.
    constexpr int kClearance = 5 * 256;
    for (const PlacedStem& p : placed) {
        if ((p.end & pitchex::kRelationMask) != relation)
            continue;
        if (beamAbove) {
            const int limit = p.stem->GetHiPitch() * 256 + kClearance;
            left = std::max(left, limit);
            right = std::max(right, limit);
        } else {
            const int limit = p.stem->GetLoPitch() * 256 - kClearance;
            left = std::min(left, limit);
            right = std::min(right, limit);
        }
    }
    // An end that stands where it belongs already records nothing: placing an unchanged beam again (as
    // regenerating the beams of a measure does) leaves the undo step as it was.
    if (m_nLeftPitchEx != left)
        SetLeftPitchEx(op, left);
    if (m_nRightPitchEx != right)
        SetRightPitchEx(op, right);
    RecalculateSelf();
}

CBeamChunkData* CBeamChunkData::CreateBeam(CScoreOperator* op, CStaff* staff) {
    if (!staff)
        return nullptr;
    unsigned id = 0;
    if (op)
        id = op->GetNewID();
    else if (CScoreIdGenerator* generator = staff->GetIDGen())
        id = generator->GetNewID();
    if (id == 0)
        return nullptr;
    RecordOrApply<COpLongChunkCreate>(op, staff, kTag, id, lcsNone);
    // A new symbol is appended: looked for at the end first, which spares a walk over a long row.
    const std::list<CLongChunkData*>& symbols = staff->GetLongChunks();
    if (!symbols.empty() && symbols.back()->GetID() == id)
        return dynamic_cast<CBeamChunkData*>(symbols.back());
    return dynamic_cast<CBeamChunkData*>(staff->FindLongChunkByID(id));
}

CLongChunk* CBeamChunkData::CreatePiece(unsigned id) {
    return new CBeamChunk(id, this);
}

// --- CBeamChunk ---

CBeamChunk::CBeamChunk(unsigned id, CBeamChunkData* data) : CLongChunk(id, kTag, data) {}

CBeamChunk::~CBeamChunk() {
    UnassociateAllStems();
}

unsigned CBeamChunk::GetImportantID() const {
    return GetLongChunkData() ? GetLongChunkData()->GetID() : GetID();
}

bool CBeamChunk::Remove(CScoreOperator* op, CStaffRect* rect) {
    CBeamChunkData* data = GetBeamData();
    return data ? data->Remove(op, rect) : false;
}

void CBeamChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) {
    const CBeamChunkData* data = GetBeamData();
    const CMeasure* measure = GetParentMeasure();
    if (!dc || !rect || !data || !measure || m_Records.size() != m_Stems.size() + 2)
        return;
    const CRect& r = rect->GetRect();
    const int d = rect->GetLineDistance();
    const CStaff* staff = measure->GetStaff();
    const bool tab = staff && staff->IsTabulature();
    int startEx = data->GetLeftPitchEx();
    int rise = data->GetRightPitchEx() - data->GetLeftPitchEx();
    if (tab) {
        IPropertiesOwner* app = CGProperties::getInstance();
        const bool values = !app || app->GetPropertyValue_bool(kSettingTabNoteValues);
        if (!values && (print || !(flags & CScoreDC::kDrawActiveStaff)))
            return;
        if (!values)
            flags |= CScoreDC::kDrawHidden;
        const int lines = measure->GetFavouriteMeasureParam(CMeasure::mpLineCount);
        const int offset = measure->GetFavouriteMeasureParam(CMeasure::mpLineOffset);
        startEx = data->IsInverted() ? offset * 256 - 1280 : (offset + 2 * lines) * 256 + 768;
        rise = 0;
    }
    const bool small = tab || data->IsGrace();
    const bool inverted = data->IsInverted();
    const int stub = small ? d * 9 / 16 : d * 9 / 8;
    // The whole beam runs from its first stem to its last; when both stand on this row (their measures laid out
    // on it) that stretch is measured now, else the pieces' lengths from the last rebuild give it.
    const CDurationChunk* firstStem = data->GetFirstStem();
    const CDurationChunk* lastStem = data->GetLastStem();
    const CENFStaff* row = rect->GetStaff();
    int c = r.left - GetPrevLength();
    int total = data->GetTotalLength();
    if (row && firstStem && lastStem && row->FindMeasure(firstStem->GetParentMeasure()) >= 0 &&
        row->FindMeasure(lastStem->GetParentMeasure()) >= 0) {
        c = static_cast<int>(firstStem->GetParentMeasure()->GetXOrigin()) + StemX(firstStem);
        total = std::max(1, static_cast<int>(lastStem->GetParentMeasure()->GetXOrigin()) + StemX(lastStem) - c);
    }
    const int b = static_cast<int>(measure->GetXOrigin());
    const int first = r.left == 0 ? measure->GetCurrentBeginZoneWidth() : r.left;
    auto lines = [&](int count, int x1, int x2) {
        if (count > 0)
            dc->DrawBeam(count, total, rise, c, x1, x2, startEx, inverted, small);
    };
    dc->SetDefaultColor(flags, GetVoice(), 0);
    const size_t n = m_Stems.size();
    const std::vector<DrawingRecord>& rec = m_Records;
    if (n == 0) {
        lines(std::min(rec[0].rightCount, rec[1].leftCount), first, r.right);
        dc->RestoreColor(1);
        return;
    }
    std::vector<int> xs(n + 2, 0);
    for (size_t i = 1; i <= n; ++i)
        xs[i] = b + StemX(m_Stems[i - 1]);
    for (size_t i = 1; i < n; ++i) {
        lines(std::min(rec[i].rightCount, rec[i + 1].leftCount), xs[i], xs[i + 1]);
        if (rec[i].rightCount > rec[i + 1].leftCount)
            lines(rec[i].rightCount, xs[i], xs[i] + stub);
        if (rec[i + 1].leftCount > rec[i].rightCount)
            lines(rec[i + 1].leftCount, xs[i + 1] - stub, xs[i + 1]);
    }
    lines(std::min(rec[0].rightCount, rec[1].leftCount), first, xs[1]);
    lines(std::min(rec[n].rightCount, rec[n + 1].leftCount), xs[n], r.right);
    if (rec[n].rightCount > rec[n + 1].leftCount)
        lines(rec[n].rightCount, xs[n], xs[n] + stub);
    if (rec[1].leftCount > rec[0].rightCount)
        lines(rec[1].leftCount, xs[1] - stub, xs[1]);
    dc->RestoreColor(1);
}

int CBeamChunk::GetMainCommand(CStaffRect*) {
    return 0;
}

void CBeamChunk::CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int, std::list<int>& indexes,
                                          int) {
    const CMeasure* measure = GetParentMeasure();
    if (!pool || !measure)
        return;
    // Over the piece's stems as laid out now; a piece without stems of its own spans its measure.
    int left = 0, right = measure->GetCurrentWidth();
    if (!m_Stems.empty()) {
        left = StemX(m_Stems.front());
        right = StemX(m_Stems.back());
    }
    const int index = pool->Take();
    if (CStaffRect* rect = pool->GetAt(index)) {
        rect->Set(this, xOffset + left, 0x800C00, xOffset + right, 0x800E00, xOffset + left);
        indexes.push_back(index);
    }
}

CBeamChunkData* CBeamChunk::GetBeamData() const {
    return static_cast<CBeamChunkData*>(GetLongChunkData());
}

bool CBeamChunk::IsTabulatureBeam() const {
    const CBeamChunkData* data = GetBeamData();
    return data && data->IsTabulatureBeam();
}

void CBeamChunk::CorrectStemsHeights() {
    if (CBeamChunkData* data = GetBeamData())
        data->CorrectStemsHeights(this);
}

void CBeamChunk::AssociateStem(CDurationChunk* stem) {
    if (!stem)
        return;
    if (CBeamChunk* other = stem->GetBeamChunk(); other && other != this)
        other->UnassociateStem(stem);
    stem->SetBeamChunk(this);
    if (std::find(m_Stems.begin(), m_Stems.end(), stem) == m_Stems.end())
        m_Stems.push_back(stem);
}

void CBeamChunk::UnassociateStem(CDurationChunk* stem) {
    if (!stem)
        return;
    if (stem->GetBeamChunk() == this)
        stem->SetBeamChunk(nullptr);
    m_Stems.erase(std::remove(m_Stems.begin(), m_Stems.end(), stem), m_Stems.end());
}

void CBeamChunk::UnassociateAllStems() {
    // Cleared in place: the pieces are refilled at every rebuild.
    for (CDurationChunk* stem : m_Stems)
        if (stem->GetBeamChunk() == this)
            stem->SetBeamChunk(nullptr);
    m_Stems.clear();
}

void CBeamChunk::CalculateDrawingData(const CDurationChunk* prev, const CDurationChunk* next) {
    const size_t n = m_Stems.size();
    m_Records.assign(n + 2, DrawingRecord());
    if (prev) {
        m_Records[0].rightCount = BeamLines(prev);
        m_Records[0].ownCount = m_Records[0].rightCount;
    }
    if (next) {
        m_Records[n + 1].leftCount = BeamLines(next);
        m_Records[n + 1].ownCount = m_Records[n + 1].leftCount;
        m_Records[n + 1].x = GetEndX() - GetBeginX();
    }
    for (size_t i = 1; i <= n; ++i) {
        const CDurationChunk* stem = m_Stems[i - 1];
        m_Records[i].ownCount = BeamLines(stem);
        m_Records[i].stubLeft = stem->GetHalfBeamDirection() == 0;
    }
    for (size_t i = 1; i <= n; ++i) {
        m_Records[i].leftCount = std::min(m_Records[i - 1].ownCount, m_Records[i].ownCount);
        m_Records[i].rightCount = std::min(m_Records[i].ownCount, m_Records[i + 1].ownCount);
    }
    // Partial beams: a stem with more lines than both neighbours takes its own count on one side.
    for (size_t i = 1; i <= n; ++i) {
        DrawingRecord& record = m_Records[i];
        if (record.ownCount <= record.leftCount || record.ownCount <= record.rightCount)
            continue;
        bool left;
        if (i == 1) {
            if (n == 1 && m_Records[n + 1].leftCount == 0)
                left = true;
            else
                left = m_Records[0].rightCount != 0 && record.stubLeft;
        } else if (i == n && m_Records[n + 1].leftCount == 0) {
            left = true;
        } else {
            left = record.stubLeft;
        }
        (left ? record.leftCount : record.rightCount) = record.ownCount;
    }
}

} // namespace nv
