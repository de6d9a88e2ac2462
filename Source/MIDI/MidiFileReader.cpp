#include "Source/MIDI/MidiFileReader.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSysExEvent.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTextEvents.h"
#include "Source/MIDI/MidiTrack.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>

namespace nv {

namespace {

constexpr unsigned kMThd = 0x4D546864;
constexpr unsigned kMTrk = 0x4D54726B;
// The channel of drums in General MIDI (the tenth, counted from 0).
constexpr unsigned char kDrumChannel = 9;

// A big-endian 16-bit word at the offset; the caller has checked that both bytes are there.
unsigned SmfWord(const unsigned char* bytes) {
    return static_cast<unsigned>(bytes[0]) << 8 | bytes[1];
}

// An event whose body failed to read leaves the measure that took it before it goes.
void DiscardPlacedEvent(CMidiTrackEvent* event) {
    if (CMidiMeasure* measure = event->GetMeasure())
        measure->RemoveEvent(event, true);
    else
        delete event;
}

// The bytes a meta event's body needs for its kind to hold a value of it; 0 for texts and raw data, which take any
// length.
long MetaBodyBytesOfKind(unsigned char type) {
    switch (type) {
    case 0x00: // sequence number
    case 0x59: // key signature
        return 2;
    case 0x20: // channel prefix
    case 0x21: // port
        return 1;
    case 0x51: // tempo
        return 3;
    case 0x54: // SMPTE offset
        return 5;
    case 0x58: // time signature
        return 4;
    default:
        return 0;
    }
}

} // namespace

CMidiFileReader::CMidiFileReader(CString path) : CMidiFileHelper(path) {}

CMidiFileReader::CMidiFileReader(int size, const unsigned char* data) : CMidiFileHelper(size, data) {}

CString CMidiFileReader::GetFailureText() const {
    CString text = GetError().IsEmpty() ? CString::LoadString_(kTextOpenError) : GetError();
    // A file beyond a bound is no fault at a place in it.
    if (m_bBeyondBound)
        return text;
    CString position;
    position.Format(kTextAtPosition, static_cast<unsigned>(GetPosition()));
    text += position;
    return text;
}

bool CMidiFileReader::ReadFromDisk(CMidi* midi) {
    SetError(CString());
    if (!ReadFile()) {
        SetError(kTextFileMissing);
        return false;
    }
    return ReadFromBuffer(midi);
}

bool CMidiFileReader::ReadFromBuffer(CMidi* midi) {
    // A file that was read exists, however short: too short for a header, it is not a MIDI file.
    if (GetLength() <= 7) {
        SetError(kTextNotMidi);
        return false;
    }
    SetPosition(0);
    if (!ReadContainer(midi))
        return false;
    if (!ReadMidiData(midi)) {
        midi->ClearMidi();
        return false;
    }
    return true;
}

bool CMidiFileReader::ReadContainer(CMidi*) {
    if (ReadString(4) != "RIFF") {
        SetPosition(0);
        return true;
    }
    ReadIntelDWORD(); // the RIFF size: the walk below is bounded by the file instead
    if (ReadString(4) != "RMID")
        return false;
    CString id;
    unsigned skip = 0;
    while (Remaining() >= 8 && id != "data") {
        // A sub-chunk size is unsigned and must fit in the file; one that doesn't leaves no "data" to find.
        if (skip > static_cast<unsigned>(Remaining()))
            return false;
        SetPosition(GetPosition() + static_cast<int>(skip));
        if (Remaining() < 8)
            break;
        id = ReadString(4);
        skip = ReadIntelDWORD();
    }
    return id == "data";
}

bool CMidiFileReader::ReadMidiData(CMidi* midi) {
    m_pMidi = midi;
    midi->ClearMidi();
    m_Tracks.clear();
    m_States.clear();
    // What a read before this one left names a model that may be gone.
    m_Channels = {};
    m_OpenNotes.clear();
    m_bBeyondBound = false;
    m_nSystemsMade = 0;
    m_nMeasuresMade = 0;
    m_nChunks = 0;
    m_nPiecesMade = 0;
    m_nTieSteps = 0;
    m_TrackPieces.clear();
    m_ChannelCounts.clear();
    int headerLength = 0;
    if (!ReadChunkHeader(kMThd, headerLength) || headerLength < 6 || Remaining() < 6) {
        SetError(kTextNotMidi);
        return false;
    }
    const int dataStart = GetPosition();
    const unsigned char* header = GetBuffer() + dataStart;
    const int format = static_cast<int>(SmfWord(header));
    int count = static_cast<int>(SmfWord(header + 2));
    const unsigned division = SmfWord(header + 4);
    long ticksPerQuarter = static_cast<long>(division);
    m_nFrameTempo = 0;
    if ((division & 0x8000) != 0 && !FrameTiming(division, ticksPerQuarter, m_nFrameTempo)) {
        SetError(kTextNotMidi);
        return false;
    }
    // Ticks per quarter must be a positive count: 0 would divide by zero in every bar length.
    if (ticksPerQuarter <= 0) {
        SetError(kTextNotMidi);
        return false;
    }
    midi->SetDivision(ticksPerQuarter);
    if (count == 0 && headerLength <= Remaining()) {
        // A header that counts no track while track chunks follow it has lost its count: the chunks the file
        // holds are read, not an empty piece given for the music in them.
        SetPosition(dataStart + headerLength);
        count = CountTrackChunks();
    }
    if (count == 0)
        return true;
    if (headerLength > Remaining()) {
        SetError(kTextUnexpectedEnd);
        return false;
    }
    SetPosition(dataStart + headerLength);
    // Every chunk the header declares needs its 8-byte header in what follows: a count the file can't hold is
    // refused before a part or a track is made for it.
    if (count > Remaining() / 8) {
        SetError(kTextUnexpectedEnd);
        return false;
    }
    if (count > kMaxChunks) {
        ReportBound(kTextTooManyChunks);
        return false;
    }
    m_nChunks = count;
    if (!MakeTracks(format, count))
        return false;
    return ReadTracks(count) && PlaceFrameTempo();
}

int CMidiFileReader::CountTrackChunks() const {
    const unsigned char* bytes = GetBuffer();
    long at = GetPosition();
    int count = 0;
    // One chunk more than a file may hold is enough for the bound to refuse it.
    while (count <= kMaxChunks && GetLength() - at >= 8 && std::memcmp(bytes + at, "MTrk", 4) == 0) {
        ++count;
        const long length = static_cast<long>(SmfWord(bytes + at + 4)) << 16 | SmfWord(bytes + at + 6);
        // As the chunk headers are read: a length with the top bit set counts as none.
        at += 8 + (length > 0x7FFFFFFF ? 0 : length);
    }
    return count;
}

bool CMidiFileReader::FrameTiming(unsigned division, long& ticksPerQuarter, long& microsecondsPerQuarter) {
    // The high byte is the frame rate negated (24, 25, 29 for 30 frames dropped to 29.97, 30), the low byte the
    // ticks of a frame: a tick lasts 1 / (frames x ticks) seconds, 1001 / (30000 x ticks) at 29.97.
    const int frames = -static_cast<int>(static_cast<signed char>(division >> 8 & 0xFF));
    const long ticksPerFrame = static_cast<long>(division & 0xFF);
    if (frames <= 0 || ticksPerFrame == 0)
        return false;
    const long ticksPerSecond = (frames == 29 ? 30 : frames) * ticksPerFrame;
    const long microsecondsPerSecond = frames == 29 ? 1001000 : 1000000;
    // A quarter of half a second (the tempo of a file without one) where the ticks of a second divide by two, else
    // of a second; either way at most 32,640 ticks a quarter, which a file's division can carry.
    if (ticksPerSecond % 2 == 0) {
        ticksPerQuarter = ticksPerSecond / 2;
        microsecondsPerQuarter = microsecondsPerSecond / 2;
    } else {
        ticksPerQuarter = ticksPerSecond;
        microsecondsPerQuarter = microsecondsPerSecond;
    }
    return true;
}

bool CMidiFileReader::PlaceFrameTempo() {
    if (m_nFrameTempo <= 0)
        return true;
    // The model keeps time in quarters: one tempo from the start, which no tempo of the file changes, gives each
    // tick the time the file's frames give it, in playback, in the views and in what is saved or converted.
    CMidiTrack* tempoTrack = m_pMidi->GetTempoTrack();
    const auto state = std::find_if(m_States.begin(), m_States.end(),
                                    [tempoTrack](const TrackReadState& s) { return s.m_pTrack == tempoTrack; });
    if (!tempoTrack || state == m_States.end())
        return true;
    auto* tempo = new CMidiTempo(m_pMidi->GenID());
    tempo->SetTempo(m_nFrameTempo);
    if (!AddEventLogic(0, *state, tempo)) {
        delete tempo;
        return false;
    }
    if (CMidiTempo* fallback = m_pMidi->GetDefaultTempoEvent())
        fallback->SetTempo(m_nFrameTempo);
    return true;
}

bool CMidiFileReader::MakeTracks(int format, int count) {
    CMidiPart* first = m_pMidi->InsertNewPart(0);
    if (!first || !first->GetTempoTrack())
        return false;
    m_Tracks.push_back(first->GetTempoTrack());
    for (int chunk = 2; chunk <= count; ++chunk) {
        if (format <= 1) {
            auto* track = new CMidiTrack(m_pMidi->GenID(), first, false);
            const int before = first->GetNumTracks(false);
            first->AppendTrack(track);
            if (first->GetNumTracks(false) != before + 1) {
                delete track;
                return false;
            }
            m_Tracks.push_back(track);
        } else {
            // The first chunk's part ends up last; the others keep chunk order.
            CMidiPart* part = m_pMidi->InsertNewPart(chunk - 2);
            if (!part || !part->GetTempoTrack())
                return false;
            m_Tracks.push_back(part->GetTempoTrack());
        }
    }
    if (format == 0)
        m_pMidi->SetSplitDone(false);
    return true;
}

bool CMidiFileReader::ReadChunkNumber(const TrackReadState& state, long& value) {
    value = ReadVariableLength();
    if (value < 0 || GetPosition() > state.m_nEnd) {
        SetError(kTextUnexpectedEnd);
        return false;
    }
    return true;
}

bool CMidiFileReader::ReadBodyLength(const TrackReadState& state, long& length) {
    if (!ReadChunkNumber(state, length))
        return false;
    if (length > state.m_nEnd - GetPosition()) {
        SetError(kTextUnexpectedEnd);
        return false;
    }
    return true;
}

bool CMidiFileReader::ReadTrackHeaders(int count) {
    m_States.assign(static_cast<size_t>(count), TrackReadState());
    for (int i = 0; i < count; ++i) {
        int length = 0;
        if (!ReadChunkHeader(kMTrk, length)) {
            SetError(kTextTrackHeader);
            return false;
        }
        TrackReadState& state = m_States[static_cast<size_t>(i)];
        state.m_pTrack = m_Tracks[static_cast<size_t>(i)];
        state.m_nLength = length;
        // A chunk that declares more than the file holds is read up to the file's end.
        const int start = GetPosition();
        state.m_nEnd = length < 0 ? start : start + std::min(length, Remaining());
        if (state.m_nEnd > start) {
            long delta = 0;
            if (!ReadChunkNumber(state, delta))
                return false;
            state.m_nTime = delta;
        }
        state.m_nPosition = GetPosition();
        SetPosition(state.m_nEnd);
    }
    return true;
}

bool CMidiFileReader::ReadTracks(int count) {
    if (!ReadTrackHeaders(count))
        return false;
    // The chunks wait in a heap by the time of their next event. Among equal times the chunks keep their order in
    // the file at first, and a chunk that has just been read goes before every other of its time: each entry
    // carries a rank, the chunk's number at first and below every rank before it once the chunk is read, so
    // that a file of thousands of chunks costs a logarithm an event, not a walk over the chunks.
    struct Entry {
        long time;
        long rank;
        TrackReadState* state;
        bool operator>(const Entry& other) const { return time != other.time ? time > other.time : rank > other.rank; }
    };
    std::vector<Entry> heap;
    for (TrackReadState& state : m_States)
        if (state.m_nPosition < state.m_nEnd)
            heap.push_back({state.m_nTime, static_cast<long>(heap.size()), &state});
    const auto later = std::greater<Entry>();
    std::make_heap(heap.begin(), heap.end(), later);
    long nextRank = -1;
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), later);
        TrackReadState* s = heap.back().state;
        heap.pop_back();
        if (s->m_nTime < 0) {
            SetError(kTextDeltaTooBig);
            continue;
        }
        if (!ReadTrackEvent(*s))
            return false;
        if (s->m_nPosition >= s->m_nEnd || s->m_bEndOfTrack)
            continue;
        heap.push_back({s->m_nTime, nextRank--, s});
        std::push_heap(heap.begin(), heap.end(), later);
    }
    // A note whose chunk ended without its note-off or an end of track has no length.
    for (auto& [key, open] : m_OpenNotes)
        for (CMidiNote* note : open.m_Notes)
            note->SetDurations(0, 0);
    m_OpenNotes.clear();
    // A dropped chunk's text stays, but a read that succeeds shows nothing.
    return CheckStaffEntries();
}

