/*
 * Walks a MIDI model from its parts down to systems, tracks, measures and events and appends a
 * line of text for each to one string. Systems and measures are reached through their next links
 * and tracks by index, so the lines follow the model's own order, and two models with the same
 * items in another order give different dumps.
 */
#include "tests/support/MidiModelDump.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"

#include <cstdarg>
#include <cstdio>

namespace nvtest {

using namespace nv;

namespace {

// The attribute has the compiler check the arguments against the format as it does for printf; a
// mismatch in a variadic call could otherwise pass unnoticed.
std::string Line(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Line(const char* format, ...) {
    // vsnprintf cuts what does not fit, so an item keeps at most 511 characters; the newline is
    // added afterwards and is not lost.
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return std::string(buffer) + "\n";
}

} // namespace

std::string DumpMidiModel(const CMidi& midi) {
    std::string out = Line("midi division %ld parts %d", midi.GetDivision(), midi.GetNumParts());
    for (int p = 0; p < midi.GetNumParts(); ++p) {
        const CMidiPart* part = midi.GetPart(p);
        out += Line("  part %d id %u tracks %d systems %d first-track %d", p, part->GetID(), part->GetNumTracks(false),
                    part->GetNumSystems(), part->GetFirstTrackNumber());
        for (const CMidiSystem* s = part->GetFirstSystem(); s; s = s->GetNextSystem()) {
            const CMidiTimeSignatureData sig = s->GetSignature();
            out += Line("    system %d id %u start %ld length %ld signature %d/%d %d %d rest %d%s", s->GetPosition(),
                        s->GetID(), s->GetStartTime(), s->GetMeasureDuration(), sig.m_nNumerator, sig.m_nDenominator,
                        sig.m_nClocks, sig.m_nThirtySeconds, s->GetMultiRest(),
                        s->IsLockedToTimeSignature() ? "" : " unlocked");
        }
        for (int t = 0; t < part->GetNumTracks(false); ++t) {
            const CMidiTrack* track = part->GetTrack(static_cast<unsigned>(t));
            if (!track) {
                // A null track keeps its line, so a gap in the part shows up in the comparison.
                out += Line("    track %d null", t);
                continue;
            }
            out += Line("    track %d id %u%s name \"%s\" measures %d", t, track->GetID(),
                        track->IsTempoTrack() ? " tempo" : "", track->GetName().GetString(), track->GetNumMeasures());
            for (const CMidiMeasure* m = track->GetFirstMeasure(); m; m = m->GetNextMeasure()) {
                const CMidiSystem* system = m->GetSystem();
                // A measure that names no system is written as system -1.
                out += Line("      measure id %u system %d events %d", m->GetID(), system ? system->GetPosition() : -1,
                            m->GetNumEvents());
                for (const CMidiTrackEvent* e : m->GetEvents()) {
                    // Instruments that share a device and channel send the same words: the id tells them apart.
                    const auto* channelEvent = dynamic_cast<const CMidiEvent*>(e);
                    const CMidiInstrument* instrument = channelEvent ? channelEvent->GetInstrument() : nullptr;
                    // An event that is no channel event, or has no instrument, ends in instrument
                    // 0.
                    out += Line("        event id %u time %ld display %ld kind %02X sub %d message %08X instrument %u",
                                e->GetID(), e->GetTime(), e->GetDisplayTime(), e->GetEventType(), e->GetEventSubType(),
                                e->GetShortMessage(1), instrument ? instrument->GetID() : 0u);
                }
            }
        }
    }
    return out;
}

} // namespace nvtest
