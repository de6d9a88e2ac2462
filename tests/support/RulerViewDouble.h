// A score view for a ruler, without a window: its geometry is set by the test and the changes the ruler reports
// are recorded.
#pragma once

#include "Source/Score/Pagging/NVRuler.h"

#include <utility>
#include <vector>

namespace nvtest {

class CRulerViewDouble : public nv::INVRulerView {
public:
    void GetRulerClientRect(nv::RECT* rect) const override {
        rect->left = 0;
        rect->top = 0;
        rect->right = m_szClient.cx;
        rect->bottom = m_szClient.cy;
    }
    nv::CPoint GetRulerScrollPosition() const override { return m_ptScroll; }
    nv::CPoint GetCurrentPageOrigin(bool) override { return m_ptOrigin; }
    nv::CSize GetCurrentPageDimension() override { return m_szPage; }
    double GetZoom() const override { return m_dZoom; }
    double GetUnitSizeInNvdiu() const override { return m_dUnit; }
    void OnRulerChange(int id, int position) override { m_Changes.emplace_back(id, position); }

    nv::CSize m_szClient{400, 300};
    nv::CPoint m_ptScroll{0, 0};
    nv::CPoint m_ptOrigin{40, 30};
    nv::CSize m_szPage{21600, 28800};
    double m_dZoom = 1;
    double m_dUnit = 36;
    std::vector<std::pair<int, int>> m_Changes;
};

} // namespace nvtest
