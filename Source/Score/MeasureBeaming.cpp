// Automatic beaming of a measure: the stems of each voice are grouped by the beat groups of the time signature
// and every run of unbeamed short stems in a group gets a beam.
//
// Beaming runs after most note edits and over whole scores, so the grouping works on small buffers of its own,
// and regeneration keeps every beam that it would only have made again over the same stems.
#include "Source/IO/ENFRecordTags.h"
#include "Source/MIDI/Midi2Score.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <array>
#include <vector>

namespace nv {

namespace {

bool IsBeamableTag(unsigned tag) {
    return tag == CStemChunk::kTag || tag == kTabulatureStemTag;
}

// The length of one beam group: the table's beats of the time signature, a quarter by 4/4's without one.
long long BeamGroupDuration(const CMeasure& measure) {
    if (const CTimeSignatureChunk* ts = measure.GetTimeSignature()) {
        const int numerator = ts->GetNumerator();
        const int denominator = ts->GetDenominator() == 0 ? numerator : ts->GetDenominator();
        return static_cast<long long>(CMidi2Score::TimeSig2BeamDiv(numerator, denominator)) * ts->GetBeatTimeDuration();
    }
    return static_cast<long long>(CMidi2Score::TimeSig2BeamDiv(4, 4)) * scoretime::kQuarter;
}

// A list that lives on the stack while it is short: a measure rarely holds more than a few dozen stems.
template <class T, size_t N> class CShortList {
public:
    void push_back(T value) {
        if (m_nSize < N)
            m_Inline[m_nSize] = value;
        else
            m_Spill.push_back(value);
        ++m_nSize;
    }
    // Keeps the first count entries (count not above the size).
    void truncate(size_t count) {
        if (count >= m_nSize)
            return;
        m_nSize = count;
        m_Spill.resize(count > N ? count - N : 0);
    }
    size_t size() const { return m_nSize; }
    T& operator[](size_t i) { return i < N ? m_Inline[i] : m_Spill[i - N]; }
    const T& operator[](size_t i) const { return i < N ? m_Inline[i] : m_Spill[i - N]; }

private:
    std::array<T, N> m_Inline{};
    std::vector<T> m_Spill;
    size_t m_nSize = 0;
};

using CStemList = CShortList<CDurationChunk*, 32>;
using CBeamList = CShortList<CBeamChunkData*, 16>;

// One run that phase 1 beams: stems [first, first + count) of the plan's stem list, and the beam that already
// joins exactly these stems when regeneration keeps it.
struct BeamRun {
    size_t first = 0;
    size_t count = 0;
    CBeamChunkData* kept = nullptr;
};

// The beams a measure would make: the runs of every slot, slot 0 first, each run's stems in order.
class CBeamPlan {
public:
    // Beams that are about to go (regeneration): their stems count as unbeamed.
    explicit CBeamPlan(const CBeamList* leaving = nullptr) : m_pLeaving(leaving) {}

    // The grouping pass over one slot's stems in time order.
    void AddVoice(const CStemList& stems, long long groupLength) {
        if (stems.size() < 2 || groupLength <= 0)
            return;
        unsigned beatGroup = 0;
        bool grace = false;
        size_t groupStart = 0;
        for (size_t i = 0; i < stems.size(); ++i) {
            const CDurationChunk* stem = stems[i];
            // Unsigned like the times of unplaced grace events (-1), which fall into a group of their own.
            const auto beat = static_cast<unsigned>(static_cast<unsigned>(stem->GetTimePos()) /
                                                    static_cast<unsigned long long>(groupLength));
            if (beat != beatGroup) {
                AddGroup(stems, groupStart, i);
                beatGroup = beat;
                groupStart = i;
            }
            const CVerticalEventChunk* ve = stem->GetVerticalEvent();
            const bool isGrace = ve && ve->GetGraceType() != GRACE_NONE;
            if (isGrace != grace) {
                AddGroup(stems, groupStart, i);
                grace = isGrace;
                groupStart = i;
            }
        }
        AddGroup(stems, groupStart, stems.size());
    }

