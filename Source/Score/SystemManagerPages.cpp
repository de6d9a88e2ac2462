// The part's page builder: its bars broken into lines and the lines into pages.
#include "Source/Score/LongChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/PageInfo.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <unordered_set>
#include <vector>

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

// One run of the page builder over the part's bars: pages are opened from the templates in page order, bars are
// collected into the open line, and each full line is offered to the current page.
class CPageFiller {
public:
    // Asked before a page is opened for a line the current page refused: true ends the run there (the caller
    // keeps the pages that follow from an earlier build). It gets the new page's index and the line's first bar.
    using StopBeforePage = std::function<bool(int pageIndex, int firstBar)>;

    CPageFiller(CSystemManager& bars, PagesStorageType& pages, CPageInfoManager& templates, bool longView)
        : m_Bars(bars), m_Pages(pages), m_Templates(templates), m_bLongView(longView) {
        CPart* part = bars.GetPart();
        CScore* score = part ? part->GetScore() : nullptr;
        m_pHandles = score ? &score->GetStaffPropRectPool() : nullptr;
        if (longView)
            m_nLongWidth = bars.CalculateMaximalWidth();
    }

    // Fills pages with the bars from `firstBar` on, the first of them page `pageIndex`. Answers whether the run
    // was stopped before a page.
    bool Fill(int firstBar, int pageIndex, const StopBeforePage& stop) {
        OpenPage(pageIndex);
        std::unique_ptr<CENFSystem> open;
        const int count = m_Bars.GetNumOfSystems();
        for (int i = firstBar; i < count; ++i) {
            if (!open) {
                open = std::make_unique<CENFSystem>(m_pHandles);
                m_FirstBars.push_back(i);
            }
            open->AddSystemRef(Bar(i));
            if (!MustClose(*open, i, false))
                continue;
            if (m_pPage->AddSystem(open.get())) {
                m_Lines.push_back(open.release());
                continue;
            }
            const int lineStart = m_FirstBars.back();
            if (stop && stop(m_nNextIndex, lineStart)) {
                m_FirstBars.pop_back();
                return true;
            }
            OpenPage(m_nNextIndex);
            // An empty page takes any line; a wider page may let the line collect more bars.
            if (MustClose(*open, i, true) && m_pPage->AddSystem(open.get()))
                m_Lines.push_back(open.release());
        }
        if (open)
            m_FirstBars.pop_back(); // never placed: the pages do not hold it
        return false;
    }

    // The lines placed by this run, in order.
    const std::vector<CENFSystem*>& GetLines() const { return m_Lines; }

private:
    CSystem* Bar(int i) const { return m_Bars.GetSystemRef(static_cast<size_t>(i)); }

    void OpenPage(int index) {
        CPageInfo pageTemplate = m_Templates.GetPageTemplate(index);
        if (m_bLongView)
            pageTemplate.m_nWidth = m_nLongWidth + pageTemplate.m_nLeftMargin + pageTemplate.m_nRightMargin;
        CPart* part = m_Bars.GetPart();
        m_Pages.push_back(std::make_unique<CENFPage>(pageTemplate, index, part));
        m_pPage = m_Pages.back().get();
        // The title and composer stand on the part's first page only.
        if (index == 0 && part && part->GetParam(CPart::ppTitleShown))
            m_pPage->SetTitleSpace(CENFPage::kTitleSpace);
        if (index == 0 && part && part->GetParam(CPart::ppComposerShown))
            m_pPage->SetComposerSpace(CENFPage::kComposerSpace);
        m_nUsable = UsableWidth(pageTemplate);
        m_nNextIndex = index + 1;
    }

    // Whether the open line ends after bar i; a refused line is judged again with every page break.
    bool MustClose(const CENFSystem& open, int i, bool anyView) const {
        if (i == m_Bars.GetNumOfSystems() - 1)
            return true;
        const CSystem* next = Bar(i + 1);
        const long long used = open.GetUsedWidth();
        if (used + next->GetFavouriteWidthWithNextConnected() > m_nUsable && !KeepsWithPrevious(next))
            return true;
        return StartsPage(next) && (anyView || !m_bLongView);
    }

    CSystemManager& m_Bars;
    PagesStorageType& m_Pages;
    CPageInfoManager& m_Templates;
    const bool m_bLongView;
    int m_nLongWidth = 0;
    CRectManager<CStaffPropRect>* m_pHandles = nullptr;
    CENFPage* m_pPage = nullptr;
    int m_nUsable = 0;
    int m_nNextIndex = 0;
    std::vector<CENFSystem*> m_Lines; // the pages own them
    std::vector<int> m_FirstBars;     // the first bar of each line opened
};

// After a layout: the new lines make their begin and end zones, the part's views forget their contexts and the
// score finds its pages again.
void FinishLaidOutLines(const std::vector<CENFSystem*>& lines, CPart* part) {
    for (CENFSystem* line : lines)
        line->CreateBegEndZones();
    if (part)
        part->InvalidateContexts();
    if (CScore* score = part ? part->GetScore() : nullptr)
        score->RebuildPageReferences();
}

} // namespace

