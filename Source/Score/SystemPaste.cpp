// A bar of the clipboard's copy pasting itself into a target part: the target bar, the target row of each
// pasted measure (found by its instrument voice), and what follows the measures (time signature, layout values,
// barlines, multi-bar rest); the removal of symbols left incomplete after a paste; and the selection and
// highlight over the bar.
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/SignatureAtoms.h"
#include "Source/Operations/SystemAtoms.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/ExistanceMap.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/UI/ClipboardData.h"

#include <climits>
#include <vector>

namespace nv {

namespace {

// The first bar from `from` on (itself included) that has a time signature; null when none.
CSystem* FirstBarWithTimeSignature(CSystem* from) {
    CSystemManager* manager = from->GetSystemManager();
    for (int i = from->GetIndex(); manager && i < manager->GetNumOfSystems(); ++i) {
        CSystem* bar = manager->GetSystemRef(static_cast<size_t>(i));
        if (bar && bar->GetTimeSignature())
            return bar;
    }
    return nullptr;
}

// Whether the bar or a bar before it has a time signature.
bool TimeSignatureUpTo(CSystem* bar) {
    CSystemManager* manager = bar->GetSystemManager();
    for (int i = 0; manager && i <= bar->GetIndex() && i < manager->GetNumOfSystems(); ++i) {
        const CSystem* earlier = manager->GetSystemRef(static_cast<size_t>(i));
        if (earlier && earlier->GetTimeSignature())
            return true;
    }
    return false;
}

} // namespace

CSystem* CSystem::PasteCopyOfSelfToSystemManager(CSystemManager* target, unsigned long& position, CScoreOperator* op,
                                                 CPasteAssociationsMap* map, ClipboardData* data) {
    if (!target || !op)
        return nullptr;
    ClipboardData defaults;
    ClipboardData& options = data ? *data : defaults;
    options.ClearVoiceUse();

    CSystem* bar = options.m_bInsert ? nullptr : target->GetSystemRef(position);
    const bool inserted = bar == nullptr;
    if (inserted)
        bar = target->InsertNewSystem(op, position, options.m_bInsert ? options.m_bBefore : true);
    if (!bar)
        return nullptr;
    if (inserted)
        op->ExecuteAtom(new COpSystemResize(bar, m_nFavouriteWidth));
    ++position;

    for (CMeasure* measure : m_Measures) {
        if (!measure || !measure->GetStaff())
            continue;
        if (!options.m_bFullCopy && !options.m_bIncludeHidden && !measure->IsVisible())
            continue;
        CMeasure* into =
            bar->FindCreateMeasureForInstrument(measure->GetStaff(), op, options.m_VoiceMap, options.m_VoiceUse);
        if (!into)
            continue;
        if (options.m_bReplace)
            into->RemoveAllFromRange(op, 0, 0, kFullWidth, false, false);
        measure->PasteCopyOfSelf(into, op, map, &options, 0);
    }

    if (options.m_bFullCopy || (options.m_bInsert && options.m_bWholeBars)) {
        if (StartsTimeSignature()) {
            m_pTimeSignature->PasteCopyOfSelfToSystem(bar, op, map, &options);
        } else if (!TimeSignatureUpTo(bar)) {
            // The part's first bars must be governed by a time signature: the first one after them moves here.
            if (CSystem* holder = FirstBarWithTimeSignature(bar)) {
                CTimeSignatureChunk* moved = holder->GetTimeSignature();
                moved->PasteCopyOfSelfToSystem(bar, op, map, &options);
                // Removed with its values recorded: undo re-creates the signature in common time and then needs
                // the numerator, denominator and visibility given back.
                moved->Remove(op, nullptr);
            }
        }
        bar->SetFavouriteSystemParam(op, spSystemDistance, m_nSystemDistance);
        bar->SetFavouriteSystemParam(op, spStaffNamePos, m_nStaffNamePos);
        const CSystem* indentModel = this;
        if (!options.m_bFullCopy)
            indentModel = bar->GetNextSystem() ? bar->GetNextSystem() : bar->GetPrevSystem();
        if (indentModel) {
            const int left = indentModel->GetFavouriteSystemParam(spLeftIdent);
            const int right = indentModel->GetFavouriteSystemParam(spRightIdent);
            bar->SetFavouriteSystemParam(op, spLeftIdent, left);
            bar->SetFavouriteSystemParam(op, spRightIdent, right);
        }
    }

    if (!options.m_bFullCopy) {
        CBarlineChunk* source = options.m_bBefore ? m_pBegBarline : m_pEndBarline;
        CBarlineChunk* onto = options.m_bBefore ? bar->GetBeginBarline() : bar->GetEndBarline();
        if (source && onto)
            source->PasteCopyOfSelfToBarlineChunk(onto, op, map, &options);
    }
    if (bar->GetMultiRest() != m_nMultiRest)
        bar->SetMultiRest(op, m_nMultiRest);
    return bar;
}

CMeasure* CSystem::FindCreateMeasureForInstrument(CStaff* source, CScoreOperator* op, int* voiceMap, int* voiceUse) {
    if (!source || !voiceMap || !voiceUse || !m_pManager)
        return nullptr;
    // A voice index comes from a file and the map from a merge that may have found no room: neither may lead
    // outside the tables.
    const int sourceVoice = source->GetTemplateIndex();
    if (sourceVoice < 0 || sourceVoice >= ClipboardData::kVoiceCount)
        return nullptr;
    const int voice = voiceMap[sourceVoice];
    if (voice < 0 || voice >= ClipboardData::kVoiceCount)
        return nullptr;

    int skip = voiceUse[voice];
    for (CMeasure* measure : m_Measures) {
        if (!measure || !measure->GetStaff() || measure->GetStaff()->GetTemplateIndex() != voice)
            continue;
        if (skip-- == 0) {
            ++voiceUse[voice];
            return measure;
        }
    }

    CStaff* added = m_pManager->InsertNewStaff(op, stNormal, static_cast<size_t>(INT_MAX));
    if (!added)
        return nullptr;
    added->SetTemplateIndex(op, voice);
    added->SetNameAndNameAbbr(op, source->GetName(), source->GetNameAbbr());
    added->SetBracketing(op, source->GetBracketing());
    ++voiceUse[voice];
    const int row = m_pManager->FindStaffPosition(added);
    return row == CSystemManager::kNotFound ? nullptr : GetMeasureRef(static_cast<unsigned>(row));
}

void CSystem::RemoveIncompleteSymbols(CScoreOperator* op) {
    for (CMeasure* measure : m_Measures)
        if (measure)
            measure->RemoveIncompleteSymbols(op);
}

bool CSystem::HasSelected(unsigned tag) const {
    for (const CMeasure* measure : m_Measures)
        if (measure && measure->HasSelected(tag))
            return true;
    return m_pTimeSignature && m_pTimeSignature->IsSelected();
}

void CSystem::MeasureUnselect() {
    for (CMeasure* measure : m_Measures)
        if (measure)
            measure->UnselectMeasure();
}

} // namespace nv
