// The event list's value objects: how each kind reads, shows and takes a text, and how an edited value reaches
// its event as one undo step (and an untouched one as none).
#include "Source/MIDI/MidiParam.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSysExEvent.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTextEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MidiChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/HiddenSettingsScope.h"
#include "tests/support/MidiTestDoubles.h"
#include "tests/support/QtApp.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace midi_param_test {

using namespace nv;
using nvtest::CMidiTestModel;
using nvtest::HiddenSettingsScope;

// Keys of two settings that the value objects look up. For kTimeFormat 0 shows times as
// measure:beat:tick and 1 as raw ticks; for kVelocityFormat 0 shows velocities as percent and 1 as
// plain numbers. A test whose texts depend on one of them sets it through HiddenSettingsScope and
// does not rely on the value in force.
constexpr unsigned kTimeFormat = 1282;
constexpr unsigned kVelocityFormat = 1283;

std::string Text(const CString& s) {
    return s.GetString();
}

// Makes a note of velocity 100 and puts it into the measure, which also gives it an end event. The
// time counts from the start of that measure, not of the piece: 120 in the second bar is 600
// overall.
CMidiNote* PutNote(CMidiMeasure* measure, unsigned id, long time, long duration, int pitch = 60) {
    auto* note = new CMidiNote(id, pitch, 100, time, duration);
    measure->InsertEvent(note);
    return note;
}

TEST(MidiParamTest, NumbersAreReadAsStrtolReadsThemAndAZeroMustEndTheText) {
    struct Row {
        const char* text;
        bool valid;
        bool taken;
        long value;
    };
    // strtol in base 10 stops at the first character it cannot use: "12ab" gives 12, while "x"
    // gives 0 with nothing read. A result of 0 is therefore believed only where the text is used
    // up, as for "0" and the empty text, and "0x" is refused because reading stops at the x. For
    // "0 " the two calls differ: IsValid answers false, Set takes the 0. Refused rows keep the
    // starting value 5.
    const Row rows[] = {
        {"42", true, true, 42}, {" -7", true, true, -7}, {"12ab", true, true, 12},
        {"", true, true, 0},    {"0", true, true, 0},    {"x", false, false, 5},
        {"0 ", false, true, 0}, {"0x", false, false, 5}, {"+3", true, true, 3},
    };
    for (const Row& row : rows) {
        CMidiNumericParam param(5, nullptr, 5, CString(), 10);
        EXPECT_EQ(param.IsValid(row.text), row.valid) << row.text;
        EXPECT_EQ(param.Set(row.text), row.taken) << row.text;
        EXPECT_EQ(param.GetValue(), row.value) << row.text;
    }
    EXPECT_EQ(Text(CMidiNumericParam(0, nullptr, 5, CString(), 10).GetAllowedChars()), "+-0123456789");
    EXPECT_EQ(Text(CMidiNumericParam(0, nullptr, 5, CString(), 12).GetAllowedChars()), "+-0123456789aAbB");
}

TEST(MidiParamTest, BoundNumbersAreHeldToTheirRangeAndShownAsPercentWhenTheVelocitySettingSaysSo) {
    HiddenSettingsScope percent({{kVelocityFormat, 0}});
    CMidiNumericBoundParam velocity(127, 0, 127, nullptr, 5, CString(), 10, kVelocityFormat);
    EXPECT_TRUE(velocity.IsPercentMode());
    EXPECT_EQ(Text(velocity.GetString()), "100 %");
    // 64 * 100 / 127 is 50.4 and shows as 50. The way back cuts off the fraction: 50 percent is
    // 63.5 and becomes 63, so typing the percentage that is shown can move the value by one.
    velocity.SetValue(64);
    EXPECT_EQ(Text(velocity.GetString()), "50 %");
    EXPECT_TRUE(velocity.Set("50"));
    EXPECT_EQ(velocity.GetValue(), 63);
    EXPECT_TRUE(velocity.Set("250"));
    EXPECT_EQ(velocity.GetValue(), 127) << "a percentage beyond the range is held to it";

    {
        // The same object now answers differently, so the setting is looked up at each call and
        // not kept from construction.
        HiddenSettingsScope numbers({{kVelocityFormat, 1}});
        EXPECT_FALSE(velocity.IsPercentMode());
        EXPECT_EQ(Text(velocity.GetString()), "127");
        EXPECT_TRUE(velocity.Set("50"));
        EXPECT_EQ(velocity.GetValue(), 50);
        EXPECT_FALSE(velocity.Set("x")) << "a text that is no number is refused, not clamped";
        EXPECT_EQ(velocity.GetValue(), 50);
    }
    // Without a percent setting the bound kinds show numbers whatever the setting holds.
    CMidiNumericBoundParam bend(0, -8192, 8191, nullptr, 5, CString(), 10);
    EXPECT_EQ(Text(bend.GetString()), "0");
    // Set clamps a number that is too large, 9000 to 8191, whereas IsInRange just reports it. The
    // lower limit itself still belongs to the range.
    EXPECT_TRUE(bend.Set("9000"));
    EXPECT_EQ(bend.GetValue(), 8191);
    EXPECT_FALSE(bend.IsInRange(9000));
    EXPECT_TRUE(bend.IsInRange(-8192));

    CMidiPitchParam pitch(60, nullptr, 4, CString());
    EXPECT_TRUE(pitch.Set("300"));
    EXPECT_EQ(pitch.GetValue(), 127);
    pitch.SetValue(-4);
    EXPECT_EQ(pitch.GetValue(), 0);
}

