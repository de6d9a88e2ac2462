// The status bar of one document window: a tool-search box, a message pane, text panes (part, page, position,
// size) of which three open the Go To dialog when clicked, five page-arrangement buttons and a zoom pane with a
// pop-up menu. The frame makes it once, on request of its view; the main window shows the active frame's bar in
// its own status bar and keeps the others hidden.
//
// The bar is a widget and, at the same time, the framework window whose widget it is. Its panes are its Qt
// children. Its frame deletes it.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/CWnd.h"

#include <QWidget>

#include <vector>

class QToolButton;

namespace nv {

class CNVToolBtn;
class CToolSearchWidget;

class CStatusBarMac : public QWidget, public CWnd {
    Q_OBJECT
    DECLARE_DYNAMIC(CStatusBarMac)
public:
    static constexpr int kPaneCount = 11;
    static constexpr int kZoomPane = 10;
    static constexpr int kFirstCommandPane = 5;
    // The framework's id of a frame's status bar.
    static constexpr int kControlId = 59393;
    // Pane clicks ask the Go To dialog for a field through bits 8 and 9 of the application's flag word.
    static constexpr unsigned kGoToShift = 8;
    static constexpr unsigned kGoToCommand = 32876;
    static constexpr unsigned kZoomMenu = 63577;

    CStatusBarMac();
    ~CStatusBarMac() override;

    // Lets the framework's frames make, show, write to and destroy their status bars (done once at start-up).
    static void InstallFrameHooks();

    // Builds the panes and lays out the first count of them (at most 11); always true.
    bool Create(CWnd* parent, int count);
    // Wires the Go To panes and gives the zoom pane its menu.
    void MakeQtConnections();

    // Ignored for an index outside the laid-out panes; the redraw happens for any index.
    void SetPaneText(int index, const CString& text, bool redraw);
    // Minimum width of a laid-out pane; 0 or less hides it.
    void SetPaneSize(int index, int width);
    // The command button i (0 to 4, panes 5 to 9); null otherwise.
    CNVToolBtn* GetPane(int i) const;
    // Enables the command buttons of panes 5 to 9 in that order.
    void EnableItems(bool a, bool b, bool c, bool d, bool e);

    void SetToolSearchFocus();
    void SetToolSearchText(const CString& text);
    CString GetToolSearchText() const;
    // The search box names the palette tool in force, and is empty under the hand, the arrow and the zoom: when the
    // bar comes to the front (always), else when the tool changed since the box last named one, so that words typed
    // and not yet chosen stay while the tool stays.
    void ShowToolInForce(bool always);
    // Set on a score window's bar: the palette's tools act in score windows only, so another window's box (a MIDI
    // window's) names none.
    void SetNamesPaletteTools(bool names) { m_bNamesPaletteTools = names; }

    int GetPaneCount() const { return m_nCount; }
    QToolButton* GetPaneButton(int index) const;
    CToolSearchWidget* GetSearchBox() const { return m_pSearchBox; }

private:
    // A click on a Go To pane: the field code for the dialog, then the Go To command.
    void RequestGoTo(unsigned field);

    int m_nCount = 0;
    // The tool (mode bits and command) the box named last.
    unsigned long long m_nShownTool = ~0ULL;
    bool m_bNamesPaletteTools = false;
    std::vector<QToolButton*> m_panes;
    CToolSearchWidget* m_pSearchBox = nullptr;
};

} // namespace nv
