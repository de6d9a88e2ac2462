// The performance groups that change how written notes sound: accents raise velocities, staccato shortens and
// tenuto lengthens notes, a slur joins them, a crescendo ramps velocities, a fermata slows the tempo while a note or
// rest is held, an accelerando steps the tempo, and velocity as modulation turns a chord's loudness into the
// modulation wheel. Each writes only into the measure it is recalculated for.
#pragma once

#include "Source/MIDI/MidiNoteGroup.h"

namespace nv {

class CDynamicCommonChunkData;
class CMidiControlEvent;
class CMidiTempo;
class CMidiTrack;
class CSlurChunkData;
class CTempoChunkData;

// Types 4 and 5 add a fixed 30 %, types 6 and 7 the stem's accent strength, to the score velocity of each note.
class CMidiAccent : public CMidiArticulationGroup {
public:
    static constexpr int kFixedPercentage = 30;
    CMidiAccent(unsigned id, MidiGroupType type) : CMidiArticulationGroup(id, type) {}
    void RecalculateGroup(CMidiMeasure* measure) override;
};

// A staccato keeps the stem's staccato percentage of each note's length, a tenuto adds its tenuto percentage.
class CMidiStaccatoTenuto : public CMidiArticulationNoteAddingGroup {
public:
    CMidiStaccatoTenuto(unsigned id, bool staccato)
        : CMidiArticulationNoteAddingGroup(id, staccato ? mgtStaccato : mgtTenuto), m_bStaccato(staccato) {}
    bool IsStaccato() const { return m_bStaccato; }
    // The continuation notes of the note's measure go with the note.
    bool RemoveNote(CMidiNote* note) override;
    void RecalculateGroup(CMidiMeasure* measure) override;

private:
    bool m_bStaccato;
};

// Every note of a slur but the last is lengthened by the slur's percentage, never past the end of its last note.
class CMidiSlur : public CMidiNormalNoteAddingGroup {
public:
    explicit CMidiSlur(unsigned id) : CMidiNormalNoteAddingGroup(id, mgtSlur) {}
    CSlurChunkData* GetCorrespondingScoreSlur() const;
    void SetCorrespondingScoreSlur(CSlurChunkData* slur);
    // The latest absolute end of its notes; 0 without notes.
    long GetEndTime() const;
    bool RemoveNote(CMidiNote* note) override;
    void RecalculateGroup(CMidiMeasure* measure) override;
};

// The velocity of each note runs from the span's begin velocity to its end velocity by the note's place in time.
class CMidiCrescendo : public CMidiNoteGroup {
public:
    explicit CMidiCrescendo(unsigned id) : CMidiNoteGroup(id, mgtCrescendo) {}
    CDynamicCommonChunkData* GetCorrespondingScoreCrescendo() const;
    void SetCorrespondingScoreCrescendo(CDynamicCommonChunkData* data);
    void RecalculateGroup(CMidiMeasure* measure) override;
};

// Ten tempo steps over the span in the tempo track, from the begin percentage of the tempo in force towards the end
// percentage, and back to the earlier tempo at the span's end.
class CMidiAccelerando : public CMidiNormalEventAddingGroup {
public:
    explicit CMidiAccelerando(unsigned id) : CMidiNormalEventAddingGroup(id, mgtAccelerando) {}
    CTempoChunkData* GetCorrespondingScoreAccelerando() const;
    void SetCorrespondingScoreAccelerando(CTempoChunkData* data);
    // The measures of the notes, then the tempo measures of their systems.
    void GetUsedMeasures(std::vector<CMidiMeasure*>& measures) const override;
    void RecalculateGroup(CMidiMeasure* measure) override;
};

// While a note or rest with a fermata is held the tempo drops to the fermata's percentage, and it comes back at the
// end: two tempo events in the tempo track.
class CMidiFermata : public CMidiNoteGroup {
public:
    explicit CMidiFermata(unsigned id) : CMidiNoteGroup(id, mgtFermata) {}
    // Both tempo events go, and the chunk forgets the group.
    ~CMidiFermata() override;

    CDurationChunk* GetCorrespondingScoreDurationChunk() const { return m_pChunk; }
    // Moves the group to the new chunk (its MIDI measure and that system's tempo measure), then takes the chunk's
    // notes afresh, changed or not.
    void SetCorrespondingScoreDurationChunk(CDurationChunk* chunk);
    void ReassociateNotes();
    void RemoveTempos();
    CMidiTempo* GetStartTempo() const { return m_pStartTempo; }
    CMidiTempo* GetEndTempo() const { return m_pEndTempo; }

    // The tempo event for the slot at t: another group's generated tempo standing exactly there is taken instead
    // of one of its own (whose own event then goes); otherwise its own, made when missing.
    CMidiTempo* PutTempo(CMidiTrack* track, long time, CMidiTempo*& slot, bool atEnd);
    static bool IsFromFermata(const CMidiTempo* tempo);
    // The tempo in force at t that no fermata made; null when there is none.
    static CMidiTempo* GetLastTempo(CMidiTrack* track, CMidiTempo* own, long time);
    // Of the other fermatas of t's tempo measure that hold t strictly inside them, the one that ends last.
    static CMidiFermata* GetEffectiveFermata(CMidiTrack* track, CMidiFermata* excluded, long time);
    long GetAbsEndTime() const;
    // The slowed tempo the fermata plays at; -1 when it plays none.
    int GetEffectiveBPM() const;

    void GetUsedMeasures(std::vector<CMidiMeasure*>& measures) const override;
    void Reassociate() override;
    void RemoveAutomaticEvent(CMidiTrackEvent* event) override;
    void RecalculateGroup(CMidiMeasure* measure) override;
    void MarkAllForRecalculation() override;
    void MarkMeasureForRecalculation(CMidiMeasure* measure) override;
    long GetAbsStartTime() const override;

private:
    // The chunk's MIDI measure, its length there and its start from the system's start; false when the fermata
    // plays nothing.
    bool GetPlace(CMidiMeasure*& measure, long& start, long& length) const;
    int GetPercentage() const;

    CDurationChunk* m_pChunk = nullptr; // not owned
    CMidiTempo* m_pStartTempo = nullptr;
    CMidiTempo* m_pEndTempo = nullptr;
    bool m_bRemoving = false;
};

// The mean on-velocity of a chord sent as the modulation wheel (a 14-bit controller 1) where the chord starts.
class CMidiVelocityAsMod : public CMidiNoteGroup {
public:
    static constexpr int kModulationWheel = 1;
    explicit CMidiVelocityAsMod(unsigned id) : CMidiNoteGroup(id, mgtVelocityAsMod) {}
    ~CMidiVelocityAsMod() override;

    CDurationChunk* GetCorrespondingScoreDurationChunk() const { return m_pChunk; }
    void SetCorrespondingScoreDurationChunk(CDurationChunk* chunk);
    void ReassociateNotes();
    void RemoveModWheel();
    CMidiControlEvent* GetModWheel() const { return m_pModWheel; }

    void Reassociate() override;
    void RemoveAutomaticEvent(CMidiTrackEvent* event) override;
    void RecalculateGroup(CMidiMeasure* measure) override;

private:
    CDurationChunk* m_pChunk = nullptr; // not owned
    CMidiControlEvent* m_pModWheel = nullptr;
    bool m_bRemoving = false;
};

} // namespace nv
