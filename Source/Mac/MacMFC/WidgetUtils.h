// Small helpers that windows, dialogs and adapter widgets use over Qt: shortcuts bound to callables or command
// ids, a guard that blocks the signals of several objects, a filter that makes spin boxes step once per wheel
// notch or arrow key, keeping a child sized to its parent, and the row moves of list-editing dialogs.
#pragma once

#include "Source/Mac/MacMFC/QtEventFilters.h"

#include <QKeySequence>

#include <functional>
#include <initializer_list>
#include <vector>

class QListWidget;
class QObject;
class QSpinBox;
class QWidget;

namespace nv {

// A shortcut owned by the widget, in the given context, that calls a copy of fn.
void InstallShortcut(const QKeySequence& keys, QWidget* pWidget, const std::function<void()>& fn,
                     const Qt::ShortcutContext& context);
// The same for a command: the shortcut triggers the command's action. Nothing when the id has no action.
void InstallShortcut(const QKeySequence& keys, QWidget* pWidget, unsigned nID, const Qt::ShortcutContext& context);

// Blocks the signals of the listed objects while it lives. Null entries are skipped, and so is the hidden line
// edit of every NVQtSpinBox, which must keep the box and its text in step.
class NVQtSignalBlock {
public:
    NVQtSignalBlock(std::initializer_list<QObject*> objects);
    // Unblocks every listed object (it does not restore what an outer guard set).
    ~NVQtSignalBlock();
    NVQtSignalBlock(const NVQtSignalBlock&) = delete;
    NVQtSignalBlock& operator=(const NVQtSignalBlock&) = delete;

    void Block() { BlockSignals(true); }
    void Unblock() { BlockSignals(false); }
    void BlockSignals(bool bBlock);

private:
    std::vector<QObject*> m_objects;
};

// Installed on a spin box (or the widget that takes its input): one wheel notch, whatever the modifiers, and
// each Up or Down key steps the box exactly once; other keys keep Qt's handling.
class NVQtStepSpinFilter : public LambdaEventFilter {
    Q_OBJECT
public:
    NVQtStepSpinFilter(QSpinBox* pBox, QObject* parent);
    ~NVQtStepSpinFilter() override;
};

// A combo box or number box among others in a scrolled area changes with the wheel only while it has the focus
// (the user clicked or tabbed into it); otherwise the wheel scrolls the area around it, so that rolling over a
// column of boxes never changes the one that passes under the pointer. The wheel no longer gives the box the focus.
void InstallWheelOnlyWithFocus(QWidget* pBox);

// Keeps pChild at (0, 0) with the size of pParent on every resize of the parent.
void InstallResizingWithParent(QWidget* pParent, QWidget* pChild);

// Button handlers of list-editing dialogs: move the current row up or down by one (and keep it current), or
// remove and delete it. Each does nothing where it cannot act.
std::function<void()> GetMoveListItemUp(QListWidget* pList);
std::function<void()> GetMoveListItemDown(QListWidget* pList);
std::function<void()> GetRemoveListItem(QListWidget* pList);

} // namespace nv
