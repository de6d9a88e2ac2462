/*
 * Moves the music of a list of measures to another clef, key or pitch, sending the changes through
 * the caller's operator. A SetupTranspose call stores the operator and the amounts first;
 * Transpose then walks the measures with a source and a destination CTransposeNote, which carry
 * the clef, key and accidental state from chunk to chunk. Notes move while the measures still show
 * their old clefs and keys, and the signatures change after that. The ties collected on the way
 * are mended or removed last, once both their notes have their final pitches.
 */
#include "Source/Score/TransposeScore.h"

#include "Source/MIDI/MidiMeasure.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/SignatureAtoms.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/Selection.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Score.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TabulatureNoteChunk.h"
#include "Source/Score/TabulatureStemChunk.h"
#include "Source/Score/TieChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>

namespace nv {

namespace {

// A staff pitch (the step over 0x8000 in its low 16 bits, relation bits above) as a position byte, and back.
int TransposePositionOfPitch(int pitch) {
    // Step 0 becomes 128 and step 5 (0x8005) becomes 133. Steps below -128 or above 127 stick at
    // the ends, so the result fits the low byte of a notation word.
    return std::clamp((pitch & 0xFFFF) - 0x8000 + 128, 0, 255);
}

int TransposePitchAtPosition(int pitch, int position) {
    // Position 135 gives 0x8007. The relation bits are taken over from the old pitch, so only the
    // staff step changes.
    return staffpitch::Relation(pitch) | (0x8000 + (position - 128));
}

// The key as a signed count: 3 flats give -3, 2 sharps give 2. A null measure or one without a
// signature counts as 0.
int TransposeKeyOfMeasure(const CMeasure* measure) {
    const CKeySignatureChunk* key = measure ? measure->GetKeySignature() : nullptr;
    if (!key)
        return 0;
    return key->IsFlats() ? -key->GetCount() : key->GetCount();
}

ClefType TransposeBeginningClef(const CMeasure* measure) {
    const CClefChunk* clef = measure->GetBeginingClef();
    return clef ? clef->GetClefType() : ctTreble;
}

// The stem's middle note as a pitch word without its relation bits (a staff step s is 0x8000 + s).
int TransposeMeanPitchWord(const CDurationChunk* chunk) {
    // Without a note stem that holds notes there is no mean. The 0 answered then lies below the
    // 0x8005 limit, so AdjustStemDirection treats such a stem as a low one.
    const auto* stem = dynamic_cast<const CStemChunk*>(chunk);
    if (!stem || stem->GetNumNotes() == 0)
        return 0;
    // Integer halving rounds down: 0x8008 and 0x8003 give 0x8005.
    return staffpitch::WithoutRelation((stem->GetHiPitch() + stem->GetLoPitch()) / 2);
}

} // namespace

// The measure list is copied out of the selection here and nowhere else. A null selection leaves
// it empty, and a run then changes no music.
CTransposeScore::CTransposeScore(CScoreContext* context, CSelection* selection, int partIndex, int firstMeasure,
                                 int lastMeasure, int oldKey, int newKey, int staff, int voice, int adjustStems,
                                 int transposeSymbols, EnumTransposeType type, int strategy, ClefType oldClef,
                                 int moveRests)
    : m_pContext(context), m_nPartIndex(partIndex), m_nFirstMeasure(firstMeasure), m_nLastMeasure(lastMeasure),
      m_nOldKey(oldKey), m_nNewKey(newKey), m_nStaff(staff), m_nVoice(voice), m_nAdjustStems(adjustStems),
      m_nMoveRests(moveRests), m_nTransposeSymbols(transposeSymbols), m_eType(type), m_nStrategy(strategy),
      m_eOldClef(oldClef) {
    if (selection)
        m_Measures.assign(selection->GetMeasures().begin(), selection->GetMeasures().end());
}

void CTransposeScore::SetupTranspose(CScoreOperator* op, ClefType clef, int octaves,
                                     CGuitarChordChunk::GCLAttachMode attach) {
    m_pOperator = op;
    // The clef goes into the value field and the octaves into the direction field; Transpose and
    // TransposeMeasure must unpack them the same way when the type is ttClef.
    m_nValue = static_cast<int>(clef);
    m_nDirection = octaves;
    m_eAttachMode = attach;
    m_bSetUp = 1;
}

void CTransposeScore::SetupTranspose(CScoreOperator* op, int value, int direction,
                                     CGuitarChordChunk::GCLAttachMode attach) {
    m_pOperator = op;
    m_nValue = value;
    m_nDirection = direction;
    m_eAttachMode = attach;
    m_bSetUp = 1;
}

// Static entry point for the progress interface: job is the CTransposeScore that the parameterless
// Transpose passes as this.
int CTransposeScore::__Transpose(CProgressInterface* progress, void* job) {
    return static_cast<CTransposeScore*>(job)->Transpose(progress);
}

int CTransposeScore::Transpose() {
    CProgressInterface progress(&CTransposeScore::__Transpose, this, false);
    return progress.Run();
}

void CTransposeScore::ResetMeasureAcc() {
    std::fill(std::begin(m_aMeasureTable), std::end(m_aMeasureTable), 0);
}

// The lists hold pointers they do not own, so clearing them deletes no chunk. The measures do not
// come back: a later run on this object finds nothing to transpose.
void CTransposeScore::ReleaseLists() {
    m_Measures.clear();
    m_Ties.clear();
    m_TieSet.clear();
    m_TransposedNotes.clear();
}

void CTransposeScore::AddTie(CTieChunkData* tie) {
    // A tie is met from its start note and again from its end note; the set lets it in once, while
    // the vector keeps the order in which ties are handled later.
    if (tie && m_TieSet.insert(tie).second)
        m_Ties.push_back(tie);
}

// Runs three stages, each worth one progress step: the notes, then the clefs or keys, then the
// ties and the score's signature setup. Progress may be null. The result stays 1 even when
// GetFailure reports a key problem.
int CTransposeScore::Transpose(CProgressInterface* progress) {
    if (progress)
        progress->BeginSubproces(3);
    if (!m_bSetUp) {
        if (progress)
            progress->Cancel();
        return 0;
    }
    int value = m_nValue;
    int direction = m_nDirection;
    CTransposeNote source;
    CTransposeNote destination;
    // For a clef change the stored value is the clef and the stored direction the octaves. From
    // here on value means the octaves and the direction is off.
    if (m_eType == ttClef) {
        destination.SetClef(static_cast<ClefType>(value));
        value = m_nDirection;
        direction = tdOff;
    }
    destination.SetKey(CTransposeNote::NormalizeKey(value));
    for (CTransposeNote* note : {&source, &destination}) {
        note->SetSourceKey(m_nOldKey);
        note->SetDestinationKey(m_nNewKey);
        note->SetType(m_eType);
    }
    source.SetClef(m_eOldClef);
    destination.SetSteps(source, direction, value);
    source.SetMeasureAcc_WH(source.GetSourceKey());
    destination.SetMeasureAcc_WH(destination.GetDestinationKey());

    // Leftovers of an earlier run would make CorrectTiedNotes take notes for transposed that this
    // run never touched.
    m_Ties.clear();
    m_TieSet.clear();
    m_TransposedNotes.clear();
    for (CMeasure* measure : m_Measures) {
        if (!measure)
            continue;
        // Accidental state must not leak over a barline, so both sides start again from the key in
        // every measure.
        source.SetMeasureAcc_WH(source.GetSourceKey());
        destination.SetMeasureAcc_WH(destination.GetDestinationKey());
        const ClefType clef = TransposeBeginningClef(measure);
        source.SetClef(clef);
        destination.SetSteps(source, direction, value);
        if (m_eType != ttClef)
            destination.SetClef(clef);
        // The measure's own key counts, not the one given to the constructor, so a list may run
        // through several keys. With ttKey, a key of 2 and a value of -3 lead to -1; with ttPitch
        // the key stays.
        const int c = TransposeKeyOfMeasure(measure);
        source.SetKey(CTransposeNote::NormalizeKey(c));
        destination.SetKey(CTransposeNote::NormalizeKey(m_eType == ttPitch ? c : c + value));
        for (CTransposeNote* note : {&source, &destination}) {
            note->SetSourceKey(c);
            note->SetDestinationKey(m_eType == ttKey ? c + value : c);
            note->SetType(m_eType);
        }
        // The steps are set once more because the keys and the type were only filled in after the
        // first call.
        destination.SetSteps(source, direction, value);
        source.SetMeasureAcc_WH(c);
        destination.SetMeasureAcc_WH(destination.GetDestinationKey());
        TransposeMeasure(measure, source, destination);
        if (CMidiMeasure* midi = measure->GetCorrespondingMidiMeasure())
            midi->MarkForRecalculation(false);
    }
    if (progress)
        progress->Step(1);

    // This has to wait until the notes are done: the loop above reads clef and key from the
    // measures and would otherwise take the new ones for the old. A pitch transposition changes
    // neither.
    if (m_eType == ttClef)
        ChangeClefs(m_pOperator, static_cast<ClefType>(m_nValue), progress);
    else if (m_eType == ttKey)
        ChangeKeys(m_pOperator, m_nValue, progress);
    if (progress)
        progress->Step(1);

    // A tie can only be judged after the whole list has moved, since its two notes may lie in
    // different measures.
    for (CTieChunkData* tie : m_Ties)
        if (!tie->IsValid() && !CorrectTiedNotes(tie))
            tie->Remove(m_pOperator, nullptr);
    m_Ties.clear();
    m_TieSet.clear();

    CScore* score = nullptr;
    // The first listed measure that belongs to a score supplies it; with none found, score ends up
    // null and the setup is skipped.
    for (CMeasure* measure : m_Measures)
        if (measure && (score = measure->GetScore()) != nullptr)
            break;
    if (score)
        score->SetupClefsAndSignatures();
    if (destination.GetErrorFlag() || source.GetErrorFlag())
        m_nFailure = 1;
    if (progress) {
        progress->Step(1);
        progress->EndSubproces();
    }
    return 1;
}

// Walks the chunks in their stored order, which matters: a clef met on the way changes how the
// chunks after it are converted. The caller must have prepared source and destination for this
// measure.
void CTransposeScore::TransposeMeasure(CMeasure* measure, CTransposeNote& source, CTransposeNote& destination) {
    int value = m_eType == ttClef ? m_nDirection : m_nValue;
    const int direction = m_eType == ttClef ? static_cast<int>(tdOff) : m_nDirection;
    const int voices = measure->GetVoicesCount();
    // The walk changes chunks in place; a copy keeps it independent of any re-sorting.
    const std::vector<CMeasureChunk*> chunks(measure->GetChunks().begin(), measure->GetChunks().end());
    for (CMeasureChunk* chunk : chunks) {
        const unsigned tag = chunk->GetTag();
        if (tag == CClefChunk::kTag) {
            const ClefType type = static_cast<CClefChunk*>(chunk)->GetClefType();
            source.SetClef(type);
            destination.SetSteps(source, direction, value);
            // In a clef transposition the destination keeps the new clef whatever clefs the old
            // music passes through.
            if (m_eType != ttClef)
                destination.SetClef(type);
            source.SetKey(0);
            destination.SetKey(CTransposeNote::NormalizeKey(value));
        } else if (tag == CGuitarChordChunk::kTag) {
            auto* chord = static_cast<CGuitarChordChunk*>(chunk);
            // The chord's own name changes only in a key transposition that asks for symbols; its
            // height on the staff, below, moves in any case.
            if (m_eType == ttKey && m_nTransposeSymbols)
                CTransposeGuch(destination.GetSemitoneShift(), 0, m_eAttachMode)
                    .Transpose(m_pOperator, chord, destination.GetKey());
            const int pitchEx = chord->GetBasePitchEx();
            // The staff pitch sits in bits 8 to 23 of the extended pitch, and the bits around it
            // are kept. If position 133 moves to 135, 0x800500 becomes 0x800700.
            const int pitch = (pitchEx >> 8) & 0xFFFF;
            const int moved = destination.Transpose_WH(TransposePositionOfPitch(pitch), source, m_nStrategy) & 0xFF;
            const int newPitch = 0x8000 + (moved - 128);
            const int newPitchEx = (pitchEx & ~0xFFFF00) | ((newPitch & 0xFFFF) << 8);
            if (newPitchEx != pitchEx)
                chord->SetBasePitchEx(m_pOperator, newPitchEx);
        } else if (tag == CVerticalEventChunk::kTag) {
            auto* event = static_cast<CVerticalEventChunk*>(chunk);
            for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot) {
                CDurationChunk* stem = event->GetStem(slot);
                if (!stem)
                    continue;
                const unsigned stemTag = stem->GetTag();
                if (stemTag == CRestChunk::kTag) {
                    // Rests obey only the move-rests switch; the voice filter is not applied to
                    // them.
                    if (!m_nMoveRests)
                        continue;
                    auto* rest = static_cast<CRestChunk*>(stem);
                    const int pitch = rest->GetBasePitch();
                    // The result may carry an accidental in its second byte; a rest has no use for
                    // it, so only the position byte is taken.
                    const int moved = destination.Transpose_WH(TransposePositionOfPitch(pitch), source, m_nStrategy);
                    const int newPitch = TransposePitchAtPosition(pitch, moved & 0xFF);
                    if (newPitch != pitch)
                        rest->SetBasePitch(m_pOperator, newPitch);
                } else if (stemTag == CTabulatureStemChunk::kTag) {
                    // Voice -1 stands for every voice.
                    if (m_nVoice != -1 && m_nVoice != stem->GetVoice())
                        continue;
                    auto* tab = static_cast<CTabulatureStemChunk*>(stem);
                    // Tabulature notes have no staff position to convert: their MIDI pitch is
                    // moved directly. The loop runs over a copy of the list.
                    const std::vector<CTabulatureNoteChunk*> notes(tab->GetNotes().begin(), tab->GetNotes().end());
                    for (CTabulatureNoteChunk* note : notes)
                        note->SetMidiPitch(destination.Transpose(note->GetMidiPitch(true)), m_pOperator);
                } else if (stemTag == CStemChunk::kTag) {
                    if (m_nVoice != -1 && m_nVoice != stem->GetVoice())
                        continue;
                    TransposeStem(static_cast<CStemChunk*>(stem), voices, source, destination);
                }
            }
        }
        // Slur ends carry layout heights, not staff positions: they follow their stems (UpdateSlursPosition)
        // and must not enter the accidental bookkeeping. Other symbols stay where they are.
    }
}

