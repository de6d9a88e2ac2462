/*
 * Builds real console rows in a channels widget, sends them control messages by hand and checks
 * the outcome in four places: the row's own widgets, the instrument or staff behind it, the undo
 * stack and the short messages kept by a recording playback. A common fixture holds the table, the
 * instrument manager and the rows; fixtures derived from it add many devices, a document with
 * undo, or a score bound to its MIDI model. Rows are handed raw pointers to tracks and
 * instruments, so fixtures that own a document drop their rows before it is destroyed.
 */
#include "Source/MIDI/Console/TrPlayCtrls.h"
#include "Source/MIDI/Console/ConsoleTheme.h"
#include "Source/MIDI/Console/MidiConsoleChannelsWidget.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiFileReader.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiInstrumentManager.h"
#include "Source/MIDI/MidiInstrumentManagerHook.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Score2Midi.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacOthers/System/ProfileStore.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/Voices.h"
#include "tests/Source/MIDI/Timer/MidiEngineFixture.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/HiddenSettingsScope.h"
#include "tests/support/MidiTestDoubles.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace nv::trplayctrlstest {

// Relies on the combo box still having Qt's default QStandardItemModel. Another model or an index
// past the end gives false, so a false result alone does not prove that the entry exists; the
// callers check the count as well.
bool ItemEnabled(QComboBox* combo, int index) {
    auto* model = qobject_cast<QStandardItemModel*>(combo->model());
    return model && model->item(index) && model->item(index)->isEnabled();
}

// The engine with a given number of recording devices besides the built-in one, and the manager on them.
class RowTest : public nvtest::MidiEngineFixture {
protected:
    // The members are already built when this body runs, so the settings sandbox is in place
    // before the profile entry is written. The entry in turn is written before the manager is
    // installed and fetched.
    explicit RowTest(unsigned recordingDevices = 2) : MidiEngineFixture(recordingDevices) {
        nvtest::EnsureApplication();
        CProfileStore::GetApplicationProfile().WriteProfileString("Midi Devs", "OutDevNames", "Internal Playback\n");
        CMidiInstrumentManager::InstallForMidiModel();
        m_pManager = CMidiInstrumentManager::GetInstance();
    }
    // This body runs before the members are destroyed, so the rows go while the table and the
    // manager still exist. The manager is deleted next, and the factory is set to null so that it
    // does not outlast the fixture.
    ~RowTest() override {
        m_rows.clear();
        delete CMidiInstrumentManager::m_pInstance;
        SetMidiInstrumentManagerFactory(nullptr, nullptr);
    }

    // Appends a row numbered by how many rows there are already, so after m_rows.clear() the
    // numbering starts at 0 again. The returned pointer survives later calls, because the vector
    // holds unique_ptrs and moves those, not the rows; it ends with m_rows.clear().
    CTrPlayCtrls* AddRow(CMidiTrack* track, CMidiInstrument* instrument) {
        const int row = static_cast<int>(m_rows.size());
        auto pRow = std::make_unique<CTrPlayCtrls>(row, &m_table);
        std::vector<TrCtrlDef> defs;
        // Gives the row one control of each kind, taking the kinds as running from 0 to kControls
        // - 1 without gaps. Kind and position are the same number, which lets the tests pass a
        // kind straight to GetWidget and GetControl.
        for (int i = 0; i < CTrPlayCtrls::kControls; ++i)
            defs.push_back({static_cast<TrPlayCtrlKind>(i), i});
        CRect rect(0, 0, 800, 37);
        pRow->Create(rect, CTrPlayCtrls::kFirstControlId, nullptr, track, instrument, defs.data(),
                     static_cast<int>(defs.size()), 0);
        m_rows.push_back(std::move(pRow));
        return m_rows.back().get();
    }
    // Whether the engine was sent controller 7 with the value on the channel.
    bool SentVolume(int channel, int value) const {
        // A short message packs the status in the low byte and the two data bytes above it: value
        // 90 on channel 3 is 0x5A07B3. The channel counts from 0. The search covers all messages
        // recorded so far, so a match tells neither when nor how often the value was sent.
        for (unsigned word : m_Playback.m_ShortMessages)
            if ((word & 0xFF) == 0xB0u + static_cast<unsigned>(channel) && ((word >> 8) & 0xFF) == 7 &&
                ((word >> 16) & 0xFF) == static_cast<unsigned>(value))
                return true;
        return false;
    }
    // Reads what the user would see in a label or a combo box. A missing widget or one of another
    // class gives an empty string instead of a failure.
    static QString Text(CTrPlayCtrls* row, int kind) {
        QWidget* widget = row->GetWidget(kind);
        if (auto* label = qobject_cast<QLabel*>(widget))
            return label->text();
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            return combo->currentText();
        return QString();
    }

