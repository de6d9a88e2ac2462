/*
 * Checks how a part's manager keeps its bars (CSystem) and staff rows (CStaff): numbering,
 * lookups, saving, loading, and inserting or removing. CPartFixture builds a sound part, and the
 * tests compare the manager's answers with the bars and rows read by position. For loading,
 * SavedPart keeps the records and id lists of such a part, and CLoadedPart reads them and then
 * connects the references, with a chance to damage them in between. The later tests change the
 * list of bars or the slots of a row and check that order, indexes, numbers and time signature
 * still agree.
 */
#include "Source/Score/SystemManager.h"

#include "Source/IO/ENFSaver.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/Score/Score.h"
#include "tests/Source/Score/StructTestUtil.h"
#include "tests/support/RecordWalk.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace nv {
namespace {

using nvtest::Bytes;
using nvtest::CLoadedPart;
using nvtest::CPartFixture;

// Gives the number of every bar and then that of the last end barline, which is the number a
// following bar would get. The part must have at least one bar and no empty places, as each entry
// is dereferenced.
std::vector<int> BarNumbers(CSystemManager* manager) {
    std::vector<int> numbers;
    for (const CSystem* bar : manager->GetSystems())
        numbers.push_back(bar->GetNumber());
    numbers.push_back(manager->GetLastSystem()->GetEndBarline()->GetNumber());
    return numbers;
}

// The list must have no empty places, because every bar is asked for its id.
std::vector<unsigned> Ids(const std::vector<CSystem*>& bars) {
    std::vector<unsigned> ids;
    for (const CSystem* bar : bars)
        ids.push_back(bar->GetID());
    return ids;
}

std::vector<unsigned> Ids(const std::vector<CStaff*>& staves) {
    std::vector<unsigned> ids;
    for (const CStaff* staff : staves)
        ids.push_back(staff->GetID());
    return ids;
}

TEST(SystemManagerTest, BarsAreNumberedFromTheStartingNumberAndMultiRestsCountTheirBars) {
    // A part that belongs to no score numbers from 0.
    CPartFixture fixture(1, 3);
    EXPECT_EQ(BarNumbers(fixture.manager), (std::vector<int>{0, 1, 2, 3}));

    // In a score the numbering starts at the document's starting number (1 unless the document says otherwise).
    CScore score;
    // Numbers are worked out when read, so the bars that already exist follow the new starting
    // number without being touched.
    fixture.part->SetScore(&score);
    fixture.Bar(1)->SetMultiRest(4);
    // The multi-rest bar has number 2 and stands for four bars, so the next one gets 2 + 4 = 6 and
    // the closing barline 7.
    EXPECT_EQ(BarNumbers(fixture.manager), (std::vector<int>{1, 2, 6, 7}));
    EXPECT_EQ(fixture.manager->GetFirstMeasureNumber(), 1);
    EXPECT_EQ(fixture.manager->GetLastMeasureNumber(), 6);

    // Numbers 2 to 5 all belong to the multi-rest bar. 7 is the number of the end barline only and
    // 0 lies before the first bar, so neither finds a bar.
    const std::pair<int, int> lookups[] = {{1, 0}, {2, 1}, {4, 1}, {5, 1}, {6, 2}, {7, -1}, {0, -1}};
    for (const auto& [number, bar] : lookups)
        EXPECT_EQ(fixture.manager->GetSystemWithNumber(number), bar < 0 ? nullptr : fixture.Bar(bar)) << number;
    // The score is declared after the fixture and is therefore destroyed first, so the part has to
    // let go of it here.
    fixture.part->SetScore(nullptr);
}

TEST(SystemManagerTest, AMultiRestAtTheEndCoversTheNumbersAfterIt) {
    CPartFixture fixture(1, 11);
    // Eleven bars are numbered 0 to 10, so the last one now covers 10, 11 and 12, and 13 is the
    // first number that finds nothing.
    fixture.Bar(10)->SetMultiRest(3);
    ASSERT_EQ(fixture.Bar(10)->GetNumber(), 10);
    EXPECT_EQ(fixture.manager->GetSystemWithNumber(11), fixture.Bar(10));
    EXPECT_EQ(fixture.manager->GetSystemWithNumber(12), fixture.Bar(10));
    EXPECT_EQ(fixture.manager->GetSystemWithNumber(13), nullptr);
}

TEST(SystemManagerTest, NumberingStopsAtTheLargestIntInsteadOfWrapping) {
    CPartFixture fixture(1, 2);
    // Bar 1 gets the number 0x7FFFFFF0, and adding its own count would give 0xFFFFFFE0, more than
    // an int holds. The end barline then takes the largest int, and a number just below that still
    // finds bar 1.
    fixture.Bar(0)->SetMultiRest(0x7FFFFFF0);
    fixture.Bar(1)->SetMultiRest(0x7FFFFFF0);
    EXPECT_EQ(fixture.Bar(1)->GetNumber(), 0x7FFFFFF0);
    EXPECT_EQ(fixture.Bar(1)->GetEndBarline()->GetNumber(), 0x7FFFFFFF);
    EXPECT_EQ(fixture.manager->GetSystemWithNumber(0x7FFFFFFE), fixture.Bar(1));
}

TEST(SystemManagerTest, PositionsAndLookups) {
    CPartFixture fixture(3, 2);
    CPartFixture other(1, 1);
    CSystemManager* manager = fixture.manager;
    // With the middle row an ossia, the ordinary rows are 0 and 2. Row 2 is thus at position 1
    // among the ordinary rows but at position 2 among all of them.
    fixture.Row(1)->SetStaffType(stOssiaTop);

    EXPECT_EQ(manager->GetNumOfNoOssiaStaffs(), 2);
    EXPECT_TRUE(manager->HasOssia());
    EXPECT_EQ(manager->GetNoOssiaStaffRef(1), fixture.Row(2));
    EXPECT_EQ(manager->GetNoOssiaStaffRef(2), nullptr);
    EXPECT_EQ(manager->FindNoOssiaStaffPosition(fixture.Row(2)), 1);
    EXPECT_EQ(manager->FindNoOssiaStaffPosition(fixture.Row(1)), CSystemManager::kNotFound);
    EXPECT_EQ(manager->FindStaffPosition(fixture.Row(2)), 2);
    EXPECT_EQ(manager->FindStaffPosition(other.Row(0)), CSystemManager::kNotFound);
    EXPECT_EQ(manager->FindSystemPosition(other.Bar(0)), CSystemManager::kNotFound);
    // Positions outside the list, negative ones included, give null, so a caller may probe without
    // checking the count first.
    EXPECT_EQ(manager->GetStaffRef(-1), nullptr);
    EXPECT_EQ(manager->GetStaffRef(3), nullptr);
    EXPECT_EQ(manager->GetSystemRef(2), nullptr);

    EXPECT_EQ(manager->FindSystemByID(fixture.Bar(1)->GetID()), fixture.Bar(1));
    EXPECT_EQ(manager->FindStaffByID(fixture.Row(2)->GetID()), fixture.Row(2));
    EXPECT_EQ(manager->FindMeasureByID(fixture.Bar(1)->GetMeasureRef(2)->GetID()), fixture.Bar(1)->GetMeasureRef(2));
    // The first begin barline is no bar's end barline, so it is looked up separately from the end
    // barline of the last bar.
    EXPECT_EQ(manager->FindBarlineByID(fixture.Bar(0)->GetBeginBarline()->GetID()), fixture.Bar(0)->GetBeginBarline());
    EXPECT_EQ(manager->FindBarlineByID(fixture.Bar(1)->GetEndBarline()->GetID()), fixture.Bar(1)->GetEndBarline());
    // The two fixtures number their objects with separate generators, so a plain id of the other
    // part could also exist in this one. Adding 1000 gives an id that lies beyond both.
    EXPECT_EQ(manager->FindSystemByID(other.Bar(0)->GetID() + 1000), nullptr);

    EXPECT_EQ(manager->GetFirstMeasure(false), fixture.Bar(0)->GetMeasureRef(0));
    // The first row is not an ossia, so both values of the flag lead to the same measure.
    EXPECT_EQ(manager->GetFirstMeasure(true), fixture.Bar(0)->GetMeasureRef(0));
    EXPECT_EQ(manager->GetFirstStaff(false), fixture.Row(0));
    EXPECT_EQ(fixture.Row(0)->GetNextStaff(), fixture.Row(1));
    EXPECT_EQ(fixture.Row(2)->GetNextStaff(), nullptr);
    EXPECT_EQ(fixture.Row(0)->GetPrevStaff(), nullptr);
    EXPECT_TRUE(manager->CanAddStaff());
    EXPECT_TRUE(manager->CanRemoveStaff());
    // A part with a single row must keep it.
    EXPECT_FALSE(other.manager->CanRemoveStaff());
}

TEST(SystemManagerTest, SetSystemGrowsTheListAndGivesTheBarItsIndex) {
    CPartFixture fixture(1, 2);
    auto* bar = new CSystem(500);
    // Place 5 in a list of two bars makes six places, of which 2, 3 and 4 stay empty.
    fixture.manager->SetSystem(5, bar);
    EXPECT_EQ(fixture.manager->GetNumOfSystems(), 6);
    for (size_t i = 2; i < 5; ++i)
        EXPECT_EQ(fixture.manager->GetSystemRef(i), nullptr);
    EXPECT_EQ(bar->GetIndex(), 5);
    // A bar already in the part is not put in a second place, and an occupied place is not taken over.
    fixture.manager->SetSystem(3, bar);
    EXPECT_EQ(fixture.manager->GetSystemRef(3), nullptr);
    auto* another = new CSystem(501);
    fixture.manager->SetSystem(5, another);
    EXPECT_EQ(fixture.manager->GetSystemRef(5), bar);
    // The manager did not take this bar, so the test still owns it. The bar that was accepted is
    // left to the manager.
    delete another;
    // A list with empty places is not a whole part.
    EXPECT_FALSE(fixture.manager->CheckStructure());
}

TEST(SystemManagerTest, SavingWritesTheIdListsThenRowsThenBarsWithEveryBarlineOnce) {
    CPartFixture fixture(2, 3);
    CSystemManager* manager = fixture.manager;
    // The id lists are the same either way; only the time signature record further down depends on
    // the flag.
    for (bool selectedOnly : {false, true}) {
        SCOPED_TRACE(selectedOnly);
        CENFSaver saver(CString(""));
        EXPECT_TRUE(manager->SaveStaffIDs(saver, selectedOnly));
        EXPECT_TRUE(manager->SaveSystemIDs(saver, selectedOnly));
        // Each list is a 16-bit count followed by one 32-bit id per entry, the rows before the
        // bars.
        Bytes expected = nvtest::U16(2);
        for (unsigned id : Ids(manager->GetStaffs()))
            expected = nvtest::Concat({expected, nvtest::U32(id)});
        expected = nvtest::Concat({expected, nvtest::U16(3)});
        for (unsigned id : Ids(manager->GetSystems()))
            expected = nvtest::Concat({expected, nvtest::U32(id)});
        EXPECT_EQ(nvtest::SavedBytes(saver), expected);

        const std::vector<std::string> bar = {"syst", "meas", "meas"};
        // The begin barline of the first bar comes before the bars, and every bar then brings only
        // its end barline. Three bars so give four barline records, although each inner barline
        // belongs to two bars.
        std::vector<std::string> order = {"staf", "staf", "brln"};
        for (int b = 0; b < 3; ++b) {
            order.insert(order.end(), bar.begin(), bar.end());
            // One signature covers all three bars, so its record appears once, with the bar that
            // starts it, and is left out when only the selection is saved.
            if (b == 0 && !selectedOnly)
                order.push_back("tmsg");
            order.push_back("brln");
        }
        EXPECT_EQ(nvtest::TagsOf(nvtest::WalkAllRecords(fixture.Records(selectedOnly))), order);
    }
}

TEST(SystemManagerTest, MoreBarsThanTheRecordCanCountAreNotSaved) {
    CPartFixture fixture(1, 1);
    // The fixture's own bar has place 0, so filling places 1 to kMaxSavedCount gives one bar more
    // than a 16-bit count can hold: 65536 against 65535.
    for (int b = 1; b <= CSystemManager::kMaxSavedCount; ++b)
        fixture.manager->SetSystem(b, new CSystem(static_cast<unsigned>(1000 + b)));
    ASSERT_EQ(fixture.manager->GetNumOfSystems(), 65536);
    CENFSaver saver(CString(""));
    EXPECT_TRUE(fixture.manager->SaveStaffIDs(saver, false));
    // The row list was written without trouble, so any growth from here on would be part of a bar
    // list that was then given up.
    const size_t before = nvtest::SavedBytes(saver).size();
    EXPECT_FALSE(fixture.manager->SaveSystemIDs(saver, false));
    EXPECT_TRUE(saver.HasError());
    EXPECT_EQ(nvtest::SavedBytes(saver).size(), before) << "nothing of the list is written";
}

// Inner barlines come up once, as the end of the bar on their left. The begin barline of the first
// bar is nobody's end, which is why it is added by itself, after the rows.
TEST(SystemManagerTest, AddToListGivesBarsWithTheirContentThenRowsThenTheFirstBarline) {
    CPartFixture fixture(2, 2);
    CScoreObjectList list;
    fixture.manager->AddToList(list);
    std::vector<CScoreObject*> expected;
    for (int b = 0; b < 2; ++b) {
        CSystem* bar = fixture.Bar(b);
        expected.push_back(bar->GetMeasureRef(0));
        expected.push_back(bar->GetMeasureRef(1));
        if (b == 0)
            expected.push_back(fixture.timeSignature);
        expected.push_back(bar);
        expected.push_back(bar->GetEndBarline());
    }
    expected.push_back(fixture.Row(0));
    expected.push_back(fixture.Row(1));
    expected.push_back(fixture.Bar(0)->GetBeginBarline());
    EXPECT_EQ(std::vector<CScoreObject*>(list.begin(), list.end()), expected);
}

// --- Reading a part back ---

struct SavedPart {
    // The records do not include the part's own record, so the row and bar ids are kept beside
    // them for CLoadedPart to hand to the part it makes.
    explicit SavedPart(int rows, int bars) : fixture(rows, bars) {
        records = fixture.Records();
        staffIds = Ids(fixture.manager->GetStaffs());
        barIds = Ids(fixture.manager->GetSystems());
    }
    // The saved part stays alive next to its bytes, so that the tests can take the ids of its
    // barlines and measures from it. It is declared first because the other members are filled
    // from it.
    CPartFixture fixture;
    Bytes records;
    std::vector<unsigned> staffIds, barIds;
};

TEST(SystemManagerTest, RowsAndBarsReadBackFormTheSamePartAndWriteTheSameBytes) {
    SavedPart saved(2, 3);
    CLoadedPart loaded(saved.records, saved.fixture.part->GetID(), saved.staffIds, saved.barIds);
    ASSERT_TRUE(loaded.loaded);
    loaded.Connect();
    CSystemManager* manager = loaded.Manager();
    // The checks below follow pointers from bar to bar, so the test stops here if the part is not
    // whole.
    ASSERT_TRUE(manager->CheckStructure());
    EXPECT_EQ(Ids(manager->GetSystems()), saved.barIds);
    EXPECT_EQ(Ids(manager->GetStaffs()), saved.staffIds);

    CSystem* first = manager->GetSystemRef(0);
    CSystem* second = manager->GetSystemRef(1);
    // Neighbouring bars must share one barline object again, not hold two equal copies.
    EXPECT_EQ(first->GetEndBarline(), second->GetBeginBarline());
    EXPECT_EQ(first->GetNextSystem(), second);
    EXPECT_EQ(second->GetPrevSystem(), first);
    EXPECT_EQ(manager->GetSystemRef(2)->GetNextSystem(), nullptr);
    // One time signature for the three bars, starting in the first.
    CTimeSignatureChunk* ts = first->GetTimeSignature();
    ASSERT_NE(ts, nullptr);
    EXPECT_TRUE(first->StartsTimeSignature());
    EXPECT_FALSE(second->StartsTimeSignature());
    EXPECT_EQ(ts->GetSystems(), manager->GetSystems());
    EXPECT_EQ(ts->GetNumerator(), 4);
    // The rows point at the bars' measures.
    for (int r = 0; r < 2; ++r)
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(manager->GetStaffRef(r)->GetMeasureRef(b),
                      manager->GetSystemRef(static_cast<size_t>(b))->GetMeasureRef(static_cast<unsigned>(r)));
    EXPECT_EQ(manager->GetStaffRef(0)->GetInstrumentSlot(0)->GetCorrespondingScoreStaff(nullptr),
              manager->GetStaffRef(0));

    // Writing the loaded part again must give the very bytes it was read from, which also covers
    // fields not checked one by one above.
    EXPECT_EQ(nvtest::PartRecords(*manager), saved.records);
}

// Changes the parked ids of the loaded object with that tag and id.
void Repark(nvtest::CLoadedPart& loaded, unsigned tag, unsigned id, size_t list, std::vector<unsigned> ids) {
    auto* object = loaded.Find<CScoreObject>(tag, id);
    // A failed assertion leaves only this function. The test goes on and the failure is still
    // reported.
    ASSERT_NE(object, nullptr);
    // The whole list is replaced. This has an effect only before the references are resolved, so
    // it has to run from the callback given to Connect.
    object->GetLoadIDLists()[list] = std::move(ids);
}

TEST(SystemManagerTest, DamagedReferencesLeaveAnIncompletePartThatGoesWithoutHarm) {
    struct Case {
        const char* name;
        bool complete; // whether the part still comes out whole
        // The saved part supplies the ids to write, the loaded one the objects whose parked ids
        // are changed.
        std::function<void(SavedPart&, CLoadedPart&)> damage;
    };
    const Case cases[] = {
        {"a bar claims the previous bar's begin barline", false,
         [](SavedPart& s, CLoadedPart& l) {
             // Bar 1 keeps its proper end barline, so only its begin side is wrong.
             const unsigned stolen = s.fixture.Bar(0)->GetBeginBarline()->GetID();
             const unsigned end = s.fixture.Bar(1)->GetEndBarline()->GetID();
             Repark(l, CSystem::kTag, s.barIds[1], CSystem::llBarlines, {stolen, end});
         }},
        {"a barline names a bar that doesn't name it", false,
         [](SavedPart& s, CLoadedPart& l) {
             // The barline between bars 0 and 1 now names bars 0 and 2, while bar 1 goes on naming
             // the barline.
             const unsigned shared = s.fixture.Bar(0)->GetEndBarline()->GetID();
             Repark(l, CBarlineChunk::kTag, shared, CBarlineChunk::llSystems, {s.barIds[0], s.barIds[2]});
         }},
        {"a bar and its barline name each other on the wrong sides", false,
         [](SavedPart& s, CLoadedPart& l) {
             // The order in the list carries the side, begin first and end second, so swapping the
             // two ids is enough to do the damage.
             const unsigned begin = s.fixture.Bar(0)->GetBeginBarline()->GetID();
             const unsigned end = s.fixture.Bar(0)->GetEndBarline()->GetID();
             Repark(l, CSystem::kTag, s.barIds[0], CSystem::llBarlines, {end, begin});
         }},
        {"one barline as a bar's begin and end", false,
         [](SavedPart& s, CLoadedPart& l) {
             const unsigned begin = s.fixture.Bar(2)->GetBeginBarline()->GetID();
             Repark(l, CSystem::kTag, s.barIds[2], CSystem::llBarlines, {begin, begin});
             // The barline is made to name the bar on both sides as well, so the two records agree
             // with each other and the fault lies only in the double use.
             Repark(l, CBarlineChunk::kTag, begin, CBarlineChunk::llSystems, {s.barIds[2], s.barIds[2]});
         }},
        {"a bar lists another bar's measure", true,
         [](SavedPart& s, CLoadedPart& l) {
             // The foreign measure is listed in the slot of row 0; the slot of row 1 stays right.
             Repark(l, CSystem::kTag, s.barIds[1], CSystem::llMeasures,
                    {s.fixture.Bar(0)->GetMeasureRef(0)->GetID(), s.fixture.Bar(1)->GetMeasureRef(1)->GetID()});
         }},
        {"a row lists fewer measures than there are bars", true,
         [](SavedPart& s, CLoadedPart& l) {
             // One id is left where there are three bars. The bars' own lists are unchanged, and
             // the part still comes out whole.
             Repark(l, CStaff::kTag, s.staffIds[1], CStaff::llMeasures, {s.fixture.Bar(0)->GetMeasureRef(1)->GetID()});
         }},
        {"a row lists measures of the other row", true,
         [](SavedPart& s, CLoadedPart& l) {
             // Row 0 is given the measures of row 1, again with the bars' lists left as they were.
             std::vector<unsigned> ids;
             for (int b = 0; b < 3; ++b)
                 ids.push_back(s.fixture.Bar(b)->GetMeasureRef(1)->GetID());
             Repark(l, CStaff::kTag, s.staffIds[0], CStaff::llMeasures, ids);
         }},
        {"the part lists a row twice", false,
         [](SavedPart& s, CLoadedPart& l) {
             // The part is made by CLoadedPart and not read from a record, so its id lists are
             // reached directly.
             l.part->GetLoadIDLists()[CPart::llStaffs] = {s.staffIds[0], s.staffIds[0]};
         }},
        {"a bar's record names another part", false,
         [](SavedPart& s, CLoadedPart& l) { Repark(l, CSystem::kTag, s.barIds[2], CSystem::llPart, {12345}); }},
        {"a bar names no time signature", true,
         [](SavedPart& s, CLoadedPart& l) { Repark(l, CSystem::kTag, s.barIds[1], CSystem::llTimeSignature, {0}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SavedPart saved(2, 3);
        CLoadedPart loaded(saved.records, saved.fixture.part->GetID(), saved.staffIds, saved.barIds);
        ASSERT_TRUE(loaded.loaded);
        // The damage runs after the records are read and before any reference is resolved.
        loaded.Connect([&](CScoreObjectList&) { c.damage(saved, loaded); });
        EXPECT_EQ(loaded.Manager()->CheckStructure(), c.complete);
        // Whatever came out, the part and the objects left outside it are deleted cleanly (the sanitizers
        // watch), and a whole part still writes itself.
        if (c.complete)
            nvtest::PartRecords(*loaded.Manager());
    }
}

// After every insertion and removal of a bar, the indexes, the numbers, the id lookups and the structure agree with
// the list of bars, wherever in the list the change happened: numbers are worked out when they are read, and the
// id lookup keeps up with single insertions and removals without a search of every bar.
TEST(SystemManagerTest, InsertedAndRemovedBarsKeepIndexesNumbersAndIdLookupsExact) {
    CPartFixture fixture(2, 6);
    CSystemManager* manager = fixture.manager;
    // Ids of the deleted bars, which must go on finding nothing after all later steps.
    std::vector<unsigned> gone;
    // Run after each step. An assertion that fails in here leaves the lambda only, so the steps
    // that follow are still carried out.
    auto check = [&](const std::string& step) {
        SCOPED_TRACE(step);
        // Indexes are read from the last bar back, so that the first one read lies past every place that moved.
        for (int i = manager->GetNumOfSystems() - 1; i >= 0; --i)
            EXPECT_EQ(fixture.Bar(i)->GetIndex(), i);
        ASSERT_TRUE(manager->CheckStructure());
        std::vector<int> expectedNumbers;
        std::vector<CSystem*> underSignature;
        // Rebuilds what the manager should report from the plain list of bars, so that nothing it
        // may have remembered enters the expected values.
        for (int i = 0; i < manager->GetNumOfSystems(); ++i) {
            CSystem* bar = fixture.Bar(i);
            EXPECT_EQ(manager->FindSystemByID(bar->GetID()), bar);
            expectedNumbers.push_back(i);
            if (bar->GetTimeSignature() == fixture.timeSignature)
                underSignature.push_back(bar);
        }
        // The bars that joined the signature's run in the middle stand in bar order.
        EXPECT_EQ(fixture.timeSignature->GetSystems(), underSignature);
        // The part has no score and no multi-rests, so numbers equal positions and the end barline
        // gets the count of bars.
        expectedNumbers.push_back(manager->GetNumOfSystems());
        EXPECT_EQ(BarNumbers(manager), expectedNumbers);
        for (unsigned id : gone)
            EXPECT_EQ(manager->FindSystemByID(id), nullptr) << id;
    };
    // The lookup is asked first, so that it keeps its index through the changes that follow.
    ASSERT_EQ(manager->FindSystemByID(fixture.Bar(5)->GetID()), fixture.Bar(5));
    // The six bars grow to ten, shrink to seven and end as eight. The steps touch the start, the
    // middle and the end: with nine bars, position 100 lies past the end and must still give a
    // whole part, unlike SetSystem, which would leave empty places.
    const struct {
        bool insert;
        size_t position;
        bool keepEndBarline;
    } steps[] = {{true, 3, false},  {true, 3, false}, {true, 0, false}, {true, 100, false},
                 {false, 4, false}, {false, 0, true}, {false, 6, true}, {true, 2, false}};
    for (const auto& step : steps) {
        if (step.insert) {
            const CSystem* bar = manager->InsertNewSystem(step.position, CSystem::kDefaultWidth, btSingle);
            ASSERT_NE(bar, nullptr);
        } else {
            CSystem* bar = fixture.Bar(static_cast<int>(step.position));
            // The id has to be noted before the bar is deleted below.
            gone.push_back(bar->GetID());
            manager->RemoveSystemAndMeasures(bar, step.keepEndBarline, nullptr);
            // The removal only takes the bar out of the part; deleting it is up to the caller.
            delete bar;
        }
        check((step.insert ? "insert at " : "remove at ") + std::to_string(step.position));
    }
}

TEST(SystemManagerTest, IdLookupFollowsChangedIdsAndFindsTheFirstOfTwoBarsWithOneId) {
    CPartFixture fixture(1, 4);
    CSystemManager* manager = fixture.manager;
    // Asking for the old id first means the lookup has already answered for it when the id
    // changes, so a stale answer would show.
    const unsigned oldId = fixture.Bar(2)->GetID();
    ASSERT_EQ(manager->FindSystemByID(oldId), fixture.Bar(2));
    fixture.Bar(2)->SetID(9000);
    EXPECT_EQ(manager->FindSystemByID(9000), fixture.Bar(2));
    EXPECT_EQ(manager->FindSystemByID(oldId), nullptr);
    // Two bars of one id (only a damaged part has them): the first in bar order answers, before and after the
    // later one moves.
    fixture.Bar(3)->SetID(9000);
    EXPECT_EQ(manager->FindSystemByID(9000), fixture.Bar(2));
    ASSERT_NE(manager->InsertNewSystem(0, CSystem::kDefaultWidth, btSingle), nullptr);
    // The new bar in front moves the two bars with this id from places 2 and 3 to 3 and 4, and the
    // earlier one must still answer.
    EXPECT_EQ(manager->FindSystemByID(9000), fixture.Bar(3));
    fixture.Bar(4)->SetID(9001);
    // Taking the id away from the later bar must not lose it for the earlier one.
    EXPECT_EQ(manager->FindSystemByID(9000), fixture.Bar(3));
    EXPECT_EQ(manager->FindSystemByID(9001), fixture.Bar(4));
}

TEST(SystemManagerTest, RemovingASlotOfARowDropsEveryEmptySlot) {
    CPartFixture fixture(1, 5);
    CStaff* row = fixture.Row(0);
    std::vector<CMeasure*> measures;
    for (int b = 0; b < 5; ++b)
        measures.push_back(row->GetMeasureRef(b));
    // The slots are now m0, empty, m2, m3, empty. Position 2 counts the empty slot before it, so
    // the removal returns m2 and leaves m0 and m3.
    row->SetMeasure(1, nullptr);
    row->SetMeasure(4, nullptr);
    EXPECT_EQ(row->RemoveMeasureAtPos(2, false), measures[2]);
    ASSERT_EQ(row->GetNumOfMeasures(), 2);
    EXPECT_EQ(row->GetMeasureRef(0), measures[0]);
    EXPECT_EQ(row->GetMeasureRef(1), measures[3]);
    // With the slot kept, nothing moves.
    EXPECT_EQ(row->RemoveMeasureAtPos(0, true), measures[0]);
    ASSERT_EQ(row->GetNumOfMeasures(), 2);
    EXPECT_EQ(row->GetMeasureRef(0), nullptr);
}

// A row reads its slots through on a removal only when it may have empty ones: every way of leaving a slot empty
// must be seen by the next removal, which then drops them all, and the removals after it too.
TEST(SystemManagerTest, EveryWayOfEmptyingASlotIsDroppedByTheNextRemoval) {
    struct Case {
        const char* name;
        // Works on row 0 only as far as the checks are concerned; the second row of the fixture is
        // there for the case that moves measures between rows.
        std::function<void(CPartFixture&)> empty; // leaves row 0 with empty slots besides its five measures
    };
    const Case cases[] = {
        {"set empty", [](CPartFixture& f) { f.Row(0)->SetMeasure(3, nullptr); }},
        {"set past the end", [](CPartFixture& f) { f.Row(0)->SetMeasure(7, f.Row(0)->GetMeasureRef(4)); }},
        {"inserted empty", [](CPartFixture& f) { f.Row(0)->InsertMeasureAtPos(1, nullptr); }},
        {"kept slot", [](CPartFixture& f) { f.Row(0)->RemoveMeasureAtPos(4, true); }},
        {"moved to another row",
         [](CPartFixture& f) {
             // The measures go to the other row and come back, so row 0 is left with slots that
             // emptied along the way.
             f.Row(1)->InsertDataFromStaff(f.Row(0), 0);
             f.Row(0)->AddDataFromStaff(f.Row(1));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPartFixture fixture(2, 5);
        CStaff* row = fixture.Row(0);
        c.empty(fixture);
        // Filling an empty slot again does not hide the others.
        if (!row->GetMeasureRef(2))
            row->SetMeasure(2, fixture.Bar(2)->GetMeasureRef(0));
        const int before = row->GetNumOfMeasures();
        std::vector<CMeasure*> kept;
        // Slot 0 is the one about to be removed, so the expected rest starts at slot 1. In the
        // first case the slots are m0, m1, m2, empty, m4, which leaves m1, m2 and m4.
        for (int b = 1; b < before; ++b)
            if (row->GetMeasureRef(b))
                kept.push_back(row->GetMeasureRef(b));
        row->RemoveMeasureAtPos(0, false);
        std::vector<CMeasure*> left;
        for (int b = 0; b < row->GetNumOfMeasures(); ++b)
            left.push_back(row->GetMeasureRef(b));
        EXPECT_EQ(left, kept);
        // The row has no empty slot left, and one more removal takes exactly one slot.
        const int after = row->GetNumOfMeasures();
        // A second removal shows that the row is compact: from three slots it must go to two, not
        // fewer.
        if (after > 0) {
            row->RemoveMeasureAtPos(0, false);
            EXPECT_EQ(row->GetNumOfMeasures(), after - 1);
        }
    }
}

// Empty places that the bar list was given (as a load sizes it) go with the next bar removed, and every bar then
// has its place as its index.
TEST(SystemManagerTest, RemovingABarDropsTheEmptyPlacesOfTheList) {
    CPartFixture fixture(1, 4);
    CSystemManager* manager = fixture.manager;
    // A copy, since the manager's own list changes with each removal below while the test still
    // needs the old order.
    const std::vector<CSystem*> bars(manager->GetSystems());
    // Setting an empty place at 6 stretches the list of four bars to seven places, three of them
    // empty.
    manager->SetSystem(6, nullptr);
    ASSERT_EQ(manager->GetNumOfSystems(), 7);
    bars[1]->RemoveSelf(true, nullptr);
    // One removal takes four places away here: the bar itself and the three empty ones.
    EXPECT_EQ(manager->GetSystems(), (std::vector<CSystem*>{bars[0], bars[2], bars[3]}));
    for (int b = 0; b < manager->GetNumOfSystems(); ++b)
        EXPECT_EQ(manager->GetSystemRef(static_cast<size_t>(b))->GetIndex(), b);
    EXPECT_TRUE(manager->CheckStructure());
    // Without empty places a removal takes exactly the bar.
    bars[3]->RemoveSelf(true, nullptr);
    // This time only the last bar goes, which also shows that no empty place was left over.
    EXPECT_EQ(manager->GetSystems(), (std::vector<CSystem*>{bars[0], bars[2]}));
    EXPECT_TRUE(manager->CheckStructure());
}

// A time signature's bars stay in bar order as bars leave, wherever they leave from; a run appended out of order
// still lets every bar go.
TEST(SystemManagerTest, BarsLeaveATimeSignatureInOrder) {
    CPartFixture fixture(1, 6);
    CTimeSignatureChunk* signature = fixture.timeSignature;
    ASSERT_NE(signature, nullptr);
    CSystem* third = fixture.Bar(2);
    third->RemoveSelf(true, nullptr);
    // The signature covers the whole part, so its bars must always match the manager's list.
    std::vector<CSystem*> expected(fixture.manager->GetSystems());
    EXPECT_EQ(signature->GetSystems(), expected);
    fixture.Bar(0)->RemoveSelf(true, nullptr);
    // The places are counted anew after each removal: four bars are left here, so place 3 is the
    // last one.
    fixture.Bar(3)->RemoveSelf(false, nullptr);
    expected = fixture.manager->GetSystems();
    EXPECT_EQ(signature->GetSystems(), expected);

    // Out of order: the last bar first, then the others; each still leaves.
    CSystem* last = fixture.Bar(2);
    // The loop runs over the copy, because the signature's own list shrinks as each bar leaves.
    for (CSystem* bar : expected)
        signature->DeassociateFromSystem(bar, false);
    EXPECT_TRUE(signature->GetSystems().empty());
    // With false the bar is simply appended, so the run becomes bars 2, 0, 1, which is not bar
    // order.
    signature->AssociateToSystem(last, false);
    signature->AssociateToSystem(fixture.Bar(0), false);
    signature->AssociateToSystem(fixture.Bar(1), false);
    signature->DeassociateFromSystem(fixture.Bar(0), false);
    // Bar 0 is found and removed from the middle of the unordered run, and the other two keep
    // their order.
    EXPECT_EQ(signature->GetSystems(), (std::vector<CSystem*>{last, fixture.Bar(1)}));
    // With true the run comes back in bar order as a whole: bars 2, 1 plus bar 0 end up as 0, 1,
    // 2, not just with the new bar put in somewhere.
    signature->AssociateToSystem(fixture.Bar(0), true);
    EXPECT_EQ(signature->GetSystems(), fixture.manager->GetSystems());
}

} // namespace
} // namespace nv
