// The editor's palettes: the cursor map and its files, the tool cursors the palette state picks, the palette
// icons' entries, the Symbol Selection window's pages, the palette bar, tool boxes and the line-thickness list,
// and the score view's palette commands and click modes.
#include "Source/Mac/MacMFC/CFile.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/GDI/CBitmap.h"
#include "Source/Mac/MacOthers/System/MacCursor.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/UI/Themes/BitmapList.h"
#include "Source/UI/tools/LineThickBox.h"
#include "Source/UI/tools/NVToolBtn.h"
#include "Source/UI/tools/PaletteBar.h"
#include "Source/UI/tools/PaletteSelectorDlg.h"
#include "Source/UI/tools/ToolBox.h"
#include "tests/Source/UI/ScoreViewHarness.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingDC.h"

#include <QDirIterator>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace palettes_test {

using namespace nv;
using namespace nvtest;

// Uses find because operator[] would insert a null entry for an unknown id and so change the map
// that other tests walk. A missing id and an id with a null path both give null.
const char* CursorPath(int id) {
    const auto found = g_BitmapList.m_mapCursors.find(id);
    return found == g_BitmapList.m_mapCursors.end() ? nullptr : found->second;
}

// Also reads the ":/" paths of embedded resources. A file that cannot be opened gives an empty
// array, which the caller's size check catches.
QByteArray ReadResource(const char* path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(PaletteCursorsTest, TheMapNamesEveryToolModeAndVariantCursor) {
    int withoutFile = 0;
    int entries = 0;
    for (const auto& [id, path] : g_BitmapList.m_mapCursors) {
        if (!path)
            continue; // an empty entry a lookup of an unknown id left
        ++entries;
        // MAKEINTRESOURCEA keeps the low 16 bits, so a larger id could not be loaded through it.
        EXPECT_LT(id, 65536);
        // rfind with start position 0 can match at the beginning alone, which makes this a test
        // for the prefix.
        EXPECT_EQ(std::string(path).rfind(":/cursors/palettes/", 0), 0u) << id;
        if (!QFile::exists(path))
            ++withoutFile;
    }
    // Exact totals, so adding or removing an entry or a file means changing them: 427 entries with
    // a path, 425 of which have their file.
    EXPECT_EQ(entries, 427);
    EXPECT_EQ(withoutFile, 2);
    // Ids are a command plus offsets: 512 for deletion, 2048 for the turned stem, and 768, 832 or
    // 896 for a beam. So 19348 is 16404 + 896 + 2048 and 17684 is 16404 + 768 + 512. The null rows
    // check that variants are not made up where none exist: 16403 has no beam cursors, and 18449,
    // which is 16401 + 2048, has no entry.
    const struct {
        int id;
        const char* path; // null: no entry
    } cases[] = {
        {16403, ":/cursors/palettes/1NN004_ins.cur"},
        {16915, ":/cursors/palettes/1NN004_del.cur"},
        {18451, ":/cursors/palettes/5NN004_ins.cur"},
        {19348, ":/cursors/palettes/8NN008_ins.cur"},
        {19284, ":/cursors/palettes/7NN008_ins.cur"},
        {17684, ":/cursors/palettes/2NN008_del.cur"},
        {20011, ":/cursors/palettes/1ecirc_a_ins.cur"},
        {16949, ":/cursors/palettes/1AAccent_del.cur"},
        {17078, ":/cursors/palettes/1AaTrem3_del.cur"},
        {17074, ":/cursors/palettes/1TATempo_del.cur"},
        {16529, ":/cursors/palettes/1EText_ins.cur"},
        {16577, ":/cursors/palettes/1EText_ins.cur"},
        {16833, ":/cursors/palettes/1EText_ins.cur"},
        {16558, ":/cursors/palettes/id_ins1__ins.cur"},
        {17070, ":/cursors/palettes/1Dfp_del.cur"},
        {16576, ":/cursors/palettes/ProgramChange_insUP.cur"},
        {17088, ":/cursors/palettes/ProgramChange_delUP.cur"},
        {1024, ":/cursors/palettes/BUT_D.cur"},
        {20603, ":/cursors/palettes/Zoom.cur"},
        {219, ":/cursors/palettes/PBSelect.cur"},
        {18449, nullptr},
        {16403 + 768, nullptr},
        {16403 + 832, nullptr},
        {16403 + 896, nullptr},
    };
    for (const auto& c : cases) {
        // The two cases need different checks: EXPECT_STREQ compares text and reports a null as a
        // mismatch, while the second branch compares the pointer itself with null.
        if (c.path)
            EXPECT_STREQ(CursorPath(c.id), c.path) << c.id;
        else
            EXPECT_EQ(CursorPath(c.id), nullptr) << c.id;
    }
    // The two maps are separate key spaces.
    EXPECT_STREQ(g_BitmapList.m_mapBitmaps.at(1024), ":/icons/guch/guch_dot_color.svg");
}

// Every file is a cursor file of one 32 x 32 image whose hot spot the loader takes from the file.
TEST(PaletteCursorsTest, EveryFileIsAThirtyTwoPixelCursorWhoseHotSpotTheLoaderKeeps) {
    EnsureApplication();
    CCursor::FreeCursors();
    // The explicit length is needed because the bytes contain zeros; without it the array would
    // end at the first zero and be empty.
    const QByteArray head("\x00\x00\x02\x00\x01\x00\x20\x20\x00\x00", 10);
    for (const auto& [id, path] : g_BitmapList.m_mapCursors) {
        if (!path || !QFile::exists(path))
            continue;
        const QByteArray bytes = ReadResource(path);
        const bool colour = std::string(path).find("ProgramChange_") != std::string::npos;
        // An assertion and not an expectation, because bytes 10 to 13 are read below and an
        // unreadable file arrives here as an empty array.
        ASSERT_EQ(bytes.size(), colour ? 4286 : 326) << path;
        EXPECT_EQ(bytes.left(10), head) << path;
        auto* cursor = static_cast<CCursor*>(LoadCursorA(nullptr, MAKEINTRESOURCEA(id)));
        ASSERT_NE(cursor, nullptr) << id << " " << path;
        // Two bytes, low one first: 15 and 0 give 15, 1 and 1 give 257. The casts matter where
        // char is signed, since a byte of 128 or more would otherwise turn negative before it is
        // combined.
        const int hotX = static_cast<unsigned char>(bytes[10]) | (static_cast<unsigned char>(bytes[11]) << 8);
        const int hotY = static_cast<unsigned char>(bytes[12]) | (static_cast<unsigned char>(bytes[13]) << 8);
        EXPECT_EQ(cursor->GetQCursor().hotSpot(), QPoint(hotX, hotY)) << path;
        EXPECT_EQ(cursor->GetQCursor().pixmap().size(), QSize(32, 32)) << path;
    }
    // The loader reports a cursor it cannot load as null and puts nothing in its place. 219 has an
    // entry in the map all the same. Falling back to the arrow is the work of the palette state,
    // tested below.
    for (int id : {219, 20601})
        EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(id)), nullptr) << id;
}

