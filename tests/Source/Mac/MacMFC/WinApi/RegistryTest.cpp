/*
 * Exercises two layers: registry calls that mostly answer with fixed error codes, and profile
 * entries that are stored and read back. A profile entry is named by a numeric id whose text
 * splits into section, key and default. Writes land in a preferences store that AppStore opens
 * separately, so a test can look at the stored form and not just at the round trip. Window
 * rectangles share the stored form of plain rectangles and are cut to the desktop when read. Tests
 * that store something create a CSettingsSandbox first.
 */
#include "Source/Mac/MacMFC/WinApi/Registry.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/WinApi/Profile.h"
#include "Source/Mac/MacOthers/System/MacPreferences.h"

#include "tests/support/QtApp.h"
#include "tests/support/SettingsSandbox.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace registry_test {

using nv::CMacPreferences;
using nv::CProfile;
using nv::CString;
using nv::HKEY;

namespace {

// Opens the store that CProfile and the private profile functions write to. The names and scopes
// must match theirs, or the tests would look for the entries in another store.
CMacPreferences AppStore() {
    return CMacPreferences("Velmora", "Notavia Reader", CMacPreferences::CurrentUser, CMacPreferences::AnyHost);
}

TEST(Registry, OpeningWarnsAndFailsWithoutTouchingTheResult) {
    unsetenv("NV_NOT_IMPLEMENTED");
    // An arbitrary non-null marker that is compared afterwards, to show that a failed open leaves
    // the caller's variable alone.
    HKEY result = reinterpret_cast<HKEY>(0x1234);
    testing::internal::CaptureStderr();
    EXPECT_EQ(nv::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, 0, &result), 110);
    const std::string err = testing::internal::GetCapturedStderr();
    // rfind with start position 0 can match at the very beginning only, so this is a starts-with
    // test; the file and line that follow are left open.
    EXPECT_EQ(err.rfind("NOT_IMPLEMENTED_WARN: TODO: implement at ", 0), 0u) << err;
    EXPECT_EQ(result, reinterpret_cast<HKEY>(0x1234));

