// The voice tracer: decides which of its four slots (voices) each stem or rest of a vertical event should occupy
// so that the voices continue those of the events before it. It works on snapshots of the event's slots under
// each of the 24 permutations, keeps those that respect the voices fixed by the user and by beams, scores each
// against a snapshot of the voices sounding before, and answers the cheapest.
#pragma once

#include <memory>
#include <vector>

namespace nv {

class CDurationChunk;
class CVerticalEventChunk;

// One stem or rest as the tracer sees it.
class CVoiceStruct {
public:
    explicit CVoiceStruct(CDurationChunk* chunk);

    bool IsEqualTo(const CVoiceStruct* other) const { return other && other->m_pChunk == m_pChunk; }
    // The squared distance between the two pitch ranges (0 when they overlap), at most 999.
    int Dist(const CVoiceStruct* other) const;
    // |this direction - other direction|.
    int StemDirMatch(const CVoiceStruct* other) const;

    int GetHighestPitch() const { return m_nHighestPitch; }
    int GetLowestPitch() const { return m_nLowestPitch; }
    int GetStartTime() const { return m_nStartTime; }
    int GetEndTime() const { return m_nEndTime; }
    int GetTimePriority() const { return m_nTimePriority; }
    void SetTimePriority(int priority) { m_nTimePriority = priority; }
    // +1 up, -1 down for a stem of a half note or shorter outside grace events; 0 for anything else.
    int GetStemDirection() const { return m_nStemDirection; }
    CDurationChunk* GetChunk() const { return m_pChunk; }

private:
    int m_nHighestPitch = 0;
    int m_nLowestPitch = 0;
    int m_nStartTime = 0;
    int m_nEndTime = 0;
    int m_nTimePriority = -1;
    int m_nStemDirection = 0;
    CDurationChunk* m_pChunk; // not owned
};

// The four slots of one event under one permutation: position k shows the chunk of slot perm[k].
class CVoicesStruct {
public:
    static constexpr int kPositions = 4;

    // Four empty positions, identity order.
    CVoicesStruct();
    // The event's snapshot; perm null means the identity.
    CVoicesStruct(CVerticalEventChunk* event, const int* perm);
    virtual ~CVoicesStruct();
    CVoicesStruct(const CVoicesStruct&) = delete;
    CVoicesStruct& operator=(const CVoicesStruct&) = delete;

    CVoiceStruct* GetPosition(int k) const { return m_Positions[k].get(); }
    // Takes the snapshot of chunk into an empty position.
    void Fill(int k, CDurationChunk* chunk);
    int GetPerm(int k) const { return m_Perm[k]; }
    int GetCount() const { return m_nCount; }
    CVerticalEventChunk* GetEvent() const { return m_pEvent; }

    // The same chunk (or none) in each of the four positions.
    bool HasEqualOrder(const CVoicesStruct* other) const;
    // Voices that end earlier get lower priorities (0..3), each lowered by n, never below 0.
    void SetTimePriorities(int n);

    // The stand-in for a missing previous event, owned by the snapshot: a detached event (id 0, time 0) whose
    // slot 0 holds a quarter-note stem (id 1, voice 0) with one note (id 2) of pitch INT_MAX, farther from every
    // real pitch than any voice can be. MakeTempVE makes it anew, KillTempVE deletes it (positions showing its
    // stem are emptied first), InitTempVE puts a made one back into that state (nothing without one).
    void MakeTempVE();
    void KillTempVE();
    void InitTempVE();
    CVerticalEventChunk* GetTempVE() const { return m_pTempVE.get(); }
    // The positions show the chunks of event under perm (null: the identity); positions already filled stay.
    void CVoicesStructConstr(CVerticalEventChunk* event, const int* perm);

private:
    std::unique_ptr<CVoiceStruct> m_Positions[kPositions];
    int m_Perm[kPositions] = {0, 1, 2, 3};
    int m_nCount = 0;
    CVerticalEventChunk* m_pEvent = nullptr; // not owned
    std::unique_ptr<CVerticalEventChunk> m_pTempVE;
};

class CVoiceTracer {
public:
    CVoiceTracer() = default;
    CVoiceTracer(const CVoiceTracer&) = delete;
    CVoiceTracer& operator=(const CVoiceTracer&) = delete;

    // Writes the chosen permutation into perm (new slot k receives the chunk of old slot perm[k]); always 1.
    int ReorderVoices(CVerticalEventChunk* event, int perm[4]);
    // Chunks with a permanent voice keep their slots; the others go, highest first (a stem pointing up before
    // one that does not at equal heights), into the free slots in slot order, empty slots last.
    static void GenerateDefaultPerm(CVerticalEventChunk* event, int perm[4]);
    // The score of candidate against reference (lower is better).
    static int EvaluateMatchValue(const CVoicesStruct* reference, const CVoicesStruct* candidate,
                                  const int defaultPerm[4]);
    // The voices of the events before event still sounding at the previous non-grace event's time.
    // Without a previous non-grace event in the measure the snapshot's temporary event stands in for it.
    static std::unique_ptr<CVoicesStruct> CreatePreviousVoicesStruct(CVerticalEventChunk* event);
    // The snapshot of the next vertical event along the staff (grace events included) in identity order; four
    // empty positions when there is none.
    static std::unique_ptr<CVoicesStruct> CreateNextVoicesStruct(CVerticalEventChunk* event);

    const std::vector<std::unique_ptr<CVoicesStruct>>& GetCandidates() const { return m_Candidates; }

private:
    // The 24 permutations in lexicographic order.
    void GeneratePerms(CVerticalEventChunk* event);
    void GeneratePerm(CVerticalEventChunk* event, const int perm[4]);

    std::vector<std::unique_ptr<CVoicesStruct>> m_Candidates;
};

} // namespace nv
