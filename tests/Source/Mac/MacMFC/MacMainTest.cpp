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

TEST(MacMain, CapsLockIsOffUnlessAQueryAnswersOtherwise) {
    EXPECT_FALSE(IsCapslockOn());
    bool state = true;
    SetCapslockQuery([&] { return state; });
    EXPECT_TRUE(IsCapslockOn());
    state = false;
    EXPECT_FALSE(IsCapslockOn());
    SetCapslockQuery(nullptr);
    EXPECT_FALSE(IsCapslockOn());

    EXPECT_FALSE(IsChromeOS());
    DisableAutomaticWindowTabbing();
    OpenFileThroughGarcon(CString("/nowhere/file.enf"));
}

} // namespace
} // namespace mac_main_test
} // namespace nv
