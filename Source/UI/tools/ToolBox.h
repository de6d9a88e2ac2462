// Tool boxes: small bars holding a grid of tool-box buttons, each bound to a command. A button may own a sub tool
// box that opens beside it and lets the user pick another command for the button, which then shows and posts the
// picked one. The bar owns its controls; a button owns its sub tool box.
#pragma once

#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/ControlBars.h"
#include "Source/Mac/MacMFC/GDI/CBitmap.h"
#include "Source/Mac/MacMFC/Geometry.h"

#include <QWidget>

#include <array>
#include <climits>
#include <memory>
#include <vector>

class QPainter;

namespace nv {

class CFrameWnd;
class CNVToolBox;

namespace detail {
constexpr int kDefaultBtnId = -1;
} // namespace detail

// The base of everything placed in a tool box.
class CNVToolBoxCtrl : public CWnd {
public:
    explicit CNVToolBoxCtrl(const CSize& size);
    ~CNVToolBoxCtrl() override;

    virtual int GetID() const { return 0; }
    virtual void SetCheck(bool) {}
    virtual bool GetCheck() const { return false; }
    virtual void BeforeLayoutH() {}
    virtual void BeforeLayoutV() {}
    virtual void ShowCommand(unsigned) {}
    virtual void HideTemporary() {}
    virtual CNVToolBox* GetSubToolBox() const { return nullptr; }
    // What the control's widget paints.
    virtual void Paint(QPainter&) {}

    void OnDraw(CDC*) override {}
    // Right-button presses and releases go to the holding box, in its client coordinates.
    void OnRButtonDown(unsigned nFlags, CPoint point) override;
    void OnRButtonUp(unsigned nFlags, CPoint point) override;
    void DrawBackground(CDC* pDC);

    const CSize& GetSize() const { return m_size; }
    CNVToolBox* GetHoldingBox() const { return m_pBox; }
    // The control's widget inside the box's widget (made when the control joins a box with a widget).
    void CreateControlWidget(CNVToolBox* box);
    // The rectangle of the last layout, in the box's coordinates.
    const CRect& GetPlacement() const { return m_rcPlacement; }
    void Place(const CRect& rect);

protected:
    CSize m_size;
    CNVToolBox* m_pBox = nullptr;
    CRect m_rcPlacement{0, 0, 0, 0};
};

class CNVToolBoxBtn : public CNVToolBoxCtrl {
public:
    static constexpr unsigned kHoverTimer = 11;
    static constexpr unsigned kLongPressTimer = 12;
    static constexpr unsigned kHoverMs = 250;
    static constexpr unsigned kLongPressMs = 500;
    static constexpr unsigned kMarkerBitmap = 334;

    CNVToolBoxBtn(const CSize& size, int bitmap1, int bitmap2, int bitmap3, int bitmap4);
    ~CNVToolBoxBtn() override;

    bool Create(CNVToolBox* box, int id);
    void LoadBitmaps();
    void FreeBitmaps();
    void ChangeBitmaps(int bitmap1, int bitmap2, int bitmap3, int bitmap4);
    void CopyButtonProperties(CNVToolBoxBtn* other);
    // The sub tool box of this button, made hidden on the frame; the button owns it.
    CNVToolBox* AddToolBox(CFrameWnd* frame, int id);
    // Releases the button and opens the sub tool box at its top-right corner.
    void ShowSubToolbox();

    int GetID() const override { return m_nID; }
    void SetCheck(bool bCheck) override { m_bChecked = bCheck; }
    bool GetCheck() const override { return m_bChecked; }
    void ShowCommand(unsigned id) override;
    void HideTemporary() override;
    CNVToolBox* GetSubToolBox() const override { return m_pSubToolBox.get(); }
    void Paint(QPainter& painter) override;

    void OnLButtonDown(unsigned nFlags, CPoint point) override;
    void OnLButtonUp(unsigned nFlags, CPoint point) override;
    void OnMButtonDown(unsigned nFlags, CPoint point) override;
    void OnMouseMove(unsigned nFlags, CPoint point) override;
    void OnMouseLeave() override;
    bool OnSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned message) override;
    void OnTimer(std::uintptr_t nIDEvent) override;

    int GetMouseState() const { return m_nMouseState; }
    bool IsPressed() const { return m_bPressed; }
    const std::array<int, 4>& GetBitmapIds() const { return m_aBitmapIds; }

private:
    bool IgnoresPresses() const;
    void OpenSubToolBox();