TEST(MidiParamTest, TimesAreMeasureBeatTickTextsOrRawTicks) {
    HiddenSettingsScope measures({{kTimeFormat, 0}});
    CMidiTestModel model(4, 1);
    CMidiNote* note = PutNote(model.Measure(1, 1), 1, 120, 60);
    CMidiTimeParam time(note, CMidiTrackEvent::ParamTime, CString());
    // The second bar starts at 480 and the note stands 120 into it, which makes 600. As text that
    // is measure 2, beat 2, tick 0: measures and beats count from 1, ticks from 0, and a beat has
    // 120 ticks.
    EXPECT_EQ(time.GetValue(), 600);
    EXPECT_EQ(Text(time.GetString()), "2:2:0000");
    EXPECT_EQ(Text(time.GetAllowedChars()), "0123456789:");
    struct Row {
        const char* text;
        bool taken;
        long value;
    };
    // Parts left out stand for the first beat and tick 0: "3" is 2 * 480 = 960 and "3:2" is 960 +
    // 120 = 1080. A measure or beat below 1, or a negative tick, makes the whole text invalid.
    const Row rows[] = {{"2:1:0", true, 480}, {"3", true, 960},    {"3:2", true, 1080},
                        {"0:1:0", false, 0},  {"1:0:0", false, 0}, {"1:1:-1", false, 0}};
    for (const Row& row : rows) {
        // Each row gets a new object, so a refused text must leave the note's own 600, and the
        // object above keeps its value for the tick checks below.
        CMidiTimeParam param(note, CMidiTrackEvent::ParamTime, CString());
        EXPECT_EQ(param.IsValid(row.text), row.taken) << row.text;
        EXPECT_EQ(param.Set(row.text), row.taken) << row.text;
        EXPECT_EQ(param.GetValue(), row.taken ? row.value : 600) << row.text;
    }
    // Without a model there is nothing to count measures in.
    CMidiNote loose(9, 60, 100, 0, 10);
    CMidiTimeParam unplaced(&loose, CMidiTrackEvent::ParamTime, CString());
    EXPECT_FALSE(unplaced.Set("2:1:0"));
    EXPECT_EQ(Text(unplaced.GetString()), "");

    HiddenSettingsScope ticks({{kTimeFormat, 1}});
    EXPECT_EQ(Text(time.GetAllowedChars()), "0123456789");
    EXPECT_EQ(Text(time.GetString()), "600");
    EXPECT_TRUE(time.Set("480"));
    EXPECT_EQ(time.GetValue(), 480);
    // In tick mode a negative number is accepted and held to 0, while in measure mode "1:1:-1" was
    // refused outright.
    EXPECT_TRUE(time.Set("-5"));
    EXPECT_EQ(time.GetValue(), 0) << "a time is never negative";
}

TEST(MidiParamTest, ADurationIsCountedFromTheNotesStartOverItsWholeTieChain) {
    HiddenSettingsScope measures({{kTimeFormat, 0}});
    CMidiTestModel model(4, 1);
    CMidiNote* note = PutNote(model.Measure(1, 0), 1, 0, 120);
    CMidiDurationParam duration(note, CMidiTrackEvent::ParamDuration, CString());
    EXPECT_EQ(duration.GetValue(), 120);
    // A duration is a distance, so its measures and beats count from 0: 120 ticks are no measure
    // and one beat, where the same 120 as a time would read 1:2:0000. Likewise "1:0:0" is one bar
    // of 480 and "0:2:30" is 2 * 120 + 30 = 270.
    EXPECT_EQ(Text(duration.GetString()), "0:1:0000");
    EXPECT_TRUE(duration.Set("0:1:0"));
    EXPECT_EQ(duration.GetValue(), 120);
    EXPECT_TRUE(duration.Set("1:0:0"));
    EXPECT_EQ(duration.GetValue(), 480);
    EXPECT_TRUE(duration.Set("0:2:30"));
    EXPECT_EQ(duration.GetValue(), 270);
    EXPECT_FALSE(duration.IsValid("-1:0:0"));
    EXPECT_FALSE(duration.Set("-1:0:0"));
    EXPECT_EQ(duration.GetValue(), 270);
}

TEST(MidiParamTest, ByteStringsAreUpperCaseHexPairs) {
    CMidiHexDataParam data(0, nullptr, nullptr, 5, CString(), -1);
    EXPECT_TRUE(data.Set("F0 7E 7F"));
    EXPECT_EQ(data.GetBytes(), (std::vector<unsigned char>{0xF0, 0x7E, 0x7F}));
    EXPECT_EQ(Text(data.GetString()), "F0 7E 7F ");
    EXPECT_TRUE(data.HasChanged());

    EXPECT_FALSE(data.IsValid("f0"));
    EXPECT_FALSE(data.Set("f0"));
    EXPECT_FALSE(data.IsValid("F0\t7E"));
    EXPECT_EQ(data.GetBytes().size(), 3u) << "a refused text keeps the bytes";

    struct Row {
        const char* text;
        std::vector<unsigned char> bytes;
    };
    // Each run of digits between blanks becomes one byte, whatever its length. One digit is
    // enough, several blanks count as one, and a longer run keeps its low eight bits, so ABC gives
    // BC. A run too long for the number type still ends as FF, and an empty text clears the bytes.
    const Row rows[] = {{"", {}}, {"  7  A ", {0x07, 0x0A}}, {"ABC", {0xBC}}, {"FFFFFFFFFFFFFFFFFFFFFF", {0xFF}}};
    for (const Row& row : rows) {
        EXPECT_TRUE(data.Set(row.text)) << row.text;
        EXPECT_EQ(data.GetBytes(), row.bytes) << row.text;
    }
    const unsigned char two[] = {1, 2};
    CMidiHexDataParam fixed(2, two, nullptr, 5, CString(), -1);
    EXPECT_FALSE(fixed.HasChanged());
    fixed.SetValue(0, two);
    EXPECT_TRUE(fixed.HasChanged());
}

