#include "Source/MIDI/Midi2Score.h"

#include "Source/IO/ENFSaver.h"
#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiInstruments.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTextEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Score2Midi.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/DrumSet.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MidiChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/PageInfo.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreDocument.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TempoChunks.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/Score/Voices.h"
#include "Source/UI/Strings/StringIds.h"
#include "Source/UI/Strings/StringTable.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

namespace nv {

namespace {

CTS2BDTimeSignatureData FilledBeamDivisionTable() {
    CTS2BDTimeSignatureData table;
    table.init_ts2bd();
    return table;
}

constexpr int kSemitonesOfStep[7] = {0, 2, 4, 5, 7, 9, 11};
// Accidental index 0..4 (double flat .. double sharp) to the score's accidental codes.
constexpr int kAccidentalCodes[5] = {48, 32, 0, 128, 192};
constexpr unsigned char kFlatKey = 32;
constexpr unsigned char kSharpKey = 128;
constexpr long kMicrosecondsAMinute = 60000000;

// "C", "Db", "Ebb", "F#", "C##" ... as a spelling.
constexpr CMidi2Score::MusicNote N(const char* name) {
    constexpr char kLetters[] = "CDEFGAB";
    int step = 0;
    while (kLetters[step] != name[0])
        ++step;
    int accidental = 2;
    for (const char* c = name + 1; *c; ++c)
        accidental += *c == '#' ? 1 : -1;
    return {step, accidental};
}

} // namespace

// Filled at start-up rather than by the document, so that beaming never reads an empty table.
CTS2BDTimeSignatureData CMidi2Score::TimeSignature2BeamDivision = FilledBeamDivisionTable();

// clang-format off
const CMidi2Score::MusicNote CMidi2Score::Midi2MusicNote[kPitchClasses][kKeyColumns] = {
    //  7b        6b        5b        4b        3b        2b        1b        0         1#        2#        3#        4#        5#        6#        7#
    {N("Dbb"), N("C"),   N("C"),   N("C"),   N("C"),   N("C"),   N("C"),   N("C"),   N("C"),   N("C"),   N("C"),   N("B#"),  N("C"),   N("B#"),  N("B#")},
    {N("Db"),  N("Db"),  N("Db"),  N("Db"),  N("Db"),  N("Db"),  N("C#"),  N("Db"),  N("C#"),  N("C#"),  N("C#"),  N("C#"),  N("C#"),  N("C#"),  N("C#")},
    {N("Ebb"), N("D"),   N("Ebb"), N("D"),   N("D"),   N("D"),   N("D"),   N("D"),   N("D"),   N("D"),   N("D"),   N("D"),   N("D"),   N("C##"), N("D")},
    {N("Eb"),  N("Eb"),  N("Eb"),  N("Eb"),  N("Eb"),  N("Eb"),  N("Eb"),  N("Eb"),  N("D#"),  N("Eb"),  N("D#"),  N("D#"),  N("D#"),  N("D#"),  N("D#")},
    {N("Fb"),  N("Fb"),  N("Fb"),  N("E"),   N("Fb"),  N("E"),   N("E"),   N("E"),   N("E"),   N("E"),   N("E"),   N("E"),   N("E"),   N("E"),   N("E")},
    {N("F"),   N("F"),   N("F"),   N("F"),   N("F"),   N("F"),   N("F"),   N("F"),   N("F"),   N("F"),   N("E#"),  N("F"),   N("E#"),  N("E#"),  N("E#")},
    {N("Gb"),  N("Gb"),  N("Gb"),  N("Gb"),  N("Gb"),  N("F#"),  N("Gb"),  N("F#"),  N("F#"),  N("F#"),  N("F#"),  N("F#"),  N("F#"),  N("F#"),  N("F#")},
    {N("G"),   N("Abb"), N("G"),   N("G"),   N("G"),   N("G"),   N("G"),   N("G"),   N("G"),   N("G"),   N("G"),   N("G"),   N("F##"), N("G"),   N("F##")},
    {N("Ab"),  N("Ab"),  N("Ab"),  N("Ab"),  N("Ab"),  N("Ab"),  N("Ab"),  N("G#"),  N("Ab"),  N("G#"),  N("G#"),  N("G#"),  N("G#"),  N("G#"),  N("G#")},
    {N("Bbb"), N("Bbb"), N("A"),   N("Bbb"), N("A"),   N("A"),   N("A"),   N("A"),   N("A"),   N("A"),   N("A"),   N("A"),   N("A"),   N("A"),   N("G##")},
    {N("Bb"),  N("Bb"),  N("Bb"),  N("Bb"),  N("Bb"),  N("Bb"),  N("Bb"),  N("Bb"),  N("Bb"),  N("A#"),  N("Bb"),  N("A#"),  N("A#"),  N("A#"),  N("A#")},
    {N("Cb"),  N("Cb"),  N("Cb"),  N("Cb"),  N("B"),   N("Cb"),  N("B"),   N("B"),   N("B"),   N("B"),   N("B"),   N("B"),   N("B"),   N("B"),   N("B")},
};
// clang-format on

// ---- the converter's life and its shared state

CMidi2Score* CMidi2Score::m_pThis = nullptr;
int CMidi2Score::m_nDensity = 0;
int CMidi2Score::m_nVoiceLimit = 0;
std::unique_ptr<CMidi2ScoreNotesCollector> CMidi2Score::m_pNotesColl;
std::mutex CMidi2Score::s_ConversionLock;

CMidi2Score::CMidi2Score() {
    m_pThis = this;
    // The collector belongs to the conversion that runs; one that is still running keeps its own until it ends.
    if (s_ConversionLock.try_lock()) {
        m_pNotesColl = std::make_unique<CMidi2ScoreNotesCollector>();
        s_ConversionLock.unlock();
    }
    InitPageInfo();
    InitData();
}

CMidi2Score::~CMidi2Score() {
    if (m_pThis == this)
        m_pThis = nullptr;
}

void CMidi2Score::InitPageInfo() {
    m_pPageInfo = std::make_unique<CPageInfo>();
}

int CMidi2Score::GetBeatFactor(int denominator) {
    return denominator == 1 ? 512 : denominator == 2 ? 256 : 128;
}

int CMidi2Score::CreateDocument(CDocument* document) {
    IScoreDocument* scoreDocument = IScoreDocument::FromDocument(document);
    auto* operationDocument = dynamic_cast<IOperationDocument*>(document);
    CScore* score = operationDocument ? operationDocument->GetScore() : nullptr;
    if (!scoreDocument || !score)
        return 0;
    return Convert(m_pMidi, score);
}

namespace {

// What the conversion task reads: the model and the score it fills.
struct CConversionContext {
    CMidi* midi;
    CScore* score;
};

// The document of the new score shows nothing while the worker builds it.
class CDuringConversion {
public:
    explicit CDuringConversion(IScoreDocument* doc) : m_pDoc(doc) {
        if (m_pDoc)
            m_pDoc->SetDuringOperation(true);
    }
    ~CDuringConversion() {
        if (m_pDoc)
            m_pDoc->SetDuringOperation(false);
    }
    CDuringConversion(const CDuringConversion&) = delete;
    CDuringConversion& operator=(const CDuringConversion&) = delete;

private:
    IScoreDocument* m_pDoc;
};

// The note value of a time signature's denominator: 1 whole, 2 half, 4 quarter, 8 eighth ... 128; a quarter for
// anything else.
ENF_DURATION DenominatorNoteValue(int denominator) {
    int value = ENF_DURATION_WHOLE;
    for (int d = 1; d < denominator && value < ENF_DURATION_128TH; d <<= 1)
        ++value;
    return (denominator > 0 && (denominator & (denominator - 1)) == 0 && denominator <= 128)
               ? static_cast<ENF_DURATION>(value)
               : ENF_DURATION_QUARTER;
}

// A file's tempo counts microseconds a quarter, which seldom divide a minute evenly (84 beats a minute are
// 714,286): the score writes the nearest whole beat, where the division's quotient would lose one.
int NearestBPM(const CMidiTempo* tempo) {
    const long micros = tempo ? tempo->GetTempo() : 0;
    if (micros <= 0 || micros > kMicrosecondsAMinute)
        return 0;
    return static_cast<int>((kMicrosecondsAMinute + micros / 2) / micros);
}

// A tempo mark's time is read back from its place between the measure's neighbouring vertical events, whose
// places follow the layout and not the time. So the mark goes where that reading gives its time: onto the event
// that stands at the time, or between the events around it (a rest of the whole bar, a note held over the time)
// at the place that reads as the time, to the next whole unit above when no place reads exactly.
void PlaceTempoMarkAtScoreTime(CScoreOperator* op, CMeasure* measure, CTempoMarkChunk* mark, int time) {
    if (!measure || !mark)
        return;
    long long t0 = 0;
    long long p0 = 0;
    long long t1 = measure->GetTimeWidth();
    long long p1 = 32768;
    for (CMeasureChunk* chunk : measure->GetChunks()) {
        if (chunk->GetTag() != CVerticalEventChunk::kTag)
            continue;
        const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
        if (event->GetTimePos() == time) {
            if (mark->GetLogicalPos() != event->GetLogicalPos())
                mark->MoveTo(op, event->GetLogicalPos());
            return;
        }
        if (event->GetTimePos() < time) {
            t0 = event->GetTimePos();
            p0 = event->GetLogicalPos();
        } else {
            t1 = event->GetTimePos();
            p1 = event->GetLogicalPos();
            break;
        }
    }
    if (t1 <= t0 || p1 <= p0)
        return;
    const long long span = (time - t0) * (p1 - p0);
    const long long pos = std::min(p1 - 1, p0 + (span + (t1 - t0) - 1) / (t1 - t0));
    if (mark->GetLogicalPos() != pos)
        mark->MoveTo(op, static_cast<int>(pos));
}

bool HoldsNotes(const CMidiTrack* track) {
    for (CMidiMeasure* m = track->GetFirstMeasure(); m; m = track->GetNextMeasure(m))
        for (CMidiTrackEvent* event : m->GetEvents())
            if (event->GetEventType() == CMidiTrackEvent::MidiNote)
                return true;
    return false;
}

// Of the given tracks' measures in the system, top to bottom: the first that strikes a note at t, and the first that
// sounds one then (null where none does).
std::pair<CMidiMeasure*, CMidiMeasure*> MeasuresPlayingAt(CMidiSystem* system, long t,
                                                          const std::vector<CMidiTrack*>& tracks) {
    CMidiMeasure* struck = nullptr;
    CMidiMeasure* sounding = nullptr;
    for (CMidiTrack* track : tracks) {
        CMidiMeasure* measure = system->GetMeasureByTrack(track);
        if (!measure)
            continue;
        for (CMidiTrackEvent* e : measure->GetEvents()) {
            auto* note = e->GetEventType() == CMidiTrackEvent::MidiNote ? dynamic_cast<CMidiNote*>(e) : nullptr;
            if (!note)
                continue;
            const long start = note->GetDisplayTime();
            if (start == t && !note->GetPrevTiedNote() && !struck)
                struck = measure;
            if (start <= t && t < start + std::max(1L, note->GetDisplayDuration()) && !sounding)
                sounding = measure;
        }
        if (struck)
            break;
    }
    return {struck, sounding};
}

bool IsLyricMeta(const CMidiTrackEvent* event) {
    return CMidi2Score::IsSungLyric(event);
}

// How many notes a track strikes (a tied continuation strikes none) from one place to another, both kept, each as
// (the system's index, the time in it).
long StruckNotesBetween(CMidiPart* midiPart, CMidiTrack* track, std::pair<int, long> from, std::pair<int, long> to) {
    long struck = 0;
    for (CMidiMeasure* m = track->GetFirstMeasure(); m; m = track->GetNextMeasure(m)) {
        const int system = m->GetSystem() ? midiPart->FindSystem(m->GetSystem()) : -1;
        if (system < from.first || system > to.first)
            continue;
        for (CMidiTrackEvent* e : m->GetEvents()) {
            auto* note = e->GetEventType() == CMidiTrackEvent::MidiNote ? dynamic_cast<CMidiNote*>(e) : nullptr;
            const std::pair<int, long> at = {system, e->GetDisplayTime()};
            struck += note && !note->GetPrevTiedNote() && from <= at && at <= to ? 1 : 0;
        }
    }
    return struck;
}

} // namespace

std::map<const CMidiMeasure*, CMeasure*> CMidi2Score::s_ConvertedMeasures;
std::map<const CMidiMeasure*, std::vector<CMidiTrackEvent*>> CMidi2Score::s_HandedLyrics;
std::set<const CMidiTrackEvent*> CMidi2Score::s_LyricsHandedAway;
std::map<const CMidiTrack*, const CMidiTrack*> CMidi2Score::s_SplitFrom;
std::map<const CMidiTrackEvent*, long> CMidi2Score::s_LyricFileTimes;
std::map<const CMidiTrackEvent*, std::vector<CMidi2Score::CReadLyric>> CMidi2Score::s_ReadLyrics;
std::set<const CMidiTrackEvent*> CMidi2Score::s_UnsungLyrics;
std::map<const CMidiTrackEvent*, long> CMidi2Score::s_LyricTimes;

CMeasure* CMidi2Score::ScoreMeasureOf(const CMidiMeasure* midiMeasure) {
    if (!midiMeasure)
        return nullptr;
    if (CMeasure* linked = midiMeasure->GetCorrespondingScoreMeasure())
        return linked;
    const auto it = s_ConvertedMeasures.find(midiMeasure);
    return it == s_ConvertedMeasures.end() ? nullptr : it->second;
}

int CMidi2Score::Convert(CMidi* midi, CScore* score) {
    if (!midi || !score)
        return 0;
    std::unique_lock<std::mutex> lock(s_ConversionLock, std::try_to_lock);
    if (!lock.owns_lock())
        return 0;
    if (!m_pNotesColl)
        m_pNotesColl = std::make_unique<CMidi2ScoreNotesCollector>();
    score->SetTitle(CString(""));
    score->SetComposer(CString(""));
    CDuringConversion during(score->GetDocument());
    CConversionContext context{midi, score};
    CProgressInterface progress([](CProgressInterface* p) { return ConvertProc(p) != 0; }, false);
    progress.m_pUserData = &context;
    progress.SetMessage(kTextConverting);
    s_ConvertedMeasures.clear();
    s_HandedLyrics.clear();
    s_LyricsHandedAway.clear();
    s_LyricTimes.clear();
    m_strFailureText = CString();
    // A model of no part (a file whose header counts no track and that holds none) would make a score of no part,
    // which a score file can't hold: that is no result.
    if (midi->GetNumParts() == 0) {
        m_strFailureText = CString::LoadString_(IDS_MIDI_NO_TRACKS);
        return 0;
    }
    int result = progress.Run();
    // Known only once the score is made, and before it is shown: a score that would fail at every save is no
    // result.
    m_strNoticeText = CString();
    if (result && CutTextsToTheirRecords(score))
        m_strNoticeText = CString::LoadString_(IDS_MIDI_TEXT_CUT);
    if (result && !StavesFitTheirRecords(score, &m_strFailureText))
        result = 0;
    s_ConvertedMeasures.clear();
    s_HandedLyrics.clear();
    s_LyricsHandedAway.clear();
    s_LyricTimes.clear();
    s_SplitFrom.clear();
    s_LyricFileTimes.clear();
    s_ReadLyrics.clear();
    s_UnsungLyrics.clear();
    m_pNotesColl->Clear();
    return result;
}

bool CMidi2Score::StavesFitTheirRecords(CScore* score, CString* why) {
    if (!score)
        return true;
    int number = 0;
    for (CPart* part : score->GetParts()) {
        CSystemManager* manager = part ? part->GetSystemManager() : nullptr;
        for (int row = 0; manager && row < manager->GetNumOfStaffs(); ++row) {
            ++number;
            CStaff* staff = manager->GetStaffRef(row);
            if (!staff)
                continue;
            // The staff record as a save writes it, with its spanning symbols' records: a few hundred kilobytes at
            // most, against a conversion that takes seconds.
            CENFSaver trial{CString()};
            if (staff->Save(trial, false) && !trial.HasError())
                continue;
            if (why)
                why->Format(IDS_MIDI_STAFF_RECORD, number, StartOfText(staff->GetName()).GetString());
            return false;
        }
    }
    return true;
}

int CMidi2Score::ConvertProc(CProgressInterface* progress) {
    auto* context = progress ? static_cast<CConversionContext*>(progress->m_pUserData) : nullptr;
    if (!context || !context->midi || !context->score)
        return 0;
    CMidi* midi = context->midi;
    CScore* score = context->score;
    progress->BeginSubproces(midi->GetNumParts());
    CScoreOperator op(dynamic_cast<IOperationDocument*>(score->GetDocument()), nullptr, score->GetIDGen());
    op.BeginOperation(0);
    for (int i = 0; i < midi->GetNumParts(); ++i) {
        // Each part goes in front, so a file's later parts come first.
        CPart* part = score->InsertPart(&op, 0);
        if (!part || !ConvertPart(midi->GetPart(i), part, &op, progress)) {
            op.FinishOperation();
            return 0;
        }
        if (m_nDensity != 0)
            part->SetNumMeasuresPerSystem(&op, 0, 2147483647, m_nDensity);
        progress->Step(1);
    }
    op.FinishOperation();
    progress->EndSubproces();
    return 1;
}

CPart* CMidi2Score::ConvertPart(CMidiPart* midiPart, CPart* part, CScoreOperator* op, CProgressInterface* progress) {
    if (!midiPart || !part || !part->GetSystemManager())
        return nullptr;
    CSystemManager* manager = part->GetSystemManager();
    if (progress)
        progress->BeginSubproces(midiPart->GetNumTracks(false));

    // Bars.
    int index = 0;
    for (CMidiSystem* system = midiPart->GetFirstSystem(); system; system = midiPart->GetNextystem(system), ++index) {
        CSystem* bar = index == 0 ? manager->GetSystemRef(0)
                                  : manager->InsertNewSystem(op, static_cast<size_t>(manager->GetNumOfSystems()), true);
        if (!bar)
            break;
        bar->SetFavouriteSystemParam(op, CSystem::spLeftIdent, index == 0 ? 6705 : 2133);
        bar->SetFavouriteSystemParam(op, CSystem::spStaffNamePos, -1524);
        bar->Resize(op, bar->GetFavouriteWidth());
        bar->SetFavouriteSystemParam(op, CSystem::spSystemDistance, 304);
        ConvertSystem(system, bar, op);
    }
    if (manager->GetNumOfSystems() > 0)
        if (CBarlineChunk* end =
                manager->GetSystemRef(static_cast<size_t>(manager->GetNumOfSystems() - 1))->GetEndBarline())
            end->SetProperty(op, bpType, btFinal);

    HandOutLyrics(midiPart);

    // Staves: every track but the tempo track. A tempo track that holds notes (a file's single track, or every
    // part of a file of independent tracks) is a staff as well, or its notes would be lost. The rows are written
    // one after another, so a measure written sets up its own times only, and every bar is set up whole once the
    // rows are in.
    std::optional<CSystemManager::CBatchedBarTimes> barTimes(std::in_place, manager);
    std::optional<CSystemManager::CRowsInTurn> rowsInTurn(std::in_place, manager);
    int row = 0;
    for (int slot = 0; slot < midiPart->GetNumTracks(false); ++slot) {
        CMidiTrack* track = midiPart->GetTrack(static_cast<unsigned>(slot));
        if (track && (!track->IsTempoTrack() || HoldsNotes(track))) {
            CStaff* staff = row == 0 ? manager->GetStaffRef(0) : manager->InsertNewStaff(op, STAFF_TYPE(0), 2147483647);
            ++row;
            char left[256] = {};
            if (!staff || !ConvertTrack(track, staff, op, progress, nullptr, left)) {
                if (progress)
                    progress->EndSubproces();
                return nullptr;
            }
            // A drum part of more keys than one drum staff places goes on in further drum staves below it; each
            // places at least 23 keys.
            for (int more = 0; more < 8 && std::any_of(left, left + 256, [](char key) { return key != 0; }); ++more) {
                char keys[256];
                std::copy(left, left + 256, keys);
                std::fill(left, left + 256, 0);
                CStaff* next = manager->InsertNewStaff(op, STAFF_TYPE(0), 2147483647);
                ++row;
                if (!next || !ConvertTrack(track, next, op, progress, keys, left)) {
                    if (progress)
                        progress->EndSubproces();
                    return nullptr;
                }
            }
        }
        if (progress)
            progress->Step(1);
    }
    rowsInTurn.reset();
    // The spacing below places every bar in time first; the tempo marks and the layout before it read the
    // bars' lengths and widths, not the marks of a wrong length that placing the bars now would complete.
    barTimes->EndForSpacing();
    barTimes.reset();

    // Tempo marks in the top shown staff of each bar, at the times of their changes.
    struct CPlacedTempoMark {
        CMeasure* measure;
        CTempoMarkChunk* mark;
        int time;
    };
    std::vector<CPlacedTempoMark> marks;
    CMidiTrack* tempoTrack = midiPart->GetMidi() ? midiPart->GetMidi()->GetTempoTrack() : nullptr;
    if (tempoTrack && manager->GetNumOfStaffs() > 0) {
        CStaff* top = manager->GetStaffRef(0);
        int j = 0;
        for (CMidiMeasure* tempoMeasure = tempoTrack->GetFirstMeasure(); tempoMeasure;
             tempoMeasure = tempoTrack->GetNextMeasure(tempoMeasure), ++j) {
            CMeasure* measure = top->GetMeasureRef(j);
            while (measure && !measure->IsVisible())
                measure = measure->GetDownMeasure(false);
            if (!measure)
                continue;
            for (CMidiTrackEvent* event : std::vector<CMidiTrackEvent*>(tempoMeasure->GetEvents())) {
                auto* tempo = dynamic_cast<CMidiTempo*>(event);
                if (!tempo || event->GetEventSubType() != CMidiMetaEvent::MetaTempo)
                    continue;
                const int time = GetWrittenScoreTime(tempoMeasure, event->GetTime());
                // Of the changes at one time in the file, or brought onto one time by the grid, the file's last
                // holds, as it does for a player: one mark stands there with its tempo.
                if (!marks.empty() && marks.back().measure == measure && marks.back().time == time) {
                    marks.back().mark->SetData(ENF_DURATION_QUARTER, 0, NearestBPM(tempo), false);
                    continue;
                }
                const int position =
                    static_cast<int>(static_cast<long long>(time) * 32768 / std::max(1, measure->GetTimeWidth()));
                if (CTempoMarkChunk* mark = CTempoMarkChunk::Create(op, measure, position, op->GetNewID())) {
                    mark->SetData(ENF_DURATION_QUARTER, 0, NearestBPM(tempo), false);
                    marks.push_back({measure, mark, time});
                }
            }
        }
    }

    part->RearrangePages();
    manager->Punctuate(op);
    // The layout has moved the events: each mark goes where it reads as its time.
    for (const CPlacedTempoMark& placed : marks)
        PlaceTempoMarkAtScoreTime(op, placed.measure, placed.mark, placed.time);
    if (progress)
        progress->EndSubproces();
    return part;
}

void CMidi2Score::ConvertTimeSignature(CMidiSystem* midiSystem, CSystem* bar, CScoreOperator* op) {
    if (midiSystem && bar)
        bar->SetTimeSignature(op, midiSystem->GetNumerator(), midiSystem->GetDenominator());
}

void CMidi2Score::ConvertSystem(CMidiSystem* midiSystem, CSystem* bar, CScoreOperator* op) {
    if (!midiSystem || !bar)
        return;
    ConvertTimeSignature(midiSystem, bar, op);
    CMidiPart* midiPart = midiSystem->GetPart();
    if (!midiPart || midiPart->GetFirstSystem() != midiSystem || !midiPart->GetMidi())
        return;
    CScore* score = bar->GetScore();
    const CMidiTempo* tempo = midiPart->GetMidi()->GetLastTempoForTime(midiSystem->GetStartTime() + 1);
    if (!score || !tempo)
        return;
    // The default tempo counts beats of the denominator's note value; the file's tempo counts quarters.
    int denominator = 4;
    if (const CTimeSignatureChunk* signature = bar->GetTimeSignature()) {
        int numerator = 4;
        signature->GetNumDenom(numerator, denominator);
    }
    const ENF_DURATION value = DenominatorNoteValue(denominator);
    const int count = CScore2Midi::GetScoreTempoFromBPM(NearestBPM(tempo), value, 0);
    score->SetDefaultTempo(op, value, 0, std::max(1, count));
}

namespace {

// The staff name of a track that has none: the name the instrument lists give its program (the percussion
// instrument's name on the drum channel), so that a violin staff is not shown as the voice table's first entry.
CString StaffNameOfUnnamedTrack(const CMidiInstrument& instrument, bool percussion, int set) {
    if (percussion)
        return GetMFCString(IDS_PERCUSSION_INSTRUMENT);
    return CMidiInstruments::GetInstrName(instrument.GetBasicInstrument(), static_cast<INSTR_IDENT>(set));
}

// An abbreviation made as the voice table's entries are: the first three letters of each word, capitalised and
// joined, numbers kept ("String Ensemble 1" gives "StrEns1"), and no longer than an entry's abbreviation holds.
CString AbbreviatedStaffName(const CString& name) {
    const QString text = QString::fromUtf8(name.GetString());
    QString abbreviation;
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("[^\\w]+")), Qt::SkipEmptyParts)) {
        const bool number = word.front().isDigit();
        QString piece = number ? word : word.left(3);
        piece.front() = piece.front().toUpper();
        abbreviation += piece;
    }
    QByteArray bytes = abbreviation.toUtf8();
    // Cut at a character's start, so that no letter is left in half.
    while (bytes.size() > static_cast<qsizetype>(sizeof(tagVoice::abbr) - 1)) {
        abbreviation.chop(1);
        bytes = abbreviation.toUtf8();
    }
    return CString(bytes.constData());
}

} // namespace

