/*
 * Turns mouse, timer and activation events into button looks, repeated commands and coloured
 * channel labels, and keeps loaded bitmaps and cursors for reuse. CMCRepetition does the
 * hold-to-repeat timing: a press starts a timer and the capture on its owner, due ticks call
 * RepFunction, and release, disabling or deactivation ends it. CMCRepButton passes its events to
 * both that class and CMCButton, and posts a command on each repeat. The buttons keep image ids in
 * sets and build the widget's style sheet from the current one. CMCResManager works apart from the
 * controls.
 */
#include "Source/MIDI/Console/MCControls.h"

#include "Source/MIDI/Console/ConsoleTheme.h"
#include "Source/Mac/MacMFC/GDI/ColorRef.h"
#include "Source/Mac/MacOthers/System/MacCursor.h"

#include <QAbstractButton>
#include <QWidget>

#include <algorithm>

namespace nv {

// ---- CMCRepetition

CMCRepetition::~CMCRepetition() {
    // CMCRepButton destroys its CMCRepetition base before its CMCButton base, so the owner is
    // still a live CWnd when its timer is killed here.
    if (m_bActive && m_pOwner && m_nTimerId)
        m_pOwner->KillTimer(m_nTimerId);
}

void CMCRepetition::StartRepetition() {
    m_nTotalTicks = 0;
    m_nRepeats = 0;
    m_nSinceRepeat = 0;
    // Seven ticks of 50 ms give a first delay of 350 ms, longer than the later gaps, so a short
    // click does not repeat.
    m_nInterval = 7;
    m_bInside = 1;
    if (!m_pOwner) {
        m_bActive = 1;
        return;
    }
    // Takes the first id the owner grants, from 1753 to 1772. If none is granted nothing is timed,
    // but the capture is still taken below.
    for (unsigned id = kFirstTimerId; id < kFirstTimerId + kTimerIdCount; ++id) {
        if (const auto granted = m_pOwner->SetTimer(id, kTickMs)) {
            m_nTimerId = static_cast<unsigned>(granted);
            m_bActive = 1;
            break;
        }
    }
    // With the capture, moves and the release reach the owner even when the pointer is outside it;
    // OnMouseMove needs this to pause the count and OnLButtonUp to stop it.
    m_pOwner->SetCapture();
}

void CMCRepetition::StopRepetition() {
    if (m_bActive) {
        if (m_pOwner && m_nTimerId)
            m_pOwner->KillTimer(m_nTimerId);
        m_bActive = 0;
    }
    // Runs even when nothing repeats, so code that must keep a capture taken for another purpose
    // goes through EndRepetition instead.
    CWnd::ReleaseCapture();
}

void CMCRepetition::EndRepetition() {
    if (m_bActive)
        StopRepetition();
}

void CMCRepetition::OnLButtonDown(unsigned, CPoint) {
    StartRepetition();
}

void CMCRepetition::OnTimer(unsigned) {
    // Ticks outside the owner are not counted, so the delay resumes where it stopped when the
    // pointer comes back.
    if (!m_bInside)
        return;
    ++m_nTotalTicks;
    if (++m_nSinceRepeat < m_nInterval)
        return;
    RepFunction();
    m_nSinceRepeat = 0;
    ++m_nRepeats;
    // Shortens the gap by half, rounded up: 7 - 4 = 3, then 3 - 2 = 1, then 1 - 1 = 0, which max
    // raises to 1.
    m_nInterval = std::max(1, m_nInterval - (m_nInterval + 1) / 2);
}

void CMCRepetition::OnMouseMove(unsigned nFlags, CPoint point) {
    if (!(nFlags & MK_LBUTTON) || !m_bActive || !m_pOwner)
        return;
    CRect client;
    m_pOwner->GetClientRect(&client);
    m_bInside = client.PtInRect(point) ? 1 : 0;
}

void CMCRepetition::OnLButtonUp(unsigned, CPoint) {
    EndRepetition();
}

void CMCRepetition::OnEnable(bool) {
    EndRepetition();
}

void CMCRepetition::OnActivate(unsigned nState, CWnd*, bool) {
    if (nState == 0)
        EndRepetition();
}

// ---- CMCButton

CMCButton::CMCButton(const char* text, CRect rect, CWnd* pParent, unsigned nID, unsigned normal0, unsigned pressed0,
                     unsigned normal1, unsigned pressed1, unsigned normal2, unsigned pressed2) {
    if (Create(text, WS_CHILD, rect, pParent, nID))
        SetBitmaps(normal0, pressed0, normal1, pressed1, normal2, pressed2);
}

bool CMCButton::Create(const char* text, unsigned dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned nID) {
    return CButton::Create(text, dwStyle | BS_OWNERDRAW, rect, pParentWnd, nID);
}

bool CMCButton::SubclassDlgItem(unsigned nID, CWnd* pParent) {
    if (!CWnd::SubclassDlgItem(nID, pParent))
        return false;
    ModifyStyle(0, BS_OWNERDRAW, 0);
    return true;
}

bool CMCButton::SetBitmaps(unsigned normal0, unsigned pressed0, unsigned normal1, unsigned pressed1, unsigned normal2,
                           unsigned pressed2) {
    m_nBmpNormal = {normal0, normal1, normal2};
    m_nBmpPressed = {pressed0, pressed1, pressed2};
    // The sheet is built from all four image arrays, so the setters may be called in any order; no
    // sheet is applied until the current set has a normal image.
    SetStyleSheet(m_nCurBitmap);
    return true;
}

bool CMCButton::SetDisableBitmaps(unsigned disabled0, unsigned disabled1, unsigned disabled2) {
    m_nBmpDisabled = {disabled0, disabled1, disabled2};
    SetStyleSheet(m_nCurBitmap);
    return true;
}

bool CMCButton::SetOverBitmaps(unsigned over0, unsigned over1, unsigned over2) {
    m_nBmpOver = {over0, over1, over2};
    SetStyleSheet(m_nCurBitmap);
    return true;
}

void CMCButton::UseBitmap(int set) {
    if (set < 0 || set >= kSets || set == m_nCurBitmap)
        return;
    m_nCurBitmap = set;
    SetStyleSheet(set);
}

void CMCButton::Init() {
    m_nBmpNormal = {};
    m_nBmpPressed = {};
    m_nBmpDisabled = {};
    m_nBmpOver = {};
    m_nCurBitmap = 0;
    m_bHover = false;
}

void CMCButton::SetStyleSheet(int set) {
    QWidget* pWidget = GetSafeHwnd();
    // A normal image id of 0 marks the set as empty. In that case, or when the theme has no
    // toolButtonStyleSheet, the widget keeps its present look.
    if (set < 0 || set >= kSets || m_nBmpNormal[set] == 0 || !pWidget || !CConsoleTheme::Get().toolButtonStyleSheet)
        return;
    pWidget->setStyleSheet(CConsoleTheme::ToolButtonStyleSheet(m_nBmpNormal[set], m_nBmpPressed[set], m_nBmpOver[set],
                                                               m_nBmpDisabled[set]));
}

// The call is virtual: a CMCCheckBox toggles again and a CMCRepButton starts a new repetition. The
// handler gets the point (0, 0), so it must not rely on the real position.
void CMCButton::OnLButtonDblClk(unsigned, CPoint) {
    // A double click acts as a second press.
    OnLButtonDown(0, CPoint(0, 0));
}

void CMCButton::OnMouseMove(unsigned nFlags, CPoint point) {
    if (!m_bHover) {
        m_bHover = true;
        Invalidate(true);
    }
    CButton::OnMouseMove(nFlags, point);
}

void CMCButton::OnMouseLeave() {
    m_bHover = false;
    Invalidate(true);
}

// ---- CMCCheckBox

void CMCCheckBox::OnLButtonDown(unsigned nFlags, CPoint point) {
    CMCButton::OnLButtonDown(nFlags, point);
    SetCheck(1 - GetCheck());
    // The widget goes on with the press.
    SetHandlerResult(false);
}

void CMCCheckBox::SetStyleSheet(int set) {
    QWidget* pWidget = GetSafeHwnd();
    if (set < 0 || set >= kSets || m_nBmpNormal[set] == 0 || !pWidget || !CConsoleTheme::Get().checkBoxStyleSheet)
        return;
    pWidget->setStyleSheet(
        CConsoleTheme::CheckBoxStyleSheet(m_nBmpNormal[set], m_nBmpPressed[set], m_nBmpOver[set], m_nBmpDisabled[set]));
}

// ---- CMCRepButton

int CMCRepButton::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CMCButton::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Parent and id are read once, when the window is created; RepFunction uses these copies and
    // sends nothing without a parent.
    m_pNotifyParent = GetParent();
    m_nCommandId = static_cast<unsigned>(GetDlgCtrlID());
    return 0;
}

