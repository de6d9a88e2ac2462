// The score root and the part: defaults, parameters, parts and their numbering, and the checks and references
// of a part being read.
#include "Source/Score/Score.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/Part.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace nv;
using namespace nvtest;

TEST(ScoreTest, ANewScoreHasTheDefaults) {
    CScore score;
    EXPECT_EQ(score.GetNumOfParts(), 0);
    EXPECT_EQ(score.GetLayoutCounter(), 1);
    EXPECT_EQ(score.GetDocument(), nullptr);
    EXPECT_EQ(score.GetIDGen(), nullptr);
    EXPECT_EQ(score.GetID(), 0u);
    ENF_DURATION duration{};
    // Both start away from the expected 0 and 100, so GetDefaultTempo has to write them for the
    // test to pass.
    int dots = -1, bpm = 0;
    score.GetDefaultTempo(duration, dots, bpm);
    EXPECT_EQ(duration, ENF_DURATION_QUARTER);
    EXPECT_EQ(dots, 0);
    EXPECT_EQ(bpm, 100);
    for (int channel = 0; channel < CScore::kChannels; ++channel) {
        EXPECT_EQ(score.GetLeftVolume(channel), 0xFFFF);
        EXPECT_EQ(score.GetRightVolume(channel), 0xFFFF);
    }
    EXPECT_EQ(score.GetTextStyles().GetSize(), 6);
    EXPECT_EQ(score.GetViewMode(), CScore::vmHorizontal);
}

TEST(ScoreTest, TheViewModeComesFromTheApplicationsSetting) {
    // A missing setting (answered as -1) and values past the last mode keep the default.
    const std::vector<std::pair<std::function<void(IPropertiesOwner&)>, CScore::ViewModeType>> cases = {
        {[](IPropertiesOwner& o) { o.CreateItem_int(8372, false, 3); }, CScore::vmLong},
        {[](IPropertiesOwner& o) { o.CreateItem_int(8372, false, 4); }, CScore::vmPageAtOrigin},
        {[](IPropertiesOwner&) {}, CScore::vmHorizontal},
        {[](IPropertiesOwner& o) { o.CreateItem_int(8372, false, 5); }, CScore::vmHorizontal},
        {[](IPropertiesOwner& o) { o.CreateItem_int(8372, false, -7); }, CScore::vmHorizontal},
    };
    // The score reads the setting while it is constructed, so the application object must be in
    // place before that and may be taken away directly after. GetViewMode still gives the chosen
    // mode once the old instance is back.
    for (const auto& [setUp, expected] : cases) {
        IPropertiesOwner application;
        application.InitializeProperties(false);
        setUp(application);
        IPropertiesOwner* old = CGProperties::getInstance();
        // getInstance returns a reference to the pointer, which makes this assignment possible.
        // The old value must be put back before the iteration ends, or the global would point to a
        // destroyed local.
        CGProperties::getInstance() = &application;
        CScore score;
        CGProperties::getInstance() = old;
        EXPECT_EQ(score.GetViewMode(), expected);
    }
}

TEST(ScoreTest, OnlyParameterZeroIsKept) {
    CScore score;
    // The parameter is a switch: any 5 set here is kept as 1.
    score.SetScoreParamDirect(CScore::spPageImageSync, 5);
    EXPECT_EQ(score.GetScoreParam(CScore::spPageImageSync), 1);
    // A write to another parameter number is dropped without an error, and reading that number
    // gives 0.
    score.SetScoreParamDirect(static_cast<CScore::ScoreParamType>(1), 1);
    EXPECT_EQ(score.GetScoreParam(static_cast<CScore::ScoreParamType>(1)), 0);
    EXPECT_EQ(score.AdvanceLayoutCounter(), 2);
}

