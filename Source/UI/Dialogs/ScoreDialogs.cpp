/*
 * Lets score code run dialogs by passing plain values and references instead of knowing the dialog
 * classes. The usual path is a dialog on the stack that takes the caller's values, runs modally
 * and gives them back together with the closing code. Many functions, RunModalWith's users among
 * them, write back after any button, so the caller must test the result; the new part, guitar
 * chord, drum set and page settings are written only on acceptance. Page settings and score format
 * can also run automatically, without a modal run. The MIDI functions forward to the MIDI views
 * and pass the undo operator along.
 */
#include "Source/UI/Dialogs/ScoreDialogs.h"

#include "Source/MIDI/DrumTrackDialogs.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/Views/MidiPianoRoll.h"
#include "Source/MIDI/Views/MidiView.h"
#include "Source/Mac/MacMFC/Document/CDocTemplate.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Pagging/SymbolDialogValues.h"
#include "Source/UI/Dialogs/AddEmptyPagesDlg.h"
#include "Source/UI/Dialogs/DialogDocumentPageSetup.h"
#include "Source/UI/Dialogs/DrumSetDlg.h"
#include "Source/UI/Dialogs/DynaChunkPropDlg.h"
#include "Source/UI/Dialogs/ExpressionDlg.h"
#include "Source/UI/Dialogs/FirstPageDlg.h"
#include "Source/UI/Dialogs/FormatScoreDlg.h"
#include "Source/UI/Dialogs/GuchMainDlg.h"
#include "Source/UI/Dialogs/KeySignaturePropertiesDlg.h"
#include "Source/UI/Dialogs/MeasureDialogs.h"
#include "Source/UI/Dialogs/NewEmfDlg.h"
#include "Source/UI/Dialogs/PalCustomDlgs.h"
#include "Source/UI/Dialogs/StemPropDlg.h"
#include "Source/UI/Dialogs/TempoDlg.h"
#include "Source/UI/Dialogs/TimeSignaturePropertiesDlg.h"
#include "Source/UI/Dialogs/TrillTupletDialogs.h"
#include "Source/UI/Dialogs/UnifyScoreDlg.h"
#include "Source/UI/Notavia4App.h"

