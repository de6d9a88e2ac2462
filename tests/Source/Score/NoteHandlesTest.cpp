// The drag handle of a note head: where it stands, what dragging it does to the note (and to the other selected
// notes), and which palette commands apply to a note.
#include "Source/Score/ArpeggioChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/RectManager.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/Score/ChordTestUtil.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <list>

namespace note_handles_test {
namespace {

using namespace nv;
using nvtest::CChordFixture;
using nvtest::Step;

// The pools outlive the document: the notes give their records back when they go.
struct CPools {
    CRectManager<CStaffRect> rects;
    CRectManager<CEditShapePoint> handles;
};

// The base order matters: CPools comes first, so it is built before the fixture and destroyed
// after it. With the bases swapped, the pools would be gone while notes still had records to
// return.
struct CHandleScene : CPools, CChordFixture {
    // Both chords hold the one pitch Step(2). The command table below relies on that for its row
    // about the next chord.
    CHandleScene() {
        first = Stem(ENF_DURATION_QUARTER, {2});
        second = Stem(ENF_DURATION_QUARTER, {2});
        Event(Measure(), 8192, first);
        Event(Measure(), 16384, second);
    }
    CNoteChunk* Note(CStemChunk* stem) const { return stem->GetNotes().front(); }
    // The handle of note over a head rectangle at x 1000..1200.
    CEditShapePoint* HandleOf(CNoteChunk* note, unsigned rectFlags = 0) {
        // The head spans one step of 256 units either side of the pitch, so its centre lies at x
        // 1100 and y pitch * 256. Each call takes a fresh record.
        const int r = rects.Take();
        rects.GetAt(r)->Set(note, 1200, note->GetPitch() * 256 + 256, 1000, note->GetPitch() * 256 - 256, 1000);
        // The flags must be set before the handle is requested, because a rectangle marked as an
        // accidental yields none.
        rects.GetAt(r)->SetFlags(rectFlags);
        std::list<int> indexes;
        note->CreateEditShapePoints(&handles, indexes, rects.GetAt(r));
        // The list holds indexes into the handle pool, and an empty list, meaning no handle was
        // made, becomes null.
        return indexes.empty() ? nullptr : handles.GetAt(indexes.front());
    }

    CStemChunk* first = nullptr;
    CStemChunk* second = nullptr;
};

TEST(NoteHandlesTest, OneHandleOnTheHeadNoneOnTheAccidental) {
    CHandleScene s;
    CNoteChunk* note = s.Note(s.first);
    CEditShapePoint* handle = s.HandleOf(note);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->GetX(), 1100);
    EXPECT_EQ(handle->GetY(), note->GetPitch() * 256);
    EXPECT_EQ(handle->GetMoveType(), static_cast<ESMoveType>(1));
    EXPECT_EQ(handle->GetPointNumber(), 6);
    EXPECT_EQ(handle->GetFlags() & 1, 1);
    EXPECT_EQ(s.HandleOf(note, CNoteChunk::kAccidentalRect), nullptr);
    // Making a handle must not select the note as a side effect.
    EXPECT_FALSE(note->HasSelection());
}

TEST(NoteHandlesTest, DraggingSetsThePitchAsOneUndoableChange) {
    CHandleScene s;
    CNoteChunk* note = s.Note(s.first);
    CEditShapePoint* handle = s.HandleOf(note);
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        s, [&](CScoreOperator& op) { EXPECT_TRUE(note->RealizeMoveTo(handle, 0, Step(5) << 8, &op)); }));
    // The round trip leaves the edit applied, so the new pitch can be read here.
    EXPECT_EQ(note->GetPitch(), Step(5));
    EXPECT_EQ(s.Note(s.second)->GetPitch(), Step(2)) << "an unselected note moves alone";
    // The low byte of y is below a step.
    EXPECT_TRUE(note->RealizeMoveTo(handle, 0, (Step(3) << 8) + 0xFF, nullptr));
    // The position is cut down, not rounded: 255/256 of a step above Step(3) still gives Step(3).
    // The null operator shows that a move also works with nothing recording it.
    EXPECT_EQ(note->GetPitch(), Step(3));
    // Another point of the shape is not the head's.
    CEditShapePoint* other = s.handles.GetAt(s.handles.Take());
    // The move type and the note match those of the head's handle, but the point number is 2
    // instead of 6.
    other->Set(0, 0, static_cast<ESMoveType>(1), note, 2);
    EXPECT_FALSE(note->RealizeMoveTo(other, 0, Step(7) << 8, nullptr));
    EXPECT_EQ(note->GetPitch(), Step(3));
}

