/*
 * Gives radio buttons and check boxes a chosen outline by handing the platform style a copied
 * option whose window colour has been swapped. Install picks the two colours from the theme, the
 * constructor keeps them, and drawPrimitive applies them when an indicator is painted; other
 * elements pass through unchanged.
 */
#include "Source/UI/Themes/NVQtIndicatorStyle.h"

#include "Source/UI/Themes/Theme.h"

#include <QApplication>
#include <QPalette>
#include <QStyleOption>

namespace nv {

NVQtIndicatorStyle::NVQtIndicatorStyle(const QColor& outline, const QColor& disabledOutline)
    : QProxyStyle(static_cast<QStyle*>(nullptr)), m_outline(outline), m_disabledOutline(disabledOutline) {}

NVQtIndicatorStyle::~NVQtIndicatorStyle() = default;

void NVQtIndicatorStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                       const QWidget* widget) const {
    const bool indicator = element == PE_IndicatorRadioButton || element == PE_IndicatorCheckBox;
    // Install leaves both colours invalid for a light appearance, so its indicators take this path
    // too.
    if (!indicator || !option || !m_outline.isValid()) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The ring and the box are the window colour darkened: a lighter colour in its place gives them their contrast,
    // while the fill (the base colour) and the mark (the text colour) stay the theme's.
    const auto withOutline = [this](QStyleOption& copy) {
        copy.palette.setColor(QPalette::Active, QPalette::Window, m_outline);
        copy.palette.setColor(QPalette::Inactive, QPalette::Window, m_outline);
        copy.palette.setColor(QPalette::Disabled, QPalette::Window,
                              m_disabledOutline.isValid() ? m_disabledOutline : m_outline);
    };
    // Copied as a button option where it is one: a plain QStyleOption copy would drop the button's
    // own fields and its type before the base style sees them.
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
        QStyleOptionButton copy(*button);
        withOutline(copy);
        QProxyStyle::drawPrimitive(element, &copy, painter, widget);
        return;
    }
    QStyleOption copy(*option);
    withOutline(copy);
    QProxyStyle::drawPrimitive(element, &copy, painter, widget);
}

void NVQtIndicatorStyle::Install(const CTheme& theme, bool dark) {
    QColor outline, disabledOutline;
    if (dark) {
        outline = theme.GetPaletteColor(CTheme::Text);
        disabledOutline = theme.GetPaletteColor(CTheme::DisabledText);
    }
    // QApplication takes ownership of the new style, so nothing here deletes it.
    QApplication::setStyle(new NVQtIndicatorStyle(outline, disabledOutline));
}

} // namespace nv
