#include "Source/Mac/MacMFC/AfxGlobals.h"

#include "Source/Mac/MacMFC/AfxState.h"
#include "Source/Mac/MacMFC/CWinApp.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QWidget>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

namespace nv {
namespace {

TEST(AfxGlobalsTest, FormatStrings) {
    const char* const kAB[] = {"a", "b"};
    const char* const kNullFirst[] = {nullptr, "b"};
    const char* kMany[35];
    std::string names[35];
    for (int i = 0; i < 35; ++i) {
        names[i] = "<" + std::to_string(i) + ">";
        kMany[i] = names[i].c_str();
    }
    const struct {
        const char* format;
        const char* const* args;
        int count;
        const char* expected;
    } kCases[] = {
        {"%1 and %2", kAB, 2, "a and b"},
        {"%1 and %2", kAB, 1, "a and ?"},
        {"%1 and %2", kNullFirst, 1, " and ?"},
        {"%2%1%2", kAB, 2, "bab"},
        {"%1 and %2", nullptr, 2, "? and ?"},
        {"100%", kAB, 2, "100%"},
        {"%a%0%z%!", kAB, 2, "%a%0%z%!"},
        {"%%1", kAB, 2, "%a"},
        {"%A%Z%9", kMany, 35, "<9><34><8>"},
        {"%A%Z", kMany, 9, "??"},
        {"", kAB, 2, ""},
        {nullptr, kAB, 2, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.format ? c.format : "(null)");
        CString out("old");
        AfxFormatStrings(out, c.format, c.args, c.count);
        EXPECT_STREQ(out, c.expected);
    }
}

TEST(AfxGlobalsTest, FormatResourceStrings) {
    CString out;
    AfxFormatString1(out, 61697, "score.enf");
    EXPECT_STREQ(out, "score.enf was not found.");
    AfxFormatString2(out, 61699, "song.enf", "unused");
    EXPECT_STREQ(out, "Save changes to song.enf?");
    const char* const args[] = {"x"};
    AfxFormatStrings(out, 61699u, args, 0);
    EXPECT_STREQ(out, "Save changes to ??");

    // An id that does not load leaves the output as it was; an id without a text loads as an empty one.
    out = "kept";
    AfxFormatString1(out, 500, "x");
    EXPECT_STREQ(out, "kept");
    AfxFormatString1(out, 61441, "x");
    EXPECT_STREQ(out, "");
}

TEST(AfxGlobalsTest, ExtractSubString) {
    const char* kFull = "a\nb\n\nc";
    const struct {
        int index;
        bool found;
        const char* expected;
    } kCases[] = {{0, true, "a"}, {1, true, "b"}, {2, true, ""}, {3, true, "c"}, {4, false, ""}, {40, false, ""}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.index);
        CString out("old");
        EXPECT_EQ(AfxExtractSubString(out, kFull, c.index), c.found);
        EXPECT_STREQ(out, c.expected);
    }
    CString out("old");
    EXPECT_FALSE(AfxExtractSubString(out, nullptr, 0));
    EXPECT_STREQ(out, "old");
    EXPECT_TRUE(AfxExtractSubString(out, "x;y;z", 2, ';'));
    EXPECT_STREQ(out, "z");
    EXPECT_TRUE(AfxExtractSubString(out, "", 0));
    EXPECT_STREQ(out, "");
}

TEST(AfxGlobalsTest, FullPath) {
    char out[kAfxMaxPath];
    ASSERT_TRUE(AfxFullPath(out, "/usr/share/../lib/x.enf"));
    EXPECT_STREQ(out, "/usr/share/../lib/x.enf"); // absolute paths come back unchanged

    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    ASSERT_TRUE(AfxFullPath(out, "sub/../file.txt"));
    EXPECT_EQ(std::string(out), std::string(cwd) + "/sub/../file.txt");

    const std::string longest = "/" + std::string(258, 'a'); // 259 characters fit with the terminator
    ASSERT_TRUE(AfxFullPath(out, longest.c_str()));
    EXPECT_EQ(std::string(out), longest);

    // A path that would have to be cut fails and leaves the buffer alone: a cut path names another file.
    std::strcpy(out, "untouched");
    const std::string tooLong = "/" + std::string(259, 'a');
    EXPECT_FALSE(AfxFullPath(out, tooLong.c_str()));
    EXPECT_STREQ(out, "untouched");
    const std::string relative(kAfxMaxPath - 1, 'r'); // fits alone, no longer once the folder is joined
    EXPECT_FALSE(AfxFullPath(out, relative.c_str()));
    EXPECT_STREQ(out, "untouched");
    EXPECT_FALSE(AfxFullPath(out, nullptr));
    EXPECT_FALSE(AfxFullPath(out, ""));
    EXPECT_STREQ(out, "untouched");
}

TEST(AfxGlobalsTest, GetFileTitle) {
    const struct {
        const char* path;
        const char* title;
    } kCases[] = {
        {"/scores/old.versions/prelude", "old"}, // the dot of the folder cuts the text
        {"/scores/prelude.enf", "prelude"},
        {"prelude.tar.gz", "prelude.tar"},
        {"/scores/", ""},
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.path);
        char out[260];
        EXPECT_EQ(AfxGetFileTitle(c.path, out, sizeof(out)), 0u);
        EXPECT_STREQ(out, c.title);
    }
}

