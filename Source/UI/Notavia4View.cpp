/*
 * Shows a score, or the page images beside it, in a scrolling pane and turns commands, mouse and
 * keys into work on that score. Two panes of this class can share a splitter; IsScorePane tells
 * them apart, and scrolling, zoom and keys are passed between them. The editing itself is done by
 * m_pContext, made in the first OnUpdate that finds a score, so handlers test it before use. The
 * tool in force lives in the shared CEMFPalettes. After an edit a handler typically lays the pages
 * out, invalidates, and calls UpdateAllViews, which renews status bar, rulers and scroll sizes
 * through OnUpdate.
 */
#include "Source/UI/Notavia4View.h"
#include "Source/UI/EMFFrame.h"

#include "Source/MIDI/Console/MidiConsole.h"
#include "Source/MIDI/MidiPlayRangeDialog.h"
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/CScrollView.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Mac/MacMFC/Controls/SplitterWnd.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/ColorRef.h"
#include "Source/Mac/MacMFC/Menu.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Qt2MfcEventFilter.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/WinApi/Input.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacMFC/WinApi/SystemServices.h"
#include "Source/Mac/MacOthers/System/MacCursor.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/AssociatedImage.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/Selection.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Clipboard.h"
#include "Source/UI/Dialogs/CheckedMessageBox.h"
#include "Source/UI/Dialogs/TaskDlg.h"
#include "Source/UI/DrumPatternBanner.h"
#include "Source/UI/EMFFrame.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/ScoreViewDocument.h"
#include "Source/UI/StatusBarMac.h"
#include "Source/UI/Strings/StringIds.h"
#include "Source/UI/Strings/StringTable.h"
#include "Source/UI/Themes/Theme.h"
#include "Source/UI/ZoomWnd.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace nv {

// Lets the framework create the view from its run-time class, which needs a constructor without
// arguments.
IMPLEMENT_DYNCREATE(CNotavia4View, CScrollZoomView)

namespace {

// Timer ids. The start-up timer ticks once a second until the window shows, the wait timer twice a
// second while an operation runs, and the minute timer goes to the base class without reaching the
// context.
constexpr unsigned kStartupTimer = 5;
// The console opens with the first score shown.
constexpr unsigned kSettingConsoleAtStart = 83;
constexpr unsigned kWaitTimer = 6;
constexpr unsigned kMinuteTimer = 1;
constexpr unsigned kHundredPercentCommand = 40279;
// The three colour bytes are equal, so the order of red and blue in a COLORREF makes no difference
// to this value.
constexpr COLORREF kDeskColour = 0xCCCCCC;
constexpr unsigned kPartText = 24694;
constexpr unsigned kPageText = 24695;
constexpr unsigned kWaitText = 63056;
// Pane numbers serve both the status bar and m_aStatus. The widths below are shifted by one, as
// pane 0 has none there: the position pane, 3, takes kPaneWidths[2], 100, and the zoom pane, 10,
// takes kPaneWidths[9], 35.
constexpr int kPanePart = 1;
constexpr int kPanePage = 2;
constexpr int kPanePosition = 3;
constexpr int kPaneSize = 4;
constexpr int kPaneZoom = 10;
// Minimum widths of panes 1 to 10 of a new status bar; pane 0, the message, keeps its own.
constexpr int kPaneWidths[CNotavia4View::kStatusPanes - 1] = {70, 70, 100, 200, 30, 30, 30, 30, 30, 35};
// What the application is told when a score view gains or loses activation.
constexpr int kScoreViewKind = 1;
constexpr int kNoViewKind = 0;
// Virtual-key codes as the key handlers get them in nChar; the same numbers are given to
// GetKeyState and to the context's ProcessKey.
constexpr int kKeyControl = 17;
constexpr unsigned kKeyDelete = 46;
constexpr int kKeyCapsLock = 20;
constexpr int kKeyEscape = 27;
constexpr int kArrowCursor = 32512;
// Palette commands the view's own commands stand for.
constexpr unsigned kLyricCommand = 16530;
constexpr unsigned kProgramChangePaletteCommand = 16576;
constexpr unsigned kDotPaletteCommand = 16432;
constexpr unsigned kTiePaletteCommand = 16415;
// Document setting: lyrics are not shown or printed (1).
constexpr unsigned kHideLyricsSetting = 8247;
// The hint on entering the hidden-symbols mode: its setting and texts.
constexpr unsigned kHiddenSymbolsHintSetting = 1061;
constexpr unsigned kAppTitleText = 0xE000;
constexpr unsigned kHiddenSymbolsHintText = 132;
constexpr unsigned kDoNotShowAgainText = 30;
// The score's pop-up menu and its title.
constexpr unsigned kScoreMenu = 22502;
constexpr unsigned kScoreMenuTitle = 24764;

// The user's unit of measure: 0 stands for inches and 1 for centimetres, as GetUnitSizeInNvdiu and
// StatusBarPosition read it. Without a settings object the answer is 0, so inches.
int AppUnit() {
    IPropertiesOwner* settings = CGProperties::getInstance();
    return settings ? settings->GetPropertyValue_int(kUnitSetting) : 0;
}

// A string-table text, with a fallback for a table that lacks the id.
CString LoadText(unsigned id, const char* fallback) {
    CString text;
    // An id that loads but holds no text counts as missing too. The part and page texts are used
    // as formats, so their fallbacks carry the same two %d places that the callers fill.
    if (!text.LoadString(id) || text.IsEmpty())
        text = fallback;
    return text;
}

// The desk around the pages is the theme's dark grey (the light theme's is the desk's own 0xCCCCCC), so that a
// dark theme does not leave the score on a light desk. A print, and a view without a theme, keep the fixed grey.
COLORREF ScoreDeskColour(const CDC* pDC) {
    const CTheme* pTheme = CTheme::Get();
    if (!pTheme || (pDC && pDC->IsPrinting()))
        return kDeskColour;
    return FromQColor(pTheme->GetPaletteColor(CTheme::Dark));
}

} // namespace

// The margins are the ruler bands: the page area starts that far in from the client's corner,
// which DrawPane adds and EditingPoint takes off again. The zoom is 0 until one is set, and
// OnInitialUpdate relies on that when it asks whether the other pane already has a zoom to copy.
CNotavia4View::CNotavia4View() {
    m_nLeftMargin = kRulerBand;
    m_nTopMargin = kRulerBand;
    m_dZoom = 0;
    m_wndHRuler.Initialize(this);
    m_wndVRuler.Initialize(this);
}

