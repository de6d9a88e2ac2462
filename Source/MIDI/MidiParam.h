// The editable value of one column of the event list. An event hands one out for each column the user may edit
// (GetParam); the object holds the value as the event had it, knows which characters may be typed, turns the value
// into text and back, and finally gives itself back to the event (UpdateInEvent -> SetParam), which makes the
// undoable change. The saved value is what HasChanged compares with, so an untouched column changes nothing.
#pragma once

#include "Source/MIDI/MidiTrackEvent.h"
#include "Source/Mac/MacMFC/CString.h"

#include <vector>

namespace nv {

class CMidiKeyPressure;
class CMidiMetaKeySignature;
class CMidiNote;
class CMidiSystem;
class CMidiTimeSignature;
class CScoreOperator;
class CWnd;
class CRect;

class CMidiNumericParam;

// The editing controls of the parameters live with the event list above the model, which installs how they are
// made. Until it does, no parameter makes a control.
class IMidiParamEditors {
public:
    IMidiParamEditors() = default;
    virtual ~IMidiParamEditors() = default;
    IMidiParamEditors(const IMidiParamEditors&) = delete;
    IMidiParamEditors& operator=(const IMidiParamEditors&) = delete;

    // An edit box showing the parameter's text.
    virtual CWnd* CreateEdit(CMidiParam* param, const CRect& rect, CWnd* parent, unsigned id) = 0;
    // A drop-down list with one entry per text, the parameter's value index selected; with colours (one per
    // entry) each entry shows its colour before its text.
    virtual CWnd* CreateList(CMidiNumericParam* param, const CRect& rect, CWnd* parent, unsigned id,
                             const std::vector<CString>& texts, const std::vector<unsigned>* colors) = 0;

    static IMidiParamEditors* Get();
    static void Install(IMidiParamEditors* editors);
};

class CMidiParam {
public:
    CMidiParam(CMidiTrackEvent* event, int index, unsigned nameID);
    CMidiParam(CMidiTrackEvent* event, int index, CString name);
    virtual ~CMidiParam() = default;
    CMidiParam(const CMidiParam&) = delete;
    CMidiParam& operator=(const CMidiParam&) = delete;

    virtual CMidiTrackEvent* GetEvent() const { return m_pEvent; }
    // The characters that may be typed; an empty text allows every character.
    virtual CString GetAllowedChars() const { return CString(); }
    virtual CString GetString() const { return CString(); }
    virtual bool IsValid(CString text) const = 0;
    // Takes the text as the value; false, the value kept, when it cannot.
    virtual bool Set(CString text) = 0;
    virtual bool HasChanged() const { return true; }
    // The base makes no in-place control and takes nothing from one. The kinds below take an edit box's text
    // with Set, and the numeric kinds a drop-down list's selected entry; false for any other control, and for a
    // list without a selection.
    virtual CWnd* CreateControl(const CRect&, CWnd*, unsigned) { return nullptr; }
    virtual bool UpdateFromControl(CWnd*) { return true; }
    // False without an event or without a change; otherwise the event's SetParam answer, after which the value is
    // taken from the event again.
    virtual bool UpdateInEvent(CScoreOperator* op);
    virtual void UpdateFromEvent();

    int GetIndex() const { return m_nIndex; }
    const CString& GetName() const { return m_strName; }
    MidiTimeType GetTimeType() const { return m_eTimeType; }
    void SetTimeType(MidiTimeType type) { m_eTimeType = type; }

protected:
    // The event's text of this column for the time type; empty without an event.
    CString EventText() const;

private:
    int m_nIndex;
    CString m_strName;
    CMidiTrackEvent* m_pEvent; // not owned
    MidiTimeType m_eTimeType = MidiTimeDisplay;
};

class CMidiNumericParam : public CMidiParam {
public:
    CMidiNumericParam(long value, CMidiTrackEvent* event, int index, unsigned nameID, int radix);
    CMidiNumericParam(long value, CMidiTrackEvent* event, int index, CString name, int radix);

    CString GetAllowedChars() const override;
    CString GetString() const override;
    bool IsValid(CString text) const override;
    bool Set(CString text) override;
    bool HasChanged() const override { return m_nValue != m_nSavedValue; }
    void UpdateFromEvent() override;
    // A list's entry i is the value i.
    bool UpdateFromControl(CWnd* control) override;
    // An edit box.
    CWnd* CreateControl(const CRect& rect, CWnd* parent, unsigned id) override;
    // The entry of a drop-down list that stands for the value.
    virtual int GetValueIndex() const { return static_cast<int>(GetValue()); }

    virtual long GetValue() const { return m_nValue; }
    virtual bool IsInRange(long) const { return true; }
    virtual void SetValue(long value) { m_nValue = value; }

