// The part-wide editing commands of the bar manager: the walks that hand a command to every bar or every row,
// and the commands whose logic lives here (deleting a selection, the beam toggle, vertical alignment, voice
// usage, tempo and time-signature propagation, multi-bar rests, empty ossia rows, aligning symbols and the
// clean-up after doubled barlines).
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/ExistanceMap.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TabulatureStemChunk.h"
#include "Source/Score/TempoChunks.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace nv {

namespace {

template <class Items, class F> void CommandsEach(const Items& items, F f) {
    for (auto* item : items)
        if (item)
            f(item);
}

// The rows, top to bottom, each followed by one progress step; the interface sees a sub-process of one step per
// row.
template <class F>
void CommandsEachRowWithProgress(const std::vector<CStaff*>& rows, CProgressInterface* progress, F f) {
    if (progress)
        progress->BeginSubproces(static_cast<int>(rows.size()));
    for (CStaff* staff : rows) {
        if (staff)
            f(staff);
        if (progress)
            progress->Step(1);
    }
    if (progress)
        progress->EndSubproces();
}

constexpr int kNoPitchEx = 0x7FFFFFFF;

} // namespace

// --- walks ---

void CSystemManager::ClearSelection() {
    CommandsEach(m_Systems, [](CSystem* bar) { bar->ClearSelection(); });
}

void CSystemManager::UnhighlightAll() {
    CommandsEach(m_Systems, [](CSystem* bar) { bar->UnhighlightAll(); });
    CommandsEach(m_Staffs, [](CStaff* staff) { staff->UnhighlightAll(); });
}

int CSystemManager::CalculateNumVEsWithSelection() const {
    int count = 0;
    CommandsEach(m_Systems, [&](const CSystem* bar) { count += bar->CalculateNumVEsWithSelection(); });
    return count;
}

bool CSystemManager::FlipStems(CScoreOperator* op) {
    bool any = false;
    CommandsEach(m_Staffs, [&](CStaff* staff) {
        if (staff->FlipStems(op))
            any = true;
    });
    return any;
}

void CSystemManager::SplitVoices(CScoreOperator* op) {
    CommandsEach(m_Staffs, [op](CStaff* staff) { staff->SplitVoices(op); });
}

void CSystemManager::SwapStems(CScoreOperator* op) {
    CommandsEach(m_Staffs, [op](CStaff* staff) { staff->SwapStems(op); });
}

void CSystemManager::HalfBeamDirection(CScoreOperator* op) {
    CommandsEach(m_Staffs, [op](CStaff* staff) { staff->HalfBeamDirection(op); });
}

void CSystemManager::DeleteSelectedArticulations(CScoreOperator* op) {
    CommandsEach(m_Staffs, [op](CStaff* staff) { staff->DeleteSelectedArticulations(op); });
}

void CSystemManager::DefaultVoices(CScoreOperator* op) {
    CommandsEach(m_Staffs, [op](CStaff* staff) { staff->DefaultVoices(op); });
}

void CSystemManager::VerticalAlignment_join(CScoreOperator* op) {
    CommandsEach(m_Staffs, [op](CStaff* staff) { staff->VerticalAlignment_join(op); });
}

void CSystemManager::VerticalAlignment_split(CScoreOperator* op) {
    CommandsEach(m_Staffs, [op](CStaff* staff) { staff->VerticalAlignment_split(op); });
}

void CSystemManager::InsertArticulationToSelectedStems(CScoreOperator* op, ArticulationType type, bool above) {
    CommandsEach(m_Staffs, [&](CStaff* staff) { staff->InsertArticulationToSelectedStems(op, type, above); });
}

void CSystemManager::SetNoteheadsInSelected(CScoreOperator* op, NoteHeadType head) {
    CommandsEach(m_Staffs, [&](CStaff* staff) { staff->SetNoteheadsInSelected(op, head); });
}

