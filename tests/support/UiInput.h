// Real input for the walk-through tests: mouse events sent to a widget as a user's pointer makes them, and commands
// run as their menu entries run them (the update pass before and after, refused while disabled).
#pragma once

#include "Source/Mac/MacMFC/NVQtAction.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace nvtest {

// A left-button event at the widget's point; a move carries no button of its own, only the ones held.
inline void SendLeftMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A left drag on the widget from one point to another in eight steps, then a pause for the repaint.
inline void DragOn(QWidget* target, QPoint from, QPoint to) {
    SendLeftMouse(target, QEvent::MouseMove, from, Qt::NoButton);
    SendLeftMouse(target, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int step = 1; step <= 8; ++step)
        SendLeftMouse(target, QEvent::MouseMove, from + (to - from) * step / 8, Qt::LeftButton);
    SendLeftMouse(target, QEvent::MouseButtonRelease, to, Qt::NoButton);
    QTest::qWait(100);
}

// The command as its menu entry (or its button) triggers it; it must exist and be enabled.
inline void TriggerCommand(unsigned id) {
    nv::NVQtActionManager* actions = nv::NVQtActionManager::Get();
    nv::NVQtAction* action = actions->GetAction(id);
    ASSERT_NE(action, nullptr) << id;
    actions->UpdateCommandUI();
    ASSERT_TRUE(action->isEnabled()) << id;
    action->trigger();
    actions->UpdateCommandUI();
    QTest::qWait(100);
}

} // namespace nvtest
