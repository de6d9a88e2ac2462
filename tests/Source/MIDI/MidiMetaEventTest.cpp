// Meta, text and system events: the bytes they write and read, their names and column texts, where tempo and
// time-signature events live, and what a damaged body does to them.
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/MidiFileHelper.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSysExEvent.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTextEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "tests/support/MidiTestDoubles.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace midi_meta_event_test {

using namespace nv;
using nvtest::CMidiTestModel;
using Bytes = std::vector<unsigned char>;

// The tests drive events through an in-memory CMidiFileHelper and compare what comes out as hex
// text with literal strings, so a failure shows the differing bytes directly. Hex does the
// formatting, Written captures the output of an event's Write, Message splits a packed message,
// and ReadBody feeds bytes to an event's Read. Events that depend on a bar, track or instrument
// are first inserted into a measure of a CMidiTestModel, because part of their state lives there
// and not in the event. Other events are built on the stack and tested alone.
std::string Hex(const unsigned char* bytes, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        // Two hex digits, the space and the terminating null fill the four chars exactly.
        char item[4];
        std::snprintf(item, sizeof item, "%02X ", bytes[i]);
        text += item;
    }
    // Drops the space after the last byte. The check is needed because pop_back on an empty string
    // is undefined, and it lets zero bytes give an empty text.
    if (!text.empty())
        text.pop_back();
    return text;
}

std::string Hex(const Bytes& bytes) {
    return Hex(bytes.data(), bytes.size());
}

// Starts from an empty helper, so its position after Write is the number of bytes written and
// serves as the length for Hex. EXPECT_TRUE is used because a fatal ASSERT needs a function
// returning void.
std::string Written(CMidiTrackEvent& event) {
    CMidiFileHelper file(0, nullptr);
    EXPECT_TRUE(event.Write(&file, MidiTimeReal));
    return Hex(file.GetBuffer(), static_cast<size_t>(file.GetPosition()));
}

// The four bytes of a packed message, most significant first.
std::string Message(unsigned message) {
    // Shifting puts the high byte first whatever the machine's byte order: 0x93040200 gives 93 04
    // 02 00.
    const unsigned char bytes[4] = {static_cast<unsigned char>(message >> 24),
                                    static_cast<unsigned char>(message >> 16), static_cast<unsigned char>(message >> 8),
                                    static_cast<unsigned char>(message)};
    return Hex(bytes, 4);
}

// Reads a body of the given bytes (its length the byte count unless told) into the event.
template <class Event> bool ReadBody(Event& event, const Bytes& body, int length = -2) {
    // The helper holds exactly the bytes of the body, while the length handed to Read may claim
    // more. The marker for "use the real size" is -2, which leaves -1 free to be passed on as a
    // genuine negative length.
    CMidiFileHelper file(static_cast<int>(body.size()), body.data());
    return event.Read(length == -2 ? static_cast<int>(body.size()) : length, &file);
}

std::string Text(const CString& text) {
    return text.GetString();
}

