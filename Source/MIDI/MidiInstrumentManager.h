// The one object that hands out output devices and MIDI channels to the instruments of a document: it knows the
// output devices (16 channels each, some of them percussion channels), the devices in use (the device mask), the
// instruments realized for playback and which of them sit on which device and channel, and what each channel
// plays while they do.
#pragma once

#include "Source/MIDI/MidiDev.h"
#include "Source/MIDI/MidiInstrumentManagerHook.h"

#include <map>
#include <utility>
#include <vector>

namespace nv {

class CMidi;
class CMidiInstrument;

class CMidiInstrumentManager : public IMidiInstrumentManager {
public:
    using DevChan = std::pair<int, unsigned char>;
    using DevChanMap = std::multimap<DevChan, CMidiInstrument*>;
    static constexpr int kChannels = 16;
    static constexpr unsigned char kFreeProgram = 255;
    // The engine command that moves what sounds on one device channel to another.
    static constexpr unsigned kEngineChangeDevChan = 156;

    // The manager, or null.
    static CMidiInstrumentManager* m_pInstance;
    // The manager, made when there is none.
    static CMidiInstrumentManager* GetInstance();
    // Lets the MIDI model reach the manager (made on its first use).
    static void InstallForMidiModel();
    // What sets up the time positions of every open document again when the devices change (the application's).
    static void SetTimePositionsSetup(void (*setup)());

    // Becomes the manager: every output device, the mask of the first (the built-in playback device), and sound
    // enabled on it.
    CMidiInstrumentManager();
    ~CMidiInstrumentManager() override;
    CMidiInstrumentManager(const CMidiInstrumentManager&) = delete;
    CMidiInstrumentManager& operator=(const CMidiInstrumentManager&) = delete;

    // ---- devices
    const std::vector<CMidiOutDev>& GetDevices() const { return m_Devices; }
    // The records themselves, for the console's master volume.
    std::vector<CMidiOutDev>& GetDevices() { return m_Devices; }
    unsigned GetDeviceMask() const { return m_nDeviceMask; }
    // Stores the mask and enables sound on its devices.
    void SetDeviceMask(unsigned mask);
    // Each given device's percussion channels go to the manager's device of the same number.
    void SetDevices(const std::vector<CMidiOutDev>& devices);
    // Takes the given devices and mask.
    bool OpenDevices(const std::vector<CMidiOutDev>& devices, unsigned mask);
    int GetDefaultDevice() const override;
    bool IsDevicePercussionChannel(int device, int channel) const override;
    bool GetChannelState(int device, int channel, CChannelState& state) const override;

    // ---- channels of the masked devices whose percussion property is the one asked for, in device and channel
    // order; (0, 0) and false when there is none. The forms with a map skip every pair that is one of its keys.
    bool FirstChannel(int& dev, int& ch, bool percussion) const;
    bool NextChannel(int& dev, int& ch, bool percussion) const;
    bool FirstChannel(int& dev, int& ch, bool percussion, const DevChanMap& taken) const;
    bool NextChannel(int& dev, int& ch, bool percussion, const DevChanMap& taken) const;
    bool GetDefaultDrumDeviceAndChannel(int& dev, int& ch) const;
    // The first such channel that is free (nothing realized on it).
    bool FindFreeChannel(int& dev, int& ch, bool percussion) const;
    // The channels of the masked devices, by kind.
    void GetPorts(int& melodic, int& percussion) const;
    void SendSoundChange() const;

    // ---- realization
    bool IsInstrumentRealized(CMidiInstrument* instrument) const override;
    // Null frees the channel; an instrument is put on it, realized once, and sends its state.
    void SetChannelInstrument(int dev, int ch, CMidiInstrument* instrument);
    // Moves the instrument to another device and channel (of a device that exists, channel 0 to 15).
    bool ChangeInstrumentDevChan(CMidiInstrument* instrument, int dev, int ch);
    // Assigns every instrument of the model's document; false when none could be, or when channels ran out.
    bool AssignInstrumentsForMidi(CMidi* midi) override;
    bool AssignInstrumentsNormal(CMidi* midi);
    bool AssignInstrumentsWithNotesNormal(CMidi* midi);
    bool AssignInstrumentsMerge(CMidi* midi);
    bool AssignDrumsNormal(CMidi* midi);
    bool AssignDrumsWithNotesNormal(CMidi* midi);
    bool AssignDrumsMerge(CMidi* midi);
    // The used, locked instruments of the kind by device and channel, each first moved onto a masked device and a
    // channel that exists.
    DevChanMap GetLockedInstruments(CMidi* midi, bool percussion);
    bool RealizeMidiInstruments(CMidi* midi);
    bool RealizeInstrument(CMidiInstrument* instrument);
    void UnrealizeMidiInstruments(CMidi* midi);
    void UnrealizeInstrument(CMidiInstrument* instrument);
    void ForgetInstrument(CMidiInstrument* instrument) override;

    // ---- playback updates
    void UpdateInstrumentsOnDevChan(int dev, int ch);
    void UpdatePan(int pan, CMidiInstrument* instrument) override;
    void UpdateVolume(int volume, CMidiInstrument* instrument) override;
    void UpdateTransposition(int transposition, CMidiInstrument* instrument) override;
    void UpdateInstrument(int program, CMidiInstrument* instrument) override;

private:
    bool IsMaskedDevice(int dev) const;
    bool HasMaskedDevice() const;
    CMidiChannelRec* Slot(int dev, int ch);
    // Writes one value into the channel slot of a realised instrument (set does the writing) and tells every
    // instrument on that channel; nothing for an instrument that holds no channel.
    template <class TSet> void UpdateSlot(CMidiInstrument* instrument, TSet set);
    // The channel after (dev, ch) of the kind, or the first when first is set.
    bool StepChannel(int& dev, int& ch, bool percussion, const DevChanMap* taken, bool first) const;
    // The first channel of a device in the mask, from channel c of device d on, that fits(device, d, c); (0, 0)
    // and false when none does.
    template <class TFits> bool FindChannelFrom(int d, int c, int& dev, int& ch, TFits fits) const;
    bool AssignNormal(CMidi* midi, bool percussion);
    bool AssignWithNotesNormal(CMidi* midi, bool percussion);
    // What both assignments share: from the first free channel of the kind on, each instrument that takes(it)
    // gets a channel of its own; false when the channels ran out before the last one. (dev, ch) is left at the
    // channel that follows, have telling whether there is one.
    template <class TTakes>
    bool PutOnOwnChannels(const std::vector<CMidiInstrument*>& instruments, TTakes takes, bool percussion,
                          const DevChanMap& locked, int& dev, int& ch, bool& have) const;
    void RemoveOccupant(CMidiInstrument* instrument, DevChan pair);

    std::vector<CMidiOutDev> m_Devices;
    unsigned m_nDeviceMask = 0;
    std::map<CMidiInstrument*, int> m_Realized;
    DevChanMap m_Occupants;
    static void (*s_pSetupTimePositions)();
};

} // namespace nv
