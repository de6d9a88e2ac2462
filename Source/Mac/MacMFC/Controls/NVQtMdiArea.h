// The main window's MDI area: the document windows are its sub-windows, arranged side by side, stacked, tiled
// or cascaded as the user last chose, or shown as tabs.
#pragma once

#include <QList>
#include <QMdiArea>
#include <QSize>
#include <QWidget>

class QMdiSubWindow;

namespace nv {

class NVQtMdiArea : public QMdiArea {
    Q_OBJECT
public:
    // The hidden application setting that keeps the arrangement: 0 side by side, 1 stacked, 2 Qt tiling, 3
    // cascade.
    static constexpr unsigned kSettingArrangement = 8376;
    // The arrangements the setting names.
    enum : int { kArrangeSideBySide = 0, kArrangeStacked = 1, kArrangeTiled = 2, kArrangeCascade = 3 };
    // The hidden application setting that keeps the tabbed view.
    static constexpr unsigned kSettingTabbedView = 8350;

    // Qt's next-child keys and Ctrl+Shift+Tab cycle the sub-windows forwards and backwards.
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
    // Stores the choice in the hidden setting; tabbed view has closable tabs.
    void SetTabbedView(bool bTabbed);
    bool IsTabbedView() const;
    // Every sub-window's content paints its own background again (no translucency).
    void RestoreAutoBackgroundForAllMdiWidgets();

protected:
    // A document window that no longer fits the area (the main window was made smaller) is moved and, where it is
    // larger than the area, shrunk into it: no part of it, its scroll bars among them, stays out of sight, and its
    // view fits its pages to what is seen.
    void resizeEvent(QResizeEvent* event) override;
};

// The content of a document sub-window. It prefers a share of the MDI area's size (0.8 by 0.8 for the child
// frames), or its own size hint where that is larger; the mouse entering it activates its window while the
// application is in front.
class NVQtMdiWidget : public QWidget {
    Q_OBJECT
public:
    struct Ratio {
        double m_dWidth = 1.0;
        double m_dHeight = 1.0;
        // Each dimension times its factor, truncated.
        QSize Scale(const QSize& size) const;
    };

    explicit NVQtMdiWidget(const Ratio& ratio, QWidget* parent = nullptr);

    void SetSizeHintRatio(const Ratio& ratio) { m_ratio = ratio; }
    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent* event) override;

private:
    Ratio m_ratio;
};

} // namespace nv
