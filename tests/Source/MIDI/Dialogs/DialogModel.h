// The MIDI model the dialogs' tests open their dialogs on: a document with an operator and an undo list, one part
// of some tracks beside the tempo track and some 4/4 bars at division 120, and helpers that put notes, tempos,
// signatures and keys into it.
#pragma once

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiParam.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "tests/support/MidiDocumentDouble.h"

namespace nvtest {

// A parameter whose control is an edit box showing the event's text of its index, as the event list's editors
// will be.
class CEditBoxParam : public nv::CMidiParam {
public:
    CEditBoxParam(nv::CMidiTrackEvent* event, int index) : nv::CMidiParam(event, index, nv::CString("")) {}
    bool IsValid(nv::CString) const override { return true; }
    bool Set(nv::CString) override { return true; }
    nv::CWnd* CreateControl(const nv::CRect& rect, nv::CWnd* parent, unsigned id) override {
        auto* edit = new nv::CEdit;
        if (!edit->Create(0, rect, parent, id)) {
            delete edit;
            return nullptr;
        }
        edit->SetWindowText(GetEvent()->GetParamString(GetIndex(), GetTimeType()).GetString());
        return edit;
    }
};

struct CDialogModel : COperatedMidiDocument {
    CDialogModel(int tracks, int bars) { m_pPart = AddPart(tracks, bars); }

    nv::CMidiSystem* System(int bar) const { return m_pPart->GetSystem(static_cast<unsigned>(bar)); }
    // Slot 0 is the tempo track's.
    nv::CMidiMeasure* Measure(int bar, int track = 1) const {
        return System(bar)->GetMeasure(static_cast<unsigned>(track));
    }
    nv::CMidiTrack* Track(int index) const { return m_pPart->GetTrack(static_cast<unsigned>(index)); }

    nv::CMidiNote* Note(int bar, int velocity, long time, long duration, bool selected = true, int track = 1) {
        auto* note = new nv::CMidiNote(m_Midi.GenID(), 60, velocity, time, duration);
        Measure(bar, track)->InsertEvent(note);
        if (selected)
            note->Select();
        return note;
    }
    // A tempo change at the start of the bar.
    nv::CMidiTempo* Tempo(int bar, long bpm) {
        auto* tempo = new nv::CMidiTempo(m_Midi.GenID());
        tempo->SetBPM(bpm);
        tempo->SetTimes(0, 0); // times within the bar
        Measure(bar, 0)->InsertEvent(tempo);
        return tempo;
    }
    // The signature stays on the bar alone; the key on every track of the bar.
    void Signature(int bar, int numerator, int denominator) {
        nv::CMidiTimeSignatureData data;
        data.m_nNumerator = numerator;
        data.m_nDenominator = denominator;
        System(bar)->SetSignature(data);
    }
    void Key(int bar, int key, int tonality) {
        for (int i = 0; i < m_pPart->GetNumTracks(false); ++i)
            System(bar)->SetKeySignature(i, key, tonality);
    }

    nv::CMidiPart* m_pPart = nullptr;
};

} // namespace nvtest