// The meta events' bytes, messages and texts that files and the engine depend on, one row each.
TEST(MidiMetaEventTest, MetaBytes) {
    nvtest::EnsureApplication();
    // The rows share this model. One row changes system 1 and another system 0, so neither sees
    // the other's signature.
    CMidiTestModel model(2, 1);
    struct Row {
        const char* what;
        std::function<std::string()> produce;
        const char* expected;
    };
    const Row rows[] = {
        {"a new tempo",
         [] {
             // 07 A1 20 is 500000 microseconds per quarter note, and 60000000 / 500000 gives the
             // 120 shown in column 5.
             CMidiTempo tempo(1);
             return Written(tempo) + " / " + Text(tempo.GetParamString(5, MidiTimeReal));
         },
         "FF 51 03 07 A1 20 / 120"},
        {"the 4/4 engine message",
         [] {
             // The denominator travels as a power of two: 04 is the numerator and 02 stands for
             // 2^2 = 4.
             CMidiTimeSignature signature(1);
             return Message(signature.GetShortMessage(0));
         },
         "93 04 02 00"},
        {"3/3",
         [&] {
             // A denominator of 3 is no power of two. The exponent written is 01, so the bytes say
             // 3/2 both in the file and in the message; 18 and 08 are the 24 clocks and 8
             // thirty-seconds.
             model.m_pPart->GetSystem(1)->SetSignature(3, 3, 24, 8);
             auto* signature = model.m_pPart->GetSystem(1)->GetSignatureEvent();
             return Written(*signature) + " / " + Message(signature->GetShortMessage(0));
         },
         "FF 58 04 03 01 18 08 / 93 03 01 00"},
        {"body 06 03 18 08",
         [&] {
             // The event has to be in a measure before the body is read, because the values are
             // stored in the system of that bar. Here 03 becomes the denominator 2^3 = 8, and the
             // result is fetched from the system, not from the event.
             auto* signature = new CMidiTimeSignature(model.m_Midi.GenID());
             model.Measure(0, 0)->InsertEvent(signature);
             EXPECT_TRUE(ReadBody(*signature, {0x06, 0x03, 0x18, 0x08}));
             const CMidiTimeSignatureData data = model.m_pPart->GetSystem(0)->GetSignature();
             return std::to_string(data.m_nNumerator) + "/" + std::to_string(data.m_nDenominator) + " " +
                    std::to_string(data.m_nClocks) + " " + std::to_string(data.m_nThirtySeconds) + " / " +
                    Written(*signature);
         },
         "6/8 24 8 / FF 58 04 06 03 18 08"},
        {"key body F9 01",
         [] {
             // The key byte is signed: F9 is -7, seven flats, and the 01 after it selects minor.
             // Writing the clone instead of the original shows that both values are copied.
             CMidiMetaKeySignature key(1);
             EXPECT_TRUE(ReadBody(key, {0xF9, 0x01}));
             std::unique_ptr<CMidiTrackEvent> clone(key.Clone());
             return std::to_string(key.GetKey()) + " " + std::to_string(key.GetTonality()) + " / " +
                    Text(key.GetParamString(5, MidiTimeReal)) + " / " + Text(key.GetParamString(6, MidiTimeReal)) +
                    " / " + Written(*clone);
         },
         "-7 1 / 7 b / minor / FF 59 02 F9 01"},
        {"a channel prefix of 300",
         [] {
             // The width argument 0 leaves the size to the type, one byte for a channel prefix.
             // 300 is 0x012C, so only the low byte 2C is written, and it reads back as 44.
             CMidiMetaNumber prefix(1, 0, CMidiMetaEvent::MetaChannelPrefix);
             prefix.SetValue(300);
             const std::string written = Written(prefix);
             CMidiMetaNumber read(2, 0, CMidiMetaEvent::MetaChannelPrefix);
             EXPECT_TRUE(ReadBody(read, {0x2C}));
             return written + " / " + std::to_string(read.GetValue());
         },
         "FF 20 01 2C / 44"},
        {"SMPTE 1:02:03, frame 4, 5 hundredths",
         [] {
             // GetMetaData returns the body alone, without the status, type and length bytes that
             // Write puts in front.
             CMidiMetaSMPTE smpte(1);
             smpte.SetOffset({1, 2, 3, 4, 5});
             return Hex(smpte.GetMetaData());
         },
         "01 02 03 04 05"},
        {"the text Intro",
         [] {
             CMidiMetaText text(1, CMidiMetaEvent::MetaText);
             text.SetText("Intro");
             return Written(text);
         },
         "FF 01 05 49 6E 74 72 6F"},
        {"lyrics lo- and the empty one",
         [] {
             // The hyphen is split off the syllable as its connector. An empty lyric shows an
             // underscore with a space as connector, which gives the "_ " between the bars.
             CMidiLyricText lo(1);
             lo.SetText("lo-");
             CMidiLyricText empty(2);
             return Text(lo.GetClearText()) + lo.GetConnectorChar() + "|" + Text(empty.GetClearText()) +
                    empty.GetConnectorChar() + "|";
         },
         "lo-|_ |"},
        {"system exclusive F0 05 43 10 4C 00 F7",
         [] {
             // F0 and the length are not part of the body. The closing F7 is: it stays in the
             // data, counts towards the length of 05, and makes the event report itself as ended.
             CMidiSysExEvent sysex(1);
             EXPECT_TRUE(ReadBody(sysex, {0x43, 0x10, 0x4C, 0x00, 0xF7}));
             return Written(sysex) + (sysex.IsEnded() ? " / ended" : " / open");
         },
         "F0 05 43 10 4C 00 F7 / ended"},
        {"escaped F7 03 F2 10 20",
         [] {
             // The first byte of the body replaces the kind given to the constructor, so F2
             // becomes the type and 10 20 the data. GetDataBytes counts 2 without the kind, while
             // the written length 03 includes it.
             CMidiSysCommon common(1, CMidiSysExEvent::SysExclusive);
             EXPECT_TRUE(ReadBody(common, {0xF2, 0x10, 0x20}));
             char kind[8];
             std::snprintf(kind, sizeof kind, "%02X", static_cast<unsigned>(common.GetSysExType()));
             return std::string(kind) + " " + Hex(common.GetData()) + " / " + std::to_string(common.GetDataBytes()) +
                    " / " + Written(common);
         },
         "F2 10 20 / 2 / F7 03 F2 10 20"},
    };
    // The strings are produced only here, one row after the other, and the row's label is added to
    // a failure.
    for (const Row& row : rows)
        EXPECT_EQ(row.produce(), row.expected) << row.what;
}