bool CMidiFileReader::ReadTrackEvent(TrackReadState& state) {
    SetPosition(state.m_nPosition);
    if (state.m_nPosition >= state.m_nEnd)
        return false;
    if (state.m_nTime != state.m_nPortTick)
        TakePortOfTick(state);
    unsigned char b = 0;
    ReadBytes(1, &b);
    unsigned char status = b;
    if (b < 0x80) {
        if (state.m_nRunningStatus == 0) {
            SetError(kTextStatusByte);
            return false;
        }
        SetPosition(GetPosition() - 1);
        status = state.m_nRunningStatus;
    } else if (b < 0xF0) {
        state.m_nRunningStatus = b;
    }
    bool ok = false;
    if (status < 0xF0) {
        ok = ReadVoiceEvent(state.m_nTime, status, state);
        state.m_nChannel = status & 0x0F;
    } else if (status == 0xF0 || status == 0xF7) {
        ok = ReadSysExEvent(state.m_nTime, status, state);
    } else if (status == 0xFF) {
        unsigned char type = 0;
        if (GetPosition() >= state.m_nEnd || !ReadBytes(1, &type)) {
            SetError(kTextUnexpectedEnd);
            return false;
        }
        ok = ReadMetaEvent(state.m_nTime, type, state);
    } else {
        SetError(kTextStatusByte);
        return false;
    }
    if (!ok)
        return false;
    if (!state.m_bEndOfTrack && GetPosition() < state.m_nEnd) {
        long delta = 0;
        if (!ReadChunkNumber(state, delta))
            return false;
        state.m_nTime += delta;
    }
    state.m_nPosition = GetPosition();
    return true;
}

