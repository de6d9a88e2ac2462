// Glissandi: the note's partner, the pair of notes and the links on both sides, the pieces and their geometry,
// the record and its damaged forms, copying marks, the row change, and the undo round trips of insertion,
// deletion and of deleting the notes and stems that glissandi and tremolos hang on.
#include "Source/Score/GlissChunk.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/LongTremoloChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TieChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace gliss_chunk_test {

using namespace nv;
using nvtest::Bytes;
using nvtest::Concat;
using nvtest::U32;
using nvtest::U8;

// Rows of three bars of music, in a document whose operator records. Row 0: bar 0 holds a chord of three, two
// eighths, a quarter and a rest; bar 1 a rest, two eighths, a chord of two and a quarter; bar 2 four eighths and a
// chord of three.
class GlissScoreTest : public ::testing::Test {
protected:
    explicit GlissScoreTest(int rows = 1) {
        manager = nvtest::BuildMusicScore(doc.m_score, rows, 3);
        staff = manager->GetStaffRef(0);
        for (int bar = 0; bar < 3; ++bar)
            stems.push_back(StemsOf(0, bar));
    }

    std::vector<CStemChunk*> StemsOf(int row, int bar) const {
        CMeasure* measure = manager->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(static_cast<size_t>(row));
        std::vector<CStemChunk*> found;
        for (CMeasureChunk* c = measure->GetFirstChunk(CVerticalEventChunk::kTag); c;
             c = measure->GetNextChunk(c, CVerticalEventChunk::kTag))
            if (auto* stem = dynamic_cast<CStemChunk*>(static_cast<CVerticalEventChunk*>(c)->GetStem(0)))
                found.push_back(stem);
        return found;
    }
    // The note at index (from the lowest) of a stem of row 0.
    CNoteChunk* Note(int bar, int stem, int index = 0) const {
        return stems[static_cast<size_t>(bar)][static_cast<size_t>(stem)]->GetNotes().GetNoteOnPos(index);
    }
    CGlissChunkData* Find(unsigned id) const { return dynamic_cast<CGlissChunkData*>(staff->FindLongChunkByID(id)); }
    // A glissando made without undo, its pieces built.
    CGlissChunkData* Join(CNoteChunk* from) {
        CScoreOperator op(nullptr, nullptr, doc.m_score.GetIDGen());
        CGlissChunkData* gliss = from->InsertGlissando(&op);
        EXPECT_NE(gliss, nullptr);
        return gliss;
    }

    CRectManager<CStaffRect> rects;
    nvtest::CAtomTestDocument doc;
    CSystemManager* manager = nullptr;
    CStaff* staff = nullptr;
    std::vector<std::vector<CStemChunk*>> stems;
};

