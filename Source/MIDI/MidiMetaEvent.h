// Meta events (status 0xFF): their meta type is their sub-type.
#pragma once

#include "Source/MIDI/MidiTrackEvent.h"

namespace nv {

class CMidiMetaEvent : public CMidiTrackEvent {
public:
    enum MidiMetaEventType : int {
        MetaTrackName = 0x03,
        MetaEndOfTrack = 0x2F,
        MetaTempo = 0x51,
        MetaTimeSignature = 0x58,
        MetaKeySignature = 0x59,
    };

    CMidiMetaEvent(unsigned id, int metaType) : CMidiTrackEvent(id), m_nMetaType(metaType) { SetStatus(MidiMeta); }
    int GetEventSubType() const override { return m_nMetaType; }
    int GetMetaType() const { return m_nMetaType; }

private:
    int m_nMetaType;
};

} // namespace nv
