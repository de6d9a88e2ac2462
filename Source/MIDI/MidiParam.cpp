/*
 * Moves a MIDI event's column value between the event, its text and an editing control.
 * CreateControl asks the installed editors for an edit box or a list. UpdateFromControl reads that
 * control back through Set or straight into SetValue, where the numeric kinds apply their limits.
 * UpdateInEvent then passes the parameter to the event and reads the result back with
 * UpdateFromEvent. For a list kind, CreateControl, GetValueIndex and UpdateFromControl must agree
 * on the order of entries, or a picked entry gives the wrong value. The editors are one shared
 * pointer, so IMidiParamEditors::Install has to run before a control can be made.
 */
#include "Source/MIDI/MidiParam.h"

#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiEventTexts.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiInstrumentManagerHook.h"
#include "Source/MIDI/MidiInstruments.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace nv {

namespace {

constexpr int kMidiParamDecimal = 10;
constexpr const char* kMidiParamDigits = "0123456789";
// The blank at the end belongs to the set: it separates bytes in the text. Lower-case digits are
// absent, so hex text has to be typed in upper case.
constexpr const char* kMidiParamHexDigits = "0123456789ABCDEF ";

// The same six characters isspace knows in the C locale, but a negative char may be passed here
// without a cast.
bool IsMidiParamBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The entry selected in a drop-down list; false for another control and for a list without a selection, which
// names no value.
bool SelectedListEntry(CWnd* control, int& entry) {
    const auto* list = dynamic_cast<const CComboBox*>(control);
    if (!list)
        return false;
    // GetCurSel gives CB_ERR (-1) when nothing is selected. That value is still written to entry,
    // so callers use entry after a true answer and not otherwise.
    entry = list->GetCurSel();
    return entry >= 0;
}

// The text of an edit box; false for any other control.
bool EditBoxText(CWnd* control, CString& text) {
    const auto* edit = dynamic_cast<const CEdit*>(control);
    if (!edit)
        return false;
    edit->GetWindowTextA(text);
    return true;
}

} // namespace

// ---- CMidiParam

CMidiParam::CMidiParam(CMidiTrackEvent* event, int index, unsigned nameID)
    : CMidiParam(event, index, CString::LoadString_(nameID)) {}

CMidiParam::CMidiParam(CMidiTrackEvent* event, int index, CString name)
    : m_nIndex(index), m_strName(name), m_pEvent(event) {}

CString CMidiParam::EventText() const {
    return m_pEvent ? m_pEvent->GetParamString(m_nIndex, m_eTimeType) : CString();
}

// The change test comes first, so an untouched value never reaches SetParam and makes no change in
// the score.
bool CMidiParam::UpdateInEvent(CScoreOperator* op) {
    if (!m_pEvent || !HasChanged())
        return false;
    const bool applied = m_pEvent->SetParam(op, this);
    // Runs whether or not the event accepted the value, so a refused or adjusted edit is replaced
    // by what the event now holds. It has to follow SetParam, which still needs the edited value.
    UpdateFromEvent();
    return applied;
}

// Goes through the virtual Set, so each kind reads the event's text by its own rules. The saved
// value is left alone here; kinds that keep one override this.
void CMidiParam::UpdateFromEvent() {
    if (m_pEvent)
        Set(EventText());
}

// ---- CMidiNumericParam

CMidiNumericParam::CMidiNumericParam(long value, CMidiTrackEvent* event, int index, unsigned nameID, int radix)
    : CMidiNumericParam(value, event, index, CString::LoadString_(nameID), radix) {}

// The value is stored as given, without SetValue, so the limits of a derived class are not applied
// to the start value. Value and saved value begin equal, which makes HasChanged false until an
// edit.
CMidiNumericParam::CMidiNumericParam(long value, CMidiTrackEvent* event, int index, CString name, int radix)
    : CMidiParam(event, index, name), m_nValue(value), m_nSavedValue(value), m_nRadix(radix) {}

// Letters are added for a radix above 10, in both cases: radix 16 adds a to f and A to F, radix 10
// adds none.
CString CMidiNumericParam::GetAllowedChars() const {
    CString chars("+-0123456789");
    for (int d = 10; d < m_nRadix && d < 36; ++d) {
        chars += static_cast<char>('a' + d - 10);
        chars += static_cast<char>('A' + d - 10);
    }
    return chars;
}

CString CMidiNumericParam::GetString() const {
    CString text;
    text.Format("%d", static_cast<int>(m_nValue));
    return text;
}