TEST_F(GlissScoreTest, ThePartnerIsTheNoteInTheSamePlaceOfTheNextStemOfTheVoice) {
    ASSERT_EQ(stems[0].size(), 4u);
    ASSERT_EQ(stems[1].size(), 4u);
    ASSERT_EQ(stems[2].size(), 5u);
    struct Case {
        const char* what;
        CNoteChunk* note;
        CNoteChunk* partner;
    };
    const Case cases[] = {
        {"lowest note of a chord, then a single note", Note(0, 0, 0), Note(0, 1)},
        {"third note of a chord, then a single note", Note(0, 0, 2), nullptr},
        {"single note, then a chord: its lowest note", Note(1, 1), Note(1, 2, 0)},
        {"upper note of a chord of two, then a single note", Note(1, 2, 1), nullptr},
        {"the next stem of the voice is a rest", Note(0, 3), nullptr},
        {"over the barline", Note(1, 3), Note(2, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.note, nullptr);
        EXPECT_EQ(c.note->FindGlissandoPairCandidate(), c.partner);
        EXPECT_EQ(c.note->CanInsertGlissando(), c.partner != nullptr);
    }
    // A note that has a glissando takes no second one.
    ASSERT_NE(Join(Note(0, 0, 0)), nullptr);
    EXPECT_FALSE(Note(0, 0, 0)->CanInsertGlissando());
    EXPECT_EQ(Note(0, 0, 0)->FindGlissandoPairCandidate(), Note(0, 1));
}

TEST_F(GlissScoreTest, TheTwoNotesAndTheirLinksAgree) {
    CNoteChunk* a = Note(1, 1);
    CNoteChunk* b = Note(1, 2, 0);
    CGlissChunkData* gliss = Join(a);
    ASSERT_NE(gliss, nullptr);
    EXPECT_EQ(gliss->GetStartNote(), a);
    EXPECT_EQ(gliss->GetEndNote(), b);
    EXPECT_EQ(a->GetGlissando(false), gliss);
    EXPECT_EQ(b->GetGlissando(true), gliss);
    EXPECT_EQ(a->GetNextGlissandoNote(), b);
    EXPECT_EQ(b->GetPrevGlissandoNote(), a);
    EXPECT_EQ(a->GetPrevGlissandoNote(), nullptr);
    EXPECT_TRUE(gliss->IsUsefull());
    EXPECT_EQ(gliss->GetVoice(), -1) << "a glissando has no voice";

    // A third note takes the end place; the replaced note keeps no link. A note already held changes nothing.
    CNoteChunk* c = Note(1, 3);
    gliss->AssociateDirect(c);
    EXPECT_EQ(gliss->GetEndNote(), c);
    EXPECT_EQ(c->GetGlissando(true), gliss);
    EXPECT_EQ(b->GetGlissando(true), nullptr);
    gliss->AssociateDirect(a);
    EXPECT_EQ(gliss->GetStartNote(), a);
    EXPECT_EQ(gliss->GetEndNote(), c);
    // Another note is not let go of.
    gliss->DeassociateDirect(b);
    EXPECT_EQ(gliss->GetEndNote(), c);
    gliss->DeassociateDirect(a);
    EXPECT_EQ(gliss->GetStartNote(), nullptr);
    EXPECT_EQ(a->GetGlissando(false), nullptr);
    EXPECT_FALSE(gliss->IsUsefull());
    gliss->CheckMeasures();
    EXPECT_TRUE(gliss->GetPieces().empty()) << "no pieces without both notes";

    // A note that goes leaves no pointer behind.
    gliss->AssociateDirect(a);
    ASSERT_EQ(gliss->GetStartNote(), a) << "the start place was free";
    ASSERT_EQ(gliss->GetEndNote(), c);
    delete c;
    EXPECT_EQ(gliss->GetEndNote(), nullptr);
    gliss->Remove(static_cast<CScoreObjectList*>(nullptr));
    EXPECT_EQ(a->GetGlissando(false), nullptr);
}

TEST_F(GlissScoreTest, PiecesRunFromStemToStem) {
    // In one measure: one piece from the start stem's x to the end stem's.
    CGlissChunkData* near = Join(Note(0, 0, 0));
    ASSERT_NE(near, nullptr);
    ASSERT_EQ(near->GetPieces().size(), 1u);
    EXPECT_EQ(near->GetPieces().front()->GetBeginX(), stems[0][0]->GetCurrentPos(-1));
    EXPECT_EQ(near->GetPieces().front()->GetEndX(), stems[0][1]->GetCurrentPos(-1));
    EXPECT_TRUE(near->GetPieces().front()->IsFirst());
    EXPECT_TRUE(near->GetPieces().front()->IsLast());

    // Over the barline: a piece in each measure, the first running to its measure's end.
    CGlissChunkData* over = Join(Note(1, 3));
    ASSERT_NE(over, nullptr);
    ASSERT_EQ(over->GetPieces().size(), 2u);
    CLongChunk* first = over->GetPieces().front();
    CLongChunk* last = over->GetPieces().back();
    EXPECT_EQ(first->GetParentMeasure(), stems[1][3]->GetParentMeasure());
    EXPECT_EQ(first->GetEndX(), first->GetParentMeasure()->GetCurrentWidth());
    EXPECT_EQ(last->GetBeginX(), 0);
    EXPECT_EQ(last->GetEndX(), stems[2][0]->GetCurrentPos(-1));
    EXPECT_EQ(last->GetPrevLength(), first->GetEndX() - first->GetBeginX());
    EXPECT_EQ(over->GetTotalLength(), last->GetPrevLength() + last->GetEndX());
    EXPECT_EQ(first->GetImportantID(), over->GetID());

    // The rectangle: begin to end in a fixed band, and no tool ever acts on it.
    std::list<int> indexes;
    first->CalculateChunkRectangles(&rects, 100, 512, indexes, 0);
    ASSERT_EQ(indexes.size(), 1u);
    const CRect r = rects.GetAt(indexes.front())->GetRect();
    EXPECT_EQ(r.left, 100 + first->GetBeginX());
    EXPECT_EQ(r.right, 100 + first->GetEndX());
    EXPECT_EQ(r.top, CGlissChunkData::kPickTop);
    EXPECT_EQ(r.bottom, CGlissChunkData::kPickBottom);
    EXPECT_FALSE(first->IsOperationRealizable(nullptr, 0xFFFFFFFF, 0, 1));
    EXPECT_EQ(first->GetMainCommand(nullptr), 0);
}

TEST_F(GlissScoreTest, TheLineKeepsClearOfAHeadOnItsSideOfTheStem) {
    CGlissChunkData* gliss = Join(Note(0, 0, 0));
    ASSERT_NE(gliss, nullptr);
    struct Case {
        bool startLeft, endLeft;
        double begin, end;
    };
    const Case cases[] = {
        {true, true, CGlissChunkData::kNearFactor, CGlissChunkData::kFarFactor},
        {false, true, CGlissChunkData::kFarFactor, CGlissChunkData::kFarFactor},
        {true, false, CGlissChunkData::kNearFactor, CGlissChunkData::kNearFactor},
        {false, false, CGlissChunkData::kFarFactor, CGlissChunkData::kNearFactor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "start head left " << c.startLeft << ", end head left " << c.endLeft);
        gliss->GetStartNote()->SetSideDirect(c.startLeft);
        gliss->GetEndNote()->SetSideDirect(c.endLeft);
        gliss->RecalculateSelf();
        EXPECT_DOUBLE_EQ(gliss->GetBeginFactor(), c.begin);
        EXPECT_DOUBLE_EQ(gliss->GetEndFactor(), c.end);
    }
}

TEST_F(GlissScoreTest, TheRecordNamesBothNotesAndTheNotesNameTheGlissando) {
    CNoteChunk* a = Note(1, 3);
    CNoteChunk* b = Note(2, 0);
    CGlissChunkData* gliss = Join(a);
    ASSERT_NE(gliss, nullptr);
    CENFSaver saver{CString()};
    gliss->Save(saver);
    EXPECT_EQ(nvtest::SavedBytes(saver),
              nvtest::Record(CGlissChunkData::kTag, gliss->GetID(),
                             Concat({U32(staff->GetID()), U32(0), U32(0), U8(0), U32(a->GetID()), U32(b->GetID())})));
    // The notes' link lists: incoming tie, outgoing tie (the builder ties these two notes too), incoming
    // glissando, outgoing glissando.
    auto idOf = [](const CScoreObject* object) { return object ? object->GetID() : 0u; };
    const Bytes aLinks =
        Concat({nvtest::U16(4), U32(idOf(a->GetTie(0))), U32(idOf(a->GetTie(1))), U32(0), U32(gliss->GetID())});
    CENFSaver noteSaver{CString()};
    a->Save(noteSaver, false);
    const Bytes noteBytes = nvtest::SavedBytes(noteSaver);
    EXPECT_NE(std::search(noteBytes.begin(), noteBytes.end(), aLinks.begin(), aLinks.end()), noteBytes.end());

    // The whole score writes, reads back with both notes linked, and writes the same bytes.
    const Bytes file = nvtest::FileOf(doc.m_score);
    ASSERT_FALSE(file.empty());
    nvtest::CDocScore loaded;
    ASSERT_TRUE(loaded.Load(file));
    CStaff* row = loaded.score.GetPart(0)->GetSystemManager()->GetStaffRef(0);
    auto* read = dynamic_cast<CGlissChunkData*>(row->GetFirstLongChunk(CGlissChunkData::kTag));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->GetStartNote(), nullptr);
    ASSERT_NE(read->GetEndNote(), nullptr);
    EXPECT_EQ(read->GetStartNote()->GetGlissando(false), read);
    EXPECT_EQ(read->GetEndNote()->GetGlissando(true), read);
    EXPECT_EQ(read->GetPieces().size(), 2u);
    EXPECT_EQ(nvtest::ReadAndSave(file), file);
}

