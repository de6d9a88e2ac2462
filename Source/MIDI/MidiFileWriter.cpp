/*
 * Turns a MIDI model into the bytes of a Standard MIDI File, leaving gaps for the headers and
 * filling them in once the sizes are known. WriteToBuffer has WriteMidi write the track chunks,
 * then adds the file header and, on request, the wrapper. These steps share one write position,
 * the records of the chunks and a running byte total, so their order matters. WritePosition
 * decides whether a position is written, skipped or held back; WriteTrackEvent puts down the delta
 * and the event.
 */
#include "Source/MIDI/MidiFileWriter.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiIterator.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Score/PlaybackOrder.h"

#include <algorithm>
#include <memory>

namespace nv {

namespace {

constexpr int kSmfChunkRoom = 1024;
constexpr int kSmfHeaderBytes = 14;
constexpr int kRmiWrapperBytes = 20;

bool IsEndOfTrack(const CMidiTrackEvent* event) {
    return event->GetEventType() == CMidiTrackEvent::MidiMeta &&
           event->GetEventSubType() == CMidiMetaEvent::MetaEndOfTrack;
}

// Of tempo events at one time only the last is heard: a player takes each in turn. The file keeps that one, so a
// reader that takes the first of a time plays what the model plays.
bool IsOvertakenTempo(const CMidiTrackEvent* event, MidiTimeType type) {
    if (event->GetEventType() != CMidiTrackEvent::MidiMeta || event->GetEventSubType() != CMidiMetaEvent::MetaTempo)
        return false;
    const CMidiMeasure* measure = event->GetMeasure();
    const CMidiTrackEvent* next =
        measure ? measure->GetNextEvent(event, CMidiTrackEvent::MidiMeta, CMidiMetaEvent::MetaTempo) : nullptr;
    return next && next->GetTime(type) == event->GetTime(type);
}

// Sorts the model by display time for a write as notated, and back by real time whatever the outcome.
class CDisplayOrderScope {
public:
    CDisplayOrderScope(CMidi* midi, MidiTimeType type) : m_pMidi(type == MidiTimeDisplay ? midi : nullptr) {
        if (m_pMidi)
            m_pMidi->SortByTime(MidiTimeDisplay);
    }
    ~CDisplayOrderScope() {
        if (m_pMidi)
            m_pMidi->SortByTime(MidiTimeReal);
    }
    CDisplayOrderScope(const CDisplayOrderScope&) = delete;
    CDisplayOrderScope& operator=(const CDisplayOrderScope&) = delete;

private:
    CMidi* m_pMidi;
};

} // namespace

CMidiFileWriter::CMidiFileWriter(CMidi* midi) : CMidiFileHelper(CString()), m_pMidi(midi) {}

// An earlier write's state is cleared first, so one writer can serve several calls. The headers
// come last because they hold the track count and byte total, known only after WriteMidi.
bool CMidiFileWriter::WriteToBuffer(MidiTimeType type, bool rmi) {
    m_nTimeType = type;
    m_nHeaderOffset = rmi ? kRmiWrapperBytes : 0;
    m_nTotal = 0;
    m_Records.clear();
    if (!WriteMidi() || !WriteMidiHeader())
        return false;
    return !rmi || WriteRMIHeader();
}

bool CMidiFileWriter::WriteToMIDIFile(MidiTimeType type, CString path) {
    SetPath(path);
    return WriteToBuffer(type, false) && SaveFile(true);
}

bool CMidiFileWriter::WriteToRMIFile(MidiTimeType type, CString path) {
    SetPath(path);
    return WriteToBuffer(type, true) && SaveFile(true);
}

bool CMidiFileWriter::WriteMidi() {
    if (!m_pMidi)
        return false;
    SetPosition(0);
    Realloc(std::max(kSmfChunkRoom, m_nHeaderOffset + kSmfHeaderBytes));
    // The first chunk starts behind the headers still to be written: at byte 14 for a plain file,
    // at 20 + 14 = 34 inside the wrapper.
    SetPosition(m_nHeaderOffset + kSmfHeaderBytes);
    // Channels are handed out to the instruments when the model first plays; a file written before that must
    // still put each instrument on the channel it will play on, not all of them on the first.
    m_pMidi->UpdateInstrumentAssignment();
    CDisplayOrderScope order(m_pMidi, m_nTimeType);
    const bool ok = m_pMidi->IsSplitDone() ? WriteAllTracks() : WriteMidi0();
    // The final size is worked out from m_nTotal, not from the write position, which
    // WriteTrackHeaders has moved back to a chunk header.
    if (ok)
        Realloc(m_nHeaderOffset + kSmfHeaderBytes + m_nTotal);
    return ok;
}

// Indexes must rise by one from 0. The resize may move the records, so no reference to one may be
// kept across this call.
void CMidiFileWriter::BeginRecord(int index) {
    m_Records.resize(static_cast<size_t>(index) + 1);
    TrackRecord& record = m_Records[static_cast<size_t>(index)];
    record = TrackRecord();
    record.m_nChunkOffset = GetPosition();
    SpaceAfterPointer(kSmfChunkRoom);
    // Skips the 4-byte tag and 4-byte length, which WriteTrackHeaders fills in when the length is
    // known.
    SetPosition(GetPosition() + 8);
}

bool CMidiFileWriter::WriteAllTracks() {
    // Without a tempo track nothing is written and the call still succeeds, with no records and a
    // total of 0.
    CMidiTrack* tempo = m_pMidi->GetTempoTrack();
    if (!tempo)
        return true;
    int index = 0;
    if (!WriteTrack(index++, tempo))
        return false;
    for (CMidiTrack* track = m_pMidi->GetNextTrack(tempo); track; track = m_pMidi->GetNextTrack(track)) {
        if (track->IsTempoTrack())
            continue;
        if (!WriteTrack(index++, track))
            return false;
    }
    return WriteTrackHeaders();
}

// Writes the note-off of each open chain at the given time instead of its own. A chain without an
// end event is just dropped from the list.
bool CMidiFileWriter::EndOpenTies(int index, Ties& ties, long time) {
    for (CMidiNote* note : ties)
        if (CMidiTrackEvent* end = note->GetTiedEnd())
            if (!WriteTrackEvent(index, end, time))
                return false;
    ties.clear();
    return true;
}

bool CMidiFileWriter::WritePosition(int index, const CMidiLocation& location, long time, CMidiSystem* playedBefore,
                                    Ties& ties, bool keepEndOfTrack) {
    CMidiTrackEvent* event = location.m_pEvent;
    if (!event) // a jump: what still sounds ends here
        return EndOpenTies(index, ties, time);
    if (!event->IsEventVisible(m_nTimeType))
        return true;
    // Only duration events are notes and only note-offs end them: the casts, dear on every event, are asked only
    // of those.
    const bool duration = event->HasDuration();
    const bool noteOff = !duration && event->GetEventType() == CMidiTrackEvent::MidiNoteOff;
    if (auto* note = duration ? dynamic_cast<CMidiNote*>(event) : nullptr) {
        // A tied note is left out only if its predecessor was played just before: in the same
        // measure, or in the system played last. If system 4 jumps to system 2, a note there tied
        // from system 1 finds playedBefore at 4, so it is struck anew.
        if (CMidiNote* previous = note->GetPrevTiedNote()) {
            const CMidiMeasure* before = previous->GetMeasure();
            const bool continues = before == note->GetMeasure() || (before && before->GetSystem() == playedBefore);
            if (continues)
                return true;
        }
        // The chain is entered by its first note so that the note-off of any of its notes can find
        // it, and once only, so that a jump ends it once.
        CMidiNote* first = note->GetFirstTiedNote();
        if (std::find(ties.begin(), ties.end(), first) == ties.end())
            ties.push_back(first);
    } else if (auto* end = noteOff ? dynamic_cast<CMidiDurationEndEvent*>(event) : nullptr) {
        auto* owner = dynamic_cast<CMidiNote*>(end->GetOwner());
        CMidiNote* first = owner ? owner->GetFirstTiedNote() : nullptr;
        std::erase(ties, first);
    } else if (keepEndOfTrack && IsEndOfTrack(event)) {
        // A later end of track replaces an earlier one. It is held back for FinishTrack, because
        // repeated bars may still follow this position.
        m_pKeptEnd = event;
        m_nKeptEndTime = time;
        return true;
    } else if (IsOvertakenTempo(event, m_nTimeType)) {
        return true;
    }
    return WriteTrackEvent(index, event, time);
}

bool CMidiFileWriter::WriteTrack(int index, CMidiTrack* track) {
    BeginRecord(index);
    Ties ties;
    m_pKeptEnd = nullptr;
    CMidiPart* part = track->GetPart();
    CPlaybackOrder* order = part ? part->GetPlaybackOrder() : nullptr;
    const long end = SequenceEnd(part, order);
    CMidiTrackIterator it(true, track, order, true);
    it.Reset(m_nTimeType, 0);
    CMidiSystem* current = nullptr;
    CMidiSystem* playedBefore = nullptr;
    while (it.MoveNext()) {
        // playedBefore changes only when the system does, so it names the system last left in
        // played order: after 1, 2 and back to 1 it is 2.
        if (it.GetCurrentSystem() != current) {
            playedBefore = current;
            current = it.GetCurrentSystem();
        }
        if (!WritePosition(index, it.GetLocation(), it.GetCurrentAbsTime(m_nTimeType), playedBefore, ties, true))
            return false;
    }
    if (!FinishTrack(index, ties, end))
        return false;
    m_nTotal += m_Records[static_cast<size_t>(index)].m_nLength + 8;
    return true;
}

long CMidiFileWriter::SequenceEnd(CMidiPart* part, const CPlaybackOrder* order) {
    if (order && !order->IsEmpty())
        return order->GetTotalTime();
    return part ? part->GetTotalTicks() : 0;
}

bool CMidiFileWriter::FinishTrack(int index, Ties& ties, long end) {
    // A note still sounding where the played sequence stops (a Fine inside its tie) ends there.
    TrackRecord& record = m_Records[static_cast<size_t>(index)];
    if (!EndOpenTies(index, ties, std::max(end, record.m_nLastTime)))
        return false;
    // The end of track stands after everything the walk wrote: where the track ended in the bars as notated,
    // moved on by what the repeats and jumps added to the sequence, never before the last event.
    if (m_pKeptEnd) {
        // If the bars hold 1920 ticks, the sequence plays 3840 and the end was kept at 1920, added
        // is 1920 and the end goes to 3840. A sequence cut short gives added 0, not a negative
        // shift.
        CMidiPart* part = m_pKeptEnd->GetTrack() ? m_pKeptEnd->GetTrack()->GetPart() : nullptr;
        const long added = part ? std::max(0L, end - part->GetTotalTicks()) : 0;
        if (!WriteTrackEvent(index, m_pKeptEnd, std::max(m_nKeptEndTime + added, record.m_nLastTime)))
            return false;
    }
    // Adds an end only if none was written, which is also the case when the kept one is not
    // visible in this time type.
    return CloseTrack(index);
}

// Merges the tracks into the single chunk 0. Without a tempo track the list stays empty and the
// chunk holds just its end of track.
bool CMidiFileWriter::WriteMidi0() {
    std::vector<CMidiTrack*> tracks;
    if (CMidiTrack* tempo = m_pMidi->GetTempoTrack()) {
        tracks.push_back(tempo);
        for (CMidiTrack* track = m_pMidi->GetNextTrack(tempo); track; track = m_pMidi->GetNextTrack(track))
            if (!track->IsTempoTrack())
                tracks.push_back(track);
    }
    BeginRecord(0);
    // Each part has its own list, because a jump in one part must not end the notes of another. At
    // least one list exists, for tracks without a part.
    std::vector<Ties> ties(static_cast<size_t>(std::max(m_pMidi->GetNumParts(), 1)));
    m_pKeptEnd = nullptr;
    long end = 0;
    for (int p = 0; p < m_pMidi->GetNumParts(); ++p) {
        CMidiPart* part = m_pMidi->GetPart(p);
        const std::unique_ptr<CPlaybackOrder> order(part->GetPlaybackOrder());
        end = std::max(end, SequenceEnd(part, order.get()));
    }
    CMidiFlatIterator it(true, tracks, true);
    it.Reset(m_nTimeType, 0);
    std::vector<CMidiSystem*> current(ties.size(), nullptr);
    std::vector<CMidiSystem*> playedBefore(ties.size(), nullptr);
    while (it.MoveNext()) {
        CMidiTrackIterator* front = it.Front();
        const CMidiPart* part = front->GetTrack()->GetPart();
        // Clamped into the lists: an index of -1 gives 0, and 5 with three parts gives 2.
        const size_t p = part ? std::min(static_cast<size_t>(std::max(part->GetIndex(), 0)), ties.size() - 1) : 0;
        if (front->GetCurrentSystem() != current[p]) {
            playedBefore[p] = current[p];
            current[p] = front->GetCurrentSystem();
        }
        if (!WritePosition(0, it.GetLocation(), it.GetCurrentAbsTime(m_nTimeType), playedBefore[p], ties[p], true))
            return false;
    }
    Ties open;
    for (const Ties& part : ties)
        open.insert(open.end(), part.begin(), part.end());
    if (!FinishTrack(0, open, end))
        return false;
    m_nTotal += m_Records[0].m_nLength + 8;
    return WriteTrackHeaders();
}

bool CMidiFileWriter::CloseTrack(int index) {
    TrackRecord& record = m_Records[static_cast<size_t>(index)];
    if (record.m_bEndWritten)
        return true;
    // Every chunk of the format ends with an end-of-track event.
    const int start = GetPosition();
    static constexpr unsigned char kEnd[4] = {0x00, 0xFF, 0x2F, 0x00};
    if (!WriteBytes(4, kEnd))
        return false;
    record.m_nLength += GetPosition() - start;
    record.m_bEndWritten = true;
    return true;
}

// An event that is not visible returns true with nothing written. The test is repeated here since
// EndOpenTies and FinishTrack do not come through WritePosition.
bool CMidiFileWriter::WriteTrackEvent(int index, CMidiTrackEvent* event, long time) {
    if (index < 0 || static_cast<size_t>(index) >= m_Records.size() || !event)
        return false;
    if (!event->IsEventVisible(m_nTimeType))
        return true;
    TrackRecord& record = m_Records[static_cast<size_t>(index)];
    const int start = GetPosition();
    // After a jump back the next event may lie before the last one: its delta is 0, never negative.
    if (!WriteVariableLength(std::max(0L, time - record.m_nLastTime)) || !event->Write(this, m_nTimeType))
        return false;
    // The last time never moves back. After an event at 960, one at 480 gets delta 0 and one at
    // 1000 then gets 40.
    record.m_nLastTime = std::max(record.m_nLastTime, time);
    record.m_nLength += GetPosition() - start;
    if (IsEndOfTrack(event))
        record.m_bEndWritten = true;
    return true;
}

bool CMidiFileWriter::WriteTrackHeaders() {
    for (const TrackRecord& record : m_Records) {
        SetPosition(record.m_nChunkOffset);
        if (!WriteString(CString("MTrk")) || !WriteDWORDAsMotorola(static_cast<unsigned>(record.m_nLength)))
            return false;
    }
    return true;
}

bool CMidiFileWriter::WriteMidiHeader() {
    // The length 6 covers the three words that follow. The format must agree with the branch
    // WriteMidi took, so both ask IsSplitDone.
    SetPosition(m_nHeaderOffset);
    return WriteString(CString("MThd")) && WriteDWORDAsMotorola(6) &&
           WriteWORDAsMotorola(m_pMidi->IsSplitDone() ? 1 : 0) &&
           WriteWORDAsMotorola(static_cast<unsigned short>(m_Records.size())) &&
           WriteWORDAsMotorola(static_cast<unsigned short>(m_pMidi->GetDivision() & 0xFFFF));
}

bool CMidiFileWriter::WriteRMIHeader() {
    SetPosition(0);
    // The inner size is the 14-byte file header plus the chunks; the outer adds 12 for the form
    // type, the data tag and its size. With 100 bytes of chunks they are 114 and 126. RIFF sizes
    // are little-endian, unlike those of the MIDI file inside.
    const auto total = static_cast<unsigned>(m_nTotal);
    return WriteString(CString("RIFF")) && WriteDWORDAsIntel(total + 26) && WriteString(CString("RMID")) &&
           WriteString(CString("data")) && WriteDWORDAsIntel(total + 14);
}

} // namespace nv
