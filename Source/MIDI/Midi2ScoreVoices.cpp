// Voices for MIDI that has none: notes that start and end together share a voice, notes that start together but
// end apart, or start while another voice sounds, take further voices up to the limit, and chords then spread over
// voices that are idle for their whole length. A note that finds every voice busy joins the one whose notes end
// nearest its start, and the notes it meets there are cut as one voice cuts them: where it is struck, or, struck
// with it, where the first of them ends. No note is left without a voice, for a voice-less note is never written.
#include "Source/MIDI/Midi2Score.h"

#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiTrack.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace nv {

namespace {

bool IsScoreVoice(int v) {
    return v >= 0 && v < 4;
}

CMidiNote* VoiceNoteOf(CMidiTrackEvent* event) {
    return event && event->GetEventType() == CMidiTrackEvent::MidiNote ? dynamic_cast<CMidiNote*>(event) : nullptr;
}

// Where a note sounds to, in ticks from its bar's start, over the pieces tied on after it: a note held over the
// barline does not end there.
long VoiceChainEnd(const CMidiNote* note) {
    long end = note->GetTime();
    for (const CMidiNote* piece = note; piece; piece = piece->GetNextTiedNote())
        end += std::max(0L, piece->GetDuration());
    return end;
}

// Cuts a note of the measure to a length within it (at least a tick); the pieces tied on after it go.
void CutVoiceNote(CMidiNote* note, long length) {
    if (length < 1 || (length >= note->GetDuration() && !note->GetNextTiedNote()))
        return;
    if (CMidiTrack* track = note->GetTrack())
        track->SetNoteLength(note, length);
    else
        note->SetDurations(length, length);
}

// After a note joined a busy voice, the voice holds notes that overlap: each voice is made to hold one chord at a
// time, as one voice is before voices are given. Notes struck together end with the first of them to end (so no
// note is cut to nothing by a later one), and a chord still sounding when the voice's next notes are struck ends
// there.
void CutOverlapsInVoices(CMidiMeasure* measure) {
    // The notes that a performance group generated are not written, and their group makes them again.
    std::vector<CMidiNote*> notes;
    for (CMidiTrackEvent* event : measure->GetEvents())
        if (CMidiNote* note = VoiceNoteOf(event); note && !note->IsAutomatic() && IsScoreVoice(note->GetVoice()))
            notes.push_back(note);
    std::stable_sort(notes.begin(), notes.end(),
                     [](const CMidiNote* a, const CMidiNote* b) { return a->GetTime() < b->GetTime(); });
    for (int v = 0; v < 4; ++v) {
        std::vector<CMidiNote*> chord;
        auto close = [&chord](long next) {
            if (chord.empty())
                return;
            const long start = chord.front()->GetTime();
            long common = -1;
            for (const CMidiNote* member : chord)
                if (const long length = VoiceChainEnd(member) - start; length > 0 && (common < 0 || length < common))
                    common = length;
            if (next >= 0 && (common < 0 || next - start < common))
                common = next - start;
            for (CMidiNote* member : chord)
                if (VoiceChainEnd(member) - start > common)
                    CutVoiceNote(member, common);
            chord.clear();
        };
        for (CMidiNote* note : notes) {
            if (note->GetVoice() != v)
                continue;
            if (!chord.empty() && note->GetTime() > chord.front()->GetTime())
                close(note->GetTime());
            chord.push_back(note);
        }
        close(-1);
    }
    measure->SortEvents();
}

} // namespace

// ---- time records

void CMidiVoicesTimeInfo::AddNoteToVoice(int v) {
    if (!IsScoreVoice(v))
        return;
    ++notes;
    ++perVoice[v];
}

void CMidiVoicesTimeInfo::RemNoteFromVoice(int v) {
    if (!IsScoreVoice(v))
        return;
    --notes;
    --perVoice[v];
}

bool CMidiVoicesTimeInfo::Equals(const CMidiVoicesTimeInfo& other) const {
    return notes == other.notes && voices == other.voices && std::equal(perVoice, perVoice + 4, other.perVoice) &&
           freeCount == other.freeCount && std::equal(freeFlags, freeFlags + 4, other.freeFlags) &&
           excess == other.excess;
}

CMidiVoicesTimeInfo* CMidiVoicesTimeInfoCollection::FindCreateTimeInfo(int time) {
    // Events come in time order, so the record of a time is nearly always the last one.
    for (auto it = m_Infos.rbegin(); it != m_Infos.rend(); ++it)
        if ((*it)->time == time)
            return it->get();
    auto info = std::make_unique<CMidiVoicesTimeInfo>();
    info->time = time;
    m_Infos.push_back(std::move(info));
    return m_Infos.back().get();
}

CMidiVoicesTimeInfo* CMidiVoicesTimeInfoCollection::FindOuterTimeInfo(int a, int b) {
    for (size_t i = 0; i + 1 < m_Infos.size(); ++i)
        if (m_Infos[i]->time <= a && m_Infos[i + 1]->time >= b)
            return m_Infos[i].get();
    return nullptr;
}

