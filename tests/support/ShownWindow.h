// Windows of the walk-throughs, shown as a user sees them. Header-only: it stands on Qt's test library, which only
// the test programs link.
#pragma once

#include <QTest>
#include <QWidget>

namespace nvtest {

// Shows the window at 1500 x 900, the size the walk-throughs picture the main window at, and lets it settle for
// settleMs once it is exposed; whether it was exposed.
inline bool ShowMainWindow(QWidget* main, int settleMs) {
    if (!main)
        return false;
    main->resize(1500, 900);
    main->show();
    if (!QTest::qWaitForWindowExposed(main))
        return false;
    QTest::qWait(settleMs);
    return true;
}

} // namespace nvtest
