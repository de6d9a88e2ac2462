// The editing context's commands that reshape the whole score or its current part through a dialog: the score
// header, empty pages, Zivad Erido, Format Score and the part's percussion map. The long ones run on a progress
// thread while the document is marked busy, so that no paint or command-state refresh reads the score the worker
// changes.
#include "Source/Score/Pagging/ScoreContext.h"

#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Operations/PartAtoms.h"
#include "Source/Operations/ScoreAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/DrumSet.h"
#include "Source/Score/ETextStyleMgr.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreBusyScope.h"
#include "Source/Score/Pagging/ScoreContextView.h"
#include "Source/Score/Pagging/ScoreDialogs.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreDocument.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace nv {

namespace {

constexpr unsigned kChangeHeaderName = 44103;    // "Change header"
constexpr unsigned kAddEmptyPagesName = 44165;   // "Add empty pages"
constexpr unsigned kFormatScoreName = 44166;     // "Format score"
constexpr unsigned kUnifyScoreName = 44157;      // "Zivad Erido"
constexpr unsigned kStaffPropertiesName = 44151; // "Staff properties"
constexpr unsigned kProcessingWaitText = 268;    // "Processing.\nPlease wait..."
constexpr unsigned kUnitInchesText = 52000;      // "inches"
constexpr unsigned kUnitCentimetresText = 52001; // "cm"
// Setting 48 chooses centimetres for the Format Score lengths; setting 530 launches Zivad Erido after recognition.
constexpr unsigned kMetricUnitsSetting = 48;
constexpr unsigned kLaunchUnifyAfterRecognitionSetting = 530;
constexpr int kUnitsPerCentimetre = 3600;
constexpr int kUnitsPerInch = 9144;
// 100 % fits an inside page area of 68400 x 91440 layout units (19.0 x 25.4 cm).
constexpr long long kFullScaleWidth = 6840000;
constexpr long long kFullScaleHeight = 9144000;
constexpr int kMinimumScale = 10;
// The Format Score dialog's end code of its Fit to page button.
constexpr int kFormatScoreFitToPage = 10;
constexpr int kFormatScoreSteps = 5;
// A part with more staves than this is an orchestral score: its key signatures are judged by the first measure.
constexpr int kMostStavesJudgedByTopLine = 5;

IPropertiesOwner* WorkflowSettings() {
    return CGProperties::getInstance();
}

// The styles the header's title and composer are drawn in: with four styles or more the title's and the
// composer's own, with three the title's and the first, with fewer the first for both.
void HeaderStyleIndexes(int count, int& title, int& composer) {
    title = count >= 3 ? 2 : 0;
    composer = count >= 4 ? 3 : 0;
}

// A style's font is the logical font record, field for field.
static_assert(offsetof(tagETextStyle, colour) - offsetof(tagETextStyle, lfHeight) == sizeof(LOGFONTA));

void StyleToFont(const tagETextStyle& style, LOGFONTA& font, std::uint32_t& colour) {
    std::memcpy(&font, &style.lfHeight, sizeof(LOGFONTA));
    font.lfFaceName[sizeof(font.lfFaceName) - 1] = '\0';
    colour = style.colour;
}

void FontToStyle(const LOGFONTA& font, std::uint32_t colour, tagETextStyle& style) {
    std::memcpy(&style.lfHeight, &font, sizeof(LOGFONTA));
    style.lfFaceName[sizeof(style.lfFaceName) - 1] = '\0';
    style.colour = colour;
}

// A layout length shown in the dialog's unit, kept to three decimals.
double ToFormatScoreUnit(int units, int factor) {
    const double value = static_cast<double>(units) / factor;
    return std::floor(value * 1000.0 + 0.5) / 1000.0;
}

} // namespace

int ___FormatScore(CProgressInterface* progress, void* context) {
    return context && static_cast<CScoreContext*>(context)->FormatScoreProc(progress) ? 1 : 0;
}

