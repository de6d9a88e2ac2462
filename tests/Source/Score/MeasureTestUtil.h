// Helpers of the measure, vertical-event and duration tests: a stem stand-in, record builders and the load
// sequence of a score file run over a stream of measure records.
#pragma once

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace nvtest {

// A stem as far as the duration base goes: it answers its vertical event's grace kind, as stems do.
class CTestStem : public nv::CDurationChunk {
public:
    CTestStem(unsigned id, nv::ENF_DURATION duration = nv::ENF_DURATION_QUARTER, int dots = 0)
        : CDurationChunk(nv::CStemChunk::kTag, id, duration, dots) {}
    void Draw(nv::CScoreDC*, nv::CStaffRect*, unsigned, bool) override {}
    int GetMainCommand(nv::CStaffRect*) override { return 0; }
    bool CanHoldNotes() const override { return true; }
    nv::GraceType GetGraceType() const override {
        return GetVerticalEvent() ? GetVerticalEvent()->GetGraceType() : nv::GRACE_NONE;
    }
    bool IsInLongTremolo() const override { return inLongTremolo; }
    bool inLongTremolo = false;
};

// The contents of a 'meas' record of the current version without a recognition rectangle.
inline Bytes MeasureContents(uint32_t barId, uint32_t staffId, const std::vector<uint32_t>& chunkIds,
                             bool visible = true, bool repeatLast = false) {
    Bytes ids = U16(static_cast<uint32_t>(chunkIds.size()));
    for (uint32_t id : chunkIds)
        ids = Concat({ids, U32(id)});
    return Concat({U32(barId), U32(staffId), U32(0), U32(2286), U32(2286), U16(609), U32(0x087FF900), U32(32768),
                   U32(5), U32(0), U16(0xFFFF), U8(visible ? 1 : 0), U8(repeatLast ? 1 : 0), ids});
}

// A 'vert' record's contents: parent measure, position, grace kind, four slot ids, no arpeggio, no lyrics.
inline Bytes VerticalEventContents(uint32_t measureId, int32_t pos, const std::vector<uint32_t>& slotIds,
                                   uint8_t grace = 0) {
    return Concat({U32(measureId), U32(static_cast<uint32_t>(pos)), U8(grace), U32(slotIds.at(0)), U32(slotIds.at(1)),
                   U32(slotIds.at(2)), U32(slotIds.at(3)), U32(0), U8(0)});
}

// A 'rest' record's contents: the duration head (no recognition rectangle), then the staff pitch.
inline Bytes RestContents(uint32_t veId, int8_t voice, uint16_t duration = 4, uint8_t dots = 0, uint8_t priority = 1) {
    return Concat({U32(veId), U8(static_cast<uint8_t>(voice)), U8(0xFF), U16(duration), U8(dots), U8(priority), U8(0),
                   U8(50), U8(0), U16(0xFFFF), U32(0x88004)});
}

// The objects of a stream after the steps a score load runs over them: the record factory, reference
// resolution, finishing, and the clean-up of incomplete objects (skipping what an earlier clean-up released).
// The measures are the test's to delete (bars own them in a score); they own what they hold.
class CLoadedMeasures {
public:
    explicit CLoadedMeasures(const Bytes& file) {
        CByteStream stream(file, true);
        nv::CScoreObjectList list;
        loaded = list.Load(stream.Loader());
        if (!loaded) {
            list.DeleteAll();
            return;
        }
        std::map<unsigned, nv::CScoreObject*> map;
        list.CreateMap(map);
        for (nv::CScoreObject* object : list)
            object->ConnectSelf(map);
        for (nv::CScoreObject* object : list)
            object->OnFinishLoading();
        for (auto it = list.begin(); it != list.end();) {
            if (std::find(released.begin(), released.end(), *it) != released.end() ||
                (*it)->RemoveSelfIfInvalid(&released)) {
                it = list.erase(it);
                continue;
            }
            ++it;
        }
        for (nv::CScoreObject* object : list)
            if (auto* measure = dynamic_cast<nv::CMeasure*>(object))
                measures.emplace_back(measure);
        remaining.assign(list.begin(), list.end());
    }

    bool loaded = false;
    std::vector<std::unique_ptr<nv::CMeasure>> measures;
    std::vector<nv::CScoreObject*> remaining;
    nv::CScoreObjectList released;
};

} // namespace nvtest
