// The score view's display settings, voice colours, page arrangements and zoom-window commands.
#include "Source/Mac/MacMFC/CScrollView.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Score.h"
#include "Source/UI/EMFFrame.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "Source/UI/ZoomWnd.h"

#include <QWidget>

#include <array>

namespace nv {

namespace {

// Application setting (the active staff's setting is the editing context's).
constexpr unsigned kShowMarginsSetting = 66;
// Hidden application setting: the voice colours in its low two bits (0 black, 1 by voice, 2 by part).
constexpr unsigned kVoiceColorsSetting = 160;
// Mask for the two mode bits. VoiceColours reads through it, so a word of 0x12 yields mode 2,
// whatever the higher bits hold.
constexpr unsigned kVoiceColorsBits = 0x3;
// Document settings.
constexpr unsigned kChordDisplaySetting = 8194;
constexpr unsigned kPartNamesSetting = 8240;
constexpr unsigned kMeasureNumbersSetting = 8243;
constexpr unsigned kLyricsSetting = 8247;
constexpr unsigned kShowErrorsSetting = 8252;
constexpr unsigned kPlayAsWrittenSetting = 8321;
// Hidden document setting: the last measure-number display that was not "off".
constexpr unsigned kKeptMeasureNumbersSetting = 8299;

// The chord commands write 0, 2 or 3. If the setting holds 1, none of the three menu items is
// checked.
constexpr int kChordNameAndFrets = 0;
constexpr int kChordNameOnly = 2;
constexpr int kChordNone = 3;

// Commands run on from this number, and the offset from it indexes kPartNamesValues. Command 63583
// has index 3 and stores 4, while 63585 has index 5 and stores 3.
constexpr unsigned kFirstPartNamesCommand = 63580;
// The part-name display values of commands 63580 to 63585: the menu's order is not the setting's.
constexpr std::array<int, 6> kPartNamesValues = {0, 1, 2, 4, 5, 3};

// A voice-colour command is this number plus the mode it selects: 115 gives mode 0, 116 gives 1
// and 117 gives 2. The command handler and its menu update both rely on that offset.
constexpr unsigned kBlackVoicesCommand = 115;
constexpr unsigned kVoiceColourCommand = 116;

// One command both opens and closes the zoom window, so code that wants a definite state has to
// test IsActive before sending it.
constexpr unsigned kZoomWndShowCommand = 288;
constexpr unsigned kZoomWndImageCommand = 64776;
constexpr unsigned kZoomWndScoreCommand = 64777;

IPropertiesOwner* AppSettings() {
    return CGProperties::getInstance();
}

// Without application settings the answer is 0, the same as black voices.
unsigned VoiceColours() {
    IPropertiesOwner* settings = AppSettings();
    return settings ? settings->GetHiddenPropertyValue_dword(kVoiceColorsSetting) & kVoiceColorsBits : 0;
}

// A null splitter, or one of another class, fails the cast and counts as not showing both panes,
// so callers may pass GetSplitter() unchecked.
bool SplitterShowsBoth(CWnd* splitter) {
    auto* emf = dynamic_cast<CEMFSplitter*>(splitter);
    return emf && emf->GetSplitType() == CEMFSplitter::kViewBoth;
}

} // namespace

// Null means that there is no score or that the score has no properties. A non-null result
// therefore also proves that GetScore() is non-null, which SetDocSetting and OnPlayAsWritten
// depend on.
IPropertiesOwner* CNotavia4View::DocSettings() const {
    CScore* score = GetScore();
    return score ? score->GetDocProperties() : nullptr;
}

// Shared path for the chord and lyrics commands. Without document settings nothing happens, not
// even a redraw. The value is stored before the pages are rearranged, so that the new arrangement
// is made with the new setting in place.
void CNotavia4View::SetDocSetting(unsigned id, int value, bool rearrange, bool erase) {
    IPropertiesOwner* settings = DocSettings();
    if (!settings)
        return;
    settings->SetPropertyValue_int(id, value);
    if (rearrange)
        GetScore()->RearrangePages(nullptr);
    if (erase)
        Invalidate(true);
    UpdateAllViews();
}

// ---- Application display settings

void CNotavia4View::OnShowActiveStaff() {
    if (IPropertiesOwner* settings = AppSettings())
        settings->SwitchPropertyValue_bool(kShowActiveStaffSetting);
    UpdateAllViews();
}

// Without application settings the item is shown unchecked.
void CNotavia4View::OnUpdateShowActiveStaff(CCmdUI* pCmdUI) {
    IPropertiesOwner* settings = AppSettings();
    pCmdUI->SetCheck(settings && settings->GetPropertyValue_bool(kShowActiveStaffSetting) ? 1 : 0);
}

void CNotavia4View::OnShowMargins() {
    if (IPropertiesOwner* settings = AppSettings())
        settings->SwitchPropertyValue_bool(kShowMarginsSetting);
    UpdateAllViews();
}

void CNotavia4View::OnUpdateShowMargins(CCmdUI* pCmdUI) {
    IPropertiesOwner* settings = AppSettings();
    pCmdUI->SetCheck(settings && settings->GetPropertyValue_bool(kShowMarginsSetting) ? 1 : 0);
}

// ---- Document display settings

void CNotavia4View::OnShowErrors() {
    if (IPropertiesOwner* settings = DocSettings())
        settings->SwitchPropertyValue_bool(kShowErrorsSetting);
    UpdateAllViews();
}

void CNotavia4View::OnUpdateShowErrors(CCmdUI* pCmdUI) {
    IPropertiesOwner* settings = DocSettings();
    pCmdUI->SetCheck(settings && settings->GetPropertyValue_bool(kShowErrorsSetting) ? 1 : 0);
}

void CNotavia4View::OnPlayAsWritten() {
    IPropertiesOwner* settings = DocSettings();
    if (!settings)
        return;
    // Any value other than 1 counts as off and becomes 1; 1 becomes 0. The menu update makes the
    // same comparison with 1, so the check mark and the switch agree.
    settings->SetPropertyValue_int(kPlayAsWrittenSetting,
                                   settings->GetPropertyValue_int(kPlayAsWrittenSetting) == 1 ? 0 : 1);
    // The bars' lock to their time signatures depends on the setting: the MIDI model is timed again.
    CScore* score = GetScore();
    // The score needs no test, since DocSettings returned settings. The order matters: the locks
    // are set up first, the time positions are computed after them, and the pages are rearranged
    // last, once the timing is settled.
    score->SetupLockToTimeSignatureInMIDI();
    score->SetupTimePositions();
    if (m_pContext)
        m_pContext->RearrangePages();
    UpdateAllViews();
}

void CNotavia4View::OnUpdatePlayAsWritten(CCmdUI* pCmdUI) {
    IPropertiesOwner* settings = DocSettings();
    pCmdUI->SetCheck(settings && settings->GetPropertyValue_int(kPlayAsWrittenSetting) == 1 ? 1 : 0);
}

// Switches the numbers off and back on without losing the chosen kind of display. With a display
// of 2, the first call keeps 2 in the hidden setting and stores 0; the next call finds 0 and puts
// 2 back.
void CNotavia4View::OnShowMeasureNumbers() {
    IPropertiesOwner* settings = DocSettings();
    if (!settings)
        return;
    const int display = settings->GetPropertyValue_int(kMeasureNumbersSetting);
    if (display != 0) {
        // The display has to be kept before the next line overwrites it with 0.
        settings->SetHiddenPropertyValue_int(kKeptMeasureNumbersSetting, display);
        settings->SetPropertyValue_int(kMeasureNumbersSetting, 0);
    } else {
        settings->SetPropertyValue_int(kMeasureNumbersSetting,
                                       settings->GetHiddenPropertyValue_int(kKeptMeasureNumbersSetting));
    }
    Invalidate(true);
    UpdateAllViews();
}

void CNotavia4View::OnUpdateShowMeasureNumbers(CCmdUI* pCmdUI) {
    IPropertiesOwner* settings = DocSettings();
    pCmdUI->SetCheck(settings && settings->GetPropertyValue_int(kMeasureNumbersSetting) != 0 ? 1 : 0);
}

namespace {
// The fallback stands in when there is no document to ask. The menu updates pass -1, which equals
// none of the values they compare with, so no item is marked; 0 would not do, because it is a real
// chord and lyrics value.
int DocInt(IPropertiesOwner* settings, unsigned id, int fallback) {
    return settings ? settings->GetPropertyValue_int(id) : fallback;
}
} // namespace

void CNotavia4View::OnShowChordNameAndFret() {
    SetDocSetting(kChordDisplaySetting, kChordNameAndFrets, true, true);
}

void CNotavia4View::OnUpdateShowChordNameAndFret(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(DocInt(DocSettings(), kChordDisplaySetting, -1) == kChordNameAndFrets ? 1 : 0);
}

void CNotavia4View::OnShowChordNameOnly() {
    SetDocSetting(kChordDisplaySetting, kChordNameOnly, true, true);
}

void CNotavia4View::OnUpdateShowChordNameOnly(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(DocInt(DocSettings(), kChordDisplaySetting, -1) == kChordNameOnly ? 1 : 0);
}

void CNotavia4View::OnShowChordNone() {
    SetDocSetting(kChordDisplaySetting, kChordNone, true, true);
}

void CNotavia4View::OnUpdateShowChordNone(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(DocInt(DocSettings(), kChordDisplaySetting, -1) == kChordNone ? 1 : 0);
}

// The setting counts hiding, not showing: 0 shows the lyrics and 1 hides them.
void CNotavia4View::OnLyricShow() {
    SetDocSetting(kLyricsSetting, 0, true, false);
}

void CNotavia4View::OnUpdateLyricShow(CCmdUI* pCmdUI) {
    pCmdUI->SetRadio(DocInt(DocSettings(), kLyricsSetting, -1) == 0);
}

void CNotavia4View::OnLyricHide() {
    SetDocSetting(kLyricsSetting, 1, true, false);
}

void CNotavia4View::OnUpdateLyricHide(CCmdUI* pCmdUI) {
    pCmdUI->SetRadio(DocInt(DocSettings(), kLyricsSetting, -1) == 1);
}

void CNotavia4View::OnRangeShowVoiceName(unsigned id) {
    // The subtraction is unsigned, so an id below the first command wraps round to a huge index.
    // The single upper-bound test below thus rejects ids on both sides of the range.
    const unsigned index = id - kFirstPartNamesCommand;
    if (index >= kPartNamesValues.size())
        return;
    IPropertiesOwner* settings = DocSettings();
    if (!settings)
        return;
    // This handler does not go through SetDocSetting: it leaves the page arrangement alone and
    // marks the document modified itself.
    settings->SetPropertyValue_int(kPartNamesSetting, kPartNamesValues[index]);
    UpdateAllViews();
    if (CDocument* doc = GetDocument())
        doc->SetModifiedFlag(true);
}

void CNotavia4View::OnUpdateRangeShowVoiceName(CCmdUI* pCmdUI) {
    const unsigned index = pCmdUI->m_nID - kFirstPartNamesCommand;
    IPropertiesOwner* settings = DocSettings();
    // The range test stands first, so the table is not read with an index outside it.
    pCmdUI->SetRadio(index < kPartNamesValues.size() && settings &&
                     settings->GetPropertyValue_int(kPartNamesSetting) == kPartNamesValues[index]);
}

// ---- Voice colours

void CNotavia4View::OnRangeVoiceColors(unsigned id) {
    if (IPropertiesOwner* settings = AppSettings()) {
        // The bits above the colour mode carry other flags of the word; only the low sixteen are kept.
        const unsigned word = settings->GetHiddenPropertyValue_dword(kVoiceColorsSetting);
        // The old mode bits are cleared before the new ones are put in: a word of 0x12 with
        // command 116 becomes 0x10 | 1 = 0x11. The id must lie within the voice-colour commands,
        // because a larger offset would spill into the flag bits.
        settings->SetHiddenPropertyValue_dword(kVoiceColorsSetting, (word & 0xFFFCu) | (id - kBlackVoicesCommand));
    }
    SetVoiceButton();
    UpdateAllViews();
}

void CNotavia4View::OnUpdateRangeVoiceColors(CCmdUI* pCmdUI) {
    pCmdUI->SetRadio(VoiceColours() == pCmdUI->m_nID - kBlackVoicesCommand);
}

// Switches between black and coloured. Both coloured modes go to black, and black goes to colour
// by voice, so colouring by part does not come back after two calls.
void CNotavia4View::OnVoiceMode() {
    OnRangeVoiceColors(VoiceColours() == 0 ? kVoiceColourCommand : kBlackVoicesCommand);
}

void CNotavia4View::OnUpdateVoiceNum(CCmdUI* pCmdUI) {
    // The check mark follows the palettes' mode and the enabling follows the colour setting. The
    // two are independent, so the item can be checked while it is disabled.
    pCmdUI->SetCheck((CEMFPalettes::GetInstance()->GetMode() & CEMFPalettes::kChangeVoice) ? 1 : 0);
    pCmdUI->Enable(VoiceColours() == 1);
}

void CNotavia4View::OnDefaultVoices() {
    if (m_pContext)
        m_pContext->DefaultVoices();
    Invalidate();
}

void CNotavia4View::OnAutomaticDrumTrack() {
    if (m_pContext)
        m_pContext->EditAutomaticDrumTrack();
    if (CDocument* doc = GetDocument())
        doc->UpdateAllViews(this, 0, nullptr);
}

void CNotavia4View::RetrievedSave() {
    if (auto* doc = dynamic_cast<CNotavia4Doc*>(GetDocument()))
        doc->SetRetrievedSave(false);
}

void CNotavia4View::RecalculateTexts() {
    CScore* score = GetScore();
    // The drawing context is fetched only when there is a score to measure, and the early return
    // is taken only when none was obtained. Each context obtained here is released at the end.
    CDC* dc = score ? GetDrawingContext() : nullptr;
    if (!dc)
        return;
    score->RecalculateTextsSizes(dc);
    ReleaseDrawingContext(dc);
}

// ---- Page arrangements

void CNotavia4View::OnLongView() {
    CScore* score = GetScore();
    if (!score)
        return;
    score->SwitchToView(CScore::vmLong);
    Invalidate(true);
    // A long line leaves no room for page images beside it: the zoom window shows them instead.
    CZoomWnd* wnd = GetZoomWnd();
    // The split is tested before the image pane is closed further down, since afterwards it would
    // no longer show both. The IsActive test keeps the command, which toggles, from closing a zoom
    // window that is already open.
    if (SplitterShowsBoth(GetSplitter()) && wnd && !wnd->IsActive()) {
        m_bZoomWndByLongView = true;
        GetOtherPane()->m_bZoomWndByLongView = true;
        OnRangeZoomWnd(kZoomWndShowCommand);
    }
    // Whatever the zoom window did (it may have been open already, or be missing), the image pane closes: it has
    // no pages to show images beside. A page view brings it back.
    auto* splitter = dynamic_cast<CEMFSplitter*>(GetSplitter());
    if (splitter && splitter->GetSplitType() != CEMFSplitter::kViewScoreOnly) {
        // Both panes remember the closing, so the page-view command can bring the image pane back
        // from whichever pane receives it.
        m_bImagesClosedByLongView = true;
        if (CNotavia4View* other = GetOtherPane())
            other->m_bImagesClosedByLongView = true;
        splitter->CloseTopView();
    }
    UpdateAllViews();
}

// Common path of the three page arrangements. Besides changing the mode, it undoes what OnLongView
// did to the zoom window and the image pane, but only where the flags say that the long view was
// the cause.
void CNotavia4View::SwitchToPageView(int mode) {
    CScore* score = GetScore();
    if (!score)
        return;
    score->SwitchToView(static_cast<CScore::ViewModeType>(mode));
    CZoomWnd* wnd = GetZoomWnd();
    // A zoom window the user opened is left alone. The split is tested before the image pane is
    // reopened below, so it is still the one the long view left behind.
    if (m_bZoomWndByLongView && wnd && wnd->IsActive() && !SplitterShowsBoth(GetSplitter()))
        OnRangeZoomWnd(kZoomWndShowCommand);
    m_bZoomWndByLongView = false;
    auto* splitter = dynamic_cast<CEMFSplitter*>(GetSplitter());
    // The pane is reopened only if the split still shows the score alone; if it was changed in the
    // meantime, that choice stands.
    if (m_bImagesClosedByLongView && splitter && splitter->GetSplitType() == CEMFSplitter::kViewScoreOnly) {
        CRect client;
        GetClientRect(&client);
        // A client rectangle starts at 0, so its bottom is the height, and the split goes halfway
        // down: a height of 800 gives 400.
        splitter->OnSplitENFPanes(static_cast<WPARAM>(client.bottom / 2), 0);
    }
    m_bImagesClosedByLongView = false;
    if (CNotavia4View* other = GetOtherPane())
        other->m_bImagesClosedByLongView = false;
    Invalidate(true);
    UpdateAllViews();
    // The pages stand elsewhere now: the current page comes into view, as paging shows it, so that what shows,
    // the status bar and the rulers, which count from the current page, agree. A fit in force is made anew for
    // the page where it stands now.
    if (!m_pContext)
        return;
    // Read only after SwitchToView, so that it is the page's position in the new arrangement.
    const CPoint pos = m_pContext->GetCurrentPagePos();
    for (CNotavia4View* pane : {this, GetOtherPane()}) {
        if (!pane)
            continue;
        pane->OnVScroll2(SB_THUMBTRACK, pos.y);
        pane->OnHScroll2(SB_THUMBTRACK, pos.x);
    }
    // Zero means that no fit is in force. The fit comes after the scrolling, when the current page
    // is already in view.
    if (const unsigned nFit = GetFitCommand(); nFit != 0)
        OnRangeZoom(nFit);
    ForgetPointerPosition();
}

void CNotavia4View::OnHorizontalView() {
    SwitchToPageView(CScore::vmHorizontal);
}

void CNotavia4View::OnVerticalView() {
    SwitchToPageView(CScore::vmVertical);
}

void CNotavia4View::OnFacingView() {
    SwitchToPageView(CScore::vmFacingPages);
}

namespace {
// Without a score no arrangement matches, so all four menu items stay enabled but unmarked.
bool ScoreViewModeIs(CScore* score, CScore::ViewModeType mode) {
    return score && score->GetViewMode() == mode;
}
} // namespace

void CNotavia4View::OnUpdateLongView(CCmdUI* pCmdUI) {
    pCmdUI->Enable(true);
    pCmdUI->SetCheck(ScoreViewModeIs(GetScore(), CScore::vmLong) ? 1 : 0);
}

void CNotavia4View::OnUpdateHorizontalView(CCmdUI* pCmdUI) {
    pCmdUI->Enable(true);
    pCmdUI->SetRadio(ScoreViewModeIs(GetScore(), CScore::vmHorizontal));
}

void CNotavia4View::OnUpdateVerticalView(CCmdUI* pCmdUI) {
    pCmdUI->Enable(true);
    pCmdUI->SetRadio(ScoreViewModeIs(GetScore(), CScore::vmVertical));
}

void CNotavia4View::OnUpdateFacingView(CCmdUI* pCmdUI) {
    pCmdUI->Enable(true);
    pCmdUI->SetRadio(ScoreViewModeIs(GetScore(), CScore::vmFacingPages));
}

// ---- Zoom-window commands

void CNotavia4View::OnUpdateRangeZoomWnd(CCmdUI* pCmdUI) {
    CZoomWnd* wnd = GetZoomWnd();
    QWidget* widget = wnd ? wnd->GetSafeHwnd() : nullptr;
    // The zoom window object can exist while its widget is missing or hidden, so visibility is
    // asked of the widget.
    const bool visible = widget && widget->isVisible();
    if (pCmdUI->m_nID == kZoomWndShowCommand) {
        pCmdUI->SetCheck(visible ? 1 : 0);
        return;
    }
    const int option = CZoomWnd::FindMenuCmd(pCmdUI->m_nID);
    // A negative option means that the command is not in the zoom window's menu table. It has to
    // be caught here, before it is used as an index.
    if (!wnd || option < 0) {
        pCmdUI->SetRadio(false);
        return;
    }
    const unsigned bits = CZoomWnd::m_arrMenu[option].bits;
    // Options with bits in the high byte are marked only while the window is visible; the others
    // are marked whenever the mode matches. Bits of 0x0100 need a visible window, bits of 0x0002
    // do not.
    pCmdUI->SetRadio(wnd->GetZoomWndMode(option) == bits && (visible || (bits & 0xFF00u) == 0));
}

void CNotavia4View::OnRangeChangeZoomWndView(unsigned id) {
    ChangeZoomWndView(id);
    if (CZoomWnd* wnd = GetZoomWnd())
        wnd->Update(nullptr, 0, 1);
}

void CNotavia4View::OnUpdateRangeChangeZoomWndView(CCmdUI* pCmdUI) {
    CZoomWnd* wnd = GetZoomWnd();
    // Without a zoom window the view counts as 0, so neither item is marked. Image and score are
    // separate bits, each tested by itself.
    const unsigned view = wnd ? wnd->GetView() : 0;
    if (pCmdUI->m_nID == kZoomWndImageCommand)
        pCmdUI->SetRadio((view & CZoomWnd::kViewImage) != 0);
    else if (pCmdUI->m_nID == kZoomWndScoreCommand)
        pCmdUI->SetRadio((view & CZoomWnd::kViewScore) != 0);
}

} // namespace nv