CNotavia4View::~CNotavia4View() {
    // The undo list reaches its document through the active score view: it must not outlive this view.
    if (auto* pMainFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        pMainFrame->ForgetScoreView(this);
    // Released by hand while the rulers and the other members still exist, since the context was
    // given a pointer to this view when it was made.
    m_pContext.reset();
}

// Ties command ids to this class's handlers in the shared action manager. A row names the id, the
// handler that runs it and, where there is one, the update handler that sets its enabled and
// checked state. Single ids go through RegisterViewCommands, runs of ids through
// RegisterViewRange, and the ids written as plain numbers through the table at the end.
void CNotavia4View::RegisterActions() {
    NVQtActionManager* pManager = NVQtActionManager::Get();
    using V = CNotavia4View;
    RegisterViewCommands({
        {kNextPageCommand, &V::OnNextPage, &V::OnUpdateNextPage},
        {kPrevPageCommand, &V::OnPrevPage, &V::OnUpdatePrevPage},
        {kScorePropertiesCommand, &V::OnScoreProperties},
        {kCancelCommand, &V::OnCancel},
    });
    // One pair of handlers serves the whole span of palette ids; the id passed along tells which
    // symbol was chosen.
    RegisterViewRange(CEMFPalettes::kFirstCommand, CEMFPalettes::kLastCommand, &V::OnRangeEMFPaletteCommands,
                      &V::OnUpdateRangeEMFPaletteCommands);
    RegisterViewCommands({
        {kInsertModeCommand, &V::OnEmfModeInsert, &V::OnUpdateEmfModeInsert},
        {kInsertModeCommand2, &V::OnEmfModeInsert, nullptr},
        {kDeleteModeCommand, &V::OnEmfModeDelete, &V::OnUpdateEmfModeDelete},
        {kSelectModeCommand, &V::OnEmfSelect, &V::OnUpdateEmfSelect},
        {kZoomModeCommand, &V::OnImgzoom, &V::OnUpdateImgzoom},
        {kNudgeModeCommand, &V::OnEmfEditShape, &V::OnUpdateEmfEditShape},
        {kArrowModeCommand, &V::OnEmfArrow, &V::OnUpdateEmfArrow},
        {kHandToolCommand, &V::OnEmfHand, &V::OnUpdateEmfHand},
        {kHiddenSymbolsCommand, &V::OnEmfModeHidden, &V::OnUpdateEmfModeHidden},
        {kAutoBeamsCommand, &V::OnEmfModeAutoBeams, &V::OnUpdateEmfModeAutoBeams},
        {kAutoSpacingCommand, &V::OnEmfModeAutoPunctuation, &V::OnUpdateEmfModeAutoPunctuation},
        {kProgramChangeCommand, &V::OnProgramChange, &V::OnUpdateProgramChange},
        {kQuickDotCommand, &V::OnQkDot, nullptr},
        {kQuickTieCommand, &V::OnQkTie, nullptr},
        {kQuickBeamCommand, &V::OnQkBeam, nullptr},
        {kQuickClusterCommand, &V::OnQkSingleCluster, nullptr},
        {kQuickDeleteCommand, &V::OnQkDelete, nullptr},
        {kEditClearCommand, &V::OnEditClear, nullptr},
        {kBeamNotesCommand, &V::OnBeamNotes, nullptr},
        {kFlipStemsCommand, &V::OnFlipStems, nullptr},
        {kUndoCommand, &V::OnEditUndo, &V::OnUpdateEditUndo},
        {kUndoListCommand, &V::OnEditUndoNarrow, &V::OnUpdateEditUndo},
        {kRedoCommand, &V::OnEditRedo, &V::OnUpdateEditRedo},
        {kRedoListCommand, &V::OnEditRedoNarrow, &V::OnUpdateEditRedo},
        {kSelectAllCommand, &V::OnEditSelectAll, nullptr},
        {kSplitVoicesCommand, &V::OnSplitVoices, nullptr},
        {kVerticalAlignmentCommand, &V::OnVerticalAlignment, nullptr},
        {kSwapStemsCommand, &V::OnSwapStems, nullptr},
        {kHalfBeamDirectionCommand, &V::OnHalfBeamDirection, nullptr},
        {kDeleteArticulationsCommand, &V::OnDeleteSelectedArticulations, nullptr},
        // Structure commands and layout over the selected measures.
        {kSystemInsertBelowCommand, &V::OnSystemInsertBelow, nullptr},
        {kSystemInsertAboveCommand, &V::OnSystemInsertAbove, nullptr},
        {kSystemRemoveCommand, &V::OnSystemRemove, nullptr},
        {kStaffRemoveCommand, &V::OnStaffRemove, &V::OnUpdateStaffRemove},
        {kStaffInsertAboveCommand, &V::OnStaffInsertAbove, &V::OnUpdateStaffInsertAbove},
        {kStaffInsertBelowCommand, &V::OnStaffInsertBelow, &V::OnUpdateStaffInsertBelow},
        {kPartDeleteCommand, &V::OnPartDelete, &V::OnUpdatePartDelete},
        {kPartInsertAboveCommand, &V::OnPartInsertAbove, nullptr},
        {kPartInsertBelowCommand, &V::OnPartInsertBelow, nullptr},
        {kOssiaInsertAboveCommand, &V::OnOssiaInsertAbove, nullptr},
        {kOssiaInsertBelowCommand, &V::OnOssiaInsertBelow, nullptr},
        {kOssiaRemoveCommand, &V::OnOssiaRemove, &V::OnUpdateOssiaRemove},
        {kApplyAutoBeamsCommand, &V::OnApplyAutoBeamsToSelectedMeasures, nullptr},
        {kApplyAutoSpaceCommand, &V::OnApplyAutoSpaceToSelectedMeasures, nullptr},
        {kEditCopyCommand, &V::OnEditCopy, nullptr},
        {kEditCutCommand, &V::OnEditCut, nullptr},
        {kEditPasteCommand, &V::OnEditPaste, nullptr},
        {kEditPasteReplaceCommand, &V::OnEditPasteReplace, nullptr},
    });
    // Format Score, the header, Zivad Erido and empty pages.
    RegisterWorkflowActions();
    RegisterLayoutDialogActions();
    RegisterViewCommands({
        {kTransposeCommand, &V::OnTranspose},
        // The guitar chord library.
        {kEditGuchLibraryCommand, &V::OnEditGuchLibrary},
        // Document Preferences.
        {kDocumentSettingsCommand, &V::OnDocumentSettings},
        // Go To (also the status bar's page pane).
        {kGotoCommand, &V::OnGoto},
        // Guitar chords.
        {kChordAlignCommand, &V::OnChordAlignToSelected, &V::OnUpdateChordAlignToSelected},
        // Page images beside the score: Associate Image Files and Image Information.
        {kAssociateImagesCommand, &V::OnImageAssociate},
        {kImageInfoCommand, &V::OnImageInfo, &V::OnUpdateImageInfo},
    });
    // The velocity and tempo lanes; printing to PDF and the audio export.
    RegisterLaneActions();
    RegisterPrintActions();
    // Display settings, voice colours, page arrangements and the zoom window.
    const struct {
        // The number in the first column and the one inside CreateCallback have to agree: a
        // handler shared by several rows, such as OnRangeZoomWnd for 285 to 288, learns from the
        // callback's id which command ran.
        unsigned id;
        NVQtAction::Command command;
        void (V::*update)(CCmdUI*);
    } display[] = {
        {32918, NVQtActionManager::CreateCallback(32918, &V::OnShowActiveStaff), &V::OnUpdateShowActiveStaff},
        {64310, NVQtActionManager::CreateCallback(64310, &V::OnShowMargins), &V::OnUpdateShowMargins},
        {32960, NVQtActionManager::CreateCallback(32960, &V::OnShowErrors), &V::OnUpdateShowErrors},
        {32770, NVQtActionManager::CreateCallback(32770, &V::OnPlayAsWritten), &V::OnUpdatePlayAsWritten},
        {63591, NVQtActionManager::CreateCallback(63591, &V::OnShowMeasureNumbers), &V::OnUpdateShowMeasureNumbers},
        {63592, NVQtActionManager::CreateCallback(63592, &V::OnShowChordNameAndFret), &V::OnUpdateShowChordNameAndFret},
        {63593, NVQtActionManager::CreateCallback(63593, &V::OnShowChordNameOnly), &V::OnUpdateShowChordNameOnly},
        {63595, NVQtActionManager::CreateCallback(63595, &V::OnShowChordNone), &V::OnUpdateShowChordNone},
        {63543, NVQtActionManager::CreateCallback(63543, &V::OnLyricShow), &V::OnUpdateLyricShow},
        {63544, NVQtActionManager::CreateCallback(63544, &V::OnLyricHide), &V::OnUpdateLyricHide},
        {115, NVQtActionManager::CreateCallback(115, &V::OnRangeVoiceColors), &V::OnUpdateRangeVoiceColors},
        {116, NVQtActionManager::CreateCallback(116, &V::OnRangeVoiceColors), &V::OnUpdateRangeVoiceColors},
        {117, NVQtActionManager::CreateCallback(117, &V::OnRangeVoiceColors), &V::OnUpdateRangeVoiceColors},
        {33189, NVQtActionManager::CreateCallback(33189, &V::OnVoiceMode), &V::OnUpdateVoiceMode},
        {32839, NVQtActionManager::CreateCallback(32839, &V::OnVoiceNum), &V::OnUpdateVoiceNum},
        {32892, NVQtActionManager::CreateCallback(32892, &V::OnDefaultVoices), &V::OnUpdateDefaultVoices},
        {33174, NVQtActionManager::CreateCallback(33174, &V::OnAutomaticDrumTrack), nullptr},
        {32933, NVQtActionManager::CreateCallback(32933, &V::OnColorVoice), nullptr},
        {64754, NVQtActionManager::CreateCallback(64754, &V::OnRangeSetVoice), nullptr},
        {64755, NVQtActionManager::CreateCallback(64755, &V::OnRangeSetVoice), nullptr},
        {64756, NVQtActionManager::CreateCallback(64756, &V::OnRangeSetVoice), nullptr},
        {64757, NVQtActionManager::CreateCallback(64757, &V::OnRangeSetVoice), nullptr},
        {64758, NVQtActionManager::CreateCallback(64758, &V::OnRangeSetVoice), nullptr},
        {902, NVQtActionManager::CreateCallback(902, &V::OnLongView), &V::OnUpdateLongView},
        {904, NVQtActionManager::CreateCallback(904, &V::OnHorizontalView), &V::OnUpdateHorizontalView},
        {905, NVQtActionManager::CreateCallback(905, &V::OnVerticalView), &V::OnUpdateVerticalView},
        {903, NVQtActionManager::CreateCallback(903, &V::OnFacingView), &V::OnUpdateFacingView},
        {285, NVQtActionManager::CreateCallback(285, &V::OnRangeZoomWnd), &V::OnUpdateRangeZoomWnd},
        {286, NVQtActionManager::CreateCallback(286, &V::OnRangeZoomWnd), &V::OnUpdateRangeZoomWnd},
        {287, NVQtActionManager::CreateCallback(287, &V::OnRangeZoomWnd), &V::OnUpdateRangeZoomWnd},
        {288, NVQtActionManager::CreateCallback(288, &V::OnRangeZoomWnd), &V::OnUpdateRangeZoomWnd},
        {64776, NVQtActionManager::CreateCallback(64776, &V::OnRangeChangeZoomWndView),
         &V::OnUpdateRangeChangeZoomWndView},
        {64777, NVQtActionManager::CreateCallback(64777, &V::OnRangeChangeZoomWndView),
         &V::OnUpdateRangeChangeZoomWndView},
    };
    for (const auto& row : display)
        pManager->RegisterAction<V>(row.id, row.command, row.update);
    RegisterViewRange(63580, 63585, &V::OnRangeShowVoiceName, &V::OnUpdateRangeShowVoiceName);
}

// The callback is made per row because it carries the id, so two rows that name the same handler
// still get callbacks of their own.
void CNotavia4View::RegisterViewCommands(std::initializer_list<CViewCommand> commands) {
    NVQtActionManager* pManager = NVQtActionManager::Get();
    for (const CViewCommand& row : commands)
        pManager->RegisterAction<CNotavia4View>(row.id, NVQtActionManager::CreateCallback(row.id, row.command),
                                                row.update);
}

// Both ends count, so 63580 to 63585 registers six commands. The command handler is given the id
// by its callback, while the update handler has to read it from pCmdUI->m_nID.
void CNotavia4View::RegisterViewRange(unsigned first, unsigned last, void (CNotavia4View::*command)(unsigned),
                                      void (CNotavia4View::*update)(CCmdUI*)) {
    NVQtActionManager* pManager = NVQtActionManager::Get();
    for (unsigned id = first; id <= last; ++id)
        pManager->RegisterAction<CNotavia4View>(id, NVQtActionManager::CreateCallback(id, command), update);
}

// Null when there is no document or it is of another kind; dynamic_cast accepts a null pointer, so
// a test of the result covers both cases.
IScoreViewDocument* CNotavia4View::ScoreDocument() const {
    return dynamic_cast<IScoreViewDocument*>(GetDocument());
}

CScore* CNotavia4View::GetScore() const {
    IScoreViewDocument* doc = ScoreDocument();
    return doc ? doc->GetScore() : nullptr;
}

// The operator is asked for afresh at each call instead of being kept in the view, so what comes
// back is the document's present one, or null.
CScoreOperator* CNotavia4View::GetScoreOperator() const {
    IScoreViewDocument* doc = ScoreDocument();
    return doc ? doc->GetScoreOperator() : nullptr;
}

// Looks for the second view at (0, 0), then below at (1, 0), then to the right at (0, 1). When
// there is no splitter or no second view it returns this view, not null. Code that passes a call
// on to the other pane must therefore compare with this first, or the view would call itself
// again.
CNotavia4View* CNotavia4View::GetOtherPane() const {
    auto* splitter = dynamic_cast<CSplitterWnd*>(GetParent());
    if (!splitter)
        return const_cast<CNotavia4View*>(this);
    auto* first = dynamic_cast<CNotavia4View*>(splitter->GetPane(0, 0));
    if (first && first != this)
        return first;
    CNotavia4View* second = dynamic_cast<CNotavia4View*>(splitter->GetPane(1, 0));
    if (!second)
        second = dynamic_cast<CNotavia4View*>(splitter->GetPane(0, 1));
    return second ? second : const_cast<CNotavia4View*>(this);
}

// Turns a point of the window into a place on the workspace: the scroll offset is added and the
// ruler band taken off. With bands of 20 and a scroll of (300, 100), a pointer at (50, 40) gives
// (330, 120). Over a band of an unscrolled view the result is negative.
CPoint CNotavia4View::EditingPoint(CPoint client) const {
    const CPoint scroll = GetScrollPosition();
    return CPoint(client.x + scroll.x - m_nLeftMargin, client.y + scroll.y - m_nTopMargin);
}

// Keeps editing gestures off the page images: a pane that is not the score pane takes the mouse
// only while the hand or the zoom tool is in force.
bool CNotavia4View::IsEditingInputAllowed() const {
    return IsScorePane() || (CEMFPalettes::GetInstance()->GetMode() & (CEMFPalettes::kHand | CEMFPalettes::kZoom));
}

// ---- Lifecycle

int CNotavia4View::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CScrView::OnCreate(lpCreateStruct) == -1)
        return -1;
    // This timer is not a single shot: it ticks each second until OnTimer finds the window visible
    // and no operation running, and stops it there.
    SetTimer(kStartupTimer, 1000);
    CreateStatusBar();
    AttachPrintShortcuts();
    return 0;
}

void CNotavia4View::CreateStatusBar() {
    CFrameWnd* frame = GetParentFrame();
    // Both panes of a frame share its one bar; the first pane made creates and sizes it.
    if (!frame || frame->GetStatusBarMac())
        return;
    CStatusBarMac* bar = frame->MacCreateStatusBar(kStatusPanes);
    if (!bar)
        return;
    for (int pane = 1; pane < kStatusPanes; ++pane)
        bar->SetPaneSize(pane, kPaneWidths[pane - 1]);
    bar->SetNamesPaletteTools(true);
}

CStatusBarMac* CNotavia4View::GetStatusBar() const {
    CFrameWnd* frame = GetParentFrame();
    return frame ? frame->GetStatusBarMac() : nullptr;
}

// Doubt counts as yes. With no active frame, with the main window itself active, or with no frame
// of its own, the view is taken to be in front; only a known, different active frame gives false.
bool CNotavia4View::IsInActiveFrame() const {
    auto* pMainFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    CFrameWnd* pActive = pMainFrame ? pMainFrame->GetActiveFrame() : nullptr;
    CFrameWnd* pOwn = GetParentFrame();
    return !pActive || pActive == pMainFrame || !pOwn || pOwn == pActive;
}