TEST(GlissRecordTest, NoteIdsOfAnyFileVersionAndDamagedRecords) {
    const Bytes common = Concat({U32(0x11), U32(0), U32(0), U8(0)});
    Bytes cut = Concat({common, U32(0x21), U32(0x22)});
    cut.resize(cut.size() - 2);
    struct Case {
        const char* what;
        unsigned short version;
        Bytes body;
        bool loads;
        unsigned start, end;
    };
    const Case cases[] = {
        {"an old file", 520, Concat({common, U32(0x21), U32(0x22)}), true, 0x21, 0x22},
        {"a current file", 586, Concat({common, U32(0x21), U32(0x22)}), true, 0x21, 0x22},
        {"notes missing", 586, Concat({common, U32(0), U32(0)}), true, 0, 0},
        {"a cut record is damaged", 586, cut, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes record = nvtest::Record(CGlissChunkData::kTag, 0x40, c.body);
        nvtest::CByteStream stream(Concat({nvtest::FileHeader(c.version), record}), true);
        CScoreObjectList objects;
        EXPECT_EQ(objects.Load(stream.Loader()), c.loads);
        if (!c.loads) {
            EXPECT_TRUE(objects.empty());
            continue;
        }
        ASSERT_EQ(objects.size(), 1u);
        auto* gliss = dynamic_cast<CGlissChunkData*>(objects.front());
        ASSERT_NE(gliss, nullptr);
        ASSERT_EQ(gliss->GetLoadIDLists().size(), static_cast<size_t>(CLongChunkData::llCount));
        const auto& members = gliss->GetLoadIDLists()[CLongChunkData::llMembers];
        ASSERT_EQ(members.size(), 2u);
        EXPECT_EQ(members[0], c.start);
        EXPECT_EQ(members[1], c.end);
        // A record read alone has no links: it writes its notes as missing, the rest as read.
        CENFSaver saver{CString()};
        gliss->Save(saver);
        EXPECT_EQ(nvtest::SavedBytes(saver).size(), record.size());
        EXPECT_FALSE(gliss->IsUsefull());
        objects.DeleteAll();
    }
}

TEST_F(GlissScoreTest, OnlyAGlissandoWithBothNotesMarkedIsCopied) {
    CGlissChunkData* gliss = Join(Note(0, 0, 0));
    ASSERT_NE(gliss, nullptr);
    CNoteChunk* a = gliss->GetStartNote();
    CNoteChunk* b = gliss->GetEndNote();
    a->Select();
    EXPECT_FALSE(gliss->SelectedToCopy());
    EXPECT_TRUE(a->IsToCopy());
    EXPECT_FALSE(b->IsToCopy());
    EXPECT_FALSE(gliss->IsToCopy());
    b->ToCopy(true);
    EXPECT_TRUE(gliss->IsToCopy());
}

TEST_F(GlissScoreTest, InsertionAndDeletionAreUndoSteps) {
    CNoteChunk* a = Note(1, 3);
    CNoteChunk* b = Note(2, 0);
    unsigned id = 0;
    auto layout = [&] { staff->CheckLongSymbols(); };
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc,
        [&](CScoreOperator& op) {
            CGlissChunkData* made = a->InsertGlissando(&op);
            id = made ? made->GetID() : 0;
        },
        {}, layout));
    ASSERT_NE(Find(id), nullptr);
    EXPECT_EQ(b->GetGlissando(true), Find(id));

    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { Find(id)->GetPieces().back()->Remove(&op, nullptr); }, {}, layout));
    EXPECT_EQ(Find(id), nullptr);
    EXPECT_EQ(a->GetGlissando(false), nullptr);
    ASSERT_TRUE(doc.m_undo.Undo());
    layout();
    ASSERT_NE(Find(id), nullptr);
    EXPECT_EQ(Find(id)->GetStartNote(), a);
    EXPECT_EQ(Find(id)->GetEndNote(), b);
    EXPECT_EQ(Find(id)->GetPieces().size(), 2u);
    // On their own, insertion and deletion are steps of their own names; a note deletes its outgoing glissando.
    a->DeleteGlissando(&doc.m_operator);
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), IDS_DELETE_GLISSANDO);
    EXPECT_EQ(Find(id), nullptr);
    ASSERT_NE(a->InsertGlissando(&doc.m_operator), nullptr);
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), IDS_INSERT_GLISSANDO);
}

