/*
 * Checks the console's small controls and its resource cache by calling their handlers directly
 * and reading back the result, mostly from a real Qt widget. The button and check box get their
 * style sheets from function pointers in the installed theme, so the fixture puts in recorders
 * that print their arguments; "tool 10 11 12 13" then shows which image went to which state. Timer
 * ticks are calls to OnTimer, so no test waits for a clock. The cache tests replace the global
 * bitmap look-up with a counting one and put the earlier one back afterwards.
 */
#include "Source/MIDI/Console/MCControls.h"
#include "Source/MIDI/Console/ConsoleTheme.h"

#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace nv::mccontrolstest {

// Each arg call fills the lowest-numbered marker left, so the order of the calls is the order of
// the numbers in the text.
QString RecordToolButton(unsigned n, unsigned p, unsigned h, unsigned d) {
    return QStringLiteral("tool %1 %2 %3 %4").arg(n).arg(p).arg(h).arg(d);
}
QString RecordCheckBox(unsigned u, unsigned c, unsigned h, unsigned d) {
    return QStringLiteral("check %1 %2 %3 %4").arg(u).arg(c).arg(h).arg(d);
}

class MCControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        nvtest::EnsureApplication();
        CConsoleTheme theme;
        theme.toolButtonStyleSheet = &RecordToolButton;
        theme.checkBoxStyleSheet = &RecordCheckBox;
        CConsoleTheme::Install(theme);
    }
    // The installed theme is global, so a default one replaces it; otherwise later tests in the
    // same process would get the recorders' text as style sheets.
    void TearDown() override { CConsoleTheme::Install(CConsoleTheme()); }
};

TEST_F(MCControlsTest, ButtonSheetFollowsTheCurrentSetInStateOrder) {
    QToolButton widget;
    CMCButton button;
    ASSERT_TRUE(button.Attach(&widget));
    // Two images for each of three sets. Set 0 is current at first, so 10 and 11 appear, while the
    // images not given yet count as 0.
    button.SetBitmaps(10, 11, 20, 21, 30, 31);
    EXPECT_EQ(widget.styleSheet(), "tool 10 11 0 0");
    button.SetOverBitmaps(12, 22, 32);
    button.SetDisableBitmaps(13, 23, 33);
    EXPECT_EQ(widget.styleSheet(), "tool 10 11 12 13");

    // Set 2 takes the last pair, 30 and 31, and the third image of each later call, 32 and 33.
    button.UseBitmap(2);
    EXPECT_EQ(widget.styleSheet(), "tool 30 31 32 33");

    // Out of range and the current set change nothing, not even a sheet set from outside.
    widget.setStyleSheet("outside");
    for (int set : {3, -1, 2}) {
        button.UseBitmap(set);
        EXPECT_EQ(widget.styleSheet(), "outside") << set;
        EXPECT_EQ(button.GetCurrentBitmap(), 2);
    }
    button.Detach();
}

TEST_F(MCControlsTest, SetWithoutNormalImageNeverTouchesTheSheet) {
    QToolButton widget;
    widget.setStyleSheet("mine");
    CMCButton button;
    button.Attach(&widget);
    // Sets 0 and 2 have 0 as their first image, which rules out a sheet for them, even though set
    // 0 has 11, 12 and 13 for its other states.
    button.SetBitmaps(0, 11, 20, 21, 0, 0);
    button.SetOverBitmaps(12, 22, 32);
    button.SetDisableBitmaps(13, 23, 33);
    EXPECT_EQ(widget.styleSheet(), "mine");
    button.UseBitmap(1);
    EXPECT_EQ(widget.styleSheet(), "tool 20 21 22 23");
    // Changing to a set without a normal image leaves the sheet of set 1 standing rather than
    // clearing it.
    button.UseBitmap(2);
    EXPECT_EQ(widget.styleSheet(), "tool 20 21 22 23");
    button.Detach();
}

TEST_F(MCControlsTest, CheckBoxDressesItsIndicatorAndTogglesOnPress) {
    QCheckBox widget;
    CMCCheckBox box;
    box.Attach(&widget);
    box.SetBitmaps(5, 6, 0, 0, 0, 0);
    box.SetOverBitmaps(7, 0, 0);
    box.SetDisableBitmaps(8, 0, 0);
    EXPECT_EQ(widget.styleSheet(), "check 5 6 7 8");
    EXPECT_EQ(box.GetCheck(), 0);
    // The press alone toggles the box: no button-up is sent between the two calls, and the state
    // goes 0, 1, 0.
    box.OnLButtonDown(MK_LBUTTON, CPoint(1, 1));
    EXPECT_EQ(box.GetCheck(), 1);
    box.OnLButtonDown(MK_LBUTTON, CPoint(1, 1));
    EXPECT_EQ(box.GetCheck(), 0);
    box.Detach();
}