void CMidiFileReader::TakePortOfTick(TrackReadState& state) {
    state.m_nPortTick = state.m_nTime;
    const unsigned char* bytes = GetBuffer();
    const int end = state.m_nEnd;
    int at = state.m_nPosition;
    unsigned char running = state.m_nRunningStatus;
    // A variable-length number inside the chunk; -1 for one that runs off it or goes on too long.
    const auto number = [&]() -> long {
        long value = 0;
        for (int i = 0; i < kMaxVariableLengthBytes && at < end; ++i) {
            const unsigned char byte = bytes[at++];
            value = value << 7 | (byte & 0x7F);
            if (!(byte & 0x80))
                return value;
        }
        return -1;
    };
    while (at < end) {
        unsigned char status = bytes[at];
        if (status < 0x80) {
            if (running == 0)
                return;
            status = running;
        } else {
            ++at;
            if (status < 0xF0)
                running = status;
        }
        if (status < 0xF0) {
            // The bytes a channel event takes, as the read takes them.
            const unsigned kind = status & 0xF0;
            at += kind == 0xC0 || kind == 0xD0 ? 1 : 2;
        } else if (status == 0xF0 || status == 0xF7 || status == 0xFF) {
            unsigned char type = 0;
            if (status == 0xFF) {
                if (at >= end)
                    return;
                type = bytes[at++];
            }
            const long length = number();
            if (length < 0 || length > end - at || (status == 0xFF && type == CMidiMetaEvent::MetaEndOfTrack))
                return;
            if (status == 0xFF && type == 0x21 && length >= 1)
                state.m_nPort = bytes[at];
            at += static_cast<int>(length);
        } else {
            return;
        }
        // The tick ends with the first event after a delta of more than nothing.
        if (at >= end || number() != 0)
            return;
    }
}

