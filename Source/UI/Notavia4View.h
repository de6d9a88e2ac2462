// The view of a score document. A score frame's splitter holds two of them over the same document: pane 0 shows
// the scanned page images, pane 1 the laid-out score and does the editing; both scroll and zoom together. The
// view is a shell around its editing context (CScoreContext), made at the first update that finds a score: it
// owns the window side (paint sequence, status texts, update hints, timers, input routing between the panes)
// and hands the score work to the context.
//
// Geometry: a band of 20 pixels at the left and top holds the rulers; a client point plus the scroll position is
// a document point, and a document point less the bands is what the context receives.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/WeakPtr.h"
#include "Source/Score/Pagging/NVRuler.h"
#include "Source/Score/Pagging/PointEx.h"
#include "Source/Score/Pagging/ScoreContextView.h"
#include "Source/UI/ScrollZoomView.h"

#include <array>
#include <initializer_list>
#include <memory>

namespace nv {

class CNativeSoundsDevice;

class CGear;

class CBitmap;
class CDrumPatternBanner;
class IPropertiesOwner;
class CScore;
class CScoreContext;
class CScoreOperator;
class CStatusBarMac;
class CUndoManager;
class CZoomWnd;
class IScoreViewDocument;

class CNotavia4View : public CScrollZoomView, public IScoreContextView, public INVRulerView {
    DECLARE_DYNCREATE(CNotavia4View)
public:
    static constexpr int kRulerBand = 20;
    static constexpr int kStatusPanes = 11;
    // Update hints of a score document.
    enum : long long { kHintFull = 0, kHintPlayHighlight = 1, kHintImages = 3, kHintTempoGeometry = 14 };
    static constexpr unsigned kNextPageCommand = 32808;
    static constexpr unsigned kPrevPageCommand = 32807;
    static constexpr unsigned kHandToolCommand = 33207;
    static constexpr unsigned kCancelCommand = 2;
    static constexpr unsigned kScorePropertiesCommand = 32821;

    CNotavia4View();
    ~CNotavia4View() override;

    // The page-navigation commands of the view.
    static void RegisterActions();

    // ---- Saving the playback as an audio file (Notavia4ViewAudioExport.cpp), command kExportAudioCommand
    // The renderers save the document as a Standard MIDI File through this.
    static void InstallAudioExportHooks();
    // Renders with the device into the path, under a progress window; false when it could not start, failed or
    // was cancelled. The form with only a path takes the Audio Units device.
    bool SaveNativeSoundsAsAudioFile(const CString& path);
    bool SaveNativeSoundsAsAudioFile(CNativeSoundsDevice* device, const CString& path);
    // Through Soundfont A: ".mp3" renders raw and encodes; any other name as the library writes it by its ending.
    bool SavePlaybackAsAudio(const QString& path);
    // Why the last export failed, when its renderer could say (no SoundFont to play with); else empty.
    const CString& GetAudioExportFailure() const { return m_strAudioExportFailure; }
    void OnSavePlaybackAsAudio();

    // ---- Whole-score workflow commands (Notavia4ViewWorkflow.cpp): each runs its dialog through the editing
    // context and then updates every view.
    static constexpr unsigned kFormatScoreCommand = 32947;
    static constexpr unsigned kScoreHeaderCommand = 32888;
    static constexpr unsigned kUnifyScoreCommand = 32853;
    static constexpr unsigned kAddEmptyPagesCommand = 906;
    void OnFormatScore();
    void OnScoreHeader();
    void OnUnifyScore();
    void OnAddEmptyPages();
    // Percussion Map...: the current part's percussion map over all its percussion staves; enabled while the
    // part has a percussion staff.
    static constexpr unsigned kMasterPercussionMapCommand = 22446;
    void OnMasterPercussionMap();
    void OnUpdateMasterPercussionMap(CCmdUI* pCmdUI);
    // The pages centred on their paper and the scale fitted to them, neither dialog shown.
    void FitToPage() override;
    static void RegisterWorkflowActions();