void CMCRepButton::OnLButtonDown(unsigned nFlags, CPoint point) {
    CMCRepetition::OnLButtonDown(nFlags, point);
    CMCButton::OnLButtonDown(nFlags, point);
}

void CMCRepButton::OnMouseMove(unsigned nFlags, CPoint point) {
    CMCRepetition::OnMouseMove(nFlags, point);
    CMCButton::OnMouseMove(nFlags, point);
}

void CMCRepButton::OnLButtonUp(unsigned nFlags, CPoint point) {
    CMCRepetition::OnLButtonUp(nFlags, point);
    CMCButton::OnLButtonUp(nFlags, point);
}

void CMCRepButton::OnTimer(std::uintptr_t nIDEvent) {
    CMCRepetition::OnTimer(static_cast<unsigned>(nIDEvent));
    CMCButton::OnTimer(nIDEvent);
}

void CMCRepButton::OnActivate(unsigned nState, CWnd* pWndOther, bool bMinimized) {
    CMCButton::OnActivate(nState, pWndOther, bMinimized);
    CMCRepetition::OnActivate(nState, pWndOther, bMinimized);
}

void CMCRepButton::OnEnable(bool bEnable) {
    CMCRepetition::OnEnable(bEnable);
    CMCButton::OnEnable(bEnable);
}

