// Measure symbols that each carry one MIDI event without a notation of its own: channel and key pressure,
// control change, pitch bend, program change, meta event and system message. They keep the event in the score
// (and in its file) so that the MIDI side can be built again from the measure they stand in.
//
// A new kind gives its tag, its Create (a CMidiChunkData handed to CreateFilled), the fields its record appends
// (Load / SaveContents after the common part) and setters that are one ChangeField each.
//
// IControlChange is the common face of every symbol that produces MIDI controller events (control changes,
// pedal marks): each event is addressed by an index below GetEventCount.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Score/MeasureChunk.h"

#include <type_traits>
#include <utility>
#include <vector>

namespace nv {

class CMidiChannelPressure;
class CMidiControlEvent;
class CMidiKeyPressure;
class CMidiMetaEvent;
class CMidiPitchBend;
class CMidiProgramChange;
class CMidiSysExEvent;
class CMidiSystem;
class CMidiTrackEvent;

// The content of a MIDI event symbol as one value: every change of a symbol hands over a whole one.
struct CMidiChunkData {
    unsigned kind = 0; // the four-letter tag of the symbol's class
    unsigned time = 0; // MIDI time inside the bar, in score time units (a whole note 172032)
    int voice = -1;    // -1: none
    unsigned subType = 0;
    int valueA = 0;
    int valueB = 0;
    std::vector<unsigned char> data;

    bool operator==(const CMidiChunkData& other) const = default;
};

class IControlChange {
public:
    IControlChange() = default;
    // The MIDI controls forget the symbol.
    virtual ~IControlChange();
    IControlChange(const IControlChange&) = delete;
    IControlChange& operator=(const IControlChange&) = delete;

    virtual int GetEventCount() = 0;
    virtual int GetControllerVoice(int index) = 0;
    virtual int GetControllerNumber(int index) = 0;
    virtual int GetValue(int index) = 0;
    virtual void OpSetValue(CScoreOperator* op, int index, int value) = 0;
    virtual unsigned GetMidiTimePos(int index) = 0;
    virtual void OpSetMidiTimePos(CScoreOperator* op, CMidiSystem* system, int index, unsigned time) = 0;

    // The MIDI controls made from the messages, in the order they were added (not owned: their measures own
    // them).
    const std::vector<CMidiControlEvent*>& GetCorrespondingMidiControls() const { return m_MidiControls; }
    // Adds the control once and links it back as message index.
    void AddCorrespondingMidiControl(CMidiControlEvent* control, int index);
    // Drops the control from the list and unlinks it (index -1).
    void RemoveCorrespondingMidiControl(CMidiControlEvent* control);

protected:
    // Makes control the first of the list as message index 0; a different first control is unlinked first, and
    // null only unlinks it.
    void SetFirstMidiControl(CMidiControlEvent* control);

private:
    std::vector<CMidiControlEvent*> m_MidiControls;
};

class CMidiChunk : public CMeasureChunk {
public:
    CMidiChunk(unsigned id, unsigned tag);

    int GetChunkSubType() const override { return static_cast<int>(m_Data.subType); }

    // Record after the measure-symbol part: subtype (u32), time (u32), voice (byte, 0xFF is -1); the classes
    // append their own fields.
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;

    // Only program changes are drawn and hit.
    void Draw(CScoreDC*, CStaffRect*, unsigned, bool) override {}
    void CalculateChunkRectangles(CRectManager<CStaffRect>*, int, int, std::list<int>&, int) override {}
    int GetMainCommand(CStaffRect*) override { return 0; }
    int GetVoice() const override { return m_Data.voice; }

    // The MIDI event made from the symbol; null when it is unlinked or linked to something else.
    CMidiTrackEvent* GetCorrespondingMidiEvent() const;

