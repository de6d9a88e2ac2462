/*
 * Holds the menus as trees of plain nodes and turns them into CMenu objects on request. A builder
 * fills two tables, one of bars and one of pop-ups, and notes along the way which command ids need
 * a shared action. CreateMenuCollection installs the CMenu hooks, looks up the bar, creates the
 * actions and only then loads one menu per top-level node. A node that carries a pop-up id in
 * place of children is looked up by that id, through the hook and CreateMenuNode. Texts are fixed
 * when a table is built, so a later language change does not reach them.
 */
#include "Source/UI/MenuTables.h"

#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/UI/Themes/Theme.h"

#include <QObject>

#include <map>
#include <memory>
#include <set>
#include <utility>

namespace nv {

namespace {

using Node = CMenu::MenuNode;

// Collects, while a table is built, the command ids that some class of the program handles, so that each has
// its shared action before a menu shows it.
struct CTableBuilder {
    // Filled by Cmd and CmdText only. A command may sit in several menus, as 32899 does in all
    // seven bars, and the set keeps its id once.
    std::set<unsigned> handled;

    // When tr finds no translation it gives back the source text, so an untranslated entry still
    // shows its English label.
    static CString Tr(const char* text) { return CString(QObject::tr(text)); }

    // Does not record the id, so a command node built here directly gets no shared action from
    // EnsureActions. Entries that need one go through Cmd or CmdText.
    static Node Make(Node::Kind kind, unsigned id, const CString& text) {
        Node node;
        node.kind = kind;
        node.nID = id;
        node.text = text;
        return node;
    }
    // Builds the same node as Unhandled; the two differ only in whether the id ends up in the
    // handled set.
    Node Cmd(const char* text, unsigned id) {
        handled.insert(id);
        return Unhandled(text, id);
    }
    // A command no class handles: shown as the inert placeholder.
    static Node Unhandled(const char* text, unsigned id) { return Make(Node::Command, id, Tr(text)); }
    // For a text that is already composed and translated, such as the About entry; Tr would look
    // the finished string up a second time.
    Node CmdText(const CString& text, unsigned id) {
        handled.insert(id);
        return Make(Node::Command, id, text);
    }
    static Node Sep() { return Make(Node::Separator, 0, CString()); }
    // Id 0 marks a submenu whose children are in the node itself. CreateMenuCollection relies on
    // this to choose between loading the node and loading by id.
    static Node Sub(const char* text, std::vector<Node> children) {
        Node node = Make(Node::SubMenu, 0, Tr(text));
        node.children = std::move(children);
        return node;
    }
    // Holds no children, only the id of a pop-up, which must be a key of CPopupTable::popups. The
    // score frames' Zoom entry, for example, names pop-up 63577.
    static Node SubRef(const char* text, unsigned popupId) { return Make(Node::SubMenu, popupId, Tr(text)); }
};

// The handled set covers all bars together, so creating the menus of one bar also creates the
// actions for the commands of the others.
struct CMenuBarTable {
    std::map<unsigned, std::vector<Node>> bars;
    std::set<unsigned> handled;
};

// Each pop-up is one root node whose children are its entries. The map key is the id it is looked
// up by; the root itself keeps id 0, as Sub leaves it.
struct CPopupTable {
    std::map<unsigned, Node> popups;
    std::set<unsigned> handled;
};

// Only the first piece goes through tr. The static keeps the translation found on the first call,
// and the Help menus copy it from here.
const CString& AboutText() {
    static const CString kText = CString(QObject::tr("&About ")) + CString("Notavia Reader") + CString(" ...");
    return kText;
}

// The texts are indexed by id minus 40270, so their order must follow the ids, and lastId may not
// exceed 40285, the id of the last text. With 40281 the loop makes twelve entries and ends at
// index 11, "400%"; with 40285 it goes on through "Fit page height".
std::vector<Node> ZoomEntries(CTableBuilder& b, unsigned lastId) {
    static const char* const kTexts[] = {"8%",
                                         "10%",
                                         "12%",
                                         "14%",
                                         "16%",
                                         "20%",
                                         "25%",
                                         "33%",
                                         "50%",
                                         "100%",
                                         "200%",
                                         "400%",
                                         "800%",
                                         "1600%",
                                         "Fit page width",
                                         "Fit page height"};
    std::vector<Node> entries;
    for (unsigned id = 40270; id <= lastId; ++id)
        entries.push_back(b.Cmd(kTexts[id - 40270], id));
    return entries;
}

// Listed in display order, which is not the order of the ids: Quarter (22406) comes before Eighth
// (22404). A loop over the id range would reorder the menu.
std::vector<Node> SnapEntries(CTableBuilder& b) {
    return {b.Cmd("Nothing", 22401),   b.Cmd("Whole", 22402),
            b.Cmd("Half", 22403),      b.Cmd("Quarter", 22406),
            b.Cmd("Eighth", 22404),    b.Cmd("Eighth Triplet", 22405),
            b.Cmd("Sixteenth", 22407), b.Cmd("Sixteenth Triplet", 22408),
            b.Cmd("32nd", 22409),      b.Cmd("32nd Triplet", 22410)};
}

// Shared by the View menus of bars 129, 271, 20483 and 20753. It brings no separator of its own,
// so the caller puts one in front.
std::vector<Node> ViewSwitches(CTableBuilder& b) {
    return {b.Cmd("&Overview", 33133), b.Cmd("&Karaoke View", 33134), b.Cmd("&Piano Roll", 33131),
            b.Cmd("&Event List", 33132)};
}

// Takes the first list by value, so the caller's own list stays as it was; the second is only
// copied from. Either may be empty.
std::vector<Node> Concat(std::vector<Node> first, const std::vector<Node>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Menus used by several bars are built first and copied into each bar that lists them, so changing
// one afterwards would not alter a bar already filled. The order of the nodes in a bar is the
// order of its menus.
std::unique_ptr<CMenuBarTable> BuildMenuBars() {
    CTableBuilder b;
    using B = CTableBuilder;

    // The File menu of five bars. Bars 128 and 130 have their own: the first has no Close entry,
    // the second adds entries for new files, scanning, recognition and printing.
    const Node docFile =
        B::Sub("&File", {b.Cmd("&Open...", 57601), b.Cmd("&Close", 57602), b.Cmd("Task Window...", 32899), B::Sep(),
                         b.Cmd("Recent ENF Files", 57616), B::Sep(), b.Cmd("Quit Notavia 64", 57665)});
    const Node languageEdit = B::Sub("&Edit", {b.Cmd("&Change language", 64779)});
    const Node shortPlayback = B::Sub("Playback", {b.Cmd("Playback &Setup...", 22433), b.Cmd("MIDI Panic", 22444),
                                                   B::Sep(), b.Cmd("Jukebox...", 22445)});
    const Node window =
        B::Sub("&Window",
               {b.Cmd("Task Window...", 32899), B::Sep(), b.Cmd("&Cascade", 57650),
                B::Sub("&Tile", {b.Cmd("&Horizontally", 57651), b.Cmd("&Vertically", 57652), b.Cmd("&Smart", 57649)}),
                b.Cmd("Tabbed View", 64309)});
    // Records its ids in the builder by reference, so it can only be called while BuildMenuBars
    // runs. The flag puts a separator above the factory settings entry: bar 20483 has it, bar 130
    // does not.
    auto help = [&](bool extraSeparator) {
        std::vector<Node> entries = {b.Cmd("Notavia music-scanning software...", 356),
                                     b.Cmd("Quick-keys Map PDF", 64773), b.Cmd("Notavia 64 User Guide", 335),
                                     b.Cmd("Check for &Updates...", 336)};
        if (extraSeparator)
            entries.push_back(B::Sep());
        entries.push_back(b.Cmd("Revert to Factory Settings...", 64526));
        entries.push_back(b.CmdText(AboutText(), 57664));
        return B::Sub("&Help", std::move(entries));
    };
    // The title is a parameter because bar 20753 gives it a mnemonic and bar 271 does not. In Qt
    // menu text, the part after a tab is shown in the shortcut column; it does not bind the key.
    auto midiPlayback = [&](const char* title) {
        return B::Sub(title, {b.Cmd("Set Play &Range...", 32881), B::Sep(), b.Cmd("&Play\tSpace", 32869),
                              b.Cmd("&Stop", 32870), b.Cmd("&Rewind\t,", 32871), B::Sep(),
                              b.Cmd("&Playback console...", 32872), b.Cmd("Floating &Mini-Console...", 32935),
                              b.Cmd("Playback &Setup...", 22433), b.Cmd("MIDI Panic", 22444), B::Sep(),
                              b.Cmd("Jukebox...", 22445)});
    };

    auto table = std::make_unique<CMenuBarTable>();

    // 128: the main window with no document window.
    table->bars[128] = {B::Sub("&File", {b.Cmd("&Open...", 57601), b.Cmd("Task Window...", 32899), B::Sep(),
                                         b.Cmd("Recent ENF Files", 57616), B::Sep(), b.Cmd("Quit Notavia 64", 57665)}),
                        languageEdit, shortPlayback};

    // 129: score frames.
    const Node scoreView = B::Sub(
        "&View",
        Concat({b.Cmd("Task Window...", 32899),
                B::Sub("Show",
                       {b.Cmd("Active Staff", 32918), b.Cmd("Error Measures", 32960),
                        B::Sub("Part Names",
                               {b.Cmd("1st System Abbreviations", 63585), b.Cmd("Part Names and Abbreviations", 63580),
                                b.Cmd("Part Names Only", 63581), b.Cmd("Part Abbreviations Only", 63582),
                                b.Cmd("Part Numbers", 63583), b.Cmd("Do Not Show", 63584)}),
                        b.Cmd("Measure Numbers", 63591), b.Cmd("Margins", 64310),
                        B::Sub("Chord Symbols",
                               {b.Cmd("Show chord name and frets", 63592), b.Cmd("Show chord name only", 63593),
                                b.Cmd("None", 63595), B::Sep(), b.Cmd("Align to selected", 63594)}),
                        b.Cmd("&Hidden Symbols", 33159),
                        B::Sub("Lyric", {b.Cmd("Show", 63543), b.Cmd("Don't show or print", 63544)})}),
                b.Cmd("&Associate Image Files...", 32814), B::Sep(), b.Cmd("&Next Page", 32808),
                b.Cmd("&Previous Page", 32807), b.Cmd("&Go To...", 32876), B::Sep(), B::SubRef("&Zoom", 63577),
                B::Sep()},
               ViewSwitches(b)));
    // The label belongs to the node, not to the command: 32869 reads "Play-Pause" here and "&Play"
    // in the MIDI menus, yet both name the same command.
    const Node scorePlayback =
        B::Sub("&Playback",
               {b.Cmd("Set Play &Range...", 32881), B::Sep(), b.Cmd("Play-Pause\tSpace", 32869), b.Cmd("Stop", 32870),
                b.Cmd("Rewind\t,", 32871), B::Sep(), b.Cmd("Playback Console...", 32872),
                b.Cmd("Floating &Mini-Console...", 32935), B::Sep(), b.Cmd("Playback &Setup...", 22433),
                b.Cmd("Percussion Map...", 22446), b.Cmd("MIDI Panic", 22444), B::Sep(), b.Cmd("Jukebox...", 22445)});
    table->bars[129] = {docFile, languageEdit, scoreView, scorePlayback, window};

    // 130: page-image editing.
    const Node imageFile = B::Sub(
        "&File", {B::Sub("&New", {b.Cmd("New E&NF...", 57600), b.Cmd("New &MIDI", 32923)}), b.Cmd("&Open...", 57601),
                  b.Cmd("&Close", 57602), b.Cmd("Task Window...", 32899), B::Sep(),
                  B::Sub("&Scan Music",
                         {b.Cmd("&Acquire...", 32867), b.Cmd("&Select Scanner...", 32868),
                          B::Sub("Choose &Interface", {b.Cmd("&Notavia's", 32949), b.Cmd("&Your Scanner's", 32950)})}),
                  b.Cmd("&Recognize...", 32863), B::Sep(), B::Unhandled("&Print...", 57607), B::Sep(),
                  b.Cmd("Recent ENF Files", 57616), B::Sep(), b.Cmd("Quit Notavia 64", 57665)});
    // The entries from Undo to Select All are recorded as handled. From Crop to the end every
    // command is Unhandled, so those ids get no shared action through this table.
    const Node imageEdit = B::Sub(
        "&Edit",
        {b.Cmd("&Undo", 57643),
         b.Cmd("&Redo", 57644),
         B::Sep(),
         b.Cmd("Cu&t", 57635),
         b.Cmd("&Copy", 57634),
         b.Cmd("&Paste", 57637),
         b.Cmd("&Delete", 57632),
         b.Cmd("Select &All", 57642),
         B::Sep(),
         B::Unhandled("&Crop", 32805),
         B::Unhandled("&Invert", 32771),
         B::Sub("&Rotate", {B::Unhandled("&Left", 142), B::Unhandled("&Right", 143), B::Unhandled("&Any...", 141)}),
         B::Unhandled("Delete Pa&ge", 365),
         B::Sep(),
         B::Unhandled("&Selection", 371),
         B::Unhandled("&Line", 372),
         B::Unhandled("&Brush", 373),
         B::Unhandled("&Deskew", 374),
         B::Sep(),
         B::Sub("Selection &Mode", {B::Unhandled("&Opaque", 32801), B::Unhandled("&Transparent", 32797)}),
         B::Sub("&Pen Color", {B::Unhandled("&Black", 32798), B::Unhandled("&White", 32802)}),
         B::Sep(),
         B::Unhandled("Convert To B/W", 34107)});
    // The zoom list is built in place and stops at "400%", whereas the score frames refer to the
    // full pop-up, which adds two larger scales and the two page fits.
    const Node imageView =
        B::Sub("&View", {b.Cmd("Image &Information...", 32815), B::Sep(), b.Cmd("&Next Page", 32808),
                         b.Cmd("&Previous Page", 32807), B::Sep(), B::Sub("&Zoom", ZoomEntries(b, 40281))});
    table->bars[130] = {imageFile, imageEdit, imageView, window, shortPlayback, help(false)};

    // 271: karaoke frames.
    const Node karaokeView = B::Sub(
        "&View", Concat({b.Cmd("Task Window...", 32899), b.Cmd("Sync&hronize", 22400), B::Sep()}, ViewSwitches(b)));
    const Node karaokeOptions = B::Sub(
        "&Options",
        {B::Sub("&Colors",
                {b.Cmd("&Background...", 57406), b.Cmd("&Current lyric...", 57407), b.Cmd("&Lyric text...", 57408)}),
         B::Sub("&Text size", {b.Cmd("Lar&gest", 57394), b.Cmd("&Larger", 57395), b.Cmd("&Medium", 57396),
                               b.Cmd("&Smaller", 57397), b.Cmd("Sm&allest", 57398)}),
         B::Sub("&Ball frequency", {b.Cmd("Quarter", 57399), b.Cmd("Eighth", 57400), b.Cmd("Sixteenth", 57401)}),
         B::Sub("&Scrolling", {b.Cmd("&Lyrics...", 57403), b.Cmd("&Ball", 57404)}), b.Cmd("Show &dashes", 57402)});
    table->bars[271] = {docFile, karaokeView, karaokeOptions, midiPlayback("Playback"), window};

    // 20483: a MIDI bar with an event Edit menu and a Help menu.
    const Node midiEdit =
        B::Sub("&Edit", {b.Cmd("&Change language", 64779), B::Sep(), b.Cmd("S&elect...", 22458),
                         b.Cmd("Select A&ll", 57642), B::Sep(), b.Cmd("&Velocity/Duration...", 22465),
                         B::Sub("Durations", {b.Cmd("Tick Number", 22416), b.Cmd("Measure:Beat:Tick", 22417)}),
                         B::Sub("Velocities", {b.Cmd("Value 0-127", 22414), b.Cmd("Percent", 22415)}), B::Sep(),
                         b.Cmd("Pro&gram Change...", 22464), B::Sep(), b.Cmd("Convert MIDI to &ENF...", 32890)});
    // Ends without a separator because bar 20752 shows this list alone; bar 20483 adds one before
    // it appends the view switches.
    auto midiViewHead = [&] {
        // The vector type is spelled out because a lambda cannot deduce its return type from a
        // bare braced list.
        return std::vector<Node>{b.Cmd("Task Window...", 32899), b.Cmd("Sync&hronize", 22400),
                                 b.Cmd("Show Actual Playback", 33216), B::Sep(), b.Cmd("ENF View", 33224)};
    };
    const Node midiView20483 = B::Sub("&View", Concat(Concat(midiViewHead(), {B::Sep()}), ViewSwitches(b)));
    const Node options20483 = B::Sub("&Options", {B::Sub("&Snap to", SnapEntries(b)), b.Cmd("&File Settings...", 22418),
                                                  B::Unhandled("T&rack...", 22419), b.Cmd("S&huttle on", 32924)});
    // Written out rather than taken from midiPlayback because it has a Solo entry in a group of
    // its own. That entry is Unhandled, so 22455 is not recorded.
    const Node playback20483 =
        B::Sub("Playback",
               {b.Cmd("Set Play &Range...", 32881), B::Sep(), b.Cmd("&Play\tSpace", 32869), b.Cmd("&Stop", 32870),
                b.Cmd("Rewind\t,", 32871), B::Sep(), B::Unhandled("&Solo", 22455), B::Sep(),
                b.Cmd("Play&back console...", 32872), b.Cmd("Floating &Mini-Console...", 32935),
                b.Cmd("Playback &Setup...", 22433), b.Cmd("MIDI Panic", 22444), B::Sep(), b.Cmd("Jukebox...", 22445)});
    table->bars[20483] = {docFile, midiEdit, midiView20483, options20483, playback20483, window, help(true)};

    // 20752: a MIDI bar without a Playback menu.
    const Node options20752 = B::Sub("&Options", {B::Sub("Snap to", SnapEntries(b)), b.Cmd("&File Settings...", 22418),
                                                  B::Unhandled("T&rack...", 22419)});
    table->bars[20752] = {docFile, languageEdit, B::Sub("&View", midiViewHead()), options20752, window};

    // 20753: the piano roll, the MIDI overview and the event list.
    const Node midiView20753 = B::Sub(
        "&View", Concat({b.Cmd("Task Window...", 32899), b.Cmd("Show &Track 0", 32940), b.Cmd("Sync&hronize", 22400),
                         b.Cmd("Show Actual Playback", 33216), B::Sep(), b.Cmd("ENF View", 33224), B::Sep()},
                        ViewSwitches(b)));
    const Node options20753 = B::Sub("&Options", {B::Sub("&Snap to", SnapEntries(b)), b.Cmd("&File Settings...", 22418),
                                                  b.Cmd("S&huttle on", 32924)});
    // The MIDI frames' Edit menu holds the conversion to notation that opening a MIDI file points the user to.
    const Node midiEdit20753 =
        B::Sub("&Edit", {b.Cmd("&Change language", 64779), B::Sep(), b.Cmd("Convert MIDI to &ENF...", 32890)});
    table->bars[20753] = {docFile, midiEdit20753, midiView20753, options20753, midiPlayback("&Playback"), window};

    // Has to come after the last Cmd call: the move takes the builder's set away, and an id
    // recorded later would not reach the table.
    table->handled = std::move(b.handled);
    return table;
}

std::unique_ptr<CPopupTable> BuildPopups() {
    CTableBuilder b;
    using B = CTableBuilder;
    auto table = std::make_unique<CPopupTable>();
    table->popups[380] = B::Sub("Scan View Window", {b.Cmd("&Show", 288), B::Sep(), b.Cmd("&Image View", 64776),
                                                     b.Cmd("&Enf View", 64777), B::Sep(), b.Cmd("Zoom &Normal", 285),
                                                     b.Cmd("Zoom &50%", 286), b.Cmd("Zoom &25%", 287)});
    static const char* const kWidths[] = {"1", "2", "3", "4", "5", "7", "10", "15", "20", "30", "50"};
    std::vector<Node> widths;
    // The ids follow the index from 950: "7" at index 5 gets 955, and "50" at index 10 gets 960.
    // The loop count repeats the length of the array, so a new width means changing both.
    for (unsigned i = 0; i < 11; ++i)
        widths.push_back(B::Unhandled(kWidths[i], 950 + i));
    table->popups[847] = B::Sub("&Line Width", std::move(widths));
    table->popups[22502] = B::Sub("001", {b.Cmd("Go To...", 32876)});
    // In Qt menu text a double ampersand shows as one literal ampersand, while a single one marks
    // the mnemonic letter.
    table->popups[63576] = B::Sub(
        "&Palettes", {B::Unhandled("&Notes\tF2", 16384), B::Unhandled("&Articulations\tF3", 16387),
                      B::Unhandled("&Clefs and signatures\tF4", 16386), B::Unhandled("&Barlines && Repeats\tF5", 16385),
                      B::Unhandled("&Tempo\tF6", 16389), B::Unhandled("Text and Too&ls\tF7", 16390),
                      B::Unhandled("&Dynamics\tF8", 16388), B::Sep(), B::Unhandled("Sh&ow All", 32897),
                      B::Unhandled("&Hide All", 32898), B::Unhandled("R&eset", 32877), B::Unhandled("Rec&ycle", 99)});
    table->popups[63577] = B::Sub("&Zoom", ZoomEntries(b, 40285));
    std::vector<Node> states = {B::Unhandled("Default", 64313)};
    static const char* const kStates[] = {"State 1", "State 2", "State 3", "State 4", "State 5",
                                          "State 6", "State 7", "State 8", "State 9", "State 10"};
    // "State 1" gets 64314 and "State 10" gets 64323. The ids just below, 64311 to 64313, are
    // those of the save, manage and default entries, so the menu does not follow the id order.
    for (unsigned i = 0; i < 10; ++i)
        states.push_back(B::Unhandled(kStates[i], 64314 + i));
    states.push_back(B::Sep());
    states.push_back(B::Unhandled("&Save current state...", 64311));
    states.push_back(B::Unhandled("&Manage states...", 64312));
    table->popups[64332] = B::Sub("Reset Palettes", std::move(states));
    // Here 64754 is both the key of the pop-up and the command id of "Voice 1". The two do not
    // clash, since keys are searched in the pop-up map and command ids go to the handled set.
    table->popups[64754] = B::Sub("&Set Voice", {b.Cmd("Voice 1", 64754), b.Cmd("Voice 2", 64755),
                                                 b.Cmd("Voice 3", 64756), b.Cmd("Voice 4", 64757)});
    table->popups[64758] = B::Sub(
        "&Symbol Locator",
        {B::Unhandled("Add New Images...", 64268), B::Unhandled("Open...", 64269), B::Unhandled("Remove...", 64270),
         B::Sep(), B::Unhandled("Sync Now", 64271), B::Sep(),
         B::Sub("Local Database", {B::Unhandled("Clean Up...\tCtrl+N", 64272), B::Unhandled("Delete...", 64273)}),
         B::Unhandled("Help", 64275)});
    table->handled = std::move(b.handled);
    return table;
}

// Function-local statics: built on the first call, under the language's translation of that moment.
const CMenuBarTable& MenuBars() {
    // C++ runs this initializer once, even if first calls coincide. The table then lives until the
    // program's statics are destroyed, so the references handed out stay valid.
    static const std::unique_ptr<CMenuBarTable> s_table = BuildMenuBars();
    return *s_table;
}

const CPopupTable& Popups() {
    static const std::unique_ptr<CPopupTable> s_table = BuildPopups();
    return *s_table;
}

// Gives every handled command of the table its shared action, so that the entry shows the command (greyed out
// while no handler's target exists) rather than a placeholder.
void EnsureActions(const std::set<unsigned>& ids) {
    NVQtActionManager* pManager = NVQtActionManager::Get();
    for (unsigned id : ids)
        pManager->GetOrCreateAction(id);
}

} // namespace

void InstallMenuTables() {
    // A default node does not by itself tell that the id was unknown, so the found flag decides,
    // and the hook answers null in that case. The lambda captures nothing and can outlive this
    // call.
    CMenu::SetMenuNodeFactory([](unsigned id) -> std::unique_ptr<CMenu::MenuNode> {
        bool found = false;
        CMenu::MenuNode node = CreateMenuNode(id, found);
        return found ? std::make_unique<CMenu::MenuNode>(std::move(node)) : nullptr;
    });
    // Asks for the current theme on each call instead of keeping one, so a theme set later is
    // picked up. Without a theme the style sheet is empty.
    CMenu::SetContextMenuStyleSheetProvider([] {
        const CTheme* pTheme = CTheme::Get();
        return pTheme ? pTheme->GetContextMenuStyleSheet() : QString();
    });
}

std::vector<CMenu*> CreateMenuCollection(unsigned int id) {
    // Comes first because a node made by SubRef can be loaded by its id only once the hook is in
    // place. Repeated calls just set the same hooks again.
    InstallMenuTables();
    // The About text first, then the bars, then the pop-ups they name.
    AboutText();
    const CMenuBarTable& table = MenuBars();
    std::vector<CMenu*> menus;
    const auto found = table.bars.find(id);
    // An unknown id ends here before any action is created, although the bar table has been built
    // by then.
    if (found == table.bars.end())
        return menus;
    EnsureActions(table.handled);
    for (const Node& node : found->second) {
        // Created without a parent, so no Qt parent deletes the menu.
        auto* pMenu = new CMenu(static_cast<QWidget*>(nullptr));
        // A nonzero id refers to the pop-up table; zero means the node carries its own children.
        if (node.nID != 0)
            pMenu->LoadMenu(node.nID);
        else
            pMenu->LoadMenu(node);
        menus.push_back(pMenu);
    }
    return menus;
}

CMenu::MenuNode CreateMenuNode(unsigned int id, bool& found) {
    // Searches the pop-ups only: a bar id such as 128 is reported as not found.
    const CPopupTable& table = Popups();
    const auto entry = table.popups.find(id);
    found = entry != table.popups.end();
    if (!found)
        return CMenu::MenuNode();
    EnsureActions(table.handled);
    // Returned as a copy, so the caller may change it or move from it, as the hook does, without
    // touching the shared table.
    return entry->second;
}

} // namespace nv
