// The sustain-pedal marks: "Ped" (type 1, pedal down) and "*" (type 0, release). A mark on one staff of a grand
// staff sounds on every staff of the group, so it keeps hidden copies of itself in the same bar of the group's
// other staves; the copies are rebuilt from the marks (never saved), follow the mark's position and are never
// drawn, hit or edited.
#pragma once

#include "Source/Score/MeasureChunk.h"
#include "Source/Score/MidiChunk.h"

#include <vector>

namespace nv {

class CVisitingPedalChunk;

class CPedalBaseChunk : public CSimpleMeasureChunk, public IControlChange {
public:
    static constexpr int kPedalDown = 1;
    static constexpr int kPedalUp = 0;
    // Seven steps below the bottom line, on this staff.
    static constexpr int kDefaultPitchEx = 0x087FF900;
    static constexpr int kSustainController = 64;
    static constexpr int kDownCommand = 0x4094;
    static constexpr int kUpCommand = 0x4095;

    // "Ped": for each voice 0 to 3 a release then a press (8 events); otherwise a release per voice.
    int GetEventCount() override { return m_nSubType == kPedalDown ? 8 : 4; }
    int GetControllerVoice(int index) override { return m_nSubType == kPedalDown ? (index / 2) % 4 : index % 4; }
    int GetControllerNumber(int) override { return kSustainController; }
    int GetValue(int index) override { return m_nSubType == kPedalDown && (index & 1) ? 127 : 0; }
    unsigned GetMidiTimePos(int) override { return GetTimePosFromPosition(); }
    // The values are the mark's type: the MIDI side can't change them.
    void OpSetValue(CScoreOperator*, int, int) override {}

protected:
    CPedalBaseChunk(unsigned id, unsigned tag, int type);
};

class CPedalChunk : public CPedalBaseChunk {
public:
    static constexpr unsigned kTag = kPedalTag;

    CPedalChunk(unsigned id, int type);
    explicit CPedalChunk(unsigned id) : CPedalChunk(id, kPedalDown) {}
    // Its copies go with it.
    ~CPedalChunk() override;

    static CPedalChunk* Create(CScoreOperator* op, CMeasure* measure, int type, int pos);

    // The simple symbol's insertion, then the copies are brought in line.
    bool InsertSelfToMeasure(CMeasure* m) override;
    void SetLogicalPos(int pos) override;
    // 3 for "Ped", 2 for "*"; other types keep theirs.
    void CheckLen() override;
    // The copies after loading: the marks exist, the grand-staff groups are known.
    void OnFinishLoading() override;

    // Copies that left the mark's grand-staff group or bar go, the others take its position, and staves of the
    // group without one get one.
    void VerifyVisiting();
    void RemoveIncorrectVisiting();
    void FixVisitingPositions();
    void CreateMissingVisiting();
    CVisitingPedalChunk* GetVisitingForStaff(const CStaff* staff) const;
    const std::vector<CVisitingPedalChunk*>& GetVisiting() const { return m_Visiting; }
    // A copy that goes leaves the list.
    void ForgetVisiting(CVisitingPedalChunk* copy);

    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned modeBits, int command, int extra) override;
    int GetMainCommand(CStaffRect*) override { return m_nSubType == kPedalDown ? kDownCommand : kUpCommand; }
    // The mark moves in its measure to the position of the time.
    void OpSetMidiTimePos(CScoreOperator* op, CMidiSystem* system, int index, unsigned time) override;

private:
    void CreateVisitingForStaff(CStaff* staff);

    std::vector<CVisitingPedalChunk*> m_Visiting; // owned through their measures
};

class CVisitingPedalChunk : public CPedalBaseChunk {
public:
    static constexpr unsigned kTag = kPedalVisitTag;

    CVisitingPedalChunk(unsigned id, int type) : CPedalBaseChunk(id, kTag, type) {}
    // Leaves its owner's list.
    ~CVisitingPedalChunk() override;

    CPedalChunk* GetOwner() const { return m_pOwner; }
    void SetOwner(CPedalChunk* owner) { m_pOwner = owner; }

    // Never drawn, hit, saved or edited.
    void Draw(CScoreDC*, CStaffRect*, unsigned, bool) override {}
    void Save(CENFSaver&, bool) override {}
    void SaveSubChunks(CENFSaver&, bool) override {}
    void CalculateChunkRectangles(CRectManager<CStaffRect>*, int, int, std::list<int>&, int) override {}
    void CheckLen() override {}
    int GetMainCommand(CStaffRect*) override { return 0; }
    void OpSetMidiTimePos(CScoreOperator* op, CMidiSystem* system, int index, unsigned time) override;

private:
    CPedalChunk* m_pOwner = nullptr; // not owned
};

} // namespace nv
