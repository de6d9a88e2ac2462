// The playback range window over a model of its own document: the range it shows and follows, what its buttons
// store in the model and ask of the document's transport, the range checks, and the one window that closes itself.
#include "Source/MIDI/MidiPlayRangeDialog.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/MidiTransportDocument.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "tests/support/MidiTestDoubles.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/Screenshots.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>

namespace midi_play_range_dialog_test {

using namespace nv;

// A document whose transport records what it is asked.
class CTransportDocument : public nvtest::CFakeMidiDocument, public IMidiTransportDocument {
public:
    // The counters only go up within a test, so a test with several rounds compares them with a
    // running total instead of expecting 1 each time.
    void OnRewind() override { ++rewinds; }
    void OnPlayOnOff() override { ++plays; }
    int rewinds = 0;
    int plays = 0;
};

// Each test gets a fresh fixture: a document, a model attached to it with one part, one track and
// twelve systems, and no window until Open() is called. m_Doc is declared before m_Midi because
// the model is given its address; members are destroyed in reverse, so the document outlives the
// model.
class MidiPlayRangeDialogTest : public ::testing::Test {
protected:
    MidiPlayRangeDialogTest() {
        nvtest::EnsureApplication();
        m_Midi.CreateMidi(&m_Doc);
        CMidiPart* part = m_Midi.InsertNewPart(0);
        part->AppendTrack(new CMidiTrack(m_Midi.GenID(), part, false));
        // The window counts these systems as measures: indexes 0 to 11 in the model, 1 to 12 in
        // the fields.
        for (int i = 0; i < 12; ++i)
            part->AppendNewSystem(true);
    }
    // A test may end with its window still open. Deleting it here, in the destructor body, comes
    // before m_Midi is destroyed, to which the dialog was given a pointer. After a test that
    // closed its window the pointer is null and the delete does nothing.
    ~MidiPlayRangeDialogTest() override {
        delete CMidiPlayRangeDialog::m_pInstance;
        Flush();
    }