    // Declared ahead of the playback, the table and the rows, so the sandbox is made before them
    // and outlives them.
    nvtest::CSettingsSandbox m_settings;
    nvtest::CRecordingMidiPlayback m_Playback;
    CMidiInstrumentManager* m_pManager = nullptr;
    // The application exists before the table is made.
    bool m_bApp = nvtest::EnsureApplication() != nullptr;
    NVQtMidiConsoleChannelsWidget m_table;
    // Declared after m_table, whose address each row is given, so the rows would be destroyed
    // first even without the explicit clear.
    std::vector<std::unique_ptr<CTrPlayCtrls>> m_rows;
};

TEST_F(RowTest, TrackLabelsCountWithinThePartAndNameThePartFromThree) {
    // With two parts the label is the bare track index, 3. With three, the track sits in the part
    // at index 1, and the label puts that part's number, counted from 1, in front: "2:3".
    for (const auto& [parts, expected] : {std::pair{2, "3"}, std::pair{3, "2:3"}}) {
        nvtest::CMidiTestModel model(1, 0);
        CMidiPart* part = model.m_pPart;
        for (int p = 1; p < parts; ++p)
            model.m_Midi.InsertNewPart(p);
        CMidiPart* target = parts == 2 ? part : model.m_Midi.GetPart(1);
        // Five tracks make index 3 exist whatever number the part started with; FindTrack then
        // confirms the index the label is expected to show.
        while (target->GetNumTracks(false) < 5)
            target->AppendTrack(new CMidiTrack(model.m_Midi.GenID(), target, false));
        CMidiTrack* track = target->GetTrack(3);
        ASSERT_EQ(target->FindTrack(track), 3);
        CTrPlayCtrls* row = AddRow(track, model.Instrument(0));
        EXPECT_EQ(Text(row, kTrackLabel), QString::fromLatin1(expected)) << parts;
        // The model ends with each pass of the loop, so the row pointing into it has to go first.
        m_rows.clear();
    }
}

TEST_F(RowTest, TranspositionListRunsFromTwentyFourDownAndFollowsTheInstrument) {
    nvtest::CMidiTestModel model(1, 1);
    CMidiInstrument* instrument = model.Instrument(2);
    CTrPlayCtrls* row = AddRow(model.Track(1), instrument);
    auto* combo = qobject_cast<QComboBox*>(row->GetWidget(kTranspositionCombo));
    // Entry i stands for a transposition of 24 - i: 49 entries from 24 to -24, with 0 at index 24.
    // So -5 is found at index 29, and choosing index 10 below has to give 14.
    ASSERT_EQ(combo->count(), 49);
    EXPECT_EQ(combo->itemText(0), "24");
    EXPECT_EQ(combo->itemText(24), "0");
    EXPECT_EQ(combo->itemText(48), "-24");
    EXPECT_EQ(combo->currentIndex(), 24);
    instrument->SetTransposition(-5);
    row->UpdateControls(kTranspositionCombo, kTranspositionCombo);
    EXPECT_EQ(combo->currentText(), "-5");
    // The user's choice reaches the instrument.
    combo->setCurrentIndex(10);
    row->OnCtrlMessage(kTranspositionCombo, 1, 0, 1);
    EXPECT_EQ(instrument->GetTransposition(), 14);
    // Channels are stored from 0 and shown from 1: the instrument made for channel 2 reads " 3",
    // with a blank in front of the single digit. Pan is shown relative to 64, so a stored 64 reads
    // "0".
    EXPECT_EQ(Text(row, kChannelCombo), " 3");
    EXPECT_EQ(Text(row, kPanLabel), QString::number(instrument->GetPan() - 64));
}

