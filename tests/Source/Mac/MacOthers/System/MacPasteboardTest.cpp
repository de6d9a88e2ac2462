/*
 * Tests the Windows-style clipboard calls on top of Qt's clipboard, then two small helpers: the
 * record of the message being handled and the cutting of paths. Text travels in local-memory
 * handles and images as QPixmap pointers; in both directions the clipboard keeps its own copy. The
 * fixture needs the Qt application to exist first and starts each test with an empty clipboard.
 * The pasteboard object under these calls is also tested directly.
 */
#include "Source/Mac/MacOthers/System/MacPasteboard.h"

#include "Source/Mac/MacMFC/WinApi/LocalMemory.h"
#include "Source/Mac/MacMFC/WinApi/Messages.h"
#include "Source/Mac/MacOthers/System/MacCurrentMessage.h"
#include "Source/Mac/MacOthers/System/MacPath.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <cstring>
#include <memory>
#include <string>

namespace nv {
namespace mac_pasteboard_test {
namespace {

// A local-memory handle holding the bytes given (no terminator added).
void* Handle(const char* bytes, unsigned long size) {
    // The block has exactly the size given, so a caller who wants a terminator counts it in. The
    // handle is the caller's to free.
    void* h = NV_LocalAlloc(0, size);
    std::memcpy(NV_LocalLock(h), bytes, size);
    NV_LocalUnlock(h);
    return h;
}

class PasteboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        nvtest::EnsureApplication();
        // A fatal failure here skips the test body, so no test runs on a clipboard that still
        // holds earlier content.
        ASSERT_EQ(OpenClipboard(nullptr), 1);
        ASSERT_EQ(EmptyClipboard(), 1);
    }
    void TearDown() override { QGuiApplication::clipboard()->clear(); }
};

TEST_F(PasteboardTest, TextGoesThroughTheClipboardAsUtf8) {
    // Four bytes: the three letters and the terminator of the literal.
    void* h = Handle("abc", 4);
    EXPECT_EQ(SetClipboardData(CF_TEXT, h), h);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "abc");
    EXPECT_EQ(IsClipboardFormatAvailable(CF_TEXT), 1);
    EXPECT_EQ(IsClipboardFormatAvailable(2), 0);
    EXPECT_EQ(IsClipboardFormatAvailable(CF_DIB), 0);

    void* copy = GetClipboardData(CF_TEXT);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, h) << "a new handle, the caller's to free";
    EXPECT_EQ(NV_LocalSize(copy), 4u);
    EXPECT_EQ(std::memcmp(NV_LocalLock(copy), "abc", 4), 0);
    NV_LocalFree(copy);
    NV_LocalFree(h); // the data stays the caller's

    // Multi-byte text keeps its bytes; the size counts the bytes and the terminator.
    const std::string umlaut = "Gr\xC3\xBC\xC3\x9F"
                               "e";
    // The two non-ASCII letters take two bytes each, so five characters make 7 bytes and the block
    // is 8 with its terminator. The literal is split before the "e" because that letter would
    // otherwise be read as a further digit of the hex escape.
    h = Handle(umlaut.c_str(), static_cast<unsigned long>(umlaut.size() + 1));
    SetClipboardData(CF_TEXT, h);
    // Freed before the clipboard is read, which shows that SetClipboardData copied the text.
    NV_LocalFree(h);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(umlaut.c_str()));
    copy = GetClipboardData(CF_TEXT);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(NV_LocalSize(copy), umlaut.size() + 1);
    EXPECT_STREQ(static_cast<const char*>(NV_LocalLock(copy)), umlaut.c_str());
    NV_LocalFree(copy);
}

TEST_F(PasteboardTest, AnUnterminatedBlockIsReadToItsEndAndNoFurther) {
    // No zero byte follows the text, so the reader must stop at the size of the block instead of
    // searching for a terminator.
    void* h = Handle("xyz", 3);
    EXPECT_EQ(SetClipboardData(CF_TEXT, h), h);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "xyz");
    NV_LocalFree(h);
}