    // Phase 1 over stems [from, to): runs of short unbeamed stems, closed by a quarter or longer; a stem under a
    // beam that stays is passed over.
    void AddGroup(const CStemList& stems, size_t from, size_t to) {
        size_t runStart = m_Stems.size();
        const auto close = [&] {
            const size_t count = m_Stems.size() - runStart;
            if (count >= 2)
                m_Runs.push_back({runStart, count, nullptr});
            else
                m_Stems.truncate(runStart);
            runStart = m_Stems.size();
        };
        for (size_t i = from; i < to; ++i) {
            CDurationChunk* stem = stems[i];
            if (stem->GetDuration() < ENF_DURATION_EIGHTH)
                close();
            else if (!IsBeamedForGood(stem))
                m_Stems.push_back(stem);
        }
        close();
    }

    // A run whose stems are exactly those of a leaving beam keeps that beam.
    void MatchLeavingBeams() {
        for (size_t r = 0; r < m_Runs.size(); ++r) {
            BeamRun& run = m_Runs[r];
            CBeamChunkData* beam = m_Stems[run.first]->GetBeam();
            if (!beam || !IsLeaving(beam) || IsKept(beam))
                continue;
            const std::vector<CDurationChunk*>& beamStems = beam->GetStems();
            bool same = beamStems.size() == run.count;
            for (size_t i = 0; same && i < run.count; ++i)
                same = beamStems[i] == m_Stems[run.first + i];
            if (same)
                run.kept = beam;
        }
    }
    bool IsKept(const CBeamChunkData* beam) const {
        for (size_t r = 0; r < m_Runs.size(); ++r)
            if (m_Runs[r].kept == beam)
                return true;
        return false;
    }

    // Each run without a kept beam gets a new one over its stems, in order; every run's beam is then placed
    // from its stems.
    void Apply(CScoreOperator* op, CStaff* staff) {
        for (size_t r = 0; r < m_Runs.size(); ++r) {
            const BeamRun& run = m_Runs[r];
            CBeamChunkData* beam = run.kept;
            if (!beam) {
                beam = CBeamChunkData::CreateBeam(op, staff);
                if (!beam)
                    continue;
                for (size_t i = 0; i < run.count; ++i)
                    beam->Associate(op, m_Stems[run.first + i]);
            }
            beam->GetPitchesFromStems(op);
        }
    }

private:
    bool IsLeaving(const CBeamChunkData* beam) const {
        if (!m_pLeaving)
            return false;
        for (size_t i = 0; i < m_pLeaving->size(); ++i)
            if ((*m_pLeaving)[i] == beam)
                return true;
        return false;
    }
    bool IsBeamedForGood(const CDurationChunk* stem) const {
        const CBeamChunkData* beam = stem->GetBeam();
        return beam && !IsLeaving(beam);
    }

