// Edits of stems and notes that change the chord as a whole: turning a stem (or a whole beam) over, the side of
// a stem's extra beams, and deleting a note, a stem or the marks above or below a stem.
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/StemNoteAtoms.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/GlissChunk.h"
#include "Source/Score/LongTremoloChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TieChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"

#include <vector>

namespace nv {

namespace {

// Opens and closes a bracket on the operator when there is one: without an operator the changes are made
// directly and nothing is collected.
class CStep {
public:
    CStep(CScoreOperator* op, unsigned stringId) : m_pOperator(op) {
        if (m_pOperator)
            m_pOperator->BeginOperation(stringId);
    }
    ~CStep() {
        if (m_pOperator)
            m_pOperator->FinishOperation();
    }
    CStep(const CStep&) = delete;
    CStep& operator=(const CStep&) = delete;

private:
    CScoreOperator* m_pOperator;
};

unsigned FlagsOf(const CStaffRect* rect) {
    return rect ? rect->GetFlags() : 0;
}

// The sum of a stem's highest and lowest note pitch in pitchEx units; the middle of the chord counted twice, so
// that subtracting an end mirrors it about that middle (the relation bits cancel out once).
long long DoubleMiddle(const CDurationChunk* chunk) {
    const auto* stem = dynamic_cast<const CStemChunk*>(chunk);
    if (!stem)
        return 0;
    return (static_cast<long long>(stem->GetHiPitch()) + stem->GetLoPitch()) * 256;
}

bool HasUpwardLength(const CDurationChunk* chunk) {
    const auto* stem = dynamic_cast<const CStemChunk*>(chunk);
    return stem && stem->GetStemLength() > 0;
}

} // namespace

// --- note ---

bool CNoteChunk::Remove(CScoreOperator* op, CStaffRect* rect) {
    if (FlagsOf(rect) & kAccidentalRect) {
        ChangeAccidental(op, ACC_NONE);
        return true;
    }
    CStep step(op, IDS_DELETE_NOTEHEAD);
    if (CScoreOperator::IsRecording(op)) {
        // Undoing the deletion re-creates a note with default settings; these atoms give it back its own.
        ChangeAccidental(op, ACC_NONE);
        SetBaseVelocity(op, 0);
        SetParam(op, COpNoteParam::ptNotehead, 0);
        SetPitch(op, GetPitch(), false);
        // Undoing gives the glissandi back through their own steps' atoms.
        DeleteGlissando(op);
        if (CNoteChunk* prev = GetPrevGlissandoNote())
            prev->DeleteGlissando(op);
        else if (CGlissChunkData* in = GetGlissando(true))
            in->Remove(op, nullptr);
    }
    // A tie lives only while both its notes do.
    for (int which : {0, 1})
        if (CTieChunkData* tie = GetTie(which))
            tie->Remove(op, nullptr);
    if (CScoreOperator::IsRecording(op))
        return op->ExecuteAtom(new COpNoteDel(this));
    COpNoteDel::DoIt(this, nullptr);
    return true;
}

// --- stem ---

bool CStemChunk::Remove(CScoreOperator* op, CStaffRect* rect) {
    const unsigned area = FlagsOf(rect) & (kAreaAbove | kAreaBelow);
    if (area) {
        CStep step(op, IDS_DELETE_ARTICULATION);
        const bool above = area & kAreaAbove;
        if (above ? GetFermata() < 0 : GetFermata() > 0)
            SetProperty(op, STEM_PARAM_FERMATA, 0);
        CStemArticulation articulation = GetArticulation();
        if (above)
            articulation.RemoveTopArticulation();
        else
            articulation.RemoveBottomArticulation();
        SetArticulation(op, articulation);
        return true;
    }

    CStep step(op, IDS_DELETE_NOTE);
    const bool recording = CScoreOperator::IsRecording(op);
    if (recording) {
        // Undoing the deletion re-creates a stem with default settings; these atoms give it back its own.
        op->ExecuteAtom(new COpStemArticulationChg(this, CStemArticulation()));
        op->ExecuteAtom(new COpStemHeight(this, GetStemLength()));
        ChangeDots(op, 0, false);
        SetProperty(op, STEM_PARAM_DRAW_PRIORITY, 0);
        SetProperty(op, STEM_PARAM_FERMATA, 0);
        SetProperty(op, STEM_PARAM_FERMATA_VALUE, kDefaultFermataValue);
        op->ExecuteAtom(new COpHideDurationChunk(this, false));
    }

    // Lowest first; a note that would not go ends the loop rather than spinning on it.
    while (!m_Notes.empty()) {
        const size_t before = m_Notes.size();
        m_Notes.front()->Remove(op, nullptr);
        if (m_Notes.size() >= before)
            return false;
    }

    if (CBeamChunkData* beam = GetBeam()) {
        CStaff* staff = beam->GetStaff();
        beam->Deassociate(op, this);
        if (staff && !beam->IsLocked()) {
            staff->UnBeamSingleNotes(op);
            staff->RemoveUnusedLongs(op);
        }
    }
    // A two-stem tremolo lives only while both its stems do.
    if (CLongTremoloChunkData* tremolo = GetLongTremolo())
        tremolo->Remove(op, nullptr);

    return RecordOrApply<COpStemDel>(op, this);
}

void CStemChunk::Flip(CScoreOperator* op, bool force) {
    if (!force && IsBeamed()) {
        if (IsFirstInBeam())
            GetBeam()->Flip(op);
        return;
    }
    SetHeight(op, -m_nStemLength);
}

bool CStemChunk::Flip(CScoreOperator* op, int oldPitch, int newPitch, bool) {
    const bool wasBelow = oldPitch < staffpitch::kMiddleLine;
    const bool isBelow = newPitch < staffpitch::kMiddleLine;
    if (wasBelow == isBelow)
        return false;
    Flip(op, false);
    const int voice = GetVoice();
    SetProperty(op, STEM_PARAM_DRAW_PRIORITY, isBelow ? voice + 4 : voice);
    return true;
}

void CStemChunk::ChangeHalfBeamDirection(CScoreOperator* op) {
    SetProperty(op, STEM_PARAM_HALF_BEAM_DIRECTION, GetHalfBeamDirection() ? 0 : 1);
}

// --- beam ---

void CBeamChunkData::Flip(CScoreOperator* op) {
    if (m_Stems.empty())
        return;
    CDurationChunk* first = GetFirstStem();
    CDurationChunk* last = GetLastStem();
    // Whether the stems turn down is decided before the ends move, from the lengths the stems are saved with.
    const bool turnDown = HasUpwardLength(first) && HasUpwardLength(last);
    const long long left = DoubleMiddle(first) - m_nLeftPitchEx;
    const long long right = DoubleMiddle(last) - m_nRightPitchEx;
    SetLeftPitchEx(op, static_cast<int>(left));
    SetRightPitchEx(op, static_cast<int>(right));
    SetWholeBeamInversion(op, turnDown);
    RecalculateSelf();
}

// --- staff row ---

void CStaff::UnBeamSingleNotes(CScoreOperator* op) {
    const std::vector<CLongChunkData*> symbols(m_LongChunks.begin(), m_LongChunks.end());
    for (CLongChunkData* data : symbols) {
        if (!HoldsLongChunk(data) || data->GetTag() != CBeamChunkData::kTag)
            continue;
        auto* beam = static_cast<CBeamChunkData*>(data);
        // A locked beam is being handed from a stem to its replacement.
        if (beam->GetNumStems() == 1 && !beam->IsLocked())
            beam->Deassociate(op, beam->GetFirstStem());
    }
}

} // namespace nv
