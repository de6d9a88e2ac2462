// What the MIDI model asks of the instrument manager, which hands out output devices and channels and lives in the
// playback library above the model. That library installs a factory at start-up; the model reaches the manager
// only through this interface. Without a factory there is no manager: nothing is assigned or realized.
#pragma once

namespace nv {

class CMidi;
class CMidiInstrument;

class IMidiInstrumentManager {
public:
    // What a channel of an output device plays while instruments are realized on it.
    struct CChannelState {
        unsigned char program = 255; // 255: the channel is free
        int volume = 100;
        int pan = 64;
        signed char transposition = 0; // 100: follows the staff's voice-table entry
    };

    IMidiInstrumentManager() = default;
    virtual ~IMidiInstrumentManager() = default;
    IMidiInstrumentManager(const IMidiInstrumentManager&) = delete;
    IMidiInstrumentManager& operator=(const IMidiInstrumentManager&) = delete;

    // The lowest device of the device mask, -1 without one.
    virtual int GetDefaultDevice() const = 0;
    // Whether the channel of the device plays percussion; false for a device or channel that does not exist.
    virtual bool IsDevicePercussionChannel(int device, int channel) const = 0;
    virtual bool GetChannelState(int device, int channel, CChannelState& state) const = 0;
    virtual bool IsInstrumentRealized(CMidiInstrument* instrument) const = 0;
    virtual bool AssignInstrumentsForMidi(CMidi* midi) = 0;
    virtual void UpdatePan(int pan, CMidiInstrument* instrument) = 0;
    virtual void UpdateVolume(int volume, CMidiInstrument* instrument) = 0;
    virtual void UpdateTransposition(int transposition, CMidiInstrument* instrument) = 0;
    virtual void UpdateInstrument(int program, CMidiInstrument* instrument) = 0;
    // The instrument is going: the manager forgets every realization of it.
    virtual void ForgetInstrument(CMidiInstrument* instrument) = 0;

    // The colour of a channel for instruments without staff: application setting 1284 + channel mod 16.
    static unsigned GetChannelColor(int channel);
    static constexpr unsigned kSettingChannelColors = 1284;
};

// The manager, made by the installed factory on first use; null without a factory.
IMidiInstrumentManager* GetMidiInstrumentManager();
// The manager when one has been made, else null: for the calls that matter only to realized instruments.
IMidiInstrumentManager* GetExistingMidiInstrumentManager();
// The playback library's: the factory makes the manager or hands out the one there is; the finder answers the
// one there is, or null. Installing nulls removes them.
using MidiInstrumentManagerFactory = IMidiInstrumentManager* (*)();
void SetMidiInstrumentManagerFactory(MidiInstrumentManagerFactory factory, MidiInstrumentManagerFactory existing);

} // namespace nv
