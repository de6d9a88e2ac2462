// The arrow tool's click on a symbol: which properties dialog opens for it, and what the dialog's answer changes.
// The dialogs belong to the user interface (IScoreDialogs); every change is one undo step.
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Chunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/ExpressionChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/ScoreDialogs.h"
#include "Source/Score/Pagging/StaffPropRect.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Pagging/SymbolDialogValues.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <array>

namespace nv {

namespace {

// Turns a click of the arrow tool into a properties dialog and writes the dialog's answer back to
// the score. PropertiesButtonClick looks for a staff handle first, then sends the highlighted
// symbol's tag through a table of member functions, or else tests for a multi-measure rest under
// the pointer. The dialog methods share one pattern: leave early while no undo step is open, fill
// the values from the symbol, run the dialog, and only then begin an operation on m_pOperator and
// finish it. A smaller group of functions reads and writes stored volumes and tempi, with
// fallbacks for absent settings.
constexpr unsigned kChangeExpressionName = 44190;
constexpr unsigned kInsertExpressionName = 44189;
// Note heads 0 (ordinary) to 5 (cross).
constexpr int kLastNoteHead = 5;

// The stored defaults of the marks' playback, by the note dialog's page kind.
constexpr std::array<unsigned, CNoteDialogValues::kNumMarks> kMarkDefaultSettings = {
    CStemArticulation::kStaccatoLengthSetting, CStemArticulation::kTenutoLengthSetting,
    CDurationChunk::kFermataValueSetting, CStemArticulation::kAccentStrengthSetting};
// Indexed by CNoteDialogValues::Mark like the table above, so both must keep the same order:
// staccato, tenuto, fermata, accent. NoteProperties picks from both with one mark, and a swapped
// row would write one mark's value to another.
constexpr std::array<StemParamType, CNoteDialogValues::kNumMarks> kMarkParams = {
    STEM_PARAM_STACCATO_LENGTH, STEM_PARAM_TENUTO_LENGTH, STEM_PARAM_FERMATA_VALUE, STEM_PARAM_ACCENT_STRENGTH};

// Settings of the dynamic marks' volumes (one a kind) and of the tempo marks' tempi.
constexpr unsigned kDynaVolumeSettings = 1031;
// Kinds run from 0 to 15, so the volumes take the setting ids 1031 to 1046.
constexpr int kDynaKinds = 16;
constexpr int kDefaultDynaVolume = 85;
constexpr unsigned kTempoSettings = 1052;
// Kinds 1 to 8 use the base plus the kind, 1053 to 1060. Kind 9 would give 1061 by that sum, so it
// needs its own id and its own branch in the getter and the setter.
constexpr unsigned kTempoKind9Setting = 1067;
constexpr int kDefaultTempo = 120;

// The fallback is returned both without a settings owner and for a negative value. A stored 0
// counts as a real value and is returned as it is.
int HiddenSetting(unsigned id, int fallback) {
    IPropertiesOwner* owner = CGProperties::getInstance();
    const int value = owner ? owner->GetHiddenPropertyValue_int(id) : -1;
    // A setting that does not exist reads as -1.
    return value < 0 ? fallback : value;
}

// Without a settings owner the value is dropped silently, and a later HiddenSetting answers with
// its fallback.
void SetHiddenSetting(unsigned id, int value) {
    if (IPropertiesOwner* owner = CGProperties::getInstance())
        owner->SetHiddenPropertyValue_int(id, value);
}

// The routes of the arrow tool, sorted by tag text.
const CScoreContext::CPropertiesRoute kPropertiesRoutes[] = {
    {MakeTag("acc~"), &CScoreContext::AccelerandoProperties, true},
    {MakeTag("arpg"), &CScoreContext::ArpeggioProperties, true},
    {MakeTag("brln"), &CScoreContext::BarlineProperties, true},
    {MakeTag("cre~"), &CScoreContext::CrescendoProperties, true},
    {MakeTag("dyns"), &CScoreContext::DynaSymbolProperties, true},
    {MakeTag("dyn~"), &CScoreContext::HairpinProperties, true},
    {MakeTag("expr"), &CScoreContext::ExpressionProperties, false},
    {MakeTag("guch"), &CScoreContext::GuitarChordProperties, false},
    {MakeTag("kysg"), &CScoreContext::KeySignatureProperties, true},
    {MakeTag("note"), &CScoreContext::NoteProperties, true},
    {MakeTag("pchg"), &CScoreContext::MidiProperties, true},
    {MakeTag("rest"), &CScoreContext::NoteProperties, true},
    {MakeTag("slu~"), &CScoreContext::SlurProperties, true},
    {MakeTag("temk"), &CScoreContext::TempoMarkProperties, true},
    {MakeTag("temp"), &CScoreContext::TempoSymbolProperties, true},
    {MakeTag("tmsg"), &CScoreContext::TimeSignatureProperties, true},
    {MakeTag("tri~"), &CScoreContext::TrillProperties, true},
    {MakeTag("tup~"), &CScoreContext::TupletProperties, true},
};

} // namespace

// ---- Stored defaults

int CScoreContext::GetProfileDynaVal(int kind) {
    // Keeps the sum below inside the volumes: kind 16 would read id 1047.
    if (kind < 0 || kind >= kDynaKinds)
        return kDefaultDynaVolume;
    IPropertiesOwner* owner = CGProperties::getInstance();
    const int value = owner ? owner->GetPropertyValue_int(kDynaVolumeSettings + static_cast<unsigned>(kind)) : -1;
    // The sign is tested before the mask. The other way round, the -1 of an absent setting would
    // become 255 and pass for a volume.
    return value < 0 ? kDefaultDynaVolume : value & 0xFF;
}

// Keeps the low byte alone, so 300 is stored as 44. What is stored is never negative, and
// GetProfileDynaVal cannot take it for an absent setting.
void CScoreContext::SetProfileDynaVal(int kind, int value) {
    if (kind < 0 || kind >= kDynaKinds)
        return;
    if (IPropertiesOwner* owner = CGProperties::getInstance())
        owner->SetPropertyValue_int(kDynaVolumeSettings + static_cast<unsigned>(kind), value & 0xFF);
}

// The fallback depends on the kind: 0 for kind 9, the kind's own default for 1 to 8. Other kinds
// have no setting and get a flat 120.
int CScoreContext::GetProfileTempoVal(int kind) {
    if (kind == 9)
        return HiddenSetting(kTempoKind9Setting, 0) & 0xFFFF;
    if (kind >= 1 && kind <= 8)
        return HiddenSetting(kTempoSettings + static_cast<unsigned>(kind), GetDefaultTempoVal(kind)) & 0xFFFF;
    return kDefaultTempo;
}

// Takes the same kinds as the getter and ignores the others. The mask keeps the stored number
// between 0 and 65535, since HiddenSetting would replace a negative one with the fallback.
void CScoreContext::SetProfileTempoVal(int kind, int value) {
    if (kind == 9)
        SetHiddenSetting(kTempoKind9Setting, value & 0xFFFF);
    else if (kind >= 1 && kind <= 8)
        SetHiddenSetting(kTempoSettings + static_cast<unsigned>(kind), value & 0xFFFF);
}

// Kinds 1 to 8 go up in steps of 30: kind 1 gives 30, kind 4 gives 120, kind 8 gives 240.
int CScoreContext::GetDefaultTempoVal(int kind) {
    if (kind == 9)
        return 0;
    if (kind >= 1 && kind <= 8)
        return kind * 30;
    return kDefaultTempo;
}

// ---- The dispatch

const CScoreContext::CPropertiesRoute* CScoreContext::FindPropertiesRoute(unsigned tag) {
    // Compares the tags one by one, so the lookup does not depend on the table's sort order. A
    // null result means that the symbol has no properties dialog.
    for (const CPropertiesRoute& route : kPropertiesRoutes)
        if (route.tag == tag)
            return &route;
    return nullptr;
}

// Returns true in print preview, after a staff handle, and after a route whose answer flag is set.
// Every other path, including the expression and guitar chord routes, runs on to the refresh at
// the end and returns false.
bool CScoreContext::PropertiesButtonClick(CPointEx& point) {
    if (IsInPrintPreview())
        return true;
    CheckLayout();
    // A click on a staff's handle at the start of a line opens that staff's properties.
    if (!m_pHilighted && m_pCurrentLine)
        if (CStaffPropRect* handle = m_pCurrentLine->FindPropStaffRect(point)) {
            StaffProperties(handle, false);
            return true;
        }
    CChunk* chunk = m_pHilighted ? m_pHilighted->GetChunk() : nullptr;
    // The test for chunk comes first because it also proves that m_pHilighted is set before it is
    // used.
    const bool realizable =
        chunk && m_pHilighted->IsOperationRealizable(static_cast<unsigned>(Mode() & CEMFPalettes::kToolMask),
                                                     static_cast<int>(ActiveCommand()), 0);
    if (realizable) {
        // A symbol without a route does nothing here, and the multi-measure rest test is not tried
        // for it either, as that belongs to the other branch.
        if (const CPropertiesRoute* route = FindPropertiesRoute(chunk->GetTag())) {
            (this->*route->open)();
            if (route->answer)
                return true;
        }
    } else if (m_pCurrentStaff) {
        // A multi-measure rest is drawn as one symbol over the staff lines: a click on them (or one step beyond
        // either end) opens its count.
        CMeasure* measure = nullptr;
        int local = 0;
        // The point carries two coordinate forms: the measure is looked up with x from m_pt100,
        // the pitch below with y from m_pt.
        if (m_pCurrentStaff->FindMeasureForScreenX(point.m_pt100.x, measure, local, false) && measure &&
            measure->GetSystem() && measure->GetSystem()->GetMultiRest() > 0) {
            m_DC.SetCurrentStaff(m_pCurrentStaff);
            // GetStaffPitchNumber is given no staff pointer, so m_DC must be set to the clicked
            // staff beforehand.
            const int pitch = m_DC.GetStaffPitchNumber(point.m_pt.y, false, staffpitch::kThisStaff);
            const int bottom = staffpitch::kThisStaff | measure->GetFavouriteMeasureParam(CMeasure::mpLineOffset);
            const int lines = measure->GetFavouriteMeasureParam(CMeasure::mpLineCount);
            // Lines lie two pitch steps apart. With five lines the top one is at bottom + 8, so
            // bottom - 1 to bottom + 9 is accepted; with one line, bottom - 1 to bottom + 1.
            if (pitch >= bottom - 1 && pitch <= bottom + 2 * lines - 1)
                MultiMeasureRestProperties(measure->GetSystem());
        }
    }
    // The tempo at the part's beginning may have changed with the symbol.
    if (m_pCurrentLine) {
        if (CSystem* first = m_pCurrentLine->GetFirstSystem())
            if (CSystemManager* manager = first->GetSystemManager())
                manager->UpdateBeginningTempo();
        if (m_bTempoLaneVisible)
            m_pCurrentLine->CreateRectangles(false);
    }
    return false;
}

// ---- Multi-measure rests and expressions

void CScoreContext::MultiMeasureRestProperties(CSystem* bar) {
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    if (!dialogs || !bar || !m_pOperator)
        return;
    // The dialog starts from the present count and leaves its answer in the same variable. An
    // answer other than 1 returns before an operation is begun, so cancelling adds no undo step.
    int count = bar->GetMultiRest();
    if (dialogs->RunMultiRestDialog(count) != 1)
        return;
    m_pOperator->BeginOperation(IDS_PROPERTIES);
    bar->SetMultiRest(m_pOperator, count);
    m_pOperator->FinishOperation();
}

void CScoreContext::ExpressionProperties() {
    // The zeros are placeholders: the position is looked up only for an expression without a
    // parent measure.
    InsertExpression(0, 0, m_pHilighted ? dynamic_cast<CExpressionChunk*>(m_pHilighted->GetChunk()) : nullptr);
}

// Serves both cases: a given expression gets a new text, a null one is created at x. An empty text
// changes nothing, so clearing the field does not delete an existing expression.
void CScoreContext::InsertExpression(int x, int, CExpressionChunk* expression) {
    CheckLayout();
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    if (!dialogs || !m_pOperator)
        return;
    CString text = expression ? expression->GetText() : CString();
    if (dialogs->RunExpressionDialog(text) != 1 || text.IsEmpty())
        return;
    CMeasure* measure = expression ? expression->GetParentMeasure() : nullptr;
    if (measure) {
        m_pOperator->BeginOperation(kChangeExpressionName);
    } else {
        int pos = 0;
        // Must come before BeginOperation: if no measure is found, the method can return without
        // leaving an operation open.
        if (!FindMeasureAndPos(x, false, measure, pos))
            return;
        if (expression) {
            m_pOperator->BeginOperation(kChangeExpressionName);
        } else {
            m_pOperator->BeginOperation(kInsertExpressionName);
            expression = CExpressionChunk::Create(m_pOperator, measure, pos);
        }
    }
    measure->Show(m_pOperator, true);
    // Tested again because the pointer may now come from Create.
    if (expression) {
        expression->SetUncommonName(m_pOperator, text);
        expression->CheckLen();
    }
    m_pOperator->FinishOperation();
}

// ---- Notes and rests

void CScoreContext::NoteProperties() {
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    CChunk* chunk = m_pHilighted ? m_pHilighted->GetChunk() : nullptr;
    if (!dialogs || !chunk || !m_pOperator)
        return;
    CNoteDialogValues values;
    auto* note = dynamic_cast<CNoteChunk*>(chunk);
    // For a note the duration is held by its stem, for a rest by the symbol itself. A rest leaves
    // stem null, which later skips the half beam, the ornaments and each mark but the fermata.
    if (note) {
        values.pStem = note->GetStem();
        values.pDuration = values.pStem;
        // A whole or double whole note has no head shape to choose.
        if (values.pStem && values.pStem->GetDuration() > ENF_DURATION_WHOLE)
            values.pNote = note;
    } else if (chunk->GetTag() == MakeTag("rest")) {
        values.pDuration = dynamic_cast<CDurationChunk*>(chunk);
    }
    CDurationChunk* duration = values.pDuration;
    CStemChunk* stem = values.pStem;
    if (!duration)
        return;
    if (values.pNote)
        values.noteHead = values.pNote->GetNotehead();
    if (stem)
        values.halfBeam = stem->GetParam(STEM_PARAM_HALF_BEAM_DIRECTION) != 0 ? 1 : 0;
    const ENF_DURATION oldDuration = duration->GetDuration();
    const int oldDots = duration->GetDots();
    // The dialog counts its rows from 0 and the enumeration is one higher: a duration of 3 is
    // shown as row 2, and 1 is added again when the answer is read.
    values.duration = static_cast<int>(oldDuration) - 1;
    values.dots = oldDots;
    // Here 2 is the answer that cancels; any other result is applied.
    if (dialogs->RunNoteDialog(values) == 2)
        return;

    CMeasure* measure = duration->GetParentMeasure();
    m_pOperator->BeginOperation(IDS_PROPERTIES);
    if (values.pNote) {
        const auto head = static_cast<NoteHeadType>(std::clamp(values.noteHead, 0, kLastNoteHead));
        CStaff* staff = measure ? measure->GetStaff() : nullptr;
        // Without a staff the request for all similar notes falls back to this note alone.
        if (values.allSimilar && staff)
            staff->MassSetNoteheads(m_pOperator, values.pNote, head);
        else
            values.pNote->SetNotehead(m_pOperator, head);
        if (values.selected && staff && staff->GetSystemManager())
            staff->GetSystemManager()->SetNoteheadsInSelected(m_pOperator, head);
    }
    if (stem)
        stem->SetProperty(m_pOperator, STEM_PARAM_HALF_BEAM_DIRECTION, values.halfBeam);
    // A value or a dot count no row shows keeps what the symbol had.
    const int newDuration = values.duration + 1;
    duration->SetDuration(m_pOperator, CDurationChunk::IsValidDuration(newDuration)
                                           ? static_cast<ENF_DURATION>(newDuration)
                                           : oldDuration);
    duration->ChangeDots(m_pOperator,
                         values.dots >= 0 && values.dots <= CDurationChunk::kMaxDots ? values.dots : oldDots, false);
    // Runs after both the duration and the dots are set, so that beams and spacing are worked out
    // from the final length.
    AutoBeamAndSpace(measure, true, true);

    // Whether anything beyond this symbol's bar changes: then every page is laid out again.
    bool scoreWide = values.pNote && (values.allSimilar || values.selected);
    // The fermata on any duration symbol; the articulation marks on stems only.
    const CNoteDialogValues::Mark order[] = {CNoteDialogValues::kFermata, CNoteDialogValues::kAccent,
                                             CNoteDialogValues::kStaccato, CNoteDialogValues::kTenuto};
    for (CNoteDialogValues::Mark mark : order) {
        if (!values.hasMark[mark] || (mark != CNoteDialogValues::kFermata && !stem))
            continue;
        const int value = values.markValue[mark];
        // Applying to all replaces the call for this symbol alone, and it makes the change
        // score-wide for the layout at the end.
        if (values.pageFlags[mark][CNoteDialogValues::kApplyAll] && m_pScore) {
            scoreWide = true;
            m_pScore->ChangeAllStemsProperty(m_pOperator, kMarkParams[mark], value, true,
                                             mark == CNoteDialogValues::kFermata);
        } else {
            duration->SetProperty(m_pOperator, kMarkParams[mark], value);
        }
        if (values.pageFlags[mark][CNoteDialogValues::kFutureFiles])
            SetHiddenSetting(kMarkDefaultSettings[mark], value);
    }
    if (stem) {
        // The ornaments are set on a copy that is written back whole. It is taken after the loop,
        // as an earlier copy could put back values the marks have just replaced.
        CStemArticulation articulation = stem->GetArticulation();
        articulation.Set(CStemArticulation::kOrnamentAbove, static_cast<signed char>(values.upAccid));
        articulation.Set(CStemArticulation::kOrnamentBelow, static_cast<signed char>(values.downAccid));
        stem->SetArticulation(m_pOperator, articulation);
    }
    m_pOperator->FinishOperation();
    // A change inside one bar lays out only the pages around it.
    if (m_pCurrentPart) {
        if (scoreWide || !measure)
            m_pCurrentPart->RearrangePages();
        else
            m_pCurrentPart->RearrangePagesAfterEdit(measure->GetSystem());
    }
    CheckLayout();
}

} // namespace nv
