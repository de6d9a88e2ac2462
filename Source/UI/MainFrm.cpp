#include "Source/UI/MainFrm.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/AfxState.h"
#include "Source/Mac/MacMFC/Controls/NVQtMdiArea.h"
#include "Source/Mac/MacMFC/Document/CDocTemplate.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/Threads/WinThread.h"
#include "Source/Mac/MacMFC/WinApi/Profile.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/UI/MenuTables.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/StatusBarMac.h"
#include "Source/UI/Themes/Theme.h"
#include "Source/UI/tools/BlueTabBar.h"
#include "Source/UI/tools/MiniConsole.h"
#include "Source/UI/tools/NVToolBtn.h"
#include "Source/UI/tools/ToolSearch.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include <algorithm>

namespace nv {

CMainFrame::CMainFrame() : QMainWindow(nullptr) {
    m_pMiniConsole = std::make_unique<CNVMiniConsole>(nullptr);
    AfxGetModuleState()->m_pMainWnd = this;
    SetupForm();
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::OnSubWindowActivated);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setAcceptDrops(true);
    m_pMdiArea->setActivationOrder(QMdiArea::StackingOrder);
    if (const CTheme* pTheme = CTheme::Get())
        m_pStatusBar->setStyleSheet(pTheme->GetStatusBarStyleSheet());
    CMenu::SetMenuBarInstaller([this](unsigned id) {
        if (AfxGetModuleState()->m_pMainWnd == this)
            SetMenuBar(id);
    });
    CStatusBarMac::InstallFrameHooks();
    // The command registry (every class's RegisterActions) exists before the window is created.
    NVQtActionManager::Get();
}

CMainFrame::~CMainFrame() {
    // Document windows still open go with the MDI area, which reports each activation change on the way: this
    // window is no longer a main frame by then.
    if (m_pMdiArea)
        disconnect(m_pMdiArea, nullptr, this, nullptr);
    CMenu::SetMenuBarInstaller(nullptr);
    // The document windows' status bars belong to their frames, which delete them; they only stay here.
    for (CStatusBarMac* pBar : findChildren<CStatusBarMac*>())
        pBar->setParent(nullptr);
    if (QMenuBar* pBar = menuBar())
        pBar->clear();
    for (auto& entry : m_menuCache) {
        for (QMenu* pMenu : entry.second)
            delete pMenu;
    }
    m_menuCache.clear();
    if (AfxGetModuleState()->m_pMainWnd == this)
        AfxGetModuleState()->m_pMainWnd = nullptr;
    if (CWinThread* pThread = AfxGetThread(); pThread && pThread->m_pMainWnd == this)
        pThread->m_pMainWnd = nullptr;
    // The window is going away with the object: the frame part must not delete it a second time.
    RemovePtrFromProperty();
    m_hWnd = nullptr;
}

void CMainFrame::SetupForm() {
    if (objectName().isEmpty())
        setObjectName("CMainFrame");
    resize(840, 583);
    m_pCentralWidget = NamedFormWidget(new QWidget(this), "centralwidget");
    m_pLayout = NamedFormWidget(new QHBoxLayout(m_pCentralWidget), "horizontalLayout");
    m_pMdiArea = NamedFormWidget(new NVQtMdiArea(m_pCentralWidget), "mdiArea");
    m_pMdiArea->setFrameShape(QFrame::StyledPanel);
    m_pMdiArea->setFrameShadow(QFrame::Raised);
    m_pLayout->addWidget(m_pMdiArea);
    setCentralWidget(m_pCentralWidget);
    m_pStatusBar = NamedFormWidget(new QStatusBar(this), "statusbar");
    setStatusBar(m_pStatusBar);
    setWindowTitle(QString());
}

bool CMainFrame::LoadFrame(unsigned nIDResource, unsigned dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    Attach(this);
    if (!CMDIFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
        return false;
    SetMenuBar(nIDResource);
    InstallHandlers();
    // The command registry was made before this window had its widget: the application-wide keys go on it now.
    NVQtActionManager::Get()->InstallGlobalShortcuts();
    return true;
}

bool CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    return CMDIFrameWnd::PreCreateWindow(cs);
}