CStaff* CMidi2Score::ConvertTrack(CMidiTrack* track, CStaff* staff, CScoreOperator* op, CProgressInterface* progress) {
    return ConvertTrack(track, staff, op, progress, nullptr, nullptr);
}

CStaff* CMidi2Score::ConvertTrack(CMidiTrack* track, CStaff* staff, CScoreOperator* op, CProgressInterface* progress,
                                  const char* staffKeys, char* left) {
    if (!track || !staff)
        return nullptr;
    if (progress)
        progress->BeginSubproces(track->GetNumMeasures());
    CScore* score = staff->GetPart() ? staff->GetPart()->GetScore() : nullptr;
    IScoreDocument* scoreDocument = score ? score->GetDocument() : nullptr;
    CDocument* document = scoreDocument ? scoreDocument->GetScoreDocument() : nullptr;

    // Instrument, percussion and template: the program in force at the first note (the last program change
    // before it holds, however many come before), else the track's first.
    int transposition = 0;
    bool percussion = false;
    CMidiTrackEvent* firstNote = track->GetNextEvent(nullptr, CMidiTrackEvent::MidiNote, 0);
    CMidiInstrument* trackInstrument = nullptr;
    if (const auto* note = dynamic_cast<const CMidiEvent*>(firstNote))
        trackInstrument = note->GetInstrument();
    if (!trackInstrument)
        trackInstrument = track->GetDefaultInstrumentForTrack();
    if (CMidiInstrument* instrument = trackInstrument) {
        const unsigned char program = instrument->GetBasicInstrument();
        // Many files name no track: the staff is then named after its instrument, and an instrument the voice
        // table knows by that name takes its entry, as a track so named would.
        const bool unnamed = track->GetName().IsEmpty();
        const CString name = unnamed ? StaffNameOfUnnamedTrack(*instrument, instrument->GetChannel() == 9,
                                                               score ? score->GetVoices().GetInstrumentSet() : 0)
                                     : track->GetName();
        const int templateIndex = score ? score->GetVoices().FindByNameAndInstrIndex(name, program) : -1;
        if (instrument->GetChannel() == 9) {
            percussion = true;
            for (int slot = 0; slot < 4; ++slot)
                if (CMidiInstrument* staffInstrument = staff->GetInstrument(slot, document)) {
                    staffInstrument->SetChannel(9);
                    staffInstrument->SetLock(true);
                }
        }
        if (templateIndex < 0) {
            staff->SetNameAndNameAbbr(op, name, unnamed ? AbbreviatedStaffName(name) : name);
            // A new row has no instruments yet: the program needs one in each voice to be held by.
            for (int slot = 0; slot < 4; ++slot) {
                staff->GetInstrument(slot, document);
                staff->SetInstrumentNumber(op, slot, program);
            }
        } else {
            staff->SetTemplateIndex(op, templateIndex);
            instrument->SetTransposition(score->GetVoices().GetVoice(templateIndex).transposition);
            transposition = instrument->GetTransposition();
        }
    }

    // Clefs by the mean pitch of each measure, and the keys, while the measures are empty: each key inserted sets
    // up the rest of the row again, and set up once the notes are in that walks every note before it.
    CScoreIdGenerator* ids = score ? score->GetIDGen() : nullptr;
    staff->TurnOffClefRecalculationAndSignatures();
    char used[256] = {};
    // The mean pitch of a measure's notes, as written; 0 for a measure without notes.
    auto meanPitch = [transposition](CMidiMeasure* midiMeasure, char* pitches) {
        int sum = 0;
        int count = 0;
        midiMeasure->GetTotalMidiPitches(sum, count, pitches);
        return count ? (static_cast<double>(sum) - static_cast<double>(count) * transposition) / count : 0.0;
    };
    // The silent bars at the start take the clef of the first bar that sounds: a part that comes in later (a
    // left hand, a cello) would otherwise start in treble and change only at its first notes.
    double firstMean = 0;
    for (CMidiMeasure* midiMeasure = track->GetFirstMeasure(); midiMeasure && firstMean == 0;
         midiMeasure = track->GetNextMeasure(midiMeasure)) {
        char scratch[256] = {};
        firstMean = meanPitch(midiMeasure, scratch);
    }
    ClefType current = ctTreble;
    KeyCarry keys;
    int i = 0;
    for (CMidiMeasure* midiMeasure = track->GetFirstMeasure(); midiMeasure;
         midiMeasure = track->GetNextMeasure(midiMeasure), ++i) {
        CMeasure* measure = staff->GetMeasureRef(i);
        if (!measure && ids) {
            staff->InsertNewMeasure(static_cast<unsigned long>(i), op, ids);
            measure = staff->GetMeasureRef(i);
        }
        if (!measure)
            continue;
        const double mean = meanPitch(midiMeasure, used);
        if (i == 0) {
            current = percussion ? ctPercussion : (firstMean == 0 || firstMean >= 60 ? ctTreble : ctBass);
            measure->SetBeginingClef(op, current);
        } else if (!percussion && mean > 0) {
            const double threshold = current == ctTreble ? 50 : 70;
            const ClefType wanted = mean >= threshold ? ctTreble : ctBass;
            if (wanted != current) {
                // At the very start of the measure, so that it is in force for the notes at its first beat.
                if (CClefChunk* clef = CClefChunk::InsertClef(op, measure, 0, op->GetNewID()))
                    clef->SetClefType(op, wanted);
                current = wanted;
            }
        }
        ConvertKeySignature(midiMeasure, measure, op, &keys);
    }
    staff->TurnOnClefRecalculationAndSignatures();

    // Staff lines.
    int lines = 5;
    char placed[256] = {};
    if (percussion) {
        if (staffKeys)
            for (int key = 0; key < 256; ++key)
                used[key] = used[key] && staffKeys[key] ? 1 : 0;
        CDrumSet drums = staff->GetDrumSet();
        lines = drums.SetupForPitches(used);
        staff->SetDrumSet(op, drums);
        // The map has 25 places: a key that finds none would be shown at another key's place and play as that
        // key, so it is left to a further drum staff.
        for (int key = 0; key < 256; ++key)
            if (used[key]) {
                if (drums.GetStaffPitchForMidiPitch(lines, key) >= 0)
                    placed[key] = 1;
                else if (left)
                    left[key] = 1;
            }
    }

    // Voices.
    CMidiVoicesInfo busy;
    for (CMidiMeasure* midiMeasure = track->GetFirstMeasure(); midiMeasure;
         midiMeasure = track->GetNextMeasure(midiMeasure)) {
        busy.Clear();
        CalculateVoices(midiMeasure, busy);
    }

    // Measures and their ties: the row's spanning symbols are rebuilt once, when all are written.
    {
        CStaff::CBatchedLongSymbols batch(staff);
        SCMP options;
        options.first = true;
        options.autoVoices = options.autoStemDirs = options.autoBeams = true;
        options.keySignature = false;
        options.transposition = transposition;
        if (percussion && left)
            options.keys = placed;
        PendingTies pending;
        // The program changes after the first note change the staff's instrument where the file does; a drum
        // staff plays the drum channel's sounds by key, whatever its program.
        bool sounding = false;
        int program = trackInstrument ? trackInstrument->GetBasicInstrument() : -1;
        const int channel = trackInstrument && !percussion ? trackInstrument->GetChannel() : -1;
        i = 0;
        for (CMidiMeasure* midiMeasure = track->GetFirstMeasure(); midiMeasure;
             midiMeasure = track->GetNextMeasure(midiMeasure), ++i) {
            if (CMeasure* measure = staff->GetMeasureRef(i)) {
                if (percussion)
                    measure->AutoSetupNumLines(lines);
                ConvertMeasure(midiMeasure, measure, op, options, pending);
                if (channel >= 0)
                    ConvertProgramChanges(midiMeasure, measure, op, firstNote, channel, sounding, program);
            }
            if (progress) {
                progress->Step(1);
                if (progress->WasCancel()) {
                    progress->EndSubproces();
                    return nullptr;
                }
            }
        }

        // A note held across a barline is a tied chain of pieces, each written in its own measure: the pieces are
        // tied as well, or the note would be struck again at every barline.
        for (CMidiMeasure* midiMeasure = track->GetFirstMeasure(); midiMeasure;
             midiMeasure = track->GetNextMeasure(midiMeasure))
            TieNotes(midiMeasure, op, pending);
        CreatePostponedTies(op, pending, staff->GetPart(), transposition);
    }
    if (staff->HasShouldBeVisibleMeasure())
        staff->ShowAll(op);
    if (progress)
        progress->EndSubproces();
    return staff;
}