TEST_F(MCControlsTest, ChannelBoxPicksTextColourAndWritesItsSheet) {
    struct Case {
        COLORREF background;
        COLORREF text;
        const char* sheet;
    };
    // A COLORREF keeps red in its low byte, so 0x008080 is red 128, green 128, blue 0. Text turns
    // black once r + 2g + b exceeds 384: 0x808080 gives 512 and 0x008180 gives 386, while 0x404040
    // gives 256 and keeps white text.
    const Case cases[] = {
        {0x808080, 0,
         "QPushButton { border: none; background: rgb(128, 128, 128);; color: rgb(0, 0, 0);; width: 30}\n"},
        {0x404040, 0xFFFFFF,
         "QPushButton { border: none; background: rgb(64, 64, 64);; color: rgb(255, 255, 255);; width: 30}\n"},
        // r + 2g + b = 384 exactly is still dark.
        {0x008080, 0xFFFFFF,
         "QPushButton { border: none; background: rgb(128, 128, 0);; color: rgb(255, 255, 255);; width: 30}\n"},
        {0x008180, 0, "QPushButton { border: none; background: rgb(128, 129, 0);; color: rgb(0, 0, 0);; width: 30}\n"},
    };
    QPushButton widget;
    CChanBox box;
    box.Attach(&widget);
    for (const Case& c : cases) {
        box.ChangeColor(c.background);
        EXPECT_EQ(box.GetTextColor(), c.text) << std::hex << c.background;
        EXPECT_EQ(widget.styleSheet(), QString::fromLatin1(c.sheet));
    }
    // Channels count from 0 but show from 1, padded to two characters, so 8 reads " 9" and 15
    // reads "16". The value -1 empties the text, yet GetChannel still returns it.
    const std::pair<int, const char*> channels[] = {{0, " 1"}, {15, "16"}, {-1, ""}, {8, " 9"}};
    for (const auto& [channel, text] : channels) {
        box.ChangeChannel(channel);
        EXPECT_EQ(widget.text(), QString::fromLatin1(text)) << channel;
        EXPECT_EQ(box.GetChannel(), channel);
    }
    // Create on a box that is already attached keeps its widget and shows the new channel there.
    box.Create(2, 0x404040, CRect(), nullptr, 0);
    EXPECT_EQ(widget.text(), " 3");
    box.Detach();
}

class CountingRepetition : public CMCRepetition {
public:
    using CMCRepetition::CMCRepetition;
    // Notes the tick at which the repetition fired, so a test can compare the whole rhythm at
    // once.
    void RepFunction() override { fired.push_back(tick); }
    int tick = 0;
    std::vector<int> fired;
};

TEST(MCRepetitionTest, RepeatsOnTicksSevenTenThenEveryTick) {
    CountingRepetition repetition;
    repetition.StartRepetition();
    EXPECT_TRUE(repetition.IsActive());
    // The tick is set before each OnTimer call: calls 1 to 6 fire nothing, 7 fires, 8 and 9 are
    // skipped, and from 10 on each call fires.
    for (repetition.tick = 1; repetition.tick <= 14; ++repetition.tick)
        repetition.OnTimer(CMCRepetition::kFirstTimerId);
    EXPECT_EQ(repetition.fired, (std::vector<int>{7, 10, 11, 12, 13, 14}));
    repetition.OnLButtonUp(0, CPoint());
    EXPECT_FALSE(repetition.IsActive());
}

