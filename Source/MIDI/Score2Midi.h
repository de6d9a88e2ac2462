// The conversion of a score into its MIDI model, whole (when a model is bound to a score) and one object at a time
// (while the score is edited, the score objects call the entry points below), so that the model follows the score
// without being rebuilt. Every MIDI object made from a score object is linked to it both ways; later edits find
// their MIDI object through that link. Times: a score position (1/43008 of a quarter inside its bar) becomes
// ticks from the start of the MIDI system, a score duration ticks at the model's division.
#pragma once

#include "Source/Score/DurationChunk.h"

namespace nv {

class CChanPressureChunk;
class CChunk;
class CKeyPressureChunk;
class CLongChunk;
class CLongChunkData;
class CMeasure;
class CMetaEvChunk;
class CMidi;
class CMidiChannelPressure;
class CMidiControlEvent;
class CMidiEvent;
class CMidiKeyPressure;
class CMidiLyricText;
class CMidiMeasure;
class CMidiMetaEvent;
class CMidiNote;
class CMidiPart;
class CMidiPitchBend;
class CMidiProgramChange;
class CMidiSysExEvent;
class CMidiSystem;
class CMidiTempo;
class CMidiTrack;
class CMidiTrackEvent;
class CNoteBaseChunk;
class CNoteChunk;
class CPart;
class CPitchBendChunk;
class CProgramChangeChunk;
class CScore;
class CStaff;
class CSysExEvChunk;
class CSystem;
class CVerticalEventChunk;
class IControlChange;
class ITempoChange;

class CScore2Midi {
public:
    // Switches the conversion of notes, ties and single events on (the model is being built from a score).
    CScore2Midi();
    ~CScore2Midi() = default;

    // Whether notes, ties and single events are converted: off only while MIDI edits are written back into score
    // measures, which are converted again afterwards.
    static bool IsOn() { return m_bOn; }
    static void SetOn(bool on) { m_bOn = on; }

    // ---- whole conversion
    // Empties the model and builds it from the score; on failure the model is left empty and false answered.
    bool Convert(CScore* score, CMidi* midi);
    static bool InternalConvertMidi(CScore* score, CMidi* midi);
    static bool InternalConvertPart(CPart* part, CMidiPart* midiPart);
    static bool InternalConvertTrack(CStaff* staff, CMidiTrack* track);
    static bool InternalConvertMeasure(CMeasure* measure, CMidiMeasure* midiMeasure);

    // ---- incremental conversion
    // A score part inserted: a new MIDI part at its position, converted.
    static CMidiPart* ConvertPart(CPart* part, CMidi* midi);
    // A bar inserted: its MIDI system at the bar's position; null when the bar is not in its manager.
    static CMidiSystem* ConvertSystem(CSystem* system, CMidiPart* midiPart);
    // A staff inserted: its track after the tempo track and the tracks of the rows above, converted.
    static CMidiTrack* ConvertStaff(CStaff* staff, CMidiPart* midiPart);
    // A measure made: its MIDI measure in the track of its staff at the system's place, converted; null when the
    // system is not in the part or the staff has no track.
    static CMidiMeasure* ConvertMeasure(CMeasure* measure, CMidiSystem* midiSystem);
    // One measure symbol: the event made or updated (existing, when given, is updated in place); null for symbols
    // that give no single event.
    static CMidiTrackEvent* ConvertScoreChunk(CChunk* chunk, CMidiMeasure* measure, CMidiTrackEvent* existing);
    static CMidiNote* ConvertNote(CNoteBaseChunk* chunk, CMidiMeasure* measure, CMidiNote* existing);
    // A note's incoming tie set or removed.
    static void ConvertTie(CNoteChunk* from, CNoteChunk* to);
    static void RemoveTie(CNoteChunk* to);
    static void ConvertSignature(CSystem* system, CMidiSystem* midiSystem);
    static void ConvertSignature(CMeasure* measure, CMidiMeasure* midiMeasure);
    // The measure's key signature (flats count down, sharps up) on its track in the MIDI bar.
    // A bar whose key in force changes passes it on: the later bars that state their own key are converted again.
    static void ConvertKeySignature(CMeasure* measure, CMidiMeasure* midiMeasure);
    // The bar alone, for the whole conversion, which converts every later bar in its turn.
    static void ConvertBarKeySignature(CMeasure* measure, CMidiMeasure* midiMeasure);
    static void ConvertLongChunk(CLongChunkData* data, CMidiMeasure* measure, CMidiTrackEvent* existing);
    static void ConvertLongChunk(CLongChunk* chunk, CMidiMeasure* measure, CMidiTrackEvent* existing);
    // A symbol with several MIDI controls leaves its measure: its controls leave theirs (deleted with the flag).
    static void RemoveScoreChunk(CChunk* chunk, bool deleteEvents);

