// The symbols that set the playback tempo: the metronome mark ('temk': a note value and a number of such notes
// per minute), the tempo word ('temp': Lento ... a tempo, or a word of the user's, with a tempo of its own) and
// the rubato mark ('temr': a change in permill of the tempo before it).
//
// All three answer ITempoChange, through which the MIDI side reads and edits their tempo and a rubato mark finds
// the tempo it changes. Tempos are in quarter notes per minute unless a name says otherwise.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/MeasureChunk.h"

namespace nv {

class CMidiSystem;
class CMidiTempo;
class CScore;

class ITempoChange {
public:
    virtual ~ITempoChange() = default;

    virtual int GetBPM() = 0;
    // Makes the symbol set bpm quarters per minute, undoably.
    virtual void OpSetBPM(CScoreOperator* op, long bpm) = 0;
    // The symbol's score time inside its measure.
    virtual unsigned GetMidiTimePos() = 0;
    // Moves the symbol to the position of the time in its measure. Moving into the bar of another MIDI system
    // is the MIDI model's to map; here the symbol stays in its measure.
    virtual void OpSetMidiTimePos(CScoreOperator* op, CMidiSystem* system, unsigned timePos) = 0;
};

// The score's default tempo in quarters per minute; 120 without a score.
int GetDefaultTempoBPM(const CScore* score);

// ITempoChange's time move shared by the three classes: the logical position of the time, held to where the
// symbol may stand.
void MoveSymbolToTime(CMeasureChunk* symbol, CScoreOperator* op, unsigned timePos);

class CTempoMarkChunk : public CMeasureSimplePosChunk, public ITempoChange {
public:
    static constexpr unsigned kTag = kTempoMarkTag;
    static constexpr int kDefaultPitchEx = 0x08800C00;
    static constexpr int kCommand = 16528;
    // From this version the record carries the shown flag.
    static constexpr unsigned short kShownFlagVersion = 522;

    struct CValues {
        ENF_DURATION duration = ENF_DURATION_QUARTER;
        int dots = 0;
        int value = 120;
        bool shown = true;
        bool operator==(const CValues&) const = default;
    };

    // A quarter at 120, shown.
    explicit CTempoMarkChunk(unsigned id);

    // The length of a note value with dots where a quarter is 16384; a value of 0 counts as a quarter. Values
    // too short to count give 0.
    static int GetAbsBaseTime(ENF_DURATION duration, int dots);
    // value notes of the kind per minute as quarters per minute, and back (truncating). A note value without
    // length gives 0 both ways.
    static int GetBPMFromScoreTempo(ENF_DURATION duration, int dots, int value);
    static int GetScoreTempoFromBPM(long bpm, ENF_DURATION duration, int dots);
    // The note value with its dots as a fraction: denominator in the high 32 bits, numerator in the low ones.
    unsigned long long GetNIFFNoteDuration() const;

    // Executes the insertion with the caller's id and answers the new mark, null when none was made.
    static CTempoMarkChunk* Create(CScoreOperator* op, CMeasure* measure, int pos, unsigned id);
    // The tempo event made from the mark; null when unlinked or linked to something else.
    CMidiTempo* GetCorrespondingMidiTempo() const;
    void SetCorrespondingMidiTempo(CMidiTempo* tempo);

    void GetData(ENF_DURATION& duration, int& dots, int& value) const;
    const CValues& GetValues() const { return m_Values; }
    bool IsShown() const { return m_Values.shown; }
    void SetData(ENF_DURATION duration, int dots, int value, bool shown);
    // One undo step with the new values and the present visibility.
    void ChangeData(CScoreOperator* op, ENF_DURATION duration, int dots, int value);

    int GetBPM() override;
    // Nothing when the note value has no length.
    void OpSetBPM(CScoreOperator* op, long bpm) override;
    unsigned GetMidiTimePos() override { return GetTimePosFromPosition(); }
    void OpSetMidiTimePos(CScoreOperator* op, CMidiSystem* system, unsigned timePos) override;

    // Record after the position part: note value (byte), dots (byte), value (16 bits), the hidden byte again,
    // then (from version 522) the shown byte.
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;

    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    // None when not shown; otherwise from half a line distance left of the mark to eight right of it, from the
    // base height up three line distances.
    void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int unit, std::list<int>& indexes,
                                  int flags) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned modeBits, int command, int extra) override;
    int GetMainCommand(CStaffRect*) override { return kCommand; }
    // One undo step: the values and the visibility are recorded first, then the mark goes.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;

private:
    CValues m_Values;
};

class CTempoRubatoChunk : public CMeasureSimplePosChunk, public ITempoChange {
public:
    static constexpr unsigned kTag = kTempoRubatoTag;
    static constexpr int kDefaultPitchEx = 0x08800C00;
    static constexpr int kMaxChange = 150;
    // Without a score to ask, the tempo a rubato mark changes.
    static constexpr int kFallbackBaseBPM = 120;

