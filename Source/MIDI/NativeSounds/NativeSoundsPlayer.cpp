/*
 * Opens, drives and closes the five built-in devices on behalf of a caller that holds raw device
 * pointers as handles. MidiOutOpen creates and initialises a device and puts it in the slot of its
 * kind in the single player object; the message, volume and reset procedures then work on the
 * handle alone, and MidiOutClose finalizes the device and empties the slot. A handle is therefore
 * valid from a successful open until a successful close or DeleteDevices, after which m_closed
 * makes further opens fail.
 */
#include "Source/MIDI/NativeSounds/NativeSoundsPlayer.h"

#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitsDevice.h"
#include "Source/MIDI/NativeSounds/FluidSynthDevice.h"
#include "Source/MIDI/NativeSounds/FluidSynthSettings.h"
#include "Source/Mac/MacMFC/WinApi/MidiDevices.h"
#include "base/logging.h"

#include <cstring>

namespace nv {

namespace {

constexpr unsigned short kSoftwareSynthesiser = 7;

// At most 31 characters are copied into a zeroed structure, so the shorter names below end in a
// null without one being written.
constexpr tagMIDIOUTCAPSA MakeCaps(const char* name, unsigned short kind) {
    tagMIDIOUTCAPSA caps{};
    for (int i = 0; name[i] && i < 31; ++i)
        caps.szPname[i] = name[i];
    caps.wTechnology = kSoftwareSynthesiser;
    caps.dwSupport = 0;
    caps.wDeviceKind = kind;
    return caps;
}

// Indexed by device kind, so the order must follow CNativeSoundsDevice::Device.
const tagMIDIOUTCAPSA kCaps[CNativeSoundsDevice::kDeviceCount] = {
    MakeCaps("Soundfont A", 5), MakeCaps("Soundfont B", 5), MakeCaps("Soundfont C", 5), MakeCaps("Soundfont D", 5),
    MakeCaps("Audio Units", 0)};

// The lines carry this path, whatever file writes them.
constexpr const char kLogSource[] = "Source/MIDI/NativeSounds/NativeSoundsPlayer";

void Log(int severity, const std::string& text) {
    if (logging::ShouldCreateLogMessage(severity))
        logging::LogMessage(kLogSource, 0, severity).stream() << text;
}

} // namespace

CNativeSoundsPlayer& CNativeSoundsPlayer::GetInstance() {
    static CNativeSoundsPlayer player;
    return player;
}

CNativeSoundsPlayer::~CNativeSoundsPlayer() {
    for (auto slot = m_devices.rbegin(); slot != m_devices.rend(); ++slot)
        slot->reset();
}

// The pointer is borrowed: the slot keeps ownership, and closing the device invalidates it.
CNativeSoundsDevice* CNativeSoundsPlayer::GetDevice(CNativeSoundsDevice::Device kind) const {
    return kind < m_devices.size() ? m_devices[kind].get() : nullptr;
}

// Read from the caps table so that the names match those MidiOutGetDevCaps reports.
QStringList CNativeSoundsPlayer::GetDefaultDevicesNames() const {
    return {QString::fromLatin1(kCaps[0].szPname), QString::fromLatin1(kCaps[1].szPname)};
}

void CNativeSoundsPlayer::DeleteDevices() {
    // All devices are finalized before the first is deleted. A refusal does not stop the deletion
    // here, whereas in MidiOutClose it keeps the device open.
    for (auto& device : m_devices)
        if (device)
            device->Finalize();
    for (auto slot = m_devices.rbegin(); slot != m_devices.rend(); ++slot)
        slot->reset();
    m_closed = true;
}

// Expects an index below kDeviceCount, which MidiOutOpen has checked: 0 to 3 pick a synthesiser
// with the settings and soundfont ids of the same index, and anything above gives the Audio Units
// device.
std::unique_ptr<CNativeSoundsDevice> CNativeSoundsPlayer::CreateDevice(unsigned index) {
    if (index < CNativeSoundsDevice::AudioUnits)
        return std::make_unique<CFluidSynthDevice>(static_cast<CNativeSoundsDevice::Device>(index),
                                                   CFluidSynthSettingsManager::kSettingsIds[index],
                                                   CFluidSynthSoundfontsManager::kSoundfontIds[index]);
    return std::make_unique<CAudioUnitsDevice>();
}

unsigned CNativeSoundsPlayer::MidiOutGetNumDevs() {
    return CNativeSoundsDevice::kDeviceCount;
}

unsigned CNativeSoundsPlayer::MidiOutGetDevCaps(unsigned index, tagMIDIOUTCAPSA* caps, unsigned size) {
    // The size must match exactly, and this check comes first: a null caps with a bad index
    // answers 11, not 2.
    if (!caps || size != sizeof(tagMIDIOUTCAPSA))
        return MMSYSERR_INVALPARAM;
    if (index >= CNativeSoundsDevice::kDeviceCount)
        return MMSYSERR_BADDEVICEID;
    std::memcpy(caps, &kCaps[index], sizeof(tagMIDIOUTCAPSA));
    return MMSYSERR_NOERROR;
}

unsigned CNativeSoundsPlayer::MidiOutOpen(CNativeSoundsDevice** device, unsigned index, unsigned long long,
                                          unsigned long long, unsigned) {
    if (index >= CNativeSoundsDevice::kDeviceCount)
        return MMSYSERR_BADDEVICEID;
    if (!device)
        return MMSYSERR_INVALPARAM;
    CNativeSoundsPlayer& player = GetInstance();
    // The caller's *device is left untouched in this case.
    if (player.m_devices[index])
        return kAllocated;
    const char* name = CNativeSoundsDevice::LogName(index);
    // After DeleteDevices nothing is created, and the null pointer takes the same failure path as
    // a device that does not initialise.
    std::unique_ptr<CNativeSoundsDevice> made = player.m_closed ? nullptr : CreateDevice(index);
    if (!made || !made->Initialize()) {
        Log(logging::LOGGING_ERROR, std::string(name) + " initialization failed");
        // The cast yields null for a null pointer or an Audio Units device, so only a
        // synthesiser's text reaches the reporter. It is fetched while made still owns the device,
        // which is deleted on return.
        const auto* synth = dynamic_cast<const CFluidSynthDevice*>(made.get());
        if (synth && !synth->GetFailureText().IsEmpty() && player.m_reporter)
            player.m_reporter(synth->GetFailureText());
        return kInitFailed;
    }
    Log(logging::LOGGING_INFO, std::string(name) + " was successfully initialized");
    *device = made.get();
    // Stored only after Initialize has succeeded, and after the handle was taken, because the move
    // leaves made empty.
    player.m_devices[index] = std::move(made);
    return MMSYSERR_NOERROR;
}

// Replaces the previous reporter; an empty function turns reporting off, as MidiOutOpen tests it
// before the call.
void CNativeSoundsPlayer::SetFailureReporter(FailureReporter reporter) {
    GetInstance().m_reporter = std::move(reporter);
}

unsigned CNativeSoundsPlayer::MidiOutClose(CNativeSoundsDevice* device) {
    if (!device) {
        Log(logging::LOGGING_ERROR, "Closing attempt of invalid output device handle");
        return MMSYSERR_INVALHANDLE;
    }
    // Kind and name are read now because the device may be deleted before the last log line needs
    // them.
    const unsigned kind = device->GetType();
    const char* name = CNativeSoundsDevice::LogName(kind);
    // A device that refuses stays in its slot, so its handle remains valid and closing can be
    // tried again.
    if (!device->Finalize()) {
        Log(logging::LOGGING_ERROR, std::string(name) + " cannot be finalized");
        return kCloseRefused;
    }
    CNativeSoundsPlayer& player = GetInstance();
    // The slot is emptied only if it holds this very device.
    if (kind < player.m_devices.size() && player.m_devices[kind].get() == device)
        player.m_devices[kind].reset();
    Log(logging::LOGGING_INFO, std::string(name) + " was successfully closed");
    return MMSYSERR_NOERROR;
}

unsigned CNativeSoundsPlayer::MidiOutReset(CNativeSoundsDevice* device) {
    if (!device) {
        Log(logging::LOGGING_ERROR, "Reset attempt of invalid output device handle");
        return MMSYSERR_INVALHANDLE;
    }
    if (device->Reset())
        Log(logging::LOGGING_INFO,
            std::string(CNativeSoundsDevice::LogName(device->GetType())) + " was successfully reset");
    return MMSYSERR_NOERROR;
}

unsigned CNativeSoundsPlayer::MidiOutShortMsg(CNativeSoundsDevice* device, unsigned message) {
    if (!device)
        return MMSYSERR_INVALHANDLE;
    return device->SendShortMessage(message) ? MMSYSERR_NOERROR : kNotDelivered;
}

unsigned CNativeSoundsPlayer::MidiOutGetVolume(CNativeSoundsDevice* device, unsigned* volume) {
    if (!device)
        return MMSYSERR_INVALHANDLE;
    // The device is asked before volume is looked at, so a null volume still tells whether the
    // volume can be read.
    const auto [ok, value] = device->GetVolume();
    if (!ok)
        return MMSYSERR_NOTSUPPORTED;
    if (volume)
        *volume = value;
    return MMSYSERR_NOERROR;
}

unsigned CNativeSoundsPlayer::MidiOutSetVolume(CNativeSoundsDevice* device, unsigned volume) {
    if (!device)
        return MMSYSERR_INVALHANDLE;
    return device->SetVolume(volume) ? MMSYSERR_NOERROR : MMSYSERR_NOTSUPPORTED;
}

} // namespace nv