bool CMidiNumericParam::ParseNumber(const CString& text, long& value) const {
    const char* begin = text.GetString();
    char* end = nullptr;
    value = std::strtol(begin, &end, m_nRadix);
    // strtol also gives 0 when it finds no number, so a 0 needs a second look at where reading
    // stopped. "0 " and an empty text pass as 0, while "abc" stops at the a and is refused. A
    // value other than 0 passes whatever follows it: "12 %" gives 12.
    return value != 0 || *end == '\0' || IsMidiParamBlank(*end);
}

// Stricter than ParseNumber for zero alone: "0 " is refused here although Set would take it.
bool CMidiNumericParam::IsValid(CString text) const {
    const char* begin = text.GetString();
    char* end = nullptr;
    const long value = std::strtol(begin, &end, m_nRadix);
    return value != 0 || *end == '\0';
}

bool CMidiNumericParam::Set(CString text) {
    long value = 0;
    if (!ParseNumber(text, value))
        return false;
    // SetValue is virtual, so a derived class clamps the parsed number here. The caller gets true
    // even when the stored value differs from the typed one.
    SetValue(value);
    return true;
}

// Set may clamp, and the saved value then takes the clamped result, so the clamping does not count
// as an edit. If the text does not parse, both values stay as they were.
void CMidiNumericParam::UpdateFromEvent() {
    if (GetEvent() && Set(EventText()))
        m_nSavedValue = m_nValue;
}

bool CMidiNumericParam::UpdateFromControl(CWnd* control) {
    if (dynamic_cast<const CComboBox*>(control)) {
        int entry = 0;
        if (!SelectedListEntry(control, entry))
            return false;
        SetValue(entry);
        return true;
    }
    CString text;
    // Set is virtual, so time and bound kinds that inherit this read the edit box in their own
    // format.
    return EditBoxText(control, text) && Set(text);
}

// ---- CMidiTimeParam

CMidiTimeParam::CMidiTimeParam(CMidiTrackEvent* event, int index, unsigned nameID)
    : CMidiTimeParam(event, index, CString::LoadString_(nameID)) {}

// An event outside a measure starts at 0 and is not asked for its time. The value is taken for
// MidiTimeDisplay; after SetTimeType it follows the new type from the next UpdateFromEvent on.
CMidiTimeParam::CMidiTimeParam(CMidiTrackEvent* event, int index, CString name)
    : CMidiTimeParam(event && event->GetMeasure() ? event->GetAbsTime(MidiTimeDisplay) : 0, event, index, name) {}

CMidiTimeParam::CMidiTimeParam(long value, CMidiTrackEvent* event, int index, CString name)
    : CMidiNumericParam(value, event, index, name, kMidiParamDecimal) {}

// No sign is offered in either form, since SetValue would raise a negative time to 0.
CString CMidiTimeParam::GetAllowedChars() const {
    return CMidi::IsTimeInTicks() ? CString(kMidiParamDigits) : CString("0123456789:");
}

CString CMidiTimeParam::GetString() const {
    const CMidi* midi = GetEvent() ? GetEvent()->GetMidi() : nullptr;
    return midi ? midi->GetStringForTime(GetValue()) : CString();
}

void CMidiTimeParam::ScanParts(const CString& text, int& first, int& second, int& third) {
    // sscanf stops at the first part it cannot read and leaves the later ones untouched, so
    // callers must set their defaults beforehand. "5:2" fills two parts and keeps the third. %d
    // reads decimal even with leading zeros, so "0030" is 30 and not octal.
    std::sscanf(text.GetString(), "%d:%d:%d", &first, &second, &third);
}

bool CMidiTimeParam::IsValid(CString text) const {
    if (CMidi::IsTimeInTicks())
        return CMidiNumericParam::IsValid(text);
    // The defaults stand for omitted parts and must match those in Set, or a text could pass here
    // and be read differently there. "5" means measure 5, beat 1, tick 0.
    int measure = 1;
    int beat = 1;
    int tick = 0;
    ScanParts(text, measure, beat, tick);
    return measure > 0 && beat > 0 && tick >= 0;
}

// Needs the event's CMidi even in tick mode; without one every text is refused and the value kept.
bool CMidiTimeParam::Set(CString text) {
    const CMidi* midi = GetEvent() ? GetEvent()->GetMidi() : nullptr;
    if (!midi)
        return false;
    if (CMidi::IsTimeInTicks())
        return CMidiNumericParam::Set(text);
    int measure = 1;
    int beat = 1;
    int tick = 0;
    ScanParts(text, measure, beat, tick);
    if (measure <= 0 || beat <= 0 || tick < 0)
        return false;
    // Measures and beats are typed counted from 1 but passed counted from 0, while ticks start at
    // 0 in both. "3:2:10" becomes GetTimeForMeasureBeat(2, 1, 10).
    SetValue(midi->GetTimeForMeasureBeat(measure - 1, beat - 1, tick));
    return true;
}