namespace {

// The channels a track's notes play on, lowest first.
std::set<int> NoteChannelsOfTrack(const CMidiTrack* track) {
    std::set<int> channels;
    if (!track)
        return channels;
    for (CMidiMeasure* m = track->GetFirstMeasure(); m; m = track->GetNextMeasure(m))
        for (CMidiTrackEvent* event : m->GetEvents())
            if (event->GetEventType() == CMidiTrackEvent::MidiNote)
                if (const auto* note = dynamic_cast<const CMidiEvent*>(event); note && note->GetInstrument())
                    if (const int channel = note->GetInstrument()->GetChannel(); channel >= 0 && channel < 16)
                        channels.insert(channel);
    return channels;
}

// The channel of a channel event or of an instrument name; -1 for any other event.
int ChannelOfSplitEvent(const CMidiTrackEvent* event) {
    const CMidiInstrument* instrument = nullptr;
    if (const auto* channelEvent = dynamic_cast<const CMidiEvent*>(event))
        instrument = channelEvent->GetInstrument();
    else if (const auto* name = dynamic_cast<const CMidiInstrumentNameText*>(event))
        instrument = name->GetInstrument();
    return instrument ? instrument->GetChannel() : -1;
}

} // namespace

bool CMidi2Score::PlaysOnSeveralChannels(const CMidiTrack* track) {
    return NoteChannelsOfTrack(track).size() > 1;
}

