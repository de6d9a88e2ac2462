// Message boxes with a check box: a modal box with an icon, a message, an optional check box and up to three
// buttons, for notices the user may silence for good and for questions whose buttons carry captions of their
// own. The box stores nothing: it answers the button pressed (Win32 result codes: 1 OK, 2 Cancel, 3 Abort,
// 4 Retry, 5 Ignore, 6 Yes, 7 No; -1 when it did not run) and hands back the final state of its check box, which
// the caller keeps in a setting of its own.
//
// A box of the one OK button is a notice: Escape and the window's close button answer it as OK does, and the
// program's quit keys answer it and then quit.
//
// A box runs only after one of its show operations set it up; closing it clears that set-up. Styles are Win32
// message-box flags: the low four bits the button set, bits 4 to 7 the icon. A caption id of 0xE000 stands for
// the application's name.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"

#include <memory>
#include <vector>

class QAbstractButton;

namespace nv {

class CCheckedMessageBox : public CDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 180;
    static constexpr int kIdButton3 = 1024;
    static constexpr int kIdCheckBox = 1040;
    static constexpr int kIdIcon = 1088;
    static constexpr int kIdMessage = 1089;
    // The caption id that stands for the application's name.
    static constexpr unsigned kAppNameCaption = 0xE000;
    // Bits of the enabled-buttons mask.
    enum : unsigned char { kEnableButton1 = 4, kEnableButton2 = 2, kEnableButton3 = 1 };

    // Without a parent the main window, if any, becomes the parent.
    explicit CCheckedMessageBox(CWnd* pParent);

    int DoMessageBox(const char* caption, const char* message, const char* checkText, unsigned style, int check);
    int DoMessageBox(unsigned captionId, unsigned messageId, unsigned checkId, unsigned style, int check);
    // Button captions of the caller's: no third caption makes two buttons (Yes, No), no second one a single button.
    int DoMessageBoxExt(unsigned captionId, unsigned messageId, unsigned checkId, const char* first, const char* second,
                        const char* third, int check);
    int DoMessageBoxExt(unsigned captionId, unsigned messageId, unsigned checkId, unsigned firstId, unsigned secondId,
                        unsigned thirdId, unsigned iconFlags, int check, int defaultButton);
    // Three captioned buttons, no check box.
    int DoMessageBox(unsigned captionId, unsigned messageId, unsigned firstId, unsigned secondId, unsigned thirdId);
    // Two captioned buttons, no check box.
    int DoMessageBox(unsigned captionId, const char* message, unsigned firstId, unsigned secondId);

    // -1 at once unless a show operation set the box up.
    int DoModal() override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnButton3();
    void OnShowWindow(bool bShow, unsigned nStatus) override;
    void OnDestroy() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The number of line feeds in the text.
    static int NumLineSep(const CString& text);

    int m_nCheck = 0;
    int m_nDefaultButton = -1;
    unsigned char m_nEnabledButtons = 7;
    bool m_bReady = false;
    bool m_bShowCheckBox = true;
    CString m_caption;
    CString m_message;
    CString m_checkText;
    unsigned m_nStyle = 0;
    bool m_bCustomCaptions = false;
    CString m_button1;
    CString m_button2;
    CString m_button3;

    DECLARE_MESSAGE_MAP()

private:
    // The caption of a caption id: the application's name for 0xE000, else the string table's text.
    static CString LoadCaption(unsigned id);
    int Show();
    // Ends the box with the result of the button (1, 2 or 3) for the button set; the box stays for a dash.
    void EndWithButton(int button);
    QAbstractButton* Button(int nID) const;
    void SetButtonTexts();
    void ShowIcon();
    // A notice answers the program's quit keys.
    void InstallQuitKeys();
};

// The free functions: each runs a box of its own over the main window (or the given parent). The check pointer may
// be null; given, its value is the initial state and receives the final one; null starts the box ticked.
int ChxMessageBox(const char* caption, const char* message, const char* checkText, unsigned style, int* pCheck);
int ChxMessageBox(unsigned captionId, unsigned messageId, unsigned checkId, unsigned style, int* pCheck, CWnd* pParent);
// The caption is always loaded from the string table here, 0xE000 included.
int ChxMessageBox(unsigned captionId, const char* message, unsigned checkId, unsigned style, int* pCheck);
int ChxMessageBoxExt(unsigned captionId, unsigned messageId, unsigned checkId, const char* first, const char* second,
                     const char* third, int* pCheck);