    std::array<CBitmap, 4> m_aBitmaps;
    std::array<int, 4> m_aBitmapIds{};
    CBitmap m_marker;
    CBitmap m_unused;
    int m_nMouseState = 0;
    int m_nID = 0;
    bool m_bChecked = false;
    bool m_bPressed = false;
    std::unique_ptr<CNVToolBox> m_pSubToolBox;
};

// The command-state carrier for one control of a box.
class CNVToolCmdUI : public CCmdUI {
public:
    void Enable(bool bOn = true) override;
    void SetCheck(int nCheck = 1) override;
    void SetText(const char*) override {}

    CNVToolBoxCtrl* m_pControl = nullptr;
};

class CNVToolBox : public CControlBar {
public:
    static constexpr unsigned kSubToolBoxStyle = 0x2812;

    CNVToolBox();
    ~CNVToolBox() override;

    // Records the frame and the style and makes the box a child of the frame; false, as it creates no window of
    // the framework's kind (nothing when the frame is null).
    virtual bool Create(CFrameWnd* frame, unsigned style, unsigned id);
    CNVToolBoxBtn* AddButton(int id, int bitmap1, int bitmap2, int bitmap3, int bitmap4);
    CNVToolBoxBtn* AddButton(int id, int bitmap1, int bitmap2, int bitmap3, int bitmap4, const CSize& size);
    void AddSeparator() {}
    // Depth first in list order: a control with the id, else one inside its sub tool box.
    CNVToolBoxCtrl* GetControll(int id) const;

    CSize CreateLayoutH();
    CSize CreateLayoutV();
    CSize CalcFixedLayout(bool bStretch, bool bHorz) override;
    CSize CalcDynamicLayout(int nLength, unsigned nMode) override;
    void OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) override;
    virtual void OnIdleUpdateCmdUI();

    void OnSelectBtn(CNVToolBoxBtn* button, bool hide);
    void ShowCommand(unsigned id);
    void HideTemporary();
    // Shows the box's widget at a point of the screen, or hides it.
    void ShowSelf(CPoint& point);
    void HideSelf();
    void MacMoveToDefaultPos() {}
    bool OnSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned message) override;
    void OnClose() override;

    void SetOwnerButton(CNVToolBoxBtn* button) { m_pOwnerButton = button; }
    CNVToolBoxBtn* GetOwnerButton() const { return m_pOwnerButton; }
    void SetButtonSize(const CSize& size) { m_buttonSize = size; }
    const CSize& GetButtonSize() const { return m_buttonSize; }
    void SetPerRow(int perRow) { m_nPerRow = perRow; }
    const CSize& GetLayoutSize() const { return m_layoutSize; }
    CFrameWnd* GetFrame() const { return m_pFrame; }
    const std::vector<std::unique_ptr<CNVToolBoxCtrl>>& GetControls() const { return m_controls; }
    // The rectangle recorded when the box was last shown, and the box's window rectangle now.
    void RecordShownRect();
    CRect GetBoxRect() const;
    QWidget* GetBoxWidget() const { return m_pWidget; }

protected:
    // The box's own widget, made by Create.
    void MakeWidget(QWidget* parent);

    std::vector<std::unique_ptr<CNVToolBoxCtrl>> m_controls;
    CNVToolBoxBtn* m_pOwnerButton = nullptr;
    CFrameWnd* m_pFrame = nullptr;
    CRect m_rcShown{0, 0, 0, 0};
    CSize m_layoutSize{40, 40};
    CPoint m_defaultPos{0, 0};
    CSize m_buttonSize{40, 40};
    int m_nPerRow = INT_MAX;
    QWidget* m_pWidget = nullptr;
};

// A fixed-size box for the page-image opacity command (1216).
class CNVOpacityToolBox : public CNVToolBox {
public:
    static constexpr unsigned kOpacityCommand = 1216;

    CNVOpacityToolBox();
    ~CNVOpacityToolBox() override;

    bool Create(CFrameWnd*, unsigned, unsigned) override { return false; }
    void OnUpdateCmdUI(CFrameWnd*, bool) override {}
    virtual int OnToolTipNotify(unsigned, void*, LRESULT*) { return 0; }
    void OnUpdateData(void*, long long, void*) {}
    CSize CreateLayout();
    CSize CalcDynamicLayout(int nLength, unsigned nMode) override;
    CSize CalcFixedLayout(bool bStretch, bool bHorz) override;
    // Enabled while the active view's document is a score document.
    void OnUpdateCmd(CCmdUI* pCmdUI);
};

} // namespace nv
