// A picture of the event list for a review, not a check: with NV_SHOT_DIR set, the event list of a two-staff
// score (the shared music generator, 8 bars, as its MIDI rendering) is shown in a window, and once it is exposed
// its grab goes to NV_SHOT_DIR/event_list.png. Two note rows are then copied and the system clipboard is read
// back by xclip into NV_SHOT_DIR/clipboard.txt. Without the variable the test is skipped.
//
// Run (one line): NV_SHOT_DIR=/tmp/shots QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24"
// build/test/tests/nv_midi_tests --gtest_filter='MidiEventListShot.*'
#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiClipboard.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/Views/MidiEventList.h"
#include "Source/MIDI/Views/MidiViewHost.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Score/Score.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPixmap>
#include <QProcess>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace nv {
namespace MidiEventListShot {

class CShotDocument : public nvtest::CTestScoreDocument, public IMidiDocument, public IOperationDocument {
public:
    CShotDocument() { m_bAutoDelete = 0; }
    CScoreIdGenerator& GetIDGenerator() override { return m_IDGen; }
    CInstrumentList* GetInstrumentList() override { return m_pInstruments; }
    CScoreOperator* GetScoreOperator() override { return nullptr; }
    bool IsRecordChecked() const override { return false; }
    void UpdateMidiViews(CView* sender, long long hint, CObject* object) override {
        UpdateAllViews(sender, hint, object);
    }
    CScore* GetScore() override { return m_pScore; }
    CMidi* GetMidi() override { return m_pMidi; }
    void SetModifiedState(bool) override {}
    CScore* m_pScore = nullptr;
    CMidi* m_pMidi = nullptr;
};

class CShotHost : public IMidiViewHost {
public:
    CShotHost() { IMidiViewHost::Install(this); }
    ~CShotHost() override { IMidiViewHost::Install(nullptr); }
    CMidiClipboard* GetMidiClipboard() override { return &m_Clipboard; }
    void SetViewTitle(CView*, const CString&) override {}
    CUndoManager* GetUndoManager(CDocument*) override { return nullptr; }
    CMidiClipboard m_Clipboard;
};

class CShotFrame : public CFrameWnd {
public:
    CShotFrame() {
        m_pWidget = std::make_unique<QWidget>();
        new QVBoxLayout(m_pWidget.get());
        m_pWidget->resize(1000, 640);
        m_pWidget->setWindowTitle("Event list");
        m_hWnd = m_pWidget.get();
    }
    ~CShotFrame() override { m_hWnd = nullptr; }
    void PostNcDestroy() override {}
    std::unique_ptr<QWidget> m_pWidget;
};

TEST(MidiEventListShot, TwoStaffScore) {
    const QString folder = qEnvironmentVariable("NV_SHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "NV_SHOT_DIR not set";
    nvtest::EnsureApplication();
    CShotHost host;
    CShotDocument doc;
    CScore score;
    CMidi midi;
    doc.m_pScore = &score;
    doc.m_pMidi = &midi;
    score.CreateScoreEmpty(&doc);
    nvtest::BuildMusicScore(score, nvtest::BenchmarkMusic(2, 8));
    score.SetupTimePositions();
    midi.SetNewCorrespondingScore(&score);
    ASSERT_EQ(midi.GetNumParts(), 1);
    CShotFrame frame;
    auto* view = new CMidiEventList;
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 640), &frame, CFrameWnd::AFX_IDW_PANE_FIRST,
                 nullptr);
    doc.AddView(view);
    frame.m_pWidget->show();
    QApplication::processEvents();
    view->OnInitialUpdate();
    view->SetDisplayedTrack(midi.GetPart(0)->GetTrack(1));
    // The first two note rows selected, to show both backgrounds, and copied.
    CMidiEventListBox& list = view->GetList();
    int selected = 0;
    for (int row = 0; row < list.GetCount() && selected < 2; ++row)
        if (list.GetRowEvent(row)->GetEventType() == CMidiTrackEvent::MidiNote) {
            list.SetSel(row, true);
            ++selected;
        }
    list.ListToDocSel();
    EXPECT_TRUE(view->CopyTrackToClipboard());
    QProcess xclip;
    xclip.start("xclip", {"-o", "-selection", "clipboard"});
    QElapsedTimer reading;
    reading.start();
    // The clipboard is served from this event loop while xclip asks.
    while (xclip.state() != QProcess::NotRunning && reading.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    QFile text(folder + "/clipboard.txt");
    if (text.open(QIODevice::WriteOnly))
        text.write(xclip.readAllStandardOutput());
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 1500)
        QApplication::processEvents();
    QDir().mkpath(folder);
    EXPECT_TRUE(frame.m_pWidget->grab().save(folder + "/event_list.png"));
    doc.RemoveView(view);
    view->OnDestroy();
    delete view;
    midi.SetNewCorrespondingScore(nullptr);
}

} // namespace MidiEventListShot
} // namespace nv
