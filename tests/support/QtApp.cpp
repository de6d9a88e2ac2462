/*
 * Reuses an existing QApplication or makes one with static arguments that outlive the call, then
 * restores the C numeric locale for number parsing.
 */
#include "tests/support/QtApp.h"

#include <QApplication>
#include <clocale>

namespace nvtest {
QApplication* EnsureApplication() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app;
    static int argc = 1;
    static char name[] = "nv_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    return app;
}
} // namespace nvtest
