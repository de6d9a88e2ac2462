/*
 * Reads and sets a group of buttons through one member. The methods reach the group through
 * ButtonGroup, which creates one on first need, and indexes follow the order of
 * QButtonGroup::buttons().
 */
#include "Source/Mac/MacMFC/Controls/NVQtRadioButtonG.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>

namespace nv {

NVQtRadioButtonG::NVQtRadioButtonG(QWidget* parent) : QRadioButton(parent) {}

NVQtRadioButtonG::~NVQtRadioButtonG() = default;

QButtonGroup* NVQtRadioButtonG::ButtonGroup() const {
    if (QButtonGroup* pGroup = group())
        return pGroup;
    auto* self = const_cast<NVQtRadioButtonG*>(this);
    // Once the button is added, group() returns this group, so later calls do not create another.
    self->m_pOwnGroup = new QButtonGroup(self);
    self->m_pOwnGroup->addButton(self);
    return m_pOwnGroup;
}

void NVQtRadioButtonG::setCheckedIndex(int i) {
    const QList<QAbstractButton*> buttons = ButtonGroup()->buttons();
    if (i >= 0 && i < buttons.size())
        buttons.at(i)->setChecked(true);
}

int NVQtRadioButtonG::checkedIndex() const {
    const QList<QAbstractButton*> buttons = ButtonGroup()->buttons();
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons.at(i)->isChecked())
            return i;
    }
    return -1;
}

void NVQtRadioButtonG::blockSignals(bool bBlock) {
    for (QAbstractButton* pButton : ButtonGroup()->buttons())
        pButton->QObject::blockSignals(bBlock);
    // The group emits signals of its own, so it is blocked along with its buttons.
    ButtonGroup()->blockSignals(bBlock);
}

void NVQtRadioButtonG::changeEvent(QEvent* event) {
    QRadioButton::changeEvent(event);
    if (event->type() != QEvent::EnabledChange)
        return;
    // Qt sends EnabledChange after the state has changed, so isEnabled() already holds the value
    // to pass on.
    for (QAbstractButton* pButton : ButtonGroup()->buttons()) {
        if (pButton != this)
            pButton->setEnabled(isEnabled());
    }
}

} // namespace nv
