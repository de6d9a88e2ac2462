// The document's instrument list: numbering from the document's counter, taking instruments over, the shared
// percussion instrument, and mute and solo by device and channel.
#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/MidiInstrument.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <gtest/gtest.h>

namespace instrument_list_test {

using namespace nv;

// The counter starts at 40 so that the first id, 41, can only come from the document and not from
// the list's own size or a count from 1.
TEST(InstrumentListTest, InstrumentsAreNumberedFromTheDocumentsCounter) {
    nvtest::CTestScoreDocument doc;
    doc.m_IDGen.SetCounter(40);
    CInstrumentList list(&doc);
    CMidiInstrument* made = list.MakeInstrument();
    EXPECT_EQ(made->GetID(), 41u);
    EXPECT_EQ(made->GetList(), &list);

    // Made without an id, so the first AddInstrument gives it 42; the second call must neither
    // number it again nor add a second entry. The instrument below brings its own id, 7, and keeps
    // it, which leaves three entries: 41, 42 and 7.
    auto* adopted = new CMidiInstrument();
    list.AddInstrument(adopted);
    list.AddInstrument(adopted);
    EXPECT_EQ(adopted->GetID(), 42u) << "an instrument without id gets the next one";
    EXPECT_EQ(adopted->GetList(), &list);
    auto* numbered = new CMidiInstrument(7, nullptr);
    list.AddInstrument(numbered);
    EXPECT_EQ(numbered->GetID(), 7u);
    EXPECT_EQ(list.GetInstruments().size(), 3u) << "taking one over twice adds it once";
    EXPECT_EQ(list.GetInstrumentByID(42), adopted);
    EXPECT_EQ(list.GetInstrumentByID(99), nullptr);

    // After this call the pointer may no longer be followed, so the deletion is checked by looking
    // up the number. The stranger lives on the stack: a list that deleted it without checking
    // membership would free memory that was never allocated with new.
    list.DeleteInstrument(adopted);
    EXPECT_EQ(list.GetInstrumentByID(42), nullptr);
    CMidiInstrument stranger;
    list.DeleteInstrument(&stranger); // not the list's: left alone
    EXPECT_EQ(list.GetInstruments().size(), 2u);

    // A list of no document counts for itself.
    CInstrumentList own(nullptr);
    EXPECT_EQ(own.MakeInstrument()->GetID(), 1u);
    EXPECT_EQ(own.MakeInstrument()->GetID(), 2u);
}

// Two calls must return the same pointer and leave a single entry, so the shared instrument is
// itself a member of the list.
TEST(InstrumentListTest, ThePercussionInstrumentIsMadeOnce) {
    nvtest::EnsureApplication();
    CInstrumentList list(nullptr);
    CMidiInstrument* drums = list.GetPercussionInstrument();
    ASSERT_NE(drums, nullptr);
    EXPECT_EQ(list.GetPercussionInstrument(), drums);
    EXPECT_STREQ(drums->GetName().GetString(), "Percussion");
    EXPECT_TRUE(drums->GetOwnPercussion());
    // A bare 0 would not show whether a value was set, so each zero is checked together with its
    // HasSpecial flag.
    EXPECT_EQ(drums->GetBasicInstrument(), 0);
    EXPECT_TRUE(drums->HasSpecialInstrument());
    EXPECT_EQ(drums->GetTransposition(), 0);
    EXPECT_TRUE(drums->HasSpecialTransposition());
    EXPECT_EQ(list.GetInstruments().size(), 1u);
}

TEST(InstrumentListTest, MuteAndSoloGoByDeviceAndChannel) {
    CInstrumentList list(nullptr);
    auto make = [&](int device, unsigned char channel) {
        CMidiInstrument* instrument = list.MakeInstrument();
        instrument->SetDevice(device);
        instrument->SetChannel(channel);
        return instrument;
    };
    // The first two share device 0 and channel 3; the third differs from them only in channel, the
    // fourth only in device, so each half of the pair is tested alone.
    CMidiInstrument* a = make(0, 3);
    CMidiInstrument* b = make(0, 3);
    CMidiInstrument* c = make(0, 4);
    CMidiInstrument* d = make(1, 3);

    a->SetMute(true);
    EXPECT_TRUE(b->GetMute()) << "the same device and channel";
    EXPECT_FALSE(c->GetMute());
    EXPECT_FALSE(d->GetMute());
    // Cleared before the solo checks, so that any mute seen there comes from the solo alone.
    a->SetMute(false);

    b->SetSolo(true);
    EXPECT_EQ(list.GetSoloInstrument(), b);
    EXPECT_TRUE(a->GetSolo());
    EXPECT_FALSE(a->GetMute());
    EXPECT_TRUE(c->GetMute()) << "another channel while one is soloed";
    EXPECT_TRUE(d->GetMute()) << "another device while one is soloed";
    c->SetSolo(false); // not the soloed pair: nothing changes
    EXPECT_EQ(list.GetSoloInstrument(), b);
    // Solo was set through b and is cleared through a: either instrument of the pair can end it,
    // and the mute it put on the others ends too.
    a->SetSolo(false);
    EXPECT_EQ(list.GetSoloInstrument(), nullptr);
    EXPECT_FALSE(c->GetMute());

    CMidiInstrument stranger;
    list.SetSoloInstrument(&stranger);
    EXPECT_EQ(list.GetSoloInstrument(), nullptr) << "only an instrument of the list can be soloed";
    stranger.SetSolo(true);
    EXPECT_FALSE(stranger.GetSolo());
}

} // namespace instrument_list_test
