// One MIDI measure into one score measure: the key signature, then voice by voice the notes (cut at beats and at
// the times where other notes of the voice start or end, and tied), rests, tuplets and lyrics, then automatic
// voices (not in a measure with a tuplet), stem directions and beams, and the measure's visibility.
//
// Inside a measure, positions and lengths count 512ths of a whole note, the unit of the score's duration codes:
// a beat of the measure's denominator is 512 / denominator of them. Keeping both in one unit lets a position be
// compared with the beat length and a length be added to a position for every denominator.
#include "Source/MIDI/Midi2Score.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTextEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/StemNoteAtoms.h"
#include "Source/Score/DynaSymbolChunk.h"
#include "Source/Score/LyricSyllabe.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TabulatureNoteChunk.h"
#include "Source/Score/TupletChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace nv {

namespace {

constexpr int kWholeCode = 512;

CMidiNote* MeasureNoteOf(CMidiTrackEvent* event) {
    return event && event->GetEventType() == CMidiTrackEvent::MidiNote ? dynamic_cast<CMidiNote*>(event) : nullptr;
}

CMidiNote* EndOwnerOf(CMidiTrackEvent* event) {
    if (!event || event->GetEventType() != CMidiTrackEvent::MidiNoteOff)
        return nullptr;
    auto* end = dynamic_cast<CMidiDurationEndEvent*>(event);
    return end ? dynamic_cast<CMidiNote*>(end->GetOwner()) : nullptr;
}

// Where a note end stands as notated: its note's notated end (an end event made for a tied piece may not carry a
// display time of its own).
long EndDisplayTime(CMidiTrackEvent* event) {
    CMidiNote* owner = EndOwnerOf(event);
    if (owner && owner->GetMeasure() == event->GetMeasure())
        return owner->GetDisplayTime() + owner->GetDisplayDuration();
    return event->GetDisplayTime();
}

// A file's syllable as the score writes it: no space at its start, none doubled inside, and one space at its end
// when the file ends the word there. A line break (karaoke files end a line with a syllable of its own, "\n" or
// "\r") ends the word as a space does: a staff's lyrics break with the systems, and a break drawn as a syllable
// would stand under a note as a stray hyphen.
std::string TidyLyricText(const std::string& raw) {
    std::string out;
    for (char c : raw) {
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (space && (out.empty() || out.back() == ' '))
            continue;
        out.push_back(space ? ' ' : c);
    }
    return out;
}

// The syllables that land on one note or chord, joined in the order sung: the pieces of a word run together, a
// word's end gives a space, and the last piece says whether the word goes on. Empty syllables (a held word) are
// left out unless there is nothing else.
CString JoinedLyricText(const std::vector<CString>& texts) {
    std::string joined;
    bool blank = false;
    for (const CString& text : texts) {
        const std::string piece = TidyLyricText(text.GetString());
        blank = blank || !text.IsEmpty();
        joined += piece;
    }
    // Spaces alone end a word and write no syllable.
    return CString(joined.empty() && blank ? " " : joined.c_str());
}

// The chord or rest a syllable at a fraction of the measure is sung on: the event at that time, else the nearest
// within half a 128th, where the fraction lands a hair beside its event (a tenth of a 5/4 bar has no exact binary
// fraction). Of events at one time the last, as the notes are put there.
CVerticalEventChunk* SungEventAt(const CMeasure* measure, double fraction) {
    if (CVerticalEventChunk* exact = measure->FindVEforPercentTime(fraction, true))
        return exact;
    const double time = static_cast<double>(measure->GetTimeWidth()) * fraction;
    double nearest = scoretime::kWhole / 256.0;
    CVerticalEventChunk* found = nullptr;
    for (CMeasureChunk* c = measure->GetFirstChunk(CVerticalEventChunk::kTag); c;
         c = measure->GetNextChunk(c, CVerticalEventChunk::kTag)) {
        auto* event = static_cast<CVerticalEventChunk*>(c);
        const double distance = std::abs(static_cast<double>(event->GetTimePos()) - time);
        if (distance <= nearest) {
            nearest = distance;
            found = event;
        }
    }
    return found;
}

bool IsLyricEvent(const CMidiTrackEvent* event) {
    return CMidi2Score::IsSungLyric(event);
}

// The measure's denominator as the beat's note value (4 for anything that is no power of two up to 128).
int MeasureDenominator(const CMidiMeasure* measure) {
    const int den = measure ? measure->GetSignature().m_nDenominator : 4;
    return den >= 1 && den <= 128 && (den & (den - 1)) == 0 ? den : 4;
}

// The highest set bit among the note values (4 ... 1024); 0 when none is set.
int TopCodeBit(int u) {
    for (int bit = 1024; bit >= 4; bit >>= 1)
        if (u & bit)
            return bit;
    return 0;
}

bool IsUndotted(int u) {
    const int top = TopCodeBit(u);
    return top != 0 && (u & (top >> 1)) == 0;
}

// A value the score writes as one note: a single run of bits from a breve down to no less than a 128th, of no more
// dots than a note keeps. A dot finer than that is dropped when written, so a tuplet member of such a value came
// out short, and every later note of the bar moved earlier (a note tied over the barline then missed its piece in
// the next bar and was struck again).
bool IsWritableValue(int u) {
    return u >= 4 && u <= 2047 && (u & 3) == 0 && CMidi2Score::IsDurationDottable(u) &&
           std::bitset<11>(static_cast<unsigned>(u)).count() <= 1 + CDurationChunk::kMaxDots;
}

// Score time units of a 512th of a whole note.
constexpr int kUnitsPerCode = 172032 / kWholeCode;

// The fraction of the measure at a position in 512ths of a whole note.
double FractionOf(const CMeasure* measure, int position) {
    return CMidi2Score::FractionForScoreTime(measure, position * kUnitsPerCode);
}

// Ticks (from the system start) to 512ths of a whole note.
int CodeUnits(const CMidiMeasure* midiMeasure, long ticks) {
    const long beat = std::max(1L, midiMeasure->GetBeatDuration());
    return static_cast<int>(static_cast<long long>(ticks) * kWholeCode / (MeasureDenominator(midiMeasure) * beat));
}

// A time (from the system start) as a position the score can write: the nearest 128th. Every start, end and
// rest is taken from these points, so a length is always a whole number of 128ths; cut off below that, the
// remainders of off-grid lengths added up and moved every later note of the measure earlier.
int WritablePosition(const CMidiMeasure* midiMeasure, long ticks) {
    const long beat = std::max(1L, midiMeasure->GetBeatDuration());
    const long long units = static_cast<long long>(MeasureDenominator(midiMeasure)) * beat;
    const long long quarterUnits = static_cast<long long>(ticks) * (kWholeCode / 4);
    return static_cast<int>((quarterUnits + units / 2) / units) * 4;
}

} // namespace

int CMidi2Score::GetWrittenScoreTime(const CMidiMeasure* midiMeasure, long ticks) {
    return midiMeasure ? WritablePosition(midiMeasure, ticks) * kUnitsPerCode : 0;
}

