// A tablature chord through the score drawing context: its hit rectangles, and its fret numbers drawn on their
// lines over a blanked piece of the line, recorded by a recording device.
#include "Source/Score/Pagging/RectManager.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/TabulatureStemChunk.h"
#include "tests/support/RecordingDC.h"
#include "tests/support/StaffCanvas.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tabulature_draw_test {

using namespace nv;

// Black ink on a white page.
class TabulatureDrawTest : public nvtest::CStaffCanvasTest {
protected:
    TabulatureDrawTest() { m_dc.SetColor(0); }
    ~TabulatureDrawTest() override { m_dc.RestoreColor(1); }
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
