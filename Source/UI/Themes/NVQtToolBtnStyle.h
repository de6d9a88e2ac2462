// The look of the themed tool buttons: a background for the hover and pressed states, the icon of the current
// state and a one-pixel outline, all in the current theme's colours. The button's text, arrow and menu indicator
// are never drawn: the icon is the whole content. Each button owns a style of its own with its four icon ids;
// the icons themselves are made once per id and process and shared by every button.
#pragma once

#include <QColor>
#include <QIcon>
#include <QProxyStyle>

#include <map>

class QStyleOptionToolButton;

namespace nv {

class CRect;

class NVQtToolBtnStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Bitmap ids of the icon map for the normal, hover, pressed-or-checked and disabled looks.
    NVQtToolBtnStyle(int normal, int hover, int pressed, int disabled);
    ~NVQtToolBtnStyle() override;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

    void DrawButton(const QStyleOptionToolButton* option, QPainter* painter) const;
    // Draws the icon of a bitmap id at the rectangle's top left, through the shared icon cache.
    void DrawIcon(int id, const CRect& rect, QPainter* painter) const;
    void DrawBackground(const QColor& color, const CRect& rect, QPainter* painter) const;
    // The outline lies on the outermost pixel rows and columns of the rectangle.
    void DrawFrame(const QColor& color, const CRect& rect, QPainter* painter) const;

    int GetNormalIcon() const { return m_nNormal; }
    int GetHoverIcon() const { return m_nHover; }
    int GetPressedIcon() const { return m_nPressed; }
    int GetDisabledIcon() const { return m_nDisabled; }

    // The icons made so far, by bitmap id (null icons included); it only grows. User-interface thread only.
    static std::map<int, QIcon>& GetIconCache();

private:
    const int m_nNormal;
    const int m_nHover;
    const int m_nPressed;
    const int m_nDisabled;
};

} // namespace nv