// Activation tells the application that a score view is in front, then the voice button, the views
// and the main window's active score view follow. Deactivation reports that no such view is left,
// but only from the front window. The bar's items are switched on or off with bActivate, and the
// base class runs last in both cases.
void CNotavia4View::OnActivateView(bool bActivate, CView* pActivateView, CView* pDeactiveView) {
    CNotavia4App* app = CNotavia4App::GetInstance();
    if (bActivate) {
        auto* splitter = dynamic_cast<CEMFSplitter*>(GetSplitter());
        const bool overlay = splitter && splitter->GetSplitMode() == CEMFSplitter::kSplitOverlay;
        if (app)
            app->ViewActivated(kScoreViewKind, overlay);
        SetVoiceButton();
        UpdateAllViews();
        if (auto* pMainFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
            pMainFrame->SetActiveScoreView(this);
    } else if (app && IsInActiveFrame()) {
        // A view of a window in the background (a tab that closes behind the current one) leaves the main window's
        // layout and mini console to the window in front.
        app->ViewActivated(kNoViewKind, false);
    }
    // The page-arrangement buttons act on the active score view only.
    if (CStatusBarMac* bar = GetStatusBar())
        bar->EnableItems(bActivate, bActivate, bActivate, bActivate, bActivate);
    CScrollZoomView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

// Shows the context's current voice on the main window's button. Either of the setting's two low
// bits means coloured voices: 1, 2 and 3 count, 0 and 4 do not. Before the first OnUpdate has made
// the context there is no voice to show, and nothing happens.
void CNotavia4View::SetVoiceButton() {
    constexpr unsigned kSettingVoiceColors = 160;
    CNotavia4App* app = CNotavia4App::GetInstance();
    auto* pMainFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (!m_pContext || !app || !pMainFrame)
        return;
    const bool coloured = (app->GetHiddenPropertyValue_dword(kSettingVoiceColors) & 0x3) != 0;
    pMainFrame->SetVoiceMode(m_pContext->GetCurrentVoice(), coloured);
}

// The start-up and wait timers normally stop themselves in OnTimer; a view closed before that
// stops them here, ahead of the base class's own clean-up.
void CNotavia4View::OnDestroy() {
    KillTimer(kStartupTimer);
    KillTimer(kWaitTimer);
    KillTimer(kMinuteTimer);
    CScrView::OnDestroy();
}

// Prepares a pane for its first showing: the zoom, then the arrangement of the page images, then a
// full OnUpdate that makes the context if there is none yet and takes the scroll sizes from the
// zoom. A pane opened beside one that already has a zoom copies it, so both show the same scale;
// otherwise the 100 percent command sets it.
void CNotavia4View::OnInitialUpdate() {
    if (IsScorePane() && m_pContext) {
        m_pContext->CheckLayout();
        ShowDrumBannerForPercussionPart();
    } else if (!IsScorePane())
        SetVisibleScrollBar(0, false);
    CView::OnInitialUpdate();
    CNotavia4View* other = GetOtherPane();
    if (other && other != this && other->GetZoom() > 0)
        Zoom(other->GetZoom(), nullptr, nullptr);
    else
        OnRangeZoom(kHundredPercentCommand);
    ArrangePageImagePane();
    OnUpdate(nullptr, kHintFull, nullptr);
    // The hand tool is chosen by posting its command, so it is switched on through the same
    // handler as when the user picks it.
    NVQtActionManager::Get()->PostAction(kHandToolCommand);
    // Once the window shows, and once per score window: the score pane tells.
    if (IsScorePane())
        NVQtPostTask([weak = m_weakFactory.GetWeakPtr()] {
            // The view may be gone before the posted task runs; the weak pointer then locks to
            // null and nothing is told.
            if (auto view = weak.lock())
                view->TellMissingPageImages();
        });
    SetTimer(kMinuteTimer, 60000);
}

// Leaves the frame alone when the score has no page images, when none of their associations is
// valid, and in the long view. Otherwise the user's arrangement is applied and the views are told
// to make their zoomed images again.
void CNotavia4View::ArrangePageImagePane() {
    // The frame starts with the score alone; a score whose pages have scans shows them as the user chose.
    constexpr unsigned kSettingImageArrangement = 8373;
    CScore* score = GetScore();
    auto* splitter = dynamic_cast<CEMFSplitter*>(GetSplitter());
    IPropertiesOwner* settings = CGProperties::getInstance();
    // One missing file does not hide the others: its pages show that their image was not found.
    if (!score || !splitter || !score->HasAssociatedImages() || !score->HasAnyValidAssociation() ||
        score->GetViewMode() == CScore::vmLong)
        return;
    // Without a settings object the arrangement is 0. A value outside 0 to 2 moves no pane, but
    // the image hint below is still sent.
    switch (settings ? settings->GetPropertyValue_int(kSettingImageArrangement) : 0) {
    case 0:
        splitter->ShowNormalizet2Views();
        break;
    case 1:
        splitter->ShowTiffOnly();
        break;
    case 2:
        splitter->CloseTopView();
        break;
    default:
        break;
    }
    if (CDocument* document = GetDocument())
        document->UpdateAllViews(nullptr, kHintImages, nullptr);
}

// The banner belongs to a current part with exactly one staff that is a percussion staff. A
// missing part, system manager or staff counts as no, and so does a part with two staffs even if
// one of them is percussion.
void CNotavia4View::ShowDrumBannerForPercussionPart() {
    CPart* part = m_pContext ? m_pContext->GetCurrentPart() : nullptr;
    CSystemManager* bars = part ? part->GetSystemManager() : nullptr;
    if (!bars || bars->GetNumOfStaffs() != 1 || !bars->GetStaffRef(0) || !bars->GetStaffRef(0)->IsPercussionStaff())
        return;
    if (auto* area = GetScrollArea())
        m_pDrumBanner = CDrumPatternBanner::ShowOn(area->viewport());
}

// Makes the context on the first update that finds a score, then acts on the hint: kHintImages
// rebuilds the zoomed images, kHintPlayHighlight moves the playing mark in the score pane, and
// kHintFull renews status texts, rulers, scroll sizes and commands. With another hint the method
// ends after the layout check.
void CNotavia4View::OnUpdate(CView*, long long lHint, CObject* pHint) {
    if (!m_pContext) {
        CScore* score = GetScore();
        if (!score)
            return;
        m_pContext = std::make_unique<CScoreContext>(score, GetScoreOperator(), this);
        m_pContext->SetZoom(m_dZoom);
    }
    // A counter that differs from the one the context last saw means the pages were laid out
    // since. The context must then bring itself into line with the new layout before it is used;
    // if it cannot, this update is given up.
    if (static_cast<unsigned>(GetScore()->GetLayoutCounter()) != m_pContext->GetSeenLayoutCounter() &&
        !m_pContext->Validate_Correct())
        return;
    if (lHint == kHintImages) {
        m_pContext->RecreateZoomedImages();
        Invalidate(true);
        return;
    }
    if (lHint == kHintPlayHighlight) {
        if (IsScorePane())
            ShowPlayHighlight(pHint);
        Invalidate(false);
        return;
    }
    if (lHint != kHintFull)
        return;
    CRect client;
    GetClientRect(&client);
    int w = 0;
    int h = 0;
    m_pContext->GetWorkspaceDimension(w, h);
    if (IsScorePane()) {
        // The context counts parts and pages from 0 and the status bar from 1, so index 0 of 3
        // parts is shown as 1 / 3.
        StatusBarPart(m_pContext->GetCurrentPartIndexInScore() + 1, m_pContext->GetNumberOfPartsInScore());
        StatusBarPage(m_pContext->GetCurrentPageIndexInPart() + 1, m_pContext->GetNumberOfPagesInPart());
        StatusBarSize(m_pContext->GetCurrentPageTemplateSizeDescription());
        // Rounded up, less the last bits of a percentage that went through the factor and back.
        StatusBarZoom(static_cast<int>(std::ceil(GetEffectiveZoom() - 1e-9)));
        UpdateRulers();
    }
    Invalidate(false);
    // A quarter of the window is added to each side's length, which leaves room to scroll past the
    // pages' end: a workspace of 2000 in a window 800 wide gives 2200. The second size follows the
    // zoom, 3600 at an m_dZoom of 100 and 1800 at 50, cut to a whole number.
    SetScrollSizes(CSize(w + client.Width() / 4, h + client.Height() / 4),
                   CSize(static_cast<int>(m_dZoom * 36), static_cast<int>(m_dZoom * 36)));
    NVQtActionManager::Get()->UpdateCommandUI();
}

void CNotavia4View::OnDraw(CDC* pDC) {
    if (!pDC || !m_pContext)
        return;
    // While the paint runs, drawing outside it (highlight, rubber band, note preview) goes to this paint.
    CDC* const previous = m_pDC;
    m_pDC = pDC;
    DrawPane(pDC);
    // The former value is put back, not null, so a paint that starts inside another one leaves the
    // outer paint's context in place.
    m_pDC = previous;
}

// Paints from back to front: the desk, the score or the page images, the rulers over them, and in
// the score pane the note preview, the highlight and the selection on top. The rectangle visible
// is the client area moved by the scroll position, so it names the part of the workspace that
// shows.
void CNotavia4View::DrawPane(CDC* pDC) {
    CRect visible;
    GetClientRect(&visible);
    visible.OffsetRect(GetScrollPosition());
    // The origin has not been moved yet, so (0, 0) is still the window's corner. After
    // SetViewportOrg the same call would fill a shifted area.
    pDC->FillSolidRect(0, 0, visible.Width(), visible.Height(), ScoreDeskColour(pDC));
    IScoreViewDocument* doc = ScoreDocument();
    if (doc && doc->IsDuringOperation()) {
        pDC->TextOut(0, 0, LoadText(kWaitText, "Please Wait..."));
        // While an operation is changing the score, its content is not drawn and the wait text
        // stands in for it. The timer is what brings the picture back: OnTimer invalidates the
        // panes once the operation is over.
        SetTimer(kWaitTimer, 500);
        return;
    }
    // On the screen the pages start after the ruler bands; a print leaves that offset out and
    // starts at the corner.
    if (pDC->IsPrinting())
        pDC->SetViewportOrg(-visible.left, -visible.top);
    else
        pDC->SetViewportOrg(m_nLeftMargin - visible.left, m_nTopMargin - visible.top);
    if (IsScorePane())
        m_pContext->DrawScore(pDC, visible);
    else
        m_pContext->DrawImages(pDC, visible);
    DrawRulers(pDC);
    // A request for one paint only: the flag is cleared as soon as it is read, so the next paint
    // draws the overlays again.
    if (m_bSkipNextOverlay) {
        m_bSkipNextOverlay = false;
        return;
    }
    if (!IsScorePane())
        return;
    // The last preview was painted over: the paint draws it again at the pointer.
    m_pContext->GetShadowNote().SetEraseSkip(1);
    // A pointer that has left the view shows no preview (a negative point hides it).
    m_pContext->EraseAndDrawShadowNote(m_bPointerInside ? EditingPoint(m_ptLastMouse) : CPoint(-1, -1));
    m_pContext->HilightCurrent();
    m_pContext->CheckLayout();
    m_pContext->ActivateSelectionRect(true);
    m_pContext->DrawSelectionRectangle();
    m_pContext->UpdateSelectionFromChunks();
}

void CNotavia4View::ShowConsole(bool show) {
    auto* doc = dynamic_cast<CNotavia4Doc*>(GetDocument());
    if (!AfxGetMainWnd() || !doc)
        return;
    if (!show) {
        doc->ShowMidiConsole(false);
        doc->ShowMidiConsole(true);
        return;
    }
    doc->ShowMidiConsole(true);
    CMidiConsole* console = CMidiConsole::m_pInstance;
    QWidget* window = console ? console->GetSafeHwnd() : nullptr;
    if (!window)
        return;
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect desktop = screen->availableGeometry();
    // QRect::right() is the left edge plus the width less 1, hence the 1 added. On a desktop from
    // 0 that is 1440 wide, right() is 1439 and a frame 400 wide is moved to 1040, flush with the
    // right edge.
    window->move(desktop.right() + 1 - window->frameGeometry().width(), desktop.top());
    window->raise();
}

// Handles the start-up and wait timers itself. Another id goes to the context, unless it is the
// minute timer, and then to the base class.
void CNotavia4View::OnTimer(std::uintptr_t nIDEvent) {
    if (nIDEvent == kStartupTimer) {
        // A task window still shown once a score is on screen has served its purpose.
        CTaskDlg::CloseTaskDlg();
        IScoreViewDocument* doc = ScoreDocument();
        QWidget* widget = GetSafeHwnd();
        // Until the window is visible and no operation runs, the timer is left going and the test
        // is made again at the next tick. It is killed before the work below, so that work is not
        // started a second time by a tick that arrives while it is still busy.
        if (widget && widget->isVisible() && !(doc && doc->IsDuringOperation())) {
            KillTimer(kStartupTimer);
            if (IsScorePane())
                RetrievedSave();
            const IPropertiesOwner* settings = CGProperties::getInstance();
            if (IsScorePane() && settings && settings->GetPropertyValue_bool(kSettingConsoleAtStart))
                ShowConsole(true);
        }
        return;
    }
    if (nIDEvent == kWaitTimer) {
        IScoreViewDocument* doc = ScoreDocument();
        // Polls until the operation has ended, then has both panes painted anew in place of the
        // wait text.
        if (!(doc && doc->IsDuringOperation())) {
            KillTimer(kWaitTimer);
            Invalidate(true);
            if (CNotavia4View* other = GetOtherPane(); other != this)
                other->Invalidate(true);
        }
        return;
    }
    if (m_pContext && nIDEvent != kMinuteTimer)
        m_pContext->Timer(static_cast<unsigned>(nIDEvent));
    CWnd::OnTimer(nIDEvent);
}

// ---- Drawing services

CDC* CNotavia4View::GetDrawingContext() {
    // For drawing outside a paint. The caller has to give the result back through
    // ReleaseDrawingContext, and must expect null when the window gives no context.
    CDC* dc = GetDC();
    if (!dc)
        return nullptr;
    OnPrepareDC(dc, nullptr);
    CRect client;
    GetClientRect(&client);
    // The clip keeps such drawing out of the ruler bands and past no edge of the window. With a
    // scroll of 300, a client 800 wide and a band of 20, it runs from 300 to 1080.
    const CPoint scroll = GetScrollPosition();
    // In drawing coordinates: the client area without the ruler bands.
    dc->IntersectClipRect(scroll.x, scroll.y, scroll.x + client.Width() - m_nLeftMargin,
                          scroll.y + client.Height() - m_nTopMargin);
    return dc;
}

void CNotavia4View::ReleaseDrawingContext(CDC* dc) {
    ReleaseDC(dc);
}

// With null as the sender no view is left out, so this view's own OnUpdate runs as well as the
// other pane's. Handlers call it after their change is done, because that OnUpdate reads page
// numbers and sizes from the context.
void CNotavia4View::UpdateAllViews() {
    if (CDocument* doc = GetDocument())
        doc->UpdateAllViews(nullptr, kHintFull, nullptr);
}

void CNotavia4View::RedrawCursor(bool flag) {
    const bool controllers = m_pContext && m_pContext->IsGrCtVisible();
    // Without a context controllers is false, and the && then stops before the second use of
    // m_pContext.
    CEMFPalettes::GetInstance()->RedrawCursor(controllers, controllers && m_pContext->ShouldShowGrCtCursor(), flag);
    OnSetCursor(this, 1, 0);
    // Every change of tool comes here: the status bar's box follows it.
    if (CStatusBarMac* bar = GetStatusBar())
        bar->ShowToolInForce(false);
}

void CNotavia4View::CursorRefresh() {
    RedrawCursor(false);
}

void CNotavia4View::InvalidateView() {
    UpdateRulers();
    Invalidate(true);
    if (CNotavia4View* other = GetOtherPane(); other != this)
        other->Invalidate(true);
}

// The length of one unit at the present zoom. The factors keep the true ratio of inch to
// centimetre, 9144 / 3600 = 2.54. At an m_dZoom of 50 a centimetre comes to 1800 and an inch to
// 4572. A unit setting other than 0 and 1 gives 1.
double CNotavia4View::GetUnitSizeInNvdiu() const {
    const int unit = AppUnit();
    if (unit == 1)
        return 3600 * m_dZoom / 100;
    if (unit == 0)
        return 9144 * m_dZoom / 100;
    return 1;
}

// ---- Zoom

CSize CNotavia4View::GetCurrentPageDimension() {
    // Before the context exists the page counts as empty, and its origin below as (0, 0), so the
    // zoom code can ask at that stage too.
    return m_pContext ? m_pContext->GetCurrentPageDimension() : CSize(0, 0);
}

CPoint CNotavia4View::GetCurrentPageOrigin(bool zoomed) {
    return m_pContext ? m_pContext->GetCurrentPageOrigin(zoomed) : CPoint(0, 0);
}

// The base class settles m_dZoom first, and the context is given that value instead of the
// argument, so view and context agree on one zoom. The position text is dropped because the
// pointer now stands over another place of the page.
void CNotavia4View::Zoom(double zoom, CView* pView, POINT* pPoint) {
    CScrollZoomView::Zoom(zoom, pView, pPoint);
    ForgetPointerPosition();
    if (m_pContext)
        m_pContext->SetZoom(m_dZoom);
    UpdateAllViews();
    Invalidate(true);
}

// The other pane is called with bBoth false. That ends the exchange after one step; with true the
// two panes would call each other without end. ZoomedScroll keeps the same rule.
void CNotavia4View::ZoomScroll(double zoom, CPoint ptLogical, int nMode, bool bBoth) {
    CScrollZoomView::ZoomScroll(zoom, ptLogical, nMode, bBoth);
    if (CNotavia4View* other = GetOtherPane(); bBoth && other != this)
        other->ZoomScroll(zoom, ptLogical, nMode, false);
}

void CNotavia4View::ZoomedScroll(CPoint ptPixels, int nMode, bool bBoth) {
    CScrollZoomView::ZoomedScroll(ptPixels, nMode, bBoth);
    if (CNotavia4View* other = GetOtherPane(); bBoth && other != this)
        other->ZoomedScroll(ptPixels, nMode, false);
}

// ---- Status texts

void CNotavia4View::SetStatusText(int pane, const CString& text) {
    if (pane < 0 || pane >= kStatusPanes)
        return;
    // The text is kept here as well as sent to the bar. GetStatusText can then answer when there
    // is no bar, and it gives this view's own text although both panes write to the one bar.
    m_aStatus[static_cast<std::size_t>(pane)] = text;
    if (CStatusBarMac* bar = GetStatusBar())
        bar->SetPaneText(pane, text, true);
}

CString CNotavia4View::GetStatusText(int pane) const {
    if (pane < 0 || pane >= kStatusPanes)
        return CString();
    return m_aStatus[static_cast<std::size_t>(pane)];
}

void CNotavia4View::StatusBarPart(int i, int n) {
    CString text;
    text.Format(LoadText(kPartText, " Part %d / %d"), i, n);
    SetStatusText(kPanePart, text);
}

void CNotavia4View::StatusBarPage(int i, int n) {
    CString text;
    text.Format(LoadText(kPageText, " Page %d / %d"), i, n);
    SetStatusText(kPanePage, text);
}

void CNotavia4View::StatusBarPosition(const CPointEx& point) {
    const CPoint origin = GetCurrentPageOrigin(false);
    // Measured from the origin of the current page without the zoom, in units of 3600 to a
    // centimetre and 9144 to an inch: a point 7200 to the right reads 2.0 cm. The sign is dropped,
    // so a point 7200 to the left reads the same.
    const double x = std::abs(point.m_pt100.x - origin.x);
    const double y = std::abs(point.m_pt100.y - origin.y);
    CString text;
    // With a unit other than 0 and 1 the text stays empty, which blanks the pane.
    const int unit = AppUnit();
    if (unit == 1)
        text.Format(" %.1lf,%.1lf cm", x / 3600, y / 3600);
    else if (unit == 0)
        text.Format(" %.2lf,%.2lf inches", x / 9144, y / 9144);
    SetStatusText(kPanePosition, text);
}

void CNotavia4View::ClearStatusBarPosition() {
    SetStatusText(kPanePosition, CString());
}

void CNotavia4View::ForgetPointerPosition() {
    // The score pane keeps the pane's text; the pointer's next move shows where it is then.
    CNotavia4View* score = IsScorePane() ? this : GetOtherPane();
    // GetOtherPane may have returned this same image pane, so the kind is tested again before the
    // text is cleared.
    if (score && score->IsScorePane())
        score->ClearStatusBarPosition();
}

void CNotavia4View::StatusBarSize(const CString& text) {
    CString shown;
    // Format's %s takes a plain character pointer, hence the cast; a class object must not be
    // passed through the variable arguments.
    shown.Format(" %s", static_cast<const char*>(text));
    SetStatusText(kPaneSize, shown);
}

void CNotavia4View::StatusBarZoom(int percent) {
    CString text;
    // The width of 3 pads 50 to the length of 100, and %% prints a single percent sign.
    text.Format("%3d%%", percent);
    SetStatusText(kPaneZoom, text);
}

// ---- Mouse

void CNotavia4View::OnMouseMove(unsigned nFlags, CPoint point) {
    // While a ruler's marker is dragged, the pointer moves only that marker.
    if (m_wndVRuler.IsDragging() || m_wndHRuler.IsDragging()) {
        if (m_wndVRuler.IsDragging())
            m_wndVRuler.MouseMove(point.y);
        else
            m_wndHRuler.MouseMove(point.x);
        Invalidate(true);
        CScrView::OnMouseMove(nFlags, point);
        return;
    }
    const bool buttons = (nFlags & (MK_LBUTTON | MK_RBUTTON)) != 0;
    if ((CEMFPalettes::GetInstance()->GetMode() & CEMFPalettes::kHand) && (nFlags & MK_LBUTTON)) {
        if (point != m_ptLastClick) {
            const CPoint d(point.x - m_ptLastClick.x, point.y - m_ptLastClick.y);
            // m_ptLastClick follows the pointer during the drag, so the next move is measured from
            // here and not from where the button went down.
            m_ptLastClick = point;
            // The page moves with the hand, so the scroll position goes the opposite way: from
            // 300, a pointer moved 30 to the right gives 270. The scroll bar counts in steps of
            // the divisor, so with a divisor of 10 it is sent 27. A place before the start is held
            // at 0, which also keeps the cast to unsigned from turning it into a huge number.
            const CPoint scroll = GetScrollPosition();
            OnHScroll(SB_THUMBTRACK, static_cast<unsigned>(std::max(0, (scroll.x - d.x) / m_nDivisorH)),
                      GetScrollBarCtrl(0));
            OnVScroll(SB_THUMBTRACK, static_cast<unsigned>(std::max(0, (scroll.y - d.y) / m_nDivisorV)),
                      GetScrollBarCtrl(1));
            RedrawCursor(true);
            Invalidate(true);
        }
    } else if ((buttons || (point.x > m_nLeftMargin && point.y > m_nTopMargin)) && IsEditingInputAllowed()) {
        // A gesture with a button down goes on over the ruler bands as well; without a button, a
        // pointer over a band is not passed on. The views are updated only when the context
        // answers that the move changed something.
        if (m_pContext && m_pContext->MouseMove(EditingPoint(point), nFlags))
            UpdateAllViews();
        SetupZoomWnd(EditingPoint(point));
    }
    // DrawPane draws the note preview at the pointer while this is set, and hides it once
    // OnMouseLeave has cleared it.
    m_bPointerInside = true;
    CScrView::OnMouseMove(nFlags, point);
    Update();
}

// Opens a gesture that OnLButtonUp closes: SetCapture is matched there by ReleaseCapture and
// BeginScoreModify by FinishScoreModify. The capture makes the release arrive here even when the
// pointer has left the window.
void CNotavia4View::OnLButtonDown(unsigned nFlags, CPoint point) {
    SetCapture();
    BeginScoreModify();
    // The top band is tested first: its corner belongs to the horizontal ruler.
    if (point.y < m_nTopMargin)
        m_wndHRuler.OnLMouseButton(point.x, point.y);
    else if (point.x < m_nLeftMargin)
        m_wndVRuler.OnLMouseButton(point.x, point.y);
    else {
        // Kept in window coordinates. The hand tool measures its drag from this point, and the
        // ossia commands later turn it into a place on the workspace.
        m_ptLastClick = point;
        if (IsEditingInputAllowed() && m_pContext) {
            m_pContext->ActivateSelectionRect(false);
            if (m_pContext->LButtonClick(EditingPoint(point), nFlags)) {
                Invalidate(true);
                UpdateAllViews();
            }
        }
        RedrawCursor(true);
    }
    CWnd::OnLButtonDown(nFlags, point);
    Update();
}

void CNotavia4View::OnLButtonUp(unsigned nFlags, CPoint point) {
    ReleaseCapture();
    if (m_wndHRuler.IsDragging() || m_wndVRuler.IsDragging()) {
        CNVRuler& ruler = m_wndHRuler.IsDragging() ? m_wndHRuler : m_wndVRuler;
        // Cleared before the release, so a mark left by an earlier drag is not taken for a change
        // that this one reported.
        m_bRulerChanged = false;
        ruler.OnLButtonUp();
        // A reported change has laid the part out with it: the release lays it out once, not twice.
        if (m_pContext && !m_bRulerChanged)
            m_pContext->RearrangePages();
    } else {
        RedrawCursor(false);
        if (IsEditingInputAllowed() && m_pContext)
            m_pContext->LButtonUp(EditingPoint(point));
    }
    FinishScoreModify(true);
    // The gesture may have changed the document (an edit, its undo state): the commands of every target are
    // refreshed, not only this view's.
    NVQtActionManager::Get()->InvalidateCommandUI();
    CWnd::OnLButtonUp(nFlags, point);
}

void CNotavia4View::OnLButtonDblClk(unsigned nFlags, CPoint point) {
    // The second press of a double click arrives as this message in place of a button-down. It is
    // run as a press, or quick clicks with a tool would be lost; the right button does the same.
    OnLButtonDown(nFlags, point);
    CWnd::OnLButtonDblClk(nFlags, point);
}

void CNotavia4View::OnRButtonDown(unsigned nFlags, CPoint point) {
    BeginScoreModify();
    // The properties arrow, and the insert and delete tools while no palette command is chosen, give the score's
    // menu instead of a gesture.
    const CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    const unsigned long long mode = palettes->GetMode();
    const bool noCommand = palettes->GetActiveCommand() == 0;
    if ((mode & CEMFPalettes::kArrow) || (noCommand && (mode & (CEMFPalettes::kInsert | CEMFPalettes::kDelete)))) {
        // This path returns before SetCapture, so the menu gets the mouse. The point is kept for
        // commands, such as the ossia ones, that work from the place last clicked.
        m_ptLastClick = point;
        ShowScoreProperties(point);
        return;
    }
    SetCapture();
    if (IsEditingInputAllowed() && m_pContext)
        m_pContext->RButtonClick(EditingPoint(point), nFlags);
    Invalidate(true);
    CWnd::OnRButtonDown(nFlags, point);
}

void CNotavia4View::OnRButtonUp(unsigned nFlags, CPoint point) {
    ReleaseCapture();
    if (IsEditingInputAllowed() && m_pContext)
        m_pContext->RButtonUp(EditingPoint(point));
    UpdateAllViews();
    FinishScoreModify(true);
    NVQtActionManager::Get()->InvalidateCommandUI();
    CWnd::OnRButtonUp(nFlags, point);
}

void CNotavia4View::OnRButtonDblClk(unsigned nFlags, CPoint point) {
    OnRButtonDown(nFlags, point);
    CWnd::OnRButtonDblClk(nFlags, point);
}

bool CNotavia4View::OnMouseWheel(unsigned nFlags, short zDelta, CPoint pt) {
    // Stops the echo between the panes. This pane hands the same event to the other one below,
    // which in turn hands it back; the set guard makes that call return at once, and each pane
    // scrolls once.
    if (m_bScrollGuard)
        return false;
    m_bScrollGuard = true;
    Invalidate(true);
    const bool result = CScrView::OnMouseWheel(nFlags, zDelta, pt);
    ForgetPointerPosition();
    if (m_pContext && GetScrollArea()) {
        // The wheel reports the pointer on the screen.
        const QPoint client = GetScrollArea()->viewport()->mapFromGlobal(QPoint(pt.x, pt.y));
        // The scrolled content is painted anew, so there is no old preview left to erase at its
        // former place. Erasing is skipped and the preview is drawn at the place now under the
        // pointer.
        m_pContext->GetShadowNote().SetEraseSkip(1);
        m_pContext->EraseAndDrawShadowNote(EditingPoint(CPoint(client.x(), client.y())));
    }
    FollowShownPage();
    if (CNotavia4View* other = GetOtherPane(); other != this)
        other->OnMouseWheel(nFlags, zDelta, pt);
    m_bScrollGuard = false;
    return result;
}

void CNotavia4View::OnMouseLeave() {
    IScoreViewDocument* doc = ScoreDocument();
    // While an operation runs the context is left alone, and m_bPointerInside keeps its value.
    if (doc && doc->IsDuringOperation())
        return;
    m_bPointerInside = false;
    if (m_pContext)
        m_pContext->MouseLeave();
    Invalidate(true);
    CWnd::OnMouseLeave();
}

bool CNotavia4View::OnSetCursor(CWnd*, unsigned, unsigned) {
    // Over the ruler bands the arrow; over the page the palette's tool cursor.
    CCursor* cursor = nullptr;
    // Judged by the last pointer position the view knows, since the message itself carries no
    // point. The parameters have no names because nothing reads them, which lets RedrawCursor call
    // this method directly.
    if (m_ptLastMouse.x < m_nLeftMargin || m_ptLastMouse.y < m_nTopMargin)
        cursor =
            static_cast<CCursor*>(LoadCursorA(nullptr, reinterpret_cast<const char*>(std::uintptr_t{kArrowCursor})));
    else
        cursor = CEMFPalettes::GetInstance()->GetCurrentCursor();
    // With no cursor to set, the one showing stays; the message still counts as handled.
    if (cursor)
        CScrView::SetCursor(cursor);
    return true;
}

// ---- Scroll bars: the panes scroll together vertically

void CNotavia4View::ScrollBoth(bool bVertical, unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) {
    // Set on this pane while both scroll. The other pane's OnVScroll runs its own ScrollBoth,
    // which calls back here, and that call finds the guard and returns. Without it a vertical
    // scroll would not end. The guard has to be cleared on the way out, or the pane would refuse
    // later vertical scrolls and wheel turns.
    if (m_bScrollGuard)
        return;
    m_bScrollGuard = true;
    if (CNotavia4View* other = GetOtherPane(); other != this) {
        if (bVertical)
            other->OnVScroll(nSBCode, nPos, pScrollBar);
        else
            other->OnHScroll(nSBCode, nPos, pScrollBar);
    }
    if (bVertical)
        CScrView::OnVScroll(nSBCode, nPos, pScrollBar);
    else
        CScrView::OnHScroll(nSBCode, nPos, pScrollBar);
    FollowShownPage();
    m_bScrollGuard = false;
}

// Tells the context which rectangle of the workspace now shows, the client area less the ruler
// bands and moved by the scroll position, so that it can let the current page follow. The views
// are updated only when it reports a change, which spares a full update for a small scroll within
// a page.
void CNotavia4View::FollowShownPage() {
    if (!m_pContext)
        return;
    CRect shown;
    GetClientRect(&shown);
    shown.right -= m_nLeftMargin;
    shown.bottom -= m_nTopMargin;
    shown.OffsetRect(GetScrollPosition());
    if (m_pContext->FollowShownPage(shown))
        UpdateAllViews();
}

// Scrolls across to the first page's left edge or the last page's right edge. For the last page
// the target is its right edge less the width shown, but not left of the page itself: a page from
// 1000 to 1600 gives 1200 in a width of 400, and 1000 in a width of 900.
void CNotavia4View::ScrollToEndPage(bool first) {
    if (!m_pContext || !m_pContext->CheckLayout())
        return;
    const CScoreDC& dc = m_pContext->GetDC();
    const int pages = dc.GetPageCount();
    const int divisor = GetDivisor(0);
    // The position is divided by the divisor below, so 0 must be turned away, and without pages
    // there is no rectangle to ask for.
    if (pages <= 0 || divisor <= 0)
        return;
    // Scrolled down only, a zoomed view kept the place across the page it had before: at the first page's top
    // that hid the start of its first line, at the last page's foot the end of its last one.
    const CRect page = dc.GetPageWithoutShadowRect(first ? 0 : pages - 1);
    CRect client;
    GetClientRect(&client);
    const int width = std::max(0, client.Width() - m_nLeftMargin);
    const int x = first ? page.left : std::max(page.left, page.right - width);
    OnHScroll(SB_THUMBTRACK, static_cast<unsigned>(std::max(0, x) / divisor), GetScrollBarCtrl(0));
}

// Scrolls this pane alone: unlike OnVScroll it does not go through ScrollBoth, so the panes may
// stand at different places across.
void CNotavia4View::OnHScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) {
    CScrView::OnHScroll(nSBCode, nPos, pScrollBar);
    FollowShownPage();
    ForgetPointerPosition();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE);
}

