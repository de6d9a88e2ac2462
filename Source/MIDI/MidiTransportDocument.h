// The transport commands of the document that owns a MIDI model, for the windows of the model that start and stop
// playback on their own (the playback range window). The application's document implements it beside its other
// document interfaces.
#pragma once

namespace nv {

class IMidiTransportDocument {
public:
    IMidiTransportDocument() = default;
    virtual ~IMidiTransportDocument() = default;
    IMidiTransportDocument(const IMidiTransportDocument&) = delete;
    IMidiTransportDocument& operator=(const IMidiTransportDocument&) = delete;

    // Stops recording or playback and clears the edit mark, so that the next start begins at the play range.
    virtual void OnRewind() = 0;
    // Pauses while playing, otherwise plays.
    virtual void OnPlayOnOff() = 0;
};

} // namespace nv