TEST(AfxGlobalsTest, GetFileTitleNeverWritesPastTheBuffer) {
    char out[8];
    std::memset(out, 'x', sizeof(out));
    EXPECT_EQ(AfxGetFileTitle("/a/abcdefghij.txt", out, 4), 11u); // the size needed, terminator included
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(out[4], 'x');
    EXPECT_EQ(AfxGetFileTitle("/a/abcdefg.txt", out, 8), 0u); // exactly fits
    EXPECT_STREQ(out, "abcdefg");
    std::memset(out, 'x', sizeof(out));
    EXPECT_EQ(AfxGetFileTitle("/a/abc", out, 0), 4u);
    EXPECT_EQ(out[0], 'x');
    EXPECT_EQ(AfxGetFileTitle("/a/abc", nullptr, 8), 4u);
}

TEST(AfxGlobalsTest, ThreadStateBelongsToEachThread) {
    _AFX_THREAD_STATE* mine = AfxGetThreadState();
    EXPECT_EQ(AfxGetThreadState(), mine);
    EXPECT_EQ(AfxGetExceptionContext(), &mine->m_pExceptionContext);
    _AFX_THREAD_STATE* other = nullptr;
    std::thread([&other] { other = AfxGetThreadState(); }).join();
    EXPECT_NE(other, mine);
}

TEST(AfxGlobalsTest, NoApplicationObjectOrMainWindowBeforeTheyExist) {
    EXPECT_EQ(AfxGetApp(), nullptr);
    EXPECT_EQ(AfxGetThread(), nullptr);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    nvtest::EnsureApplication();
    QWidget widget;
    CWnd mainWnd(&widget);
    AfxGetModuleState()->m_pMainWnd = &mainWnd;
    EXPECT_EQ(AfxGetMainWnd(), &mainWnd);
    AfxGetModuleState()->m_pMainWnd = nullptr;
}

// Without an application object the framework's message box still shows, with the same icon rule.
class AfxMessageBoxTest : public testing::Test {
protected:
    void SetUp() override {
        nvtest::EnsureApplication();
        ASSERT_EQ(AfxGetApp(), nullptr);
        // The caption comes from the executable's path, which the emulation does not know; keep the log quiet.
        m_quiet.emplace("NV_NOT_IMPLEMENTED", "ignore");
    }

private:
    std::optional<nvtest::CScopedEnv> m_quiet;
};

