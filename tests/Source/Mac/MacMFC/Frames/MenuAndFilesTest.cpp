/*
 * Covers menus and their command actions, the recent file list, file search, command line parsing
 * and splitter tracking. Test commands are registered with the process-wide NVQtActionManager, and
 * menus show the actions it hands out. Enabled, checked and text state therefore outlives the menu
 * and the test that changed it, which is why several tests reset an action before or after using
 * it.
 */
#include "Source/Mac/MacMFC/CCommandLineInfo.h"
#include "Source/Mac/MacMFC/CFileFind.h"
#include "Source/Mac/MacMFC/CRecentFileList.h"
#include "Source/Mac/MacMFC/Controls/NVQtSplitter.h"
#include "Source/Mac/MacMFC/Controls/SplitterWnd.h"
#include "Source/Mac/MacMFC/Menu.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "tests/support/QtApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace nv {
namespace {

constexpr unsigned kCommandA = 0x7A01;
constexpr unsigned kCommandB = 0x7A02;

class CMenuTarget : public CCmdTarget {};

// Ids that already have an action are skipped, so tests can call this in whatever order they run.
// The handler is empty because the tests look at item state and do not trigger commands.
void RegisterTestCommands() {
    NVQtActionManager* pManager = NVQtActionManager::Get();
    for (unsigned nID : {kCommandA, kCommandB, ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + 1, ID_FILE_MRU_FILE1 + 2}) {
        if (!pManager->GetAction(nID))
            pManager->RegisterAction<CWinApp>(
                nID, [](CObject*) {}, nullptr);
    }
}

CMenu::MenuNode Command(unsigned nID, const char* lpszText) {
    CMenu::MenuNode node;
    node.kind = CMenu::MenuNode::Command;
    node.nID = nID;
    node.text = lpszText;
    return node;
}

TEST(MenuTest, ItemsComeFromTheNodeTreeWithSharedActions) {
    nvtest::EnsureApplication();
    RegisterTestCommands();
    CMenu::MenuNode root;
    root.kind = CMenu::MenuNode::SubMenu;
    root.text = "Edit";
    root.children.push_back(Command(kCommandA, "Alpha"));
    CMenu::MenuNode separator;
    separator.kind = CMenu::MenuNode::Separator;
    root.children.push_back(separator);
    CMenu::MenuNode sub;
    sub.kind = CMenu::MenuNode::SubMenu;
    sub.text = "More";
    sub.children.push_back(Command(kCommandB, "Beta"));
    root.children.push_back(sub);
    // This id is not among the registered commands. Its item is kept as a "NotImpl" placeholder,
    // so the menu counts four items and positions still match the tree.
    root.children.push_back(Command(0x7AFF, "Nobody"));

    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(root));
    EXPECT_EQ(menu.title(), QString("Edit"));
    ASSERT_EQ(menu.GetMenuItemCount(), 4);
    // By position a command gives its id, a separator 0, and a submenu -1, the same value as an
    // index past the end such as 9.
    EXPECT_EQ(menu.GetMenuItemID(0), static_cast<int>(kCommandA));
    EXPECT_EQ(menu.GetMenuItemID(1), 0);
    EXPECT_EQ(menu.GetMenuItemID(2), -1);
    EXPECT_EQ(menu.actions().at(3)->text(), QString("NotImpl"));
    EXPECT_EQ(menu.GetMenuItemID(9), -1);
    // The item is the command's own action: its state is shared by every menu that shows it.
    EXPECT_EQ(menu.GetActionByCommand(kCommandA), NVQtActionManager::Get()->GetAction(kCommandA));

