// A playback style for the tests: it writes nothing and records what the model asks of it, as lines of text
// ("first <system> <track>", "last <system> <track>", "gone"), into a log that outlives it.
#pragma once

#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiStylesGroup.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"

#include <string>
#include <vector>

namespace nvtest {

class CRecordingMidiStyle : public nv::CMidiStyle {
public:
    CRecordingMidiStyle(std::vector<std::string>& log, nv::MidiGroupType type = nv::mgtSwing)
        : CMidiStyle(0, type), m_Log(log) {}
    ~CRecordingMidiStyle() override { m_Log.push_back("gone"); }
    void RecalculateFirst(nv::CMidiMeasure* measure) override { Record("first", measure); }
    void RecalculateLast(nv::CMidiMeasure* measure) override { Record("last", measure); }

private:
    void Record(const char* what, const nv::CMidiMeasure* measure) {
        const int system = measure && measure->GetSystem() ? measure->GetSystem()->GetPosition() : -1;
        const int track = measure && measure->GetTrack() ? measure->GetTrack()->GetIndex() : -1;
        m_Log.push_back(std::string(what) + " " + std::to_string(system) + " " + std::to_string(track));
    }

    std::vector<std::string>& m_Log;
};

} // namespace nvtest
