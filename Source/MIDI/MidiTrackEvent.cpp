/*
 * Ties a MIDI event to the measure that holds it, to the group that generated it and to the
 * rectangles that show it, and carries the edits that move, insert or delete it. Track, part and
 * model are reached through the measure pointer, so they are out of reach once that link is
 * cleared, and code that still needs them reads them first. A move or removal runs as an operation
 * atom while the operator records and is applied directly otherwise. The track then updates its
 * end, except when a score symbol takes the new time instead.
 */
#include "Source/MIDI/MidiTrackEvent.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNoteGroup.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Operations/MidiAtoms.h"
#include "Source/Operations/MidiEventAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/MidiChunk.h"

#include <tuple>

namespace nv {

void (*CMidiTrackEvent::s_pOnViewRectOrphaned)(CMidiRect*) = nullptr;

CMidiTrackEvent::~CMidiTrackEvent() {
    ClearViewRects();
    if (CMidiNoteGroup* owner = m_pAutomaticOwner) {
        // The link is cleared before the group is told, so whatever the group does with the event
        // during the call finds it no longer automatic.
        m_pAutomaticOwner = nullptr;
        owner->RemoveAutomaticEvent(this);
    }
}

// A null rectangle means removal. The in-place link is filled first and the list takes only
// further views, so the list has entries only while the in-place link is occupied. With views A, B
// and C set in that order, A sits in place and B and C in the list. A view has at most one link:
// setting it again replaces its rectangle.
void CMidiTrackEvent::SetViewRect(const void* view, CMidiRect* rect) {
    if (!rect) {
        RemoveViewRect(view);
        return;
    }
    if (m_pViewRect == nullptr || m_pRectView == view) {
        m_pRectView = view;
        m_pViewRect = rect;
        return;
    }
    if (!m_pViewRects)
        m_pViewRects = std::make_unique<std::vector<std::pair<const void*, CMidiRect*>>>();
    for (auto& link : *m_pViewRects)
        if (link.first == view) {
            link.second = rect;
            return;
        }
    m_pViewRects->emplace_back(view, rect);
}

CMidiRect* CMidiTrackEvent::GetViewRect(const void* view) const {
    if (m_pViewRect && m_pRectView == view)
        return m_pViewRect;
    if (m_pViewRects)
        for (const auto& link : *m_pViewRects)
            if (link.first == view)
                return link.second;
    return nullptr;
}

void CMidiTrackEvent::RemoveViewRect(const void* view) {
    if (m_pViewRect && m_pRectView == view) {
        m_pRectView = nullptr;
        m_pViewRect = nullptr;
        // A link of another view takes the place in front.
        if (m_pViewRects && !m_pViewRects->empty()) {
            // Refilling from the list keeps the rule that SetViewRect relies on; otherwise a view
            // still in the list could get a second link in place. With A in place and B, C in the
            // list, removing A moves C to the front and leaves B.
            std::tie(m_pRectView, m_pViewRect) = m_pViewRects->back();
            m_pViewRects->pop_back();
        }
        return;
    }
    if (!m_pViewRects)
        return;
    std::erase_if(*m_pViewRects, [view](const auto& link) { return link.first == view; });
}

void CMidiTrackEvent::ClearViewRects() {
    // The callback gets each rectangle while the links still stand; they are dropped afterwards,
    // with or without a callback. The rectangles themselves are not deleted here.
    if (s_pOnViewRectOrphaned) {
        if (m_pViewRect)
            s_pOnViewRectOrphaned(m_pViewRect);
        if (m_pViewRects)
            for (const auto& link : *m_pViewRects)
                s_pOnViewRectOrphaned(link.second);
    }
    m_pRectView = nullptr;
    m_pViewRect = nullptr;
    m_pViewRects.reset();
}

// The former measure is not told of the change, so an event that moves has to leave it through
// RemoveSelfFromMeasure first. A null measure only clears the link.
bool CMidiTrackEvent::InsertSelfToMeasure(CMidiMeasure* measure) {
    if (measure == m_pMeasure)
        return false;
    m_pMeasure = measure;
    if (measure) {
        // The link is already set when the measure is called, so the link alone can't show that
        // the event is new to the list; the flag does, and it holds for this one call only.
        m_bEntering = true;
        measure->InsertEvent(this);
        m_bEntering = false;
    }
    return true;
}

bool CMidiTrackEvent::RemoveSelfFromMeasure(CMidiMeasure* measure, bool deleteEvent) {
    if (!measure || measure != m_pMeasure)
        return false;
    // The model is looked up now because GetMidi goes through the measure link, which the next
    // step clears.
    CMidi* midi = deleteEvent ? GetMidi() : nullptr;
    // Clearing the link before the measure is called means that a nested call of this method for
    // the same measure stops at the guard above.
    m_pMeasure = nullptr;
    measure->RemoveEvent(this, false);
    if (deleteEvent) {
        // The model holds its default tempo until a measure deletes it.
        if (midi && midi->GetDefaultTempoEvent() == this)
            midi->OnDefaultTempoDeleted();
        // No member may be touched after this; the return value needs none.
        delete this;
    }
    return true;
}

CMidiTrack* CMidiTrackEvent::GetTrack() const {
    return m_pMeasure ? m_pMeasure->GetTrack() : nullptr;
}

CMidi* CMidiTrackEvent::GetMidi() const {
    CMidiTrack* track = GetTrack();
    CMidiPart* part = track ? track->GetPart() : nullptr;
    return part ? part->GetMidi() : nullptr;
}

// An event at 240 in a system that starts at 1920 gives 2160.
long CMidiTrackEvent::GetAbsTime() const {
    const CMidiSystem* system = m_pMeasure ? m_pMeasure->GetSystem() : nullptr;
    return m_nTime + (system ? system->GetStartTime() : 0);
}

long CMidiTrackEvent::GetAbsDisplayTime() const {
    if (!m_pMeasure)
        return 0;
    const CMidiSystem* system = m_pMeasure->GetSystem();
    return m_nDisplayTime + (system ? system->GetStartTime() : 0);
}

// The kind must be the bare status without channel bits: 0x90 has a name, while 0x91 falls to the
// default and gives an empty string.
CString CMidiTrackEvent::GetEventName(int kind) {
    unsigned id = 0;
    switch (kind) {
    case MidiNoteOff:
        id = kTextNoteOff;
        break;
    case MidiNote:
        id = kTextNoteOn;
        break;
    case MidiKeyPressure:
        id = kTextKeyPressure;
        break;
    case MidiControlChange:
        id = kTextControlChange;
        break;
    case MidiProgramChange:
        id = kTextProgramChange;
        break;
    case MidiChannelPressure:
        id = kTextChannelPressure;
        break;
    case MidiPitchBend:
        id = kTextPitchBend;
        break;
    case MidiSysEx:
    case MidiSysCommon:
        id = kTextSysEx;
        break;
    case MidiMeta:
        id = kTextMeta;
        break;
    default:
        return CString();
    }
    return CString::LoadString_(id);
}

CString CMidiTrackEvent::GetParamName(int kind) const {
    switch (kind) {
    case ParamStatus:
        return CString::LoadString_(kTextColumnStatus);
    case ParamChannel: {
        // When the measure has a corresponding score measure, the same column is headed as the
        // voice, not the channel.
        const bool scoreMeasure = m_pMeasure && m_pMeasure->GetCorrespondingScoreMeasure();
        return CString::LoadString_(scoreMeasure ? kTextColumnVoice : kTextColumnChannel);
    }
    case ParamTime:
        return CString::LoadString_(kTextColumnTime);
    case ParamDuration:
        return CString::LoadString_(kTextColumnDuration);
    case ParamPitch:
        return CString::LoadString_(kTextColumnPitch);
    default:
        // P1 to P5 follow each other in the table.
        if (kind >= ParamP1 && kind <= ParamP1 + 4)
            return CString::LoadString_(kTextColumnP1 + static_cast<unsigned>(kind - ParamP1));
        return CString();
    }
}

CString CMidiTrackEvent::TimeText(long absoluteTime) const {
    const CMidiTrack* track = GetTrack();
    const CMidiPart* part = track ? track->GetPart() : nullptr;
    return part ? part->GetStringForTime(absoluteTime) : CString();
}

CString CMidiTrackEvent::GetParamString(int kind, MidiTimeType type) const {
    if (kind == ParamStatus)
        return GetEventName(static_cast<int>(m_nStatus));
    // Only status and time have a text at this level, and the time needs a measure; every other
    // request gives an empty string.
    if (kind == ParamTime && m_pMeasure)
        return TimeText(GetAbsTime(type));
    return CString();
}

// ---- undoable edits

void CMidiTrackEvent::OpChangeTime(CScoreOperator* op, long t) {
    if (m_pMeasure == nullptr || t == GetAbsTime())
        return;
    // A null or different score object makes the cast null, and the event is then moved directly
    // below.
    if (auto* symbol = dynamic_cast<CMidiChunk*>(GetCorrespondingScoreObject())) {
        // The score is the master: the symbol takes the time, and the event follows when the score is converted.
        const CMidiSystem* here = m_pMeasure->GetSystem();
        CMidiPart* part = here ? here->GetPart() : nullptr;
        CMidiSystem* system = part ? part->GetSystemForTime(t, false) : nullptr;
        // The lookup's answer is checked against the system's half-open range: with a system from
        // 1920 to 3840, time 1920 is accepted and 3840 refused.
        if (system == nullptr || t < system->GetStartTime() || t >= system->GetEndTime())
            return;
        CMidiChunkData data = symbol->GetData();
        // The symbol keeps a position in score time within its system, so the system's start is
        // subtracted before the conversion: time 2160 in a system starting at 1920 converts 240.
        data.time = static_cast<unsigned>(system->GetScoreTimePos(t - system->GetStartTime()));
        symbol->ChangeData(op, data);
        return;
    }
    if (CScoreOperator::IsRecording(op)) {
        op->ExecuteAtom(new COpMidiEventTimeChg(this, t, false));
    } else if (CMidiTrack* track = GetTrack()) {
        track->MoveEvent(this, t, false);
    }
    // The track's end stays behind its last event.
    if (CMidiTrack* track = GetTrack())
        track->OpUpdateEOT(op, false);
}

void CMidiTrackEvent::OpRemove(CScoreOperator* op) {
    if (m_pMeasure == nullptr)
        return;
    // The track has to be read before the removal: the direct path deletes this event, after which
    // only the locals and the parameters may be used.
    CMidiTrack* track = GetTrack();
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpMidiEventDel(this));
    else
        RemoveSelfFromMeasure(m_pMeasure, true);
    if (track)
        track->OpUpdateEOT(op, false);
}

CMidiTrackEvent* CMidiTrackEvent::InsertBareEventOfKind(CScoreOperator* op, CMidiMeasure* measure, long t, int kind,
                                                        int subKind) {
    if (measure == nullptr)
        return nullptr;
    measure->OpChangeRepeatLastMeasure(op, false);
    CMidiPart* part = measure->GetTrack() ? measure->GetTrack()->GetPart() : nullptr;
    CMidi* midi = part ? part->GetMidi() : nullptr;
    // The id is chosen before the event exists because it is the only handle for finding the new
    // event in the measure afterwards. It comes from the operator, without one from the model, and
    // is 0 when neither is there.
    const unsigned id = op ? op->GetNewID() : midi ? midi->GenID() : 0;
    RecordOrApply<COpMidiEventIns>(op, measure, id, t, kind, subKind);
    if (CMidiTrack* track = measure->GetTrack())
        track->OpUpdateEOT(op, false);
    // The result is null when the measure has no event under that id, so callers must test it.
    return measure->GetEventByID(id);
}

void CMidiTrackEvent::ReorderScoreVoices(CScoreOperator* op) {
    if (m_pMeasure)
        m_pMeasure->ReorderScoreVoices(op);
}

} // namespace nv
