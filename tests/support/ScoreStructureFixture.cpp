/*
 * Builds a block of music with the shared builder, names the part and its rows, then goes through
 * the rows bar by bar and adds a second-voice rest to the first event where that voice is still
 * empty.
 */
#include "tests/support/ScoreStructureFixture.h"

#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/support/ScoreBuilder.h"

namespace nvtest {

nv::CPart* AddTwoVoicePart(nv::CScore& score, const char* name, int rows, int bars) {
    nv::CSystemManager* manager = BuildMusicScore(score, rows, bars);
    nv::CPart* part = manager->GetPart();
    part->SetNameDirect(name);
    nv::CScoreIdGenerator& ids = *score.GetIDGen();
    for (int r = 0; r < manager->GetNumOfStaffs(); ++r) {
        nv::CStaff* staff = manager->GetStaffRef(r);
        staff->SetNameDirect(name);
        for (int b = 0; b < manager->GetNumOfSystems(); ++b) {
            nv::CMeasure* measure =
                manager->GetSystemRef(static_cast<size_t>(b))->GetMeasureRef(static_cast<unsigned>(r));
            const std::vector<nv::CVerticalEventChunk*> events = nv::VerticalEvents(*measure);
            // The rest needs an event to hang on, and a stem already in slot 1 is kept.
            if (events.empty() || events.front()->GetStem(1))
                continue;
            auto* rest = new nv::CRestChunk(ids.GetNewID(), nv::ENF_DURATION_QUARTER, 0);
            // Slots count from 0, so voice 2 is slot 1.
            int slot = 1;
            // A refused rest still belongs to this loop, which must free it.
            if (!events.front()->InsertStem(rest, slot))
                delete rest;
        }
    }
    return part;
}

} // namespace nvtest
