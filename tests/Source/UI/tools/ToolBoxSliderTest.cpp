// The themed slider: the mapping between pointer positions and values, value changes with their signal and action,
// the press-drag-release cycle, and ranges that leave the thumb no room.
#include "Source/UI/tools/ToolBoxSlider.h"

#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Qt2MfcEventFilter.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tool_box_slider_test {

using namespace nv;

// A command of its own, so that triggers can be counted without a handler of the application.
constexpr unsigned kCommand = 64990;

// The slider takes its command's action when it is created, so the action must exist first.
void MakeSlider(CNVToolBoxSlider& slider, int width) {
    NVQtActionManager::Get()->GetOrCreateAction(kCommand);
    slider.Create(kCommand, CSize(29, 20), CSize(width, 20));
}

struct Recorder {
    std::vector<std::pair<int, int>> changes;
    int triggers = 0;
};

void Bind(CNVToolBoxSlider& slider, Recorder& recorder) {
    QObject::connect(&slider, &CNVToolBoxSlider::ValueChanged,
                     [&recorder](int oldValue, int newValue) { recorder.changes.emplace_back(oldValue, newValue); });
    // The slider is the context: the connection ends with it. The registry greys out a command nobody serves once
    // it runs, and any refresh does (an earlier test's may have); the count needs it enabled.
    NVQtAction* pAction = NVQtActionManager::Get()->GetOrCreateAction(kCommand);
    pAction->setEnabled(true);
    QObject::connect(pAction, &QAction::triggered, &slider, [&recorder, pAction] {
        ++recorder.triggers;
        pAction->setEnabled(true);
    });
}

TEST(ToolBoxSliderTest, PositionsMapToValuesAndBackWithinTheTravel) {
    nvtest::EnsureApplication();
    CNVToolBoxSlider slider(nullptr);
    ASSERT_TRUE(slider.Create(kCommand, CSize(29, 20), CSize(120, 20)));
    EXPECT_EQ(slider.GetID(), static_cast<int>(kCommand));
    EXPECT_EQ(slider.GetValue(), 50);
    EXPECT_TRUE(slider.hasMouseTracking());
    const std::pair<int, int> cases[] = {{14, 0}, {60, 50}, {105, 100}, {0, -15}, {200, 204}};
    for (const auto& [x, value] : cases)
        EXPECT_EQ(slider.PixelToValue(x), value) << x;
    EXPECT_EQ(slider.ValueToPixel(0), 14);
    EXPECT_EQ(slider.ValueToPixel(50), 59);
    EXPECT_EQ(slider.ValueToPixel(100), 105);
    EXPECT_EQ(slider.ThumbLeft(100), 91);

    // Applied, positions outside the travel are held at the limits.
    for (const auto& [x, value] : {std::pair{200, 100}, std::pair{0, 0}, std::pair{60, 50}}) {
        slider.ChangeValue(slider.PixelToValue(x), false);
        EXPECT_EQ(slider.GetValue(), value) << x;
    }
}

TEST(ToolBoxSliderTest, ChangesSignalOnceTriggerTheActionAndIgnoreNestedChanges) {
    nvtest::EnsureApplication();
    CNVToolBoxSlider slider(nullptr);
    MakeSlider(slider, 120);
    Recorder recorder;
    Bind(slider, recorder);

    slider.ChangeValue(50, false);
    EXPECT_TRUE(recorder.changes.empty());
    EXPECT_EQ(recorder.triggers, 0);

    slider.ChangeValue(99, true);
    EXPECT_TRUE(recorder.changes.empty());
    EXPECT_EQ(recorder.triggers, 1);

    slider.ChangeValue(150, false);
    EXPECT_EQ(recorder.changes, (std::vector<std::pair<int, int>>{{99, 100}}));
    EXPECT_EQ(recorder.triggers, 2);
    slider.ChangeValue(150, false);
    EXPECT_EQ(recorder.changes.size(), 1u);

    // A handler that changes the value again while a change runs has no effect.
    QObject::connect(&slider, &CNVToolBoxSlider::ValueChanged, [&slider] { slider.ChangeValue(10, false); });
    slider.ChangeValue(-5, false);
    EXPECT_EQ(slider.GetValue(), 0);
    EXPECT_EQ(recorder.changes.back(), std::make_pair(100, 0));
}

TEST(ToolBoxSliderTest, PressDragAndReleaseFollowThePointerAndTriggerOnRelease) {
    nvtest::EnsureApplication();
    CNVToolBoxSlider slider(nullptr);
    MakeSlider(slider, 120);
    Recorder recorder;
    Bind(slider, recorder);

    // A press does not jump; a release without a move triggers once and leaves the value.
    slider.OnLButtonDown(MK_LBUTTON, CPoint(105, 5));
    EXPECT_TRUE(slider.IsChecked());
    slider.OnLButtonUp(0, CPoint(105, 5));
    EXPECT_FALSE(slider.IsChecked());
    EXPECT_EQ(slider.GetValue(), 50);
    EXPECT_EQ(recorder.triggers, 1);

    // Moves without the button only hover.
    slider.OnMouseMove(0, CPoint(14, 5));
    EXPECT_TRUE(slider.IsHovered());
    EXPECT_EQ(slider.GetValue(), 50);

    slider.OnLButtonDown(MK_LBUTTON, CPoint(60, 5));
    slider.OnMouseMove(MK_LBUTTON, CPoint(14, 5));
    EXPECT_EQ(slider.GetValue(), 0);
    slider.OnMouseMove(MK_LBUTTON, CPoint(400, 5));
    EXPECT_EQ(slider.GetValue(), 100);
    slider.OnLButtonUp(0, CPoint(400, 5));
    EXPECT_EQ(recorder.changes, (std::vector<std::pair<int, int>>{{50, 0}, {0, 100}}));
    EXPECT_EQ(recorder.triggers, 4);
    slider.OnMouseLeave();
    EXPECT_FALSE(slider.IsHovered());
}

TEST(ToolBoxSliderTest, NoRoomToMoveKeepsTheThumbLeftAndEveryPositionAtTheMinimum) {
    nvtest::EnsureApplication();
    struct Case {
        int width, minimum, maximum;
    };
    for (const Case& c : {Case{120, 7, 7}, Case{29, 0, 100}, Case{20, 0, 100}, Case{120, 9, 3}}) {
        CNVToolBoxSlider slider(nullptr);
        slider.Create(kCommand, CSize(29, 20), CSize(c.width, 20));
        slider.SetMinimum(c.minimum);
        slider.SetMaximum(c.maximum);
        for (int x : {0, 14, 60, 500})
            EXPECT_EQ(slider.PixelToValue(x), c.minimum) << c.width << " " << x;
        EXPECT_EQ(slider.ThumbLeft(slider.GetValue()), 0) << c.width;
        slider.grab(); // painting must not divide by zero either
    }
}

} // namespace tool_box_slider_test