bool CMidi2Score::HasTrackOnSeveralChannels(const CMidi* midi) {
    if (!midi || !midi->IsSplitDone())
        return false;
    for (int p = 0; p < midi->GetNumParts(); ++p)
        if (const CMidiPart* part = midi->GetPart(p))
            for (int slot = 0; slot < part->GetNumTracks(false); ++slot)
                if (PlaysOnSeveralChannels(part->GetTrack(static_cast<unsigned>(slot))))
                    return true;
    return false;
}

int CMidi2Score::SplitTrackByChannel(CMidiPart* part, int slot) {
    CMidiTrack* source = part ? part->GetTrack(static_cast<unsigned>(slot)) : nullptr;
    const std::set<int> channels = NoteChannelsOfTrack(source);
    if (channels.size() < 2 || part->GetNumSystems() == 0)
        return 0;
    CMidi* midi = part->GetMidi();
    long end = part->GetLastSystem()->GetEndTime();
    if (const CMidiMetaEOT* eot = source->GetEOT(); eot && eot->GetMeasure())
        end = eot->GetAbsTime();
    // The lowest channel stays with the track (and its name); each other one gets a track of its own, unnamed,
    // so that its staff is named after its instrument.
    std::vector<CMidiTrack*> targets(16, nullptr);
    int added = 0;
    for (auto it = std::next(channels.begin()); it != channels.end(); ++it) {
        auto* track = new CMidiTrack(midi ? midi->GenID() : 0, part, false);
        part->InsertTrack(slot + 1 + added, track);
        for (unsigned i = 0; i < static_cast<unsigned>(part->GetNumSystems()); ++i)
            track->AppendMeasure(new CMidiMeasure(midi ? midi->GenID() : 0), part->GetSystem(i));
        track->SetEOT(end);
        targets[static_cast<size_t>(*it)] = track;
        s_SplitFrom[track] = source;
        ++added;
    }
    for (CMidiMeasure* m = source->GetFirstMeasure(); m; m = source->GetNextMeasure(m)) {
        CMidiSystem* system = m->GetSystem();
        if (!system)
            continue;
        // A note takes its end along; the walk goes over a copy, as the moves change the list.
        std::vector<CMidiTrackEvent*> events;
        for (CMidiTrackEvent* e : m->GetEvents())
            if (e->GetEventType() != CMidiTrackEvent::MidiNoteOff)
                events.push_back(e);
        for (CMidiTrackEvent* e : events) {
            const int channel = ChannelOfSplitEvent(e);
            if (e->GetMeasure() != m || channel < 0 || channel >= 16 || !targets[static_cast<size_t>(channel)])
                continue;
            CMidiMeasure* destination = system->GetMeasureByTrack(targets[static_cast<size_t>(channel)]);
            if (destination && destination != m) {
                m->RemoveEvent(e, false);
                destination->InsertEvent(e);
            }
        }
    }
    return added;
}