    virtual CMidiChunkData GetData() const { return m_Data; }
    // Copies every field and the data bytes.
    virtual void SetData(const CMidiChunkData& data);
    // Through the change atom when the operator records, else directly.
    void ChangeData(CScoreOperator* op, const CMidiChunkData& data);
    // A ChangeData with the new voice, when it differs.
    void ChangeVoice(CScoreOperator* op, int voice) override;
    void SetVoiceDirect(int voice) { m_Data.voice = voice; }
    // Sets the time and moves the symbol to the logical position of that time in its measure (0 without one).
    void SetTimePosDirect(unsigned time);
    // One undo step: the unchanged data first (so that undoing the deletion brings the content back), then the
    // measure symbol goes.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    // A copy with this symbol's values at the offset position of target (in the following measures of its row
    // past its end), timed by that position; the staff-name meta event is not pasted.
    void PasteCopyOfSelf(CMeasure* target, CScoreOperator* op, CPasteAssociationsMap* map, ClipboardData* clip,
                         int posOffset) override;

protected:
    // A new symbol of the tag's class in measure at pos with the given id, filled with data in one change; null
    // when the insertion made nothing of that class.
    static CMidiChunk* CreateFilled(CScoreOperator* op, CMeasure* measure, unsigned id, int pos,
                                    const CMidiChunkData& data);
    // The position at which a symbol of the given time stands in measure.
    static int PosForTime(CMeasure* measure, unsigned time);
    // A ChangeData with one field of the data set to value: how each kind's setter changes its own field.
    template <class T> void ChangeField(CScoreOperator* op, T CMidiChunkData::*field, std::type_identity_t<T> value) {
        CMidiChunkData data = m_Data;
        data.*field = std::move(value);
        ChangeData(op, data);
    }

    CMidiChunkData m_Data;
};

class CChanPressureChunk : public CMidiChunk {
public:
    static constexpr unsigned kTag = kChanPressureTag;
    explicit CChanPressureChunk(unsigned id) : CMidiChunk(id, kTag) {}

    static CChanPressureChunk* Create(CScoreOperator* op, CMeasure* measure, unsigned id, unsigned time, int voice,
                                      int pressure);
    int GetPressure() const { return m_Data.valueB; }
    void SetPressure(CScoreOperator* op, int pressure);
    // The event made from the symbol when it is a channel pressure, else null; Set links one.
    CMidiChannelPressure* GetCorrespondingMidiChanPressure() const;
    void SetCorrespondingMidiChanPressure(CMidiChannelPressure* event);

    // Then the pressure (u32).
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;

protected:
    CChanPressureChunk(unsigned id, unsigned tag) : CMidiChunk(id, tag) {}
};

class CKeyPressureChunk : public CChanPressureChunk {
public:
    static constexpr unsigned kTag = kKeyPressureTag;
    explicit CKeyPressureChunk(unsigned id) : CChanPressureChunk(id, kTag) {}

    static CKeyPressureChunk* Create(CScoreOperator* op, CMeasure* measure, unsigned id, unsigned time, int voice,
                                     int pressure, int key);
    int GetKey() const { return m_Data.valueA; }
    void SetKey(CScoreOperator* op, int key);
    CMidiKeyPressure* GetCorrespondingMidiKeyPressure() const;
    void SetCorrespondingMidiKeyPressure(CMidiKeyPressure* event);

    // Then the pressure (u32) and the key (u32).
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
};

class CControlEvChunk : public CMidiChunk, public IControlChange {
public:
    static constexpr unsigned kTag = kControlEvTag;
    explicit CControlEvChunk(unsigned id) : CMidiChunk(id, kTag) {}

    static CControlEvChunk* Create(CScoreOperator* op, CMeasure* measure, unsigned id, unsigned time, int voice,
                                   int controller, int value);
    // The first MIDI control made from the symbol, or null. Set makes event that first control.
    CMidiControlEvent* GetCorrespondingMidiControlEv() const;
    void SetCorrespondingMidiControlEv(CMidiControlEvent* event);

    // Then the controller number (u32) and the value (u32).
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;

    // One event: voice, controller number (value A), value (value B) and the symbol's time.
    int GetEventCount() override { return 1; }
    int GetControllerVoice(int) override { return m_Data.voice; }
    int GetControllerNumber(int) override { return m_Data.valueA; }
    int GetValue(int) override { return m_Data.valueB; }
    // A change of value B when it differs; the same value records nothing.
    void OpSetValue(CScoreOperator* op, int index, int value) override;
    unsigned GetMidiTimePos(int) override { return m_Data.time; }
    // The time of the symbol through the change atom; the MIDI bar itself is the MIDI model's to map.
    void OpSetMidiTimePos(CScoreOperator* op, CMidiSystem* system, int index, unsigned time) override;
};

class CPitchBendChunk : public CMidiChunk {
public:
    static constexpr unsigned kTag = kPitchBendTag;
    explicit CPitchBendChunk(unsigned id) : CMidiChunk(id, kTag) {}

