// A Qt splitter of two panes whose split is set and read as the share of its extent that the first pane takes.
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
};

} // namespace nv