TEST_F(AfxMessageBoxTest, ExclamationIsAddedOnlyToQuestionsWithoutIcon) {
    using B = QMessageBox;
    const struct {
        unsigned type;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton press;
        int answer;
    } kCases[] = {
        {MB_OK, B::Warning, B::Ok, IDOK},
        {MB_OKCANCEL, B::Warning, B::Cancel, IDCANCEL},
        {MB_YESNOCANCEL, B::Warning, B::Cancel, IDCANCEL},
        {MB_YESNO, B::Warning, B::Yes, IDYES},
        // Abort-retry-ignore and retry-cancel boxes stay without icon.
        {MB_ABORTRETRYIGNORE, B::NoIcon, B::Ignore, IDIGNORE},
        {MB_RETRYCANCEL, B::NoIcon, B::Retry, IDRETRY},
        // An icon of the caller's own is kept.
        {MB_YESNO | MB_ICONQUESTION, B::Question, B::No, IDNO},
        {MB_OK | MB_ICONSTOP, B::Critical, B::Ok, IDOK},
        {MB_OKCANCEL | MB_ICONINFORMATION, B::Information, B::Ok, IDOK},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.type);
        nvtest::ModalAnswerer answerer;
        answerer.Answer(c.press);
        EXPECT_EQ(AfxMessageBox("Question?", c.type), c.answer);
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].icon, c.icon);
        EXPECT_EQ(answerer.Seen()[0].text, "Question?");
    }
}

TEST_F(AfxMessageBoxTest, TextByStringIdIsPlainText) {
    nvtest::ModalAnswerer answerer;
    answerer.Answer(QMessageBox::Yes);
    EXPECT_EQ(AfxMessageBox(61699u, MB_YESNOCANCEL, static_cast<unsigned>(-1)), IDYES);
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen()[0].text, "Save changes to %1?");
    EXPECT_EQ(answerer.Seen()[0].textFormat, Qt::PlainText);
    EXPECT_EQ(answerer.Seen()[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);

    // A text that looks like markup reaches the user as it stands.
    answerer.Answer(QMessageBox::Ok);
    AfxMessageBox("<a href='x'>link</a> &amp;", MB_OK);
    ASSERT_EQ(answerer.Seen().size(), 2u);
    EXPECT_EQ(answerer.Seen()[1].text, "<a href='x'>link</a> &amp;");
    EXPECT_EQ(answerer.Seen()[1].textFormat, Qt::PlainText);
}