    // The command serves no target here, and a refresh by an earlier test greyed it out: it starts enabled.
    menu.GetActionByCommand(kCommandA)->setEnabled(true);
    EXPECT_EQ(menu.EnableMenuItem(kCommandA, MF_ENABLED), 0u);
    // The return value is the state before the call: greying an enabled item gives 0, and enabling
    // it again gives 3.
    EXPECT_EQ(menu.EnableMenuItem(kCommandA, MF_GRAYED), 0u);
    EXPECT_EQ(menu.EnableMenuItem(kCommandA, MF_ENABLED), 3u);
    EXPECT_EQ(menu.CheckMenuItem(kCommandA, MF_CHECKED), 0u);
    EXPECT_EQ(menu.GetMenuState(kCommandA, MF_BYCOMMAND), MF_CHECKED);
    EXPECT_EQ(menu.GetMenuState(1, MF_BYPOSITION), MF_SEPARATOR);
    EXPECT_EQ(menu.GetMenuState(0x1234, MF_BYCOMMAND), 0xFFFFFFFFu);
    CString text;
    EXPECT_EQ(menu.GetMenuString(kCommandA, text, MF_BYCOMMAND), 5);
    EXPECT_EQ(text, CString("Alpha"));
    // The first delete takes the count from 4 to 3. The second finds no such item and returns
    // false.
    EXPECT_TRUE(menu.DeleteMenu(kCommandA, MF_BYCOMMAND));
    EXPECT_EQ(menu.GetMenuItemCount(), 3);
    EXPECT_FALSE(menu.DeleteMenu(kCommandA, MF_BYCOMMAND));
    // Deleting the item did not delete the action, so the check mark set above would carry over
    // into later tests.
    NVQtActionManager::Get()->GetAction(kCommandA)->setChecked(false);
}

TEST(MenuTest, NativeMenuOperationsLeaveTheMenuAsItIs) {
    nvtest::EnsureApplication();
    RegisterTestCommands();
    CMenu menu;
    menu.addAction(NVQtActionManager::Get()->GetAction(kCommandA));
    MENUITEMINFO info;
    info.fMask = 0x2;
    info.wID = kCommandB;
    EXPECT_FALSE(menu.InsertMenuItem(0, &info, true));
    EXPECT_FALSE(menu.SetMenuItemInfo(kCommandA, &info));
    // A failed query leaves the caller's record untouched.
    EXPECT_FALSE(menu.GetMenuItemInfo(kCommandA, &info));
    EXPECT_EQ(info.wID, kCommandB);
    EXPECT_FALSE(menu.AppendMenu(0, kCommandB, "Beta"));
    EXPECT_FALSE(menu.RemoveMenu(kCommandA, MF_BYCOMMAND));
    EXPECT_FALSE(menu.SetMenuItemBitmaps(kCommandA, MF_BYCOMMAND, nullptr, nullptr));
    EXPECT_FALSE(menu.CheckMenuRadioItem(0, 0, 0, MF_BYPOSITION));
    EXPECT_FALSE(menu.SetDefaultItem(0, true));
    EXPECT_EQ(menu.GetDefaultItem(0), 0u);
    EXPECT_FALSE(menu.SetMenuContextHelpId(7));
    EXPECT_EQ(menu.GetMenuContextHelpId(), 0u);
    EXPECT_FALSE(menu.Attach(&menu));
    EXPECT_EQ(menu.Detach(), nullptr);
    EXPECT_EQ(static_cast<void*>(menu), nullptr);
    EXPECT_EQ(menu.GetMenuItemCount(), 1);
    EXPECT_EQ(menu.GetMenuItemID(0), static_cast<int>(kCommandA));
    // The extended form never runs the menu, so it returns at once without a choice.
    TPMPARAMS params;
    EXPECT_FALSE(menu.TrackPopupMenuEx(0, 10, 10, nullptr, &params));
    EXPECT_FALSE(menu.isVisible());
    // A menu made by the framework stands for itself; only a menu that stands for one differs from another.
    EXPECT_FALSE(menu == menu);
    EXPECT_TRUE(menu != menu);
    ASSERT_TRUE(menu.DestroyMenu());
    // After DestroyMenu the menu no longer differs from itself, and a second DestroyMenu returns
    // false.
    EXPECT_FALSE(menu != menu);
    EXPECT_FALSE(menu.DestroyMenu());
    // The menu lives on the stack, so a deferred delete pending for it must not be delivered.
    QCoreApplication::removePostedEvents(&menu, QEvent::DeferredDelete);
}

