// The typed partner links between score symbols and the MIDI events made from them: each pair links both ways,
// and a getter answers null when the partner is of another class.
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiSysExEvent.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTextEvents.h"
#include "Source/Score/MidiChunk.h"
#include "Source/Score/TempoChunks.h"
#include "Source/Score/VerticalEvent.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace midi_partner_links_test {

using namespace nv;

// One typed pair: the symbol, a partner of the pair's class and how the symbol's pair links and reads it.
struct LinkCase {
    // The functions hide the concrete classes behind the two base types, so that one test body can
    // run every pair. Both factories hand over ownership, and the test keeps the objects alive
    // while they are linked.
    std::string name;
    std::function<std::unique_ptr<CScoreSyncObject>()> makeSymbol;
    std::function<std::unique_ptr<CMidiSyncObject>()> makePartner;
    std::function<void(CScoreSyncObject*, CMidiSyncObject*)> set;
    std::function<CMidiSyncObject*(CScoreSyncObject*)> get;
};

// Builds a case from two member function pointers. Symbol and Partner are named by the caller,
// while Get and Set are deduced. The lambdas capture the pointers by value because they outlive
// this call. The static_cast to Symbol holds as long as a case's functions are given only symbols
// from its own factory.
template <class Symbol, class Partner, class Get, class Set> LinkCase Pair(std::string name, Get get, Set set) {
    return {std::move(name), [] { return std::make_unique<Symbol>(7); }, [] { return std::make_unique<Partner>(9); },
            [set](CScoreSyncObject* s, CMidiSyncObject* m) {
                (static_cast<Symbol*>(s)->*set)(m ? dynamic_cast<Partner*>(m) : nullptr);
            },
            [get](CScoreSyncObject* s) -> CMidiSyncObject* { return (static_cast<Symbol*>(s)->*get)(); }};
}

// Four of the pairs use a tempo event as partner, among them the meta event, whose setter accepts
// it as well. The control change is not in this table because it keeps a list of controls instead
// of one partner; the last test covers it.
std::vector<LinkCase> Cases() {
    return {
        Pair<CVerticalEventChunk, CMidiLyricText>("lyric", &CVerticalEventChunk::GetCorrespondingMidiLyric,
                                                  &CVerticalEventChunk::SetCorrespondingMidiLyric),
        Pair<CChanPressureChunk, CMidiChannelPressure>("channel pressure",
                                                       &CChanPressureChunk::GetCorrespondingMidiChanPressure,
                                                       &CChanPressureChunk::SetCorrespondingMidiChanPressure),
        Pair<CKeyPressureChunk, CMidiKeyPressure>("key pressure", &CKeyPressureChunk::GetCorrespondingMidiKeyPressure,
                                                  &CKeyPressureChunk::SetCorrespondingMidiKeyPressure),
        Pair<CPitchBendChunk, CMidiPitchBend>("pitch bend", &CPitchBendChunk::GetCorrespondingMidiPitchBend,
                                              &CPitchBendChunk::SetCorrespondingMidiPitchBend),
        Pair<CProgramChangeChunk, CMidiProgramChange>("program change",
                                                      &CProgramChangeChunk::GetCorrespondingMidiProgramChange,
                                                      &CProgramChangeChunk::SetCorrespondingMidiProgramChange),
        Pair<CMetaEvChunk, CMidiTempo>("meta event", &CMetaEvChunk::GetCorrespondingMidiMetaEv,
                                       &CMetaEvChunk::SetCorrespondingMidiMetaEv),
        Pair<CSysExEvChunk, CMidiSysExEvent>("system message", &CSysExEvChunk::GetCorrespondingMidiSysEx,
                                             &CSysExEvChunk::SetCorrespondingMidiSysEx),
        Pair<CTempoMarkChunk, CMidiTempo>("metronome mark", &CTempoMarkChunk::GetCorrespondingMidiTempo,
                                          &CTempoMarkChunk::SetCorrespondingMidiTempo),
        Pair<CTempoRubatoChunk, CMidiTempo>("rubato", &CTempoRubatoChunk::GetCorrespondingMidiTempo,
                                            &CTempoRubatoChunk::SetCorrespondingMidiTempo),
        Pair<CTempoSymbolChunk, CMidiTempo>("tempo word", &CTempoSymbolChunk::GetCorrespondingMidiTempo,
                                            &CTempoSymbolChunk::SetCorrespondingMidiTempo),
    };
}