// Converts each note through one packed word, then settles the ties, the stem direction and the
// slurs, which depend on the new pitches. It also fills the tie list and the set of transposed
// notes that the tie stage of Transpose relies on.
void CTransposeScore::TransposeStem(CStemChunk* stem, int voices, CTransposeNote& source, CTransposeNote& destination) {
    // Setting a pitch re-sorts the stem's notes: walk a copy of the list in its present order.
    const std::vector<CNoteChunk*> notes(stem->GetNotes().begin(), stem->GetNotes().end());
    for (CNoteChunk* note : notes) {
        AddTie(note->GetTie(0));
        AddTie(note->GetTie(1));
        const int pitch = note->GetPitch();
        // Position in the low byte, accidental in the next: pitch 0x8005 with accidental 2 gives
        // 0x0285. A result of 0x0187 unpacks to position 135 and accidental 1.
        const int notation = TransposePositionOfPitch(pitch) | (note->GetAccidental() << 8);
        const int result = destination.Transpose_WH(notation, source, m_nStrategy);
        const int position = result & 0xFF;
        const int accidental = (result >> 8) & 0xFF;
        const int newPitch = TransposePitchAtPosition(pitch, position);
        // Raw: the tied notes are transposed on their own, they must not follow this one.
        if (newPitch != pitch)
            note->SetPitch(m_pOperator, newPitch, true);
        if (accidental != note->GetAccidental())
            note->ChangeAccidental(m_pOperator, static_cast<unsigned char>(accidental));
        m_TransposedNotes.insert(note);
        // The ties that lead into this note curve away from its new place.
        std::set<const CNoteChunk*> seen{note};
        // Follows the chain of ties back to its first note and gives each tie the direction this
        // note asks for. In a chain A-B-C, B sets A-B, then C sets both. Position 133 is step 5,
        // the limit used for stems too; the seen set ends a chain that loops back.
        for (CNoteChunk* at = note; CTieChunkData* tie = at->GetTie(0);) {
            const int below = position < 133 ? 1 : 0;
            if (tie->GetProperty(lcpTieDirection) != below)
                tie->SetProperty(m_pOperator, lcpTieDirection, below);
            at = tie->GetStartNote();
            if (!at || !seen.insert(at).second)
                break;
        }
    }
    // With more than one voice in the measure the stem directions are left as they are. A beam is
    // judged as a whole and again after each of its stems, as its average shifts while they move.
    if (voices == 1 && m_nAdjustStems) {
        if (CBeamChunkData* beam = stem->GetBeam())
            AdjustBeamDirection(beam);
        else
            AdjustStemDirection(stem);
    }
    // Comes last because the slurs follow the stem, whose notes and direction are settled only
    // now.
    stem->UpdateSlursPosition(m_pOperator);
}