TEST(ScoreTest, PartsAreNumberedByTheirPlace) {
    CTestScoreDocument doc;
    CScore score;
    // Ties the score to the document, from which it then takes its id generator and its
    // properties.
    score.CreateScoreEmpty(&doc);
    EXPECT_EQ(score.GetIDGen(), &doc.m_IDGen);
    EXPECT_EQ(score.GetDocProperties(), static_cast<IPropertiesOwner*>(&doc));
    CPart* first = AddTestPart(score, 1, 1, "A");
    CPart* second = AddTestPart(score, 1, 1, "B");
    EXPECT_EQ(first->GetIndex(), 0);
    EXPECT_EQ(second->GetIndex(), 1);
    EXPECT_EQ(second->GetScore(), &score);
    // The number is the part's place in the score, counted from 0, and does not depend on its id.
    EXPECT_EQ(score.GetPartNum(second), 1);
    EXPECT_EQ(score.FindPartByID(second->GetID()), second);
    EXPECT_EQ(score.FindPartByID(0xFFFF), nullptr);
    // With two parts, index 2 is one past the end and gives null.
    EXPECT_EQ(score.GetPart(2), nullptr);
    EXPECT_EQ(second->GetDocProperties(), static_cast<IPropertiesOwner*>(&doc));

    CScore other;
    // A part held by a different score is not found here, so the answer is -1 rather than its
    // index there.
    EXPECT_EQ(other.GetPartNum(first), -1);

    // A part lists all it holds before itself.
    CScoreObjectList list;
    first->AddToList(list);
    ASSERT_FALSE(list.empty());
    // The part comes last, after its contents, so code that walks the list meets the contents
    // before their holder.
    EXPECT_EQ(list.back(), first);
    EXPECT_GT(list.size(), 4u);
}

TEST(ScoreTest, PartParameters) {
    CPart part(1);
    // The title switch is reduced to 0 or 1, while the title position below keeps its signed
    // value.
    part.SetParamDirect(CPart::ppTitleShown, 7);
    EXPECT_EQ(part.GetParam(CPart::ppTitleShown), 1);
    part.SetParamDirect(CPart::ppTitlePosition, -12);
    EXPECT_EQ(part.GetParam(CPart::ppTitlePosition), -12);
    EXPECT_EQ(part.GetParam(static_cast<CPart::part_param>(4)), 0);
    // The write of 9 through the number 4 must not turn on the composer switch.
    part.SetParamDirect(static_cast<CPart::part_param>(4), 9);
    EXPECT_EQ(part.GetParam(CPart::ppComposerShown), 0);
}

TEST(ScoreTest, APartTakesOnlyTheRowsAndBarsItsListsName) {
    CScoreIdGenerator ids;
    CPart part(1);
    part.AddStaffID(5);
    part.AddSystemID(6);
    part.AddSystemID(7);
    // The manager gets its slots from the parked ids, one row and two bars, before any object
    // exists. The slots stay null until ConnectSelfTo brings an object whose id is listed.
    part.AssignScoreCreateManager(ids);
    ASSERT_NE(part.GetSystemManager(), nullptr);
    EXPECT_EQ(part.GetSystemManager()->GetNumOfStaffs(), 1);
    EXPECT_EQ(part.GetSystemManager()->GetNumOfSystems(), 2);

    auto* listed = new CStaff(5);
    // Id 8 is in neither list, so the part refuses this row and slot 0 stays empty. It can
    // therefore live on the stack, while the two accepted objects are allocated and are not
    // deleted by the test.
    CStaff unlisted(8);
    auto* bar = new CSystem(7, 0, nullptr, -1);
    part.ConnectSelfTo(&unlisted);
    EXPECT_EQ(part.GetSystemManager()->GetStaffRef(0), nullptr);
    part.ConnectSelfTo(listed);
    part.ConnectSelfTo(bar);
    EXPECT_EQ(part.GetSystemManager()->GetStaffRef(0), listed);
    EXPECT_EQ(part.GetSystemManager()->GetSystemRef(1), bar);
    // Id 7 stands second in the parked list {6, 7}, so the bar gets index 1 even though bar 6 has
    // not been connected. The index comes from the list and not from the order of arrival.
    EXPECT_EQ(bar->GetIndex(), 1);
}

