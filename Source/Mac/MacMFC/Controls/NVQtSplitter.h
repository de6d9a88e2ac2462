// A Qt splitter of two panes whose split is set and read as the share of its extent that the first pane takes.
// Its own orientation names the direction of the divider, the opposite of Qt's: a Qt horizontal splitter, panes
// side by side, is vertical here.
#pragma once

#include <QSplitter>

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

} // namespace nv
