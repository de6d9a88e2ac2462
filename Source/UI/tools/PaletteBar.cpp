/*
 * Fills a tool bar with palette buttons and icon labels and finds them again. The bar keeps no
 * list of its own: a lookup walks the tool bar's actions and asks for the widget behind each, so
 * positions follow the order of insertion.
 */
#include "Source/UI/tools/PaletteBar.h"

#include "Source/UI/Themes/IconStyleSheets.h"
#include "Source/UI/Themes/Theme.h"
#include "Source/UI/tools/NVToolBtn.h"

#include <QAction>
#include <QLabel>

namespace nv {

CPaletteBar::CPaletteBar(QWidget* parent) : QToolBar(parent) {
    setMovable(false);
    setFloatable(false);
    setAllowedAreas(Qt::LeftToolBarArea);
    if (CTheme* theme = CTheme::Get())
        setStyleSheet(theme->GetPaletteBarStyleSheet());
}

CNVToolBtn* CPaletteBar::AddButton(int id, const CSize& size) {
    auto* button = new CNVToolBtn(size, id, this, CTheme::Palette, true);
    addWidget(button);
    return button;
}

void CPaletteBar::AddButtons(std::initializer_list<int> ids, const CSize& size) {
    for (int id : ids)
        AddButton(id, size);
}

QLabel* CPaletteBar::AddLabel(int iconId, const CSize& size) {
    auto* label = new QLabel(this);
    label->setStyleSheet(QLabelStyleSheet(static_cast<unsigned>(iconId)));
    label->setFixedSize(size.cx, size.cy);
    addWidget(label);
    return label;
}

void CPaletteBar::SetMenu(int id, std::initializer_list<int> ids) {
    if (CNVToolBtn* button = GetButtonById(id))
        button->SetMenuButtons(ids);
}

CNVToolBtn* CPaletteBar::GetButtonById(int id) const {
    for (QAction* action : actions()) {
        // The cast gives null for a label, which is passed over. The id compared is the button's
        // present one: after a choice in its drop-down menu, a button is found under the chosen
        // command, not the one it was added with.
        auto* button = dynamic_cast<CNVToolBtn*>(widgetForAction(action));
        if (button && button->GetID() == id)
            return button;
    }
    return nullptr;
}

CNVToolBtn* CPaletteBar::GetButtonByIndex(int index) const {
    const QList<QAction*> all = actions();
    if (index < 0 || index >= all.size())
        return nullptr;
    return dynamic_cast<CNVToolBtn*>(widgetForAction(all[index]));
}

} // namespace nv