TEST(MidiParamTest, AStringIsCutToItsMaximumLength) {
    CMidiStringParam limited("x", nullptr, 5, CString(), 4);
    EXPECT_TRUE(limited.Set("abcdef"));
    EXPECT_EQ(Text(limited.GetString()), "abcd");
    EXPECT_TRUE(limited.HasChanged());
    CMidiStringParam free("x", nullptr, 5, CString(), -1);
    EXPECT_TRUE(free.Set("abcdef"));
    EXPECT_EQ(Text(free.GetString()), "abcdef");
    // HasChanged compares with the starting value: after "abcdef" and then "x" again there is
    // nothing to store. A maximum length of -1 means that no text is cut.
    EXPECT_TRUE(free.Set("x"));
    EXPECT_FALSE(free.HasChanged());
}

TEST(MidiParamTest, AChannelOfAStaffTrackIsAVoiceOneToFour) {
    CMidiTestModel model(1, 2);
    CStaff staff(900);
    // The link to a staff is what turns the first track's column into a voice. Both events below
    // are of the same type, so the difference in range, 0 to 3 against 0 to 15, comes from their
    // tracks alone.
    model.Track(1)->SetCorrespondingStaff(&staff);
    auto* onStaff = new CMidiPitchBend(1);
    auto* plain = new CMidiPitchBend(2);
    model.Measure(1, 0)->InsertEvent(onStaff);
    model.Measure(2, 0)->InsertEvent(plain);

    CMidiChannelParam voice(0, onStaff, 1, CString());
    EXPECT_TRUE(voice.IsVoice());
    EXPECT_EQ(voice.GetMaximum(), 3);
    voice.SetValue(5);
    EXPECT_EQ(voice.GetValue(), 3);

    CMidiChannelParam channel(0, plain, 1, CString());
    EXPECT_FALSE(channel.IsVoice());
    EXPECT_EQ(channel.GetMaximum(), 15);
    channel.SetValue(20);
    EXPECT_EQ(channel.GetValue(), 15);
    // staff is declared after the model and goes first at the end of the test, so the track must
    // let go of it here.
    model.Track(1)->SetCorrespondingStaff(nullptr);
}

TEST(MidiParamTest, SignatureKindsReadTheirEvent) {
    CMidiTestModel model(1, 1);
    CMidiTimeSignatureData sixEight;
    sixEight.m_nNumerator = 6;
    sixEight.m_nDenominator = 8;
    // The signature is set on the system and the event gets no numbers of its own. The 6 and the 8
    // read below therefore come from the system of the bar in which the event stands.
    model.m_pPart->GetSystem(0)->SetSignature(sixEight);
    auto* signature = new CMidiTimeSignature(1);
    model.Measure(1, 0)->InsertEvent(signature);
    std::unique_ptr<CMidiParam> numerator(signature->GetParam(5));
    std::unique_ptr<CMidiParam> denominator(signature->GetParam(6));
    ASSERT_NE(dynamic_cast<CMidiMetrumNumerator*>(numerator.get()), nullptr);
    ASSERT_NE(dynamic_cast<CMidiMetrumDenominator*>(denominator.get()), nullptr);
    EXPECT_EQ(Text(numerator->GetString()), "6");
    EXPECT_EQ(Text(denominator->GetString()), "8");
    EXPECT_EQ(dynamic_cast<CMidiNumericBoundParam*>(denominator.get())->GetMaximum(), 64);

    auto* key = new CMidiMetaKeySignature(2);
    // A negative key counts flats and a positive one sharps, so -3 shows as "3 b" and 2 as "2 #";
    // 0 has neither and shows as "C".
    key->SetKey(-3);
    key->SetTonality(CMidiMetaKeySignature::Minor);
    model.Measure(1, 0)->InsertEvent(key);
    std::unique_ptr<CMidiParam> keyParam(key->GetParam(5));
    std::unique_ptr<CMidiParam> tonality(key->GetParam(6));
    EXPECT_EQ(Text(keyParam->GetString()), "3 b");
    EXPECT_EQ(Text(tonality->GetString()), "minor");
    EXPECT_EQ(Text(CMidiKeySignatureParam::KeyText(2)), "2 #");
    EXPECT_EQ(Text(CMidiKeySignatureParam::KeyText(0)), "C");
    // A value set by hand goes back to the event's on UpdateFromEvent.
    auto* keyValue = dynamic_cast<CMidiNumericParam*>(keyParam.get());
    keyValue->SetValue(5);
    EXPECT_TRUE(keyValue->HasChanged());
    keyValue->UpdateFromEvent();
    EXPECT_EQ(keyValue->GetValue(), -3);
    EXPECT_FALSE(keyValue->HasChanged());
}

