// The part's and the score's share of the part-wide commands: the part hands each to its bar manager, clears
// the selection after the selection commands and brackets the unify command in one undo step; the score runs
// them over every part.
#include "Source/Mac/MacMFC/TextUtils.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>

namespace nv {

namespace {

// The manager's command, then the selection cleared.
template <class F> void PartCommandsThenClear(CSystemManager* manager, F f) {
    // Without a manager the command is dropped silently, so callers pass whatever pointer they
    // hold without testing it first.
    if (!manager)
        return;
    f(*manager);
    // The clearing has to come second: the command works on the selection, and clearing first
    // would leave it nothing to act on.
    manager->ClearSelection();
}

// Every part's manager in order.
template <class F> void PartCommandsEachManager(const std::vector<CPart*>& parts, F f) {
    // Null parts and parts without a manager are skipped, so f gets a valid reference. The score's
    // own vector is walked by reference, so f must not add or remove parts.
    for (CPart* part : parts)
        if (CSystemManager* manager = part ? part->GetSystemManager() : nullptr)
            f(*manager);
}

// Every part's manager is asked; true when any answered true.
template <class F> bool PartCommandsAnyManager(const std::vector<CPart*>& parts, F f) {
    // The answers are gathered in a flag instead of returning at the first true, so the parts
    // after it still get the command. Answers of true, false, true run all three managers and give
    // true; an empty list gives false.
    bool any = false;
    PartCommandsEachManager(parts, [&](CSystemManager& manager) {
        if (f(manager))
            any = true;
    });
    return any;
}

} // namespace

// --- unify ---

void CPart::UnifyScore(CScoreOperator* op, CProgressInterface* progress, CSystem* model) {
    // The options travel in the progress object's user data, which must point to a
    // UnifyScoreOptions because the cast checks nothing. With no progress, or no user data, the
    // default options apply.
    UnifyScoreOptions options;
    if (progress && progress->m_pUserData)
        options = *static_cast<const UnifyScoreOptions*>(progress->m_pUserData);
    // This must equal the number of step() calls below: two for the removals and one each for
    // keys, times, clefs and spacing. Add or drop a stage and the count has to follow.
    constexpr int kSteps = 6;
    // There is no return between here and FinishOperation, which keeps the begin and finish calls
    // paired; an early exit added in between would have to close the operation and the subprocess
    // itself.
    if (op)
        op->BeginOperation(IDS_UNIFY_SCORE);
    if (progress)
        progress->BeginSubproces(kSteps);
    auto step = [progress] {
        if (progress)
            progress->Step(1);
    };
    RemoveDuplicateSignatures(op, nullptr);
    step();
    // Null goes in place of the progress because the manager would otherwise open a subprocess of
    // its own, with a step per staff, inside the six steps counted here.
    RemoveUselessClefs(op, nullptr);
    step();
    // The two key methods exclude each other: one run copies from the first measure or from the
    // first staff. The step after the block is taken even when the stage is switched off, so the
    // progress still reaches its full count.
    if (options.keySignatures) {
        if (options.keysFromFirstMeasure)
            UnifyKeySignatures_BasedOnFirstMeasure(op);
        else
            UnifyKeySignatures_BasedOnFirstStaff(op);
    }
    step();
    if (options.timeSignatures)
        UnifyTimeSignatures_BasedOnFirstSystem(op);
    step();
    // Only mode 1 passes true for the manager's "all" flag; any other mode value runs the same
    // command with false.
    if (options.clefs)
        UnifyClefSigns_BasedOnFirstMeasure(op, options.clefMode == 1);
    step();
    if (options.spacing)
        UnifySpaces_BasedOnSystem(op, model);
    step();
    if (progress)
        progress->EndSubproces();
    // The undo step is closed before the pages are laid out again, so the layout is not part of
    // it. The layout waits until all stages are done, and is skipped for a part that has no score.
    if (op)
        op->FinishOperation();
    if (m_pScore)
        RearrangePages();
}

void CPart::RemoveDuplicateSignatures(CScoreOperator* op, CProgressInterface* progress) {
    if (m_pSystemManager)
        m_pSystemManager->RemoveDuplicateSignatures(op, progress);
}

void CPart::UnifyKeySignatures_BasedOnFirstStaff(CScoreOperator* op) {
    if (m_pSystemManager)
        m_pSystemManager->UnifyKeySignatures_BasedOnFirstStaff(op);
}

void CPart::UnifyKeySignatures_BasedOnFirstMeasure(CScoreOperator* op) {
    if (m_pSystemManager)
        m_pSystemManager->UnifyKeySignatures_BasedOnFirstMeasure(op);
}

void CPart::UnifyTimeSignatures_BasedOnFirstSystem(CScoreOperator* op) {
    if (m_pSystemManager)
        m_pSystemManager->UnifyTimeSignatures_BasedOnFirstSystem(op);
}

void CPart::UnifyClefSigns_BasedOnFirstMeasure(CScoreOperator* op, bool all) {
    if (m_pSystemManager)
        m_pSystemManager->UnifyClefSigns_BasedOnFirstMeasure(op, all);
}

void CPart::UnifySpaces_BasedOnSystem(CScoreOperator* op, CSystem* model) {
    if (m_pSystemManager)
        m_pSystemManager->UnifySpaces_BasedOnSystem(op, model);
}

// --- selection commands ---

void CPart::DeleteSelected(CScoreOperator* op) {
    // The manager's outcome is not looked at, so the selection goes even if nothing was deleted.
    // The commands below built on the same helper behave alike; FlipStems does not.
    PartCommandsThenClear(m_pSystemManager.get(), [op](CSystemManager& m) { m.DeleteSelected(op); });
}

void CPart::BeamNotes(CScoreOperator* op) {
    PartCommandsThenClear(m_pSystemManager.get(), [op](CSystemManager& m) { m.BeamNotes(op); });
}

void CPart::SplitVoices(CScoreOperator* op) {
    PartCommandsThenClear(m_pSystemManager.get(), [op](CSystemManager& m) { m.SplitVoices(op); });
}

void CPart::VerticalAlignment(CScoreOperator* op) {
    PartCommandsThenClear(m_pSystemManager.get(), [op](CSystemManager& m) { m.VerticalAlignment(op); });
}

void CPart::SwapStems(CScoreOperator* op) {
    PartCommandsThenClear(m_pSystemManager.get(), [op](CSystemManager& m) { m.SwapStems(op); });
}

void CPart::HalfBeamDirection(CScoreOperator* op) {
    PartCommandsThenClear(m_pSystemManager.get(), [op](CSystemManager& m) { m.HalfBeamDirection(op); });
}

void CPart::DefaultVoices(CScoreOperator* op) {
    PartCommandsThenClear(m_pSystemManager.get(), [op](CSystemManager& m) { m.DefaultVoices(op); });
}

bool CPart::FlipStems(CScoreOperator* op) {
    // FlipStems stays off the shared helper because its result matters: when the manager reports
    // false, the selection is kept and the caller is told so.
    if (!m_pSystemManager || !m_pSystemManager->FlipStems(op))
        return false;
    m_pSystemManager->ClearSelection();
    return true;
}

// Unlike the commands above, this one and the insertion below do not clear the selection here, so
// a further command can follow on the same symbols.
void CPart::DeleteSelectedArticulations(CScoreOperator* op) {
    if (m_pSystemManager)
        m_pSystemManager->DeleteSelectedArticulations(op);
}

void CPart::InsertArticulationToSelectedStems(CScoreOperator* op, ArticulationType type, bool above) {
    if (m_pSystemManager)
        m_pSystemManager->InsertArticulationToSelectedStems(op, type, above);
}

void CPart::ClearSelection() {
    if (m_pSystemManager)
        m_pSystemManager->ClearSelection();
}

void CPart::UnhighlightAll() {
    if (m_pSystemManager)
        m_pSystemManager->UnhighlightAll();
}

void CPart::FindSelectedChunks(CSelection* selection) {
    if (m_pSystemManager)
        m_pSystemManager->FindSelectedChunks(selection);
}

void CPart::FindAllChunks(CSelection* selection, int first, int last, int row) {
    if (m_pSystemManager)
        m_pSystemManager->FindAllChunks(selection, first, last, row);
}

void CPart::FindAllMeasures(CSelection* selection, int first, int last, int row) {
    if (m_pSystemManager)
        m_pSystemManager->FindAllMeasures(selection, first, last, row);
}

// Without a manager the array is not written at all, so the caller has to fill it with starting
// values before the call.
void CPart::GetVoiceUsage(unsigned short* usage) const {
    if (m_pSystemManager)
        m_pSystemManager->GetVoiceUsage(usage);
}

void CPart::ConvertMultiRestsToMeasures(CScoreOperator* op) {
    if (m_pSystemManager)
        m_pSystemManager->ConvertMultiRestsToMeasures(op);
}

// The score's AutoTuplets calls the managers directly and does not pass through here, so a change
// made in this method alone would not reach the score-wide command.
void CPart::AutoTuplets(CScoreOperator* op, const CDurString& pattern, int actual, int normal, int voice,
                        const std::string& text, AutoTupletsGroup group) {
    if (m_pSystemManager)
        m_pSystemManager->AutoTuplets(op, pattern, actual, normal, voice, text, group);
}

// The part walks the staffs itself here instead of handing the command to the manager as a whole;
// empty staff slots are passed over.
void CPart::MassPitchChange(CScoreOperator* op, int steps, int staffDelta) {
    if (!m_pSystemManager)
        return;
    for (CStaff* staff : m_pSystemManager->GetStaffs())
        if (staff)
            staff->MassPitchChange(op, steps, staffDelta);
}

// --- layout values and pages ---

namespace {

// Wide enough that the bar fills a line by itself; the layout then gives it the line's width.
constexpr int kWholeLineWidth = 429496729;

} // namespace

// Each line starts with one oversized bar, which the layout cuts to the line's real width; that
// width is then shared among the bars of the line. With a laid-out width of 1000 and 3 bars, each
// gets 333, the remainder being dropped by the integer division.
void CPart::AddEmptyPages(CScoreOperator* op, int lines, int barsPerLine) {
    if (!m_pSystemManager)
        return;
    CSystemManager& bars = *m_pSystemManager;
    // Taken before anything is appended; later the last bar would be one of the new ones. A null
    // model is allowed and just skips the copying of properties.
    CSystem* model = bars.GetLastSystem();
    // Zero or a negative count is treated as one bar per line, which also keeps the division below
    // from dividing by zero.
    const int perLine = std::max(barsPerLine, 1);
    // A new bar at the end, shown, with the model's properties; the end barline of the part moves on to it.
    auto append = [&](int width) {
        // The insert position is the bar count read anew on each call, so the bars land one after
        // another at the end.
        CSystem* bar = bars.InsertNewSystem(op, static_cast<size_t>(bars.GetNumOfSystems()), true);
        if (!bar)
            return bar;
        bar->Resize(op, width);
        bar->ShowAllMeasures(op);
        if (model)
            model->CopyPropertiesTo(bar, op, true, false);
        return bar;
    };
    for (int line = 0; line < lines; ++line) {
        CSystem* first = append(kWholeLineWidth);
        // A failed first bar ends the whole loop, while a failure further along a line ends only
        // that line. The closing layout runs in both cases.
        if (!first)
            break;
        // The width read next is only meaningful after this layout; before it, the bar still has
        // the oversized width it was given.
        RearrangePages();
        const int width = first->GetCurrentWidth() / perLine;
        first->Resize(op, width);
        // Counting starts at 1 because the bar already resized above is the first of the line.
        for (int k = 1; k < perLine; ++k)
            if (!append(width))
                break;
    }
    // The bars resized and added since the last layout in the loop still need placing.
    RearrangePages();
}

void CPart::Repunctuate(CScoreOperator* op) {
    if (!m_pSystemManager)
        return;
    for (CSystem* bar : m_pSystemManager->GetSystems())
        if (bar)
            bar->Punctuate(op);
}

void CPart::StorePositionsFromFirst(CScoreOperator* op) {
    for (int i = 0; i < GetNumberOfPages(); ++i)
        if (CENFPage* page = GetPage(i))
            page->StorePositionsFromFirst(op);
}

void CPart::StorePositionsFromNext(CScoreOperator* op) {
    for (int i = 0; i < GetNumberOfPages(); ++i)
        if (CENFPage* page = GetPage(i))
            page->StorePositionsFromNext(op);
}

void CPart::RemoveAllENFStaffsForStaff(CScoreOperator* op, CStaff* staff, int firstBarIndex) {
    for (int i = 0; i < GetNumberOfPages(); ++i)
        if (CENFPage* page = GetPage(i))
            page->RemoveAllENFStaffsForStaff(op, staff, firstBarIndex);
}

// Only the manager's long symbols are recalculated here, narrower than the method's name suggests.
void CPart::RecalculateObjects() {
    if (m_pSystemManager)
        m_pSystemManager->RecalculateLongSymbols();
}

// The staffs' divisions are folded into their least common multiple, starting from 1. Staffs
// asking for 4 and 6 take it from 1 to 4 to 12; a part without staffs or manager yields 1.
int CPart::CalculateOptimalDurationDivision() const {
    int division = 1;
    if (!m_pSystemManager)
        return division;
    for (const CStaff* staff : m_pSystemManager->GetStaffs())
        if (staff)
            division = LCM(division, staff->CalculateOptimalDurationDivision());
    return division;
}

// --- score ---

void CScore::SetupDynamics(CScoreOperator* op) {
    PartCommandsEachManager(m_Parts, [op](CSystemManager& m) { m.SetupDynamics(op); });
}

void CScore::RecalculateAllVEs() {
    PartCommandsEachManager(m_Parts, [](CSystemManager& m) { m.RecalculateAllVEs(); });
}

void CScore::RenumberBarlines() {
    PartCommandsEachManager(m_Parts, [](CSystemManager& m) { m.RenumberBarlines(); });
}

void CScore::UnhighlightAll() {
    for (CPart* part : m_Parts)
        if (part)
            part->UnhighlightAll();
}

// This goes through the parts, not straight to the managers, because CPart::DeleteSelected also
// clears the selection afterwards.
void CScore::DeleteSelected(CScoreOperator* op) {
    for (CPart* part : m_Parts)
        if (part)
            part->DeleteSelected(op);
}

void CScore::ChangeAllStemsProperty(CScoreOperator* op, StemParamType param, int value, bool stems, bool rests) {
    // The arguments are captured by reference, which works because the lambda runs within this
    // call and is not kept.
    PartCommandsEachManager(m_Parts,
                            [&](CSystemManager& m) { m.ChangeAllStemsProperty(op, param, value, stems, rests); });
}

void CScore::ChangeAllTupletsText(CScoreOperator* op, int actual, int normal, const CString& text) {
    PartCommandsEachManager(m_Parts, [&](CSystemManager& m) { m.ChangeAllTupletsText(op, actual, normal, text); });
}

void CScore::AutoTuplets(CScoreOperator* op, const CDurString& pattern, int actual, int normal, int voice,
                         const std::string& text, AutoTupletsGroup group) {
    PartCommandsEachManager(m_Parts,
                            [&](CSystemManager& m) { m.AutoTuplets(op, pattern, actual, normal, voice, text, group); });
}

bool CScore::ChunksAlignBottom(CScoreOperator* op, unsigned tag, bool selectedOnly) {
    // A true result means at least one part reported true, not that all did; the remaining parts
    // are still aligned.
    return PartCommandsAnyManager(m_Parts,
                                  [&](CSystemManager& m) { return m.ChunksAlignBottom(op, tag, selectedOnly); });
}

bool CScore::ChunksAlignToSelected(CScoreOperator* op, unsigned tag) {
    return PartCommandsAnyManager(m_Parts, [&](CSystemManager& m) { return m.ChunksAlignToSelected(op, tag); });
}

void CScore::SetupDistancesInHiddenMeasures(CScoreOperator* op) {
    PartCommandsEachManager(m_Parts, [op](CSystemManager& m) { m.SetupDistancesInHiddenMeasures(op); });
}

void CScore::RemoveEmptyOssias(CScoreOperator* op) {
    PartCommandsEachManager(m_Parts, [op](CSystemManager& m) { m.RemoveEmptyOssias(op); });
}

bool CScore::ApplyAutoBeamsInSelectedMeasures(CScoreOperator* op) {
    return PartCommandsAnyManager(m_Parts, [op](CSystemManager& m) { return m.ApplyAutoBeamsInSelectedMeasures(op); });
}

bool CScore::ApplyAutoSpaceInSelectedMeasures(CScoreOperator* op) {
    return PartCommandsAnyManager(m_Parts, [op](CSystemManager& m) { return m.ApplyAutoSpaceInSelectedMeasures(op); });
}

// The positions are stored page by page, and the pages are reached through the part, so the
// manager helper does not fit here.
void CScore::StorePositionsFromFirst(CScoreOperator* op) {
    for (CPart* part : m_Parts)
        if (part)
            part->StorePositionsFromFirst(op);
}

void CScore::StorePositionsFromNext(CScoreOperator* op) {
    for (CPart* part : m_Parts)
        if (part)
            part->StorePositionsFromNext(op);
}

} // namespace nv
