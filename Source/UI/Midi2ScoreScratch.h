// The copy of old notation that a re-conversion of edited MIDI reads from, kept by a score clipboard of its own so
// that the user's clipboard keeps what the user copied.
#pragma once

#include "Source/MIDI/Midi2Score.h"
#include "Source/UI/Clipboard.h"

#include <memory>

namespace nv {

class CMidi2ScoreScratch : public IMidi2ScoreScratch {
public:
    CPart* CopyOneStaff(CPart* part, int position) override;
    IOperationDocument* GetScratchDocument() override;
    CScoreIdGenerator* GetScratchIDGenerator() override;

    static std::unique_ptr<IMidi2ScoreScratch> Make() { return std::make_unique<CMidi2ScoreScratch>(); }
    // Makes the re-conversion take its copies from here.
    static void Install() { CMidi2Score::SetScratchMaker(&Make); }

private:
    CClipboard m_Clipboard;
};

} // namespace nv