// The cursor the palette state gives: its id, and the file's cursor (the arrow, with bit 0x04, when none loads).
class ToolCursorTest : public ::testing::Test {
protected:
    // The palette state is one object shared by the whole process, so each test starts from the
    // initial state and resets it afterwards. Cursors hold pixmaps, which Qt allows only once the
    // application object exists.
    void SetUp() override {
        EnsureApplication();
        palettes->ResetToInitialState();
    }
    void TearDown() override { palettes->Reset(); }

    // The tests compare the returned pointers with those the palette state gives, so they rely on
    // the loader handing out the same object for the same id on repeated calls.
    CCursor* Named(int id) { return CNamedPixMapCursor::LoadCursorA(id); }
    // 32512 is the system's standard arrow, IDC_ARROW.
    CCursor* Arrow() { return static_cast<CCursor*>(LoadCursorA(nullptr, MAKEINTRESOURCEA(32512))); }

    // Fetched while the fixture is being constructed, which is before SetUp ensures the
    // application, so getting the instance must not depend on one.
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
};

TEST_F(ToolCursorTest, NotesTakeTheirDeletionStemDownAndBeamedCursors) {
    palettes->UpdateCommandsState(16403);
    EXPECT_EQ(palettes->RedrawCursor(false, false, false), Named(16403));
    EXPECT_EQ(palettes->GetCursorId(), 16403u);
    // Flags clears the bits of its first argument and then sets those of its second. Passing the
    // tool mask therefore replaces the mode, and the chosen command stays 16403.
    palettes->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kDelete);
    EXPECT_EQ(palettes->RedrawCursor(false, false, false), Named(16915));
    // An eighth, stem down, with the left beam.
    palettes->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kInsert);
    // The beam is a second command beside the note and does not replace it. Together with the flip
    // bit the id becomes 16404 + 896 + 2048 = 19348.
    palettes->UpdateCommandsState(16404);
    palettes->UpdateCommandsState(16412);
    // A first argument of 0 clears nothing, so insert mode stays on while the flip bit is added.
    palettes->Flags(0, CEMFPalettes::kCursorFlip);
    EXPECT_EQ(palettes->RedrawCursor(false, false, false), Named(19348));
    EXPECT_EQ(palettes->GetCursorId(), 19348u);
    // The fallback bit must be clear after a cursor that did load; the next step sets it, so the
    // order of the two checks matters.
    EXPECT_EQ(palettes->GetMode() & CEMFPalettes::kArrowFallback, 0u);
    // An id without a cursor: the arrow and bit 0x04.
    EXPECT_EQ(palettes->LoadEMFCursor(16579, false, false, false), Arrow());
    EXPECT_NE(palettes->GetMode() & CEMFPalettes::kArrowFallback, 0u);
}

