// Helpers of the tests of time positions, voices and beaming: a part built in code (rows x bars under one time
// signature) whose measures are filled with vertical events, stems and rests.
#pragma once

#include "Source/Score/DurationChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/Score/MeasureTestUtil.h"
#include "tests/Source/Score/StructTestUtil.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace nvtest {

// One slot of an event being built: the slot index and its chunk (which the event then owns).
using Slot = std::pair<int, nv::CDurationChunk*>;

// A vertical event at pos in the measure, with an id from ids, holding the chunks in their slots.
inline nv::CVerticalEventChunk* AddEvent(nv::CScoreIdGenerator& ids, nv::CMeasure* measure, int pos,
                                         const std::vector<Slot>& chunks, nv::GraceType grace = nv::GRACE_NONE) {
    auto* ve = new nv::CVerticalEventChunk(ids.GetNewID());
    ve->SetLogicalPos(pos);
    ve->SetGraceTypeDirect(grace);
    EXPECT_TRUE(measure->InsertChunk(ve));
    for (auto [slot, chunk] : chunks) {
        chunk->SetVoice(slot);
        EXPECT_TRUE(chunk->InsertSelfToVE(ve));
        EXPECT_EQ(chunk->GetVoice(), slot);
    }
    return ve;
}

class CMeasureFixture : public CPartFixture {
public:
    CMeasureFixture(int rows = 1, int bars = 1, int numerator = 4, int denominator = 4) : CPartFixture(rows, bars) {
        if (timeSignature)
            timeSignature->Set(numerator, denominator, true);
    }

    nv::CMeasure* Measure(int bar = 0, int row = 0) { return Bar(bar)->GetMeasureRef(static_cast<unsigned>(row)); }

    nv::CDurationChunk* Stem(nv::ENF_DURATION duration, int dots = 0) {
        return new CTestStem(generator.GetNewID(), duration, dots);
    }
    nv::CDurationChunk* Rest(nv::ENF_DURATION duration, int dots = 0) {
        return new nv::CRestChunk(generator.GetNewID(), duration, dots);
    }

    // A vertical event at pos in the measure holding the chunks in their slots.
    nv::CVerticalEventChunk* Event(nv::CMeasure* measure, int pos, std::vector<Slot> chunks,
                                   nv::GraceType grace = nv::GRACE_NONE) {
        return AddEvent(generator, measure, pos, chunks, grace);
    }
    // A vertical event with one chunk in slot 0.
    nv::CVerticalEventChunk* Event(nv::CMeasure* measure, int pos, nv::CDurationChunk* chunk,
                                   nv::GraceType grace = nv::GRACE_NONE) {
        return Event(measure, pos, std::vector<Slot>{{0, chunk}}, grace);
    }

    // Events of one voice (slot 0), evenly spread, one per value.
    std::vector<nv::CVerticalEventChunk*> Voice(nv::CMeasure* measure, std::vector<nv::ENF_DURATION> values) {
        std::vector<nv::CVerticalEventChunk*> events;
        const int step = 32768 / static_cast<int>(values.size() + 1);
        for (size_t i = 0; i < values.size(); ++i)
            events.push_back(Event(measure, step * static_cast<int>(i + 1), Stem(values[i])));
        return events;
    }
};

inline std::vector<int> Times(const std::vector<nv::CVerticalEventChunk*>& events) {
    std::vector<int> times;
    for (const nv::CVerticalEventChunk* ve : events)
        times.push_back(ve->GetTimePos());
    return times;
}

} // namespace nvtest
