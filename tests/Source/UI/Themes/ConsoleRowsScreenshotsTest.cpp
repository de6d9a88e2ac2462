// The console's channel table with a row for every track and instrument of a two-part score, as the started
// application dresses it in its theme. A picture for checking by eye, skipped unless NV_SCREENSHOT_DIR names a
// folder; the stripe colours of the first two rows are checked against the theme as well. Taken under Xvfb:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots78
//         NV_APPEARANCE=dark build/test/tests/nv_ui_tests --gtest_filter='ConsoleRowsScreenshots*'
#include "Source/MIDI/Console/MidiConsoleChannelsWidget.h"
#include "Source/MIDI/Console/TrPlayCtrls.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Themes/Theme.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/Screenshots.h"
#include "tests/support/StartedApp.h"

#include <QGridLayout>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace console_rows_screenshots_test {

using namespace nv;

TEST(ConsoleRowsScreenshotsDeathTest, ChannelTableOfATwoPartScore) {
    if (!std::getenv("NV_SCREENSHOT_DIR"))
        GTEST_SKIP() << "NV_SCREENSHOT_DIR names no folder";
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        const QString path = dir.filePath("Duet.enf");
        nvtest::WriteAll(path, nvtest::MusicScoreFile(2, 8));
        CNotavia4Doc* doc = s.Open(path);
        ASSERT_NE(doc, nullptr);
        CMidi* midi = doc->GetMidi();
        ASSERT_NE(midi, nullptr);

        NVQtMidiConsoleChannelsWidget table;
        std::vector<std::unique_ptr<CTrPlayCtrls>> rows;
        std::vector<TrCtrlDef> defs;
        for (int i = 0; i < CTrPlayCtrls::kControls; ++i)
            defs.push_back({static_cast<TrPlayCtrlKind>(i), i});
        for (int p = 0; p < midi->GetNumParts(); ++p) {
            CMidiPart* part = midi->GetPart(p);
            for (int t = 0; t < part->GetNumTracks(false); ++t) {
                CMidiTrack* track = part->GetTrack(static_cast<unsigned>(t));
                for (const auto& [instrument, uses] : track->GetInstrumentUsage()) {
                    if (uses <= 0)
                        continue;
                    auto row = std::make_unique<CTrPlayCtrls>(static_cast<int>(rows.size()), &table);
                    CRect rect(0, 0, 900, 37);
                    row->Create(rect, CTrPlayCtrls::kFirstControlId, nullptr, track, instrument, defs.data(),
                                static_cast<int>(defs.size()), 0);
                    rows.push_back(std::move(row));
                }
            }
        }
        ASSERT_GE(rows.size(), 2u);
        table.resize(1100, 60 + 42 * static_cast<int>(rows.size()));
        table.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
        QTest::qWait(300);
        table.AdjustHeaderWidths();
        QTest::qWait(200);
        EXPECT_TRUE(table.grab().save(nvtest::AppearanceScreenshotPath("console_rows")));

        const QImage content = table.GetContent()->grab().toImage();
        for (int r = 0; r < 2; ++r) {
            const QRect cell = table.GetGrid()->cellRect(r, 0);
            const QColor expected = CTheme::GetColor(r == 0 ? CTheme::ChannelRow : CTheme::AlternateChannelRow);
            EXPECT_EQ(content.pixelColor(cell.left() + 1, cell.top() + 1).name(), expected.name()) << r;
        }
        rows.clear();
    });
}

} // namespace console_rows_screenshots_test