void CMidiVoicesTimeInfoCollection::SumUpNotes(const int used[4]) {
    int notes = 0;
    int perVoice[4] = {0, 0, 0, 0};
    for (auto& info : m_Infos) {
        notes += info->notes;
        info->notes = notes;
        info->voices = 0;
        info->freeCount = 0;
        for (int v = 0; v < 4; ++v) {
            perVoice[v] += info->perVoice[v];
            info->perVoice[v] = perVoice[v];
            if (perVoice[v] != 0)
                ++info->voices;
            info->freeFlags[v] = used[v] && perVoice[v] == 0 ? 1 : 0;
            info->freeCount += info->freeFlags[v];
        }
        info->excess = info->notes - info->voices;
    }
}

// ---- the collector tree

void CMidi2ScoreSimpleNotesCollection::GetFreeVoice(CMidiVoicesInfo& busy) {
    const int limit = std::min(CMidi2Score::m_nVoiceLimit, 3);
    for (int v = 0; v <= limit; ++v)
        if (busy.busy[v] == 0) {
            busy.busy[v] = 1;
            m_nVoice = v;
            return;
        }
}

void CMidi2ScoreSimpleNotesCollection::JoinNearestVoice(const CMidiNote* note, CMidiVoicesInfo& busy) {
    const int limit = std::clamp(CMidi2Score::m_nVoiceLimit, 0, 3);
    const long start = note->GetTime();
    int best = 0;
    for (int v = 1; v <= limit; ++v) {
        const long distance = std::abs(busy.ends[v] - start);
        const long bestDistance = std::abs(busy.ends[best] - start);
        // Of voices ending alike, the newer stroke is cut rather than a note held from further back.
        if (distance < bestDistance || (distance == bestDistance && busy.starts[v] > busy.starts[best]))
            best = v;
    }
    busy.busy[best] = 1;
    busy.joined = true;
    m_nVoice = best;
}

void CMidi2ScoreSimpleNotesCollection::InsertNote(CMidiNote* note, CMidiMeasure* measure, CMidiVoicesInfo& busy,
                                                  int mode) {
    if (!note)
        return;
    if (mode == 0) {
        if (m_nVoice < 0)
            GetFreeVoice(busy);
        if (m_nVoice < 0)
            JoinNearestVoice(note, busy);
        // Two heads of one pitch can't share a stem: each takes a voice of its own while there is one.
        for (const CMidiNote* other : m_Notes)
            if (other->GetPitch() == note->GetPitch())
                GetFreeVoice(busy);
        note->SetVoice(m_nVoice);
        if (measure && IsScoreVoice(m_nVoice))
            measure->SetVoiceUsed(m_nVoice, 1);
    }
    m_Notes.push_back(note);
}

void CMidi2ScoreSimpleNotesCollection::SplitVoices(CMidiVoicesTimeInfoCollection& infos, const int[4]) {
    if (m_Notes.empty())
        return;
    const CMidiNote* first = m_Notes.front();
    const long start = first->GetTime();
    const long end = start + first->GetDuration();
    // Nothing may start or end strictly inside the chord.
    CMidiVoicesTimeInfo* q = nullptr;
    auto& records = infos.GetInfos();
    for (size_t i = 0; i + 1 < records.size(); ++i)
        if (records[i]->time <= start && records[i + 1]->time >= end) {
            q = records[i].get();
            break;
        }
    if (!q || q->freeCount <= 0)
        return;
    const int n = std::min(q->freeCount, static_cast<int>(m_Notes.size()) - 1);
    if (n <= 0)
        return;
    auto it = m_Notes.end();
    std::advance(it, -n);
    for (; it != m_Notes.end(); ++it) {
        int v = 0;
        while (v < 4 && q->freeFlags[v] == 0)
            ++v;
        if (v == 4)
            return;
        (*it)->SetVoice(v);
        q->freeFlags[v] = 0;
        --q->freeCount;
    }
}

void CMidi2ScoreNotesCollection::CollectNoteAndCalculateVoices(CMidiNote* note, CMidiMeasure* measure,
                                                               CMidiVoicesInfo& busy) {
    const int end = static_cast<int>(note->GetTime() + note->GetDuration());
    CMidi2ScoreSimpleNotesCollection* target = nullptr;
    for (auto& collection : m_Collections)
        if (collection->m_nEndTime == end) {
            target = collection.get();
            break;
        }
    if (!target) {
        m_Collections.push_back(std::make_unique<CMidi2ScoreSimpleNotesCollection>());
        target = m_Collections.back().get();
        target->m_nEndTime = end;
    }
    target->InsertNote(note, measure, busy, 0);
}

void CMidi2ScoreNotesCollection::InsertNote(CMidiNote* note, CMidiMeasure* measure, CMidiVoicesInfo& busy, int mode) {
    if (!note)
        return;
    if (mode == 0) {
        CollectNoteAndCalculateVoices(note, measure, busy);
        return;
    }
    if (mode != 1)
        return;
    CMidi2ScoreSimpleNotesCollection* target = nullptr;
    for (auto& collection : m_Collections)
        if (collection->m_nVoice == note->GetVoice()) {
            target = collection.get();
            break;
        }
    if (!target) {
        m_Collections.push_back(std::make_unique<CMidi2ScoreSimpleNotesCollection>());
        target = m_Collections.back().get();
        target->m_nVoice = note->GetVoice();
    }
    target->InsertNote(note, measure, busy, 1);
}

