// A score note sounds its linked MIDI note once for half its length, and an unlinked note sounds nothing.
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/MidiTestDoubles.h"
#include "tests/support/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace note_play_self_test {

using namespace nv;

// A score document that owns the score's MIDI model, as the application's document does.
class CPlaySelfDocument : public nvtest::CAtomTestDocument, public IMidiDocument {
public:
    CScoreIdGenerator& GetIDGenerator() override { return m_IDGen; }
    CInstrumentList* GetInstrumentList() override { return m_pInstruments; }
    CScoreOperator* GetScoreOperator() override { return &m_operator; }
    bool IsRecordChecked() const override { return false; }
    void UpdateMidiViews(CView*, long long, CObject*) override {}
    CMidi* GetMidi() override { return &m_midi; }
    CMidi m_midi;
};

// Searches the chunks in their stored order and the four stem slots of each vertical event,
// passing over stems without notes, because front() needs at least one. Returns null for a measure
// without any note.
CNoteChunk* FirstNoteOf(CMeasure* measure) {
    for (CMeasureChunk* chunk : measure->GetChunks())
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk))
            for (int slot = 0; slot < 4; ++slot)
                if (auto* stem = dynamic_cast<CStemChunk*>(event->GetStem(slot)); stem && stem->GetNumNotes() > 0)
                    return stem->GetNotes().front();
    return nullptr;
}

TEST(NotePlaySelfTest, ALinkedNoteSoundsHalfItsLengthWithItsInstrumentAndAnUnlinkedOneNothing) {
    nvtest::CRecordingMidiPlayback playback;
    CPlaySelfDocument doc;
    CSystemManager* manager = nvtest::BuildMusicScore(doc.m_score, 1, 2);
    doc.m_score.SetupTimePositions();
    // This gives the score's notes their MIDI counterparts. It comes after the time positions have
    // been set up, and the assertions below make sure that the link exists before it is used.
    doc.m_midi.SetNewCorrespondingScore(&doc.m_score);
    CNoteChunk* note = FirstNoteOf(manager->GetSystemRef(0)->GetMeasureRef(0));
    ASSERT_NE(note, nullptr);
    const CMidiNote* midi = note->GetCorrespondingMidiNote();
    ASSERT_NE(midi, nullptr);
    // Half of a length of 1 would be 0 in integer division; from 2 on, the played length is at
    // least 1.
    ASSERT_GT(midi->GetDuration(), 1);
    // Drops whatever building the score and its MIDI model may have logged, so the single entry
    // comes from PlaySelf.
    playback.m_Log.clear();
    note->PlaySelf();
    ASSERT_EQ(playback.m_Log.size(), 1u);
    EXPECT_EQ(playback.m_Log[0],
              "play note " + std::to_string(midi->GetPitch()) + " " + std::to_string(midi->GetDuration() / 2));
    EXPECT_EQ(playback.m_pPlayedInstrument, midi->GetInstrument());

    playback.m_Log.clear();
    // The loose note has the same pitch as the linked one and differs in having no MIDI note
    // behind it, so the silence comes from the missing link.
    CNoteChunk loose(doc.m_IDGen.GetNewID(), note->GetPitch(), ACC_NONE);
    loose.PlaySelf();
    EXPECT_TRUE(playback.m_Log.empty());
}

} // namespace note_play_self_test
