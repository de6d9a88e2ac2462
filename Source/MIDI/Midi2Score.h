// The converter from MIDI to notation: a MIDI model (usually read from a Standard MIDI File, quantised first)
// becomes a score with one part per MIDI part, a bar per MIDI system, a staff per track and a measure per MIDI
// measure, with time and key signatures, tempo, clefs chosen by range, voices, notes, rests, ties, tuplets and
// lyrics. It also writes MIDI edits of a score's own rendering back into its measures, keeping what the user had set
// on the old notes, and holds the spelling of MIDI pitches in a key and the time-signature table of automatic
// beaming.
#pragma once

#include "Source/MIDI/TS2BDTimeSignatureData.h"
#include "Source/Mac/MacMFC/CString.h"

#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace nv {

class CDocument;
class CMeasure;
class CMidi;
class CMidiMeasure;
class CMidiNote;
class CMidiMetaKeySignature;
class CMidiPart;
class CMidiSystem;
class CMidiTrack;
class CMidiTrackEvent;
class CNoteBaseChunk;
class CPageInfo;
class IOperationDocument;
class CPart;
class CProgressInterface;
class CScore;
class CScoreOperator;
class CScoreIdGenerator;
class CStaff;
class CSystem;

// The copy of a row's old notation that a re-conversion reads what the user had set from. The score clipboard,
// which lives in the user-interface library, keeps it in a scratch score of its own; that library installs the
// maker (CMidi2Score::SetScratchMaker).
class IMidi2ScoreScratch {
public:
    IMidi2ScoreScratch() = default;
    virtual ~IMidi2ScoreScratch() = default;
    IMidi2ScoreScratch(const IMidi2ScoreScratch&) = delete;
    IMidi2ScoreScratch& operator=(const IMidi2ScoreScratch&) = delete;

    // The symbols marked for copying of the row at position among the part's rows, with every bar of the part
    // kept (so a bar of the copy stands at the index of its original); the copy's part, null when nothing was
    // copied.
    virtual CPart* CopyOneStaff(CPart* part, int position) = 0;
    // The scratch score's document and id generator, for an operator on the copy.
    virtual IOperationDocument* GetScratchDocument() = 0;
    virtual CScoreIdGenerator* GetScratchIDGenerator() = 0;
};

// Which voices have a note sounding (1 busy) while a measure's notes are given voices; and, for a note that finds
// every voice busy, how many notes each voice sounds, where the latest of them ends and when it was struck, and
// whether a note had to join a busy voice (its notes are then cut where the note starts).
struct CMidiVoicesInfo {
    int busy[4] = {0, 0, 0, 0};
    int sounding[4] = {0, 0, 0, 0};
    long ends[4] = {0, 0, 0, 0};
    long starts[4] = {0, 0, 0, 0};
    bool joined = false;
    void Clear() { *this = CMidiVoicesInfo(); }
};

// What sounds at one event time of a measure.
struct CMidiVoicesTimeInfo {
    int time = 0;
    int notes = 0;
    int voices = 0;
    int perVoice[4] = {0, 0, 0, 0};
    int freeCount = 0;
    int freeFlags[4] = {0, 0, 0, 0};
    int excess = 0;

    void AddNoteToVoice(int v);
    void RemNoteFromVoice(int v);
    // Every field but the time.
    bool Equals(const CMidiVoicesTimeInfo& other) const;
};

class CMidiVoicesTimeInfoCollection {
public:
    // The record of the time, appended zeroed when missing.
    CMidiVoicesTimeInfo* FindCreateTimeInfo(int time);
    // The first record whose successor lies at or after b while it lies at or before a; null when none.
    CMidiVoicesTimeInfo* FindOuterTimeInfo(int a, int b);
    // Running totals over the records in order: notes and voices sounding after each time, the voices used
    // elsewhere in the measure that are silent there, and the notes beyond the voices.
    void SumUpNotes(const int used[4]);
    void Clear() { m_Infos.clear(); }
    std::vector<std::unique_ptr<CMidiVoicesTimeInfo>>& GetInfos() { return m_Infos; }

private:
    std::vector<std::unique_ptr<CMidiVoicesTimeInfo>> m_Infos;
};

// The notes of one start time that also end together, and the voice they were given.
class CMidi2ScoreSimpleNotesCollection {
public:
    int m_nEndTime = 0;
    int m_nVoice = -1;
    std::list<CMidiNote*> m_Notes; // not owned

