// Bar spacing: the time positions of a bar share its width, a bar too full for the first attempt is widened
// once, and the symbols move to their new places.
#include "Source/Score/Pagging/PunctuationArranger.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Score.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace nv;
using namespace nvtest;

namespace {

constexpr int kFull = CPunctuationArranger::kFull;
constexpr unsigned kBarTime = 4 * 43008; // a 4/4 bar in score units

class ArrangerFixture {
public:
    explicit ArrangerFixture(int rows = 1, int numerator = 4) {
        score.CreateScoreEmpty(&doc);
        part = new CPart(doc.m_IDGen.GetNewID());
        part->AssignScoreCreateManager(&score);
        score.AddPart(part);
        CPartLayout layout;
        layout.rows = rows;
        layout.bars = 2;
        layout.numerator = numerator;
        LayOutPart(*part, doc.m_IDGen, layout);
        bar = part->GetSystemManager()->GetSystemRef(0);
    }
    CMeasure* Measure(int row) { return bar->GetMeasureRef(static_cast<unsigned>(row)); }
    // The room the bar's events need, in 1/32768 of the bar.
    long long Need() {
        CPunctuationArranger probe(bar, nullptr, false, 0, 0);
        bar->SetupTimePositions();
        probe.GenerateTimeInfo();
        long long need = 0;
        for (const auto& info : probe.GetTimeInfos())
            need += info.left + info.right;
        return need;
    }
    // A favourite width at which the bar's events need about the share (in percent) of the bar.
    void NeedPercent(int percent) {
        bar->SetFavouriteWidth(10000);
        const long long need = Need();
        bar->SetFavouriteWidth(static_cast<int>(need * 10000 * 100 / (percent * static_cast<long long>(kFull))));
    }

    CTestScoreDocument doc;
    CScore score;
    CPart* part = nullptr;
    CSystem* bar = nullptr;
};

} // namespace

TEST(PunctuationArrangerTest, TheFirstAttemptFillsThreeQuartersAndTheSecondTheWholeBar) {
    struct Case {
        int percent;
        bool first;
        bool second;
    };
    for (const Case& c : {Case{70, true, true}, Case{80, false, true}, Case{150, false, false}}) {
        SCOPED_TRACE(c.percent);
        ArrangerFixture f;
        CPunctuationArranger arranger(f.bar, nullptr, true, 0, 0);
        const int need = kFull * c.percent / 100;
        arranger.AddTimeInfo(0, need / 2, need - need / 2, 0, 0);
        EXPECT_EQ(arranger.CalculatePositions(), c.first);
        EXPECT_EQ(arranger.GetOverflow(), c.first ? 0 : need);
        EXPECT_EQ(arranger.CalculatePositions(), c.second);
    }
}

TEST(PunctuationArrangerTest, FreeRoomIsSharedByTheTimeBetweenPositions) {
    ArrangerFixture f(2);
    CPunctuationArranger arranger(f.bar, nullptr, false, 0, 1);
    arranger.AddTimeInfo(kBarTime / 2, 300, 400, 1, 900);
    arranger.AddTimeInfo(0, 1000, 2000, 0, 10);
    arranger.AddTimeInfo(0, 1500, 100, 1, 20); // the same time on the other staff: the larger rooms count
    ASSERT_TRUE(arranger.CalculatePositions());
    ASSERT_EQ(arranger.GetTimeInfos().size(), 2u);
    const auto& first = arranger.GetTimeInfos().front();
    const auto& second = arranger.GetTimeInfos().back();
    EXPECT_EQ(first.oldPos, (std::vector<int>{10, 20}));
    EXPECT_EQ(second.oldPos, (std::vector<int>{CPunctuationArranger::kNone, 900}));
    EXPECT_EQ(first.newPos, 1500);
    const double freeRoom = kFull - (1500 + 2000 + 300 + 400);
    EXPECT_NEAR(second.newPos, 300 + freeRoom / 2 + 2000 + 1500, 1.0);

    // Interpolation between old and new places; two records at one old place leave no span to divide.
    EXPECT_EQ(arranger.CalculateNewPos(1, 460), static_cast<int>(1500 + (second.newPos - 1500) * (440.0 / 880)));
    CPunctuationArranger same(f.bar, nullptr, false, 0, 0);
    same.AddTimeInfo(0, 100, 100, 0, 0);
    same.AddTimeInfo(10, 100, 100, 0, 0);
    ASSERT_TRUE(same.CalculatePositions());
    EXPECT_EQ(same.CalculateNewPos(0, 0), 0);
}

TEST(PunctuationArrangerTest, ABarTooFullIsWidenedOnceWhenAllowed) {
    for (int percent : {80, 150}) {
        SCOPED_TRACE(percent);
        ArrangerFixture f;
        AddRestEvent(f.score, f.Measure(0), 100, ENF_DURATION_HALF, 0);
        AddRestEvent(f.score, f.Measure(0), 20000, ENF_DURATION_HALF, 0);
        f.NeedPercent(percent);
        const int width = f.bar->GetFavouriteWidth();
        const long long need = f.Need();
        ASSERT_GT(need, CPunctuationArranger::kFirstAttemptLimit);

        CPunctuationArranger arranger(f.bar, nullptr, true, 0, 0);
        arranger.Punctuate();
        const double overflow = std::max<long long>(need, kFull);
        EXPECT_EQ(f.bar->GetFavouriteWidth(), static_cast<int>(std::ceil(overflow / kFull * 1.25 * width)));
        // 80 % counts as a full bar: x 1.25; 150 % gives 1.5 x 1.25.
        EXPECT_NEAR(f.bar->GetFavouriteWidth() / double(width), percent == 80 ? 1.25 : 1.875, 0.02);

        // Without widening the 80 % bar is spaced at the second attempt, the 150 % bar not at all.
        ArrangerFixture g;
        CVerticalEventChunk* event = AddRestEvent(g.score, g.Measure(0), 100, ENF_DURATION_HALF, 0);
        AddRestEvent(g.score, g.Measure(0), 20000, ENF_DURATION_HALF, 0);
        g.NeedPercent(percent);
        const int before = g.bar->GetFavouriteWidth();
        CPunctuationArranger fixed(g.bar, nullptr, false, 0, 0);
        fixed.Punctuate();
        EXPECT_EQ(g.bar->GetFavouriteWidth(), before);
        EXPECT_EQ(event->GetLogicalPos() != 100, percent == 80);
    }
}

TEST(PunctuationArrangerTest, AWholeBarRestEndsInTheMiddleOfTheBar) {
    ArrangerFixture f;
    CVerticalEventChunk* event = AddRestEvent(f.score, f.Measure(0), 300, ENF_DURATION_WHOLE, 0);
    ASSERT_NE(f.Measure(0)->GetFullRest(), nullptr);
    f.bar->Punctuate(nullptr);
    EXPECT_EQ(event->GetLogicalPos(), kFull / 2);

    // A bar of no duration is never spaced.
    ArrangerFixture g(1, 0);
    ASSERT_EQ(g.bar->GetTimeSignature(), nullptr);
    CPunctuationArranger empty(g.bar, nullptr, true, 0, 0);
    EXPECT_FALSE(empty.CalculatePositions());
    EXPECT_EQ(empty.GetOverflow(), 0);
}