TEST_F(PasteboardTest, ImagesGoThroughTheClipboardAsPixmaps) {
    QImage image(7, 5, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    QPixmap pixmap = QPixmap::fromImage(image);
    EXPECT_EQ(SetClipboardData(CF_DIB, &pixmap), &pixmap);
    EXPECT_EQ(IsClipboardFormatAvailable(CF_DIB), 1);

    // The pixmap returned is a new object that the caller must delete, hence the unique_ptr.
    std::unique_ptr<QPixmap> copy(static_cast<QPixmap*>(GetClipboardData(CF_DIB)));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->size(), QSize(7, 5));
    EXPECT_EQ(copy->toImage().pixelColor(3, 2), QColor(10, 200, 30));
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr) << "no text on the clipboard";
}

TEST_F(PasteboardTest, OtherFormatsAndNullDataAreNotServed) {
    QPixmap pixmap(2, 2);
    EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
    EXPECT_EQ(SetClipboardData(2, &pixmap), nullptr);
    EXPECT_EQ(GetClipboardData(2), nullptr);
    // The format is supported, but SetUp emptied the clipboard, so there is no image to return.
    EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);
    EXPECT_EQ(RegisterClipboardFormat("Rich Text"), 0u);
    EXPECT_EQ(CloseClipboard(), 1);
}

TEST_F(PasteboardTest, ThePasteboardFollowsTheClipboardAndClears) {
    CMacPasteboard* board = CMacPasteboard::Get();
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(CMacPasteboard::CreateClipboard()) << "one pasteboard per process";

    // Set through Qt and not through the pasteboard, so finding the text shows that it reads the
    // live clipboard.
    QGuiApplication::clipboard()->setText("from elsewhere");
    EXPECT_TRUE(board->ContainsText());
    std::unique_ptr<QString> text(board->CopyText());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, "from elsewhere");

    EXPECT_FALSE(board->PutText(nullptr));
    EXPECT_FALSE(board->PutImage(nullptr));
    EXPECT_TRUE(board->Clear());
    EXPECT_FALSE(board->ContainsText());
    EXPECT_FALSE(board->CheckForChanges());
    EXPECT_EQ(board->CopyText(), nullptr);
    EXPECT_EQ(board->CopyImage(), nullptr);
}

TEST(CurrentMessage, RecordsNestAndUnwindInStackOrder) {
    EXPECT_EQ(CMacCurrentMessage::Get(), nullptr);
    tagMSG outer{};
    outer.message = WM_COMMAND;
    tagMSG inner{};
    inner.message = WM_NOTIFY;
    {
        // The record is tied to the scope: construction makes the message current and destruction
        // brings back the one before. The message itself has to outlive the record, which hands
        // out its address.
        CMacCurrentMessage current(&outer);
        EXPECT_EQ(CMacCurrentMessage::Get(), &outer);
        {
            CMacCurrentMessage nested(&inner);
            EXPECT_EQ(CMacCurrentMessage::Get(), &inner);
        }
        EXPECT_EQ(CMacCurrentMessage::Get(), &outer);
    }
    EXPECT_EQ(CMacCurrentMessage::Get(), nullptr);
}

TEST(PathRemoveFileSpec, CutsAtTheLastSlash) {
    // The paths are writable arrays because the function cuts them in place.
    char path[] = "a/b/c";
    // The result is the index of the slash that was cut: 3 in "a/b/c".
    EXPECT_EQ(PathRemoveFileSpec(path), 3);
    EXPECT_STREQ(path, "a/b");
    char bare[] = "file.enf";
    EXPECT_EQ(PathRemoveFileSpec(bare), 0);
    EXPECT_STREQ(bare, "file.enf");
    char root[] = "/x";
    // The slash is at index 0, so the result is 0 although the string was cut to nothing. A result
    // of 0 therefore does not mean the path is unchanged.
    EXPECT_EQ(PathRemoveFileSpec(root), 0);
    EXPECT_STREQ(root, "");
    EXPECT_EQ(PathRemoveFileSpec(nullptr), 0);
}

} // namespace
} // namespace mac_pasteboard_test
} // namespace nv
