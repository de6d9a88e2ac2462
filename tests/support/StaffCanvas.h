// The drawing tests' canvas: a score drawing context on one five-line staff of line distance 20 pixels (zoom 1,
// 2000 layout units) whose top line is image row 100 of an 800 x 400 recording device; x in layout units is 100
// times the pixel column. The music font is registered, and painting begins with the fixture and ends with it.
// The context draws with colour settings of the fixture's own (CPageColours), installed for its lifetime.
//
//     class MyDrawTest : public nvtest::CStaffCanvasTest {};
//     TEST_F(MyDrawTest, ...) { m_dc.Draw...; m_device.Image() ... }
#pragma once

#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/ETextStyleMgr.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "tests/support/RecordingDC.h"

#include <gtest/gtest.h>

namespace nvtest {

// The colour settings of the score drawing context, the process's settings while it lives: setting i is ink(i)
// (black without ink), the default colour black, the page and the image page white.
class CPageColours : public nv::IPropertiesOwner {
public:
    using Ink = unsigned (*)(int setting);

    explicit CPageColours(Ink ink = nullptr);
    ~CPageColours() override;
    CPageColours(const CPageColours&) = delete;
    CPageColours& operator=(const CPageColours&) = delete;

private:
    nv::IPropertiesOwner* m_previous;
};

class CStaffCanvasTest : public ::testing::Test {
protected:
    // The image row of the staff's top line, and the line distance in pixels.
    static constexpr int kTop = 100, kD = 20;

    explicit CStaffCanvasTest(CPageColours::Ink ink = nullptr);
    ~CStaffCanvasTest() override;

    CPageColours m_colours;
    nv::CETextStyleMgr m_styles;
    nv::CScoreDC m_dc;
    CRecordingDC m_device;
    int m_page = 0, m_staff = 0;
};

} // namespace nvtest
