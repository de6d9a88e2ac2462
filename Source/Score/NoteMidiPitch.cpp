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

#include <algorithm>
#include <climits>
#include <vector>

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

// The sign that writes an alteration of -2..+2 (none for 0).
unsigned char SignOfAlteration(int alteration) {
    static constexpr unsigned char kSigns[5] = {ACC_DOUBLE_FLAT, ACC_FLAT, ACC_NONE, ACC_SHARP, ACC_DOUBLE_SHARP};
    return kSigns[std::clamp(alteration, -2, 2) + 2];
}

// A sharp on E or B, a flat on C or F: spelt only where the key itself has them.
bool IsWhiteKeySpelling(int step, int alteration) {
    return (alteration == 1 && (step == 2 || step == 6)) || (alteration == -1 && (step == 0 || step == 3));
}

// Every note head of the measure's stems, in the order of CMeasure::CreateNoteMidiPitchList (event, slot, lowest
// note first), without the pitches it takes: writing one pitch needs them for only a few of the notes.
void AppendNoteHeadsInOrder(const CMeasure& measure, std::vector<CNoteChunk*>& notes) {
    for (CMeasureChunk* chunk : measure.GetChunks()) {
        if (chunk->GetTag() != CVerticalEventChunk::kTag)
            continue;
        const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
        for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot) {
            CDurationChunk* chord = event->GetStem(slot);
            if (!chord || chord->GetTag() != CStemChunk::kTag)
                continue;
            // A stem holds note heads only: its list is walked as it stands.
            for (CNoteChunk* head : static_cast<const CStemChunk*>(chord)->GetNotes())
                if (head)
                    notes.push_back(head);
        }
    }
}

} // namespace