int ___UnifyScore(CProgressInterface* progress, void* context) {
    return context && static_cast<CScoreContext*>(context)->UnifyScoreProc(progress) ? 1 : 0;
}

int __ScoreContext_MasterPercussionMap(CProgressInterface* progress, void* context) {
    if (context)
        static_cast<CScoreContext*>(context)->_MasterPercussionMapProc(progress);
    return 0;
}

// ---- Score header

void CScoreContext::EditScoreHeader() {
    CheckLayout();
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    if (!dialogs || !m_pScore || !m_pCurrentPart || !m_pOperator)
        return;
    CScoreHeaderValues values;
    values.m_strTitle = m_pScore->GetTitle();
    values.m_strComposer = m_pScore->GetComposer();
    values.m_strPartName = m_pCurrentPart->GetName();
    values.m_bTitle = m_pCurrentPart->GetParam(CPart::ppTitleShown) ? 1 : 0;
    values.m_bComposer = m_pCurrentPart->GetParam(CPart::ppComposerShown) ? 1 : 0;
    const CETextStyleMgr& styles = m_pScore->GetTextStyles();
    int titleStyle = 0;
    int composerStyle = 0;
    HeaderStyleIndexes(styles.GetSize(), titleStyle, composerStyle);
    const bool hasStyles = styles.GetSize() > 0;
    if (hasStyles) {
        StyleToFont(styles.GetAt(titleStyle), values.m_lfTitle, values.m_crTitle);
        StyleToFont(styles.GetAt(composerStyle), values.m_lfComposer, values.m_crComposer);
    }

    if (dialogs->RunScoreHeaderDialog(values) == IDOK) {
        m_pOperator->BeginOperation(kChangeHeaderName);
        m_pOperator->ExecuteAtom(new COpScoreTitleComposer(m_pScore, values.m_strTitle, values.m_strComposer));
        m_pCurrentPart->SetName(m_pOperator, values.m_strPartName);
        m_pCurrentPart->SetParam(m_pOperator, CPart::ppComposerShown, values.m_bComposer ? 1 : 0);
        m_pCurrentPart->SetParam(m_pOperator, CPart::ppTitleShown, values.m_bTitle ? 1 : 0);
        if (hasStyles) {
            // Written title first: when both share a style, the composer's font is the one kept.
            CETextStyleMgr changed = styles;
            FontToStyle(values.m_lfTitle, values.m_crTitle, changed.ElementAt(titleStyle));
            FontToStyle(values.m_lfComposer, values.m_crComposer, changed.ElementAt(composerStyle));
            m_pOperator->ExecuteAtom(new COpScoreTextStylesChange(m_pScore, changed));
        }
        // The texts take their sizes in the new fonts.
        if (CDC* dc = m_pView ? m_pView->GetDrawingContext() : nullptr) {
            m_pScore->RecalculateTextsSizes(dc);
            m_pView->ReleaseDrawingContext(dc);
        }
        m_pOperator->FinishOperation();
    }
    m_pCurrentPart->RearrangePages();
    ForceLayout();
}

// ---- Empty pages

void CScoreContext::AddEmptyPages() {
    CheckLayout();
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    if (!dialogs || !m_pCurrentPart || !m_pOperator)
        return;
    int systems = m_pCurrentPage ? m_pCurrentPage->GetNumOfSystems() : 0;
    int measures = m_pCurrentLine ? m_pCurrentLine->GetNumOfSystems() : 0;
    if (dialogs->RunAddEmptyPagesDialog(systems, measures) == IDCANCEL)
        return;
    m_pOperator->BeginOperation(kAddEmptyPagesName);
    m_pCurrentPart->AddEmptyPages(m_pOperator, systems, measures);
    m_pOperator->FinishOperation();
    ForceLayout();
}

// ---- Zivad Erido