    // ---- one event again from its score partner
    static CMidiTrackEvent* ConvertScoreChunk(CMidiTrackEvent* event);
    static CMidiNote* ConvertNote(CMidiNote* note);
    // Only the pitch.
    static CMidiNote* ConvertNotePitch(CMidiNote* note);
    static CMidiControlEvent* ConvertController(CMidiControlEvent* event);
    static CMidiChannelPressure* ConvertChannelPressure(CMidiChannelPressure* event);
    static CMidiKeyPressure* ConvertKeyPressure(CMidiKeyPressure* event);
    static CMidiPitchBend* ConvertPitchBend(CMidiPitchBend* event);
    static CMidiProgramChange* ConvertProgramChange(CMidiProgramChange* event);
    static CMidiMetaEvent* ConvertMetaEvent(CMidiMetaEvent* event);
    static CMidiSysExEvent* ConvertSysExEvent(CMidiSysExEvent* event);
    static CMidiLyricText* ConvertLyric(CMidiLyricText* event);
    static CMidiTempo* ConvertTempo(CMidiTempo* event);

    // ---- the kinds, from the score object into the measure (existing updated in place, or null)
    static CMidiControlEvent* ConvertController(IControlChange* change, CMidiMeasure* measure,
                                                CMidiControlEvent* existing);
    static CMidiChannelPressure* ConvertChannelPressure(CChanPressureChunk* chunk, CMidiMeasure* measure,
                                                        CMidiChannelPressure* existing);
    static CMidiKeyPressure* ConvertKeyPressure(CKeyPressureChunk* chunk, CMidiMeasure* measure,
                                                CMidiKeyPressure* existing);
    static CMidiPitchBend* ConvertPitchBend(CPitchBendChunk* chunk, CMidiMeasure* measure, CMidiPitchBend* existing);
    static CMidiProgramChange* ConvertProgramChange(CProgramChangeChunk* chunk, CMidiMeasure* measure,
                                                    CMidiProgramChange* existing);
    static CMidiMetaEvent* ConvertMetaEvent(CMetaEvChunk* chunk, CMidiMeasure* measure, CMidiMetaEvent* existing);
    static CMidiSysExEvent* ConvertSysExEvent(CSysExEvChunk* chunk, CMidiMeasure* measure, CMidiSysExEvent* existing);
    static CMidiTempo* ConvertTempo(ITempoChange* change, CMidiMeasure* measure, CMidiTempo* existing);
    static CMidiLyricText* ConvertLyric(CVerticalEventChunk* event, int verse, CMidiMeasure* measure,
                                        CMidiLyricText* existing);

    // ---- times
    // Start and length of a stem or rest in the measure, cut at the barline.
    static long GetMidiDuration(CDurationChunk* chunk, CMidiMeasure* measure, long& start);
    static long GetNoteDuration(CNoteBaseChunk* note, CMidiMeasure* measure, long& start);
    // The time the grace notes before the event and after the stem take, added to start and length.
    static void AdjustNoteDisplayDuration(CNoteBaseChunk* note, CMidiMeasure* measure, long& start, long& length);
    // Whether b continues a: in one measure end to start, or a reaching the barline and b at 0 of the next measure.
    static bool AreNotesSequential(const CMidiNote* a, const CMidiNote* b);
    static bool AreNotesSequential(long endOfA, const CMidiMeasure* measureOfA, long startOfB,
                                   const CMidiMeasure* measureOfB);

    // ---- tempo arithmetic
    // Beats per minute of a quarter note for count beats of the note value with dots (a dotted quarter at 60 is
    // 90).
    static int GetBPMFromScoreTempo(ENF_DURATION noteValue, int dots, int count);
    // The other way: beats of the note value with dots for bpm quarters a minute.
    static int GetScoreTempoFromBPM(int bpm, ENF_DURATION noteValue, int dots);

private:
    static bool m_bOn;
};

} // namespace nv