int ChxMessageBoxExt(unsigned captionId, unsigned messageId, unsigned checkId, unsigned firstId, unsigned secondId,
                     unsigned thirdId, unsigned iconFlags, int* pCheck, int defaultButton);
// Three captioned buttons with a default button and an enabled-buttons mask; no check box.
int MessageBoxA(unsigned captionId, unsigned messageId, unsigned firstId, unsigned secondId, unsigned thirdId,
                int defaultButton, unsigned char enabledButtons);

// A static control that shows one bitmap and keeps its size, with rectangles of the bitmap that act as buttons:
// each has a command, and a key (with or without Ctrl) that presses it too. A click acts on release over the
// button it pressed; the parent hears it as a notification whose code is the button's command.
class CBtnBmpStatic : public CStatic {
public:
    struct CBtnData {
        CRect rect;
        unsigned command = 0;
        unsigned key = 0;
        int ctrl = 0;
    };
    // The first thirteen buttons of the step window choose step lengths; the tenth is the quarter.
    static constexpr int kDurationButtons = 13;
    static constexpr int kDefaultDuration = 10;
    static constexpr unsigned kNotify = 0x4E;

    CBtnBmpStatic();
    ~CBtnBmpStatic() override;
    // Loads the bitmap of the id into the control and keeps its width and height; when it does not load nothing
    // changes and the answer is false.
    bool SetBitmap(unsigned id);
    int GetBitmapWidth() const { return m_nBitmapWidth; }
    int GetBitmapHeight() const { return m_nBitmapHeight; }

    void AddButton(int left, int top, int right, int bottom, unsigned command, unsigned key, int ctrl);
    const std::vector<CBtnData>& GetButtons() const { return m_aButtons; }
    // An index up to 12 becomes the selected duration.
    void StoreButton(int i);
    // The first button under the point, or with the key and Ctrl flag; -1 for none.
    int Point2Button(CPoint point) const;
    int Key2Button(unsigned key, int ctrl) const;
    // A key going down shows its button pressed (and selects a duration); going up releases it.
    void StepRecKey(unsigned key, int ctrl, int down);
    void OnLButtonDown(unsigned flags, CPoint point) override;
    void OnLButtonDblClk(unsigned flags, CPoint point) override;
    void OnLButtonUp(unsigned flags, CPoint point) override;
    void OnMouseMove(unsigned flags, CPoint point) override;
    bool OnEraseBkgnd(CDC*) override { return true; }
    void OnDraw(CDC* pDC) override;
    // A two-pixel bevel: white on the top and left, grey on the bottom and right, swapped when pressed.
    static void DrawButton(CDC* pDC, CDC* pMemDC, CRect rect, bool pressed);

    int GetSelectedDuration() const { return m_nSelectedDuration; }
    int GetPressed() const { return m_nPressed; }
    int GetHot() const { return m_nHot; }
    int GetKeyPressed() const { return m_nKeyPressed; }
    bool IsPressedLook() const { return m_bPressedLook; }
    // Who hears the clicks (the window the strip stands in).
    CWnd* m_pNotifyTarget = nullptr;
    unsigned m_nStripId = 0;

private:
    void Repaint();

    std::vector<CBtnData> m_aButtons;
    std::unique_ptr<CBitmap> m_pBitmap;
    int m_nBitmapWidth = 0;
    int m_nBitmapHeight = 0;
    bool m_bPressedLook = false;
    int m_nPressed = -1;
    int m_nHot = -1;
    int m_nKeyPressed = -1;
    int m_nSelectedDuration = kDefaultDuration;
    bool m_bCaptured = false;
};

// A button control that stands on a check box.
class CCheckBoxButton : public CButton {
public:
    CCheckBoxButton() { m_nControlKind = kKindCheckBox; }
};

// A modeless notice with a bitmap, a text and a close button. Closing it only hides it: its owner shows it again.
class CCheckedWindow : public CDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 20782;
    static constexpr int kIdText = 1040;
    static constexpr int kIdBitmap = 1088;
    static constexpr int kIdClose = 2;

    CCheckedWindow();
    // Makes the window over the main window with the caption, the text and the bitmap of the ids, the bitmap at
    // its own size and the window grown around it; shows it when show is not 0. Nothing happens when a text is
    // empty or the bitmap does not load.
    void DoCheckedWindow(unsigned captionId, unsigned textId, unsigned bitmapId, int show);
    // Takes the controls' data and hides the window.
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CCheckBoxButton m_wndText;
    CBtnBmpStatic m_wndBitmap;
    CButton m_wndClose;
    int m_nCheck = 0;
};

} // namespace nv