TEST(MenuTest, AContextMenuTitleStandsFirstInTheThemesStyle) {
    nvtest::EnsureApplication();
    RegisterTestCommands();
    CMenu::SetContextMenuStyleSheetProvider([] { return QStringLiteral("QLabel { color: red; }"); });
    CMenu menu;
    menu.addAction(NVQtActionManager::Get()->GetAction(kCommandA));
    menu.SetContextMenuTitle("Note <b>1</b>");
    // The provider is static and is used when the title is set, so it can be cleared at once.
    // Doing it ahead of the ASSERTs keeps a failure from leaving it in place for other tests.
    CMenu::SetContextMenuStyleSheetProvider(nullptr);
    ASSERT_EQ(menu.actions().size(), 2);
    auto* pTitle = qobject_cast<QWidgetAction*>(menu.actions().at(0));
    ASSERT_NE(pTitle, nullptr);
    auto* pLabel = qobject_cast<QLabel*>(pTitle->defaultWidget());
    ASSERT_NE(pLabel, nullptr);
    // The title is shown as written, never as markup.
    EXPECT_EQ(pLabel->text(), QString("Note <b>1</b>"));
    EXPECT_EQ(pLabel->textFormat(), Qt::PlainText);
    EXPECT_EQ(pLabel->styleSheet(), QString("QLabel { color: red; }"));
    EXPECT_EQ(menu.GetMenuItemID(1), static_cast<int>(kCommandA));
}

TEST(MenuTest, UpdatesByPositionDisableItemsWithoutHandler) {
    nvtest::EnsureApplication();
    RegisterTestCommands();
    CMenu menu;
    menu.addAction(NVQtActionManager::Get()->GetAction(kCommandB));
    CMenuTarget target;
    CCmdUI state;
    state.m_pMenu = &menu;
    state.m_nIndex = 0;
    state.m_nID = kCommandB;
    // CMenuTarget handles no command, so DoUpdate returns false and, with true passed, disables
    // the item at m_nIndex. The shared action is enabled again afterwards.
    EXPECT_FALSE(state.DoUpdate(&target, true));
    EXPECT_FALSE(menu.actions().at(0)->isEnabled());
    menu.actions().at(0)->setEnabled(true);
}

TEST(MenuTest, AnActionInAMenuOfTheMenuBarIsUpdatedAsThatItem) {
    nvtest::EnsureApplication();
    RegisterTestCommands();
    NVQtAction* pAction = NVQtActionManager::Get()->GetAction(kCommandB);
    {
        // This menu hangs in no menu bar, so the action reports no menu. The block destroys it
        // before the next part, where the action sits in a single menu.
        CMenu loose;
        loose.addAction(pAction);
        EXPECT_EQ(pAction->CreateCCmdUI().m_pMenu, nullptr);
    }
    QMenuBar bar;
    auto* pMenu = new CMenu(&bar);
    bar.addMenu(pMenu);
    // A filler item comes first so that the command's index is 1 of 2 and cannot be mistaken for a
    // default of 0.
    pMenu->addAction(new QAction("first", pMenu));
    pMenu->addAction(pAction);
    CCmdUI ui = pAction->CreateCCmdUI();
    EXPECT_EQ(ui.m_pMenu, pMenu);
    EXPECT_EQ(ui.m_nIndex, 1u);
    EXPECT_EQ(ui.m_nIndexMax, 2u);
    ui.Enable(false);
    EXPECT_FALSE(pAction->isEnabled());
    ui.Enable(true);
    EXPECT_TRUE(pAction->isEnabled());
    pMenu->removeAction(pAction);
}

TEST(RecentFileListTest, TheMenuListsEveryEntryUnderItsOwnCommand) {
    nvtest::EnsureApplication();
    RegisterTestCommands();
    CRecentFileList list(0, "Recent File List", "File%d", 4);
    CMenu menu;
    NVQtAction* pFirst = NVQtActionManager::Get()->GetAction(ID_FILE_MRU_FILE1);
    pFirst->setText("Recent File");
    menu.addAction(pFirst);

    CCmdUI state;
    state.m_pMenu = &menu;
    state.m_nID = ID_FILE_MRU_FILE1;
    // With no entries the placeholder item stays in the menu but is disabled.
    list.UpdateMenu(&state);
    EXPECT_FALSE(menu.actions().at(0)->isEnabled());

    list.Add("/music/a.enf");
    list.Add("/music/b.enf");
    // A fresh CCmdUI is used because the first one has already been through an update.
    CCmdUI filled;
    filled.m_pMenu = &menu;
    filled.m_nID = ID_FILE_MRU_FILE1;
    list.UpdateMenu(&filled);
    ASSERT_EQ(menu.GetMenuItemCount(), 2);
    // The newest entry leads and numbering starts at 1: b.enf was added last and is item 1, a.enf
    // is item 2.
    EXPECT_EQ(menu.actions().at(0)->text(), QString("1 /music/b.enf"));
    EXPECT_EQ(menu.actions().at(1)->text(), QString("2 /music/a.enf"));
    EXPECT_TRUE(filled.m_bEnableChanged);
    // The index is left on the last item of the list, 1 for two entries.
    EXPECT_EQ(filled.m_nIndex, 1u);
    pFirst->setEnabled(true);
}