TEST_F(ToolCursorTest, ModesAndControllersHaveCursorsOfTheirOwn) {
    // Zoom, select and arrow give their own cursor although 16403 is the chosen tool. Delete has a
    // general cursor when there is no tool, but follows the tool when there is one: 16576 gives
    // 16576 + 512 = 17088. The hand changes from 342 to 343 while it is grabbing.
    const struct {
        unsigned long long mode;
        unsigned id;
        bool grabbing;
        int cursor; // 32512: the arrow
    } cases[] = {
        {CEMFPalettes::kDelete, 0, false, 20602},
        {CEMFPalettes::kZoom, 16403, false, 20603},
        {CEMFPalettes::kSelect, 16403, false, 19353},
        {CEMFPalettes::kArrow, 16403, false, 32512},
        {CEMFPalettes::kHand, 0, false, 342},
        {CEMFPalettes::kHand, 0, true, 343},
        {CEMFPalettes::kEditShape, 0, false, 212},
        {CEMFPalettes::kInsert | CEMFPalettes::kHiddenSymbols, 0, false, 20607},
        {CEMFPalettes::kInsert, 16576, false, 16576},
        {CEMFPalettes::kDelete, 16576, false, 17088},
    };
    for (const auto& c : cases) {
        // The hidden-symbols bit lies outside the tool mask, so it is cleared by name; otherwise
        // the row that sets it would carry over into the two rows after it.
        palettes->Flags(CEMFPalettes::kToolMask | CEMFPalettes::kHiddenSymbols, c.mode);
        CCursor* expected = c.cursor == 32512 ? Arrow() : Named(c.cursor);
        // Without this check a cursor that failed to load on both sides would compare equal as
        // null and pass.
        ASSERT_NE(expected, nullptr) << c.cursor;
        EXPECT_EQ(palettes->LoadEMFCursor(c.id, false, false, c.grabbing), expected) << c.cursor;
    }
    // The zoom cursor marks itself; the controller layers come first.
    palettes->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kZoom);
    palettes->LoadEMFCursor(0, false, false, false);
    EXPECT_NE(palettes->GetMode() & CEMFPalettes::kArrowFallback, 0u);
    // The mode is still zoom, yet 20603 is not the answer: the second and third arguments outrank
    // the mode. With both set the cursor is 221, with just the second the arrow.
    EXPECT_EQ(palettes->LoadEMFCursor(16403, true, true, false), Named(221));
    EXPECT_EQ(palettes->LoadEMFCursor(16403, true, false, false), Arrow());
}

TEST(PaletteIconsTest, TheMapHoldsThePaletteFamiliesAndTheirFiles) {
    // The map is compared with a lower bound because a lookup with operator[] can add keys at run
    // time; the exact number is checked on the fixed table in the next line.
    EXPECT_EQ(g_BitmapList.m_mapBitmaps.size() >= 1328, true);
    EXPECT_EQ(CBitmapList::kIconEntryCount, 1328u);
    // A picture's variants lie on neighbouring ids, as in 41000 colour, 41001 white and 41002
    // grey. The folders do not follow one run of numbers, so the sample takes entries from both
    // ends of the id range.
    const struct {
        int id;
        const char* path;
    } cases[] = {
        {41000, ":/icons/palettes/Notes/nuta01_color.svg"},
        {41001, ":/icons/palettes/Notes/nuta01_white.svg"},
        {41002, ":/icons/palettes/Notes/nuta01_grey.svg"},
        {41040, ":/icons/palettes/Notes/nuta13_color.svg"},
        {41092, ":/icons/palettes/Notes/nuta25_color.svg"},
        {41096, ":/icons/palettes/empty_small.png"},
        {41097, ":/icons/palettes/Articulations/n01_color.svg"},
        {41227, ":/icons/palettes/Rests/r10_grey.svg"},
        {64350, ":/icons/palettes/openSelector_color.svg"},
        {64559, ":/icons/palettes/Clefs/c01_ls_color.svg"},
        {64659, ":/icons/palettes/Ottavas/c09_ls_color.svg"},
        {647976, ":/icons/palettes/Clefs/c13_grey.svg"},
        {647977, ":/icons/palettes/Clefs/c13_ls_color.svg"},
        {41657, ":/icons/palettes/Expressions/tt28_color.svg"},
        {41669, ":/icons/palettes/TextTools/tt31_color.svg"},
        {64522, ":/icons/palettes/TextTools/Rehearsal_Mark_color.svg"},
        {41449, ":/icons/palettes/BarlinesRepeats/b01_color.svg"},
        {64528, ":/icons/palettes/BarlinesRepeats/b01_ls_white.svg"},
        {41405, ":/icons/palettes/BarlinesRepeats/b12_color.svg"},
        {41693, ":/icons/palettes/Tempo/t13_color.svg"},
        {64466, ":/icons/palettes/Dynamics/d17_ls_color.svg"},
    };
    // An id without an entry makes at() throw, which ends the test with a failure, where
    // operator[] would quietly insert a null path.
    for (const auto& c : cases)
        EXPECT_STREQ(g_BitmapList.m_mapBitmaps.at(c.id), c.path) << c.id;
    // These ids must stay free. 41003, for example, directly follows the grey variant 41002, and
    // 41228 follows 41227. count looks without inserting.
    for (int id : {41003, 41228, 41232, 41452, 64469, 64349})
        EXPECT_EQ(g_BitmapList.m_mapBitmaps.count(id), 0u) << id;
    // Every embedded file of the six folders of clefs to expressions is named by an entry.
    std::set<std::string> named;
    for (std::size_t i = 0; i < CBitmapList::kIconEntryCount; ++i)
        named.insert(CBitmapList::kIconEntries[i].path);
    int files = 0;
    for (const char* folder : {"Clefs", "Ottavas", "TimeSignatures", "KeySignatures", "TextTools", "Expressions"}) {
        // Without the subdirectories flag the iterator lists the folder's direct contents and does
        // not descend.
        QDirIterator it(QString(":/icons/palettes/") + folder);
        while (it.hasNext()) {
            const std::string path = it.next().toStdString();
            ++files;
            EXPECT_TRUE(named.count(path)) << path;
        }
    }
    // A folder that is missing or misspelt yields no files and would pass the loop unnoticed; the
    // total of 261 catches that.
    EXPECT_EQ(files, 321 - 60);
}