TEST(MidiPartnerLinksTest, EachPairLinksBothWaysAndReadsOnlyItsOwnClass) {
    for (const LinkCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        auto symbol = c.makeSymbol();
        auto partner = c.makePartner();
        // Nothing is linked yet, so the getter must answer null before the first call to the
        // setter.
        EXPECT_EQ(c.get(symbol.get()), nullptr);

        c.set(symbol.get(), partner.get());
        EXPECT_EQ(c.get(symbol.get()), partner.get());
        EXPECT_EQ(partner->GetCorrespondingScoreObject(), symbol.get());

        // A partner of another class is linked but not answered by the typed getter.
        CMidiControlEvent other(11);
        // The untyped setter accepts any MIDI object. A control event is the partner class of none
        // of the pairs, so it counts as foreign in each case.
        symbol->SetCorrespondingMidiObject(&other);
        EXPECT_EQ(c.get(symbol.get()), nullptr);
        // Linking the other event has also cleared the old partner's way back to the symbol, so no
        // one-sided link remains.
        EXPECT_EQ(partner->GetCorrespondingScoreObject(), nullptr);

        c.set(symbol.get(), nullptr);
        EXPECT_EQ(c.get(symbol.get()), nullptr);
    }
}

// The general getter answers with whatever MIDI event is linked, here a system message on a
// channel pressure symbol, while the typed getter of the same symbol answers null.
TEST(MidiPartnerLinksTest, AnyEventOfAMidiSymbolIsItsMidiEvent) {
    CChanPressureChunk symbol(7);
    CMidiSysExEvent event(9);
    symbol.SetCorrespondingMidiObject(&event);
    EXPECT_EQ(symbol.GetCorrespondingMidiEvent(), &event);
    EXPECT_EQ(symbol.GetCorrespondingMidiChanPressure(), nullptr);
    symbol.SetCorrespondingMidiObject(nullptr);
    EXPECT_EQ(symbol.GetCorrespondingMidiEvent(), nullptr);
}

// Follows one symbol through replacing, reordering and clearing its controls. After each change
// both directions are checked, since an event that was let go must no longer name the symbol.
TEST(MidiPartnerLinksTest, ControlChangeMakesTheGivenEventItsFirstControl) {
    CControlEvChunk symbol(7);
    CMidiControlEvent first(1);
    CMidiControlEvent second(2);
    EXPECT_EQ(symbol.GetCorrespondingMidiControlEv(), nullptr);

    symbol.SetCorrespondingMidiControlEv(&first);
    EXPECT_EQ(symbol.GetCorrespondingMidiControlEv(), &first);
    // Controls find their symbol through a getter of their own, not through the one used for the
    // single partners above.
    EXPECT_EQ(first.GetCorrespondingScoreControl(), &symbol);

    // A different first control is let go before the new one takes its place.
    symbol.SetCorrespondingMidiControlEv(&second);
    EXPECT_EQ(symbol.GetCorrespondingMidiControlEv(), &second);
    EXPECT_EQ(first.GetCorrespondingScoreControl(), nullptr);
    EXPECT_EQ(second.GetCorrespondingScoreControl(), &symbol);
    // The size shows that the second event replaced the first one; had it been put in front of it,
    // there would be two.
    EXPECT_EQ(symbol.GetCorrespondingMidiControls().size(), 1u);

    // A control further down the list moves to the front.
    symbol.AddCorrespondingMidiControl(&first, 1);
    // The list now holds second and then first. Setting first drops second from the front, and
    // first is not entered twice, so one control remains.
    symbol.SetCorrespondingMidiControlEv(&first);
    ASSERT_EQ(symbol.GetCorrespondingMidiControls().size(), 1u);
    EXPECT_EQ(symbol.GetCorrespondingMidiControlEv(), &first);
    EXPECT_EQ(second.GetCorrespondingScoreControl(), nullptr);

    // Null lets go of the only control left, so the list has no first control to answer with.
    symbol.SetCorrespondingMidiControlEv(nullptr);
    EXPECT_EQ(symbol.GetCorrespondingMidiControlEv(), nullptr);
    EXPECT_EQ(first.GetCorrespondingScoreControl(), nullptr);
}

} // namespace midi_partner_links_test