int CMainFrame::OnCreate(LPCREATESTRUCT) {
    m_pBlueTabBar = new CBlueTabBar(this);
    addToolBar(Qt::TopToolBarArea, m_pBlueTabBar);
    m_pMiniConsole->Create(static_cast<unsigned>(-1), nullptr);
    InitTabInputOutput();
    InitTabPlayback();
    InitTabPrintPreview();
    CEMFPalettes::GetInstance()->Create(this);
    m_nLayoutType = -1;
    ApplyIdleLayout();
    // The tool history of the last run.
    CEMFPalettes::GetInstance()->Profile(false);
    m_pMiniConsole->EnableControls(0);
    NVQtActionManager::Get()->UpdateCommandUI();
    RegisterForQtEvents({QEvent::Close, QEvent::Show});
    return 0;
}

void CMainFrame::OnShowWindow(bool bShow, unsigned nStatus) {
    CMDIFrameWnd::OnShowWindow(bShow, nStatus);
    if (!bShow)
        return;
    if (IPropertiesOwner* pSettings = CGProperties::getInstance();
        pSettings && pSettings->GetHiddenPropertyValue_bool(CNotavia4App::kSettingMiniConsoleFloating))
        m_pMiniConsole->SetFloating(true);
}

void CMainFrame::OnViewMiniConsole() {
    m_pMiniConsole->SetFloating(!m_pMiniConsole->IsFloating());
    NVQtAction* pPlayback = NVQtActionManager::Get()->GetAction(kCmdPlaybackConsole);
    if (pPlayback && pPlayback->isChecked() && m_pMiniConsole->IsFloating())
        pPlayback->trigger();
}

void CMainFrame::OnUpdateViewMiniConsole(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_pMiniConsole->IsFloating() ? 1 : 0);
}

void CMainFrame::OnClose() {
    // A document is still being opened: the close comes again once it is open, and only then are the window's
    // things stored.
    if (COpenInProgress::DeferClose()) {
        SetHandlerResult(true);
        return;
    }
    if (IPropertiesOwner* pSettings = CGProperties::getInstance())
        pSettings->SetHiddenPropertyValue_bool(CNotavia4App::kSettingMiniConsoleFloating, m_pMiniConsole->IsFloating());
    // Hiding the floating window stores its geometry.
    if (m_pMiniConsole->IsFloating())
        m_pMiniConsole->SetFloating(false);
    CEMFPalettes::GetInstance()->Profile(true);
    SaveGeometry();
    CMDIFrameWnd::OnClose();
    // Still here: a document refused to close. The window stays open.
    if (!m_bDestroying)
        SetHandlerResult(true);
}

bool CMainFrame::DestroyWindow() {
    m_bDestroying = true;
    if (AfxGetModuleState()->m_pMainWnd == this)
        AfxGetModuleState()->m_pMainWnd = nullptr;
    if (CWinThread* pThread = AfxGetThread(); pThread && pThread->m_pMainWnd == this)
        pThread->m_pMainWnd = nullptr;
    hide();
    // Called from inside this window's close event: the object goes once the event is over.
    deleteLater();
    QCoreApplication::quit();
    return true;
}

void CMainFrame::GetClientRect(RECT* lpRect) const {
    if (!lpRect)
        return;
    CRect desktop;
    GetDesktopRect(desktop);
    *lpRect = desktop;
}

CRect CMainFrame::GetCentralRect() const {
    const QPoint origin = m_pMdiArea->mapTo(this, QPoint(0, 0));
    return CRect(origin.x(), origin.y(), origin.x() + m_pMdiArea->width(), origin.y() + m_pMdiArea->height());
}

// ---- Menus

std::vector<QMenu*> CMainFrame::GetMenuCollection(unsigned id) {
    auto found = m_menuCache.find(id);
    if (found == m_menuCache.end()) {
        std::vector<QMenu*> menus;
        for (CMenu* pMenu : CreateMenuCollection(id))
            menus.push_back(pMenu);
        found = m_menuCache.emplace(id, std::move(menus)).first;
    }
    return found->second;
}

void CMainFrame::SetMenuBar(unsigned id) {
    QMenuBar* pBar = menuBar();
    // The menus stay in the cache; only the bar lets go of them.
    pBar->clear();
    for (QMenu* pMenu : GetMenuCollection(id))
        pBar->addMenu(pMenu);
    m_nMenuBarId = id;
}

// ---- Geometry

void CMainFrame::SaveGeometry() {
    CNotavia4App* pApp = CNotavia4App::GetInstance();
    if (!pApp)
        return;
    const std::vector<char> geometry = GetGeometry();
    pApp->SetHiddenPropertyValue_binary(CNotavia4App::kSettingMainWindowGeometry,
                                        std::vector<unsigned char>(geometry.begin(), geometry.end()));
}

