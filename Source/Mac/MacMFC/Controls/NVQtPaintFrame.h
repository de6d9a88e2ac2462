// Qt widgets whose painting is done by a framework window in OnDraw(CDC*): a frame inside a dialog form, and the
// scrolling area that hosts the framework's scrolling views. Each paint event builds a CDC over a new painter on
// the widget (or the area's viewport) and hands it to the window.
#pragma once

#include <QAbstractScrollArea>
#include <QFrame>

#include <vector>

namespace nv {

class CWnd;

class NVQtPaintFrame : public QFrame {
    Q_OBJECT
public:
    // A plain frame without a target: it paints nothing, not even its border, until it has one.
    explicit NVQtPaintFrame(QWidget* parent = nullptr);
    ~NVQtPaintFrame() override;

    // The window that draws the frame's content (the dialog sets it when it installs its handlers).
    void SetTarget(CWnd* pTarget) { m_pTarget = pTarget; }
    CWnd* GetTarget() const { return m_pTarget; }

protected:
    // The target's drawing, then the frame's own.
    void paintEvent(QPaintEvent* event) override;

private:
    CWnd* m_pTarget = nullptr;
};

class NVQtScrollArea : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Mouse moves arrive without a pressed button, and input methods may send text.
    NVQtScrollArea(QWidget* parent, CWnd* pWnd);
    ~NVQtScrollArea() override;

    // Installs the window's own scroll-bar controls as the area's bars and sends their scroll actions to the
    // handler's OnHScroll and OnVScroll (the area's window when the handler is null).
    void SetupScrollBars(CWnd* pHandler);
    // Lets go of the window (the view calls it when it is destroyed): no paint or scroll action reaches it
    // afterwards.
    void Cleanup();
    CWnd* GetWindow() const { return m_pWnd; }

protected:
    // The window draws the viewport; the area draws nothing of its own.
    void paintEvent(QPaintEvent* event) override;
    // Keys and the wheel never scroll the area by itself: the view gets them through its event filter on the
    // viewport and scrolls in its own handlers.
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    CWnd* m_pWnd;
    std::vector<QMetaObject::Connection> m_scrollConnections;
};

} // namespace nv
