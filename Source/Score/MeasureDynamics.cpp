// The dynamic marks in force: per measure (its beginning and ending mark and the mark of each vertical event),
// along a staff row, and the volume change of every mark of a kind.
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/DynaSymbolChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"

#include <vector>

namespace nv {

// Carries the dynamic mark in force from measure to measure along a staff row, registering each
// measure with the marks it begins and ends on. A rebuild detaches the whole row first, then walks
// it in order, handing each measure's ending mark to the next as its beginning mark. Volume
// changes take a separate path, passed down from the score to the measures, where only marks of
// the requested kind are changed.
void CMeasure::SetBeginingDynamics(CDynaSymbolChunk* dyna) {
    if (m_pBeginingDynamics)
        m_pBeginingDynamics->RemoveMeasureReference(this, false);
    m_pBeginingDynamics = dyna;
    if (dyna)
        dyna->AddReferencedMeasure(this, false);
}

// The flag true registers the measure in its ending role, false in its beginning role, so a mark
// filling both roles is added and withdrawn once for each.
void CMeasure::SetEndingDynamics(CDynaSymbolChunk* dyna) {
    if (m_pEndingDynamics)
        m_pEndingDynamics->RemoveMeasureReference(this, true);
    m_pEndingDynamics = dyna;
    if (dyna)
        dyna->AddReferencedMeasure(this, true);
}

CDynaSymbolChunk* CMeasure::SetupDyna(CDynaSymbolChunk* dyna) {
    SetBeginingDynamics(dyna);
    CDynaSymbolChunk* last = nullptr;
    for (CMeasureChunk* chunk : m_Chunks)
        if (chunk->GetTag() == CDynaSymbolChunk::kTag)
            last = static_cast<CDynaSymbolChunk*>(chunk);
    // The last mark in list order wins: a measure holding p then f ends on f. Without marks of its
    // own it passes the incoming one on, null included.
    SetEndingDynamics(last ? last : dyna);
    SetupDynamicsInVEs();
    return m_pEndingDynamics;
}

// Reads the beginning mark, so that must be set first. List order decides: beginning on p, the
// list event, f, event gives p, then f.
void CMeasure::SetupDynamicsInVEs() {
    CDynaSymbolChunk* current = m_pBeginingDynamics;
    for (CMeasureChunk* chunk : m_Chunks) {
        if (chunk->GetTag() == CDynaSymbolChunk::kTag)
            current = static_cast<CDynaSymbolChunk*>(chunk);
        else if (chunk->GetTag() == CVerticalEventChunk::kTag)
            static_cast<CVerticalEventChunk*>(chunk)->SetDyna(current);
    }
}

// True also when no event holds a mark at all; the beginning and ending marks stay as they are.
bool CMeasure::RemoveDynamicsReferences(CDynaSymbolChunk* dyna) {
    bool noOther = true;
    for (CMeasureChunk* chunk : m_Chunks) {
        if (chunk->GetTag() != CVerticalEventChunk::kTag)
            continue;
        auto* ve = static_cast<CVerticalEventChunk*>(chunk);
        if (ve->GetDyna() == dyna)
            ve->SetDyna(nullptr);
        else if (ve->GetDyna())
            noOther = false;
    }
    return noOther;
}

void CMeasure::ChangeAllDynamicSymbolsVolumes(CScoreOperator* op, int volume, int kind) {
    // A copy: the list is not changed by a volume, but the walk should not depend on it.
    const std::vector<CMeasureChunk*> chunks(m_Chunks.begin(), m_Chunks.end());
    for (CMeasureChunk* chunk : chunks) {
        if (chunk->GetTag() != CDynaSymbolChunk::kTag)
            continue;
        auto* dyna = static_cast<CDynaSymbolChunk*>(chunk);
        if (dyna->GetKind() == kind)
            dyna->ChangeVolume(op, volume);
    }
}

void CStaff::RecalculateDynamicsInfo() {
    // When the setup is deferred, the existing marks stay in place.
    if (DeferDynamicsSetup())
        return;
    RemoveDynamicsInfo();
    SetupDynamicsInfo();
}

void CStaff::RemoveDynamicsInfo() {
    for (CMeasure* measure : m_Measures) {
        if (measure) {
            measure->SetBeginingDynamics(nullptr);
            measure->SetEndingDynamics(nullptr);
        }
    }
}

void CStaff::SetupDynamicsInfo() {
    // Events ahead of the row's first mark get null.
    CDynaSymbolChunk* dyna = nullptr;
    for (CMeasure* measure : m_Measures)
        if (measure)
            dyna = measure->SetupDyna(dyna);
}

void CStaff::ChangeAllDynamicSymbolsVolumes(CScoreOperator* op, int volume, int kind) {
    for (CMeasure* measure : m_Measures)
        if (measure)
            measure->ChangeAllDynamicSymbolsVolumes(op, volume, kind);
}

void CSystemManager::ChangeAllDynamicSymbolsVolumes(CScoreOperator* op, int volume, int kind) {
    for (CStaff* staff : m_Staffs)
        if (staff)
            staff->ChangeAllDynamicSymbolsVolumes(op, volume, kind);
}

void CPart::ChangeAllDynamicSymbolsVolumes(CScoreOperator* op, int volume, int kind) {
    if (CSystemManager* manager = GetSystemManager())
        manager->ChangeAllDynamicSymbolsVolumes(op, volume, kind);
}

void CScore::ChangeAllDynamicSymbolsVolumes(CScoreOperator* op, int volume, int kind) {
    // One operation brackets the changes of all parts; with a null op they are still passed down,
    // just without the bracket.
    if (op)
        op->BeginOperation(IDS_DYNAMIC_SYMBOL_PROPERTIES);
    for (CPart* part : m_Parts)
        part->ChangeAllDynamicSymbolsVolumes(op, volume, kind);
    if (op)
        op->FinishOperation();
}

} // namespace nv