void CMainFrame::RestoreGeometry() {
    CNotavia4App* pApp = CNotavia4App::GetInstance();
    const std::vector<unsigned char> stored =
        pApp ? pApp->GetHiddenPropertyValue_binary(CNotavia4App::kSettingMainWindowGeometry)
             : std::vector<unsigned char>();
    if (stored.empty() || !SetGeometry(std::vector<char>(stored.begin(), stored.end())) || isMaximized()) {
        // Without a window manager a maximised window keeps its size: it is given the screen first. A restored
        // maximised window is given it as well, for Qt keeps room for a title bar above the size it restores,
        // which pushes a window without a frame below the bottom of the screen.
        if (QScreen* pScreen = screen())
            setGeometry(pScreen->availableGeometry());
        showMaximized();
        return;
    }
    // Qt keeps the same room above a window restored at the top of the screen: where the stored frame lies on the
    // screen, the window goes back to it.
    if (const QRect frame = StoredFrame(stored);
        frame.isValid() && screen() && screen()->availableGeometry().contains(frame))
        move(frame.topLeft());
    KeepOnScreen();
    show();
}

QRect CMainFrame::StoredFrame(const std::vector<unsigned char>& stored) {
    // Qt's block opens with its magic number and a version, then the frame rectangle.
    constexpr quint32 kGeometryMagic = 0x1D9D0CB;
    const QByteArray bytes(reinterpret_cast<const char*>(stored.data()), static_cast<qsizetype>(stored.size()));
    QDataStream stream(bytes);
    quint32 magic = 0;
    quint16 major = 0;
    quint16 minor = 0;
    QRect frame;
    stream >> magic >> major >> minor >> frame;
    return stream.status() == QDataStream::Ok && magic == kGeometryMagic ? frame : QRect();
}

void CMainFrame::KeepOnScreen() {
    QScreen* pScreen = screen();
    if (!pScreen)
        return;
    const QRect available = pScreen->availableGeometry();
    const QRect frame = frameGeometry();
    // The bottom and right edges come back onto the screen first; the top-left corner wins where the window is
    // larger than the screen, so that its title and menus stay reachable.
    QPoint corner = frame.topLeft();
    corner.setX(std::max(std::min(corner.x(), available.right() - frame.width() + 1), available.left()));
    corner.setY(std::max(std::min(corner.y(), available.bottom() - frame.height() + 1), available.top()));
    if (corner != frame.topLeft())
        move(corner);
}

// ---- Bars

void CMainFrame::DockControlBar(QToolBar* bar, unsigned dockBarId, QToolBar* before) {
    if (!bar)
        return;
    if (before) {
        insertToolBar(before, bar);
        return;
    }
    Qt::ToolBarArea area = Qt::TopToolBarArea;
    if (dockBarId == 59420)
        area = Qt::LeftToolBarArea;
    else if (dockBarId == 59421)
        area = Qt::RightToolBarArea;
    else if (dockBarId == 59422)
        area = Qt::BottomToolBarArea;
    addToolBar(area, bar);
}

void CMainFrame::SetActionHoverTooltip(unsigned id) {
    CFrameWnd* pActive = GetActiveFrame();
    if (!pActive || pActive == this)
        return;
    if (CStatusBarMac* pBar = pActive->GetStatusBarMac())
        pBar->SetPaneText(0, LoadToolTips(id).second, true);
}

// ---- Tab bar

namespace {

constexpr unsigned kCmdOpen = 57601;
constexpr unsigned kCmdPreviousPage = 32807;
constexpr unsigned kCmdNextPage = 32808;
constexpr unsigned kCmdZoom = 375;
// All tabs but Playback.
constexpr unsigned kAllButPlayback = 0xFFF7;

} // namespace

void CMainFrame::InitTabInputOutput() {
    const CSize size = CNVToolBtn::kDefaultMediumSize;
    const unsigned tab = CBlueTabBar::InputOutput;
    m_pBlueTabBar->AddButton(tab, kCmdOpen, size);
    m_pBlueTabBar->AddSeparator(tab);
    m_pBlueTabBar->AddButton(tab, kCmdPreviousPage, size);
    m_pBlueTabBar->AddButton(tab, kCmdNextPage, size);
    m_pBlueTabBar->AddSeparator(tab);
    m_pBlueTabBar->AddWidget(tab, m_pMiniConsole->CreateWidget(m_pBlueTabBar));
    m_pBlueTabBar->AddSeparator(tab);
    m_pBlueTabBar->AddSpacer(tab);
}