double CMidi2Score::FractionForScoreTime(const CMeasure* measure, int time) {
    const double width = measure ? static_cast<double>(measure->GetTimeWidth()) : 0.0;
    if (!(width > 0.0) || time <= 0)
        return 0.0;
    double x = static_cast<double>(time) / width;
    for (int step = 0; step < 4 && x > 0.0 && std::ceil(width * x) > time; ++step)
        x = std::nextafter(x, 0.0);
    for (int step = 0; step < 4 && std::ceil(width * x) < time; ++step)
        x = std::nextafter(x, 1.0);
    return x;
}

namespace {

void TieChunks(CScoreOperator* op, CNoteBaseChunk* from, CNoteBaseChunk* to) {
    if (from && to && from != to)
        from->TieWith(op, to, false);
}

// A piece [start, start + length) that is not a single run, where splitting at beats gives nothing finer: its
// largest note value first, then what is left. Without it a body of five beats (5/4) would halve its beat down to
// nothing and the note would be lost.
template <class Insert> void SplitByValues(int start, int length, Insert insert) {
    while (length > 0) {
        int top = TopCodeBit(length);
        if (top == 0)
            return; // below a 128th: nothing to write
        // The run of set bits under the top bit stays with it as dots.
        int piece = top;
        for (int bit = top >> 1; bit >= 4 && (length & bit); bit >>= 1)
            piece |= bit;
        insert(start, piece);
        start += piece;
        length -= piece;
    }
}

// [start, start + length) cut at every split point strictly inside it, in order, as [from, to) pairs: a note or rest
// never runs across a point where the score must start a new value.
std::vector<std::pair<int, int>> PiecesBetweenSplits(int start, int length, const std::vector<int>* splitPoints) {
    std::vector<std::pair<int, int>> pieces;
    int from = start;
    const int end = start + length;
    if (splitPoints)
        for (int q : *splitPoints)
            if (q > from && q < end) {
                pieces.emplace_back(from, q);
                from = q;
            }
    pieces.emplace_back(from, end);
    return pieces;
}

} // namespace

bool CMidi2Score::IsDurationDottable(int duration) {
    if (duration == 0)
        return true;
    const unsigned u = static_cast<unsigned>(duration);
    const unsigned lowest = u & (~u + 1);
    const unsigned run = u + lowest; // a single run carries into one bit above it
    return (run & (run - 1)) == 0;
}

int CMidi2Score::GetNextBeat(int position, int beat) {
    if (beat <= 0)
        return position;
    return (position & (beat - 1)) ? (position & ~(beat - 1)) + beat : position;
}

void CMidi2Score::GetStartEndBeatForDuration(int start, int length, int beat, int& startBeat, int& endBeat) {
    if (beat <= 0) {
        startBeat = start;
        endBeat = start + length;
        return;
    }
    startBeat = start & ~(beat - 1);
    endBeat = (start + length) & ~(beat - 1);
}

// ---- the measure

namespace {

// Whether a stem or rest of the measure belongs to a tuplet.
bool HoldsTuplet(const CMeasure* measure) {
    for (CMeasureChunk* c = measure->GetFirstChunk(CVerticalEventChunk::kTag); c;
         c = measure->GetNextChunk(c, CVerticalEventChunk::kTag))
        for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot)
            if (const CDurationChunk* chunk = static_cast<CVerticalEventChunk*>(c)->GetStem(slot);
                chunk && chunk->GetNumTuplets() > 0)
                return true;
    return false;
}

bool HoldsKeySignature(const CMidiMeasure* measure) {
    return measure && measure->GetNextEvent(nullptr, CMidiTrackEvent::MidiMeta, CMidiMetaEvent::MetaKeySignature);
}

} // namespace

void CMidi2Score::ConvertKeySignature(CMidiMeasure* midiMeasure, CMeasure* measure, CScoreOperator* op,
                                      KeyCarry* carry) {
    if (!midiMeasure || !measure)
        return;
    const CMidiSystem* system = midiMeasure->GetSystem();
    const CMidiMeasure* tempo = system && system->GetNumMeasures() > 0 ? system->GetMeasure(0) : nullptr;
    CMidiMetaKeySignature* key = nullptr;
    if (carry && carry->previous && system && carry->previous->GetSystem() == system->GetPrevSystem() &&
        !HoldsKeySignature(midiMeasure) && !HoldsKeySignature(tempo)) {
        key = carry->key;
    } else {
        key = midiMeasure->GetKeySignature(false);
        if (!key)
            key = midiMeasure->GetKeySignature(true);
    }
    if (carry) {
        carry->previous = midiMeasure;
        carry->key = key;
    }
    if (!key)
        return;
    int k = key->GetKey();
    // More than seven accidentals are written as what they come to within the octave of fifths.
    if (k >= 8 || k <= -8)
        k %= 8;
    const unsigned char kind = k > 0 ? 128 : k < 0 ? 32 : 0;
    measure->SetKeySignature(op, k < 0 ? -k : k, kind, 0);
}

CMeasure* CMidi2Score::ConvertMeasure(CMidiMeasure* midiMeasure, CMeasure* measure, CScoreOperator* op, SCMP options,
                                      PendingTies& pending) {
    if (!midiMeasure || !measure)
        return measure;
    midiMeasure->SortEventsByDisplayTime();
    if (options.keySignature)
        ConvertKeySignature(midiMeasure, measure, op);

    std::list<CMidiTrackEvent*> voices[4];
    bool hasNotes = false;
    bool voiceHasNotes[4] = {false, false, false, false};
    // Notes of keys that another drum staff writes.
    auto otherStaff = [&options](const CMidiNote* note) {
        return options.keys && note &&
               (note->GetPitch() < 0 || note->GetPitch() > 255 || !options.keys[note->GetPitch()]);
    };
    CMidiTrack* track = midiMeasure->GetTrack();
    for (CMidiTrackEvent* event : std::vector<CMidiTrackEvent*>(midiMeasure->GetEvents())) {
        if (event->GetAutomaticOwner())
            continue;
        if (otherStaff(MeasureNoteOf(event)) || otherStaff(EndOwnerOf(event)))
            continue;
        if (CMidiNote* note = MeasureNoteOf(event)) {
            if (!note->GetEnd() && !note->GetNextTiedNote() &&
                note->GetTime() + note->GetDuration() == midiMeasure->GetMeasureDuration() && track)
                if (CMidiMeasure* next = track->GetNextMeasure(midiMeasure))
                    if (CMidiNote* follower = next->FindNoteForTimePitchVoice(0, note->GetPitch())) {
                        follower->SetVoice(note->GetVoice());
                        pending.emplace_back(note, follower);
                    }
            const int v = note->GetVoice();
            if (v >= 0 && v < 4) {
                voices[v].push_back(event);
                hasNotes = true;
                voiceHasNotes[v] = true;
            }
        } else if (event->GetEventType() == CMidiTrackEvent::MidiNoteOff) {
            if (CMidiNote* owner = EndOwnerOf(event); owner && owner->GetVoice() >= 0 && owner->GetVoice() < 4)
                voices[owner->GetVoice()].push_back(event);
        } else if (event->GetEventType() == CMidiTrackEvent::MidiMeta) {
            // A lyric of a track without notes is sung on the staff it was handed to.
            if (!s_LyricsHandedAway.contains(event))
                voices[0].push_back(event);
        }
    }
    // Lyrics handed over from a track without notes travel with voice 0, in their place in time.
    if (const auto handed = s_HandedLyrics.find(midiMeasure); handed != s_HandedLyrics.end())
        for (CMidiTrackEvent* lyric : handed->second) {
            const long t = SungLyricTime(lyric);
            auto at = std::find_if(voices[0].begin(), voices[0].end(), [t](CMidiTrackEvent* e) {
                return (e->GetEventType() == CMidiTrackEvent::MidiNoteOff ? EndDisplayTime(e) : e->GetDisplayTime()) >
                       t;
            });
            voices[0].insert(at, lyric);
        }

    midiMeasure->ResetVoicesFromNotes();
    bool anyVoice = false;
    for (int v = 0; v < 4; ++v)
        if (midiMeasure->IsVoiceUsed(v) && (!options.keys || voiceHasNotes[v])) {
            anyVoice = true;
            ConvertVoice(voices[v], midiMeasure, measure, op, v, options);
        }
    if (!anyVoice)
        ConvertVoice(voices[0], midiMeasure, measure, op, 0, options);

    // The automatic voices order each event's chunks on its own, and a tuplet holds the chunks of its voice between
    // its ends: a member moved out of it would sound its full written value, another voice's chunk moved into it
    // would be shortened, and the later notes of both voices would move, the last onto the barline and lost. A
    // measure with a tuplet keeps the voices it was written in, which run through the measure unbroken.
    if (options.autoVoices && !HoldsTuplet(measure))
        measure->AutoVoices(op);
    if (options.autoStemDirs)
        measure->AutoStemDirs(op);
    if (options.autoBeams)
        measure->AutoBeamStems(op);
    measure->Show(op, hasNotes);

    midiMeasure->SortEvents();
    CMidi* midi = track && track->GetPart() ? track->GetPart()->GetMidi() : nullptr;
    if (midi && midi->GetCorrespondingScore() && midi->GetCorrespondingScore() == measure->GetScore())
        midiMeasure->SetCorrespondingScoreMeasure(measure);
    else
        s_ConvertedMeasures[midiMeasure] = measure;
    return measure;
}

