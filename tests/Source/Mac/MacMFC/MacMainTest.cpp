/*
 * Checks the platform helpers for thread identity, dark mode and Caps Lock. Dark mode is tested at
 * two levels: through the live environment variable and application palette, and through the
 * function that takes the override, desktop scheme and lightness as plain arguments. The state
 * involved is process-wide, so the tests put back the palette and the Caps Lock query they change.
 */
#include "Source/Mac/MacMFC/MacMain.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

#include <thread>

namespace nv {
namespace mac_main_test {
namespace {

TEST(MacMain, TheMainThreadIsKnownOnlyAfterInitThreading) {
    // Nothing else in this test program records the main thread.
    EXPECT_FALSE(IsThreadingInitalized());
    EXPECT_EQ(GetMainThreadId(), NVThreadId(0));

    InitThreading();
    EXPECT_TRUE(IsThreadingInitalized());
    EXPECT_TRUE(pthread_equal(GetMainThreadId(), GetThisThreadId()));

    NVThreadId other = 0;
    NVThreadId mainSeenThere = 0;
    // The worker compares its own id with the recorded one. It writes to locals of the test, which
    // are read only after join(), so no lock is needed.
    std::thread worker([&] {
        other = GetThisThreadId();
        mainSeenThere = GetMainThreadId();
    });
    worker.join();
    EXPECT_FALSE(pthread_equal(other, GetMainThreadId()));
    EXPECT_TRUE(pthread_equal(mainSeenThere, GetMainThreadId()));
}

using ScopedEnv = nvtest::CScopedEnv;

TEST(MacMain, AppearanceFollowsTheEnvironmentOverrideThenThePalette) {
    QApplication* app = nvtest::EnsureApplication();
    {
        ScopedEnv env("NV_APPEARANCE", "dark");
        EXPECT_TRUE(IsInDarkMode());
    }
    {
        ScopedEnv env("NV_APPEARANCE", "Light");
        EXPECT_FALSE(IsInDarkMode());
    }
    ScopedEnv env("NV_APPEARANCE", nullptr);
    // The application object is shared with other tests, so its palette is kept here and put back
    // at the end.
    const QPalette saved = QGuiApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Window, QColor(30, 30, 30));
    app->setPalette(palette);
    EXPECT_TRUE(IsInDarkMode());
    palette.setColor(QPalette::Window, QColor(236, 236, 236));
    app->setPalette(palette);
    EXPECT_FALSE(IsInDarkMode());
    app->setPalette(saved);
}

// A desktop that asks for dark (GNOME's and KDE's colour-scheme setting) gets the dark theme even though this Qt
// gives it a light palette; the override still decides first, and without a preference the palette does.
TEST(MacMain, TheDesktopsColourSchemeDecidesBetweenTheOverrideAndThePalette) {
    using Scheme = EDesktopColorScheme;
    // The override is trimmed and matched without regard to case, so " DARK " forces dark, while
    // an unknown word such as "purple" counts as no override. With no desktop preference the
    // lightness decides: 127 is still dark and 128 is light.
    const struct {
        const char* forced;
        Scheme desktop;
        int lightness;
        bool dark;
    } rows[] = {
        {"", Scheme::PreferDark, 236, true},       {"", Scheme::PreferLight, 30, false},
        {"", Scheme::NoPreference, 30, true},      {"", Scheme::NoPreference, 236, false},
        {"", Scheme::NoPreference, 127, true},     {"", Scheme::NoPreference, 128, false},
        {"light", Scheme::PreferDark, 30, false},  {" DARK ", Scheme::PreferLight, 236, true},
        {"purple", Scheme::PreferDark, 236, true}, {"purple", Scheme::NoPreference, 236, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ChooseDarkAppearance(QByteArray(row.forced), row.desktop, row.lightness), row.dark)
            << "'" << row.forced << "' " << static_cast<int>(row.desktop) << " " << row.lightness;
    }
}

TEST(MacMain, CapsLockIsOffUnlessAQueryAnswersOtherwise) {
    EXPECT_FALSE(IsCapslockOn());
    bool state = true;
    SetCapslockQuery([&] { return state; });
    EXPECT_TRUE(IsCapslockOn());
    state = false;
    EXPECT_FALSE(IsCapslockOn());
    // The query captures the local variable by reference, so it has to be cleared before the test
    // returns.
    SetCapslockQuery(nullptr);
    EXPECT_FALSE(IsCapslockOn());

    EXPECT_FALSE(IsChromeOS());
    DisableAutomaticWindowTabbing();
    OpenFileThroughGarcon(CString("/nowhere/file.enf"));
}

} // namespace
} // namespace mac_main_test
} // namespace nv