void CSystemManager::ChangeAllStemsProperty(CScoreOperator* op, StemParamType param, int value, bool stems,
                                            bool rests) {
    CommandsEach(m_Staffs, [&](CStaff* staff) { staff->ChangeAllStemsProperty(op, param, value, stems, rests); });
}

void CSystemManager::ChangeAllTupletsText(CScoreOperator* op, int actual, int normal, const CString& text) {
    CommandsEach(m_Staffs, [&](CStaff* staff) { staff->ChangeAllTupletsText(op, actual, normal, text); });
}

void CSystemManager::AutoTuplets(CScoreOperator* op, const CDurString& pattern, int actual, int normal, int voice,
                                 const std::string& text, AutoTupletsGroup group) {
    CommandsEach(m_Staffs, [&](CStaff* staff) { staff->AutoTuplets(op, pattern, actual, normal, voice, text, group); });
}

void CSystemManager::UnifyKeySignatures_BasedOnFirstStaff(CScoreOperator* op) {
    CommandsEach(m_Systems, [op](CSystem* bar) { bar->UnifyKeySignatures_BasedOnFirstStaff(op); });
}

void CSystemManager::UnifyKeySignatures_BasedOnFirstMeasure(CScoreOperator* op) {
    CommandsEach(m_Staffs, [op](CStaff* staff) { staff->UnifyKeySignatures_BasedOnFirstMeasure(op); });
}

void CSystemManager::UnifyClefSigns_BasedOnFirstMeasure(CScoreOperator* op, bool all) {
    CommandsEach(m_Staffs, [&](CStaff* staff) { staff->UnifyClefSigns_BasedOnFirstMeasure(op, all); });
}

void CSystemManager::RemoveDuplicateSignatures(CScoreOperator* op, CProgressInterface* progress) {
    CommandsEachRowWithProgress(m_Staffs, progress, [op](CStaff* staff) { staff->RemoveDuplicateSignatures(op); });
}

void CSystemManager::CorrectLongSymbols(CScoreOperator* op) {
    CommandsEach(m_Staffs, [op](CStaff* staff) { staff->CorrectLongSymbols(op); });
}

void CSystemManager::SetupClefsKeysInFirstHiddenMeasures(CScoreOperator* op) {
    CommandsEach(m_Staffs, [op](CStaff* staff) { staff->SetupClefKeyInFirstHiddenMeasure(op); });
}

bool CSystemManager::ApplyAutoBeamsInSelectedMeasures(CScoreOperator* op) {
    bool any = false;
    CommandsEach(m_Systems, [&](CSystem* bar) {
        if (bar->ApplyAutoBeamsInSelectedMeasures(op))
            any = true;
    });
    return any;
}

// --- commands with their own logic ---

void CSystemManager::DeleteSelected(CScoreOperator* op) {
    // A bar that goes leaves the list: walk a copy, and ask again whether each bar is still in the part.
    for (CSystem* bar : std::vector<CSystem*>(m_Systems)) {
        if (!bar || FindSystemPosition(bar) == kNotFound)
            continue;
        // A bar goes when the deletion hid it, or when a measure of it was selected whole; a bar that was hidden
        // already is the user's to keep, and a deletion with nothing selected takes no bar away.
        const bool hiddenBefore = bar->IsHidden();
        const bool measureSelected = bar->HasSelectedMeasures();
        bar->DeleteSelected(op);
        if (!bar->IsHidden() || (hiddenBefore && !measureSelected))
            continue;
        if (GetNumOfSystems() < 2) {
            RemoveAllButOne(op);
            return;
        }
        bar->Remove(op);
    }
    if (CSystem* first = GetFirstSystem())
        first->ReorderVoices(op, false);
}