// ---- one voice

namespace {

// The longest triplet step (a third of a whole, of a half ... of a 32nd) that a note's start and end both stand on,
// in ticks, when one of them stands off the 128ths that plain values are written on; 0 when none. Three steps make
// a plain value, so the 128ths never hold a step's odd multiples.
long TripletStepOf(long onset, long end, long long ticksPerWhole) {
    const auto onPlainGrid = [ticksPerWhole](long t) { return static_cast<long long>(t) * 128 % ticksPerWhole == 0; };
    if (ticksPerWhole <= 0 || onset < 0 || end <= onset || (onPlainGrid(onset) && onPlainGrid(end)))
        return 0;
    for (long long thirds = 3; thirds <= 96; thirds *= 2) {
        if (ticksPerWhole % thirds != 0)
            continue;
        const long long step = ticksPerWhole / thirds;
        if (onset % step == 0 && end % step == 0)
            return static_cast<long>(step);
    }
    return 0;
}

// [onset, end) cut where the triplets of the step end (every three steps): the piece up to the first such end and
// the one after the last are one or two steps, a triplet's value; the pieces between fill whole triplets and are
// plain values. Empty when no triplet end lies inside.
std::vector<std::pair<long, long>> TripletPieces(long onset, long end, long step) {
    std::vector<std::pair<long, long>> pieces;
    if (step <= 0)
        return pieces;
    const long span = 3 * step;
    const long first = (onset + span - 1) / span * span;
    const long last = end / span * span;
    if (first > last || (first == onset && last == end) || first >= end || last <= onset)
        return pieces;
    if (onset < first)
        pieces.emplace_back(onset, first);
    if (first < last)
        pieces.emplace_back(first, last);
    if (last < end)
        pieces.emplace_back(last, end);
    return pieces;
}

// Whether a note of a triplet value over [onset, end) can be a member of a triplet of its own value or of half of
// it: it stands on one of that triplet's places and inside its span. One that straddles every such span (four
// triplet eighths from the second of a beat) never completes a triplet.
bool FitsATriplet(long onset, long end) {
    const long length = end - onset;
    for (const long member : {length % 2 == 0 ? length / 2 : 0L, length}) {
        const long span = 3 * member;
        if (member > 0 && onset % member == 0 && onset / span == (end - 1) / span)
            return true;
    }
    return false;
}

} // namespace

