/*
 * Lays out document sub-windows inside the main window and keeps them within reach when it
 * shrinks. The arranging methods pass through CanArrange first, so they do nothing in tabbed view;
 * ArrangeSubWindows picks one of them from the stored setting. The side-by-side and stacked
 * layouts are computed here, while tiling and cascading are left to Qt. The content widget works
 * from the other side, deriving its preferred size from the area that holds its sub-window.
 */
#include "Source/Mac/MacMFC/Controls/NVQtMdiArea.h"

#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/WidgetUtils.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeySequence>
#include <QMdiSubWindow>
#include <QResizeEvent>

#include <algorithm>

namespace nv {

NVQtMdiArea::NVQtMdiArea(QWidget* parent) : QMdiArea(parent) {
    // The shortcut scope covers the area and its children, so the keys also work while the focus
    // is inside a document.
    InstallShortcut(
        QKeySequence(QKeySequence::NextChild), this, [this] { activateNextSubWindow(); },
        Qt::WidgetWithChildrenShortcut);
    InstallShortcut(
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), this, [this] { activatePreviousSubWindow(); },
        Qt::WidgetWithChildrenShortcut);
}

void NVQtMdiArea::resizeEvent(QResizeEvent* event) {
    QMdiArea::resizeEvent(event);
    const QRect room = viewport()->rect();
    // An empty viewport would shrink the windows to nothing, and in tabbed view Qt sizes the pages
    // itself.
    if (IsTabbedView() || room.isEmpty())
        return;
    for (QMdiSubWindow* pSubWindow : GetVisibleSubWindowList()) {
        if (pSubWindow->isMaximized() || pSubWindow->isMinimized())
            continue;
        QRect place = pSubWindow->geometry();
        // Windows that still fit are left alone, so growing the area again does not restore an
        // earlier size or position.
        if (room.contains(place))
            continue;
        // The size is limited before the position, which keeps the upper bound of each clamp from
        // falling below its lower one, as std::clamp requires.
        place.setSize(place.size().boundedTo(room.size()));
        // QRect::right() is left plus width minus one, hence the added 1. In a room 800 wide, a
        // window 300 wide at 700 moves to 500 and ends flush with the edge.
        place.moveLeft(std::clamp(place.left(), room.left(), room.right() + 1 - place.width()));
        place.moveTop(std::clamp(place.top(), room.top(), room.bottom() + 1 - place.height()));
        pSubWindow->setGeometry(place);
    }
}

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
    // CanArrange counts hidden sub-windows too, so the visible list can be empty here, and the
    // division below needs at least one.
    if (windows.isEmpty())
        return;
    // An area 1000 wide with three windows gives columns of 333 at 0, 333 and 666.
    const int nWidth = width() / static_cast<int>(windows.size());
    for (int i = 0; i < windows.size(); ++i) {
        // Leaving the maximized or minimized state comes first, so that the geometry applies to a
        // normal window.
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
    // Without the application's settings the arrangement is the setting's default, the cascade.
    IPropertiesOwner* pOwner = CGProperties::getInstance();
    switch (pOwner ? pOwner->GetHiddenPropertyValue_int(kSettingArrangement) : kArrangeCascade) {
    case kArrangeSideBySide:
        TileVSubWindows();
        break;
    case kArrangeStacked:
        TileHSubWindows();
        break;
    case kArrangeTiled:
        TileSmartSubWindows();
        break;
    case kArrangeCascade:
        CascadeSubWindows();
        break;
    default:
        break;
    }
}

void NVQtMdiArea::SetTabbedView(bool bTabbed) {
    // Without the application's settings the view still switches, but the choice is not stored.
    if (IPropertiesOwner* pOwner = CGProperties::getInstance())
        pOwner->SetHiddenPropertyValue_bool(kSettingTabbedView, bTabbed);
    if (!bTabbed) {
        setViewMode(QMdiArea::SubWindowView);
        return;
    }
    setViewMode(QMdiArea::TabbedView);
    setTabsClosable(true);
    RestoreAutoBackgroundForAllMdiWidgets();
}

bool NVQtMdiArea::IsTabbedView() const {
    return viewMode() == QMdiArea::TabbedView;
}

void NVQtMdiArea::RestoreAutoBackgroundForAllMdiWidgets() {
    for (QMdiSubWindow* pSubWindow : subWindowList()) {
        // A sub-window may have no content widget set.
        if (QWidget* pContent = pSubWindow->widget()) {
            pContent->setAttribute(Qt::WA_TranslucentBackground, false);
            pContent->setAutoFillBackground(true);
        }
    }
}

// ---- NVQtMdiWidget

QSize NVQtMdiWidget::Ratio::Scale(const QSize& size) const {
    return QSize(static_cast<int>(size.width() * m_dWidth), static_cast<int>(size.height() * m_dHeight));
}

NVQtMdiWidget::NVQtMdiWidget(const Ratio& ratio, QWidget* parent) : QWidget(parent), m_ratio(ratio) {}

QSize NVQtMdiWidget::sizeHint() const {
    const QSize own = QWidget::sizeHint();
    // The area can be asked only while this widget sits directly in a sub-window; anywhere else
    // the plain hint applies.
    const auto* pSubWindow = qobject_cast<const QMdiSubWindow*>(parentWidget());
    QMdiArea* pArea = pSubWindow ? pSubWindow->mdiArea() : nullptr;
    if (!pArea)
        return own;
    const QSize share = m_ratio.Scale(pArea->size());
    // The larger value wins per dimension: an area of 1000 by 700 at 0.8 with an own hint of 300
    // by 600 gives 800 by 600.
    return QSize(std::max(share.width(), own.width()), std::max(share.height(), own.height()));
}

void NVQtMdiWidget::enterEvent(QEnterEvent* event) {
    // Both are null when the application has neither an active window nor a focus widget; passing
    // the mouse over a document then activates nothing.
    if (QApplication::activeWindow() || QApplication::focusWidget())
        activateWindow();
    QWidget::enterEvent(event);
}

} // namespace nv
