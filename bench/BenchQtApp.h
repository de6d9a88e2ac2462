// The widget application of the benchmarks that show windows but do not start the program.
#pragma once

#include <QApplication>

namespace nvbench {

// Made once on the heap and never destroyed. A function-local static application is torn down by exit(), after
// Qt has already freed its per-thread storage; the offscreen platform's GL context then crashes the process after
// the results were printed, and the run ends with a signal instead of 0.
inline QApplication& BenchQtApp(const char* program) {
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(program), nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

} // namespace nvbench