CMeasure* CMidi2Score::ConvertVoice(std::list<CMidiTrackEvent*> events, CMidiMeasure* midiMeasure, CMeasure* measure,
                                    CScoreOperator* op, int voice, SCMP options) {
    if (!midiMeasure || !measure)
        return measure;
    const long measureDuration = std::max(1L, midiMeasure->GetMeasureDuration());

    // Each event with the note it starts, or the note it ends, found once: the walks below ask for them again.
    struct CVoiceEvent {
        CMidiTrackEvent* event;
        CMidiNote* note;     // MeasureNoteOf
        CMidiNote* endOwner; // EndOwnerOf
        bool isEnd;
    };
    std::vector<CVoiceEvent> voiceEvents;
    voiceEvents.reserve(events.size());
    for (CMidiTrackEvent* event : events)
        voiceEvents.push_back(
            {event, MeasureNoteOf(event), EndOwnerOf(event), event->GetEventType() == CMidiTrackEvent::MidiNoteOff});
    // EndDisplayTime for an end, the event's own display time for anything else.
    const auto timeOf = [](const CVoiceEvent& e) -> long {
        if (!e.isEnd)
            return e.event->GetDisplayTime();
        if (e.endOwner && e.endOwner->GetMeasure() == e.event->GetMeasure())
            return e.endOwner->GetDisplayTime() + e.endOwner->GetDisplayDuration();
        return e.event->GetDisplayTime();
    };

    // Where the voice's notes are cut: every start and end of a note of the voice and every lyric.
    std::vector<int> splitPoints;
    {
        std::vector<long> times;
        for (const CVoiceEvent& e : voiceEvents) {
            CMidiTrackEvent* event = e.event;
            const bool isEnd = e.isEnd;
            const long t = timeOf(e);
            if ((e.note || isEnd) && (times.empty() || times.back() != t))
                times.push_back(t);
            else if (IsLyricEvent(event))
                times.push_back(SungLyricTime(event));
        }
        for (long t : times)
            splitPoints.push_back(WritablePosition(midiMeasure, t));
    }

    // Every syllable at a fraction, by the tick the file sings it at, in the order sung, with the verse the
    // preparation read it in (-1 when it did not): notes that the grid merges into one chord bring theirs, and
    // syllables at one tick are verses.
    std::map<double, std::map<long, std::vector<std::pair<int, CString>>>> lyrics;
    // The tuplet group being collected: members of one ratio that follow each other without a gap, the tones of a
    // chord sharing their onset, each written as its own value; it is written as a tuplet once their values add up
    // to as many of the shortest as the ratio asks for (three eighths, or a quarter and an eighth, of a triplet).
    // A member is a note, or a rest (no note) between or around the notes: a beat of a triplet eighth and a rest is
    // a triplet too, and written as plain values its lengths of a third of a beat came out as clusters of 128ths.
    struct CMember {
        CMidiNote* note = nullptr;
        int unit = 0; // the written value
        long start = 0;
        long end = 0;
        bool piece = false; // one of the tied pieces of a longer note
    };
    std::vector<CMember> group;
    CTupletChunkData::Ratio ratio{0, 0};
    int unit = 0;     // the value of the onset collected last
    int shortest = 0; // the shortest value of the group
    int span = 0;     // the values of the group's onsets added up
    long groupStart = 0;
    long lastOnset = 0;
    long groupEnd = 0;
    long position = 0;

    // A note on a triplet grid that no one value writes (five triplet sixteenths, four triplet eighths from the
    // second of a beat) is written in pieces cut where its triplets end, tied: the pieces up to the first end and
    // after the last are a triplet's members, those between plain values. Each note's first and last piece, in the
    // order written, which is the order in time.
    const bool tabulature = measure->IsTabulatureMeasure();
    std::vector<std::pair<CMidiNote*, std::pair<CNoteBaseChunk*, CNoteBaseChunk*>>> pieced;
    auto recordPiece = [&](CMidiNote* note, CNoteBaseChunk* first, CNoteBaseChunk* last) {
        auto at = std::find_if(pieced.begin(), pieced.end(), [note](const auto& p) { return p.first == note; });
        if (at == pieced.end())
            at = pieced.insert(pieced.end(), {note, {nullptr, nullptr}});
        auto& [from, to] = at->second;
        if (!tabulature)
            TieChunks(op, to, first);
        from = from ? from : first;
        to = last ? last : to;
    };
    auto writePlainPiece = [&](CMidiNote* note, long from, long to) {
        const int h = WritablePosition(midiMeasure, from);
        const int d = WritablePosition(midiMeasure, to) - h;
        const int beat = kWholeCode / MeasureDenominator(midiMeasure);
        const int pitch = note->GetPitch() - options.transposition;
        CNoteBaseChunk* first = nullptr;
        CNoteBaseChunk* last = nullptr;
        if (!IsDurationDottable(d))
            DivideOnBeatsInsertNoteToMeasure(op, measure, midiMeasure, pitch, h, d, beat, note->GetVoice(), first, last,
                                             &splitPoints);
        else if (d != 0)
            DivideOnDivTimesInsertNoteToMeasure(op, measure, midiMeasure, pitch, h, d, beat, note->GetVoice(), first,
                                                last, &splitPoints);
        recordPiece(note, first, last);
    };

    auto writeTuplet = [&] {
        bool all = true;
        // The voice before the tuplet is written on 128ths, so a tuplet struck between two of them starts on the
        // nearer one, and its members sound that much off their file times. They are put where they sound: at
        // their file times they would share an event with another voice's notes struck there, which then sound
        // where the tuplet's member does, and every later note of that voice moves with them.
        const double width = static_cast<double>(measure->GetTimeWidth());
        const auto exactTime = [&](long tick) {
            return static_cast<long long>(
                std::ceil(width * static_cast<double>(tick) / static_cast<double>(measureDuration)));
        };
        const long long shift =
            static_cast<long long>(WritablePosition(midiMeasure, group.front().start)) * kUnitsPerCode -
            exactTime(group.front().start);
        CDurationChunk* firstStem = nullptr;
        CDurationChunk* lastStem = nullptr;
        for (const CMember& member : group) {
            const int value = member.unit;
            const double fraction =
                shift == 0 ? static_cast<double>(member.start) / measureDuration
                           : FractionForScoreTime(measure, static_cast<int>(exactTime(member.start) + shift));
            CMidiNote* m = member.note;
            if (!m) {
                CRestChunk* rest = measure->InsertRestAtPercentPos(op, fraction, value, voice);
                all = all && rest;
                firstStem = firstStem ? firstStem : rest;
                lastStem = rest;
                continue;
            }
            if (!member.piece) {
                m->SetFirstScoreNote(nullptr);
                m->SetLastScoreNote(nullptr);
            }
            CNoteBaseChunk* chunk = nullptr;
            if (measure->IsTabulatureMeasure())
                chunk = measure->InsertTabulatureNoteAtPercentPos(op, m->GetPitch() - options.transposition, fraction,
                                                                  value, voice);
            else
                chunk =
                    measure->InsertNoteAtPercentPos(op, m->GetPitch() - options.transposition, fraction, value, voice);
            // A member is one head, its first and last piece in the measure: a held member is tied on from it.
            if (member.piece) {
                recordPiece(m, chunk, chunk);
            } else {
                m->SetFirstScoreNote(chunk);
                m->SetLastScoreNote(chunk);
                ConvertNoteProperties(m, op);
            }
            all = all && chunk;
            CDurationChunk* stem = chunk ? chunk->GetParent() : nullptr;
            firstStem = firstStem ? firstStem : stem;
            lastStem = stem;
        }
        if (!all)
            return;
        if (firstStem && lastStem)
            if (CTupletChunkData* tuplet = CTupletChunkData::Create(op, measure, firstStem->GetLogicalPos() - 1,
                                                                    measure, lastStem->GetLogicalPos() + 1)) {
                tuplet->SetVoiceDirect(voice);
                tuplet->SetData(op, ratio);
                // The tuplet's pieces are made now (the row's other symbols may wait): the measure's time
                // positions and beams depend on them.
                tuplet->CheckMeasures();
                measure->RegenerateAutoBeams(op);
                measure->SetupTimePositions(false);
            }
    };
    auto fillRest = [&](long from, long to) {
        const int start = WritablePosition(midiMeasure, from);
        DivideOnBeatsInsertRestToMeasure(op, measure, midiMeasure, start, WritablePosition(midiMeasure, to) - start,
                                         kWholeCode, voice, &splitPoints);
    };
    // A full group becomes a tuplet; anything less is written note by note, as plain lengths. So does a group whose
    // tuplet would not fill the 128ths it covers in the file: a member's value was brought to a note value by
    // cutting off a remainder (five notes of five 128ths as five dotted 32nds of a 5:4, a 128th short in all), and
    // every later note of the bar would move earlier, a note held over the barline missing its piece beyond it.
    auto flushGroup = [&] {
        if (!group.empty() && ratio.normal >= 1 && ratio.actual >= 1 && shortest >= 1 &&
            span == ratio.actual * shortest &&
            ratio.normal * shortest ==
                WritablePosition(midiMeasure, groupEnd) - WritablePosition(midiMeasure, groupStart))
            writeTuplet();
        else
            for (const CMember& member : group)
                if (member.piece)
                    writePlainPiece(member.note, member.start, member.end);
                else if (member.note)
                    ConvertNote(member.note, midiMeasure, measure, op, options.transposition, &splitPoints);
                else
                    fillRest(member.start, member.end);
        group.clear();
        ratio = {0, 0};
        unit = 0;
        shortest = 0;
        span = 0;
    };

    // The rest from `from` that makes the pending group full, or as much of it as lies before `to`, joins the group
    // when it is of a value the group's ratio writes; answers where it ends (`from` when none joined).
    auto addRest = [&](long from, long to) {
        if (group.empty() || from != groupEnd || ratio.normal < 1 || ratio.actual < 1 || shortest < 1)
            return from;
        const long long ticksPerWhole =
            static_cast<long long>(MeasureDenominator(midiMeasure)) * std::max(1L, midiMeasure->GetBeatDuration());
        const long long missing = static_cast<long long>(ratio.actual) * shortest - span;
        const long long writtenTicks = missing * ticksPerWhole / kWholeCode;
        const long length =
            static_cast<long>(std::min<long long>(to - from, writtenTicks * ratio.normal / ratio.actual));
        if (missing <= 0 || length <= 0)
            return from;
        const int value = CodeUnits(midiMeasure, ratio.GetNoteDuration(static_cast<int>(length)));
        if (!IsWritableValue(value) || !IsUndotted(value) || span + value > ratio.actual * std::min(shortest, value))
            return from;
        // A rest makes a tuplet only of a group that starts where such a tuplet does (on the beat, for a triplet of
        // eighths): notes of triplet lengths apart off it are no triplet.
        const long long tuplet = ratio.normal * std::min(shortest, value) * ticksPerWhole / kWholeCode;
        if (tuplet <= 0 || groupStart % tuplet != 0)
            return from;
        group.push_back({nullptr, value, from, from + length});
        span += value;
        shortest = std::min(shortest, value);
        unit = value;
        lastOnset = -1; // no note of a chord joins a rest
        groupEnd = from + length;
        return groupEnd;
    };
    // Where a rest before a member of the ratio (from `from` on) would open its tuplet: the tuplet of the member's
    // written value spans `normal` of them, and its halves are tried, the shortest first, for one that holds the
    // rest and the member from a multiple of itself. The rest's written value goes to `value`; the onset when none.
    auto restBefore = [&](long from, long onset, long duration, CTupletChunkData::Ratio r, int* value) {
        const long long written = r.GetNoteDuration(static_cast<int>(std::min(duration, 1L << 24)));
        for (int halving = 3; halving >= 0; --halving) {
            const long long tuplet = (static_cast<long long>(r.normal) * written) >> halving;
            if (tuplet <= 0 || duration > tuplet)
                continue;
            const long start = static_cast<long>(onset / tuplet * tuplet);
            const long length = onset - start;
            // A member that starts a tuplet of its own needs no rest, and one after a note of its voice has none.
            if (length <= 0 || start < from)
                return onset;
            const int u = CodeUnits(midiMeasure, r.GetNoteDuration(static_cast<int>(length)));
            if (length + duration <= tuplet && IsWritableValue(u) && IsUndotted(u)) {
                *value = u;
                return start;
            }
        }
        return onset;
    };

    // The value a length is written with as a tuplet's member, and the tuplet's ratio. Only a length that no note
    // value writes, dotted or not, may be a member: three dotted eighths are three dotted eighths, not a triplet.
    auto memberValue = [&](long length, CTupletChunkData::Ratio* found, int* foundUnit) {
        if (IsDurationDottable(CodeUnits(midiMeasure, length)))
            return false;
        const std::vector<CTupletChunkData::Ratio> ratios = CTupletChunkData::GetMostCommonRatios();
        for (int pass = 0; pass < 2; ++pass)
            for (const CTupletChunkData::Ratio& r : ratios) {
                const int u = CodeUnits(midiMeasure, r.GetNoteDuration(static_cast<int>(std::min(length, 1L << 24))));
                // The unit is a note value: plain first, dotted after.
                if (IsWritableValue(u) && (pass == 1 || IsUndotted(u))) {
                    *found = r;
                    *foundUnit = u;
                    return true;
                }
            }
        return false;
    };

    // The pieces a note is written in, empty when it is written whole. Only a note of the triplet grid that stands
    // alone in its voice over its length (the tones of a chord alike) is cut, and only when no value writes it as it
    // stands: a triplet's member that can complete a triplet stays one, and a note on the 128ths stays as it was.
    const long long ticksPerWhole =
        static_cast<long long>(MeasureDenominator(midiMeasure)) * std::max(1L, midiMeasure->GetBeatDuration());
    // The voice's notes in the order of its events, picked out at the first asking: every note of a triplet grid
    // asks after all of them, and a voice off that grid never asks.
    std::vector<const CMidiNote*> voiceNotes;
    bool voiceNotesPicked = false;
    // No other note of the voice sounds over the note's length but the tones of its chord, and its end lies in the
    // bar: the pieces then follow one another.
    auto standsAlone = [&](const CMidiNote* note) {
        const long onset = note->GetDisplayTime();
        const long end = onset + note->GetDisplayDuration();
        if (tabulature || end > measureDuration)
            return false;
        if (!voiceNotesPicked) {
            voiceNotesPicked = true;
            for (const CVoiceEvent& e : voiceEvents)
                if (e.note)
                    voiceNotes.push_back(e.note);
        }
        for (const CMidiNote* other : voiceNotes)
            if (other != note) {
                const long from = other->GetDisplayTime();
                const long to = from + other->GetDisplayDuration();
                if ((from > onset && from < end) || (from < onset && to > onset) || (from == onset && to != end))
                    return false;
            }
        return true;
    };
    auto piecesOf = [&](CMidiNote* note) {
        const long onset = note->GetDisplayTime();
        const long end = onset + note->GetDisplayDuration();
        const long step = tabulature || end > measureDuration ? 0 : TripletStepOf(onset, end, ticksPerWhole);
        if (step == 0)
            return std::vector<std::pair<long, long>>();
        CTupletChunkData::Ratio found{0, 0};
        int foundUnit = 0;
        if (memberValue(end - onset, &found, &foundUnit) &&
            (!(found == CTupletChunkData::Ratio{2, 3}) || !IsUndotted(foundUnit) || FitsATriplet(onset, end)))
            return std::vector<std::pair<long, long>>();
        return standsAlone(note) ? TripletPieces(onset, end, step) : std::vector<std::pair<long, long>>();
    };
    // A whole note, or a piece of one: a triplet's member if its length makes one, or a plain value.
    enum class EPiece { kWhole, kTriplet, kPlain };
    // The later pieces of the notes cut, by their start: each is taken before the first event after it.
    std::multimap<long, std::pair<CMidiNote*, long>> laterPieces;
    // Where the last member cut at a triplet's end was cut, for the other tones of its chord.
    struct CChordCut {
        long onset = -1;
        long end = -1;
        long at = 0;
    } chordCut;
    const auto pieceKind = [ticksPerWhole](long from, long to) {
        const bool plain = static_cast<long long>(from) * 128 % ticksPerWhole == 0 &&
                           static_cast<long long>(to) * 128 % ticksPerWhole == 0;
        return plain ? EPiece::kPlain : EPiece::kTriplet;
    };

    auto takeNote = [&](CMidiNote* note, long onset, long end, EPiece kind) {
        bool member = false;
        CTupletChunkData::Ratio found{0, 0};
        int foundUnit = 0;
        if (kind != EPiece::kPlain)
            member = memberValue(end - onset, &found, &foundUnit);
        if (position < onset) {
            // A rest that closes the pending group, or one that opens the tuplet of this note, is a member;
            // the rest of the gap is written as plain rests.
            long from = addRest(position, onset);
            int restValue = 0;
            const long opening =
                member && from < onset ? restBefore(from, onset, end - onset, found, &restValue) : onset;
            if (opening < onset) {
                flushGroup();
                fillRest(from, opening);
                ratio = found;
                unit = shortest = span = restValue;
                group.push_back({nullptr, restValue, opening, onset});
                groupStart = opening;
                lastOnset = -1;
                groupEnd = from = onset;
            }
            if (from < onset)
                fillRest(from, onset);
            position = onset;
        }
        // A member that runs past the end of the triplet pending before it (a triplet eighth from the third triplet
        // sixteenth) completes that triplet with its first piece and goes on, tied, in the next; the tones of its
        // chord are cut alike.
        if (member) {
            long cut = onset == chordCut.onset && end == chordCut.end ? chordCut.at : 0;
            if (cut == 0 && !group.empty() && found == ratio && ratio == CTupletChunkData::Ratio{2, 3} &&
                onset == groupEnd && onset != lastOnset && span < ratio.actual * shortest &&
                span + foundUnit > ratio.actual * std::min(shortest, foundUnit)) {
                const long long ticks = static_cast<long long>(ratio.normal) * shortest * ticksPerWhole;
                cut = ticks % kWholeCode == 0 ? static_cast<long>(groupStart + ticks / kWholeCode) : 0;
                CTupletChunkData::Ratio head{0, 0};
                int headUnit = 0;
                // Only a triplet that starts on the 128ths ends on them, where the rest of the note is written.
                if (cut <= onset || cut >= end || pieceKind(groupStart, cut) != EPiece::kPlain ||
                    !memberValue(cut - onset, &head, &headUnit) || !(head == ratio) ||
                    span + headUnit != ratio.actual * shortest)
                    cut = 0;
            }
            if (cut > onset && cut < end && standsAlone(note) && memberValue(cut - onset, &found, &foundUnit)) {
                chordCut = {onset, end, cut};
                if (kind == EPiece::kWhole) {
                    note->SetFirstScoreNote(nullptr);
                    note->SetLastScoreNote(nullptr);
                    kind = EPiece::kTriplet;
                }
                const long step = TripletStepOf(cut, end, ticksPerWhole);
                std::vector<std::pair<long, long>> rest = TripletPieces(cut, end, step);
                if (rest.empty())
                    rest.emplace_back(cut, end);
                for (const auto& [from, to] : rest)
                    laterPieces.emplace(from, std::make_pair(note, to));
                end = cut;
            }
        }
        const bool piece = kind != EPiece::kWhole;
        const bool sameRatio = member && !group.empty() && found == ratio;
        const int nextShortest = std::min(shortest, foundUnit);
        if (sameRatio && foundUnit == unit && onset == lastOnset && end == groupEnd) {
            group.push_back({note, foundUnit, onset, end, piece}); // a tone of the chord just collected
        } else if (sameRatio && onset == groupEnd && span + foundUnit <= ratio.actual * nextShortest) {
            group.push_back({note, foundUnit, onset, end, piece});
            unit = foundUnit;
            shortest = nextShortest;
            span += foundUnit;
            lastOnset = onset;
            groupEnd = end;
        } else if (member) {
            flushGroup();
            ratio = found;
            unit = shortest = span = foundUnit;
            group.push_back({note, foundUnit, onset, end, piece});
            groupStart = lastOnset = onset;
            groupEnd = end;
        } else {
            flushGroup();
            if (piece)
                writePlainPiece(note, onset, end);
            else
                ConvertNote(note, midiMeasure, measure, op, options.transposition, &splitPoints);
        }
        if (piece)
            position = std::max(position, end);
        else if (note->GetEnd())
            position = EndDisplayTime(note->GetEnd());
        else // held over the barline: its end is in a later bar, and the voice is full to the barline
            position = std::max(position, end);
    };

    auto takePiecesBefore = [&](long time) {
        while (!laterPieces.empty() && laterPieces.begin()->first < time) {
            const long from = laterPieces.begin()->first;
            const auto [note, to] = laterPieces.begin()->second;
            laterPieces.erase(laterPieces.begin());
            takeNote(note, from, to, pieceKind(from, to));
        }
    };

    for (const CVoiceEvent& e : voiceEvents) {
        CMidiTrackEvent* event = e.event;
        takePiecesBefore(timeOf(e));
        if (CMidiNote* note = e.note) {
            const std::vector<std::pair<long, long>> pieces = piecesOf(note);
            if (pieces.empty()) {
                takeNote(note, note->GetDisplayTime(), note->GetDisplayTime() + note->GetDisplayDuration(),
                         EPiece::kWhole);
                continue;
            }
            note->SetFirstScoreNote(nullptr);
            note->SetLastScoreNote(nullptr);
            takeNote(note, pieces.front().first, pieces.front().second,
                     pieceKind(pieces.front().first, pieces.front().second));
            for (size_t k = 1; k < pieces.size(); ++k)
                laterPieces.emplace(pieces[k].first, std::make_pair(note, pieces[k].second));
        } else if (IsLyricEvent(event)) {
            if (dynamic_cast<CMidiMetaText*>(event)) {
                const auto file = s_LyricFileTimes.find(event);
                const long tick = file == s_LyricFileTimes.end() ? event->GetAbsTime() : file->second;
                auto& sung = lyrics[static_cast<double>(SungLyricTime(event)) / measureDuration][tick];
                for (auto& piece : SungLyricPieces(event))
                    sung.push_back(std::move(piece));
            }
        } else if (e.isEnd) {
            position = std::max(position, timeOf(e));
        }
    }
    takePiecesBefore(measureDuration + 1);
    if (position < measureDuration)
        position = addRest(position, measureDuration);
    flushGroup();
    // A note written in pieces is its first piece to its last, tied through.
    for (const auto& [note, chunks] : pieced) {
        note->SetFirstScoreNote(chunks.first);
        note->SetLastScoreNote(chunks.second);
        ConvertNoteProperties(note, op);
    }

    if (position == 0 && splitPoints.empty()) {
        measure->InsertWholeMeasureRest(op);
        return measure;
    }
    if (position < measureDuration)
        fillRest(position, measureDuration);
    for (const auto& [fraction, ticks] : lyrics) {
        CVerticalEventChunk* event = SungEventAt(measure, fraction);
        if (!event)
            continue;
        // Verse k is the k-th syllable of each tick, joined in the order sung; verses beyond the lines an event
        // keeps are joined to its last line.
        std::vector<std::vector<CString>> verses;
        for (const auto& [tick, texts] : ticks)
            for (size_t i = 0, k = 0; i < texts.size(); ++i) {
                const auto& [read, piece] = texts[i];
                const size_t line = read >= 0
                                        ? static_cast<size_t>(read)
                                        : std::min(k, static_cast<size_t>(CVerticalEventChunk::kMaxLyricLines - 1));
                if (verses.size() <= line)
                    verses.resize(line + 1);
                verses[line].push_back(piece);
                // A verse's number written at the time of its first word ("1. ", "If ") is sung with that word.
                if (!IsVerseNumberSyllable(piece) || i + 1 == texts.size())
                    ++k;
            }
        for (size_t k = 0; k < verses.size(); ++k) {
            // A verse that sings nothing here (a lone blank held its place) leaves its line alone.
            if (verses[k].empty())
                continue;
            const int line = static_cast<int>(k);
            const CString text = JoinedLyricText(verses[k]);
            const std::string& raw = text.GetString();
            if (raw.empty()) {
                // An empty syllable extends the word before it.
                if (auto* previous =
                        dynamic_cast<CVerticalEventChunk*>(measure->GetPrevChunk(event, CVerticalEventChunk::kTag))) {
                    CLyricSyllabe held = previous->GetLyric(line);
                    previous->SetLyricLine(op, line, CLyricSyllabe(held.GetText(), '_', line));
                }
                event->SetLyricLine(op, line, CLyricSyllabe(CString("_"), ' ', line));
            } else if (raw.back() == ' ') {
                // The separator is the word's end: the text keeps no space of its own.
                event->SetLyricLine(op, line, CLyricSyllabe(CString(raw.substr(0, raw.size() - 1).c_str()), ' ', line));
            } else {
                event->SetLyricLine(op, line, CLyricSyllabe(text, '-', line));
            }
        }
    }
    return measure;
}