void CSystemManager::BeamNotes(CScoreOperator* op) {
    constexpr int kVoices = 4;
    CommandsEach(m_Staffs, [op](CStaff* staff) {
        if (!staff->HasSelected(CStemChunk::kTag) && !staff->HasSelected(CTabulatureStemChunk::kTag))
            return;
        // UnBeamNotes answers whether the selection was one beam: then unbeaming is the whole toggle.
        if (!staff->UnBeamNotes(op)) {
            for (int voice = 0; voice < kVoices; ++voice)
                staff->BeamNotes(op, voice, false);
            for (int voice = 0; voice < kVoices; ++voice)
                staff->BeamNotes(op, voice, true);
        }
        staff->UnBeamSingleNotes(op);
        staff->RemoveUnusedLongs(op);
    });
}

void CSystemManager::VerticalAlignment(CScoreOperator* op) {
    const int selected = CalculateNumVEsWithSelection();
    if (selected == 1)
        VerticalAlignment_split(op);
    else if (selected > 1)
        VerticalAlignment_join(op);
}

void CSystemManager::ReorderVoices(CScoreOperator* op) {
    for (CMeasure* m = GetFirstMeasure(true); m; m = m->GetDownMeasure(true))
        m->ReorderVoices(op, false, false);
}

void CSystemManager::RenumberStaffTemplateIndexes(CScoreOperator* op, const int* map, size_t count) {
    if (!map)
        return;
    CommandsEach(m_Staffs, [&](CStaff* staff) {
        const int index = staff->GetTemplateIndex();
        // A row's index comes from its file: one the map does not cover is left alone.
        if (index < 0 || static_cast<size_t>(index) >= count)
            return;
        if (map[index] != index)
            staff->SetTemplateIndex(op, map[index]);
    });
}

void CSystemManager::GetVoiceUsage(unsigned short* usage) const {
    if (!usage)
        return;
    constexpr int kVoices = 4;
    size_t entry = 0;
    for (const CStaff* staff : m_Staffs) {
        if (!staff || staff->IsOssiaStaff())
            continue;
        for (int v = 0; v < kVoices; ++v) {
            const auto bit = static_cast<unsigned short>(1u << v);
            usage[entry] = staff->ContainsVoice(v) ? static_cast<unsigned short>(usage[entry] | bit)
                                                   : static_cast<unsigned short>(usage[entry] & ~bit);
        }
        ++entry;
    }
}

void CSystemManager::GetVoiceUsage(int (*usage)[4]) const {
    if (!usage)
        return;
    std::fill(&usage[0][0], &usage[0][0] + kMaxVoiceRows * 4, 0);
    const size_t rows = std::min(m_Staffs.size(), static_cast<size_t>(kMaxVoiceRows));
    for (size_t r = 0; r < rows; ++r)
        if (const CStaff* staff = m_Staffs[r])
            for (int v = 0; v < 4; ++v)
                usage[r][v] = staff->ContainsVoice(v) ? 1 : 0;
}

namespace {

// The tempo a symbol sets, when it is a tempo symbol: a rubato or tempo mark its beats per minute, a tempo
// symbol its stored value (0 when it follows the score's default). Null when the symbol sets no tempo.
ITempoChange* CommandsTempoOf(CMeasureChunk* chunk, int& tempo) {
    switch (chunk->GetTag()) {
    case CTempoRubatoChunk::kTag: {
        auto* rubato = static_cast<CTempoRubatoChunk*>(chunk);
        tempo = rubato->GetBPM();
        return rubato;
    }
    case CTempoMarkChunk::kTag: {
        auto* mark = static_cast<CTempoMarkChunk*>(chunk);
        tempo = mark->GetBPM();
        return mark;
    }
    case CTempoSymbolChunk::kTag: {
        auto* symbol = static_cast<CTempoSymbolChunk*>(chunk);
        tempo = symbol->GetValue();
        return symbol;
    }
    default:
        return nullptr;
    }
}

// The tempo of the bar's latest tempo symbol by MIDI time (the first found of equal times); false without one.
bool CommandsLatestTempo(const CSystem& bar, int& tempo) {
    bool found = false;
    unsigned latest = 0;
    for (int i = 0; i < bar.GetNumOfMeasures(); ++i) {
        const CMeasure* measure = bar.GetMeasureRef(static_cast<unsigned>(i));
        if (!measure)
            continue;
        for (CMeasureChunk* chunk : measure->GetChunks()) {
            int value = 0;
            ITempoChange* change = chunk ? CommandsTempoOf(chunk, value) : nullptr;
            if (!change)
                continue;
            const unsigned time = change->GetMidiTimePos();
            if (!found || time > latest) {
                found = true;
                latest = time;
                tempo = value;
            }
        }
    }
    return found;
}

} // namespace

