// Score atoms on a vertical event's own values: one lyric line and the grace kind. Their path is the event's
// (part, bar, staff, measure and the event at the chunk level) with depth 1.
#pragma once

#include "Source/Operations/Operation.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/LyricSyllabe.h"

namespace nv {

class CVerticalEventChunk;

// Stores one syllable on a lyric line of a vertical event; the inverse stores the syllable the line held.
class COpVeLyric : public CScoreAtomOperation {
public:
    // The old syllable is the event's present one on that line (empty beyond its last line).
    COpVeLyric(CVerticalEventChunk* event, int line, const CLyricSyllabe& syllable);
    COpVeLyric(const unsigned* ids, int line, const CLyricSyllabe& newSyllable, const CLyricSyllabe& oldSyllable);

    // False when the path fails or the target is no vertical event.
    bool Execute() override;
    COperation* CreateInverted() override;

    int GetLine() const { return m_nLine; }
    const CLyricSyllabe& GetNewSyllable() const { return m_NewSyllable; }
    const CLyricSyllabe& GetOldSyllable() const { return m_OldSyllable; }

private:
    CLyricSyllabe m_NewSyllable;
    CLyricSyllabe m_OldSyllable;
    int m_nLine;
};

// Sets a vertical event's grace kind; the inverse sets the kind it had.
class COpVeGrace : public CScoreAtomOperation {
public:
    COpVeGrace(CVerticalEventChunk* event, GraceType type);
    COpVeGrace(const unsigned* ids, GraceType newType, GraceType oldType);

    // False when the path fails or the target is no vertical event.
    bool Execute() override;
    COperation* CreateInverted() override;

private:
    GraceType m_eNewType;
    GraceType m_eOldType;
};

} // namespace nv