void CMidi2Score::HandOutLyrics(CMidiPart* midiPart) {
    if (!midiPart)
        return;
    // The tracks that become staves and hold notes, top to bottom.
    std::vector<CMidiTrack*> singers;
    std::vector<CMidiTrack*> silent;
    for (int slot = 0; slot < midiPart->GetNumTracks(false); ++slot) {
        CMidiTrack* track = midiPart->GetTrack(static_cast<unsigned>(slot));
        if (!track)
            continue;
        (HoldsNotes(track) ? singers : silent).push_back(track);
    }
    StackVerseTracks(silent);
    if (singers.empty())
        return;
    // Where a syllable is sung: the snapping may bring one a few ticks before a barline onto the barline, where
    // its note stands in the next bar.
    struct CSung {
        CMidiTrackEvent* lyric;
        CMidiMeasure* own;
        CMidiSystem* system;
        long time;
    };
    const auto sungPlaces = [midiPart](CMidiTrack* track) {
        std::vector<CSung> places;
        for (CMidiMeasure* m = track->GetFirstMeasure(); m; m = track->GetNextMeasure(m)) {
            CMidiSystem* system = m->GetSystem();
            if (!system)
                continue;
            for (CMidiTrackEvent* event : m->GetEvents()) {
                if (!IsLyricMeta(event))
                    continue;
                CMidiSystem* at = system;
                long t = event->GetDisplayTime();
                for (CMidiSystem* next = midiPart->GetNextystem(at);
                     next && t >= at->GetMeasureDuration() && at->GetMeasureDuration() > 0;
                     next = midiPart->GetNextystem(at)) {
                    t -= at->GetMeasureDuration();
                    at = next;
                }
                places.push_back({event, m, at, t});
            }
        }
        return places;
    };
    const auto hand = [](const CSung& sung, CMidiMeasure* target) {
        if (!target || target == sung.own)
            return;
        s_HandedLyrics[target].push_back(sung.lyric);
        s_LyricsHandedAway.insert(sung.lyric);
        s_LyricTimes[sung.lyric] = sung.time;
    };
    const auto plays = [](const CSung& sung, CMidiTrack* track) {
        const auto [struck, sounding] = MeasuresPlayingAt(sung.system, sung.time, {track});
        return struck != nullptr || sounding != nullptr;
    };
    // The words of a track without notes are one sung line: they go to the staff whose struck notes carry most of
    // them, and to another staff only where that one plays nothing, the staff that carries most of the others
    // first, one that strikes a note then before one that holds it; where no staff plays, the syllable stays on
    // its staff's rest. Of staves that carry equally many, the one that sings them strikes about one note a
    // syllable, where an accompaniment on the same beats strikes chords and notes between them: the highest share
    // of its struck notes (from the first syllable to the last) that carry a syllable wins, then the topmost.
    for (CMidiTrack* track : silent) {
        const std::vector<CSung> places = sungPlaces(track);
        if (places.empty())
            continue;
        std::vector<std::pair<int, int>> carried(singers.size(), {0, 0});
        for (const CSung& sung : places)
            for (size_t k = 0; k < singers.size(); ++k) {
                const auto [struck, sounding] = MeasuresPlayingAt(sung.system, sung.time, {singers[k]});
                carried[k].first += struck ? 1 : 0;
                carried[k].second += sounding ? 1 : 0;
            }
        const auto placeOf = [midiPart](const CSung& sung) {
            return std::make_pair(midiPart->FindSystem(sung.system), sung.time);
        };
        std::pair<int, long> from = placeOf(places.front());
        std::pair<int, long> to = from;
        for (const CSung& sung : places) {
            from = std::min(from, placeOf(sung));
            to = std::max(to, placeOf(sung));
        }
        std::vector<long> onsets(singers.size(), 0);
        for (size_t k = 0; k < singers.size(); ++k)
            onsets[k] = StruckNotesBetween(midiPart, singers[k], from, to);
        const auto index = [&](CMidiTrack* t) {
            return static_cast<size_t>(std::find(singers.begin(), singers.end(), t) - singers.begin());
        };
        std::vector<CMidiTrack*> ranked = singers;
        std::stable_sort(ranked.begin(), ranked.end(), [&](CMidiTrack* a, CMidiTrack* b) {
            const size_t i = index(a);
            const size_t j = index(b);
            if (carried[i] != carried[j])
                return carried[i] > carried[j];
            // carried / onsets compared without dividing; a staff that strikes none in the range carries none.
            return static_cast<long>(carried[i].first) * onsets[j] > static_cast<long>(carried[j].first) * onsets[i];
        });
        for (const CSung& sung : places) {
            CMidiTrack* target = ranked.front();
            if (!plays(sung, target)) {
                const auto [struck, sounding] = MeasuresPlayingAt(sung.system, sung.time, ranked);
                if (CMidiMeasure* other = struck ? struck : sounding)
                    target = other->GetTrack();
            }
            hand(sung, sung.system->GetMeasureByTrack(target));
        }
    }
    // A staff that plays nothing at its syllable's time (the lowest channel of a track split by channel keeps the
    // track's lyrics, where another channel may sing) hands it to a staff of the same track that plays then, else
    // to any staff that does, in the order above; with none, the syllable stays on its own staff's rest, in the
    // bar it is sung in.
    const auto sourceOf = [](const CMidiTrack* track) {
        const auto from = s_SplitFrom.find(track);
        return from == s_SplitFrom.end() ? track : from->second;
    };
    for (CMidiTrack* track : singers) {
        std::vector<CMidiTrack*> kin;
        for (CMidiTrack* other : singers)
            if (other != track && sourceOf(other) == sourceOf(track))
                kin.push_back(other);
        for (const CSung& sung : sungPlaces(track)) {
            CMidiMeasure* target = sung.system->GetMeasureByTrack(track);
            if (!plays(sung, track)) {
                auto [struck, sounding] = MeasuresPlayingAt(sung.system, sung.time, kin);
                if (!struck && !sounding)
                    std::tie(struck, sounding) = MeasuresPlayingAt(sung.system, sung.time, singers);
                if (CMidiMeasure* other = struck ? struck : sounding)
                    target = other;
            }
            hand(sung, target);
        }
    }
}

