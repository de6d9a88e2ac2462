#include "Source/MIDI/Console/TrPlayCtrls.h"
#include "Source/MIDI/Console/MidiConsoleChannelsWidget.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiInstrumentManager.h"
#include "Source/MIDI/MidiInstrumentManagerHook.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Mac/MacOthers/System/ProfileStore.h"
#include "tests/Source/MIDI/Timer/MidiEngineFixture.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/MidiTestDoubles.h"
#include "tests/support/QtApp.h"
#include "tests/support/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QStandardItemModel>

#include <algorithm>
#include <memory>
#include <vector>

namespace nv::trplayctrlstest {

bool ItemEnabled(QComboBox* combo, int index) {
    auto* model = qobject_cast<QStandardItemModel*>(combo->model());
    return model && model->item(index) && model->item(index)->isEnabled();
}

// The engine with a given number of recording devices besides the built-in one, and the manager on them.
class RowTest : public nvtest::MidiEngineFixture {
protected:
    explicit RowTest(unsigned recordingDevices = 2) : MidiEngineFixture(recordingDevices) {
        nvtest::EnsureApplication();
        CProfileStore::GetApplicationProfile().WriteProfileString("Midi Devs", "OutDevNames", "Internal Playback\n");
        CMidiInstrumentManager::InstallForMidiModel();
        m_pManager = CMidiInstrumentManager::GetInstance();
    }
    ~RowTest() override {
        m_rows.clear();
        delete CMidiInstrumentManager::m_pInstance;
        SetMidiInstrumentManagerFactory(nullptr, nullptr);
    }

    CTrPlayCtrls* AddRow(CMidiTrack* track, CMidiInstrument* instrument) {
        const int row = static_cast<int>(m_rows.size());
        auto pRow = std::make_unique<CTrPlayCtrls>(row, &m_table);
        std::vector<TrCtrlDef> defs;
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
        for (unsigned word : m_Playback.m_ShortMessages)
            if ((word & 0xFF) == 0xB0u + static_cast<unsigned>(channel) && ((word >> 8) & 0xFF) == 7 &&
                ((word >> 16) & 0xFF) == static_cast<unsigned>(value))
                return true;
        return false;
    }
    static QString Text(CTrPlayCtrls* row, int kind) {
        QWidget* widget = row->GetWidget(kind);
        if (auto* label = qobject_cast<QLabel*>(widget))
            return label->text();
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            return combo->currentText();
        return QString();
    }

