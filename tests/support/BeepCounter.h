// Counts the system beeps while it lives, in place of sounding them: the dialogs' refused typing beeps, and a test
// asks how often. One at a time, on the user-interface thread.
#pragma once

#include "Source/Mac/MacMFC/WinApi/MessageBox.h"

namespace nvtest {

class BeepCounter {
public:
    BeepCounter() : m_old(nv::SetMessageBeepHook(&BeepCounter::Count)) { Beeps() = 0; }
    ~BeepCounter() { nv::SetMessageBeepHook(m_old); }
    BeepCounter(const BeepCounter&) = delete;
    BeepCounter& operator=(const BeepCounter&) = delete;

    int Count() const { return Beeps(); }
    // Forgets the beeps so far.
    void Reset() { Beeps() = 0; }

private:
    static int& Beeps() {
        static int beeps = 0;
        return beeps;
    }
    static void Count(unsigned) { ++Beeps(); }

    nv::MessageBeepHook m_old;
};

} // namespace nvtest