void CNotavia4View::OnVScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) {
    // The other pane's half of a shared scroll calls back here: this pane scrolls in its own shared run.
    if (m_bScrollGuard)
        return;
    ScrollBoth(true, nSBCode, nPos, pScrollBar);
    ForgetPointerPosition();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE);
}

// ---- Keyboard

void CNotavia4View::OnKeyDown(unsigned nChar, unsigned nRepCnt, unsigned nFlags) {
    // Keys typed in the image pane go to the score pane. With no other pane they are dropped.
    if (!IsScorePane()) {
        if (CNotavia4View* other = GetOtherPane(); other != this)
            other->OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    // The context is asked first, and a key it takes goes no further. Escape, Delete and the
    // arrows reach the code below only when the context has declined them.
    if (m_pContext && m_pContext->ProcessKey(nChar, nFlags)) {
        Invalidate(true);
        return;
    }
    if (nChar == static_cast<unsigned>(kKeyEscape)) {
        OnCancel();
        return;
    }
    if (m_pContext && m_pContext->GetSelectionRect()) {
        // Control arrives as a key press of its own, ahead of the arrow that moves the selected
        // notes, so it is told apart here from the keys that pass true.
        m_pContext->CancelSelectionRect(nChar != static_cast<unsigned>(kKeyControl));
        Invalidate(true);
    }
    switch (nChar) {
    case kKeyCapsLock:
        UpdateAllViews();
        break;
    // The numbers 33 to 40 are virtual-key codes: Page Up, Page Down, End, Home, Left, Up, Right
    // and Down, in that order.
    case 33:
        OnPrevPage();
        break;
    case 34:
        OnNextPage();
        break;
    case 35:
    case 36: {
        // Home and End go to the score's first and last page: along the views that lay the pages side by side
        // (where the page's foot is on the same page), down the others.
        const unsigned code = nChar == 36 ? SB_TOP : SB_BOTTOM;
        const CScore* score = GetScore();
        if (score && (score->GetViewMode() == CScore::vmHorizontal || score->GetViewMode() == CScore::vmLong))
            OnHScroll(code, 0, GetScrollBarCtrl(0));
        OnVScroll(code, 0, GetScrollBarCtrl(1));
        ScrollToEndPage(nChar == 36);
        break;
    }
    case 37:
    case 39: {
        // A true result means the key was used to jump in the playback, and the view is then not
        // scrolled as well.
        if (JumpWhilePlaying(nChar == 37 ? -1 : 1))
            break;
        // Deferred, so that a key held down does not outrun the painting; a view closed meanwhile is skipped.
        const unsigned code = nChar == 37 ? SB_LINEUP : SB_LINEDOWN;
        NVQtPostTask([weak = m_weakFactory.GetWeakPtr(), code] {
            if (auto view = weak.lock())
                view->OnHScroll(code, 0, view->GetScrollBarCtrl(0));
        });
        break;
    }
    case 38:
    case 40: {
        // GetKeyState gives a negative number while the key is held, because the top bit of its
        // short result is set. Up then raises the selection by 1 and Down lowers it by 1.
        const bool up = nChar == 38;
        // With Control held the arrows move the selected notes a staff step; otherwise they scroll a line.
        if (GetKeyState(kKeyControl) < 0 && m_pContext) {
            m_pContext->MassPitchChange(up ? 1 : -1, 0);
            Invalidate(true);
            UpdateAllViews();
        } else {
            OnVScroll(up ? SB_LINEUP : SB_LINEDOWN, 0, GetScrollBarCtrl(1));
        }
        break;
    }
    case kKeyDelete:
        // The key a user presses to take the selection away: the same as Edit > Delete.
        OnEditClear();
        break;
    default:
        break;
    }
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CNotavia4View::OnKeyUp(unsigned nChar, unsigned nRepCnt, unsigned nFlags) {
    if (!IsScorePane()) {
        if (CNotavia4View* other = GetOtherPane(); other != this)
            other->OnKeyUp(nChar, nRepCnt, nFlags);
        return;
    }
    // Code 16 is Shift. Letting it go ends the staff lock and brings back the palette state stored
    // earlier; without the lock the key's release changes nothing here.
    if (nChar == 16 && (CEMFPalettes::GetInstance()->GetMode() & CEMFPalettes::kStaffLock)) {
        CEMFPalettes::GetInstance()->RestoreState();
        RedrawCursor(false);
        UpdateAllViews();
    }
    CWnd::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CNotavia4View::OnChar(unsigned nChar, unsigned, unsigned nFlags) {
    if (m_pContext && m_pContext->ProcessChar(nChar, nFlags))
        Invalidate(true);
}

void CNotavia4View::ShowScoreProperties(const CPoint& point) {
    // Destroying a menu deletes it once its event is over, so it lives on the heap.
    auto* menu = new CMenu;
    if (!menu->LoadMenu(kScoreMenu)) {
        delete menu;
        return;
    }
    menu->SetContextMenuTitle(LoadText(kScoreMenuTitle, "Score Properties"));
    // The menu wants screen coordinates, so the point goes through the viewport; without a
    // viewport it is used as it came.
    CPoint screen = point;
    if (QWidget* viewport = GetScrollArea() ? GetScrollArea()->viewport() : nullptr) {
        const QPoint global = viewport->mapToGlobal(QPoint(point.x, point.y));
        screen = CPoint(global.x(), global.y());
    }
    menu->TrackPopupMenu(0, screen.x, screen.y, this, nullptr);
    menu->DestroyMenu();
}

void CNotavia4View::OnScoreProperties() {
    QWidget* viewport = GetScrollArea() ? GetScrollArea()->viewport() : nullptr;
    if (!viewport)
        return;
    const QPoint cursor = viewport->mapFromGlobal(QCursor::pos());
    CRect client;
    GetClientRect(&client);
    // A pointer outside the view opens the menu at the nearest point inside it.
    const int x = std::clamp(cursor.x(), 0, std::max(0, client.Width() - 1));
    // The upper limit is the last pixel, the size less 1. It is kept at 0 or more because
    // std::clamp needs its limits in order: an empty client gives the range 0 to 0 and not 0 to
    // -1.
    const int y = std::clamp(cursor.y(), 0, std::max(0, client.Height() - 1));
    ShowScoreProperties(CPoint(x, y));
}

void CNotavia4View::OnCancel() {
    // Back to the properties arrow, with no palette command checked.
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    // Flags takes a mask and the bits to set under it. With kToolMask the former tool goes as the
    // new one comes, and modes outside the mask, such as automatic beams, are left as they are.
    palettes->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kArrow);
    palettes->UncheckAll(1);
    RedrawCursor(false);
}

// ---- Palette tools and click modes

void CNotavia4View::OnRangeEMFPaletteCommands(unsigned id) {
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    // Choosing a symbol also switches to the insert tool, so the next click can place it. The
    // state is stored after both steps, so a later RestoreState finds symbol and tool together.
    palettes->UpdateCommandsState(id);
    palettes->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kInsert);
    palettes->StoreState();
    CursorRefresh();
}

void CNotavia4View::OnUpdateRangeEMFPaletteCommands(CCmdUI* pCmdUI) {
    const unsigned char state = CEMFPalettes::GetInstance()->GetCmdState(pCmdUI->m_nID);
    // Two bits of the state count: 0x40 says that the command is enabled, 0x20 that it is active.
    // The check needs both, so 0x60 and 0x70 show it while 0x40 and 0x20 do not.
    pCmdUI->SetCheck((state & 0x60) == 0x60 ? 1 : 0);
    bool enable = (state & 0x40) != 0;
    // No lyrics while the document hides them.
    if (pCmdUI->m_nID == kLyricCommand) {
        CScore* score = GetScore();
        IPropertiesOwner* settings = score ? score->GetDocProperties() : nullptr;
        if (settings && settings->GetPropertyValue_int(kHideLyricsSetting) == 1)
            enable = false;
    }
    pCmdUI->Enable(enable);
}

// The first use stores the present mode and switches to the tool; the second goes back to what was
// stored. If the restored mode has the same tool on, the insert tool is taken instead, so that a
// second use does leave the tool.
void CNotavia4View::ToggleMode(unsigned long long bit) {
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    if (palettes->GetMode() & bit) {
        palettes->RestoreMode();
        if (palettes->GetMode() & bit)
            palettes->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kInsert);
    } else {
        palettes->StoreMode();
        palettes->Flags(CEMFPalettes::kToolMask, bit);
    }
}