namespace {

// The records of one part of one row and two bars, as the reader parks their ids: the part 1, row 2, bars 3
// and 4, measures 5 and 6, barlines 7, 8 and 9, time signature 10.
struct StreamIds {
    StreamIds() {
        part.AddStaffID(2);
        part.AddSystemID(3);
        part.AddSystemID(4);
        // The references run both ways: the row names part 1 and measures 5 and 6, and those
        // measures name row 2 in turn. The damage cases below break one side of such a pair.
        Add(2, CStaff::kTag, {{1}, {5, 6}, {}});
        Add(3, CSystem::kTag, {{5}, {1}, {7, 8}, {10}});
        // Barline 8 ends bar 3 and begins bar 4. Neighbouring bars must share one barline in this
        // way.
        Add(4, CSystem::kTag, {{6}, {1}, {8, 9}, {10}});
        Add(5, CMeasure::kTag, {{3}, {2}, {}, {0}});
        Add(6, CMeasure::kTag, {{4}, {2}, {}, {0}});
        for (unsigned barline : {7u, 8u, 9u})
            Add(barline, CBarlineChunk::kTag, {});
        Add(10, CTimeSignatureChunk::kTag, {});
    }
    // The vector owns the record and the returned pointer is just for use. A repeated id is
    // accepted without a check, which the case with two equal ids relies on.
    CScoreObject* Add(unsigned id, unsigned tag, CScoreObject::IDLists lists) {
        objects.push_back(std::make_unique<CRefObject>(id, tag));
        objects.back()->GetLoadIDLists() = std::move(lists);
        return objects.back().get();
    }
    // Gives the first record with the id, in the order of adding. The damage functions use the
    // result without a null test, so they may ask only for ids the constructor has added.
    CScoreObject* Find(unsigned id) {
        for (auto& object : objects)
            if (object->GetID() == id)
                return object.get();
        return nullptr;
    }
    // Puts the part first and then the records in the order they were added, as plain pointers.
    // The check gets the parts separately as well, here just the one.
    bool Check() {
        CScoreObjectList list;
        list.push_back(&part);
        for (auto& object : objects)
            list.push_back(object.get());
        return CPart::CheckLoadedStructure(list, {&part});
    }

    CPart part{1};
    std::vector<std::unique_ptr<CScoreObject>> objects;
};

} // namespace