// Takes the ticks from the event directly, so no precision or format of the shown text is
// involved. An event without a measure has no time to ask for, and the edit falls back to the
// saved value.
void CMidiTimeParam::UpdateFromEvent() {
    CMidiTrackEvent* event = GetEvent();
    if (event && event->GetMeasure())
        StoreValue(event->GetAbsTime(GetTimeType()));
    else
        RestoreSaved();
}

// ---- CMidiDurationParam

CMidiDurationParam::CMidiDurationParam(CMidiNote* note, int index, unsigned nameID)
    : CMidiDurationParam(note, index, CString::LoadString_(nameID)) {}

// Uses the protected constructor because the start value is the note's total duration and not its
// position, which the public CMidiTimeParam constructors would read.
CMidiDurationParam::CMidiDurationParam(CMidiNote* note, int index, CString name)
    : CMidiTimeParam(note ? note->GetTotalDuration(MidiTimeDisplay) : 0, note, index, name) {}

const CMidiSystem* CMidiDurationParam::System() const {
    const CMidiMeasure* measure = GetEvent() ? GetEvent()->GetMeasure() : nullptr;
    return measure ? measure->GetSystem() : nullptr;
}

// Dereferences the event without a test. GetString and Set call it after System() gave a system,
// which already proves there is an event.
long CMidiDurationParam::Start() const {
    return GetEvent()->GetAbsTime(GetTimeType());
}

CString CMidiDurationParam::GetString() const {
    const CMidiSystem* system = System();
    if (!system)
        return CString();
    CString text;
    if (CMidi::IsTimeInTicks()) {
        text.Format("%d", static_cast<int>(GetValue()));
        return text;
    }
    int measures = 0;
    int beats = 0;
    int ticks = 0;
    // The note's start is passed along with the length, as the split into measures and beats is
    // made from that point in the score.
    system->GetMeasureBeatDuration(Start(), GetValue(), measures, beats, &ticks);
    // The parts are amounts, not positions, so nothing is counted from 1: one measure, two beats
    // and 30 ticks show as "1:2:0030".
    text.Format("%d:%d:%04d", measures, beats, ticks);
    return text;
}

bool CMidiDurationParam::IsValid(CString text) const {
    if (CMidi::IsTimeInTicks())
        return CMidiNumericParam::IsValid(text);
    int measures = 1;
    int beats = 1;
    int ticks = 0;
    ScanParts(text, measures, beats, ticks);
    // Zero measures or beats are allowed, unlike in a time, because a note may be shorter than a
    // beat: "0:0:240" is valid.
    return measures >= 0 && beats >= 0 && ticks >= 0;
}

bool CMidiDurationParam::Set(CString text) {
    const CMidiSystem* system = System();
    if (!system)
        return false;
    if (CMidi::IsTimeInTicks())
        return CMidiNumericParam::Set(text);
    int measures = 1;
    int beats = 1;
    int ticks = 0;
    ScanParts(text, measures, beats, ticks);
    if (measures < 0 || beats < 0 || ticks < 0)
        return false;
    // The counterpart of GetMeasureBeatDuration in GetString. It takes the same start and the
    // parts as typed, with no shift by 1 as CMidiTimeParam::Set has.
    SetValue(system->GetTimeForMeasureBeatDuration(Start(), measures, beats, ticks));
    return true;
}

void CMidiDurationParam::UpdateFromEvent() {
    if (auto* note = dynamic_cast<CMidiNote*>(GetEvent()))
        StoreValue(note->GetTotalDuration(GetTimeType()));
    else
        RestoreSaved();
}

// ---- CMidiNumericBoundParam

CMidiNumericBoundParam::CMidiNumericBoundParam(long value, long minimum, long maximum, CMidiTrackEvent* event,
                                               int index, unsigned nameID, int radix, unsigned percentSetting)
    : CMidiNumericBoundParam(value, minimum, maximum, event, index, CString::LoadString_(nameID), radix,
                             percentSetting) {}