namespace {
bool ModeHas(unsigned long long bit) {
    return (CEMFPalettes::GetInstance()->GetMode() & bit) != 0;
}
} // namespace

// Insert, delete, arrow and hand set their tool outright, so choosing one again keeps it. Select,
// zoom and the shape tool go through ToggleMode, where a second choice returns to the former mode.
// In both groups the cursor is renewed before the views, as the mode is shared by them.
void CNotavia4View::OnEmfModeInsert() {
    CEMFPalettes::GetInstance()->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kInsert);
    CursorRefresh();
    UpdateAllViews();
}

void CNotavia4View::OnUpdateEmfModeInsert(CCmdUI* pCmdUI) {
    pCmdUI->SetRadio(ModeHas(CEMFPalettes::kInsert));
}

void CNotavia4View::OnEmfModeDelete() {
    CEMFPalettes::GetInstance()->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kDelete);
    CursorRefresh();
    UpdateAllViews();
}

void CNotavia4View::OnUpdateEmfModeDelete(CCmdUI* pCmdUI) {
    pCmdUI->SetRadio(ModeHas(CEMFPalettes::kDelete));
}

void CNotavia4View::OnEmfSelect() {
    ToggleMode(CEMFPalettes::kSelect);
    CursorRefresh();
    UpdateAllViews();
}

