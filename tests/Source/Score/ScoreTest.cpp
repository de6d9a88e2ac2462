// The score root and the part: defaults, parameters, parts and their numbering, and the checks and references
// of a part being read.
#include "Source/IO/ScoreObjectList.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"

#include <gtest/gtest.h>

#include <memory>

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
    IPropertiesOwner application;
    application.InitializeProperties(false);
    application.CreateItem_int(8372, false, 3);
    IPropertiesOwner* old = CGProperties::getInstance();
    CGProperties::getInstance() = &application;
    CScore score;
    CGProperties::getInstance() = old;
    EXPECT_EQ(score.GetViewMode(), CScore::vmLong);
}

TEST(ScoreTest, OnlyParameterZeroIsKept) {
    CScore score;
    score.SetScoreParamDirect(CScore::spPageImageSync, 5);
    EXPECT_EQ(score.GetScoreParam(CScore::spPageImageSync), 1);
    score.SetScoreParamDirect(static_cast<CScore::ScoreParamType>(1), 1);
    EXPECT_EQ(score.GetScoreParam(static_cast<CScore::ScoreParamType>(1)), 0);
    EXPECT_EQ(score.AdvanceLayoutCounter(), 2);
}

TEST(ScoreTest, PartsAreNumberedByTheirPlace) {
    CTestScoreDocument doc;
    CScore score;
    score.CreateScoreEmpty(&doc);
    EXPECT_EQ(score.GetIDGen(), &doc.m_IDGen);
    EXPECT_EQ(score.GetDocProperties(), static_cast<IPropertiesOwner*>(&doc));
    CPart* first = AddTestPart(score, 1, 1, "A");
    CPart* second = AddTestPart(score, 1, 1, "B");
    EXPECT_EQ(first->GetIndex(), 0);
    EXPECT_EQ(second->GetIndex(), 1);
    EXPECT_EQ(second->GetScore(), &score);
    EXPECT_EQ(score.GetPartNum(second), 1);
    EXPECT_EQ(score.FindPartByID(second->GetID()), second);
    EXPECT_EQ(score.FindPartByID(0xFFFF), nullptr);
    EXPECT_EQ(score.GetPart(2), nullptr);
    EXPECT_EQ(second->GetDocProperties(), static_cast<IPropertiesOwner*>(&doc));

    CScore other;
    EXPECT_EQ(other.GetPartNum(first), -1);

    // A part lists all it holds before itself.
    CScoreObjectList list;
    first->AddToList(list);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back(), first);
    EXPECT_GT(list.size(), 4u);
}

TEST(ScoreTest, PartParameters) {
    CPart part(1);
    part.SetParamDirect(CPart::ppTitleShown, 7);
    EXPECT_EQ(part.GetParam(CPart::ppTitleShown), 1);
    part.SetParamDirect(CPart::ppTitlePosition, -12);
    EXPECT_EQ(part.GetParam(CPart::ppTitlePosition), -12);
    EXPECT_EQ(part.GetParam(static_cast<CPart::part_param>(4)), 0);
    part.SetParamDirect(static_cast<CPart::part_param>(4), 9);
    EXPECT_EQ(part.GetParam(CPart::ppComposerShown), 0);
}

TEST(ScoreTest, APartTakesOnlyTheRowsAndBarsItsListsName) {
    CScoreIdGenerator ids;
    CPart part(1);
    part.AddStaffID(5);
    part.AddSystemID(6);
    part.AddSystemID(7);
    part.AssignScoreCreateManager(ids);
    ASSERT_NE(part.GetSystemManager(), nullptr);
    EXPECT_EQ(part.GetSystemManager()->GetNumOfStaffs(), 1);
    EXPECT_EQ(part.GetSystemManager()->GetNumOfSystems(), 2);

    auto* listed = new CStaff(5);
    CStaff unlisted(8);
    auto* bar = new CSystem(7, 0, nullptr, -1);
    part.ConnectSelfTo(&unlisted);
    EXPECT_EQ(part.GetSystemManager()->GetStaffRef(0), nullptr);
    part.ConnectSelfTo(listed);
    part.ConnectSelfTo(bar);
    EXPECT_EQ(part.GetSystemManager()->GetStaffRef(0), listed);
    EXPECT_EQ(part.GetSystemManager()->GetSystemRef(1), bar);
    EXPECT_EQ(bar->GetIndex(), 1);
}

TEST(ScoreTest, RowsAndBarsOfTheReadPartsMustEachHaveOnePlace) {
    struct Case {
        const char* what;
        std::vector<unsigned> rowIds, barIds; // the part's lists
        std::vector<std::pair<unsigned, unsigned>> records; // tag and id of the other records
        bool sound;
    };
    const unsigned staf = CStaff::kTag, syst = CSystem::kTag;
    const Case cases[] = {
        {"one row, one bar", {2}, {3}, {{staf, 2}, {syst, 3}}, true},
        {"no row", {}, {3}, {{syst, 3}}, false},
        {"no bar", {2}, {}, {{staf, 2}}, false},
        {"a listed row without record", {2, 4}, {3}, {{staf, 2}, {syst, 3}}, false},
        {"a row record nobody lists", {2}, {3}, {{staf, 2}, {staf, 9}, {syst, 3}}, false},
        {"a row listed twice", {2, 2}, {3}, {{staf, 2}, {syst, 3}}, false},
        {"two row records with one id", {2}, {3}, {{staf, 2}, {staf, 2}, {syst, 3}}, false},
        {"two bars", {2}, {3, 4}, {{staf, 2}, {syst, 3}, {syst, 4}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPart part(1);
        for (unsigned id : c.rowIds)
            part.AddStaffID(id);
        for (unsigned id : c.barIds)
            part.AddSystemID(id);
        std::vector<std::unique_ptr<CScoreObject>> owned;
        CScoreObjectList list;
        list.push_back(&part);
        for (const auto& [tag, id] : c.records) {
            owned.push_back(std::make_unique<CRefObject>(id, tag));
            list.push_back(owned.back().get());
        }
        EXPECT_EQ(CPart::CheckLoadedRowsAndBars(list, {&part}), c.sound);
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
    CScore other;
    EXPECT_TRUE(other.LoadContents(stream.Loader()));
    EXPECT_EQ(stream.Loader().GetPosition(), stream.Loader().GetLength());
    EXPECT_EQ(other.GetTitle(), "Alone");
}
