#include "Source/MIDI/MidiTextEvents.h"

#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiFileHelper.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <string>
#include <utility>

namespace nv {

// ---- CMidiMetaText

CMidiTrackEvent* CMidiMetaText::CopyInto(CMidiMetaText* clone) const {
    clone->m_strText = GetText();
    clone->SetTimes(GetTime(), GetDisplayTime());
    return clone;
}

CMidiTrackEvent* CMidiMetaText::Clone() const {
    return CopyInto(new CMidiMetaText(GetID(), static_cast<MidiMetaEventType>(GetMetaType())));
}

bool CMidiMetaText::Write(CMidiFileHelper* file, MidiTimeType) {
    const CString text = GetText();
    return WriteHeader(file, text.GetLength()) && file->WriteString(text);
}

bool CMidiMetaText::Read(int length, CMidiFileHelper* file) {
    if (length < 0)
        return false;
    // A body that runs past the buffer gives the empty text; the reader then finds the body too long and fails.
    SetText(file->ReadString(length));
    return true;
}

CString CMidiMetaText::GetParamString(int kind, MidiTimeType type) const {
    return kind == ParamP1 ? GetText() : CMidiMetaEvent::GetParamString(kind, type);
}

std::vector<unsigned char> CMidiMetaText::GetMetaData() {
    const CString text = GetText();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.GetString());
    return std::vector<unsigned char>(bytes, bytes + text.GetLength());
}

// ---- CMidiTrackNameText

bool CMidiTrackNameText::InsertSelfToMeasure(CMidiMeasure* measure) {
    if (!CMidiMetaText::InsertSelfToMeasure(measure))
        return false;
    if (CMidiTrack* track = GetTrack())
        track->UpdateTrackName();
    return true;
}

bool CMidiTrackNameText::RemoveSelfFromMeasure(CMidiMeasure* measure, bool deleteEvent) {
    if (!measure || measure != GetMeasure())
        return false;
    // Asked while the event is still in the track, so a deleted first name event still names it.
    if (deleteEvent)
        if (CMidiTrack* track = GetTrack())
            track->UpdateTrackName();
    return CMidiMetaText::RemoveSelfFromMeasure(measure, deleteEvent);
}

CString CMidiTrackNameText::GetText() const {
    const CMidiTrack* track = GetTrack();
    if (track && track->GetCorrespondingStaff())
        return track->GetName();
    return CMidiMetaText::GetText();
}

void CMidiTrackNameText::SetText(CString text) {
    CMidiMetaText::SetText(text);
    CMidiTrack* track = GetTrack();
    if (!track)
        return;
    if (track->GetCorrespondingStaff() || !track->GetPrevEvent(this, MidiMeta, MetaTrackName))
        track->SetName(text);
}

// ---- CMidiInstrumentNameText

CMidiTrackEvent* CMidiInstrumentNameText::Clone() const {
    auto* clone = new CMidiInstrumentNameText(GetID());
    CopyInto(clone);
    clone->m_pInstrument = GetInstrument();
    clone->m_nInstrumentID = m_nInstrumentID;
    return clone;
}

CMidiInstrument* CMidiInstrumentNameText::GetInstrument() const {
    if (m_nInstrumentID == 0)
        return nullptr;
    const CMidi* midi = GetMidi();
    const CInstrumentList* list = midi ? midi->GetInstrumentList() : nullptr;
    return list ? list->GetInstrumentByID(m_nInstrumentID) : m_pInstrument;
}

void CMidiInstrumentNameText::SetInstrument(CMidiInstrument* instrument) {
    m_pInstrument = instrument;
    m_nInstrumentID = instrument ? instrument->GetID() : 0;
}

CString CMidiInstrumentNameText::GetText() const {
    if (const CMidiInstrument* instrument = GetInstrument())
        return instrument->GetName();
    return CMidiMetaText::GetText();
}