// ---- notes and rests

CNoteBaseChunk* CMidi2Score::ConvertNote(CMidiNote* note, CMidiMeasure* midiMeasure, CMeasure* measure,
                                         CScoreOperator* op, int transposition, const std::vector<int>* splitPoints) {
    if (!note || !midiMeasure || !measure)
        return nullptr;
    note->SetFirstScoreNote(nullptr);
    note->SetLastScoreNote(nullptr);
    const int h = WritablePosition(midiMeasure, note->GetDisplayTime());
    const int d = WritablePosition(midiMeasure, note->GetDisplayTime() + note->GetDisplayDuration()) - h;
    const int beat = kWholeCode / MeasureDenominator(midiMeasure);
    const int pitch = note->GetPitch() - transposition;
    const int voice = note->GetVoice();
    CNoteBaseChunk* first = nullptr;
    CNoteBaseChunk* last = nullptr;
    if (!IsDurationDottable(d))
        DivideOnBeatsInsertNoteToMeasure(op, measure, midiMeasure, pitch, h, d, beat, voice, first, last, splitPoints);
    else if (beat != 0 && d != 0)
        DivideOnDivTimesInsertNoteToMeasure(op, measure, midiMeasure, pitch, h, d, beat, voice, first, last,
                                            splitPoints);
    note->SetFirstScoreNote(first);
    note->SetLastScoreNote(last);
    ConvertNoteProperties(note, op);
    return first;
}