void CScoreContext::UnifyScore() {
    int mostStaves = 0;
    if (m_pScore)
        for (int i = 0; i < m_pScore->GetNumOfParts(); ++i)
            if (CPart* part = m_pScore->GetPart(i); part && part->GetSystemManager())
                mostStaves = std::max(mostStaves, part->GetSystemManager()->GetNumOfStaffs());
    CheckLayout();
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    if (!dialogs || !m_pScore || !m_pCurrentPart || !m_pOperator)
        return;
    IPropertiesOwner* settings = WorkflowSettings();
    const bool launch = settings ? settings->GetHiddenPropertyValue_bool(kLaunchUnifyAfterRecognitionSetting) : true;
    int dontLaunch = launch ? 0 : 1;
    CPart::UnifyScoreOptions options;
    options.keySignatures = 1;
    options.keysFromFirstMeasure = mostStaves > kMostStavesJudgedByTopLine ? 1 : 0;

    if (dialogs->RunUnifyScoreDialog(dontLaunch, options) == IDOK) {
        {
            CScoreBusyScope busy(m_pScore);
            CProgressInterface progress(&___UnifyScore, this, false);
            progress.m_pUserData = &options;
            progress.SetMessage(kUnifyScoreName);
            progress.Run();
        }
        ForceLayout();
    }
    if (settings)
        settings->SetHiddenPropertyValue_bool(kLaunchUnifyAfterRecognitionSetting, dontLaunch == 0);
}

bool CScoreContext::UnifyScoreProc(CProgressInterface* progress) {
    auto* options = progress ? static_cast<const CPart::UnifyScoreOptions*>(progress->m_pUserData) : nullptr;
    if (!options || !m_pCurrentPart)
        return false;
    // The spacing is copied from the part's first bar or from the first bar of the current line (the "unused"
    // field of the block carries that choice).
    CSystem* model = nullptr;
    if (options->spacing) {
        if (options->unused == 1) {
            CSystemManager* bars = m_pCurrentPart->GetSystemManager();
            model = bars && bars->GetNumOfSystems() > 0 ? bars->GetSystemRef(0) : nullptr;
        } else {
            model = m_pCurrentLine ? m_pCurrentLine->GetFirstSystem() : nullptr;
        }
    }
    m_pCurrentPart->UnifyScore(m_pOperator, progress, model);
    return true;
}

// ---- Format Score

int CScoreContext::FormatScoreUnitFactor() {
    IPropertiesOwner* settings = WorkflowSettings();
    return settings && settings->GetPropertyValue_int(kMetricUnitsSetting) != 0 ? kUnitsPerCentimetre : kUnitsPerInch;
}

bool CScoreContext::FormatScoreLength(double value, int factor, int& units) {
    const double scaled = std::trunc(value * factor);
    // Only a whole number inside the int range converts; anything else would be undefined.
    if (!std::isfinite(scaled) || scaled < static_cast<double>(INT_MIN) || scaled > static_cast<double>(INT_MAX))
        return false;
    units = static_cast<int>(scaled);
    return true;
}

CFormatScoreValues CScoreContext::MakeFormatScoreValues() {
    CFormatScoreValues values;
    const int factor = FormatScoreUnitFactor();
    CString unit;
    unit.LoadString(factor == kUnitsPerCentimetre ? kUnitCentimetresText : kUnitInchesText);
    values.m_strUnit = unit;
    values.m_nMeasures = m_pCurrentLine ? m_pCurrentLine->GetNumOfSystems() : 0;
    if (m_pCurrentLine)
        values.m_dBetweenSystems = ToFormatScoreUnit(m_pCurrentLine->GetSystemDistance(), factor);
    if (m_pCurrentStaff) {
        values.m_dBelowStaff = ToFormatScoreUnit(m_pCurrentStaff->GetBottomDistance(), factor);
        values.m_dOverStaff = ToFormatScoreUnit(m_pCurrentStaff->GetTopDistance(), factor);
    }
    CENFPage* first = m_pCurrentPart ? m_pCurrentPart->GetFirstPage() : nullptr;
    if (CENFSystem* line = first ? first->GetSystem(0) : nullptr)
        values.m_dIndent = ToFormatScoreUnit(line->GetLeftIndent(), factor);

    long long width = 0;
    long long height = 0;
    if (m_pScore)
        for (const CENFPage* page : m_pScore->GetPages())
            if (page) {
                width = std::max<long long>(width, page->GetInsideWidth());
                height = std::max<long long>(height, page->GetInsideHeight());
            }
    // Without a page that has room inside its margins there is nothing to fit: the scale stays at 100 %.
    values.m_bHasOptimalScale = width > 0 && height > 0;
    if (values.m_bHasOptimalScale)
        values.m_nOptimalScale = static_cast<int>(std::min(kFullScaleWidth / width, kFullScaleHeight / height));
    return values;
}

