// One bar of a MIDI part: where it starts in ticks, how long it is, its time signature and multi-measure rest, and
// one measure slot per track of its part (slot 0 belongs to the tempo track, whose measure carries the bar's
// time-signature and tempo events). Systems form a doubly linked list inside their part.
#pragma once

#include "Source/MIDI/LinkedItem.h"
#include "Source/MIDI/MidiObject.h"

#include <vector>

namespace nv {

class CMidi;
class CMidiMeasure;
class CMidiMetaKeySignature;
class CMidiPart;
class CMidiTimeSignature;
class CMidiTrack;
class CScoreOperator;
class CSystem;

// Numerator, denominator as a note value (4 = quarter), MIDI clocks per click, 32nd notes per quarter.
struct CMidiTimeSignatureData {
    int m_nNumerator = 4;
    int m_nDenominator = 4;
    int m_nClocks = 120;
    int m_nThirtySeconds = 8;
    bool operator==(const CMidiTimeSignatureData&) const = default;
};

class CMidiSystem : public CMidiObject, private ILinkedItem {
public:
    // The denominators a bar can have: a whole note (2^0) down to a 64th (2^6). A numerator is at least 1.
    static constexpr int kMaxDenominator = 64;

    // One null slot per track of the part, 4/4 with 120 clocks and 8 thirty-seconds, multi-rest 1, locked.
    CMidiSystem(unsigned id, CMidiPart* part);
    ~CMidiSystem() override;

    CMidiPart* GetPart() const { return m_pPart; }
    CMidi* GetMidi() const;
    CMidiSystem* GetPrevSystem() const { return FromItem(GetPrevItem()); }
    CMidiSystem* GetNextSystem() const { return FromItem(GetNextItem()); }
    CSystem* GetCorrespondingScoreSystem() const;
    void SetCorrespondingScoreSystem(CSystem* system);

    // ---- slots
    int GetNumMeasures() const { return static_cast<int>(m_Measures.size()); }
    CMidiMeasure* GetMeasure(unsigned slot) const { return m_Measures[slot]; }
    void SetMeasure(unsigned slot, CMidiMeasure* measure) { m_Measures[slot] = measure; }
    CMidiMeasure* GetTempoMeasure() const { return m_Measures.empty() ? nullptr : m_Measures[0]; }
    int FindMeasure(const CMidiMeasure* measure) const;
    CMidiMeasure* GetMeasureByTrack(const CMidiTrack* track) const;
    CMidiMeasure* GetMeasureByID(unsigned id) const;
    CMidiMeasure* GetMeasureByTrackID(unsigned id) const;
    CMidiMeasure* GetUpMeasure(const CMidiMeasure* measure) const;
    CMidiMeasure* GetDownMeasure(const CMidiMeasure* measure) const;
    // Whether a measure has to-copy events. With both pointers, the lowest and highest slot from 1 on that has
    // them (0 and 0 when only the tempo measure has); without, the answer comes at the first hit.
    bool HasToCopy(int* first, int* last) const;
    // Called by the part only.
    void InsertTrack(int index);
    void RemoveTrack(int index);

    // ---- durations in ticks at the model's division
    long GetStartTime() const { return m_nStartTime; }
    int GetPosition() const { return m_nPosition; }
    void SetPosition(int position) { m_nPosition = position; }
    long GetMeasureBaseDuration() const;
    long GetMeasureDuration() const;
    long GetMeasureBaseDurationFixed() const;
    long GetMeasureDuration(long division) const;
    long GetBeatDuration() const;
    long GetEndTime() const;
    long GetMidiDuration(unsigned units) const;
    long GetMidiOffset(unsigned units) const { return GetMidiDuration(units); }
    long GetScoreTimePos(long ticks) const;

    // ---- measure, beat and tick
    int GetBeatForTime(long t, int* tick) const;
    void GetMeasureBeatDuration(long, long duration, int& measures, int& beats, int* ticks) const;
    long GetTimeForMeasureBeatDuration(long, int measures, int beats, int ticks) const;