void CNotavia4View::OnUpdateEmfSelect(CCmdUI* pCmdUI) {
    pCmdUI->Enable(true);
    pCmdUI->SetRadio(ModeHas(CEMFPalettes::kSelect));
}

void CNotavia4View::OnImgzoom() {
    ToggleMode(CEMFPalettes::kZoom);
    CursorRefresh();
    UpdateAllViews();
}

void CNotavia4View::OnUpdateImgzoom(CCmdUI* pCmdUI) {
    pCmdUI->Enable(true);
    pCmdUI->SetRadio(ModeHas(CEMFPalettes::kZoom));
}

void CNotavia4View::OnEmfEditShape() {
    ToggleMode(CEMFPalettes::kEditShape);
    CursorRefresh();
    UpdateAllViews();
}

void CNotavia4View::OnUpdateEmfEditShape(CCmdUI* pCmdUI) {
    pCmdUI->SetRadio(ModeHas(CEMFPalettes::kEditShape));
}

void CNotavia4View::OnEmfArrow() {
    CEMFPalettes::GetInstance()->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kArrow);
    CursorRefresh();
    UpdateAllViews();
}

void CNotavia4View::OnUpdateEmfArrow(CCmdUI* pCmdUI) {
    pCmdUI->SetRadio(ModeHas(CEMFPalettes::kArrow));
}

void CNotavia4View::OnEmfHand() {
    CEMFPalettes::GetInstance()->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kHand);
    CursorRefresh();
    UpdateAllViews();
}

void CNotavia4View::OnUpdateEmfHand(CCmdUI* pCmdUI) {
    pCmdUI->SetRadio(ModeHas(CEMFPalettes::kHand));
}

void CNotavia4View::OnEmfModeHidden() {
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    const bool on = !ModeHas(CEMFPalettes::kHiddenSymbols);
    const unsigned long long hidden = CEMFPalettes::kHiddenSymbols;
    // The mask is this one bit, so the tool in force stays and hidden symbols can be combined with
    // it.
    palettes->Flags(hidden, on ? hidden : 0);
    IPropertiesOwner* settings = CGProperties::getInstance();
    // The setting is true while the hint is still wanted. It is shown when the mode goes on, not
    // when it goes off. A ticked box leaves check nonzero, which stores false and keeps the hint
    // away from then on.
    if (on && settings && settings->GetPropertyValue_bool(kHiddenSymbolsHintSetting)) {
        int check = 0;
        ChxMessageBox(kAppTitleText, kHiddenSymbolsHintText, kDoNotShowAgainText, 0x40, &check, this);
        settings->SetPropertyValue_bool(kHiddenSymbolsHintSetting, check == 0);
    }
    CursorRefresh();
    if (CScore* score = GetScore())
        score->RearrangePages(nullptr);
    Invalidate(true);
    UpdateAllViews();
}

// ---- Selection commands and the undo list

void CNotavia4View::OnEditClear() {
    if (!m_pContext)
        return;
    // The Delete key is offered to the context first, so whatever it is busy with can take the
    // key. Only when it declines are the selected items deleted and the pages laid out again.
    if (m_pContext->ProcessKey(kKeyDelete, 0)) {
        Invalidate(true);
        return;
    }
    m_pContext->DeleteSelected();
    if (CScore* score = GetScore())
        score->RearrangePages(nullptr);
    Invalidate(true);
    UpdateAllViews();
}

void CNotavia4View::OnChordAlignToSelected() {
    if (!m_pContext)
        return;
    m_pContext->AlignChordsToSelected();
    Invalidate(true);
    UpdateAllViews();
}

void CNotavia4View::OnUpdateChordAlignToSelected(CCmdUI* pCmdUI) {
    pCmdUI->Enable(true);
}

void CNotavia4View::OnBeamNotes() {
    if (!m_pContext)
        return;
    m_pContext->BeamNotes();
    UpdateAllViews();
}

void CNotavia4View::OnFlipStems() {
    if (!m_pContext)
        return;
    if (m_pContext->FlipStems()) {
        if (CScore* score = GetScore())
            score->RearrangePages(nullptr);
    } else {
        // Reached when the context had no stems to flip: the command then acts on the cursor. The
        // XOR inverts both stem bits, so from neither set both come on, and from kCursorUp alone
        // only kCursorFlip remains.
        const unsigned long long stemBits = CEMFPalettes::kCursorUp | CEMFPalettes::kCursorFlip;
        CEMFPalettes* palettes = CEMFPalettes::GetInstance();
        palettes->Flags(stemBits, (palettes->GetMode() & stemBits) ^ stemBits);
        CursorRefresh();
    }
    Invalidate(true);
    UpdateAllViews();
}

void CNotavia4View::OnEditSelectAll() {
    if (!m_pContext)
        return;
    m_pContext->SelectAllInCurrPart(-1, -1, -1);
    m_pContext->SetSelectionBitmapRectToWholeCurrentPage();
    if (CSelection* selection = m_pContext->GetSelection())
        selection->Select();
    Invalidate(true);
    UpdateAllViews();
}

// Runs one of the context's commands that take no argument, given as a pointer to the member
// function. The layout comes before UpdateAllViews, so that the update reads page counts and sizes
// of the changed score.
void CNotavia4View::RunSelectionCommand(void (CScoreContext::*command)()) {
    if (!m_pContext)
        return;
    (m_pContext.get()->*command)();
    if (CScore* score = GetScore())
        score->RearrangePages(nullptr);
    Invalidate(true);
    UpdateAllViews();
}

void CNotavia4View::OnSplitVoices() {
    RunSelectionCommand(&CScoreContext::SplitVoices);
}

void CNotavia4View::OnVerticalAlignment() {
    RunSelectionCommand(&CScoreContext::VerticalAlignment);
}

void CNotavia4View::OnSwapStems() {
    RunSelectionCommand(&CScoreContext::SwapStems);
}

void CNotavia4View::OnHalfBeamDirection() {
    RunSelectionCommand(&CScoreContext::HalfBeamDirection);
}

void CNotavia4View::OnDeleteSelectedArticulations() {
    RunSelectionCommand(&CScoreContext::DeleteSelectedArticulations);
}

// ---- Structure commands and layout over the selected measures

void CNotavia4View::RunStructureCommand(void (CScoreContext::*command)(), bool rearrange) {
    if (!m_pContext)
        return;
    (m_pContext.get()->*command)();
    // True for the two system insertions alone. Removing a system and the staff and part commands
    // pass false, and get just the repaint and the update here.
    if (rearrange)
        if (CScore* score = GetScore())
            score->RearrangePages(nullptr);
    Invalidate(true);
    UpdateAllViews();
}

CPoint CNotavia4View::LastClickEditingPoint() const {
    // The click was kept in window coordinates and is turned with the scroll position of this
    // moment: the same click names a place 100 further down after the view has scrolled down by
    // 100.
    return EditingPoint(m_ptLastClick);
}

void CNotavia4View::OnSystemInsertBelow() {
    RunStructureCommand(&CScoreContext::InsertSystemBelow, true);
}

void CNotavia4View::OnSystemInsertAbove() {
    RunStructureCommand(&CScoreContext::InsertSystemAbove, true);
}

void CNotavia4View::OnSystemRemove() {
    RunStructureCommand(&CScoreContext::RemoveSystem, false);
}

void CNotavia4View::OnDeleteEntirePart() {
    if (!m_pContext)
        return;
    const CString text = CString::LoadString_(IDS_DELETE_ENTIRE_PART_QUESTION);
    const CString title = CString::LoadString_(IDS_DELETE_ENTIRE_PART_TITLE);
    // An answer other than Yes, closing the box included, leaves the notes alone.
    if (MessageBoxA(text, title, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The deletion is the ordinary one. The measures of the current staff are selected, then
    // OnEditClear works on that selection and brings the layout and the repaint with it.
    m_pContext->SelectAllMeasuresInCurrentStaff(-1, -1);
    OnEditClear();
}

void CNotavia4View::OnSelectEntirePart() {
    if (!m_pContext)
        return;
    m_pContext->SelectAllMeasuresInCurrentStaff(-1, -1);
    UpdateAllViews();
}

void CNotavia4View::OnStaffRemove() {
    RunStructureCommand(&CScoreContext::RemoveStaff, false);
}

// Like the other update handlers for the staff, ossia and part commands, this one asks the context
// whether the command applies now. Without a context the command is disabled.
void CNotavia4View::OnUpdateStaffRemove(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pContext && m_pContext->CanRemoveStaff());
}

void CNotavia4View::OnStaffInsertAbove() {
    RunStructureCommand(&CScoreContext::InsertStaffAbove, false);
}

void CNotavia4View::OnStaffInsertBelow() {
    RunStructureCommand(&CScoreContext::InsertStaffBelow, false);
}

void CNotavia4View::OnUpdateStaffInsertAbove(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pContext && m_pContext->CanStaffInsertAbove());
}