bool CScoreContext::ProcessFormatScore(CFormatScoreValues& values, bool bFit) {
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    if (!dialogs)
        return false;
    const int result = dialogs->RunFormatScoreDialog(bFit, values);
    if (bFit)
        return result != 0;
    if (result == IDCANCEL)
        return false;
    if (result == kFormatScoreFitToPage) {
        if (m_pView)
            m_pView->FitToPage();
        return false;
    }
    return true;
}

void CScoreContext::FormatScore(bool bFit) {
    CheckLayout();
    if (!IScoreDialogs::Get() || !m_pScore || !m_pCurrentPart || !m_pOperator)
        return;
    CFormatScoreValues values = MakeFormatScoreValues();
    if (!ProcessFormatScore(values, bFit))
        return;
    // A length that has no layout value is refused before anything changes.
    const int factor = FormatScoreUnitFactor();
    int units = 0;
    if (values.m_bIndents && !FormatScoreLength(values.m_dIndent, factor, units))
        return;
    if (values.m_bSpacing)
        for (double length : {values.m_dBetweenSystems, values.m_dOverStaff, values.m_dBelowStaff})
            if (!FormatScoreLength(length, factor, units))
                return;
    {
        CScoreBusyScope busy(m_pScore);
        CProgressInterface progress(&___FormatScore, this, false);
        progress.m_pUserData = &values;
        progress.SetMessage(kFormatScoreName);
        progress.Run();
    }
    m_pCurrentPart->RearrangePages();
    ForceLayout();
}

bool CScoreContext::FormatScoreProc(CProgressInterface* progress) {
    auto* values = progress ? static_cast<const CFormatScoreValues*>(progress->m_pUserData) : nullptr;
    if (!values || !m_pScore || !m_pCurrentPart || !m_pOperator)
        return false;
    const int factor = FormatScoreUnitFactor();
    m_pOperator->BeginOperation(kFormatScoreName);
    progress->BeginSubproces(kFormatScoreSteps);
    progress->SetMessage(kFormatScoreName);
    int indent = 0;
    if (values->m_bIndents && FormatScoreLength(values->m_dIndent, factor, indent))
        m_pCurrentPart->SetupIdents(m_pOperator, indent);
    progress->Step(1);
    if (values->m_bMeasures)
        m_pCurrentPart->SetNumMeasuresPerSystem(m_pOperator, 0, INT_MAX, values->m_nMeasures);
    progress->Step(1);
    int between = 0;
    int over = 0;
    int below = 0;
    if (values->m_bSpacing && FormatScoreLength(values->m_dBetweenSystems, factor, between) &&
        FormatScoreLength(values->m_dOverStaff, factor, over) &&
        FormatScoreLength(values->m_dBelowStaff, factor, below))
        m_pCurrentPart->SetupSpacing(m_pOperator, between, over, below);
    progress->Step(1);
    if (values->m_bScale)
        m_pScore->Scale(m_pOperator, std::max(values->m_nScale, kMinimumScale));
    progress->Step(1);
    if (values->m_bPunctuation)
        m_pCurrentPart->Repunctuate(m_pOperator);
    progress->Step(1);
    progress->EndSubproces();
    BreakTiffSynchro();
    m_pOperator->FinishOperation();
    return true;
}