void CMidi2Score::ConvertProgramChanges(CMidiMeasure* midiMeasure, CMeasure* measure, CScoreOperator* op,
                                        const CMidiTrackEvent* firstNote, int channel, bool& sounding, int& program) {
    CMidiSystem* system = midiMeasure ? midiMeasure->GetSystem() : nullptr;
    if (!system || !measure)
        return;
    // Before the first note the staff's own program is the one in force; a change on another channel of an
    // unsplit track is not the staff's.
    std::vector<CMidiProgramChange*> changes;
    for (CMidiTrackEvent* event : std::vector<CMidiTrackEvent*>(midiMeasure->GetEvents())) {
        if (event == firstNote)
            sounding = true;
        auto* change = event->GetEventType() == CMidiTrackEvent::MidiProgramChange
                           ? dynamic_cast<CMidiProgramChange*>(event)
                           : nullptr;
        if (change && sounding && change->GetInstrument() && change->GetInstrument()->GetChannel() == channel)
            changes.push_back(change);
    }
    for (size_t k = 0; k < changes.size(); ++k) {
        CMidiProgramChange* change = changes[k];
        // Of several changes at one time the last holds: the symbols of one place would not keep their order.
        if (k + 1 < changes.size() && changes[k + 1]->GetDisplayTime() == change->GetDisplayTime())
            continue;
        const int wanted = change->GetInstrumentType() & 0x7F;
        if (wanted == program)
            continue;
        const long t = std::clamp(change->GetDisplayTime(), 0L, std::max(0L, midiMeasure->GetMeasureDuration()));
        if (CProgramChangeChunk::Create(op, measure, op->GetNewID(), static_cast<unsigned>(system->GetScoreTimePos(t)),
                                        0, wanted))
            program = wanted;
    }
}

namespace {

// Where a part's song begins: a sixteenth before its first note (a syllable a little early is sung on it), or at
// the start when the part strikes none.
long FirstSungTime(CMidiPart* part, long division) {
    long first = -1;
    for (int slot = 0; slot < part->GetNumTracks(false); ++slot)
        if (CMidiTrack* track = part->GetTrack(static_cast<unsigned>(slot)))
            for (CMidiMeasure* m = track->GetFirstMeasure(); m; m = track->GetNextMeasure(m))
                for (CMidiTrackEvent* event : m->GetEvents())
                    if (event->GetEventType() == CMidiTrackEvent::MidiNote) {
                        if (first < 0 || event->GetAbsTime() < first)
                            first = event->GetAbsTime();
                        break;
                    }
    return first < 0 ? 0 : first - std::max(division, 0L) / 4;
}

} // namespace

void CMidi2Score::PrepareMidi(CMidi* midi, bool splitByChannel, CScoreOperator* op) {
    if (!midi)
        return;
    s_SplitFrom.clear();
    if (midi->IsSplitDone()) {
        if (splitByChannel)
            for (int p = 0; p < midi->GetNumParts(); ++p)
                if (CMidiPart* part = midi->GetPart(p))
                    for (int slot = 0; slot < part->GetNumTracks(false); ++slot)
                        slot += SplitTrackByChannel(part, slot);
    } else {
        // The model's document hands out its operator; the split is made through the given one when there is one.
        (void)op;
        midi->SplitMidi0(splitByChannel);
    }
    s_LyricFileTimes.clear();
    s_ReadLyrics.clear();
    s_UnsungLyrics.clear();
    for (int p = 0; p < midi->GetNumParts(); ++p)
        if (CMidiPart* part = midi->GetPart(p)) {
            const long firstSung = FirstSungTime(part, midi->GetDivision());
            for (int slot = 0; slot < part->GetNumTracks(false); ++slot)
                if (CMidiTrack* track = part->GetTrack(static_cast<unsigned>(slot))) {
                    ReadTrackLyrics(track, firstSung);
                    for (CMidiMeasure* m = track->GetFirstMeasure(); m; m = track->GetNextMeasure(m))
                        for (CMidiTrackEvent* event : m->GetEvents())
                            if (IsLyricMeta(event))
                                s_LyricFileTimes[event] = event->GetAbsTime();
                }
        }
}

namespace {

bool IsLyricBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

const CMidiMetaText* LyricTextEvent(const CMidiTrackEvent* event) {
    if (!event || event->GetEventType() != CMidiTrackEvent::MidiMeta ||
        event->GetEventSubType() != CMidiMetaEvent::MetaLyric)
        return nullptr;
    return dynamic_cast<const CMidiMetaText*>(event);
}

// What a lyric event is to the reading: a syllable, an empty one (the word before it is held), or a lone mark:
// blanks alone (a space, a line break) or a hyphen alone.
enum class ELyricKind { kSyllable, kHeld, kBlank, kHyphen };

ELyricKind KindOfLyric(const std::string& raw) {
    if (raw.empty())
        return ELyricKind::kHeld;
    const size_t first = raw.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return ELyricKind::kBlank;
    return first == raw.find_last_not_of(" \t\r\n") && raw[first] == '-' ? ELyricKind::kHyphen : ELyricKind::kSyllable;
}

// A syllable that begins with a blank, or with a karaoke line's ("/") or paragraph's ("\\") mark, ends the word
// before it.
bool OpensWord(const std::string& raw) {
    return !raw.empty() && (IsLyricBlank(raw.front()) || raw.front() == '/' || raw.front() == '\\');
}

// The verses of one event: a music toolkit writes every verse of a note in one event, a line break between two
// verses' syllables ("dream\nlong"). A line break at the text's start or end is no such break: karaoke files open
// and end their lines so.
std::vector<std::string> VersesOfEvent(const std::string& raw) {
    const size_t first = raw.find_first_not_of(" \t\r\n");
    const size_t last = raw.find_last_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {raw};
    std::vector<std::string> pieces;
    size_t from = 0;
    for (size_t at = raw.find_first_of("\r\n", first); at != std::string::npos && at < last;
         at = raw.find_first_of("\r\n", from)) {
        pieces.push_back(raw.substr(from, at - from));
        from = raw.find_first_not_of("\r\n", at);
    }
    pieces.push_back(raw.substr(from));
    return pieces;
}

// How a track marks its words, as its syllables show it.
enum class EWordMarks {
    kNone,    // typesetters' one event a word: each syllable a word, unless a lone hyphen joins it to the next
    kEnds,    // karaoke files: a blank ends the word, any other syllable goes on in the next
    kHyphens, // a hyphen at a syllable's end joins it to the next, any other ends its word
    kStarts,  // a blank, "/" or "\\" at a syllable's start opens a word, any other goes on with the word before
};

// A syllable of a track as read from its event: the event, its place among the event's verses, the event's tick,
// its text and what it is.
struct CLyricPiece {
    const CMidiTrackEvent* event;
    size_t piece;
    long tick;
    std::string raw;
    ELyricKind kind;
};

// A track ends its words with a blank when one syllable does; else it marks them with hyphens when one ends in a
// hyphen; else by their starts when one opens a word, unless a lone hyphen shows one event a word.
EWordMarks WordMarksOf(const std::vector<CLyricPiece>& items) {
    const auto anySyllable = [&items](auto&& test) {
        return std::any_of(items.begin(), items.end(), [&test](const CLyricPiece& item) {
            return item.kind == ELyricKind::kSyllable && test(item.raw);
        });
    };
    if (anySyllable([](const std::string& raw) { return IsLyricBlank(raw.back()); }))
        return EWordMarks::kEnds;
    if (anySyllable([](const std::string& raw) { return raw.back() == '-'; }))
        return EWordMarks::kHyphens;
    const bool loneHyphens = std::any_of(items.begin(), items.end(),
                                         [](const CLyricPiece& item) { return item.kind == ELyricKind::kHyphen; });
    return !loneHyphens && anySyllable(OpensWord) ? EWordMarks::kStarts : EWordMarks::kNone;
}

} // namespace