// ---- Symbol selection

struct CSelectorWindow {
    // The dialog member is constructed before this body runs, that is, before the application is
    // ensured. The window itself is made by Create, so the order of these two calls has to stay.
    CSelectorWindow() {
        EnsureApplication();
        dialog.Create(0u, nullptr);
    }
    CPaletteSelectorDlg dialog{nullptr};
};

TEST(PaletteSelectorTest, ACommandSelectsTheFirstPageThatHoldsIt) {
    CSelectorWindow w;
    CPaletteSelectorDlg& dialog = w.dialog;
    ASSERT_NE(dialog.GetQtDialog(), nullptr);
    EXPECT_EQ(dialog.GetQtDialog()->windowTitle(), "Symbol Selection");
    dialog.SetCurrentPageForCommand(16416);
    EXPECT_EQ(dialog.GetCurrentPage(), CPaletteSelectorDlg::Accidentals);
    dialog.SetCurrentPageForCommand(32957);
    EXPECT_EQ(dialog.GetCurrentPage(), CPaletteSelectorDlg::TextAndTools);
    auto* stacked = dialog.GetQtDialog()->findChild<QStackedWidget*>("stackedWidget");
    ASSERT_NE(stacked, nullptr);
    // The page number doubles as the index in the stacked widget, so the enumeration and the order
    // in which pages are added must agree.
    EXPECT_EQ(stacked->currentIndex(), CPaletteSelectorDlg::TextAndTools);
    // No page holds 16579. The dialog then has no current page: the list loses its selection and
    // None has no widget, so callers have to be ready for null.
    dialog.SetCurrentPageForCommand(16579);
    EXPECT_EQ(dialog.GetCurrentPage(), CPaletteSelectorDlg::None);
    EXPECT_EQ(dialog.GetQtDialog()->findChild<QListWidget*>("listWidget")->currentRow(), -1);
    EXPECT_EQ(dialog.GetPageWidget(CPaletteSelectorDlg::None), nullptr);
    QWidget unrelated;
    EXPECT_EQ(dialog.GetPageForWidget(static_cast<detail::NVQtPageWidget*>(nullptr)), CPaletteSelectorDlg::None);
    EXPECT_EQ(dialog.GetPageForWidget(dialog.GetPageWidget(CPaletteSelectorDlg::Tempo)), CPaletteSelectorDlg::Tempo);
    // 168 cells in all, one of them empty.
    int buttons = 0;
    // None stands right after the last real page, which makes it the loop's limit; a new page has
    // to be added before it.
    for (int page = 0; page < CPaletteSelectorDlg::None; ++page)
        buttons +=
            dialog.GetPageWidget(static_cast<CPaletteSelectorDlg::Page>(page))->findChildren<CNVToolBtn*>().size();
    EXPECT_EQ(buttons, 167);
}

