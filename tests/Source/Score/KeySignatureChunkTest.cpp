// Key signatures: cancelling naturals, widths and rectangles, the 'kysg' record, commands, the accidental table,
// and the run of measures that shares one key signature, as measures save and load it.
#include "Source/Score/KeySignatureChunk.h"
#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Score/AccidentalModifiers.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "tests/Source/Score/StructTestUtil.h"
#include "tests/support/RecordWalk.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace key_signature_chunk_test {

using namespace nv;
using nvtest::Bytes;
using nvtest::Concat;
using nvtest::U32;
using nvtest::U8;

namespace {

// In the record these kinds are stored as the bytes 128 for sharps and 32 for flats, as the record
// test below spells out.
constexpr unsigned char kSharps = CKeySignatureChunk::kSharps;
constexpr unsigned char kFlats = CKeySignatureChunk::kFlats;

} // namespace

TEST(KeySignatureChunkTest, NaturalsCancelWhatTheNewKeyDrops) {
    // The width of one accidental; a drawn key signature takes this much for each, plus half of it
    // as a margin.
    const int d = 600;
    struct Case {
        const char* name;
        int prevCount;
        unsigned char prevKind;
        int count;
        unsigned char kind;
        int naturals;
        int first; // the first cancelled accidental, in the previous key's order
        int widthWithNaturals;
    };
    // With the same kind only the surplus of the old key is cancelled: three sharps after four
    // give one natural, and the width is (1 + 3) * 600 + 300 = 2700. With a different kind all of
    // the old key goes: two flats after three sharps give (3 + 2) * 600 + 300 = 3300. A key that
    // repeats the previous one has no width at all when naturals are counted.
    const Case cases[] = {
        {"three sharps after four", 4, kSharps, 3, kSharps, 1, 3, 4 * d + d / 2},
        {"two flats after three sharps", 3, kSharps, 2, kFlats, 3, 0, 5 * d + d / 2},
        {"five sharps after two", 2, kSharps, 5, kSharps, 0, 5, 5 * d + d / 2},
        {"no accidentals after three flats", 3, kFlats, 0, kFlats, 3, 0, 3 * d + d / 2},
        {"the same key again", 2, kFlats, 2, kFlats, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before key, so it outlives the key that points to it.
        CKeySignatureChunk prev(1);
        prev.Set(c.prevCount, c.prevKind, false);
        CKeySignatureChunk key(2);
        key.Set(c.count, c.kind, false);
        key.SetPrevKeySignature(&prev);
        int first = -1;
        EXPECT_EQ(key.GetNumNaturals(first), c.naturals);
        // When nothing is cancelled the position has no meaning for the drawing, so it is not
        // compared.
        if (c.naturals > 0) {
            EXPECT_EQ(first, c.first);
        }
        EXPECT_EQ(key.GetWidth(d, true), c.widthWithNaturals);
        // Without naturals the previous key plays no part. A repeated key of two flats has 2 * 600
        // + 300 = 1500 here, and a key without accidentals still has its margin of 300.
        EXPECT_EQ(key.GetWidth(d, false), c.count * d + d / 2);
    }
    // The natural that three sharps after four draw stands where the fourth sharp, D, stood.
    EXPECT_EQ(CClefChunk::GetKeyPitches(ctTreble, false)[3], 32774);
    CKeySignatureChunk alone(3);
    alone.Set(4, kSharps, false);
    // With no previous key signature set there is nothing to cancel, however many accidentals the
    // key has.
    EXPECT_EQ(alone.GetNumNaturals(), 0);
}

TEST(KeySignatureChunkTest, AKeyEqualToThePreviousOneHasARectangleOnlyAtALineStart) {
    // The layout's pool outlives the symbols whose rectangles it holds.
    CRectManager<CStaffRect> pool;
    CKeySignatureChunk prev(1);
    prev.Set(2, kSharps, false);
    CKeySignatureChunk key(2);
    key.Set(2, kSharps, false);
    key.SetPrevKeySignature(&prev);
    CClefChunk bass(3);
    bass.SetClefTypeDirect(ctBass);

    std::list<int> indexes;
    key.CalculateChunkRectangles(&pool, 100, 600, indexes, 0, &bass);
    // The fifth argument is 0 inside a line, where a key equal to the previous one changes nothing
    // and adds no rectangle.
    EXPECT_TRUE(indexes.empty());
    // With 1, for the start of a line, the same key does get its rectangle.
    key.CalculateChunkRectangles(&pool, 100, 600, indexes, 1, &bass);
    ASSERT_EQ(indexes.size(), 1u);
    const CStaffRect* rect = pool.GetAt(indexes.front());
    // The left edge is the position passed in and the right edge 100 + 1200 + 300 = 1600, with no
    // naturals in it. The height is fixed at 0xA00.
    EXPECT_EQ(rect->GetRect(), CRect(100, 0x087FFF00, 100 + 2 * 600 + 300, 0x08800900));
    // The rectangle keeps the clef it was made with, which is the caller's object and not a copy.
    EXPECT_EQ(rect->GetClef(), &bass);
    EXPECT_EQ(rect->GetFlags(), 1u);
    EXPECT_EQ(rect->GetChunk(), &key);

    // Inside a line a change counts its naturals: one flat after two sharps.
    key.Set(1, kFlats, false);
    // Emptied first, so that the size of 1 below speaks for the next call alone.
    indexes.clear();
    key.CalculateChunkRectangles(&pool, 100, 600, indexes, 0, nullptr);
    ASSERT_EQ(indexes.size(), 1u);
    // The kind changed, so both sharps are cancelled: two naturals and one flat make 3 * 600 + 300
    // = 2100.
    EXPECT_EQ(pool.GetAt(indexes.front())->GetRect().Width(), 3 * 600 + 300);
}

TEST(KeySignatureChunkTest, RecordBytesAndCountsHeldToSeven) {
    CKeySignatureChunk key(0x31);
    key.Set(3, kFlats, true);
    key.SetHiddenDirect(true);
    CENFSaver saver(CString(""));
    key.Save(saver, false);
    // The contents are four bytes in this order: kind, count, the show flag and the hidden flag.
    EXPECT_EQ(nvtest::SavedBytes(saver),
              nvtest::Record(CKeySignatureChunk::kTag, 0x31, Concat({U8(32), U8(3), U8(1), U8(1)})));

    struct Case {
        Bytes contents;
        unsigned char kind;
        int count;
        bool show;
        bool hidden;
    };
    // Any non-zero byte counts as a set flag, as 5 and 9 do here. The kind is not checked on
    // reading: 7 comes back as it was stored.
    const Case cases[] = {
        {Concat({U8(128), U8(2), U8(0), U8(0)}), kSharps, 2, false, false},
        {Concat({U8(32), U8(7), U8(5), U8(9)}), kFlats, 7, true, true},
        // A damaged count indexes seven-entry tables: it is held to seven.
        {Concat({U8(128), U8(9), U8(0), U8(0)}), kSharps, 7, false, false},
        {Concat({U8(128), U8(255), U8(0), U8(0)}), kSharps, 7, false, false},
        {Concat({U8(7), U8(1), U8(1), U8(0)}), 7, 1, true, false},
    };
    for (const Case& c : cases) {
        // Both file versions are read with the same four-byte layout.
        for (unsigned short version : {513, 586}) {
            nvtest::CByteStream stream(
                Concat({nvtest::FileHeader(version), nvtest::Record(CKeySignatureChunk::kTag, 5, c.contents)}), true);
            CENFLoader& loader = stream.Loader();
            // Load is not called at the loader's first position but ten bytes further on, and has
            // to read the record from there.
            loader.SetPosition(loader.GetPosition() + 10);
            CKeySignatureChunk loaded(5);
            loaded.Load(loader);
            EXPECT_FALSE(loader.HasError());
            // Load must use up the record exactly. A field too few or too many would put every
            // later record of a file out of step.
            EXPECT_EQ(loader.GetPosition(), loader.GetLength());
            EXPECT_EQ(loaded.GetKind(), c.kind);
            EXPECT_EQ(loaded.GetCount(), c.count);
            EXPECT_EQ(loaded.GetShowChange(), c.show);
            EXPECT_EQ(loaded.IsHidden(), c.hidden);
        }
    }
    // The bare change holds the count too.
    key.Set(-2, kSharps, false);
    // The lower end is held as well: a negative count becomes 0.
    EXPECT_EQ(key.GetCount(), 0);
    key.Set(12, kSharps, false);
    EXPECT_EQ(key.GetCount(), 7);
}

TEST(KeySignatureChunkTest, CommandsAndTools) {
    struct Case {
        int count;
        unsigned char kind;
        int command;
    };
    // Sharps use 16482 plus the count, so four give 16486. Flats continue behind the seven sharps
    // with 16489 plus the count, so three give 16492. A key without accidentals has the one
    // command 16482 whatever its kind, and an unknown kind is numbered like sharps: 2 gives 16484.
    const Case cases[] = {{0, kSharps, 16482}, {1, kSharps, 16483}, {4, kSharps, 16486},
                          {7, kSharps, 16489}, {1, kFlats, 16490},  {3, kFlats, 16492},
                          {7, kFlats, 16496},  {0, kFlats, 16482},  {2, 0, 16484}};
    for (const Case& c : cases) {
        CKeySignatureChunk key(1);
        key.Set(c.count, c.kind, false);
        EXPECT_EQ(key.GetMainCommand(nullptr), c.command) << c.count << " " << int(c.kind);
    }
    CKeySignatureChunk key(1);
    // A last argument of 1 is enough on its own, with no operation bit and no command.
    EXPECT_TRUE(key.IsOperationRealizable(nullptr, 0, 0, 1));
    EXPECT_TRUE(key.IsOperationRealizable(nullptr, 0x10, 16490, 0));
    // 16497 is one past the command of seven flats, the last that belongs to key signatures, so
    // bit 0x10 does not accept it.
    EXPECT_FALSE(key.IsOperationRealizable(nullptr, 0x10, 16497, 0));
    // Bit 0x40 accepts command 0 as well as a key signature command, but not a command from
    // outside that range.
    EXPECT_TRUE(key.IsOperationRealizable(nullptr, 0x40, 0, 0));
    EXPECT_TRUE(key.IsOperationRealizable(nullptr, 0x40, 16496, 0));
    EXPECT_FALSE(key.IsOperationRealizable(nullptr, 0x40, 16447, 0));
    EXPECT_TRUE(key.IsOperationRealizable(nullptr, 0x100, 1, 0));
    EXPECT_TRUE(key.IsOperationRealizable(nullptr, 0x100000, 1, 0));
    // 0x10000 together with 0x10 is accepted even with command 0, while 0x10000 alone is refused
    // in the next line.
    EXPECT_TRUE(key.IsOperationRealizable(nullptr, 0x10010, 0, 0));
    EXPECT_FALSE(key.IsOperationRealizable(nullptr, 0x10000, 0, 0));
    EXPECT_FALSE(key.IsOperationRealizable(nullptr, 0, 0, 0));
}

TEST(KeySignatureChunkTest, AccidentalTableGetsTheKeysLettersInEveryOctave) {
    CAccidentalModifiers table;
    table.Set(2, 0, 2); // something a note put there, which the key leaves alone
    CKeySignatureChunk key(1);
    key.Set(3, kFlats, false);
    key.SetupAccidentalModifiers(table);
    for (int octave = 0; octave < CAccidentalModifiers::kOctaves; ++octave) {
        for (int step = 0; step < 7; ++step) {
            // Flats come in the order B, E, A and so on. Steps count from C as 0, which makes the
            // first three flats steps 6, 2 and 5.
            const bool flattened = step == 6 || step == 2 || step == 5; // B, E, A
            // Step 0 is C, which three flats do not touch, so the 2 set beforehand in octave 2
            // must still be there.
            const int expected = flattened ? -1 : (octave == 2 && step == 0 ? 2 : 0);
            EXPECT_EQ(table.Get(octave, step), expected) << octave << " " << step;
        }
    }
    CAccidentalModifiers sharps;
    key.Set(7, kSharps, false);
    key.SetupAccidentalModifiers(sharps);
    // Seven sharps reach all seven letters, so no step may be left at 0.
    for (int step = 0; step < 7; ++step)
        EXPECT_EQ(sharps.Get(5, step), 1);
}

TEST(KeySignatureChunkTest, RunOfMeasuresInBarOrderAndTheLastMeasureToGoTakesItAlong) {
    nvtest::CPartFixture fixture(2, 4);
    CMeasure* m[4];
    // All four measures are taken from the first row, one from each bar.
    for (int b = 0; b < 4; ++b)
        m[b] = fixture.Bar(b)->GetMeasureRef(0);
    // Made with new because the key signature goes with its last measure, as the end of this test
    // shows.
    auto* key = new CKeySignatureChunk(70);
    key->Set(2, kSharps, false);
    // The measures join out of order on purpose; the list must still come out sorted by bar, since
    // IsFirst and GetLastMeasure depend on it.
    for (int b : {3, 1, 2})
        key->AssociateToMeasure(m[b]);
    EXPECT_EQ(key->GetMeasures(), (std::list<CMeasure*>{m[1], m[2], m[3]}));
    EXPECT_TRUE(key->IsFirst(m[1]));
    EXPECT_FALSE(key->IsFirst(m[2]));
    EXPECT_EQ(key->GetLastMeasure(), m[3]);
    for (int b : {1, 2, 3})
        EXPECT_EQ(m[b]->GetKeySignature(), key);

    // Another key signature taking a measure detaches it from the first.
    auto* other = new CKeySignatureChunk(71);
    // A measure has one key signature at a time, so taking bar 3 shortens the run of the first key
    // to bars 1 and 2.
    other->AssociateToMeasure(m[3]);
    EXPECT_EQ(key->GetMeasures(), (std::list<CMeasure*>{m[1], m[2]}));
    // The two keys are linked by hand in both directions; the check at the end needs this link to
    // see it cleared.
    other->SetPrevKeySignature(key);
    key->SetNextKeySignature(other);

    // The key signature belongs to the measure where it starts.
    CScoreObjectList listed;
    // Only the first measure of the run lists the key. If each measure did, one key signature
    // would turn up several times in the score's objects.
    m[1]->AddToList(listed);
    EXPECT_NE(std::find(listed.begin(), listed.end(), key), listed.end());
    listed.clear();
    m[2]->AddToList(listed);
    EXPECT_EQ(std::find(listed.begin(), listed.end(), key), listed.end());

    // Detaching without the delete request keeps it; with it, the last measure to go takes it along.
    key->DeassociateFromMeasure(m[2], false, nullptr);
    EXPECT_EQ(m[2]->GetKeySignature(), nullptr);
    CScoreObjectList removed;
    // m[1] is the only measure left in the run, so with the delete request the key itself now goes
    // and is reported in the list.
    key->DeassociateFromMeasure(m[1], true, &removed);
    ASSERT_EQ(removed.size(), 1u);
    // From here on key is only compared as an address and no longer used as an object.
    EXPECT_EQ(removed.front(), static_cast<CScoreObject*>(key));
    EXPECT_EQ(m[1]->GetKeySignature(), nullptr);
    EXPECT_EQ(other->GetPrevKeySignature(), nullptr); // the neighbour no longer points at it
    // The fixture's teardown deletes measure 3, and with it the other key signature.
}

TEST(KeySignatureChunkTest, MeasureWhereTheKeyStartsNamesItAndWritesItsRecordAfterItsSymbols) {
    nvtest::CPartFixture fixture(1, 3);
    CMeasure* m1 = fixture.Bar(1)->GetMeasureRef(0);
    CMeasure* m2 = fixture.Bar(2)->GetMeasureRef(0);
    // The ids come from the fixture's own generator, so they cannot clash with those of its
    // measures; the record order below is checked by id.
    auto* clef = new CClefChunk(fixture.generator.GetNewID());
    clef->SetClefTypeDirect(ctBass);
    clef->InsertSelfToMeasure(m1);
    auto* key = new CKeySignatureChunk(fixture.generator.GetNewID());
    key->Set(4, kFlats, true);
    key->AssociateToMeasure(m1);
    // The run covers bars 1 and 2, while bar 0 stays without a key signature.
    key->AssociateToMeasure(m2);

    const Bytes records = fixture.Records();
    const std::vector<nvtest::CRecordAt> split = nvtest::WalkAllRecords(records);
    // meas(1) clef kysg meas(2): the key's record follows the symbols of the measure where it starts, once.
    const std::string measureTag = TagText(CMeasure::kTag);
    // Records of other kinds are passed over, so only the order among measures, clefs and key
    // signatures is tested.
    std::vector<unsigned> order;
    for (const nvtest::CRecordAt& r : split)
        if (r.tag == measureTag || r.tag == TagText(CClefChunk::kTag) || r.tag == TagText(CKeySignatureChunk::kTag))
            order.push_back(r.id);
    EXPECT_EQ(order, (std::vector<unsigned>{fixture.Bar(0)->GetMeasureRef(0)->GetID(), m1->GetID(), clef->GetID(),
                                            key->GetID(), m2->GetID()}));
    for (const nvtest::CRecordAt& r : nvtest::RecordsTagged(split, measureTag)) {
        // Bar id, row id, then the key signature that starts in the measure.
        const auto keyField = records.begin() + static_cast<long>(r.Contents() + 4 + 4);
        // Only the measure where the run starts names the key. Bar 2 belongs to the run too but
        // writes 0, just like bar 0, which has no key.
        EXPECT_EQ(Bytes(keyField, keyField + 4), U32(r.id == m1->GetID() ? key->GetID() : 0)) << r.id;
    }

    // Read back: the measure that names the key holds it, and the part writes the same bytes.
    std::vector<unsigned> rows, bars;
    // Measure records name their row and bar by id, so the reading side is given the same ids in
    // the same order.
    for (int r = 0; r < fixture.manager->GetNumOfStaffs(); ++r)
        rows.push_back(fixture.Row(r)->GetID());
    for (int b = 0; b < fixture.manager->GetNumOfSystems(); ++b)
        bars.push_back(fixture.Bar(b)->GetID());
    nvtest::CLoadedPart loaded(records, fixture.part->GetID(), rows, bars);
    ASSERT_TRUE(loaded.loaded);
    // The links between objects are checked only after this step, which follows the reading of the
    // records.
    loaded.Connect();
    CSystem* bar1 = loaded.Manager()->GetSystemRef(1);
    CMeasure* loadedM1 = bar1->GetMeasureRef(0);
    // Stops the test before the pointer is used in the checks below.
    ASSERT_NE(loadedM1->GetKeySignature(), nullptr);
    EXPECT_EQ(loadedM1->GetKeySignature()->GetCount(), 4);
    EXPECT_EQ(loadedM1->GetKeySignature()->GetKind(), kFlats);
    EXPECT_TRUE(loadedM1->GetKeySignature()->IsFirst(loadedM1));
    // Saving the loaded part must give back the same bytes, which also covers ids, order and the
    // clef.
    EXPECT_EQ(nvtest::PartRecords(*loaded.Manager()), records);
}

TEST(KeySignatureChunkTest, AKeySignatureThatNoMeasureTookGoesAfterLoading) {
    auto* key = new CKeySignatureChunk(9);
    CScoreObjectList removed;
    // Without a single measure the key is invalid: it asks to go and enters itself in the list,
    // even though no measure detached it.
    EXPECT_TRUE(key->RemoveSelfIfInvalid(&removed));
    EXPECT_EQ(removed.size(), 1u);

    nvtest::CPartFixture fixture(1, 1);
    // Lives on the stack and is declared after the fixture, so it is destroyed before the measures
    // are.
    CKeySignatureChunk kept(10);
    kept.AddMeasure(fixture.Bar(0)->GetMeasureRef(0));
    EXPECT_FALSE(kept.RemoveSelfIfInvalid(nullptr));
    // Detached by hand before kept goes out of scope, so the measure is not left pointing at it.
    // The delete request is false because an object on the stack must not be deleted.
    kept.DeassociateFromMeasure(fixture.Bar(0)->GetMeasureRef(0), false, nullptr);
}

} // namespace key_signature_chunk_test