    // ---- Layout dialogs of lines and staves (Notavia4ViewLayoutDialogs.cpp)
    static constexpr unsigned kStaffPropertiesCommand = 35027;
    static constexpr unsigned kStaffPropertiesTabCommand = 33225;
    // The staff properties of the staff under the last click; the second opens on the six-string tablature.
    void OnStaffProperties();
    void OnStaffPropertiesTAB();
    static constexpr unsigned kSpacingCommand = 35025;
    static constexpr unsigned kRelinkCommand = 32939;
    static constexpr unsigned kBracketCommand = 32945;
    static constexpr unsigned kTextStylesCommand = 33212;
    // The text styles dialog over the score; the texts are measured again and the pages laid out afterwards.
    void OnTextStyles();
    // The bracketing dialog over the current part; every view is updated after it.
    void OnBracket();
    // The relink dialog over the score pane, the current line drawn highlighted while it runs.
    void OnRelink();
    // The spacing dialog over the score pane (from the page-image pane, over the other one), the current line
    // drawn highlighted and with its guides while it runs.
    void OnSpacing();
    // The score pane the line dialogs work over: this view, or the other pane when this one shows page images.
    CNotavia4View* LineDialogPane();
    // Posted to this view's window, so that it runs after the command that asked for it.
    void PostViewCommand(unsigned id) override;
    static void RegisterLayoutDialogActions();

    // ---- Transpose (Notavia4ViewTranspose.cpp)
    static constexpr unsigned kTransposeCommand = 32851;
    // Asks with the Transpose dialog and transposes the chosen measures as one undo step "Transpose".
    void OnTranspose();

    // ---- System Manager (Notavia4ViewSystemManager.cpp); no command binds them
    // Runs the System Manager over the score pane's editing context (in the Super scope when forced) with the
    // current line highlighted; its "Apply to New" ending applies the choices to a copy of the part.
    void ShowSystemManagerDlg(bool bForceMaster);
    virtual void OnSystemManager();

    // ---- Guitar chord library (Notavia4ViewGuitarChords.cpp)
    static constexpr unsigned kEditGuchLibraryCommand = 149;
    // The guitar chord dialog over a new, empty chord reading the document's settings, for editing the library.
    void OnEditGuchLibrary();

    // ---- Go To (Notavia4ViewGoTo.cpp)
    static constexpr unsigned kGotoCommand = 32876;
    static constexpr unsigned kDocumentSettingsCommand = 35024;
    // The Go To command: the editing context asks and moves.
    void OnGoto();
    // Document Preferences; afterwards, whatever the answer, the score is laid out and numbered anew.
    void OnDocumentSettings();
    // How the editing contexts open their Go To target in a second window on the view's document; installed at
    // start-up. The new window's score context, or null when no window could be made.
    static CScoreContext* OpenGoToView(IScoreContextView* view);

    // Set by the splitter that makes the pane: 0 the page-image pane, 1 the score pane; and the pane count.
    int m_nPaneIndex = 0;
    int m_nPaneCount = 0;

    CScoreContext* GetContext() const { return m_pContext.get(); }
    CScore* GetScore() const;
    CScoreOperator* GetScoreOperator() const;
    // The splitter's other pane; this view without one.
    CNotavia4View* GetOtherPane() const;
    // Opens the page-image pane of a score of which at least one page's scan can be read, as application setting
    // 8373 says; pages whose scans are missing show that in the pane.
    void ArrangePageImagePane();
    // Tells the user, in one message, which page-image files of the score could not be found; nothing when every
    // file was found. The score keeps their associations, so a file put back shows its page again.
    void TellMissingPageImages();
    CWnd* GetSplitter() const { return GetParent(); }
    bool IsScorePane() const { return m_nPaneIndex != 0; }

    // ---- Lifecycle

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, long long lHint, CObject* pHint) override;
    // ---- Playback (Notavia4ViewPlayback.cpp)
    // Lights (or puts out) the highlight's score note and the notes tied to it; when it lights, first scrolls
    // the note into view.
    void ShowPlayHighlight(CObject* hint);
    // While the score plays (not records), moves the play position by the measures; false otherwise.
    bool JumpWhilePlaying(int measures);
    void OnDraw(CDC* pDC) override;
    void OnTimer(std::uintptr_t nIDEvent) override;
    // Shows the document's MIDI console at the desktop's top right corner; false hides it and shows it again.
    void ShowConsole(bool show);
    // Shows the context's current voice on the main window's voice button, coloured when the voice colours
    // (hidden application setting 160, low two bits) are on.
    void SetVoiceButton();
    // The document no longer counts as just opened from an automatic save.
    void RetrievedSave();
    // Recognition asks nothing more of the user once a page is read.
    void PostRecogDialogs() {}
    // The score measures its texts again with a drawing context of the view.
    void RecalculateTexts();
    // Activation tells the application a score view is (or no longer is) active and enables (disables) the
    // page-arrangement buttons of the frame's status bar.
    void OnActivateView(bool bActivate, CView* pActivateView, CView* pDeactiveView) override;
    // Whether the view's frame is the main window's active document window (or there is none to compare with).
    bool IsInActiveFrame() const;
    bool OnEraseBkgnd(CDC*) override { return true; }

