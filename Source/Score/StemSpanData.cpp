#include "Source/Score/StemSpanData.h"

#include "Source/MIDI/MidiNoteGroup.h"

#include "Source/Score/All8Chunk.h"
#include "Source/Score/DynamicSpanChunk.h"
#include "Source/Score/SlurChunk.h"
#include "Source/Score/SpanMidiLinks.h"
#include "Source/Score/SpanWalk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TrillChunk.h"
#include "Source/Score/TupletChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <type_traits>

namespace nv {

template <class TSpan, class TMember, class TBase>
void CStemSpanData<TSpan, TMember, TBase>::AssociateStem(TMember* stem) {
    // Both sides hold the link, whichever side began it.
    using Links = CStemSpanLinks<TSpan>;
    const bool had = std::find(m_Stems.begin(), m_Stems.end(), stem) != m_Stems.end();
    spanwalk::AttachMember(m_Stems, stem, static_cast<TSpan*>(this), Links::kHeld, Links::kTake);
    if (had || std::find(m_Stems.begin(), m_Stems.end(), stem) == m_Stems.end())
        return;
    spanmidi::TakeChunkNotes(spanmidi::GroupOf(this), stem);
    // An ottava line has no group: its stems' notes sound an octave away.
    if constexpr (std::is_same_v<TSpan, CAll8ChunkData>)
        spanmidi::RepitchChunkNotes(stem);
}

template <class TSpan, class TMember, class TBase>
void CStemSpanData<TSpan, TMember, TBase>::DeassociateStem(TMember* stem) {
    const bool had = std::find(m_Stems.begin(), m_Stems.end(), stem) != m_Stems.end();
    spanwalk::Detach(m_Stems, stem, static_cast<TSpan*>(this), CStemSpanLinks<TSpan>::kDrop);
    if (!had || std::find(m_Stems.begin(), m_Stems.end(), stem) != m_Stems.end())
        return;
    spanmidi::DropChunkNotes(spanmidi::GroupOf(this), stem);
    if constexpr (std::is_same_v<TSpan, CAll8ChunkData>)
        spanmidi::RepitchChunkNotes(stem);
}

template <class TSpan, class TMember, class TBase> void CStemSpanData<TSpan, TMember, TBase>::DeassociateAllStems() {
    const std::vector<TMember*> before = m_Stems;
    spanwalk::DetachAll(m_Stems, static_cast<TSpan*>(this), CStemSpanLinks<TSpan>::kDrop);
    CMidiNoteGroup* group = spanmidi::GroupOf(this);
    for (TMember* stem : before) {
        if (std::find(m_Stems.begin(), m_Stems.end(), stem) != m_Stems.end())
            continue;
        spanmidi::DropChunkNotes(group, stem);
        if constexpr (std::is_same_v<TSpan, CAll8ChunkData>)
            spanmidi::RepitchChunkNotes(stem);
    }
}

template <class TSpan, class TMember, class TBase>
void CStemSpanData<TSpan, TMember, TBase>::ForgetStem(TMember* stem) {
    spanwalk::Forget(m_Stems, stem);
}

template <class TSpan, class TMember, class TBase>
bool CStemSpanData<TSpan, TMember, TBase>::IsFirst(const CVerticalEventChunk* ve) const {
    return spanwalk::StartsAt(m_Stems, ve);
}

template <class TSpan, class TMember, class TBase>
bool CStemSpanData<TSpan, TMember, TBase>::IsLast(const CVerticalEventChunk* ve) const {
    return spanwalk::EndsAt(m_Stems, ve);
}

template <class TSpan, class TMember, class TBase>
void CStemSpanData<TSpan, TMember, TBase>::AssociateStemsBetweenAnchors(bool plainOnly) {
    auto* self = static_cast<TSpan*>(this);
    spanwalk::ForEachVerticalEvent(this->GetLeftEnd(), this->GetRightEnd(), [&](CVerticalEventChunk* ve) {
        spanwalk::ForEachSlot(m_nVoice, [&](int slot) {
            CDurationChunk* duration = ve->GetStem(slot);
            if (!duration || (plainOnly && duration->GetTag() != CStemChunk::kTag))
                return;
            if (auto* member = dynamic_cast<TMember*>(duration))
                (member->*CStemSpanLinks<TSpan>::kTake)(self);
        });
    });
}

template <class TSpan, class TMember, class TBase> void CStemSpanData<TSpan, TMember, TBase>::ReassociateMidiOfStems() {
    CMidiNoteGroup* group = spanmidi::GroupOf(this);
    if (!group)
        return;
    group->RemoveAllNotes();
    for (TMember* stem : m_Stems)
        for (CNoteBaseChunk* note = stem->GetFirstNote(); note; note = stem->GetNextNote(note))
            spanmidi::TakeNote(group, note);
    group->MarkAllForRecalculation();
}

template <class TSpan, class TMember, class TBase>
void CStemSpanData<TSpan, TMember, TBase>::HighlightStems(bool on) const {
    spanwalk::HighlightAll(m_Stems, on);
}

// --- the kinds ---

// The three links of a member to the symbols of one kind: its list, and how it takes and drops one.
template <auto kList, auto kTakeOne, auto kDropOne> struct CMemberLinks {
    static constexpr auto kHeld = kList;
    static constexpr auto kTake = kTakeOne;
    static constexpr auto kDrop = kDropOne;
};

template <>
struct CStemSpanLinks<CAll8ChunkData>
    : CMemberLinks<&CStemChunk::GetAll8s, &CStemChunk::AssociateAll8, &CStemChunk::DeassociateAll8> {};
template <>
struct CStemSpanLinks<CTrillChunkData>
    : CMemberLinks<&CStemChunk::GetTrills, &CStemChunk::AssociateTrill, &CStemChunk::DeassociateTrill> {};
template <>
struct CStemSpanLinks<CDynamicCommonChunkData>
    : CMemberLinks<&CStemChunk::GetDynamics, &CStemChunk::AssociateDynamics, &CStemChunk::DeassociateDynamics> {};
template <>
struct CStemSpanLinks<CSlurChunkData>
    : CMemberLinks<&CStemChunk::GetSlurs, &CStemChunk::AssociateSlur, &CStemChunk::DeassociateSlur> {};
template <>
struct CStemSpanLinks<CTupletChunkData>
    : CMemberLinks<&CDurationChunk::GetTuplets, &CDurationChunk::AssociateTuplet, &CDurationChunk::DeassociateTuplet> {
};

template class CStemSpanData<CAll8ChunkData, CStemChunk, CLineSpanData<>>;
template class CStemSpanData<CTrillChunkData, CStemChunk, CLineSpanData<>>;
template class CStemSpanData<CDynamicCommonChunkData, CStemChunk, CLineSpanData<>>;
template class CStemSpanData<CSlurChunkData, CStemChunk, CArcChunkData>;
template class CStemSpanData<CTupletChunkData, CDurationChunk>;

} // namespace nv