    // The window as the document's command makes it.
    CMidiPlayRangeDialog* Open() {
        // Nobody in the test owns this object: it goes when the window closes, or in the fixture's
        // destructor.
        auto* dialog = new CMidiPlayRangeDialog(&m_Midi, nullptr);
        EXPECT_TRUE(dialog->Create(CMidiPlayRangeDialog::kTemplateId, nullptr));
        dialog->ShowWindow(SW_SHOW);
        m_pShown = dialog->GetSafeHwnd();
        return dialog;
    }
    // Becomes null by itself once the Qt window is destroyed, because m_pShown is a QPointer. The
    // helpers below dereference it unchecked, so call them only between Open() and the Flush()
    // that follows a close.
    QWidget* Shown() const { return m_pShown; }
    std::string Field(const char* name) const {
        return Shown()->findChild<NVQtSpinBox*>(name)->GetRelatedLineEdit()->text().toStdString();
    }
    // setText() replaces the text as a program would, without key events, so QLineEdit does not
    // validate it on the way in.
    void SetField(const char* name, const char* text) const {
        Shown()->findChild<NVQtSpinBox*>(name)->GetRelatedLineEdit()->setText(text);
    }
    // The buttons are of two Qt classes, neither derived from the other, so both lookups are
    // needed. click() runs the handlers before it returns, so a test can check the result on the
    // next line.
    void Press(const char* name) const {
        if (auto* push = Shown()->findChild<QPushButton*>(name))
            push->click();
        else
            Shown()->findChild<QToolButton*>(name)->click();
    }
    // The window deletes itself once the event loop is back, and its Qt window after that.
    static void Flush() {
        // Deferred deletes have to be sent explicitly, as no event loop runs in these tests. The
        // first round destroys the dialog, and the second takes the deletion of the Qt window that
        // this may post.
        for (int round = 0; round < 2; ++round)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Takes systems off the end, so the remaining ones keep their indexes. RemoveSystem() only
    // detaches here, hence the separate delete. An open window is not told: call UpdateMidi()
    // afterwards.
    void ShrinkTo(int measures) {
        CMidiPart* part = m_Midi.GetPart(0);
        while (part->GetNumSystems() > measures) {
            CMidiSystem* last = part->GetLastSystem();
            part->RemoveSystem(last, true);
            delete last;
        }
    }

    CTransportDocument m_Doc;
    CMidi m_Midi;
    QPointer<QWidget> m_pShown;
};

TEST_F(MidiPlayRangeDialogTest, TheStoredRangeShowsAndFollowsTheMeasuresOfTheModel) {
    // The model counts from 0 and the fields from 1, so 2 and 4 must show as 3 and 5.
    m_Midi.SetPlayRange(2, 4);
    m_Midi.SetPlayAll(false);
    m_Midi.SetLoop(true);
    CMidiPlayRangeDialog* dialog = Open();
    EXPECT_EQ(CMidiPlayRangeDialog::m_pInstance, dialog);
    EXPECT_EQ(Shown()->windowTitle().toStdString(), "Set Playback Range");
    EXPECT_TRUE(Shown()->windowFlags() & Qt::Tool);
    EXPECT_EQ(Field("scrollBar1"), "3");
    EXPECT_EQ(Field("scrollBar2"), "5");
    EXPECT_TRUE(Shown()->findChild<QCheckBox*>("checkBox1")->isChecked());
    EXPECT_EQ(dialog->m_nHighest, 12);

    // Indexes 0 to 3 remain. The stored first, 2, still exists and shows as 3; the stored last, 4,
    // does not, so the field falls back to the last measure, 4.
    ShrinkTo(4);
    dialog->UpdateMidi(&m_Midi);
    EXPECT_EQ(Field("scrollBar1"), "3");
    EXPECT_EQ(Field("scrollBar2"), "4");

    // The whole piece shows the first and the last measure.
    m_Midi.SetPlayAll(true);
    dialog->UpdateMidi(&m_Midi);
    EXPECT_EQ(Field("scrollBar1"), "1");
    EXPECT_EQ(Field("scrollBar2"), "4");
    EXPECT_EQ(m_Doc.rewinds, 0) << "showing changes nothing";
}

TEST_F(MidiPlayRangeDialogTest, CloseStoresTheRangeAndWholePieceOnlyForTheFirstToTheLastMeasure) {
    struct Row {
        const char* first;
        const char* last;
        bool loop;
        bool all;
        int storedFirst, storedLast;
    };
    // Only the first row spans 1 to 12 and so sets the whole piece. The next two each touch one
    // end only, and the last is a range of a single measure, which is valid. The indexes are
    // stored in every case, also for the whole piece.
    const Row table[] = {
        {"1", "12", false, true, 0, 11},
        {"1", "5", true, false, 0, 4},
        {"3", "12", false, false, 2, 11},
        {"7", "7", true, false, 6, 6},
    };
    int rewinds = 0;
    for (const Row& row : table) {
        Open();
        SetField("scrollBar1", row.first);
        SetField("scrollBar2", row.last);
        Shown()->findChild<QCheckBox*>("checkBox1")->setChecked(row.loop);
        Press("pushButton3");
        // The instance pointer is cleared during the click, while the Qt window lives on until
        // Flush(). The next row can therefore open a new window.
        EXPECT_EQ(CMidiPlayRangeDialog::m_pInstance, nullptr) << "Close closes";
        Flush();
        EXPECT_TRUE(Shown() == nullptr) << "and the window is gone";
        EXPECT_EQ(m_Midi.GetPlayAll(), row.all) << row.first << ".." << row.last;
        EXPECT_EQ(m_Midi.GetPlayRangeFirst(), row.storedFirst);
        EXPECT_EQ(m_Midi.GetPlayRangeLast(), row.storedLast);
        EXPECT_EQ(m_Midi.GetLoop(), row.loop);
        EXPECT_EQ(m_Doc.rewinds, ++rewinds) << "the next start begins at the range";
    }
    EXPECT_EQ(m_Doc.plays, 0);
}

TEST_F(MidiPlayRangeDialogTest, AMeasureOutsideTheRangeIsRefusedAndTheWindowStays) {
    m_Midi.SetPlayRange(2, 4);
    m_Midi.SetPlayAll(false);
    // The spins hold each field inside 1..12; a last measure before the first is still refused.
    const std::pair<const char*, const char*> refused[] = {{"6", "5"}, {"12", "1"}};
    CMidiPlayRangeDialog* dialog = Open();
    // Both numbers of a pair are valid alone; only their order makes the range wrong.
    for (const auto& [first, last] : refused) {
        // The range message is modal and would block click() until answered. A new answerer per
        // pair starts the count at zero, so 2 means one message from Play and one from Close.
        nvtest::ModalAnswerer answerer;
        answerer.Answer(QMessageBox::Ok);
        SetField("scrollBar1", first);
        SetField("scrollBar2", last);
        Press("pushButtonPlay");
        Press("pushButton3");
        EXPECT_EQ(CMidiPlayRangeDialog::m_pInstance, dialog) << first << ".." << last;
        EXPECT_EQ(answerer.Seen().size(), 2u) << "the range message, once per button";
    }
    EXPECT_EQ(m_Midi.GetPlayRangeFirst(), 2);
    EXPECT_EQ(m_Midi.GetPlayRangeLast(), 4);
    EXPECT_FALSE(m_Midi.GetPlayAll());
    // Neither counter can be negative, so a sum of 0 proves that both are 0.
    EXPECT_EQ(m_Doc.rewinds + m_Doc.plays, 0);

    // A model without measures shows 0 and 0: only Cancel closes the window, and changes nothing.
    ShrinkTo(0);
    dialog->UpdateMidi(&m_Midi);
    EXPECT_EQ(Field("scrollBar1"), "0");
    EXPECT_EQ(Field("scrollBar2"), "0");
    nvtest::ModalAnswerer answerer;
    answerer.Answer(QMessageBox::Ok);
    Press("pushButton3");
    EXPECT_EQ(CMidiPlayRangeDialog::m_pInstance, dialog);
    Press("pushButton4");
    EXPECT_EQ(CMidiPlayRangeDialog::m_pInstance, nullptr);
    EXPECT_FALSE(m_Midi.GetPlayAll());
}

TEST_F(MidiPlayRangeDialogTest, PlayAppliesAndStartsAndTheEndButtonsOnlyFillTheFields) {
    m_Midi.SetPlayRange(2, 4);
    m_Midi.SetPlayAll(false);
    Open();
    Press("toolButton1");
    EXPECT_EQ(Field("scrollBar1"), "1");
    Press("toolButton2");
    EXPECT_EQ(Field("scrollBar2"), "12");
    EXPECT_FALSE(m_Midi.GetPlayAll()) << "the model is not changed yet";
    // The fields now read 1 to 12, the full length, so applying them turns the whole piece on.
    Press("pushButtonPlay");
    EXPECT_TRUE(m_Midi.GetPlayAll());
    EXPECT_EQ(m_Doc.rewinds, 1);
    EXPECT_EQ(m_Doc.plays, 1);
    EXPECT_NE(CMidiPlayRangeDialog::m_pInstance, nullptr) << "Play leaves the window open";
}

// Cancel closes and changes nothing, whatever the fields show: it used to set the whole piece without loop, so a
// range set before was lost.
TEST_F(MidiPlayRangeDialogTest, CancelChangesNothingWhateverTheFieldsShow) {
    for (const char* first : {"1", "0"}) { // the second would fail the range check
        SCOPED_TRACE(first);
        // The stored range differs from what is typed below, and loop is on, so anything written
        // by Cancel would show. Setting it again in each round keeps the rounds independent.
        m_Midi.SetPlayRange(1, 2);
        m_Midi.SetPlayAll(false);
        m_Midi.SetLoop(true);
        Open();
        SetField("scrollBar1", first);
        SetField("scrollBar2", "4");
        Press("pushButton4");
        EXPECT_FALSE(m_Midi.GetPlayAll());
        EXPECT_TRUE(m_Midi.GetLoop());
        EXPECT_EQ(m_Midi.GetPlayRangeFirst(), 1);
        EXPECT_EQ(m_Midi.GetPlayRangeLast(), 2);
        EXPECT_EQ(m_Doc.rewinds, 0);
        EXPECT_EQ(CMidiPlayRangeDialog::m_pInstance, nullptr);
        Flush();
    }
}

TEST_F(MidiPlayRangeDialogTest, ANullModelOrEscapeClosesTheWindow) {
    CMidiPlayRangeDialog* dialog = Open();
    dialog->UpdateMidi(nullptr);
    EXPECT_EQ(CMidiPlayRangeDialog::m_pInstance, nullptr);
    Flush();
    EXPECT_TRUE(Shown() == nullptr);

    Open();
    // close() delivers the close event at once, so the instance is already null before Flush().
    Shown()->close();
    EXPECT_EQ(CMidiPlayRangeDialog::m_pInstance, nullptr);
    Flush();
    EXPECT_TRUE(Shown() == nullptr);
    EXPECT_EQ(m_Doc.rewinds, 0) << "closing stores nothing";
}

} // namespace midi_play_range_dialog_test

namespace midi_play_range_dialog_test {

// The window over measures 3 to 5 of twelve, looping, for a screenshot run.
TEST_F(MidiPlayRangeDialogTest, ScreenshotOfTheWindow) {
    if (!nvtest::ScreenshotsWanted())
        GTEST_SKIP() << "NV_SCREENSHOT_DIR names no folder";
    m_Midi.SetPlayRange(2, 4);
    m_Midi.SetPlayAll(false);
    m_Midi.SetLoop(true);
    Open();
    QElapsedTimer clock;
    clock.start();
    // The native window handle may not exist at first, hence the null check before isExposed().
    // The wait gives up after 5 seconds and the picture is taken anyway.
    while (!(Shown()->windowHandle() && Shown()->windowHandle()->isExposed()) && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // One more pass handles events still queued, such as pending layout and paint requests, before
    // the grab.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Shown()->grab().save(nvtest::ScreenshotPath("play_range")));
}

} // namespace midi_play_range_dialog_test