void CMidiInstrumentNameText::SetText(CString text) {
    if (CMidiInstrument* instrument = GetInstrument())
        instrument->SetName(text);
    CMidiMetaText::SetText(text);
}

bool CMidiInstrumentNameText::Write(CMidiFileHelper* file, MidiTimeType type) {
    if (const CMidiInstrument* instrument = GetInstrument()) {
        // The channel the name belongs to, in an event of its own at the same time.
        const unsigned char prefix[5] = {0xFF, static_cast<unsigned char>(MetaChannelPrefix), 1,
                                         instrument->GetChannel(), 0};
        if (!file->WriteBytes(5, prefix))
            return false;
    }
    return CMidiMetaText::Write(file, type);
}

// ---- CMidiLyricText

CVerticalEventChunk* CMidiLyricText::GetCorrespondingVE() const {
    return dynamic_cast<CVerticalEventChunk*>(GetCorrespondingScoreObject());
}

void CMidiLyricText::SetCorrespondingVE(CVerticalEventChunk* event) {
    SetCorrespondingScoreObject(event);
}

char CMidiLyricText::GetConnectorChar() const {
    const CString& text = GetOwnText();
    // A word ends at its blank, and at a line break.
    const char last = text.IsEmpty() ? ' ' : text.GetAt(text.GetLength() - 1);
    return last == ' ' || last == '\r' || last == '\n' ? ' ' : '-';
}

CString CMidiLyricText::GetClearText() const {
    const CString& text = GetOwnText();
    if (text.IsEmpty())
        return CString("_");
    // Only a connector that the text carries goes: the blank that ends a word, or the hyphen that joins a syllable
    // to the next. A syllable written without either keeps every letter.
    const char last = text.GetAt(text.GetLength() - 1);
    const bool connector = last == ' ' || last == '\r' || last == '\n' || last == '-';
    return text.GetLength() > 1 && connector ? text.Left(text.GetLength() - 1) : text;
}

CString CMidiLyricText::FileTextOf(const CLyricSyllabe& syllable) {
    CString text;
    if (syllable.GetText() != CString("_")) {
        text = syllable.GetText();
        const char separator = syllable.GetSeparator();
        if (separator != '-' && separator != '_' && separator != '\0')
            text += CString(std::string(1, separator).c_str());
    }
    return text;
}

bool CMidiLyricText::Write(CMidiFileHelper* file, MidiTimeType type) {
    // The note's lines, each an event at the same time, in line order: a verse that sings nothing under the note
    // keeps its place with a lone blank where a later one sings, so that the file read again puts every verse on
    // its line. The event's own text is its note's first sung line.
    const CVerticalEventChunk* event = GetCorrespondingVE();
    int lastSung = -1;
    for (int line = 0; event && line < event->GetNumLyricLines(); ++line)
        if (!event->GetLyric(line).IsEmpty())
            lastSung = line;
    if (lastSung < 0)
        return CMidiMetaText::Write(file, type);
    for (int line = 0; line <= lastSung; ++line) {
        const CLyricSyllabe syllable = event->GetLyric(line);
        const CString text = syllable.IsEmpty() ? CString(" ") : FileTextOf(syllable);
        if ((line > 0 && !file->WriteVariableLength(0)) || !WriteHeader(file, text.GetLength()) ||
            !file->WriteString(text))
            return false;
    }
    return true;
}

CMidiSyllabe CMidiLyricText::GetSyllabe() const {
    if (const CVerticalEventChunk* event = GetCorrespondingVE()) {
        const CMidiMeasure* measure = GetMeasure();
        const CMidiSystem* system = measure ? measure->GetSystem() : nullptr;
        const long length =
            system ? system->GetMidiDuration(static_cast<unsigned>(std::max(event->GetMaxTimeDur(true), 0))) : 0;
        return CMidiSyllabe(GetTime(), length, event->GetLyric(0));
    }
    return CMidiSyllabe(GetTime(), 0, GetClearText(), GetConnectorChar(), 0);
}

} // namespace nv