TEST(NoteHandlesTest, ASelectedNoteTakesTheOtherSelectedNotesAlong) {
    CHandleScene s;
    // Declared after the scene, the row is destroyed first, while the rectangle pool it points to
    // still exists.
    CENFStaff row(nullptr, nullptr, &s.rects, nullptr, nullptr, nullptr);
    row.AddMesureRef(s.Measure());
    row.FinishAddingMeasures();
    CNoteChunk* note = s.Note(s.first);
    CEditShapePoint* handle = s.HandleOf(note);
    ASSERT_NE(handle, nullptr);
    // HandleOf attaches no row, so it is set by hand; the note reaches the rest of the selection
    // through it.
    handle->SetStaff(&row);
    // Selecting the stem is enough for its note to count as selected when dragged.
    s.first->Select();
    s.second->Select();
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        s, [&](CScoreOperator& op) { EXPECT_TRUE(note->RealizeMoveTo(handle, 0, Step(4) << 8, &op)); }));
    EXPECT_EQ(note->GetPitch(), Step(4));
    // Both notes started at Step(2), so the same two-step move brings the second to Step(4) as
    // well.
    EXPECT_EQ(s.Note(s.second)->GetPitch(), Step(4));
    // Without a row to move the selection on, a selected note refuses.
    handle->SetStaff(nullptr);
    EXPECT_FALSE(note->RealizeMoveTo(handle, 0, Step(9) << 8, nullptr));
    EXPECT_EQ(note->GetPitch(), Step(4));
}

TEST(NoteHandlesTest, CommandsThatApplyToANote) {
    CHandleScene s;
    CNoteChunk* note = s.Note(s.first);
    CStaffRect head;
    CStaffRect accidental;
    accidental.SetFlags(CNoteChunk::kAccidentalRect);
    struct Case {
        CStaffRect* rect;
        unsigned mode;
        int command;
        int extra;
        bool expected;
    };
    // The answer depends on rectangle, mode and command together: 16414 applies under 0x10 but not
    // under 0x40, and 9999 is refused under 0x40 yet accepted under 0x100000.
    const Case cases[] = {
        {&accidental, 0, 0, 2, true},
        {&head, 0x10, 0, 2, false},
        {&head, 0x10, 16416, 0, true},
        {&head, 0x10, 16420, 0, true},
        {&head, 0x10, CArpeggioChunk::kCommand, 0, true},
        {&head, 0x10, 16414, 0, true}, // the next chord has the same pitch
        {&head, 0x40, 0, 0, false},
        {&accidental, 0x40, 0, 0, true},
        {&head, 0x40, 16409, 0, true},
        {&head, 0x40, 16414, 0, false},
        {&head, 0x40, 16557, 0, false},
        {&head, 0x40, 9999, 0, false},
        {&head, 0x100000, 9999, 0, true},
        {&head, 0x10010, 0, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(note->IsOperationRealizable(c.rect, c.mode, c.command, c.extra), c.expected)
            << std::hex << c.mode << " " << std::dec << c.command << " extra " << c.extra;
    // The arpeggio goes in only after the loop, since the table expects its command to be still
    // available.
    s.m_operator.BeginOperation(0);
    ASSERT_NE(CArpeggioChunk::InsertArpeggio(&s.m_operator, s.first->GetVerticalEvent(), atNormal), nullptr);
    s.m_operator.FinishOperation();
    // This repeats a query the table answered with true; now that the chord's event has an
    // arpeggio, the command no longer applies.
    EXPECT_FALSE(note->IsOperationRealizable(&head, 0x10, CArpeggioChunk::kCommand, 0));
}

} // namespace
} // namespace note_handles_test
