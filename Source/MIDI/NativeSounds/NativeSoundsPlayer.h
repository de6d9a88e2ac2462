// The owner of the open built-in sound devices, and the eight output procedures through which the engine reaches
// them. The engine registers the procedures when it loads, numbers the built-in devices before the MIDI ports
// and drives them exactly like ports: the handle it keeps is the device object. Results are the multimedia
// MIDI-out codes (0 success, 2 bad device, 5 bad handle, 8 not supported, 11 bad parameter) and the built-in
// devices' own (65 refused to close, 67 not delivered, 68 failed to initialise).
#pragma once

#include "Source/MIDI/NativeSounds/NativeSoundsDevice.h"
#include "Source/Mac/MacMFC/CString.h"

#include <QStringList>

#include <array>
#include <functional>
#include <memory>

namespace nv {

struct tagMIDIOUTCAPSA;

class CNativeSoundsPlayer {
public:
    static constexpr unsigned kAllocated = 4;
    static constexpr unsigned kCloseRefused = 65;
    static constexpr unsigned kNotDelivered = 67;
    static constexpr unsigned kInitFailed = 68;

    static CNativeSoundsPlayer& GetInstance();

    // The open device of that kind, or none.
    CNativeSoundsDevice* GetDevice(CNativeSoundsDevice::Device kind) const;
    // "Soundfont A" and "Soundfont B": the devices a fresh installation plays through.
    QStringList GetDefaultDevicesNames() const;
    // Finalizes every open device, deletes them all, and opens none again. The program's last use of the player.
    void DeleteDevices();

    static unsigned MidiOutGetNumDevs();
    static unsigned MidiOutGetDevCaps(unsigned index, tagMIDIOUTCAPSA* caps, unsigned size);
    // An open device of that kind is kept: opening it again answers 4 (allocated), so that the handle its first
    // opener holds stays valid.
    static unsigned MidiOutOpen(CNativeSoundsDevice** device, unsigned index, unsigned long long callback,
                                unsigned long long instance, unsigned flags);
    static unsigned MidiOutClose(CNativeSoundsDevice* device);
    // 0 for any device, whether or not its reset succeeded.
    static unsigned MidiOutReset(CNativeSoundsDevice* device);
    static unsigned MidiOutShortMsg(CNativeSoundsDevice* device, unsigned message);
    static unsigned MidiOutGetVolume(CNativeSoundsDevice* device, unsigned* volume);
    static unsigned MidiOutSetVolume(CNativeSoundsDevice* device, unsigned volume);

    // Told why a device did not open when the user can mend it (a synthesiser without a SoundFont would play
    // silence): the user interface installs one that shows the text in its window, since the log alone is read
    // by nobody. Called on the thread that opens the device.
    using FailureReporter = std::function<void(const CString& text)>;
    static void SetFailureReporter(FailureReporter reporter);

    CNativeSoundsPlayer(const CNativeSoundsPlayer&) = delete;
    CNativeSoundsPlayer& operator=(const CNativeSoundsPlayer&) = delete;

private:
    CNativeSoundsPlayer() = default;
    ~CNativeSoundsPlayer();

    static std::unique_ptr<CNativeSoundsDevice> CreateDevice(unsigned index);

    std::array<std::unique_ptr<CNativeSoundsDevice>, CNativeSoundsDevice::kDeviceCount> m_devices;
    // Set by DeleteDevices: the program is ending and no device opens again.
    bool m_closed = false;
    FailureReporter m_reporter;
};

} // namespace nv