void CSystemManager::UpdateBeginningTempo() {
    for (CSystem* bar : m_Systems) {
        if (!bar)
            continue;
        CSystem* next = bar->GetNextSystem();
        if (!next)
            continue;
        int tempo = static_cast<int>(bar->GetBeginningTempo());
        CommandsLatestTempo(*bar, tempo);
        next->SetBeginningTempo(tempo);
    }
}

void CSystemManager::UnifyTimeSignatures_BasedOnFirstSystem(CScoreOperator* op) {
    // The count is read again each time: removing a signature never removes a bar, but nothing here relies on it.
    for (int b = 1; b < GetNumOfSystems(); ++b) {
        CSystem* bar = GetSystemRef(static_cast<size_t>(b));
        CSystem* first = GetFirstSystem();
        if (!bar || !first)
            continue;
        CTimeSignatureChunk* signature = bar->GetTimeSignature();
        if (!signature) {
            // A bar outside every run would have no length: the first bar starts one of a whole note.
            if (CTimeSignatureChunk* made =
                    CTimeSignatureChunk::InsertTimeSignature(op, first, op ? op->GetNewID() : m_IDGen.GetNewID()))
                made->SetNumDenom(op, 4, 0, true);
        } else if (signature->IsFirst(bar)) {
            signature->Remove(op, nullptr);
        }
    }
}

void CSystemManager::ConvertMultiRestsToMeasures(CScoreOperator* op) {
    for (int b = 0; b < GetNumOfSystems(); ++b) {
        CSystem* bar = GetSystemRef(static_cast<size_t>(b));
        const int count = bar ? bar->GetMultiRest() : 0;
        if (count <= 1)
            continue;
        // Each new bar goes right after this one, taking the end barline along to the end of the run.
        for (int k = 1; k < count; ++k)
            if (CSystem* added = InsertNewSystem(op, static_cast<size_t>(b) + 1, true)) {
                added->InsertWholeMeasureRest(op);
                added->ShowAllMeasures(op);
            }
        bar->SetMultiRest(op, 0);
        bar->InsertWholeMeasureRest(op);
        bar->ShowAllMeasures(op);
    }
}

void CSystemManager::RemoveEmptyOssias(CScoreOperator* op) {
    for (CStaff* staff : std::vector<CStaff*>(m_Staffs)) {
        if (!staff || !staff->IsOssiaStaff() || FindStaffPosition(staff) == kNotFound)
            continue;
        if (!staff->ManageOssiaStaff(op))
            staff->Remove(op);
    }
}

int CSystemManager::GetMinPitchexForChunks(unsigned tag, bool selectedOnly) const {
    int lowest = kNoPitchEx;
    CommandsEach(m_Staffs, [&](const CStaff* staff) {
        lowest = std::min(lowest, staff->GetMinPitchexForChunks(tag, selectedOnly));
    });
    return lowest;
}

bool CSystemManager::ChunksAlignBottom(CScoreOperator* op, unsigned tag, bool selectedOnly) {
    const int lowest = GetMinPitchexForChunks(tag, selectedOnly);
    if (lowest == kNoPitchEx)
        return false;
    CommandsEach(m_Staffs, [&](CStaff* staff) { staff->SetPitchexForChunks(op, tag, selectedOnly, lowest); });
    return true;
}

