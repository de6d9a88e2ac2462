// A custom-value window of a palette command that keeps its two values and whether it is shown, for the tests of
// the palette state's exchange with such windows.
#pragma once

#include "Source/Score/Pagging/EMFPalettes.h"

#include <cstdint>

namespace nvtest {

class CRecordingCustomValuesWindow : public nv::ICustomValuesWindow {
public:
    void GetValues(std::uint16_t& first, std::uint16_t& second) const override {
        first = m_nFirst;
        second = m_nSecond;
    }
    void SetValues(std::uint16_t first, std::uint16_t second) override {
        m_nFirst = first;
        m_nSecond = second;
    }
    void ShowWindow(bool show) override {
        m_bShown = show;
        ++m_nShowCalls;
    }

    std::uint16_t m_nFirst = 0;
    std::uint16_t m_nSecond = 0;
    bool m_bShown = false;
    int m_nShowCalls = 0;
};

} // namespace nvtest