    void InsertNote(CMidiNote* note, CMidiMeasure* measure, CMidiVoicesInfo& busy, int mode);
    void SplitVoices(CMidiVoicesTimeInfoCollection& infos, const int used[4]);
    // The first idle voice up to the limit becomes busy and the collection's; none leaves the voice as it was.
    void GetFreeVoice(CMidiVoicesInfo& busy);
    // When every voice is busy: the voice whose notes end nearest the note's start, of those the one struck last.
    void JoinNearestVoice(const CMidiNote* note, CMidiVoicesInfo& busy);
};

// The notes of one start time, grouped by their end.
class CMidi2ScoreNotesCollection {
public:
    int m_nStartTime = 0;
    std::vector<std::unique_ptr<CMidi2ScoreSimpleNotesCollection>> m_Collections;

    void Clear() { m_Collections.clear(); }
    void CollectNoteAndCalculateVoices(CMidiNote* note, CMidiMeasure* measure, CMidiVoicesInfo& busy);
    void InsertNote(CMidiNote* note, CMidiMeasure* measure, CMidiVoicesInfo& busy, int mode);
    void SplitVoices(CMidiVoicesTimeInfoCollection& infos, const int used[4]);
};

// A measure's notes by start time while voices are given.
class CMidi2ScoreNotesCollector {
public:
    std::vector<std::unique_ptr<CMidi2ScoreNotesCollection>> m_Collections;

    void Clear() { m_Collections.clear(); }
    CMidi2ScoreNotesCollection* FindCreateCollectionForBeginTime(int time);
    void CollectNoteAndCalculateVoices(CMidiNote* note, CMidiMeasure* measure, CMidiVoicesInfo& busy);
    void InsertNote(CMidiNote* note, CMidiMeasure* measure, CMidiVoicesInfo& busy, int mode);
    void SplitVoices(CMidiVoicesTimeInfoCollection& infos, const int used[4]);
};

// The options of one measure's conversion.
struct SCMP {
    bool first = true;
    // Write the MIDI measure's key signature; the track conversion has written every key before the notes.
    bool keySignature = true;
    bool autoVoices = false;
    bool autoStemDirs = false;
    bool autoBeams = false;
    int transposition = 0;
    // When set (256 entries), only the notes of the keys marked in it are written: a drum part of more keys than
    // one drum staff places is written on several.
    const char* keys = nullptr;
};

class CMidi2Score {
public:
    using PendingTies = std::vector<std::pair<CMidiNote*, CMidiNote*>>;

    // One spelling: a letter step (0 C ... 6 B) and an accidental index (0 double flat, 1 flat, 2 natural,
    // 3 sharp, 4 double sharp).
    struct MusicNote {
        int step;
        int accidental;
    };
    static constexpr int kPitchClasses = 12;
    // Keys from seven flats (column 0) through no accidentals (7) to seven sharps (14).
    static constexpr int kKeyColumns = 15;
    static constexpr int kNoKeyColumn = 7;
    // "MIDI to Score converting.\nPlease wait..."
    static constexpr unsigned kTextConverting = 259;

    CMidi2Score();
    ~CMidi2Score();
    CMidi2Score(const CMidi2Score&) = delete;
    CMidi2Score& operator=(const CMidi2Score&) = delete;

    // The model to convert; not owned.
    CMidi* m_pMidi = nullptr;

    // The newest converter, which a new document asks to fill its score.
    static CMidi2Score* m_pThis;
    // Bars per line of music (0 leaves it to the layout) and the highest voice that voice assignment may use.
    static int m_nDensity;
    static int m_nVoiceLimit;
    // The voice-assignment collector of the running conversion.
    static std::unique_ptr<CMidi2ScoreNotesCollector> m_pNotesColl;
    // Beats per beam group, filled once for the whole program.
    static CTS2BDTimeSignatureData TimeSignature2BeamDivision;
    // How each pitch class is spelled in each key.
    static const MusicNote Midi2MusicNote[kPitchClasses][kKeyColumns];

    // The tables are constant and filled at start-up: nothing to do.
    static void InitData() {}
    void InitPageInfo();
    CPageInfo* GetPageInfo() const { return m_pPageInfo.get(); }