void CMidi2Score::DivideOnBeatsInsertNoteToMeasure(CScoreOperator* op, CMeasure* measure, CMidiMeasure* midiMeasure,
                                                   int pitch, int start, int length, int beat, int voice,
                                                   CNoteBaseChunk*& first, CNoteBaseChunk*& last,
                                                   const std::vector<int>* splitPoints) {
    first = last = nullptr;
    if (beat <= 0 || length <= 0)
        return;
    const int end = start + length;
    const int startBeat = start & ~(beat - 1);
    const int endBeat = end & ~(beat - 1);
    const bool tabulature = measure->IsTabulatureMeasure();

    // One piece by the rule: a single run is written whole (cut at the split points), anything else again at half
    // the beat.
    auto piece = [&](int from, int to, const std::vector<int>* points, CNoteBaseChunk*& a, CNoteBaseChunk*& b) {
        a = b = nullptr;
        if (to <= from)
            return;
        if (IsDurationDottable(to - from))
            DivideOnDivTimesInsertNoteToMeasure(op, measure, midiMeasure, pitch, from, to - from, beat, voice, a, b,
                                                points);
        else
            DivideOnBeatsInsertNoteToMeasure(op, measure, midiMeasure, pitch, from, to - from, beat >> 1, voice, a, b,
                                             nullptr);
    };
    auto join = [&](CNoteBaseChunk* from, CNoteBaseChunk* to) {
        if (!tabulature)
            TieChunks(op, from, to);
    };

    if (startBeat == endBeat) {
        piece(start, end, splitPoints, first, last);
        return;
    }
    if (endBeat == startBeat + beat) {
        CNoteBaseChunk* a1 = nullptr;
        CNoteBaseChunk* b1 = nullptr;
        CNoteBaseChunk* a2 = nullptr;
        CNoteBaseChunk* b2 = nullptr;
        piece(start, endBeat, splitPoints, a1, b1);
        piece(endBeat, end, splitPoints, a2, b2);
        join(b1, a2);
        first = a1 ? a1 : a2;
        last = b2 ? b2 : b1;
        return;
    }
    const int headEnd = GetNextBeat(start, beat);
    CNoteBaseChunk* head[2] = {nullptr, nullptr};
    CNoteBaseChunk* body[2] = {nullptr, nullptr};
    CNoteBaseChunk* tail[2] = {nullptr, nullptr};
    piece(start, headEnd, splitPoints, head[0], head[1]);
    if (IsDurationDottable(endBeat - headEnd)) {
        piece(headEnd, endBeat, splitPoints, body[0], body[1]);
    } else {
        SplitByValues(headEnd, endBeat - headEnd, [&](int from, int size) {
            CNoteBaseChunk* a = nullptr;
            CNoteBaseChunk* b = nullptr;
            piece(from, from + size, splitPoints, a, b);
            join(body[1], a);
            if (!body[0])
                body[0] = a;
            if (b)
                body[1] = b;
        });
    }
    piece(endBeat, end, splitPoints, tail[0], tail[1]);
    join(head[1], body[0]);
    join(body[1], tail[0]);
    if (!body[0])
        join(head[1], tail[0]);
    first = head[0] ? head[0] : body[0] ? body[0] : tail[0];
    last = tail[1] ? tail[1] : body[1] ? body[1] : head[1];
}