    EXPECT_EQ(nv::RegCreateKeyExA(HKEY_CURRENT_USER, "x", 0, nullptr, 0, 0, nullptr, &result, nullptr), 110);
    EXPECT_EQ(nv::RegSetValueExA(HKEY_CURRENT_USER, "v", 0, 1, nullptr, 0), 110);
    EXPECT_EQ(nv::RegEnumKeyExA(HKEY_CURRENT_USER, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 110);
    EXPECT_EQ(nv::RegDeleteKeyA(HKEY_CURRENT_USER, "x"), 110);
    EXPECT_EQ(nv::RegQueryValueExA(HKEY_CURRENT_USER, "v", nullptr, nullptr, nullptr, nullptr), 0);
}

TEST(Registry, ClosingAKey) {
    EXPECT_EQ(nv::RegCloseKey(nullptr), 6);
    // A root has no object behind it; closing it must not delete anything.
    EXPECT_EQ(nv::RegCloseKey(HKEY_LOCAL_MACHINE), 0);
    // Closing takes over the key object, which is why it is created with new here and not deleted
    // by the test.
    EXPECT_EQ(nv::RegCloseKey(new CMacPreferences("o", "a", CMacPreferences::CurrentUser, CMacPreferences::AnyHost)),
              0);
}

TEST(Registry, HelpersFailAsTheRegistryDoes) {
    setenv("NV_NOT_IMPLEMENTED", "ignore", 1);
    unsigned char data[4] = {};
    unsigned size = 4;
    unsigned type = 4;
    EXPECT_EQ(CProfile::QueryRegValue(HKEY_LOCAL_MACHINE, "k", "v", data, &size, &type), 0);
    EXPECT_EQ(CProfile::QueryRegValue(HKEY_LOCAL_MACHINE, "k", "v", data, nullptr, &type), 0);
    EXPECT_EQ(CProfile::SetRegValue(HKEY_LOCAL_MACHINE, "k", "v", data, 4, 4), 0);
    EXPECT_EQ(CProfile::SetRegValue(HKEY_LOCAL_MACHINE, "k", "v", data, 0, 4), 0);
    // A missing key name, empty or null, has its own code 1010; a real name gets the 110 that
    // RegDeleteKeyA answers too.
    EXPECT_EQ(CProfile::RegDeleteKeyAndSubKeys(HKEY_LOCAL_MACHINE, ""), 1010);
    EXPECT_EQ(CProfile::RegDeleteKeyAndSubKeys(HKEY_LOCAL_MACHINE, nullptr), 1010);
    EXPECT_EQ(CProfile::RegDeleteKeyAndSubKeys(HKEY_LOCAL_MACHINE, "Software\\x"), 110);
    EXPECT_EQ(CProfile::DelRegKey(HKEY_LOCAL_MACHINE, 35, 162), 0);
    // Key path of string 35, value name and default from entry 296.
    EXPECT_EQ(CProfile::GetHKLMString(35, 296), CString("65796"));
    unsetenv("NV_NOT_IMPLEMENTED");
}

// Entry 35 gives the same text for all three parts, so a plain message string still yields a
// section, a key and a default. Entry 262 shows that a format sign such as %s is kept as it
// stands.
TEST(Profile, EntriesSplitIntoSectionKeyAndDefault) {
    struct Case {
        unsigned id;
        const char* section;
        const char* key;
        const char* def;
    } cases[] = {
        {296, "Settings", "ZoomWndFlags", "65796"},
        {297, "Settings", "ZoomWndRect", "0"},
        {35, "Incorrect file version", "Incorrect file version", "Incorrect file version"},
        {262, "Loading file", "%s", "please wait..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CString parts[3];
        ASSERT_EQ(CProfile::ParseEntry(c.id, parts), 1);
        EXPECT_EQ(parts[0], CString(c.section));
        EXPECT_EQ(parts[1], CString(c.key));
        EXPECT_EQ(parts[2], CString(c.def));
    }
    CString parts[3];
    EXPECT_EQ(CProfile::ParseEntry(500, parts), 0) << "a string that does not load";
}

// Digits are collected from the end towards the front until a minus ends the number: "5-3" takes
// the 3, meets the minus and answers -3 without using the 5. The result wraps at 32 bits, so
// 4294967297, which is 2^32 + 1, gives 1. An empty text gives 0.
TEST(Profile, DefaultIntegersAreReadFromTheLastCharacter) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"65796", 65796}, {"0", 0}, {"", 0}, {"-12", -12}, {"5-3", -3}, {"4294967297", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(CProfile::DecodeDefaultInt(c.text), c.value) << c.text;
}

TEST(Profile, IntegerEntriesUseTheirDefaultUntilWritten) {
    nvtest::CSettingsSandbox sandbox;
    // Nothing is stored yet, so the number comes from the default part of the entry's text.
    EXPECT_EQ(CProfile::GetProfileInt(296), 65796);
    EXPECT_EQ(CProfile::WriteProfileInt(296, 5), 1);
    EXPECT_EQ(CProfile::GetProfileInt(296), 5);
    // The -1 differs from the written value, so a 5 shows that the number reached the store under
    // the section and key parsed from id 296.
    EXPECT_EQ(AppStore().GetInt("Settings", "ZoomWndFlags", -1), 5);

    EXPECT_EQ(CProfile::WriteProfileString(296, "text"), 1);
    EXPECT_EQ(CProfile::GetProfileString(296), CString("text"));
    EXPECT_EQ(CProfile::WriteProfileInt(1, 5), 0) << "an id without a text names no entry";
}

TEST(Profile, RectanglesAreFourLittleEndian16BitNumbers) {
    nvtest::CSettingsSandbox sandbox;
    nv::tagRECT rect{1, 2, 3, 4};
    // Rectangles have no default: the text of entry 297 carries a "0", yet reading before the
    // first write fails.
    EXPECT_EQ(CProfile::GetProfileRect(297, &rect), 0);

    const nv::tagRECT written{-5, 300, 70000, 20};
    ASSERT_EQ(CProfile::WriteProfileRect(297, &written), 1);
    unsigned char* data = nullptr;
    unsigned size = 0;
    ASSERT_EQ(AppStore().GetBinary("Settings", "ZoomWndRect", &data, &size), 1);
    // GetBinary hands over an array made with new[]. Taking ownership at once frees it even when
    // an assertion below leaves the test early.
    std::unique_ptr<unsigned char[]> owned(data);
    // Order is left, top, right, bottom, low byte first: -5 is 0xFFFB, 300 is 0x012C and 20 is
    // 0x0014. 70000 does not fit and keeps its low 16 bits, 70000 - 65536 = 4464 = 0x1170.
    const unsigned char expected[] = {0xFB, 0xFF, 0x2C, 0x01, 0x70, 0x11, 0x14, 0x00};
    ASSERT_EQ(size, sizeof expected);
    EXPECT_EQ(std::memcmp(owned.get(), expected, size), 0);

    ASSERT_EQ(CProfile::GetProfileRect(297, &rect), 1);
    // Reading extends the sign, so 0xFFFB comes back as -5, while the high bits of 70000 are lost.
    // Only coordinates from -32768 to 32767 survive the round trip.
    EXPECT_EQ(rect.left, -5);
    EXPECT_EQ(rect.top, 300);
    EXPECT_EQ(rect.right, 4464);
    EXPECT_EQ(rect.bottom, 20);
}

TEST(Profile, BinaryEntriesCopyAtMostTheBuffer) {
    nvtest::CSettingsSandbox sandbox;
    unsigned char buffer[2] = {9, 9};
    EXPECT_EQ(CProfile::GetProfileBinary(296, buffer, 2), 0);
    unsigned char data[] = {1, 2, 3};
    ASSERT_EQ(CProfile::WriteProfileBinary(296, data, 3), 1);
    // Three bytes are stored and two fit: the read succeeds with the first two, unlike the private
    // profile structs, which demand the exact size.
    EXPECT_EQ(CProfile::GetProfileBinary(296, buffer, 2), 1);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[1], 2);
}

