// The application's style over the platform's: radio buttons and check boxes draw their ring and box from a colour
// of the theme's choosing. The platform style draws them a shade darker than the window, which on the dark
// theme's window is all but invisible; the light theme keeps the platform's look.
#pragma once

#include <QColor>
#include <QProxyStyle>

namespace nv {

class CTheme;

class NVQtIndicatorStyle : public QProxyStyle {
    Q_OBJECT
public:
    // The colour the platform style darkens into the ring and the box for enabled and disabled indicators; an
    // invalid colour leaves the platform's (the window colour).
    NVQtIndicatorStyle(const QColor& outline, const QColor& disabledOutline);
    ~NVQtIndicatorStyle() override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

    // Makes the style for the theme the application's style: on a dark appearance the theme's text colour (its
    // disabled text colour for disabled indicators) stands in for the window colour.
    static void Install(const CTheme& theme, bool dark);

private:
    QColor m_outline;
    QColor m_disabledOutline;
};

} // namespace nv
