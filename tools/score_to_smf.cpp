// Writes the MIDI rendering of an ENF score as a Standard MIDI File: score_to_smf <score.enf> <out.mid>.
//
// The score is read as the program opens it, bound to a MIDI model (which converts it) and the model written with
// the MIDI file writer. On standard output the tool lists, from the score itself and not from the model, what the
// file must hold, so that a check can compare it with what other programs read from the file:
//   tempo <microseconds per quarter>        the tempo in force at the start
//   length <ticks of the whole first part>
//   note <row> <tick> <pitch> <velocity>     one line per sounding note of the first part (a tied note once)
// It needs no display: it runs on Qt's offscreen platform unless QT_QPA_PLATFORM names another.
// Exit code 0 on success, 1 on a usage error, 2 when the score does not open, 3 when the file is not written.
#include "Source/IO/ENFLoader.h"
#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiFileWriter.h"
#include "Source/MIDI/MidiInstrumentManager.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/PlaybackOrder.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreDocument.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>

namespace {

constexpr long kTicksPerQuarter = 120;
constexpr long kScoreUnitsPerQuarter = 43008;

// A document for the score and its MIDI model, with the settings a score reads.
class CSmfDocument : public nv::CDocument,
                     public nv::IPropertiesOwner,
                     public nv::IScoreDocument,
                     public nv::IMidiDocument {
public:
    CSmfDocument() {
        InitializeProperties(false);
        InitializeHiddenProperties(false);
    }
    nv::CDocument* GetScoreDocument() override { return this; }
    nv::CScoreIdGenerator& GetIDGenerator() override { return m_IDGen; }
    nv::IPropertiesOwner* GetDocProperties() override { return this; }
    nv::CInstrumentList* GetInstrumentList() override { return &m_Instruments; }
    nv::CScoreOperator* GetScoreOperator() override { return nullptr; }
    bool IsRecordChecked() const override { return false; }
    void UpdateMidiViews(nv::CView*, long long, nv::CObject*) override {}

private:
    nv::CScoreIdGenerator m_IDGen;
    nv::CInstrumentList m_Instruments{this};
};

// The length of a bar in ticks from its time signature (4/4 without one; a denominator of 0 counts as the
// numerator's own value), times its multi-bar rest.
long BarTicks(const nv::CSystem& bar) {
    int num = 4;
    int den = 4;
    if (const nv::CTimeSignatureChunk* signature = bar.GetTimeSignature())
        signature->GetNumDenom(num, den);
    if (den <= 0)
        den = num;
    if (num <= 0 || den <= 0)
        return 0;
    return num * 4 * kTicksPerQuarter / den * std::max(bar.GetMultiRest(), 1);
}

// What the file must hold of the first part, from the score: its bars in the order they play, repeats and jumps
// taken. A note tied from the bar played just before sounds there already; tied from a bar that did not play
// just before (the order jumped), it sounds anew.
void ListExpected(nv::CScore& score, long tempo) {
    std::printf("tempo %ld\n", tempo);
    nv::CPart* part = score.GetPart(0);
    nv::CSystemManager* manager = part ? part->GetSystemManager() : nullptr;
    if (!manager)
        return;
    nv::CPlaybackOrder order;
    part->SetupPlaybackOrder(order);
    long start = 0;
    const nv::CSystem* before = nullptr;
    for (int entry = 0; entry < order.GetSize(); ++entry) {
        nv::CSystem* bar = order.GetAt(entry).m_pSystem;
        for (int row = 0; row < manager->GetNumOfStaffs(); ++row) {
            nv::CMeasure* measure = bar->GetMeasureRef(static_cast<unsigned>(row));
            if (!measure || manager->GetStaffRef(row)->IsOssiaStaff())
                continue;
            for (nv::CMeasureChunk* chunk : measure->GetChunks()) {
                auto* event = dynamic_cast<nv::CVerticalEventChunk*>(chunk);
                if (!event)
                    continue;
                for (nv::CDurationChunk* stem = event->GetNextStem(nullptr); stem; stem = event->GetNextStem(stem))
                    for (nv::CNoteBaseChunk* note = stem->GetFirstNote(); note; note = stem->GetNextNote(note)) {
                        if (const nv::CNoteBaseChunk* from = note->GetPrevTiedNote()) {
                            const nv::CDurationChunk* stemFrom = from->GetParent();
                            const nv::CVerticalEventChunk* held = stemFrom ? stemFrom->GetVerticalEvent() : nullptr;
                            const nv::CMeasure* in = held ? held->GetParentMeasure() : nullptr;
                            if (!in || in->GetSystem() == bar || in->GetSystem() == before)
                                continue; // the note it is tied from sounds it
                        }
                        const long tick =
                            start + std::max(event->GetTimePos(), 0) * kTicksPerQuarter / kScoreUnitsPerQuarter;
                        std::printf("note %d %ld %d %d\n", manager->FindNoOssiaStaffPosition(manager->GetStaffRef(row)),
                                    tick, nv::CMidiNote::ClampPitch(note->GetMidiPitch(false)),
                                    nv::CMidiNote::ClampVelocity(note->GetVelocity()));
                    }
            }
        }
        start += BarTicks(*bar);
        before = bar;
    }
    std::printf("length %ld\n", start);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: score_to_smf <score.enf> <out.mid>\n"
                             "Needs no display: runs on Qt's offscreen platform unless QT_QPA_PLATFORM names "
                             "another.\n");
        return 1;
    }
    // Without a display the default platform would end the process before the score is read.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    CSmfDocument doc;
    nv::CScore score;
    nv::CENFLoader loader(nv::CString(argv[1]), &doc);
    if (!loader.LoadFromDisk() || !score.CreateScore(&doc, loader) || score.GetNumOfParts() == 0) {
        std::fprintf(stderr, "score_to_smf: %s does not open as a score\n", argv[1]);
        return 2;
    }
    // The instruments go on the channels the program plays them on: the manager's hand-out over the built-in
    // playback device (no sound device is opened for it).
    nv::CMidiInstrumentManager::InstallForMidiModel();
    score.SetupTimePositions();
    nv::CMidi midi;
    doc.GetInstrumentList()->SetOtherMidi(&midi);
    midi.SetNewCorrespondingScore(&score);
    nv::CMidiFileWriter writer(&midi);
    const bool written = writer.WriteToMIDIFile(nv::MidiTimeReal, nv::CString(argv[2]));
    // The tempo the file starts at: a mark at the start overrides the score's default tempo.
    const nv::CMidiTempo* first = midi.GetFirstTempo();
    const long tempo = first ? first->GetTempo() : 500000;
    if (written)
        ListExpected(score, tempo);
    midi.SetNewCorrespondingScore(nullptr);
    doc.GetInstrumentList()->SetOtherMidi(nullptr);
    delete nv::CMidiInstrumentManager::m_pInstance;
    if (!written) {
        std::fprintf(stderr, "score_to_smf: %s was not written\n", argv[2]);
        return 3;
    }
    return 0;
}