TEST(MCRepetitionTest, TicksWithThePointerOutsideDoNotCount) {
    nvtest::EnsureApplication();
    QWidget widget;
    widget.resize(40, 20);
    CWnd owner;
    owner.Attach(&widget);
    {
        // The inner block destroys the repetition while its owner is still attached to the widget.
        CountingRepetition repetition(&owner);
        repetition.OnLButtonDown(MK_LBUTTON, CPoint(5, 5));
        ASSERT_TRUE(repetition.IsActive());
        for (repetition.tick = 1; repetition.tick <= 5; ++repetition.tick)
            repetition.OnTimer(CMCRepetition::kFirstTimerId);
        // The widget is 40 pixels wide, so x = 60 is outside. Five ticks have counted by now;
        // ticks 6 to 20 add nothing.
        repetition.OnMouseMove(MK_LBUTTON, CPoint(60, 5));
        for (; repetition.tick <= 20; ++repetition.tick)
            repetition.OnTimer(CMCRepetition::kFirstTimerId);
        EXPECT_TRUE(repetition.fired.empty());
        // A move without the button held leaves the count as it is; back inside, it resumes.
        repetition.OnMouseMove(0, CPoint(5, 5));
        repetition.OnTimer(CMCRepetition::kFirstTimerId);
        EXPECT_TRUE(repetition.fired.empty());
        repetition.OnMouseMove(MK_LBUTTON, CPoint(5, 5));
        // The tick is still 21 here, as the single call above did not advance it. With five
        // counted earlier, 21 is the sixth and 22 the seventh, the first that fires.
        for (; repetition.tick <= 22; ++repetition.tick)
            repetition.OnTimer(CMCRepetition::kFirstTimerId);
        EXPECT_EQ(repetition.fired, (std::vector<int>{22}));
        repetition.OnEnable(true);
        EXPECT_FALSE(repetition.IsActive());
    }
    owner.Detach();
}

// The resource cache over an image map that knows one id and counts the look-ups.
class MCResManagerTest : public ::testing::Test {
protected:
    static constexpr unsigned kKnownId = 7001;
    // Static because the look-up is installed as a plain function pointer, which is why the path
    // and the counter are static too. The returned pointer belongs to s_path and stays valid while
    // that string is unchanged.
    static const char* Lookup(unsigned nID, CBitmap::Type type) {
        ++s_nLookups;
        return nID == kKnownId && type == CBitmap::TypeBitmap ? s_path.c_str() : nullptr;
    }
    void SetUp() override {
        nvtest::EnsureApplication();
        ASSERT_TRUE(m_dir.isValid());
        s_path = m_dir.filePath(QStringLiteral("image.png")).toStdString();
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(Qt::green);
        ASSERT_TRUE(image.save(QString::fromStdString(s_path)));
        s_nLookups = 0;
        m_previous = SetBitmapPathLookup(&Lookup);
    }
    void TearDown() override { SetBitmapPathLookup(m_previous); }

    static inline int s_nLookups = 0;
    static inline std::string s_path;
    QTemporaryDir m_dir;
    BitmapPathLookup m_previous = nullptr;
};

TEST_F(MCResManagerTest, KeepsLoadedBitmapsAndRetriesFailedOnes) {
    CMCResManager cache;
    CSize size(0, 0);
    CBitmap* bitmap = cache.GetBitmap(kKnownId, &size);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(size, CSize(6, 4));
    // Taken after the first load instead of being a fixed number, so the test holds however many
    // look-ups one load makes.
    const int lookups = s_nLookups;
    CSize again(0, 0);
    EXPECT_EQ(cache.GetBitmap(kKnownId, &again), bitmap);
    EXPECT_EQ(cache.GetBitmap(kKnownId, nullptr), bitmap);
    EXPECT_EQ(again, CSize(6, 4));
    EXPECT_EQ(s_nLookups, lookups);

    // An id without an image: null, nothing kept, and the next call looks again.
    EXPECT_EQ(cache.GetBitmap(kKnownId + 1, &size), nullptr);
    EXPECT_EQ(cache.GetBitmapCount(), 1);
    const int failed = s_nLookups;
    EXPECT_EQ(cache.GetBitmap(kKnownId + 1, nullptr), nullptr);
    EXPECT_GT(s_nLookups, failed);

    cache.Clear();
    EXPECT_EQ(cache.GetBitmapCount(), 0);
    EXPECT_NE(cache.GetBitmap(kKnownId, nullptr), nullptr);
}

TEST_F(MCResManagerTest, KeepsLoadedCursorsOnly) {
    CMCResManager cache;
    // The standard arrow.
    void* arrow = cache.GetCursor(32512);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(cache.GetCursor(32512), arrow);
    EXPECT_EQ(cache.GetCursorCount(), 1);
    // An id without a cursor returns null and adds no entry, so the count stays at 1.
    EXPECT_EQ(cache.GetCursor(4242), nullptr);
    EXPECT_EQ(cache.GetCursorCount(), 1);
    cache.Clear();
    EXPECT_EQ(cache.GetCursorCount(), 0);
}

} // namespace nv::mccontrolstest
