// What the anchored spanning symbols over a run of stems share (ottava lines, trills, dynamics spans, tuplets,
// slurs), kept once below their own classes:
// - CLineSpanData<TBase>: a symbol drawn at a base height of its own (the sign and its line), which ends just past
//   the last note's head;
// - CStemSpanData<TSpan, TMember, TBase>: the voice (-1 all voices, or a slot 0..3) and the member stems between
//   the anchors, linked both ways. TSpan is the symbol's own class; CStemSpanLinks<TSpan> names how a member
//   holds a symbol of that kind (its list, and how it takes and drops one).
//
// A new symbol of this shape derives from CStemSpanData<CNewChunkData, CStemChunk, CLineSpanData<>> (or without
// the line, or on another base such as CArcChunkData), gives its voice (and base height) to the constructor, and
// adds a CStemSpanLinks specialisation and an explicit instantiation at the end of StemSpanData.cpp. It then
// writes only its own fields, its record (Load, SaveContents), its ReassociateStems (usually
// AssociateStemsBetweenAnchors) and its pieces. Its CheckMeasures, RecalculateSelf and SetEnd come from here (the
// long-chunk base's RebuildBetweenAnchors, RecalculateBetweenAnchors and AttachEnd; a symbol overrides one only
// where it differs), its Remove is the base's RemoveInStep around its anchors' deletion, and its drag handles come
// from TakeLineHandle.
#pragma once

#include "Source/Score/LongChunk.h"

#include <utility>
#include <vector>

namespace nv {

class CVerticalEventChunk;

template <class TBase = CLongChunkData> class CLineSpanData : public TBase {
public:
    bool HasBasePitchEx() const override { return true; }
    int GetBasePitchEx() const override { return m_nBasePosition; }
    void SetBasePitchExDirect(int pitchEx) override { m_nBasePosition = pitchEx; }
    // lineDistance x 9 / 8.
    int GetEndOffset(int lineDistance) const override { return lineDistance * 9 / 8; }

protected:
    // The base height, then what the base class takes.
    template <class... TArgs>
    explicit CLineSpanData(int basePosition, TArgs&&... args)
        : TBase(std::forward<TArgs>(args)...), m_nBasePosition(basePosition) {}

    int m_nBasePosition;
};

// How a member holds spanning symbols of one kind; specialised beside the instantiations.
template <class TSpan> struct CStemSpanLinks;

template <class TSpan, class TMember, class TBase = CLongChunkData> class CStemSpanData : public TBase {
public:
    // --- CLongChunkData ---
    // Kept while it has no members: they come back with the notes between its anchors.
    bool IsUsefull() override { return true; }
    int GetVoice() const override { return m_nVoice; }
    // -1 or a slot 0..3; anything else is taken as -1.
    void SetVoiceDirect(int voice) override { m_nVoice = CLongChunkData::VoiceFromRecord(voice); }
    void ReassociateMembers() override { static_cast<TSpan*>(this)->ReassociateStems(); }
    // Pieces from the left anchor's measure to the right anchor's, then the members, then the geometry.
    void CheckMeasures() override { this->RebuildBetweenAnchors(); }
    // Piece geometry between the anchors' current x.
    void RecalculateSelf() override { this->RecalculateBetweenAnchors(); }
    // Takes the symbol's own left and right anchor tags as its ends.
    void SetEnd(CLongChunkEnd* end) override { this->AttachEnd(end); }

    // --- members ---
    // Appends the member once / removes it; the member's own list follows.
    void AssociateStem(TMember* stem);
    void DeassociateStem(TMember* stem);
    // Every member lets go of the symbol.
    void DeassociateAllStems();
    // For a member being destroyed: it leaves the list, nothing else changes.
    void ForgetStem(TMember* stem);
    // The event holds the first / last member.
    bool IsFirst(const CVerticalEventChunk* ve) const;
    bool IsLast(const CVerticalEventChunk* ve) const;
    // And whether a piece is the first / last measure association.
    using CLongChunkData::IsFirst;
    using CLongChunkData::IsLast;

protected:
    // The voice, then what the base class takes.
    template <class... TArgs>
    explicit CStemSpanData(int voice, TArgs&&... args) : TBase(std::forward<TArgs>(args)...), m_nVoice(voice) {}

    // The members anew: every stem slot of the voice (all four for -1) of the vertical events between the
    // anchors; plain stems only when plainOnly (rests and tablature stems then never belong to it).
    void AssociateStemsBetweenAnchors(bool plainOnly);
    // Every member highlighted, or back to normal.
    void HighlightStems(bool on) const;
    // The symbol's MIDI group (when it has one) empties, takes the MIDI notes of every member and is marked whole.
    void ReassociateMidiOfStems();

    std::vector<TMember*> m_Stems; // not owned, in the order they were linked
    int m_nVoice;
};

} // namespace nv