// Limits are set after the base has stored the value, so a start value outside them is kept until
// SetValue runs.
CMidiNumericBoundParam::CMidiNumericBoundParam(long value, long minimum, long maximum, CMidiTrackEvent* event,
                                               int index, CString name, int radix, unsigned percentSetting)
    : CMidiNumericParam(value, event, index, name, radix), m_nMinimum(minimum), m_nMaximum(maximum),
      m_nPercentSetting(percentSetting) {}

// A setting number of 0, the default in the constructors, means the parameter has no percent form.
// Otherwise the setting is read on each call, so a change takes effect without a new parameter.
bool CMidiNumericBoundParam::IsPercentMode() const {
    if (m_nPercentSetting == 0)
        return false;
    // Without the application's settings the numbers show, as a new installation shows them.
    const IPropertiesOwner* owner = CGProperties::getInstance();
    return owner && owner->GetHiddenPropertyValue_int(m_nPercentSetting) == 0;
}

CString CMidiNumericBoundParam::GetString() const {
    // A range of one value would divide by zero below, so it shows the plain number.
    if (!IsPercentMode() || m_nMaximum == m_nMinimum)
        return CMidiNumericParam::GetString();
    // The 0.5 rounds to the nearest whole, since the cast drops the fraction. In a range of 0 to
    // 127 the value 100 gives 78.74 + 0.5 = 79.24, shown as "79 %".
    const double percent =
        static_cast<double>(GetValue() - m_nMinimum) * 100.0 / static_cast<double>(m_nMaximum - m_nMinimum) + 0.5;
    CString text;
    text.Format("%d %%", static_cast<int>(percent));
    return text;
}

bool CMidiNumericBoundParam::Set(CString text) {
    if (IsPercentMode()) {
        // strtol stops before the blank and the percent sign, so "50 %" reads as 50. Text without
        // a number gives 0, which is the minimum.
        const long percent = std::strtol(text.GetString(), nullptr, GetRadix());
        // Multiplies before dividing to keep whole-number precision: in 0 to 127, 50 percent is
        // 6350 / 100 = 63, the fraction dropped. Anything below 0 or above 100 percent is brought
        // back into the range by SetValue.
        SetValue(m_nMinimum + (m_nMaximum - m_nMinimum) * percent / 100);
        return true;
    }
    return CMidiNumericParam::Set(text);
}

void CMidiNumericBoundParam::SetValue(long value) {
    // Both the typed and the picked values of the bound kinds end here. StoreValue goes round it,
    // so a value read from the event is kept even outside the limits.
    CMidiNumericParam::SetValue(value < m_nMinimum ? m_nMinimum : value > m_nMaximum ? m_nMaximum : value);
}

bool CMidiNumericBoundParam::UpdateFromControl(CWnd* control) {
    if (!dynamic_cast<const CComboBox*>(control))
        return CMidiNumericParam::UpdateFromControl(control);
    int entry = 0;
    if (!SelectedListEntry(control, entry))
        return false;
    // The inverse of GetValueIndex: with a minimum of 1, entry 3 is the value 4.
    SetValue(m_nMinimum + entry);
    return true;
}

// ---- the kinds that read the event itself

CMidiPitchParam::CMidiPitchParam(int value, CMidiTrackEvent* event, int index, unsigned nameID)
    : CMidiPitchParam(value, event, index, CString::LoadString_(nameID)) {}

CMidiPitchParam::CMidiPitchParam(int value, CMidiTrackEvent* event, int index, CString name)
    : CMidiNumericBoundParam(value, 0, 127, event, index, name, kMidiParamDecimal) {}

void CMidiPitchParam::SetValue(long value) {
    // Brought into range while still a long, because the cast to int for ClampPitch could
    // otherwise change a very large value.
    const long clamped = value < 0 ? 0 : value > 127 ? 127 : value;
    CMidiNumericBoundParam::SetValue(CMidiNote::ClampPitch(static_cast<int>(clamped)));
}

bool CMidiPitchParam::UpdateFromControl(CWnd* control) {
    int entry = 0;
    if (!SelectedListEntry(control, entry))
        return false;
    // The list starts at the highest pitch, so entry 0 is 127 and entry 67 is 60. GetValueIndex
    // uses the same subtraction the other way round.
    SetValue(127L - entry);
    return true;
}

// Two event classes carry a pitch, notes and key pressures, and each is tried in turn. For another
// event, or none, the edit is dropped in favour of the saved value.
void CMidiPitchParam::UpdateFromEvent() {
    if (const auto* note = dynamic_cast<const CMidiNote*>(GetEvent()))
        StoreValue(note->GetPitch());
    else if (const auto* pressure = dynamic_cast<const CMidiKeyPressure*>(GetEvent()))
        StoreValue(pressure->GetPitch());
    else
        RestoreSaved();
}