TEST_F(GlissScoreTest, ANoteThatGoesTakesItsGlissandiAlong) {
    // The single note of bar 1 ends one glissando and starts another.
    CNoteChunk* before = Note(1, 1);
    CNoteChunk* middle = Note(1, 2, 0);
    CNoteChunk* after = Note(1, 3);
    CGlissChunkData* in = Join(before);
    CGlissChunkData* out = Join(middle);
    ASSERT_TRUE(in && out);
    ASSERT_EQ(out->GetEndNote(), after);
    const unsigned inId = in->GetID(), outId = out->GetID();
    auto layout = [&] { staff->CheckLongSymbols(); };
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { middle->Remove(&op, nullptr); }, {}, layout));
    EXPECT_EQ(Find(inId), nullptr);
    EXPECT_EQ(Find(outId), nullptr);
    EXPECT_EQ(before->GetGlissando(false), nullptr);
    EXPECT_EQ(after->GetGlissando(true), nullptr);
    ASSERT_TRUE(doc.m_undo.Undo());
    layout();
    ASSERT_TRUE(Find(inId) && Find(outId));
    EXPECT_EQ(Find(inId)->GetStartNote(), before);
    EXPECT_EQ(Find(outId)->GetEndNote(), after);
    EXPECT_EQ(Find(inId)->GetEndNote(), Find(outId)->GetStartNote()) << "the note came back between them";
}

