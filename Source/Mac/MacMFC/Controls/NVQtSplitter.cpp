#include "Source/Mac/MacMFC/Controls/NVQtSplitter.h"

#include <QWidget>

#include <algorithm>

namespace nv {

NVQtSplitter::NVQtSplitter(Qt::Orientation orientation, QWidget* pParent) : QSplitter(orientation, pParent) {}

void NVQtSplitter::SetSplitRatio(float ratio) {
    ratio = std::clamp(ratio, 0.0f, 1.0f);
    const int nTotal = orientation() == Qt::Vertical ? height() : width();
    const int nFirst = static_cast<int>(static_cast<float>(nTotal) * ratio);
    setSizes({nFirst, nTotal - nFirst});
}

Qt::Orientation NVQtSplitter::GetOrientation() const {
    return orientation() == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal;
}

void NVQtSplitter::ChangeOrientation(Qt::Orientation newOrientation) {
    if (newOrientation == GetOrientation())
        return;
    setOrientation(orientation() == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal);
    ReverseOrder();
}

void NVQtSplitter::ReverseOrder() {
    if (count() < 2)
        return;
    // A placeholder keeps pane 0's place while pane 1 moves in front of it.
    QWidget* pFirst = widget(0);
    auto* pPlaceholder = new QWidget;
    replaceWidget(0, pPlaceholder);
    insertWidget(0, widget(1)); // former pane 1 goes first; the placeholder is now pane 1
    replaceWidget(1, pFirst);
    delete pPlaceholder;
}

float NVQtSplitter::GetSplitRatio() const {
    const QList<int> panes = sizes();
    const int nFirst = panes.size() > 0 ? panes[0] : 0;
    const int nSecond = panes.size() > 1 ? panes[1] : 0;
    if (nFirst + nSecond == 0)
        return 1.0f;
    return static_cast<float>(nFirst) / static_cast<float>(nFirst + nSecond);
}

} // namespace nv
