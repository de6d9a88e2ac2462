#include "Source/IO/ENFObjectFactory.h"

#include "Source/IO/ENFRecordTags.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Score/AccelerandoChunk.h"
#include "Source/Score/All8Chunk.h"
#include "Source/Score/ArpeggioChunk.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/BreathChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/DynaSymbolChunk.h"
#include "Source/Score/DynamicSpanChunk.h"
#include "Source/Score/ExpressionChunk.h"
#include "Source/Score/GlissChunk.h"
#include "Source/Score/GuitarChordChunk.h"
#include "Source/Score/JumpChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/LongChunk.h"
#include "Source/Score/LongPedalChunk.h"
#include "Source/Score/LongTremoloChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MidiChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/OssiaChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/PedalChunk.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreObject.h"
#include "Source/Score/SlurChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/TabulatureNoteChunk.h"
#include "Source/Score/TabulatureStemChunk.h"
#include "Source/Score/TempoChunks.h"
#include "Source/Score/TextChunk.h"
#include "Source/Score/TieChunk.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/TrillChunk.h"
#include "Source/Score/TupletChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <utility>

namespace nv {

namespace {

constexpr bool kMade = true;
constexpr bool kNeverMade = false;
constexpr int kUnranked = CHierarchy::kUnranked;

// One line per tag. A class that reads its record puts its creator in place of the null.
std::vector<ENFRecordKind> DefaultKinds() {
    // clang-format off
    return {
        // {tag, nesting level, made into an object, creator},  class the record makes
        {CScore::kTag, 0, kNeverMade, nullptr},  // the score root, read by the score itself
        {CPart::kTag, 1, kMade, &CreateWithID<CPart>}, // CPart
        {CStaff::kTag, 2, kMade, &CreateWithID<CStaff>},       // CStaff
        {CSystem::kTag, 3, kMade, &CreateWithID<CSystem>},       // CSystem
        {CBarlineChunk::kTag, 4, kMade, &CreateWithID<CBarlineChunk>},       // CBarlineChunk
        {CMeasure::kTag, 5, kMade, &CreateWithID<CMeasure>},       // CMeasure
        {CVerticalEventChunk::kTag, 6, kMade, &CreateWithID<CVerticalEventChunk>},       // CVerticalEventChunk
        {CStemChunk::kTag, 7, kMade, &CreateWithID<CStemChunk>},       // CStemChunk
        {kTabulatureStemTag, 7, kMade, &CreateWithID<CTabulatureStemChunk>},       // CTabulatureStemChunk
        {CRestChunk::kTag, 8, kMade, &CreateWithID<CRestChunk>},       // CRestChunk
        {CNoteChunk::kTag, 9, kMade, &CreateWithID<CNoteChunk>},       // CNoteChunk
        {kTabulatureNoteTag, 9, kMade, &CreateWithID<CTabulatureNoteChunk>},       // CTabulatureNoteChunk
        {CClefChunk::kTag, 10, kMade, &CreateWithID<CClefChunk>},      // CClefChunk
        {CBeamChunk::kTag, 11, kNeverMade, nullptr}, // beam piece, rebuilt
        {CBeamChunkData::kTag, 12, kMade, &CreateWithID<CBeamChunkData>},      // CBeamChunkData
        {kTempoSymbolTag, 13, kMade, &CreateWithID<CTempoSymbolChunk>},      // CTempoSymbolChunk(id, 0)
        {CDynaSymbolChunk::kTag, 14, kMade, &CreateWithID<CDynaSymbolChunk>},      // CDynaSymbolChunk(id, 0)
        {kPedalTag, 15, kMade, &CreateWithID<CPedalChunk>},      // CPedalChunk
        {CBreathChunk::kTag, 16, kMade, &CreateWithID<CBreathChunk>},      // CBreathChunk
        {kRehearsalTag, 17, kMade, &CreateWithID<CRehearsalChunk>},      // CRehearsalChunk
        {kSlurPieceTag, 18, kNeverMade, nullptr}, // slur piece, rebuilt
        {kSlurDataTag, 19, kMade, &CreateWithID<CSlurChunkData>},      // CSlurChunkData
        {kSlurStartTag, 20, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {kSlurEndTag, 21, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {CTieChunk::kTag, 22, kNeverMade, nullptr}, // tie piece, rebuilt
        {CTieChunkData::kTag, 23, kMade, &CreateWithID<CTieChunkData>},      // CTieChunkData
        {kGlissPieceTag, 24, kNeverMade, nullptr}, // glissando piece, rebuilt
        {kGlissDataTag, 25, kMade, &CreateWithID<CGlissChunkData>},      // CGlissChunkData
        {kHairpinPieceTag, 26, kNeverMade, nullptr}, // hairpin piece, rebuilt
        {kHairpinDataTag, 27, kMade, &CreateWithID<CHairpinChunkData>},      // CHairpinChunkData(id, 0)
        {kHairpinStartTag, 28, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {kHairpinEndTag, 29, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {kCrescendoPieceTag, 30, kNeverMade, nullptr}, // crescendo piece, rebuilt
        {kCrescendoDataTag, 31, kMade, &CreateWithID<CCrescendoChunkData>},      // CCrescendoChunkData(id, 0)
        {kCrescendoStartTag, 32, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {kCrescendoEndTag, 33, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {kAccelerandoPieceTag, 34, kNeverMade, nullptr}, // accelerando piece, rebuilt
        {kAccelerandoDataTag, 35, kMade, &CreateWithID<CAccelerandoChunkData>},      // CAccelerandoChunkData(id, 0)
        {kAccelerandoStartTag, 36, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {kAccelerandoEndTag, 37, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {kAll8PieceTag, 42, kNeverMade, nullptr}, // ottava piece, rebuilt
        {kAll8DataTag, 43, kMade, &CreateWithID<CAll8ChunkData>},      // CAll8ChunkData(id, 0)
        {kAll8StartTag, 44, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {kAll8EndTag, 45, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {kTrillPieceTag, 46, kNeverMade, nullptr}, // trill piece, rebuilt
        {kTrillDataTag, 47, kMade, &CreateWithID<CTrillChunkData>},      // CTrillChunkData
        {kTrillStartTag, 48, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {kTrillEndTag, 49, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {CTupletChunk::kTag, 50, kNeverMade, nullptr}, // tuplet piece, rebuilt
        {CTupletChunkData::kTag, 51, kMade, &CreateWithID<CTupletChunkData>},      // CTupletChunkData
        {CTupletChunkData::kLeftTag, 52, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {CTupletChunkData::kRightTag, 53, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {kLongPedalPieceTag, 54, kNeverMade, nullptr}, // pedal-line piece, rebuilt
        {kLongPedalDataTag, 55, kMade, &CreateWithID<CLongPedalChunkData>},      // CLongPedalChunkData(id, 0)
        {kLongPedalStepTag, 56, kMade, &CreateWithID<CLongPedalStepChunk>},      // CLongPedalStepChunk
        {kOssiaPieceTag, 57, kNeverMade, nullptr}, // ossia piece, rebuilt
        {kOssiaDataTag, 58, kMade, &CreateWithID<COssiaChunkData>},      // COssiaChunkData
        {kOssiaStartTag, 59, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {kOssiaEndTag, 60, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {kGuitarChordTag, 61, kMade, &CreateWithID<CGuitarChordChunk>},      // CGuitarChordChunk
        {CTimeSignatureChunk::kTag, 62, kMade, &CreateWithID<CTimeSignatureChunk>},      // CTimeSignatureChunk
        {CKeySignatureChunk::kTag, 63, kMade, &CreateWithID<CKeySignatureChunk>},      // CKeySignatureChunk
        {CJumpChunk::kTag, 64, kMade, &CreateWithID<CJumpChunk>},      // CJumpChunk
        {kArpeggioTag, 65, kMade, &CreateWithID<CArpeggioChunk>},      // CArpeggioChunk
        {kTextTag, 66, kMade, &CreateWithID<CTextChunk>},      // CTextChunk
        {kChanPressureTag, 67, kMade, &CreateWithID<CChanPressureChunk>},      // CChanPressureChunk
        {kKeyPressureTag, 68, kMade, &CreateWithID<CKeyPressureChunk>},      // CKeyPressureChunk
        {kControlEvTag, 69, kMade, &CreateWithID<CControlEvChunk>},      // CControlEvChunk
        {kPitchBendTag, 70, kMade, &CreateWithID<CPitchBendChunk>},      // CPitchBendChunk
        {kMetaEvTag, 71, kMade, &CreateWithID<CMetaEvChunk>},      // CMetaEvChunk
        {kSysExEvTag, 72, kMade, &CreateWithID<CSysExEvChunk>},      // CSysExEvChunk
        {CExpressionChunk::kTag, 73, kMade, &CreateWithID<CExpressionChunk>},      // CExpressionChunk
        {kLongTremoloDataTag, 74, kMade, &CreateWithID<CLongTremoloChunkData>},      // CLongTremoloChunkData
        {kLongTremoloPieceTag, 75, kNeverMade, nullptr}, // tremolo piece, rebuilt
        {kProgramChangeTag, 76, kMade, &CreateWithID<CProgramChangeChunk>},      // CProgramChangeChunk
        {kPedalVisitTag, 77, kNeverMade, nullptr}, // visiting pedal mark, rebuilt
        {kLongPedalVisitTag, 78, kNeverMade, nullptr}, // visiting pedal mark, rebuilt
        {kTempoMarkTag, kUnranked, kMade, &CreateWithID<CTempoMarkChunk>}, // CTempoMarkChunk
        {kTempoRubatoTag, kUnranked, kMade, &CreateWithID<CTempoRubatoChunk>}, // CTempoRubatoChunk
    };
    // clang-format on
}

} // namespace

CENFObjectFactory::CENFObjectFactory(std::vector<ENFRecordKind> kinds) : m_Kinds(std::move(kinds)) {
    m_Index.reserve(m_Kinds.size());
    for (size_t i = 0; i < m_Kinds.size(); ++i)
        m_Index.emplace_back(m_Kinds[i].tag, i);
    // Stable, so that of two kinds with one tag the first stays in front.
    std::stable_sort(m_Index.begin(), m_Index.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // In the index's order, so that a slot holds the first kind of a tag that has two.
    m_Slots.fill(-1);
    for (const auto& [tag, place] : m_Index)
        if (int& slot = m_Slots[SlotOf(tag)]; slot == -1)
            slot = static_cast<int>(place);
}

const CENFObjectFactory& CENFObjectFactory::GetDefault() {
    static const CENFObjectFactory factory(DefaultKinds());
    return factory;
}

const ENFRecordKind* CENFObjectFactory::Find(unsigned tag) const {
    if (const int slot = m_Slots[SlotOf(tag)]; slot != -1 && m_Kinds[static_cast<size_t>(slot)].tag == tag)
        return &m_Kinds[static_cast<size_t>(slot)];
    const auto it =
        std::lower_bound(m_Index.begin(), m_Index.end(), tag,
                         [](const std::pair<unsigned, std::size_t>& entry, unsigned key) { return entry.first < key; });
    return it == m_Index.end() || it->first != tag ? nullptr : &m_Kinds[it->second];
}

} // namespace nv
