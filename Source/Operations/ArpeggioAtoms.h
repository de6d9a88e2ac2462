// Score atoms of arpeggios: insertion and deletion in a vertical event, the covered pitches, the duration
// property and the link between the arpeggios of two staves.
//
// Path: part, bar, staff, measure, the event at the chunk level and the arpeggio at the sub-chunk level; depth 2.
// The insertion carries the new arpeggio's id at the sub-chunk level and resolves to depth 1. The link atom
// carries the lower arpeggio's path as a second path.
#pragma once

#include "Source/Operations/Operation.h"
#include "Source/Score/ArpeggioChunk.h"

namespace nv {

class CVerticalEventChunk;

class COpArpeggioIns : public CScoreAtomOperation {
public:
    COpArpeggioIns(CVerticalEventChunk* event, unsigned id, ArpeggioType type);
    COpArpeggioIns(const unsigned* ids, ArpeggioType type);

    // False when the path fails, the target is no vertical event or it has an arpeggio already.
    bool Execute() override;
    COperation* CreateInverted() override;
    static CArpeggioChunk* DoIt(CVerticalEventChunk* event, unsigned id, ArpeggioType type);

private:
    ArpeggioType m_eType;
};

class COpArpeggioDel : public CScoreAtomOperation {
public:
    explicit COpArpeggioDel(CArpeggioChunk* arpeggio);
    COpArpeggioDel(const unsigned* ids, ArpeggioType type);

    bool Execute() override;
    COperation* CreateInverted() override;
    static void DoIt(CArpeggioChunk* arpeggio) { arpeggio->RemoveSelf(true); }

private:
    ArpeggioType m_eType;
};

class COpArpeggioChangePitches : public CScoreAtomOperation {
public:
    COpArpeggioChangePitches(CArpeggioChunk* arpeggio, int top, int bottom);
    COpArpeggioChangePitches(const unsigned* ids, int newTop, int newBottom, int oldTop, int oldBottom);

    bool Execute() override;
    COperation* CreateInverted() override;
    static void DoIt(CArpeggioChunk* arpeggio, int top, int bottom) { arpeggio->SetPitchesDirect(top, bottom); }

private:
    int m_nNewTop, m_nNewBottom, m_nOldTop, m_nOldBottom;
};

class COpArpeggioProperty : public CScoreAtomOperation {
public:
    COpArpeggioProperty(CArpeggioChunk* arpeggio, int duration);
    COpArpeggioProperty(const unsigned* ids, int newDuration, int oldDuration);

    bool Execute() override;
    COperation* CreateInverted() override;
    static void DoIt(CArpeggioChunk* arpeggio, int duration) {
        arpeggio->SetDurationPropertyDirect(static_cast<unsigned char>(duration));
    }

private:
    int m_nNew, m_nOld;
};

// Links upper above lower (connect) or undoes that link.
class COpArpeggioConnect : public CScoreAtomOperation {
public:
    COpArpeggioConnect(CArpeggioChunk* upper, CArpeggioChunk* lower, bool connect);
    COpArpeggioConnect(const unsigned* upperIds, const unsigned* lowerIds, bool connect);

    // False when either path fails, the two lie in different bars or parts, or the link to undo is not there.
    bool Execute() override;
    COperation* CreateInverted() override;
    static void DoIt(CArpeggioChunk* upper, CArpeggioChunk* lower, bool connect);

private:
    unsigned m_LowerIDs[kLevels] = {};
    void* m_LowerPointers[kLevels] = {};
    bool m_bConnect;
};

} // namespace nv