    // Converts m_pMidi into the document's empty score. 1 on success, 0 on failure or cancel.
    int CreateDocument(CDocument* document);
    // 0 also while another conversion runs: the collector and the converter's settings serve one at a time. A
    // score that could not be saved is refused (0), with the reason in GetFailureText.
    int Convert(CMidi* midi, CScore* score);
    // Why the last conversion was refused; empty when it was not, or failed for no bound.
    const CString& GetFailureText() const { return m_strFailureText; }
    // Whether every staff of the score fits its record in a score file: a staff's record names each of its
    // measures and each beam, tuplet and other spanning symbol, and a long dense piece on a triplet grid makes
    // more of them than the record's 65,535 bytes hold. Else why, naming the first staff that does not fit.
    static bool StavesFitTheirRecords(CScore* score, CString* why);
    // A staff name or lyric longer than a score file can store (a record holds 65,535 bytes with its strings) cut to
    // what its record holds; whether one was.
    static bool CutTextsToTheirRecords(CScore* score);
    // What a message quotes of a text that may be long: its start.
    static CString StartOfText(const CString& text);
    // What the last conversion tells beside its result (texts it cut); empty when nothing.
    const CString& GetNoticeText() const { return m_strNoticeText; }
    static int ConvertProc(CProgressInterface* progress);
    static CPart* ConvertPart(CMidiPart* midiPart, CPart* part, CScoreOperator* op, CProgressInterface* progress);
    static void ConvertSystem(CMidiSystem* midiSystem, CSystem* bar, CScoreOperator* op);
    static void ConvertTimeSignature(CMidiSystem* midiSystem, CSystem* bar, CScoreOperator* op);
    static CStaff* ConvertTrack(CMidiTrack* track, CStaff* staff, CScoreOperator* op, CProgressInterface* progress);
    // The same for a drum track that may need more than one drum staff: this staff takes the keys marked in keys
    // (every key when null) that its drum map finds a place for, and marks the others in left (256 entries; may
    // be null, and the notes of keys without a place are then written as the map shows them).
    static CStaff* ConvertTrack(CMidiTrack* track, CStaff* staff, CScoreOperator* op, CProgressInterface* progress,
                                const char* keys, char* left);
    // A model read from a format-0 file is split into tracks (by channel when asked) once. Asked to split by
    // channel, a multi-track model has each track whose notes play on several channels split likewise: the
    // lowest channel stays in the track, each other one moves to a track of its own right after it.
    static void PrepareMidi(CMidi* midi, bool splitByChannel, CScoreOperator* op);
    // Whether the track's notes play on more than one channel.
    static bool PlaysOnSeveralChannels(const CMidiTrack* track);
    // Whether a track of a multi-track model does: the dialog then offers the split by channel.
    static bool HasTrackOnSeveralChannels(const CMidi* midi);
    // Whether the event is a syllable to sing: a lyric event that is not only a line break (karaoke files end a
    // line with a syllable of its own, "\n" or "\r", which is sung on no note), nor a mark that the preparation
    // read as a word's end or join (a lone blank or hyphen).
    static bool IsSungLyric(const CMidiTrackEvent* event);
    // The syllables of a lyric event as the preparation read them, each as its verse (the lyric line it is sung on,
    // -1 when the preparation did not read it: a re-converted measure's lyrics are the score's own) and its text in
    // the karaoke convention (a space at the end ends the word, else it goes on in the next syllable). An event
    // holds one syllable, or one a verse where it splits its verses by line breaks.
    static std::vector<std::pair<int, CString>> SungLyricPieces(const CMidiTrackEvent* event);
    // The display time a syllable is sung at in the measure that sings it: its own, unless it was handed over the
    // barline to the next bar.
    static long SungLyricTime(const CMidiTrackEvent* event);
    // Whether a syllable is only a verse's number ("1. ", "2)"): it is sung with the word after it.
    static bool IsVerseNumberSyllable(const CString& text);
    // Ties the score notes of the pending pairs, found through their measures, times, voices and pitches (as
    // written: the MIDI pitch less the staff's transposition).
    static void CreatePostponedTies(CScoreOperator* op, const PendingTies& pending, CPart* part, int transposition = 0);

    // ---- voices
    static void CalculateVoices(CMidiMeasure* measure, CMidiVoicesInfo& busy);
    static void CalculateVoices(CMidiTrack* track);
    static void CollectNoteAndCalculateVoices(CMidiNote* note, CMidiMeasure* measure, CMidiVoicesInfo& busy);
    static void SplitVoices(CMidiMeasure* measure, CMidi2ScoreNotesCollector* collector,
                            CMidiVoicesTimeInfoCollection& infos, const int used[4]);

