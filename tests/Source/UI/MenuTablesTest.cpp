// The built-in menu bars and pop-up menus, dumped as text and compared with the menus as the program's menu
// design gives them: titles, entries in order, separators, sub-menus, command ids, and the inert "NotImpl"
// entries of commands no class handles.
#include "Source/UI/MenuTables.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QMenu>

#include <memory>
#include <string>

namespace nv {
namespace {

// Gives each test the installed menu tables and owns the menus that Bar creates, so a test can use
// them without freeing anything.
class MenuTablesTest : public ::testing::Test {
protected:
    // The application object comes first, because Qt widgets such as menus can't be built without
    // one.
    void SetUp() override {
        nvtest::EnsureApplication();
        InstallMenuTables();
    }
    // Runs also after a failed ASSERT has left the test body early, so the collected menus are
    // freed on that path too.
    void TearDown() override {
        for (CMenu* pMenu : made)
            delete pMenu;
    }

    // Builds the menu bar with this id and notes its menus for deletion. The returned vector holds
    // plain pointers that stay valid until TearDown; callers must not delete them. An unknown id
    // adds nothing and gives an empty vector.
    std::vector<CMenu*> Bar(unsigned id) {
        std::vector<CMenu*> menus = CreateMenuCollection(id);
        made.insert(made.end(), menus.begin(), menus.end());
        return menus;
    }

