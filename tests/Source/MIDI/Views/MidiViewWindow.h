// A graphic MIDI view of a test document in a plain frame, shown offscreen with a fixed client size, and a
// picture of what it paints. The view reaches its model through the document.
#pragma once

#include "Source/MIDI/Views/MidiSplitter.h"
#include "Source/MIDI/Views/MidiViewBase.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "tests/Source/MIDI/Views/MidiViewFixture.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace nvtest {

class CMidiTestFrame : public nv::CFrameWnd {
public:
    CMidiTestFrame() {
        m_pWidget = std::make_unique<QWidget>();
        new QVBoxLayout(m_pWidget.get());
        m_pWidget->resize(900, 600);
        m_hWnd = m_pWidget.get();
    }
    ~CMidiTestFrame() override { m_hWnd = nullptr; }
    void PostNcDestroy() override {}
    // A view that closes its window is counted; the window itself stays for the test to take down.
    bool DestroyWindow() override {
        ++m_nDestroyed;
        return true;
    }
    std::unique_ptr<QWidget> m_pWidget;
    int m_nDestroyed = 0;
};

// A frame that keeps its two panes in step, as the piano-roll frame does; its window is an MDI sub-window, where
// the framework's splitter lives.
class CMidiSplitTestFrame : public nv::CFrameWnd, public nv::CMidiFrameSync {
public:
    CMidiSplitTestFrame() {
        m_pWidget = std::make_unique<QMdiSubWindow>();
        auto* inner = new QWidget;
        new QVBoxLayout(inner);
        m_pWidget->setWidget(inner);
        m_pWidget->resize(700, 500);
        m_hWnd = m_pWidget.get();
    }
    ~CMidiSplitTestFrame() override { m_hWnd = nullptr; }
    void PostNcDestroy() override {}
    std::unique_ptr<QMdiSubWindow> m_pWidget;
};

// Pins the client size, and the mouse point the autoscroll timer reads, whatever the platform shows.
template <class View> class CPinnedView : public View {
public:
    void GetClientRect(nv::RECT* lpRect) const override { *lpRect = nv::CRect(0, 0, m_size.cx, m_size.cy); }
    nv::CPoint CursorClientPoint() const override { return m_cursor; }
    nv::CSize m_size{800, 500};
    nv::CPoint m_cursor{0, 0};
};

template <class View> struct MidiViewWindow {
    explicit MidiViewWindow(CMidiViewDocument& document) : doc(document) {
        view = new CPinnedView<View>;
        view->Create(nullptr, nullptr, nv::WS_CHILD | nv::WS_VISIBLE, nv::CRect(0, 0, 0, 0), &frame,
                     nv::CFrameWnd::AFX_IDW_PANE_FIRST, nullptr);
        doc.AddView(view);
        frame.m_pWidget->show();
        QApplication::processEvents();
        view->OnInitialUpdate();
    }
    ~MidiViewWindow() {
        doc.RemoveView(view);
        view->OnDestroy();
        delete view;
    }
    // What the view paints into a picture of its client size.
    QImage Paint() {
        QImage image(view->m_size.cx, view->m_size.cy, QImage::Format_RGB32);
        image.fill(Qt::black);
        nv::CDC dc(view, new QPainter(&image), nullptr);
        view->OnDraw(&dc);
        dc.DeleteDC();
        return image;
    }

    bool app = (EnsureApplication(), true);
    CMidiViewDocument& doc;
    CMidiTestFrame frame;
    CPinnedView<View>* view;
};

// A colour reference as the pixel it paints.
inline QRgb Pixel(unsigned colorRef) {
    return qRgb(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

} // namespace nvtest
