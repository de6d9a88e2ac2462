// The score view's command table as the command manager runs it: every registration's id and texts, the state
// its update handler shows in given conditions and what its handler does, reached through the shared actions
// while the score pane is the active view.
#include "Source/Mac/MacMFC/AfxState.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Score.h"
#include "Source/UI/Notavia4View.h"
#include "Source/UI/ScrollZoomView.h"
#include "Source/UI/ZoomWnd.h"
#include "tests/Source/UI/ScoreViewHarness.h"
#include "tests/support/CounterStepDouble.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace score_view_command_table_test {

using namespace nv;

// One registration of the view: its id, the string-table text its prompt and tool tip come from (null where the
// table holds none), and whether its handler is in the program yet (the rest come with the dialogs and lanes
// that carry them out).
struct Registration {
    unsigned id;
    // A row's text holds the prompt and the tool tip with a line break between them. A text
    // without a break, such as that of 32960, serves as both.
    const char* text;
    // False keeps the row's id in the known set and in the duplicate check, but skips the checks
    // of its binding and texts.
    bool built;
};

// The view's commands of printing: the PDF of the score's pages and the audio export.
const unsigned kPrintRegistrations[] = {CNotavia4View::kPrintCommand, CNotavia4View::kExportAudioCommand};

// The single-id registrations; the part-name display ids 63580 to 63585 and the palette commands 16400 to 16579
// are the two ranges, one registration each.
const Registration kRegistrations[] = {
    // Palette tools and click modes.
    {32834, "Insert notation object\nInsert (C)", true},
    {32845, nullptr, true},
    {32836, "Delete notation object by group type\nDelete (X)", true},
    {32855, "Select symbols or area\nSelect (O)", true},
    {375, "Zoom In/Out\nZoom In/Out", true},
    {32957, "Edit the shape or position of notation object\nNudge mode", true},
    {33186, "Change properties for notation objects\nProperties (Esc)", true},
    {33207, "Hand tool\n Hand tool", true},
    {2, nullptr, true},
    {33159, "Hidden Symbols Mode\nHide/Show Symbol", true},
    {63506, "Auto-Beaming\nAuto-Beaming", true},
    {63505, "Auto-Spacing\nAuto-Spacing", true},
    {22464, "Change instrument by inserting 'Program Change' event at current place\nProgram Change", true},
    // Quick tool keys.
    {32848, nullptr, true},
    {32849, nullptr, true},
    {32850, nullptr, true},
    {32879, nullptr, true},
    {32878, nullptr, true},
    // Display settings.
    {32918, "Show active staff line\nShow active staff", true},
    {64310, nullptr, true},
    {32960, "Show/hide rythm errors", true},
    {32770, nullptr, true},
    {63591, nullptr, true},
    {63592, nullptr, true},
    {63593, nullptr, true},
    {63595, nullptr, true},
    {63594, nullptr, true},
    {63543, nullptr, true},
    {63544, nullptr, true},
    // Voices.
    {115, "Black Voices\nBlack Voices", true},
    {116, "Color by Voice\nColor by Voice", true},
    {117, "Color by Part\nColor by Part", true},
    {33189, "Switches between voice mode\nVoice Visibility", true},
    {32839, "Change voice line number of touched stem\nVoice Color", true},
    {32892, "Set default voices\nDefault voices", true},
    {32933, nullptr, true},
    {64754, nullptr, true},
    {64755, nullptr, true},
    {64756, nullptr, true},
    {64757, nullptr, true},
    {64758, nullptr, true},
    // Structure, symbol and layout commands of the editing context.
    {32830, "Add system\nAdd system", true},
    {32827, "Insert part system current\nInsert system", true},
    {32833, "Remove system\nRemove system", true},
    {32921, "Remove current staff\nRemove staff", true},
    {64774, nullptr, true},
    {64775, nullptr, true},
    {32828, "Insert part above current\nInsert part above", true},
    {32829, "Insert part below current\nInsert part below", true},
    {32831, "Remove part\nRemove part", true},
    {33213, nullptr, true},
    {33214, nullptr, true},
    {33215, nullptr, true},
    {32945, "Bracketing Options dialog box\nBracketing", false},
    {57642, "Select the entire document\nSelect All", true},
    {57632, "Erase the selection\nErase", true},
    {32776, "Beam selected notes\nBeam notes", true},
    {32837, "Changes natural stem direction\nStem direction", true},
    {32936, "Split selected stems\nVertical split", true},
    {32901, "Join selected stems\nVertical alignment", true},
    {63502, nullptr, true},
    {63547, nullptr, true},
    {32900, "Delete selected articulations\nDelete articulations", true},
    {63546, "Apply auto beaming in selected measures\nApply auto beaming", true},
    {63545, "Apply auto spacing in selected measures\nApply auto spacing", true},
    {32888, "Set score title and composer\nTitle & composer", false},
    {32853, "Unify Key and Time Signatures\nUnify Signatures", false},
    {906, nullptr, false},
    {33174, "Select automatic drum track for ENF.\nDrum Pattern", true},
    {22446, nullptr, true},
    {32876, nullptr, true},
    {35027, nullptr, false},
    {33225, nullptr, false},
    // The velocity and tempo lanes.
    {32980, "Graphical Controllers invisible\nInvisible", true},
    {32981, "Graphical Controllers in background\nBackground", true},
    {32982, "Graphical Controllers in Filled View\nFilled View", true},
    {32983, "Graphical Controllers in Line View\nLine View", true},
    {32988, "Velocity in Graphical Controllers\nVelocity", true},
    {32989, "Tempo in Graphical Controllers\nTempo", true},
    {32991, "Reset velocity Graphical Controllers\nReset velocity", true},
    {32992, "Reset tempo Graphical Controllers\nReset tempo", true},
    {33140, "Normalize velocity Graphical Controllers by 20%\nNormalize velocity by 20%", true},
    {33141, "Normalize velocity Graphical Controllers by 40%\nNormalize velocity by 40%", true},
    {33142, "Normalize velocity Graphical Controllers by 60%\nNormalize velocity by 60%", true},
    {33143, "Normalize velocity Graphical Controllers by 80%\nNormalize velocity by 80%", true},
    {33144, "Normalize tempo Graphical Controllers by 20%\nNormalize tempo by 20%", true},
    {33145, "Normalize tempo Graphical Controllers by 40%\nNormalize tempo by 40%", true},
    {33146, "Normalize tempo Graphical Controllers by 60%\nNormalize tempo by 60%", true},
    {33147, "Normalize tempo Graphical Controllers by 80%\nNormalize tempo by 80%", true},
    // Page navigation, arrangements, zoom window, pop-up menu and dialog commands.
    {32808, "Activate next page\nNext page", true},
    {32807, "Activate previous page\nPrevious page", true},
    {902, nullptr, true},
    {904, nullptr, true},
    {905, nullptr, true},
    {903, nullptr, true},
    {285, "Set Zoom Normal\nZoom Normal", true},
    {286, "Set Zoom 50%\nZoom 50%", true},
    {287, "Set Zoom 25%\nZoom 25%", true},
    {288, "Show/Hide Scan View Window\nScan View Window", true},
    {64776, nullptr, true},
    {64777, nullptr, true},
    {32821, nullptr, true},
    {32851, "Transpose\nTranspose", true},
    {35025, nullptr, false},
    {32939, "Part Linking\nPart Linking", false},
    {33212, nullptr, false},
    {149, nullptr, false},
    {32814, "Associate Image Files\nAssociate Image Files", true},
    {35024, nullptr, false},
    {32947, "Format Score\nFormat Score", false},
    {32815, "Show active image information\nImage Info", true},
    // Clipboard and undo.
    {57634, "Copy the selection and put it on the Clipboard\nCopy", true},
    {57635, "Cut the selection and put it on the Clipboard\nCut", true},
    {57637, "Insert Clipboard contents\nPaste", true},
    {57639, "Replace with Clipboard contents\nPaste", true},
    {57643, "Undo the last action\nUndo", true},
    {34110, "More undo actions\nUndo List", true},
    {57644, "Redo the previously undone action\nRedo", true},
    {34111, "More redo actions\nRedo List", true},
};
// The two added here are the ranges checked by loops of their own, so the array itself must hold
// 119 rows. Adding or dropping a row stops the build until this total is changed with it.
static_assert(std::size(kRegistrations) + 2 == 121, "119 single ids and two ranges");

