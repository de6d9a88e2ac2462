/*
 * Puts known colour settings in place of the process's own, then lays out one page and one staff
 * and leaves painting open on the recording device until the fixture ends.
 */
#include "tests/support/StaffCanvas.h"

#include "Source/Score/Pagging/BrevinFont.h"
#include "Source/Score/Score.h"
#include "tests/support/QtApp.h"

#include <QFontDatabase>

#include <list>

namespace nvtest {

using namespace nv;

// The previous owner is read in the initialiser list, before the body replaces it. Objects that
// overlap must therefore end in reverse order.
CPageColours::CPageColours(Ink ink) : m_previous(CGProperties::getInstance()) {
    InitializeProperties(false);
    for (int i = 0; i < CScoreDC::kColorCount; ++i)
        CreateItem_dword(CScoreDC::kColorSettings[i], false, ink ? ink(i) : 0);
    CreateItem_dword(CScoreDC::kColorSettings[CScoreDC::kColorDefault], false, 0);
    CreateItem_dword(CScoreDC::kColorSettings[CScoreDC::kColorPageBackground], false, 0xFFFFFF);
    CreateItem_dword(CScoreDC::kColorSettings[CScoreDC::kColorImagePageBackground], false, 0xFFFFFF);
    CGProperties::getInstance() = this;
}

CPageColours::~CPageColours() {
    CGProperties::getInstance() = m_previous;
}

// m_colours is declared before m_dc, so the settings are installed before the context is built and
// outlast it.
CStaffCanvasTest::CStaffCanvasTest(CPageColours::Ink ink) : m_colours(ink), m_dc(&m_styles), m_device(800, 400) {
    EnsureApplication();
    // Once a process: the font stays registered.
    static const int font = QFontDatabase::addApplicationFont(CBrevinFont::kFontResource);
    (void)font;
    m_dc.SetZoom(1.0);
    m_dc.BeginCalculations(CScore::vmPageAtOrigin);
    // At 100 units a pixel, 80000 x 40000 fills the device, and the staff's 10000 is row 100.
    m_dc.CalculatePage(&m_page, 80000, 40000, 0, 0, 0, 0, 0, 0, false);
    std::list<CENFOssiaEnds> none;
    m_dc.CalculateStaff(0, &m_staff, 0, 10000, 2000, 2000, 1, false, false, true, true, false, none, 0x8008, 0x8000);
    m_dc.FinishCalculations();
    m_dc.SetCurrentStaff(&m_staff);
    m_dc.SetDrawX(0);
    m_dc.BeginPainting(&m_device, false, false);
}

CStaffCanvasTest::~CStaffCanvasTest() {
    m_dc.EndPainting();
}

} // namespace nvtest