    // ---- measures and voices
    static CMeasure* ConvertMeasure(CMidiMeasure* midiMeasure, CMeasure* measure, CScoreOperator* op, SCMP options,
                                    PendingTies& pending);
    static CMeasure* ConvertVoice(std::list<CMidiTrackEvent*> events, CMidiMeasure* midiMeasure, CMeasure* measure,
                                  CScoreOperator* op, int voice, SCMP options);
    static CNoteBaseChunk* ConvertNote(CMidiNote* note, CMidiMeasure* midiMeasure, CMeasure* measure,
                                       CScoreOperator* op, int transposition, const std::vector<int>* splitPoints);
    static void ConvertNoteProperties(CMidiNote* note, CScoreOperator* op);
    // The key found for a track's measure, which a walk over the measures in order hands on to the next: a measure
    // that holds no key signature, nor the tempo track's measure in its bar, has the key of the one before it. The
    // model's own search looks back over every measure before, which once a bar costs the square of the bars.
    struct KeyCarry {
        const CMidiMeasure* previous = nullptr;
        CMidiMetaKeySignature* key = nullptr;
    };
    static void ConvertKeySignature(CMidiMeasure* midiMeasure, CMeasure* measure, CScoreOperator* op,
                                    KeyCarry* carry = nullptr);
    static void DivideOnBeatsInsertNoteToMeasure(CScoreOperator* op, CMeasure* measure, CMidiMeasure* midiMeasure,
                                                 int pitch, int start, int length, int beat, int voice,
                                                 CNoteBaseChunk*& first, CNoteBaseChunk*& last,
                                                 const std::vector<int>* splitPoints);
    static void DivideOnDivTimesInsertNoteToMeasure(CScoreOperator* op, CMeasure* measure, CMidiMeasure* midiMeasure,
                                                    int pitch, int start, int length, int beat, int voice,
                                                    CNoteBaseChunk*& first, CNoteBaseChunk*& last,
                                                    const std::vector<int>* splitPoints);
    static void DivideOnBeatsInsertRestToMeasure(CScoreOperator* op, CMeasure* measure, CMidiMeasure* midiMeasure,
                                                 int start, int length, int beat, int voice,
                                                 const std::vector<int>* splitPoints);
    static void DivideOnDivTimesInsertRestToMeasure(CScoreOperator* op, CMeasure* measure, CMidiMeasure* midiMeasure,
                                                    int start, int length, int beat, int voice,
                                                    const std::vector<int>* splitPoints);
    // A length that one note value (dotted or not) can't write goes into on-beat pieces of half the beat; one that
    // it can is split only at the split times. A zero length or beat writes nothing.
    static void DivideInsertNoteToMeasure(CScoreOperator* op, CMeasure* measure, CMidiMeasure* midiMeasure, int pitch,
                                          int start, int length, int beat, int voice, CNoteBaseChunk*& first,
                                          CNoteBaseChunk*& last, const std::vector<int>* splitPoints);
    static void DivideInsertRestToMeasure(CScoreOperator* op, CMeasure* measure, CMidiMeasure* midiMeasure, int start,
                                          int length, int beat, int voice, const std::vector<int>* splitPoints);
    // The set bits form one unbroken run (0 counts as one).
    static bool IsDurationDottable(int duration);
    static int GetNextBeat(int position, int beat);
    static void GetStartEndBeatForDuration(int start, int length, int beat, int& startBeat, int& endBeat);

    // ---- re-conversion of edited MIDI measures into their linked score
    static void ReconvertMeasures(const std::vector<CMidiMeasure*>& measures, CScoreOperator* op);
    static void ReconvertTrack(CMidiTrack* track, CScoreOperator* op);
    static void ReconvertPart(CMidiPart* part, CScoreOperator* op);
    static void ReassociateMIDICorrespondences(CMidiMeasure* midiMeasure, CMeasure* scratch);
    static void TieNotes(CMidiMeasure* midiMeasure, CScoreOperator* op, PendingTies& pending);
    static void AddNotesMeasures(CMidiNote* note, std::vector<CMidiMeasure*>& measures);
    // The maker of the copies of old notation; without one a re-conversion keeps nothing of the old notes.
    using ScratchMaker = std::unique_ptr<IMidi2ScoreScratch> (*)();
    static void SetScratchMaker(ScratchMaker maker) { s_ScratchMaker = maker; }
    static ScratchMaker GetScratchMaker() { return s_ScratchMaker; }

