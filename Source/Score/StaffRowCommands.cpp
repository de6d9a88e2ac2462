// Row queries (place in the part, the MIDI pitches of its measures) and the row's commands over its spanning
// symbols and selected stems that the property dialogs and the voice commands run.
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/AccelerandoChunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/DynamicSpanChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MidiPitchesList.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TupletChunk.h"
#include "Source/Score/Voices.h"
#include "Source/UI/Strings/StringIds.h"

#include <vector>

namespace nv {

namespace {

// One undo step named by the string around f when there is an operator; the symbols' own steps nest inside it.
template <class F> void RowCommandStep(CScoreOperator* op, unsigned name, F f) {
    if (op)
        op->BeginOperation(name);
    f();
    if (op)
        op->FinishOperation();
}

// Calls f for every spanning symbol of the row that is a Data of the kind, over a copy of the list (a command
// may make the row drop or rebuild a symbol).
template <class Data, class F> void RowSpansOfKind(CStaff& staff, LongChunkSubType kind, F f) {
    const std::vector<CLongChunkData*> symbols(staff.GetLongChunks().begin(), staff.GetLongChunks().end());
    for (CLongChunkData* symbol : symbols)
        if (staff.HoldsLongChunk(symbol) && symbol->GetTag() == Data::kTag && symbol->GetLongChunkSubType() == kind)
            f(static_cast<Data*>(symbol));
}

} // namespace

void CStaff::SetTemplateIndexDirect(int index) {
    // The index reaches here from files and dialogs: one outside the table would name no entry.
    const CVoices* voices = m_pManager ? GetInstrumentTemplates() : nullptr;
    if (!voices || index < 0 || index >= voices->GetCount())
        return;
    m_nTemplateIndex = index;
}

int CStaff::GetPosition() const {
    return m_pManager ? m_pManager->FindStaffPosition(this) : -1;
}

void CStaff::GetAllMIDIPitches(char* present) const {
    if (!present)
        return;
    for (const CMeasure* measure : m_Measures)
        if (measure)
            measure->GetAllMIDIPitches(present);
}

void CStaff::GeneratePitchesList(std::vector<std::list<MidiPitchesList>>& lists) const {
    lists.resize(m_Measures.size());
    for (size_t i = 0; i < m_Measures.size(); ++i) {
        if (!m_Measures[i])
            continue;
        // Rebuilt, not appended to: a second call gives the same lists.
        lists[i].clear();
        m_Measures[i]->GeneratePitchesList(lists[i]);
    }
}

void CStaff::ChangeAllHearpins(CScoreOperator* op, int begin, int end, LongChunkSubType kind) {
    // Only the two hairpin kinds have levels to set.
    if (kind != lcsCrescendo && kind != lcsDecrescendo)
        return;
    RowCommandStep(op, IDS_DYNAMICS_PROPERTIES, [&] {
        RowSpansOfKind<CHairpinChunkData>(*this, kind,
                                          [&](CHairpinChunkData* h) { h->ChangeBeginEndPermill(op, begin, end); });
    });
}

void CStaff::ChangeAllCrescendos(CScoreOperator* op, int begin, int end, LongChunkSubType kind) {
    if (kind != lcsCrescendo && kind != lcsDecrescendo)
        return;
    RowCommandStep(op, IDS_DYNAMICS_PROPERTIES, [&] {
        RowSpansOfKind<CCrescendoChunkData>(*this, kind,
                                            [&](CCrescendoChunkData* c) { c->ChangeBeginEndPermill(op, begin, end); });
    });
}

void CStaff::ChangeAllAccelDescelValues(CScoreOperator* op, int begin, int end, LongChunkSubType kind) {
    RowCommandStep(op, IDS_ACCELERANDO_PROPERTIES, [&] {
        RowSpansOfKind<CAccelerandoChunkData>(
            *this, kind, [&](CAccelerandoChunkData* a) { a->ChangeBeginEndValues(op, begin, end); });
    });
}

void CStaff::DefaultVoices(CScoreOperator* op) {
    RowCommandStep(op, IDS_DEFAULT_VOICES, [&] {
        for (CDurationChunk* chunk = GetNextStem(nullptr); chunk; chunk = GetNextStem(chunk))
            if (chunk->IsSelected())
                chunk->DefaultVoice(op);
    });
}

void CStaff::SetupSubsequentTupletsVisibility(CScoreOperator* op, int actual, int normal, CTupletChunkData* tuplet,
                                              bool hidden) {
    CLongChunkEnd* start = tuplet ? tuplet->GetLeftEnd() : nullptr;
    const CMeasure* reference = start ? start->GetParentMeasure() : nullptr;
    if (!reference)
        return;
    RowCommandStep(op, IDS_CHANGE_CHUNK_VISIBILITY, [&] {
        for (CMeasureChunk* chunk = GetNextChunk(start, CTupletChunkData::kLeftTag); chunk;
             chunk = GetNextChunk(chunk, CTupletChunkData::kLeftTag)) {
            const CMeasure* measure = chunk->GetParentMeasure();
            // Only a run of tuplets in neighbouring measures belongs together.
            if (measure != reference && measure != GetNextMeasure(reference))
                break;
            const auto* end = dynamic_cast<CLongChunkEnd*>(chunk);
            auto* other = end ? dynamic_cast<CTupletChunkData*>(end->GetData()) : nullptr;
            if (!other || other->GetActual() != actual || other->GetNormal() != normal)
                continue;
            other->SetHidden(op, hidden);
            reference = measure;
        }
    });
}

} // namespace nv