// ---- Percussion map

namespace {

std::vector<CStaff*> PercussionStaves(CPart* part) {
    std::vector<CStaff*> staves;
    CSystemManager* bars = part ? part->GetSystemManager() : nullptr;
    if (!bars)
        return staves;
    for (int i = 0; i < bars->GetNumOfStaffs(); ++i)
        if (CStaff* staff = bars->GetStaffRef(i); staff && staff->IsPercussionStaff())
            staves.push_back(staff);
    return staves;
}

// The staff's first shown measure, else its first one; null for a staff without measures.
CMeasure* FirstShownMeasure(const CStaff* staff) {
    CMeasure* first = nullptr;
    for (int i = 0; i < staff->GetNumOfMeasures(); ++i)
        if (CMeasure* measure = staff->GetMeasureRef(i)) {
            if (measure->IsVisible())
                return measure;
            if (!first)
                first = measure;
        }
    return first;
}

// The lines a staff of the measure's kind shows: a two-line staff is kept as three with the middle one hidden.
int ShownLineCount(const CMeasure* measure) {
    if (!measure)
        return CDrumSet::kTables;
    const int hidden = measure->GetFavouriteMeasureParam(CMeasure::mpHiddenLines);
    return measure->GetFavouriteMeasureParam(CMeasure::mpLineCount) - (hidden != 0 ? 1 : 0);
}

} // namespace

void CScoreContext::MasterPercussionMap() {
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    if (!dialogs || !m_pScore || !m_pCurrentPart || !m_pOperator)
        return;
    const std::vector<CStaff*> staves = PercussionStaves(m_pCurrentPart);
    if (staves.empty())
        return;
    CDrumSet drums = staves.front()->GetDrumSet();
    if (dialogs->RunDrumSetDialog(drums, ShownLineCount(FirstShownMeasure(staves.front()))) != IDOK)
        return;
    {
        CScoreBusyScope busy(m_pScore);
        CProgressInterface progress(&__ScoreContext_MasterPercussionMap, this, false);
        progress.m_pUserData = &drums;
        progress.SetMessage(kProcessingWaitText);
        progress.Run();
    }
    ForceLayout();
}

bool CScoreContext::_MasterPercussionMapProc(CProgressInterface* progress) {
    auto* drums = progress ? static_cast<const CDrumSet*>(progress->m_pUserData) : nullptr;
    if (!drums || !m_pCurrentPart || !m_pOperator)
        return false;
    const std::vector<CStaff*> staves = PercussionStaves(m_pCurrentPart);
    if (staves.empty())
        return false;
    const CMeasure* model = staves.front()->GetMeasureRef(0);
    progress->BeginSubproces(static_cast<int>(staves.size()));
    for (CStaff* staff : staves) {
        m_pOperator->BeginOperation(kStaffPropertiesName);
        const CMeasure* first = staff->GetMeasureRef(0);
        if (model && first &&
            first->GetFavouriteMeasureParam(CMeasure::mpLineCount) !=
                model->GetFavouriteMeasureParam(CMeasure::mpLineCount))
            staff->SetNumOfStafflines(m_pOperator, 0, INT_MAX, model->GetFavouriteMeasureParam(CMeasure::mpLineCount),
                                      model->GetFavouriteMeasureParam(CMeasure::mpLineOffset),
                                      static_cast<unsigned>(model->GetFavouriteMeasureParam(CMeasure::mpHiddenLines)));
        staff->SetDrumSet(m_pOperator, *drums);
        staff->SetupTimePositions();
        m_pCurrentPart->RearrangePages();
        CheckLayout();
        m_pCurrentPart->StorePositionsFromNext(m_pOperator);
        m_pOperator->FinishOperation();
        progress->Step(1);
    }
    progress->EndSubproces();
    return true;
}

} // namespace nv
