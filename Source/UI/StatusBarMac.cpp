/*
 * Builds the status bar widget of the main frame and handles its clicks. The frame reaches it
 * through installed hooks: one creates the bar, one hands it to the main window, one sets pane
 * texts and one deletes it. Creation fills a vector of tool buttons whose order gives the pane
 * numbers that the later methods index with. Clicks on panes 1 to 3 leave a field number in the
 * application's flags and trigger the go-to action. A search box at the left end can also show the
 * name of the palette tool in force.
 */
#include "Source/UI/StatusBarMac.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/Menu.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/tools/NVToolBtn.h"
#include "Source/UI/tools/ToolSearch.h"

#include <QHBoxLayout>
#include <QSpacerItem>
#include <QToolButton>

#include <algorithm>

namespace nv {

IMPLEMENT_DYNAMIC(CStatusBarMac, CWnd)

namespace {

// The page-arrangement commands of panes 5 to 9: add empty pages, horizontal, vertical, facing, long view.
constexpr int kPaneCommands[5] = {906, 904, 905, 903, 902};

constexpr const char* kZoomPaneStyle =
    "QToolButton { border: none; padding-right: 5px;}QToolButton::menu-indicator {image: "
    "url(:icons/midiconsole/arrow_up.svg);width: 6px; height: 5px;subcontrol-origin: padding;right: "
    "1px}QToolButton::menu-indicator:hover {image: url(:icons/midiconsole/arrow_over.svg);}QToolButton::menu-"
    "indicator:pressed, QToolButton::menu-indicator:open {image: "
    "url(:icons/midiconsole/arrow_down.svg);}QToolButton::menu-indicator:disabled {image: "
    "url(:icons/midiconsole/arrow_grey.svg);}";

} // namespace

CStatusBarMac::CStatusBarMac() : QWidget(nullptr) {}

// Registers the callbacks with CFrameWnd as a set; the bar that the create hook allocates with new
// is released by the destroy hook. The show hook does nothing unless the application's main window
// is a CMainFrame.
void CStatusBarMac::InstallFrameHooks() {
    CFrameWnd::StatusBarHooks hooks;
    hooks.create = [](CFrameWnd* pFrame, int nCount) {
        auto* pBar = new CStatusBarMac;
        pBar->Create(pFrame, nCount);
        return pBar;
    };
    hooks.destroy = [](CStatusBarMac* pBar) { delete pBar; };
    hooks.show = [](CStatusBarMac* pBar) {
        if (auto* pMain = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
            pMain->SetStatusBar(pBar);
    };
    hooks.setPaneText = [](CStatusBarMac* pBar, int nIndex, const CString& text) {
        pBar->SetPaneText(nIndex, text, true);
    };
    CFrameWnd::SetStatusBarHooks(hooks);
}

CStatusBarMac::~CStatusBarMac() {
    // The widget is this object: the window part must not destroy it a second time.
    RemovePtrFromProperty();
    m_hWnd = nullptr;
}

// The object is both the widget and the window wrapper, so it attaches to itself first. The pane
// vector stays empty until this runs, which is why the accessors test its size or the search box
// pointer.
bool CStatusBarMac::Create(CWnd* parent, int count) {
    Attach(this);
    m_pParentWnd = parent;
    // Its own top-level window is the parent's: the parent's top-level parent, or the parent itself when it has
    // none (the main window).
    CWnd* pTop = parent ? parent->GetTopLevelParent() : nullptr;
    if (!pTop)
        pTop = parent;
    if (QWidget* pTopWidget = pTop ? pTop->GetSafeHwnd() : nullptr)
        m_hWndOwner = pTopWidget->window();
    SetControlID(this, kControlId, kKindGroupBox);
    // All kPaneCount buttons are built whatever the count, so any index below m_nCount is valid in
    // m_panes. A negative count becomes 0.
    m_nCount = std::clamp(count, 0, kPaneCount);
    setObjectName("CStatusBarMac");

    m_panes.reserve(kPaneCount);
    for (int i = 0; i < kFirstCommandPane; ++i) {
        auto* pPane = new QToolButton(this);
        pPane->setStyleSheet("QToolButton { border: none; }");
        m_panes.push_back(pPane);
    }
    // These five must directly follow the plain panes: GetPane casts the buttons at
    // kFirstCommandPane + 0 to 4 to CNVToolBtn without a check.
    for (int command : kPaneCommands)
        m_panes.push_back(new CNVToolBtn(CSize(30, 20), command, this, CTheme::ToolBar, true));
    auto* pZoom = new QToolButton(this);
    pZoom->setPopupMode(QToolButton::InstantPopup);
    pZoom->setStyleSheet(kZoomPaneStyle);
    m_panes.push_back(pZoom);

    auto* pLayout = new QHBoxLayout(this);
    m_pSearchBox = new CToolSearchWidget(this);
    if (auto* pMain = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        m_pSearchBox->SetModel(pMain->GetToolSearchModel());
    m_pSearchBox->setMaximumWidth(250);
    pLayout->addWidget(m_pSearchBox);
    m_panes[0]->setMinimumWidth(50);
    pLayout->addWidget(m_panes[0]);
    // The expanding spacer takes the spare width, which pushes the panes from 1 on to the right
    // end. Pane 0 is laid out even for a count of 0, hence the hiding loop below starts at 1 or
    // later; with a count of 3, panes 1 and 2 go in here and those from 3 on are hidden.
    pLayout->addItem(new QSpacerItem(1, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (int i = 1; i < m_nCount; ++i)
        pLayout->addWidget(m_panes[static_cast<std::size_t>(i)]);
    // Panes beyond the count are not laid out; they would otherwise sit over the others.
    for (int i = std::max(m_nCount, 1); i < kPaneCount; ++i)
        m_panes[static_cast<std::size_t>(i)]->hide();

    MakeQtConnections();
    return true;
}

void CStatusBarMac::MakeQtConnections() {
    if (m_panes.size() < kPaneCount)
        return;
    if (m_nCount >= 2)
        connect(m_panes[1], &QToolButton::clicked, this, [this] { RequestGoTo(1); });
    connect(m_panes[2], &QToolButton::clicked, this, [this] { RequestGoTo(2); });
    connect(m_panes[3], &QToolButton::clicked, this, [this] { RequestGoTo(3); });
    if (m_nCount >= kPaneCount) {
        auto* pMenu = new CMenu(m_panes[kZoomPane]);
        // setMenu does not take ownership, and a menu that fails to load is deleted here, leaving
        // the zoom pane without a popup.
        if (pMenu->LoadMenu(kZoomMenu))
            m_panes[kZoomPane]->setMenu(pMenu);
        else
            delete pMenu;
    }
}

// The field goes into the flags before the trigger, so that it is already there when the action's
// handler runs.
void CStatusBarMac::RequestGoTo(unsigned field) {
    if (CNotavia4App* pApp = CNotavia4App::GetInstance())
        pApp->m_nFlags |= field << kGoToShift;
    if (NVQtAction* pAction = NVQtActionManager::Get()->GetAction(kGoToCommand))
        pAction->trigger();
}

// Bounded by the panes built, not by m_nCount, so hidden panes are returned too.
QToolButton* CStatusBarMac::GetPaneButton(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_panes.size())
        return nullptr;
    return m_panes[static_cast<std::size_t>(index)];
}

// An index outside the count changes no text, yet the repaint still follows when asked for.
void CStatusBarMac::SetPaneText(int index, const CString& text, bool redraw) {
    if (index >= 0 && index < m_nCount)
        m_panes[static_cast<std::size_t>(index)]->setText(QString(text.GetString()));
    if (redraw)
        repaint();
}

// Sets a minimum, not a fixed width. A width of 0 or less also hides the pane.
void CStatusBarMac::SetPaneSize(int index, int width) {
    if (index < 0 || index >= m_nCount)
        return;
    QToolButton* pPane = m_panes[static_cast<std::size_t>(index)];
    pPane->setMinimumWidth(width);
    if (width <= 0)
        pPane->hide();
}

// Counts from the first command pane: 0 is the button of command 906, 4 that of 902. Null before
// Create.
CNVToolBtn* CStatusBarMac::GetPane(int i) const {
    if (i < 0 || i >= 5 || m_panes.size() < kPaneCount)
        return nullptr;
    return static_cast<CNVToolBtn*>(m_panes[static_cast<std::size_t>(kFirstCommandPane + i)]);
}

void CStatusBarMac::EnableItems(bool a, bool b, bool c, bool d, bool e) {
    const bool states[5] = {a, b, c, d, e};
    for (int i = 0; i < 5; ++i) {
        if (CNVToolBtn* pButton = GetPane(i))
            pButton->setEnabled(states[i]);
    }
}

void CStatusBarMac::SetToolSearchFocus() {
    if (!m_pSearchBox)
        return;
    m_pSearchBox->setFocus(Qt::OtherFocusReason);
    // With the old text selected, the next typing replaces it.
    m_pSearchBox->SelectAll();
}

void CStatusBarMac::SetToolSearchText(const CString& text) {
    if (m_pSearchBox)
        m_pSearchBox->SetText(QString(text.GetString()));
}

void CStatusBarMac::ShowToolInForce(bool always) {
    if (!m_pSearchBox)
        return;
    const CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    const unsigned long long tool = palettes->GetMode() & CEMFPalettes::kToolMask;
    const unsigned command = palettes->GetActiveCommand();
    // Tool bits and command share one key, the command in the low 32 bits, so a change of either
    // counts as a new tool. Tool value 1 with command 906 gives 4294968202.
    const unsigned long long shown = tool << 32 | command;
    if (!always && shown == m_nShownTool)
        return;
    // A tool chosen from the box itself leaves the words the user typed.
    m_nShownTool = shown;
    // A name is looked up only for insert tools while m_bNamesPaletteTools is set; otherwise the
    // box receives an empty string.
    const bool symbolTool = m_bNamesPaletteTools && (tool & CEMFPalettes::kInsert) != 0;
    m_pSearchBox->ShowTool(symbolTool ? CToolSearchModel::GetToolText(command) : QString());
}

CString CStatusBarMac::GetToolSearchText() const {
    return m_pSearchBox ? CString(m_pSearchBox->GetText()) : CString();
}

} // namespace nv