TEST_F(GlissScoreTest, AStemThatGoesTakesItsTremoloAlong) {
    // Bar 1's chord of two and the quarter after it form a tremolo.
    CStemChunk* first = stems[1][2];
    CStemChunk* second = stems[1][3];
    CScoreOperator direct(nullptr, nullptr, doc.m_score.GetIDGen());
    CLongTremoloChunkData* tremolo = CLongTremoloChunkData::CreateTremolo(&direct, first, second);
    ASSERT_NE(tremolo, nullptr);
    const unsigned id = tremolo->GetID();
    auto layout = [&] { staff->CheckLongSymbols(); };
    layout();
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { second->Remove(&op, nullptr); }, {}, layout));
    EXPECT_EQ(staff->FindLongChunkByID(id), nullptr);
    EXPECT_EQ(first->GetLongTremolo(), nullptr);
    ASSERT_TRUE(doc.m_undo.Undo());
    layout();
    auto* back = dynamic_cast<CLongTremoloChunkData*>(staff->FindLongChunkByID(id));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetFirstStem(), first);
    EXPECT_NE(back->GetLastStem(), nullptr);
}

class GlissRowTest : public GlissScoreTest {
protected:
    GlissRowTest() : GlissScoreTest(2) {}
};

TEST_F(GlissRowTest, AGlissandoFollowsItsNotesToTheirRow) {
    CStaff* lower = manager->GetStaffRef(1);
    CGlissChunkData* gliss = Join(Note(1, 3));
    ASSERT_NE(gliss, nullptr);
    const unsigned id = gliss->GetID();
    // As a row edit leaves it: listed by the other row while its notes stay on theirs.
    gliss->InsertSelf(lower);
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { gliss->CorrectStaffAttachment(&op); }));
    EXPECT_EQ(staff->FindLongChunkByID(id), gliss);
    EXPECT_EQ(lower->FindLongChunkByID(id), nullptr);
    gliss->CheckMeasures();
    ASSERT_EQ(gliss->GetPieces().size(), 2u);
    EXPECT_EQ(gliss->GetPieces().front()->GetParentMeasure()->GetStaff(), staff) << "pieces on the notes' row";

    // Notes on two rows: the glissando goes.
    CNoteChunk* other = StemsOf(1, 2)[0]->GetNotes().GetNoteOnPos(0);
    gliss->AssociateDirect(other);
    gliss->CheckMeasures();
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { gliss->CorrectStaffAttachment(&op); }));
    EXPECT_EQ(staff->FindLongChunkByID(id), nullptr);
}

} // namespace gliss_chunk_test
