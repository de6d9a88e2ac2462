/*
 * Draws combo boxes flat: just an arrow picture from the command icon table and, unless the box is
 * editable, a centred text. Install registers a factory through which styled combo boxes obtain
 * this style. The constructor looks up the four arrow ids once, so a style object keeps the arrows
 * of the theme that was current when it was made. Painting goes through subControlRect for both
 * arrow and text, so a box without an arrow gives its whole area to the text.
 */
#include "Source/UI/Themes/NVQtComboBoxStyle.h"

#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/GDI/CBitmap.h"
#include "Source/UI/Themes/Theme.h"

#include <QPainter>
#include <QPixmap>
#include <QStyleOptionComboBox>

#include <climits>

namespace nv {

namespace {

// The arrow of the consoles' icon folder, in the command icon table.
constexpr int kComboArrowKey = 647967;
constexpr int kArrowWidth = 8;
constexpr int kArrowHeight = 6;

QStyle* MakeComboBoxStyle() {
    return new NVQtComboBoxStyle();
}

} // namespace

// The cast selects the QStyle constructor, as a bare nullptr could also mean the one taking a
// style name. A null base makes the proxy use the default style.
NVQtComboBoxStyle::NVQtComboBoxStyle() : QProxyStyle(static_cast<QStyle*>(nullptr)) {
    const CTheme* pTheme = CTheme::Get();
    // This order fixes the indices DrawArrow uses: 0 normal, 1 hover, 2 pressed, 3 disabled.
    // Without a theme there are still four entries, all 0.
    for (CTheme::ButtonState state : {CTheme::Normal, CTheme::Hover, CTheme::Pressed, CTheme::Disabled})
        m_arrowIcons.push_back(pTheme ? pTheme->GetButtonIconId(kComboArrowKey, state, CTheme::ToolBar, false) : 0);
}

NVQtComboBoxStyle::~NVQtComboBoxStyle() = default;

void NVQtComboBoxStyle::Install() {
    NVQtStyledComboBox::SetStyleFactory(&MakeComboBoxStyle);
}

void NVQtComboBoxStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                           const QWidget* widget) const {
    if (control != CC_ComboBox || !option) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Flat: no frame, no background, no focus rectangle.
    if (option->subControls & SC_ComboBoxArrow)
        DrawArrow(painter, option, widget);
    if (option->subControls & SC_ComboBoxEditField)
        drawControl(CE_ComboBoxLabel, option, painter, widget);
}

void NVQtComboBoxStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const {
    // Type and version are checked before the cast below, since the option arrives as its base
    // class.
    if (element == CE_ComboBoxLabel && option && option->version >= 1 && option->type == QStyleOption::SO_ComboBox) {
        const auto* pCombo = static_cast<const QStyleOptionComboBox*>(option);
        if (!pCombo->editable) {
            QRect field = subControlRect(CC_ComboBox, pCombo, SC_ComboBoxEditField, widget);
            field.adjust(1, 0, -1, 0);
            drawItemText(painter, field, Qt::AlignCenter, pCombo->palette, (pCombo->state & State_Enabled) != 0,
                         pCombo->currentText, QPalette::ButtonText);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QRect NVQtComboBoxStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                        SubControl subControl, const QWidget* widget) const {
    if (control == CC_ComboBox && option) {
        bool noArrow = !(option->subControls & SC_ComboBoxArrow);
        // A null widget or one of another class gives null here, and then the option alone decides
        // whether there is an arrow.
        if (const auto* pBox = dynamic_cast<const NVQtStyledComboBox*>(widget))
            noArrow = noArrow || !pBox->HasArrow();
        if (noArrow) {
            if (subControl == SC_ComboBoxEditField || subControl == SC_ComboBoxListBoxPopup)
                return option->rect;
            // An empty rectangle makes DrawArrow return before it draws.
            if (subControl == SC_ComboBoxArrow)
                return QRect();
        }
    }
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

void NVQtComboBoxStyle::DrawArrow(QPainter* painter, const QStyleOptionComplex* option, const QWidget* widget) const {
    const QRect area = subControlRect(CC_ComboBox, option, SC_ComboBoxArrow, widget);
    if (area.left() > area.right() || area.top() > area.bottom())
        return;
    // The target would run past the largest coordinate.
    if (area.left() > INT_MAX - (kArrowWidth - 1) || area.top() > INT_MAX - (kArrowHeight - 1))
        return;
    // Centres the arrow: in an area 20 wide and 24 high at (100, 0) it starts at (106, 9). In an
    // area only 4 wide it sticks out by 2 on either side.
    const int left = area.left() + (area.width() - kArrowWidth) / 2;
    const int top = area.top() + (area.height() - kArrowHeight) / 2;
    const QStyle::State state = option->state;
    int id = m_arrowIcons[0];
    // Disabled outranks the other states, and pressed outranks hover.
    if (!(state & State_Enabled))
        id = m_arrowIcons[3];
    else if ((state & State_MouseOver) && !(state & State_Sunken))
        id = m_arrowIcons[1];
    else if (state & State_Sunken)
        id = m_arrowIcons[2];
    CBitmap bitmap;
    if (!bitmap.LoadBitmapA(static_cast<unsigned>(id), CBitmap::TypeBitmap))
        return;
    // The empty source rectangle means the whole pixmap, which is scaled to 8 by 6 whatever its
    // own size.
    painter->drawPixmap(QRectF(left, top, kArrowWidth, kArrowHeight), *bitmap.GetPixmap(), QRectF());
}

} // namespace nv
