#include "Source/Mac/MacMFC/Controls/NVQtSplitter.h"

#include <algorithm>

namespace nv {

NVQtSplitter::NVQtSplitter(Qt::Orientation orientation, QWidget* pParent) : QSplitter(orientation, pParent) {}

void NVQtSplitter::SetSplitRatio(float ratio) {
    ratio = std::clamp(ratio, 0.0f, 1.0f);
    const int nTotal = orientation() == Qt::Vertical ? height() : width();
    const int nFirst = static_cast<int>(static_cast<float>(nTotal) * ratio);
    setSizes({nFirst, nTotal - nFirst});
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
