// Gives a test the one Qt application object of the test process, created on first use.
#pragma once

class QApplication;

namespace nvtest {
QApplication* EnsureApplication();
}