    // ---- Zoom (both panes keep one zoom and position)

    CSize GetCurrentPageDimension() override;
    CPoint GetCurrentPageOrigin(bool zoomed) override;
    void Zoom(double zoom, CView* pView, POINT* pPoint) override;
    void ZoomScroll(double zoom, CPoint ptLogical, int nMode, bool bBoth) override;
    void ZoomedScroll(CPoint ptPixels, int nMode, bool bBoth) override;

    // ---- Status texts (panes of the frame's status bar; kept here as well)

    // The frame's status bar, made by the first pane created in the frame; null without a frame.
    CStatusBarMac* GetStatusBar() const;

    void StatusBarPart(int i, int n);
    void StatusBarPage(int i, int n);
    void StatusBarPosition(const CPointEx& point) override;
    void ClearStatusBarPosition() override;
    // Paging, scrolling and zooming move the score under a pointer that stays put: the position pane, which
    // told where the pointer stood, is emptied until the pointer moves again.
    void ForgetPointerPosition();
    void StatusBarSize(const CString& text);
    void StatusBarZoom(int percent);
    CString GetStatusText(int pane) const;

    // ---- Input

    void OnMouseMove(unsigned nFlags, CPoint point) override;
    void OnLButtonDown(unsigned nFlags, CPoint point) override;
    void OnLButtonUp(unsigned nFlags, CPoint point) override;
    void OnLButtonDblClk(unsigned nFlags, CPoint point) override;
    void OnRButtonDown(unsigned nFlags, CPoint point) override;
    void OnRButtonUp(unsigned nFlags, CPoint point) override;
    void OnRButtonDblClk(unsigned nFlags, CPoint point) override;
    bool OnMouseWheel(unsigned nFlags, short zDelta, CPoint pt) override;
    void OnMouseLeave() override;
    bool OnSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned message) override;
    void OnHScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) override;
    void OnKeyDown(unsigned nChar, unsigned nRepCnt, unsigned nFlags) override;
    void OnKeyUp(unsigned nChar, unsigned nRepCnt, unsigned nFlags) override;
    void OnChar(unsigned nChar, unsigned nRepCnt, unsigned nFlags) override;
    void OnNextPage();
    void OnPrevPage();
    // Next Page is offered below the last page, Previous Page above the first.
    void OnUpdateNextPage(CCmdUI* pCmdUI);
    void OnUpdatePrevPage(CCmdUI* pCmdUI);
    // Escape and the cancel command: the properties arrow becomes the tool and no palette command stays checked.
    void OnCancel();

    // ---- Palette tools and click modes

    static constexpr unsigned kInsertModeCommand = 32834;
    static constexpr unsigned kInsertModeCommand2 = 32845;
    static constexpr unsigned kDeleteModeCommand = 32836;
    static constexpr unsigned kSelectModeCommand = 32855;
    static constexpr unsigned kZoomModeCommand = 375;
    static constexpr unsigned kNudgeModeCommand = 32957;
    static constexpr unsigned kArrowModeCommand = 33186;
    static constexpr unsigned kHiddenSymbolsCommand = 33159;
    static constexpr unsigned kAutoBeamsCommand = 63506;
    static constexpr unsigned kAutoSpacingCommand = 63505;
    static constexpr unsigned kProgramChangeCommand = 22464;
    static constexpr unsigned kQuickDotCommand = 32848;
    static constexpr unsigned kQuickTieCommand = 32849;
    static constexpr unsigned kQuickBeamCommand = 32850;
    static constexpr unsigned kQuickClusterCommand = 32879;
    static constexpr unsigned kQuickDeleteCommand = 32878;

    // A palette command: it becomes the tool (or leaves), insert mode, the tool state is recorded.
    void OnRangeEMFPaletteCommands(unsigned id);
    void OnUpdateRangeEMFPaletteCommands(CCmdUI* pCmdUI);
    void OnEmfModeHidden();
    void OnUpdateEmfModeHidden(CCmdUI* pCmdUI);
    void OnEmfModeInsert();
    void OnUpdateEmfModeInsert(CCmdUI* pCmdUI);
    void OnEmfModeDelete();
    void OnUpdateEmfModeDelete(CCmdUI* pCmdUI);
    void OnEmfEditShape();
    void OnUpdateEmfEditShape(CCmdUI* pCmdUI);
    void OnEmfSelect();
    void OnUpdateEmfSelect(CCmdUI* pCmdUI);
    void OnEmfArrow();
    void OnUpdateEmfArrow(CCmdUI* pCmdUI);
    void OnEmfHand();
    void OnUpdateEmfHand(CCmdUI* pCmdUI);
    void OnEmfModeAutoBeams();
    void OnUpdateEmfModeAutoBeams(CCmdUI* pCmdUI);
    void OnEmfModeAutoPunctuation();
    void OnUpdateEmfModeAutoPunctuation(CCmdUI* pCmdUI);
    void OnImgzoom();
    void OnUpdateImgzoom(CCmdUI* pCmdUI);
    void OnProgramChange();
    void OnUpdateProgramChange(CCmdUI* pCmdUI);
    void OnQkDot();
    void OnQkTie();
    void OnQkBeam();
    void OnQkSingleCluster();
    void OnQkDelete();
    // ---- Selection commands and the undo list

    static constexpr unsigned kEditClearCommand = 57632;
    static constexpr unsigned kBeamNotesCommand = 32776;
    static constexpr unsigned kFlipStemsCommand = 32837;
    static constexpr unsigned kUndoCommand = 57643;
    static constexpr unsigned kUndoListCommand = 34110;
    static constexpr unsigned kRedoCommand = 57644;
    static constexpr unsigned kRedoListCommand = 34111;
    static constexpr unsigned kSelectAllCommand = 57642;
    static constexpr unsigned kSplitVoicesCommand = 32936;
    static constexpr unsigned kVerticalAlignmentCommand = 32901;
    static constexpr unsigned kSwapStemsCommand = 63502;
    static constexpr unsigned kHalfBeamDirectionCommand = 63547;
    static constexpr unsigned kDeleteArticulationsCommand = 32900;

    // Everything of the current part becomes selected, the band covering the whole page.
    void OnEditSelectAll();
    void OnSplitVoices();
    void OnVerticalAlignment();
    void OnSwapStems();
    void OnHalfBeamDirection();
    void OnDeleteSelectedArticulations();

    // Delete: the context's key handling first, then the selection goes.
    void OnEditClear();
    void OnBeamNotes();
    // With nothing flipped, the palette's stem orientation turns instead.
    void OnFlipStems();
    // One step of the document's undo list, as the other views of the document do it; the list commands take
    // one step too.
    void OnEditUndo();
    void OnEditUndoNarrow();
    void OnUpdateEditUndo(CCmdUI* pCmdUI);
    void OnEditRedo();
    void OnEditRedoNarrow();
    void OnUpdateEditRedo(CCmdUI* pCmdUI);
    // ---- Structure commands and layout over the selected measures

    static constexpr unsigned kSystemInsertBelowCommand = 32830;
    static constexpr unsigned kSystemInsertAboveCommand = 32827;
    static constexpr unsigned kSystemRemoveCommand = 32833;
    static constexpr unsigned kStaffRemoveCommand = 32921;
    static constexpr unsigned kStaffInsertAboveCommand = 64774;
    static constexpr unsigned kStaffInsertBelowCommand = 64775;
    static constexpr unsigned kPartDeleteCommand = 32831;
    static constexpr unsigned kPartInsertAboveCommand = 32828;
    static constexpr unsigned kPartInsertBelowCommand = 32829;
    static constexpr unsigned kOssiaInsertAboveCommand = 33213;
    static constexpr unsigned kOssiaInsertBelowCommand = 33214;
    static constexpr unsigned kOssiaRemoveCommand = 33215;
    static constexpr unsigned kApplyAutoBeamsCommand = 63546;
    static constexpr unsigned kApplyAutoSpaceCommand = 63545;

    // A bar after the current line's last bar (before its first); the pages are laid out again.
    void OnSystemInsertBelow();
    void OnSystemInsertAbove();
    void OnSystemRemove();
    // After a question, every measure of the current staff goes as Delete takes them. No command reaches
    // these two.
    void OnDeleteEntirePart();
    void OnSelectEntirePart();
    void OnStaffRemove();
    void OnUpdateStaffRemove(CCmdUI* pCmdUI);
    void OnStaffInsertAbove();
    void OnStaffInsertBelow();
    void OnUpdateStaffInsertAbove(CCmdUI* pCmdUI);
    void OnUpdateStaffInsertBelow(CCmdUI* pCmdUI);
    // The ossia commands act at the last click in the view.
    void OnOssiaRemove();
    void OnUpdateOssiaRemove(CCmdUI* pCmdUI);
    void OnOssiaInsertBelow();
    void OnOssiaInsertAbove();
    void OnPartDelete();
    void OnPartInsertAbove();
    void OnPartInsertBelow();
    void OnUpdatePartDelete(CCmdUI* pCmdUI);
    void OnApplyAutoBeamsToSelectedMeasures();
    void OnApplyAutoSpaceToSelectedMeasures();

    // ---- The score clipboard

    static constexpr unsigned kEditCopyCommand = 57634;
    static constexpr unsigned kEditCutCommand = 57635;
    static constexpr unsigned kEditPasteCommand = 57637;
    static constexpr unsigned kEditPasteReplaceCommand = 57639;

    // The selection of the current part goes to the application's score clipboard (Cut deletes it after).
    void OnEditCopy();
    void OnEditCut();
    // The clipboard pasted at the selected bars, else at the highlighted note or barline, else under the
    // pointer; Paste Replace writes over what is there.
    void OnEditPaste();
    void OnEditPasteReplace();
    IScoreClipboard* GetScoreClipboard() override;

    // ---- Guitar chords

    static constexpr unsigned kChordAlignCommand = 63594;
    // The selected guitar chords line up with the selected notes (one undo step).
    void OnChordAlignToSelected();
    void OnUpdateChordAlignToSelected(CCmdUI* pCmdUI);

    // The score's pop-up menu at a client point; the command opens it at the pointer, kept inside the view.
    void ShowScoreProperties(const CPoint& point);
    void OnScoreProperties();
    void BeginScoreModify();
    void FinishScoreModify(bool);
    // Page setup through the context, then every view is updated; from the dialog (bFromDialog) the templates
    // are fitted without showing it and the splitter's page-image pane opens again.
    void DoPageSetup(bool bFromDialog);

    // ---- IScoreContextView

    CScrView* GetScrollWnd() override { return this; }
    CScrView* GetOtherScrollWnd() override { return GetOtherPane(); }
    bool IsImagePane() const override { return !IsScorePane(); }
    bool IsInPrintPreview() const override { return false; }
    CDC* GetDrawingContext() override;
    void ReleaseDrawingContext(CDC* dc) override;
    void UpdateAllViews() override;
    void ZoomToRect(CSelectionRect* selection, int mode) override { CScrollZoomView::ZoomToRect(selection, mode); }
    void ZoomToPoint(CPoint point, double factor) override { CScrollZoomView::ZoomToPoint(point, factor); }
    void SetSkipNextOverlay() override { m_bSkipNextOverlay = true; }
    // The palette chooses the tool cursor again, and the view shows it.
    void RedrawCursor(bool flag) override;
    void InvalidateView() override;

    // ---- Zoom window (the main frame owns the one instance and hands it over here)

    static void SetZoomWnd(CZoomWnd* pZoomWnd);
    static CZoomWnd* GetZoomWnd();
    // Feeds the window the pointer position (an editing point) while it follows the mouse.
    void SetupZoomWnd(CPoint point);
    void ChangeZoomWndView(unsigned id);
    // 285 to 287 choose the magnification (showing a hidden window), 288 shows or hides it.
    void OnRangeZoomWnd(unsigned id);
    void AutoCloseZoomWnd();
    // Draws the window's content; whether the view has an editing context.
    bool OnZoomWindowPaint(CDC* pDC, long long value);
    // The score around the window's centre, at the zoom that matches the window's magnified page image.
    void PaintScoreInZoomWnd(CDC* pDC, CZoomWnd& wnd, const CBitmap& bitmap, const CRect& client);
    bool OnZoomWindowErase(int flag, long long value);
    // Sets up a page-image holder for showing in the window: centred at the zoom, its device rectangle at the
    // origin, and a one-bit page drawn black on the zoom window's pale yellow. Always true.
    bool PrepareImage(CGear& image, CWnd& window, int zoom);
    int GetZoomWndImage() const { return m_nZoomWndImage; }

    // The length of one displayed unit (inch or centimetre) in layout units at the current zoom.
    double GetUnitSizeInNvdiu() const override;

    // ---- Rulers (Notavia4ViewRulers.cpp)

    // The context refills both rulers' markers, in the score pane of a split window only.
    void UpdateRulers();
    // A marker was dragged: the context applies it and every view of the document is updated.
    void OnRulerChange(int id, int position) override;
    void GetRulerClientRect(RECT* rect) const override { GetClientRect(rect); }
    CPoint GetRulerScrollPosition() const override { return GetScrollPosition(); }
    double GetZoom() const override { return CScrollZoomView::GetZoom(); }
    CNVRuler& GetHorizontalRuler() { return m_wndHRuler; }
    CNVRuler& GetVerticalRuler() { return m_wndVRuler; }

    // ---- Drum-pattern banner

    // The banner over a part of exactly one percussion staff, made at the initial update; null until then.
    CDrumPatternBanner* GetDrumBanner() const { return m_pDrumBanner; }

    // ---- Page images beside the score: Associate Image Files and Image Information
    static constexpr unsigned kAssociateImagesCommand = 32814;
    static constexpr unsigned kImageInfoCommand = 32815;
    void OnImageAssociate();
    void OnImageInfo();
    void OnUpdateImageInfo(CCmdUI* pCmdUI);

    // ---- Display settings, voice colours, view modes and zoom-window commands (Notavia4ViewDisplay.cpp)

    // Display settings of the application (active staff, margins) and of the document (rhythm errors, play as
    // written, measure numbers, chord symbols, lyrics, part names).
    void OnShowActiveStaff();
    void OnUpdateShowActiveStaff(CCmdUI* pCmdUI);
    void OnShowMargins();
    void OnUpdateShowMargins(CCmdUI* pCmdUI);
    void OnShowErrors();
    void OnUpdateShowErrors(CCmdUI* pCmdUI);
    void OnPlayAsWritten();
    void OnUpdatePlayAsWritten(CCmdUI* pCmdUI);
    // Off keeps the display value in the document's hidden settings; on brings it back.
    void OnShowMeasureNumbers();
    void OnUpdateShowMeasureNumbers(CCmdUI* pCmdUI);
    void OnShowChordNameAndFret();
    void OnUpdateShowChordNameAndFret(CCmdUI* pCmdUI);
    void OnShowChordNameOnly();
    void OnUpdateShowChordNameOnly(CCmdUI* pCmdUI);
    void OnShowChordNone();
    void OnUpdateShowChordNone(CCmdUI* pCmdUI);
    void OnLyricShow();
    void OnUpdateLyricShow(CCmdUI* pCmdUI);
    void OnLyricHide();
    void OnUpdateLyricHide(CCmdUI* pCmdUI);
    // 63580 to 63585: which names and abbreviations the lines show.
    void OnRangeShowVoiceName(unsigned id);
    void OnUpdateRangeShowVoiceName(CCmdUI* pCmdUI);
    // 115 black, 116 coloured by voice, 117 coloured by part (the low two bits of hidden setting 160).
    void OnRangeVoiceColors(unsigned id);
    void OnUpdateRangeVoiceColors(CCmdUI* pCmdUI);
    // Black voices and colour by voice in turn.
    void OnVoiceMode();
    // The voice-mode button keeps whatever state it has.
    void OnUpdateVoiceMode(CCmdUI*) {}
    void OnVoiceNum() {}
    void OnUpdateVoiceNum(CCmdUI* pCmdUI);
    void OnColorVoice() {}
    // Every row of the current part back to its default voice; the view repaints.
    void OnDefaultVoices();
    // The command keeps whatever state it has.
    void OnUpdateDefaultVoices(CCmdUI*) {}
    // The automatic drum track's pattern chooser; the other views of the document repaint.
    void OnAutomaticDrumTrack();
    void OnRangeSetVoice(unsigned) {}
    // The score's page arrangement; the long view shows the zoom window in place of the page images.
    void OnLongView();
    void OnUpdateLongView(CCmdUI* pCmdUI);
    void OnHorizontalView();
    void OnUpdateHorizontalView(CCmdUI* pCmdUI);
    void OnVerticalView();
    void OnUpdateVerticalView(CCmdUI* pCmdUI);
    void OnFacingView();
    void OnUpdateFacingView(CCmdUI* pCmdUI);
    void OnUpdateRangeZoomWnd(CCmdUI* pCmdUI);
    // 64776 the page image, 64777 the score in the zoom window.
    void OnRangeChangeZoomWndView(unsigned id);
    void OnUpdateRangeChangeZoomWndView(CCmdUI* pCmdUI);
    bool IsZoomWndByLongView() const { return m_bZoomWndByLongView; }

    // ---- Undo and redo lists (Notavia4ViewUndoList.cpp)

    // The main window drops down the list of the undo (57643) or redo (57644) steps for this view; nothing
    // without a main window.
    void OpenUndoListDropDown(unsigned command);

    // ---- Velocity and tempo lanes (Notavia4ViewLanes.cpp)

    static constexpr unsigned kGrCtInvisibleCommand = 32980;
    static constexpr unsigned kGrCtLineViewCommand = 32983;
    static constexpr unsigned kGrCtVelocityCommand = 32988;
    static constexpr unsigned kGrCtTempoCommand = 32989;
    static constexpr unsigned kGrCtResetVelocityCommand = 32991;
    static constexpr unsigned kGrCtResetTempoCommand = 32992;
    static constexpr unsigned kGrCtNormalizeVelocityCommand = 33140;
    static constexpr unsigned kGrCtNormalizeTempoCommand = 33144;
    // Registers the lane commands (RegisterActions runs it).
    static void RegisterLaneActions();
    // 32980 to 32983: the lanes' mode (invisible, background, filled, line view).
    void OnRangeGraphicalControllers(unsigned id);
    void OnUpdateRangeGraphicalControllers(CCmdUI* pCmdUI);
    // 32988, 32989: the velocity or the tempo lane is chosen (shown in line view when they were invisible); the
    // chosen lane again hides them. The update also tells the context which lane shows.
    void OnGrCtDataView(unsigned id);
    void OnUpdateGrCtDataView(CCmdUI* pCmdUI);
    void OnRangeGrCtReset(unsigned id);
    // 33140 to 33143 and 33144 to 33147: by 20, 40, 60 and 80 %.
    void OnRangeGrCtNormalizeVelocity(unsigned id);
    void OnRangeGrCtNormalizeTempo(unsigned id);

    // ---- Printing the score's pages to a PDF file (Notavia4ViewPrint.cpp)

    // Ctrl+P: the pages of the whole score, one PDF page each, into a file the save dialog asks for.
    static constexpr unsigned kPrintCommand = 57607;
    // The export of the score's sound to an audio file (Notavia4ViewAudioExport.cpp).
    static constexpr unsigned kExportAudioCommand = 33250;
    static void RegisterPrintActions();
    // The keys of the two commands on the view's window, so that they work wherever the score window is active.
    void AttachPrintShortcuts();
    void OnFilePrintToPdf();
    void OnUpdateExportAudio(CCmdUI* pCmdUI);
    bool Mac_IsPrintToPDF() override { return m_bPrintToPDF; }
    // The document's path with ".pdf" in place of its file name's extension (an unsaved document's suggested
    // path), offered in the save dialog; what the user chose, empty when cancelled.
    CString Mac_CreatePrintToPDFFilePath() override;
    // The path suggested for a document path (empty: the document's suggestion stands in).
    static CString PdfPathFor(const CString& documentPath);
    // The same with another extension (without its dot): what the sound export suggests with "aiff".
    static CString PathWithExtensionFor(const CString& documentPath, const char* extension);
    // The path the sound export's dialog suggests: the document's name as an AIFF file.
    CString SuggestedAudioPath();
    bool OnPreparePrinting(CPrintInfo* pInfo) override;
    void Mac_SetupPrintPage(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

private:
    bool m_bPrintToPDF = false;
    // The screen zoom kept while the pages print at the printer's.
    double m_dZoomBeforePrinting = 0;
    bool m_bPrinting = false;
    CString m_strAudioExportFailure;

private:
    // One row of the view's command tables: the id, its handler and its update handler (null for the default
    // update, which enables the command). A new command of the view adds a row to one of the Register*Actions.
    struct CViewCommand {
        unsigned id;
        void (CNotavia4View::*command)();
        void (CNotavia4View::*update)(CCmdUI*) = nullptr;
    };
    static void RegisterViewCommands(std::initializer_list<CViewCommand> commands);
    // One handler for the ids first to last, told the id.
    static void RegisterViewRange(unsigned first, unsigned last, void (CNotavia4View::*command)(unsigned),
                                  void (CNotavia4View::*update)(CCmdUI*));

    // The undo list of the document's score; null without one.
    CUndoManager* UndoList() const;
    // One step back or forward, then the pages are laid out again and every view of the document is updated.
    void RunUndoList(bool undo);
    // A selection command of the context, then the pages are laid out again and every view updated.
    void RunSelectionCommand(void (CScoreContext::*command)());
    // A structure command of the context, then (with rearrange) the pages laid out again, the view repainted and
    // every view of the document updated.
    void RunStructureCommand(void (CScoreContext::*command)(), bool rearrange);
    // The last click as the context takes points: plus the scroll position, less the ruler bands.
    CPoint LastClickEditingPoint() const;

    // The context pastes from the clipboard; the view lays the score out and repaints when it did.
    void PasteFromClipboard(bool replace);
    IScoreViewDocument* ScoreDocument() const;
    // The palette's tool cursor for the current mode, shown at once.
    void CursorRefresh();
    // Select, zoom and nudge toggle: on, the mode of before is kept; off, it comes back (insert when the bit
    // stays).
    void ToggleMode(unsigned long long bit);
    // The dot and tie quick keys: the tool, or insert and delete exchanged when it is the tool already.
    void QuickTool(unsigned id);
    // An update handler that leaves the command's state as the refresh found it.
    void OnUpdateUntouched(CCmdUI*) {}
    // The document's settings, null without a score.
    IPropertiesOwner* DocSettings() const;
    // Sets an integer document setting, then (with rearrange) lays the pages out again, repaints (erasing when
    // asked) and updates every view.
    void SetDocSetting(unsigned id, int value, bool rearrange, bool erase);
    // The horizontal, vertical and facing view commands: the zoom window the long view opened goes again.
    void SwitchToPageView(int mode);
    // The editing point of a client point: plus the scroll position, less the ruler bands.
    CPoint EditingPoint(CPoint client) const;
    // Mouse and keyboard editing goes to the context in the score pane, and in the image pane while the hand or
    // the zoom tool is on.
    bool IsEditingInputAllowed() const;
    // Makes the frame's 11-pane bar with the panes' minimum widths unless the frame has one.
    void CreateStatusBar();
    void SetStatusText(int pane, const CString& text);
    // The paint itself, with pDC recorded as the view's device context.
    void DrawPane(CDC* pDC);
    void ScrollBoth(bool bVertical, unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar);
    // After the view moved (Home, End, the scroll bars, the wheel) the page shown becomes the current one, so
    // that the status bar, the rulers and the page commands speak of it.
    void FollowShownPage();
    // Home and End: the first page from its left edge, the last one as far right as the view reaches.
    void ScrollToEndPage(bool first);

    bool m_bScrollGuard = false;
    CPoint m_ptLastClick{0, 0};
    int m_nZoomWndImage = -1;
    bool m_bZoomWndByLongView = false;
    // True when the long view closed the image pane; the next page view opens it again.
    bool m_bImagesClosedByLongView = false;
    bool m_bSynchronisedAtStart = false;
    std::unique_ptr<CScoreContext> m_pContext;
    bool m_bSkipNextOverlay = false;
    // Between a pointer move over the view and the pointer's leaving it: the paint shows the note preview.
    bool m_bPointerInside = false;
    std::array<CString, kStatusPanes> m_aStatus;
    // At the initial update of the score pane: the drum-pattern banner when the current part is one percussion
    // staff.
    void ShowDrumBannerForPercussionPart();
    // Paints both rulers over the bands, in client coordinates.
    void DrawRulers(CDC* pDC);
    // A child of the scroll area's viewport, which deletes it.
    CDrumPatternBanner* m_pDrumBanner = nullptr;
    // Set when a ruler reports a moved marker, which lays the part out already.
    bool m_bRulerChanged = false;
    CNVRuler m_wndHRuler{false};
    CNVRuler m_wndVRuler{true};
    WeakPtrFactory<CNotavia4View> m_weakFactory{this};
};

} // namespace nv