// Both ends belong to the range, so the loops over it run with <= and cover six ids.
constexpr unsigned kFirstPartNames = 63580;
constexpr unsigned kLastPartNames = 63585;

// The application's settings that the view's commands read and write, for the fixture's lifetime.
class CAppSettings {
public:
    // getInstance() hands out the global pointer itself by reference, so the former value has to
    // be read here, before the last line of the body puts this object's owner in its place.
    CAppSettings() : m_pOld(CGProperties::getInstance()) {
        m_owner.InitializeProperties(false);
        // The last argument is the value the setting starts with. The cases below rely on it:
        // command 32918 turns 65 from false to true, and 64310 turns 66 from true to false.
        m_owner.CreateItem_bool(65, false, false);
        m_owner.CreateItem_bool(66, false, true);
        m_owner.CreateItem_bool(1061, false, false);
        m_owner.InitializeHiddenProperties(false);
        // The start value has bits set in both halves, so that the voice commands show what they
        // keep and what they clear. Colour by part makes 0x1236 of it: the upper 0xABCD goes, bits
        // 2 to 15 stay as 0x1234, and the lowest two bits change from 1 to 2.
        m_owner.CreateItem_dword(160, false, 0xABCD1235u);
        // The owner is installed last, when its settings exist, so code that reads through the
        // global pointer does not meet a half-filled set.
        CGProperties::getInstance() = &m_owner;
    }
    // The pointer must go back before m_owner is destroyed, which happens right after this body,
    // or the global would point at a dead object.
    ~CAppSettings() { CGProperties::getInstance() = m_pOld; }
    IPropertiesOwner& Owner() { return m_owner; }

private:
    // Held by value, so the settings start afresh with each fixture and a value changed by one
    // test does not reach the next.
    IPropertiesOwner m_owner;
    // Borrowed, only kept to be put back; it is not deleted here.
    IPropertiesOwner* m_pOld;
};

