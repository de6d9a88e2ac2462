#include "Source/Mac/MacMFC/Controls/NVQtMdiArea.h"

#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"

#include <QMdiSubWindow>

namespace nv {

NVQtMdiArea::NVQtMdiArea(QWidget* parent) : QMdiArea(parent) {}

bool NVQtMdiArea::CanArrange() const {
    return !subWindowList().isEmpty() && !IsTabbedView();
}

QList<QMdiSubWindow*> NVQtMdiArea::GetVisibleSubWindowList() const {
    QList<QMdiSubWindow*> visible;
    for (QMdiSubWindow* pSubWindow : subWindowList(QMdiArea::CreationOrder)) {
        if (!pSubWindow->isHidden())
            visible.append(pSubWindow);
    }
    return visible;
}

void NVQtMdiArea::TileVSubWindows() {
    if (!CanArrange())
        return;
    const QList<QMdiSubWindow*> windows = GetVisibleSubWindowList();
    if (windows.isEmpty())
        return;
    const int nWidth = width() / static_cast<int>(windows.size());
    for (int i = 0; i < windows.size(); ++i) {
        windows[i]->showNormal();
        windows[i]->setGeometry(i * nWidth, 0, nWidth, height());
    }
}

void NVQtMdiArea::TileHSubWindows() {
    if (!CanArrange())
        return;
    const QList<QMdiSubWindow*> windows = GetVisibleSubWindowList();
    if (windows.isEmpty())
        return;
    const int nHeight = height() / static_cast<int>(windows.size());
    for (int i = 0; i < windows.size(); ++i) {
        windows[i]->showNormal();
        windows[i]->setGeometry(0, i * nHeight, width(), nHeight);
    }
}

void NVQtMdiArea::TileSmartSubWindows() {
    if (CanArrange())
        tileSubWindows();
}

void NVQtMdiArea::CascadeSubWindows() {
    if (CanArrange())
        cascadeSubWindows();
}

void NVQtMdiArea::ArrangeSubWindows() {
    if (!CanArrange())
        return;
    // Without the application's settings the arrangement is the setting's default, side by side.
    IPropertiesOwner* pOwner = CGProperties::getInstance();
    switch (pOwner ? pOwner->GetHiddenPropertyValue_int(kSettingArrangement) : 0) {
    case 0:
        TileVSubWindows();
        break;
    case 1:
        TileHSubWindows();
        break;
    case 2:
        TileSmartSubWindows();
        break;
    case 3:
        CascadeSubWindows();
        break;
    default:
        break;
    }
}

bool NVQtMdiArea::IsTabbedView() const {
    return viewMode() == QMdiArea::TabbedView;
}

} // namespace nv
