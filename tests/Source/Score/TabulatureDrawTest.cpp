// A tablature chord through the score drawing context: its hit rectangles, and its fret numbers drawn on their
// lines over a blanked piece of the line, recorded by a recording device.
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/ETextStyleMgr.h"
#include "Source/Score/Pagging/BrevinFont.h"
#include "Source/Score/Pagging/RectManager.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Score.h"
#include "Source/Score/TabulatureStemChunk.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingDC.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tabulature_draw_test {

using namespace nv;

// Colours for every kind of drawing, black ink on a white page.
class TabPageColours : public IPropertiesOwner {
public:
    TabPageColours() : m_previous(CGProperties::getInstance()) {
        InitializeProperties(false);
        for (int i = 0; i < CScoreDC::kColorCount; ++i)
            CreateItem_dword(CScoreDC::kColorSettings[i], false, 0);
        CreateItem_dword(CScoreDC::kColorSettings[CScoreDC::kColorPageBackground], false, 0xFFFFFF);
        CreateItem_dword(CScoreDC::kColorSettings[CScoreDC::kColorImagePageBackground], false, 0xFFFFFF);
        CGProperties::getInstance() = this;
    }
    ~TabPageColours() override { CGProperties::getInstance() = m_previous; }

private:
    IPropertiesOwner* m_previous;
};

// One staff of line distance 20 pixels (2000 layout units, zoom 1); x in layout units is 100 times the pixel.
class TabulatureDrawTest : public ::testing::Test {
protected:
    static constexpr int kD = 20;

    TabulatureDrawTest() : m_dc(&m_styles), m_device(800, 400) {
        nvtest::EnsureApplication();
        static const int id = QFontDatabase::addApplicationFont(CBrevinFont::kFontResource);
        (void)id;
        m_dc.SetZoom(1.0);
        m_dc.BeginCalculations(CScore::vmPageAtOrigin);
        m_dc.CalculatePage(&m_page, 80000, 40000, 0, 0, 0, 0, 0, 0, false);
        std::list<CENFOssiaEnds> none;
        m_dc.CalculateStaff(0, &m_staff, 0, 10000, 2000, 2000, 1, false, false, true, true, false, none, 0x8008,
                            0x8000);
        m_dc.FinishCalculations();
        m_dc.SetCurrentStaff(&m_staff);
        m_dc.SetDrawX(0);
        m_dc.BeginPainting(&m_device, false, false);
        m_dc.SetColor(0);
    }
    ~TabulatureDrawTest() override {
        m_dc.RestoreColor(1);
        m_dc.EndPainting();
    }

    TabPageColours m_colours;
    CETextStyleMgr m_styles;
    CScoreDC m_dc;
    nvtest::CRecordingDC m_device;
    int m_page = 0, m_staff = 0;
};

TEST_F(TabulatureDrawTest, FretNumbersStandOnTheirLines) {
    // The pool outlives the chord, which gives its rectangles back when it goes. A detached chord reads the
    // default staff: five lines from step 0x8000.
    CRectManager<CStaffRect> pool;
    CTabulatureStemChunk stem(1, ENF_DURATION_QUARTER, 0);
    const std::map<int, int> fretOnLine = {{0, 3}, {2, 12}, {4, 7}};
    unsigned id = 10;
    for (auto [line, fret] : fretOnLine) {
        auto* note = new CTabulatureNoteChunk(id++);
        ASSERT_TRUE(note->InsertSelf(&stem));
        note->SetParamDirect(CTabulatureNoteChunk::kParamLine, line);
        note->SetParamDirect(CTabulatureNoteChunk::kParamFret, fret);
    }

    const int parent = pool.Take();
    pool.GetAt(parent)->Set(nullptr, 20000, 0x8000 << 8, 20001, 0x8000 << 8, 20000);
    std::list<int> indexes;
    stem.CalculateChunkRectangles(&pool, parent, 2000, 20000, indexes, 0);
    ASSERT_EQ(indexes.size(), 4u) << "a rectangle per note, then the chord's";
    const CRect& head = pool.GetAt(indexes.front())->GetRect();
    // Half width ((2000 x 9 / 8) x 3) / 4 = 1687 about x, one step above and below the line (layout bit set).
    EXPECT_EQ(head.left, 20000 - 1687);
    EXPECT_EQ(head.right, 20000 + 1687);
    EXPECT_EQ(head.top, ((0x88000 << 8) | 0x08000000) - 256);
    const CRect& chord = pool.GetAt(indexes.back())->GetRect();
    EXPECT_EQ(chord.right - chord.left, 2 * (9 * 2000 / 16));
    EXPECT_GT(chord.top, stem.GetUpEnd(false)) << "voice 0 draws its rhythm above the staff";

    stem.Draw(&m_dc, nullptr, CScoreDC::kDrawActiveStaff, true);
    std::map<std::string, int> topOf;
    std::set<int> columns;
    for (const nvtest::CRecordedText& text : m_device.Texts())
        if (text.bytes == "3" || text.bytes == "12" || text.bytes == "7") {
            topOf[text.bytes] = text.y;
            columns.insert(text.x);
        }
    EXPECT_EQ(columns.size(), 1u) << "the numbers of a chord stand in one column";
    ASSERT_EQ(topOf.count("3"), 1u);
    ASSERT_EQ(topOf.count("12"), 1u);
    ASSERT_EQ(topOf.count("7"), 1u);
    // Each line up is one line distance higher on the page.
    EXPECT_EQ(topOf["3"] - topOf["12"], 2 * kD);
    EXPECT_EQ(topOf["12"] - topOf["7"], 2 * kD);
    // The string line is blanked behind each number first.
    EXPECT_EQ(m_device.Texts().front().bytes, "0");

    // The note being typed is framed.
    stem.GetNoteOnLine(2)->SetEditState(CTabulatureNoteChunk::esTyping);
    m_device.Clear();
    stem.GetNoteOnLine(2)->Draw(&m_dc, nullptr, 0, true);
    EXPECT_FALSE(m_device.Texts().empty());
}

} // namespace tabulature_draw_test
