// The part's page builder: its bars broken into lines and the lines into pages.
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/PageInfo.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"

#include <memory>

namespace nv {

namespace {

int UsableWidth(const CPageInfo& info) {
    return info.m_nWidth - info.m_nLeftMargin - info.m_nRightMargin;
}

// The barline break requests, read only where the barline exists.
bool KeepsWithPrevious(const CSystem* bar) {
    return bar->GetBeginBarline() && bar->KeepInLineWithPrev();
}

bool StartsPage(const CSystem* bar) {
    return bar->GetBeginBarline() && bar->BreakPageBefore();
}

} // namespace

void CSystemManager::ArrangeToPages(PagesStorageType& pages, CPageInfoManager& templates, bool longView) {
    pages.TotalClear();
    const int maximalWidth = CalculateMaximalWidth();
    templates.ResetPageTemplateCounter();
    CPageInfo pageTemplate = templates.GetNextPageTemplate();
    if (longView)
        pageTemplate.m_nWidth = maximalWidth + pageTemplate.m_nLeftMargin + pageTemplate.m_nRightMargin;

    CPart* part = m_pPart;
    CScore* score = part ? part->GetScore() : nullptr;
    CRectManager<CStaffPropRect>* handles = score ? &score->GetStaffPropRectPool() : nullptr;

    pages.push_back(std::make_unique<CENFPage>(pageTemplate, 0, part));
    CENFPage* page = pages.back().get();
    if (part && part->GetParam(CPart::ppTitleShown))
        page->SetTitleSpace(CENFPage::kTitleSpace);
    if (part && part->GetParam(CPart::ppComposerShown))
        page->SetComposerSpace(CENFPage::kComposerSpace);
    int usable = UsableWidth(pageTemplate);
    int nextIndex = 1;

    std::vector<CENFSystem*> lines; // in the order opened; the pages own them
    std::unique_ptr<CENFSystem> open;
    const int count = GetNumOfSystems();
    for (int i = 0; i < count; ++i) {
        if (!open) {
            open = std::make_unique<CENFSystem>(handles);
            lines.push_back(open.get());
        }
        open->AddSystemRef(m_Systems[static_cast<size_t>(i)]);
        // Whether the open line ends after bar i; a refused line is judged again with every page break.
        auto mustClose = [&](bool anyView) {
            if (i == count - 1)
                return true;
            const CSystem* next = m_Systems[static_cast<size_t>(i) + 1];
            const long long used = open->GetUsedWidth();
            if (used + next->GetFavouriteWidthWithNextConnected() > usable && !KeepsWithPrevious(next))
                return true;
            return StartsPage(next) && (anyView || !longView);
        };
        if (!mustClose(false))
            continue;
        if (page->AddSystem(open.get())) {
            open.release();
            continue;
        }
        pageTemplate = templates.GetNextPageTemplate();
        pages.push_back(std::make_unique<CENFPage>(pageTemplate, nextIndex++, part));
        page = pages.back().get();
        usable = UsableWidth(pageTemplate);
        // An empty page takes any line; a wider page may let the line collect more bars.
        if (mustClose(true) && page->AddSystem(open.get()))
            open.release();
    }

    if (longView)
        pages.back()->SetHeightToSystemHeight();
    CheckLongSymbols();
    RecalculateLongSymbols();
    for (CENFSystem* line : lines)
        line->CreateBegEndZones();
    if (part)
        part->InvalidateContexts();
    if (score)
        score->RebuildPageReferences();
}

int CSystemManager::CalculateMaximalWidth() const {
    if (m_Systems.empty())
        return 0;
    const CSystem* first = m_Systems.front();
    long long width = static_cast<long long>(first->GetFavouriteSystemParam(CSystem::spLeftIdent)) +
                      first->GetFavouriteSystemParam(CSystem::spRightIdent);
    for (const CSystem* bar : m_Systems)
        width += bar->GetFavouriteWidth();
    return static_cast<int>(std::min<long long>(width, 0x7FFFFFFF));
}

void CSystemManager::ResizeAllSystemsInPercent(int percent) {
    for (CSystem* bar : m_Systems)
        bar->Resize(nullptr, static_cast<int>(static_cast<long long>(percent) * bar->GetFavouriteWidth() / 100));
}

void CSystemManager::UnifySpaces_BasedOnSystem(CScoreOperator* op, CSystem* model) {
    if (!model)
        return;
    const int distance = model->GetFavouriteSystemParam(CSystem::spSystemDistance);
    for (CSystem* bar : m_Systems) {
        if (bar == model)
            continue;
        bar->SetFavouriteSystemParam(op, CSystem::spSystemDistance, distance);
        for (int r = 0; r < model->GetNumOfMeasures(); ++r) {
            const CMeasure* source = model->GetMeasureRef(static_cast<unsigned>(r));
            CMeasure* target = bar->GetMeasureRef(static_cast<unsigned>(r));
            if (!source || !target || !source->AreStaffDetailsShown())
                continue;
            for (int k = CMeasure::mpDistanceAbove; k <= CMeasure::mpPedalPosition; ++k) {
                const auto param = static_cast<CMeasure::measure_param>(k);
                target->SetFavouriteMeasureParam(op, param, source->GetFavouriteMeasureParam(param));
            }
        }
    }
}

void CSystemManager::SetSystemDistances(CScoreOperator* op, int distance) {
    for (CSystem* bar : m_Systems)
        bar->SetFavouriteSystemParam(op, CSystem::spSystemDistance, distance);
}

void CSystemManager::SetFavouriteMeasureDistancesForStaff(CScoreOperator* op, unsigned staffId, int above, int below,
                                                          int lineDistance) {
    if (CStaff* staff = FindStaffByID(staffId))
        staff->SetFavouriteMeasureDistances(op, above, below, lineDistance);
}

void CSystemManager::SetupDistancesInHiddenMeasures(CScoreOperator* op) {
    for (CStaff* staff : m_Staffs)
        staff->SetupDistancesInHiddenMeasures(op);
}

void CSystemManager::Punctuate(CScoreOperator* op) {
    for (CSystem* bar : m_Systems)
        bar->Punctuate(op);
}

bool CSystemManager::ApplyAutoSpaceInAllMeasures(CScoreOperator* op) {
    Punctuate(op);
    return true;
}

} // namespace nv
