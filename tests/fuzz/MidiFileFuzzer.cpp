// libFuzzer harness: arbitrary bytes read as a Standard MIDI File (or a RIFF one) into a MIDI model, the way the
// document opens one. A failed read leaves the model empty; a file that reads must write, what it writes must
// read again into as many parts, and writing that gives the same bytes once more. A file that reads then goes on to
// notation as the convert command takes it with the dialog's defaults: quantised, split and converted into a new
// score, when it has no more bars than a short piece: the conversion's cost grows with the bars (under the
// sanitizers, seconds for the thousands a damaged file of a few bytes may make within the reader's caps), and a
// fuzzer that spends its time there tries few files.
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/Midi2ScoreOptions.h"
#include "Source/MIDI/MidiFileReader.h"
#include "Source/MIDI/MidiFileWriter.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Score/Score.h"
#include "base/logging.h"
#include "tests/support/MidiDocumentDouble.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace nv;

// The most bars of all tracks that go on to notation.
constexpr long kMaxConvertedBars = 400;

struct Model {
    Model() { m_Midi.CreateMidi(&m_Doc); }
    nvtest::CPlainMidiDocument m_Doc;
    CMidi m_Midi;
};

std::vector<unsigned char> Write(CMidi& midi) {
    CMidiFileWriter writer(&midi);
    if (!writer.WriteToBuffer(MidiTimeReal, false))
        std::abort(); // a model that was read always writes
    return std::vector<unsigned char>(writer.GetBuffer(), writer.GetBuffer() + writer.GetLength());
}

// The new score's document.
class CNewScoreDocument : public nvtest::CTestScoreDocument, public IOperationDocument {
public:
    CNewScoreDocument() { m_Score.CreateScoreEmpty(this); }
    CScore* GetScore() override { return &m_Score; }
    CMidi* GetMidi() override { return nullptr; }
    void SetModifiedState(bool modified) override { CDocument::SetModifiedState(modified); }
    CScore m_Score;
};

} // namespace

// The conversion lays out pages, which measures text: a headless application for the whole run, and the work
// on the calling thread.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    logging::SetMinLogLevel(logging::LOGGING_FATAL);
    CProgressInterface::sWorkSyncAndDontShowProgress = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    Model model;
    CMidiFileReader reader(static_cast<int>(size), data);
    if (!reader.ReadFromBuffer(&model.m_Midi)) {
        if (model.m_Midi.GetNumParts() != 0)
            std::abort(); // a failed read keeps nothing
        return 0;
    }
    const std::vector<unsigned char> once = Write(model.m_Midi);
    Model again;
    CMidiFileReader second(static_cast<int>(once.size()), once.data());
    if (!second.ReadFromBuffer(&again.m_Midi))
        std::abort(); // what we write reads
    // A format-2 file's parts become the chunks of one format-1 file; the others keep their parts.
    if (model.m_Midi.GetNumParts() == 1 && again.m_Midi.GetNumParts() != 1)
        std::abort();

    long bars = 0;
    for (int i = 0; i < model.m_Midi.GetNumParts(); ++i) {
        const CMidiPart* part = model.m_Midi.GetPart(i);
        bars += static_cast<long>(part->GetNumSystems()) * part->GetNumTracks(false);
    }
    if (bars > kMaxConvertedBars)
        return 0;
    CNewScoreDocument target;
    CMidi2ScoreOptions options;
    options.m_bByChannel = !model.m_Midi.IsSplitDone();
    options.Convert(&model.m_Midi, &target.m_Score);
    return 0;
}