void CMainFrame::InitTabPlayback() {
    const CSize size = CNVToolBtn::kDefaultMediumSize;
    const unsigned tab = CBlueTabBar::Playback;
    m_pBlueTabBar->AddButton(tab, kCmdOpen, size);
    m_pBlueTabBar->AddSeparator(tab);
    // Karaoke view, playback console, mini console.
    for (int id : {33134, 32872, 32935})
        m_pBlueTabBar->AddButton(tab, id, size);
    m_pBlueTabBar->AddSeparator(tab);
    // Piano roll, overview, event list, zoom, page turns, Audio Unit editor.
    for (int id : {33131, 33133, 33132, static_cast<int>(kCmdZoom), static_cast<int>(kCmdPreviousPage),
                   static_cast<int>(kCmdNextPage), 32810})
        m_pBlueTabBar->AddButton(tab, id, size);
    m_pBlueTabBar->AddSeparator(tab);
    m_pBlueTabBar->AddWidget(tab, m_pMiniConsole->CreateWidget(m_pBlueTabBar));
    m_pBlueTabBar->AddSeparator(tab);
    m_pBlueTabBar->AddSpacer(tab);
}

void CMainFrame::InitTabPrintPreview() {
    m_pBlueTabBar->AddButton(CBlueTabBar::PrintPreview, kCmdZoom, CNVToolBtn::kDefaultMediumSize);
    m_pBlueTabBar->AddSpacer(CBlueTabBar::PrintPreview);
}

void CMainFrame::ApplyIdleLayout() {
    if (m_pBlueTabBar) {
        m_pBlueTabBar->SetTabsEnabled(CBlueTabBar::kAllTabs, false);
        m_pBlueTabBar->SetTabVisible(CBlueTabBar::PrintPreview, false);
        m_pBlueTabBar->SetCurrentTab(CBlueTabBar::InputOutput);
        m_pBlueTabBar->SetTabsEnabled(kAllButPlayback, true);
    }
    m_nLayoutType = kLayoutIdle;
}

void CMainFrame::SetVoiceMode(int /*mode*/, bool on) {
    // The voice command's two looks in the command icon table: coloured by voice, or all black.
    constexpr int kVoiceCommand = 33189;
    constexpr int kBlackVoicesIcons = 647958;
    if (!m_pBlueTabBar)
        return;
    for (unsigned tab : {1u, 2u, 4u, 8u, 16u, 32u}) {
        if (CNVToolBtn* pButton = m_pBlueTabBar->GetButton(tab, kVoiceCommand))
            pButton->ChangeBitmaps(on ? kVoiceCommand : kBlackVoicesIcons, false);
    }
}

void CMainFrame::MakeToolbarsLayout(int type, int force) {
    // Print preview stays until another kind of layout or a forced one replaces it.
    if (force == 0 && m_nLayoutType == kLayoutPrintPreview && (type == kLayoutScore || type == kLayoutScoreOverlay))
        return;
    if (m_pBlueTabBar) {
        m_pBlueTabBar->SetTabsEnabled(CBlueTabBar::kAllTabs, force != 0);
        if (type == kLayoutPrintPreview) {
            m_pBlueTabBar->SetTabVisible(CBlueTabBar::PrintPreview, true);
            m_pBlueTabBar->SetCurrentTab(CBlueTabBar::PrintPreview);
            m_pBlueTabBar->SetTabsEnabled(kAllButPlayback, true);
        } else {
            m_pBlueTabBar->SetTabVisible(CBlueTabBar::PrintPreview, false);
            const bool idle = type == kLayoutIdle;
            m_pBlueTabBar->SetCurrentTab(idle ? CBlueTabBar::InputOutput : CBlueTabBar::Playback);
            m_pBlueTabBar->SetTabsEnabled(idle ? kAllButPlayback : CBlueTabBar::kAllTabs, true);
        }
    }
    if (type >= kLayoutIdle && type <= kLayoutScoreOverlay && type != m_nLayoutType)
        m_nLayoutType = type;
}

void CMainFrame::ViewActivated(int kind, bool alternate) {
    int type = -1;
    if (kind == 1)
        type = alternate ? kLayoutScoreOverlay : kLayoutScore;
    else if (kind == 30)
        type = kLayoutMidi;
    else if (kind == 32)
        type = kLayoutOther;
    if (type >= 0)
        MakeToolbarsLayout(type, 0);
    // The mini console plays what a score or MIDI view shows; any other view, or none, leaves it nothing to play.
    m_pMiniConsole->EnableControls(type == kLayoutScore || type == kLayoutScoreOverlay || type == kLayoutMidi ? 1 : 0);
}

