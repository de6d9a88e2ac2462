// The engine's output device table: engine devices by number and mask, their volumes and the velocity scaling that
// stands in for them, the per-channel note sets, and silencing.
#include "Source/MIDI/Timer/MidiTimerDll.h"
#include "Source/MIDI/Timer/Timer16.h"

#include <new>

namespace nv {

// Bit n asks for engine device n. The initial 1 names only slot 0, the placeholder.
unsigned dwDeviceMask = 1;
// One past the highest slot EnableSound16 visited, not the number of open devices: mask 5 (slots 0
// and 2) gives 3.
unsigned short wNumDevs = 0;
int bSoundOn = 0;
// A null entry is a closed device. The table owns its records, and CloseDeviceSlot deletes them.
OUTDEVREC* aDevices[kEngineDevices] = {};
// Every byte 0xFF once the engine is initialised (InitializeDll16).
DEVVOLREC DevVol[kEngineDevices] = {};
// A set of 128 pitches for each channel, indexed by device * 16 + channel. Pitch 60 is bit 28 of
// word 1.
unsigned ChanNotesOn[kEngineChannelSlots][4] = {};
// Zero here lets SilenceDeviceSlot skip the search through the channel's pitch set.
unsigned char ChanNumOn[kEngineChannelSlots] = {};
unsigned char ChanFlags[kEngineChannelSlots] = {};
signed char ChanTrans[kEngineChannelSlots] = {};
signed char GlobTrans = 0;

namespace {

// The type decides what hDev is cast to: CNativeSoundsDevice for a built-in device, RtMidiOut for
// a port. The placeholder has a null hDev and must be turned away before any cast.
enum : int { kDeviceOfPlaceholder = 0, kDeviceOfPort = 1, kDeviceOfBuiltIn = 2 };

// The number of built-in devices, as the registered count procedure reports it.
unsigned BuiltInDeviceCount() {
    // Without a registered procedure there are no built-in devices, and the list starts with the
    // ports.
    return CustomMidiOutGetNumDevs ? CustomMidiOutGetNumDevs() : 0;
}

// The last list index that still maps to an engine device below 32.
constexpr unsigned kMaxListDevices = kEngineDevices - 1;

// This and the four helpers below choose between the registered procedures and the port functions
// by type. They take no lock; the MidiOut...16 functions wrap them with one.
unsigned DeviceShortMsg(OUTDEVREC* device, unsigned message) {
    if (!device || device->nType == kDeviceOfPlaceholder)
        return MMSYSERR_INVALHANDLE;
    if (device->nType == kDeviceOfBuiltIn) {
        if (!CustomMidiOutShortMsg)
            return MMSYSERR_INVALHANDLE;
        return CustomMidiOutShortMsg(static_cast<CNativeSoundsDevice*>(device->hDev), message);
    }
    return midiOutShortMsg(static_cast<RtMidiOut*>(device->hDev), message);
}

unsigned DeviceReset(OUTDEVREC* device) {
    if (!device || device->nType == kDeviceOfPlaceholder)
        return MMSYSERR_INVALHANDLE;
    if (device->nType == kDeviceOfBuiltIn)
        return CustomMidiOutReset ? CustomMidiOutReset(static_cast<CNativeSoundsDevice*>(device->hDev))
                                  : MMSYSERR_INVALHANDLE;
    return midiOutReset(static_cast<RtMidiOut*>(device->hDev));
}

unsigned DeviceClose(OUTDEVREC* device) {
    if (!device || device->nType == kDeviceOfPlaceholder)
        return MMSYSERR_INVALHANDLE;
    if (device->nType == kDeviceOfBuiltIn)
        return CustomMidiOutClose ? CustomMidiOutClose(static_cast<CNativeSoundsDevice*>(device->hDev))
                                  : MMSYSERR_INVALHANDLE;
    return midiOutClose(static_cast<RtMidiOut*>(device->hDev));
}

unsigned DeviceGetVolume(OUTDEVREC* device, unsigned* volume) {
    if (!device || device->nType == kDeviceOfPlaceholder)
        return MMSYSERR_INVALHANDLE;
    if (device->nType == kDeviceOfBuiltIn)
        return CustomMidiOutGetVolume ? CustomMidiOutGetVolume(static_cast<CNativeSoundsDevice*>(device->hDev), volume)
                                      : MMSYSERR_INVALHANDLE;
    return midiOutGetVolume(static_cast<RtMidiOut*>(device->hDev), volume);
}

unsigned DeviceSetVolume(OUTDEVREC* device, unsigned volume) {
    if (!device || device->nType == kDeviceOfPlaceholder)
        return MMSYSERR_INVALHANDLE;
    if (device->nType == kDeviceOfBuiltIn)
        return CustomMidiOutSetVolume ? CustomMidiOutSetVolume(static_cast<CNativeSoundsDevice*>(device->hDev), volume)
                                      : MMSYSERR_INVALHANDLE;
    return midiOutSetVolume(static_cast<RtMidiOut*>(device->hDev), volume);
}

// Opens list device index (built-in devices first, then ports; 0xFFFFFFFF the placeholder) into a new record.
unsigned OpenListDevice(OUTDEVREC** out, unsigned index) {
    *out = nullptr;
    // The record starts as a placeholder and gets its real type only in the branch that opens a
    // device. If opening fails it is deleted, and the caller's pointer stays null.
    auto* record = new (std::nothrow) OUTDEVREC{kDeviceOfPlaceholder, nullptr};
    if (!record)
        return MMSYSERR_NOMEM;
    const unsigned builtIn = BuiltInDeviceCount();
    unsigned result = MMSYSERR_NOERROR;
    // This must be tested before the range check, which would refuse 0xFFFFFFFF as too high.
    if (index == 0xFFFFFFFFu) {
        result = MMSYSERR_NOERROR;
    } else if (index >= kMaxListDevices) {
        result = MMSYSERR_BADDEVICEID;
    } else if (index < builtIn) {
        record->nType = kDeviceOfBuiltIn;
        CNativeSoundsDevice* device = nullptr;
        result = CustomMidiOutOpen ? CustomMidiOutOpen(&device, index, 0, 0, 0) : MMSYSERR_ERROR;
        record->hDev = device;
    } else {
        record->nType = kDeviceOfPort;
        RtMidiOut* port = nullptr;
        // Ports have their own numbering from 0: with 2 built-in devices, list index 3 is port 1.
        result = midiOutOpen(&port, index - builtIn, 0, 0, 0);
        record->hDev = port;
    }
    if (result != MMSYSERR_NOERROR) {
        delete record;
        return result;
    }
    *out = record;
    return MMSYSERR_NOERROR;
}

// The fallback of a device that does not take volumes: velocities scaled to the larger side.
int VelocityPercentOf(const DEVVOLREC& volume) {
    const unsigned larger = volume.wLeft > volume.wRight ? volume.wLeft : volume.wRight;
    // -1 stands for full volume, where no scaling is needed. Otherwise the result is a
    // rounded-down percentage: a larger side of 0x8000 gives 50, and 0xFFFE gives 99.
    return larger == 0xFFFF ? -1 : static_cast<int>(larger * 100u / 0xFFFFu);
}

// Tries the device's own volume first and falls back to scaled velocities. In nVelPercent, -2
// records that the device accepted the volume, and 0 or more is the percentage to scale by.
void SetupDeviceVolume(int slot) {
    DEVVOLREC& volume = DevVol[slot];
    unsigned original = 0;
    if (DeviceGetVolume(aDevices[slot], &original) == MMSYSERR_NOERROR)
        volume.dwOrigVolume = original;
    // One word holds both sides, the left in the low 16 bits and the right in the high 16.
    const unsigned asked = volume.wLeft | (static_cast<unsigned>(volume.wRight) << 16);
    if (DeviceSetVolume(aDevices[slot], asked) == MMSYSERR_NOERROR)
        volume.nVelPercent = -2;
    else
        volume.nVelPercent = VelocityPercentOf(volume);
}

// Sends note-offs for the recorded notes of all 16 channels and empties their sets. For a
// placeholder nothing goes out, but the sets are still cleared.
void SilenceDeviceSlot(int slot) {
    OUTDEVREC* device = aDevices[slot];
    if (!device)
        return;
    const unsigned deviceBits = static_cast<unsigned>(slot) << 24;
    for (unsigned channel = 0; channel < 16; ++channel) {
        const unsigned controller = deviceBits | 0xB0u | channel;
        // Controller 64 with value 0 lifts the sustain pedal. It goes first, because a held pedal
        // would let the notes ring on after their note-offs.
        SendToDevice16(device, controller | (64u << 8));
        const int chanSlot = slot * 16 + static_cast<int>(channel);
        if (ChanNumOn[chanSlot] != 0) {
            for (unsigned pitch = 0; pitch < 128; ++pitch) {
                // The status is in the low byte and the pitch in the next: on channel 3, pitch 60
                // goes out as 0x3C83 below the device bits.
                if (ChanNotesOn[chanSlot][pitch / 32] & (1u << (pitch % 32)))
                    SendToDevice16(device, deviceBits | 0x80u | channel | (pitch << 8));
            }
            ChanNotesOn[chanSlot][0] = ChanNotesOn[chanSlot][1] = ChanNotesOn[chanSlot][2] = ChanNotesOn[chanSlot][3] =
                0;
            ChanNumOn[chanSlot] = 0;
        }
        // Controllers 120 (all sound off) and 123 (all notes off) also reach notes missing from
        // the sets, such as those MidiMessage16 sends straight to a device.
        SendToDevice16(device, controller | (120u << 8));
        SendToDevice16(device, controller | (123u << 8));
    }
}

// The order matters: the click, the notes and the volume need a device that is still open, and the
// record can go only after the close. The null entry makes a second call harmless and lets the
// slot be opened again.
void CloseDeviceSlot(int slot) {
    OUTDEVREC* device = aDevices[slot];
    if (!device)
        return;
    if (static_cast<unsigned>(slot) == nMetrDevice)
        StopClick16();
    SilenceDeviceSlot(slot);
    if (DevVol[slot].dwOrigVolume != 0)
        DeviceSetVolume(device, DevVol[slot].dwOrigVolume);
    DeviceReset(device);
    DeviceClose(device);
    delete device;
    aDevices[slot] = nullptr;
}

// Opens engine device slot: 0 the placeholder, 1 to C the built-in devices, then the ports.
void OpenDeviceSlot(int slot) {
    // Slot numbers are one above list indexes, as slot 0 is the placeholder. If opening fails the
    // entry stays null, so users of the table have to test it.
    const unsigned index = slot == 0 ? 0xFFFFFFFFu : static_cast<unsigned>(slot - 1);
    OUTDEVREC* record = nullptr;
    if (OpenListDevice(&record, index) == MMSYSERR_NOERROR)
        aDevices[slot] = record;
}

} // namespace

// Opens a single slot without touching dwDeviceMask, bSoundOn or the volumes. A slot that is
// already open or out of range is left alone.
void OpenEngineDeviceSlot16(int slot) {
    if (slot >= 0 && slot < kEngineDevices && !aDevices[slot])
        OpenDeviceSlot(slot);
}

void CloseEngineDeviceSlot16(int slot) {
    if (slot >= 0 && slot < kEngineDevices)
        CloseDeviceSlot(slot);
}

int EngineDeviceSlotCount16() {
    // Slot 0, the built-in devices and the ports, but never past the table.
    const int count = static_cast<int>(MidiOutGetNumDevs16()) + 1;
    // MidiOutGetNumDevs16 stops at 31, so with slot 0 the count can just reach the table's 32.
    return count < kEngineDevices ? count : kEngineDevices;
}

// Null and placeholder devices are skipped, so callers may pass table entries untested. The send's
// result is dropped, and the note sets are not updated here.
void SendToDevice16(OUTDEVREC* device, unsigned message) {
    if (device && device->nType != kDeviceOfPlaceholder)
        DeviceShortMsg(device, message);
}

// Opens the slots whose bits are set and closes the clear ones below the highest set bit.
// MidiMessage16 calls this with the lock already held, so the lock must allow nesting.
void EnableSound16(unsigned deviceMask) {
    CEngineLock lock;
    // The mask is stored as asked, even if a device then fails to open. MidiMessage16 compares
    // against it, so a device that will not open is not tried again for each message.
    dwDeviceMask = deviceMask;
    int visited = 0;
    int first = -1;
    // The slot limit is tested before the shift, since shifting a 32-bit mask by 32 is undefined.
    for (int slot = 0; deviceMask != 0 && slot < kEngineDevices && (deviceMask >> slot) != 0; ++slot) {
        visited = slot + 1;
        const bool wanted = (deviceMask >> slot) & 1u;
        if (!wanted) {
            CloseDeviceSlot(slot);
            continue;
        }
        if (!aDevices[slot])
            OpenDeviceSlot(slot);
        if (aDevices[slot]) {
            if (first < 0)
                first = slot;
            // A percentage of 0 or more, from command 0x85 or an earlier fallback, is kept; only
            // negative values lead to a volume setup.
            if (DevVol[slot].nVelPercent < 0)
                SetupDeviceVolume(slot);
        }
    }
    wNumDevs = static_cast<unsigned short>(visited);
    // If the metronome's or the echo's device is not open, the lowest open slot takes over. An
    // echo device of 255 is left as it is.
    if (first >= 0) {
        if (nMetrDevice >= static_cast<unsigned>(kEngineDevices) || !aDevices[nMetrDevice])
            nMetrDevice = static_cast<unsigned>(first);
        if (bEchoDev != 255 && (bEchoDev >= kEngineDevices || !aDevices[bEchoDev]))
            bEchoDev = static_cast<unsigned char>(first);
    }
    bSoundOn = 1;
    bMetrHiPlaying = 0;
    bMetrLoPlaying = 0;
    RebuildClicks16();
}

void DisableSound16() {
    CEngineLock lock;
    if (bSoundOn) {
        // Walks the whole table rather than wNumDevs slots, because OpenEngineDeviceSlot16 can
        // open a slot beyond that count.
        for (int slot = 0; slot < kEngineDevices; ++slot)
            CloseDeviceSlot(slot);
    }
    bSoundOn = 0;
    dwDeviceMask = 0;
}

void AllNotesOff16() {
    CEngineLock lock;
    if (!bSoundOn)
        return;
    for (int slot = 0; slot < wNumDevs && slot < kEngineDevices; ++slot)
        SilenceDeviceSlot(slot);
}

void StartNote16(unsigned, unsigned, unsigned, unsigned) {}

void StopNote16(unsigned, unsigned, unsigned) {}

unsigned MidiOutGetNumDevs16() {
    CEngineLock lock;
    // Summed in 64 bits so that the total cannot wrap before it is compared with the limit.
    const unsigned long long all = static_cast<unsigned long long>(BuiltInDeviceCount()) + midiOutGetNumDevs();
    // Engine devices stop at 31 (list index 30): no device is offered past them.
    return all < kMaxListDevices ? static_cast<unsigned>(all) : kMaxListDevices;
}

// Takes a list index, which has no placeholder: index 0 here is engine slot 1.
unsigned MidiOutGetDevCapsA16(unsigned index, tagMIDIOUTCAPSA* caps, unsigned size) {
    CEngineLock lock;
    if (index >= kMaxListDevices)
        return MMSYSERR_BADDEVICEID;
    const unsigned builtIn = BuiltInDeviceCount();
    if (index < builtIn)
        return CustomMidiOutGetDevCapsA ? CustomMidiOutGetDevCapsA(index, caps, size) : MMSYSERR_INVALHANDLE;
    // At this point index is at least builtIn, so the subtraction cannot wrap.
    if (index - builtIn >= midiOutGetNumDevs())
        return MMSYSERR_BADDEVICEID;
    return midiOutGetDevCapsA(index - builtIn, caps, size);
}

// The three unnamed parameters are ignored, and the device is opened with zeros in their place.
unsigned MidiOutOpen16(OUTDEVREC** out, unsigned index, unsigned long long, unsigned long long, unsigned) {
    CEngineLock lock;
    if (!out)
        return MMSYSERR_INVALPARAM;
    return OpenListDevice(out, index);
}

unsigned MidiOutClose16(OUTDEVREC* device) {
    CEngineLock lock;
    return DeviceClose(device);
}

unsigned MidiOutReset16(OUTDEVREC* device) {
    CEngineLock lock;
    return DeviceReset(device);
}

unsigned MidiOutShortMsg16(OUTDEVREC* device, unsigned message) {
    CEngineLock lock;
    return DeviceShortMsg(device, message);
}

unsigned MidiOutGetVolume16(OUTDEVREC* device, unsigned* volume) {
    CEngineLock lock;
    return DeviceGetVolume(device, volume);
}

unsigned MidiOutSetVolume16(OUTDEVREC* device, unsigned volume) {
    CEngineLock lock;
    return DeviceSetVolume(device, volume);
}

// Used by the engine commands for the volume of one device.
void SetDeviceVolume16(int slot, bool left, unsigned short value) {
    // The slot is not range-checked here; RunCommand does that before calling, and it already
    // holds the lock.
    DEVVOLREC& volume = DevVol[slot];
    (left ? volume.wLeft : volume.wRight) = value;
    // A closed device keeps the new volume in its record, and the -1 makes EnableSound16 apply it
    // once the slot is open.
    volume.nVelPercent = -1;
    OUTDEVREC* device = aDevices[slot];
    if (!device)
        return;
    const unsigned asked = volume.wLeft | (static_cast<unsigned>(volume.wRight) << 16);
    if (DeviceSetVolume(device, asked) == MMSYSERR_NOERROR)
        return;
    // Reached only when the device refuses the volume, so the velocities have to carry it.
    volume.nVelPercent = VelocityPercentOf(volume);
}

} // namespace nv