bool CSystemManager::ChunksAlignToSelected(CScoreOperator* op, unsigned tag) {
    const int lowest = GetMinPitchexForChunks(tag, true);
    if (lowest == kNoPitchEx)
        return false;
    CommandsEach(m_Staffs, [&](CStaff* staff) { staff->SetPitchexForChunks(op, tag, false, lowest); });
    return true;
}

namespace {

// The begin barline's type with a repeat start added to it.
BarlineType CommandsWithRepeatStart(BarlineType type) {
    switch (type) {
    case btDouble:
        return btDoubleThenRepeatStart;
    case btFinal:
        return btFinalThenRepeatStart;
    case btRepeatEnd:
        return btRepeatEndStart;
    default:
        return btRepeatStart;
    }
}

// Both bars show their key-signature (or time-signature) changes, the next bar first.
void CommandsShowKeyChanges(CScoreOperator* op, CSystem* bar, CSystem* next) {
    if (next)
        next->ShowKeySignatureChanges(op);
    bar->ShowKeySignatureChanges(op);
}

void CommandsShowTimeChanges(CScoreOperator* op, CSystem* bar, CSystem* next) {
    if (next)
        next->ShowTimeSignatureChanges(op);
    bar->ShowTimeSignatureChanges(op);
}

// The end barline takes the begin barline's type and the begin barline goes, joining the bar to the one before.
void CommandsJoinToPrevious(CScoreOperator* op, CSystem* bar) {
    CBarlineChunk* begin = bar->GetBeginBarline();
    CBarlineChunk* end = bar->GetEndBarline();
    if (!begin || !end)
        return;
    end->SetProperty(op, bpType, static_cast<int>(begin->GetType()));
    begin->Remove(op, true, nullptr);
}

} // namespace

void CSystemManager::ManageDoubledBarlines(CScoreOperator* op) {
    // Joining removes a bar: the count and the bars are read again at every step.
    for (int i = 0; i + 1 < GetNumOfSystems(); ++i) {
        CSystem* bar = GetSystemRef(static_cast<size_t>(i));
        CSystem* prev = i > 0 ? GetSystemRef(static_cast<size_t>(i - 1)) : nullptr;
        if (!bar || bar->HasRepeatLastMeasure() || (prev && prev->HasRepeatLastMeasure()))
            continue;
        CSystem* next = GetSystemRef(static_cast<size_t>(i + 1));
        CExistanceMap existing;
        bar->FillExistance(existing);
        const bool events = existing.GetCount(CVerticalEventChunk::kTag) != 0;
        if (!events && existing.GetCount(CClefChunk::kTag) != 0) {
            CBarlineChunk* end = bar->GetEndBarline();
            CBarlineChunk* begin = bar->GetBeginBarline();
            if (end && begin && end->GetType() == btRepeatStart) {
                const BarlineType type = CommandsWithRepeatStart(begin->GetType());
                end->Remove(op, true, nullptr);
                begin->SetProperty(op, bpType, static_cast<int>(type));
            }
            continue;
        }
        if (i == 0 || events)
            continue;
        const bool keyHere = existing.GetCount(CKeySignatureChunk::kTag) != 0;
        const bool timeHere = existing.GetCount(CTimeSignatureChunk::kTag) != 0;
        if (keyHere || timeHere) {
            if (keyHere)
                CommandsShowKeyChanges(op, bar, next);
            if (timeHere)
                CommandsShowTimeChanges(op, bar, next);
            CommandsJoinToPrevious(op, bar);
            continue;
        }
        CExistanceMap following;
        if (next)
            next->FillExistance(following);
        if (following.GetCount(CKeySignatureChunk::kTag) != 0) {
            CommandsShowKeyChanges(op, bar, next);
            CommandsJoinToPrevious(op, bar);
        }
    }
}

} // namespace nv