TEST(MidiParamTest, EventsHandOutTheirColumnsAndNoneForWhatIsNotEdited) {
    CMidiTestModel model(1, 1);
    CMidiInstrument* instrument = model.Instrument(3);
    CMidiNote* note = PutNote(model.Measure(1, 0), 1, 0, 120);
    note->SetInstrument(instrument);
    auto* text = new CMidiMetaText(2, CMidiMetaEvent::MetaMarker);
    text->SetText("Verse");
    model.Measure(1, 0)->InsertEvent(text);
    auto* end = new CMidiMetaEOT(3);
    model.Measure(1, 0)->InsertEvent(end);

    struct Row {
        CMidiTrackEvent* event;
        int kind;
        bool editable;
        const char* shown; // null: not compared
    };
    // The kinds are the list's columns: for a note 1 is the channel, 2 the time, 3 the duration, 4
    // the pitch and 5 the velocity. 0 and 6 lie outside these and must give null, as must column 5
    // of an end of track, which carries no value.
    const Row rows[] = {
        {note, 1, true, "3"},     {note, 2, true, nullptr},  {note, 3, true, nullptr},  {note, 4, true, "60"},
        {note, 5, true, nullptr}, {note, 0, false, nullptr}, {note, 6, false, nullptr}, {text, 5, true, "Verse"},
        {text, 2, true, nullptr}, {end, 5, false, nullptr},
    };
    for (const Row& row : rows) {
        // GetParam hands over an object that the caller has to delete, hence the unique_ptr. Null
        // is an ordinary answer here, so it is tested before each use.
        std::unique_ptr<CMidiParam> param(row.event->GetParam(row.kind));
        ASSERT_EQ(param != nullptr, row.editable) << "kind " << row.kind;
        if (param && row.shown) {
            EXPECT_EQ(Text(param->GetString()), row.shown) << "kind " << row.kind;
        }
        if (param) {
            EXPECT_EQ(param->GetIndex(), row.kind);
        }
    }
    // The column texts are those of the value objects.
    HiddenSettingsScope percent({{kVelocityFormat, 0}});
    // 100 * 100 / 127 is 78.7, which the display rounds up to 79, unlike a typed percentage, whose
    // fraction is cut off.
    EXPECT_EQ(Text(note->GetParamString(5, MidiTimeDisplay)), "79 %");
}

TEST(MidiParamTest, AnEditedValueIsOneUndoStepAndAnUntouchedOneNone) {
    // With percentages in force "70" would come out as velocity 88, so the test asks for plain
    // numbers. "2:1:0" needs the measure format.
    HiddenSettingsScope numbers({{kVelocityFormat, 1}, {kTimeFormat, 0}});
    nvtest::CMidiAtomTestDocument doc(2, 1);
    CMidiNote* note = PutNote(doc.m_Model.Measure(1, 0), doc.m_Model.m_Midi.GenID(), 0, 120);
    CScoreOperator* op = &doc.m_operator;

    std::unique_ptr<CMidiParam> velocity(note->GetParam(5));
    // An update with no difference to write must leave the note alone and must not put an empty
    // step on the undo stack.
    EXPECT_FALSE(velocity->UpdateInEvent(op)) << "nothing changed";
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0);

    ASSERT_TRUE(velocity->Set("70"));
    EXPECT_TRUE(velocity->UpdateInEvent(op));
    EXPECT_EQ(note->GetVelocity(), 70);
    EXPECT_FALSE(velocity->HasChanged()) << "the value was taken from the event again";
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 1);

    std::unique_ptr<CMidiParam> pitch(note->GetParam(4));
    ASSERT_TRUE(pitch->Set("300"));
    EXPECT_TRUE(pitch->UpdateInEvent(op));
    EXPECT_EQ(note->GetPitch(), 127);

    std::unique_ptr<CMidiParam> time(note->GetParam(2));
    ASSERT_TRUE(time->Set("2:1:0"));
    EXPECT_TRUE(time->UpdateInEvent(op));
    // 480 is the first tick of the second bar, so the edit has to take the note out of one measure
    // and put it into the next, still within one step.
    EXPECT_EQ(note->GetAbsTime(), 480);
    EXPECT_EQ(note->GetMeasure(), doc.m_Model.Measure(1, 1));
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 3);

    ASSERT_TRUE(doc.m_undo.Undo());
    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_EQ(note->GetPitch(), 60);
    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_EQ(note->GetVelocity(), 100);

    // A parameter of a note's kinds that is not numeric is refused and opens no step.
    CMidiStringParam wrong("1", note, 5, CString(), -1);
    EXPECT_FALSE(note->SetParam(op, &wrong));
    EXPECT_FALSE(note->SetParam(op, nullptr));
}

TEST(MidiParamTest, AnEndEventsNewTimeBecomesItsChainsLength) {
    nvtest::CMidiAtomTestDocument doc(4, 1);
    CMidiNote* note = PutNote(doc.m_Model.Measure(1, 0), doc.m_Model.m_Midi.GenID(), 100, 120);
    CMidiDurationEndEvent* end = note->GetEnd();
    ASSERT_NE(end, nullptr);
    CMidiTimeParam time(end, CMidiTrackEvent::ParamTime, CString());
    // The end moves to 1000 while the note still starts at 100, so the length becomes 900: 380 up
    // to the first barline, 480 in the second bar and 40 in the third. Making the tied notes
    // belongs to the same undo step.
    time.SetValue(1000);
    EXPECT_TRUE(end->SetParam(&doc.m_operator, &time));
    EXPECT_EQ(note->GetTotalDuration(MidiTimeReal), 900);
    EXPECT_NE(note->GetNextTiedNote(), nullptr) << "the length crosses barlines as tied notes";
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 1);
}