void CTransposeScore::ChangeKeys(CScoreOperator* op, int keyDifference, CProgressInterface* progress) {
    if (progress)
        progress->BeginSubproces(std::max<int>(1, static_cast<int>(m_Measures.size())));
    const std::set<const CMeasure*> listed(m_Measures.begin(), m_Measures.end());
    // Adds the difference and brings the key back into -7..7 by twelves: 5 + 4 = 9 becomes -3, and
    // -9 becomes 3. A sum of 7 stays, while 8 becomes -4.
    const auto fold = [keyDifference](int key) {
        int k = key + keyDifference;
        if (k < -7) {
            while (k < -7)
                k += 12;
            if (k > 4)
                k -= 12;
        } else if (k > 7) {
            k -= 12 * ((k + 4) / 12);
        }
        return k;
    };
    const auto startsKey = [](CMeasure* measure) {
        const CKeySignatureChunk* key = measure->GetKeySignature();
        return key && key->IsFirst(measure);
    };
    // Every measure gets its own key moved by the difference, and the measures after the list keep theirs. A key
    // signature governs a run of measures, and every change of one makes its row work out its keys again: so the
    // keys change where a run enters the list, and a run that leaves the list is first split where it leaves.
    const auto sameRun = [&startsKey](CMeasure* before, CMeasure* measure) {
        // Two measures that both have no signature also count as one run, since their null
        // pointers are equal.
        return before && before->GetKeySignature() == measure->GetKeySignature() && !startsKey(measure);
    };
    for (CMeasure* measure : m_Measures) {
        CMeasure* next = measure ? measure->GetNextMeasure() : nullptr;
        if (!next || listed.count(next) || !sameRun(measure, next))
            continue;
        // Count and kind must be read before the insertion, after which the measure may answer
        // with the new signature.
        const CKeySignatureChunk* old = next->GetKeySignature();
        const int count = old ? old->GetCount() : 0;
        const unsigned char kind = old ? old->GetKind() : CKeySignatureChunk::kSharps;
        RecordOrApply<COpKeySignatureIns>(op, next, op ? op->GetNewID() : 0u);
        // The old key is written only into a signature that really starts at this measure;
        // changing one that began earlier would alter the listed measures as well.
        if (CKeySignatureChunk* own = next->GetKeySignature(); own && own->IsFirst(next))
            RecordOrApply<COpKeySignatureChg>(op, own, count, kind, true);
    }
    // The new keys, from the original ones, before anything changes.
    std::vector<std::pair<CMeasure*, int>> changes;
    for (CMeasure* measure : m_Measures) {
        if (!measure)
            continue;
        CMeasure* prev = measure->GetPrevMeasure();
        // Only the measure where a run enters the list gets an entry. If measures 3 to 6 share one
        // signature and measure 5 starts none, 3 alone is entered and the others follow it.
        if (!prev || !listed.count(prev) || !sameRun(prev, measure))
            changes.emplace_back(measure, fold(TransposeKeyOfMeasure(measure)));
    }
    // Last entry first, so the later runs already have their new keys when an earlier measure is
    // changed. The signed key is split again: -3 becomes 3 flats.
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        const int k = it->second;
        it->first->SetKeySignature(op, k < 0 ? -k : k, k < 0 ? CKeySignatureChunk::kFlats : CKeySignatureChunk::kSharps,
                                   0);
    }
    if (progress) {
        progress->Step(static_cast<int>(m_Measures.size()));
        progress->EndSubproces();
    }
}