CMidiInstrument* CMidiFileReader::GetInstrument(const TrackReadState& state, unsigned char channel) {
    if (channel > 15)
        return nullptr;
    ChannelState& slot = m_Channels[{state.m_nPort, channel}];
    if (!slot.m_pInstrument) {
        slot.m_pInstrument = m_pMidi->CreateInstrument();
        if (CMidiInstrument* instrument = slot.m_pInstrument) {
            instrument->SetDevice(0);
            instrument->SetChannel(channel);
            instrument->SetTransposition(0);
            instrument->SetLock(true);
            instrument->SetPercussion(channel == kDrumChannel);
        }
    }
    return slot.m_pInstrument;
}

CMidiMeasure* CMidiFileReader::GetMeasureForTime(long time, TrackReadState& state) {
    CMidiPart* part = state.m_pTrack->GetPart();
    if (!part)
        return nullptr;
    CMidiSystem* system = state.m_pSystem ? state.m_pSystem : part->GetFirstSystem();
    // An event earlier than the bar last used (after a late time signature moved on) goes back to its own bar.
    while (system && time < system->GetStartTime() && system->GetPrevSystem())
        system = system->GetPrevSystem();
    while (system && time >= system->GetStartTime() + system->GetMeasureDuration() && system->GetNextSystem())
        system = system->GetNextSystem();
    while (!system || time >= system->GetStartTime() + system->GetMeasureDuration()) {
        const int tracks = part->GetNumTracks(false);
        if (part->GetNumSystems() >= kMaxSystems || m_nSystemsMade >= kMaxSystems) {
            ReportBound(kTextTooManyBars);
            return nullptr;
        }
        if (m_nMeasuresMade + tracks > kMaxMeasures ||
            static_cast<long long>(m_nMeasuresMade + tracks) * std::max<long>(m_nChunks, 1) > kMaxMeasureWork) {
            ReportBound(kTextBarsAndTracks);
            return nullptr;
        }
        CMidiSystem* last = part->GetLastSystem();
        CMidiSystem* added = part->AppendNewSystem(true);
        if (!added)
            return nullptr;
        ++m_nSystemsMade;
        m_nMeasuresMade += tracks;
        if (last)
            added->SetSignature(last->GetSignature());
        system = added;
    }
    state.m_pSystem = system;
    return system->GetMeasureByTrack(state.m_pTrack);
}