CMidiChannelParam::CMidiChannelParam(int value, CMidiTrackEvent* event, int index, unsigned nameID)
    : CMidiChannelParam(value, event, index, CString::LoadString_(nameID)) {}

CMidiChannelParam::CMidiChannelParam(int value, CMidiTrackEvent* event, int index, CString name)
    : CMidiNumericBoundParam(value, 0, 15, event, index, name, kMidiParamDecimal) {
    // Runs in the body because it narrows the range the base constructor has just set to 0 to 15.
    TakeVoiceFlag();
}

// Called from the constructor alone, so voice or channel is settled once for the life of the
// parameter, even if the track's link to a staff changes later.
void CMidiChannelParam::TakeVoiceFlag() {
    // A score-linked event has a voice (shown 1-4) where others have a channel (shown 1-16).
    const CMidiTrack* track = GetEvent() ? GetEvent()->GetTrack() : nullptr;
    if (track && track->GetCorrespondingStaff()) {
        m_bVoice = true;
        // Voices are stored as 0 to 3. The lower maximum shortens the list in CreateControl and
        // makes SetValue clamp to 3.
        SetMaximum(3);
    }
}

void CMidiChannelParam::UpdateFromEvent() {
    if (const auto* event = dynamic_cast<const CMidiEvent*>(GetEvent()))
        StoreValue(event->GetVoiceOrChannel());
    else
        RestoreSaved();
}

CMidiInstrumentParam::CMidiInstrumentParam(int value, CMidiTrackEvent* event, int index, unsigned nameID)
    : CMidiInstrumentParam(value, event, index, CString::LoadString_(nameID)) {}

CMidiInstrumentParam::CMidiInstrumentParam(int value, CMidiTrackEvent* event, int index, CString name)
    : CMidiNumericBoundParam(value, 0, 127, event, index, name, kMidiParamDecimal) {}

// A program change names the instrument itself, so it is asked first. Other events give the basic
// instrument of the CMidiInstrument they belong to, if they have one.
void CMidiInstrumentParam::UpdateFromEvent() {
    if (const auto* change = dynamic_cast<const CMidiProgramChange*>(GetEvent())) {
        StoreValue(change->GetInstrumentType());
        return;
    }
    const auto* event = dynamic_cast<const CMidiEvent*>(GetEvent());
    if (event && event->GetInstrument())
        StoreValue(event->GetInstrument()->GetBasicInstrument());
    else
        RestoreSaved();
}

CMidiKeySignatureParam::CMidiKeySignatureParam(CMidiMetaKeySignature* event, int index, unsigned nameID)
    : CMidiKeySignatureParam(event, index, CString::LoadString_(nameID)) {}

// Negative keys count flats and positive ones sharps, so the range is centred on 0, which is also
// the start value without an event.
CMidiKeySignatureParam::CMidiKeySignatureParam(CMidiMetaKeySignature* event, int index, CString name)
    : CMidiNumericBoundParam(event ? event->GetKey() : 0, -7, 7, event, index, name, kMidiParamDecimal) {}

CString CMidiKeySignatureParam::KeyText(long key) {
    CString text;
    if (key < 0)
        text.Format("%d b", static_cast<int>(-key));
    else if (key > 0)
        text.Format("%d #", static_cast<int>(key));
    else
        text = "C";
    return text;
}

CString CMidiKeySignatureParam::GetString() const {
    return KeyText(GetValue());
}

bool CMidiKeySignatureParam::UpdateFromControl(CWnd* control) {
    int entry = 0;
    if (!SelectedListEntry(control, entry))
        return false;
    // Entry 0 is 7 flats, entry 7 is C and entry 14 is 7 sharps, so entry 4 gives -3, shown as "3
    // b".
    SetValue(entry - 7L);
    return true;
}

// Reads the number and not a text: Set would take "3 b" as 3, which means three sharps.
void CMidiKeySignatureParam::UpdateFromEvent() {
    if (const auto* key = dynamic_cast<const CMidiMetaKeySignature*>(GetEvent()))
        StoreValue(key->GetKey());
    else
        RestoreSaved();
}

CMidiTonalityParam::CMidiTonalityParam(CMidiMetaKeySignature* event, int index, unsigned nameID)
    : CMidiTonalityParam(event, index, CString::LoadString_(nameID)) {}

CMidiTonalityParam::CMidiTonalityParam(CMidiMetaKeySignature* event, int index, CString name)
    : CMidiNumericBoundParam(event ? event->GetTonality() : 0, 0, 1, event, index, name, kMidiParamDecimal) {}