TEST(MidiParamTest, AFourteenBitControllerEditsItsTwoHalvesApart) {
    nvtest::CMidiAtomTestDocument doc(1, 1);
    auto* modulation = new CMidiControlEvent(doc.m_Model.m_Midi.GenID());
    modulation->SetControllerNumber(1);
    // A value of 14 bits whose upper seven are 10 and whose lower seven are 5: 10 * 128 + 5 =
    // 1285. Columns 5 and 6 each show one half.
    modulation->SetValue((10 << 7) | 5);
    modulation->SetInstrument(doc.m_Model.Instrument(0));
    doc.m_Model.Measure(1, 0)->InsertEvent(modulation);
    std::unique_ptr<CMidiParam> high(modulation->GetParam(5));
    std::unique_ptr<CMidiParam> low(modulation->GetParam(6));
    EXPECT_EQ(Text(high->GetString()), "10");
    EXPECT_EQ(Text(low->GetString()), "5");
    ASSERT_TRUE(high->Set("20"));
    EXPECT_TRUE(high->UpdateInEvent(&doc.m_operator));
    EXPECT_EQ(modulation->GetValue(), (20 << 7) | 5);
    // low was made while the upper half was still 10. Its update must take the event's present
    // upper half and replace just the lower one, giving 20 * 128 + 9 = 2569; writing back a
    // remembered whole value would undo the first edit.
    ASSERT_TRUE(low->Set("9"));
    EXPECT_TRUE(low->UpdateInEvent(&doc.m_operator));
    EXPECT_EQ(modulation->GetValue(), (20 << 7) | 9);
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 2);
}

TEST(MidiParamTest, AProgramChangeShowsItsProgramsNameExceptOnPercussion) {
    CMidiTestModel model(1, 1);
    model.m_Doc.GetInstrumentList()->SetOtherMidi(&model.m_Midi);
    auto* change = new CMidiProgramChange(1);
    change->SetInstrument(model.Instrument(2));
    change->SetInstrumentType(1);
    model.Measure(1, 0)->InsertEvent(change);
    EXPECT_EQ(Text(change->GetParamString(5, MidiTimeDisplay)), "Bright Piano");
    std::unique_ptr<CMidiParam> program(change->GetParam(5));
    ASSERT_NE(dynamic_cast<CMidiInstrumentParam*>(program.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CMidiNumericParam*>(program.get())->GetValue(), 1);
    // The program number alone does not give a name: on the percussion instrument, and with no
    // instrument at all, the text is empty although the program is still set.
    change->SetInstrument(model.m_Doc.GetInstrumentList()->GetPercussionInstrument());
    EXPECT_EQ(Text(change->GetEventDescription()), "");
    change->SetInstrument(nullptr);
    EXPECT_EQ(Text(change->GetParamString(5, MidiTimeDisplay)), "");
    model.m_Doc.GetInstrumentList()->SetOtherMidi(nullptr);
}

// Each value column of the system-exclusive and meta events: the text typed into its value object reaches the
// event as one step that undoes and redoes.
TEST(MidiParamTest, EditedMetaAndSystemValuesAreOneStepEach) {
    HiddenSettingsScope ticks({{kTimeFormat, 1}});
    struct Row {
        const char* what;
        std::function<CMidiTrackEvent*(unsigned id)> make;
        int kind;
        const char* text;
        std::function<std::string(CMidiTrackEvent*)> value;
        std::string expected;
    };
    auto bytes = [](const std::vector<unsigned char>& data) {
        std::string out;
        for (unsigned char b : data)
            out += std::to_string(b) + " ";
        return out;
    };
    // The four fields go into one text, which shows that editing one column leaves the other three
    // alone: a new numerator of 3 gives "3/4 120 8".
    auto signature = [](CMidiTrackEvent* e) {
        const CMidiTimeSignatureData s = dynamic_cast<CMidiTimeSignature*>(e)->GetSignature();
        return std::to_string(s.m_nNumerator) + "/" + std::to_string(s.m_nDenominator) + " " +
               std::to_string(s.m_nClocks) + " " + std::to_string(s.m_nThirtySeconds);
    };
    const Row rows[] = {
        {"system exclusive", [](unsigned id) { return new CMidiSysExEvent(id); }, 5, "F0 7E 7F",
         [&](CMidiTrackEvent* e) { return bytes(dynamic_cast<CMidiSysExEvent*>(e)->GetData()); }, "240 126 127 "},
        {"sequencer data", [](unsigned id) { return new CMidiMetaData(id, CMidiMetaEvent::MetaSequencerSpecific); }, 5,
         "1 A", [&](CMidiTrackEvent* e) { return bytes(dynamic_cast<CMidiMetaData*>(e)->GetData()); }, "1 10 "},
        {"sequence number", [](unsigned id) { return new CMidiMetaNumber(id, 0, CMidiMetaEvent::MetaSequenceNumber); },
         5, "258", [](CMidiTrackEvent* e) { return std::to_string(dynamic_cast<CMidiMetaNumber*>(e)->GetValue()); },
         "258"},
        {"SMPTE minutes", [](unsigned id) { return new CMidiMetaSMPTE(id); }, 6, "30",
         [](CMidiTrackEvent* e) {
             const CMidiMetaSMPTEOffset& o = dynamic_cast<CMidiMetaSMPTE*>(e)->GetOffset();
             return std::to_string(o.m_nHours) + ":" + std::to_string(o.m_nMinutes) + ":" +
                    std::to_string(o.m_nSeconds);
         },
         "0:30:0"},
        {"key", [](unsigned id) { return new CMidiMetaKeySignature(id); }, 5, "-3",
         [](CMidiTrackEvent* e) { return std::to_string(dynamic_cast<CMidiMetaKeySignature*>(e)->GetKey()); }, "-3"},
        {"tempo",
         [](unsigned id) {
             // Starts at 100 so that typing 120 is a real change, since an unchanged value gives
             // no step. The event keeps microseconds per quarter note: 60,000,000 / 120 = 500,000.
             auto* tempo = new CMidiTempo(id);
             tempo->SetBPM(100);
             return tempo;
         },
         5, "120", [](CMidiTrackEvent* e) { return std::to_string(dynamic_cast<CMidiTempo*>(e)->GetTempo()); },
         "500000"},
        {"numerator", [](unsigned id) { return new CMidiTimeSignature(id); }, 5, "3", signature, "3/4 120 8"},
        {"denominator", [](unsigned id) { return new CMidiTimeSignature(id); }, 6, "8", signature, "4/8 120 8"},
        {"clocks", [](unsigned id) { return new CMidiTimeSignature(id); }, 7, "24", signature, "4/4 24 8"},
        {"marker", [](unsigned id) { return new CMidiMetaText(id, CMidiMetaEvent::MetaMarker); }, 5, "Chorus",
         [](CMidiTrackEvent* e) { return Text(dynamic_cast<CMidiMetaText*>(e)->GetText()); }, "Chorus"},
    };
    for (const Row& row : rows) {
        nvtest::CMidiAtomTestDocument doc(2, 1);
        CMidiTrackEvent* event = row.make(doc.m_Model.m_Midi.GenID());
        doc.m_Model.Measure(1, 0)->InsertEvent(event);
        std::unique_ptr<CMidiParam> param(event->GetParam(row.kind));
        ASSERT_NE(param, nullptr) << row.what;
        ASSERT_TRUE(param->Set(row.text)) << row.what;
        bool answered = false;
        // The callback returns nothing, so the answer of UpdateInEvent is carried out in answered
        // and checked afterwards. The helper leaves the edit in place, and the event and the value
        // object are then read in their edited state.
        EXPECT_TRUE(nvtest::CheckMidiEditRoundTrip(doc, [&](CScoreOperator& op) {
            answered = param->UpdateInEvent(&op);
        })) << row.what;
        EXPECT_TRUE(answered) << row.what;
        EXPECT_EQ(row.value(event), row.expected) << row.what;
        EXPECT_FALSE(param->HasChanged()) << row.what << ": the value was read back from the event";
    }
}

TEST(MidiParamTest, MetaAndSystemColumnsRefuseWhatTheyCannotTakeWithoutAStep) {
    nvtest::CMidiAtomTestDocument doc(2, 1);
    CMidiMeasure* measure = doc.m_Model.Measure(1, 0);
    auto* sysex = new CMidiSysExEvent(doc.m_Model.m_Midi.GenID());
    auto* text = new CMidiMetaText(doc.m_Model.m_Midi.GenID(), CMidiMetaEvent::MetaText);
    text->SetText("Intro");
    auto* tempo = new CMidiTempo(doc.m_Model.m_Midi.GenID());
    auto* signature = new CMidiTimeSignature(doc.m_Model.m_Midi.GenID());
    auto* key = new CMidiMetaKeySignature(doc.m_Model.m_Midi.GenID());
    for (CMidiTrackEvent* e : std::vector<CMidiTrackEvent*>{sysex, text, tempo, signature, key})
        measure->InsertEvent(e);
    // These objects are tied to no event and go straight to SetParam. The event itself therefore
    // has to refuse what does not suit it, without help from the range checks of its own value
    // objects.
    CMidiNumericParam number(5, nullptr, 5, CString(), 10);
    CMidiStringParam words("Intro", nullptr, 5, CString(), -1);
    CMidiNumericParam bpm(0, nullptr, 5, CString(), 10);
    CMidiNumericParam denominator(6, nullptr, 6, CString(), 10);
    struct Row {
        const char* what;
        CMidiTrackEvent* event;
        CMidiParam* param;
        long value; // for the numeric parameters
    };
    // A minute has 60,000,000 microseconds, so 0 bpm gives no length for a quarter note and
    // 60,000,001 bpm gives less than one microsecond. A MIDI file stores the denominator as a
    // power of two, which 6 is not. "Intro" is the text the event already has, so there is nothing
    // to record.
    const Row rows[] = {
        {"bytes as a number", sysex, &number, 5},
        {"a text as a number", text, &number, 5},
        {"the same text", text, &words, 0},
        {"no tempo of 0 bpm", tempo, &bpm, 0},
        {"no tempo of 60000001", tempo, &bpm, 60000001},
        {"a key as a text", key, &words, 0},
        {"a denominator of 6", signature, &denominator, 6},
        {"nothing", tempo, nullptr, 0},
    };
    const std::string before = nvtest::MidiRoundTripState(doc);
    for (const Row& row : rows) {
        // number and words serve several rows, so the value is put in anew each time. For a string
        // parameter and for null the cast fails and the row's value goes unused.
        if (auto* numeric = dynamic_cast<CMidiNumericParam*>(row.param))
            numeric->SetValue(row.value);
        EXPECT_FALSE(row.event->SetParam(&doc.m_operator, row.param)) << row.what;
    }
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0);
    EXPECT_EQ(nvtest::MidiRoundTripState(doc), before);
}