TEST(MidiMetaEventTest, EveryMetaTypeAndSystemKindIsNamed) {
    nvtest::EnsureApplication();
    // The last two rows are types with no name of their own; they check the fallback text.
    const std::pair<int, const char*> metaNames[] = {
        {0x00, "# Number"},         {0x01, "# Text"},           {0x02, "# Copyright"},
        {0x03, "# Name"},           {0x04, "# Instrument"},     {0x05, "# Lyric"},
        {0x06, "# Marker"},         {0x07, "# Cue Point"},      {0x08, "# Program"},
        {0x09, "# Device"},         {0x20, "# Channel Prefix"}, {0x21, "# Port Prefix"},
        {0x2F, "# End of Track"},   {0x51, "# Tempo"},          {0x54, "# SMPTE Offset"},
        {0x58, "# Time Signature"}, {0x59, "# Key Signature"},  {0x7F, "# Sequencer Specyfic"},
        {0x0A, "# Undefined"},      {0x60, "# Undefined"},
    };
    for (const auto& [type, name] : metaNames)
        EXPECT_EQ(Text(CMidiMetaEvent::GetMetaEventName(type)), name) << type;
    // The status column of an event shows the same name.
    CMidiMetaData data(1, CMidiMetaEvent::MetaSequencerSpecific);
    EXPECT_EQ(Text(data.GetParamString(CMidiTrackEvent::ParamStatus, MidiTimeReal)), "# Sequencer Specyfic");

    // As above, the last two kinds, F9 and F4, check the fallback, here "Simple".
    const std::pair<int, const char*> systemNames[] = {
        {0xF0, "System Exclusive"},
        {0xF1, "Time Code"},
        {0xF2, "Song Position"},
        {0xF3, "Song Selection"},
        {0xF6, "Tune Request"},
        {0xF7, "End of System Exclusive"},
        {0xF8, "Real Time Clock"},
        {0xFA, "Real Time Start"},
        {0xFB, "Real Time Continue"},
        {0xFC, "Real Time Stop"},
        {0xFE, "Real Time Sensing"},
        {0xFF, "Real Time Reset"},
        {0xF9, "Simple"},
        {0xF4, "Simple"},
    };
    for (const auto& [kind, name] : systemNames) {
        // The cast passes the raw status byte straight in, so kinds without a specific name can be
        // tried too.
        CMidiSysCommon common(1, static_cast<CMidiSysExEvent::MidiSysExType>(kind));
        EXPECT_EQ(Text(common.GetParamString(CMidiTrackEvent::ParamStatus, MidiTimeReal)), name) << kind;
    }
}

TEST(MidiMetaEventTest, ASystemExclusiveLengthBeyondTheBufferIsRefusedBeforeAnythingIsKept) {
    // The length is the file's: a huge one must neither allocate nor take the bytes that are there.
    const Bytes body = {0x43, 0x10, 0x4C};
    // One byte more than the three in the buffer, a very large length, and a negative one.
    const int lengths[] = {4, 0x0FFFFFFF, -1};
    for (int length : lengths) {
        CMidiSysExEvent sysex(1);
        // The 7E is a marker: if Read cleared or replaced the data before checking the length, the
        // comparison below would fail.
        sysex.SetData({0x7E});
        CMidiFileHelper file(static_cast<int>(body.size()), body.data());
        EXPECT_FALSE(sysex.Read(length, &file)) << length;
        EXPECT_EQ(Hex(sysex.GetData()), "7E") << length;
        // The position shows that the refusal comes before a single byte is consumed.
        EXPECT_EQ(file.GetPosition(), 0) << length;

        CMidiSysCommon common(2, CMidiSysExEvent::SysTimeCode);
        // Each event gets its own helper, so each read starts at position 0 whatever the one
        // before did.
        CMidiFileHelper again(static_cast<int>(body.size()), body.data());
        EXPECT_FALSE(common.Read(length, &again)) << length;
        // Had the first byte been taken before the length check, the kind would now be 0x43.
        EXPECT_EQ(common.GetSysExType(), CMidiSysExEvent::SysTimeCode) << length;

        CMidiMetaData data(3, CMidiMetaEvent::MetaSequencerSpecific);
        CMidiFileHelper third(static_cast<int>(body.size()), body.data());
        EXPECT_FALSE(data.Read(length, &third)) << length;
        EXPECT_TRUE(data.GetData().empty()) << length;
    }
}