// The words come from string resources and hold no number, so the value cannot be recovered from
// this text by Set. UpdateFromEvent therefore asks the event.
CString CMidiTonalityParam::GetString() const {
    return CString::LoadString_(GetValue() == 0 ? CMidiMetaKeySignature::kTextMajor
                                                : CMidiMetaKeySignature::kTextMinor);
}

void CMidiTonalityParam::UpdateFromEvent() {
    if (const auto* key = dynamic_cast<const CMidiMetaKeySignature*>(GetEvent()))
        StoreValue(key->GetTonality());
    else
        RestoreSaved();
}

CMidiMetrumNumerator::CMidiMetrumNumerator(CMidiTimeSignature* event, int index, unsigned nameID)
    : CMidiMetrumNumerator(event, index, CString::LoadString_(nameID)) {}

// Without an event the start value is 4, as it is for the denominator, so the pair stands for 4/4.
CMidiMetrumNumerator::CMidiMetrumNumerator(CMidiTimeSignature* event, int index, CString name)
    : CMidiNumericBoundParam(event ? event->GetSignature().m_nNumerator : 4, 1, 32, event, index, name,
                             kMidiParamDecimal) {}

void CMidiMetrumNumerator::UpdateFromEvent() {
    if (const auto* signature = dynamic_cast<const CMidiTimeSignature*>(GetEvent()))
        StoreValue(signature->GetSignature().m_nNumerator);
    else
        RestoreSaved();
}

CMidiMetrumDenominator::CMidiMetrumDenominator(CMidiTimeSignature* event, int index, unsigned nameID)
    : CMidiMetrumDenominator(event, index, CString::LoadString_(nameID)) {}

CMidiMetrumDenominator::CMidiMetrumDenominator(CMidiTimeSignature* event, int index, CString name)
    : CMidiNumericBoundParam(event ? event->GetSignature().m_nDenominator : 4, 1, 64, event, index, name,
                             kMidiParamDecimal) {}

bool CMidiMetrumDenominator::UpdateFromControl(CWnd* control) {
    int entry = 0;
    if (!SelectedListEntry(control, entry))
        return false;
    // A list longer than the powers that fit a long gives the largest denominator rather than a bad shift.
    SetValue(entry < 31 ? 1L << entry : GetMaximum());
    return true;
}

void CMidiMetrumDenominator::UpdateFromEvent() {
    if (const auto* signature = dynamic_cast<const CMidiTimeSignature*>(GetEvent()))
        StoreValue(signature->GetSignature().m_nDenominator);
    else
        RestoreSaved();
}

// ---- CMidiStringParam

CMidiStringParam::CMidiStringParam(CString value, CMidiTrackEvent* event, int index, unsigned nameID, int maximumLength)
    : CMidiStringParam(value, event, index, CString::LoadString_(nameID), maximumLength) {}

// The start text is stored uncut; the maximum length applies in Set.
CMidiStringParam::CMidiStringParam(CString value, CMidiTrackEvent* event, int index, CString name, int maximumLength)
    : CMidiParam(event, index, name), m_strValue(value), m_strSavedValue(value), m_nMaximumLength(maximumLength) {}

bool CMidiStringParam::Set(CString text) {
    // The whole "or" test is the condition: no limit, or short enough, keeps the text, and
    // otherwise its first m_nMaximumLength characters are kept. A maximum of 0 leaves an empty
    // text.
    m_strValue = m_nMaximumLength < 0 || text.GetLength() <= m_nMaximumLength ? text : text.Left(m_nMaximumLength);
    return true;
}

bool CMidiStringParam::HasChanged() const {
    // Lengths are compared first so that memcmp reads no further than either text. memcmp does not
    // stop at a zero byte, so differences behind one count as a change too.
    return m_strValue.GetLength() != m_strSavedValue.GetLength() ||
           std::memcmp(m_strValue.GetString(), m_strSavedValue.GetString(),
                       static_cast<size_t>(m_strValue.GetLength())) != 0;
}

void CMidiStringParam::UpdateFromEvent() {
    if (GetEvent())
        m_strValue = m_strSavedValue = EventText();
}

bool CMidiStringParam::UpdateFromControl(CWnd* control) {
    CString text;
    return EditBoxText(control, text) && Set(text);
}

// ---- CMidiHexDataParam

CMidiHexDataParam::CMidiHexDataParam(int count, const unsigned char* data, CMidiTrackEvent* event, int index,
                                     unsigned nameID, int byteLimit)
    : CMidiHexDataParam(count, data, event, index, CString::LoadString_(nameID), byteLimit) {}