TEST(FileFindTest, WalksAFolderAndBuildsPaths) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("sub");
    for (const char* name : {"a.nvd", "b.nvd", "c.txt"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    CFileFind finder;
    const std::string pattern = dir.path().toStdString() + "/*.nvd";
    ASSERT_TRUE(finder.FindFile(pattern.c_str()));
    std::set<std::string> names;
    bool bMore = true;
    while (bMore) {
        // FindFile only starts the search; FindNextFile makes a match current and tells whether
        // another follows. With two matches it returns true and then false, so the name must be
        // read after the call even when the result is false.
        bMore = finder.FindNextFile();
        names.insert(finder.GetFileName().GetString());
        EXPECT_EQ(finder.GetFilePath(), CString((dir.path() + "/").toUtf8().constData()) + finder.GetFileName());
        EXPECT_FALSE(finder.IsDirectory());
        EXPECT_FALSE(finder.IsDots());
    }
    EXPECT_EQ(names, (std::set<std::string>{"a.nvd", "b.nvd"}));

    const std::string tooLong(300, 'x');
    // A pattern of 300 characters is refused, and the finder keeps nothing of the earlier search:
    // there is no next file and the name is empty.
    EXPECT_FALSE(finder.FindFile(tooLong.c_str()));
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_TRUE(finder.GetFileName().IsEmpty());
    // Among the entries made above, "s*" matches just the folder "sub".
    const std::string folders = dir.path().toStdString() + "/s*";
    ASSERT_TRUE(finder.FindFile(folders.c_str()));
    finder.FindNextFile();
    EXPECT_TRUE(finder.IsDirectory());
    EXPECT_FALSE(finder.IsDots());
}

TEST(CommandLineInfoTest, ParsingFillsTheFileAndThePrinter) {
    CCommandLineInfo info;
    info.ParseParam("ignored", false, false);
    EXPECT_TRUE(info.m_strFileName.IsEmpty());
    info.ParseParamNotFlag("score.enf");
    // ParseLast settles the command once the parameters are in: a file name with no other command
    // set becomes FileOpen.
    info.ParseLast(true);
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileOpen);
    EXPECT_TRUE(info.m_bShowSplash);

    CCommandLineInfo printTo;
    // The command is set before the parameters because it gives the later ones their meaning: they
    // fill file, printer, driver and port in that order.
    printTo.m_nShellCommand = CCommandLineInfo::FilePrintTo;
    for (const char* arg : {"score.enf", "Printer", "Driver", "Port"})
        printTo.ParseParamNotFlag(arg);
    printTo.m_bRunAutomated = true;
    printTo.ParseLast(true);
    EXPECT_EQ(printTo.m_strPortName, CString("Port"));
    EXPECT_EQ(printTo.m_strDriverName, CString("Driver"));
    EXPECT_FALSE(printTo.m_bShowSplash);
}

TEST(SplitterTrackingTest, StoppingReleasesTheCaptureThatStartingTook) {
    nvtest::EnsureApplication();
    NVQtSplitter widget(Qt::Vertical);
    CSplitterWnd splitter;
    splitter.Attach(&widget);
    // A hit value of 0 starts nothing, while 101 starts tracking and takes the mouse capture.
    // After StopTracking no window may still hold it.
    splitter.StartTracking(0);
    EXPECT_FALSE(splitter.IsTracking());
    splitter.StartTracking(101);
    EXPECT_TRUE(splitter.IsTracking());
    EXPECT_EQ(CWnd::GetCapture(), &splitter);
    splitter.StopTracking(false);
    EXPECT_FALSE(splitter.IsTracking());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    splitter.Detach();
}

} // namespace
} // namespace nv
