// The staff properties of the editing context: the dialog over a clicked staff, and the changes it asks for made
// as one undo step on the progress worker.
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/MinimalizeReformating.h"
#include "Source/Score/Pagging/ScoreBusyScope.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/ScoreContextView.h"
#include "Source/Score/Pagging/ScoreDialogs.h"
#include "Source/Score/Pagging/StaffPropDialogValues.h"
#include "Source/Score/Pagging/StaffPropRect.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreDocument.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"

#include <algorithm>
#include <vector>

namespace nv {

namespace {

constexpr unsigned kStaffPropertiesName = 44151;
constexpr unsigned kStaffPropertiesWait = 268;
// Document setting: the line breaks stay when the bars change their widths.
constexpr unsigned kStaffPropKeepBreaksSetting = 8251;
// Line distances of a new tablature and of a staff that stops being one.
constexpr int kTablatureLineDistance = 914;
constexpr int kMelodyLineDistance = 457;
// Has to equal the number of Step(1) calls in _StaffPropertiesProc.
constexpr int kStaffPropSteps = 6;

// What the worker reads: the dialog's choices and the staff they were made for.
struct CStaffPropRun {
    // Lives on the stack of StaffProperties and reaches the worker through m_pUserData. The line
    // and the row may be null; a null row means that the staff has no row on the clicked line.
    CStaffPropDialogValues values;
    CStaff* staff = nullptr;
    CENFSystem* line = nullptr;
    CENFStaff* row = nullptr;
};

// Plain function for the progress object, which hands back the context pointer it was constructed
// with. It returns 0 whatever the procedure reports.
int __ScoreContext_StaffProperties(CProgressInterface* progress, void* context) {
    static_cast<CScoreContext*>(context)->_StaffPropertiesProc(progress);
    return 0;
}

// The measure whose lines describe the staff: the clicked line's, else the first shown one, else the first.
CMeasure* DescribingMeasure(CStaff* staff, CENFSystem* line) {
    CSystem* first = line ? line->GetFirstSystem() : nullptr;
    if (CMeasure* measure = first ? staff->GetMeasureRef(first->GetIndex()) : nullptr)
        return measure;
    if (CMeasure* shown = staff->GetFirstShownMeasure())
        return shown;
    // StaffProperties has made sure that measure 0 exists before it calls, so it gets a measure in
    // any case.
    return staff->GetMeasureRef(0);
}

} // namespace

// Finds the staff under the pointer, page first and then the place on the page, ends any drag, and
// opens the dialog for the staff's property rectangle.
void CScoreContext::StaffProperties(const tagPOINT& point, bool tablature) {
    CPointEx pt = MakePoint(CPoint(point.x, point.y));
    FindActivePage(pt);
    ShowPointerPosition(pt);
    FindActiveOnPage(pt, false, 0);
    if (!m_pCurrentStaff)
        return;
    m_nDragState = kIdle;
    m_ShadowNote.SetEraseSkip(1);
    CheckLayout();
    if (m_pCurrentPart)
        m_pCurrentPart->UnhighlightAll();
    // Tested again because CheckLayout has run since the first test.
    if (!m_pCurrentLine || !m_pCurrentStaff)
        return;
    if (CStaffPropRect* rect = m_pCurrentLine->FindPropStaffRect(m_pCurrentStaff->GetStaff()))
        StaffProperties(rect, tablature);
}

void CScoreContext::StaffProperties(CStaffPropRect* rect, bool tablature) {
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    CStaff* staff = rect ? rect->GetStaff() : nullptr;
    // The first measure is required because DescribingMeasure falls back on it.
    if (!dialogs || !staff || !m_pOperator || !staff->GetMeasureRef(0))
        return;
    CStaffPropRun run;
    run.staff = staff;
    run.line = rect->GetLine();
    run.row = rect->GetRow();
    CStaffPropDialogValues& values = run.values;
    values.m_bHasLineStaff = run.row != nullptr;
    values.m_bShowStaff = values.m_bHasLineStaff ? 1 : 0;
    values.m_nNumMeasures = 4;
    values.m_strPartName = staff->GetName();
    values.m_DrumSet = staff->GetDrumSet();
    CMeasure* measure = DescribingMeasure(staff, run.line);
    const int lines = measure->GetFavouriteMeasureParam(CMeasure::mpLineCount);
    values.m_nLines = lines;
    values.m_nFirstLinePos = measure->GetFavouriteMeasureParam(CMeasure::mpLineOffset);
    values.m_nHiddenMask = static_cast<unsigned>(measure->GetFavouriteMeasureParam(CMeasure::mpHiddenLines));
    // A staff that is neither percussion nor tablature leaves m_nKind at its initial value.
    if (staff->IsPercussionStaff()) {
        values.m_nKind = CStaffPropDialogValues::kPercussion;
    } else if (staff->IsTabulature()) {
        values.m_nKind = CStaffPropDialogValues::kTablature;
        const CClefChunk* clef = measure->GetClefForPos(0);
        values.m_bCustomTab = clef && !clef->GetStringPitches().empty();
        // The tuning holds twenty strings: a measure of more lines, or of none, must not write past it.
        const int count = std::clamp(lines, 1, CStaffPropDialogValues::kMaxStrings);
        values.m_nTabStrings = count;
        // The tuning is filled in reverse: with six strings, string 0 goes to entry 5 and string 5
        // to entry 0.
        for (int i = 0; i < count; ++i)
            values.m_anTabPitch[count - 1 - i] = measure->GetMidiPitchForTabulature(i, 0);
    }
    values.m_bTablatureCommand = tablature;

    const int result = dialogs->RunStaffPropertiesDialog(values);
    // This result leads to another dialog: its command is posted to the view and the values of
    // this one are dropped.
    if (result == kStaffPropOpenSpacing) {
        if (m_pView)
            m_pView->PostViewCommand(kSpacingDialogCommand);
        return;
    }
    if (result != 1)
        return;
    {
        // Declared before the progress object, so the busy state outlasts it: locals are destroyed
        // in reverse order.
        const CScoreBusyScope busy(m_pScore);
        CProgressInterface progress(&__ScoreContext_StaffProperties, this, false);
        progress.m_pUserData = &run;
        progress.SetMessage(kStaffPropertiesWait);
        progress.Run();
    }
}

// Runs the dialog's choices as one step. The checks come before the progress and the step are
// begun, so an early false leaves neither open. The order of the parts matters: the row is read
// before it may be removed, and the layout comes last.
bool CScoreContext::_StaffPropertiesProc(CProgressInterface* progress) {
    auto* run = progress ? static_cast<CStaffPropRun*>(progress->m_pUserData) : nullptr;
    CStaff* clicked = run ? run->staff : nullptr;
    CPart* part = clicked ? clicked->GetPart() : nullptr;
    CSystemManager* manager = clicked ? clicked->GetSystemManager() : nullptr;
    if (!run || !part || !manager || !m_pOperator || manager->GetNumOfSystems() == 0)
        return false;
    const CStaffPropDialogValues& values = run->values;
    progress->BeginSubproces(kStaffPropSteps);

    // 1. The staves and bars the choices go to.
    const int lastBar = manager->GetNumOfSystems() - 1;
    CSystem* lineFirst = run->line ? run->line->GetFirstSystem() : nullptr;
    CSystem* lineLast = run->line ? run->line->GetLastSystem() : nullptr;
    int first = 0;
    int last = lastBar;
    // 0 and 1 keep all bars, 2 goes from the clicked line to the end, 3 stays on that line. In a
    // part of 40 bars with a line over indices 9 to 12, that is 0 to 39, 9 to 39 and 9 to 12.
    // Without a line, 2 and 3 keep all bars.
    if (values.m_nApplyTo == 2 && lineFirst) {
        first = lineFirst->GetIndex();
    } else if (values.m_nApplyTo == 3 && lineFirst && lineLast) {
        first = lineFirst->GetIndex();
        last = lineLast->GetIndex();
    }
    first = std::clamp(first, 0, lastBar);
    // The lower bound is the clamped first bar, so the range is never reversed.
    last = std::clamp(last, first, lastBar);
    std::vector<CStaff*> staves;
    if (values.m_nApplyTo == 0)
        staves = manager->GetStaffs();
    else
        staves.push_back(clicked);
    progress->Step(1);

    // 2. One step, the line breaks kept when the document asks for it.
    IPropertiesOwner* docSettings = part->GetDocProperties();
    const bool keepBreaks = docSettings && docSettings->GetPropertyValue_int(kStaffPropKeepBreaksSetting) > 0;
    // Prepare has to run before the first change and Reformat after the last change to the staves,
    // so the object spans the whole procedure.
    CMinimalizeReformating reformat(nullptr, part);
    if (keepBreaks)
        reformat.Prepare(true);
    m_pOperator->BeginOperation(kStaffPropertiesName);
    progress->Step(1);

    // 3. The clicked line's line distance.
    if (values.m_bLineSpacing && run->row) {
        // The distance is taken from the clicked row and given to all chosen staves but the
        // ossias.
        const int distance = run->row->GetLineDistance();
        for (CStaff* staff : staves)
            if (!staff->IsOssiaStaff())
                staff->SetLineDistance(m_pOperator, distance, first, last);
    }
    // 4. Shown or hidden.
    if (values.m_bVisibility) {
        if (values.m_bShowStaff) {
            for (CStaff* staff : staves)
                if (!staff->IsOssiaStaff())
                    staff->ShowMeasures(m_pOperator, first, last, true);
        } else if (values.m_nApplyTo == 1) {
            part->RemoveAllENFStaffsForStaff(m_pOperator, clicked, 0);
        } else if (values.m_nApplyTo == 2) {
            part->RemoveAllENFStaffsForStaff(m_pOperator, clicked, first);
        } else if (values.m_nApplyTo == 3 && run->row) {
            // The line distance was read from the row further up; nothing after this uses the row.
            run->row->Remove(m_pOperator);
        }
    }
    progress->Step(1);
    // 5. The percussion map.
    if (values.m_bDrumSetChanged) {
        for (CStaff* staff : staves) {
            staff->SetDrumSet(m_pOperator, values.m_DrumSet);
            // The time positions are set up again for each staff, after its new percussion map is
            // in.
            staff->SetupTimePositions();
        }
    }
    progress->Step(1);
    // 6. The staff kind.
    if (values.m_bApplyType) {
        for (CStaff* staff : staves) {
            if (values.m_nKind == CStaffPropDialogValues::kTablature) {
                // A custom tuning brings its own string count; otherwise the number of lines
                // counts and a null tuning is passed.
                const bool custom = values.m_bCustomTab;
                const int strings = custom ? values.m_nTabStrings : values.m_nLines;
                // The kind belongs to the staff as a whole, so the new line distance goes to bars
                // 0 to lastBar and not to the chosen range. It is set only when the conversion
                // reports success.
                if (staff->MakeTabulature(m_pOperator, strings, custom ? values.m_anTabPitch : nullptr,
                                          values.m_bConvertFingerings != 0, progress))
                    staff->SetLineDistance(m_pOperator, kTablatureLineDistance, 0, lastBar);
            } else if (values.m_nKind == CStaffPropDialogValues::kPercussion) {
                if (!staff->IsPercussionStaff())
                    staff->MakePercussionStaff(m_pOperator, progress);
                // Runs also for a staff that already was percussion, so its lines can be changed
                // alone, and only in the chosen bars.
                staff->SetNumOfStafflines(m_pOperator, first, last, values.m_nLines, values.m_nFirstLinePos,
                                          values.m_nHiddenMask);
            } else {
                // Has to be read before the conversion, which ends the tablature. A staff that was
                // none keeps its line distance.
                const bool wasTablature = staff->IsTabulature();
                staff->MakeMelodyStaff(m_pOperator, progress);
                if (wasTablature)
                    staff->SetLineDistance(m_pOperator, kMelodyLineDistance, 0, lastBar);
            }
        }
    }
    progress->Step(1);
    // 7. The layout.
    if (keepBreaks)
        reformat.Reformat(m_pOperator);
    // Comes after Reformat, so the number asked for is applied on top of the kept breaks.
    if (values.m_bNumMeasures)
        part->SetNumMeasuresPerSystem(m_pOperator, first, last, values.m_nNumMeasures);
    part->RearrangePages();
    CheckLayout();
    // Takes the operator, so it has to run before the step is closed, and it follows the layout so
    // that the pages are already arranged.
    part->StorePositionsFromNext(m_pOperator);
    m_pOperator->FinishOperation();
    progress->Step(1);
    progress->EndSubproces();
    return true;
}

} // namespace nv
