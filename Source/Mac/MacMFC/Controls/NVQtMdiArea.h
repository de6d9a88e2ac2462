// The main window's MDI area: the document windows are its sub-windows, arranged side by side, stacked, tiled
// or cascaded as the user last chose, or shown as tabs.
#pragma once

#include <QList>
#include <QMdiArea>

class QMdiSubWindow;

namespace nv {

class NVQtMdiArea : public QMdiArea {
    Q_OBJECT
public:
    // The hidden application setting that keeps the arrangement: 0 side by side, 1 stacked, 2 Qt tiling, 3
    // cascade.
    static constexpr unsigned kSettingArrangement = 8376;

    explicit NVQtMdiArea(QWidget* parent = nullptr);

    // True with at least one sub-window and not in tabbed view.
    bool CanArrange() const;
    // The sub-windows in creation order, without the hidden ones.
    QList<QMdiSubWindow*> GetVisibleSubWindowList() const;
    // Columns (or rows) of equal width (height); the remainder of the division stays empty.
    void TileVSubWindows();
    void TileHSubWindows();
    void TileSmartSubWindows();
    void CascadeSubWindows();
    // Applies the arrangement of the hidden setting; an unknown value arranges nothing.
    void ArrangeSubWindows();
    bool IsTabbedView() const;
};

} // namespace nv