void CMCRepButton::RepFunction() {
    // The high word of wParam stays 0, the BN_CLICKED code, so a repeat looks like a plain click
    // to the parent. Posting lets the timer handler return before the command is processed.
    if (m_pNotifyParent)
        m_pNotifyParent->PostMessage(WM_COMMAND, m_nCommandId & 0xFFFF, reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

// ---- CMCStatic

void CMCStatic::OnLButtonDown(unsigned, CPoint) {
    // Told to the parent directly, and the press goes no further.
    if (CWnd* pParent = GetParent())
        pParent->OnCommand(static_cast<WPARAM>(GetDlgCtrlID() & 0xFFFF), reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

// ---- CChanBox

bool CChanBox::Create(int channel, COLORREF colour, const RECT&, CWnd*, unsigned) {
    ChangeChannel(channel);
    ChangeColor(colour);
    return true;
}

QString CChanBox::TextFor(int channel) {
    // Channels count from 0 but are shown from 1, padded to two characters: 0 gives " 1" and 15
    // gives "16". A negative channel gives an empty label.
    return channel < 0 ? QString() : QString::asprintf("%2d", channel + 1);
}

void CChanBox::ChangeChannel(int channel) {
    m_nChannel = channel;
    if (auto* pButton = qobject_cast<QAbstractButton*>(GetSafeHwnd()))
        pButton->setText(TextFor(channel));
}

COLORREF CChanBox::TextColorFor(COLORREF background) {
    // A COLORREF holds red in its low byte. Green counts twice, so the sum runs from 0 to 1020:
    // grey 0x606060 gives 384 and white text, pure green gives 510 and black text.
    const unsigned r = background & 0xFF;
    const unsigned g = (background >> 8) & 0xFF;
    const unsigned b = (background >> 16) & 0xFF;
    return r + 2 * g + b <= 384 ? 0xFFFFFF : 0;
}

QString CChanBox::StyleSheetFor(COLORREF background) {
    const auto text = [](COLORREF colour) {
        const QColor c = ToQColor(colour);
        return QStringLiteral("rgb(%1, %2, %3);").arg(c.red()).arg(c.green()).arg(c.blue());
    };
    return QStringLiteral("QPushButton { border: none; background: %1; color: %2; width: 30}\n")
        .arg(text(background), text(TextColorFor(background)));
}

void CChanBox::ChangeColor(COLORREF colour) {
    m_crColor = colour;
    m_crText = TextColorFor(colour);
    if (QWidget* pWidget = GetSafeHwnd())
        pWidget->setStyleSheet(StyleSheetFor(colour));
}

// ---- CMCResManager

namespace {
void* KeyOf(unsigned nID) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(nID));
}
} // namespace

CMCResManager::~CMCResManager() {
    Clear();
}

CBitmap* CMCResManager::GetBitmap(unsigned nID, CSize* pSize) {
    void* pValue = nullptr;
    if (m_bitmaps.Lookup(KeyOf(nID), pValue) && pValue) {
        auto* pEntry = static_cast<CMCBitmap*>(pValue);
        if (pSize)
            *pSize = pEntry->m_size;
        return pEntry->m_pBitmap.get();
    }
    auto pEntry = std::make_unique<CMCBitmap>();
    pEntry->m_pBitmap = std::make_unique<CBitmap>();
    BITMAP description{};
    if (!pEntry->m_pBitmap->LoadBitmapA(nID, CBitmap::TypeBitmap) || !pEntry->m_pBitmap->GetBitmap(&description))
        return nullptr;
    pEntry->m_size = CSize(description.bmWidth, description.bmHeight);
    if (pSize)
        *pSize = pEntry->m_size;
    // Read before release empties pEntry. From then on the cache owns the entry through a bare
    // pointer in the map, and the returned bitmap is valid only until Clear.
    CBitmap* pBitmap = pEntry->m_pBitmap.get();
    m_bitmaps.SetAt(KeyOf(nID), pEntry.release());
    return pBitmap;
}

void* CMCResManager::GetCursor(unsigned nID) {
    void* pValue = nullptr;
    if (m_cursors.Lookup(KeyOf(nID), pValue) && pValue)
        return pValue;
    void* hCursor = ::nv::LoadCursorA(nullptr, MAKEINTRESOURCEA(nID));
    if (hCursor)
        m_cursors.SetAt(KeyOf(nID), hCursor);
    return hCursor;
}

void CMCResManager::Clear() {
    POSITION pos = m_bitmaps.GetStartPosition();
    while (pos) {
        void* pKey = nullptr;
        void* pValue = nullptr;
        m_bitmaps.GetNextAssoc(pos, pKey, pValue);
        // The map knows only void pointers; the cast back to CMCBitmap is what lets delete run the
        // destructor and free the CBitmap.
        if (auto* pEntry = static_cast<CMCBitmap*>(pValue)) {
            if (pEntry->m_pBitmap)
                pEntry->m_pBitmap->DeleteObject();
            delete pEntry;
        }
    }
    m_bitmaps.RemoveAll();
    m_cursors.RemoveAll();
}

} // namespace nv
