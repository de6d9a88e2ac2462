// A Qt splitter of two panes whose split is set and read as the share of its extent that the first pane takes.
// Its own orientation names the direction of the divider, the opposite of Qt's: a Qt horizontal splitter, panes
// side by side, is vertical here.
#pragma once

#include <QPointer>
#include <QSplitter>

#include <functional>

class QRubberBand;

namespace nv {

class NVQtSplitter : public QSplitter {
public:
    explicit NVQtSplitter(Qt::Orientation orientation, QWidget* pParent = nullptr);

    // The first pane gets ratio (0 to 1) of the extent along the orientation, the second the rest.
    void SetSplitRatio(float ratio);
    // The first pane's share of the two panes' sizes; 1 when both are 0.
    float GetSplitRatio() const;

    // Vertical when the panes are side by side.
    Qt::Orientation GetOrientation() const;
    // A real change turns the splitter and swaps the first two panes, so the first pane moves to second place at
    // every change; the current orientation changes nothing.
    void ChangeOrientation(Qt::Orientation orientation);
    // Swaps panes 0 and 1.
    void ReverseOrder();
};

// The split box of a splitter that has room for another row: a small grip above a pane's vertical scroll bar.
// Dragged down, it shows where the new bar will stand and, let go there, asks for a split at that height of the
// splitter; a double click asks for one at half its height. The splitter window decides what a split makes.
class NVQtSplitBox : public QWidget {
public:
    // Splits at the given height of the splitter's client area.
    using SplitHandler = std::function<void(int)>;
    NVQtSplitBox(QSplitter* pSplitter, SplitHandler handler, QWidget* pParent = nullptr);
    ~NVQtSplitBox() override;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The pointer's height in the splitter, kept inside it.
    int SplitterY(const QPointF& global) const;
    void ShowTracker(int y);
    void HideTracker();

    QPointer<QSplitter> m_pSplitter;
    SplitHandler m_handler;
    // The line that follows the drag, over the splitter (a child of the splitter's parent: a child of the Qt
    // splitter would become one of its panes).
    QPointer<QRubberBand> m_pTracker;
    bool m_bDragging = false;
    int m_nPressY = 0;
};

} // namespace nv