// Rolling the wheel over the console to scroll it changed the instrument (or the transposition) of each box that
// passed under the pointer, and the instrument played so: a box changes with the wheel only once it has the focus;
// until then the wheel scrolls the rows.
TEST_F(RowTest, TheWheelScrollsTheRowsAndChangesOnlyTheBoxWithTheFocus) {
    nvtest::CMidiTestModel model(1, 1);
    // At the height of 37 that AddRow passes, twelve rows need 444 against a table 140 high.
    // Without that overflow the scroll bar would have no range and the test could not see the rows
    // scroll.
    for (int i = 0; i < 12; ++i)
        AddRow(model.Track(1), model.Instrument(2));
    m_table.resize(900, 140);
    m_table.show();
    // Qt gives keyboard focus within the active window, so the table is shown and activated, and
    // pending events are handled, before the loop calls setFocus and checks hasFocus.
    QApplication::setActiveWindow(&m_table);
    QApplication::processEvents();
    QScrollBar* bar = m_table.GetScrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the rows reach below the console";
    // The port box lists the devices outside the mask disabled: the wheel has no entry to step to there.
    const struct {
        TrPlayCtrlKind kind;
        bool steps;
    } boxes[] = {{kInstrumentCombo, true}, {kTranspositionCombo, true}, {kChannelCombo, true}, {kPortCombo, false}};
    for (const auto& [kind, steps] : boxes) {
        SCOPED_TRACE(kind);
        // From the top, one step of the wheel downwards can be seen as a value above 0. At the end
        // of the range the bar could not move further.
        bar->setValue(0);
        auto* combo = qobject_cast<QComboBox*>(m_rows[1]->GetWidget(kind));
        ASSERT_NE(combo, nullptr);
        combo->clearFocus();
        const int before = combo->currentIndex();
        const QPoint centre = combo->rect().center();
        // An angle delta of -120 is one notch towards the user, which moves a list or a scroll bar
        // forward by a step. The same event is used for both halves of the check, so the focus is
        // the difference between them.
        QWheelEvent down(QPointF(centre), QPointF(combo->mapToGlobal(centre)), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent returns once the event has been handled, so the results can be read at once.
        // Qt offers a wheel event that a widget ignores to the widget's parents, which is how a
        // notch over a box can still scroll what surrounds it.
        QApplication::sendEvent(combo, &down);
        EXPECT_EQ(combo->currentIndex(), before) << "without the focus the box stays";
        EXPECT_GT(bar->value(), 0) << "the rows scroll";
        EXPECT_FALSE(combo->hasFocus()) << "the wheel gives no focus";

        if (!steps)
            continue;
        bar->setValue(0);
        combo->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(combo->hasFocus());
        // Starting from the first entry fixes the result at index 1. A box already on its last
        // entry would have nowhere to step.
        combo->setCurrentIndex(0);
        QApplication::sendEvent(combo, &down);
        EXPECT_EQ(combo->currentIndex(), 1) << "with the focus the wheel steps the box";
        EXPECT_EQ(bar->value(), 0) << "and the rows stay";
    }
}

TEST_F(RowTest, PortsShowLettersAndDisableDevicesOutsideTheMask) {
    nvtest::CMidiTestModel model(1, 1);
    CMidiInstrument* instrument = model.Instrument(0);
    CTrPlayCtrls* row = AddRow(model.Track(1), instrument);
    auto* combo = qobject_cast<QComboBox*>(row->GetWidget(kPortCombo));
    // The manager's list has one entry that the box leaves out, hence the - 1. Item i therefore
    // shows the letter 'A' + i and carries device number i + 1, while the mask test takes the
    // index i itself.
    const int listed = static_cast<int>(m_pManager->GetDevices().size()) - 1;
    ASSERT_GE(listed, 2);
    ASSERT_EQ(combo->count(), listed);
    for (int i = 0; i < listed; ++i) {
        EXPECT_EQ(combo->itemText(i), QString(QChar('A' + i)));
        EXPECT_EQ(static_cast<int>(static_cast<CComboBox*>(row->GetControl(kPortCombo))->GetItemData(i)), i + 1);
        EXPECT_EQ(ItemEnabled(combo, i), CMidiDev::IsInInternalDeviceMask(i, m_pManager->GetDeviceMask())) << i;
    }
    // An instrument on a disabled device shows the first enabled one before it; the model keeps its device.
    m_pManager->SetDeviceMask(CMidiDev::GetInternalDeviceMask(0));
    instrument->SetDevice(2);
    row->UpdateControls(kPortCombo, kPortCombo);
    EXPECT_FALSE(ItemEnabled(combo, 1));
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(instrument->GetDevice(), 2);
}

class ManyPortsTest : public RowTest {
protected:
    // Forty recording devices exceed both the 26 letters and the 31 device numbers the mask in the
    // test has bits for, so both limits are reached.
    ManyPortsTest() : RowTest(40) {}
};

TEST_F(ManyPortsTest, DevicesPastTheMaskAreNotListedAndLettersStopAtZ) {
    QComboBox widget;
    // FillDeviceCombo takes a CComboBox, so a plain Qt widget is given a control ID and attached
    // to one. Detach at the end parts them again before the two locals are destroyed, the wrapper
    // first.
    CWnd::SetControlID(&widget, 21206, 0);
    CComboBox combo;
    combo.Attach(&widget);
    const int listed = static_cast<int>(m_pManager->GetDevices().size()) - 1;
    ASSERT_GE(listed, 27);
    // Internal numbers 1 to 31 at most; the 26th and later show "Z".
    FillDeviceCombo(m_pManager, 0xFFFFFFFEu, &combo, 1, false, true);
    ASSERT_EQ(widget.count(), std::min(listed, 31));
    EXPECT_EQ(widget.itemText(0), "A");
    EXPECT_EQ(widget.itemText(25), "Z");
    EXPECT_EQ(widget.itemText(widget.count() - 1), "Z");
    for (int i = 0; i < widget.count(); ++i)
        EXPECT_TRUE(ItemEnabled(&widget, i)) << i;
    // A mask with only the placeholder's bit set lists nothing enabled for a wrapped device.
    FillDeviceCombo(m_pManager, 1u, &combo, 0, true, false);
    EXPECT_EQ(widget.count(), 0);
    // Bits 1 and 2 give the entries "1" and "2". With these flags a leading entry with data -1
    // comes before them, while the call above, with the same flags but no device to list, adds
    // nothing at all. The counts 31 at most, 0 and 3 also show that each call replaces the earlier
    // contents.
    FillDeviceCombo(m_pManager, 0x6u, &combo, 0, true, false);
    ASSERT_EQ(widget.count(), 3);
    EXPECT_EQ(static_cast<long long>(combo.GetItemData(0)), -1);
    EXPECT_EQ(widget.itemText(1), "1");
    EXPECT_EQ(widget.itemText(2), "2");
    combo.Detach();
}

// The rows of a model whose document records undo steps.
class RowStepsTest : public RowTest {
protected:
    // Gives the model's document the operator through which changes become undo steps, and ties
    // its instrument list to the same MIDI model that the rows work on.
    RowStepsTest() {
        m_doc.m_Model.m_Doc.m_pOperator = &m_doc.m_operator;
        m_doc.m_Model.m_Doc.GetInstrumentList()->SetOtherMidi(&m_doc.m_Model.m_Midi);
    }
    // The rows must go here: m_doc belongs to this class and is already destroyed when the base
    // destructor clears m_rows. The instrument list is untied from the model before either of them
    // goes.
    ~RowStepsTest() override {
        m_rows.clear();
        m_doc.m_Model.m_Doc.GetInstrumentList()->SetOtherMidi(nullptr);
    }
    // Puts a note into the first measure of the track, so that the instrument is really used
    // there. Adding a row just shows an instrument and leaves no event in the track.
    void NoteAt(int track, CMidiInstrument* instrument) {
        auto* note = new CMidiNote(m_doc.m_operator.GetNewID(), 60, 90, 0, 100);
        note->SetInstrument(instrument);
        m_doc.m_Model.Measure(track, 0)->InsertEvent(note);
    }
    // The volume controllers at time 0 of a track.
    std::vector<int> VolumesAtZero(int track) {
        // Returns a list, not a single value, so that a duplicate controller shows up: comparing
        // with a list of one proves that there is exactly one. All measures are walked and the
        // absolute time decides, not the measure an event is stored in.
        std::vector<int> values;
        for (CMidiMeasure* m = m_doc.m_Model.Track(track)->GetFirstMeasure(); m; m = m->GetNextMeasure())
            for (CMidiTrackEvent* event : m->GetEvents())
                if (auto* control = dynamic_cast<CMidiControlEvent*>(event);
                    control && control->GetControllerNumber() == 7 && control->GetAbsTime() == 0)
                    values.push_back(control->GetValue());
        return values;
    }

    nvtest::CMidiAtomTestDocument m_doc{2, 3};
};

TEST_F(RowStepsTest, VolumeStepWhileStoppedIsOneUndoStepOnEveryTrackOfTheInstrument) {
    CMidiInstrument* shared = m_doc.m_Model.Instrument(3);
    NoteAt(1, shared);
    NoteAt(2, shared);
    CTrPlayCtrls* row = AddRow(m_doc.m_Model.Track(1), shared);
    CTrPlayCtrls* twin = AddRow(m_doc.m_Model.Track(2), shared);
    // The message goes to one row, yet both tracks get the controller event, all within a single
    // undo step. The second row's label follows as well, since both rows show the same instrument.
    row->OnCtrlMessage(kVolumeSlider, 4, 90, 1);
    EXPECT_TRUE(SentVolume(3, 90));
    ASSERT_EQ(m_doc.m_undo.GetUndoStackLength(), 1);
    EXPECT_EQ(m_doc.m_undo.GetLastOperation()->GetStringID(), 44147u);
    EXPECT_EQ(shared->GetVolume(), 90);
    // The event holds the volume in the upper seven bits of a 14-bit controller value: 90 becomes
    // 11520. The engine was sent the plain 90, as SentVolume checks above.
    const int expected = (90 & 127) << 7;
    EXPECT_EQ(VolumesAtZero(1), std::vector<int>{expected});
    EXPECT_EQ(VolumesAtZero(2), std::vector<int>{expected});
    EXPECT_EQ(Text(twin, kVolumeLabel), "90");

    // Codes that only move the slider record nothing.
    row->OnCtrlMessage(kVolumeSlider, 3, 0, 1);
    EXPECT_EQ(m_doc.m_undo.GetUndoStackLength(), 1);
    EXPECT_EQ(shared->GetVolume(), 90);
    // Balance goes to controller 10.
    row->OnCtrlMessage(kPanSlider, 1, 0, 1);
    EXPECT_EQ(m_doc.m_undo.GetUndoStackLength(), 2);
    EXPECT_EQ(Text(row, kPanLabel), QString::number(shared->GetPan() - 64));
}

TEST_F(RowStepsTest, ProgramChangeWithoutOperatorOnlySetsTheCurrentProgram) {
    // Takes back what the fixture's constructor set. Without an operator there is nothing to
    // record through, but the program and the box must still change.
    m_doc.m_Model.m_Doc.m_pOperator = nullptr;
    CMidiInstrument* instrument = m_doc.m_Model.Instrument(4);
    NoteAt(1, instrument);
    CTrPlayCtrls* row = AddRow(m_doc.m_Model.Track(1), instrument);
    row->ChangeInstrument(40, nullptr);
    EXPECT_EQ(m_doc.m_undo.GetUndoStackLength(), 0);
    EXPECT_EQ(instrument->GetCurrentInstrument(), 40);
    // The box is indexed by program number, so program 40 is the entry at index 40.
    EXPECT_EQ(qobject_cast<QComboBox*>(row->GetWidget(kInstrumentCombo))->currentIndex(), 40);
}

TEST_F(RowStepsTest, SoloRecordsAStepForEachRowElsewhereAndMutesThem) {
    CMidiInstrument* soloed = m_doc.m_Model.Instrument(1);
    CMidiInstrument* other = m_doc.m_Model.Instrument(2);
    NoteAt(1, soloed);
    NoteAt(2, other);
    CTrPlayCtrls* row = AddRow(m_doc.m_Model.Track(1), soloed);
    CTrPlayCtrls* otherRow = AddRow(m_doc.m_Model.Track(2), other);
    auto* solo = qobject_cast<QAbstractButton*>(row->GetWidget(kSoloCheck));
    // The box is checked before the message is sent, the order in which a real click changes the
    // state and then reports it.
    solo->setChecked(true);
    row->OnCtrlMessage(kSoloCheck, 0, 0, 1);
    // One other row gives one step. The soloed row's own mute box has to stay clear, or the solo
    // would silence everything.
    EXPECT_EQ(m_doc.m_undo.GetUndoStackLength(), 1);
    EXPECT_TRUE(other->GetMute());
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(otherRow->GetWidget(kMuteCheck))->isChecked());
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(row->GetWidget(kMuteCheck))->isChecked());
}

