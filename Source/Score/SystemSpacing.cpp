// Spacing a bar, or one of its measures, by the times of its events.
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/Pagging/PunctuationArranger.h"
#include "Source/Score/Pagging/Selection.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <climits>

namespace nv {

namespace {

// Document setting: bars keep their widths when they are spaced.
constexpr unsigned kSettingConstrainWidths = 8352;

} // namespace

// Spaces the whole bar: the row bounds 0 and INT_MAX leave no staff row out, whereas
// CMeasure::Punctuate passes its own row as both bounds. Time positions are set up before the
// arranger is built, and the measure version keeps that order.
void CSystem::Punctuate(CScoreOperator* op) {
    SetupTimePositions();
    const IPropertiesOwner* doc = GetDocProperties();
    // Without document settings the default applies: widths are constrained.
    const bool constrained = !doc || doc->GetPropertyValue_bool(kSettingConstrainWidths);
    // The third argument is the inverse of the setting: a bar whose width is constrained passes
    // false, the value CMeasure::Punctuate passes regardless of the setting.
    CPunctuationArranger arranger(this, op, !constrained, 0, INT_MAX);
    arranger.Punctuate();
}

void CMeasure::Punctuate(CScoreOperator* op) {
    CSystem* bar = GetSystem();
    if (!bar)
        return;
    bar->SetupTimePositions();
    const unsigned row = bar->FindMeasure(this);
    // FindMeasure returns unsigned, so "not found" arrives as the largest value. It must be caught
    // here, because the casts below would turn it into row -1.
    if (row == static_cast<unsigned>(-1))
        return;
    CPunctuationArranger arranger(bar, op, false, static_cast<int>(row), static_cast<int>(row));
    arranger.Punctuate();
}

// ---- Selection

void CVerticalEventChunk::FindSelectedChunks(CSelection* selection) const {
    for (CDurationChunk* stem : m_apStems)
        if (stem && stem->IsSelected())
            selection->AddChunk(stem);
}

// The vertical event itself never enters the selection, only its stems; empty stem slots are
// skipped.
void CVerticalEventChunk::FindAllChunks(CSelection* selection) const {
    for (CDurationChunk* stem : m_apStems)
        if (stem)
            selection->AddChunk(stem);
}

void CMeasure::FindAllChunks(CSelection* selection) {
    if (CTimeSignatureChunk* time = GetTimeSignature())
        selection->AddChunk(time);
    for (CMeasureChunk* chunk : m_Chunks) {
        // The tag comparison is what justifies the static_cast. The pointer is used untested, so
        // m_Chunks must hold no nulls.
        if (chunk->GetTag() == CVerticalEventChunk::kTag)
            static_cast<CVerticalEventChunk*>(chunk)->FindAllChunks(selection);
        else
            selection->AddChunk(chunk);
    }
    selection->AddMeasure(this);
}

void CMeasure::FindSelectedChunks(CSelection* selection) {
    // A selected measure takes in all its content, whatever the chunks' own selection flags say.
    // Returning here keeps selected chunks from being added a second time below.
    if (IsMeasureSelected()) {
        FindAllChunks(selection);
        return;
    }
    if (CTimeSignatureChunk* time = GetTimeSignature(); time && time->IsSelected())
        selection->AddChunk(time);
    for (CMeasureChunk* chunk : m_Chunks) {
        if (chunk->GetTag() == CVerticalEventChunk::kTag)
            static_cast<CVerticalEventChunk*>(chunk)->FindSelectedChunks(selection);
        else if (chunk->IsSelected())
            selection->AddChunk(chunk);
    }
}

bool CSystem::HasSelectedMeasures() const {
    for (const CMeasure* measure : m_Measures)
        if (measure && measure->IsMeasureSelected())
            return true;
    return false;
}

void CSystem::FindSelectedChunks(CSelection* selection) {
    for (CMeasure* measure : m_Measures)
        if (measure)
            measure->FindSelectedChunks(selection);
}

namespace {

// The measure of the bar on staff row `row`, or every measure for -1.
template <class F> void ForRow(const std::vector<CMeasure*>& measures, CSystemManager* manager, int row, F f) {
    // For a negative row the staff stays null but is not consulted, as the row test comes first.
    // Staves are compared by pointer, so a measure counts for the row only if it refers to that
    // very staff.
    const CStaff* staff = row >= 0 && manager ? manager->GetStaffRef(row) : nullptr;
    for (CMeasure* measure : measures)
        if (measure && (row < 0 || measure->GetStaff() == staff))
            f(measure);
}

} // namespace

void CSystem::FindAllChunks(CSelection* selection, int row) {
    ForRow(m_Measures, m_pManager, row, [selection](CMeasure* m) { m->FindAllChunks(selection); });
}

void CSystem::FindAllMeasures(CSelection* selection, int row) {
    ForRow(m_Measures, m_pManager, row, [selection](CMeasure* m) { selection->AddMeasure(m); });
}

void CSystemManager::FindSelectedChunks(CSelection* selection) {
    for (CSystem* bar : m_Systems)
        bar->FindSelectedChunks(selection);
}

// The bounds are inclusive and a negative one means the open end: first -1 and last -1 cover every
// bar. A last beyond the final bar is cut by the loop condition, and a score without bars gives
// last -1, so nothing runs.
void CSystemManager::FindAllChunks(CSelection* selection, int first, int last, int row) {
    if (first < 0)
        first = 0;
    if (last < 0)
        last = GetNumOfSystems() - 1;
    for (int b = first; b <= last && b < GetNumOfSystems(); ++b)
        m_Systems[static_cast<size_t>(b)]->FindAllChunks(selection, row);
}

void CSystemManager::FindAllMeasures(CSelection* selection, int first, int last, int row) {
    if (first < 0)
        first = 0;
    if (last < 0)
        last = GetNumOfSystems() - 1;
    for (int b = first; b <= last && b < GetNumOfSystems(); ++b)
        m_Systems[static_cast<size_t>(b)]->FindAllMeasures(selection, row);
}

// One selected measure is enough to space its entire bar, unselected rows included. The result
// tells whether any bar was spaced.
bool CSystemManager::ApplyAutoSpaceInSelectedMeasures(CScoreOperator* op) {
    bool any = false;
    for (CSystem* bar : m_Systems)
        if (bar->HasSelectedMeasures()) {
            bar->Punctuate(op);
            any = true;
        }
    return any;
}

} // namespace nv
