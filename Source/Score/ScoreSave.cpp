// Writing a score file: the file header, the score record and every part's records.
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"

namespace nv {

bool CScore::Save(CENFSaver& saver, bool selectedOnly) {
    std::vector<CPart*> parts;
    for (CPart* part : m_Parts)
        if (!selectedOnly || part->IsToCopy())
            parts.push_back(part);
    if (static_cast<int>(parts.size()) > kMaxParts) {
        saver.SetError("a score has more parts than a file can list");
        return false;
    }

    saver.StartScore();
    saver.StartObject(GetTag(), GetID());
    WriteNumber(saver, static_cast<unsigned>(parts.size()), 2);
    for (const CPart* part : parts)
        WriteNumber(saver, part->GetID(), 4);
    SaveContents(saver);
    saver.FinishObject();
    // Each part is written whole, whatever the mode.
    for (CPart* part : parts) {
        if (saver.HasError())
            break;
        part->Save(saver, false);
    }
    return !saver.HasError();
}

bool CScore::SaveContents(CENFSaver& saver) {
    saver.AddStringMFC(m_strTitle, CEncodingConversion::UTF8);
    saver.AddStringMFC(m_strComposer, CEncodingConversion::UTF8);
    WriteNumber(saver, static_cast<unsigned>(m_nTempoDuration), 2);
    WriteNumber(saver, static_cast<unsigned>(m_nTempoDots), 1);
    WriteNumber(saver, static_cast<unsigned>(m_nTempoBPM), 2);
    m_Voices.Save(saver);
    m_TextStyles.Save(saver);
    SaveDocProperties(saver);
    m_DrumPatterns.Save(saver);
    WriteNumber(saver, m_pDrumTrackPart ? m_pDrumTrackPart->GetID() : 0, 4);
    // The volumes are set in the score's MIDI model, which took the file's at the start; a score without one
    // keeps those it read, so that a file saved without a model loses none.
    const CMidi* midi = GetCorrespondingMidi();
    for (int channel = 0; channel < kChannels; ++channel) {
        WriteNumber(saver, midi ? midi->GetLVol(channel) : static_cast<unsigned>(m_LeftVolumes[channel]), 2);
        WriteNumber(saver, midi ? midi->GetRVol(channel) : static_cast<unsigned>(m_RightVolumes[channel]), 2);
    }
    // The automatic drum track's pan and volume: the seven bits its first pan and volume controllers send; without
    // a drum track or such a controller the defaults stand.
    int drumPan = CMidiInstrument::kDefaultPan;
    int drumVolume = CMidiInstrument::kDefaultVolume;
    const CMidiPart* drumPart = m_pDrumTrackPart ? m_pDrumTrackPart->GetCorrespondingMidiPart() : nullptr;
    if (const CMidiTrack* drums = drumPart ? drumPart->GetAutoDrumTrack() : nullptr) {
        const auto first = [drums](int controller, int& value) {
            const auto* control = dynamic_cast<const CMidiControlEvent*>(
                drums->GetNextEvent(nullptr, CMidiTrackEvent::MidiControlChange, controller));
            if (control)
                value = (control->GetValue() >> 7) & 0x7F;
        };
        first(CMidiControlEvent::kPan, drumPan);
        first(CMidiControlEvent::kVolume, drumVolume);
    }
    WriteNumber(saver, static_cast<unsigned>(drumPan), 4);
    WriteNumber(saver, static_cast<unsigned>(drumVolume), 4);
    WriteNumber(saver, m_bPageImageSync ? 1 : 0, 1);
    return !saver.HasError();
}

void CScore::SaveDocProperties(CENFSaver& saver) {
    IPropertiesOwner* properties = GetDocProperties();
    if (properties) {
        properties->SaveProperties(saver);
    } else {
        // A score without a document still writes a settings block that reads back: two empty lists.
        WriteNumber(saver, 0, 4);
        WriteNumber(saver, 0, 4);
    }
    // The palette state: none.
    WriteNumber(saver, 0, 1);
}

} // namespace nv
