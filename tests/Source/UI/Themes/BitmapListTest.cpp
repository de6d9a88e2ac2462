// The icon and cursor maps: the framework's readers find images and cursors through them, unknown ids and
// missing files give the loaders' warnings, and every entry of the window, toolbar, status and console families
// names an embedded picture of its family's size exactly where one is meant to be.
#include "Source/UI/Themes/BitmapList.h"

#include "Source/Mac/MacMFC/GDI/CBitmap.h"
#include "Source/Mac/MacOthers/System/MacCursor.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestResources.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QString>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace bitmap_list_test {

using namespace nv;

// An id of neither map.
constexpr int kTestCursorId = 20599;

// The map installs the framework's lookup when the program starts: the framework's cursor loader reads the
// cursor files through it.
TEST(BitmapList, TheFrameworkFindsCursorsThroughTheMap) {
    nvtest::EnsureApplication();
    CCursor::FreeCursors();
    ASSERT_EQ(g_BitmapList.m_mapCursors.count(kTestCursorId), 0u);

    // An unknown id gains an empty entry and gives no cursor, without a message.
    EXPECT_EQ(LookupBitmapPath(kTestCursorId, CBitmap::TypeCursor), nullptr);
    EXPECT_EQ(g_BitmapList.m_mapCursors.count(kTestCursorId), 1u);
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(kTestCursorId)), nullptr);

    g_BitmapList.m_mapCursors[kTestCursorId] = nvtest::FixturePath("cursors/corner.cur");
    auto* cursor = static_cast<CCursor*>(LoadCursorA(nullptr, MAKEINTRESOURCEA(kTestCursorId)));
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->GetQCursor().hotSpot(), QPoint(3, 5));
    EXPECT_EQ(LookupBitmapPath(kTestCursorId, CBitmap::TypeBitmap), nullptr) << "the maps are separate";

    g_BitmapList.m_mapCursors.erase(kTestCursorId);
    CCursor::FreeCursors();
}

// Without Qt's SVG and ICO readers, or without the embedded trees, every icon would silently be blank.
TEST(BitmapList, TheProgramSeesTheIconTreesAndTheImageReadersItNeeds) {
    nvtest::EnsureApplication();
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    EXPECT_TRUE(formats.contains("svg")) << "Qt's SVG image plugin (libqt6svg6) is missing";
    EXPECT_TRUE(formats.contains("cur")) << "Qt's ICO/CUR image plugin is missing";
    EXPECT_TRUE(QDir(":/icons/toolbars/input_output").exists());
    const QIcon icon(":/icons/toolbars/input_output/Open_color.svg");
    ASSERT_FALSE(icon.isNull()) << "Qt's SVG icon engine is missing";
    EXPECT_FALSE(icon.pixmap(QSize(44, 44)).isNull());
}

TEST(BitmapList, TheBitmapLoaderReadsTheIconMapAndReportsWhatItCannotLoad) {
    nvtest::EnsureApplication();
    {
        CBitmap bitmap;
        EXPECT_TRUE(bitmap.LoadBitmapA(536, CBitmap::TypeBitmap));
        EXPECT_STREQ(g_BitmapList.m_mapBitmaps.at(536), ":/icons/toolbars/input_output/Recognize_white.svg");
        EXPECT_EQ(bitmap.GetSize(), CSize(44, 44));
    }
    {
        // An unknown id: one empty entry, the first time only; the bitmap keeps what it had.
        CBitmap bitmap(536, CBitmap::TypeBitmap);
        g_BitmapList.m_mapBitmaps.erase(0);
        const std::size_t before = g_BitmapList.m_mapBitmaps.size();
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(bitmap.LoadBitmapA(0, CBitmap::TypeBitmap));
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("Bitmap resource 0 doesn't exist"), std::string::npos);
        EXPECT_EQ(g_BitmapList.m_mapBitmaps.size(), before + 1);
        EXPECT_EQ(g_BitmapList.m_mapBitmaps.at(0), nullptr);
        EXPECT_FALSE(bitmap.LoadBitmapA(0, CBitmap::TypeBitmap));
        EXPECT_EQ(g_BitmapList.m_mapBitmaps.size(), before + 1);
        EXPECT_EQ(bitmap.GetSize(), CSize(44, 44));
        // Another type names no map at all.
        const std::size_t cursors = g_BitmapList.m_mapCursors.size();
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(bitmap.LoadBitmapA(536, static_cast<CBitmap::Type>(2)));
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("Bitmap resource 536 doesn't exist"),
                  std::string::npos);
        EXPECT_EQ(g_BitmapList.m_mapBitmaps.size(), before + 1);
        EXPECT_EQ(g_BitmapList.m_mapCursors.size(), cursors);
        // An id of 2^31 or more is a negative key, which no entry has.
        EXPECT_EQ(LookupBitmapPath(0x80000000u + 536, CBitmap::TypeBitmap), nullptr);
    }
    {
        // A path that names no embedded file replaces the pixmap with a null one.
        CBitmap bitmap(536, CBitmap::TypeBitmap);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(bitmap.LoadBitmapA(334, CBitmap::TypeBitmap));
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("Bitmap :/icons/other/arrow.png was not loaded."),
                  std::string::npos);
        EXPECT_EQ(bitmap.GetSize(), CSize(0, 0));
    }
    // Stored without the slash after the colon, and still the same file.
    EXPECT_STREQ(g_BitmapList.m_mapBitmaps.at(64258), ":icons/midiconsole/btnSettings_up.svg");
    EXPECT_TRUE(CBitmap(64258, CBitmap::TypeBitmap).GetSize() == CSize(26, 18));
}