    static CPitchBendChunk* Create(CScoreOperator* op, CMeasure* measure, unsigned id, unsigned time, int voice,
                                   int bend);
    int GetBend() const { return m_Data.valueA; }
    void SetBend(CScoreOperator* op, int bend);
    CMidiPitchBend* GetCorrespondingMidiPitchBend() const;
    void SetCorrespondingMidiPitchBend(CMidiPitchBend* event);

    // Then the bend value (u32).
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
};

class CProgramChangeChunk : public CMidiChunk {
public:
    static constexpr unsigned kTag = kProgramChangeTag;
    // The palette command of the program change.
    static constexpr int kCommand = 16576;
    // Where the sign stands: below the staff for voice values 2 and 3, above it for the others.
    static constexpr int kBelowPitchEx = 0x087FFC00;
    static constexpr int kAbovePitchEx = 0x08800C00;

    explicit CProgramChangeChunk(unsigned id) : CMidiChunk(id, kTag) {}

    // Placed at the position of the time among the measure's events.
    static CProgramChangeChunk* Create(CScoreOperator* op, CMeasure* measure, unsigned id, unsigned time, int voice,
                                       int program);
    int GetInstrumentType() const { return m_Data.valueA; }
    // Compares and stores the low byte.
    void SetInstrumentType(CScoreOperator* op, int program);
    CMidiProgramChange* GetCorrespondingMidiProgramChange() const;
    void SetCorrespondingMidiProgramChange(CMidiProgramChange* event);

    // Then the program (byte).
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;

    // The sign's height for the voice.
    int GetSignPitchEx() const;
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    // One line distance wide around the symbol's x, a step either side of the sign's height.
    void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int unit, std::list<int>& indexes,
                                  int flags) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned modeBits, int command, int extra) override;
    int GetMainCommand(CStaffRect*) override { return kCommand; }
};

class CMetaEvChunk : public CMidiChunk {
public:
    static constexpr unsigned kTag = kMetaEvTag;
    // The meta type under which a staff keeps its name; such a symbol is never pasted.
    static constexpr unsigned kStaffNameType = 3;

    explicit CMetaEvChunk(unsigned id, unsigned metaType = 0);

    static CMetaEvChunk* Create(CScoreOperator* op, CMeasure* measure, unsigned id, unsigned metaType, unsigned time,
                                const std::vector<unsigned char>& bytes);
    static CMetaEvChunk* CreateText(CScoreOperator* op, CMeasure* measure, unsigned id, unsigned metaType,
                                    unsigned time, const CString& text);
    void SetMetaData(CScoreOperator* op, const std::vector<unsigned char>& bytes);
    // The body as text (its bytes as they stand) and back.
    CString GetTextData() const;
    void SetTextData(CScoreOperator* op, const CString& text);
    void SetTextDataDirect(const CString& text);
    CMidiMetaEvent* GetCorrespondingMidiMetaEv() const;
    void SetCorrespondingMidiMetaEv(CMidiMetaEvent* event);

    // Then the body: a 16-bit length and the bytes. A body that its field can't count fails the save.
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
};

class CSysExEvChunk : public CMidiChunk {
public:
    static constexpr unsigned kTag = kSysExEvTag;

    explicit CSysExEvChunk(unsigned id, unsigned kind = 0);

    static CSysExEvChunk* Create(CScoreOperator* op, CMeasure* measure, unsigned id, unsigned kind, unsigned time,
                                 const std::vector<unsigned char>& bytes);
    void SetSysExData(CScoreOperator* op, const std::vector<unsigned char>& bytes);
    CMidiSysExEvent* GetCorrespondingMidiSysEx() const;
    void SetCorrespondingMidiSysEx(CMidiSysExEvent* event);

    // Then the body, as the meta event's.
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
};

} // namespace nv