CMidiHexDataParam::CMidiHexDataParam(int count, const unsigned char* data, CMidiTrackEvent* event, int index,
                                     CString name, int byteLimit)
    : CMidiParam(event, index, name), m_nByteLimit(byteLimit) {
    // The saved bytes are copied afterwards, from the bytes SetValue has just taken, so the
    // parameter starts unchanged.
    SetValue(count, data);
    m_SavedBytes = m_Bytes;
}

// Copies the bytes, so the caller keeps its buffer. A count of 0 or less, or null data, leaves the
// value empty. The saved bytes are not touched, so this counts as an edit.
void CMidiHexDataParam::SetValue(int count, const unsigned char* data) {
    m_Bytes.clear();
    if (count > 0 && data)
        m_Bytes.assign(data, data + count);
}

CString CMidiHexDataParam::GetAllowedChars() const {
    return CString(kMidiParamHexDigits);
}

CString CMidiHexDataParam::GetString() const {
    return MidiHexBytes(m_Bytes);
}

bool CMidiHexDataParam::IsValid(CString text) const {
    for (int i = 0; i < text.GetLength(); ++i)
        if (std::strchr(kMidiParamHexDigits, text[i]) == nullptr || text[i] == '\0')
            return false;
    return true;
}

bool CMidiHexDataParam::Set(CString text) {
    if (!IsValid(text))
        return false;
    // Cleared after the check, so a refused text leaves the bytes as they were.
    m_Bytes.clear();
    const char* p = text.GetString();
    while (*p) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        char* end = nullptr;
        // A longer token (the display never writes one) keeps its low byte; one or two digits give exactly their
        // value.
        const long value = std::strtol(p, &end, 16);
        // Blanks alone separate bytes. "F0 7 1A3" gives F0, 07 and A3, and "F07E" without a blank
        // gives the single byte 7E.
        m_Bytes.push_back(static_cast<unsigned char>(value & 0xFF));
        // Steps on by one character if strtol read nothing, so the loop is sure to end.
        p = end > p ? end : p + 1;
    }
    return true;
}

void CMidiHexDataParam::UpdateFromEvent() {
    if (!GetEvent())
        return;
    // The event's text has to be upper-case hex digits and blanks, as MidiHexBytes output is read
    // here through the same IsValid check as typed text.
    Set(EventText());
    m_SavedBytes = m_Bytes;
}

bool CMidiHexDataParam::UpdateFromControl(CWnd* control) {
    CString text;
    return EditBoxText(control, text) && Set(text);
}

// ---- editing controls

namespace {

// Not owned: whoever installs the editors keeps them alive for as long as they are installed.
// Access is not locked.
IMidiParamEditors* g_paramEditors = nullptr;

// Gives null while no editors are installed, so callers of CreateControl must be ready for null.
CWnd* MakeEdit(CMidiParam* param, const CRect& rect, CWnd* parent, unsigned id) {
    IMidiParamEditors* editors = IMidiParamEditors::Get();
    return editors ? editors->CreateEdit(param, rect, parent, id) : nullptr;
}

// Texts and colours are locals of the CreateControl methods and end with the call, so the editors
// must copy what the list needs later.
CWnd* MakeList(CMidiNumericParam* param, const CRect& rect, CWnd* parent, unsigned id,
               const std::vector<CString>& texts, const std::vector<unsigned>* colors = nullptr) {
    IMidiParamEditors* editors = IMidiParamEditors::Get();
    return editors ? editors->CreateList(param, rect, parent, id, texts, colors) : nullptr;
}

// The values from first to last as decimal texts.
std::vector<CString> NumberTexts(long first, long last) {
    std::vector<CString> texts;
    for (long value = first; value <= last; ++value) {
        CString text;
        text.Format("%ld", value);
        texts.push_back(text);
    }
    return texts;
}

} // namespace

IMidiParamEditors* IMidiParamEditors::Get() {
    return g_paramEditors;
}

// Replaces the earlier editors without deleting them. Passing null stops further controls from
// being made.
void IMidiParamEditors::Install(IMidiParamEditors* editors) {
    g_paramEditors = editors;
}

CWnd* CMidiNumericParam::CreateControl(const CRect& rect, CWnd* parent, unsigned id) {
    return MakeEdit(this, rect, parent, id);
}

CWnd* CMidiStringParam::CreateControl(const CRect& rect, CWnd* parent, unsigned id) {
    return MakeEdit(this, rect, parent, id);
}