    nvtest::CSettingsSandbox m_settings;
    nvtest::CRecordingMidiPlayback m_Playback;
    CMidiInstrumentManager* m_pManager = nullptr;
    // The application exists before the table is made.
    bool m_bApp = nvtest::EnsureApplication() != nullptr;
    NVQtMidiConsoleChannelsWidget m_table;
    std::vector<std::unique_ptr<CTrPlayCtrls>> m_rows;
};

TEST_F(RowTest, TrackLabelsCountWithinThePartAndNameThePartFromThree) {
    for (const auto& [parts, expected] : {std::pair{2, "3"}, std::pair{3, "2:3"}}) {
        nvtest::CMidiTestModel model(1, 0);
        CMidiPart* part = model.m_pPart;
        for (int p = 1; p < parts; ++p)
            model.m_Midi.InsertNewPart(p);
        CMidiPart* target = parts == 2 ? part : model.m_Midi.GetPart(1);
        while (target->GetNumTracks(false) < 5)
            target->AppendTrack(new CMidiTrack(model.m_Midi.GenID(), target, false));
        CMidiTrack* track = target->GetTrack(3);
        ASSERT_EQ(target->FindTrack(track), 3);
        CTrPlayCtrls* row = AddRow(track, model.Instrument(0));
        EXPECT_EQ(Text(row, kTrackLabel), QString::fromLatin1(expected)) << parts;
        m_rows.clear();
    }
}

TEST_F(RowTest, TranspositionListRunsFromTwentyFourDownAndFollowsTheInstrument) {
    nvtest::CMidiTestModel model(1, 1);
    CMidiInstrument* instrument = model.Instrument(2);
    CTrPlayCtrls* row = AddRow(model.Track(1), instrument);
    auto* combo = qobject_cast<QComboBox*>(row->GetWidget(kTranspositionCombo));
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
    EXPECT_EQ(Text(row, kChannelCombo), " 3");
    EXPECT_EQ(Text(row, kPanLabel), QString::number(instrument->GetPan() - 64));
}

TEST_F(RowTest, PortsShowLettersAndDisableDevicesOutsideTheMask) {
    nvtest::CMidiTestModel model(1, 1);
    CMidiInstrument* instrument = model.Instrument(0);
    CTrPlayCtrls* row = AddRow(model.Track(1), instrument);
    auto* combo = qobject_cast<QComboBox*>(row->GetWidget(kPortCombo));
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
    ManyPortsTest() : RowTest(40) {}
};

TEST_F(ManyPortsTest, DevicesPastTheMaskAreNotListedAndLettersStopAtZ) {
    QComboBox widget;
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
    RowStepsTest() {
        m_doc.m_Model.m_Doc.m_pOperator = &m_doc.m_operator;
        m_doc.m_Model.m_Doc.GetInstrumentList()->SetOtherMidi(&m_doc.m_Model.m_Midi);
    }
    ~RowStepsTest() override {
        m_rows.clear();
        m_doc.m_Model.m_Doc.GetInstrumentList()->SetOtherMidi(nullptr);
    }
    void NoteAt(int track, CMidiInstrument* instrument) {
        auto* note = new CMidiNote(m_doc.m_operator.GetNewID(), 60, 90, 0, 100);
        note->SetInstrument(instrument);
        m_doc.m_Model.Measure(track, 0)->InsertEvent(note);
    }
    // The volume controllers at time 0 of a track.
    std::vector<int> VolumesAtZero(int track) {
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
    row->OnCtrlMessage(kVolumeSlider, 4, 90, 1);
    EXPECT_TRUE(SentVolume(3, 90));
    ASSERT_EQ(m_doc.m_undo.GetUndoStackLength(), 1);
    EXPECT_EQ(m_doc.m_undo.GetLastOperation()->GetStringID(), 44147u);
    EXPECT_EQ(shared->GetVolume(), 90);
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
    m_doc.m_Model.m_Doc.m_pOperator = nullptr;
    CMidiInstrument* instrument = m_doc.m_Model.Instrument(4);
    NoteAt(1, instrument);
    CTrPlayCtrls* row = AddRow(m_doc.m_Model.Track(1), instrument);
    row->ChangeInstrument(40, nullptr);
    EXPECT_EQ(m_doc.m_undo.GetUndoStackLength(), 0);
    EXPECT_EQ(instrument->GetCurrentInstrument(), 40);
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
    solo->setChecked(true);
    row->OnCtrlMessage(kSoloCheck, 0, 0, 1);
    EXPECT_EQ(m_doc.m_undo.GetUndoStackLength(), 1);
    EXPECT_TRUE(other->GetMute());
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(otherRow->GetWidget(kMuteCheck))->isChecked());
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(row->GetWidget(kMuteCheck))->isChecked());
}

TEST_F(RowStepsTest, WhilePlayingRowsOnTheSameChannelMoveTogetherWithoutAStep) {
    CMidiInstrument* first = m_doc.m_Model.Instrument(3);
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
    ASSERT_TRUE(m_doc.m_Model.m_Midi.IsPlaying());

    row->OnCtrlMessage(kVolumeSlider, 4, 77, 1);
    EXPECT_TRUE(SentVolume(3, 77));
    EXPECT_EQ(m_doc.m_undo.GetUndoStackLength(), 0);
    EXPECT_EQ(first->GetVolume(), 77);
    EXPECT_EQ(Text(row, kVolumeLabel), "77");
    EXPECT_EQ(Text(twin, kVolumeLabel), QString::number(second->GetVolume()));
    EXPECT_EQ(Text(other, kVolumeLabel), "stale");
    m_Playback.StopPlayback();
}

} // namespace nv::trplayctrlstest