TEST(PaletteSelectorTest, TallButtonsTakeTwoRowsAndWideOnesTwoColumns) {
    CSelectorWindow w;
    QGridLayout* grid = w.dialog.GetPageWidget(CPaletteSelectorDlg::BarlinesAndRepeats)->GetButtonGrid();
    // The loop checks positions by item index, so the number of items is settled first: eight tall
    // buttons and twelve wide ones.
    ASSERT_EQ(grid->count(), 20);
    for (int i = 0; i < grid->count(); ++i) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(i, &row, &column, &rows, &columns);
        if (i < 8) {
            EXPECT_EQ(row, 0) << i;
            EXPECT_EQ(rows, 2) << i;
            EXPECT_EQ(column, i) << i;
        } else {
            // The tall buttons fill rows 0 and 1, so the wide ones start in row 2, four to a row
            // and two columns each. Item 13 is the sixth of them: row 2 + 5 / 4 = 3, column 2 * (5
            // % 4) = 2.
            EXPECT_EQ(row, 2 + (i - 8) / 4) << i;
            EXPECT_EQ(column, 2 * ((i - 8) % 4)) << i;
            EXPECT_EQ(columns, 2) << i;
        }
    }
    // The flat keys start one cell to the right under the sharp keys.
    QGridLayout* keys = w.dialog.GetPageWidget(CPaletteSelectorDlg::KeySignatures)->GetButtonGrid();
    int row = 0, column = 0, rows = 0, columns = 0;
    // Item 8 is the first flat key. Column 0 beneath the sharp keys is the selector's one empty
    // cell.
    keys->getItemPosition(8, &row, &column, &rows, &columns);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 1);
}

TEST(PaletteSelectorTest, TheWindowKeepsItsGeometryInTheSettings) {
    CSelectorWindow w;
    IPropertiesOwner owner;
    owner.InitializeHiddenProperties(false);
    owner.CreateItem_binary(CPaletteSelectorDlg::kGeometrySetting, true, {});
    // getInstance returns a reference to the process-wide pointer, so assigning through it makes
    // the dialog use this test's settings. The old pointer is put back at the end because the
    // owner is a local object.
    CGProperties& holder = CGProperties::getInstance();
    IPropertiesOwner* const previous = holder;
    holder = &owner;
    w.dialog.GetQtDialog()->setGeometry(100, 120, 300, 200);
    w.dialog.OnShowWindow(false, 0);
    const std::vector<unsigned char> stored =
        owner.GetHiddenPropertyValue_binary(CPaletteSelectorDlg::kGeometrySetting);
    // The rectangle is stored as four 4-byte numbers, low byte first, with left at byte 0 and top
    // at byte 4. Both 100 and 120 fit in one byte, so looking at the low bytes is enough.
    ASSERT_EQ(stored.size(), 16u);
    EXPECT_EQ(stored[0], 100);
    EXPECT_EQ(stored[4], 120);
    // Moves the window away first; otherwise the check after showing it would pass even if nothing
    // had been restored.
    w.dialog.GetQtDialog()->setGeometry(0, 0, 300, 200);
    w.dialog.OnShowWindow(true, 0);
    EXPECT_EQ(w.dialog.GetQtDialog()->geometry().topLeft(), QPoint(100, 120));
    // Another length is not a rectangle: the window stays where it is.
    owner.SetHiddenPropertyValue_binary(CPaletteSelectorDlg::kGeometrySetting, std::vector<unsigned char>(15, 1));
    w.dialog.OnShowWindow(true, 0);
    EXPECT_EQ(w.dialog.GetQtDialog()->geometry().topLeft(), QPoint(100, 120));
    holder = previous;
}

// ---- Palette bar

TEST(PaletteBarTest, ButtonsAndLabelsAreFoundByPositionAndCommand) {
    EnsureApplication();
    CPaletteBar bar(nullptr);
    const CSize size(31, 31);
    bar.AddButtons({16403, 16404}, size);
    QLabel* label = bar.AddLabel(64350, size);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->size(), QSize(31, 31));
    // Positions count labels as well: 0 and 1 are buttons and 2 is the label, for which there is
    // no button to return. Negative positions and positions past the end give null too.
    EXPECT_EQ(bar.GetButtonByIndex(2), nullptr);
    ASSERT_NE(bar.GetButtonByIndex(1), nullptr);
    EXPECT_EQ(bar.GetButtonByIndex(1)->GetID(), 16404);
    EXPECT_EQ(bar.GetButtonByIndex(-1), nullptr);
    EXPECT_EQ(bar.GetButtonByIndex(3), nullptr);
    // Adds the same command a second time, now at position 3. The search by command returns the
    // first match, so this later button can be reached by position but not by its id.
    CNVToolBtn* second = bar.AddButton(16403, size);
    EXPECT_NE(bar.GetButtonById(16403), second);
    EXPECT_EQ(bar.GetButtonById(16403), bar.GetButtonByIndex(0));
    EXPECT_EQ(bar.GetButtonById(16500), nullptr);
    bar.SetMenu(16404, {16405, 16406});
    EXPECT_NE(bar.GetButtonById(16404)->GetMenu(), nullptr);
    bar.SetMenu(16500, {16405}); // no such button: nothing
    EXPECT_FALSE(bar.isMovable());
    EXPECT_FALSE(bar.isFloatable());
    EXPECT_EQ(bar.allowedAreas(), Qt::LeftToolBarArea);
}

