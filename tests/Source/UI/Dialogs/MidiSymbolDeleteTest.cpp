// The editing context deleting a MIDI symbol's event through the dialogs the user interface installs: one undo
// step that the MIDI views' own deletion makes, and nothing without a symbol, its event or a MIDI model.
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrackEvent.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MidiChunk.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Dialogs/ScoreDialogs.h"
#include "tests/Source/UI/ScoreViewHarness.h"

#include <gtest/gtest.h>

namespace midi_symbol_delete_test {

using namespace nv;
using namespace nvtest;

// The score's own dialogs, installed for the test only.
struct InstalledDialogs {
    InstalledDialogs() { IScoreDialogs::Install(&CScoreDialogs::Instance()); }
    ~InstalledDialogs() { IScoreDialogs::Install(nullptr); }
};

// The program changes a measure holds that a symbol made (not the track's default one).
int SymbolProgramChanges(const CMidiMeasure* measure) {
    int count = 0;
    for (CMidiTrackEvent* event : measure->GetEvents())
        if (auto* change = dynamic_cast<CMidiProgramChange*>(event); change && !change->IsDefault())
            ++count;
    return count;
}

TEST(MidiSymbolDeleteTest, TheSymbolsEventGoesInOneUndoStepAndUndoBringsItBack) {
    ScoreViewWindow w{1, 4};
    InstalledDialogs dialogs;
    CScore& score = w.doc.m_score;
    CMeasure* measure = score.GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
    ASSERT_NE(measure, nullptr);
    CScoreOperator setup(nullptr, nullptr, &w.doc.m_IDGen);
    CProgramChangeChunk* chunk = CProgramChangeChunk::Create(&setup, measure, w.doc.m_IDGen.GetNewID(), 0, 0, 40);
    ASSERT_NE(chunk, nullptr);
    CScoreContext* context = w.Context();

    // Without a MIDI model (so the symbol has no event yet), or without a symbol, nothing happens.
    context->DeleteMidiChunk(chunk);
    context->DeleteMidiChunk(nullptr);
    EXPECT_EQ(w.doc.m_undo.GetUndoStackLength(), 0);

    CMidi midi;
    midi.SetNewCorrespondingScore(&score);
    CMidiMeasure* midiMeasure = measure->GetCorrespondingMidiMeasure();
    ASSERT_NE(midiMeasure, nullptr);
    ASSERT_EQ(SymbolProgramChanges(midiMeasure), 1);
    ASSERT_NE(dynamic_cast<CMidiProgramChange*>(chunk->GetCorrespondingMidiObject()), nullptr);
    ASSERT_EQ(score.GetCorrespondingMidi(), &midi);
    context->DeleteMidiChunk(nullptr);
    EXPECT_EQ(w.doc.m_undo.GetUndoStackLength(), 0);

    // The program change takes its symbol with it, so the symbol is not used after this.
    context->DeleteMidiChunk(chunk);
    EXPECT_EQ(SymbolProgramChanges(midiMeasure), 0);
    ASSERT_EQ(w.doc.m_undo.GetUndoStackLength(), 1);
    ASSERT_TRUE(w.doc.m_undo.Undo());
    EXPECT_EQ(SymbolProgramChanges(midiMeasure), 1);

    midi.SetNewCorrespondingScore(nullptr);
}

} // namespace midi_symbol_delete_test
