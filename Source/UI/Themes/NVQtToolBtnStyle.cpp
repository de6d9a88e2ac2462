/*
 * Paints a themed tool button according to its option's state: the state picks one of four bitmap
 * ids and the theme colours to go with it. drawComplexControl passes tool buttons to DrawButton
 * and leaves other controls to the base style. Icons come from one process-wide cache filled as
 * ids are first drawn, while colours are read from the current theme at each paint.
 */
#include "Source/UI/Themes/NVQtToolBtnStyle.h"

#include "Source/Mac/MacMFC/GDI/CBitmap.h"
#include "Source/Mac/MacMFC/Geometry.h"
#include "Source/UI/Themes/Theme.h"

#include <QPainter>
#include <QStyleOptionToolButton>

namespace nv {

NVQtToolBtnStyle::NVQtToolBtnStyle(int normal, int hover, int pressed, int disabled)
    : QProxyStyle(static_cast<QStyle*>(nullptr)), m_nNormal(normal), m_nHover(hover), m_nPressed(pressed),
      m_nDisabled(disabled) {}

NVQtToolBtnStyle::~NVQtToolBtnStyle() = default;

std::map<int, QIcon>& NVQtToolBtnStyle::GetIconCache() {
    static std::map<int, QIcon> cache;
    return cache;
}

void NVQtToolBtnStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                          const QWidget* widget) const {
    if (control != CC_ToolButton) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // A tool button drawn with anything but a tool-button option shows nothing at all.
    if (option && option->version >= 1 && option->type == QStyleOption::SO_ToolButton)
        DrawButton(static_cast<const QStyleOptionToolButton*>(option), painter);
}

void NVQtToolBtnStyle::DrawButton(const QStyleOptionToolButton* option, QPainter* painter) const {
    const CTheme* pTheme = CTheme::Get();
    if (!pTheme)
        return;
    const CRect rect(option->rect);
    const QStyle::State state = option->state;
    // The states are tested by precedence: disabled wins over checked, and pressed or checked wins
    // over hover, so a checked button under the mouse keeps the checked look. The normal and
    // disabled looks fill no background and leave what is already painted showing.
    if (!(state & State_Enabled)) {
        DrawIcon(m_nDisabled, rect, painter);
        DrawFrame(pTheme->GetPaletteColor(CTheme::ButtonBorder), rect, painter);
    } else if (state & (State_Sunken | State_On)) {
        // The fill comes first because it covers the whole rectangle, and would hide the icon and
        // the frame.
        DrawBackground(pTheme->GetPaletteColor(CTheme::ButtonCheckedBackground), rect, painter);
        DrawIcon(m_nPressed, rect, painter);
        DrawFrame(pTheme->GetPaletteColor(CTheme::ButtonCheckedBorder), rect, painter);
    } else if (state & State_MouseOver) {
        DrawBackground(pTheme->GetPaletteColor(CTheme::ButtonHoverBackground), rect, painter);
        DrawIcon(m_nHover, rect, painter);
        DrawFrame(pTheme->GetPaletteColor(CTheme::ButtonHoverBorder), rect, painter);
    } else {
        DrawIcon(m_nNormal, rect, painter);
        DrawFrame(pTheme->GetPaletteColor(CTheme::ButtonBorder), rect, painter);
    }
}

void NVQtToolBtnStyle::DrawIcon(int id, const CRect& rect, QPainter* painter) const {
    std::map<int, QIcon>& cache = GetIconCache();
    auto found = cache.find(id);
    if (found == cache.end()) {
        // An id the map does not know gives a null icon, which is kept too: the map is asked once per id.
        const char* lpszPath = LookupBitmapPath(static_cast<unsigned>(id), CBitmap::TypeBitmap);
        found = cache.emplace(id, lpszPath ? QIcon(QString::fromUtf8(lpszPath)) : QIcon()).first;
    }
    if (found->second.isNull())
        return;
    // Normal mode for each look, disabled included: the id has already chosen the picture, and
    // Qt's Disabled mode could grey it a second time.
    found->second.paint(painter, QRect(rect), Qt::AlignLeft, QIcon::Normal, QIcon::Off);
}

void NVQtToolBtnStyle::DrawBackground(const QColor& color, const CRect& rect, QPainter* painter) const {
    painter->fillRect(QRect(rect), color);
}

void NVQtToolBtnStyle::DrawFrame(const QColor& color, const CRect& rect, QPainter* painter) const {
    painter->save();
    painter->setPen(color);
    CRect outline = rect;
    // Qt's one-pixel outline reaches one pixel past a QRect's width and height, so a 24 x 24
    // button needs a 23 x 23 rectangle for the line to stay within it.
    outline.DeflateRect(0, 0, 1, 1);
    const QRect frame(outline);
    painter->drawRects(&frame, 1);
    painter->restore();
}

} // namespace nv