// Shared ground of the tests: private application settings, a score window that is rebuilt for
// each test, and the action manager, which lasts beyond a single test. Tests change conditions
// through the settings or the palettes, run a command with Trigger and read what the user would
// see with StateOf.
class ScoreViewCommandTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The manager is made before the test's frame stands in for the main window, so that its actions do not
        // hang on the frame's widget.
        nvtest::RegisterScoreViewActions();
        nvtest::EnsureApplication();
        manager = NVQtActionManager::Get();
        // Two rows of eight bars are enough for most tests; one that needs several pages calls
        // Open again with more bars.
        Open(2, 8);
    }
    // A window on rows x bars of music in place of the one open.
    void Open(int rows, int bars) {
        // The main window pointer is cleared first, because it points at the frame inside the
        // window that the next line destroys.
        AfxGetModuleState()->m_pMainWnd = nullptr;
        // The old window is destroyed before the new one is built. Assigning the new one directly
        // would construct it while the old one still existed, and the two would overlap.
        window.reset();
        window = std::make_unique<nvtest::ScoreViewWindow>(rows, bars);
        // The document's settings as the application declares them.
        window->doc.AddDocumentSetting(8194, 0);
        // These start values differ from what the first commands of the tests choose: part names
        // start at 5 and 63580 sets 0, while measure numbers start at 3, the value that must come
        // back after being switched off.
        window->doc.AddDocumentSetting(8240, 5);
        window->doc.AddDocumentSetting(8243, 3);
        window->doc.AddDocumentSetting(8321, 0);
        AfxGetModuleState()->m_pMainWnd = &window->frame;
        // The palettes are one shared object whose click mode outlives a window, so each opening
        // puts them back to a known mode.
        CEMFPalettes::GetInstance()->ResetToInitialState();
    }
    // Pointers that others hold to windows are cleared before the window itself goes, and the
    // shared palettes are reset last, when no view of this test is left to use them.
    void TearDown() override {
        AfxGetModuleState()->m_pMainWnd = nullptr;
        // The zoom window test registers a local object here. If one of its assertions ends it
        // early, its own clearing call is skipped, and this one keeps the pointer from reaching
        // the next test.
        CNotavia4View::SetZoomWnd(nullptr);
        window.reset();
        CEMFPalettes::GetInstance()->Reset();
    }

    IPropertiesOwner& Doc() { return window->doc; }
    unsigned Voices() { return app.Owner().GetHiddenPropertyValue_dword(160); }

    // Runs a command by way of its shared action, so the choice among the action's bindings is
    // tested along with the handler. A missing action fails the test but returns only from this
    // function; the caller carries on with its next check.
    void Trigger(unsigned id) {
        NVQtAction* action = manager->GetAction(id);
        ASSERT_NE(action, nullptr) << id;
        // The update pass comes before the trigger, so that the action is triggered in the state
        // its update handler gives for the present conditions and not in one left from an earlier
        // command.
        manager->UpdateCommandUI();
        action->trigger();
    }
    struct State {
        bool enabled;
        bool checked;
        // Lets one EXPECT_EQ compare both flags. In those calls State{...} stands in parentheses,
        // because the macro would otherwise split it into two arguments at the comma.
        bool operator==(const State&) const = default;
    };
    // Runs the update handlers before reading, so a caller needs no update pass of its own after
    // changing a setting.
    State StateOf(unsigned id) {
        manager->UpdateCommandUI();
        NVQtAction* action = manager->GetAction(id);
        // An id without an action reads as disabled and unchecked instead of ending the test with
        // a null pointer.
        if (!action)
            return {false, false};
        return {action->isEnabled(), action->isChecked()};
    }

    // Declared before the window, so it is built first and destroyed last: the view and document
    // find the settings in place for as long as they live.
    CAppSettings app;
    // Borrowed from NVQtActionManager::Get() and shared with the other tests, so bindings
    // registered on it stay after the fixture is gone.
    NVQtActionManager* manager = nullptr;
    std::unique_ptr<nvtest::ScoreViewWindow> window;
};

