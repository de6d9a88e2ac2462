// The score view during playback: a sounding note lights with every note tied to it and goes out with them, only
// in the score pane.
#include "Source/MIDI/Playback/PlayHints.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Notavia4View.h"
#include "tests/Source/UI/ScoreViewHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace score_view_playback_test {

using namespace nv;

// The notes of the first tie chain of the score, from its first note.
std::vector<CNoteBaseChunk*> FirstTieChain(CScore& score) {
    CSystemManager* systems = score.GetPart(0)->GetSystemManager();
    for (size_t bar = 0; bar < static_cast<size_t>(systems->GetNumOfSystems()); ++bar)
        for (CMeasureChunk* chunk : systems->GetSystemRef(bar)->GetMeasureRef(0)->GetChunks())
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk))
                for (int slot = 0; slot < 4; ++slot)
                    if (auto* stem = dynamic_cast<CStemChunk*>(event->GetStem(slot)))
                        for (CNoteChunk* note : stem->GetNotes())
                            if (note->GetNextTiedNote() && !note->GetPrevTiedNote()) {
                                std::vector<CNoteBaseChunk*> chain;
                                for (CNoteBaseChunk* n = note; n; n = n->GetNextTiedNote())
                                    chain.push_back(n);
                                return chain;
                            }
    return {};
}

int LitCount(const std::vector<CNoteBaseChunk*>& notes) {
    int lit = 0;
    for (CNoteBaseChunk* note : notes)
        lit += note->IsHighlighted() ? 1 : 0;
    return lit;
}

TEST(ScoreViewPlaybackTest, ASoundingNoteLightsItsWholeTieChainInTheScorePaneOnly) {
    nvtest::ScoreViewWindow w(1, 8);
    const std::vector<CNoteBaseChunk*> chain = FirstTieChain(w.doc.m_score);
    ASSERT_GE(chain.size(), 2u) << "the music has ties";
    // The hint names the chain's last note: the view walks back to its first.
    CPlayHighlight on(CMidiLocation{}, true);
    on.m_pScoreNote = chain.back();
    CPlayHighlight off(CMidiLocation{}, false);
    off.m_pScoreNote = chain.front();

    w.Images()->OnUpdate(nullptr, CPlayHighlight::kHint, &on);
    EXPECT_EQ(LitCount(chain), 0) << "the page-image pane lights nothing";
    w.Score()->OnUpdate(nullptr, CPlayHighlight::kHint, &on);
    EXPECT_EQ(LitCount(chain), static_cast<int>(chain.size()));
    CPlayHighlight none(CMidiLocation{}, false);
    w.Score()->OnUpdate(nullptr, CPlayHighlight::kHint, &none);
    EXPECT_EQ(LitCount(chain), static_cast<int>(chain.size())) << "a hint without a score note changes nothing";
    w.Score()->OnUpdate(nullptr, CPlayHighlight::kHint, &off);
    EXPECT_EQ(LitCount(chain), 0);
}

} // namespace score_view_playback_test