    explicit CTempoRubatoChunk(unsigned id);

    // The tempo controller's height of a change in permill and back, within -150..150.
    static int GetPitchForPermill(int permill);
    static int GetPermillForPitch(int pitch);

    // Executes the insertion with the caller's id, then sets the change; null when none was made.
    static CTempoRubatoChunk* Create(CScoreOperator* op, CMeasure* measure, int pos, unsigned id, float change);
    CMidiTempo* GetCorrespondingMidiTempo() const;
    void SetCorrespondingMidiTempo(CMidiTempo* tempo);

    int GetChange() const { return m_nChange; }
    void GetData(int& change) const { change = m_nChange; }
    void SetData(int change);
    // One undo step, not clamped.
    void ChangeData(CScoreOperator* op, int change);

    // The tempo of the latest metronome mark or tempo word before the mark on any staff of its part; the
    // score's default without one, 120 without a score.
    int GetBaseBPM();
    // A base of 0 (a metronome number 0 in a file) is taken as no change: the answer is 0.
    int GetBPM() override;
    // The change that gives bpm, clamped to -150..150; nothing when bpm is the present tempo or the base is 0.
    void OpSetBPM(CScoreOperator* op, long bpm) override;
    unsigned GetMidiTimePos() override { return GetTimePosFromPosition(); }
    void OpSetMidiTimePos(CScoreOperator* op, CMidiSystem* system, unsigned timePos) override;

    // Record after the position part: the change, signed 32 bits.
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;

    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int unit, std::list<int>& indexes,
                                  int flags) override;
    bool IsOperationRealizable(CStaffRect*, unsigned, int, int) override { return false; }
    int GetMainCommand(CStaffRect*) override { return 0; }
    // The change is recorded first, so that undoing the removal (which re-creates a mark without change) gives
    // it back; then the position symbol's removal.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;

private:
    int m_nChange = 0;
};

class CTempoSymbolChunk : public CSimpleMeasureChunk, public ITempoChange {
public:
    static constexpr unsigned kTag = kTempoSymbolTag;
    static constexpr int kDefaultPitchEx = 0x08800C00;
    static constexpr int kFirstKind = 1;
    static constexpr int kLastKind = 9;
    // The command of a kind outside the table.
    static constexpr int kDefaultCommand = 16522;

    // The kind held to 1..9; the value is the application's setting for the kind.
    CTempoSymbolChunk(unsigned id, int kind);
    explicit CTempoSymbolChunk(unsigned id) : CTempoSymbolChunk(id, kFirstKind) {}

    // The word, command, width and factory value of a kind (1..9); null outside.
    struct CKind {
        const char* word;
        int command;
        int width;
        unsigned setting;
        int value;
    };
    static const CKind* GetKindInfo(int kind);

    static CTempoSymbolChunk* Create(CScoreOperator* op, CMeasure* measure, int kind, int pos, unsigned id);
    CMidiTempo* GetCorrespondingMidiTempo() const;
    void SetCorrespondingMidiTempo(CMidiTempo* tempo);

    int GetKind() const { return m_nSubType; }
    const CString& GetText() const { return m_strText; }
    int GetValue() const { return m_nValue; }
    void SetValue(int value);
    bool HasUncommonName() const { return !m_strText.IsEmpty(); }
    // The value through its atom, without a step of its own.
    void ChangeValue(CScoreOperator* op, int value);

    // The value, or the score's default tempo for 0.
    int GetBPM() override;
    void OpSetBPM(CScoreOperator* op, long bpm) override { ChangeValue(op, static_cast<int>(bpm)); }
    unsigned GetMidiTimePos() override { return GetTimePosFromPosition(); }
    void OpSetMidiTimePos(CScoreOperator* op, CMidiSystem* system, unsigned timePos) override;

    // Record after the simple-symbol part: the value (16 bits), the text, the hidden byte again.
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    void SetUncommonNameDirect(const CString& name) override;
    CString GetUncommonName() const override { return m_strText; }
    // The text's length when there is one, else the kind's width (a kind outside the table keeps its width).
    void CheckLen() override;

    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned modeBits, int command, int extra) override;
    int GetMainCommand(CStaffRect* rect) override;
    // One undo step: place, value, text and visibility are recorded, then the word goes.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    // A tempo word of this kind, text, height and value at the offset position of target.
    void PasteCopyOfSelf(CMeasure* target, CScoreOperator* op, CPasteAssociationsMap* map, ClipboardData* clip,
                         int posOffset) override;

private:
    CString m_strText;
    int m_nValue = 0;
};

} // namespace nv
