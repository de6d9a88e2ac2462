#include "Source/MIDI/MidiModelCopy.h"

#include "Source/MIDI/MidiFileReader.h"
#include "Source/MIDI/MidiFileWriter.h"
#include "base/logging.h"

namespace nv {

CMidiModelCopy::CMidiModelCopy(CMidi* source) {
    m_bAutoDelete = 0;
    m_Midi.CreateMidi(this);
    if (!source)
        return;
    if (auto* document = dynamic_cast<CDocument*>(source->GetDocument()))
        m_strPathName = document->GetPathName();
    // The file's own form carries everything the file kept, in the order its reader makes bars and tracks, and
    // costs a fraction of what the work on the copy does.
    CMidiFileWriter writer(source);
    if (!writer.WriteToBuffer(MidiTimeReal, false)) {
        m_strFailure = writer.GetError();
        LOG(ERROR) << "the MIDI model could not be copied: " << m_strFailure.GetString();
        return;
    }
    CMidiFileReader reader(writer.GetLength(), writer.GetBuffer());
    if (!reader.ReadFromBuffer(&m_Midi)) {
        m_strFailure = reader.GetFailureText();
        LOG(ERROR) << "the copy of the MIDI model could not be read: " << m_strFailure.GetString();
        return;
    }
    m_bMade = true;
}

CMidiModelCopy::~CMidiModelCopy() = default;

} // namespace nv