// Column 1 of a score-linked event is its voice: the score symbol takes value mod 4 and the channel stays; a free
// event's is its channel, value mod 16.
TEST(MidiParamTest, TheFirstColumnChangesTheVoiceOfAScoreLinkedEventAndTheChannelOfAFreeOne) {
    nvtest::CMidiAtomTestDocument doc(2, 1);
    CPart* part = doc.AddPart(1, 2);
    CMeasure* measure = part->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
    CScoreOperator plain(&doc, nullptr, nullptr);
    CChanPressureChunk* symbol = CChanPressureChunk::Create(&plain, measure, doc.m_operator.GetNewID(), 0, 0, 40);
    ASSERT_NE(symbol, nullptr);
    CMidiInstrument* three = doc.m_Model.Instrument(3);
    auto* linked = new CMidiChannelPressure(doc.m_operator.GetNewID());
    linked->SetInstrument(three);
    // The linked event carries its symbol's value, as a converted one does: where the score is converted again
    // after the change, the event must not take on a value that undo then has no reason to give back.
    linked->SetPressure(40);
    doc.m_Model.Measure(1, 0)->InsertEvent(linked);
    linked->SetCorrespondingScoreObject(symbol);
    auto* free = new CMidiChannelPressure(doc.m_operator.GetNewID());
    free->SetInstrument(three);
    doc.m_Model.Measure(1, 0)->InsertEvent(free);

    CMidiNumericParam value(0, nullptr, 1, CString(), 10);
    // 6 mod 4 = 2 is the voice. Read as a channel it would be 6, so the instrument check below
    // shows that channel 3 was left alone.
    value.SetValue(6);
    EXPECT_TRUE(nvtest::CheckMidiEditRoundTrip(doc, [&](CScoreOperator& op) {
        EXPECT_TRUE(linked->SetParam(&op, &value));
        EXPECT_EQ(symbol->GetVoice(), 2);
    }));
    EXPECT_EQ(linked->GetInstrument(), three) << "a voice change leaves the channel";
    // Alone, the change is its own step, named after what it changes.
    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_TRUE(linked->SetParam(&doc.m_operator, &value));
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44095u);

    CMidiInstrument* five = doc.m_Model.Instrument(5);
    // 21 mod 16 = 5, and the event takes the instrument that already stands on channel 5. The
    // voice rule would give 21 mod 4 = 1, so a mix-up of the two would show.
    value.SetValue(21);
    EXPECT_TRUE(nvtest::CheckMidiEditRoundTrip(doc, [&](CScoreOperator& op) {
        EXPECT_TRUE(free->SetParam(&op, &value));
        EXPECT_EQ(free->GetInstrument(), five);
    }));
    EXPECT_EQ(symbol->GetVoice(), 2);

    // A negative value counts back from the last voice or channel.
    CMidiInstrument* fifteen = doc.m_Model.Instrument(15);
    // In C++ -1 % 4 is -1, so the remainder has to be brought back into range: -1 becomes voice 3
    // here and channel 15 for the free event.
    value.SetValue(-1);
    EXPECT_TRUE(linked->SetParam(&doc.m_operator, &value));
    EXPECT_EQ(symbol->GetVoice(), 3);
    EXPECT_TRUE(free->SetParam(&doc.m_operator, &value));
    EXPECT_EQ(free->GetInstrument(), fifteen);

    // A controller without a score controller has a channel, whatever partner link it has.
    auto* control = new CMidiControlEvent(doc.m_operator.GetNewID());
    control->SetInstrument(doc.m_Model.Instrument(0));
    doc.m_Model.Measure(1, 0)->InsertEvent(control);
    // 5 tells the two rules apart: as a channel it stays 5, as a voice it would become 1.
    value.SetValue(5);
    EXPECT_TRUE(nvtest::CheckMidiEditRoundTrip(doc, [&](CScoreOperator& op) {
        EXPECT_TRUE(control->SetParam(&op, &value));
        EXPECT_EQ(control->GetInstrument(), five);
    }));
    CMidiStringParam wrong("1", nullptr, 1, CString(), -1);
    EXPECT_FALSE(linked->SetParam(&doc.m_operator, &wrong));
    EXPECT_FALSE(control->SetParam(&doc.m_operator, &wrong));
}

