// Helpers of the tests of voice, stem and note edits: a score document (so that every edit can be undone
// through its undo list) with one part, whose measures are filled with vertical events of real stems with notes
// at given staff steps, rests and beams.
#pragma once

#include "Source/Score/BeamChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/Score/MeasureSemanticsTestUtil.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace nvtest {

// The staff pitch of a step of the own staff (0 the bottom line, 4 the middle line).
constexpr int Step(int step) {
    return nv::staffpitch::kThisStaff | (0x8000 + step);
}

class CChordFixture : public CAtomTestDocument {
public:
    explicit CChordFixture(int rows = 1, int bars = 1) { manager = AddPart(rows, bars)->GetSystemManager(); }

    nv::CMeasure* Measure(int bar = 0, int row = 0) {
        return manager->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(static_cast<unsigned>(row));
    }
    nv::CStaff* Row(int r = 0) { return manager->GetStaffRef(r); }

    // A stem of the value with a note on each staff step, pointing up (length > 0) or down.
    nv::CStemChunk* Stem(nv::ENF_DURATION value, std::initializer_list<int> steps, bool up = true) {
        auto* stem = new nv::CStemChunk(m_IDGen.GetNewID(), value, 0);
        for (int step : steps) {
            auto* note = static_cast<nv::CNoteChunk*>(stem->CreateNote(m_IDGen.GetNewID()));
            note->ChangePitchDirect(Step(step), true);
        }
        stem->SetStemLengthDirect(up ? nv::CStemChunk::kDefaultLength : -nv::CStemChunk::kDefaultLength);
        return stem;
    }
    nv::CRestChunk* Rest(nv::ENF_DURATION value) { return new nv::CRestChunk(m_IDGen.GetNewID(), value, 0); }

    nv::CVerticalEventChunk* Event(nv::CMeasure* measure, int pos, std::vector<Slot> chunks) {
        auto* ve = new nv::CVerticalEventChunk(m_IDGen.GetNewID());
        ve->SetLogicalPos(pos);
        EXPECT_TRUE(measure->InsertChunk(ve));
        for (auto [slot, chunk] : chunks) {
            chunk->SetVoice(slot);
            EXPECT_TRUE(chunk->InsertSelfToVE(ve));
            EXPECT_EQ(chunk->GetVoice(), slot);
        }
        // The notes' letter pitches and alterations, and the times, as a loaded score has them: an undone edit
        // works them out again, so the bytes before the edit must hold them too.
        measure->SetupClefAndSignaturesinVEs();
        measure->SetupTimePositions(false);
        return ve;
    }
    nv::CVerticalEventChunk* Event(nv::CMeasure* measure, int pos, nv::CDurationChunk* chunk) {
        return Event(measure, pos, std::vector<Slot>{{0, chunk}});
    }

    // A beam over the stems, its ends placed from them.
    nv::CBeamChunkData* Beam(std::vector<nv::CDurationChunk*> stems) {
        nv::CBeamChunkData* beam =
            nv::CBeamChunkData::CreateBeam(nullptr, stems.front()->GetParentMeasure()->GetStaff());
        for (nv::CDurationChunk* stem : stems)
            beam->AssociateDirect(stem);
        beam->GetPitchesFromStems(nullptr);
        return beam;
    }

    nv::CSystemManager* manager = nullptr;
};

// The staff steps of a stem's notes, lowest first.
inline std::vector<int> Steps(const nv::CStemChunk* stem) {
    std::vector<int> steps;
    for (const nv::CNoteChunk* note : stem->GetNotes())
        steps.push_back(nv::staffpitch::WithoutRelation(note->GetPitch()) - 0x8000);
    return steps;
}

} // namespace nvtest