void CMidi2Score::ReadTrackLyrics(CMidiTrack* track, long firstSung) {
    std::vector<CLyricPiece> items;
    for (CMidiMeasure* m = track ? track->GetFirstMeasure() : nullptr; m; m = track->GetNextMeasure(m))
        for (CMidiTrackEvent* event : m->GetEvents())
            if (const CMidiMetaText* lyric = LyricTextEvent(event)) {
                // Credits (a title, a copyright, a row of asterisks) before the song's first note are no verse and
                // no word of it; the MIDI document keeps them.
                if (event->GetAbsTime() < firstSung) {
                    s_UnsungLyrics.insert(event);
                    continue;
                }
                const std::vector<std::string> pieces = VersesOfEvent(lyric->GetText().GetString());
                for (size_t k = 0; k < pieces.size(); ++k)
                    items.push_back({event, k, event->GetAbsTime(), pieces[k], KindOfLyric(pieces[k])});
            }
    const EWordMarks marks = WordMarksOf(items);
    // Tracks that mark word ends or starts join a syllable to the next unless a mark ends the word.
    const bool marked = marks == EWordMarks::kEnds || marks == EWordMarks::kStarts;

    // The reading of each syllable, by its event and its place among the event's verses.
    using CKey = std::pair<const CMidiTrackEvent*, size_t>;
    std::map<CKey, CReadLyric> read;
    auto endWord = [&read](const CKey& key) {
        const auto it = read.find(key);
        if (it == read.end() || it->second.text.IsEmpty())
            return;
        const std::string& text = it->second.text.GetString();
        if (!IsLyricBlank(text.back()))
            it->second.text += CString(" ");
    };
    const auto joinToNext = [&read](const CKey& key) {
        if (const auto it = read.find(key); it != read.end()) {
            std::string text = it->second.text.GetString();
            while (!text.empty() && IsLyricBlank(text.back()))
                text.pop_back();
            it->second.text = CString(text.c_str());
        }
    };
    const auto sings = [marked](const CLyricPiece& item) {
        return item.kind == ELyricKind::kSyllable || item.kind == ELyricKind::kHeld ||
               (marked && item.kind == ELyricKind::kHyphen);
    };
    // A track that sings several verses at one time keeps their lines with a lone blank where a verse sings
    // nothing, as the program writes them.
    bool severalVerses = false;
    for (size_t i = 0, sung = 0; i < items.size() && !severalVerses; ++i) {
        sung = i > 0 && items[i].tick == items[i - 1].tick ? sung : 0;
        sung += sings(items[i]) ? 1 : 0;
        severalVerses = sung > 1;
    }
    // A lone hyphen between two times belongs to a verse that sings at both, its syllables on either side; the
    // file does not say which, so such hyphens go, in the file's order, to those verses in order (the first to
    // the upper verse), and to the verses of the time before where none sings on after it.
    std::vector<std::pair<int, CKey>> previousTime;
    size_t hyphensBetween = 0;
    const auto joinBetween = [&](const std::vector<std::pair<int, CKey>>* nextTime) {
        std::vector<CKey> verses;
        for (const auto& [line, key] : previousTime)
            if (!nextTime || std::any_of(nextTime->begin(), nextTime->end(),
                                         [line](const auto& next) { return next.first == line; }))
                verses.push_back(key);
        if (verses.empty())
            for (const auto& sung : previousTime)
                verses.push_back(sung.second);
        for (size_t k = 0; k < hyphensBetween && !verses.empty(); ++k)
            joinToNext(verses[std::min(k, verses.size() - 1)]);
        hyphensBetween = 0;
    };
    std::vector<CKey> lastOfVerse;
    CKey last{nullptr, 0};
    for (size_t i = 0; i < items.size();) {
        size_t end = i;
        while (end < items.size() && items[end].tick == items[i].tick)
            ++end;
        size_t lastSung = end;
        for (size_t n = i; n < end; ++n)
            if (sings(items[n]))
                lastSung = n;
        // Syllables at one tick are verses, in the file's order.
        int verse = 0;
        std::vector<std::pair<int, CKey>> thisTime;
        for (size_t n = i; n < end; ++n) {
            const CLyricPiece& item = items[n];
            const CKey key{item.event, item.piece};
            if (!sings(item)) {
                // A lone mark sings nothing. A hyphen joins the syllables on either side; a blank ends the word
                // before it, and where a file marks no word ends, or sings several verses, holds the place of a
                // verse that sings nothing under the note, so that the verses after it keep their lines.
                if (item.piece == 0)
                    s_UnsungLyrics.insert(item.event);
                const bool placeHolder =
                    item.raw.find_first_of("\r\n") == std::string::npos && (!marked || (severalVerses && n < lastSung));
                if (item.kind == ELyricKind::kHyphen) {
                    // One after a syllable of its time joins that syllable; one before any waits for the verses
                    // of the next time.
                    if (!thisTime.empty())
                        joinToNext(last);
                    else if (!previousTime.empty())
                        ++hyphensBetween;
                } else if (placeHolder) {
                    ++verse;
                } else if (marked) {
                    endWord(last);
                }
                continue;
            }
            // An event of several verses sings when one of them does.
            s_UnsungLyrics.erase(item.event);
            const int line = std::min(verse, CVerticalEventChunk::kMaxLyricLines - 1);
            if (lastOfVerse.size() <= static_cast<size_t>(line))
                lastOfVerse.resize(static_cast<size_t>(line) + 1, CKey{nullptr, 0});
            if (marks != EWordMarks::kNone && OpensWord(item.raw))
                endWord(lastOfVerse[static_cast<size_t>(line)]);
            std::string text = item.raw;
            if (marks != EWordMarks::kNone && item.kind == ELyricKind::kSyllable && text.back() == '-') {
                // The hyphen is the join itself; the score draws its own.
                text.pop_back();
            } else if (!marked && item.kind == ELyricKind::kSyllable) {
                text += " ";
            }
            read[key] = {CString(text.c_str()), line};
            lastOfVerse[static_cast<size_t>(line)] = last = key;
            thisTime.emplace_back(line, key);
            // A verse's number written at the time of its first word ("1. ", "If ") is sung with that word.
            if (!IsVerseNumberSyllable(CString(item.raw.c_str())) || n == lastSung)
                ++verse;
        }
        if (!thisTime.empty()) {
            joinBetween(&thisTime);
            previousTime = std::move(thisTime);
        }
        i = end;
    }
    joinBetween(nullptr);
    // Where only word starts are marked, the track's end ends its last words.
    if (marks == EWordMarks::kStarts)
        for (const CKey& key : lastOfVerse)
            endWord(key);
    for (auto& [key, reading] : read)
        s_ReadLyrics[key.first].push_back(std::move(reading));
}

void CMidi2Score::StackVerseTracks(const std::vector<CMidiTrack*>& wordTracks) {
    // Each earlier word track's sung times and the lines it fills from its first.
    std::vector<std::pair<std::set<long>, int>> earlier;
    for (CMidiTrack* track : wordTracks) {
        std::set<long> times;
        std::vector<CReadLyric*> readings;
        int lines = 0;
        for (CMidiMeasure* m = track->GetFirstMeasure(); m; m = track->GetNextMeasure(m))
            for (CMidiTrackEvent* event : m->GetEvents()) {
                const auto it = s_ReadLyrics.find(event);
                if (it == s_ReadLyrics.end() || !IsSungLyric(event))
                    continue;
                const auto file = s_LyricFileTimes.find(event);
                times.insert(file == s_LyricFileTimes.end() ? event->GetAbsTime() : file->second);
                for (CReadLyric& reading : it->second) {
                    readings.push_back(&reading);
                    lines = std::max(lines, reading.verse + 1);
                }
            }
        // A track that sings at most of its times where an earlier one sings is a verse under it: its lines come
        // after those of every such track.
        int first = 0;
        for (const auto& [sung, from] : earlier) {
            const auto shared = std::count_if(times.begin(), times.end(), [&sung](long t) { return sung.contains(t); });
            if (!times.empty() && 2 * static_cast<size_t>(shared) > times.size())
                first = std::max(first, from);
        }
        for (CReadLyric* reading : readings)
            reading->verse = std::min(reading->verse + first, CVerticalEventChunk::kMaxLyricLines - 1);
        if (!times.empty())
            earlier.emplace_back(std::move(times), first + lines);
    }
}

