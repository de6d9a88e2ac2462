// Meta events whose body is a text: plain texts, markers, cue points, program and device names, and four kinds
// with a life of their own: the copyright notice, the track name (which names its track, or stands for the name
// of the staff its track mirrors), the instrument name (which may stand for an instrument's name) and the lyric
// (one syllable, its last character the connector to the next). The text is a byte string: read and written as
// its bytes, no code page either way.
#pragma once

#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/Score/LyricSyllabe.h"

namespace nv {

class CMidiInstrument;
class CVerticalEventChunk;

// A lyric syllable as the karaoke view and a measure's lyrics hand it out: the syllable, its start in ticks from the
// start of the lyric's system, and its length (0 when the lyric has no score note).
class CMidiSyllabe : public CLyricSyllabe {
public:
    CMidiSyllabe() = default;
    CMidiSyllabe(long start, long length, const CString& text, char connector, int value)
        : CLyricSyllabe(text, connector, value), m_nStart(start), m_nLength(length) {}
    CMidiSyllabe(long start, long length, const CLyricSyllabe& syllable)
        : CLyricSyllabe(syllable), m_nStart(start), m_nLength(length) {}

    void SetText(const CString& text) { static_cast<CLyricSyllabe&>(*this) = {text, GetSeparator(), GetLine()}; }
    long GetStart() const { return m_nStart; }
    long GetLength() const { return m_nLength; }

private:
    long m_nStart = 0;
    long m_nLength = 0;
};

class CMidiMetaText : public CMidiMetaEvent {
public:
    // Text, marker, cue point, program name or device name.
    CMidiMetaText(unsigned id, MidiMetaEventType type) : CMidiMetaEvent(id, type) {}

    CMidiTrackEvent* Clone() const override;
    // FF, the type, the byte length of GetText() and its bytes.
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;
    // The next length bytes, or the empty text (nothing taken) when fewer remain; false only for a negative length.
    bool Read(int length, CMidiFileHelper* file) override;
    // Column 5: the text.
    CString GetParamString(int kind, MidiTimeType type) const override;
    CMidiParam* GetParam(int kind) override;
    // An equal text changes nothing and answers false.
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;
    // The body is the text's bytes. Taken from the text itself, not from what Write puts out: an instrument name
    // writes a channel prefix before its own event.
    std::vector<unsigned char> GetMetaData() override;

    virtual CString GetText() const { return m_strText; }
    virtual void SetText(CString text) { m_strText = text; }
    // With a score symbol the text goes to it, else the atom; there is no comparison with the current text.
    virtual void OpChangeText(CScoreOperator* op, const CString& text);

    static constexpr unsigned kStepChangeText = 44126; // "Change text"
    // At absolute time t: a score symbol when the measure mirrors one, else a bare event that takes the text.
    static CMidiMetaText* OpInsert(CScoreOperator* op, int type, CMidiMeasure* measure, long t, const CString& text);
    CMidiTrackEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) override;
    // The text is recorded first, so that undo gives it back.
    void OpRemove(CScoreOperator* op) override;
    // The text the event keeps itself, whatever it stands for.
    const CString& GetOwnText() const { return m_strText; }

protected:
    // A clone of this class's kind with the same id, times, type and text.
    CMidiTrackEvent* CopyInto(CMidiMetaText* clone) const;

private:
    CString m_strText;
};

class CMidiCopyrightText : public CMidiMetaText {
public:
    explicit CMidiCopyrightText(unsigned id) : CMidiMetaText(id, MetaCopyright) {}
    CMidiTrackEvent* Clone() const override { return CopyInto(new CMidiCopyrightText(GetID())); }
    CMidiTrackEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) override;
};

class CMidiTrackNameText : public CMidiMetaText {
public:
    explicit CMidiTrackNameText(unsigned id) : CMidiMetaText(id, MetaTrackName) {}