void CMainFrame::MDIDestroyed() {
    ApplyIdleLayout();
}

// ---- Status bar

void CMainFrame::ShowSoundDeviceFailure(const CString& text) {
    auto* pLabel = m_pStatusBar->findChild<QLabel*>("soundDeviceFailure", Qt::FindDirectChildrenOnly);
    if (!pLabel) {
        pLabel = NamedFormWidget(new QLabel(m_pStatusBar), "soundDeviceFailure");
        pLabel->setTextFormat(Qt::PlainText);
        m_pStatusBar->addPermanentWidget(pLabel);
    }
    pLabel->setText(QString::fromUtf8(text.GetString()));
    pLabel->setToolTip(pLabel->text());
    pLabel->show();
}

CStatusBarMac* CMainFrame::GetShownStatusBar() const {
    return qobject_cast<CStatusBarMac*>(m_pStatusBar->findChild<QWidget*>("CStatusBarMac", Qt::FindDirectChildrenOnly));
}

void CMainFrame::SetStatusBar(CStatusBarMac* bar) {
    CStatusBarMac* pShown = GetShownStatusBar();
    if (pShown == bar)
        return;
    if (pShown) {
        m_pStatusBar->removeWidget(pShown);
        pShown->setParent(this);
        pShown->hide();
    }
    if (!bar)
        return;
    m_pStatusBar->addWidget(bar, 1);
    // The box names the tool of the window now in front, not the words last searched in another window.
    bar->ShowToolInForce(true);
    bar->show();
}

CToolSearchModel* CMainFrame::GetToolSearchModel() {
    if (!m_pToolSearchModel)
        m_pToolSearchModel = new CToolSearchModel(this);
    return m_pToolSearchModel;
}

// ---- Activation

void CMainFrame::OnSubWindowActivated(QMdiSubWindow* window) {
    const QList<QMdiSubWindow*> windows = m_pMdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
    // The main window lost the activation to another window: nothing changed among the documents.
    if (!window && !windows.isEmpty())
        return;
    // A tab fills the area. Qt maximises a newly current tab only after a maximised one, and the tab that was
    // current may just have closed.
    if (window && m_pMdiArea->IsTabbedView() && !window->isMaximized())
        window->showMaximized();
    CFrameWnd* pActive = GetActiveFrame();
    if (pActive && pActive != this) {
        CFrameWnd* pPrevious = nullptr;
        if (windows.size() >= 2)
            pPrevious = GetChildBy(windows[windows.size() - 2]);
        if (pPrevious && pPrevious != pActive)
            pPrevious->OnActivate(0, nullptr, false);
        pActive->OnActivate(1, pPrevious, false);
    }
    if (!window) {
        ApplyIdleLayout();
        SetMenuBar(kIdleMenuBar);
    }
    // The title names the window that is active now, also when the one that was active has just closed.
    OnUpdateFrameTitle(true);
}

// ---- Title

void CMainFrame::OnUpdateFrameTitle(bool bAddToTitle) {
    if (m_bComposingTitle)
        return;
    m_bComposingTitle = true;
    CMDIFrameWnd::OnUpdateFrameTitle(bAddToTitle);
    m_bComposingTitle = false;
}

void CMainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange && !m_bComposingTitle && !m_bDestroying && GetSafeHwnd() &&
        AfxGetModuleState()->m_pMainWnd == this)
        OnUpdateFrameTitle(true);
}

// ---- Dropped files

namespace {

bool IsFileDrop(const QMimeData* pData, Qt::DropAction action) {
    return action == Qt::CopyAction && pData && pData->hasUrls();
}

} // namespace

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (!IsFileDrop(event->mimeData(), event->proposedAction()))
        return;
    event->setDropAction(event->proposedAction());
    event->accept();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    if (!IsFileDrop(event->mimeData(), event->proposedAction()))
        return;
    for (const QUrl& url : event->mimeData()->urls()) {
        // Only files of this computer can be opened; a web address or the like is no path.
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (path.isEmpty())
            continue;
        const std::string utf8 = path.toUtf8().toStdString();
        NVQtPostTask([utf8] {
            if (CNotavia4App* pApp = CNotavia4App::GetInstance())
                pApp->OpenDocumentFile(utf8.c_str());
        });
    }
    event->acceptProposedAction();
}

} // namespace nv
