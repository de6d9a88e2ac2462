/*
 * Pins the translation between Qt keys and virtual keys in both directions, and the conversion of
 * a path to a file reference. The two directions are separate mappings and not inverses, so each
 * has its own table of cases. In both, 0 stands for a key without a translation.
 */
#include "Source/Mac/MacMFC/CConverter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <utility>

namespace nv {
namespace {

TEST(CConverter, QtKeysTranslateToTheVirtualKeysTheHandlersExpect) {
    const std::pair<int, unsigned> cases[] = {
        {Qt::Key_Equal, 0x92}, // not the Win32 VK_OEM_PLUS
        {Qt::Key_Return, 0x0D},
        {Qt::Key_Enter, 0x0D}, // keypad Enter
        {Qt::Key_0, '0'},
        {Qt::Key_9, '9'},
        {Qt::Key_A, 'A'},
        {Qt::Key_Z, 'Z'},
        {Qt::Key_F1, 0x70},
        {Qt::Key_F15, 0x7E},
        {Qt::Key_Left, 0x25},
        {Qt::Key_PageDown, 0x22},
        {Qt::Key_Control, 0x11},
        {Qt::Key_Asterisk, 0x6A},
        {Qt::Key_QuoteLeft, 0xDE},
        {Qt::Key_BraceLeft, 0xDB}, // the brackets with Shift
        {Qt::Key_BraceRight, 0xDD},
        // No entry: Option and the macOS Control key alone, the unshifted brackets, the apostrophe.
        {Qt::Key_Alt, 0},
        {Qt::Key_Meta, 0},
        {Qt::Key_BracketLeft, 0},
        {Qt::Key_BracketRight, 0},
        {Qt::Key_Apostrophe, 0},
        {Qt::Key_F16, 0},
        // Codes with modifier bits, or beyond the key range.
        {static_cast<int>(Qt::Key_A) | static_cast<int>(Qt::ShiftModifier), 0},
        {0x02000000, 0},
        {-1, 0},
    };
    for (const auto& [qtKey, virtualKey] : cases)
        EXPECT_EQ(CConverter::WinKeyFromQtKey(qtKey), virtualKey) << std::hex << qtKey;
    // The size check catches an entry added or dropped that the cases above do not name.
    EXPECT_EQ(CConverter::sm_winKeys.size(), 83u);
}

TEST(CConverter, VirtualKeysTranslateBackToTheUnshiftedQtKeys) {
    // Several keys do not survive the round trip. Return and keypad Enter both become 0x0D, which
    // comes back as Enter; 0x60 comes back as Key_0, which itself translates to '0'.
    const std::pair<int, int> cases[] = {
        {0x0D, Qt::Key_Enter},
        {0xDB, Qt::Key_BracketLeft},
        {0xDD, Qt::Key_BracketRight},
        {0x60, Qt::Key_0},
        {0x69, Qt::Key_9},
        {'A', Qt::Key_A},
        {0x10, Qt::Key_Shift},
        {0x14, Qt::Key_CapsLock},
        {0x7E, Qt::Key_F15},
        {0x6A, 0}, // multiply has no way back
        {0x92, 0},
        {0x07, 0}, // never mapped
        {222, Qt::Key_QuoteLeft},
        {223, 0},
        {-5, 0},
    };
    for (const auto& [virtualKey, qtKey] : cases)
        EXPECT_EQ(CConverter::QtKeyFromWinKey(virtualKey), qtKey) << std::hex << virtualKey;
}

TEST(CConverter, FileReferencesNeedAnExistingFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FSRef ref;
    const std::string fresh = dir.filePath("render.aiff").toStdString();
    // The file does not exist yet; its folder alone decides.
    ASSERT_TRUE(CConverter::CString2FSRef(fresh.c_str(), ref));
    EXPECT_EQ(ref.path, fresh);

    const std::string nowhere = dir.filePath("missing/render.aiff").toStdString();
    // Here the folder is missing as well, so the same file name is refused.
    EXPECT_FALSE(CConverter::CString2FSRef(nowhere.c_str(), ref));
    EXPECT_FALSE(CConverter::CString2FSRef(nullptr, ref));
    EXPECT_FALSE(CConverter::CString2FSRef("", ref));
}

} // namespace
} // namespace nv
