// The push button of the editor chrome (tab bar, status bar, palette bar, tool pages). A button is bound to a
// command id: its trigger, enabled and checked state and tool tip come from the command's action, so it runs
// and refreshes through the command registry like a menu entry. A button may carry a drop-down column of further
// buttons; choosing one binds the owner to that command. The column opens on a right-button release or when the
// left button is held for a second.
//
// The button is a Qt tool button and, at the same time, the framework window whose widget it is, so that the
// framework's mouse handlers and window timers reach it. Qt owns it (as a child of its parent widget); the window
// part never deletes the widget.
#pragma once

#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/Geometry.h"
#include "Source/UI/Themes/Theme.h"

#include <QMetaObject>
#include <QToolButton>

#include <initializer_list>
#include <memory>

namespace nv {

class CNVToolBtn;
class NVQtToolBtnStyle;

namespace detail {

// The drop-down column of a tool button: a pop-up window (it closes on a click elsewhere) of buttons in a
// vertical box. It is a child of its owner button.
class NVQtToolBtnMenu : public QWidget {
    Q_OBJECT
public:
    explicit NVQtToolBtnMenu(CNVToolBtn* owner);

    // Appends a button of the owner's size bound to id; clicking it binds the owner to id and closes the menu.
    void AddButton(int id);
    void AddButtons(std::initializer_list<int> ids);

private:
    CNVToolBtn* m_pOwner;
};

} // namespace detail

class CNVToolBtn : public QToolButton, public CWnd {
    Q_OBJECT
    DECLARE_DYNAMIC(CNVToolBtn)
public:
    static const CSize kDefaultSmallSize;
    static const CSize kDefaultMediumSize;
    static const CSize kDefaultVerticalSize;
    static const CSize kDefaultHorizontalSize;
    // The window timer that opens the menu after a long press.
    static constexpr unsigned kLongPressTimer = 12;
    static constexpr unsigned kLongPressMs = 1000;

    // An unbound button (id 0, no menu).
    explicit CNVToolBtn(QWidget* parent);
    // A button of a fixed size bound to id.
    CNVToolBtn(const CSize& size, int id, QWidget* parent, CTheme::ButtonType type, bool showTooltip);
    ~CNVToolBtn() override;

    // Binds the button to id, makes it its window part's widget and registers for mouse presses and releases.
    bool Create(int id, bool showTooltip);
    bool Create(int id, const CSize& size, bool showTooltip);
    bool Create(QWidget* parent, int id, bool showTooltip);

    // Re-binds the button to a command: the theme's icons of the command (square ones for a 30 x 30 button), and the
    // command's action as its default action (the button shows no text). An id without an action leaves the
    // button without a default action, showing the icons.
    void SetID(int id);
    int GetID() const { return m_nID; }
    // Takes effect at the next SetID or ChangeBitmaps(int, bool).
    void SetType(CTheme::ButtonType type) { m_type = type; }
    CTheme::ButtonType GetType() const { return m_type; }
    // The icons of a command in the button's four states, from the theme (small: the square 30 x 30 variants).
    void ChangeBitmaps(int id, bool small);
    // Four icon ids directly; note the order: the style gets normal, hover, pressed, disabled.
    void ChangeBitmaps(int normal, int hover, int disabled, int pressed);
    // The style the button draws with (it owns it); null before the first icons are set.
    NVQtToolBtnStyle* GetToolBtnStyle() const { return m_pStyle.get(); }
    void SetFlat();
    // Takes the other button's type, command and checked state; size, menu and tool-tip flag stay.
    void CopyButtonProperties(CNVToolBtn* other);
    // Replaces the drop-down menu by one of buttons for ids (an empty list gives an empty menu, not none).
    void SetMenuButtons(std::initializer_list<int> ids);
    detail::NVQtToolBtnMenu* GetMenu() const { return m_pMenu.get(); }
    // Opens the menu right of the button, its first button level with this one; nothing without a menu or
    // when disabled.
    void ShowPopupMenu();
    void SetupTooltip();

    void OnLButtonDown(unsigned nFlags, CPoint point) override;
    void OnLButtonUp(unsigned nFlags, CPoint point) override;
    void OnRButtonUp(unsigned nFlags, CPoint point) override;
    void OnTimer(std::uintptr_t nIDEvent) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DisconnectAction();
    void InstallStyle(std::unique_ptr<NVQtToolBtnStyle> pStyle);

    int m_nID = 0;
    bool m_bShowTooltip = true;
    std::unique_ptr<detail::NVQtToolBtnMenu> m_pMenu;
    std::unique_ptr<NVQtToolBtnStyle> m_pStyle;
    CTheme::ButtonType m_type = CTheme::ToolBar;
    QMetaObject::Connection m_actionConnection;
};

} // namespace nv