TEST_F(AfxMessageBoxTest, ParentIsTheMainWindowWhenNoWindowIsActive) {
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    QWidget widget;
    CWnd mainWnd(&widget);
    AfxGetModuleState()->m_pMainWnd = &mainWnd;
    nvtest::ModalAnswerer answerer;
    QWidget* parent = nullptr;
    answerer.Handle([&](QWidget* w) {
        parent = w->parentWidget();
        static_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(_AfxDoMessageBox("Caption", "Text", MB_OK), IDOK);
    AfxGetModuleState()->m_pMainWnd = nullptr;
    EXPECT_EQ(parent, &widget);
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen()[0].caption, "Caption");
}

TEST(AfxGlobalsTest, PathExtensionAndComparison) {
    const char* path = "/scores/op.12/etude";
    EXPECT_EQ(PathFindExtension(path), path + 10);
    const char* file = "/scores/etude.enf";
    EXPECT_STREQ(PathFindExtension(file), ".enf");
    const char* bare = "/scores/etude";
    // No dot: a constant empty text, not the end of the path.
    EXPECT_STREQ(PathFindExtension(bare), "");
    EXPECT_NE(PathFindExtension(bare), bare + std::strlen(bare));
    EXPECT_STREQ(PathFindExtension(nullptr), "");

    EXPECT_TRUE(AfxComparePath("/Scores/Etude.ENF", "/scores/etude.enf"));
    EXPECT_FALSE(AfxComparePath("/scores/etude.enf", "/scores/etude.enf2"));
    EXPECT_TRUE(AfxComparePath(nullptr, ""));
}

TEST(AfxGlobalsTest, SetWindowTextFromUtf8) {
    nvtest::EnsureApplication();
    QWidget widget;
    AfxSetWindowText(&widget, "\xC3\x9C"
                              "bung");
    EXPECT_EQ(widget.windowTitle(), QString::fromUtf8("\xC3\x9C"
                                                      "bung"));
    AfxSetWindowText(&widget, nullptr);
    EXPECT_TRUE(widget.windowTitle().isEmpty());
    AfxSetWindowText(nullptr, "ignored");
}

TEST(AfxGlobalsTest, EntryPointsWithFixedAnswers) {
    EXPECT_FALSE(AfxHelpEnabled());
    EXPECT_EQ(AfxCreateDC(nullptr, nullptr), nullptr);
    EXPECT_EQ(AfxSetNewHandler(nullptr), nullptr);
    EXPECT_TRUE(AfxEndDeferRegisterClass(0x10));
    EXPECT_TRUE(_AfxCheckDialogTemplate("x", false));
    EXPECT_STREQ(AfxRegisterWndClass(0), "");
    EXPECT_FALSE(AfxInternalPumpMessage());
    EXPECT_FALSE(AfxUnhookWindowCreate());
}

TEST(AfxGlobalsTest, WindowHelpers) {
    nvtest::EnsureApplication();
    QComboBox combo;
    QWidget plain;
    EXPECT_TRUE(_AfxIsComboBoxControl(&combo, 0));
    EXPECT_FALSE(_AfxIsComboBoxControl(&plain, 0x200));
    EXPECT_FALSE(_AfxIsComboBoxControl(nullptr, 0));
    EXPECT_TRUE(_AfxCompareClassName(&combo, ""));
    EXPECT_TRUE(_AfxCompareClassName(&combo, nullptr));
    EXPECT_FALSE(_AfxCompareClassName(&combo, "ComboBox"));
}

// An application whose message box only records what it was asked.
class CRecordingApp : public CWinApp {
public:
    CRecordingApp(int& argc, char** argv) : CWinApp("Recorder", argc, argv) {}
    int DoMessageBox(const char* lpszPrompt, unsigned nType, unsigned nIDPrompt) override {
        prompt = lpszPrompt ? lpszPrompt : "(null)";
        type = nType;
        helpId = nIDPrompt;
        return IDRETRY;
    }
    std::string prompt;
    unsigned type = 0;
    unsigned helpId = 0;
};

// Runs in a process of its own, since a process has one Qt application. Exits 0 when every check holds, else
// with the number of the first one that failed.
[[noreturn]] void CheckMessageBoxWithApplicationAndExit() {
    static int argc = 1;
    static char name[] = "nv_tests";
    static char* argv[] = {name, nullptr};
    auto* app = new CRecordingApp(argc, argv);
    int failed = 0;
    if (AfxGetApp() != app)
        failed = 1;
    else if (AfxGetThread() != static_cast<CWinThread*>(app))
        failed = 2;
    else if (AfxMessageBox("Text", MB_YESNO, 17) != IDRETRY || app->prompt != "Text" || app->type != MB_YESNO ||
             app->helpId != 17)
        failed = 3;
    else if (AfxMessageBox(61699u, MB_OKCANCEL, static_cast<unsigned>(-1)) != IDRETRY ||
             app->prompt != "Save changes to %1?" || app->helpId != 61699)
        failed = 4;
    else if (AfxMessageBox(61699u, MB_OK, 5) != IDRETRY || app->helpId != 5)
        failed = 5;
    delete app;
    if (!failed && AfxGetApp() != nullptr)
        failed = 6;
    std::fprintf(stderr, "checks done\n");
    std::_Exit(failed);
}

TEST(AfxGlobalsDeathTest, MessageBoxGoesToTheApplicationsDoMessageBox) {
    EXPECT_EXIT(CheckMessageBoxWithApplicationAndExit(), testing::ExitedWithCode(0), "checks done");
}

} // namespace
} // namespace nv