void CMidiFileReader::ReportBound(unsigned text) {
    m_bBeyondBound = true;
    SetError(text);
}

bool CMidiFileReader::TakeTiedPieces(const CMidiNote* note, long length, int sounding) {
    const CMidiMeasure* measure = note->GetMeasure();
    const long end = note->GetAbsTime() + length;
    // Most notes end in the bar they start in.
    if (!measure || !measure->GetSystem() || length <= 0 || end <= measure->GetSystem()->GetEndTime())
        return true;
    const CMidiTrack* track = measure->GetTrack();
    const CMidiPart* part = track ? track->GetPart() : nullptr;
    long& trackPieces = m_TrackPieces[track];
    // The bars up to the note's end are made: the staff has room for the pieces beside them.
    const long room = kMaxStaffEntries - (part ? part->GetNumSystems() : 0) - trackPieces;
    const long allowed = std::min(kMaxTiedPieces - m_nPiecesMade, room);
    // The walk goes no further than the barlines still allowed, so its cost is that of the pieces it admits.
    long pieces = 0;
    for (const CMidiSystem* system = measure->GetSystem(); system && system->GetEndTime() < end;
         system = system->GetNextSystem()) {
        if (pieces >= allowed) {
            ReportBound(kTextHeldNotes);
            return false;
        }
        ++pieces;
    }
    const long long steps = static_cast<long long>(pieces) * (pieces + 1) / 2 * std::max(sounding, 1);
    if (steps > kMaxTieSteps - m_nTieSteps) {
        ReportBound(kTextHeldNotes);
        return false;
    }
    m_nPiecesMade += pieces;
    trackPieces += pieces;
    m_nTieSteps += steps;
    return true;
}

bool CMidiFileReader::CheckStaffEntries() {
    // Bars made after a note was held may leave its staff without the room it had.
    for (const auto& [track, pieces] : m_TrackPieces) {
        const CMidiPart* part = track ? track->GetPart() : nullptr;
        if (part && part->GetNumSystems() + pieces > kMaxStaffEntries) {
            ReportBound(kTextHeldNotes);
            return false;
        }
    }
    return true;
}

bool CMidiFileReader::AddEventLogic(long time, TrackReadState& state, CMidiTrackEvent* event) {
    CMidiMeasure* measure = GetMeasureForTime(time, state);
    if (!measure)
        return false;
    CMidiSystem* system = measure->GetSystem();
    long r = time - system->GetStartTime();
    // Only a meta event can be a time signature: the kind is asked first, the cast is dear on every event.
    if (event->GetEventType() == CMidiTrackEvent::MidiMeta &&
        event->GetEventSubType() == CMidiMetaEvent::MetaTimeSignature) {
        const long d = system->GetMeasureDuration();
        // A signature more than half a bar late starts the next bar.
        if (r > d / 2) {
            measure = GetMeasureForTime(system->GetStartTime() + d, state);
            if (!measure)
                return false;
            r = 0;
        }
    }
    event->SetTimes(r, r);
    measure->InsertEvent(event);
    return true;
}

bool CMidiFileReader::AddEvent(long t, CMidiTrack* track, CMidiTrackEvent* event) {
    if (!track || !event)
        return false;
    TrackReadState state;
    state.m_pTrack = track;
    CMidiMeasure* measure = GetMeasureForTime(t, state);
    if (!measure)
        return false;
    const long r = t - measure->GetSystem()->GetStartTime();
    event->SetTimes(r, r);
    measure->InsertEvent(event);
    return true;
}