// A free event moved or lengthened past a program change of its channel plays on the instrument in force there,
// within the same step.
TEST(MidiParamTest, AnEventMovedPastAProgramChangeTakesTheInstrumentInForce) {
    HiddenSettingsScope ticks({{kTimeFormat, 1}});
    nvtest::CMidiAtomTestDocument doc(3, 1);
    // Two instruments share channel 2, and the program change in each bar brings one of them into
    // force.
    CMidiInstrument* first = doc.m_Model.Instrument(2);
    CMidiInstrument* second = doc.m_Model.Instrument(2);
    for (auto [bar, instrument] : {std::pair{0, first}, std::pair{1, second}}) {
        auto* change = new CMidiProgramChange(doc.m_operator.GetNewID());
        change->SetInstrument(instrument);
        doc.m_Model.Measure(1, bar)->InsertEvent(change);
    }
    auto* bend = new CMidiPitchBend(doc.m_operator.GetNewID());
    bend->SetTimes(100, 100);
    bend->SetInstrument(first);
    doc.m_Model.Measure(1, 0)->InsertEvent(bend);
    std::unique_ptr<CMidiParam> time(bend->GetParam(CMidiTrackEvent::ParamTime));
    // 600 is tick 120 of the second bar, behind that bar's program change, so the bend moves into
    // the next measure and switches from first to second.
    ASSERT_TRUE(time->Set("600"));
    EXPECT_TRUE(nvtest::CheckMidiEditRoundTrip(doc, [&](CScoreOperator& op) {
        EXPECT_TRUE(time->UpdateInEvent(&op));
        EXPECT_EQ(bend->GetInstrument(), second);
    }));
    EXPECT_EQ(bend->GetMeasure(), doc.m_Model.Measure(1, 1));
}

// An edit box and a drop-down list of 128 entries over Qt widgets of a form, as the event list's in-place controls
// stand over theirs.
struct CParamControls {
    // The widgets are children of the form, which deletes them. Their control IDs have to be set
    // before SubclassDlgItem, since that looks a child up by its ID. The list is long enough for
    // the highest entry selected below, 100, to exist.
    CParamControls() {
        auto* list = new QComboBox(form.get());
        for (int i = 0; i < 128; ++i)
            list->addItem(QString::number(i));
        CWnd::SetControlID(list, 10, 0);
        CWnd::SetControlID(new QLineEdit(form.get()), 11, 0);
        combo.SubclassDlgItem(10, &parent);
        edit.SubclassDlgItem(11, &parent);
    }
    // The application exists before the first widget.
    std::unique_ptr<QWidget> form = (nvtest::EnsureApplication(), std::make_unique<QWidget>());
    // Members are built in the order of declaration and destroyed in reverse: the form must exist
    // before the window that stands on it, and the controls are gone before the form deletes their
    // widgets.
    CWnd parent{form.get()};
    CComboBox combo;
    CEdit edit;
};

