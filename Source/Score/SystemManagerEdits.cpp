// The bar manager's structure edits beyond single insertions: the measures of a new row, the removal of a bar
// with its measures, the reduction of a part to one empty row and bar, the exchange of two measures, and the
// row-wide clef and percussion queries.
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Score2Midi.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/StructureAtoms.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MidiChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"

#include <set>
#include <utility>
#include <vector>

namespace nv {

CStaff* CSystemManager::CreateMeasuresForNewStaff(CScoreOperator* op, unsigned staffId, CStaff* model) {
    CStaff* staff = FindStaffByID(staffId);
    if (!staff || !op)
        return staff;
    for (size_t b = 0; b < m_Systems.size(); ++b) {
        CSystem* bar = m_Systems[b];
        if (!bar)
            continue;
        RecordOrApply<COpMeasureCreate>(op, staff, bar, op->GetNewID());
        CMeasure* from = model ? model->GetMeasureRef(static_cast<int>(b)) : nullptr;
        CMeasure* to = staff->GetMeasureRef(static_cast<int>(b));
        if (from && to)
            from->CopyPropertiesTo(to, op, true, false);
    }
    const CMeasure* firstModel = model ? model->GetMeasureRef(0) : nullptr;
    CMeasure* first = staff->GetMeasureRef(0);
    if (firstModel && first && firstModel->GetBeginingClef()) {
        const ClefType type = firstModel->GetBeginingClef()->GetClefType();
        if (CClefChunk* clef = CClefChunk::InsertClef(op, first, 0, op->GetNewID()))
            clef->SetClefType(op, type);
    }
    return staff;
}

void CSystemManager::RemoveSystemAndMeasures(CSystem* bar, bool keepEndBarline, CScoreObjectList* removed) {
    if (!bar)
        return;
    // Nothing here is undone: the measures go through an operator that keeps no list. Its ids come from the
    // part's own generator: a clef carried into the next measure must not take an id the document already uses,
    // as a fresh generator's first ids are.
    CScoreOperator op(nullptr, nullptr, &m_IDGen);
    op.BeginOperation(0);
    bar->RemoveAllMeasures(&op, removed);
    op.FinishOperation();
    RemoveEmptySystem(bar, keepEndBarline, removed);
}

void CSystemManager::RemoveAllButOne(CScoreOperator* op) {
    if (!op)
        return;
    for (CStaff* staff : std::vector<CStaff*>(m_Staffs))
        if (staff)
            staff->RemoveAllLongSymbols(op);
    for (CSystem* bar : std::vector<CSystem*>(m_Systems))
        if (bar)
            bar->RemoveContents(op);
    // Each removal must shorten the list, or the loop stops rather than asking again.
    while (m_Staffs.size() > 1) {
        const size_t rows = m_Staffs.size();
        if (m_Staffs.back())
            m_Staffs.back()->Remove(op);
        if (m_Staffs.size() == rows)
            break;
    }
    while (m_Systems.size() > 1) {
        const size_t bars = m_Systems.size();
        if (m_Systems.back())
            m_Systems.back()->Remove(op);
        if (m_Systems.size() == bars)
            break;
    }
    if (CSystem* bar = GetSystemRef(0))
        for (int i = 0; i < bar->GetNumOfMeasures(); ++i)
            if (CMeasure* m = bar->GetMeasureRef(static_cast<unsigned>(i)))
                m->UnselectMeasure();
}

void CSystemManager::SwapMeasures(CStaff* staffA, size_t barA, CStaff* staffB, size_t barB,
                                  std::vector<CMovedSymbol>* moved) {
    CSystem* first = GetSystemRef(barA);
    CSystem* second = GetSystemRef(barB);
    const int rowA = FindStaffPosition(staffA);
    const int rowB = FindStaffPosition(staffB);
    if (!first || !second || rowA == kNotFound || rowB == kNotFound)
        return;
    CMeasure* a = staffA->RemoveMeasureAtPos(barA, true);
    CMeasure* b = staffB->RemoveMeasureAtPos(barB, true);
    first->RemoveMeasureAtPos(static_cast<size_t>(rowA));
    second->RemoveMeasureAtPos(static_cast<size_t>(rowB));
    staffA->SetMeasure(barA, b);
    staffB->SetMeasure(barB, a);
    first->SetMeasure(static_cast<size_t>(rowA), b);
    second->SetMeasure(static_cast<size_t>(rowB), a);
    // A row's name travels in a meta event of its first measure: it stays with the cell, not with the measure.
    KeepStaffNameInCell(a, b, moved);
    // Both rows' clef chains changed. Both are cleared before either is chained again: a clef lists one measure
    // per bar, and a measure of the other row still naming it would keep the new one off its list.
    staffA->RemoveClefsInfo();
    if (staffB != staffA)
        staffB->RemoveClefsInfo();
    staffA->SetupClefsInfo();
    if (staffB != staffA)
        staffB->SetupClefsInfo();
    SwapMidiMeasures(staffA, barA, staffB, barB);
}

void CSystemManager::SwapMidiMeasures(CStaff* staffA, size_t barA, CStaff* staffB, size_t barB) {
    CMidiPart* midi = m_pPart ? m_pPart->GetCorrespondingMidiPart() : nullptr;
    if (!midi || staffA->IsOssiaStaff() || staffB->IsOssiaStaff())
        return;
    CMidiTrack* trackA = staffA->GetCorrespondingMidiTrack();
    CMidiTrack* trackB = staffB->GetCorrespondingMidiTrack();
    if (!trackA || !trackB)
        return;
    // Both MIDI measures go first, then each moved measure is converted into the MIDI bar of its new cell, the
    // lower bar first so that a row's chain of measures fills in order.
    CMidiMeasure* oldA = trackA->GetMeasureAtPos(static_cast<int>(barA));
    CMidiMeasure* oldB = trackB->GetMeasureAtPos(static_cast<int>(barB));
    if (oldA)
        trackA->RemoveMeasure(oldA, false, true);
    if (oldB && oldB != oldA)
        trackB->RemoveMeasure(oldB, false, true);
    struct Cell {
        CStaff* staff;
        size_t bar;
    };
    Cell cells[2] = {{staffA, barA}, {staffB, barB}};
    if (barB < barA)
        std::swap(cells[0], cells[1]);
    for (const Cell& cell : cells) {
        CSystem* bar = GetSystemRef(cell.bar);
        CMeasure* measure = cell.staff->GetMeasureRef(static_cast<int>(cell.bar));
        CMidiSystem* midiBar = bar ? bar->GetCorrespondingMidiSystem() : nullptr;
        if (!measure || !midiBar)
            continue;
        if (CMidiMeasure* converted = CScore2Midi::ConvertMeasure(measure, midiBar))
            converted->MarkForRecalculation(false);
        // A note tied over the moved measure's barlines sounds the pitch its chain starts from: the measures of
        // its tie partners are converted again too.
        for (CMeasureChunk* chunk : measure->GetChunks()) {
            auto* event = dynamic_cast<CVerticalEventChunk*>(chunk);
            if (!event)
                continue;
            for (CDurationChunk* stem = event->GetNextStem(nullptr); stem; stem = event->GetNextStem(stem))
                for (CNoteBaseChunk* note = stem->GetFirstNote(); note; note = stem->GetNextNote(note))
                    MarkTiePartnersForMidi(note);
        }
    }
    if (CMidiMeasure* any = trackA->GetFirstMeasure())
        any->RecalculateAll(true);
}

void CSystemManager::MarkTiePartnersForMidi(CNoteBaseChunk* note) {
    std::set<const CNoteBaseChunk*> seen{note};
    for (bool forward : {false, true})
        for (CNoteBaseChunk* tied = forward ? note->GetNextTiedNote() : note->GetPrevTiedNote();
             tied && seen.insert(tied).second; tied = forward ? tied->GetNextTiedNote() : tied->GetPrevTiedNote()) {
            CMeasure* measure = tied->GetParent() ? tied->GetParent()->GetParentMeasure() : nullptr;
            if (CMidiMeasure* midi = measure ? measure->GetCorrespondingMidiMeasure() : nullptr)
                midi->MarkForRecalculation(false);
        }
}

void CSystemManager::KeepStaffNameInCell(CMeasure* a, CMeasure* b, std::vector<CMovedSymbol>* moved) {
    if (!a || !b || a == b)
        return;
    CMidiChunk* fromA = a->GetFirstMidiChunk(CMetaEvChunk::kTag, CMetaEvChunk::kStaffNameType);
    CMidiChunk* fromB = b->GetFirstMidiChunk(CMetaEvChunk::kTag, CMetaEvChunk::kStaffNameType);
    const auto move = [moved](CMidiChunk* chunk, CMeasure* from, CMeasure* to) {
        if (moved) {
            const CMeasureChunk* next = from->GetNextChunk(chunk);
            moved->push_back({chunk->GetID(), next ? next->GetID() : 0u});
        }
        from->RemoveChunk(chunk, false, nullptr);
        to->InsertChunk(chunk);
    };
    if (fromA)
        move(fromA, a, b);
    if (fromB)
        move(fromB, b, a);
}

bool CSystemManager::HasAnyPercussionStaff() const {
    for (const CStaff* staff : m_Staffs)
        if (staff && staff->IsPercussionStaff())
            return true;
    return false;
}

void CSystemManager::CheckClefs() {
    for (CStaff* staff : m_Staffs)
        if (staff)
            staff->RecalculateClefInfo();
}

} // namespace nv
