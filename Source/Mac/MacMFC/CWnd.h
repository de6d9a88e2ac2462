// The framework's window object: a command target that stands for one Qt widget (a top-level window, a frame,
// a view's scroll area or a control). The widget is watched, so a widget that Qt deletes reads as "no widget"
// here; the widget finds its window object again through its "CWnd" property.
//
// This holds what the command routing, the message boxes and the thread object need of a window: the widget,
// the parent link and the map of child windows by id, message dispatch of commands, the descendant walk of
// the idle refresh, activation queries and message boxes.
#pragma once

#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/WinApi/Messages.h"

#include <QPointer>
#include <QWidget>

#include <map>

namespace nv {

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    // Name of the widget property that holds the window object standing for the widget.
    static constexpr const char* kControlPropertyCWndPtr = "CWnd";

    CWnd() = default;
    // Stands for pWidget (when not null) and records itself in the widget's "CWnd" property.
    explicit CWnd(QWidget* pWidget);
    // Lets go of the widget (its property no longer names this object) without destroying it, and leaves the
    // parent's child map.
    ~CWnd() override;

    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The widget, or null when there is none or Qt has deleted it.
    QWidget* GetSafeHwnd() const { return m_hWnd.data(); }

    // The window object recorded on the widget; null for a null widget or one without a window object.
    static CWnd* FromHandle(QWidget* pWidget);
    static CWnd* FromHandlePermanent(QWidget* pWidget);
    static CWnd* GetPtrFromProperty(QWidget* pWidget);
    // Records this object in its widget's "CWnd" property; false without a widget.
    bool RememberPtrToProperty();
    // Clears the widget's "CWnd" property when it names this object.
    void RemovePtrFromProperty();

    // ---- Relations

    CWnd* GetParent() const { return m_pParentWnd; }
    // Follows the parents up to the one that has none; null when this window has no parent.
    CWnd* GetTopLevelParent() const;
    // Enters pChild under nID (replacing an earlier entry) and makes this window its parent.
    void MacSetChild(int nID, CWnd* pChild);
    // Removes the first entry (lowest id) holding pChild and clears its parent link.
    void MacRemoveChild(CWnd* pChild);
    // The id of the first entry holding pChild, 0 when none.
    int MacGetChildId(CWnd* pChild) const;

    // ---- Messages

    // Message dispatch of the window. Commands go to OnCommand; the base window has no handlers for other
    // messages and answers 0 for them.
    virtual LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam);
    // Routes a command (id in the low 16 bits of wParam, code in the high 16 bits) through OnCmdMsg; id 0
    // is no command.
    virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
    // Delivers nothing: framework messages between objects go through AfxCallWndProc.
    LRESULT SendMessage(unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Calls AfxCallWndProc on every child of the child map, in ascending id order; with bDeep each child's own
    // children follow it. bOnlyPerm has no effect: all children are permanent.
    void SendMessageToDescendants(unsigned message, WPARAM wParam = 0, LPARAM lParam = 0, bool bDeep = true,
                                  bool bOnlyPerm = false);

    // Called after a command has run so that the cursor fits the new state. When the parent's answer is true,
    // true; otherwise false (the base window shows no cursor of its own).
    virtual bool OnSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned message);
    // True for frame windows.
    virtual bool IsFrameWnd() const { return false; }

    // ---- Activation

    // The window that holds the mouse capture (Qt's mouse grabber), or null.
    static CWnd* GetCapture();
    // The window of Qt's active window, or null.
    static CWnd* GetForegroundWindow();
    // This window when its widget is Qt's active window, else null.
    CWnd* GetLastActivePopup() const;
    // Raises and activates the widget's window; false without a widget.
    bool SetForegroundWindow();
    bool IsWindowEnabled() const;

    // ---- Message boxes

    // A modal message box over the window's widget (see MessageBoxA in WinApi/MessageBox.h); the caption
    // defaults to the application's name. Returns the Win32 code of the button pressed.
    int MessageBoxA(const char* lpszText, const char* lpszCaption = nullptr, unsigned nType = 0);

    QPointer<QWidget> m_hWnd;

protected:
    CWnd* m_pParentWnd = nullptr;
    // Child windows by control id, ascending; not owned.
    std::map<int, CWnd*> m_childMap;
};

// Calls the window's WindowProc and returns its result; 0 for a null window. The widget is not used.
LRESULT AfxCallWndProc(CWnd* pWnd, QWidget* hWnd, unsigned nMsg, WPARAM wParam = 0, LPARAM lParam = 0);
// Window procedure of a widget: message 0x360 answers 1; otherwise the WindowProc of the window object
// attached to that very widget, or 1 when there is none.
LRESULT AfxWndProc(QWidget* hWnd, unsigned nMsg, WPARAM wParam, LPARAM lParam);
// For hit-test code -2 (a click outside a modal window) and a left, right or middle button press: when the
// last active pop-up of the window's top-level parent is enabled and not the foreground window already,
// brings it to the foreground and answers true. False in every other case.
bool _AfxHandleSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned nMsg);

} // namespace nv
