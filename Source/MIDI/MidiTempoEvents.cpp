#include "Source/MIDI/MidiTempoEvents.h"

#include "Source/MIDI/MidiFileHelper.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiSystem.h"

#include <algorithm>

namespace nv {

namespace {
constexpr long kMicrosPerMinute = 60000000;
constexpr unsigned kEngineTempo = 0x89;
constexpr unsigned kEngineTimeSignature = 0x93;

unsigned EngineGeneralMessage(unsigned code, long value) {
    return code << 24 | (static_cast<unsigned>(value) & 0xFFFFFF);
}
} // namespace

long CMidiTempo::MidiTempoToBPM(long tempo) {
    return tempo > 0 && tempo <= kMicrosPerMinute ? kMicrosPerMinute / tempo : 0;
}

long CMidiTempo::BPMToMidiTempo(long bpm) {
    return bpm > 0 && bpm <= kMicrosPerMinute ? kMicrosPerMinute / bpm : 0;
}

unsigned CMidiTempo::GetShortMessage(int) const {
    return EngineGeneralMessage(kEngineTempo, std::clamp(m_nTempo, 0L, kMaxTempo));
}

bool CMidiTempo::Write(CMidiFileHelper* file, MidiTimeType) {
    const unsigned tempo = static_cast<unsigned>(std::clamp(m_nTempo, 0L, kMaxTempo));
    unsigned char bytes[6] = {0xFF,
                              static_cast<unsigned char>(MetaTempo),
                              3,
                              static_cast<unsigned char>(tempo >> 16),
                              static_cast<unsigned char>(tempo >> 8),
                              static_cast<unsigned char>(tempo)};
    return file->WriteBytes(6, bytes);
}

CMidiTimeSignatureData CMidiTimeSignature::GetSignature() const {
    const CMidiMeasure* measure = GetMeasure();
    const CMidiSystem* system = measure ? measure->GetSystem() : nullptr;
    return system ? system->GetSignature() : CMidiTimeSignatureData{};
}

int CMidiTimeSignature::DenominatorPower(int denominator) {
    int power = 0;
    for (int d = denominator; d > 1; d /= 2)
        ++power;
    return power;
}

unsigned CMidiTimeSignature::GetShortMessage(int) const {
    const CMidiTimeSignatureData data = GetSignature();
    return EngineGeneralMessage(kEngineTimeSignature,
                                (data.m_nNumerator << 16) + (DenominatorPower(data.m_nDenominator) << 8));
}

bool CMidiTimeSignature::Write(CMidiFileHelper* file, MidiTimeType) {
    const CMidiTimeSignatureData data = GetSignature();
    unsigned char bytes[7] = {0xFF,
                              static_cast<unsigned char>(MetaTimeSignature),
                              4,
                              static_cast<unsigned char>(data.m_nNumerator),
                              static_cast<unsigned char>(DenominatorPower(data.m_nDenominator)),
                              static_cast<unsigned char>(data.m_nClocks),
                              static_cast<unsigned char>(data.m_nThirtySeconds)};
    return file->WriteBytes(7, bytes);
}

} // namespace nv