TEST(MidiMetaEventTest, ATooShortBodyLeavesTheEventAsItWas) {
    struct Row {
        const char* what;
        std::function<bool()> read; // true when Read refused and nothing changed
    };
    const Row rows[] = {
        {"sequence number of one byte",
         [] {
             // A sequence number left at width 0 needs two bytes. The value 9 is set first so that
             // a partly read number would show.
             CMidiMetaNumber number(1, 0, CMidiMetaEvent::MetaSequenceNumber);
             number.SetValue(9);
             return !ReadBody(number, {0x01}) && number.GetValue() == 9u;
         }},
        {"number whose bytes are not in the buffer",
         [] {
             // The claimed length of 4 satisfies the width of 4, so here it is the two bytes
             // really in the buffer that make the read fail.
             CMidiMetaNumber number(1, 4, CMidiMetaEvent::MetaSequenceNumber);
             return !ReadBody(number, {0x01, 0x02}, 4) && number.GetValue() == 0u;
         }},
        {"SMPTE of four bytes",
         [] {
             CMidiMetaSMPTE smpte(1);
             return !ReadBody(smpte, {1, 2, 3, 4}) && smpte.GetOffset() == CMidiMetaSMPTEOffset{};
         }},
        {"key signature of one byte",
         [] {
             // FD would be -3, so a key still at 0 proves the byte was not kept.
             CMidiMetaKeySignature key(1);
             return !ReadBody(key, {0xFD}) && key.GetKey() == 0;
         }},
        {"tempo of two bytes",
         [] {
             CMidiTempo tempo(1);
             return !ReadBody(tempo, {0x07, 0xA1}) && tempo.GetTempo() == CMidiTempo::kDefaultTempo;
         }},
        {"tempo claiming three bytes with two there",
         [] {
             // Three is the right length for a tempo, so this row gets past that check and tests
             // the end of the buffer, unlike the row above.
             CMidiTempo tempo(1);
             return !ReadBody(tempo, {0x07, 0xA1}, 3) && tempo.GetTempo() == CMidiTempo::kDefaultTempo;
         }},
        {"time signature of three bytes",
         [] {
             // Only the refusal is checked, since an event outside a system has no signature of
             // its own to compare.
             CMidiTimeSignature signature(1);
             return !ReadBody(signature, {6, 3, 24});
         }},
        {"text of a negative length",
         [] {
             // The -1 reaches Read unchanged, because ReadBody replaces only -2 with the real
             // size.
             CMidiMetaText text(1, CMidiMetaEvent::MetaMarker);
             text.SetText("A");
             return !ReadBody(text, {0x41}, -1) && Text(text.GetText()) == "A";
         }},
    };
    for (const Row& row : rows)
        EXPECT_TRUE(row.read()) << row.what;

    // A text whose body runs past the buffer reads as the empty text (the file reader then fails on the length).
    CMidiMetaText text(1, CMidiMetaEvent::MetaText);
    // Unlike the numeric events, a text accepts the overlong length and returns true, yet keeps
    // neither of the two bytes that are there.
    EXPECT_TRUE(ReadBody(text, {0x41, 0x42}, 5));
    EXPECT_TRUE(text.GetText().IsEmpty());
}

TEST(MidiMetaEventTest, ValuesBeyondTheirFieldAreHeldToIt) {
    // Key bytes beyond seven flats or sharps.
    const std::pair<unsigned char, int> keys[] = {{0xF0, -7}, {0x0A, 7}, {0xFD, -3}, {0x02, 2}};
    // The byte is taken as signed and then limited to -7..7: F0 is -16 and becomes -7, 0A is 10
    // and becomes 7, while FD (-3) and 02 pass unchanged.
    for (const auto& [byte, key] : keys) {
        CMidiMetaKeySignature signature(1);
        ASSERT_TRUE(ReadBody(signature, {byte, 0x00}));
        EXPECT_EQ(signature.GetKey(), key) << int(byte);
    }
    CMidiMetaKeySignature set(1);
    // The setter applies the same limit as reading does.
    set.SetKey(-12);
    EXPECT_EQ(set.GetKey(), -7);

    // A tempo beyond three bytes is written and sent as the slowest tempo they hold, not as a faster one.
    const std::pair<long, const char*> tempos[] = {
        {0xFFFFFF, "FF FF FF"}, {0x1000005, "FF FF FF"}, {60000000, "FF FF FF"}, {-5, "00 00 00"}};
    // Keeping just the low three bytes would turn 0x1000005 into 00 00 05, an extremely fast
    // tempo, and 60000000 (0x3938700) into 93 87 00. A negative value goes out as zero.
    for (const auto& [value, body] : tempos) {
        CMidiTempo tempo(1);
        tempo.SetTempo(value);
        // The limit applies on output only, so the stored value may lie outside what a file can
        // hold.
        EXPECT_EQ(tempo.GetTempo(), value) << "the event keeps what it was given";
        EXPECT_EQ(Written(tempo), std::string("FF 51 03 ") + body) << value;
        EXPECT_EQ(Message(tempo.GetShortMessage(0)), std::string("89 ") + body) << value;
    }
    // Bytes above a number's 32 bits write as zeros.
    CMidiMetaNumber wide(1, 6, CMidiMetaEvent::MetaSequenceNumber);
    // The width given to the constructor, six, decides the length byte. The four value bytes
    // follow two zeros, most significant first.
    wide.SetValue(0x01020304);
    EXPECT_EQ(Written(wide), "FF 00 06 00 00 01 02 03 04");
    // With a width of 4, the fifth byte of the body is left unread, though the read still
    // succeeds.
    CMidiMetaNumber read(2, 4, CMidiMetaEvent::MetaSequenceNumber);
    ASSERT_TRUE(ReadBody(read, {0x09, 0x01, 0x02, 0x03, 0x04}, 5));
    EXPECT_EQ(read.GetValue(), 0x09010203u) << "its own byte length is read; the rest is the reader's";
}