// The bundle of the score view for the id: a view bundle that takes the score pane.
bool BoundToScoreView(NVQtAction* action, CNotavia4View* view) {
    // Callers pass the result of GetAction unchecked, so null has to count as not bound.
    if (!action)
        return false;
    // One action can carry bindings of several classes, for instance a view's and a document's for
    // Undo, so one match among them is enough. The type is tested first, and only then is the
    // matcher asked about the view.
    for (const NVQtAction::CallbackBundle& bundle : action->GetBundles())
        if (bundle.type == NVQtAction::ActiveView && bundle.matcher(view))
            return true;
    return false;
}

// Checks the table in both directions. The first loops prove that what the table and the ranges
// list is bound to the view; the last one walks the manager's actions and proves that the view has
// no binding they leave out.
TEST_F(ScoreViewCommandTableTest, EveryRegistrationIsBoundToTheViewWithItsTexts) {
    CNotavia4View* view = window->Score();
    std::set<unsigned> table;
    for (const Registration& row : kRegistrations) {
        // The id goes in before the test for built, so that unbuilt rows take part in the
        // duplicate check and are already known to the last loop when their handler arrives.
        table.insert(row.id);
        if (!row.built)
            continue;
        NVQtAction* action = manager->GetAction(row.id);
        EXPECT_TRUE(BoundToScoreView(action, view)) << row.id;
        // The missing action was reported by the expectation above; leaving the row here lets the
        // remaining rows still be checked.
        if (!row.text || !action)
            continue;
        CString text;
        EXPECT_TRUE(text.LoadString(row.id)) << row.id;
        EXPECT_EQ(std::string(text), row.text) << row.id;
        // The tool tip is the text after the line break, the prompt the text before it.
        const std::string full(row.text);
        const auto lineBreak = full.find('\n');
        // For 32834 this gives "Insert (C)" from "Insert notation object\nInsert (C)". For 32960,
        // which has no break, the whole "Show/hide rythm errors" is the tip.
        const std::string tip = lineBreak == std::string::npos ? full : full.substr(lineBreak + 1);
        EXPECT_EQ(action->toolTip().toStdString(), tip) << row.id;
    }
    // A set stores an id once, so a repeated row makes it smaller than the array.
    EXPECT_EQ(table.size(), std::size(kRegistrations)) << "an id twice in the table";
    for (unsigned id = kFirstPartNames; id <= kLastPartNames; ++id)
        EXPECT_TRUE(BoundToScoreView(manager->GetAction(id), view)) << id;
    for (unsigned id = CEMFPalettes::kFirstCommand; id <= CEMFPalettes::kLastCommand; ++id)
        EXPECT_TRUE(BoundToScoreView(manager->GetAction(id), view)) << id;

    // Nothing else is bound to the score view, apart from its printing commands and the zoom percentages of its
    // base class.
    for (NVQtAction* action : manager->GetActions()) {
        const unsigned id = action->GetID();
        if (!BoundToScoreView(action, view))
            continue;
        // The printing commands are kept in their own list and not in the table, so they have to
        // be let through separately.
        const bool printing = std::find(std::begin(kPrintRegistrations), std::end(kPrintRegistrations), id) !=
                              std::end(kPrintRegistrations);
        const bool known = table.count(id) || printing || (id >= kFirstPartNames && id <= kLastPartNames) ||
                           (id >= CEMFPalettes::kFirstCommand && id <= CEMFPalettes::kLastCommand) ||
                           (id >= CScrollZoomView::kFirstPercentCommand && id <= CScrollZoomView::kLargestZoomCommand);
        EXPECT_TRUE(known) << "command " << id << " is bound to the score view but not in its table";
    }
}

// A case of the table: the conditions, the command, then the setting or mode it leaves and the state shown.
struct Case {
    // Put into the failure output by Run, as all cases share the same few expectation lines.
    const char* name;
    // Null means that nothing is prepared and the case starts from what the case before it left
    // behind. The parameter is the base fixture because the derived one is declared only after
    // this struct.
    std::function<void(ScoreViewCommandTableTest&)> given;
    unsigned id;
    // Read after the command ran. Settings, view modes and mode bits are all widened to long long,
    // so that one type of row serves them all.
    std::function<long long(ScoreViewCommandTableTest&)> result;
    long long expected;
    // The state of this command after it ran.
    unsigned stateOf;
    // Both flags describe the command in stateOf, which need not be the one that ran: choosing
    // 63585 is also used to show that 63580 is not marked.
    bool enabled;
    bool checked;
};