bool CMidiFileReader::SetDuration(CMidiNote* note, long length, CMidiTrack* track) {
    if (!note || !track || !note->GetMeasure())
        return false;
    TrackReadState state;
    state.m_pTrack = track;
    // The end at a barline belongs to the bar before it: no bar is made for it.
    const long start = note->GetAbsTime();
    if (!GetMeasureForTime(length > 0 ? start + length - 1 : start, state) || !TakeTiedPieces(note, length, 1))
        return false;
    track->SetNoteLength(note, length);
    return true;
}

void CMidiFileReader::EndNote(CMidiNote* note, unsigned char channel, long time, int offVelocity,
                              TrackReadState& state) {
    note->SetOffVelocity(offVelocity, false);
    // The note and those still sounding with it on its chunk and channel, which share its chords.
    ChannelCount& count = m_ChannelCounts[{&state, channel}];
    const int sounding = count.m_nSounding;
    count.m_nSounding = std::max(count.m_nSounding - 1, 0);
    // An end at a barline belongs to the bar before it: a note that ends the piece makes no bar after it.
    if (m_bBeyondBound || !GetMeasureForTime(time > note->GetAbsTime() ? time - 1 : time, state) ||
        !TakeTiedPieces(note, time - note->GetAbsTime(), sounding)) {
        note->SetDurations(0, 0); // past what a file may make: the note has no length, and the read fails
        return;
    }
    state.m_pTrack->SetNoteLength(note, time - note->GetAbsTime());
    note->SetOffVelocity(offVelocity, true);
}

void CMidiFileReader::EndOpenNote(unsigned char channel, int pitch, long time, int offVelocity, TrackReadState& state) {
    const auto open = m_OpenNotes.find(OpenKey(&state, channel, pitch));
    if (open == m_OpenNotes.end())
        return;
    OpenNotes& notes = open->second;
    if (notes.m_Notes.empty()) {
        m_OpenNotes.erase(open);
        return;
    }
    CMidiNote* note = notes.m_Notes.back();
    // Many files write a key's new note-on before the note-off of the note it follows at the same tick: that
    // note-off belongs to the note the strike has just ended, not to the one it began.
    if (notes.m_nRestruck == time && note->GetAbsTime() == time) {
        notes.m_nRestruck = -1;
        return;
    }
    notes.m_Notes.pop_back();
    if (notes.m_Notes.empty())
        m_OpenNotes.erase(open);
    EndNote(note, channel, time, offVelocity, state);
}

void CMidiFileReader::EndSoundingNotes(unsigned char channel, int pitch, long time, TrackReadState& state) {
    const auto open = m_OpenNotes.find(OpenKey(&state, channel, pitch));
    if (open == m_OpenNotes.end())
        return;
    OpenNotes& notes = open->second;
    const auto struckNow = std::stable_partition(notes.m_Notes.begin(), notes.m_Notes.end(),
                                                 [time](const CMidiNote* note) { return note->GetAbsTime() == time; });
    if (struckNow == notes.m_Notes.end())
        return;
    const std::vector<CMidiNote*> sounding(struckNow, notes.m_Notes.end());
    notes.m_Notes.erase(struckNow, notes.m_Notes.end());
    notes.m_nRestruck = time;
    // Released as fast as they were struck, as at the end of the track: the file gives no release for them.
    for (CMidiNote* note : sounding)
        EndNote(note, channel, time, note->GetVelocity(), state);
}