TEST(MidiMetaEventTest, ATimeSignatureWithoutAnEightBitDenominatorIsIgnored) {
    CMidiTestModel model(2, 1);
    CMidiSystem* system = model.m_pPart->GetSystem(0);
    // 3/4 differs from the default 4/4, so both a change and a reset to the default would be
    // noticed.
    system->SetSignature(3, 4, 24, 8);
    auto* signature = new CMidiTimeSignature(model.m_Midi.GenID());
    model.Measure(0, 0)->InsertEvent(signature);
    // 2^8 = 256 is the first power that no longer fits eight bits; 0xFF tests the far end of the
    // byte.
    for (unsigned char power : {8, 9, 0xFF}) {
        const Bytes body = {6, power, 24, 8};
        CMidiFileHelper file(4, body.data());
        EXPECT_TRUE(signature->Read(4, &file)) << "the body is taken: " << int(power);
        // All four bytes are consumed although their values are ignored, so a reader stays in step
        // with the events that follow.
        EXPECT_EQ(file.GetPosition(), 4);
        EXPECT_EQ(system->GetSignature(), (CMidiTimeSignatureData{3, 4, 24, 8})) << int(power);
        // Three quarters at 120 each: the bar's length is untouched as well.
        EXPECT_EQ(system->GetMeasureDuration(), 360);
    }
    // The largest power that has one still counts (the bar keeps to the denominators it can have).
    ASSERT_TRUE(ReadBody(*signature, {2, 7, 24, 8}));
    // 2^7 = 128 is the largest power of two within eight bits. The numerator changing from 3 to 2
    // shows that this body took effect.
    EXPECT_EQ(system->GetNumerator(), 2);
    EXPECT_EQ(system->GetDenominator(), CMidiSystem::kMaxDenominator);
    // Outside a system the event shows and writes the defaults and a body changes nothing.
    CMidiTimeSignature loose(1);
    EXPECT_TRUE(ReadBody(loose, {6, 3, 24, 8}));
    // The defaults are 4/4 with 0x78 = 120 clocks and 8 thirty-seconds; nothing of the 6/8 body
    // remains.
    EXPECT_EQ(Written(loose), "FF 58 04 04 02 78 08");
}

TEST(MidiMetaEventTest, TempoAndTimeSignatureLiveInTheTempoMeasure) {
    CMidiTestModel model(3, 1);
    // Inserted events are allocated with new because the measure takes them over. Measure's first
    // index is the track, with 0 holding the tempo measures, and its second is the bar.
    auto* tempo = new CMidiTempo(model.m_Midi.GenID());
    tempo->SetTimes(100, 100);
    model.Measure(1, 1)->InsertEvent(tempo);
    EXPECT_EQ(tempo->GetMeasure(), model.Measure(0, 1)) << "a track measure hands it to the bar's tempo measure";
    // FindEvent returns the event's index, or -1 when the measure does not hold it.
    EXPECT_EQ(model.Measure(1, 1)->FindEvent(tempo), -1);
    EXPECT_GE(model.Measure(0, 1)->FindEvent(tempo), 0);
    model.Measure(1, 1)->InsertEvent(tempo); // asked again by the track measure: it stays put, once
    EXPECT_EQ(model.Measure(1, 1)->FindEvent(tempo), -1);
    EXPECT_EQ(tempo->GetMeasure(), model.Measure(0, 1));

    auto* signature = new CMidiTimeSignature(model.m_Midi.GenID());
    // The requested time of 300 is dropped, so the event reports 0 even before it belongs to a
    // bar.
    signature->SetTimes(300, 300);
    EXPECT_EQ(signature->GetTime(), 0) << "a time signature stands at the start of its bar";
    model.Measure(1, 2)->InsertEvent(signature);
    EXPECT_EQ(signature->GetMeasure(), model.Measure(0, 2));

    // Asking for message -1: the tempo in force before this one, or its own when there is none.
    auto* later = new CMidiTempo(model.m_Midi.GenID());
    later->SetTempo(400000);
    later->SetTimes(0, 0);
    model.Measure(0, 2)->InsertEvent(later);
    tempo->SetTempo(600000);
    // The tempo in bar 1 precedes this one in bar 2, so its 600000 is returned. A tempo within
    // three bytes leaves the top byte free, which is why it can be joined to 0x89 with a plain OR.
    EXPECT_EQ(later->GetShortMessage(-1), 0x89000000u | 600000u);
    // Nothing precedes the first tempo, so it answers with its own value.
    EXPECT_EQ(tempo->GetShortMessage(-1), 0x89000000u | 600000u);
    EXPECT_EQ(later->GetShortMessage(0), 0x89000000u | 400000u);

    // Removal through the track measure finds it in the tempo measure.
    EXPECT_TRUE(model.Measure(1, 1)->RemoveEvent(tempo, false));
    EXPECT_EQ(model.Measure(0, 1)->FindEvent(tempo), -1);
    EXPECT_EQ(tempo->GetMeasure(), nullptr);
    delete tempo;
}