// Opens parts of the fixture to the functions stored in the cases. They reach it through a
// reference to this class, where the protected members of the base would be out of reach.
class ScoreViewCommandCaseTest : public ScoreViewCommandTableTest {
public:
    using ScoreViewCommandTableTest::Doc;
    using ScoreViewCommandTableTest::Voices;
    IPropertiesOwner& AppOwner() { return app.Owner(); }
    CScore* Score() { return &window->doc.m_score; }
    // Plays one case: prepare, trigger, compare the value, then compare the state after a fresh
    // update pass. The window and settings are not reset, so effects carry over to the next case.
    void Run(const Case& c) {
        SCOPED_TRACE(c.name);
        if (c.given)
            c.given(*this);
        Trigger(c.id);
        EXPECT_EQ(c.result(*this), c.expected);
        EXPECT_EQ(StateOf(c.stateOf), (State{c.enabled, c.checked}));
    }
};

// The cases run in the order written on one window, and many build on the one before. Black voices
// expects 0xFFFC only because colour by voice has just left 0xFFFD, and play as written goes off
// only because the previous case turned it on. Moving or inserting a row can therefore change what
// later rows must expect.
TEST_F(ScoreViewCommandCaseTest, EachCommandLeavesItsSettingAndShowsItsState) {
    using T = ScoreViewCommandCaseTest;
    // Each of these helpers returns a function that keeps the id and reads the value only when the
    // case runs. The cast down to T holds because Run passes its own object.
    const auto docInt = [](unsigned id) {
        return [id](ScoreViewCommandTableTest& t) -> long long {
            return static_cast<T&>(t).Doc().GetPropertyValue_int(id);
        };
    };
    const auto setDoc = [](unsigned id, int value) {
        return [id, value](ScoreViewCommandTableTest& t) { static_cast<T&>(t).Doc().SetPropertyValue_int(id, value); };
    };
    const auto docBool = [](unsigned id) {
        return [id](ScoreViewCommandTableTest& t) -> long long {
            return static_cast<T&>(t).Doc().GetPropertyValue_bool(id);
        };
    };
    const auto appBool = [](unsigned id) {
        return [id](ScoreViewCommandTableTest& t) -> long long {
            return static_cast<T&>(t).AppOwner().GetPropertyValue_bool(id);
        };
    };
    // Setting 160 is unsigned, and long long holds its full range without turning large values
    // negative.
    const auto voices = [](ScoreViewCommandTableTest& t) -> long long { return static_cast<T&>(t).Voices(); };
    // Writes the whole word, so a case can choose the bits it starts from. Command 33189 makes 1
    // of 0x10000, as its lowest two bits were 0, and 0x8 of 0x8 | 2, where they were 2.
    const auto setVoices = [](unsigned value) {
        return [value](ScoreViewCommandTableTest& t) {
            static_cast<T&>(t).AppOwner().SetHiddenPropertyValue_dword(160, value);
        };
    };
    // Only the bits asked for are compared, so other flags in the shared mode word, such as auto
    // beaming left on by an earlier case, do not disturb the result.
    const auto mode = [](unsigned long long bits) {
        return [bits](ScoreViewCommandTableTest&) -> long long {
            return static_cast<long long>(CEMFPalettes::GetInstance()->GetMode() & bits);
        };
    };
    const auto viewMode = [](ScoreViewCommandTableTest& t) -> long long {
        return static_cast<T&>(t).Score()->GetViewMode();
    };
    const Case cases[] = {
        // Part names: 63580 to 63585 give 0, 1, 2, 4, 5, 3.
        {"part names and abbreviations", nullptr, 63580, docInt(8240), 0, 63580, true, true},
        {"part names only", nullptr, 63581, docInt(8240), 1, 63581, true, true},
        {"part abbreviations only", nullptr, 63582, docInt(8240), 2, 63582, true, true},
        {"part numbers", nullptr, 63583, docInt(8240), 4, 63583, true, true},
        {"no part names", nullptr, 63584, docInt(8240), 5, 63584, true, true},
        {"first-line abbreviations", nullptr, 63585, docInt(8240), 3, 63585, true, true},
        {"the other part-name items are not marked", nullptr, 63585, docInt(8240), 3, 63580, true, false},
        // Chord symbols and lyrics.
        {"chord name and frets", setDoc(8194, 3), 63592, docInt(8194), 0, 63592, true, true},
        {"chord name only", nullptr, 63593, docInt(8194), 2, 63593, true, true},
        {"no chord symbols", nullptr, 63595, docInt(8194), 3, 63595, true, true},
        {"no chord symbols unmarks name only", nullptr, 63595, docInt(8194), 3, 63593, true, false},
        {"lyrics hidden", nullptr, 63544, docInt(8247), 1, 63544, true, true},
        {"lyric tool disabled while lyrics are hidden",
         [](ScoreViewCommandTableTest&) { CEMFPalettes::GetInstance()->SetCmdState(16530, 0x40); }, 63544, docInt(8247),
         1, 16530, false, false},
        {"lyrics shown", nullptr, 63543, docInt(8247), 0, 63543, true, true},
        {"lyric tool enabled again", nullptr, 63543, docInt(8247), 0, 16530, true, false},
        // Flags of the document and of the application.
        {"play as written on", nullptr, 32770, docInt(8321), 1, 32770, true, true},
        {"play as written off", nullptr, 32770, docInt(8321), 0, 32770, true, false},
        {"play as written from another value", setDoc(8321, 7), 32770, docInt(8321), 1, 32770, true, true},
        {"rhythm errors off", nullptr, 32960, docBool(8252), 0, 32960, true, false},
        {"active staff on", nullptr, 32918, appBool(65), 1, 32918, true, true},
        {"margins off", nullptr, 64310, appBool(66), 0, 64310, true, false},
        // Voice colours keep bits 2 to 15 of setting 160 and clear 16 to 31.
        {"colour by part", nullptr, 117, voices, 0x1236, 117, true, true},
        {"colour by voice", setVoices(0xFFFFFFFFu), 116, voices, 0xFFFD, 116, true, true},
        {"black voices", nullptr, 115, voices, 0xFFFC, 115, true, true},
        {"black voices unmarks colour by voice", nullptr, 115, voices, 0xFFFC, 116, true, false},
        {"voice mode from black", setVoices(0x10000u), 33189, voices, 1, 33189, true, false},
        {"voice mode from colour by part", setVoices(0x8u | 2u), 33189, voices, 0x8, 33189, true, false},
        {"voice colour tool enabled by voice colours", setVoices(1u), 32839, voices, 1, 32839, true, false},
        {"voice colour tool disabled by part colours", setVoices(2u), 32839, voices, 2, 32839, false, false},
        {"voice colour tool checked while changing voices",
         [](ScoreViewCommandTableTest&) {
             // Setting 160 still holds the 2 of the case before, so the tool shows disabled, while
             // the mode set here makes it show checked. The two flags are worked out
             // independently.
             CEMFPalettes::GetInstance()->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kChangeVoice);
         },
         32839, mode(CEMFPalettes::kChangeVoice), CEMFPalettes::kChangeVoice, 32839, false, true},
        // Page arrangements.
        {"vertical view", nullptr, 905, viewMode, CScore::vmVertical, 905, true, true},
        {"facing pages", nullptr, 903, viewMode, CScore::vmFacingPages, 903, true, true},
        {"long view", nullptr, 902, viewMode, CScore::vmLong, 902, true, true},
        {"long view unmarks facing pages", nullptr, 902, viewMode, CScore::vmLong, 903, true, false},
        {"horizontal view", nullptr, 904, viewMode, CScore::vmHorizontal, 904, true, true},
        // Click modes (the shared mode word).
        {"auto beaming on", nullptr, 63506, mode(CEMFPalettes::kAutoBeams), CEMFPalettes::kAutoBeams, 63506, true,
         true},
        {"select",
         [](ScoreViewCommandTableTest&) {
             // Insert is made the current tool first, so that the following case can show that a
             // second Select goes back to it and not to some fixed tool.
             CEMFPalettes::GetInstance()->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kInsert);
         },
         32855, mode(CEMFPalettes::kToolMask), CEMFPalettes::kSelect, 32855, true, true},
        {"select again restores insert", nullptr, 32855, mode(CEMFPalettes::kToolMask), CEMFPalettes::kInsert, 32834,
         true, true},
        {"hand", nullptr, 33207, mode(CEMFPalettes::kToolMask), CEMFPalettes::kHand, 33207, true, true},
        {"cancel returns to the arrow", nullptr, 2, mode(CEMFPalettes::kToolMask), CEMFPalettes::kArrow, 33186, true,
         true},
    };
    for (const Case& c : cases)
        Run(c);
}

