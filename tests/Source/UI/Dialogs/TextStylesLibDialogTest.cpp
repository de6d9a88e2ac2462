// The text-style library dialog and the new-style name dialog: what OK hands back, what "Remove" takes out of the
// library file, and what Cancel gives back.
#include "Source/UI/Dialogs/TextStylesLibDialog.h"

#include "Source/Score/ETextStyleLib.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace text_styles_lib_dialog_test {

using namespace nv;

// The library file in a private user folder for the length of a test.
class LibraryFolder {
public:
    // Runs after both members are built, so the directory is already the one XDG_DATA_HOME names.
    LibraryFolder() { QDir().mkpath(m_dir.path()); }

private:
    // Has to precede m_env, which takes its value from this path.
    QTemporaryDir m_dir;
    nvtest::CScopedEnv m_env{"XDG_DATA_HOME", m_dir.path().toUtf8().constData()};
};

// Builds a zeroed style whose height serves as its identity. Names may repeat in a library, so the
// tests tell styles apart by this number.
tagETextStyle Style(const char* name, int height) {
    tagETextStyle style{};
    std::snprintf(style.name, sizeof style.name, "%s", name);
    style.lfHeight = height;
    return style;
}

// Lists the heights in library order, so that one comparison covers both which styles remain and
// where they stand.
std::vector<int> Heights(const CETextStyleMgr& styles) {
    std::vector<int> heights;
    for (int i = 0; i < styles.GetSize(); ++i)
        heights.push_back(styles.GetAt(i).lfHeight);
    return heights;
}

// Runs the dialog over a library of the styles; act selects and presses in the shown dialog, and the dialog ends
// with the button given. Answers the library's heights afterwards, as the file holds them.
struct LibraryRun {
    // Heights of the styles the dialog handed back, empty if none was chosen.
    std::vector<int> chosen;
    // Heights read again from the file after the dialog and its library are gone.
    std::vector<int> library;
    int result = 0;
};
// Fills a library, runs the dialog over it and reports the outcome. The caller needs a
// LibraryFolder alive for the whole call, since both libraries here use the file in the user data
// folder.
LibraryRun RunDialog(const std::vector<tagETextStyle>& styles, const std::function<void(QListWidget*, QWidget*)>& act,
                     QDialogButtonBox::StandardButton end) {
    nvtest::EnsureApplication();
    LibraryRun run;
    {
        // The inner block matters: library and dialog are destroyed at its end, before reread is
        // built, so reread sees only what reached the file and nothing held in memory.
        CETextStyleLib library;
        for (const tagETextStyle& style : styles)
            library.Add(style);
        CTextStylesLibDialog dialog(&library, nullptr);
        nvtest::ModalAnswerer answerer;
        answerer.Handle([&](QWidget* shown) {
            auto* list = shown->findChild<QListWidget*>("listWidget");
            EXPECT_EQ(list->count(), static_cast<int>(styles.size()));
            // The test's own steps come before the closing button, because the selection and the
            // removals must be made while the dialog is open.
            act(list, shown);
            shown->findChild<QDialogButtonBox*>("buttonBox")->button(end)->click();
        });
        run.result = dialog.DoModal();
        // Copied while the dialog still exists, as the chosen styles are its member.
        for (const tagETextStyle& style : dialog.m_ChosenStyles)
            run.chosen.push_back(style.lfHeight);
    }
    CETextStyleLib reread;
    run.library = Heights(reread);
    return run;
}

void Select(QListWidget* list, int row) {
    list->setCurrentRow(row);
}

// Acts on the current row, so Select has to come first.
void Remove(QWidget* shown) {
    shown->findChild<QPushButton*>("btnRemove")->click();
}

TEST(TextStylesLibDialogTest, AnEmptyLibraryChoosesNothing) {
    LibraryFolder folder;
    const LibraryRun run = RunDialog(
        {}, [](QListWidget*, QWidget*) {}, QDialogButtonBox::Ok);
    // OK is accepted with no row to select, so a caller has to expect an empty choice along with
    // the result 1.
    EXPECT_EQ(run.result, 1);
    EXPECT_TRUE(run.chosen.empty());
}

TEST(TextStylesLibDialogTest, TheSelectedRowIsItsOwnStyleEvenUnderASharedName) {
    LibraryFolder folder;
    const LibraryRun run = RunDialog(
        {Style("Lyric", 1), Style("Title", 2), Style("Lyric", 3)},
        [](QListWidget* list, QWidget*) {
            EXPECT_EQ(list->item(2)->text(), "Lyric");
            Select(list, 2);
        },
        QDialogButtonBox::Ok);
    // Height 3 is the style in row 2. A search by the row's text would have found the first
    // "Lyric" and returned 1.
    EXPECT_EQ(run.chosen, std::vector<int>{3});
}

TEST(TextStylesLibDialogTest, RemoveThenOkLeavesTheFileWithoutTheStyle) {
    LibraryFolder folder;
    const LibraryRun run = RunDialog(
        {Style("A", 1), Style("B", 2), Style("C", 3)},
        [](QListWidget* list, QWidget* shown) {
            Select(list, 1);
            Remove(shown);
            EXPECT_EQ(list->count(), 2);
        },
        QDialogButtonBox::Ok);
    // Removing row 1 takes out height 2, and the others keep their order.
    EXPECT_EQ(run.library, (std::vector<int>{1, 3}));
}

TEST(TextStylesLibDialogTest, RemoveThenCancelGivesTheStyleBackAtTheEnd) {
    LibraryFolder folder;
    const LibraryRun run = RunDialog(
        {Style("A", 1), Style("B", 2), Style("C", 3)},
        [](QListWidget* list, QWidget* shown) {
            Select(list, 0);
            Remove(shown);
        },
        QDialogButtonBox::Cancel);
    EXPECT_EQ(run.result, 2);
    EXPECT_TRUE(run.chosen.empty());
    // Cancel undoes the removal but not the order: A is taken out, leaving 2, 3, and is then
    // appended again, giving 2, 3, 1. Code that remembers library positions cannot rely on them
    // after a cancelled removal.
    EXPECT_EQ(run.library, (std::vector<int>{2, 3, 1}));
}

TEST(TextStylesLibDialogTest, TheNewStyleDialogHandsBackTheName) {
    nvtest::EnsureApplication();
    CTextStylesNewDlg dialog(nullptr);
    nvtest::ModalAnswerer answerer;
    answerer.Handle([](QWidget* shown) {
        EXPECT_EQ(shown->windowTitle(), "Dialog");
        shown->findChild<QLineEdit*>("lineEdit")->setText("Chorus");
        shown->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    // The name stays readable in the dialog object after DoModal has returned.
    EXPECT_EQ(dialog.m_strName, CString("Chorus"));
}

} // namespace text_styles_lib_dialog_test