TEST_F(RowStepsTest, WhilePlayingRowsOnTheSameChannelMoveTogetherWithoutAStep) {
    CMidiInstrument* first = m_doc.m_Model.Instrument(3);
    // A separate instrument object on the same channel as the first. With all three on device 1,
    // the channel is what tells the third apart, so a refresh that reaches the second row must
    // have matched by device and channel, not by object.
    CMidiInstrument* second = m_doc.m_Model.Instrument(3);
    CMidiInstrument* elsewhere = m_doc.m_Model.Instrument(5);
    first->SetDevice(1);
    second->SetDevice(1);
    elsewhere->SetDevice(1);
    NoteAt(1, first);
    NoteAt(2, second);
    NoteAt(2, elsewhere);
    CTrPlayCtrls* row = AddRow(m_doc.m_Model.Track(1), first);
    CTrPlayCtrls* twin = AddRow(m_doc.m_Model.Track(2), second);
    CTrPlayCtrls* other = AddRow(m_doc.m_Model.Track(2), elsewhere);
    // Stale labels show which rows the change refreshes.
    for (CTrPlayCtrls* stale : {twin, other})
        qobject_cast<QLabel*>(stale->GetWidget(kVolumeLabel))->setText("stale");
    CMidiState* state = m_doc.m_Model.m_Midi.CreateState(false);
    m_Playback.SetPlaybackState(state);
    m_Playback.StartPlayback();
    // Guards the rest of the test: the same slider message records an undo step while playback is
    // stopped, as the test of the stopped case shows.
    ASSERT_TRUE(m_doc.m_Model.m_Midi.IsPlaying());

    row->OnCtrlMessage(kVolumeSlider, 4, 77, 1);
    EXPECT_TRUE(SentVolume(3, 77));
    EXPECT_EQ(m_doc.m_undo.GetUndoStackLength(), 0);
    EXPECT_EQ(first->GetVolume(), 77);
    EXPECT_EQ(Text(row, kVolumeLabel), "77");
    // The second row is refreshed from its own instrument, so its label is compared with that
    // instrument's volume. The row on channel 5 must keep the "stale" text, which shows that the
    // refresh passed it by.
    EXPECT_EQ(Text(twin, kVolumeLabel), QString::number(second->GetVolume()));
    EXPECT_EQ(Text(other, kVolumeLabel), "stale");
    m_Playback.StopPlayback();
}