    const CBeamList* m_pLeaving;
    CShortList<CDurationChunk*, 32> m_Stems;
    CShortList<BeamRun, 16> m_Runs;
};

// The beams RemoveBeams takes away: those that lie in this measure alone, grace beams excepted.
bool IsRemovableBeam(const CBeamChunkData* beam) {
    // A beam that continues into another measure belongs to both, and grace beams are set by hand.
    return beam && beam->GetPieces().size() <= 1 && !beam->IsGrace();
}

// One walk over the measure's list: every slot's stems and tablature stems in the order of the vertical events
// and, when asked, the removable beams in the order of their pieces.
void ScanMeasure(const CMeasure& measure, CStemList (&stems)[CVerticalEventChunk::kNumSlots], CBeamList* beams) {
    for (const CMeasureChunk* chunk : measure.GetChunks()) {
        const unsigned tag = chunk->GetTag();
        if (tag == CVerticalEventChunk::kTag) {
            const auto* ve = static_cast<const CVerticalEventChunk*>(chunk);
            for (int s = 0; s < CVerticalEventChunk::kNumSlots; ++s)
                if (CDurationChunk* stem = ve->GetStem(s); stem && IsBeamableTag(stem->GetTag()))
                    stems[s].push_back(stem);
        } else if (beams && tag == CBeamChunk::kTag) {
            if (CBeamChunkData* beam = static_cast<const CBeamChunk*>(chunk)->GetBeamData(); IsRemovableBeam(beam))
                beams->push_back(beam);
        }
    }
}

CStemList ToStemList(const std::list<CDurationChunk*>& list) {
    CStemList stems;
    for (CDurationChunk* stem : list)
        stems.push_back(stem);
    return stems;
}

} // namespace

void CMeasure::AutoBeamStems(CScoreOperator* op) {
    CStemList stems[CVerticalEventChunk::kNumSlots];
    ScanMeasure(*this, stems, nullptr);
    const long long groupLength = BeamGroupDuration(*this);
    CBeamPlan plan;
    for (const CStemList& voice : stems)
        plan.AddVoice(voice, groupLength);
    plan.Apply(op, m_pStaff);
}

void CMeasure::AutoBeamStems(CScoreOperator* op, std::list<CDurationChunk*>& stems) {
    CBeamPlan plan;
    // A time signature whose beat is shorter than a score time unit has no beat groups to divide by.
    plan.AddVoice(ToStemList(stems), BeamGroupDuration(*this));
    plan.Apply(op, m_pStaff);
}

void CMeasure::AutoBeamGroupOfStemsPhase1(CScoreOperator* op, std::list<CDurationChunk*>& group) {
    const CStemList stems = ToStemList(group);
    CBeamPlan plan;
    plan.AddGroup(stems, 0, stems.size());
    plan.Apply(op, m_pStaff);
}

void CMeasure::AutoBeamGroupOfStemsPhase2(CScoreOperator* op, std::list<CDurationChunk*>& group) {
    if (group.size() < 2)
        return;
    CBeamChunkData* beam = CBeamChunkData::CreateBeam(op, m_pStaff);
    if (!beam)
        return;
    for (CDurationChunk* stem : group)
        beam->Associate(op, stem);
    beam->GetPitchesFromStems(op);
}

void CMeasure::RemoveBeams(CScoreOperator* op) {
    // Beams are collected first: removing one takes its piece out of the list being walked.
    CBeamList beams;
    for (CMeasureChunk* chunk : m_Chunks)
        if (chunk->GetTag() == CBeamChunk::kTag)
            if (CBeamChunkData* beam = static_cast<CBeamChunk*>(chunk)->GetBeamData(); IsRemovableBeam(beam))
                beams.push_back(beam);
    for (size_t i = 0; i < beams.size(); ++i)
        beams[i]->Remove(op, nullptr);
}

void CMeasure::RegenerateAutoBeams(CScoreOperator* op) {
    // The beams that removing and beaming again would give, planned before anything changes: a beam that would
    // only be made again over the same stems stays (its ends are placed from its stems all the same), so that
    // regenerating unchanged beams neither churns the row's symbols nor fills the undo step.
    CBeamList leaving;
    CStemList stems[CVerticalEventChunk::kNumSlots];
    ScanMeasure(*this, stems, &leaving);
    const long long groupLength = BeamGroupDuration(*this);
    CBeamPlan plan(&leaving);
    for (const CStemList& voice : stems)
        plan.AddVoice(voice, groupLength);
    plan.MatchLeavingBeams();
    for (size_t i = 0; i < leaving.size(); ++i)
        if (!plan.IsKept(leaving[i]))
            leaving[i]->Remove(op, nullptr);
    plan.Apply(op, m_pStaff);
}

void CMeasure::SetupBeams(CScoreOperator* op, CMeasure* reference) {
    if (!reference)
        return;
    std::vector<CBeamChunkData*> beams[CVerticalEventChunk::kNumSlots];
    for (const CVerticalEventChunk* ve : VerticalEvents(*reference))
        for (int s = 0; s < CVerticalEventChunk::kNumSlots; ++s)
            if (const CDurationChunk* chunk = ve->GetStem(s);
                chunk && chunk->GetTag() == CStemChunk::kTag && chunk->IsBeamed() && chunk->IsFirstInBeam())
                beams[s].push_back(chunk->GetBeam());

    const std::vector<CVerticalEventChunk*> events = VerticalEvents(*this);
    for (int s = 0; s < CVerticalEventChunk::kNumSlots; ++s) {
        for (const CBeamChunkData* beam : beams[s]) {
            const CDurationChunk* firstStem = beam->GetFirstStem();
            const CDurationChunk* lastStem = beam->GetLastStem();
            if (!firstStem || !lastStem)
                continue;
            const auto t0 = static_cast<unsigned>(firstStem->GetTimePos());
            const auto t1 = static_cast<unsigned>(lastStem->GetTimePos());
            std::list<CDurationChunk*> group;
            for (const CVerticalEventChunk* ve : events) {
                CDurationChunk* chunk = ve->GetStem(s);
                if (!chunk || chunk->GetTag() != CStemChunk::kTag)
                    continue;
                const auto t = static_cast<unsigned>(chunk->GetTimePos());
                if (t >= t0 && t <= t1)
                    group.push_back(chunk);
            }
            AutoBeamGroupOfStemsPhase1(op, group);
        }
    }
}

} // namespace nv
