// The measure's ENF record, its load-time references and its marks for copying.
#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFRecordTags.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Score/BreathChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/DynaSymbolChunk.h"
#include "Source/Score/ExpressionChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/LongPedalChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/TupletChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/Score/VisitingVe.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <iterator>
#include <vector>

namespace nv {

namespace {

// The symbols a measure record may list.
constexpr unsigned kChunkTags[] = {
    kAccelerandoStartTag,
    kAccelerandoEndTag,
    kAll8StartTag,
    kAll8EndTag,
    kPitchBendTag,
    CBreathChunk::kTag,
    kChanPressureTag,
    CClefChunk::kTag,
    kCrescendoStartTag,
    kCrescendoEndTag,
    kControlEvTag,
    kHairpinStartTag,
    kHairpinEndTag,
    CDynaSymbolChunk::kTag,
    CExpressionChunk::kTag,
    kRehearsalTag,
    kGuitarChordTag,
    kKeyPressureTag,
    kMetaEvTag,
    kOssiaStartTag,
    kOssiaEndTag,
    kProgramChangeTag,
    kLongPedalStepTag,
    kPedalTag,
    kSlurStartTag,
    kSlurEndTag,
    kSysExEvTag,
    kTempoMarkTag,
    kTempoSymbolTag,
    kTempoRubatoTag,
    kTextTag,
    kTrillStartTag,
    kTrillEndTag,
    CTupletChunkData::kLeftTag,
    CTupletChunkData::kRightTag,
    CVerticalEventChunk::kTag,
};

// Sorted, for a search in the connecting of every symbol a measure lists.
constexpr auto kSortedChunkTags = [] {
    auto tags = std::to_array(kChunkTags);
    std::sort(tags.begin(), tags.end());
    return tags;
}();

bool IsMeasureChunkTag(unsigned tag) {
    return std::binary_search(kSortedChunkTags.begin(), kSortedChunkTags.end(), tag);
}

// Visiting events and the visiting copies of pedal marks and steps are rebuilt from their hosts, never written;
// a pedal step that lost its line would name no line in its record and is left out as well.
bool IsLeftOutOfMeasureRecord(const CMeasureChunk* chunk) {
    const unsigned tag = chunk->GetTag();
    if (tag == CVisitingVe::kTag || tag == kPedalVisitTag || tag == kLongPedalVisitTag)
        return true;
    const auto* step = tag == kLongPedalStepTag ? dynamic_cast<const CLongPedalStepChunk*>(chunk) : nullptr;
    return step && !step->GetPedal();
}

} // namespace

void CMeasure::Save(CENFSaver& saver, bool selectedOnly) {
    std::vector<CMeasureChunk*> saved;
    saved.reserve(m_Chunks.size() + 1);
    // A copy always carries the clef in force when it lies in this measure, first, whether or not it is marked.
    CMeasureChunk* ownBeginingClef =
        selectedOnly && m_pBeginingClef && m_pBeginingClef->GetParentMeasure() == this ? m_pBeginingClef : nullptr;
    if (ownBeginingClef)
        saved.push_back(ownBeginingClef);
    // The symbols lie apart in memory: all of them are asked for, whole, before the first is looked at, so that
    // they arrive together rather than one after another.
    for (const CMeasureChunk* chunk : m_Chunks)
        PrefetchWhole(chunk);
    for (CMeasureChunk* chunk : m_Chunks) {
        if (IsLeftOutOfMeasureRecord(chunk))
            continue;
        if (!selectedOnly || (chunk->IsToCopy() && chunk->GetTag() != kMetaEvTag && chunk != ownBeginingClef))
            saved.push_back(chunk);
    }
    // The key signature is written with the measure where it starts.
    CKeySignatureChunk* ownKey = m_pKeySignature && m_pKeySignature->IsFirst(this) ? m_pKeySignature : nullptr;

    // The record's 16-bit length bounds the id list: 54 fixed bytes (70 with a recognition rectangle on a page),
    // header included, leave room for some 16,370 ids.
    const int rectBytes = static_cast<int16_t>(m_RecogRect.m_nPage) == -1 ? 2 : 18;
    const size_t maxChunks = static_cast<size_t>(CENFSaver::kMaxFieldLength - (52 + rectBytes)) / 4;
    if (saved.size() > maxChunks) {
        saver.SetError("a measure holds more symbols than its record can name");
        return;
    }

    saver.StartObject(GetTag(), GetID());
    WriteNumber(saver, m_pSystem ? m_pSystem->GetID() : 0, 4);
    WriteNumber(saver, m_pStaff ? m_pStaff->GetID() : 0, 4);
    WriteNumber(saver, ownKey ? ownKey->GetID() : 0, 4);
    WriteNumber(saver, static_cast<uint32_t>(m_nDistanceAbove), 4);
    WriteNumber(saver, static_cast<uint32_t>(m_nDistanceBelow), 4);
    WriteNumber(saver, static_cast<uint32_t>(m_nLineDistance), 2);
    WriteNumber(saver, m_nPedalPosition, 4);
    WriteNumber(saver, static_cast<uint32_t>(m_nLineOffset), 4);
    WriteNumber(saver, static_cast<uint32_t>(m_nLineCount), 4);
    WriteNumber(saver, m_nHiddenLines, 4);
    m_RecogRect.Save(saver);
    WriteNumber(saver, m_bVisible ? 1 : 0, 1);
    WriteNumber(saver, m_bRepeatLast ? 1 : 0, 1);
    WriteNumber(saver, static_cast<uint32_t>(saved.size()), 2);
    for (const CMeasureChunk* chunk : saved)
        WriteNumber(saver, chunk->GetID(), 4);
    saver.FinishObject();

    for (CMeasureChunk* chunk : saved)
        chunk->Save(saver, selectedOnly);
    if (ownKey && (!selectedOnly || ownKey->IsToCopy()))
        ownKey->Save(saver, selectedOnly);
}

void CMeasure::PrepareLoadData() {
    GetLoadIDLists().Prepare(llCount, {{llBar, 1}, {llStaff, 1}, {llKeySignature, 1}});
}

void CMeasure::Load(CENFLoader& loader) {
    PrepareLoadData();
    IDLists& lists = GetLoadIDLists();
    const unsigned short version = loader.GetVersion();
    lists[llBar][0] = ReadNumber(loader, 4);
    lists[llStaff][0] = ReadNumber(loader, 4);
    lists[llKeySignature][0] = ReadNumber(loader, 4);
    m_nDistanceAbove = static_cast<int>(ReadNumber(loader, 4));
    m_nDistanceBelow = static_cast<int>(ReadNumber(loader, 4));
    m_nLineDistance = static_cast<int>(ReadNumber(loader, 2));
    if (version >= kPedalPositionVersion)
        m_nPedalPosition = ReadNumber(loader, 4);
    if (version >= kLineLayoutVersion) {
        m_nLineOffset = static_cast<int>(ReadNumber(loader, 4));
        m_nLineCount = static_cast<int>(ReadNumber(loader, 4));
    }
    if (version >= kHiddenLinesVersion)
        m_nHiddenLines = ReadNumber(loader, 4);
    m_RecogRect.Load(loader);
    m_bVisible = ReadNumber(loader, 1) != 0;
    m_bRepeatLast = ReadNumber(loader, 1) != 0;
    lists[llChunks].Load(loader);
}

void CMeasure::SetParentsID(unsigned a, unsigned b) {
    IDLists& lists = PreparedLoadIDLists(*this, llCount);
    lists[llBar][0] = b;
    lists[llStaff][0] = a;
}

void CMeasure::AddChunkID(unsigned id) {
    PreparedLoadIDLists(*this, llCount)[llChunks].push_back(id);
}

void CMeasure::AddKeySignatureID(unsigned id) {
    PreparedLoadIDLists(*this, llCount)[llKeySignature][0] = id;
}

int CMeasure::GetNumChunkIDs() const {
    const IDLists& lists = GetLoadIDLists();
    return lists.size() == llCount ? static_cast<int>(lists[llChunks].size()) : 0;
}

void CMeasure::ConnectSelfTo(CScoreObject* object) {
    const IDLists& lists = GetLoadIDLists();
    if (lists.size() != llCount)
        return;
    const unsigned tag = object->GetTag();
    const unsigned id = object->GetID();
    if (tag == CSystem::kTag) {
        if (id == lists[llBar][0])
            if (auto* bar = CastByClass<CSystem>(object))
                m_pSystem = bar;
        return;
    }
    if (tag == CStaff::kTag) {
        if (id == lists[llStaff][0])
            if (auto* staff = CastByClass<CStaff>(object))
                m_pStaff = staff;
        return;
    }
    if (tag == CKeySignatureChunk::kTag) {
        // Only the measure where a key signature starts names it; the row attaches the others afterwards.
        if (id != 0 && id == lists[llKeySignature][0] && !m_pKeySignature)
            if (auto* key = CastByClass<CKeySignatureChunk>(object)) {
                m_pKeySignature = key;
                key->AddMeasure(this);
            }
        return;
    }
    if (!IsMeasureChunkTag(tag))
        return;
    auto* chunk = CastByClass<CMeasureChunk>(object);
    if (!chunk || (chunk->GetParentMeasure() != this && chunk->GetParentID_Load() != GetID()))
        return;
    // The list may name the chunk more than once; the chunk is taken once.
    if (std::find(lists[llChunks].begin(), lists[llChunks].end(), id) != lists[llChunks].end() &&
        std::find(m_Chunks.begin(), m_Chunks.end(), chunk) == m_Chunks.end())
        m_Chunks.push_back(chunk);
}

void CMeasure::OnFinishLoading() {
    CScoreObject::OnFinishLoading();
    m_Chunks.SortChunks();
}

void CMeasure::FitLoadedPositionsToOrder() {
    // A damaged position would otherwise move its chunk when the list is sorted: a note to another place in its
    // voice, the anchor of a span past the notes it held. The file would then sound one way when it opens and
    // another once a save (which writes the list sorted) is opened, and the saves would differ. Kept in its
    // place, the chunk sounds, is written and is numbered as it was read.
    int low = INT_MIN; // the position the previous chunk has
    for (auto it = m_Chunks.begin(); it != m_Chunks.end(); ++it) {
        const auto next = std::next(it);
        // A next chunk that is out of order itself bounds nothing.
        const int high = next != m_Chunks.end() && (*next)->GetLogicalPos() >= low ? (*next)->GetLogicalPos() : INT_MAX;
        const int position = std::clamp((*it)->GetLogicalPos(), low, high);
        // The position alone: what follows a chunk's position (copies on the other rows of a grand staff, pedal
        // marks) is made from it when those finish loading.
        if (position != (*it)->GetLogicalPos())
            (*it)->CMeasureChunk::SetLogicalPos(position);
        low = position;
    }
}

void CMeasure::ToCopy(bool on) {
    CScoreObject::ToCopy(on);
    for (CMeasureChunk* chunk : m_Chunks)
        chunk->ToCopy(chunk->GetTag() == kMetaEvTag ? false : on);
    if (m_pKeySignature)
        m_pKeySignature->ToCopy(on);
}

bool CMeasure::SelectedToCopy() {
    const bool selected = IsMeasureSelected();
    bool marked = selected;
    for (CMeasureChunk* chunk : m_Chunks) {
        if (chunk->GetTag() == kMetaEvTag)
            chunk->ToCopy(false);
        else if (selected)
            chunk->ToCopy(true);
        else if (chunk->SelectedToCopy())
            marked = true;
    }
    if (m_pKeySignature) {
        if (selected)
            m_pKeySignature->ToCopy(true);
        else if (m_pKeySignature->SelectedToCopy())
            marked = true;
    }
    CScoreObject::ToCopy(marked);
    return marked;
}

} // namespace nv