// What each kind takes from its in-place control: a list's entry as the kind maps it, an edit box's text through
// Set; a control of the wrong sort, none, or a list without a selection gives false and keeps the value.
TEST(MidiParamTest, EachKindTakesItsValueFromItsControl) {
    HiddenSettingsScope ticks({{kTimeFormat, 1}});
    CParamControls controls;
    CMidiTimeSignature signature(1);
    CMidiMetaKeySignature key(2);
    // Numeric kinds are read as numbers, so the expected values do not depend on how a kind shows
    // itself: a key of -3 would otherwise read "3 b".
    auto value = [](CMidiParam* p) {
        if (auto* number = dynamic_cast<CMidiNumericParam*>(p))
            return std::to_string(number->GetValue());
        return Text(p->GetString());
    };
    struct Row {
        const char* what;
        std::function<CMidiParam*()> make;
        bool list;        // else the edit box
        int entry;        // the list's selection (-1 none)
        const char* text; // the edit box's text
        bool taken;
        std::string expected;
    };
    // How a list entry becomes a value: a plain number takes the entry itself, a bound one adds
    // its minimum (10 + 4 = 14), a pitch counts down from the top (127 - 67 = 60), a key starts at
    // seven flats (4 - 7 = -3), a numerator at 1 (5 + 1 = 6), and a denominator is a power of two
    // (2 to the third is 8). What goes past the maximum is held to it: 10 + 50 becomes 20, and
    // denominator entry 100 becomes 64.
    const Row rows[] = {
        {"number from a list", [] { return new CMidiNumericParam(3, nullptr, 5, CString(), 10); }, true, 7, "", true,
         "7"},
        {"number from an edit box", [] { return new CMidiNumericParam(3, nullptr, 5, CString(), 10); }, false, 0, "42",
         true, "42"},
        {"no number", [] { return new CMidiNumericParam(3, nullptr, 5, CString(), 10); }, false, 0, "x", false, "3"},
        {"a list without a selection", [] { return new CMidiNumericParam(3, nullptr, 5, CString(), 10); }, true, -1, "",
         false, "3"},
        {"bound from its minimum", [] { return new CMidiNumericBoundParam(5, 10, 20, nullptr, 5, CString(), 10); },
         true, 4, "", true, "14"},
        {"bound past its maximum", [] { return new CMidiNumericBoundParam(5, 10, 20, nullptr, 5, CString(), 10); },
         true, 50, "", true, "20"},
        {"bound from an edit box", [] { return new CMidiNumericBoundParam(15, 10, 20, nullptr, 5, CString(), 10); },
         false, 0, "300", true, "20"},
        {"pitch from the top", [] { return new CMidiPitchParam(64, nullptr, 4, CString()); }, true, 67, "", true, "60"},
        {"pitch not from an edit box", [] { return new CMidiPitchParam(64, nullptr, 4, CString()); }, false, 0, "60",
         false, "64"},
        {"key from seven flats", [&] { return new CMidiKeySignatureParam(&key, 5, CString()); }, true, 4, "", true,
         "-3"},
        {"key not from an edit box", [&] { return new CMidiKeySignatureParam(&key, 5, CString()); }, false, 0, "2",
         false, "0"},
        {"numerator from 1", [&] { return new CMidiMetrumNumerator(&signature, 5, CString()); }, true, 5, "", true,
         "6"},
        {"fourth denominator", [&] { return new CMidiMetrumDenominator(&signature, 6, CString()); }, true, 3, "", true,
         "8"},
        {"denominator past the list", [&] { return new CMidiMetrumDenominator(&signature, 6, CString()); }, true, 100,
         "", true, "64"},
        {"text cut to its length", [] { return new CMidiStringParam("ab", nullptr, 5, CString(), 4); }, false, 0,
         "abcdef", true, "abcd"},
        {"text not from a list", [] { return new CMidiStringParam("ab", nullptr, 5, CString(), 4); }, true, 1, "",
         false, "ab"},
        {"bytes", [] { return new CMidiHexDataParam(0, nullptr, nullptr, 5, CString(), -1); }, false, 0, "F0 7E", true,
         "F0 7E "},
        {"lower-case bytes", [] { return new CMidiHexDataParam(0, nullptr, nullptr, 5, CString(), -1); }, false, 0,
         "f0", false, ""},
    };
    for (const Row& row : rows) {
        std::unique_ptr<CMidiParam> param(row.make());
        // SetCurSel answers with the selection it has made, so this stops the test at an entry the
        // list does not have; -1 clears the selection. In the rows for the edit box the list is
        // put on entry 0.
        ASSERT_EQ(controls.combo.SetCurSel(row.list ? row.entry : 0), row.list ? row.entry : 0) << row.what;
        controls.edit.SetWindowText(row.text);
        CWnd* control = row.list ? static_cast<CWnd*>(&controls.combo) : &controls.edit;
        EXPECT_EQ(param->UpdateFromControl(control), row.taken) << row.what;
        EXPECT_EQ(value(param.get()), row.expected) << row.what;
        EXPECT_FALSE(param->UpdateFromControl(nullptr)) << row.what << ": no control";
    }
}

} // namespace midi_param_test