void CMidi2ScoreNotesCollection::SplitVoices(CMidiVoicesTimeInfoCollection& infos, const int used[4]) {
    for (auto& collection : m_Collections)
        collection->SplitVoices(infos, used);
}

CMidi2ScoreNotesCollection* CMidi2ScoreNotesCollector::FindCreateCollectionForBeginTime(int time) {
    for (auto it = m_Collections.rbegin(); it != m_Collections.rend(); ++it)
        if ((*it)->m_nStartTime == time)
            return it->get();
    m_Collections.push_back(std::make_unique<CMidi2ScoreNotesCollection>());
    m_Collections.back()->m_nStartTime = time;
    return m_Collections.back().get();
}

void CMidi2ScoreNotesCollector::CollectNoteAndCalculateVoices(CMidiNote* note, CMidiMeasure* measure,
                                                              CMidiVoicesInfo& busy) {
    if (note)
        FindCreateCollectionForBeginTime(static_cast<int>(note->GetTime()))
            ->CollectNoteAndCalculateVoices(note, measure, busy);
}

void CMidi2ScoreNotesCollector::InsertNote(CMidiNote* note, CMidiMeasure* measure, CMidiVoicesInfo& busy, int mode) {
    if (note)
        FindCreateCollectionForBeginTime(static_cast<int>(note->GetTime()))->InsertNote(note, measure, busy, mode);
}

void CMidi2ScoreNotesCollector::SplitVoices(CMidiVoicesTimeInfoCollection& infos, const int used[4]) {
    for (auto& collection : m_Collections)
        collection->SplitVoices(infos, used);
}

// ---- the converter's entry points

void CMidi2Score::CalculateVoices(CMidiMeasure* measure, CMidiVoicesInfo& busy) {
    if (!measure)
        return;
    if (!m_pNotesColl)
        m_pNotesColl = std::make_unique<CMidi2ScoreNotesCollector>();
    m_pNotesColl->Clear();
    CMidiVoicesTimeInfoCollection infos;
    int used[4] = {0, 0, 0, 0};
    for (int v = 0; v < 4; ++v)
        measure->SetVoiceUsed(v, 0);
    for (CMidiTrackEvent* event : measure->GetEvents()) {
        if (CMidiNote* note = VoiceNoteOf(event)) {
            m_pNotesColl->CollectNoteAndCalculateVoices(note, measure, busy);
            const int v = note->GetVoice();
            if (IsScoreVoice(v)) {
                used[v] = 1;
                busy.ends[v] =
                    busy.sounding[v]++ > 0 ? std::max(busy.ends[v], VoiceChainEnd(note)) : VoiceChainEnd(note);
                busy.starts[v] = note->GetTime();
            }
            CMidiVoicesTimeInfo* info = infos.FindCreateTimeInfo(static_cast<int>(note->GetTime()));
            ++info->notes;
            if (IsScoreVoice(v))
                ++info->perVoice[v];
        } else if (event->GetEventType() == CMidiTrackEvent::MidiNoteOff) {
            auto* end = dynamic_cast<CMidiDurationEndEvent*>(event);
            auto* owner = end ? dynamic_cast<CMidiNote*>(end->GetOwner()) : nullptr;
            if (!owner)
                continue;
            const int v = owner->GetVoice();
            // A voice that a note joined is free only when the last of its notes has ended.
            if (IsScoreVoice(v) && --busy.sounding[v] <= 0) {
                busy.sounding[v] = 0;
                busy.busy[v] = 0;
            }
            CMidiVoicesTimeInfo* info = infos.FindCreateTimeInfo(static_cast<int>(event->GetTime()));
            --info->notes;
            if (IsScoreVoice(v))
                --info->perVoice[v];
        }
    }
    infos.SumUpNotes(used);
    m_pNotesColl->SplitVoices(infos, used);
    if (busy.joined)
        CutOverlapsInVoices(measure);
}

void CMidi2Score::CalculateVoices(CMidiTrack* track) {
    if (!track)
        return;
    CMidiVoicesInfo busy;
    for (CMidiMeasure* measure = track->GetFirstMeasure(); measure; measure = track->GetNextMeasure(measure)) {
        busy.Clear();
        CalculateVoices(measure, busy);
    }
}

void CMidi2Score::CollectNoteAndCalculateVoices(CMidiNote* note, CMidiMeasure* measure, CMidiVoicesInfo& busy) {
    if (m_pNotesColl)
        m_pNotesColl->CollectNoteAndCalculateVoices(note, measure, busy);
}

void CMidi2Score::SplitVoices(CMidiMeasure*, CMidi2ScoreNotesCollector* collector, CMidiVoicesTimeInfoCollection& infos,
                              const int used[4]) {
    if (CMidi2ScoreNotesCollector* target = collector ? collector : m_pNotesColl.get())
        target->SplitVoices(infos, used);
}

} // namespace nv