void CTransposeScore::ChangeClefs(CScoreOperator* op, ClefType clef, CProgressInterface* progress) {
    if (progress)
        progress->BeginSubproces(std::max<int>(1, static_cast<int>(m_Measures.size())));
    for (CMeasure* measure : m_Measures) {
        if (!measure)
            continue;
        measure->SetClefForRange(op, clef, -1, -1);
        // The beginning clef is read after the range has been set, so the setup works from the
        // clef as it now stands.
        measure->SetupClefs(measure->GetBeginingClef());
        if (progress)
            progress->Step(1);
    }
    if (progress)
        progress->EndSubproces();
}

bool CTransposeScore::CorrectTiedNotes(CTieChunkData* tie) {
    CNoteChunk* start = tie ? tie->GetStartNote() : nullptr;
    CNoteChunk* end = tie ? tie->GetEndNote() : nullptr;
    // A tie that lacks a note, or whose note has no stem, cannot be mended; the caller removes it
    // on false.
    if (!start || !end || !start->GetStem() || !end->GetStem())
        return false;
    if (start->GetPitch() == end->GetPitch())
        return true;
    // A tie whose other note lay outside the transposed music joins two pitches now: giving one note the other's
    // pitch would undo the transposition of one of them, so such a tie goes.
    if (m_TransposedNotes.count(start) != m_TransposedNotes.count(end))
        return false;
    // Only the low 16 bits come from the start note, while the end note keeps its own relation
    // bits. The pitch is set raw, as in TransposeStem.
    end->SetPitch(m_pOperator, staffpitch::Relation(end->GetPitch()) | (start->GetPitch() & 0xFFFF), true);
    // Across a barline the end note shows no accidental of its own, because the tie carries the
    // pitch over.
    if (start->GetStem()->GetParentMeasure() != end->GetStem()->GetParentMeasure())
        end->ChangeAccidental(m_pOperator, 0);
    return true;
}

