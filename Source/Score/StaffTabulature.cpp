// CStaff: the row's own name and abbreviation with the hidden track-name symbol that carries the name, and the
// conversions of the whole row into a percussion, tablature or normal row.
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiInstruments.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/StaffAtoms.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/LongChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MidiChunk.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/Voices.h"

#include <cstring>
#include <vector>

namespace nv {

namespace {

// The undo step of the row conversions.
constexpr unsigned kConvertRowStep = 44070;
// Voice-table entries a new tablature row takes: a guitar for six strings, a bass otherwise.
constexpr int kGuitarVoice = 9;
constexpr int kBassVoice = 13;
// Controller edits at the row's start: their undo step and the pan controller.
constexpr unsigned kControllerStep = 44147;
constexpr int kPanController = 10;

// The voice table keeps its texts in fixed-size char fields. The length is capped by strnlen, so a
// field filled to its last byte without a terminator is still read only within its own size.
CString VoiceText(const char* text, size_t size) {
    return CString(text, static_cast<int>(strnlen(text, size)));
}

// Brackets the conversion's changes on the operator.
class CRowStep {
public:
    // The operator must not be null, since it is used here and in the destructor without a check.
    // Each user below tests op before building a step.
    CRowStep(CScoreOperator* op, unsigned stringId) : m_pOperator(op) { m_pOperator->BeginOperation(stringId); }
    ~CRowStep() { m_pOperator->FinishOperation(); }
    // A copy would call FinishOperation a second time for a single BeginOperation.
    CRowStep(const CRowStep&) = delete;
    CRowStep& operator=(const CRowStep&) = delete;

private:
    CScoreOperator* m_pOperator;
};

} // namespace

// --- names ---

CString CStaff::GetNameAbbr() const {
    // The lookup order matters: an ossia row shows no abbreviation even if one is stored, then the
    // row's own text wins, then the voice-table entry. Without a table, or with an index outside
    // it, the result is empty.
    if (IsOssiaStaff())
        return CString();
    if (!m_strNameAbbr.IsEmpty())
        return m_strNameAbbr;
    const CVoices* voices = GetInstrumentTemplates();
    if (voices == nullptr || m_nTemplateIndex < 0 || m_nTemplateIndex >= voices->GetCount())
        return CString();
    const tagVoice& voice = voices->GetVoice(m_nTemplateIndex);
    return VoiceText(voice.abbr, sizeof voice.abbr);
}

void CStaff::SetNameAndNameAbbr(CScoreOperator* op, CString name, CString abbr) {
    // A row named like its voice-table entry keeps following the entry.
    const CVoices* voices = GetInstrumentTemplates();
    // The comparison uses the entry selected now, so a caller that also changes the template index
    // has to mind the order of the two calls. An emptied text makes GetNameAbbr fall through to
    // the table.
    if (voices && m_nTemplateIndex >= 0 && m_nTemplateIndex < voices->GetCount()) {
        const tagVoice& voice = voices->GetVoice(m_nTemplateIndex);
        if (name == VoiceText(voice.name, sizeof voice.name))
            name = CString();
        if (abbr == VoiceText(voice.abbr, sizeof voice.abbr))
            abbr = CString();
    }
    RecordOrApply<COpStaffNameAbbr>(op, this, name, abbr);
    UpdateNameChunk(op);
}

// Returns the first match in slot order and steps over empty slots. The cast rests on the tag
// passed to GetFirstMidiChunk.
CMetaEvChunk* CStaff::GetNameChunk() const {
    for (int m = 0; m < GetNumOfMeasures(); ++m) {
        const CMeasure* measure = GetMeasureRef(m);
        if (!measure)
            continue;
        if (CMidiChunk* name = measure->GetFirstMidiChunk(CMetaEvChunk::kTag, CMetaEvChunk::kStaffNameType))
            return static_cast<CMetaEvChunk*>(name);
    }
    return nullptr;
}

// Brings the hidden symbol in line with GetName: an ossia row loses it, a differing text is
// rewritten, and a missing symbol is created in the first measure. With an operator the changes go
// through it; with a null op they are made directly.
void CStaff::UpdateNameChunk(CScoreOperator* op) {
    CMetaEvChunk* chunk = GetNameChunk();
    if (IsOssiaStaff()) {
        if (!chunk)
            return;
        if (op)
            chunk->Remove(op, nullptr);
        else
            chunk->RemoveSelfFromMeasure(chunk->GetParentMeasure(), true, nullptr);
        return;
    }
    const CString name = GetName();
    if (chunk) {
        // Leaving on an equal text keeps a call that changes nothing from reaching the operator.
        if (chunk->GetTextData() == name)
            return;
        if (op)
            chunk->SetTextData(op, name);
        else
            chunk->SetTextDataDirect(name);
        return;
    }
    CMeasure* first = GetMeasureRef(0);
    if (!first)
        return;
    if (op) {
        CMetaEvChunk::CreateText(op, first, op->GetNewID(), CMetaEvChunk::kStaffNameType, 0, name);
        return;
    }
    // Without an operator the new id has to come from the score's generator. A measure that has no
    // score, or a score without a generator, gets no symbol.
    const CScore* score = first->GetScore();
    CScoreIdGenerator* generator = score ? score->GetIDGen() : nullptr;
    if (!generator)
        return;
    auto* meta = new CMetaEvChunk(generator->GetNewID(), CMetaEvChunk::kStaffNameType);
    meta->SetTimePosDirect(0);
    meta->SetTextDataDirect(name);
    // A refused chunk still belongs to this function, so it is deleted here.
    if (!first->InsertChunk(meta))
        delete meta;
}

// --- instruments ---

int CStaff::VoiceTableProgram() const {
    // The value -1 stands for "no entry". Since an unsigned char program can never equal it,
    // SetInstrumentNumber then stores the program as given.
    const CVoices* voices = GetInstrumentTemplates();
    if (voices == nullptr || m_nTemplateIndex < 0 || m_nTemplateIndex >= voices->GetCount())
        return -1;
    return voices->GetVoice(m_nTemplateIndex).instrument;
}

int CStaff::GetInstrumentNumber(int slot) const {
    // The slot's own instrument comes first and the voice table is the fallback. A missing entry
    // gives program 0 and not -1, so callers get a usable number.
    if (const CMidiInstrument* instrument = GetInstrumentSlot(slot))
        return instrument->GetBasicInstrument();
    const int program = VoiceTableProgram();
    return program < 0 ? 0 : program;
}

bool CStaff::IsTemplateInstrument(int slot) const {
    const CMidiInstrument* instrument = GetInstrumentSlot(slot);
    return !instrument || !instrument->HasSpecialInstrument();
}

CString CStaff::GetInstrumentName(int slot) const {
    const CVoices* voices = GetInstrumentTemplates();
    // A row without a voice table takes its program names from the General MIDI set.
    const int set = voices ? voices->GetInstrumentSet() : INSTR_GENERAL_MIDI;
    return CMidiInstruments::GetInstrName(GetInstrumentNumber(slot), static_cast<INSTR_IDENT>(set));
}

void CStaff::SetInstrumentNumber(CScoreOperator* op, int slot, unsigned char program) {
    if (!op)
        return;
    // A program equal to the voice table's is stored as the template marker instead of its number.
    // If the entry holds 24, asking for 24 stores kTemplateProgram, while 25 is stored as 25.
    if (static_cast<int>(program) == VoiceTableProgram())
        program = CMidiInstrument::kTemplateProgram;
    // An operator without an undo list (a conversion, a template) still makes the change, unrecorded.
    RecordOrApply<COpStaffVoiceInstr>(op, this, slot, program);
}

// Writes the value as it comes: there is no translation to the template marker and no recording,
// and a slot without an instrument is ignored.
void CStaff::SetInstrumentNumberDirect(int slot, unsigned char program) {
    if (CMidiInstrument* instrument = GetInstrumentSlot(slot))
        instrument->SetBasicInstrument(program);
}

// --- controllers ---

void CStaff::SetControllerValue(CScoreOperator* op, int voice, int controller, int value) {
    CMeasure* first = GetMeasureRef(0);
    if (!op || !first)
        return;
    CRowStep step(op, kControllerStep);
    CControlEvChunk::Create(op, first, op->GetNewID(), 0, voice, controller, value);
}

// Writes the same pan to voices 0 to 3. A pan of 64 becomes 64 << 7 = 8192 and 127 becomes 16256;
// the mask drops higher bits, so 128 wraps to 0. The step that each SetControllerValue call opens
// nests inside the one opened here.
void CStaff::SetPan(CScoreOperator* op, int pan) {
    if (!op)
        return;
    CRowStep step(op, kControllerStep);
    if (!GetMeasureRef(0))
        return;
    // The 7-bit pan goes into the upper half of the 14-bit controller value.
    for (int voice = 0; voice < 4; ++voice)
        SetControllerValue(op, voice, kPanController, (pan & 0x7F) << 7);
}

// --- the kind of row ---

void CStaff::StoreMidiPitches() {
    for (int m = 0; m < GetNumOfMeasures(); ++m)
        if (CMeasure* measure = GetMeasureRef(m))
            measure->StoreMidiPitches();
}

// The list is a snapshot without the empty slots, so its positions need not match slot numbers.
// The pointers stay owned elsewhere, and measures added to the row later do not appear in a list
// already taken.
std::vector<CMeasure*> CStaff::MeasuresInSlots() const {
    std::vector<CMeasure*> measures;
    for (int m = 0; m < GetNumOfMeasures(); ++m)
        if (CMeasure* measure = GetMeasureRef(m))
            measures.push_back(measure);
    return measures;
}

// The conversion to a normal row passes false and keeps its key signatures; the percussion and
// tablature conversions pass true.
void CStaff::RemoveClefsAndKeys(CScoreOperator* op, bool keys) {
    RemoveAllClefs(op);
    if (keys)
        RemoveAllKeySignatures(op);
}

// Uses op without a check, so callers have to rule out null first. The type is set only if a clef
// was really inserted.
void CStaff::InsertFirstClef(CScoreOperator* op, ClefType type) {
    CMeasure* first = GetMeasureRef(0);
    if (!first)
        return;
    if (CClefChunk* clef = CClefChunk::InsertClef(op, first, 0, op->GetNewID()))
        clef->SetClefType(op, type);
}

namespace {

// The row conversions report to a progress run when they are given one: sub-processes and steps.
class CConversionProgress {
public:
    // A null progress turns this object and its steps into no-ops, so the conversions need no
    // tests of their own.
    CConversionProgress(CProgressInterface* progress, int steps) : m_pProgress(progress) {
        if (m_pProgress)
            m_pProgress->BeginSubproces(steps);
    }
    ~CConversionProgress() {
        if (m_pProgress)
            m_pProgress->EndSubproces();
    }
    CConversionProgress(const CConversionProgress&) = delete;
    CConversionProgress& operator=(const CConversionProgress&) = delete;
    void Step() {
        if (m_pProgress)
            m_pProgress->Step(1);
    }

private:
    CProgressInterface* m_pProgress;
};

} // namespace

void CStaff::MakePercussionStaff(CScoreOperator* op, CProgressInterface* progress) {
    // A row that already is percussion returns before a step is opened, so it adds nothing to the
    // operator.
    if (!op || IsPercussionStaff() || !GetMeasureRef(0))
        return;
    CConversionProgress report(progress, 2);
    CRowStep step(op, kConvertRowStep);
    // A tablature row goes through the normal layout first, so its chunks are converted back and
    // its lines return to five. The clef that this inserts is removed again just below.
    if (IsTabulature())
        MakeMelodyStaff(op, progress);
    report.Step();
    RemoveClefsAndKeys(op, true);
    InsertFirstClef(op, ctPercussion);
    report.Step();
}

void CStaff::MakeMelodyStaff(CScoreOperator* op, CProgressInterface* progress) {
    CMeasure* first = GetMeasureRef(0);
    if (!op || !first)
        return;
    CConversionProgress report(progress, 2);
    // The old kind and line count are read before anything changes: IsTabulature looks at the
    // first clef, which is removed further down, and the loop sets each line count to 5.
    const bool wasTablature = IsTabulature();
    const int lines = first->GetFavouriteMeasureParam(CMeasure::mpLineCount);
    CRowStep step(op, kConvertRowStep);
    // Pitches are stored while the old clefs and lines are still in force, ahead of the chunk
    // conversion at the end.
    StoreMidiPitches();
    for (CMeasure* measure : MeasuresInSlots()) {
        const int count = measure->GetFavouriteMeasureParam(CMeasure::mpLineCount);
        if (count >= 3) {
            // Five new lines span the old staff's height.
            const long long distance = measure->GetFavouriteMeasureParam(CMeasure::mpLineDistance);
            // Six lines at distance 80 span 5 * 80 = 400, which gives 400 / 4 = 100 for five
            // lines. The product is formed in 64 bits, and the division drops any remainder.
            // Measures with one or two lines keep their distance.
            measure->SetFavouriteMeasureParam(op, CMeasure::mpLineDistance,
                                              static_cast<int>((count - 1) * distance / 4));
        }
        measure->SetFavouriteMeasureParam(op, CMeasure::mpLineCount, 5);
        measure->SetFavouriteMeasureParam(op, CMeasure::mpLineOffset, 0x8000);
    }
    RemoveClefsAndKeys(op, false);
    // Only a former tablature with fewer than six lines gets a bass clef: four strings give bass,
    // six give treble, and a five-line percussion row gives treble.
    InsertFirstClef(op, wasTablature && lines < 6 ? ctBass : ctTreble);
    report.Step();
    const auto measures = MeasuresInSlots();
    CConversionProgress perMeasure(progress, static_cast<int>(measures.size()));
    for (CMeasure* measure : measures) {
        measure->Tabulature_ConvertChunks(op);
        // Beaming follows the conversion of the same measure, so it works on the stems as the
        // conversion leaves them.
        measure->AutoBeamStems(op);
        perMeasure.Step();
    }
}

// Returns false before any change when the arguments do not fit, and true once the conversion has
// run. If tuning is not null, it must hold at least as many entries as there are strings.
bool CStaff::MakeTabulature(CScoreOperator* op, int strings, const int* tuning, bool retab,
                            CProgressInterface* progress) {
    // The line distance is shared out over strings - 1 spaces, and the organiser searches up to ten lines.
    if (!op || strings < 2 || strings > 10 || !GetMeasureRef(0))
        return false;
    CConversionProgress report(progress, 2);
    CRowStep step(op, kConvertRowStep);
    // A percussion row passes through the normal layout first. An existing tablature does so only
    // with retab; otherwise it is converted straight from its present lines.
    if (IsPercussionStaff() || (retab && IsTabulature()))
        MakeMelodyStaff(op, progress);
    StoreMidiPitches();
    for (CMeasure* measure : MeasuresInSlots()) {
        const int count = measure->GetFavouriteMeasureParam(CMeasure::mpLineCount);
        const long long distance = measure->GetFavouriteMeasureParam(CMeasure::mpLineDistance);
        // Keeps the staff's height: five lines at distance 100 span 400, so six strings get 400 /
        // 5 = 80 and four get 400 / 3 = 133, rounded down.
        measure->SetFavouriteMeasureParam(op, CMeasure::mpLineDistance,
                                          static_cast<int>((count - 1) * distance / (strings - 1)));
        measure->SetFavouriteMeasureParam(op, CMeasure::mpLineCount, strings);
        // Five strings give 0x8000, the value a normal row gets; six give 0x7FFF and four give
        // 0x8001.
        measure->SetFavouriteMeasureParam(op, CMeasure::mpLineOffset, 0x8005 - strings);
    }
    RemoveClefsAndKeys(op, true);
    CMeasure* first = GetMeasureRef(0);
    if (CClefChunk* clef = CClefChunk::InsertClef(op, first, 0, op->GetNewID())) {
        // The tuning is stored in reverse: with six strings, tuning[0] goes to string 5 and
        // tuning[5] to string 0. A null tuning leaves the clef's pitches alone.
        clef->SetClefType(op, ctTabulature);
        if (tuning)
            for (int i = 0; i < strings; ++i)
                clef->SetMidiPitchForTabulatureString(op, strings - 1 - i, tuning[i]);
    }
    report.Step();
    {
        // The enclosing block ends this inner sub-process before the outer run reports its second
        // step.
        const auto measures = MeasuresInSlots();
        CConversionProgress perMeasure(progress, static_cast<int>(measures.size()));
        for (CMeasure* measure : measures) {
            measure->Tabulature_ConvertChunks(op);
            measure->Tabulature_RemoveIncorrectChunks(op);
            perMeasure.Step();
        }
    }
    report.Step();
    SetNameAndNameAbbr(op, CString(), CString());
    // Both branches put every instrument slot back on the template program. A recording operator
    // gets one atom per slot, and otherwise the same change is applied at once.
    if (CScoreOperator::IsRecording(op))
        for (int voice = 0; voice < kInstrumentSlots; ++voice)
            op->ExecuteAtom(new COpStaffVoiceInstr(this, voice, CMidiInstrument::kTemplateProgram));
    else
        for (int voice = 0; voice < kInstrumentSlots; ++voice)
            COpStaffVoiceInstr::DoIt(this, voice, CMidiInstrument::kTemplateProgram);
    SetTemplateIndex(op, strings == 6 ? kGuitarVoice : kBassVoice);
    // SetNameAndNameAbbr already refreshed the name symbol, but under the old template index. This
    // second call picks up the name that holds after the index has changed.
    UpdateNameChunk(op);
    CheckLongSymbols();
    RecalculateLongSymbols();
    for (CMeasure* measure : MeasuresInSlots())
        measure->SetupTimePositions(false);
    return true;
}

} // namespace nv