void CMidi2Score::DivideOnDivTimesInsertNoteToMeasure(CScoreOperator* op, CMeasure* measure, CMidiMeasure* midiMeasure,
                                                      int pitch, int start, int length, int beat, int voice,
                                                      CNoteBaseChunk*& first, CNoteBaseChunk*& last,
                                                      const std::vector<int>* splitPoints) {
    first = last = nullptr;
    if (length <= 0)
        return;
    const std::vector<std::pair<int, int>> pieces = PiecesBetweenSplits(start, length, splitPoints);
    const bool tabulature = measure->IsTabulatureMeasure();
    for (const auto& [a, b] : pieces) {
        CNoteBaseChunk* pieceFirst = nullptr;
        CNoteBaseChunk* pieceLast = nullptr;
        const int size = b - a;
        if (!IsDurationDottable(size)) {
            DivideOnBeatsInsertNoteToMeasure(op, measure, midiMeasure, pitch, a, size, beat, voice, pieceFirst,
                                             pieceLast, nullptr);
        } else if (TopCodeBit(size) != 0) {
            const double fraction = FractionOf(measure, a);
            if (tabulature)
                pieceFirst = measure->InsertTabulatureNoteAtPercentPos(op, pitch, fraction, size, voice);
            else
                pieceFirst = measure->InsertNoteAtPercentPos(op, pitch, fraction, size, voice);
            pieceLast = pieceFirst;
        }
        if (!tabulature)
            TieChunks(op, last, pieceFirst);
        if (!first)
            first = pieceFirst;
        if (pieceLast)
            last = pieceLast;
    }
}