    CMidiTrackEvent* Clone() const override { return CopyInto(new CMidiTrackNameText(GetID())); }
    // Entering a measure of another track, or leaving one for good, renames the track after its first name event.
    bool InsertSelfToMeasure(CMidiMeasure* measure) override;
    bool RemoveSelfFromMeasure(CMidiMeasure* measure, bool deleteEvent) override;
    // In a track that mirrors a staff, the track's name; otherwise its own text.
    CString GetText() const override;
    // Its own text; a staff track always takes it as its name, any other track only from its first name event.
    void SetText(CString text) override;
    // A staff's track renames its staff (name and abbreviation) first.
    void OpChangeText(CScoreOperator* op, const CString& text) override;
    CMidiTrackEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) override;
};

class CMidiInstrumentNameText : public CMidiMetaText {
public:
    explicit CMidiInstrumentNameText(unsigned id) : CMidiMetaText(id, MetaInstrumentName) {}

    // Keeps the instrument link.
    CMidiTrackEvent* Clone() const override;
    // With an instrument, a channel prefix of its channel and a zero delta time go first.
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;
    // The instrument's name when it has one, else its own text.
    CString GetText() const override;
    // Its own text, and the instrument's name too.
    void SetText(CString text) override;

    // The instrument is not owned: it is named by its id, and in a model found again in the model's list, so that a
    // text never points at an instrument the list has deleted.
    CMidiInstrument* GetInstrument() const;
    void SetInstrument(CMidiInstrument* instrument);

    void OpChangeInstrument(CScoreOperator* op, CMidiInstrument* instrument);
    // At absolute time t; there is no score path.
    static CMidiInstrumentNameText* OpInsert(CScoreOperator* op, CMidiMeasure* measure, long t,
                                             CMidiInstrument* instrument);
    // The copy names the same instrument; its own text is not copied.
    CMidiTrackEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) override;
    // The link is undone first, so that undo gives it back.
    void OpRemove(CScoreOperator* op) override;

private:
    CMidiInstrument* m_pInstrument = nullptr; // not owned; only trusted outside a model
    unsigned m_nInstrumentID = 0;             // 0: none
};

class CMidiLyricText : public CMidiMetaText {
public:
    explicit CMidiLyricText(unsigned id) : CMidiMetaText(id, MetaLyric) {}

    CMidiTrackEvent* Clone() const override { return CopyInto(new CMidiLyricText(GetID())); }

    // The score's vertical event whose lyric this is, or null.
    CVerticalEventChunk* GetCorrespondingVE() const;
    void SetCorrespondingVE(CVerticalEventChunk* event);
    // The syllable without its connector: "_" for the empty text, a one-character text whole.
    CString GetClearText() const;
    // ' ' for an empty text or one ending with a blank, '-' for any other.
    char GetConnectorChar() const;
    // With a vertical event its lyric of line 0, timed by the note; else the own syllable at the lyric's time,
    // length 0.
    CMidiSyllabe GetSyllabe() const;
    // A score syllable as a file's lyric: a word ends with its blank, a syllable inside a word goes without its
    // hyphen, an extender without its line.
    static CString FileTextOf(const CLyricSyllabe& syllable);
    // The lyric of a vertical event is followed by the event's further lyric lines (verses), each an event of its
    // own at the same time, so that the file keeps every verse.
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;
    // A lyric on a note has the note's time.
    CMidiParam* GetParam(int kind) override;

    // A lyric of a vertical event changes the event's lyric line 0; the MIDI side follows from the score.
    void OpChangeText(CScoreOperator* op, const CString& text) override;
    static CMidiLyricText* OpInsert(CScoreOperator* op, CMidiMeasure* measure, long t, const CString& text);
    // In a measure that mirrors a score measure the lyric goes under the vertical event closest to t (a new one
    // with a rest when there is none); the result is that event's MIDI lyric, if the score made one.
    static CMidiLyricText* OpInsertToNearestVE(CScoreOperator* op, CMidiMeasure* measure, long t, const CString& text);
    CMidiTrackEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long t) override;
};

} // namespace nv
