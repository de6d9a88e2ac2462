/*
 * Makes a unit's editor, embeds it in a tool window and keeps that window's size between uses.
 * CAudioUnitWnd::Create has the unit pick a view object, lets that object build its widget, and
 * SetView puts the resulting container into the window's layout. The version 2 path calls a
 * factory directly, while the version 3 path waits in a splash's modal loop for a controller. Both
 * paths end in Contain, which sets the name that the size is stored under. Closing saves the size
 * and only hides the window.
 */
#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitWnd.h"

#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnit.h"
#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitsViewSizesManager.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtSplashDialog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <mutex>

namespace nv {

namespace {

constexpr int kMinimumWidth = 640;
constexpr int kMinimumHeight = 480;
// The preferred size is only passed to a version 2 factory; the minimum size binds the container
// in both kinds.
constexpr int kPreferredWidth = 1600;
constexpr int kPreferredHeight = 1000;

// The form "CAudioUnitWnd": no controls; the view's container comes in a layout made on first use.
struct CAudioUnitWndForm {
    void setupUi(QDialog* dialog) {
        dialog->setObjectName("CAudioUnitWnd");
        // Only a starting size: SetView fits the window to its content and then applies a
        // remembered size.
        dialog->resize(300, 200);
        dialog->setWindowTitle(QCoreApplication::translate("CAudioUnitWnd", "Audio Unit Editor"));
    }
};

} // namespace

// ---- the unit's view factories

std::unique_ptr<CAudioUnitView> CAudioUnit::GetGenericView() const {
    // Null makes CAudioUnitWnd::Create destroy its dialog and return false.
    return nullptr;
}

std::unique_ptr<CAudioUnitView> CAudioUnit::CreateCustomView() const {
    // Tested first, so a version 3 unit is not asked for the Cocoa view property.
    if (GetComponent().IsV3AudioUnit())
        return std::make_unique<CAudioUnitV3View>();
    // The call without a buffer yields the property's size; the second call must report the same
    // number of bytes before info is used.
    const std::uint32_t size = _GetProperty(au::kAudioUnitProperty_CocoaUI, nullptr, 0, au::kAudioUnitScope_Global, 0);
    // One factory and one class name; a record naming more classes is not taken.
    if (size != sizeof(au::AudioUnitCocoaViewInfo))
        return nullptr;
    au::AudioUnitCocoaViewInfo info;
    if (_GetProperty(au::kAudioUnitProperty_CocoaUI, &info, sizeof info, au::kAudioUnitScope_Global, 0) != sizeof info)
        return nullptr;
    return std::make_unique<CAudioUnitV2View>(info);
}

bool IsFactoryClassValid(const au::CViewFactory* factory) {
    return factory && factory->IsCocoaViewFactory();
}

// ---- CAudioUnitView

CAudioUnitView::~CAudioUnitView() = default;

void CAudioUnitView::SaveSizeHint() {
    if (m_strName.empty())
        return;
    CAudioUnitsViewSizesManager sizes;
    // The stored table is loaded before one entry changes, so that Save writes the other plug-ins'
    // sizes back as well.
    sizes.Load();
    sizes.SetSize(m_strName, CSize(m_sizeHint.width(), m_sizeHint.height()));
    sizes.Save();
}

void CAudioUnitView::LoadSizeHint() {
    CAudioUnitsViewSizesManager sizes;
    sizes.Load();
    // Without an entry the hint stays at -1 x -1, which SetView takes as no remembered size.
    if (!m_strName.empty() && sizes.ContainsSize(m_strName)) {
        const CSize size = sizes.GetSize(m_strName);
        m_sizeHint = QSize(size.cx, size.cy);
    }
}

void CAudioUnitView::Contain(QWidget* view, const CAudioUnit& unit) {
    auto* container = new QWidget;
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the view a child of the container, so deleting the container deletes the
    // view too.
    layout->addWidget(view);
    container->setMinimumSize(kMinimumWidth, kMinimumHeight);
    m_pWindowContainer = container;
    // The name is the key of the size table and must be set before LoadSizeHint.
    m_strName = unit.GetComponent().GetName();
    LoadSizeHint();
}

void CAudioUnitV2View::Create(const CAudioUnit& unit) {
    au::CViewFactory* factory = m_pViewInfo->mCocoaAUViewBundleLocation;
    // A missing factory, an empty class name or a class of another kind leaves no container; the
    // window then opens without a plug-in view.
    if (!factory || !m_pViewInfo->mCocoaAUViewClass[0] || !IsFactoryClassValid(factory))
        return;
    QWidget* view = factory->ViewForAudioUnit(unit.GetInstance(), kPreferredWidth, kPreferredHeight);
    if (view)
        Contain(view, unit);
}

void CAudioUnitV3View::Create(const CAudioUnit& unit) {
    NVQtSplashDialog splash(nullptr);
    splash.SetMessage(CString(QCoreApplication::translate("QObject", "Creating plug-in's view")));
    // The controller may come on another thread: it is kept under a lock and the splash closes on this thread.
    struct Delivery {
        std::mutex lock;
        std::shared_ptr<au::CViewController> controller;
        std::atomic<bool> done{false};
    };
    // Shared with the block, so a controller that comes after the timeout still writes into live
    // memory when this method has returned.
    auto delivery = std::make_shared<Delivery>();
    // Runs once the splash's event loop has started, so the splash is up while the unit works.
    QTimer::singleShot(0, &splash, [&unit, delivery] {
        au::ViewControllerBlock block = [delivery](std::shared_ptr<au::CViewController> controller) {
            std::lock_guard<std::mutex> guard(delivery->lock);
            delivery->controller = std::move(controller);
            delivery->done.store(true);
        };
        // A refused request ends the wait at once instead of letting it run to the timeout.
        if (!unit._SetProperty(au::kAudioUnitProperty_RequestViewController, &block, sizeof block,
                               au::kAudioUnitScope_Global, 0))
            delivery->done.store(true);
    });
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &splash, [&splash, &clock, delivery] {
        if (delivery->done.load() || clock.elapsed() >= kControllerTimeoutMs)
            splash.close();
    });
    poll.start(5);
    splash.exec();
    {
        // The lock matters after a timeout too, as the block may be storing a controller at this
        // very moment.
        std::lock_guard<std::mutex> guard(delivery->lock);
        m_viewController = delivery->controller;
    }
    if (!m_viewController)
        return;
    if (!m_viewController->IsViewLoaded())
        m_viewController->LoadView();
    QWidget* view = m_viewController->View();
    if (!view)
        return;
    m_viewController->UpdateViewConstraints();
    Contain(view, unit);
}