TEST(PrivateProfile, StructsAreReadOnlyWithTheirExactSize) {
    nvtest::CSettingsSandbox sandbox;
    unsigned char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(nv::WritePrivateProfileStructA("Sec", "Key", data, 8, "bars.ini"), 1);
    EXPECT_EQ(nv::WritePrivateProfileStructA("Sec", "Key", nullptr, 8, "bars.ini"), 0);

    unsigned char* stored = nullptr;
    unsigned size = 0;
    // The file name and the section are joined with a colon into one section name of the
    // application store, so equal section names under different file names stay apart.
    ASSERT_EQ(AppStore().GetBinary("bars.ini:Sec", "Key", &stored, &size), 1);
    delete[] stored;
    EXPECT_EQ(size, 8u);

    unsigned char buffer[8] = {};
    EXPECT_EQ(nv::GetPrivateProfileStructA("Sec", "Key", buffer, 4, "bars.ini"), 0);
    EXPECT_EQ(buffer[0], 0) << "a size mismatch leaves the buffer alone";
    EXPECT_EQ(nv::GetPrivateProfileStructA("Sec", "Key", nullptr, 8, "bars.ini"), 0);
    EXPECT_EQ(nv::GetPrivateProfileStructA("Sec", "Key", buffer, 8, "bars.ini"), 1);
    EXPECT_EQ(std::memcmp(buffer, data, 8), 0);

    ASSERT_EQ(nv::WritePrivateProfileStructA("Sec", "Key", data, 2, nullptr), 1);
    EXPECT_EQ(AppStore().GetBinary(":Sec", "Key", &stored, &size), 1) << "a null file name counts as empty";
    delete[] stored;
}

TEST(DesktopRect, IsTheFirstScreensAvailableArea) {
    nvtest::EnsureApplication();
    nv::CRect rect(1, 1, 1, 1);
    nv::GetDesktopRect(rect);
    const QList<QScreen*> screens = QGuiApplication::screens();
    // Without a screen the rectangle is emptied, not left at its earlier 1, 1, 1, 1.
    if (screens.isEmpty()) {
        EXPECT_EQ(rect, nv::CRect(0, 0, 0, 0));
        return;
    }
    const QRect area = screens.first()->availableGeometry();
    EXPECT_EQ(rect.left, area.left());
    EXPECT_EQ(rect.Width(), area.width());
    EXPECT_EQ(rect.Height(), area.height());
}

TEST(Profile, AWindowRectangleIsStoredAndPutBackInsideTheDesktop) {
    nvtest::EnsureApplication();
    nvtest::CSettingsSandbox sandbox;
    QWidget widget;
    nv::CWnd wnd(&widget);
    EXPECT_EQ(CProfile::GetProfileWindowRect(297, &wnd), 0) << "nothing stored yet";
    EXPECT_EQ(CProfile::GetProfileWindowRect(297, nullptr), 0);
    EXPECT_EQ(CProfile::WriteProfileWindowRect(297, nullptr), 0);

    widget.setGeometry(30, 40, 200, 100);
    // The expected rectangle is read back from the window, not taken from the numbers above,
    // because it is the window rectangle that gets stored.
    nv::CRect stored;
    wnd.GetWindowRect(&stored);
    ASSERT_EQ(CProfile::WriteProfileWindowRect(297, &wnd), 1);
    widget.setGeometry(0, 0, 50, 50);
    ASSERT_EQ(CProfile::GetProfileWindowRect(297, &wnd), 1);
    EXPECT_EQ(widget.geometry(), QRect(stored.left, stored.top, stored.Width(), stored.Height()));

    // A rectangle reaching past the desktop comes back cut to it.
    nv::CRect desktop;
    nv::GetDesktopRect(desktop);
    const nv::tagRECT wide{desktop.left + 10, desktop.top + 10, desktop.right + 500, desktop.top + 110};
    ASSERT_EQ(CProfile::WriteProfileRect(297, &wide), 1);
    ASSERT_EQ(CProfile::GetProfileWindowRect(297, &wnd), 1);
    // QRect::right() is the last column inside the rectangle, while the right of a tagRECT lies
    // one past it, hence the + 1.
    EXPECT_EQ(widget.geometry().right() + 1, desktop.right);
    // The widget is a local object with its own lifetime, so the wrapper lets go of it before
    // either destructor runs.
    wnd.Detach();
}

TEST(Profile, AMaximisedWindowKeepsItsStoredRectangle) {
    nvtest::EnsureApplication();
    nvtest::CSettingsSandbox sandbox;
    QWidget widget;
    nv::CWnd wnd(&widget);
    widget.showMaximized();
    // A maximised window is refused, so its full-screen size cannot replace the normal one. The
    // failing read below shows that nothing was written.
    EXPECT_EQ(CProfile::WriteProfileWindowRect(297, &wnd), 0);
    nv::tagRECT rect{};
    EXPECT_EQ(CProfile::GetProfileRect(297, &rect), 0);
    wnd.Detach();
}

} // namespace

} // namespace registry_test