TEST(MidiMetaEventTest, ColumnsShowTheValues) {
    nvtest::EnsureApplication();
    CMidiMetaSMPTE smpte(1);
    smpte.SetOffset({1, 2, 3, 4, 5});
    // Five columns common to events come first, so an event's own values start at column 5; five
    // SMPTE fields make ten.
    EXPECT_EQ(smpte.GetParamCount(), 10);
    const char* smpteNames[] = {"Hr.", "Min.", "Sec.", "Fr.", "Ff."};
    // The offset holds 1 to 5 in order, so column 5 must show 1 and column 9 must show 5; swapped
    // fields would be caught.
    for (int kind = 5; kind < 10; ++kind) {
        EXPECT_EQ(Text(smpte.GetParamName(kind)), smpteNames[kind - 5]);
        EXPECT_EQ(Text(smpte.GetParamString(kind, MidiTimeReal)), std::to_string(kind - 4));
    }
    CMidiMetaKeySignature key(1);
    EXPECT_EQ(Text(key.GetParamString(5, MidiTimeReal)), "C");
    EXPECT_EQ(Text(key.GetParamString(6, MidiTimeReal)), "major");
    // Sharps are shown as a count with "#", flats with "b", and zero as the plain key name "C".
    key.SetKey(3);
    EXPECT_EQ(Text(key.GetParamString(5, MidiTimeReal)), "3 #");
    EXPECT_EQ(Text(key.GetParamName(5)), "Key");
    EXPECT_EQ(Text(key.GetParamName(6)), "Tonality");

    CMidiMetaNumber number(1, 4, CMidiMetaEvent::MetaSequenceNumber);
    number.SetValue(0xFFFFFFFF);
    EXPECT_EQ(Text(number.GetParamString(5, MidiTimeReal)), "-1") << "shown as a signed number";
    EXPECT_EQ(Text(number.GetParamName(5)), "Value");

    CMidiMetaData empty(1, CMidiMetaEvent::MetaSequencerSpecific);
    EXPECT_EQ(Written(empty), "FF 7F 00");
    EXPECT_TRUE(empty.GetParamString(5, MidiTimeReal).IsEmpty());
    empty.SetData({0x0A, 0xFF});
    // The column text keeps a space after the last byte, unlike the Hex helper of these tests.
    EXPECT_EQ(Text(empty.GetParamString(5, MidiTimeReal)), "0A FF ");

    CMidiTimeSignature signature(1);
    // Five common columns plus the four values of a signature.
    EXPECT_EQ(signature.GetParamCount(), 9);
    const char* signatureNames[] = {"Numerator", "Denominator", "MIDI clocks", "Notated 32nds"};
    const char* defaults[] = {"4", "4", "120", "8"};
    for (int kind = 5; kind < 9; ++kind) {
        EXPECT_EQ(Text(signature.GetParamName(kind)), signatureNames[kind - 5]);
        EXPECT_EQ(Text(signature.GetParamString(kind, MidiTimeReal)), defaults[kind - 5]);
    }
    CMidiTempo tempo(1);
    // One more than the 60000000 microseconds in a minute, so the whole beats per minute come to
    // 0.
    tempo.SetTempo(60000001);
    EXPECT_EQ(Text(tempo.GetParamName(5)), "Tempo");
    EXPECT_EQ(Text(tempo.GetParamString(5, MidiTimeReal)), "0");

    CMidiSysExEvent sysex(1);
    EXPECT_EQ(Text(sysex.GetParamName(5)), "SysEx data");
    EXPECT_TRUE(sysex.GetParamString(5, MidiTimeReal).IsEmpty());
    sysex.SetData({0x43, 0xF7});
    EXPECT_EQ(Text(sysex.GetParamString(5, MidiTimeReal)), "43 F7 ");
}