// ---- CAudioUnitWnd

CAudioUnitWnd::CAudioUnitWnd(CWnd* parent, bool genericView) : CAudioUnitWnd(kTemplateId, parent, genericView) {}

CAudioUnitWnd::CAudioUnitWnd(unsigned templateId, CWnd* parent, bool genericView)
    : CDialog(templateId, parent), m_bGenericView(genericView) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* ui = new NVQtDialogUIImpl<CAudioUnitWndForm>;
        // The parent is read when the callback runs, not when it is stored.
        CWnd* parentWnd = m_pParentWnd;
        return new NVQtDialog(ui, parentWnd ? parentWnd->GetSafeHwnd() : nullptr, this);
    });
}

CAudioUnitWnd::~CAudioUnitWnd() {
    m_pView.reset();
}

bool CAudioUnitWnd::Create(const CAudioUnit& unit, CWnd* parent) {
    if (!CDialog::Create(kTemplateId, parent))
        return false;
    // Qt hides a widget whose window flags change, so the window has to be shown explicitly
    // afterwards.
    if (QWidget* window = GetSafeHwnd())
        window->setWindowFlag(Qt::Tool, true);
    std::unique_ptr<CAudioUnitView> view = m_bGenericView ? unit.GetGenericView() : unit.CreateCustomView();
    if (!view) {
        DestroyWindow();
        return false;
    }
    const std::string name = unit.GetComponent().GetName();
    if (!name.empty())
        SetWindowText(name.c_str());
    // May block for up to kControllerTimeoutMs with a version 3 unit.
    view->Create(unit);
    SetView(std::move(view));
    return true;
}

void CAudioUnitWnd::SetView(std::unique_ptr<CAudioUnitView> view) {
    m_pView = std::move(view);
    QWidget* window = GetSafeHwnd();
    if (!window || !m_pView)
        return;
    auto* layout = window->layout();
    if (!layout) {
        // Made for the first view and reused later; without margins the plug-in's view reaches the
        // window's edges.
        auto* box = new QHBoxLayout(window);
        box->setContentsMargins(0, 0, 0, 0);
        layout = box;
    }
    if (QWidget* container = m_pView->GetWindowContainer())
        layout->addWidget(container);
    AdjustSize();
    // A size never remembered (-1 x -1) keeps the fitted size.
    const QSize hint = m_pView->GetSizeHint();
    if (hint.isValid())
        window->resize(hint);
}

void CAudioUnitWnd::OnClose() {
    QWidget* window = GetSafeHwnd();
    if (m_pView && window) {
        // The size is taken and saved before hiding, and the listener is told last, when the
        // window is already hidden. The view is kept, so the window can be shown again.
        m_pView->SetSizeHint(window->size());
        m_pView->OnWindowClosing();
    }
    ShowWindow(SW_HIDE);
    if (m_pListener)
        m_pListener->OnWindowHidden();
}

} // namespace nv
