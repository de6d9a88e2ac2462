// A fixed bar of palette buttons docked at the left of a window: tool buttons bound to commands, icon labels, and
// drop-down menus on buttons, looked up by command or by position.
#pragma once

#include "Source/Mac/MacMFC/Geometry.h"

#include <QToolBar>

#include <initializer_list>

class QLabel;

namespace nv {

class CNVToolBtn;

class CPaletteBar : public QToolBar {
public:
    explicit CPaletteBar(QWidget* parent);

    CNVToolBtn* AddButton(int id, const CSize& size);
    void AddButtons(std::initializer_list<int> ids, const CSize& size);
    // A label showing an icon of the icon map.
    QLabel* AddLabel(int iconId, const CSize& size);
    // A drop-down menu of buttons for ids on the button of command id; nothing without such a button.
    void SetMenu(int id, std::initializer_list<int> ids);
    // The first button bound to id, or null.
    CNVToolBtn* GetButtonById(int id) const;
    // The button at a position of the bar; null for a label or an index outside the bar.
    CNVToolBtn* GetButtonByIndex(int index) const;
};

} // namespace nv