TEST(MidiMetaEventTest, BodiesGoToTheScoreAndBackAsBytes) {
    CMidiMetaKeySignature key(1);
    // SetMetaData takes the same header-free body that GetMetaData returns. FE is -2, two flats,
    // and 01 is minor.
    key.SetMetaData({0xFE, 0x01});
    EXPECT_EQ(key.GetKey(), -2);
    EXPECT_EQ(key.GetTonality(), 1);
    EXPECT_EQ(Hex(key.GetMetaData()), "FE 01");

    CMidiMetaNumber number(1, 0, CMidiMetaEvent::MetaSequenceNumber);
    // Width 0 again means two bytes here, read with the high byte first.
    number.SetMetaData({0x12, 0x34});
    EXPECT_EQ(number.GetValue(), 0x1234u);
    EXPECT_EQ(Hex(number.GetMetaData()), "12 34");
    number.SetMetaData({});
    EXPECT_EQ(number.GetValue(), 0x1234u) << "an empty body is too short for the number";

    CMidiMetaText text(1, CMidiMetaEvent::MetaCuePoint);
    // E9 is above the ASCII range. Converting it to UTF-8 would use two bytes for each accented
    // letter and change both the length and the written body.
    const Bytes accented = {0xE9, 0x74, 0xE9};
    text.SetMetaData(accented);
    EXPECT_EQ(text.GetText().GetLength(), 3);
    EXPECT_EQ(Hex(text.GetMetaData()), "E9 74 E9") << "no code page either way";
    EXPECT_EQ(Written(text), "FF 07 03 E9 74 E9");

    CMidiMetaEOT end(1);
    EXPECT_EQ(Written(end), "FF 2F 00");
    EXPECT_TRUE(end.GetMetaData().empty());

    // Clones keep class, id, times and value.
    CMidiMetaSMPTE smpte(5);
    smpte.SetOffset({1, 2, 3, 4, 5});
    // Time and display time are given different values so that a clone mixing them up would fail.
    smpte.SetTimes(30, 40);
    std::unique_ptr<CMidiTrackEvent> copy(smpte.Clone());
    // Clone returns the base type; the cast proves that the copy really has the derived class.
    auto* smpteCopy = dynamic_cast<CMidiMetaSMPTE*>(copy.get());
    ASSERT_NE(smpteCopy, nullptr);
    EXPECT_EQ(smpteCopy->GetID(), 5u);
    EXPECT_EQ(smpteCopy->GetTime(), 30);
    EXPECT_EQ(smpteCopy->GetDisplayTime(), 40);
    EXPECT_EQ(smpteCopy->GetOffset(), smpte.GetOffset());
    CMidiSysCommon common(6, CMidiSysExEvent::SysSongSelection);
    common.SetData({0x05});
    std::unique_ptr<CMidiTrackEvent> commonCopy(common.Clone());
    // The length 02 covers the kind F3 and its one data byte.
    EXPECT_EQ(Written(*commonCopy), "F7 02 F3 05");
}

TEST(MidiMetaEventTest, SystemMessagesOfNoDataStillReadAndWrite) {
    CMidiSysCommon common(1, CMidiSysExEvent::SysExclusive);
    // These bytes include the kind in front: F3 sets the type and only 05 becomes data.
    // GetSysExData joins the two again.
    common.SetSysExData({0xF3, 0x05});
    EXPECT_EQ(common.GetSysExType(), CMidiSysExEvent::SysSongSelection);
    EXPECT_EQ(Hex(common.GetData()), "05");
    EXPECT_EQ(Hex(common.GetSysExData()), "F3 05");
    common.SetSysExData({});
    EXPECT_EQ(common.GetSysExType(), CMidiSysExEvent::SysSongSelection) << "no bytes change nothing";

    CMidiSysCommon tune(2, CMidiSysExEvent::SysExclusive);
    // A body of the kind alone is valid: the data stays empty and the written length is 1.
    ASSERT_TRUE(ReadBody(tune, {0xF6}));
    EXPECT_EQ(tune.GetSysExType(), CMidiSysExEvent::SysTuneRequest);
    EXPECT_TRUE(tune.GetData().empty());
    EXPECT_EQ(tune.GetDataBytes(), 0);
    EXPECT_EQ(Written(tune), "F7 01 F6");

    CMidiSysExEvent empty(3);
    // A length of zero is accepted here, in contrast to a negative one, and gives an event that
    // writes just its status and length.
    ASSERT_TRUE(ReadBody(empty, {}));
    EXPECT_EQ(Written(empty), "F0 00");
    EXPECT_FALSE(empty.IsEnded());
    // Data without a closing F7 leaves the message open, just as no data does.
    empty.SetData({0x43, 0x00});
    EXPECT_FALSE(empty.IsEnded());
    EXPECT_EQ(empty.GetNumMessages(), 0) << "playback does not send system messages";
}