// Follows the value through two settings: 8243 is what the score displays, with 0 for off, and
// 8299 keeps the value to return to. Switching off moves 3 from the first to the second, and
// switching on copies the kept one back.
TEST_F(ScoreViewCommandTableTest, MeasureNumbersOffAndOnRestoreTheKeptValue) {
    ASSERT_EQ(Doc().GetPropertyValue_int(8243), 3);
    Trigger(63591);
    EXPECT_EQ(Doc().GetPropertyValue_int(8243), 0);
    EXPECT_EQ(Doc().GetHiddenPropertyValue_int(8299), 3);
    EXPECT_EQ(StateOf(63591), (State{true, false}));
    // Another display value chosen meanwhile in the kept setting comes back.
    Doc().SetHiddenPropertyValue_int(8299, 4);
    Trigger(63591);
    EXPECT_EQ(Doc().GetPropertyValue_int(8243), 4);
    EXPECT_EQ(StateOf(63591), (State{true, true}));
    // A further round of off and on ends at 4 again, not at the 3 the document began with.
    Trigger(63591);
    Trigger(63591);
    EXPECT_EQ(Doc().GetPropertyValue_int(8243), 4);
}

// The voice colour commands reach the painting of the score.
TEST_F(ScoreViewCommandTableTest, NextPageEndsAtTheLastPageAndPreviousPageAtTheFirst) {
    constexpr unsigned kNext = 32808;
    constexpr unsigned kPrev = 32807;
    // Enough bars to fill several pages. The context must be fetched after this call, since Open
    // destroys the window that SetUp made.
    Open(2, 160);
    CScoreContext* context = window->Context();
    const int pages = static_cast<int>(window->doc.m_score.GetPages().size());
    // With three pages or more there is a middle page, on which both commands have to be enabled
    // at once.
    ASSERT_GE(pages, 3);
    EXPECT_FALSE(StateOf(kPrev).enabled) << "on the first page";
    EXPECT_TRUE(StateOf(kNext).enabled);
    // With three pages, the step to index 1 leaves Next enabled because 1 < 2, and the step to
    // index 2 disables it.
    for (int page = 1; page < pages; ++page) {
        Trigger(kNext);
        EXPECT_EQ(context->GetCurrentPageIndex(), page);
        EXPECT_TRUE(StateOf(kPrev).enabled) << page;
        EXPECT_EQ(StateOf(kNext).enabled, page < pages - 1) << page;
    }
    // Page Down on the last page runs the command itself and leaves the view there.
    window->Score()->OnNextPage();
    EXPECT_FALSE(StateOf(kNext).enabled);
    // Starting at pages - 2 also proves that the direct call above did not move the view: the
    // first step back has to land on the page before the last.
    for (int page = pages - 2; page >= 0; --page) {
        Trigger(kPrev);
        EXPECT_EQ(context->GetCurrentPageIndex(), page);
        EXPECT_EQ(StateOf(kPrev).enabled, page > 0) << page;
        EXPECT_TRUE(StateOf(kNext).enabled) << page;
    }
}

