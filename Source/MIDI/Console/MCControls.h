// The console's small custom controls: buttons and check boxes dressed from sets of icon-map images, the coloured
// channel box of a track row, the auto-repeat timer of held buttons and of the console scroll bar, and the repeat
// button and clickable static of the console combo box.
#pragma once

#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/Maps.h"
#include "Source/Mac/MacMFC/Qt2MfcEventFilter.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace nv {

// Counts 50 ms ticks while the left button is held inside the owner and fires RepFunction 7 ticks after the press,
// 3 ticks later, then on every tick.
class CMCRepetition {
public:
    static constexpr unsigned kTickMs = 50;
    static constexpr unsigned kFirstTimerId = 1753;
    static constexpr unsigned kTimerIdCount = 20;

    explicit CMCRepetition(CWnd* pOwner = nullptr) : m_pOwner(pOwner) {}
    virtual ~CMCRepetition();
    CMCRepetition(const CMCRepetition&) = delete;
    CMCRepetition& operator=(const CMCRepetition&) = delete;

    void StartRepetition();
    void StopRepetition();
    void OnLButtonDown(unsigned nFlags, CPoint point);
    void OnTimer(unsigned nIDEvent);
    void OnMouseMove(unsigned nFlags, CPoint point);
    void OnLButtonUp(unsigned nFlags, CPoint point);
    void OnEnable(bool bEnable);
    void OnActivate(unsigned nState, CWnd* pWndOther, bool bMinimized);
    virtual void RepFunction() {}

    bool IsActive() const { return m_bActive != 0; }
    int GetRepeats() const { return m_nRepeats; }

protected:
    void EndRepetition();

    int m_nTotalTicks = 0;
    int m_nRepeats = 0;
    int m_nSinceRepeat = 0;
    int m_nInterval = 0;
    int m_bInside = 0;
    int m_bActive = 0;
    unsigned m_nTimerId = 0;
    CWnd* m_pOwner = nullptr;
};

// A button whose look is one of three sets of images (normal, pressed, hover, disabled), turned into the style
// sheet of its widget.
class CMCButton : public CButton {
public:
    static constexpr int kSets = 3;

    CMCButton() = default;
    CMCButton(const char* text, CRect rect, CWnd* pParent, unsigned nID, unsigned normal0, unsigned pressed0,
              unsigned normal1, unsigned pressed1, unsigned normal2, unsigned pressed2);

    bool Create(const char* text, unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID) override;
    bool SubclassDlgItem(unsigned nID, CWnd* pParent);

    bool SetBitmaps(unsigned normal0, unsigned pressed0, unsigned normal1, unsigned pressed1, unsigned normal2,
                    unsigned pressed2);
    bool SetDisableBitmaps(unsigned disabled0, unsigned disabled1, unsigned disabled2);
    bool SetOverBitmaps(unsigned over0, unsigned over1, unsigned over2);
    void UseBitmap(int set);
    int GetCurrentBitmap() const { return m_nCurBitmap; }
    bool IsHover() const { return m_bHover; }
    void Init();

    void DrawItem(DRAWITEMSTRUCT* /*lpDrawItemStruct*/) override {}
    bool OnEraseBkgnd(CDC* /*pDC*/) override { return true; }
    void OnLButtonDblClk(unsigned nFlags, CPoint point) override;
    void OnMouseMove(unsigned nFlags, CPoint point) override;
    void OnMouseLeave() override;
    virtual void SetStyleSheet(int set);

protected:
    std::array<unsigned, kSets> m_nBmpNormal{};
    std::array<unsigned, kSets> m_nBmpPressed{};
    std::array<unsigned, kSets> m_nBmpDisabled{};
    std::array<unsigned, kSets> m_nBmpOver{};
    int m_nCurBitmap = 0;
    bool m_bHover = false;
};

// The same for a check box: the images dress its indicator; a press toggles the check state.
class CMCCheckBox : public CMCButton {
public:
    void OnLButtonDown(unsigned nFlags, CPoint point) override;
    void SetStyleSheet(int set) override;
};

// A CMCButton that repeats its command while held: the command goes to the parent as a posted WM_COMMAND.
class CMCRepButton : public CMCButton, public CMCRepetition {
public:
    CMCRepButton() : CMCRepetition(this) {}
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnLButtonDown(unsigned nFlags, CPoint point) override;
    void OnMouseMove(unsigned nFlags, CPoint point) override;
    void OnLButtonUp(unsigned nFlags, CPoint point) override;
    void OnTimer(std::uintptr_t nIDEvent) override;
    void OnActivate(unsigned nState, CWnd* pWndOther, bool bMinimized) override;
    void OnEnable(bool bEnable) override;
    void RepFunction() override;

    CWnd* m_pNotifyParent = nullptr;
    unsigned m_nCommandId = 0;
};

// A static text that tells its parent window of a click (the console combo box opens its list on it).
class CMCStatic : public CStatic {
public:
    void OnLButtonDown(unsigned nFlags, CPoint point) override;
};

// The channel box of a track row: the voice or channel number on a push button in the colour of that voice.
class CChanBox : public CButton {
public:
    // No window is made: the box is attached to a push button beforehand.
    bool Create(int channel, COLORREF colour, const RECT& rect, CWnd* pParent, unsigned nID);
    void ChangeChannel(int channel);
    void ChangeColor(COLORREF colour);

    int GetChannel() const { return m_nChannel; }
    COLORREF GetColor() const { return m_crColor; }
    COLORREF GetTextColor() const { return m_crText; }
    // White text on a dark background, black on a light one.
    static COLORREF TextColorFor(COLORREF background);
    static QString StyleSheetFor(COLORREF background);
    static QString TextFor(int channel);

private:
    int m_nChannel = -1;
    COLORREF m_crColor = 0;
    COLORREF m_crText = 0;
};

// A bitmap of the resource cache with its size in pixels; owns the bitmap.
struct CMCBitmap {
    std::unique_ptr<CBitmap> m_pBitmap;
    CSize m_size{0, 0};
};

// A cache of bitmaps and cursors by resource id. A failed load is not kept, so a later call tries again.
class CMCResManager {
public:
    CMCResManager() = default;
    ~CMCResManager();
    CMCResManager(const CMCResManager&) = delete;
    CMCResManager& operator=(const CMCResManager&) = delete;

    CBitmap* GetBitmap(unsigned nID, CSize* pSize);
    void* GetCursor(unsigned nID);
    // Deletes the cached bitmaps; cursor handles are only forgotten.
    void Clear();
    int GetBitmapCount() const { return m_bitmaps.GetCount(); }
    int GetCursorCount() const { return m_cursors.GetCount(); }

private:
    CMapPtrToPtr m_bitmaps;
    CMapPtrToPtr m_cursors;
};

} // namespace nv