// ---- Tool boxes

TEST(ToolBoxTest, ButtonsLayOutInOneRowAndTheSearchGoesIntoSubBoxes) {
    EnsureApplication();
    CNVToolBox box;
    for (int id : {16403, 16404, 16405})
        box.AddButton(id, 41012, 41013, 41014, 41014);
    // Buttons are 40 x 40 with a margin of 2 around the row: 2 + 3 * 40 + 2 = 124 wide and 2 + 40
    // + 2 = 44 high. The second button then begins at x = 2 + 40 = 42.
    EXPECT_EQ(box.CreateLayoutH(), CSize(124, 44));
    EXPECT_EQ(box.CalcDynamicLayout(0, 16 | 1), CSize(124, 44)) << "stretching lays out horizontally";
    EXPECT_EQ(box.GetControls()[1]->GetPlacement(), CRect(42, 2, 82, 42));
    // Mode 16 without bit 1 lays the same buttons out in a column, which swaps the two sizes.
    // Layout also stores the placements, so the second button now begins at y = 42.
    EXPECT_EQ(box.CalcDynamicLayout(0, 16), CSize(44, 124));
    EXPECT_EQ(box.GetControls()[1]->GetPlacement(), CRect(2, 42, 42, 82));
    CNVToolBox empty;
    // A box without buttons still has a size, but with a single margin in each direction: 2 x 2.
    EXPECT_EQ(empty.CreateLayoutH(), CSize(2, 2));

    // The controls belong to the box through smart pointers; the raw pointers taken here are valid
    // for as long as the box keeps them.
    CNVToolBoxBtn* first = static_cast<CNVToolBoxBtn*>(box.GetControls()[0].get());
    CNVToolBox* sub = first->AddToolBox(nullptr, 100);
    sub->AddButton(16406, 41024, 41025, 41026, 41026);
    // Repeats the command of the outer box's second button, so that the result of the search shows
    // which of the two is visited first.
    sub->AddButton(16404, 0, 0, 0, 0);
    EXPECT_EQ(box.GetControll(16406), sub->GetControls()[0].get());
    // Depth first: the first button's sub box comes before the second button.
    EXPECT_EQ(box.GetControll(16404), sub->GetControls()[1].get());
    EXPECT_EQ(box.GetControll(16405), box.GetControls()[2].get());
    EXPECT_EQ(box.GetControll(1), nullptr);

    // Choosing in the sub box re-binds its owner button; a box moved since it was shown stays open.
    sub->OnSelectBtn(static_cast<CNVToolBoxBtn*>(sub->GetControls()[0].get()), true);
    EXPECT_EQ(first->GetID(), 16406);
    EXPECT_EQ(first->GetBitmapIds(), (std::array<int, 4>{41024, 41025, 41026, 41026}));
    CNVOpacityToolBox opacity;
    // No button has been added to this box here, and yet its fixed size is already that of a row
    // of three.
    EXPECT_EQ(opacity.CalcFixedLayout(false, true), CSize(124, 44));
}

TEST(ToolBoxTest, TimersActOnlyOnAButtonWithASubBoxAndAButtonWithoutCommandIgnoresPresses) {
    EnsureApplication();
    CNVToolBox box;
    CNVToolBoxBtn* plain = box.AddButton(16403, 0, 0, 0, 0);
    plain->OnMouseMove(0, CPoint(3, 3));
    EXPECT_EQ(plain->GetMouseState(), 1);
    // The hover timer of a button without a sub box neither releases it nor posts its command.
    plain->OnLButtonDown(0, CPoint(3, 3));
    // The checks after the timer say that the button is still pressed, which means nothing unless
    // the press was accepted in the first place.
    ASSERT_TRUE(plain->IsPressed());
    plain->OnTimer(CNVToolBoxBtn::kHoverTimer);
    EXPECT_TRUE(plain->IsPressed());
    // The mouse state is 1 with the pointer over the button and 3 once it is also pressed. The
    // timer must leave it at 3.
    EXPECT_EQ(plain->GetMouseState(), 3);
    plain->OnLButtonUp(0, CPoint(3, 3));
    EXPECT_FALSE(plain->IsPressed());

    // kDefaultBtnId marks a button that has no command to send. The press is dropped entirely, so
    // the mouse state stays at 0 too.
    CNVToolBoxBtn* none = box.AddButton(detail::kDefaultBtnId, 0, 0, 0, 0);
    none->OnLButtonDown(0, CPoint(1, 1));
    EXPECT_FALSE(none->IsPressed());
    EXPECT_EQ(none->GetMouseState(), 0);

    // The long press of a button with a sub box releases it; the resting pointer's timer does not.
    CNVToolBoxBtn* owner = box.AddButton(16404, 0, 0, 0, 0);
    // Having a sub box is what makes the timers matter for this button; the plain one above was
    // given the hover timer without any effect.
    owner->AddToolBox(nullptr, 101)->AddButton(16405, 0, 0, 0, 0);
    owner->OnLButtonDown(0, CPoint(1, 1));
    owner->OnTimer(CNVToolBoxBtn::kHoverTimer);
    EXPECT_TRUE(owner->IsPressed());
    owner->OnTimer(CNVToolBoxBtn::kLongPressTimer);
    EXPECT_FALSE(owner->IsPressed());
}