// The order is deliberate for the check: black stands between the two coloured choices, so the
// flag has to go on, off and on again, and a value left from the previous round would be noticed.
// The first entry names std::pair so that the other braces take its type.
TEST_F(ScoreViewCommandTableTest, VoiceColoursChangeHowTheScoreIsPainted) {
    for (const auto& [id, coloured] : {std::pair{116u, true}, {115u, false}, {117u, true}}) {
        SCOPED_TRACE(id);
        Trigger(id);
        QImage image(200, 200, QImage::Format_ARGB32);
        {
            CDC dc(nullptr, new QPainter(&image), nullptr);
            CRect clip(0, 0, 200, 200);
            window->Context()->DrawScore(&dc, clip);
        }
        // Looks at the flag that drawing leaves in the context's own DC, not at pixels, so the
        // check does not depend on which notes fall within the 200 by 200 image.
        EXPECT_EQ(window->Context()->GetDC().GetVoiceColors(), coloured);
    }
}

TEST_F(ScoreViewCommandTableTest, ChoosingPartNamesMarksTheDocumentModified) {
    // Cleared first, so that a mark left by setting up the document cannot pass for the command's.
    // Command 63583 then changes setting 8240 from 5 to 4, a real change of value.
    window->doc.SetModifiedFlag(false);
    Trigger(63583);
    EXPECT_TRUE(window->doc.IsModified());
}

// Setting 8321 starts at 0, with the first bar of the first part locked to its time signature. The
// first trigger sets it to 1 and unlocks the bar, and the second returns both.
TEST_F(ScoreViewCommandTableTest, PlayAsWrittenUnlocksTheBarsFromTheirTimeSignatures) {
    CSystem* bar = window->doc.m_score.GetPart(0)->GetSystemManager()->GetSystemRef(0);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->LockToTimeSignature());
    Trigger(32770);
    EXPECT_FALSE(bar->LockToTimeSignature());
    Trigger(32770);
    EXPECT_TRUE(bar->LockToTimeSignature());
}