void CMidi2Score::DivideOnBeatsInsertRestToMeasure(CScoreOperator* op, CMeasure* measure, CMidiMeasure* midiMeasure,
                                                   int start, int length, int beat, int voice,
                                                   const std::vector<int>* splitPoints) {
    if (beat <= 0 || length <= 0)
        return;
    const int end = start + length;
    const int startBeat = start & ~(beat - 1);
    const int endBeat = end & ~(beat - 1);
    auto piece = [&](int from, int to) {
        if (to <= from)
            return;
        if (IsDurationDottable(to - from))
            DivideOnDivTimesInsertRestToMeasure(op, measure, midiMeasure, from, to - from, beat, voice, splitPoints);
        else if (startBeat == endBeat && beat <= 1)
            return; // nothing finer to cut at
        else
            DivideOnBeatsInsertRestToMeasure(op, measure, midiMeasure, from, to - from, beat >> 1, voice, splitPoints);
    };
    if (startBeat == endBeat) {
        piece(start, end);
        return;
    }
    if (endBeat == startBeat + beat) {
        piece(start, endBeat);
        piece(endBeat, end);
        return;
    }
    const int headEnd = GetNextBeat(start, beat);
    piece(start, headEnd);
    if (IsDurationDottable(endBeat - headEnd))
        piece(headEnd, endBeat);
    else
        SplitByValues(headEnd, endBeat - headEnd, [&](int from, int size) { piece(from, from + size); });
    piece(endBeat, end);
}

void CMidi2Score::DivideOnDivTimesInsertRestToMeasure(CScoreOperator* op, CMeasure* measure, CMidiMeasure* midiMeasure,
                                                      int start, int length, int beat, int voice,
                                                      const std::vector<int>* splitPoints) {
    if (length <= 0)
        return;
    const std::vector<std::pair<int, int>> pieces = PiecesBetweenSplits(start, length, splitPoints);
    for (const auto& [a, b] : pieces) {
        const int size = b - a;
        if (!IsDurationDottable(size)) {
            if (beat > 1)
                DivideOnBeatsInsertRestToMeasure(op, measure, midiMeasure, a, size, beat, voice, splitPoints);
        } else if (TopCodeBit(size) != 0) {
            measure->InsertRestAtPercentPos(op, FractionOf(measure, a), size, voice);
        }
    }
}

void CMidi2Score::DivideInsertNoteToMeasure(CScoreOperator* op, CMeasure* measure, CMidiMeasure* midiMeasure, int pitch,
                                            int start, int length, int beat, int voice, CNoteBaseChunk*& first,
                                            CNoteBaseChunk*& last, const std::vector<int>* splitPoints) {
    if (length == 0 || beat == 0)
        return;
    if (!IsDurationDottable(length))
        DivideOnBeatsInsertNoteToMeasure(op, measure, midiMeasure, pitch, start, length, beat / 2, voice, first, last,
                                         splitPoints);
    else
        DivideOnDivTimesInsertNoteToMeasure(op, measure, midiMeasure, pitch, start, length, beat, voice, first, last,
                                            splitPoints);
}

void CMidi2Score::DivideInsertRestToMeasure(CScoreOperator* op, CMeasure* measure, CMidiMeasure* midiMeasure, int start,
                                            int length, int beat, int voice, const std::vector<int>* splitPoints) {
    if (length == 0 || beat == 0)
        return;
    if (!IsDurationDottable(length))
        DivideOnBeatsInsertRestToMeasure(op, measure, midiMeasure, start, length, beat / 2, voice, splitPoints);
    else
        DivideOnDivTimesInsertRestToMeasure(op, measure, midiMeasure, start, length, beat, voice, splitPoints);
}

// ---- what the user had set on the old notation

// The MIDI velocity is what the note plays under its dynamic mark, so the score note gets a base that plays it
// there: the old note's own base when that plays it already, else the smallest base that plays it (the base the
// score's own inverse gives, rounded down, plays a step less under a soft mark, and the note would lose a step
// at each pass). The new events learn their mark first; without it the velocity would be taken as the base and the
// mark would scale it a second time once it is known.
void CMidi2Score::ApplyMidiVelocity(CScoreOperator* op, CNoteBaseChunk* chunk, int oldBase, int velocity) {
    if (!chunk)
        return;
    CDurationChunk* stem = chunk->GetParent();
    if (CMeasure* measure = stem ? stem->GetParentMeasure() : nullptr)
        measure->SetupDynamicsInVEs();
    const CVerticalEventChunk* event = stem ? stem->GetVerticalEvent() : nullptr;
    const CDynaSymbolChunk* mark = event ? event->GetDyna() : nullptr;
    const long long volume = mark ? std::max(mark->GetVolume(), 1) : CDynaSymbolChunk::kNeutralVolume;
    const auto plays = [volume](long long base) { return base * volume / CDynaSymbolChunk::kNeutralVolume; };
    long long base = oldBase;
    if (oldBase < 0 || plays(oldBase) != velocity) {
        base = std::clamp<long long>(static_cast<long long>(velocity) * CDynaSymbolChunk::kNeutralVolume / volume, 0,
                                     0xFF);
        if (plays(base) < velocity && base < 0xFF && plays(base + 1) == velocity)
            ++base;
    }
    if (chunk->GetBaseVelocity() != base)
        chunk->SetBaseVelocity(op, static_cast<int>(base));
}

void CMidi2Score::ConvertNoteProperties(CMidiNote* note, CScoreOperator* op) {
    if (!note || !note->GetFirstScoreNote())
        return;
    auto* old = dynamic_cast<CNoteChunk*>(note->GetCorrespondingScoreNote());
    if (!old) {
        return;
    }
    CStemChunk* oldStem = old->GetStem();
    if (op)
        op->BeginOperation(0);
    int guard = 0;
    for (CNoteBaseChunk* chunk = note->GetFirstScoreNote(); chunk && guard < 4096;
         chunk = chunk->GetNextTiedNote(), ++guard) {
        auto* noteChunk = dynamic_cast<CNoteChunk*>(chunk);
        CStemChunk* stem = noteChunk ? noteChunk->GetStem() : nullptr;
        if (stem && oldStem) {
            int height = 0;
            if (oldStem->GetDuration() >= ENF_DURATION_HALF && oldStem->GetHeight() != 0)
                height = oldStem->GetHeight();
            else
                height = stem->GetDuration() <= ENF_DURATION_WHOLE ? 0 : 1792;
            stem->SetHeight(op, height);
            stem->SetArticulation(op, oldStem->GetArticulation());
            stem->SetDrawPriority(op, oldStem->GetDrawPriority());
            stem->SetFermata(op, oldStem->GetFermata());
            stem->SetProperty(op, STEM_PARAM_FERMATA_VALUE, oldStem->GetFermataValue());
        }
        if (noteChunk)
            noteChunk->SetParam(op, COpNoteParam::ptNotehead, old->GetParam(COpNoteParam::ptNotehead));
        ApplyMidiVelocity(op, chunk, old->GetBaseVelocity(), note->GetVelocity());
        if (chunk == note->GetLastScoreNote())
            break;
    }
    if (op)
        op->FinishOperation();
}

} // namespace nv