TEST(BitmapList, FamiliesNumberTheirStatesFromTheirBaseIds) {
    const std::map<int, std::string> expected = {
        {652, ":/icons/miniconsole/play_down.svg"},
        {653, ":/icons/miniconsole/play_up.svg"},
        {654, ":/icons/miniconsole/play_grey.svg"},
        {655, ":/icons/miniconsole/play_over.svg"},
        {64249, ":/icons/miniconsole/faderKnob_down.svg"},
        {668, ":/icons/miniconsole/faderBar.svg"},
        {669, ":/icons/miniconsole/faderBar.svg"},
        {761, ":/icons/midiconsole/faderBar.svg"},
        {64250, ":icons/midiconsole/btnDefaultTempo_up.svg"},
        {64260, ":icons/midiconsole/btnSettings_over.svg"},
        {647936, ":icons/midiconsole/btnSettingsDM_over.svg"},
        {20815, ":/icons/midiconsole/option_off.svg"},
        {647955, ":/icons/midiconsole/option_offDM.svg"},
        {647910, ":/icons/miniconsole/playDM_up.svg"},
        {565, ":/icons/toolbars/note_editor/Undo_color.svg"},
        {564, ":/icons/toolbars/tools/Undo_white.svg"},
        {749, ":/icons/toolbars/tools/Page Setup_white.svg"},
        {64221, ":/icons/toolbars/tools/Page Setup_white.svg"},
        {64220, ":/icons/toolbars/tools/Page Setup_color.svg"},
        {629, ":/icons/toolbars/tools/Voice 1 Overide_up_over_LM.svg"},
        {631, ":/icons/toolbars/tools/Voice 1 Overide_up_over_LM.svg"},
        {647895, ":/icons/toolbars/tools/Show Voices_grey_DM.svg"},
        {1024, ":/icons/guch/guch_dot_color.svg"},
        {40903, ":/icons/statusbar/NewPage_grey.png"},
        {647897, ":/icons/statusbar/NewPage_up_over.svg"},
        {64248, ":/icons/task_window/Task_CloseWindow_grey.svg"},
        {64735, ":/icons/sub_window/minimize_window_grey.svg"},
    };
    for (const auto& [id, path] : expected) {
        ASSERT_EQ(g_BitmapList.m_mapBitmaps.count(id), 1u) << id;
        EXPECT_EQ(std::string(g_BitmapList.m_mapBitmaps.at(id)), path) << id;
    }
    // Ids between the members' states and the transport gap belong to no entry.
    for (int id : {503, 507, 656, 657, 658, 659, 64272})
        EXPECT_EQ(g_BitmapList.m_mapBitmaps.count(id), 0u) << id;
}

// The entries of the table the map is built from, by the folder of their path.
std::map<std::string, int> EntriesPerFolder() {
    std::map<std::string, int> counts;
    for (std::size_t i = 0; i < CBitmapList::kIconEntryCount; ++i) {
        std::string path = CBitmapList::kIconEntries[i].path;
        path = path.substr(path.find("icons/") + 6);
        const std::size_t slash = path.rfind('/');
        ++counts[slash == std::string::npos ? std::string(".") : path.substr(0, slash)];
    }
    return counts;
}

TEST(BitmapList, EveryFolderHoldsItsFamiliesEntries) {
    const std::map<std::string, int> expected = {
        {".", 3},
        {"guch", 19},
        {"other", 12},
        {"statusbar", 30},
        {"sub_window", 16},
        {"task_window", 31},
        {"toolbars", 69},
        {"toolbars/image_editor", 42},
        {"toolbars/input_output", 33},
        {"toolbars/note_editor", 38},
        {"toolbars/playback", 24},
        {"toolbars/print_preview", 3},
        {"toolbars/tools", 81},
        {"midiconsole", 58},
        {"miniconsole", 51},
        {"palettes", 8},
        {"palettes/Accidentals", 15},
        {"palettes/Articulations", 60},
        {"palettes/Notes", 63},
        {"palettes/Rests", 30},
        {"palettes/Tuplets", 21},
        {"palettes/Clefs", 66},
        {"palettes/Expressions", 21},
        {"palettes/KeySignatures", 90},
        {"palettes/Ottavas", 12},
        {"palettes/TextTools", 78},
        {"palettes/TimeSignatures", 54},
        {"palettes/BarlinesRepeats", 120},
        {"palettes/Dynamics", 102},
        {"palettes/Tempo", 78},
    };
    EXPECT_EQ(EntriesPerFolder(), expected);
    // Every id once: the table and the map agree.
    std::set<int> ids;
    for (std::size_t i = 0; i < CBitmapList::kIconEntryCount; ++i) {
        EXPECT_TRUE(ids.insert(CBitmapList::kIconEntries[i].id).second) << CBitmapList::kIconEntries[i].id;
        EXPECT_EQ(g_BitmapList.m_mapBitmaps.at(CBitmapList::kIconEntries[i].id), CBitmapList::kIconEntries[i].path);
    }
}

