/*
 * Checks the list of recently used files, from the order of its slots to the menu entries that
 * show them. Add puts a path in front, Remove closes the gap, and UpdateMenu carries the result
 * over to the actions. The first entry's command, 0xE110, stays in the menu as the anchor, and the
 * other files use the command numbers after it. A change to the list reaches the menu only with
 * the next UpdateMenu call, so the tests refresh after changing it.
 */
#include "Source/Mac/MacMFC/CRecentFileList.h"

#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/CException.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QMenu>

#include <string>
#include <vector>

namespace nv {
namespace {

// GetSize counts slots, not files, so free slots appear as empty strings and a comparison also
// fixes where the gaps are.
std::vector<std::string> Slots(CRecentFileList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.GetSize(); ++i)
        names.emplace_back(list[i].GetString());
    return names;
}

TEST(CRecentFileList, AddPutsTheNewestFirstMovesARepeatedPathUpAndDropsTheOldest) {
    CRecentFileList list(0xE110, "Recent File List", "File%d", 4);
    for (const char* path : {"/s/a.enf", "/s/b.enf", "/s/c.enf", "/s/d.enf"})
        list.Add(path);
    EXPECT_EQ(Slots(list), (std::vector<std::string>{"/s/d.enf", "/s/c.enf", "/s/b.enf", "/s/a.enf"}));

    list.Add("/s/e.enf"); // full: the fourth slot drops out
    EXPECT_EQ(Slots(list), (std::vector<std::string>{"/s/e.enf", "/s/d.enf", "/s/c.enf", "/s/b.enf"}));

    // The match ignores letter case, and the spelling added last is the one kept. The old third
    // slot disappears, so the list still holds four files.
    list.Add("/S/C.ENF"); // the third slot again, in other letter case
    EXPECT_EQ(Slots(list), (std::vector<std::string>{"/S/C.ENF", "/s/e.enf", "/s/d.enf", "/s/b.enf"}));

    list.Add("/s/b.enf"); // the last slot moves up; nothing drops out
    EXPECT_EQ(Slots(list), (std::vector<std::string>{"/s/b.enf", "/S/C.ENF", "/s/e.enf", "/s/d.enf"}));
}

TEST(CRecentFileList, AddMakesPathsAbsolute) {
    CRecentFileList list(0xE110, "Recent File List", "File%d", 2);
    list.Add("relative.enf");
    EXPECT_EQ(std::string(list[0]), QDir::currentPath().toStdString() + "/relative.enf");
}

TEST(CRecentFileList, PathsThatCannotBeTakenThrowABadPathException) {
    CRecentFileList list(0xE110, "Recent File List", "File%d", 4);
    list.Add("/s/kept.enf");
    // One slash and 259 letters make 260 characters, which the list refuses.
    const std::string tooLong = "/" + std::string(259, 'x');
    // The cast gives both elements the same type; with a bare nullptr the loop's braced list would
    // not compile.
    for (const char* path : {static_cast<const char*>(nullptr), tooLong.c_str()}) {
        try {
            list.Add(path);
            ADD_FAILURE() << "no exception";
        } catch (CFileException* e) {
            EXPECT_EQ(e->m_cause, CFileException::badPath);
            e->Delete();
        }
    }
    // Neither refused path may shift the slots: the earlier entry is still first and the others
    // are still free.
    EXPECT_EQ(Slots(list), (std::vector<std::string>{"/s/kept.enf", "", "", ""}));
}

TEST(CRecentFileList, RemoveMovesTheLaterEntriesUp) {
    CRecentFileList list(0xE110, "Recent File List", "File%d", 4);
    for (const char* path : {"/a", "/b", "/c", "/d"})
        list.Add(path);
    // The slots read /d, /c, /b, /a at this point, so index 1 takes out /c and the two behind it
    // move up.
    list.Remove(1);
    EXPECT_EQ(Slots(list), (std::vector<std::string>{"/d", "/b", "/a", ""}));
    // Index 3 is a free slot now, and -1 and 4 lie outside the four slots; none of these calls may
    // change the list.
    list.Remove(3);
    list.Remove(-1);
    list.Remove(4);
    EXPECT_EQ(Slots(list), (std::vector<std::string>{"/d", "/b", "/a", ""}));
}

TEST(CRecentFileList, DisplayNamesFitTheDisplayLength) {
    CRecentFileList list(0xE110, "Recent File List", "File%d", 4, 30);
    // The limit is 30 characters. The second path has 37; its first folder, the dots and the last
    // three parts make exactly 30, while keeping /music as well would make 36. In the third, the
    // 27-letter file name leaves no room for the ten of /home/.../, so the name stands alone. The
    // fourth has 33 and drops its one long folder.
    struct {
        const char* path;
        const char* shown;
    } cases[] = {
        {"/home/user/a.enf", "/home/user/a.enf"},
        {"/home/user/music/scores/long/file.enf", "/home/.../scores/long/file.enf"},
        {"/home/user/music/scores/a-rather-long-file-name.enf", "a-rather-long-file-name.enf"},
        {"/home/some-very-long-folder/x.enf", "/home/.../x.enf"},
    };
    for (const auto& c : cases) {
        // Each path goes to the front, so index 0 below is always the case at hand.
        list.Add(c.path);
        CString shown;
        ASSERT_TRUE(list.GetDisplayName(shown, 0));
        EXPECT_STREQ(shown.GetString(), c.shown);
        EXPECT_LE(shown.GetLength(), 30);
    }
    CString none;
    // Index 9 lies beyond the four slots, and index 0 of an empty list is a free slot; both return
    // false.
    EXPECT_FALSE(list.GetDisplayName(none, 9));
    CRecentFileList empty(0xE110, "Recent File List", "File%d", 4, 30);
    EXPECT_FALSE(empty.GetDisplayName(none, 0));
}

TEST(CRecentFileList, TheMenuCommandShowsTheFirstEntryOrThePlaceholderDisabled) {
    nvtest::EnsureApplication();
    QAction action(QStringLiteral("Recent File"));
    CCmdUI state;
    state.m_nID = 0xE110;
    state.m_pAction = &action;

    CRecentFileList list(0xE110, "Recent File List", "File%d", 4);
    // With no file to show, the action keeps its own text as the placeholder and is disabled.
    list.UpdateMenu(&state);
    EXPECT_FALSE(action.isEnabled());
    EXPECT_EQ(action.text(), QStringLiteral("Recent File"));

    list.Add("/scores/first.enf");
    list.UpdateMenu(&state);
    EXPECT_TRUE(action.isEnabled());
    EXPECT_EQ(action.text(), QStringLiteral("1 /scores/first.enf"));

    list.Remove(0);
    list.UpdateMenu(&state);
    EXPECT_FALSE(action.isEnabled());
    // The original text must come back after a file name has replaced it, so it has to be
    // remembered before the first overwrite.
    EXPECT_EQ(action.text(), QStringLiteral("Recent File"));
}

// The menus hold the first entry's command; the other listed files follow it there, newest first, and leave again
// when the list shrinks.
TEST(CRecentFileList, EveryListedFileFollowsTheFirstEntryInTheMenusThatHoldIt) {
    // QMenu is a widget, and Qt needs an application object before one is made.
    nvtest::EnsureApplication();
    NVQtActionManager* manager = NVQtActionManager::Get();
    // Makes one action for each of the four slots, 0xE110 to 0xE113, so the refresh finds them
    // under consecutive command numbers.
    for (unsigned id = 0xE110; id < 0xE114; ++id)
        manager->GetOrCreateAction(id);
    QAction* anchor = manager->GetAction(0xE110);
    QMenu menu;
    QAction* open = menu.addAction(QStringLiteral("Open"));
    menu.addAction(anchor);
    QAction* close = menu.addAction(QStringLiteral("Close"));
    CCmdUI state;
    state.m_nID = 0xE110;
    state.m_pAction = anchor;
    // Reads the menu anew at each call, so it shows what the latest refresh left there.
    const auto texts = [&] {
        std::vector<std::string> shown;
        for (QAction* item : menu.actions())
            shown.push_back(item->text().toStdString());
        return shown;
    };

    CRecentFileList list(0xE110, "Recent File List", "File%d", 4);
    for (const char* path : {"/s/a.enf", "/s/b.enf", "/s/c.enf"})
        list.Add(path);
    list.UpdateMenu(&state);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Open", "1 /s/c.enf", "2 /s/b.enf", "3 /s/a.enf", "Close"}));
    // 0xE112 is the command of the third slot: the added entries must be enabled, not just
    // visible.
    EXPECT_TRUE(manager->GetAction(0xE112)->isEnabled());
    list.UpdateMenu(&state); // a second refresh adds nothing
    EXPECT_EQ(menu.actions().size(), 5);

    list.Remove(0);
    list.UpdateMenu(&state);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Open", "1 /s/b.enf", "2 /s/a.enf", "Close"}));
    list.Remove(0);
    list.Remove(0);
    list.UpdateMenu(&state);
    // Compares the actions themselves, not their texts. The anchor stays in the empty menu,
    // disabled, because later refreshes need it to know where the files belong.
    EXPECT_EQ(menu.actions(), (QList<QAction*>{open, anchor, close}));
    EXPECT_FALSE(anchor->isEnabled());
}

} // namespace
} // namespace nv
