// The engine's commands and direct messages: tempo and time signature (which move the tempo map), metronome
// settings, device volumes, channel filters and transpositions, timer flags, device sets, locating and re-routing.
#include "Source/MIDI/Timer/Timer16.h"

#include "Source/MIDI/Timer/MidiTimerDll.h"

namespace nv {

namespace {

// Device numbers in command operands index the 32-device and 512-slot tables: higher ones are refused.
bool IsEngineDevice(unsigned device) {
    return device < static_cast<unsigned>(kEngineDevices);
}

unsigned short ClampToShort(unsigned long long value, unsigned long long low) {
    if (value < low)
        return static_cast<unsigned short>(low);
    return static_cast<unsigned short>(value > 0xFFFF ? 0xFFFF : value);
}

// The measure and beat lengths in milliseconds from the time signature and the tick rate.
void UpdateMeasureLengths() {
    if (wTimeSignDenom != 0)
        wTicksPerStave =
            ClampToShort(static_cast<unsigned long long>(wTimeSignNumer) * wTicksPerNote / wTimeSignDenom, 0);
    if (wTicksPerSecond != 0)
        dwMsPerStave = static_cast<unsigned>(static_cast<unsigned long long>(wTicksPerStave) * 1000 / wTicksPerSecond);
    if (wTimeSignNumer != 0)
        dwMsPerBeat = dwMsPerStave / wTimeSignNumer;
}

// A tempo (q microseconds per quarter note) or a change of its factors, at the time the value gives.
void TempoProcedure(unsigned long long q, bool plainTempo, unsigned value) {
    const unsigned oldStave = dwMsPerStave;
    const unsigned oldBeat = dwMsPerBeat;
    long long t = 0;
    long long P = 0;
    if (!(value & 0x80000000u)) {
        t = value;
        if (plainTempo && bSkipTempo)
            return;
        const unsigned long long mul = dwTempoMul ? dwTempoMul : 1;
        PostEngineNotice16(&IMidiEngineNotices::OnEventTime, 0, t);
        PostEngineNotice16(&IMidiEngineNotices::OnEventData, kEventDataTempo,
                           static_cast<long long>(q * dwFermata * dwTempoDiv / mul));
        P = TicksToMs16(t);
    } else if (value == 0xFFFFFFFFu) {
        t = MsToTicks16(liTimePrev);
        P = liTimePrev;
        if (plainTempo)
            bSkipTempo = 1;
    } else {
        t = value & 0x7FFFFFFFu;
        P = TicksToMs16(t);
        if (plainTempo)
            bSkipTempo = 1;
    }
    const long long s = TicksToMs16(t);
    dwMicrosPerNote = static_cast<unsigned>(4 * q);
    LTS_Stamp0 = STL_Stamp0 = s;
    LTS_Log0 = STL_Log0 = t;

    // In 64 bits: the factors of 0x9D can carry the product past 32 bits, and a slow tempo at a small division
    // would otherwise round the rate down to 0, which every conversion divides by.
    unsigned long long e =
        static_cast<unsigned long long>(dwMicrosPerNote) * dwFermata * dwTempoDiv / (dwTempoMul ? dwTempoMul : 1);
    if (e == 0)
        e = 1;
    if (!isSMPTE && q != 0)
        wTicksPerSecond = ClampToShort(static_cast<unsigned long long>(wTicksPerNote) * 1000000ull / e, 1);
    else if (isSMPTE)
        wTicksPerNote = ClampToShort(e * wTicksPerSecond / 1000000ull, 1);
    UpdateMeasureLengths();

    if (oldStave != 0)
        liTimeOfNextStave = P + (liTimeOfNextStave - P) * static_cast<long long>(dwMsPerStave) / oldStave;
    if (oldBeat != 0)
        liTimeOfNextBeat = P + (liTimeOfNextBeat - P) * static_cast<long long>(dwMsPerBeat) / oldBeat;
}

void TimeSignature(unsigned message, unsigned value) {
    const unsigned numerator = (message >> 16) & 0xFF;
    const unsigned exponent = (message >> 8) & 0xFF;
    // A numerator of 0 would divide the beat by zero, an exponent of 16 or more leaves a denominator of 0.
    if (numerator == 0 || exponent >= 16)
        return;
    wTimeSignNumer = static_cast<unsigned short>(numerator);
    wTimeSignDenom = static_cast<unsigned short>(1u << exponent);
    UpdateMeasureLengths();
    const long long sinceClick = liTimePrev - liTimeOfLastMetro;
    if (sinceClick >= 0 && sinceClick < 5) {
        liTimeOfNextBeat = liTimePrev + dwMsPerBeat;
        liTimeOfNextStave = liTimePrev + dwMsPerStave;
    } else {
        liTimeOfNextBeat = liTimePrev;
        liTimeOfNextStave = liTimePrev;
    }
    PostEngineNotice16(&IMidiEngineNotices::OnEventTime, 0, static_cast<long long>(value));
    PostEngineNotice16(&IMidiEngineNotices::OnEventData, kEventDataTimeSignature,
                       static_cast<long long>(message & 0xFFFFFF));
}

// Moves the events of one channel of the play buffer to another device and channel.
void RerouteBuffer(unsigned fromSlot, unsigned toSlot) {
    if (!IsEngineDevice(fromSlot >> 4) || !IsEngineDevice(toSlot >> 4))
        return;
    CIRCBUFHDR* h = BufferHeader16(hPlayBuffer);
    if (!h || h->dwCount == 0)
        return;
    const unsigned fromBits = ((fromSlot >> 4) << 24) | (fromSlot & 0xF);
    const unsigned toBits = ((toSlot >> 4) << 24) | (toSlot & 0xF);
    const unsigned long long size = h->dwSize;
    const unsigned long long count = h->dwCount < size ? h->dwCount : size;
    const bool forward = h->lDir > 0;
    long long index = forward ? (h->lpHead - h->lpFirst) : (h->lpTail - h->lpFirst);
    for (unsigned long long visited = 0; visited < count; ++visited) {
        // Forward: the slots before the head, going back; backward: the slots after the tail, going on.
        index = forward ? (index + static_cast<long long>(size) - 1) % static_cast<long long>(size)
                        : (index + 1) % static_cast<long long>(size);
        TIMEDEVENT& event = h->lpFirst[index];
        // Only MIDI words carry a device: a command's bits 24-30 are its opcode.
        if ((event.dwMsg[0] & 0x80000000u) || (event.dwMsg[0] & 0x7F00000Fu) != fromBits)
            continue;
        for (unsigned& word : event.dwMsg) {
            if (!(word & 0x80000000u))
                word = (word & ~0x7F00000Fu) | toBits;
        }
    }
}

void RunCommand(unsigned message, unsigned value) {
    const unsigned op = message >> 24;
    const unsigned slot = (message >> 12) & 0xFFF;
    const unsigned value12 = message & 0xFFF;
    const unsigned device = (message >> 16) & 0x7F;
    const unsigned value16 = message & 0xFFFF;
    const unsigned byte1 = (message >> 8) & 0xFF;
    const unsigned flags16 = (message >> 8) & 0xFFFF;
    switch (op) {
    case 0x81:
        if (IsEngineDevice(slot >> 4))
            ChanFlags[slot] = static_cast<unsigned char>(value12 & 0xFF);
        break;
    case 0x82:
        if (slot == 0xFFF) {
            AllNotesOff16();
            GlobTrans = static_cast<signed char>(value12 & 0xFF);
        } else if (IsEngineDevice(slot >> 4)) {
            ChanTrans[slot] = static_cast<signed char>(value12 & 0xFF);
        }
        break;
    case 0x83:
    case 0x84:
        if (IsEngineDevice(device))
            SetDeviceVolume16(static_cast<int>(device), op == 0x83, static_cast<unsigned short>(value16));
        break;
    case 0x85:
        if (IsEngineDevice(device))
            DevVol[device].nVelPercent = static_cast<int>(value16);
        break;
    case 0x86:
        ResetEngineState16();
        break;
    case 0x87:
        wTicksPerSecond = ClampToShort(flags16, 1);
        isSMPTE = (message & 0xFF) != 0;
        break;
    case 0x88:
        wTicksPerNote = static_cast<unsigned short>(flags16);
        isSMPTE = (message & 0xFF) != 0;
        break;
    case 0x89: {
        const unsigned operand = message & 0xFFFFFF;
        if (operand < 4) {
            dwFermata = operand ? operand : 1;
            TempoProcedure(dwMicrosPerNote / 4, false, value);
        } else {
            TempoProcedure(operand, true, value);
        }
        break;
    }
    case 0x8A:
        StopClick16();
        nMetrDevice = byte1;
        break;
    case 0x8B:
        StopClick16();
        bMetrChannel = static_cast<unsigned char>(byte1);
        RebuildClicks16();
        break;
    case 0x8C:
    case 0x8E:
        if (bMetrHiPlaying && nMetrDevice < static_cast<unsigned>(kEngineDevices) && aDevices[nMetrDevice])
            SendToDevice16(aDevices[nMetrDevice], dwHiOff);
        bMetrHiPlaying = 0;
        (op == 0x8C ? bMetrPriVol : bMetrPriPitch) = static_cast<unsigned char>(byte1);
        RebuildClicks16();
        break;
    case 0x8D:
    case 0x8F:
        if (bMetrLoPlaying && nMetrDevice < static_cast<unsigned>(kEngineDevices) && aDevices[nMetrDevice])
            SendToDevice16(aDevices[nMetrDevice], dwLoOff);
        bMetrLoPlaying = 0;
        (op == 0x8D ? bMetrSecVol : bMetrSecPitch) = static_cast<unsigned char>(byte1);
        RebuildClicks16();
        break;
    case 0x90:
        bMetrLeadIn = static_cast<unsigned char>(byte1);
        break;
    case 0x91:
        wTimerFlagsToBeChanged = static_cast<unsigned short>(flags16);
        break;
    case 0x92:
        wTimerFlags =
            static_cast<unsigned short>((flags16 & wTimerFlagsToBeChanged) | (wTimerFlags & ~wTimerFlagsToBeChanged));
        wTimerFlagsToBeChanged = 0;
        bExternClock = (wTimerFlags & 1) ? 1 : 0;
        bMetrOn = (wTimerFlags & 6) ? 1 : 0;
        bEchoInput = (wTimerFlags & 0x40) ? 1 : 0;
        break;
    case 0x93:
        TimeSignature(message, value);
        break;
    case 0x96:
        liTimePrev = 0;
        liTimePlayOffset = EngineNow16() - TicksToMs16(message & 0xFFFFFF);
        AllNotesOff16();
        break;
    case 0x97:
        if (IsEngineDevice((message >> 16) & 0x7F)) {
            bEchoDev = static_cast<unsigned char>((message >> 16) & 0x7F);
            bEchoChan = static_cast<unsigned char>((message >> 12) & 0xF);
        }
        break;
    case 0x98:
        for (unsigned char& channelFlags : ChanFlags)
            channelFlags = 0;
        bSkipTempo = 0;
        break;
    case 0x99:
        if (bSoundOn) {
            DisableSound16();
            EnableSound16(value);
        } else {
            EnableSound16(value);
            DisableSound16();
        }
        break;
    case 0x9A:
        EnableSound16(value);
        break;
    case 0x9B:
        DisableSound16();
        break;
    case 0x9C:
        RerouteBuffer(slot, value12);
        break;
    case 0x9D:
        dwTempoMul = slot ? slot : 1;
        dwTempoDiv = value12 ? value12 : 1;
        TempoProcedure(dwMicrosPerNote / 4, false, value);
        break;
    case 0x9E:
        // Input as if a port had sent it, timed from the moment input opened.
        midiInputHandler(InjectedInputClient16(), MIM_DATA, 0, message & 0xFFFFFF,
                         static_cast<unsigned long long>(EngineNow16() - liTimePlayDiffRec));
        break;
    default:
        // 0x80, 0x94, 0x95 and everything above 0x9E change nothing.
        break;
    }
}

} // namespace

void ResetEngineState16() {
    AllNotesOff16();
    for (int slot = 0; slot < kEngineChannelSlots; ++slot) {
        ChanNumOn[slot] = 0;
        ChanNotesOn[slot][0] = ChanNotesOn[slot][1] = ChanNotesOn[slot][2] = ChanNotesOn[slot][3] = 0;
        ChanFlags[slot] = 0;
        ChanTrans[slot] = 0;
    }
    for (DEVVOLREC& volume : DevVol)
        volume = DEVVOLREC{0xFFFFFFFFu, 0xFFFF, 0xFFFF, -1};
    GlobTrans = 0;
    bSkipTempo = 0;
}

void MidiMessage16(unsigned message, unsigned value) {
    CEngineLock lock;
    if (message & 0x80000000u) {
        RunCommand(message, value);
        return;
    }
    const unsigned device = (message >> 24) & 0x7F;
    unsigned mask = value | dwDeviceMask;
    if (IsEngineDevice(device))
        mask |= 1u << device;
    // A direct message to a device that is not open opens it; the mask only grows.
    if (!bSoundOn || mask != dwDeviceMask)
        EnableSound16(mask);
    const unsigned m = message & 0xFFFFFF;
    if (IsEngineDevice(device)) {
        SendToDevice16(aDevices[device], m);
        return;
    }
    for (OUTDEVREC* target : aDevices)
        SendToDevice16(target, m);
}

} // namespace nv
