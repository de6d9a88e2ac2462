// The score that the benchmarks build in code: one part of rows staff rows and bars bars in 4/4, single
// barlines and a final one, each measure filled by the caller.
#pragma once

#include "Source/Score/BarlineChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <functional>
#include <vector>

namespace nvbench {

inline nv::CSystemManager* BuildScore(nv::CScore& score, int bars, int rows,
                                      const std::function<void(nv::CScoreIdGenerator&, nv::CMeasure*)>& fill) {
    using namespace nv;
    CScoreIdGenerator& ids = *score.GetIDGen();
    auto* part = new CPart(ids.GetNewID());
    part->AssignScoreCreateManager(&score);
    score.AddPart(part);
    CSystemManager* manager = part->GetSystemManager();
    std::vector<CStaff*> staves;
    for (int r = 0; r < rows; ++r) {
        auto* staff = new CStaff(ids.GetNewID());
        staff->CreateStaff(manager, static_cast<unsigned>(r), 0);
        manager->SetStaff(r, staff);
        staves.push_back(staff);
    }
    auto* barline = new CBarlineChunk(ids.GetNewID(), part, btSingle);
    auto* signature = new CTimeSignatureChunk(ids.GetNewID());
    signature->Set(4, 4, true);
    for (int b = 0; b < bars; ++b) {
        auto* bar = new CSystem(ids.GetNewID(), 0, manager, b);
        manager->SetSystem(b, bar);
        bar->CreateSystem(manager, staves, static_cast<unsigned long>(b), CSystem::kDefaultWidth);
        barline->InsertSelfToSystem(bar, true);
        barline = new CBarlineChunk(ids.GetNewID(), part, b + 1 == bars ? btFinal : btSingle);
        barline->InsertSelfToSystem(bar, false);
        signature->AssociateToSystem(bar, false);
        for (int r = 0; r < rows; ++r)
            fill(ids, bar->GetMeasureRef(static_cast<unsigned>(r)));
    }
    manager->RenumberBarlines();
    return manager;
}

// Fills a measure with the four quarter rests of the score-file benchmarks: one vertical event per beat.
inline void FillWithQuarterRests(nv::CScoreIdGenerator& ids, nv::CMeasure* measure) {
    using namespace nv;
    constexpr int kEvents = 4;
    constexpr int kQuarter = 8192; // logical positions of the four beats of a 4/4 bar
    for (int e = 0; e < kEvents; ++e) {
        auto* event = new CVerticalEventChunk(ids.GetNewID());
        event->SetLogicalPos(e * kQuarter);
        int slot = 0;
        event->InsertStem(new CRestChunk(ids.GetNewID(), ENF_DURATION_QUARTER, 0), slot);
        measure->InsertChunk(event);
    }
}

} // namespace nvbench
