/*
 * Hands out device and channel pairs to the instruments of a model and keeps a record of what
 * every channel plays. The Assign methods write just the pair into the instruments; realizing goes
 * further, copying an instrument's program, transposition, pan and volume into the channel record
 * and sending its state to the engine. m_Realized holds a use count per realized instrument and
 * m_Occupants the instruments sitting on a pair, and the two have to change together. A playback
 * update writes the channel record first, then lets the occupants of that channel read it back.
 * Assignment has to come before realization, because realizing a model uses the pairs the
 * instruments already carry.
 */
#include "Source/MIDI/MidiInstrumentManager.h"

#include "Source/MIDI/MidiDeviceDialog.h"

#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiPlaybackHook.h"
#include "Source/MIDI/Timer/MidiTimerDll.h"
#include "Source/Score/Staff.h"

#include <algorithm>
#include <set>

namespace nv {

// Set by the constructor and cleared by the destructor, so null means that no manager exists.
CMidiInstrumentManager* CMidiInstrumentManager::m_pInstance = nullptr;
// Optional: OpenDevices calls it before it touches the devices, and skips it while it is null.
void (*CMidiInstrumentManager::s_pSetupTimePositions)() = nullptr;

namespace {

// An instrument without attached channel events counts as unused and is passed over by assignment,
// so it takes up no channel.
bool IsUsed(const CMidiInstrument* instrument) {
    return instrument->GetUseCount() != 0;
}

// Separates instruments that must sound notes from those that just carry other events; the latter
// can share a channel when channels run short.
bool HasNotes(const CMidiInstrument* instrument) {
    return instrument->GetNoteCount() != 0;
}

// The used instruments of the model's document of one kind, in list order.
std::vector<CMidiInstrument*> UsedInstrumentsOfKind(CMidi* midi, bool percussion) {
    std::vector<CMidiInstrument*> instruments;
    const CInstrumentList* list = midi ? midi->GetInstrumentList() : nullptr;
    // A null model or one without a list gives an empty vector, so callers can loop over the
    // result without a check of their own.
    if (!list)
        return instruments;
    for (CMidiInstrument* instrument : list->GetInstruments())
        if (IsUsed(instrument) && instrument->GetPercussion() == percussion)
            instruments.push_back(instrument);
    return instruments;
}

// Changes the instrument alone: no channel record, occupant entry or message follows. A realized
// instrument has to go through ChangeInstrumentDevChan instead to keep those in step.
void PutOnChannel(CMidiInstrument* instrument, int dev, int ch) {
    instrument->SetDevice(dev);
    instrument->SetChannel(static_cast<unsigned char>(ch));
}

// Stores the resolved program and transposition, not the markers for following the voice table.
// The transposition is kept as a signed byte in an unsigned field: -12 is stored as 244, and
// GetChannelState turns it back into -12.
void CopyToSlot(CMidiChannelRec& slot, const CMidiInstrument* instrument) {
    slot.bValue1 = instrument->GetBasicInstrument();
    slot.bValue4 = static_cast<unsigned char>(static_cast<signed char>(instrument->GetTransposition()));
    slot.nValue3 = instrument->GetPan();
    slot.nValue2 = instrument->GetVolume();
}

} // namespace

// The result of new needs no assignment here, because the constructor enters itself in
// m_pInstance; the next call finds it there.
CMidiInstrumentManager* CMidiInstrumentManager::GetInstance() {
    return m_pInstance ? m_pInstance : new CMidiInstrumentManager;
}

void CMidiInstrumentManager::InstallForMidiModel() {
    // The first function creates the manager on demand; the second reports an existing one or
    // null, for callers that must not bring it into being.
    SetMidiInstrumentManagerFactory([]() -> IMidiInstrumentManager* { return GetInstance(); },
                                    []() -> IMidiInstrumentManager* { return m_pInstance; });
}

void CMidiInstrumentManager::SetTimePositionsSetup(void (*setup)()) {
    s_pSetupTimePositions = setup;
}

CMidiInstrumentManager::CMidiInstrumentManager() {
    // Registered before the devices are enumerated, so a GetInstance call made during construction
    // gets this object and does not build a second one.
    m_pInstance = this;
    m_Devices = CMidiOutDev::EnumerateDevices();
    // The devices the user chose for playback; with none of them present, the first of the list (the built-in
    // playback device) plays.
    m_nDeviceMask = CMidiDeviceDialog::GetInternalOutputDeviceMaskFromSettings();
    if (m_nDeviceMask == 0)
        m_nDeviceMask = CMidiDev::GetInternalDeviceMask(255);
    CMidiTimerDll::EnableSound(m_nDeviceMask);
}

CMidiInstrumentManager::~CMidiInstrumentManager() {
    m_Devices.clear();
    m_Realized.clear();
    m_Occupants.clear();
    // A manager constructed later has overwritten the pointer; destroying the older one must not
    // clear it.
    if (m_pInstance == this)
        m_pInstance = nullptr;
}

// ---- devices

bool CMidiInstrumentManager::IsMaskedDevice(int dev) const {
    // Bit n of the mask stands for m_Devices[n], so mask 5 selects devices 0 and 2. The range
    // tests have to come before the shift, since shifting a 32-bit value by 32 or more, or by a
    // negative count, is undefined.
    return dev >= 0 && dev < static_cast<int>(m_Devices.size()) && dev < 32 && ((m_nDeviceMask >> dev) & 1u) != 0;
}

// A mask other than 0 is not enough: with two devices in the list, mask 4 names a third one, and
// the answer is false.
bool CMidiInstrumentManager::HasMaskedDevice() const {
    for (int dev = 0; dev < static_cast<int>(m_Devices.size()); ++dev)
        if (IsMaskedDevice(dev))
            return true;
    return false;
}

// Null for a pair out of range; the mask is not consulted. The pointer leads into m_Devices and
// must not be kept across an assignment to that vector.
CMidiChannelRec* CMidiInstrumentManager::Slot(int dev, int ch) {
    if (dev < 0 || dev >= static_cast<int>(m_Devices.size()) || ch < 0 || ch >= kChannels)
        return nullptr;
    return &m_Devices[static_cast<std::size_t>(dev)].m_aChannels[ch];
}

// The manager's mask and the timer's must agree, so both are set here together.
void CMidiInstrumentManager::SetDeviceMask(unsigned mask) {
    m_nDeviceMask = mask;
    CMidiTimerDll::EnableSound(mask);
}

// Devices are matched by internal device number, not by position. Just the instrument sets and the
// channels' choice of set are taken over; program, volume, pan and transposition in the channel
// records stay.
void CMidiInstrumentManager::SetDevices(const std::vector<CMidiOutDev>& devices) {
    for (const CMidiOutDev& given : devices)
        for (CMidiOutDev& own : m_Devices) {
            // The caller may pass m_Devices itself, as OpenDevices can; an entry is then not
            // copied onto itself.
            if (&own == &given || own.GetInternalDeviceNumber() != given.GetInternalDeviceNumber())
                continue;
            own.m_aInstrumentSets = given.m_aInstrumentSets;
            for (int ch = 0; ch < kChannels; ++ch)
                own.m_aChannels[ch].wInstrumentSet = given.m_aChannels[ch].wInstrumentSet;
        }
}

bool CMidiInstrumentManager::OpenDevices(const std::vector<CMidiOutDev>& devices, unsigned mask) {
    if (s_pSetupTimePositions)
        s_pSetupTimePositions();
    // Replaces the channel records along with the devices, unless the caller handed in the
    // manager's own vector.
    if (&devices != &m_Devices)
        m_Devices = devices;
    SetDevices(devices);
    SetDeviceMask(mask);
    return true;
}

// The lowest bit of the mask, or -1 for an empty mask. The device list is not checked, but once
// HasMaskedDevice is true the lowest bit lies at or below a listed device, so the result is a
// valid index.
int CMidiInstrumentManager::GetDefaultDevice() const {
    for (int dev = 0; dev < 32; ++dev)
        if ((m_nDeviceMask >> dev) & 1u)
            return dev;
    return -1;
}

bool CMidiInstrumentManager::IsDevicePercussionChannel(int device, int channel) const {
    if (device < 0 || device >= static_cast<int>(m_Devices.size()))
        return false;
    return m_Devices[static_cast<std::size_t>(device)].IsPercussionChannel(channel);
}

bool CMidiInstrumentManager::GetChannelState(int device, int channel, CChannelState& state) const {
    // The cast is needed because Slot hands out a writable record; this method just reads it. For
    // an unknown pair, state is left untouched.
    const CMidiChannelRec* slot = const_cast<CMidiInstrumentManager*>(this)->Slot(device, channel);
    if (!slot)
        return false;
    // For a channel nobody sits on this is kFreeProgram, not a program to play.
    state.program = slot->bValue1;
    state.volume = slot->nValue2;
    state.pan = slot->nValue3;
    state.transposition = static_cast<signed char>(slot->bValue4);
    return true;
}

// ---- channels

template <class TFits> bool CMidiInstrumentManager::FindChannelFrom(int d, int c, int& dev, int& ch, TFits fits) const {
    // The starting channel c counts for the first device alone; the loop step sets it back to 0
    // for the following ones. A c equal to kChannels skips the rest of that device, which lets a
    // search continue after the last channel.
    for (; d < static_cast<int>(m_Devices.size()); ++d, c = 0) {
        if (!IsMaskedDevice(d))
            continue;
        const CMidiOutDev& device = m_Devices[static_cast<std::size_t>(d)];
        for (; c < kChannels; ++c)
            if (fits(device, d, c)) {
                dev = d;
                ch = c;
                return true;
            }
    }
    // A failed search leaves 0 and 0, which looks like a real pair, so callers must go by the
    // return value.
    dev = 0;
    ch = 0;
    return false;
}

bool CMidiInstrumentManager::StepChannel(int& dev, int& ch, bool percussion, const DevChanMap* taken,
                                         bool first) const {
    // Starts at the very beginning for a first search or a negative device, else one channel after
    // the given pair. From the last channel of device 0 the search thus goes on with channel 0 of
    // the next device in the mask.
    const int d = first || dev < 0 ? 0 : dev;
    const int c = first || dev < 0 ? 0 : std::max(ch + 1, 0);
    return FindChannelFrom(d, c, dev, ch, [percussion, taken](const CMidiOutDev& device, int dd, int cc) {
        return device.IsPercussionChannel(cc) == percussion &&
               !(taken && taken->count(DevChan(dd, static_cast<unsigned char>(cc))) != 0);
    });
}

bool CMidiInstrumentManager::FirstChannel(int& dev, int& ch, bool percussion) const {
    return StepChannel(dev, ch, percussion, nullptr, true);
}

// Continues from the pair of the previous successful call. After a failure dev and ch are 0, and
// another call would start over at channel 1 of device 0, so a caller has to stop at the first
// false.
bool CMidiInstrumentManager::NextChannel(int& dev, int& ch, bool percussion) const {
    return StepChannel(dev, ch, percussion, nullptr, false);
}

bool CMidiInstrumentManager::FirstChannel(int& dev, int& ch, bool percussion, const DevChanMap& taken) const {
    return StepChannel(dev, ch, percussion, &taken, true);
}

bool CMidiInstrumentManager::NextChannel(int& dev, int& ch, bool percussion, const DevChanMap& taken) const {
    return StepChannel(dev, ch, percussion, &taken, false);
}

bool CMidiInstrumentManager::GetDefaultDrumDeviceAndChannel(int& dev, int& ch) const {
    return FirstChannel(dev, ch, true);
}

// Free means that the channel record holds kFreeProgram; the mark is set when the last occupant
// leaves, and overwritten by CopyToSlot.
bool CMidiInstrumentManager::FindFreeChannel(int& dev, int& ch, bool percussion) const {
    return FindChannelFrom(0, 0, dev, ch, [percussion](const CMidiOutDev& device, int, int c) {
        return device.m_aChannels[c].bValue1 == kFreeProgram && device.IsPercussionChannel(c) == percussion;
    });
}

// Counts channels by kind over the masked devices, whether occupied or not. Two such devices with
// 16 channels each, one of them percussion, give 30 melodic and 2 percussion.
void CMidiInstrumentManager::GetPorts(int& melodic, int& percussion) const {
    melodic = 0;
    percussion = 0;
    for (int d = 0; d < static_cast<int>(m_Devices.size()); ++d) {
        if (!IsMaskedDevice(d))
            continue;
        for (int c = 0; c < kChannels; ++c)
            ++(m_Devices[static_cast<std::size_t>(d)].IsPercussionChannel(c) ? percussion : melodic);
    }
}

void CMidiInstrumentManager::SendSoundChange() const {
    for (int d = 0; d < static_cast<int>(m_Devices.size()); ++d)
        if (IsMaskedDevice(d))
            m_Devices[static_cast<std::size_t>(d)].SendSoundChange();
}

// ---- realization

bool CMidiInstrumentManager::IsInstrumentRealized(CMidiInstrument* instrument) const {
    // Being in the map is enough, since an entry is erased when its count reaches 0.
    return instrument && m_Realized.count(instrument) != 0;
}

void CMidiInstrumentManager::RemoveOccupant(CMidiInstrument* instrument, DevChan pair) {
    const auto [begin, end] = m_Occupants.equal_range(pair);
    for (auto it = begin; it != end; ++it)
        if (it->second == instrument) {
            // Erasing invalidates the iterator, so the loop has to end here.
            m_Occupants.erase(it);
            break;
        }
    // A channel nothing sits on any more is free for the next instrument.
    if (m_Occupants.count(pair) == 0)
        if (CMidiChannelRec* slot = Slot(pair.first, pair.second))
            slot->bValue1 = kFreeProgram;
}

void CMidiInstrumentManager::SetChannelInstrument(int dev, int ch, CMidiInstrument* instrument) {
    CMidiChannelRec* slot = Slot(dev, ch);
    if (!slot)
        return;
    if (!instrument) {
        // With null the record is marked free, while the occupants and use counts stay as they
        // are.
        slot->bValue1 = kFreeProgram;
        return;
    }
    // An instrument sits on one channel only: an entry it left elsewhere goes.
    for (auto it = m_Occupants.begin(); it != m_Occupants.end();)
        it = it->second == instrument ? m_Occupants.erase(it) : std::next(it);
    // The pair must be set before InitInstrumentState, which sends on the instrument's own device
    // and channel.
    PutOnChannel(instrument, dev, ch);
    CopyToSlot(*slot, instrument);
    instrument->InitInstrumentState();
    // Starts the use count at 1 rather than raising it; both callers here have checked that the
    // instrument is not realized yet.
    m_Realized[instrument] = 1;
    m_Occupants.emplace(DevChan(dev, static_cast<unsigned char>(ch)), instrument);
}

bool CMidiInstrumentManager::ChangeInstrumentDevChan(CMidiInstrument* instrument, int dev, int ch) {
    if (!instrument || dev < 0 || dev >= static_cast<int>(m_Devices.size()) || ch < 0 || ch >= kChannels)
        return false;
    const bool realized = IsInstrumentRealized(instrument);
    if (realized) {
        // Both pairs are taken before the instrument is changed; afterwards the old one could no
        // longer be read from it.
        const unsigned from = FormatDevChan(static_cast<unsigned>(instrument->GetDevice()), instrument->GetChannel());
        const unsigned to = FormatDevChan(static_cast<unsigned>(dev), static_cast<unsigned>(ch));
        if (from != to)
            if (IMidiPlaybackHook* hook = GetMidiPlaybackHook())
                hook->MidiMessage(FormatMidiDevChanMessage(kEngineChangeDevChan, from, to));
        // Sent while the instrument still carries the old pair; after the move it would reach the
        // new channel and leave notes sounding on the old one.
        instrument->AllNotesOff();
        // May mark the old channel free. When old and new pair are the same, CopyToSlot below
        // fills the record again.
        RemoveOccupant(instrument, DevChan(instrument->GetDevice(), instrument->GetChannel()));
        m_Occupants.emplace(DevChan(dev, static_cast<unsigned char>(ch)), instrument);
    }
    // The instrument's own percussion flag follows the kind of the new channel, also when it is
    // not realized.
    instrument->SetPercussion(m_Devices[static_cast<std::size_t>(dev)].IsPercussionChannel(ch));
    PutOnChannel(instrument, dev, ch);
    if (realized) {
        // The new channel plays the instrument now: it is not free for the next one that is realized.
        CopyToSlot(*Slot(dev, ch), instrument);
        // Goes out on the new pair, so it has to follow PutOnChannel.
        instrument->InitInstrumentState();
    }
    return true;
}

// Besides collecting, this corrects locked instruments whose device is not in the mask or whose
// channel is out of range, so their pairs may change here. The assignment methods use the result
// to keep other instruments off these channels.
CMidiInstrumentManager::DevChanMap CMidiInstrumentManager::GetLockedInstruments(CMidi* midi, bool percussion) {
    DevChanMap locked;
    for (CMidiInstrument* instrument : UsedInstrumentsOfKind(midi, percussion)) {
        if (!instrument->GetLock())
            continue;
        // Without a device in the mask there is none to move to.
        if (!IsMaskedDevice(instrument->GetDevice()) && HasMaskedDevice())
            instrument->SetDevice(GetDefaultDevice());
        if (instrument->GetChannel() >= kChannels) {
            // The fallback when the device has no channel of the wanted kind or is not in the
            // mask: 9, the General MIDI drum channel counted from 0, or 0.
            int channel = percussion ? 9 : 0;
            if (IsMaskedDevice(instrument->GetDevice())) {
                const CMidiOutDev& device = m_Devices[static_cast<std::size_t>(instrument->GetDevice())];
                // Runs downwards so that the lowest match is kept: with percussion on 9 and 15,
                // channel ends as 9.
                for (int c = kChannels - 1; c >= 0; --c)
                    if (device.IsPercussionChannel(c) == percussion)
                        channel = c;
            }
            instrument->SetChannel(static_cast<unsigned char>(channel));
        }
        // Entered after the corrections, so the key is the pair the instrument really has.
        locked.emplace(DevChan(instrument->GetDevice(), instrument->GetChannel()), instrument);
    }
    return locked;
}

// Gives one channel to every unlocked instrument that takes() accepts. On success dev, ch and have
// describe the next channel not handed out, which AssignWithNotesNormal goes on to use.
template <class TTakes>
bool CMidiInstrumentManager::PutOnOwnChannels(const std::vector<CMidiInstrument*>& instruments, TTakes takes,
                                              bool percussion, const DevChanMap& locked, int& dev, int& ch,
                                              bool& have) const {
    dev = 0;
    ch = 0;
    have = FirstChannel(dev, ch, percussion, locked);
    for (CMidiInstrument* instrument : instruments) {
        if (instrument->GetLock() || !takes(instrument))
            continue;
        // Out of channels (the locked ones took them): the rest keep what they have.
        if (!have)
            return false;
        PutOnChannel(instrument, dev, ch);
        // Running out here is no failure yet: three instruments on three channels end with have
        // false and the result true. It fails when a further instrument needs a channel.
        have = NextChannel(dev, ch, percussion, locked);
    }
    return true;
}

bool CMidiInstrumentManager::AssignNormal(CMidi* midi, bool percussion) {
    int dev = 0;
    int ch = 0;
    bool have = false;
    return PutOnOwnChannels(
        UsedInstrumentsOfKind(midi, percussion), [](CMidiInstrument*) { return true; }, percussion,
        GetLockedInstruments(midi, percussion), dev, ch, have);
}

bool CMidiInstrumentManager::AssignWithNotesNormal(CMidi* midi, bool percussion) {
    const DevChanMap locked = GetLockedInstruments(midi, percussion);
    const std::vector<CMidiInstrument*> used = UsedInstrumentsOfKind(midi, percussion);
    int dev = 0;
    int ch = 0;
    bool have = false;
    // Instruments with notes go first, so a shortage hits the ones without notes.
    const bool complete = PutOnOwnChannels(used, HasNotes, percussion, locked, dev, ch, have);
    // The instruments without notes share the channel that follows.
    for (CMidiInstrument* instrument : used) {
        if (instrument->GetLock() || HasNotes(instrument))
            continue;
        // No channel is left to share: the instruments without notes keep their pairs and the
        // caller is told.
        if (!have)
            return false;
        PutOnChannel(instrument, dev, ch);
    }
    return complete;
}

bool CMidiInstrumentManager::AssignInstrumentsNormal(CMidi* midi) {
    // Without a usable device the second call is not made, so even the locked instruments stay
    // unchanged.
    return HasMaskedDevice() && AssignNormal(midi, false);
}

bool CMidiInstrumentManager::AssignInstrumentsWithNotesNormal(CMidi* midi) {
    return HasMaskedDevice() && AssignWithNotesNormal(midi, false);
}

bool CMidiInstrumentManager::AssignDrumsNormal(CMidi* midi) {
    return HasMaskedDevice() && AssignNormal(midi, true);
}

bool CMidiInstrumentManager::AssignDrumsWithNotesNormal(CMidi* midi) {
    return HasMaskedDevice() && AssignWithNotesNormal(midi, true);
}

bool CMidiInstrumentManager::AssignInstrumentsMerge(CMidi* midi) {
    if (!HasMaskedDevice())
        return false;
    const DevChanMap locked = GetLockedInstruments(midi, false);
    int melodic = 0;
    int percussion = 0;
    GetPorts(melodic, percussion);
    // Channels held by locked instruments cannot carry a group.
    const int available = melodic - static_cast<int>(locked.size());
    const std::vector<CMidiInstrument*> used = UsedInstrumentsOfKind(midi, false);

    // What an instrument can be grouped by: s is the staff number or its substitute, p the
    // program, t the transposition.
    struct Entry {
        int s;
        int p;
        int t;
        CMidiInstrument* instrument;
    };
    std::vector<Entry> entries;
    std::set<int> programs;
    for (CMidiInstrument* instrument : used) {
        if (instrument->GetLock() || !HasNotes(instrument))
            continue;
        const int program = instrument->GetBasicInstrument();
        const CStaff* staff = instrument->GetCorrespondingScoreStaff(nullptr);
        const int number = staff ? staff->GetNumberNoOssia() : -1;
        // An instrument without a staff number gets its negated program instead, so two such
        // instruments with program 40 share the key -40.
        entries.push_back({number >= 0 ? number : -program, program, instrument->GetTransposition(), instrument});
        programs.insert(program);
    }
    // How many staff groups each program can have. With 15 channels and 4 programs q is 3: staff
    // numbers fold into 0 to 2, giving at most 3 * 4 = 12 keys. Both max calls keep q at 1 or
    // more, as it is used as a divisor below.
    const int q = std::max(1, available / std::max(1, static_cast<int>(programs.size())));
    using Grouping = std::multimap<std::pair<int, int>, CMidiInstrument*>;
    Grouping groupings[5];
    for (const Entry& e : entries) {
        // In order of preference: staff and program, folded staff and program, staff alone,
        // program and transposition, program alone. Each distinct key costs one channel, and
        // instruments with equal keys share it.
        groupings[0].emplace(std::make_pair(e.s, e.p), e.instrument);
        groupings[1].emplace(std::make_pair(e.s % q, e.p), e.instrument);
        groupings[2].emplace(std::make_pair(e.s, 0), e.instrument);
        groupings[3].emplace(std::make_pair(e.p, e.t), e.instrument);
        groupings[4].emplace(std::make_pair(e.p, 0), e.instrument);
    }
    const auto keyCount = [](const Grouping& grouping) {
        int keys = 0;
        // upper_bound jumps to the next distinct key, so a group counts once however many
        // instruments it holds.
        for (auto it = grouping.begin(); it != grouping.end(); it = grouping.upper_bound(it->first))
            ++keys;
        return keys;
    };
    // Stays in force when no grouping fits; the loop below then runs out of channels and returns
    // false, with the earlier groups already placed.
    const Grouping* chosen = &groupings[0];
    for (const Grouping& grouping : groupings)
        if (keyCount(grouping) <= available) {
            chosen = &grouping;
            break;
        }

    int dev = 0;
    int ch = 0;
    bool have = FirstChannel(dev, ch, false, locked);
    bool assigned = false;
    std::pair<int, int> key;
    for (const auto& [groupKey, instrument] : *chosen) {
        // The multimap is sorted by key, so a group's members are adjacent and a change of key
        // means a new channel. The assigned flag keeps the first group from skipping the first
        // channel.
        if (assigned && groupKey != key)
            have = NextChannel(dev, ch, false, locked);
        if (!have)
            return false;
        PutOnChannel(instrument, dev, ch);
        key = groupKey;
        assigned = true;
    }
    // Steps past the last group's channel. If there was no group, the first channel is still
    // unused and serves the instruments without notes.
    if (assigned)
        have = NextChannel(dev, ch, false, locked);
    // With no channel left over, the instruments without notes keep their pairs, and the result is
    // still true.
    if (have)
        for (CMidiInstrument* instrument : used)
            if (!instrument->GetLock() && !HasNotes(instrument))
                PutOnChannel(instrument, dev, ch);
    return true;
}

bool CMidiInstrumentManager::AssignDrumsMerge(CMidi* midi) {
    if (!HasMaskedDevice())
        return false;
    const DevChanMap locked = GetLockedInstruments(midi, true);
    int dev = 0;
    int ch = 0;
    // All unlocked percussion instruments go to one channel: a locked instrument's if there is
    // one, so that no further channel is needed, else the first percussion channel.
    if (!locked.empty()) {
        dev = locked.begin()->first.first;
        ch = locked.begin()->first.second;
    } else if (!FirstChannel(dev, ch, true)) {
        return false;
    }
    for (CMidiInstrument* instrument : UsedInstrumentsOfKind(midi, true))
        if (!instrument->GetLock())
            PutOnChannel(instrument, dev, ch);
    return true;
}

bool CMidiInstrumentManager::AssignInstrumentsForMidi(CMidi* midi) {
    // Without a device in the mask there is nothing to hand out: instruments keep what they have.
    if (!midi || !midi->GetInstrumentList() || !HasMaskedDevice())
        return false;
    int melodic = 0;
    int percussion = 0;
    GetPorts(melodic, percussion);
    const auto count = [midi](bool drums, int& used, int& withNotes) {
        const std::vector<CMidiInstrument*> instruments = UsedInstrumentsOfKind(midi, drums);
        used = static_cast<int>(instruments.size());
        withNotes = static_cast<int>(std::count_if(instruments.begin(), instruments.end(), HasNotes));
    };
    int used = 0;
    int withNotes = 0;
    int usedDrums = 0;
    int drumsWithNotes = 0;
    count(false, used, withNotes);
    count(true, usedDrums, drumsWithNotes);

    bool result = true;
    // Tries one channel each, then one for each instrument with notes plus one shared by the rest,
    // then merging. With 15 melodic channels, 20 used and 14 with notes need 14 + 1 = 15 and fit
    // the second way; 15 with notes need 16 and are merged.
    if (used <= melodic)
        result = AssignInstrumentsNormal(midi) && result;
    else if (withNotes + (used > withNotes ? 1 : 0) <= melodic)
        result = AssignInstrumentsWithNotesNormal(midi) && result;
    else
        result = AssignInstrumentsMerge(midi) && result;
    // The call stands to the left of && so that percussion is assigned even when the melodic part
    // has failed.
    if (usedDrums <= percussion)
        result = AssignDrumsNormal(midi) && result;
    else if (drumsWithNotes + (usedDrums > drumsWithNotes ? 1 : 0) <= percussion)
        result = AssignDrumsWithNotesNormal(midi) && result;
    else
        result = AssignDrumsMerge(midi) && result;
    return result;
}

bool CMidiInstrumentManager::RealizeMidiInstruments(CMidi* midi) {
    if (!midi || !HasMaskedDevice())
        return false;
    // Has to run first, as the loop below realizes instruments on the pairs they have by then. The
    // result tells about the assignment, not about how many instruments were realized.
    const bool result = midi->UpdateInstrumentAssignment();
    if (const CInstrumentList* list = midi->GetInstrumentList())
        for (CMidiInstrument* instrument : list->GetInstruments())
            if (IsUsed(instrument) && !IsInstrumentRealized(instrument))
                SetChannelInstrument(instrument->GetDevice(), instrument->GetChannel(), instrument);
    return result;
}

bool CMidiInstrumentManager::RealizeInstrument(CMidiInstrument* instrument) {
    if (!instrument)
        return false;
    // A repeated call just raises the use count and needs a matching UnrealizeInstrument; channel
    // and sound state stay as they are.
    if (const auto it = m_Realized.find(instrument); it != m_Realized.end()) {
        ++it->second;
        return true;
    }
    if (!HasMaskedDevice())
        return false;
    int dev = instrument->GetDevice();
    int ch = instrument->GetChannel();
    // A locked instrument keeps its own pair. Any other takes a free channel of its kind and, when
    // none is left, shares channel 0 of device 0.
    if (!instrument->GetLock() && !FindFreeChannel(dev, ch, instrument->GetPercussion())) {
        dev = 0;
        ch = 0;
    }
    // A locked instrument can name a device that is not in the list; it is then refused before
    // anything is recorded.
    if (!Slot(dev, ch))
        return false;
    SetChannelInstrument(dev, ch, instrument);
    return true;
}

void CMidiInstrumentManager::UnrealizeInstrument(CMidiInstrument* instrument) {
    const auto it = m_Realized.find(instrument);
    // Releasing an instrument that is not realized does nothing, so UnrealizeMidiInstruments can
    // pass the whole list.
    if (it == m_Realized.end())
        return;
    // Channels are given up with the last use: after two RealizeInstrument calls the first release
    // just lowers the count from 2 to 1.
    if (--it->second > 0)
        return;
    // Every entry goes, also one that an assignment made meanwhile has left on another channel.
    ForgetInstrument(instrument);
}

void CMidiInstrumentManager::UnrealizeMidiInstruments(CMidi* midi) {
    if (const CInstrumentList* list = midi ? midi->GetInstrumentList() : nullptr)
        for (CMidiInstrument* instrument : list->GetInstruments())
            UnrealizeInstrument(instrument);
}

// Drops the instrument whatever its use count is. The pointer is compared but not followed, and no
// message is sent.
void CMidiInstrumentManager::ForgetInstrument(CMidiInstrument* instrument) {
    m_Realized.erase(instrument);
    std::vector<DevChan> left;
    for (auto it = m_Occupants.begin(); it != m_Occupants.end();)
        if (it->second == instrument) {
            left.push_back(it->first);
            it = m_Occupants.erase(it);
        } else {
            ++it;
        }
    // Checked after all entries are gone; a channel on which another instrument still sits keeps
    // its record.
    for (const DevChan& pair : left)
        if (m_Occupants.count(pair) == 0)
            if (CMidiChannelRec* slot = Slot(pair.first, pair.second))
                slot->bValue1 = kFreeProgram;
}

// ---- playback updates

void CMidiInstrumentManager::UpdateInstrumentsOnDevChan(int dev, int ch) {
    // Occupants must not be added or removed while this loop runs, since it walks the live range
    // of m_Occupants.
    const auto [begin, end] = m_Occupants.equal_range(DevChan(dev, static_cast<unsigned char>(ch)));
    for (auto it = begin; it != end; ++it)
        it->second->UpdateFromDevice();
}

// Writes a value into the channel record and then refreshes every occupant, because instruments
// merged on one channel also share its pan, volume, program and transposition. For null or an
// unrealized instrument nothing happens.
template <class TSet> void CMidiInstrumentManager::UpdateSlot(CMidiInstrument* instrument, TSet set) {
    if (!IsInstrumentRealized(instrument))
        return;
    if (CMidiChannelRec* slot = Slot(instrument->GetDevice(), instrument->GetChannel())) {
        set(*slot);
        // Must follow the write: the occupants take their values from the record.
        UpdateInstrumentsOnDevChan(instrument->GetDevice(), instrument->GetChannel());
    }
}

void CMidiInstrumentManager::UpdatePan(int pan, CMidiInstrument* instrument) {
    UpdateSlot(instrument, [pan](CMidiChannelRec& slot) { slot.nValue3 = pan; });
}

void CMidiInstrumentManager::UpdateVolume(int volume, CMidiInstrument* instrument) {
    UpdateSlot(instrument, [volume](CMidiChannelRec& slot) { slot.nValue2 = volume; });
}

void CMidiInstrumentManager::UpdateTransposition(int transposition, CMidiInstrument* instrument) {
    UpdateSlot(instrument, [transposition](CMidiChannelRec& slot) {
        // Narrowed to a signed byte, as in CopyToSlot: -5 is stored as 251.
        slot.bValue4 = static_cast<unsigned char>(static_cast<signed char>(transposition));
    });
}

void CMidiInstrumentManager::UpdateInstrument(int program, CMidiInstrument* instrument) {
    // Needed here because an unrealized instrument is asked for its model below; the other updates
    // leave null to UpdateSlot.
    if (!instrument)
        return;
    // Without a channel record to write to, the model's channels are handed out again instead, and
    // the program passed in is not used.
    if (!IsInstrumentRealized(instrument)) {
        if (CMidi* midi = instrument->GetMidi())
            AssignInstrumentsForMidi(midi);
        return;
    }
    UpdateSlot(instrument, [program](CMidiChannelRec& slot) { slot.bValue1 = static_cast<unsigned char>(program); });
}

} // namespace nv