void CNoteChunk::SetMidiPitch(int midiPitch, CScoreOperator* op) {
    CMeasure* measure = m_pStem ? m_pStem->GetParentMeasure() : nullptr;
    if (!measure)
        return;
    CMeasure* first = nullptr;
    CMeasure* last = nullptr;
    measure->GetTiedRegion(first, last);

    // Room for the heads of a few full bars at once: the list would otherwise grow step by step for every note
    // written.
    std::vector<CNoteChunk*> notes;
    notes.reserve(64);
    const CStaff* staff = measure->GetStaff();
    // The region is a run of one row; the bound keeps a damaged chain of measures from running on.
    const int bound = staff ? staff->GetNumOfMeasures() : 1;
    int steps = 0;
    for (CMeasure* m = first; m && steps < bound; m = m->GetNextMeasure(), ++steps) {
        AppendNoteHeadsInOrder(*m, notes);
        if (m == last)
            break;
    }

    // This note and the notes tied to it, before or after, sound the new pitch.
    auto isOnChain = [this](const CNoteChunk* note) {
        return note == this || (GetLinks().tieIn && GetLinks().tieIn->IsOnTie(note, 0)) ||
               (GetLinks().tieOut && GetLinks().tieOut->IsOnTie(note, 0));
    };
    std::vector<char> onChain(notes.size());
    for (size_t i = 0; i < notes.size(); ++i)
        onChain[i] = isOnChain(notes[i]) ? 1 : 0;
    // The pitch each note is to sound: the new one on the chain, else the one it sounds now.
    auto wanted = [&](size_t i) { return onChain[i] ? midiPitch : notes[i]->GetMidiPitch(false); };

    // Nothing is written before the first note whose written pitch differs from the one it is to sound, so the
    // notes before it need no pitch of their own: an untied note off the chain sounds what it is written as.
    size_t from = 0;
    for (; from < notes.size(); ++from) {
        const CNoteChunk* note = notes[from];
        if ((onChain[from] || note->GetPrevTiedNote()) && wanted(from) != note->GetMidiPitch(true))
            break;
    }
    if (from == notes.size())
        return;
    // What the notes from there on sound now, taken before any is written anew.
    std::vector<int> pitches(notes.size() - from);
    for (size_t i = from; i < notes.size(); ++i)
        pitches[i - from] = wanted(i);

    // In order: a note written anew changes the alterations in force for the notes after it.
    bool reshape = false;
    for (size_t i = from; i < notes.size(); ++i) {
        CNoteChunk* note = notes[i];
        if (pitches[i - from] == note->GetMidiPitch(true))
            continue;
        note->SetMidiPitchFinal(pitches[i - from], op, !onChain[i]);
        const Links& links = note->GetLinks();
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

void CNoteChunk::SetMidiPitchFinal(int midiPitch, CScoreOperator* op, bool keepSound) {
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

    CAccidentalModifiers keyAlterations;
    if (key)
        key->SetupAccidentalModifiers(keyAlterations);
    const int relation = staffpitch::Relation(m_nPitch);
    const bool ownStaff = relation == staffpitch::kThisStaff || relation == 0;
    // What holds for a letter where the note stands: on its own staff the key and the accidentals written before
    // the event in the measure, so that a note after a rewritten one keeps its sound (a B after a tied B flat
    // needs its natural); for a note of another staff, the key alone.
    auto inForceAt = [&](int letterOctave, int letterStep) {
        return ownStaff ? event->GetAccidentalsBefore().Get(letterOctave, letterStep)
                        : keyAlterations.Get(letterOctave, letterStep);
    };
    const CClefChunk* clef = event->CVeBaseChunk::GetClef();
    // A tied note written again only to keep its sound keeps the letter its chain is written on, with the sign that
    // gives the pitch there: spelt anew in the key it could go to another letter and take its tie partners along,
    // away from the pitch they sound (the continuation of a C sharp beside a C natural, spelt D flat, would take the
    // C sharp's head to D).
    if (keepSound && ownStaff && (GetPrevTiedNote() || GetNextTiedNote())) {
        const int current = clef->GetLetterPitchForStaffPitch(staffpitch::WithoutRelation(m_nPitch));
        const int currentOctave = CAccidentalModifiers::LetterOctave(current);
        const int currentStep = CAccidentalModifiers::LetterStep(current);
        const int alteration = written - kStepSemitones[currentStep] - 12 * currentOctave;
        if (alteration >= -2 && alteration <= 2) {
            octave = currentOctave;
            step = currentStep;
            spelt = SignOfAlteration(alteration);
        }
    }
    int place = clef->GetStaffPitchForLetterPitch(step, octave);
    unsigned char accidental = AccidentalInForce(spelt, inForceAt(octave, step));

    // A head of the same event on the same letter that sounds another pitch (F and F sharp struck together):
    // the sign of one would alter the other, which then sounds its neighbour. The one of the two that the key
    // does not spell moves to the next letter (F and G flat, A sharp and B) where that letter is free and takes
    // a single sign; else both stay and each carries its own sign (a natural against the sharp). A tied note
    // keeps its letter, which its tie partners share.
    const int letter = 7 * octave + step;
    auto onThisStaff = [](int r) { return r == staffpitch::kThisStaff || r == 0; };
    std::vector<CNoteChunk*> heads;
    for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot)
        if (auto* stem = dynamic_cast<CStemChunk*>(event->GetStem(slot)))
            for (CNoteChunk* head : stem->GetNotes())
                if (const int r = staffpitch::Relation(head->GetPitch());
                    head != this && (r == relation || (ownStaff && onThisStaff(r))))
                    heads.push_back(head);
    auto untied = [](const CNoteChunk* note) { return !note->GetPrevTiedNote() && !note->GetNextTiedNote(); };
    auto letterOf = [clef](const CNoteChunk* head) {
        return clef->GetLetterPitchForStaffPitch(staffpitch::WithoutRelation(head->GetPitch()));
    };
    auto writtenOf = [](const CNoteChunk* head) {
        return head->GetMidiPitch(true) - 12 * (head->m_pStem ? head->m_pStem->GetOctavaModifier() : 0);
    };
    // A letter is free for a pitch where no head sounds another pitch on it: a doubled note stands with its double.
    auto letterIsFree = [&](int wanted, int pitch) {
        return std::none_of(heads.begin(), heads.end(), [&](const CNoteChunk* head) {
            return letterOf(head) == wanted && writtenOf(head) != pitch;
        });
    };
    // The alteration that spells a written pitch on a letter.
    auto alterationOn = [](int pitch, int onLetter) {
        const int o = CAccidentalModifiers::LetterOctave(onLetter);
        return pitch - kStepSemitones[CAccidentalModifiers::LetterStep(onLetter)] - 12 * o;
    };
    // The key spells the pitch on this letter itself.
    auto byKey = [&](int pitch, int onLetter) {
        return alterationOn(pitch, onLetter) == keyAlterations.Get(CAccidentalModifiers::LetterOctave(onLetter),
                                                                   CAccidentalModifiers::LetterStep(onLetter));
    };
    // The letter next to onLetter, towards the side of its neighbour, when the pitch can be spelt there.
    auto nextLetter = [&](int pitch, int onLetter, int direction) {
        const int wanted = onLetter + direction;
        const int alteration = alterationOn(pitch, wanted);
        const bool keyed = byKey(pitch, wanted);
        if (alteration < -1 || alteration > 1 || !letterIsFree(wanted, pitch) ||
            (!keyed && IsWhiteKeySpelling(CAccidentalModifiers::LetterStep(wanted), alteration)))
            return INT_MIN;
        return wanted;
    };
    for (CNoteChunk* mate : heads) {
        const int mateLetter = letterOf(mate);
        const int mateWritten = writtenOf(mate);
        if (mateLetter != letter || mateWritten == written)
            continue;
        const int direction = written > mateWritten ? 1 : -1;
        int moved = INT_MIN;
        if (!byKey(written, letter) && untied(this))
            moved = nextLetter(written, letter, direction);
        if (moved != INT_MIN) {
            const int o = CAccidentalModifiers::LetterOctave(moved);
            const int st = CAccidentalModifiers::LetterStep(moved);
            place = clef->GetStaffPitchForLetterPitch(st, o);
            accidental = AccidentalInForce(SignOfAlteration(alterationOn(written, moved)), inForceAt(o, st));
            break;
        }
        // The mate moves with every head that doubles it on its letter: a double left behind would keep the sign
        // that this note's head then reads.
        std::vector<CNoteChunk*> doubles;
        for (CNoteChunk* head : heads)
            if (letterOf(head) == mateLetter && writtenOf(head) == mateWritten)
                doubles.push_back(head);
        if (!byKey(mateWritten, mateLetter) && std::all_of(doubles.begin(), doubles.end(), untied))
            moved = nextLetter(mateWritten, mateLetter, -direction);
        if (moved != INT_MIN) {
            const int o = CAccidentalModifiers::LetterOctave(moved);
            const int st = CAccidentalModifiers::LetterStep(moved);
            const unsigned char sign =
                AccidentalInForce(SignOfAlteration(alterationOn(mateWritten, moved)), inForceAt(o, st));
            for (CNoteChunk* head : doubles) {
                head->SetPitch(op, staffpitch::Relation(head->GetPitch()) | clef->GetStaffPitchForLetterPitch(st, o),
                               false);
                head->ChangeAccidental(op, sign);
            }
            break;
        }
        // Both on the letter: each sign written out.
        accidental = spelt == ACC_NONE ? static_cast<unsigned char>(ACC_NATURAL) : static_cast<unsigned char>(spelt);
        if (mate->GetAccidental() == ACC_NONE) {
            const int mateAlteration = alterationOn(mateWritten, mateLetter);
            mate->ChangeAccidental(op, mateAlteration == 0 ? static_cast<unsigned char>(ACC_NATURAL)
                                                           : SignOfAlteration(mateAlteration));
        }
    }

    // A head with no tie and no sound of its own yet (every head a conversion writes) is moved and signed without
    // anything in between reading the clefs and alterations the measure hands its events or the sides of the
    // stem's heads (the beam that follows the stem's end note reads only its pitch): both are set up once, after
    // the sign, instead of once for each change.
    CStemChunk* stem = m_pStem;
    const bool alone = stem && !GetPrevTiedNote() && !GetNextTiedNote() && !GetCorrespondingMidiNote();
    if (alone) {
        measure->HoldClefAndSignatureSetup();
        stem->HoldNoteSides();
    }
    SetPitch(op, staffpitch::Relation(m_nPitch) | place, false);
    ChangeAccidental(op, accidental);
    if (alone) {
        stem->ReleaseNoteSides();
        measure->ReleaseClefAndSignatureSetup();
    }
}

void CNoteChunk::SetPitchFromMusicPitch(CScoreOperator* op) {
    const int ottava = m_pStem ? m_pStem->GetOctavaModifier() : 0;
    const int octave = CAccidentalModifiers::LetterOctave(m_nMusicPitch);
    const int step = CAccidentalModifiers::LetterStep(m_nMusicPitch);
    SetMidiPitch(12 * (octave + ottava) + kStepSemitones[step] + m_nMusicAccidental, op);
}

} // namespace nv
