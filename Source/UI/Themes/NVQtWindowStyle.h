// The look of document sub-windows: a light grey frame with a darker edge on the left, right and bottom, and a
// 28-pixel title bar in the same grey with the window icon, the elided title (black when the window is active)
// and picture buttons from the sub-window icons, right-aligned in a fixed order. Nothing installs it yet; it is
// made over the application's style.
#pragma once

#include <QProxyStyle>

class QStyleOptionTitleBar;

namespace nv {

class NVQtWindowStyle : public QProxyStyle {
    Q_OBJECT
public:
    NVQtWindowStyle();
    ~NVQtWindowStyle() override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

    virtual void DrawTitleBarBackground(const QStyleOptionTitleBar* option, QPainter* painter) const;
    virtual void DrawTitleBarSubControl(SubControl subControl, const QStyleOptionTitleBar* option, QPainter* painter,
                                        const QWidget* widget) const;

    void DrawFrameWindow(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void DrawTitleBarButton(SubControl subControl, const QStyleOptionTitleBar* option, QPainter* painter,
                            const QWidget* widget) const;
    bool IsSubControlVisible(SubControl subControl, const QStyleOptionTitleBar* option) const;
    QRect GetSubControlRect(SubControl subControl, const QStyleOptionTitleBar* option) const;
    QRect GetButtonsRect(const QStyleOptionTitleBar* option) const;
    QRect GetButtonRect(SubControl subControl, const QStyleOptionTitleBar* option) const;
    QRect GetSystemMenuRect(const QStyleOptionTitleBar* option) const;

    static constexpr int kTitleBarHeight = 28;
    static constexpr int kFrameWidth = 6;

private:
    // A button is a little wider than the bar is high.
    static int ButtonWidth(int height);
    // The number of visible buttons, and of those before the given one, in the fixed button order.
    int CountButtons(const QStyleOptionTitleBar* option, SubControl before, int* pBefore) const;
};

} // namespace nv
