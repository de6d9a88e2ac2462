// The guitar chord atoms: each through the undo round trip, the place an undone deletion gives back, the
// deletion built from a measure and an id, and targets that are gone or of another kind.
#include "Source/Operations/GuitarChordAtoms.h"
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/BreathChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace guitar_chord_atoms_test {

using namespace nv;

// One row of two bars; the first measure holds a breath mark, a chord and a second breath mark, all at 1000.
struct CChordAtomScene {
    CChordAtomScene() {
        CPart* part = doc.AddPart(1, 2);
        measure = part->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
        other = part->GetSystemManager()->GetSystemRef(1)->GetMeasureRef(0);
        COpSimpleMeasureChunkIns::DoIt(measure, CBreathChunk::kTag, 0, doc.m_IDGen.GetNewID(), 1000);
        chord = COpGuitarChordChunkIns::DoIt(measure, doc.m_IDGen.GetNewID(), 1000);
        COpSimpleMeasureChunkIns::DoIt(measure, CBreathChunk::kTag, 0, doc.m_IDGen.GetNewID(), 1000);
    }

    nvtest::CAtomTestDocument doc;
    CMeasure* measure = nullptr;
    CMeasure* other = nullptr;
    CGuitarChordChunk* chord = nullptr;
};

CGuitarChunkData AMinor() {
    CGuitarChunkData data;
    data.root = 0x06;
    std::strcpy(data.kind, "m");
    data.diagramSize = 0x65;
    data.firstFret = 1;
    data.shapes[0] = 0x20;
    data.shapes[2] = 0x12;
    data.shapes[3] = 0x12;
    data.shapes[4] = 0x11;
    return data;
}

TEST(GuitarChordAtomsTest, EveryAtomPassesTheUndoRoundTrip) {
    struct Case {
        const char* what;
        std::function<CAtomOperation*(CChordAtomScene&)> make;
    };
    const Case cases[] = {
        {"insert a chord",
         [](CChordAtomScene& s) { return new COpGuitarChordChunkIns(s.other, s.doc.m_operator.GetNewID(), 4000); }},
        {"change a chord and its display mode",
         [](CChordAtomScene& s) { return new COpGuitarChordChunkChange(s.chord, AMinor(), 3); }},
        // Undone, the chord comes back between the two breath marks, with the same bytes.
        {"delete a chord", [](CChordAtomScene& s) { return new COpGuitarChordChunkDel(s.chord); }},
        {"delete a chord named by its measure and id",
         [](CChordAtomScene& s) { return new COpGuitarChordChunkDel(s.measure, s.chord->GetID(), 1000); }},
    };
    for (const Case& c : cases) {
        CChordAtomScene scene;
        EXPECT_TRUE(nvtest::CheckAtomRoundTrip(scene.doc, c.make(scene))) << c.what;
    }
}

TEST(GuitarChordAtomsTest, AChangeKeepsTheOldChordForItsInverse) {
    CChordAtomScene s;
    s.chord->SetDataDirect(AMinor(), 2);
    CGuitarChunkData seventh = AMinor();
    std::strcpy(seventh.suffix, "7");
    COpGuitarChordChunkChange change(s.chord, seventh, 0);
    EXPECT_EQ(change.GetOldValue().data, AMinor());
    EXPECT_EQ(change.GetOldValue().displayMode, 2);
    EXPECT_EQ(change.GetNewValue().data, seventh);
    COpGuitarChordChunkChange::DoIt(s.chord, seventh, 0);
    EXPECT_STREQ(s.chord->GetData().suffix, "7");
    EXPECT_EQ(s.chord->GetDisplayMode(), 0);
}

TEST(GuitarChordAtomsTest, TargetsThatAreGoneOrOfAnotherKindFailAndChangeNothing) {
    CChordAtomScene s;
    const unsigned id = s.chord->GetID();
    unsigned path[CScoreAtomOperation::kLevels] = {};
    {
        COpGuitarChordChunkDel probe(s.chord);
        for (int level = 0; level < CScoreAtomOperation::kLevels; ++level)
            path[level] = probe.GetID(level);
    }
    const nvtest::Bytes before = nvtest::SaveScoreBytes(s.doc.m_score);
    auto runs = [&s](CAtomOperation* atom) {
        std::unique_ptr<CAtomOperation> owned(atom);
        owned->SetDocument(&s.doc);
        return owned->Execute();
    };

    // The measure already holds a symbol under the id.
    EXPECT_FALSE(runs(new COpGuitarChordChunkIns(s.measure, id, 0)));
    // A breath mark's id names no chord.
    CMeasureChunk* breath = s.measure->GetChunks().front();
    EXPECT_FALSE(runs(new COpGuitarChordChunkDel(s.measure, breath->GetID(), 1000)));
    EXPECT_EQ(nvtest::SaveScoreBytes(s.doc.m_score), before);

    COpGuitarChordChunkDel::DoIt(s.chord);
    EXPECT_EQ(s.measure->FindChunkByID(id), nullptr);
    EXPECT_FALSE(runs(new COpGuitarChordChunkChange(path, CGuitarChordValue{AMinor(), 1}, CGuitarChordValue{})));
    EXPECT_FALSE(runs(new COpGuitarChordChunkDel(path, 1000)));

    // A chord made by the insertion has the default chord: empty name, six strings, five lines.
    CGuitarChordChunk* made = COpGuitarChordChunkIns::DoIt(s.other, 77, 300);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetData().diagramSize, 0x65);
    EXPECT_EQ(made->GetData().root, 0);
    EXPECT_EQ(made->GetLogicalPos(), 300);
    EXPECT_EQ(made->GetOwnViewScale(), 100);
    EXPECT_EQ(s.other->FindChunkByID(77), made);
    EXPECT_EQ(COpGuitarChordChunkIns::DoIt(nullptr, 78, 0), nullptr);
}

} // namespace guitar_chord_atoms_test
