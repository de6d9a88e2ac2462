// The editors of Audio Unit plug-ins: the plug-in's own view in a tool window of ours, at the size the user last
// gave that plug-in's window (kept per plug-in name in setting 8375). A view is made by the unit: the older kind
// through a named view factory, version 3 units through a view controller they deliver.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacOthers/System/AudioComponentLayer.h"

#include <QSize>

#include <memory>
#include <string>

class QWidget;

namespace nv {

class CAudioUnit;

// Told when an editor window is hidden.
class CAudioUnitWndListener {
public:
    virtual ~CAudioUnitWndListener() = default;
    virtual void OnWindowHidden() = 0;
};

class CAudioUnitView {
public:
    CAudioUnitView() = default;
    virtual ~CAudioUnitView();
    CAudioUnitView(const CAudioUnitView&) = delete;
    CAudioUnitView& operator=(const CAudioUnitView&) = delete;

    // Makes the plug-in's view and the container that holds it.
    virtual void Create(const CAudioUnit& unit) = 0;

    QWidget* GetWindowContainer() const { return m_pWindowContainer; }
    QSize GetSizeHint() const { return m_sizeHint; }
    void SetSizeHint(const QSize& size) { m_sizeHint = size; }
    const std::string& GetName() const { return m_strName; }
    void OnWindowClosing() { SaveSizeHint(); }
    void SaveSizeHint();
    void LoadSizeHint();

protected:
    // Puts the view into a container of its own, the minimum editor size, and looks up the remembered size.
    void Contain(QWidget* view, const CAudioUnit& unit);

    // Becomes a child of the window's layout, which deletes it.
    QWidget* m_pWindowContainer = nullptr;
    QSize m_sizeHint{-1, -1};
    std::string m_strName;
};

class CAudioUnitV2View : public CAudioUnitView {
public:
    explicit CAudioUnitV2View(const au::AudioUnitCocoaViewInfo& info)
        : m_pViewInfo(std::make_unique<au::AudioUnitCocoaViewInfo>(info)) {}
    void Create(const CAudioUnit& unit) override;

private:
    std::unique_ptr<au::AudioUnitCocoaViewInfo> m_pViewInfo;
};

class CAudioUnitV3View : public CAudioUnitView {
public:
    // Waits this long for the controller before the view stays empty.
    static constexpr int kControllerTimeoutMs = 10000;
    void Create(const CAudioUnit& unit) override;

private:
    std::shared_ptr<au::CViewController> m_viewController;
};

// Whether the factory class makes Cocoa views for units.
bool IsFactoryClassValid(const au::CViewFactory* factory);

class CAudioUnitWnd : public CDialog {
public:
    static constexpr unsigned kTemplateId = 354;

    explicit CAudioUnitWnd(CWnd* parent = nullptr, bool genericView = false);
    CAudioUnitWnd(unsigned templateId, CWnd* parent, bool genericView);
    ~CAudioUnitWnd() override;

    // The hidden tool window over the unit's view; false (and no window) when the unit has no view.
    bool Create(const CAudioUnit& unit, CWnd* parent);
    void SetView(std::unique_ptr<CAudioUnitView> view);
    // Remembers the size and hides the window.
    void OnClose() override;

    CAudioUnitView* GetView() const { return m_pView.get(); }
    void SetListener(CAudioUnitWndListener* listener) { m_pListener = listener; }

private:
    std::unique_ptr<CAudioUnitView> m_pView;
    CAudioUnitWndListener* m_pListener = nullptr;
    bool m_bGenericView;
};

} // namespace nv