void CNotavia4View::OnUpdateStaffInsertBelow(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pContext && m_pContext->CanStaffInsertBelow());
}

void CNotavia4View::OnOssiaRemove() {
    if (!m_pContext)
        return;
    // The ossia commands need the place of the last click, so they cannot go through
    // RunStructureCommand, which takes commands without arguments.
    m_pContext->RemoveOssia(LastClickEditingPoint());
    Invalidate(true);
    UpdateAllViews();
}

void CNotavia4View::OnUpdateOssiaRemove(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pContext && m_pContext->CanRemoveOssia());
}

void CNotavia4View::OnOssiaInsertBelow() {
    if (!m_pContext)
        return;
    m_pContext->InsertOssia(LastClickEditingPoint(), false);
    Invalidate(true);
    UpdateAllViews();
}

void CNotavia4View::OnOssiaInsertAbove() {
    if (!m_pContext)
        return;
    m_pContext->InsertOssia(LastClickEditingPoint(), true);
    Invalidate(true);
    UpdateAllViews();
}

void CNotavia4View::OnPartDelete() {
    RunStructureCommand(&CScoreContext::DeletePart, false);
}

void CNotavia4View::OnPartInsertAbove() {
    RunStructureCommand(&CScoreContext::InsertPartAbove, false);
}

void CNotavia4View::OnPartInsertBelow() {
    RunStructureCommand(&CScoreContext::InsertPartBelow, false);
}

void CNotavia4View::OnUpdatePartDelete(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pContext && m_pContext->CanDeletePart());
}

void CNotavia4View::OnApplyAutoBeamsToSelectedMeasures() {
    if (!m_pContext)
        return;
    m_pContext->ApplyAutoBeamsToSelectedMeasures();
    UpdateAllViews();
}

void CNotavia4View::OnApplyAutoSpaceToSelectedMeasures() {
    if (!m_pContext)
        return;
    m_pContext->ApplyAutoSpaceToSelectedMeasures();
    UpdateAllViews();
}

// The clipboard belongs to the application and not to the view, so what one score view copies is
// there for another to paste. Null without an application object.
IScoreClipboard* CNotavia4View::GetScoreClipboard() {
    CNotavia4App* app = CNotavia4App::GetInstance();
    return app ? app->GetClipboard() : nullptr;
}

void CNotavia4View::OnEditCopy() {
    if (m_pContext)
        m_pContext->CopySelection();
}

void CNotavia4View::OnEditCut() {
    if (!m_pContext)
        return;
    m_pContext->Cut();
    Invalidate(true);
    UpdateAllViews();
}

void CNotavia4View::PasteFromClipboard(bool replace) {
    // A paste that reports false ends here, without a layout or a repaint.
    if (!m_pContext || !m_pContext->PasteAtSelection(replace))
        return;
    if (CScore* score = GetScore())
        score->RearrangePages(nullptr);
    Invalidate(true);
    UpdateAllViews();
}

void CNotavia4View::OnEditPaste() {
    PasteFromClipboard(false);
}

void CNotavia4View::OnEditPasteReplace() {
    PasteFromClipboard(true);
}

// The list hangs on the score's operator, so both panes of a document work on the same one.
// Without an operator it is null, and the update handlers then disable undo and redo.
CUndoManager* CNotavia4View::UndoList() const {
    CScoreOperator* op = GetScoreOperator();
    return op ? op->GetUndoManager() : nullptr;
}

void CNotavia4View::RunUndoList(bool undo) {
    CUndoManager* list = UndoList();
    // The conditional runs just the one step asked for. A step that reports false has left nothing
    // to lay out or repaint, and the selection band stays.
    if (!list || !(undo ? list->Undo() : list->Redo()))
        return;
    // The pages are laid out again first: the old layout may still name bars and rows the step took away, and
    // dropping the band lays out what it finds.
    if (CScore* score = GetScore())
        score->RearrangePages(nullptr);
    if (m_pContext)
        m_pContext->CancelSelectionRect(false);
    Invalidate(true);
    UpdateAllViews();
}

void CNotavia4View::OnEditUndo() {
    RunUndoList(true);
}

void CNotavia4View::OnEditUndoNarrow() {
    OpenUndoListDropDown(kUndoCommand);
}

void CNotavia4View::OnUpdateEditUndo(CCmdUI* pCmdUI) {
    CUndoManager* list = UndoList();
    pCmdUI->Enable(list && list->CanUndo());
}

void CNotavia4View::OnEditRedo() {
    RunUndoList(false);
}

void CNotavia4View::OnEditRedoNarrow() {
    OpenUndoListDropDown(kRedoCommand);
}

void CNotavia4View::OnUpdateEditRedo(CCmdUI* pCmdUI) {
    CUndoManager* list = UndoList();
    pCmdUI->Enable(list && list->CanRedo());
}

void CNotavia4View::OnUpdateEmfModeHidden(CCmdUI* pCmdUI) {
    pCmdUI->SetRadio(ModeHas(CEMFPalettes::kHiddenSymbols));
}

void CNotavia4View::OnEmfModeAutoBeams() {
    const unsigned long long beams = CEMFPalettes::kAutoBeams;
    CEMFPalettes::GetInstance()->Flags(beams, ModeHas(beams) ? 0 : beams);
}

void CNotavia4View::OnUpdateEmfModeAutoBeams(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(ModeHas(CEMFPalettes::kAutoBeams) ? 1 : 0);
}

void CNotavia4View::OnEmfModeAutoPunctuation() {
    const unsigned long long spacing = CEMFPalettes::kAutoSpacing;
    CEMFPalettes::GetInstance()->Flags(spacing, ModeHas(spacing) ? 0 : spacing);
}

void CNotavia4View::OnUpdateEmfModeAutoPunctuation(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(ModeHas(CEMFPalettes::kAutoSpacing) ? 1 : 0);
}

// Runs as if the symbol had been picked from the palette, with the switch to the insert tool and
// the stored state that go with it.
void CNotavia4View::OnProgramChange() {
    OnRangeEMFPaletteCommands(kProgramChangePaletteCommand);
}

void CNotavia4View::OnUpdateProgramChange(CCmdUI* pCmdUI) {
    // The command mirrors the palette's program-change tool.
    pCmdUI->Enable((CEMFPalettes::GetInstance()->GetCmdState(kProgramChangePaletteCommand) & 0x40) != 0);
    pCmdUI->SetCheck((CEMFPalettes::GetInstance()->GetCmdState(kProgramChangePaletteCommand) & 0x60) == 0x60 ? 1 : 0);
}

// Three cases. When another command is active, id replaces it and the insert tool starts. When id
// is active under insert or delete, the XOR swaps the two: one of the bits is set, so insert
// becomes delete and delete becomes insert. When id is active under another tool, the insert tool
// comes back and id stays.
void CNotavia4View::QuickTool(unsigned id) {
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    if (palettes->GetActiveCommand() != id) {
        palettes->UncheckAll(1);
        palettes->UpdateCommandsState(id);
        OnEmfModeInsert();
    } else if (palettes->GetMode() & (CEMFPalettes::kInsert | CEMFPalettes::kDelete)) {
        const unsigned long long both = CEMFPalettes::kInsert | CEMFPalettes::kDelete;
        palettes->Flags(both, (palettes->GetMode() & both) ^ both);
    } else {
        OnEmfModeInsert();
    }
    CursorRefresh();
}

void CNotavia4View::OnQkDot() {
    QuickTool(kDotPaletteCommand);
}

void CNotavia4View::OnQkTie() {
    QuickTool(kTiePaletteCommand);
}

void CNotavia4View::OnQkBeam() {
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    // Without an active command in the span 16404 to 16408 the shortcut does nothing.
    if (!palettes->IsCommandActive(16404, 16408))
        return;
    auto activeAndEnabled = [palettes](unsigned id) { return (palettes->GetCmdState(id) & 0x60) == 0x60; };
    // Steps through three commands in a ring: 16410 gives 16411, 16411 gives 16412, and from
    // 16412, or when none of them is on, it starts again at 16410.
    unsigned next = 16410;
    if (activeAndEnabled(16410))
        next = 16411;
    else if (activeAndEnabled(16411))
        next = 16412;
    palettes->UpdateCommandsState(next);
    CursorRefresh();
}

void CNotavia4View::OnQkSingleCluster() {
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    const bool clusterOn = (palettes->GetCmdState(CEMFPalettes::kClusterCommand) & 0x60) == 0x60;
    // A second use takes the cluster off again: with a command from 16400 to 16409 active and the
    // cluster on, the palette goes back to its note or rest command. In the other cases the
    // cluster command is chosen.
    if (palettes->IsCommandActive(16400, 16409) && clusterOn)
        palettes->UpdateNoteRestCommandState();
    else
        palettes->UpdateCommandsState(CEMFPalettes::kClusterCommand);
    CursorRefresh();
    UpdateAllViews();
}

void CNotavia4View::OnQkDelete() {
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    // Steps through three states. From another tool the first use starts the delete tool. With a
    // palette command still active, the next one stores the state and unchecks that command, so
    // delete stands alone. The one after that restores the stored state.
    if (palettes->GetMode() & CEMFPalettes::kDelete) {
        if (palettes->GetActiveCommand()) {
            palettes->StoreState();
            palettes->UncheckAll(1);
        } else {
            palettes->RestoreState();
        }
    } else {
        OnEmfModeDelete();
    }
    CursorRefresh();
    UpdateAllViews();
}

void CNotavia4View::OnNextPage() {
    if (!m_pContext)
        return;
    m_pContext->NextPage();
    UpdateAllViews();
    // Asked once the context stands on the new page. Both panes are then sent to that page's
    // position, so the image pane goes along with the score.
    const CPoint pos = m_pContext->GetCurrentPagePos();
    // With a single pane GetOtherPane returns this view again, and the second round just sets the
    // same position.
    for (CNotavia4View* pane : {this, GetOtherPane()}) {
        pane->OnVScroll2(SB_THUMBTRACK, pos.y);
        pane->OnHScroll2(SB_THUMBTRACK, pos.x);
    }
    // The pointer stands over another place of the score now.
    ForgetPointerPosition();
}

void CNotavia4View::OnPrevPage() {
    if (!m_pContext)
        return;
    m_pContext->PrevPage();
    UpdateAllViews();
    const CPoint pos = m_pContext->GetCurrentPagePos();
    for (CNotavia4View* pane : {this, GetOtherPane()}) {
        pane->OnVScroll2(SB_THUMBTRACK, pos.y);
        pane->OnHScroll2(SB_THUMBTRACK, pos.x);
    }
    // The pointer stands over another place of the score now.
    ForgetPointerPosition();
}

void CNotavia4View::OnUpdateNextPage(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pContext && !m_pContext->IsCurrentPageLast());
}

void CNotavia4View::OnUpdatePrevPage(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pContext && m_pContext->GetCurrentPageIndex() != 0);
}

// Remembers, for the length of a gesture, whether the score's page-image sync parameter was on
// when it began; FinishScoreModify clears the mark. A missing score counts as off.
void CNotavia4View::BeginScoreModify() {
    CScore* score = GetScore();
    m_bSynchronisedAtStart = score && score->GetScoreParam(CScore::spPageImageSync) != 0;
}

void CNotavia4View::FinishScoreModify(bool) {
    m_bSynchronisedAtStart = false;
    // The measures may have changed: the playback range window shows the limits anew.
    if (CMidiPlayRangeDialog::m_pInstance)
        if (auto* pDocument = dynamic_cast<IOperationDocument*>(GetDocument()))
            CMidiPlayRangeDialog::m_pInstance->UpdateMidi(pDocument->GetMidi());
}