    // ---- signature and rests
    CMidiTimeSignatureData GetSignature() const { return {m_nNumerator, m_nDenominator, m_nClocks, m_nThirtySeconds}; }
    int GetNumerator() const { return m_nNumerator; }
    int GetDenominator() const { return m_nDenominator; }
    // Writes the values here and into the following systems up to one with a signature event of its own, moves
    // the start times, and gives the bar a signature event unless the previous bar has the same values. A
    // numerator below 1 is stored as 1 and a denominator outside 1..64 as the nearest end of that range.
    void SetSignature(int num, int den, int clocks, int thirtySeconds);
    void SetSignature(CMidiTimeSignatureData data) {
        SetSignature(data.m_nNumerator, data.m_nDenominator, data.m_nClocks, data.m_nThirtySeconds);
    }
    CMidiTimeSignature* GetSignatureEvent() const;
    int GetMultiRest() const { return m_nMultiRest; }
    // At least 1; moves every later start.
    void SetMultiRest(int count);
    bool HasScoreMultiRest() const;
    bool IsLockedToTimeSignature() const { return m_bLock; }
    void SetLockToTimeSignature(bool lock);

    // Recomputes the start of this system and of every later one.
    void UpdateStartTime();

    // ---- key signatures of track slot i (flats negative, sharps positive; tonality 0 major, 1 minor)
    // The key in force in the system: the track's last key event before the system's end, else the first one in
    // the slot's measure; null without one or without that track.
    CMidiMetaKeySignature* GetKeySignature(int i) const;
    // An event only where the key changes: none when the key is in force already, the event dropped when the
    // previous bar has that key; otherwise this bar's event at tick 0, made when missing. Answers the event in
    // force, or null.
    CMidiMetaKeySignature* SetKeySignature(int i, int key, int tonality);
    void RemoveKeySignature(int i);
    // The first track's key in force in the system.
    CMidiMetaKeySignature* GetKeySignature() const;
    // Every measure's OpChangeKeySignature; the last answer.
    CMidiMetaKeySignature* OpChangeKeySignature(CScoreOperator* op, int key, int tonality);

    // ---- merging two bars: this bar's tempo-track events move, in their order and at their times within the bar,
    // into the target's tempo measure; this bar's own time signature stays (it describes the bar that goes).
    void MergeTempoTrack(CMidiSystem* target);

    // ---- undoable edits
    static constexpr unsigned kStepAddSystem = 44174;    // "Add midi system"
    static constexpr unsigned kStepRemoveSystem = 44175; // "Remove midi system"
    // A new bar at index, in its own step: through the score part's bars when the part mirrors one (its MIDI bar is
    // answered, null until the score is converted), else a system with the previous bar's signature and an empty
    // measure for every track.
    static CMidiSystem* OpInsert(CScoreOperator* op, CMidiPart* part, int index);
    // The multi-measure rest of the score bar this system mirrors: n measures, or none (one plain bar). Nothing
    // without a score bar, which is the only place a count is kept.
    void OpChangeMultiMeasureRest(CScoreOperator* op, int n);
    void OpRemoveMultiMeasureRest(CScoreOperator* op);
    // The bar goes, in its own step: through the score bar it mirrors, else its measures with their events first.
    void OpRemove(CScoreOperator* op);
    // Through the score bar it mirrors (numerator and denominator), else an atom; nothing when the four values are
    // the bar's and it has its signature event. Answers the bar's signature event afterwards.
    CMidiTimeSignature* OpChangeTimeSignature(CScoreOperator* op, const CMidiTimeSignatureData& data);
    // The tempo in force at the bar's start becomes the given microseconds per quarter note: the tempo event in
    // force changes (it may stand in an earlier bar, or be the model's default tempo), or one is inserted at the
    // bar's start when there is none at all.
    void OpChangeTempoOnMeasureStart(CScoreOperator* op, long microsecondsPerQuarter);

private:
    friend class CMidiPart;
    static CMidiSystem* FromItem(ILinkedItem* item) { return static_cast<CMidiSystem*>(item); }
    ILinkedItem* AsItem() { return this; }
    // The measure length of the lock's branch: from the signature, or from the score bar.
    long BaseDuration(long division) const;
    static int ValidDenominator(int den);

    CMidiPart* m_pPart;
    std::vector<CMidiMeasure*> m_Measures; // not owned: the tracks own their measures
    long m_nStartTime = 0;
    int m_nNumerator = 4;
    int m_nDenominator = 4;
    int m_nClocks = 120;
    int m_nThirtySeconds = 8;
    int m_nMultiRest = 1;
    bool m_bLock = true;
    int m_nPosition = -1;
};

} // namespace nv