TEST(ToolBoxTest, TheCommandStateCarrierChecksTheControlItAddresses) {
    EnsureApplication();
    CNVToolBox box;
    CNVToolBoxBtn* button = box.AddButton(16403, 0, 0, 0, 0);
    CNVToolCmdUI state;
    // The carrier passes the check state on to the control it points at, so the control must be
    // set before SetCheck. The numbers 1 and 0 arrive at the button as true and false.
    state.m_pControl = button;
    state.SetCheck(1);
    EXPECT_TRUE(button->GetCheck());
    state.SetCheck(0);
    EXPECT_FALSE(button->GetCheck());
}

// ---- Line thickness

QImage DrawThickness(int thickness, unsigned state = 0) {
    CRecordingDC dc(60, 16);
    dc.FillSolidRect(0, 0, 60, 16, 0xFFFFFF);
    dc.SetBkColor(0xFFFFFF);
    CLineThickBox box;
    DRAWITEMSTRUCT item{};
    item.hDC = dc.GetSafeHdc();
    item.rcItem = CRect(0, 0, 60, 16);
    item.itemState = state;
    // itemData is unsigned, so -4 travels as a very large number that turns back into -4 when
    // converted to a signed type.
    item.itemData = static_cast<std::uintptr_t>(static_cast<std::intptr_t>(thickness));
    box.DrawItem(&item);
    // A deep copy, so the picture does not depend on the context, which ends with this function.
    return dc.Image().copy();
}

// Rows (top, bottom exclusive) and columns of the black bar left of the number band.
std::pair<int, int> BarRows(const QImage& image) {
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        // Column 20 lies well inside the bar, which spans columns 7 to 38. With no black pixel in
        // it the result is (-1, -1); a gap within the bar would go unnoticed, as the first and
        // last black rows alone count.
        if (image.pixelColor(20, y) == Qt::black) {
            if (top < 0)
                top = y;
            bottom = y + 1;
        }
    }
    return {top, bottom};
}

TEST(LineThickBoxTest, ItemsShowABarOfTheirThicknessAtMostTenAndTheirNumber) {
    EnsureApplication();
    CLineThickBox box;
    MEASUREITEMSTRUCT measure{};
    box.MeasureItem(&measure);
    EXPECT_EQ(measure.itemHeight, 16u);

    const QImage three = DrawThickness(3);
    // The bar is centred on the item's height of 16: 8 - 3 / 2 = 7 in whole numbers, so rows 7 to
    // 9 are black. A thickness of 12 is drawn as 10, from 8 - 5 = 3 up to row 12.
    EXPECT_EQ(BarRows(three), std::make_pair(7, 10));
    EXPECT_EQ(three.pixelColor(7, 8), Qt::black);
    EXPECT_NE(three.pixelColor(6, 8), Qt::black);
    EXPECT_EQ(three.pixelColor(38, 8), Qt::black);
    EXPECT_NE(three.pixelColor(39, 8), Qt::black) << "the bar ends 21 pixels short of the right edge";
    EXPECT_EQ(BarRows(DrawThickness(12)), std::make_pair(3, 13));
    for (int thickness : {0, -4}) {
        const QImage empty = DrawThickness(thickness);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 60; ++x)
                ASSERT_EQ(empty.pixelColor(x, y), Qt::white) << thickness << " at " << x << "," << y;
    }
}

TEST(LineThickBoxTest, TheNumberStandsCentredFourteenPixelsFromTheRightEdge) {
    EnsureApplication();
    CRecordingDC dc(60, 16);
    CLineThickBox box;
    DRAWITEMSTRUCT item{};
    item.hDC = dc.GetSafeHdc();
    item.rcItem = CRect(0, 0, 60, 16);
    for (int thickness : {3, 12}) {
        // The context gathers the texts drawn into it, so they are dropped before each item;
        // otherwise the second pass would find two.
        dc.Clear();
        item.itemData = static_cast<std::uintptr_t>(thickness);
        box.DrawItem(&item);
        ASSERT_EQ(dc.Texts().size(), 1u);
        EXPECT_EQ(dc.Texts()[0].bytes, std::to_string(thickness));
        // 60 - 14 = 46 is the middle of the number and not its left edge, because alignment 6 is
        // TA_CENTER. That is why one digit and two digits give the same x.
        EXPECT_EQ(dc.Texts()[0].x, 46);
        EXPECT_EQ(dc.Texts()[0].y, 1);
        EXPECT_EQ(dc.Texts()[0].align, 6u);
    }
    dc.Clear();
    item.itemData = 0;
    box.DrawItem(&item);
    EXPECT_TRUE(dc.Texts().empty());
}

