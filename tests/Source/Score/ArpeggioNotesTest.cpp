// Which notes an arpeggio covers: the note's own test, the highest and lowest covered note of a stem, and the
// chain's top and bottom note over the slots of its events.
#include "Source/Score/ArpeggioChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/Score/ChordTestUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace arpeggio_notes_test {

using namespace nv;
using nvtest::CChordFixture;
using nvtest::Step;

constexpr ENF_DURATION Q = ENF_DURATION_QUARTER;

// Three rows of one bar; the middle row's event holds a chord on steps 0, 2, 4, 6 and 8.
struct CChordRows : CChordFixture {
    CChordRows() : CChordFixture(3, 1) {
        for (int row = 0; row < 3; ++row) {
            stems.push_back(Stem(Q, {0, 2, 4, 6, 8}));
            events.push_back(Event(Measure(0, row), 8000, stems.back()));
        }
    }
    CArpeggioChunk* Arpeggio(int row) {
        auto* arpeggio = new CArpeggioChunk(m_IDGen.GetNewID());
        arpeggio->InsertSelfToVe(events[static_cast<size_t>(row)]);
        return arpeggio;
    }
    // The steps of the middle chord that its arpeggio covers.
    std::vector<int> Covered() const {
        std::vector<int> steps;
        for (const CNoteChunk* note : stems[1]->GetNotes())
            if (note->IsInArpeggio())
                steps.push_back(staffpitch::WithoutRelation(note->GetPitch()) - 0x8000);
        return steps;
    }
    std::vector<CStemChunk*> stems;
    std::vector<CVerticalEventChunk*> events;
};

int StepOf(const CNoteChunk* note) {
    return note ? staffpitch::WithoutRelation(note->GetPitch()) - 0x8000 : -1;
}

TEST(ArpeggioNotesTest, RangeAndChainLinksDecideWhichNotesAreCovered) {
    struct Case {
        const char* name;
        bool arpeggio;
        int top, bottom;
        bool linkedAbove, linkedBelow;
        std::vector<int> covered;
    };
    const Case cases[] = {
        {"no arpeggio", false, 0, 0, false, false, {}},
        {"a new arpeggio covers all", true, INT_MAX, 0, false, false, {0, 2, 4, 6, 8}},
        {"both limits included", true, Step(6), Step(2), false, false, {2, 4, 6}},
        {"a link above lifts the top", true, Step(6), Step(2), true, false, {2, 4, 6, 8}},
        {"a link below drops the bottom", true, Step(6), Step(2), false, true, {0, 2, 4, 6}},
        {"a range between the notes", true, Step(5), Step(5), false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChordRows f;
        if (c.arpeggio) {
            CArpeggioChunk* middle = f.Arpeggio(1);
            middle->SetPitchesDirect(c.top, c.bottom);
            if (c.linkedAbove)
                f.Arpeggio(0)->ConnectDownToDirect(middle, true);
            if (c.linkedBelow)
                middle->ConnectDownToDirect(f.Arpeggio(2), true);
        }
        EXPECT_EQ(f.Covered(), c.covered);
        EXPECT_EQ(StepOf(f.stems[1]->GetTopArpeggioNote()), c.covered.empty() ? -1 : c.covered.back());
        EXPECT_EQ(StepOf(f.stems[1]->GetBottomArpeggioNote()), c.covered.empty() ? -1 : c.covered.front());
    }
}

TEST(ArpeggioNotesTest, ChainTopAndBottomNotesComeFromItsEndsOverAllSlots) {
    CChordFixture f(2, 1);
    CStemChunk* upperA = f.Stem(Q, {2, 7});
    CStemChunk* upperB = f.Stem(Q, {7, 9}, false);
    CVerticalEventChunk* upper = f.Event(f.Measure(0, 0), 8000, {{0, upperA}, {1, upperB}});
    CStemChunk* lowerA = f.Stem(Q, {1, 5});
    CStemChunk* lowerB = f.Stem(Q, {1, 3}, false);
    CVerticalEventChunk* lower = f.Event(f.Measure(0, 1), 8000, {{0, lowerA}, {1, lowerB}});
    auto* top = new CArpeggioChunk(f.m_IDGen.GetNewID());
    top->InsertSelfToVe(upper);
    auto* bottom = new CArpeggioChunk(f.m_IDGen.GetNewID());
    bottom->InsertSelfToVe(lower);
    top->ConnectDownToDirect(bottom, true);

    // The top staff's highest covered note (slot 1), the bottom staff's lowest (slot 0 wins the tie).
    for (CArpeggioChunk* asked : {top, bottom}) {
        EXPECT_EQ(asked->GetTopNote(), upperB->GetNotes().back());
        EXPECT_EQ(asked->GetBottomNote(), lowerA->GetNotes().front());
    }
    // Lowering the top arpeggio's upper limit leaves the highest notes out.
    top->SetPitchesDirect(Step(7), 0);
    EXPECT_EQ(top->GetTopNote(), upperA->GetNotes().back());
    // A range that covers nothing on the top staff gives no top note.
    top->SetPitchesDirect(Step(1), 0);
    EXPECT_EQ(bottom->GetTopNote(), nullptr);
}

} // namespace arpeggio_notes_test
