// The properties of barlines, repeat endings, arpeggios, trills and tuplets opened by the arrow tool.
#include "Source/MIDI/MidiEvent.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/ArpeggioChunk.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/ScoreDialogs.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Pagging/SymbolDialogValues.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TrillChunk.h"
#include "Source/Score/TupletChunk.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <cstdio>

namespace nv {

namespace {

// Passed to BeginOperation as the name of the undo step that ArpeggioProperties opens.
// InsertBarlineAltRepeat uses the next constant the same way.
constexpr unsigned kArpeggioPropertiesName = 44163;
constexpr unsigned kAltRepeatName = 44122;
// Document setting: bars play as written, never locked to the time signature.
constexpr unsigned kPlayAsWrittenSetting = 8321;
// Hidden setting: the played duration of new arpeggios.
constexpr unsigned kArpeggioSetting = 1062;
// Rectangle flags of a barline that begins or ends its line.
constexpr unsigned kLineEndFlags = 0xC;
// Repeat counts the dialog lists: 2 to 8.
constexpr int kFirstRepeatCount = 2;
constexpr int kLastRepeatCount = 8;

// Decides whether the barline dialog offers a repeat count. A barline that closes one repeat and
// opens the next counts as opening; one that only closes a repeat does not.
bool OpensRepeatSection(BarlineType type) {
    return type == btRepeatStart || type == btRepeatEndStart || type == btDoubleThenRepeatStart ||
           type == btFinalThenRepeatStart;
}

} // namespace

// Works in three stages: the highlighted barline and its bar fill a values struct, the dialog
// edits that struct, and the result is written back inside one undo step. The score is untouched
// until the dialog has been answered, so the early returns leave no step open.
void CScoreContext::BarlineProperties() {
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    CStaffRect* rect = m_pHilighted;
    auto* barline = rect ? dynamic_cast<CBarlineChunk*>(rect->GetChunk()) : nullptr;
    if (!dialogs || !barline || !m_pOperator)
        return;
    // May be null, in which case the document settings come from the score instead and every later
    // use of the bar is skipped.
    CSystem* bar = barline->GetSystemBefore();
    IPropertiesOwner* document = bar ? bar->GetDocProperties() : (m_pScore ? m_pScore->GetDocProperties() : nullptr);
    CBarlineDialogValues values;
    // Playback can be edited unless the document's setting equals 1. With no document at all it
    // also stays editable.
    values.canPlayback = document && document->GetPropertyValue_int(kPlayAsWrittenSetting) == 1 ? 0 : 1;
    values.canSplit = (rect->GetFlags() & kLineEndFlags) ? 0 : 1;
    values.canRepeat = OpensRepeatSection(barline->GetType()) ? 1 : 0;
    // The dialog's playback choice is the inverse of the bar's stored lock: a locked bar shows 0,
    // an unlocked one shows 1. The write-back below inverts it again, so both places must change
    // together.
    if (bar)
        values.playback = bar->GetFavouriteSystemParam(CSystem::spLockToTimeSignature) != 0 ? 0 : 1;
    // Break kinds 1 and 2 are shown as they are; any other stored value appears as 0.
    const int breakKind = barline->GetProperty(bpBreak);
    values.pageLayout = breakKind == 1 || breakKind == 2 ? breakKind : 0;
    values.invisible = barline->GetProperty(bpHidden) != 0 ? 1 : 0;
    // The count is kept so that it can be written back when the list gives no usable answer. A
    // count of 4 becomes row 2; a count of 0 becomes -2, which is no row.
    const int oldCount = barline->GetProperty(bpRepeatCount);
    values.repeatIndex = oldCount - kFirstRepeatCount;
    // Only the answer 2 abandons the changes; any other answer goes on to apply them.
    if (dialogs->RunBarlineDialog(values) == 2)
        return;
    // A list without a chosen row (or a count the list has no row for) keeps the barline's count.
    const int count = values.repeatIndex + kFirstRepeatCount;
    // Row 0 gives 2 and row 6 gives 8, both accepted. No selection (-1) gives 1 and is rejected,
    // so the old count is written instead.
    const bool countShown = count >= kFirstRepeatCount && count <= kLastRepeatCount;
    m_pOperator->BeginOperation(IDS_PROPERTIES);
    // Skipped when the document setting rules playback out, so the bar's own lock survives a
    // dialog in which it could not be edited.
    if (bar && values.canPlayback)
        bar->SetFavouriteSystemParam(m_pOperator, CSystem::spLockToTimeSignature, values.playback == 0 ? 1 : 0);
    barline->SetProperty(m_pOperator, bpBreak, std::clamp(values.pageLayout, 0, 2));
    barline->SetProperty(m_pOperator, bpHidden, values.invisible ? 1 : 0);
    barline->SetProperty(m_pOperator, bpRepeatCount, countShown ? count : oldCount);
    // The split is checked against canSplit again, so a request on a barline at a line's edge is
    // ignored. It runs inside the open step, so one undo reverses it together with the property
    // changes.
    if (values.splitSystems && values.canSplit && m_pCurrentLine)
        m_pCurrentLine->SplitSystem(m_pOperator, barline, rect->GetAnchorX());
    m_pOperator->FinishOperation();
    // Layout follows once the step is finished: time positions are set up first, then the pages
    // are rearranged, and CheckLayout runs even when there is no current part.
    if (m_pCurrentPart) {
        if (CSystemManager* manager = m_pCurrentPart->GetSystemManager())
            manager->SetupTimePositions();
        m_pCurrentPart->RearrangePages();
    }
    CheckLayout();
}

// The barline comes from the caller rather than from the highlighted rectangle. Declining the
// dialog leaves no undo step, because the step opens only after the answer.
void CScoreContext::InsertBarlineAltRepeat(CBarlineChunk* barline) {
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    if (!dialogs || !barline || !m_pOperator)
        return;
    // Goes to the dialog as the starting choice and holds the edited choice afterwards.
    unsigned endings = barline->GetAltRepeatMask();
    if (dialogs->RunAltEndingsDialog(endings) != 1)
        return;
    m_pOperator->BeginOperation(kAltRepeatName);
    // Only the low eight bits are stored: 0x105 would be written as 0x05. A result of 0 is passed
    // on like any other.
    barline->SetAltRepeatNum(m_pOperator, endings & 0xFF);
    m_pOperator->FinishOperation();
}

void CScoreContext::ArpeggioProperties() {
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    auto* arpeggio = m_pHilighted ? dynamic_cast<CArpeggioChunk*>(m_pHilighted->GetChunk()) : nullptr;
    if (!dialogs || !arpeggio || !m_pOperator)
        return;
    // These three variables carry the dialog's starting values in and its answers out.
    int value = arpeggio->GetDurationProperty();
    int applyToAll = 0;
    int futureFiles = 0;
    if (dialogs->RunArpeggioDialog(value, applyToAll, futureFiles) == 2)
        return;
    // Clamped before the narrowing cast, because a larger number would wrap in an unsigned char:
    // 300 becomes 128 here instead of 44, and -5 becomes 0.
    const auto duration = static_cast<unsigned char>(std::clamp(value, 0, 128));
    m_pOperator->BeginOperation(kArpeggioPropertiesName);
    // The single arpeggio is also the fallback when "all" was chosen but the context has no score.
    if (applyToAll && m_pScore)
        m_pScore->ChangeAllArpeggioProperties(m_pOperator, duration);
    else
        arpeggio->SetDurationProperty(m_pOperator, duration);
    // This choice is independent of the one above. The value goes to the global properties without
    // the operator being passed, unlike the changes to the score.
    if (futureFiles)
        if (IPropertiesOwner* owner = CGProperties::getInstance())
            owner->SetHiddenPropertyValue_int(kArpeggioSetting, duration);
    m_pOperator->FinishOperation();
}

// The highlighted chunk is only a piece of the trill; the value lives in the data object behind
// it, so that object is what gets read and changed.
void CScoreContext::TrillProperties() {
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    auto* piece = m_pHilighted ? dynamic_cast<CTrillChunk*>(m_pHilighted->GetChunk()) : nullptr;
    CTrillChunkData* trill = piece ? piece->GetTrillData() : nullptr;
    if (!dialogs || !trill || !m_pOperator)
        return;
    // Only the low six bits, 0 to 63, are offered for editing, and the same mask is applied to the
    // answer before it is stored.
    int level = trill->GetStoredValue() & 0x3F;
    int applyToAll = 0;
    if (dialogs->RunTrillDialog(level, applyToAll) != 1)
        return;
    // Each is its own undo step "Trill properties".
    if (applyToAll && m_pScore)
        ChangeAllTrillsProp(level & 0x3F);
    else
        trill->ChangeValue(m_pOperator, level & 0x3F);
}

void CScoreContext::MidiProperties() {
    CChunk* chunk = m_pHilighted ? m_pHilighted->GetChunk() : nullptr;
    if (!chunk || !m_pOperator)
        return;
    m_pOperator->BeginOperation(IDS_PROPERTIES);
    auto* event = dynamic_cast<CMidiTrackEvent*>(chunk->GetCorrespondingMidiObject());
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    CMidi* midi = m_pScore ? m_pScore->GetCorrespondingMidi() : nullptr;
    if (!event || !dialogs || !dialogs->EditMidiEvent(midi, event, m_pOperator))
        m_pOperator->CancelOperation();
}

// The ratio and its printed text are stored separately, so this method rebuilds the text from the
// edited numbers and passes both to SetData.
void CScoreContext::TupletProperties() {
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    auto* piece = m_pHilighted ? dynamic_cast<CTupletChunk*>(m_pHilighted->GetChunk()) : nullptr;
    CTupletChunkData* tuplet = piece ? piece->GetTupletData() : nullptr;
    if (!dialogs || !tuplet || !m_pOperator)
        return;
    CTupletDialogValues values;
    values.division = tuplet->GetActual();
    values.value = tuplet->GetNormal();
    // Whether the second number is hidden is read from the text itself: "3:2" contains a colon and
    // gives 0, while "3" gives 1.
    values.hideValue = tuplet->GetText().find(':') == std::string::npos ? 1 : 0;
    values.hideSymbol = tuplet->IsHidden() ? 1 : 0;
    if (dialogs->RunTupletDialog(values) != 1)
        return;
    // Both numbers are raised to at least 1, so an empty or negative entry cannot produce a zero
    // in the ratio.
    const int actual = std::max(values.division, 1);
    const int normal = std::max(values.value, 1);
    char text[32];
    // For 3 and 2 this writes "3" or "3:2". Two ten-digit numbers, a colon and the terminator take
    // 22 characters, so the buffer is large enough.
    if (values.hideValue)
        std::snprintf(text, sizeof(text), "%i", actual);
    else
        std::snprintf(text, sizeof(text), "%i:%i", actual, normal);
    m_pOperator->BeginOperation(IDS_PROPERTIES);
    tuplet->SetData(m_pOperator, actual, normal, text);
    CStaff* staff = tuplet->GetStaff();
    // Scope 1 hands visibility to the staff, starting from this tuplet. Any other scope, or a
    // tuplet without a staff, changes this tuplet alone.
    if (values.symbolScope == 1 && staff)
        staff->SetupSubsequentTupletsVisibility(m_pOperator, actual, normal, tuplet, values.hideSymbol != 0);
    else
        tuplet->SetHidden(m_pOperator, values.hideSymbol != 0);
    // The text scope is separate from the symbol scope: the text of other tuplets can change while
    // only this one's visibility does, or the reverse.
    if (values.valueScope == 1 && m_pScore)
        m_pScore->ChangeAllTupletsText(m_pOperator, actual, normal, CString(text));
    m_pOperator->FinishOperation();
    // The pages are laid out once before the time positions are set up and once more afterwards,
    // so the final arrangement reflects the new positions.
    if (m_pCurrentPart) {
        m_pCurrentPart->RearrangePages();
        CheckLayout();
        if (CSystemManager* manager = m_pCurrentPart->GetSystemManager())
            manager->SetupTimePositions();
        m_pCurrentPart->RearrangePages();
    }
    CheckLayout();
}

} // namespace nv