std::vector<std::pair<int, CString>> CMidi2Score::SungLyricPieces(const CMidiTrackEvent* event) {
    std::vector<std::pair<int, CString>> pieces;
    if (const auto read = s_ReadLyrics.find(event); read != s_ReadLyrics.end()) {
        for (const CReadLyric& reading : read->second)
            pieces.emplace_back(reading.verse, reading.text);
        return pieces;
    }
    const CMidiMetaText* lyric = LyricTextEvent(event);
    pieces.emplace_back(-1, lyric ? lyric->GetText() : CString());
    return pieces;
}

long CMidi2Score::SungLyricTime(const CMidiTrackEvent* event) {
    const auto moved = s_LyricTimes.find(event);
    return moved != s_LyricTimes.end() ? moved->second : event ? event->GetDisplayTime() : 0;
}

bool CMidi2Score::IsVerseNumberSyllable(const CString& text) {
    // Digits, then at most a full stop or a bracket, and spaces.
    const std::string& raw = text.GetString();
    size_t i = raw.find_first_not_of(' ');
    const size_t digits = i;
    while (i < raw.size() && raw[i] >= '0' && raw[i] <= '9')
        ++i;
    if (i == digits || i == std::string::npos)
        return false;
    if (i < raw.size() && (raw[i] == '.' || raw[i] == ')'))
        ++i;
    return raw.find_first_not_of(' ', i) == std::string::npos;
}

bool CMidi2Score::IsSungLyric(const CMidiTrackEvent* event) {
    if (!event || event->GetEventType() != CMidiTrackEvent::MidiMeta ||
        event->GetEventSubType() != CMidiMetaEvent::MetaLyric)
        return false;
    const auto* text = dynamic_cast<const CMidiMetaText*>(event);
    if (!text)
        return true;
    if (s_UnsungLyrics.contains(event))
        return false;
    const std::string raw = text->GetText().GetString();
    const bool onlyBlank = raw.find_first_not_of(" \t\r\n") == std::string::npos;
    return !(onlyBlank && raw.find_first_of("\r\n") != std::string::npos);
}

void CMidi2Score::CreatePostponedTies(CScoreOperator* op, const PendingTies& pending, CPart* part, int transposition) {
    // The score note that a MIDI note became: in its measure at its time, in its voice's stem, with the pitch it is
    // written at.
    auto scoreNote = [transposition](CMidiNote* note, CMeasure* measure, bool fromEnd) -> CNoteBaseChunk* {
        CMidiMeasure* midiMeasure = note->GetMeasure();
        if (!midiMeasure || !measure)
            return nullptr;
        const int voice = note->GetVoice();
        if (voice < 0 || voice > 3)
            return nullptr;
        // The note's own voice first; the measure's automatic voices may have moved its stem to another slot
        // (a chord above it takes the first voice), and a held note is tied wherever its piece stands. The chunk
        // the note's conversion wrote is its own (it is only compared, never followed: a note this conversion did
        // not write may still name a chunk of an earlier one); else a head of its written pitch that is still
        // free at this end of the tie, so that of two notes in unison each ties to its own continuation.
        const CNoteBaseChunk* own = note->GetFirstScoreNote();
        const int written = note->GetPitch() - transposition;
        // Free: no tie comes in yet (the continuation), or the note's pieces in its measure tie on to nothing
        // beyond it yet (the held note).
        auto isFree = [fromEnd, measure](const CNoteBaseChunk* head) {
            if (!fromEnd)
                return head->GetPrevTiedNote() == nullptr;
            const CNoteBaseChunk* last = head;
            for (int guard = 0; guard < 4096 && last->GetNextTiedNote(); ++guard) {
                const CDurationChunk* stem = last->GetNextTiedNote()->GetParent();
                if (!stem || stem->GetParentMeasure() != measure)
                    return false;
                last = last->GetNextTiedNote();
            }
            return true;
        };
        auto inEvent = [&](const CVerticalEventChunk* event) -> CNoteBaseChunk* {
            CNoteBaseChunk* free = nullptr;
            CNoteBaseChunk* taken = nullptr;
            for (int k = 0; event && k < 4; ++k) {
                const int slot = (voice + k) % 4;
                auto* stem = dynamic_cast<CStemChunk*>(event->GetStem(slot));
                if (!stem)
                    continue;
                for (CNoteChunk* head : stem->GetNotes()) {
                    if (head == own)
                        return head;
                    if (head->GetMidiPitch(false) != written)
                        continue;
                    CNoteBaseChunk*& slotFor = isFree(head) ? free : taken;
                    if (!slotFor)
                        slotFor = head;
                }
            }
            return free ? free : taken;
        };
        // Where the note was written: the same rounding, in whole score units; a tuplet's member stands at its
        // exact share of the bar instead, which the nearest 128th misses (a triplet sixteenth at 1760 of 1920
        // ticks), and a held note written there would be struck again in the next bar. Another voice's note may
        // stand on that 128th while the member stands beside it: the note is sought at both, its own head first.
        const CVerticalEventChunk* rounded =
            measure->FindVEforTime(GetWrittenScoreTime(midiMeasure, note->GetDisplayTime()), fromEnd);
        const CVerticalEventChunk* exact = measure->FindVEforPercentTime(
            static_cast<double>(note->GetDisplayTime()) / std::max(1L, midiMeasure->GetMeasureDuration()), fromEnd);
        CNoteBaseChunk* atRounded = inEvent(rounded);
        CNoteBaseChunk* atExact = exact && exact != rounded ? inEvent(exact) : nullptr;
        return atExact && (atExact == own || !atRounded) ? atExact : atRounded;
    };
    for (const auto& [a, b] : pending) {
        if (!a || !b || !a->GetMeasure() || !b->GetMeasure())
            continue;
        CMeasure* first = ScoreMeasureOf(a->GetMeasure());
        CMeasure* second = ScoreMeasureOf(b->GetMeasure());
        if (!first || !second)
            continue;
        const bool firstHere = first->GetStaff() && first->GetStaff()->GetPart() == part;
        const bool secondHere = second->GetStaff() && second->GetStaff()->GetPart() == part;
        if (!firstHere && secondHere)
            first = second->GetPrevMeasure();
        else if (firstHere && !secondHere)
            second = first->GetNextMeasure();
        CNoteBaseChunk* from = scoreNote(a, first, true);
        CNoteBaseChunk* to = scoreNote(b, second, false);
        if (!from || !to)
            continue;
        // The last note of the chain that already follows from the first (bounded: a damaged chain may loop).
        for (int guard = 0; guard < 4096 && from->GetNextTiedNote(); ++guard)
            from = from->GetNextTiedNote();
        from->TieWith(op, to, false);
    }
}

int CMidi2Score::TimeSig2BeamDiv(int numerator, int denominator) {
    return TimeSignature2BeamDivision.TimeSig2BeamDiv(numerator, denominator);
}

void CMidi2Score::GetMusicPitch(int pitch, unsigned char keyKind, int keyCount, int& octave, int& step,
                                int& accidental) {
    const int count = std::clamp(keyCount, 0, 7);
    int column = kNoKeyColumn;
    if (keyKind == kSharpKey)
        column = kNoKeyColumn + count;
    else if (keyKind == kFlatKey)
        column = kNoKeyColumn - count;
    // Rounding towards minus infinity keeps pitches below 0 (an ottava can shift a written pitch there) in the
    // right class and octave.
    const int pitchClass = ((pitch % kPitchClasses) + kPitchClasses) % kPitchClasses;
    const MusicNote& note = Midi2MusicNote[pitchClass][column];
    step = note.step;
    accidental = kAccidentalCodes[note.accidental];
    // The octave of the written letter: the sounding pitch less the letter's semitone and alteration, which is
    // a whole number of octaves. Counting it from the MIDI pitch alone would write B# and Cb an octave off.
    const int base = pitch - kSemitonesOfStep[step] - (note.accidental - 2);
    octave = base >= 0 ? base / kPitchClasses : -((-base + kPitchClasses - 1) / kPitchClasses);
}

} // namespace nv