    std::vector<CMenu*> made;
};

// Makes a tab visible as a backslash and a "t", so the gap between an entry's text and its
// shortcut shows up in the one-line dump: "Stop", a tab and "X" come out as "Stop\tX".
std::string Text(const QString& text) {
    std::string out = text.toStdString();
    // Searching again from the same position is enough to move on, since the tab there has just
    // been replaced by a backslash.
    for (std::size_t at = out.find('\t'); at != std::string::npos; at = out.find('\t', at))
        out.replace(at, 1, "\\t");
    return out;
}

// One line per node: separators "-", sub-menus "<title> >" with their entries indented below, commands
// "<text> [id]", placeholders "NotImpl".
void Dump(const QMenu& menu, int depth, std::string& out) {
    // Two blanks per level: depth 1 is an entry of a bar's menu, depth 2 an entry of its sub-menu.
    // Dump appends to out and never clears it, so a caller reusing a string empties it first.
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    for (QAction* pAction : menu.actions()) {
        // The order of the checks matters: separators and sub-menus are actions too, and must be
        // picked out before the command test below.
        if (pAction->isSeparator()) {
            out += indent + "-\n";
        } else if (QMenu* pSub = pAction->menu()) {
            out += indent + Text(pSub->title()) + " >\n";
            // The recursion prints a sub-menu's entries directly after its title line, which keeps
            // the text in the order the menu shows.
            Dump(*pSub, depth + 1, out);
        } else if (auto* pCommand = qobject_cast<NVQtAction*>(pAction)) {
            // The id is printed only for actions of the command class. The cast gives null for a
            // plain QAction, which falls to the last branch and prints without brackets; this is
            // how a placeholder differs from a command in the expected texts.
            out += indent + Text(pAction->text()) + " [" + std::to_string(pCommand->GetID()) + "]\n";
        } else {
            out += indent + Text(pAction->text()) + "\n";
        }
    }
}

// Puts each title at the left margin and its entries one level in. Commands share one action per
// id between bars, so a bar should be dumped before another one is loaded, or its entries may show
// the other bar's wording.
std::string DumpBar(const std::vector<CMenu*>& menus) {
    std::string out;
    for (CMenu* pMenu : menus) {
        out += Text(pMenu->title()) + "\n";
        Dump(*pMenu, 1, out);
    }
    return out;
}

TEST_F(MenuTablesTest, StartBarHasFileEditAndPlayback) {
    // The ampersands are part of the comparison: they mark the mnemonic letters, so "Playback"
    // here and "&Playback" in the score bar are different titles.
    EXPECT_EQ(DumpBar(Bar(128)), "&File\n"
                                 "  &Open... [57601]\n"
                                 "  Task Window... [32899]\n"
                                 "  -\n"
                                 "  Recent ENF Files [57616]\n"
                                 "  -\n"
                                 "  Quit Notavia 64 [57665]\n"
                                 "&Edit\n"
                                 "  &Change language [64779]\n"
                                 "Playback\n"
                                 "  Playback &Setup... [22433]\n"
                                 "  MIDI Panic [22444]\n"
                                 "  -\n"
                                 "  Jukebox... [22445]\n");
}

TEST_F(MenuTablesTest, ScoreBarWithTheZoomPopUp) {
    // The same command may stand in several menus of one bar: 32899 is listed under File, View and
    // Window, each time with the same id and text.
    EXPECT_EQ(DumpBar(Bar(129)), "&File\n"
                                 "  &Open... [57601]\n"
                                 "  &Close [57602]\n"
                                 "  Task Window... [32899]\n"
                                 "  -\n"
                                 "  Recent ENF Files [57616]\n"
                                 "  -\n"
                                 "  Quit Notavia 64 [57665]\n"
                                 "&Edit\n"
                                 "  &Change language [64779]\n"
                                 "&View\n"
                                 "  Task Window... [32899]\n"
                                 "  Show >\n"
                                 "    Active Staff [32918]\n"
                                 "    Error Measures [32960]\n"
                                 "    Part Names >\n"
                                 "      1st System Abbreviations [63585]\n"
                                 "      Part Names and Abbreviations [63580]\n"
                                 "      Part Names Only [63581]\n"
                                 "      Part Abbreviations Only [63582]\n"
                                 "      Part Numbers [63583]\n"
                                 "      Do Not Show [63584]\n"
                                 "    Measure Numbers [63591]\n"
                                 "    Margins [64310]\n"
                                 "    Chord Symbols >\n"
                                 "      Show chord name and frets [63592]\n"
                                 "      Show chord name only [63593]\n"
                                 "      None [63595]\n"
                                 "      -\n"
                                 "      Align to selected [63594]\n"
                                 "    &Hidden Symbols [33159]\n"
                                 "    Lyric >\n"
                                 "      Show [63543]\n"
                                 "      Don't show or print [63544]\n"
                                 "  &Associate Image Files... [32814]\n"
                                 "  -\n"
                                 "  &Next Page [32808]\n"
                                 "  &Previous Page [32807]\n"
                                 "  &Go To... [32876]\n"
                                 "  -\n"
                                 "  &Zoom >\n"
                                 "    8% [40270]\n"
                                 "    10% [40271]\n"
                                 "    12% [40272]\n"
                                 "    14% [40273]\n"
                                 "    16% [40274]\n"
                                 "    20% [40275]\n"
                                 "    25% [40276]\n"
                                 "    33% [40277]\n"
                                 "    50% [40278]\n"
                                 "    100% [40279]\n"
                                 "    200% [40280]\n"
                                 "    400% [40281]\n"
                                 "    800% [40282]\n"
                                 "    1600% [40283]\n"
                                 "    Fit page width [40284]\n"
                                 "    Fit page height [40285]\n"
                                 "  -\n"
                                 "  &Overview [33133]\n"
                                 "  &Karaoke View [33134]\n"
                                 "  &Piano Roll [33131]\n"
                                 "  &Event List [33132]\n"
                                 "&Playback\n"
                                 "  Set Play &Range... [32881]\n"
                                 "  -\n"
                                 "  Play-Pause\\tSpace [32869]\n"
                                 "  Stop [32870]\n"
                                 "  Rewind\\t, [32871]\n"
                                 "  -\n"
                                 "  Playback Console... [32872]\n"
                                 "  Floating &Mini-Console... [32935]\n"
                                 "  -\n"
                                 "  Playback &Setup... [22433]\n"
                                 "  Percussion Map... [22446]\n"
                                 "  MIDI Panic [22444]\n"
                                 "  -\n"
                                 "  Jukebox... [22445]\n"
                                 "&Window\n"
                                 "  Task Window... [32899]\n"
                                 "  -\n"
                                 "  &Cascade [57650]\n"
                                 "  &Tile >\n"
                                 "    &Horizontally [57651]\n"
                                 "    &Vertically [57652]\n"
                                 "    &Smart [57649]\n"
                                 "  Tabbed View [64309]\n");
}

TEST_F(MenuTablesTest, MidiBarAndTheKaraokeBar) {
    // Several ids are shared with the score bar under other wording, for instance 32869, "&Play"
    // here and "Play-Pause" there. The expected text therefore holds only while this bar is the
    // one loaded last.
    EXPECT_EQ(DumpBar(Bar(20753)), "&File\n"
                                   "  &Open... [57601]\n"
                                   "  &Close [57602]\n"
                                   "  Task Window... [32899]\n"
                                   "  -\n"
                                   "  Recent ENF Files [57616]\n"
                                   "  -\n"
                                   "  Quit Notavia 64 [57665]\n"
                                   "&Edit\n"
                                   "  &Change language [64779]\n"
                                   "  -\n"
                                   "  Convert MIDI to &ENF... [32890]\n"
                                   "&View\n"
                                   "  Task Window... [32899]\n"
                                   "  Show &Track 0 [32940]\n"
                                   "  Sync&hronize [22400]\n"
                                   "  Show Actual Playback [33216]\n"
                                   "  -\n"
                                   "  ENF View [33224]\n"
                                   "  -\n"
                                   "  &Overview [33133]\n"
                                   "  &Karaoke View [33134]\n"
                                   "  &Piano Roll [33131]\n"
                                   "  &Event List [33132]\n"
                                   "&Options\n"
                                   "  &Snap to >\n"
                                   "    Nothing [22401]\n"
                                   "    Whole [22402]\n"
                                   "    Half [22403]\n"
                                   "    Quarter [22406]\n"
                                   "    Eighth [22404]\n"
                                   "    Eighth Triplet [22405]\n"
                                   "    Sixteenth [22407]\n"
                                   "    Sixteenth Triplet [22408]\n"
                                   "    32nd [22409]\n"
                                   "    32nd Triplet [22410]\n"
                                   "  &File Settings... [22418]\n"
                                   "  S&huttle on [32924]\n"
                                   "&Playback\n"
                                   "  Set Play &Range... [32881]\n"
                                   "  -\n"
                                   "  &Play\\tSpace [32869]\n"
                                   "  &Stop [32870]\n"
                                   "  &Rewind\\t, [32871]\n"
                                   "  -\n"
                                   "  &Playback console... [32872]\n"
                                   "  Floating &Mini-Console... [32935]\n"
                                   "  Playback &Setup... [22433]\n"
                                   "  MIDI Panic [22444]\n"
                                   "  -\n"
                                   "  Jukebox... [22445]\n"
                                   "&Window\n"
                                   "  Task Window... [32899]\n"
                                   "  -\n"
                                   "  &Cascade [57650]\n"
                                   "  &Tile >\n"
                                   "    &Horizontally [57651]\n"
                                   "    &Vertically [57652]\n"
                                   "    &Smart [57649]\n"
                                   "  Tabbed View [64309]\n");

    const std::vector<CMenu*> karaoke = Bar(271);
    // An ASSERT, since the lines below index up to karaoke[4].
    ASSERT_EQ(karaoke.size(), 5u);
    EXPECT_EQ(karaoke[0]->title(), "&File");
    EXPECT_EQ(karaoke[1]->title(), "&View");
    EXPECT_EQ(karaoke[2]->title(), "&Options");
    EXPECT_EQ(karaoke[3]->title(), "Playback");
    EXPECT_EQ(karaoke[4]->title(), "&Window");
    // actions() counts separators as well as entries, so the 12 is not a number of commands.
    EXPECT_EQ(karaoke[3]->actions().size(), 12);
    std::string options;
    // Depth 0 puts the menu's own entries at the left margin. Dump does not print the title of the
    // menu it is given, which is why the titles are compared separately above.
    Dump(*karaoke[2], 0, options);
    EXPECT_EQ(options, "&Colors >\n"
                       "  &Background... [57406]\n"
                       "  &Current lyric... [57407]\n"
                       "  &Lyric text... [57408]\n"
                       "&Text size >\n"
                       "  Lar&gest [57394]\n"
                       "  &Larger [57395]\n"
                       "  &Medium [57396]\n"
                       "  &Smaller [57397]\n"
                       "  Sm&allest [57398]\n"
                       "&Ball frequency >\n"
                       "  Quarter [57399]\n"
                       "  Eighth [57400]\n"
                       "  Sixteenth [57401]\n"
                       "&Scrolling >\n"
                       "  &Lyrics... [57403]\n"
                       "  &Ball [57404]\n"
                       "Show &dashes [57402]\n");
}

TEST_F(MenuTablesTest, PlaceholdersOnlyWhereNoClassHandlesTheCommand) {
    // One placeholder in any of these bars fails the test, and the id in the message tells which
    // bar holds it.
    for (unsigned id : {128u, 129u, 271u, 20753u})
        EXPECT_EQ(DumpBar(Bar(id)).find("NotImpl"), std::string::npos) << id;

    const std::string image = DumpBar(Bar(130));
    // The fifteen image-editing entries of the Edit menu. "&Print..." is the score view's command (the test
    // process registers the view's commands, as the program does).
    std::size_t count = 0;
    // Going on from at + 1 counts each occurrence once, as "NotImpl" can't overlap itself.
    for (std::size_t at = image.find("NotImpl"); at != std::string::npos; at = image.find("NotImpl", at + 1))
        ++count;
    EXPECT_EQ(count, 15u);
    // The id in brackets is what proves the point: a placeholder would have neither this text nor
    // an id.
    EXPECT_NE(image.find("  &Print... [57607]\n"), std::string::npos);
    EXPECT_NE(image.find("&About Notavia Reader ... [57664]"), std::string::npos);
    // The unindented "&Window" directly after the 400% line shows that nothing follows it in the
    // sub-menu or in the menu around it, whereas the score bar's list goes on to 1600% and the two
    // fit entries.
    EXPECT_NE(image.find("    400% [40281]\n&Window"), std::string::npos) << "bar 130's own zoom list ends at 400%";

    const std::string events = DumpBar(Bar(20483));
    EXPECT_NE(events.find("  &Snap to >"), std::string::npos);
    // Matching across the line breaks checks that the two entries are neighbours with one
    // separator between them, not merely that both exist.
    EXPECT_NE(events.find("  Check for &Updates... [336]\n  -\n  Revert to Factory Settings... [64526]"),
              std::string::npos);
    std::string titles;
    // The "|" after each title lets a single comparison fix the number, the order and the wording
    // of the menus.
    for (CMenu* pMenu : Bar(20752))
        titles += pMenu->title().toStdString() + "|";
    EXPECT_EQ(titles, "&File|&Edit|&View|&Options|&Window|");
    // "T&rack..." has no handler anywhere: the one placeholder of the bar.
    EXPECT_NE(DumpBar(Bar(20752)).find("  &File Settings... [22418]\n  NotImpl\n&Window"), std::string::npos);
}

// Action 32869 exists once for all bars, so loading a bar rewrites its text everywhere it is
// shown.
TEST_F(MenuTablesTest, TheSharedActionShowsTheTextOfTheBarLoadedLast) {
    Bar(129);
    Bar(20753);
    // Read from the action itself, the text holds a real tab, not the two characters that Text
    // writes into a dump.
    EXPECT_EQ(NVQtActionManager::Get()->GetAction(32869)->text(), "&Play\tSpace");
    // Loading the first bar a second time brings its wording back, so the text is set at every
    // load and not just when the action is first made.
    Bar(129);
    EXPECT_EQ(NVQtActionManager::Get()->GetAction(32869)->text(), "Play-Pause\tSpace");
    // A bar is a new list of new menus at every call.
    const std::vector<CMenu*> first = Bar(129);
    const std::vector<CMenu*> second = Bar(129);
    ASSERT_EQ(first.size(), 5u);
    ASSERT_EQ(second.size(), 5u);
    // Different menu objects with equal contents: index 2 is the View menu in both lists.
    EXPECT_NE(first[0], second[0]);
    EXPECT_EQ(first[2]->title(), second[2]->title());
    // Without any handler the commands are there, greyed out by the refresh.
    NVQtActionManager::Get()->UpdateCommandUI();
    // Nothing in this test handles the command, so the refresh has to disable it.
    EXPECT_FALSE(NVQtActionManager::Get()->GetAction(32869)->isEnabled());
}

// Covers the three ways in, a whole bar, a single node and a pop-up: each reports an unknown id by
// its result.
TEST_F(MenuTablesTest, UnknownIdsGiveNothing) {
    EXPECT_TRUE(Bar(131).empty());
    EXPECT_TRUE(Bar(0).empty());
    // Starts as true so that the false below can only come from the call.
    bool found = true;
    const CMenu::MenuNode node = CreateMenuNode(131, found);
    EXPECT_FALSE(found);
    // The node returned for an unknown id still looks like a command without children, so a caller
    // has to look at found and not at the node.
    EXPECT_EQ(node.kind, CMenu::MenuNode::Command);
    EXPECT_TRUE(node.children.empty());
    CMenu menu;
    EXPECT_FALSE(menu.LoadMenu(131u));
    // 63578 directly follows the ids of two pop-ups that do load, 63576 and 63577; being next to
    // known ids is not enough.
    EXPECT_FALSE(menu.LoadMenu(63578u));
    // Both failed loads leave the menu without entries.
    EXPECT_TRUE(menu.actions().isEmpty());
}

// LoadMenu fills a menu that the caller already has. These menus are locals and are destroyed with
// the test, so they are not added to made.
TEST_F(MenuTablesTest, PopUpMenus) {
    CMenu zoom;
    ASSERT_TRUE(zoom.LoadMenu(63577u));
    EXPECT_EQ(zoom.title(), "&Zoom");
    // Fourteen percentages from 8% to 1600% and the two fit entries, as many as in the score bar's
    // Zoom sub-menu.
    ASSERT_EQ(zoom.actions().size(), 16);
    EXPECT_EQ(zoom.actions().front()->text(), "8%");
    EXPECT_EQ(zoom.actions().back()->text(), "Fit page height");

    CMenu properties;
    ASSERT_TRUE(properties.LoadMenu(22502u));
    std::string text;
    Dump(properties, 0, text);
    // This is the command the score bar lists as "&Go To...", here with the pop-up's own wording
    // without a mnemonic.
    EXPECT_EQ(text, "Go To... [32876]\n");

    CMenu locator;
    ASSERT_TRUE(locator.LoadMenu(64758u));
    // Without this the locator's lines would be appended to the dump of the menu before.
    text.clear();
    Dump(locator, 0, text);
    // A sub-menu keeps its title and its place even when all its entries are placeholders: seven
    // in total, two of them inside "Local Database".
    EXPECT_EQ(text, "NotImpl\nNotImpl\nNotImpl\n-\nNotImpl\n-\nLocal Database >\n  NotImpl\n  NotImpl\nNotImpl\n");

    CMenu palettes;
    ASSERT_TRUE(palettes.LoadMenu(63576u));
    EXPECT_EQ(palettes.actions().size(), 12);

    CMenu voices;
    // The pop-up's id 64754 is also the id of its first command, Voice 1: menus and commands are
    // looked up separately, so the same number can stand for both.
    ASSERT_TRUE(voices.LoadMenu(64754u));
    text.clear();
    Dump(voices, 0, text);
    EXPECT_EQ(text, "Voice 1 [64754]\nVoice 2 [64755]\nVoice 3 [64756]\nVoice 4 [64757]\n");

    CMenu scan;
    ASSERT_TRUE(scan.LoadMenu(380u));
    EXPECT_EQ(scan.title(), "Scan View Window");
    // As above, separators would be included in this count.
    EXPECT_EQ(scan.actions().size(), 8);
}

} // namespace
} // namespace nv
