// The score frame: the MDI child frame of a score document. Its client area is a splitter of two score views of
// the one document: the view of pane index 0 draws the scanned page images (the image pane), the view of pane
// index 1 the score (the score pane). The frame arranges the panes (split mode: 0 stacked with the image pane on
// top, 1 side by side with the score pane on the left) and chooses what shows (view type: 0 both, 1 the image
// only, 2 the score only); a new frame shows the score only until its score view decides.
//
// Split positions are the share of the splitter's extent along the split (height stacked, width side by side)
// that the first widget of the Qt splitter takes. Turning the splitter reverses its widget order, so the first
// widget is the image pane when stacked and the score pane side by side.
#pragma once

#include "Source/Mac/MacMFC/Controls/SplitterWnd.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/UI/ChildFrm.h"

namespace nv {

class CCmdUI;

class CEMFSplitter : public CSplitterWnd {
public:
    enum SplitMode { kSplitHorizontal = 0, kSplitVertical = 1, kSplitOverlay = 2 };
    enum ViewType { kViewBoth = 0, kViewImageOnly = 1, kViewScoreOnly = 2 };
    // The message that asks for the image pane back at the position given in wParam.
    static constexpr unsigned kMsgSplitENFPanes = 2048;
    static constexpr float kMaxReopenRatio = 0.95f;

    CEMFSplitter();
    ~CEMFSplitter() override;

    int GetSplitMode() const { return m_nSplitMode; }

    // Makes the pane view and gives every pane along the split its pane index and the pane count.
    bool CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) override;
    // The pane left alone becomes pane 0 of 1; then the pane goes.
    void DeleteView(int row, int col) override;
    // Draws nothing: the split bar is the Qt splitter's handle.
    void OnDrawSplitter() {}

    // The score only.
    void CloseTopView() override;
    // The first pane takes pos of the extent (at most 95 %, for the image pane in either mode); a splitter that
    // has no extent yet shares it half and half.
    void ReopenTopView(int pos) override;
    void SetSplitPos(float ratio);
    float GetSplitPos() const;
    // What shows, from the current pane sizes (see above).
    int GetSplitType() const;
    // Both panes at half; the image only.
    void ShowNormalizet2Views();
    void ShowTiffOnly();
    // Splits the panes along the mode's direction at pos.
    bool Split(int pos);
    // What the split-panes message asks: ReopenTopView(wParam); 0.
    LRESULT OnSplitENFPanes(WPARAM wParam, LPARAM lParam);
    // The number of panes along the split; changes nothing.
    int SwapViewHandles() const;

    // Side by side (score left, image right) and stacked (image top, score bottom); nothing in that mode already.
    void MakeVertical();
    void MakeHorizontal();
    // The overlay layout does not exist: it says so on standard error and changes nothing.
    void MakeOverlay();

    // The client extent along the split: width side by side, height otherwise.
    int GetExtent() const;

private:
    // Pane index and count of every pane along the split.
    void NumberPanes();
    CWnd* PaneAt(int i) const;
    int PanesAlongSplit() const { return m_nSplitMode == kSplitVertical ? m_nCols : m_nRows; }
    static void ShowScrollBars(CWnd* pane, bool horizontal, bool vertical);

    int m_nSplitMode = kSplitHorizontal;

    DECLARE_MESSAGE_MAP()
};

class CEMFFrame : public CChildFrame {
    DECLARE_DYNCREATE(CEMFFrame)
public:
    // Commands of the frame; no menu carries them, a control may post them.
    static constexpr unsigned kCmdSplitHorizontal = 852;
    static constexpr unsigned kCmdSplitVertical = 853;
    static constexpr unsigned kCmdSplitOverlay = 854;
    static constexpr unsigned kCmdCloseOverlay = 865;
    static constexpr unsigned kCmdOpacitySlider = 1216;
    static constexpr unsigned kCmdViewTiffAndEnf = 33218;
    static constexpr unsigned kCmdViewEnfOnly = 33219;
    static constexpr unsigned kCmdViewTiffOnly = 33220;
    // Settings of closing the overlay: ask which mode to keep (hidden), and the mode kept.
    static constexpr unsigned kSettingAskOverlay = 1809;
    static constexpr unsigned kSettingAlwaysOverlay = 73;
    // The frame's commands go to the active MDI child frame.
    static constexpr NVQtAction::Type kActionTargetType = NVQtAction::ActiveFrame;

    CEMFFrame();
    ~CEMFFrame() override;

    static void RegisterActions();

    CEMFSplitter& GetSplitter() { return m_wndSplitter; }

    // Maximised when it is the MDI frame's first child.
    bool Create(const char* lpszClassName, const char* lpszWindowName, unsigned dwStyle, const RECT& rect,
                CMDIFrameWnd* pParentWnd, CCreateContext* pContext) override;
    using CChildFrame::Create;
    // The splitter of the two score views, stacked, score only.
    bool OnCreateClient(CCreateContext* pContext) override;
    // Each pane's first update in order (the last, the score pane, ends active), the frame shown, the document's
    // frames counted, the title.
    void InitialUpdateFrame(CDocument* pDoc, bool bMakeVisible) override;
    // Closing the window closes the document through its own close command, which decides.
    void OnClose() override;
    void MDIDestroy() override;
    // When another score document's frame gives way to this one, the mini console and the playback range window
    // follow this document's MIDI model.
    void OnActivate(unsigned nState, CWnd* pWndOther, bool bMinimized) override;

    void OnSplitVertical();
    void OnSplitHorizontal();
    void OnCloseOverlay();
    void OnSplitOverlay();
    void OnUpdateSplitVertical(CCmdUI* pCmdUI);
    void OnUpdateSplitHorizontal(CCmdUI* pCmdUI);
    void OnUpdateSplitOverlay(CCmdUI* pCmdUI);
    void OnOpacitySlider() {}
    void OnUpdateOpacitySlider(CCmdUI*) {}
    void OnUpdateViewTiffAndEnf(CCmdUI* pCmdUI);
    void OnViewTiffAndEnf();
    void OnUpdateViewTiffOnly(CCmdUI* pCmdUI);
    void OnViewTiffOnly();
    void OnUpdateViewEnfOnly(CCmdUI* pCmdUI);
    void OnViewEnfOnly();

private:
    // From overlay: both panes at half of the height.
    void LeaveOverlay();

    CEMFSplitter m_wndSplitter;
};

} // namespace nv