    long GetSavedValue() const { return m_nSavedValue; }
    int GetRadix() const { return m_nRadix; }

protected:
    // The text read as a whole number in the radix, as strtol reads it (leading blanks and a sign allowed);
    // false when it gives 0 and stopped anywhere but the end of the text or a blank.
    bool ParseNumber(const CString& text, long& value) const;
    // Value and saved value both.
    void StoreValue(long value) { m_nValue = m_nSavedValue = value; }
    void RestoreSaved() { m_nValue = m_nSavedValue; }

private:
    long m_nValue;
    long m_nSavedValue;
    int m_nRadix;
};

// Absolute ticks, shown and typed as the model's measure:beat:tick text (or raw ticks, hidden setting 1282).
class CMidiTimeParam : public CMidiNumericParam {
public:
    CMidiTimeParam(CMidiTrackEvent* event, int index, unsigned nameID);
    CMidiTimeParam(CMidiTrackEvent* event, int index, CString name);

    CString GetAllowedChars() const override;
    CString GetString() const override;
    bool IsValid(CString text) const override;
    bool Set(CString text) override;
    void UpdateFromEvent() override;
    // A time is never negative.
    void SetValue(long value) override { CMidiNumericParam::SetValue(value < 0 ? 0 : value); }

protected:
    // The value given for the start value when the constructor's own needs the derived class.
    CMidiTimeParam(long value, CMidiTrackEvent* event, int index, CString name);
    // "%d:%d:%d" into the three parts, each kept at its start value when the text does not give it.
    static void ScanParts(const CString& text, int& first, int& second, int& third);
};

// A note's length over its whole tie chain, shown as measures:beats:ticks from the note's start.
class CMidiDurationParam : public CMidiTimeParam {
public:
    CMidiDurationParam(CMidiNote* note, int index, unsigned nameID);
    CMidiDurationParam(CMidiNote* note, int index, CString name);

    CString GetString() const override;
    bool IsValid(CString text) const override;
    bool Set(CString text) override;
    void UpdateFromEvent() override;

private:
    // The system of the note's measure; null outside one.
    const CMidiSystem* System() const;
    // The note's start for the time type.
    long Start() const;
};

class CMidiNumericBoundParam : public CMidiNumericParam {
public:
    // The hidden setting that shows velocities as numbers (1) or as percentages of the range (0).
    static constexpr unsigned kSettingVelocityFormat = 1283;

    CMidiNumericBoundParam(long value, long minimum, long maximum, CMidiTrackEvent* event, int index, unsigned nameID,
                           int radix, unsigned percentSetting = 0);
    CMidiNumericBoundParam(long value, long minimum, long maximum, CMidiTrackEvent* event, int index, CString name,
                           int radix, unsigned percentSetting = 0);

    CString GetString() const override;
    // Held to the range, never refused (once the text is a number).
    bool Set(CString text) override;
    bool IsInRange(long value) const override { return value >= m_nMinimum && value <= m_nMaximum; }
    void SetValue(long value) override;
    // A list's entry i is the minimum + i.
    bool UpdateFromControl(CWnd* control) override;
    int GetValueIndex() const override { return static_cast<int>(GetValue() - m_nMinimum); }