TEST(MidiMetaEventTest, LyricsKeepTheirConnectorAsTheLastCharacter) {
    // A hyphen or space at the end is cut off and becomes the connector, and without one the
    // connector is a hyphen. The space inside "one two" is not at the end, so it stays in the
    // text. An empty lyric gives an underscore and a space.
    const std::tuple<const char*, const char*, char> cases[] = {
        {"lo-", "lo", '-'}, {"ve ", "ve", ' '}, {"a", "a", '-'}, {"", "_", ' '}, {"one two", "one two", '-'},
    };
    for (const auto& [text, clear, connector] : cases) {
        CMidiLyricText lyric(1);
        lyric.SetText(text);
        lyric.SetTimes(90, 90);
        EXPECT_EQ(Text(lyric.GetClearText()), clear) << text;
        EXPECT_EQ(lyric.GetConnectorChar(), connector) << text;
        const CMidiSyllabe syllable = lyric.GetSyllabe();
        EXPECT_EQ(Text(syllable.GetText()), clear) << text;
        EXPECT_EQ(syllable.GetSeparator(), connector) << text;
        // The syllable starts at the event's time.
        EXPECT_EQ(syllable.GetStart(), 90);
        EXPECT_EQ(syllable.GetLength(), 0) << "no score note, no length";
    }
}

TEST(MidiMetaEventTest, TheFirstTrackNameEventNamesItsTrack) {
    CMidiTestModel model(2, 1);
    CMidiTrack* track = model.Track(1);
    // The text is set before the insertion, so it is entering the measure that passes the name to
    // the track.
    auto* first = new CMidiTrackNameText(model.m_Midi.GenID());
    first->SetText("Lead");
    model.Measure(1, 0)->InsertEvent(first);
    EXPECT_EQ(Text(track->GetName()), "Lead") << "entering the track names it";
    auto* second = new CMidiTrackNameText(model.m_Midi.GenID());
    second->SetTimes(10, 10);
    model.Measure(1, 1)->InsertEvent(second);
    // The text changes after insertion, when an earlier name event already stands in bar 0, so the
    // track must not take it over.
    second->SetText("Other");
    EXPECT_EQ(Text(track->GetName()), "Lead") << "a later name event leaves the name alone";
    first->SetText("Solo");
    EXPECT_EQ(Text(track->GetName()), "Solo");
    // Deleting the first asks while it is still there, so its text stays the name.
    EXPECT_TRUE(model.Measure(1, 0)->RemoveEvent(first, true));
    EXPECT_EQ(Text(track->GetName()), "Solo");
    // The second event is now the first name event left. Its removal passes on the text "Other",
    // which had been ignored until then.
    EXPECT_TRUE(model.Measure(1, 1)->RemoveEvent(second, true));
    EXPECT_EQ(Text(track->GetName()), "Other");
}

TEST(MidiMetaEventTest, AnInstrumentNameStandsForItsInstrument) {
    CMidiTestModel model(1, 1);
    CMidiInstrument* strings = model.Instrument(3);
    strings->SetName("Strings");
    auto* name = new CMidiInstrumentNameText(model.m_Midi.GenID());
    // This own text is hidden once an instrument is attached; from then on the instrument's name
    // is what the event shows and writes.
    name->SetText("own");
    name->SetInstrument(strings);
    model.Measure(1, 0)->InsertEvent(name);
    EXPECT_EQ(Text(name->GetText()), "Strings");
    // Two events are written: a channel prefix with the value 3, then, after a delta time of 00,
    // the name event with its seven letters.
    EXPECT_EQ(Written(*name), "FF 20 01 03 00 FF 04 07 53 74 72 69 6E 67 73");
    EXPECT_EQ(Hex(name->GetMetaData()), "53 74 72 69 6E 67 73") << "the body a score symbol gets is the name alone";
    name->SetText("Violins");
    EXPECT_EQ(Text(strings->GetName()), "Violins") << "naming the event names the instrument";
    std::unique_ptr<CMidiTrackEvent> clone(name->Clone());
    // The clone refers to the same instrument and does not make a copy of it.
    EXPECT_EQ(static_cast<CMidiInstrumentNameText*>(clone.get())->GetInstrument(), strings);

    // An instrument the list deletes (it counts no use for a name) leaves the text with its own name, never
    // with a pointer to the deleted one.
    model.m_Doc.GetInstrumentList()->DeleteInstrument(strings);
    EXPECT_EQ(name->GetInstrument(), nullptr);
    EXPECT_EQ(Text(name->GetText()), "Violins");
    // Without an instrument the channel prefix is left out and only the name event is written.
    EXPECT_EQ(Written(*name), "FF 04 07 56 69 6F 6C 69 6E 73");
}

} // namespace midi_meta_event_test