bool CMidiFileReader::ReadVoiceEvent(long time, unsigned char status, TrackReadState& state) {
    if (status < 0x80 || status > 0xEF) {
        SetError(kTextStatusByte);
        return false;
    }
    const unsigned kind = status & 0xF0;
    const int dataBytes = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
    if (state.m_nEnd - GetPosition() < dataBytes) {
        SetError(kTextUnexpectedEnd);
        return false;
    }
    // A note-off (or a note-on of velocity 0) only ends an open note: it is read without making an event for it,
    // as a note would read it (bytes held to 127; a release of 0 is the middle one, 64).
    if (kind == 0x80 || kind == 0x90) {
        const int at = GetPosition();
        unsigned char bytes[2] = {};
        if (ReadBytes(2, bytes) && (kind == 0x80 || bytes[1] == 0)) {
            const unsigned char channel = status & 0x0F;
            CMidiInstrument* instrument = GetInstrument(state, channel);
            if (instrument && !instrument->HasSpecialInstrument())
                instrument->SetBasicInstrument(0);
            const int pitch = std::min<int>(bytes[0], 127);
            const int velocity = std::min<int>(bytes[1], 127);
            EndOpenNote(channel, pitch, time, velocity == 0 ? 64 : velocity, state);
            return !m_bBeyondBound;
        }
        SetPosition(at);
    }
    // A program byte with its top bit set is a status byte where the program belongs: a synthesiser drops the
    // unfinished program change and the channel keeps its program. The byte is the event's all the same, so the
    // next delta time is read where the file has it.
    if (kind == 0xC0 && GetBuffer()[GetPosition()] >= 0x80) {
        SetPosition(GetPosition() + 1);
        return true;
    }
    const unsigned id = m_pMidi->GenID();
    CMidiEvent* event = nullptr;
    switch (kind) {
    case 0x80:
        event = new CMidiNote(id, CMidiTrackEvent::MidiNoteOff);
        break;
    case 0x90:
        event = new CMidiNote(id, CMidiTrackEvent::MidiNote);
        break;
    case 0xA0:
        event = new CMidiKeyPressure(id);
        break;
    case 0xB0:
        event = new CMidiControlEvent(id);
        break;
    case 0xC0:
        event = new CMidiProgramChange(id);
        break;
    case 0xD0:
        event = new CMidiChannelPressure(id);
        break;
    default:
        event = new CMidiPitchBend(id);
        break;
    }
    const unsigned char channel = status & 0x0F;
    CMidiInstrument* instrument = GetInstrument(state, channel);
    if (instrument && !instrument->HasSpecialInstrument())
        instrument->SetBasicInstrument(0);
    event->SetInstrument(instrument);
    if (!event->Read(this)) {
        delete event;
        SetError(kTextUnexpectedEnd);
        return false;
    }
    ChannelState& slot = m_Channels[{state.m_nPort, channel}];
    switch (event->GetEventType()) {
    case CMidiTrackEvent::MidiProgramChange: {
        auto* change = static_cast<CMidiProgramChange*>(event);
        const unsigned char program = change->GetInstrumentType();
        if (instrument && instrument->GetBasicInstrument() != program) {
            // Another program is another instrument; the earlier one keeps the events it has.
            slot.m_pInstrument = nullptr;
            instrument = GetInstrument(state, channel);
            event->SetInstrument(instrument);
        }
        if (instrument)
            instrument->SetBasicInstrument(program);
        change->SetDefault(true);
        break;
    }
    case CMidiTrackEvent::MidiControlChange: {
        auto* control = static_cast<CMidiControlEvent*>(event);
        const int number = control->GetControllerNumber();
        if (number < 32) {
            slot.m_Coarse[static_cast<size_t>(number)] = control;
        } else if (number < 64) {
            CMidiControlEvent*& coarse = slot.m_Coarse[static_cast<size_t>(number - 32)];
            if (coarse && coarse->GetMeasure() && coarse->GetAbsTime() == time) {
                coarse->SetLSBValue(control->GetValue() & 0x7F);
                coarse = nullptr;
                delete control;
                return true;
            }
        }
        break;
    }
    case CMidiTrackEvent::MidiNoteOff: {
        auto* off = static_cast<CMidiNote*>(event);
        EndOpenNote(channel, off->GetPitch() & 0x7F, time, off->GetVelocity(), state);
        delete off;
        return !m_bBeyondBound;
    }
    default:
        break;
    }
    // A sounding note has no length yet: its end event comes with its note-off, in its place at once. A key struck
    // again while it sounds is ended first.
    if (event->GetEventType() == CMidiTrackEvent::MidiNote) {
        auto* note = static_cast<CMidiNote*>(event);
        note->SetDurations(-1, -1);
        EndSoundingNotes(channel, note->GetPitch() & 0x7F, time, state);
        if (m_bBeyondBound) {
            delete event;
            return false;
        }
    }
    if (!AddEventLogic(time, state, event)) {
        delete event;
        return false;
    }
    if (event->GetEventType() == CMidiTrackEvent::MidiNote) {
        auto* note = static_cast<CMidiNote*>(event);
        m_OpenNotes[OpenKey(&state, channel, note->GetPitch() & 0x7F)].m_Notes.push_back(note);
        ChannelCount& count = m_ChannelCounts[{&state, channel}];
        ++count.m_nSounding;
        const CMidiSystem* system = note->GetMeasure() ? note->GetMeasure()->GetSystem() : nullptr;
        count.m_nNotes = count.m_pSystem == system ? count.m_nNotes + 1 : 1;
        count.m_pSystem = system;
        if (count.m_nNotes > kMaxNotesInBar) {
            ReportBound(kTextNotesInBar);
            return false;
        }
    }
    return true;
}

