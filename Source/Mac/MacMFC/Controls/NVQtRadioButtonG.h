// A radio button that stands for its whole button group: dialogs address a group of radio buttons as one
// control whose value is the index of the checked button.
#pragma once

#include <QRadioButton>

class QButtonGroup;

namespace nv {

class NVQtRadioButtonG : public QRadioButton {
    Q_OBJECT
public:
    // Without a group of its own the button makes one holding itself.
    explicit NVQtRadioButtonG(QWidget* parent = nullptr);
    ~NVQtRadioButtonG() override;

    // The group this button stands for.
    QButtonGroup* ButtonGroup() const;
    // Checks the group's i-th button (in the group's order); nothing for an index outside the group.
    void setCheckedIndex(int i);
    // The index of the first checked button; -1 when none.
    int checkedIndex() const;
    // Blocks the signals of every button of the group.
    void blockSignals(bool bBlock);

protected:
    // Enabling or disabling this button does the same to the whole group.
    void changeEvent(QEvent* event) override;

private:
    QButtonGroup* m_pOwnGroup = nullptr;
};

} // namespace nv