void CNotavia4View::DoPageSetup(bool bFromDialog) {
    // A page set-up is framed by the same pair of calls as a mouse gesture, so the playback range
    // window is also brought up to date after it.
    BeginScoreModify();
    if (m_pContext)
        m_pContext->PageSettings(bFromDialog);
    UpdateAllViews();
    FinishScoreModify(!bFromDialog);
    if (bFromDialog)
        if (auto* pSplitter = dynamic_cast<CEMFSplitter*>(GetParent()))
            pSplitter->ReopenTopView(0);
}

// ---- Zoom window

namespace {
// One zoom window is shared by the score views. It is handed in through SetZoomWnd and not deleted
// here, and it may be null, so the handlers test it before use.
CZoomWnd* g_pZoomWnd = nullptr;
constexpr COLORREF kZoomWndBackground = 0xC0FFFF;
} // namespace

void CNotavia4View::SetZoomWnd(CZoomWnd* pZoomWnd) {
    g_pZoomWnd = pZoomWnd;
}

CZoomWnd* CNotavia4View::GetZoomWnd() {
    return g_pZoomWnd;
}

// Lets the zoom window follow the pointer, if it is active and set to do so. When it shows the
// score, the pointer itself is the centre. When it shows the page image, the context turns the
// pointer into a place on an image and says through m_nZoomWndImage which one.
void CNotavia4View::SetupZoomWnd(CPoint point) {
    CZoomWnd* wnd = GetZoomWnd();
    if (!wnd || !wnd->IsActive() || !(wnd->GetMouse() & CZoomWnd::kFollowMouse))
        return;
    const int oldImage = m_nZoomWndImage;
    wnd->SetActiveView(this);
    CPoint centre = point;
    bool hasCentre = true;
    if (wnd->GetView() & CZoomWnd::kViewScore) {
        m_nZoomWndImage = 0;
    } else if (m_pContext) {
        centre = m_pContext->GetPosForZoomWnd(point, m_nZoomWndImage);
        // An index of -1 means there is no image for this point: the window's image is taken away,
        // and there is no centre to move to.
        if (m_nZoomWndImage == -1) {
            wnd->AssignImage(nullptr, 0);
            hasCentre = false;
        }
    }
    if (hasCentre)
        wnd->Update(&centre, 1, 0);
    // This second update is asked for only when the index changed, so a move within one page just
    // shifts the centre.
    if (m_nZoomWndImage != oldImage)
        wnd->Update(nullptr, 0, 1);
}

void CNotavia4View::ChangeZoomWndView(unsigned id) {
    CZoomWnd* wnd = GetZoomWnd();
    if (!wnd)
        return;
    // SetView takes the bits to set and then the bits to clear, so the window shows either the
    // image or the score.
    if (id == 64777)
        wnd->SetView(CZoomWnd::kViewImage, CZoomWnd::kViewScore);
    else if (id == 64776)
        wnd->SetView(CZoomWnd::kViewScore, CZoomWnd::kViewImage);
    // A move without buttons at the last pointer position runs through SetupZoomWnd, so centre and
    // image are worked out for the new view at once and not at the next real move.
    OnMouseMove(0, m_ptLastMouse);
    wnd->Update(nullptr, 0, 1);
}

// Ids 285 to 287 choose an option of the zoom window and show it if it is hidden; an option that
// is refused, or a window already on screen, ends the command there. Id 288 switches: a visible
// window is hidden, and a hidden one goes on to the code at the end that shows it.
void CNotavia4View::OnRangeZoomWnd(unsigned id) {
    CZoomWnd* wnd = GetZoomWnd();
    if (!wnd)
        return;
    // While both panes show, the score pane owns the window (it closes the page-image pane).
    auto* splitter = dynamic_cast<CEMFSplitter*>(GetSplitter());
    const bool bothPanes = splitter && splitter->GetSplitType() == CEMFSplitter::kViewBoth;
    if (bothPanes && !IsScorePane() && GetOtherPane() != this) {
        GetOtherPane()->OnRangeZoomWnd(id);
        return;
    }
    QWidget* widget = wnd->GetSafeHwnd();
    const bool visible = widget && widget->isVisible();
    if (id == 288) {
        if (visible) {
            wnd->SetActive(false);
            wnd->ShowWindow(SW_HIDE);
            // The page images come back beside the score.
            if (splitter && !bothPanes) {
                CRect client;
                GetClientRect(&client);
                // The split is set at half the height of this pane, so a client 600 high puts it
                // at 300.
                splitter->OnSplitENFPanes(static_cast<WPARAM>(client.bottom / 2), 0);
            }
            return;
        }
    } else if (id >= 285 && id <= 287) {
        if (wnd->SetZoomWndOpt(CZoomWnd::FindMenuCmd(id)) == -1 || visible)
            return;
    } else {
        return;
    }
    if (bothPanes)
        splitter->CloseTopView();
    // The window is created the first time it is shown; after that it is merely hidden and shown.
    if (!widget)
        wnd->Create(0u, this);
    wnd->SetActive(true);
    wnd->ShowWindow(SW_SHOW);
}

// Closes the zoom window only if the long view had opened it, so one the user opened stays. The
// test for IsActive matters because command 288 would show a hidden window instead of closing it.
// The mark is dropped in either case.
void CNotavia4View::AutoCloseZoomWnd() {
    CZoomWnd* wnd = GetZoomWnd();
    if (m_bZoomWndByLongView && wnd && wnd->IsActive())
        OnRangeZoomWnd(288);
    m_bZoomWndByLongView = false;
}

// Paints the zoom window's content and answers whether it did. It declines when the window is not
// on screen, when there is no context, and while this view holds the mouse capture, which is the
// case during a gesture.
bool CNotavia4View::OnZoomWindowPaint(CDC* pDC, long long) {
    CZoomWnd* wnd = GetZoomWnd();
    QWidget* widget = wnd ? wnd->GetSafeHwnd() : nullptr;
    if (!pDC || !wnd || !widget || !widget->isVisible() || CWnd::GetCapture() == this)
        return false;
    if (!m_pContext)
        return false;
    const CPoint c = wnd->GetCenterPoint();
    const int z = wnd->GetZoom();
    CRect client;
    wnd->GetClientRect(&client);
    m_pContext->CheckLayout();
    if (CPart* part = m_pContext->GetCurrentPart()) {
        CString path;
        int page = 0;
        // The part's image data counts pages from 0 and AssignImage from 1, so page 0 is passed on
        // as 1.
        if (part->GetImageData(m_nZoomWndImage, path, page))
            wnd->AssignImage(path, page + 1);
    }
    CBitmap* bitmap = wnd->GetBitmap(z);
    // The score can be drawn only when there is an image and its bitmap, since its scale is taken
    // from them. Without them the bitmap, if any, is drawn on the plain background.
    if ((wnd->GetView() & CZoomWnd::kViewScore) && bitmap && wnd->GetImage()) {
        PaintScoreInZoomWnd(pDC, *wnd, *bitmap, client);
        return true;
    }
    pDC->FillSolidRect(&client, kZoomWndBackground);
    if (bitmap) {
        const CSize size = bitmap->GetSize();
        // Puts the centre point, scaled by z percent, in the middle of the window: with a window
        // 400 wide, c.x 300 and z 50, x is 200 - 150 = 50. MulDiv forms the product in 64 bits, so
        // a large coordinate does not overflow before the division.
        const int x = (client.Width() >> 1) - MulDiv(c.x, z, 100);
        const int y = (client.Height() >> 1) - MulDiv(c.y, z, 100);
        pDC->DrawBitmap(CRect(x, y, x + size.cx, y + size.cy), *bitmap, CRect(0, 0, size.cx, size.cy));
    }
    return true;
}

void CNotavia4View::PaintScoreInZoomWnd(CDC* pDC, CZoomWnd& wnd, const CBitmap& bitmap, const CRect& client) {
    pDC->FillSolidRect(&client, ScoreDeskColour(pDC));
    // The score is drawn at the zoom that gives its page the size the image's page has in the window's bitmap.
    const CGear& image = *wnd.GetImage();
    const CSize imageSize = image.GetImageSize();
    const CENFPage* page = m_pContext->GetCurrentPage();
    const CSize pageSize = page ? page->GetDimensions() : CSize();
    const double scale = CAssociatedImagePage::GetScale(imageSize, pageSize, image.GetImageResolution());
    const double imageUnits = scale * imageSize.cx;
    // The tests below are written as !(value > 0) and not as value <= 0, so that a result that is
    // not a number is turned away too.
    const double effective = GetEffectiveZoom() / 100;
    // An empty image or a zoom of nothing leaves the empty desk.
    if (!(imageUnits > 0) || !(effective > 0))
        return;
    // The bitmap's width over the image's width in the score's units, as a percentage: 1600 over
    // 800 gives a zoom of 200.
    const double scoreZoom = bitmap.GetSize().cx * 100.0 / imageUnits;
    const double factor = GetZoomFactor() * scoreZoom / 100;
    const CPoint c = wnd.GetCenterPoint();
    // The centre was taken at the view's own zoom. Dividing by effective takes that zoom out and
    // factor puts the magnified one in: with an effective of 0.5 and a factor of 2, a centre at
    // 300 goes to 1200.
    const CPoint centre(static_cast<int>(c.x * factor / effective), static_cast<int>(c.y * factor / effective));
    const int w = client.Width();
    const int h = client.Height();
    // Half of an odd width is cut, so the far edge is counted from the near one: a width of 401
    // around 1000 runs from 800 to 1201 and is still 401.
    CRect rect(centre.x - w / 2, centre.y - h / 2, centre.x - w / 2 + w, centre.y - h / 2 + h);
    pDC->SetViewportOrg(-rect.left, -rect.top);
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    // The palette's state and the context's zoom also serve the ordinary painting. Both are put
    // back after the drawing; a return added in between would leave the view at the magnified zoom
    // and without its edit handles.
    palettes->StoreCurrentState();
    // No edit handles in the magnified picture.
    palettes->Flags(CEMFPalettes::kEditShape, 0);
    m_pContext->SetZoom(scoreZoom);
    m_pContext->DrawScore(pDC, rect);
    m_pContext->SetZoom(m_dZoom);
    palettes->RestoreCurrentState();
}

bool CNotavia4View::PrepareImage(CGear& image, CWnd& window, int zoom) {
    QWidget* widget = window.GetSafeHwnd();
    // Redrawing is held back until the image is set up, so the steps in between do not show; it
    // must be switched on again before the return.
    window.SetRedraw(false);
    CGear::ScrollBarSet(image.m_ppImage, 1);
    CGear::AliasSet(image.m_ppImage, 1, 90, 0);
    image.DisplayCentered(widget, 1);
    image.ZoomDisplay(widget, static_cast<unsigned>(zoom));
    tagAT_RECT device;
    if (image.GetDeviceRect(&device) == 0) {
        CATRect moved(device.left, device.top, device.right, device.bottom);
        // Moves the rectangle to the window's corner and keeps its size: one from (40, 30) to
        // (240, 130) becomes (0, 0) to (200, 100).
        moved.OffsetRect(-device.left, -device.top);
        image.SetDeviceRect(moved, CPoint(0, 0));
    }
    unsigned bits = 0;
    // A result of 0 means the call succeeded. Only an image with one bit per pixel gets the two
    // palette entries, black and the pale background; one of another depth keeps its own colours.
    if (image.GetImageDimensions(nullptr, nullptr, &bits) == 0 && bits == 1) {
        image.PaletteEntrySet(0, 0x000000);
        image.PaletteEntrySet(1, 0xC0FFFF); // pale yellow (255, 255, 192), the zoom window's empty background
    }
    window.SetRedraw(true);
    return true;
}

bool CNotavia4View::OnZoomWindowErase(int flag, long long) {
    CZoomWnd* wnd = GetZoomWnd();
    // True needs a nonzero flag, an active window with a view chosen, and an image in it.
    return flag != 0 && wnd && wnd->IsActive() && wnd->GetView() != 0 && wnd->GetImage();
}

void CNotavia4View::OnDocumentSettings() {
    auto* pOwner = dynamic_cast<IPropertiesOwner*>(GetDocument());
    if (!pOwner)
        return;
    // The dialog's result is not looked at: layout, bar numbers and views are renewed after a
    // cancel as well. The layout comes before the renumbering, and the views are told last.
    pOwner->UserPropertiesDialog(this, true, -1);
    if (m_pContext)
        m_pContext->RearrangePages();
    if (CScore* pScore = GetScore())
        pScore->RenumberBarlines();
    if (CDocument* pDocument = GetDocument())
        pDocument->UpdateAllViews(nullptr, 0, nullptr);
}

} // namespace nv