    // The table's value for the time signature.
    static int TimeSig2BeamDiv(int numerator, int denominator);
    // Grid units per beat: 512 for whole-note beats, 256 for halves, 128 otherwise.
    static int GetBeatFactor(int denominator);
    // Where a time (ticks from the system start) is written in the score measure: the nearest 128th, in score
    // time units. Notes are placed there, and ties and tempo marks look them up there, in whole units.
    static int GetWrittenScoreTime(const CMidiMeasure* midiMeasure, long ticks);
    // The fraction of the measure that the score's insertions turn into exactly this score time (they take the
    // next whole unit at or above the fraction's time, and a quotient a hair above the exact one names the next).
    static double FractionForScoreTime(const CMeasure* measure, int time);

    // Spells a MIDI pitch in a key given by its kind (32 flats, 128 sharps, anything else no key) and count:
    // the octave, the letter step and the accidental code (0 for a natural). The octave is that of the written
    // letter, so that B sharp and C flat land in the octave whose C they are counted from (B#3 sounds as C4).
    // A count outside 0..7 is held to that range.
    static void GetMusicPitch(int pitch, unsigned char keyKind, int keyCount, int& octave, int& step, int& accidental);

    // The score measure a MIDI measure became: its link, else the one the running conversion wrote it into (a
    // model converted into a new document stays unlinked).
    static CMeasure* ScoreMeasureOf(const CMidiMeasure* midiMeasure);

private:
    // A new score note gets the base velocity that plays velocity under its dynamic mark; oldBase, when not
    // negative, is tried first.
    static void ApplyMidiVelocity(CScoreOperator* op, CNoteBaseChunk* chunk, int oldBase, int velocity);

    // A track on several channels: the channels other than its lowest move to new tracks after it (their notes,
    // their other channel events and their instrument names). The number of tracks added.
    static int SplitTrackByChannel(CMidiPart* part, int slot);
    // The lyrics of the part's tracks without notes, each handed to the measure of the staff it is sung with; and
    // the lyrics of a staff that plays nothing at their time, handed to a staff of the same track that plays then,
    // else to another.
    static void HandOutLyrics(CMidiPart* part);
    // The program changes of a converted measure after the staff's first note, as program-change symbols.
    static void ConvertProgramChanges(CMidiMeasure* midiMeasure, CMeasure* measure, CScoreOperator* op,
                                      const CMidiTrackEvent* firstNote, int channel, bool& sounding, int& program);

    std::unique_ptr<CPageInfo> m_pPageInfo;
    CString m_strFailureText;
    CString m_strNoticeText;
    static std::map<const CMidiMeasure*, CMeasure*> s_ConvertedMeasures;
    // Lyrics of tracks without notes, by the measure of the staff that sings them (the running conversion's).
    static std::map<const CMidiMeasure*, std::vector<CMidiTrackEvent*>> s_HandedLyrics;
    static std::set<const CMidiTrackEvent*> s_LyricsHandedAway;
    // The track each track made by the split by channel came from (the preparation's, until the conversion ends).
    static std::map<const CMidiTrack*, const CMidiTrack*> s_SplitFrom;
    // The time each lyric event had in the file, before the snapping moved it: syllables of one time are verses.
    static std::map<const CMidiTrackEvent*, long> s_LyricFileTimes;
    // The preparation's reading of each track's words: every syllable's text and verse, the lyric events that
    // sing nothing, and the times of syllables handed to the next bar.
    struct CReadLyric {
        CString text;
        int verse = 0;
    };
    static std::map<const CMidiTrackEvent*, std::vector<CReadLyric>> s_ReadLyrics;
    static std::set<const CMidiTrackEvent*> s_UnsungLyrics;
    static std::map<const CMidiTrackEvent*, long> s_LyricTimes;
    // Lyric events before firstSung (a file's credits before its first note) sing nothing.
    static void ReadTrackLyrics(CMidiTrack* track, long firstSung);
    // Word tracks without notes that sing at the times of an earlier one are verses of their own: their lines
    // follow that one's.
    static void StackVerseTracks(const std::vector<CMidiTrack*>& wordTracks);
    // Held for the whole of a conversion: the collector and the static settings belong to one at a time.
    static std::mutex s_ConversionLock;
    static ScratchMaker s_ScratchMaker;
};

} // namespace nv