// The shared ids: while the score pane is the active view its binding runs, not the document's.
TEST_F(ScoreViewCommandTableTest, TheActiveScoreViewsBindingOfASharedIdRuns) {
    // A document class of the test binds Undo as well.
    static int documentUndos = 0;
    // The binding stays in the shared manager after this test ends. The counter is therefore
    // static: the handler needs no capture and does not refer to a local that has gone.
    manager->RegisterAction<nvtest::CViewTestDocument>(
        CNotavia4View::kUndoCommand, [](CObject*) { ++documentUndos; }, nullptr);
    const std::vector<NVQtAction::CallbackBundle>& bundles =
        manager->GetAction(CNotavia4View::kUndoCommand)->GetBundles();
    // Asserted, not just expected, because front() on an empty list would be undefined.
    ASSERT_GE(bundles.size(), 2u);
    EXPECT_EQ(bundles.front().type, NVQtAction::ActiveView);

    CUndoManager& undo = window->doc.m_undo;
    int counter = 0;
    // Two steps bring the counter to 2. The test then follows it down to 1 and 0 by Undo and back
    // to 1 by Redo, while documentUndos must stay at 0.
    nvtest::AddCounterSteps(undo, &counter, 2, 44016);
    EXPECT_EQ(StateOf(CNotavia4View::kUndoCommand), (State{true, false}));
    EXPECT_EQ(StateOf(CNotavia4View::kRedoCommand), (State{false, false}));
    Trigger(CNotavia4View::kUndoCommand);
    EXPECT_EQ(documentUndos, 0);
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(StateOf(CNotavia4View::kRedoCommand), (State{true, false}));
    Trigger(CNotavia4View::kUndoCommand);
    EXPECT_EQ(counter, 0);
    // Both steps are undone, so nothing is left for Undo and the command greys out.
    EXPECT_EQ(StateOf(CNotavia4View::kUndoCommand), (State{false, false}));
    Trigger(CNotavia4View::kRedoCommand);
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(documentUndos, 0);
}

TEST_F(ScoreViewCommandTableTest, TheZoomWindowCommandsShowItAndChooseWhatItShows) {
    CZoomWnd wnd(&window->frame);
    // The view's commands find the zoom window through this static pointer, so it has to be set
    // before any of them is updated or triggered.
    CNotavia4View::SetZoomWnd(&wnd);
    ASSERT_TRUE(wnd.Create(0u, &window->frame));
    // Hidden explicitly, so that the first trigger of 288 has to show it whatever state Create
    // left it in.
    wnd.ShowWindow(SW_HIDE);
    // Lets Qt deliver the pending window events before the state is read; the same is done after
    // each trigger of 288.
    QApplication::processEvents();
    EXPECT_EQ(StateOf(288), (State{true, false}));
    Trigger(288);
    QApplication::processEvents();
    EXPECT_TRUE(wnd.GetSafeHwnd()->isVisible());
    EXPECT_TRUE(wnd.IsActive());
    EXPECT_EQ(StateOf(288), (State{true, true}));

    // The magnification: the chosen one is marked while the window shows.
    Trigger(286);
    // 286 is the second of the commands 285 to 287, so it has to leave the bits of entry 1 in the
    // menu array.
    EXPECT_EQ(wnd.GetZoomWndMode(1), CZoomWnd::m_arrMenu[1].bits);
    EXPECT_EQ(StateOf(286), (State{true, true}));
    EXPECT_EQ(StateOf(285), (State{true, false}));

    Trigger(64777);
    EXPECT_NE(wnd.GetView() & CZoomWnd::kViewScore, 0u);
    EXPECT_EQ(StateOf(64777), (State{true, true}));
    EXPECT_EQ(StateOf(64776), (State{true, false}));
    Trigger(64776);
    EXPECT_NE(wnd.GetView() & CZoomWnd::kViewImage, 0u);
    // The view is kept as bits, so it takes both checks to show that choosing the image replaces
    // the score and does not just add to it.
    EXPECT_EQ(wnd.GetView() & CZoomWnd::kViewScore, 0u);
    EXPECT_EQ(StateOf(64776), (State{true, true}));

    Trigger(288);
    QApplication::processEvents();
    EXPECT_FALSE(wnd.GetSafeHwnd()->isVisible());
    EXPECT_FALSE(wnd.IsActive());
    EXPECT_EQ(StateOf(288), (State{true, false}));
    // The pointer is withdrawn before the window is destroyed, so that a later update pass does
    // not ask a window that no longer exists.
    CNotavia4View::SetZoomWnd(nullptr);
    wnd.DestroyWindow();
}

} // namespace score_view_command_table_test