namespace nv {

namespace {

// One value a dialog edits: the dialog's member and the caller's variable.
template <class TDialog, class TValue> struct CDialogField {
    TValue TDialog::*member;
    // A reference, so that the value written after the run reaches the caller's variable, which
    // must live until then.
    TValue& value;
};

// Member and variable must have exactly the same type, since both fix TValue; an option of another
// type needs a local copy first. The member must also be declared in the dialog class itself,
// because the pointer's class becomes TDialog.
template <class TDialog, class TValue>
CDialogField<TDialog, TValue> DialogField(TValue TDialog::*member, TValue& value) {
    return {member, value};
}

// Runs the dialog on the caller's values; they take the dialog's values afterwards, whichever button closed it.
// Answers the closing button.
template <class TDialog, class... TValue> int RunModalWith(CDialogField<TDialog, TValue>... fields) {
    // TDialog follows from the fields, so all of them must name one dialog class, and that class
    // must accept a null parent. Dialogs that need other constructor arguments are run by hand
    // below.
    TDialog dialog(nullptr);
    ((dialog.*fields.member = fields.value), ...);
    const int result = dialog.DoModal();
    ((fields.value = dialog.*fields.member), ...);
    return result;
}

} // namespace

bool CScoreDialogs::AskNewPart(CScore* pScore, CPageInfo& page, CScoreSetup& setup, CSystemSetup& staffSetup,
                               CPageInfoManager& templates) {
    // On any answer but IDOK the four output arguments keep what the caller had in them.
    CNewEmfDlg dialog(nullptr);
    if (dialog.DoPartModal(pScore) != IDOK)
        return false;
    page = dialog.m_PageInfo;
    setup = dialog.m_ScoreSetup;
    staffSetup = dialog.m_SystemSetup;
    templates = dialog.m_PageInfoManager;
    return true;
}

int CScoreDialogs::RunKeySignatureDialog(int& keyIndex, int& dontShow) {
    return RunModalWith(DialogField(&CKeySignaturePropertiesDlg::m_nKeyIndex, keyIndex),
                        DialogField(&CKeySignaturePropertiesDlg::m_nDontShow, dontShow));
}

int CScoreDialogs::RunTimeSignatureDialog(int& numerator, int& denominator, int& suppressCourtesy) {
    return RunModalWith(DialogField(&CTimeSignaturePropertiesDlg::m_nNumerator, numerator),
                        DialogField(&CTimeSignaturePropertiesDlg::m_nDenominator, denominator),
                        DialogField(&CTimeSignaturePropertiesDlg::m_nSuppressCourtesy, suppressCourtesy));
}

int CScoreDialogs::RunTempoDialog(ENF_DURATION& baseNote, int& baseDots, int& tempo) {
    return RunModalWith(DialogField(&CTempoDlg::m_nBaseNoteValue, baseNote),
                        DialogField(&CTempoDlg::m_nBaseDots, baseDots), DialogField(&CTempoDlg::m_nTempo, tempo));
}

int CScoreDialogs::RunAutomaticDrumTrackDialog(CScore* score, CDrumPatternList& list, CPart*& part,
                                               CDrumData& pattern) {
    // Needs the score in its constructor, so RunModalWith does not fit. The list and the part go
    // in and come back; the pattern only comes out.
    CSelectAutoDrumPtrn dialog(score, nullptr);
    dialog.m_List = list;
    dialog.m_pPart = part;
    const int result = dialog.DoModal();
    list = dialog.m_List;
    // The caller's pointer itself is replaced, so it may name another part after the run.
    part = dialog.m_pPart;
    pattern = dialog.m_PatternToModify;
    return result;
}

void CScoreDialogs::EditDrumPatternInNewDocument(const CDrumData& pattern) {
    // The pattern waits in the application for the new document, which plays it as its drum track.
    CNotavia4App* app = CNotavia4App::GetInstance();
    if (!app)
        return;
    // The pattern and the flag must both be in place before the document is opened, because the
    // new document is to find them while it is being made.
    app->GetDrumData() = pattern;
    app->m_nFlags |= CNotavia4App::kFlagNewDrumPattern;
    // A null path makes the template create a new, empty document instead of loading a file.
    if (CDocTemplate* pTemplate = app->GetMidiTemplate(MidiOverviewView))
        pTemplate->OpenDocumentFile(nullptr, true);
    // Cleared even when there was no template, so that a later new document does not pick up this
    // pattern.
    app->m_nFlags &= ~CNotavia4App::kFlagNewDrumPattern;
}

// An ordinary new document: neither the pattern nor the flag is set here, unlike in
// EditDrumPatternInNewDocument.
void CScoreDialogs::NewDocumentForDrumPattern() {
    if (CNotavia4App* app = CNotavia4App::GetInstance())
        app->OnFileNew();
}

// The three pointers only go in, the note head and half beam go both ways, and the rest only comes
// out. The outputs are overwritten after Cancel too, so the caller has to look at the result
// first.
int CScoreDialogs::RunNoteDialog(CNoteDialogValues& values) {
    CStemPropDlg dialog(nullptr);
    dialog.m_pDuration = values.pDuration;
    dialog.m_pStem = values.pStem;
    dialog.m_pNote = values.pNote;
    dialog.m_nNoteHead = values.noteHead;
    dialog.m_nHalfBeam = values.halfBeam;
    const int result = dialog.DoModal();
    values.noteHead = dialog.m_nNoteHead;
    values.halfBeam = dialog.m_nHalfBeam;
    values.duration = dialog.m_nDuration;
    values.dots = dialog.m_nDots;
    // The dialog holds accidentals as numbers of its own; NumToAccid converts them to the values
    // the caller works with.
    values.upAccid = CStemPropDlg::NumToAccid(dialog.m_nUpAccid);
    values.downAccid = CStemPropDlg::NumToAccid(dialog.m_nDownAccid);
    values.allSimilar = dialog.m_bAllSimilar;
    values.selected = dialog.m_bSelected;
    // The order staccato, tenuto, fermata, accent defines the mark index and must be the same in
    // both arrays and in GetBoolValue. Index 2, for example, fills hasMark, markValue and
    // pageFlags for the fermata. The arrays hold four entries, so kNumMarks must not exceed that.
    const int has[] = {dialog.m_bHasStaccato, dialog.m_bHasTenuto, dialog.m_bHasFermata, dialog.m_bHasAccent};
    const unsigned char bytes[] = {dialog.m_nStaccato, dialog.m_nTenuto, dialog.m_nFermata, dialog.m_nAccent};
    for (int mark = 0; mark < CNoteDialogValues::kNumMarks; ++mark) {
        values.hasMark[mark] = has[mark];
        values.markValue[mark] = bytes[mark];
        for (int flag = 0; flag < CNoteDialogValues::kNumFlags; ++flag)
            values.pageFlags[mark][flag] = static_cast<unsigned char>(dialog.GetBoolValue(mark, flag));
    }
    return result;
}

int CScoreDialogs::RunTwoValueDialog(CTwoValueDialogValues& values) {
    CDynaChunkPropDlg dialog(nullptr);
    dialog.m_strTitle = values.title;
    dialog.m_strStartLabel = values.startLabel;
    dialog.m_strEndLabel = values.endLabel;
    dialog.m_strApplyToAllText = values.applyToAllText;
    // An empty text leaves the dialog with the wording it was constructed with.
    if (!values.noneText.IsEmpty())
        dialog.m_strNoneText = values.noneText;
    dialog.m_bHideStart = values.hideStart;
    dialog.m_bHideNone = values.hideNone;
    dialog.m_bShowUncommonName = values.showUncommonName;
    dialog.m_bShowPercent = values.showPercent;
    dialog.m_bRising = values.rising;
    dialog.m_bFalling = values.falling;
    // The limits, defaults and factory values only go in; of the numbers, just start and end are
    // read back.
    dialog.m_nMin = values.minimum;
    dialog.m_nMax = values.maximum;
    dialog.m_nDefaultStart = values.defaultStart;
    dialog.m_nDefaultEnd = values.defaultEnd;
    dialog.m_nFactoryStart = values.factoryStart;
    dialog.m_nFactoryEnd = values.factoryEnd;
    dialog.m_bDefaultNone = values.defaultNone;
    dialog.m_bFactoryNone = values.factoryNone;
    dialog.m_nStart = values.start;
    dialog.m_nEnd = values.end;
    dialog.m_bNone = values.none;
    dialog.m_bApplyToAll = values.applyToAll;
    dialog.m_strUncommonName = values.uncommonName;
    const int result = dialog.DoModal();
    values.start = dialog.m_nStart;
    values.end = dialog.m_nEnd;
    values.none = dialog.m_bNone;
    values.applyToAll = dialog.m_bApplyToAll;
    // This and defaultsReset are pure results: nothing is put into the dialog for them before the
    // run.
    values.applyToLib = dialog.m_bApplyToLib;
    values.defaultsReset = dialog.m_bDefaultsReset;
    values.uncommonName = dialog.m_strUncommonName;
    return result;
}

int CScoreDialogs::RunMultiRestDialog(int& count) {
    return RunModalWith(DialogField(&CPalCustomRestDlg::m_nCount, count));
}

int CScoreDialogs::RunExpressionDialog(CString& text) {
    return RunModalWith(DialogField(&CExpressionDlg::m_strExpression, text));
}

int CScoreDialogs::RunBarlineDialog(CBarlineDialogValues& values) {
    // The three permissions are written back like the other fields, since RunModalWith treats each
    // field as both input and output.
    return RunModalWith(DialogField(&CBarlinePropertiesDlg::m_bCanSplit, values.canSplit),
                        DialogField(&CBarlinePropertiesDlg::m_bCanRepeat, values.canRepeat),
                        DialogField(&CBarlinePropertiesDlg::m_bCanPlayback, values.canPlayback),
                        DialogField(&CBarlinePropertiesDlg::m_nPlayback, values.playback),
                        DialogField(&CBarlinePropertiesDlg::m_nPageLayout, values.pageLayout),
                        DialogField(&CBarlinePropertiesDlg::m_bInvisible, values.invisible),
                        DialogField(&CBarlinePropertiesDlg::m_bSplitSystems, values.splitSystems),
                        DialogField(&CBarlinePropertiesDlg::m_nRepeatIndex, values.repeatIndex));
}

int CScoreDialogs::RunAltEndingsDialog(unsigned& endings) {
    return RunModalWith(DialogField(&CAltEndRepDlg::m_nEndings, endings));
}

int CScoreDialogs::RunArpeggioDialog(int& value, int& applyToAll, int& futureFiles) {
    CArpeggioPropDlg dialog(nullptr);
    // The value passes through SetValue and GetValue and not through a member, so RunModalWith
    // cannot carry it.
    dialog.SetValue(value);
    dialog.m_bApplyAll = applyToAll;
    dialog.m_bFutureFiles = futureFiles;
    const int result = dialog.DoModal();
    value = dialog.GetValue();
    applyToAll = dialog.m_bApplyAll;
    futureFiles = dialog.m_bFutureFiles;
    return result;
}

int CScoreDialogs::RunTrillDialog(int& level, int& applyToAll) {
    CTrillPropDlg dialog(nullptr);
    dialog.m_nLevel = level;
    // The level goes into two members, so that both start out equal; only m_nLevel is read back.
    dialog.m_nLevelEdit = level;
    dialog.m_bApplyToAllTrills = applyToAll;
    const int result = dialog.DoModal();
    level = dialog.m_nLevel;
    applyToAll = dialog.m_bApplyToAllTrills;
    return result;
}

int CScoreDialogs::RunTupletDialog(CTupletDialogValues& values) {
    return RunModalWith(DialogField(&CTupletPropertiesDlg::m_nDivision, values.division),
                        DialogField(&CTupletPropertiesDlg::m_nValue, values.value),
                        DialogField(&CTupletPropertiesDlg::m_bHideValue, values.hideValue),
                        DialogField(&CTupletPropertiesDlg::m_nValueScope, values.valueScope),
                        DialogField(&CTupletPropertiesDlg::m_bHideSymbol, values.hideSymbol),
                        DialogField(&CTupletPropertiesDlg::m_nSymbolScope, values.symbolScope));
}

int CScoreDialogs::RunGuitarChordDialog(CGuitarChordChunk& chord, bool fromLastChord) {
    CGuchMainDlg dialog(-1, nullptr);
    IPropertiesOwner* settings = chord.GetDocProperties();
    // The dialog edits a copy, either of the last chord or of the caller's, so closing it without
    // OK leaves the caller's chord untouched.
    dialog.m_guch = fromLastChord ? CGuchMainDlg::m_lastguch : chord;
    // Whichever chord was copied, the dialog works with the settings of the caller's chord.
    dialog.m_guch.SetPropertiesOwner(settings);
    const int result = dialog.DoModal();
    // Only the chord data and the display mode go back; the rest of the caller's chord stays as it
    // is.
    if (result == IDOK)
        chord.SetDataDirect(dialog.m_guch.GetData(), dialog.m_guch.GetDisplayMode());
    return result;
}

int CScoreDialogs::RunDrumSetDialog(CDrumSet& drums, int numLines) {
    CDrumSetDlg dialog(nullptr);
    dialog.m_DrumSet = drums;
    // Only goes in; the drum set is the one value handed back, and only on OK.
    dialog.m_nNumLines = numLines;
    const int result = dialog.DoModal();
    if (result == IDOK)
        drums = dialog.m_DrumSet;
    return result;
}

int CScoreDialogs::AskPageSettings(bool bAuto, int scoreParts, CPageSettingsChoice& choice) {
    CDialogDocumentPageSetup dialog(nullptr);
    dialog.m_PageInfoManager = choice.templates;
    dialog.m_nScoreParts = scoreParts;
    int result = IDCANCEL;
    if (!bAuto) {
        result = dialog.DoModal();
    } else {
        // Only pages laid out from their recognised templates are centred on the paper.
        if (dialog.GetDocumentLayoutSet() != 2 || dialog.m_PageInfoManager.GetLayoutType() != 0)
            return IDCANCEL;
        // The centring works on a created dialog, so the window is made without a modal run. If
        // that fails, the answer is IDCANCEL and the choice is unchanged.
        if (!dialog.Create(CDialogDocumentPageSetup::kIDD))
            return IDCANCEL;
        result = dialog.AutoCenterOnPage();
        dialog.DestroyWindow();
    }
    // Two closing codes accept the settings. The code itself is returned, so the caller can still
    // tell them apart.
    if (result == IDOK || result == CDialogDocumentPageSetup::kEndApply) {
        choice.templates = dialog.m_PageInfoManager;
        choice.allParts = dialog.m_bAllParts != 0;
    }
    return result;
}

int CScoreDialogs::RunFormatScoreDialog(bool bAuto, CFormatScoreValues& values) {
    CFormatScoreDlg dialog(nullptr);
    // The dialog class derives from the value struct; the cast limits the assignment to that part
    // and leaves the window state alone.
    static_cast<CFormatScoreValues&>(dialog) = values;
    // 0 is neither IDOK nor IDCANCEL. The automatic run returns it when the dialog cannot be
    // created, and the values then stay as they were.
    int result = 0;
    if (!bAuto) {
        result = dialog.DoModal();
    } else {
        // Made without a parent and never shown: only the scale is fitted.
        if (!dialog.Create(CFormatScoreDlg::kTemplateId, nullptr))
            return 0;
        dialog.AutoOptimalScale();
        // Must come before DestroyWindow: it reads the fitted scale from the controls into the
        // members, which are copied out below.
        dialog.UpdateData(true);
        dialog.DestroyWindow();
        result = IDOK;
    }
    values = dialog;
    return result;
}

int CScoreDialogs::RunScoreHeaderDialog(CScoreHeaderValues& values) {
    CFirstPageDlg dialog(nullptr);
    static_cast<CScoreHeaderValues&>(dialog) = values;
    const int result = dialog.DoModal();
    // Copies only the header values out of the dialog, after any closing button.
    values = dialog;
    return result;
}

int CScoreDialogs::RunAddEmptyPagesDialog(int& systems, int& measures) {
    return RunModalWith(DialogField(&CAddEmptyPagesDlg::m_nSystems, systems),
                        DialogField(&CAddEmptyPagesDlg::m_nMeasures, measures));
}

int CScoreDialogs::RunUnifyScoreDialog(int& dontLaunch, CPart::UnifyScoreOptions& options) {
    // The options pass through int copies because DialogField needs variables of exactly the type
    // of the dialog's members.
    int keys = options.keySignatures, times = options.timeSignatures, clefs = options.clefs;
    int spacing = options.spacing, keysBase = options.keysFromFirstMeasure, spacingBase = options.unused;
    // The names differ on the two sides: clefMode travels through m_bParseForChanges and unused
    // through m_nSpacingBase. The pairs must stay the same on the way in and on the way out.
    int parse = options.clefMode;
    const int result = RunModalWith(
        DialogField(&CUnifyScoreDlg::m_bDontLaunch, dontLaunch), DialogField(&CUnifyScoreDlg::m_bUnifyKeys, keys),
        DialogField(&CUnifyScoreDlg::m_bUnifyTimes, times), DialogField(&CUnifyScoreDlg::m_bUnifyClefs, clefs),
        DialogField(&CUnifyScoreDlg::m_bUnifySpacing, spacing), DialogField(&CUnifyScoreDlg::m_nKeysBase, keysBase),
        DialogField(&CUnifyScoreDlg::m_nSpacingBase, spacingBase),
        DialogField(&CUnifyScoreDlg::m_bParseForChanges, parse));
    // Copied back after Cancel as well, so the result decides whether the options may be used.
    options.keySignatures = keys;
    options.timeSignatures = times;
    options.clefs = clefs;
    options.spacing = spacing;
    options.keysFromFirstMeasure = keysBase;
    options.unused = spacingBase;
    options.clefMode = parse;
    return result;
}

CScoreDialogs& CScoreDialogs::Instance() {
    // Made at the first call and shared by all callers until the program ends.
    static CScoreDialogs dialogs;
    return dialogs;
}

// True says that the editor was run, not that the user changed something; false means there was no
// event. The caller's operator is passed on and is neither finished nor cancelled here.
bool CScoreDialogs::EditMidiEvent(CMidi* midi, CMidiTrackEvent* event, CScoreOperator* op) {
    if (!event)
        return false;
    CMidiView::EditEvent(midi, event, nullptr, op, false);
    return true;
}

bool CScoreDialogs::DeleteMidiEvent(CMidi* midi, CMidiTrackEvent* event, CScoreOperator* op) {
    if (!event)
        return false;
    CMidiView::DeleteEvent(midi, event, op);
    return true;
}

bool CScoreDialogs::EditProgramChangeAt(CMidi* midi, CMidiTrack* track, long time) {
    // Starts null and may be set by the search for the program change, which can also create one.
    CScoreOperator* op = nullptr;
    bool created = false;
    CMidiProgramChange* change = CMidiPianoRoll::GetProgramChangeForTime(midi, track, 0, op, time, &created);
    if (!change) {
        // If the search opened an operation but gave no program change, it is cancelled here so
        // that it does not stay open.
        if (op)
            op->CancelOperation();
        return false;
    }
    // The last argument is false for a program change just created and true for one that was there
    // already. The operator goes along to EditEvent; this function does not finish it.
    CMidiView::EditEvent(midi, change, nullptr, op, !created);
    return true;
}

} // namespace nv
