// The clefs and the key signature in force in a measure: the chain of clefs through the row, what the vertical
// events get from it, and the undoable edits that set a clef or a key for a measure or a part of one.
#include "Source/Score/Measure.h"

#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/SignatureAtoms.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/Score/VisitingVe.h"

#include <vector>

namespace nv {

namespace {

// Document setting: at 1 a clef is shown only in the measure that holds it, not again at each line start.
constexpr unsigned kClefOnlyWhereWritten = 8254;

// Opens a bracket for the edit when there is an operator, and closes it when the edit is done, so that an edit
// called on its own forms one undo step and inside a larger action joins that action's step.
class COperationBracket {
public:
    explicit COperationBracket(CScoreOperator* op) : m_pOperator(op) {
        if (m_pOperator)
            m_pOperator->BeginOperation(0);
    }
    ~COperationBracket() {
        if (m_pOperator)
            m_pOperator->FinishOperation();
    }
    COperationBracket(const COperationBracket&) = delete;
    COperationBracket& operator=(const COperationBracket&) = delete;

private:
    CScoreOperator* m_pOperator;
};

ClefType TypeOf(const CClefChunk* clef) {
    return clef ? clef->GetClefType() : ctTreble;
}

std::vector<CClefChunk*> ClefsOf(const CMeasureChunksStorageType& chunks) {
    std::vector<CClefChunk*> clefs;
    for (CMeasureChunk* chunk : chunks)
        if (chunk->GetTag() == CClefChunk::kTag)
            clefs.push_back(static_cast<CClefChunk*>(chunk));
    return clefs;
}

// A new clef of the type at pos of measure, with a fresh id from the operator.
CClefChunk* InsertClefOfType(CScoreOperator* op, CMeasure* measure, int pos, ClefType type) {
    CClefChunk* clef = CClefChunk::InsertClef(op, measure, pos, op->GetNewID());
    if (clef)
        clef->SetClefType(op, type);
    return clef;
}

// The key signature with the id that starts in the measure, else null.
CKeySignatureChunk* StartingKey(const CMeasure* measure) {
    CKeySignatureChunk* key = measure->GetKeySignature();
    return key && key->IsFirst(measure) ? key : nullptr;
}

} // namespace

CClefChunk* CMeasure::SetupClefs(CClefChunk* clef) {
    SetBeginingClefDirect(clef);
    CClefChunk* last = nullptr;
    for (CMeasureChunk* chunk : m_Chunks) {
        if (chunk->GetTag() != CClefChunk::kTag)
            continue;
        auto* own = static_cast<CClefChunk*>(chunk);
        if (own->GetLogicalPos() == 0)
            SetBeginingClefDirect(own);
        last = own;
    }
    SetEndingClefDirect(last ? last : clef);
    SetupClefAndSignaturesinVEs();
    return m_pEndingClef;
}

void CMeasure::ReleaseClefAndSignatureSetup() {
    if (m_nHeldClefSetups <= 0 || --m_nHeldClefSetups != 0 || !m_bClefSetupPending)
        return;
    SetupClefAndSignaturesinVEs();
}

void CMeasure::SetupClefAndSignaturesinVEs() {
    if (m_nHeldClefSetups > 0) {
        m_bClefSetupPending = true;
        return;
    }
    m_bClefSetupPending = false;
    CClefChunk* current = m_pBeginingClef;
    CAccidentalModifiers running;
    if (m_pKeySignature)
        m_pKeySignature->SetupAccidentalModifiers(running);
    for (CMeasureChunk* chunk : m_Chunks) {
        if (chunk->GetTag() == CClefChunk::kTag) {
            current = static_cast<CClefChunk*>(chunk);
            continue;
        }
        // Events are the only symbols that take a clef; their tag says so without a cast through the hierarchy.
        if (chunk->GetTag() != CVerticalEventChunk::kTag && chunk->GetTag() != CVisitingVe::kTag)
            continue;
        auto* event = static_cast<CVeBaseChunk*>(chunk);
        event->SetClef(current == m_pBeginingClef ? nullptr : current);
        event->SetupAccidentalModifiers(running);
    }
}

CClefChunk* CMeasure::GetClefForPos(int pos) const {
    // The first symbol beyond pos is still looked at: a clef standing right after pos already counts.
    CClefChunk* clef = m_pBeginingClef;
    for (CMeasureChunk* chunk : m_Chunks) {
        if (chunk->GetTag() == CClefChunk::kTag)
            clef = static_cast<CClefChunk*>(chunk);
        if (chunk->GetLogicalPos() > pos)
            break;
    }
    return clef;
}

CClefChunk* CMeasure::GetZeroClef() const {
    for (CMeasureChunk* chunk : m_Chunks)
        if (chunk->GetTag() == CClefChunk::kTag && chunk->GetLogicalPos() == 0)
            return static_cast<CClefChunk*>(chunk);
    return nullptr;
}

void CMeasure::InsertBeginingClef(CClefChunk* model, unsigned id) {
    if (!model)
        return;
    auto* clef = new CClefChunk(id);
    clef->SetClefTypeDirect(model->GetClefType());
    clef->SetLogicalPos(0);
    clef->InsertSelfToMeasure(this);
    // SetupClefs lists the measure with the new clef as its beginning clef.
    SetupClefs(clef);
}

bool CMeasure::RemoveClefReferences(CClefChunk* clef) {
    bool onlyThatClef = true;
    for (CMeasureChunk* chunk : m_Chunks) {
        if (chunk->GetTag() != CVerticalEventChunk::kTag && chunk->GetTag() != CVisitingVe::kTag)
            continue;
        auto* event = static_cast<CVeBaseChunk*>(chunk);
        if (!event->GetOwnClef())
            continue;
        if (event->GetOwnClef() == clef)
            event->SetClef(nullptr);
        else
            onlyThatClef = false;
    }
    return onlyThatClef;
}

CClefChunk* CMeasure::SetBeginingClef(CScoreOperator* op, ClefType type) {
    if (!op)
        return nullptr;
    COperationBracket bracket(op);
    CClefChunk* begining = m_pBeginingClef;
    if (begining) {
        if (begining->GetClefType() == type)
            return begining;
        const CMeasure* prev = GetPrevMeasure();
        // The clef that also governs the measures before changes for all of them.
        if (!prev || prev->GetEndingClef() == begining) {
            begining->SetClefType(op, type);
            return begining;
        }
    }
    return InsertClefOfType(op, this, 0, type);
}

CClefChunk* CMeasure::SetClefForRange(CScoreOperator* op, ClefType type, int from, int to) {
    if (!op)
        return nullptr;
    COperationBracket bracket(op);
    if (from == -1)
        from = 0;

    // What must hold again after the range, and where it is put back.
    CMeasure* restoreMeasure = this;
    int restorePos = to;
    ClefType restoreType = ctTreble;
    if (to == 32768 || to == -1) {
        to = 32768;
        restoreMeasure = GetNextMeasure();
        restorePos = 0;
        CClefChunk* nextClef = restoreMeasure ? restoreMeasure->GetClefForPos(0) : nullptr;
        restoreType = nextClef ? nextClef->GetClefType() : TypeOf(GetClefForPos(32768));
    } else {
        restoreType = TypeOf(GetClefForPos(to));
    }

    for (CClefChunk* clef : ClefsOf(m_Chunks))
        if (clef->GetLogicalPos() >= from && clef->GetLogicalPos() < to)
            clef->Remove(op, nullptr);

    CClefChunk* inserted = nullptr;
    const CClefChunk* atFrom = GetClefForPos(from);
    if (!atFrom || atFrom->GetClefType() != type)
        inserted = InsertClefOfType(op, this, from, type);

    if (TypeOf(GetClefForPos(to)) != restoreType && restoreMeasure)
        InsertClefOfType(op, restoreMeasure, restorePos, restoreType);
    return inserted;
}

void CMeasure::RemoveUselessClefs(CScoreOperator* op) {
    COperationBracket bracket(op);
    const CMeasure* prev = GetPrevMeasure();
    CClefChunk* const inForce = prev ? prev->GetEndingClef() : nullptr;
    // The clefs at the start that repeat the one in force are chosen first and removed afterwards, so that the
    // walk never depends on a removal having happened.
    std::vector<CClefChunk*> useless;
    CClefChunk* current = inForce;
    for (CMeasureChunk* chunk : m_Chunks) {
        if (chunk->GetTag() != CClefChunk::kTag || chunk == current)
            continue;
        auto* clef = static_cast<CClefChunk*>(chunk);
        if (current && clef->GetClefType() == current->GetClefType() && clef->GetLogicalPos() == 0)
            useless.push_back(clef);
        else
            current = clef;
    }
    for (CClefChunk* clef : useless)
        clef->Remove(op, nullptr);
    // The clef in force at the end is the last one the measure still holds (a clef whose removal was refused is
    // one of them). Through the setter, so that the clef lists the measure: a bare pointer would outlive a clef
    // that goes.
    CClefChunk* ending = inForce;
    for (CMeasureChunk* chunk : m_Chunks)
        if (chunk->GetTag() == CClefChunk::kTag)
            ending = static_cast<CClefChunk*>(chunk);
    SetEndingClefDirect(ending);
}

void CMeasure::MoveSignaturesTo(CScoreOperator* op, CMeasure* target) {
    if (!op || !target || target == this)
        return;
    COperationBracket bracket(op);
    if (CKeySignatureChunk* key = StartingKey(this); key && !StartingKey(target)) {
        const int count = key->GetCount();
        const unsigned char kind = key->GetKind();
        const bool showChange = key->GetShowChange();
        key->Remove(op, nullptr);
        if (CKeySignatureChunk* moved = CKeySignatureChunk::InsertKeySignature(op, op->GetNewID(), target))
            moved->Set(op, count, kind, showChange);
    }
    CClefChunk* clef = m_pBeginingClef;
    if (clef && clef->GetParentMeasure() == this && clef->GetLogicalPos() == 0) {
        const CClefChunk* there = target->GetBeginingClef();
        if (!there || there->GetParentMeasure() != target || there->GetLogicalPos() != 0) {
            const ClefType type = clef->GetClefType();
            const bool hidden = clef->IsHidden();
            clef->Remove(op, nullptr);
            if (CClefChunk* moved = CClefChunk::InsertClef(op, target, 0, op->GetNewID())) {
                if (moved->IsHidden() != hidden) {
                    if (CScoreOperator::IsRecording(op))
                        op->ExecuteAtom(new COpHideChunk(moved, hidden));
                    else
                        moved->SetHiddenDirect(hidden);
                }
                moved->SetClefType(op, type);
            }
        }
    }
}

int CMeasure::GetClefSize(int size) const {
    if (!m_pBeginingClef)
        return 0;
    const IPropertiesOwner* properties = GetDocProperties();
    if (properties && properties->GetPropertyValue_int(kClefOnlyWhereWritten) == 1 &&
        m_pBeginingClef->GetParentMeasure() != this)
        return 0;
    return m_pBeginingClef->GetWidth(size, false);
}

CKeySignatureChunk* CMeasure::SetKeySignature(CScoreOperator* op, int count, unsigned char kind, int flag) {
    if (!op)
        return nullptr;
    COperationBracket bracket(op);
    if (m_pKeySignature && m_pKeySignature->GetCount() == count && m_pKeySignature->GetKind() == kind)
        return m_pKeySignature;

    // With the flag the measures after this one keep the key they had.
    CMeasure* next = flag != 0 ? GetNextMeasure() : nullptr;
    const CKeySignatureChunk* nextKey = next ? next->GetKeySignature() : nullptr;
    const bool nextHadKey = nextKey != nullptr;
    const int nextCount = nextKey ? nextKey->GetCount() : 0;
    const unsigned char nextKind = nextKey ? nextKey->GetKind() : 0;

    CKeySignatureChunk* key = StartingKey(this);
    if (!key) {
        const unsigned id = op->GetNewID();
        RecordOrApply<COpKeySignatureIns>(op, this, id);
        key = StartingKey(this);
        if (!key || key->GetID() != id)
            return nullptr;
    }
    RecordOrApply<COpKeySignatureChg>(op, key, count, kind, true);

    // The next measure was governed by the key just changed: it gets its old key back, as a key of its own.
    if (nextHadKey && next->GetKeySignature() &&
        (next->GetKeySignature()->GetCount() != nextCount || next->GetKeySignature()->GetKind() != nextKind))
        next->SetKeySignature(op, nextCount, nextKind, 0);
    return key;
}

int CMeasure::GetKeySize(int size, bool always) const {
    if (!m_pKeySignature)
        return 0;
    if (always)
        return m_pKeySignature->GetWidth(size, false);
    return m_pKeySignature->IsFirst(this) ? m_pKeySignature->GetWidth(size, true) : 0;
}

int CMeasure::GetMidiPitchForTabulature(int string, int fret) const {
    if (m_pBeginingClef && m_pBeginingClef->GetClefType() == ctTabulature)
        return m_pBeginingClef->GetMidiPitchForTabulatureString(string) + fret;
    return CClefChunk::GetStandardMidiPitchForTabulatureString(m_nLineCount, string) + fret;
}

} // namespace nv