CWnd* CMidiHexDataParam::CreateControl(const CRect& rect, CWnd* parent, unsigned id) {
    return MakeEdit(this, rect, parent, id);
}

CWnd* CMidiPitchParam::CreateControl(const CRect& rect, CWnd* parent, unsigned id) {
    std::vector<CString> texts;
    // Runs downwards to put the highest note at the top. UpdateFromControl and GetValueIndex count
    // from 127 to match and must change with it.
    for (int pitch = 127; pitch >= 0; --pitch)
        texts.push_back(CMidiNote::GetReadableNote(pitch));
    return MakeList(this, rect, parent, id, texts);
}

CWnd* CMidiChannelParam::CreateControl(const CRect& rect, CWnd* parent, unsigned id) {
    // Channels and voices are shown counted from 1.
    const std::vector<CString> texts = NumberTexts(GetMinimum() + 1, GetMaximum() + 1);
    std::vector<unsigned> colors;
    // Covers the same range as the texts, giving the one colour per entry that CreateList expects.
    // Voices take the colours of channels 0 to 3.
    for (long channel = GetMinimum(); channel <= GetMaximum(); ++channel)
        colors.push_back(IMidiInstrumentManager::GetChannelColor(static_cast<int>(channel)));
    return MakeList(this, rect, parent, id, texts, &colors);
}

CWnd* CMidiInstrumentParam::CreateControl(const CRect& rect, CWnd* parent, unsigned id) {
    // A melodic instrument's list names the programs of its list's instrument set, as the event's own text does;
    // anything else offers the program numbers.
    const auto* event = dynamic_cast<const CMidiEvent*>(GetEvent());
    const CMidiInstrument* instrument = event ? event->GetInstrument() : nullptr;
    const CInstrumentList* list = instrument ? instrument->GetList() : nullptr;
    // The order of the test matters: a list exists only if there is an instrument, so
    // GetPercussion is not called on null.
    if (!list || instrument->GetPercussion())
        return MakeList(this, rect, parent, id, NumberTexts(GetMinimum(), GetMaximum()));
    std::vector<CString> names;
    // Names are added in program order from 0, so an entry's position is the program number that
    // the inherited UpdateFromControl stores.
    for (long program = GetMinimum(); program <= GetMaximum(); ++program)
        names.push_back(CMidiInstruments::GetInstrName(static_cast<int>(program),
                                                       static_cast<INSTR_IDENT>(list->GetInstrumentSet())));
    return MakeList(this, rect, parent, id, names);
}

CWnd* CMidiKeySignatureParam::CreateControl(const CRect& rect, CWnd* parent, unsigned id) {
    std::vector<CString> texts;
    // Starts at the minimum of the range, so the inherited GetValueIndex fits: -3 - (-7) = 4
    // selects "3 b".
    for (long key = -7; key <= 7; ++key)
        texts.push_back(KeyText(key));
    return MakeList(this, rect, parent, id, texts);
}

CWnd* CMidiTonalityParam::CreateControl(const CRect& rect, CWnd* parent, unsigned id) {
    // Major must stay first and minor second, because the entry's position is stored as the
    // tonality, 0 or 1.
    const std::vector<CString> texts = {CString::LoadString_(CMidiMetaKeySignature::kTextMajor),
                                        CString::LoadString_(CMidiMetaKeySignature::kTextMinor)};
    return MakeList(this, rect, parent, id, texts);
}

CWnd* CMidiMetrumNumerator::CreateControl(const CRect& rect, CWnd* parent, unsigned id) {
    return MakeList(this, rect, parent, id, NumberTexts(GetMinimum(), GetMaximum()));
}

CWnd* CMidiMetrumDenominator::CreateControl(const CRect& rect, CWnd* parent, unsigned id) {
    std::vector<CString> texts;
    // Doubles from 1 up to the maximum of 64, giving seven entries: 1, 2, 4, 8, 16, 32 and 64.
    for (long denominator = 1; denominator <= GetMaximum(); denominator *= 2) {
        CString text;
        text.Format("%ld", denominator);
        texts.push_back(text);
    }
    return MakeList(this, rect, parent, id, texts);
}

int CMidiMetrumDenominator::GetValueIndex() const {
    int index = 0;
    // Counts the halvings down to 1: 8, 4, 2, 1 is three steps, so entry 3. A value between two
    // powers selects the lower one: 6 goes to 3 and then 1, which is entry 2, the 4.
    for (long value = GetValue(); value > 1; value /= 2)
        ++index;
    return index;
}

} // namespace nv