    long GetMinimum() const { return m_nMinimum; }
    long GetMaximum() const { return m_nMaximum; }
    // The percent setting is named and that hidden setting of the application is 0.
    bool IsPercentMode() const;

protected:
    void SetMaximum(long maximum) { m_nMaximum = maximum; }

private:
    long m_nMinimum;
    long m_nMaximum;
    unsigned m_nPercentSetting;
};

// The bound kinds below read their value from the event itself rather than from the column's text; without an
// event of their class they fall back to the saved value.

class CMidiPitchParam : public CMidiNumericBoundParam {
public:
    CMidiPitchParam(int value, CMidiTrackEvent* event, int index, unsigned nameID);
    CMidiPitchParam(int value, CMidiTrackEvent* event, int index, CString name);
    void SetValue(long value) override;
    void UpdateFromEvent() override;
    // The list runs from 127 down; only a list is taken.
    bool UpdateFromControl(CWnd* control) override;
    // A list of the note names from 127 down.
    CWnd* CreateControl(const CRect& rect, CWnd* parent, unsigned id) override;
    int GetValueIndex() const override { return static_cast<int>(127 - GetValue()); }
};

// A channel 0-15, or a voice 0-3 for an event in a track that mirrors a staff.
class CMidiChannelParam : public CMidiNumericBoundParam {
public:
    CMidiChannelParam(int value, CMidiTrackEvent* event, int index, unsigned nameID);
    CMidiChannelParam(int value, CMidiTrackEvent* event, int index, CString name);
    void UpdateFromEvent() override;
    // A list of the channels (or voices), each in its channel's colour.
    CWnd* CreateControl(const CRect& rect, CWnd* parent, unsigned id) override;
    bool IsVoice() const { return m_bVoice; }

private:
    void TakeVoiceFlag();
    bool m_bVoice = false;
};

class CMidiInstrumentParam : public CMidiNumericBoundParam {
public:
    CMidiInstrumentParam(int value, CMidiTrackEvent* event, int index, unsigned nameID);
    CMidiInstrumentParam(int value, CMidiTrackEvent* event, int index, CString name);
    void UpdateFromEvent() override;
    CWnd* CreateControl(const CRect& rect, CWnd* parent, unsigned id) override;
};

class CMidiKeySignatureParam : public CMidiNumericBoundParam {
public:
    CMidiKeySignatureParam(CMidiMetaKeySignature* event, int index, unsigned nameID);
    CMidiKeySignatureParam(CMidiMetaKeySignature* event, int index, CString name);
    CString GetString() const override;
    void UpdateFromEvent() override;
    // The list runs from 7 flats to 7 sharps; only a list is taken.
    bool UpdateFromControl(CWnd* control) override;
    CWnd* CreateControl(const CRect& rect, CWnd* parent, unsigned id) override;
    // "3 b", "2 #" or "C".
    static CString KeyText(long key);
};

class CMidiTonalityParam : public CMidiNumericBoundParam {
public:
    CMidiTonalityParam(CMidiMetaKeySignature* event, int index, unsigned nameID);
    CMidiTonalityParam(CMidiMetaKeySignature* event, int index, CString name);
    CString GetString() const override;
    void UpdateFromEvent() override;
    CWnd* CreateControl(const CRect& rect, CWnd* parent, unsigned id) override;
};

class CMidiMetrumNumerator : public CMidiNumericBoundParam {
public:
    CMidiMetrumNumerator(CMidiTimeSignature* event, int index, unsigned nameID);
    CMidiMetrumNumerator(CMidiTimeSignature* event, int index, CString name);
    void UpdateFromEvent() override;
    CWnd* CreateControl(const CRect& rect, CWnd* parent, unsigned id) override;
};

class CMidiMetrumDenominator : public CMidiNumericBoundParam {
public:
    CMidiMetrumDenominator(CMidiTimeSignature* event, int index, unsigned nameID);
    CMidiMetrumDenominator(CMidiTimeSignature* event, int index, CString name);
    void UpdateFromEvent() override;
    // Entry i of the list is 2 to the power i; only a list is taken.
    bool UpdateFromControl(CWnd* control) override;
    CWnd* CreateControl(const CRect& rect, CWnd* parent, unsigned id) override;
    int GetValueIndex() const override;
};

class CMidiStringParam : public CMidiParam {
public:
    // A maximum length below 0 is no limit.
    CMidiStringParam(CString value, CMidiTrackEvent* event, int index, unsigned nameID, int maximumLength);
    CMidiStringParam(CString value, CMidiTrackEvent* event, int index, CString name, int maximumLength);

    CString GetString() const override { return m_strValue; }
    bool IsValid(CString) const override { return true; }
    // The text, cut to the maximum length in bytes.
    bool Set(CString text) override;
    bool HasChanged() const override;
    CWnd* CreateControl(const CRect& rect, CWnd* parent, unsigned id) override;
    // The event's text as it stands, without the length limit.
    void UpdateFromEvent() override;
    bool UpdateFromControl(CWnd* control) override;

private:
    CString m_strValue;
    CString m_strSavedValue;
    int m_nMaximumLength;
};

// Bytes, shown and typed as two upper-case hex digits and a blank each.
class CMidiHexDataParam : public CMidiParam {
public:
    // The byte limit is kept but limits nothing.
    CMidiHexDataParam(int count, const unsigned char* data, CMidiTrackEvent* event, int index, unsigned nameID,
                      int byteLimit);
    CMidiHexDataParam(int count, const unsigned char* data, CMidiTrackEvent* event, int index, CString name,
                      int byteLimit);

    CString GetAllowedChars() const override;
    CString GetString() const override;
    bool IsValid(CString text) const override;
    bool Set(CString text) override;
    bool HasChanged() const override { return m_Bytes != m_SavedBytes; }
    CWnd* CreateControl(const CRect& rect, CWnd* parent, unsigned id) override;
    void UpdateFromEvent() override;
    bool UpdateFromControl(CWnd* control) override;

    void SetValue(int count, const unsigned char* data);
    const std::vector<unsigned char>& GetBytes() const { return m_Bytes; }

private:
    std::vector<unsigned char> m_Bytes;
    std::vector<unsigned char> m_SavedBytes;
    int m_nByteLimit;
};

} // namespace nv