TEST(ScoreTest, TheRecordsOfAReadPartMustGiveEveryObjectOnePlace) {
    struct Case {
        const char* what;
        std::function<void(StreamIds&)> damage;
        bool sound;
    };
    // Each case starts from the sound set and applies its own change. The last two differ in one
    // number: time signature 12 has no record and is refused, whereas 0 stands for no signature
    // and is accepted.
    const Case cases[] = {
        {"as written", [](StreamIds&) {}, true},
        {"no bar", [](StreamIds& s) { s.part.GetLoadIDLists()[CPart::llSystems].clear(); }, false},
        {"a listed row without record", [](StreamIds& s) { s.part.AddStaffID(11); }, false},
        {"a row record of another part", [](StreamIds& s) { s.Find(2)->GetLoadIDLists()[CStaff::llPart] = {12}; },
         false},
        {"a bar record of another part", [](StreamIds& s) { s.Find(4)->GetLoadIDLists()[CSystem::llPart] = {12}; },
         false},
        {"a row listed twice", [](StreamIds& s) { s.part.AddStaffID(2); }, false},
        {"a row nobody lists",
         [](StreamIds& s) {
             // Row 11 names part 1, but the part lists row 2 alone, so the reference holds in one
             // direction only.
             s.Add(11, CStaff::kTag, {{1}, {}, {}});
         },
         false},
        {"two records with one id",
         [](StreamIds& s) {
             // The contents equal those of the first record 6; the repeated id is the sole
             // difference from the sound set.
             s.Add(6, CMeasure::kTag, {{4}, {2}, {}, {0}});
         },
         false},
        {"a bar without a measure for its row",
         [](StreamIds& s) { s.Find(4)->GetLoadIDLists()[CSystem::llMeasures].clear(); }, false},
        {"a measure of another bar", [](StreamIds& s) { s.Find(6)->GetLoadIDLists()[CMeasure::llBar] = {3}; }, false},
        {"a measure of another row", [](StreamIds& s) { s.Find(6)->GetLoadIDLists()[CMeasure::llStaff] = {9}; }, false},
        {"one measure in two bars", [](StreamIds& s) { s.Find(4)->GetLoadIDLists()[CSystem::llMeasures] = {5}; },
         false},
        {"a measure no bar holds",
         [](StreamIds& s) {
             // Measure 11 names an existing bar and row, yet bar 3 lists just measure 5, so
             // nothing would hold it.
             s.Add(11, CMeasure::kTag, {{3}, {2}, {}, {0}});
         },
         false},
        {"bars that don't share their barline",
         [](StreamIds& s) {
             // Bar 3 ends with 8 but bar 4 now begins with 9. Barlines 7, 8 and 9 are all still
             // held by some bar, so the broken joint is what must be noticed.
             s.Find(4)->GetLoadIDLists()[CSystem::llBarlines] = {9, 7};
         },
         false},
        {"a bar with one barline at both ends",
         [](StreamIds& s) {
             // The joint with bar 4 still fits, since bar 3 ends with 8 as before. The trouble
             // lies in the bar itself, which begins and ends with the same barline and leaves 7
             // unheld.
             s.Find(3)->GetLoadIDLists()[CSystem::llBarlines] = {8, 8};
         },
         false},
        {"a barline no bar holds", [](StreamIds& s) { s.Add(11, CBarlineChunk::kTag, {}); }, false},
        {"a time signature without record",
         [](StreamIds& s) { s.Find(4)->GetLoadIDLists()[CSystem::llTimeSignature] = {12}; }, false},
        {"no time signature", [](StreamIds& s) { s.Find(4)->GetLoadIDLists()[CSystem::llTimeSignature] = {0}; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh set for each case keeps one damage from leaking into the next.
        StreamIds stream;
        c.damage(stream);
        EXPECT_EQ(stream.Check(), c.sound);
    }
}

TEST(ScoreTest, AScoreWithoutDocumentWritesARecordThatReadsBack) {
    CScore score;
    score.SetTitle(CString("Alone"));
    CENFSaver saver{CString()};
    ASSERT_TRUE(score.Save(saver, false));
    const Bytes bytes = SavedBytes(saver);
    // The score record alone: header, part count 0, contents.
    CByteStream stream(Bytes(bytes.begin() + 6 + 12, bytes.end()));
    // LoadContents is called directly on a second score, so the first 18 saved bytes were cut off
    // the stream beforehand.
    CScore other;
    EXPECT_TRUE(other.LoadContents(stream.Loader()));
    // Ending exactly at the length shows that the reader takes every byte the writer put into the
    // contents.
    EXPECT_EQ(stream.Loader().GetPosition(), stream.Loader().GetLength());
    EXPECT_EQ(other.GetTitle(), "Alone");
}

namespace nv {

// Passes the call on to DiscardModel and copies the list's pointers, in their order, into the
// vector it takes. The objects themselves are not copied.
class CScoreTestAccess {
public:
    static void DiscardModel(CScore& score, const CScoreObjectList& list) {
        score.DiscardModel(std::vector<CScoreObject*>(list.begin(), list.end()));
    }
};

} // namespace nv

// A bar that no part holds goes with the other records that belong to nothing when a load is given up. It
// deletes the barlines and the time signature that only it holds, so those must not be deleted a second time
// after it, whatever order the file gave them (ASan finds a second delete).
TEST(ScoreTest, DiscardingALoadDeletesAnUnheldBarAndItsBarlinesAndSignatureOnce) {
    // The two rounds give the orders begin, bar, end, signature and begin, signature, bar, end.
    // The signature is thus met once after its bar and once before it.
    for (const bool signatureFirst : {false, true}) {
        SCOPED_TRACE(signatureFirst);
        CTestScoreDocument doc;
        CScore score;
        score.CreateScoreEmpty(&doc);
        auto* begin = new CBarlineChunk(1, nullptr, btSingle);
        auto* end = new CBarlineChunk(2, nullptr, btRepeatEnd);
        auto* bar = new CSystem(3, 0, nullptr, 0);
        // The flag chooses the end of the bar: true makes this the begin barline, false below
        // makes the other one the end barline.
        begin->InsertSelfToSystem(bar, true);
        end->InsertSelfToSystem(bar, false);
        auto* signature = new CTimeSignatureChunk(4);
        signature->Set(3, 4, true);
        signature->AssociateToSystem(bar, true);
        // If the bar did not hold these objects, it would not delete them, and the test would pass
        // without trying the case it is meant for.
        ASSERT_EQ(bar->GetEndBarline(), end);
        ASSERT_EQ(bar->GetTimeSignature(), signature);
        // File order: begin barline, bar, then the end barline and the signature that follow the bar's measures.
        CScoreObjectList list;
        // The begin barline precedes its bar in both rounds and the end barline follows it, so
        // objects held by the bar are met on either side of it.
        list.push_back(begin);
        if (signatureFirst)
            list.push_back(signature);
        list.push_back(bar);
        list.push_back(end);
        if (!signatureFirst)
            list.push_back(signature);
        // The objects made above are gone after this call, so their pointers must not be used
        // again, and the test frees nothing itself.
        CScoreTestAccess::DiscardModel(score, list);
        EXPECT_EQ(score.GetNumOfParts(), 0);
    }
}