// ---- The score view's palette commands and click modes

TEST(ScoreViewPaletteTest, APaletteCommandSetsInsertModeRecordsTheToolAndShowsItsCursor) {
    ScoreViewWindow w(2, 8);
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    palettes->ResetToInitialState();
    // Starts in select mode so that the change to insert mode is the command's doing and not what
    // the reset left behind.
    palettes->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kSelect);
    w.Score()->OnRangeEMFPaletteCommands(16403);
    EXPECT_EQ(palettes->GetMode() & CEMFPalettes::kToolMask, CEMFPalettes::kInsert);
    EXPECT_EQ(palettes->GetActiveCommand(), 16403u);
    // The tool is also recorded in the state history, separately from the active command, so both
    // are checked.
    EXPECT_EQ(palettes->GetLastState().active, 16403u);
    EXPECT_EQ(palettes->GetCurrentCursor(), CNamedPixMapCursor::LoadCursorA(16403));

    // Select toggles back to the mode of before; zoom too.
    w.Score()->OnEmfSelect();
    EXPECT_EQ(palettes->GetMode() & CEMFPalettes::kToolMask, CEMFPalettes::kSelect);
    EXPECT_EQ(palettes->GetCurrentCursor(), CNamedPixMapCursor::LoadCursorA(19353));
    w.Score()->OnEmfSelect();
    EXPECT_EQ(palettes->GetMode() & CEMFPalettes::kToolMask, CEMFPalettes::kInsert);
    w.Score()->OnImgzoom();
    EXPECT_EQ(palettes->GetMode() & CEMFPalettes::kToolMask, CEMFPalettes::kZoom);
    w.Score()->OnImgzoom();
    EXPECT_EQ(palettes->GetMode() & CEMFPalettes::kToolMask, CEMFPalettes::kInsert);
    w.Score()->OnEmfEditShape();
    EXPECT_EQ(palettes->GetMode() & CEMFPalettes::kToolMask, CEMFPalettes::kEditShape);
    w.Score()->OnEmfEditShape();
    EXPECT_EQ(palettes->GetMode() & CEMFPalettes::kToolMask, CEMFPalettes::kInsert);
    w.Score()->OnEmfModeDelete();
    // The mode changes above left the command at 16403, so deletion shows 16403 + 512 = 16915.
    EXPECT_EQ(palettes->GetCurrentCursor(), CNamedPixMapCursor::LoadCursorA(16915));
    w.Score()->OnEmfHand();
    EXPECT_EQ(palettes->GetMode() & CEMFPalettes::kToolMask, CEMFPalettes::kHand);
    w.Score()->OnEmfArrow();
    EXPECT_EQ(palettes->GetMode() & CEMFPalettes::kToolMask, CEMFPalettes::kArrow);
    palettes->Reset();
}

TEST(ScoreViewPaletteTest, TheQuickKeysChooseTheDotAndSwapInsertAndDelete) {
    ScoreViewWindow w(1, 4);
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    palettes->ResetToInitialState();
    // The first press chooses the dot and insert mode. Once the dot is the tool, further presses
    // swap between delete and insert, so the three calls depend on their order.
    w.Score()->OnQkDot();
    EXPECT_EQ(palettes->GetActiveCommand(), 16432u);
    EXPECT_EQ(palettes->GetMode() & CEMFPalettes::kToolMask, CEMFPalettes::kInsert);
    w.Score()->OnQkDot();
    EXPECT_EQ(palettes->GetMode() & CEMFPalettes::kToolMask, CEMFPalettes::kDelete);
    w.Score()->OnQkDot();
    EXPECT_EQ(palettes->GetMode() & CEMFPalettes::kToolMask, CEMFPalettes::kInsert);
    // The beam key cycles only while a short note is the tool.
    w.Score()->OnQkBeam();
    // IsCommandActive gives the active command of the range, or 0 when there is none. The dot is
    // still the tool here, so the beam key has changed nothing.
    EXPECT_EQ(palettes->IsCommandActive(16410, 16412), 0u);
    w.Score()->OnRangeEMFPaletteCommands(16404);
    // With 16404 as the tool the first press turns on 16410 and the second moves on to 16411, so
    // the beam commands replace one another.
    w.Score()->OnQkBeam();
    EXPECT_EQ(palettes->IsCommandActive(16410, 16412), 16410u);
    w.Score()->OnQkBeam();
    EXPECT_EQ(palettes->IsCommandActive(16410, 16412), 16411u);
    palettes->Reset();
}

} // namespace palettes_test