// Which rows a refresh reaches: every row for no instrument, the rows on the instrument's device and channel, and
// of those only the track's with the track's form.
TEST_F(RowTest, RefreshesReachTheRowsOfTheInstrumentsChannelOrOfTheTrack) {
    nvtest::CMidiTestModel model(1, 2);
    CMidiInstrument* first = model.Instrument(3);
    CMidiInstrument* twin = model.Instrument(3);
    CMidiInstrument* elsewhere = model.Instrument(5);
    CTrPlayCtrls* rows[3] = {AddRow(model.Track(1), first), AddRow(model.Track(2), twin),
                             AddRow(model.Track(2), elsewhere)};
    // The entries of refreshed match rows by index. Rows 0 and 1 share channel 3 and rows 1 and 2
    // share track 2, so asking for both track and channel leaves row 1 alone.
    const struct {
        const char* what;
        std::function<void()> refresh;
        bool refreshed[3];
    } cases[] = {
        {"all", [] { CTrPlayCtrls::UpdateAllInstances(nullptr, kVolumeLabel, kVolumeLabel); }, {true, true, true}},
        {"channel", [&] { CTrPlayCtrls::UpdateAllInstances(first, kVolumeLabel, kVolumeLabel); }, {true, true, false}},
        {"track and channel",
         [&] { CTrPlayCtrls::UpdateTrackInstances(model.Track(2), first, kVolumeLabel, kVolumeLabel); },
         {false, true, false}},
        {"track",
         [&] { CTrPlayCtrls::UpdateTrackInstances(model.Track(2), nullptr, kVolumeLabel, kVolumeLabel); },
         {false, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All labels are spoiled again before each case, or a refresh from the previous case would
        // count for this one. A refresh writes the volume, so any text other than "stale" means
        // that the row was reached.
        for (CTrPlayCtrls* row : rows)
            qobject_cast<QLabel*>(row->GetWidget(kVolumeLabel))->setText("stale");
        c.refresh();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Text(rows[i], kVolumeLabel) != "stale", c.refreshed[i]) << i;
    }
}

// A score of two staff rows whose MIDI model is bound to it, in a document that records undo steps.
class CLinkedScoreDocument : public nvtest::CAtomTestDocument, public IMidiDocument {
public:
    // The staves are added before the score is bound, so that the binding finds them and the
    // tracks can be matched to them.
    CLinkedScoreDocument() {
        AddPart(2, 2);
        m_midi.SetNewCorrespondingScore(&m_score);
    }
    CScoreIdGenerator& GetIDGenerator() override { return m_IDGen; }
    CInstrumentList* GetInstrumentList() override { return m_pInstruments; }
    CScoreOperator* GetScoreOperator() override { return &m_operator; }
    bool IsRecordChecked() const override { return false; }
    // Counts the calls instead of redrawing, so that a test can tell that a rename announced
    // itself to the views.
    void UpdateMidiViews(CView*, long long, CObject*) override { ++m_nViewUpdates; }
    CMidi* GetMidi() override { return &m_midi; }
    CStaff* Staff(int row) { return m_score.GetPart(0)->GetSystemManager()->GetStaffRef(row); }

    // As a member of the derived class it is destroyed before the inherited score it is bound to.
    CMidi m_midi;
    int m_nViewUpdates = 0;
};

class LinkedRowTest : public RowTest {
protected:
    // Needed although the base clears the rows too: m_doc is gone by the time the base destructor
    // runs.
    ~LinkedRowTest() override { m_rows.clear(); }
    // The row of the staff's track and its first instrument.
    CTrPlayCtrls* StaffRow(int row) {
        // Staff rows count from 0, but track 0 belongs to no staff here, so staff 0 is on track 1
        // and staff 1 on track 2. The check below catches a change in that mapping before a test
        // works on the wrong staff.
        CMidiTrack* track = m_doc.m_midi.GetPart(0)->GetTrack(static_cast<unsigned>(row + 1));
        EXPECT_EQ(track->GetCorrespondingStaff(), m_doc.Staff(row));
        return AddRow(track, m_doc.Staff(row)->GetInstrument(0, nullptr));
    }
    QComboBox* NameCombo(CTrPlayCtrls* row) { return qobject_cast<QComboBox*>(row->GetWidget(kPartNameCombo)); }

    // Binding a score turns the score's live conversion on for the whole process; the next test gets it back.
    struct ConversionScope {
        bool on = CScore2Midi::IsOn();
        ~ConversionScope() { CScore2Midi::SetOn(on); }
    } m_conversion;
    // Must stay below m_conversion. Members are built in order, so the flag is saved before this
    // constructor binds the score, and it is restored after the document has been destroyed.
    CLinkedScoreDocument m_doc;
};

TEST_F(LinkedRowTest, NameListHoldsEachStaffNameOnceThenTheVoiceTable) {
    // The names are set before the row is made, so they are there when its list is filled. The two
    // staff names take indexes 0 and 1 and push each voice back by two, which puts voice 24 at
    // index 26.
    m_doc.Staff(0)->SetNameDirect("Flute");
    m_doc.Staff(1)->SetNameDirect("flute");
    CTrPlayCtrls* row = StaffRow(0);
    QComboBox* combo = NameCombo(row);
    ASSERT_NE(combo, nullptr);
    const CVoices& voices = m_doc.m_score.GetVoices();
    // The list finds names by exact bytes, so both spellings are kept.
    ASSERT_EQ(combo->count(), 2 + voices.GetCount());
    EXPECT_EQ(combo->itemText(0), "Flute");
    EXPECT_EQ(combo->itemText(1), "flute");
    EXPECT_EQ(combo->itemText(2 + 24), "Oboe");
    EXPECT_EQ(combo->currentText(), "Flute");
    // Found ignoring case; staves without an own name are not considered.
    EXPECT_EQ(row->FindStaffForName("FLUTE"), m_doc.Staff(0));
    EXPECT_EQ(row->FindStaffForName("PianoR"), nullptr);
    // "FLUTE" matched both staves above and the first one won. With its name emptied, staff 0
    // drops out of the search and staff 1 is found.
    m_doc.Staff(0)->SetNameDirect("");
    EXPECT_EQ(row->FindStaffForName("Flute"), m_doc.Staff(1));
}

TEST_F(LinkedRowTest, TemplateNameInAnyCaseRespellsTheStaffAndTakesItsProgramsInOneStep) {
    CTrPlayCtrls* row = StaffRow(1);
    const tagVoice& oboe = m_doc.m_score.GetVoices().GetVoice(24);
    // Pins the voice table entry the test relies on, so that a changed table fails here and not in
    // the checks below.
    ASSERT_STREQ(oboe.name, "Oboe");
    QComboBox* combo = NameCombo(row);
    combo->setEditText("oboe");
    // The text typed in the box is read when this message arrives. The staff then takes the
    // table's spelling, "Oboe" for "oboe", and its program in all four slots.
    row->OnTrackNameComboMessage(9);
    ASSERT_EQ(m_doc.m_undo.GetUndoStackLength(), 1);
    EXPECT_EQ(m_doc.m_undo.GetLastOperation()->GetStringID(), 44133u);
    CStaff* staff = m_doc.Staff(1);
    EXPECT_EQ(staff->GetName(), CString("Oboe"));
    EXPECT_EQ(staff->GetTemplateIndex(), 24);
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(staff->GetInstrumentNumber(slot), oboe.instrument) << slot;
    EXPECT_EQ(m_doc.m_midi.GetPart(0)->GetTrack(2)->GetName(), CString("Oboe"));
    EXPECT_GT(m_doc.m_nViewUpdates, 0);
    // The same text again changes nothing.
    row->OnTrackNameComboMessage(9);
    EXPECT_EQ(m_doc.m_undo.GetUndoStackLength(), 1);
    // A single Undo takes back both the template and the name, so the two belong to the same step.
    ASSERT_TRUE(m_doc.m_undo.Undo());
    EXPECT_NE(staff->GetTemplateIndex(), 24);
    EXPECT_NE(staff->GetName(), CString("Oboe"));
}

TEST_F(LinkedRowTest, NameOfAnotherStaffTakesThatStaffsPrograms) {
    // The direct setters record no step, which is why the stack holds just the rename afterwards.
    // "LEAD" matches "Lead" without regard to case, so staff 1 takes over program 40 from staff 0.
    m_doc.Staff(0)->SetNameDirect("Lead");
    m_doc.Staff(0)->SetInstrumentNumberDirect(0, 40);
    CTrPlayCtrls* row = StaffRow(1);
    CString name("LEAD");
    row->RenamePart(name);
    ASSERT_EQ(m_doc.m_undo.GetUndoStackLength(), 1);
    EXPECT_EQ(m_doc.m_undo.GetLastOperation()->GetStringID(), 44133u);
    EXPECT_EQ(m_doc.Staff(1)->GetInstrumentNumber(0), 40);
    // Not a voice-table name: the name stays as typed.
    EXPECT_EQ(m_doc.Staff(1)->GetName(), CString("LEAD"));
}

TEST_F(LinkedRowTest, VoiceColourChangesOnlyInColourByPartMode) {
    // Stands in for the colour dialog: it reports a choice of 0x123456 as accepted without showing
    // anything. A static member function is used because the theme is given a plain function
    // address.
    struct Answer {
        static bool Choose(unsigned, unsigned* chosen) {
            *chosen = 0x123456;
            return true;
        }
    };
    CConsoleTheme theme;
    theme.chooseColor = &Answer::Choose;
    CConsoleTheme::Install(theme);
    nvtest::ModalAnswerer answers;
    CTrPlayCtrls* row = StaffRow(0);
    CStaff* staff = m_doc.Staff(0);
    const int index = staff->GetTemplateIndex();
    const int before = m_doc.m_score.GetVoices().GetVoice(index).colour;
    // Colour by voice is refused with the message box of string 126; colour by part changes the voice table.
    for (const auto& [mode, changes] : {std::pair{1u, false}, std::pair{2u, true}}) {
        nvtest::HiddenSettingsScope settings({});
        settings.Owner().CreateItem_dword(CMidiInstrument::kSettingColorMode, false, mode);
        const std::size_t seen = answers.Seen().size();
        // An answer is queued for the refusal alone, as the other mode shows no message box. The
        // count of boxes seen must rise by one in the first pass and stay the same in the second.
        if (!changes)
            answers.Answer(QMessageBox::Ok);
        row->OnCtrlMessage(kVoiceBox, 0, 0, 1);
        EXPECT_EQ(m_doc.m_score.GetVoices().GetVoice(index).colour, changes ? 0x123456 : before) << mode;
        EXPECT_EQ(answers.Seen().size(), seen + (changes ? 0 : 1)) << mode;
    }
    // Even the colour change that goes through records no undo step.
    EXPECT_EQ(m_doc.m_undo.GetUndoStackLength(), 0);
    CConsoleTheme::Install(CConsoleTheme());
}

// The rows of a file's tenth channel are its percussion: named as the staff of drums is, with the kit's number past
// the standard kit, beside the melodic rows named by their programs.
TEST_F(RowTest, RowsOfTheTenthChannelAreNamedAsThePercussionAndItsKit) {
    // A format-1 file at 96 ticks a quarter: an empty tempo track, a melodic track, and a drum track that changes to
    // the kit of program 25 halfway.
    std::vector<unsigned char> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 3, 0, 96};
    // The delta time 0x60 is 96 ticks, one quarter note. In the drum chunk the program change lies
    // between the two notes, so the first sounds with the standard kit and the second with the kit
    // of program 25.
    const std::vector<std::vector<unsigned char>> chunks = {
        {0x00, 0xFF, 0x2F, 0x00},
        {0x00, 0x90, 60, 90, 0x60, 0x80, 60, 64, 0x00, 0xFF, 0x2F, 0x00},
        {0x00, 0x99, 36, 90,   0x60, 0x89, 36, 64,   0x00, 0xC9, 25,  0x00,
         0x99, 38,   90, 0x60, 0x89, 38,   64, 0x00, 0xFF, 0x2F, 0x00},
    };
    for (const std::vector<unsigned char>& chunk : chunks) {
        // The four length bytes have the high byte first and just the lowest is filled in, so a
        // chunk must stay below 256 bytes. The longest here has 23.
        file.insert(file.end(), {'M', 'T', 'r', 'k', 0, 0, 0, static_cast<unsigned char>(chunk.size())});
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    nvtest::CMidiTestModel model(0, 0);
    CMidiFileReader reader(static_cast<int>(file.size()), file.data());
    ASSERT_TRUE(reader.ReadFromBuffer(&model.m_Midi));
    CMidiPart* part = model.m_Midi.GetPart(0);
    ASSERT_EQ(part->GetNumTracks(false), 3);
    CMidiTrack* drumTrack = part->GetTrack(2);
    std::vector<CMidiInstrument*> kits;
    // Collects the instrument of each drum note in order. The extra type check is there because
    // the cast alone would also accept objects of classes derived from CMidiNote.
    for (CMidiMeasure* m = drumTrack->GetFirstMeasure(); m; m = m->GetNextMeasure())
        for (CMidiTrackEvent* e : m->GetEvents())
            if (auto* note = dynamic_cast<CMidiNote*>(e); note && note->GetEventType() == CMidiTrackEvent::MidiNote)
                kits.push_back(note->GetInstrument());
    ASSERT_EQ(kits.size(), 2u);
    ASSERT_TRUE(kits[0]->GetPercussion());

    CTrPlayCtrls* standard = AddRow(drumTrack, kits[0]);
    CTrPlayCtrls* kit = AddRow(drumTrack, kits[1]);
    CTrPlayCtrls* piano = AddRow(part->GetTrack(1), part->GetTrack(1)->GetDefaultInstrumentForTrack());
    EXPECT_EQ(Text(standard, kInstrumentCombo), QStringLiteral("Percussion"));
    // Kits are counted from 1 in the name, so program 25 reads "kit 26", while the first note's
    // instrument, before any program change, is named without a number.
    EXPECT_EQ(Text(kit, kInstrumentCombo), QStringLiteral("Percussion, kit 26"));
    EXPECT_EQ(Text(piano, kInstrumentCombo), QStringLiteral("Grand Piano"));
}

} // namespace nv::trplayctrlstest