bool CMidiFileReader::ReadMetaEvent(long time, unsigned char type, TrackReadState& state) {
    long length = 0;
    if (!ReadBodyLength(state, length))
        return false;
    const int dataStart = GetPosition();
    // In a file timed in frames a tempo changes no time: the one tempo the reader places stays in force.
    if (type == 0x51 && m_nFrameTempo > 0) {
        SetPosition(dataStart + static_cast<int>(length));
        return true;
    }
    if (type == CMidiMetaEvent::MetaEndOfTrack) {
        // Every note still open in this track ends here, released as fast as it was struck.
        const auto first = m_OpenNotes.lower_bound(OpenKey(&state, 0, 0));
        auto last = first;
        for (; last != m_OpenNotes.end() && std::get<0>(last->first) == &state; ++last)
            for (CMidiNote* note : last->second.m_Notes)
                EndNote(note, std::get<1>(last->first), time, note->GetVelocity(), state);
        m_OpenNotes.erase(first, last);
        // The track keeps its end where the file put it; the bar that holds it comes from the capped bar maker
        // (a time at a bar's end belongs to that bar).
        if (m_bBeyondBound || !GetMeasureForTime(time > 0 ? time - 1 : 0, state))
            return false;
        state.m_pTrack->SetEOT(time);
        state.m_bEndOfTrack = true;
        SetPosition(dataStart + static_cast<int>(length));
        state.m_nPosition = GetPosition();
        return true;
    }
    // A body too short for its kind (none at all included) holds no value of it: the event is skipped, as a
    // player skips it, and the file is read on.
    if (length < MetaBodyBytesOfKind(type)) {
        SetPosition(dataStart + static_cast<int>(length));
        return true;
    }
    const unsigned id = m_pMidi->GenID();
    const auto metaType = static_cast<CMidiMetaEvent::MidiMetaEventType>(type);
    CMidiMetaEvent* event = nullptr;
    switch (type) {
    case 0x00:
        event = new CMidiMetaNumber(id, 2, metaType);
        break;
    case 0x01:
    case 0x06:
    case 0x07:
    case 0x08:
    case 0x09:
        event = new CMidiMetaText(id, metaType);
        break;
    case 0x02:
        event = new CMidiCopyrightText(id);
        break;
    case 0x03:
        event = new CMidiTrackNameText(id);
        break;
    case 0x04:
        event = new CMidiInstrumentNameText(id);
        break;
    case 0x05:
        event = new CMidiLyricText(id);
        break;
    case 0x20:
    case 0x21:
        event = new CMidiMetaNumber(id, 1, metaType);
        break;
    case 0x51:
        event = new CMidiTempo(id);
        break;
    case 0x54:
        event = new CMidiMetaSMPTE(id);
        break;
    case 0x58:
        event = new CMidiTimeSignature(id);
        break;
    case 0x59:
        event = new CMidiMetaKeySignature(id);
        break;
    default:
        event = new CMidiMetaData(id, metaType);
        break;
    }
    if (!AddEventLogic(time, state, event)) {
        delete event;
        return false;
    }
    if (type == 0x04 && state.m_nChannel <= 15)
        static_cast<CMidiInstrumentNameText*>(event)->SetInstrument(GetInstrument(state, state.m_nChannel));
    if (length > 0 && !event->Read(static_cast<int>(length), this)) {
        DiscardPlacedEvent(event);
        return false;
    }
    if (type == 0x20)
        state.m_nChannel = static_cast<unsigned char>(static_cast<CMidiMetaNumber*>(event)->GetValue() & 0xFF);
    // A port event's port was taken when the chunk reached its tick (TakePortOfTick).
    // The rest of a body longer than its class reads is skipped.
    const int consumed = GetPosition() - dataStart;
    if (consumed < length)
        SetPosition(dataStart + static_cast<int>(length));
    return true;
}

bool CMidiFileReader::ReadSysExEvent(long time, unsigned char status, TrackReadState& state) {
    long length = 0;
    if (!ReadBodyLength(state, length))
        return false;
    const int dataStart = GetPosition();
    const unsigned id = m_pMidi->GenID();
    CMidiSysExEvent* event = status == 0xF0 ? new CMidiSysExEvent(id)
                                            : new CMidiSysCommon(id, static_cast<CMidiSysExEvent::MidiSysExType>(0));
    if (!AddEventLogic(time, state, event)) {
        delete event;
        return false;
    }
    if (!event->Read(static_cast<int>(length), this)) {
        DiscardPlacedEvent(event);
        return false;
    }
    if (GetPosition() - dataStart < length)
        SetPosition(dataStart + static_cast<int>(length));
    return true;
}

} // namespace nv