void CSystemManager::ArrangeToPages(PagesStorageType& pages, CPageInfoManager& templates, bool longView) {
    pages.TotalClear();
    templates.ResetPageTemplateCounter();
    CPageFiller filler(*this, pages, templates, longView);
    filler.Fill(0, 0, nullptr);
    if (longView)
        pages.back()->SetHeightToSystemHeight();
    CheckLongSymbols();
    RecalculateLongSymbols();
    FinishLaidOutLines(filler.GetLines(), m_pPart);
}

bool CSystemManager::ArrangeToPagesFrom(PagesStorageType& pages, CPageInfoManager& templates, const CSystem* changed) {
    int changedPage = -1;
    CENFSystem* changedLine = nullptr;
    for (int p = 0; p < pages.Count() && !changedLine; ++p)
        if ((changedLine = pages.At(p)->FindSystem(changed)))
            changedPage = p;
    const int changedBar = FindSystemPosition(changed);
    if (!changedLine || changedBar < 0)
        return false;
    // The line before may take bars from the changed one or give its own to it, and the last line of the page
    // before that one judges its end by the width of the bars that follow: the run starts a page earlier still.
    const CENFSystem* previous = changedLine->GetPrevENFSystem();
    int startPage = previous ? pages.IndexOf(previous->GetPage()) : changedPage;
    startPage = std::max(0, (startPage < 0 ? changedPage : startPage) - 1);
    const CENFSystem* startLine = pages.At(startPage)->GetSystem(0);
    const int startBar = startLine ? FindSystemPosition(startLine->GetFirstSystem()) : -1;
    if (startBar < 0)
        return false;

    // The old pages from the start on, and the bar that opens each of them.
    std::vector<std::unique_ptr<CENFPage>> old(std::make_move_iterator(pages.begin() + startPage),
                                               std::make_move_iterator(pages.end()));
    pages.erase(pages.begin() + startPage, pages.end());
    std::vector<const CSystem*> oldFirstBars;
    for (const auto& page : old) {
        const CENFSystem* line = page->GetSystem(0);
        oldFirstBars.push_back(line ? line->GetFirstSystem() : nullptr);
    }

    // Past the changed bar, a page that opens with the same bar as before under the same number is the old
    // page again, and so is every page after it.
    int keptFrom = -1;
    CPageFiller filler(*this, pages, templates, false);
    const bool stopped = filler.Fill(startBar, startPage, [&](int pageIndex, int firstBar) {
        const int k = pageIndex - startPage;
        if (firstBar <= changedBar || k <= 0 || k >= static_cast<int>(old.size()) ||
            oldFirstBars[static_cast<size_t>(k)] != GetSystemRef(static_cast<size_t>(firstBar)))
            return false;
        keptFrom = k;
        return true;
    });
    int lastBar = GetNumOfSystems() - 1;
    if (stopped && keptFrom > 0) {
        lastBar = FindSystemPosition(oldFirstBars[static_cast<size_t>(keptFrom)]) - 1;
        for (size_t k = static_cast<size_t>(keptFrom); k < old.size(); ++k)
            pages.push_back(std::move(old[k]));
        // The refused line was fitted to the page before: its bars take the kept page's width again.
        CENFPage* kept = pages.At(startPage + keptFrom);
        if (CENFSystem* line = kept->GetSystem(0))
            line->CorrectWidth(kept->GetInsideWidth());
    }
    old.clear();

    // Only the long symbols with a piece in the rebuilt bars are placed again: a symbol has a piece in every
    // measure it spans, so one that crosses the whole range is found as well.
    std::vector<CLongChunkData*> symbols;
    std::unordered_set<const CLongChunkData*> seen;
    for (int b = startBar; b <= lastBar; ++b) {
        const CSystem* bar = GetSystemRef(static_cast<size_t>(b));
        for (int r = 0; bar && r < bar->GetNumOfMeasures(); ++r) {
            const CMeasure* measure = bar->GetMeasureRef(static_cast<unsigned>(r));
            if (!measure)
                continue;
            for (CMeasureChunk* chunk : measure->GetChunks())
                if (auto* piece = dynamic_cast<CLongChunk*>(chunk))
                    if (CLongChunkData* data = piece->GetLongChunkData(); data && seen.insert(data).second)
                        symbols.push_back(data);
        }
    }
    // One symbol may leave its staff's list while another rebuilds: each is looked for before it is touched.
    auto held = [this](const CLongChunkData* data) {
        return std::any_of(m_Staffs.begin(), m_Staffs.end(),
                           [data](const CStaff* staff) { return staff && staff->HoldsLongChunk(data); });
    };
    for (CLongChunkData* data : symbols)
        if (held(data))
            data->CheckMeasures();
    for (CLongChunkData* data : symbols)
        if (held(data))
            data->RecalculateSelf();
    FinishLaidOutLines(filler.GetLines(), m_pPart);
    return true;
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
