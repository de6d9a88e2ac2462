// Automatic beaming of a measure: the stems of each voice are grouped by the beat groups of the time signature
// and every run of unbeamed short stems in a group gets a beam.
#include "Source/MIDI/Midi2Score.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <vector>

namespace nv {

namespace {

const unsigned kStemTag = MakeTag("stem");
const unsigned kTabulatureStemTag = MakeTag("tstm");

bool IsBeamableTag(unsigned tag) {
    return tag == kStemTag || tag == kTabulatureStemTag;
}

// The length of one beam group: the table's beats of the time signature, a quarter by 4/4's without one.
long long BeamGroupDuration(const CMeasure& measure) {
    if (const CTimeSignatureChunk* ts = measure.GetTimeSignature()) {
        const int numerator = ts->GetNumerator();
        const int denominator = ts->GetDenominator() == 0 ? numerator : ts->GetDenominator();
        return static_cast<long long>(CMidi2Score::TimeSig2BeamDiv(numerator, denominator)) *
               ts->GetBeatTimeDuration();
    }
    return static_cast<long long>(CMidi2Score::TimeSig2BeamDiv(4, 4)) * scoretime::kQuarter;
}

std::vector<CVerticalEventChunk*> VerticalEvents(const CMeasure& measure) {
    std::vector<CVerticalEventChunk*> events;
    for (CMeasureChunk* chunk : measure.GetChunks())
        if (chunk->GetTag() == CVerticalEventChunk::kTag)
            events.push_back(static_cast<CVerticalEventChunk*>(chunk));
    return events;
}

} // namespace

void CMeasure::AutoBeamStems(CScoreOperator* op) {
    std::list<CDurationChunk*> stems[CVerticalEventChunk::kNumSlots];
    for (const CVerticalEventChunk* ve : VerticalEvents(*this))
        for (int s = 0; s < CVerticalEventChunk::kNumSlots; ++s)
            if (CDurationChunk* chunk = ve->GetStem(s); chunk && IsBeamableTag(chunk->GetTag()))
                stems[s].push_back(chunk);
    for (std::list<CDurationChunk*>& voice : stems)
        AutoBeamStems(op, voice);
}

void CMeasure::AutoBeamStems(CScoreOperator* op, std::list<CDurationChunk*>& stems) {
    if (stems.size() < 2)
        return;
    // A time signature whose beat is shorter than a score time unit has no beat groups to divide by.
    const long long groupLength = BeamGroupDuration(*this);
    if (groupLength <= 0)
        return;
    unsigned beatGroup = 0;
    bool grace = false;
    std::list<CDurationChunk*> group;
    for (CDurationChunk* stem : stems) {
        // Unsigned like the times of unplaced grace events (-1), which fall into a group of their own.
        const auto beat = static_cast<unsigned>(static_cast<unsigned>(stem->GetTimePos()) /
                                                static_cast<unsigned long long>(groupLength));
        if (beat != beatGroup) {
            AutoBeamGroupOfStemsPhase1(op, group);
            beatGroup = beat;
            group.clear();
        }
        const CVerticalEventChunk* ve = stem->GetVerticalEvent();
        const bool isGrace = ve && ve->GetGraceType() != GRACE_NONE;
        if (isGrace != grace) {
            AutoBeamGroupOfStemsPhase1(op, group);
            grace = isGrace;
            group.clear();
        }
        group.push_back(stem);
    }
    AutoBeamGroupOfStemsPhase1(op, group);
}

void CMeasure::AutoBeamGroupOfStemsPhase1(CScoreOperator* op, std::list<CDurationChunk*>& group) {
    std::vector<CDurationChunk*> run;
    const auto closeRun = [&] {
        if (run.size() >= 2) {
            if (CBeamChunkData* beam = CBeamChunkData::CreateBeam(op, m_pStaff)) {
                for (CDurationChunk* stem : run)
                    beam->Associate(op, stem);
                beam->GetPitchesFromStems(op);
            }
        }
        run.clear();
    };
    for (CDurationChunk* stem : group) {
        if (stem->GetDuration() < ENF_DURATION_EIGHTH)
            closeRun();
        else if (!stem->IsBeamed())
            run.push_back(stem);
    }
    closeRun();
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
    std::vector<CBeamChunkData*> beams;
    for (CMeasureChunk* chunk : m_Chunks) {
        if (chunk->GetTag() != CBeamChunk::kTag)
            continue;
        CBeamChunkData* beam = static_cast<CBeamChunk*>(chunk)->GetBeamData();
        // A beam that continues into another measure belongs to both, and grace beams are set by hand.
        if (beam && beam->GetPieces().size() <= 1 && !beam->IsGrace())
            beams.push_back(beam);
    }
    for (CBeamChunkData* beam : beams)
        beam->Remove(op, nullptr);
}

void CMeasure::RegenerateAutoBeams(CScoreOperator* op) {
    RemoveBeams(op);
    AutoBeamStems(op);
}

void CMeasure::SetupBeams(CScoreOperator* op, CMeasure* reference) {
    if (!reference)
        return;
    std::vector<CBeamChunkData*> beams[CVerticalEventChunk::kNumSlots];
    for (const CVerticalEventChunk* ve : VerticalEvents(*reference))
        for (int s = 0; s < CVerticalEventChunk::kNumSlots; ++s)
            if (const CDurationChunk* chunk = ve->GetStem(s);
                chunk && chunk->GetTag() == kStemTag && chunk->IsBeamed() && chunk->IsFirstInBeam())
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
                if (!chunk || chunk->GetTag() != kStemTag)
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
