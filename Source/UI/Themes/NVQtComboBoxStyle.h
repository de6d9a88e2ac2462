// The look of the styled combo boxes: no frame and no background, only the current text centred in the field and
// a small themed arrow whose picture follows the box's state. A box without an arrow gives its field and its
// pop-up list the whole rectangle.
#pragma once

#include <QProxyStyle>

#include <vector>

namespace nv {

class NVQtComboBoxStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Takes the arrow's pictures for the four button states from the theme that is current now.
    NVQtComboBoxStyle();
    ~NVQtComboBoxStyle() override;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;

    // Draws the arrow's picture scaled into an 8 x 6 target centred in the arrow area.
    void DrawArrow(QPainter* painter, const QStyleOptionComplex* option, const QWidget* widget) const;

    // Bitmap ids of the arrow: normal, hover, pressed, disabled.
    const std::vector<int>& GetArrowIcons() const { return m_arrowIcons; }

    // Lets every styled combo box make one of these for itself (done once at start-up).
    static void Install();

private:
    std::vector<int> m_arrowIcons;
};

} // namespace nv