// The entries that name no embedded file: the grey sub-window buttons, every member kept directly in "toolbars",
// a few retired commands, the single pictures but the karaoke ball's two frames, and of the palettes the grace note,
// the two placeholders and the rehearsal-mark letters.
bool NamesNoFile(int id, const std::string& path) {
    static const std::set<int> singles = {132,   148,   149,   150,   175,   259,   334,   860,   861,
                                          862,   863,   20754, 20817, 20819, 41706, 41707, 64243, 64735,
                                          64739, 64743, 64747, 41052, 41053, 41054, 41096, 41744};
    if (id >= 41577 && id <= 41655)
        return true;
    static const int retiredBases[] = {717, 856, 64725, 681, 544, 556, 64250, 64254};
    if (singles.count(id))
        return true;
    for (int base : retiredBases) {
        const int states = base >= 64250 && base <= 64257 ? 4 : 3;
        if (id >= base && id < base + states)
            return true;
    }
    const std::string folder = path.substr(0, path.rfind('/'));
    return folder == ":/icons/toolbars";
}

// The size its family's pictures have.
QSize FamilySize(const std::string& path) {
    auto has = [&](const char* text) { return path.find(text) != std::string::npos; };
    if (has("/palettes/")) {
        if (has("_ls_") || has("/TextTools/") || has("/Expressions/") || has("/Notes/") || has("/Accidentals/") ||
            has("/Articulations/") || has("/Tuplets/") || has("/Rests/") || path.rfind('/') == 16)
            return QSize(30, 30);
        if (has("/Clefs/") || has("/Ottavas/") || has("/TimeSignatures/") || has("/KeySignatures/"))
            return QSize(30, 45);
        static const char* upright[] = {"/b01_", "/b02_", "/b03_", "/b04_", "/b05_", "/b06_", "/b07_", "/b20_"};
        for (const char* member : upright) {
            if (has(member))
                return QSize(30, 45);
        }
        return QSize(68, 30);
    }
    if (has("/sub_window/"))
        return QSize(30, 28);
    if (has("/task_window/"))
        return has("Task_CloseWindow") ? QSize(19, 19) : QSize(68, 68);
    if (has("/statusbar/"))
        return QSize(30, 20);
    if (has("/guch/"))
        return QSize(49, 49);
    if (has("kara_ball"))
        return QSize(32, 32);
    if (has("/toolbars/"))
        return has("/Undo_") || has("/Redo_") ? QSize(32, 44) : has("NarrowButton") ? QSize(14, 44) : QSize(44, 44);
    if (has("/miniconsole/")) {
        if (has("faderBarMeasure"))
            return QSize(240, 14);
        if (has("faderBar"))
            return QSize(240, 26);
        if (has("faderKnob"))
            return QSize(29, 20);
        if (has("roundKnob"))
            return QSize(14, 14);
        if (has("MiniConsole"))
            return QSize(44, 44);
        return QSize(28, 26);
    }
    if (has("faderBar"))
        return QSize(80, 2);
    if (has("btnSettings"))
        return QSize(26, 18);
    if (has("arrow"))
        return QSize(8, 6);
    if (has("option"))
        return QSize(16, 16);
    return QSize(22, 22);
}

TEST(BitmapList, EachEntryNamesAPictureOfItsFamilysSizeWhereOneIsMeant) {
    nvtest::EnsureApplication();
    int withFile = 0;
    for (std::size_t i = 0; i < CBitmapList::kIconEntryCount; ++i) {
        const int id = CBitmapList::kIconEntries[i].id;
        const std::string path = CBitmapList::kIconEntries[i].path;
        const bool meant = !NamesNoFile(id, path);
        EXPECT_EQ(QFile::exists(QString::fromStdString(path)), meant) << id << " " << path;
        if (!meant)
            continue;
        ++withFile;
        const QImage image(QString::fromStdString(path));
        EXPECT_EQ(image.size(), FamilySize(path)) << id << " " << path;
    }
    // The karaoke ball's second frame (366) is drawn as well.
    EXPECT_EQ(withFile, 1328 - 181);
    // Pictures that code names by path rather than by id.
    for (const char* path :
         {":/icons/palettes/expandArrow_grey.svg", ":/icons/palettes/expandArrow_white.svg",
          ":/icons/palettes/expandArrow_color.svg", ":/icons/midiconsole/faderKnob_up.svg",
          ":/icons/midiconsole/faderKnob_ChannelSlotDM_grey.svg", ":/icons/sub_window/NV64_logo.tif"})
        EXPECT_FALSE(QImage(path).isNull()) << path;
}

} // namespace bitmap_list_test
