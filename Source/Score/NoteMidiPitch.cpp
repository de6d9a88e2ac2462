// Writing a MIDI pitch on the staff: the staff place and accidental that spell it in the key and clef in force,
// and the rewriting of the measures that ties join, so that every note there keeps its sound.
#include "Source/MIDI/Midi2Score.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TieChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <list>

namespace nv {

namespace {

// The accidental a spelling needs where the alteration inForce already holds for its letter: none where that
// gives the sign, a natural where the spelling wants none; a double sign, or a sign against it, as spelt.
unsigned char AccidentalInForce(int spelt, int inForce) {
    if (inForce == 0)
        return static_cast<unsigned char>(spelt);
    if (spelt == ACC_NONE)
        return ACC_NATURAL;
    if ((spelt == ACC_SHARP && inForce == 1) || (spelt == ACC_FLAT && inForce == -1))
        return ACC_NONE;
    return static_cast<unsigned char>(spelt);
}

} // namespace

void CNoteChunk::SetMidiPitch(int midiPitch, CScoreOperator* op) {
    CMeasure* measure = m_pStem ? m_pStem->GetParentMeasure() : nullptr;
    if (!measure)
        return;
    CMeasure* first = nullptr;
    CMeasure* last = nullptr;
    measure->GetTiedRegion(first, last);

    std::list<NoteMidiPitch> entries;
    const CStaff* staff = measure->GetStaff();
    // The region is a run of one row; the bound keeps a damaged chain of measures from running on.
    const int bound = staff ? staff->GetNumOfMeasures() : 1;
    int steps = 0;
    for (CMeasure* m = first; m && steps < bound; m = m->GetNextMeasure(), ++steps) {
        m->CreateNoteMidiPitchList(entries);
        if (m == last)
            break;
    }

    // This note and the notes tied to it, before or after, sound the new pitch.
    for (NoteMidiPitch& entry : entries) {
        bool onChain = entry.note == this;
        if (!onChain && GetLinks().tieIn)
            onChain = GetLinks().tieIn->IsOnTie(entry.note, 0);
        if (!onChain && GetLinks().tieOut)
            onChain = GetLinks().tieOut->IsOnTie(entry.note, 0);
        if (onChain)
            entry.midiPitch = midiPitch;
    }
    // In order: a note written anew changes the alterations in force for the notes after it.
    bool reshape = false;
    for (const NoteMidiPitch& entry : entries)
        if (entry.midiPitch != entry.note->GetMidiPitch(true)) {
            entry.note->SetMidiPitchFinal(entry.midiPitch, op);
            const Links& links = entry.note->GetLinks();
            reshape = reshape || links.tieIn || links.tieOut || links.glissIn || links.glissOut;
        }

    // The ties and glissandi of the notes that moved take their new shape; a note without them (every note a
    // conversion writes, before its ties) leaves the part's spanning symbols as they are, which keeps writing
    // many notes from reshaping every symbol of the part for each.
    if (reshape)
        if (const CPart* part = staff ? staff->GetPart() : nullptr)
            if (CSystemManager* manager = part->GetSystemManager())
                manager->RecalculateLongSymbols();
}

void CNoteChunk::SetMidiPitchFinal(int midiPitch, CScoreOperator* op) {
    CVerticalEventChunk* event = GetVerticalEvent();
    CMeasure* measure = event ? event->GetParentMeasure() : nullptr;
    if (!measure)
        return;
    const CStaff* staff = measure->GetStaff();
    if (staff && staff->IsPercussionStaff()) {
        const int place = staff->GetDrumSet().GetStaffPitchForMidiPitch(measure->GetRealNumStaffLines(), midiPitch);
        if (place != -1)
            SetPitch(op, place, false);
        return;
    }
    const int ottava = m_pStem ? m_pStem->GetOctavaModifier() : 0;
    const int written = midiPitch - 12 * ottava;

    const CKeySignatureChunk* key = measure->GetKeySignature();
    int octave = 0;
    int step = 0;
    int spelt = 0;
    CMidi2Score::GetMusicPitch(written, key ? key->GetKind() : 0, key ? key->GetCount() : 0, octave, step, spelt);

    const int place = event->CVeBaseChunk::GetClef()->GetStaffPitchForLetterPitch(step, octave);
    // What holds for the letter where the note stands: on its own staff the key and the accidentals written
    // before the event in the measure, so that a note after a rewritten one keeps its sound (a B after a tied
    // B flat needs its natural); for a note of another staff, the key alone.
    int inForce = 0;
    const int relation = staffpitch::Relation(m_nPitch);
    if (relation == staffpitch::kThisStaff || relation == 0) {
        inForce = event->GetAccidentalsBefore().Get(octave, step);
    } else if (key) {
        CAccidentalModifiers keyAlterations;
        key->SetupAccidentalModifiers(keyAlterations);
        inForce = keyAlterations.Get(octave, step);
    }
    const unsigned char accidental = AccidentalInForce(spelt, inForce);

    SetPitch(op, staffpitch::Relation(m_nPitch) | place, false);
    ChangeAccidental(op, accidental);
}

void CNoteChunk::SetPitchFromMusicPitch(CScoreOperator* op) {
    const int ottava = m_pStem ? m_pStem->GetOctavaModifier() : 0;
    const int octave = CAccidentalModifiers::LetterOctave(m_nMusicPitch);
    const int step = CAccidentalModifiers::LetterStep(m_nMusicPitch);
    SetMidiPitch(12 * (octave + ottava) + kStepSemitones[step] + m_nMusicAccidental, op);
}

} // namespace nv
