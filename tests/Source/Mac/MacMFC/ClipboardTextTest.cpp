/*
 * Checks that UTF-8 text survives the trip to the system clipboard and back, and that empty text
 * works.
 */
#include "Source/Mac/MacMFC/ClipboardText.h"

#include "tests/support/QtApp.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace nv {
namespace {

TEST(ClipboardTextTest, TextRoundTripsThroughTheClipboard) {
    nvtest::EnsureApplication();
    // The literal is split because a \x escape swallows every hex digit after it, and the final e
    // is one.
    EXPECT_TRUE(SetClipboardText("Gr\xC3\xBC\xC3\x9F"
                                 "e"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                                                      "e"));
    EXPECT_STREQ(GetClipboardText(), "Gr\xC3\xBC\xC3\x9F"
                                     "e");

    QGuiApplication::clipboard()->clear();
    EXPECT_STREQ(GetClipboardText(), "");
    EXPECT_TRUE(SetClipboardText(""));
    EXPECT_STREQ(GetClipboardText(), "");
}

} // namespace
} // namespace nv
