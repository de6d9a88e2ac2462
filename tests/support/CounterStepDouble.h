// An undo step that moves a counter from one value to the next, so a test can see how many steps ran and in
// which direction without building an edit of the score.
#pragma once

#include "Source/Operations/Operation.h"
#include "Source/Operations/UndoManager.h"

namespace nvtest {

class CCounterStep : public nv::COperation {
public:
    CCounterStep(int* counter, int from, int to, unsigned stringId)
        : nv::COperation(stringId), m_pCounter(counter), m_nFrom(from), m_nTo(to) {}

    nv::COperation* CreateInverted() override { return new CCounterStep(m_pCounter, m_nTo, m_nFrom, GetStringID()); }
    bool Execute() override {
        *m_pCounter = m_nTo;
        return true;
    }

private:
    int* m_pCounter;
    int m_nFrom;
    int m_nTo;
};

// Appends steps that count the counter up from its value, one per step, as if they had just been done.
inline void AddCounterSteps(nv::CUndoManager& list, int* counter, int steps, unsigned stringId) {
    for (int i = 0; i < steps; ++i) {
        list.AddOperation(new CCounterStep(counter, *counter, *counter + 1, stringId));
        ++*counter;
    }
}

} // namespace nvtest
