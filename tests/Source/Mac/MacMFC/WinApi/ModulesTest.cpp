/*
 * Checks string loading, path copying and the module, shell folder and COM calls by their return
 * values and by the bytes they leave in the caller's buffer. Buffers hold a marker or old text
 * before a failing call, so that an untouched buffer can be told from a cleared one. The failing
 * calls do not agree on this: some leave the buffer as it was, while GetModuleFileName empties it.
 */
#include "Source/Mac/MacMFC/WinApi/Modules.h"

#include "Source/Mac/MacMFC/CString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace nv {
namespace {

TEST(Modules, LoadStringCopiesWhatFitsAndLeavesTheBufferForMissingTexts) {
    // String 128 is the application title.
    char buffer[64];
    EXPECT_EQ(LoadStringA(nullptr, 128, buffer, sizeof(buffer)), 14);
    EXPECT_STREQ(buffer, "Notavia Reader");
    // Five bytes hold four characters and the zero, so the 4 counts the characters copied, not the
    // full length of 14.
    char small[5];
    EXPECT_EQ(LoadStringA(nullptr, 128, small, sizeof(small)), 4);
    EXPECT_STREQ(small, "Nota");

    std::memset(buffer, 'Z', sizeof(buffer));
    EXPECT_EQ(LoadStringA(nullptr, 500, buffer, sizeof(buffer)), 0) << "an id without a text";
    EXPECT_EQ(buffer[0], 'Z');
    EXPECT_EQ(LoadStringA(nullptr, 128, buffer, 0), 0);
    EXPECT_EQ(buffer[0], 'Z');
    wchar_t wide[8];
    EXPECT_EQ(LoadStringW(nullptr, 128, wide, 8), 0);
}

TEST(Modules, PathFromItemListIsBoundedByThePathBuffer) {
    char path[260];
    EXPECT_EQ(SHGetPathFromIDListA("/home/user/scores", path), 1);
    EXPECT_STREQ(path, "/home/user/scores");
    // 259 characters and the zero fill the 260 bytes of path exactly; one more character is
    // refused below.
    EXPECT_EQ(SHGetPathFromIDListA(std::string(259, 'a').c_str(), path), 1);
    std::memset(path, 'Z', sizeof(path));
    EXPECT_EQ(SHGetPathFromIDListA(std::string(260, 'a').c_str(), path), 0) << "no room for the zero";
    EXPECT_EQ(path[0], 'Z');
    EXPECT_EQ(SHGetPathFromIDListA(nullptr, path), 0);
    EXPECT_EQ(SHGetPathFromIDListA("/x", nullptr), 0);
}

TEST(Modules, NoModulesShellFoldersOrComHere) {
    setenv("NV_NOT_IMPLEMENTED", "ignore", 1);
    char name[16] = "garbage";
    EXPECT_EQ(GetModuleFileName(nullptr, name, sizeof(name)), 0u);
    EXPECT_STREQ(name, "");
    unsetenv("NV_NOT_IMPLEMENTED");
    EXPECT_EQ(GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(GetModuleHandleW(L"x"), nullptr);
    EXPECT_EQ(LoadLibraryA("x"), nullptr);
    EXPECT_EQ(LoadLibraryW(L"x"), nullptr);
    EXPECT_EQ(SHGetSpecialFolderPathA(nullptr, name, 5, 0), 0);
    EXPECT_EQ(SHBrowseForFolderA(nullptr), nullptr);
    EXPECT_EQ(SHCreateDirectory(nullptr, L"/tmp/x"), 0);
    EXPECT_EQ(MultiByteToWideChar(0, 0, "a", 1, nullptr, 0), 0);
    EXPECT_EQ(CoInitialize(nullptr), 0);
    CoUninitialize();
    CoTaskMemFree(std::malloc(8));
}

} // namespace
} // namespace nv