void CTransposeScore::AdjustStemDirection(CStemChunk* stem) {
    if (!stem)
        return;
    const int mean = TransposeMeanPitchWord(stem);
    const int height = stem->GetHeight();
    // Notes averaging step 5 or higher need a negative height, lower ones a positive height. Only
    // the sign flips, so the stem keeps its length, and a height of 0 stays.
    if ((mean >= 0x8005 && height > 0) || (mean < 0x8005 && height < 0))
        stem->SetHeight(m_pOperator, -height);
}

void CTransposeScore::AdjustBeamDirection(CBeamChunkData* beam) {
    if (!beam)
        return;
    double sum = 0;
    int total = 0;
    for (const CDurationChunk* chunk : beam->GetStems()) {
        const auto* stem = dynamic_cast<const CStemChunk*>(chunk);
        if (!stem)
            continue;
        // Each stem weighs as much as it has notes. One note at step 3 and a chord of three with
        // mean step 6 average (3 + 18) / 4 = 5.25.
        sum += static_cast<double>(TransposeMeanPitchWord(stem)) * stem->GetNumNotes();
        total += stem->GetNumNotes();
    }
    // No notes at all leaves nothing to average and would divide by zero below.
    if (total <= 0)
        return;
    // 32772 is step 4 (0x8004), so the 5.25 above inverts the beam and an average of exactly 4
    // does not.
    const bool invert = sum / total > 32772.0;
    // Flip toggles, so it may run only when the present state differs; calling it regardless would
    // turn a correct beam over.
    if (beam->IsInverted() != invert) {
        beam->Flip(m_pOperator);
        beam->RecalculateSelf();
    }
}

} // namespace nv
