// Playback styles: their order in a styles group, the shared reference counts of the model, parts and tracks, the
// tracks that take none, and their place around a measure's own performance groups.
#include "Source/MIDI/MidiStylesGroup.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "tests/support/MidiTestDoubles.h"
#include "tests/support/RecordingMidiStyle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace midi_styles_group_test {

using namespace nv;
using nvtest::CRecordingMidiStyle;

std::vector<MidiGroupType> Kinds(const CMidiStylesGroup& group) {
    std::vector<MidiGroupType> kinds;
    for (const CMidiStyle* style : group.GetStyles())
        kinds.push_back(style->GetGroupType());
    return kinds;
}

TEST(MidiStylesGroupTest, ARandomStyleActsAfterTheOthersWhateverTheOrderOfAdding) {
    std::vector<std::string> log;
    for (bool randomFirst : {false, true}) {
        CMidiStylesGroup group;
        auto* swing = new CRecordingMidiStyle(log, mgtSwing);
        auto* random = new CRecordingMidiStyle(log, mgtRandomStyle);
        group.AddStyle(randomFirst ? random : swing);
        group.AddStyle(randomFirst ? swing : random);
        group.AddStyle(nullptr);
        EXPECT_EQ(Kinds(group), (std::vector<MidiGroupType>{mgtSwing, mgtRandomStyle})) << randomFirst;
        EXPECT_EQ(group.GetStyle(mgtRandomStyle), random);
        EXPECT_EQ(group.GetStyle(mgtStylesGroup), nullptr);
    }
    // Each group held the last reference of its two styles.
    EXPECT_EQ(log, (std::vector<std::string>{"gone", "gone", "gone", "gone"}));
}

TEST(MidiStylesGroupTest, TheTimeOffsetIsTheGroupsAndANewStyleTakesIt) {
    std::vector<std::string> log;
    CMidiStylesGroup group;
    EXPECT_EQ(group.GetTimeOffset(), 0);
    group.AddStyle(new CRecordingMidiStyle(log, mgtSwing));
    group.SetTimeOffset(240);
    auto* random = new CRecordingMidiStyle(log, mgtRandomStyle);
    random->SetTimeOffset(7);
    group.AddStyle(random);
    EXPECT_EQ(random->GetTimeOffset(), 240);
    EXPECT_EQ(group.GetTimeOffset(), 240);
}

TEST(MidiStylesGroupTest, AStyleOfTheModelIsHeldOnceByEveryPartAndOrdinaryTrack) {
    std::vector<std::string> log;
    nvtest::CMidiTestModel model(2, 2);
    auto* style = new CRecordingMidiStyle(log);
    model.m_Midi.AddStyle(style);
    // The model, its part and the part's two staff tracks; the tempo track takes none.
    EXPECT_EQ(style->GetRefCount(), 4);
    EXPECT_EQ(model.m_pPart->GetStylesGroup().GetStyle(mgtSwing), style);
    EXPECT_EQ(model.Track(1)->GetStylesGroup().GetStyle(mgtSwing), style);
    EXPECT_TRUE(model.Track(0)->GetStylesGroup().GetStyles().empty());
    // Adding it recalculated every measure of the tracks that took it, in bar order.
    EXPECT_EQ(log, (std::vector<std::string>{"first 0 1", "last 0 1", "first 1 1", "last 1 1", "first 0 2", "last 0 2",
                                             "first 1 2", "last 1 2"}));

    // A track the part takes on later plays with the part's styles.
    model.m_pPart->AppendTrack(new CMidiTrack(model.m_Midi.GenID(), model.m_pPart, false));
    EXPECT_EQ(style->GetRefCount(), 5);

    // A kind that is not held changes nothing; the held one goes everywhere, and is deleted once.
    log.clear();
    model.m_Midi.RemoveStyle(mgtRandomStyle);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(style->GetRefCount(), 5);
    model.m_Midi.RemoveStyle(mgtSwing);
    EXPECT_EQ(std::count(log.begin(), log.end(), "gone"), 1);
    EXPECT_TRUE(model.m_Midi.GetStylesGroup().GetStyles().empty());
    EXPECT_TRUE(model.Track(1)->GetStylesGroup().GetStyles().empty());
}

// A group that logs its turn into the style's log.
class LoggingGroup : public CMidiNoteGroup {
public:
    explicit LoggingGroup(std::vector<std::string>& log) : CMidiNoteGroup(1, mgtAccentFixed), m_Log(log) {}
    void RecalculateGroup(CMidiMeasure*) override { m_Log.push_back("group"); }

private:
    std::vector<std::string>& m_Log;
};

TEST(MidiStylesGroupTest, TheTracksStylesActAroundTheMeasuresOwnGroups) {
    std::vector<std::string> log;
    nvtest::CMidiTestModel model(1, 1);
    model.Track(1)->AddStyle(new CRecordingMidiStyle(log));
    LoggingGroup group(log);
    model.Measure(1, 0)->AddGroup(&group);
    log.clear();
    model.Measure(1, 0)->MarkForRecalculation(true);
    model.Track(1)->RecalculateAll(true);
    EXPECT_EQ(log, (std::vector<std::string>{"first 0 1", "group", "last 0 1"}));
    model.Measure(1, 0)->RemoveGroup(&group);
}

} // namespace midi_styles_group_test
