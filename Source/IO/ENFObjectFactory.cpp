#include "Source/IO/ENFObjectFactory.h"

#include "Source/IO/ScoreObjectList.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/BreathChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/DynaSymbolChunk.h"
#include "Source/Score/ExpressionChunk.h"
#include "Source/Score/JumpChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/LongChunk.h"
#include "Source/Score/ScoreObject.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/TieChunk.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/TupletChunk.h"
#include "Source/Score/VerticalEvent.h"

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
        {MakeTag("scor"), 0, kNeverMade, nullptr},  // the score root, read by the score itself
        {MakeTag("part"), 1, kMade, &CreateWithID<CPart>}, // CPart
        {MakeTag("staf"), 2, kMade, &CreateWithID<CStaff>},       // CStaff
        {MakeTag("syst"), 3, kMade, &CreateWithID<CSystem>},       // CSystem
        {MakeTag("brln"), 4, kMade, &CreateWithID<CBarlineChunk>},       // CBarlineChunk
        {MakeTag("meas"), 5, kMade, &CreateWithID<CMeasure>},       // CMeasure
        {MakeTag("vert"), 6, kMade, &CreateWithID<CVerticalEventChunk>},       // CVerticalEventChunk
        {MakeTag("stem"), 7, kMade, &CreateWithID<CStemChunk>},       // CStemChunk
        {MakeTag("tstm"), 7, kMade, nullptr},       // CTabulatureStemChunk
        {MakeTag("rest"), 8, kMade, &CreateWithID<CRestChunk>},       // CRestChunk
        {MakeTag("note"), 9, kMade, &CreateWithID<CNoteChunk>},       // CNoteChunk
        {MakeTag("tnot"), 9, kMade, nullptr},       // CTabulatureNoteChunk
        {MakeTag("clef"), 10, kMade, &CreateWithID<CClefChunk>},      // CClefChunk
        {MakeTag("bea~"), 11, kNeverMade, nullptr}, // beam piece, rebuilt
        {MakeTag("bea-"), 12, kMade, &CreateWithID<CBeamChunkData>},      // CBeamChunkData
        {MakeTag("temp"), 13, kMade, nullptr},      // CTempoSymbolChunk(id, 0)
        {MakeTag("dyns"), 14, kMade, &CreateWithID<CDynaSymbolChunk>},      // CDynaSymbolChunk(id, 0)
        {MakeTag("pedl"), 15, kMade, nullptr},      // CPedalChunk
        {MakeTag("brth"), 16, kMade, &CreateWithID<CBreathChunk>},      // CBreathChunk
        {MakeTag("fing"), 17, kMade, nullptr},      // CRehearsalChunk
        {MakeTag("slu~"), 18, kNeverMade, nullptr}, // slur piece, rebuilt
        {MakeTag("slu-"), 19, kMade, nullptr},      // CSlurChunkData
        {MakeTag("slu["), 20, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {MakeTag("slu]"), 21, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {MakeTag("tie~"), 22, kNeverMade, nullptr}, // tie piece, rebuilt
        {MakeTag("tie-"), 23, kMade, &CreateWithID<CTieChunkData>},      // CTieChunkData
        {MakeTag("gli~"), 24, kNeverMade, nullptr}, // glissando piece, rebuilt
        {MakeTag("gli-"), 25, kMade, nullptr},      // CGlissChunkData
        {MakeTag("dyn~"), 26, kNeverMade, nullptr}, // hairpin piece, rebuilt
        {MakeTag("dyn-"), 27, kMade, nullptr},      // CHairpinChunkData(id, 0)
        {MakeTag("dyn["), 28, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {MakeTag("dyn]"), 29, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {MakeTag("cre~"), 30, kNeverMade, nullptr}, // crescendo piece, rebuilt
        {MakeTag("cre-"), 31, kMade, nullptr},      // CCrescendoChunkData(id, 0)
        {MakeTag("cre["), 32, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {MakeTag("cre]"), 33, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {MakeTag("acc~"), 34, kNeverMade, nullptr}, // accelerando piece, rebuilt
        {MakeTag("acc-"), 35, kMade, nullptr},      // CAccelerandoChunkData(id, 0)
        {MakeTag("acc["), 36, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {MakeTag("acc]"), 37, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {MakeTag("al8~"), 42, kNeverMade, nullptr}, // ottava piece, rebuilt
        {MakeTag("al8-"), 43, kMade, nullptr},      // CAll8ChunkData(id, 0)
        {MakeTag("al8["), 44, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {MakeTag("al8]"), 45, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {MakeTag("tri~"), 46, kNeverMade, nullptr}, // trill piece, rebuilt
        {MakeTag("tri-"), 47, kMade, nullptr},      // CTrillChunkData
        {MakeTag("tri["), 48, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {MakeTag("tri]"), 49, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {MakeTag("tup~"), 50, kNeverMade, nullptr}, // tuplet piece, rebuilt
        {MakeTag("tup-"), 51, kMade, &CreateWithID<CTupletChunkData>},      // CTupletChunkData
        {MakeTag("tup["), 52, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {MakeTag("tup]"), 53, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {MakeTag("ped~"), 54, kNeverMade, nullptr}, // pedal-line piece, rebuilt
        {MakeTag("ped-"), 55, kMade, nullptr},      // CLongPedalChunkData(id, 0)
        {MakeTag("ped^"), 56, kMade, nullptr},      // CLongPedalStepChunk
        {MakeTag("oss~"), 57, kNeverMade, nullptr}, // ossia piece, rebuilt
        {MakeTag("oss-"), 58, kMade, nullptr},      // COssiaChunkData
        {MakeTag("oss["), 59, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {MakeTag("oss]"), 60, kMade, &CreateWithIDAndTag<CLongChunkEnd>},      // CLongChunkEnd(id, tag)
        {MakeTag("guch"), 61, kMade, nullptr},      // CGuitarChordChunk
        {MakeTag("tmsg"), 62, kMade, &CreateWithID<CTimeSignatureChunk>},      // CTimeSignatureChunk
        {MakeTag("kysg"), 63, kMade, &CreateWithID<CKeySignatureChunk>},      // CKeySignatureChunk
        {MakeTag("repe"), 64, kMade, &CreateWithID<CJumpChunk>},      // CJumpChunk
        {MakeTag("arpg"), 65, kMade, nullptr},      // CArpeggioChunk
        {MakeTag("text"), 66, kMade, nullptr},      // CTextChunk
        {MakeTag("chpr"), 67, kMade, nullptr},      // CChanPressureChunk
        {MakeTag("kepr"), 68, kMade, nullptr},      // CKeyPressureChunk
        {MakeTag("ctrl"), 69, kMade, nullptr},      // CControlEvChunk
        {MakeTag("bend"), 70, kMade, nullptr},      // CPitchBendChunk
        {MakeTag("meta"), 71, kMade, nullptr},      // CMetaEvChunk
        {MakeTag("sysx"), 72, kMade, nullptr},      // CSysExEvChunk
        {MakeTag("expr"), 73, kMade, &CreateWithID<CExpressionChunk>},      // CExpressionChunk
        {MakeTag("tre-"), 74, kMade, nullptr},      // CLongTremoloChunkData
        {MakeTag("tre~"), 75, kNeverMade, nullptr}, // tremolo piece, rebuilt
        {MakeTag("pchg"), 76, kMade, nullptr},      // CProgramChangeChunk
        {MakeTag("pdv~"), 77, kNeverMade, nullptr}, // visiting pedal mark, rebuilt
        {MakeTag("lpv~"), 78, kNeverMade, nullptr}, // visiting pedal mark, rebuilt
        {MakeTag("temk"), kUnranked, kMade, nullptr}, // CTempoMarkChunk
        {MakeTag("temr"), kUnranked, kMade, nullptr}, // CTempoRubatoChunk
    };
    // clang-format on
}

} // namespace

CENFObjectFactory::CENFObjectFactory(std::vector<ENFRecordKind> kinds) : m_Kinds(std::move(kinds)) {
    for (size_t i = 0; i < m_Kinds.size(); ++i)
        m_Index.emplace(m_Kinds[i].tag, i);
}

const CENFObjectFactory& CENFObjectFactory::GetDefault() {
    static const CENFObjectFactory factory(DefaultKinds());
    return factory;
}

const ENFRecordKind* CENFObjectFactory::Find(unsigned tag) const {
    const auto it = m_Index.find(tag);
    return it == m_Index.end() ? nullptr : &m_Kinds[it->second];
}

} // namespace nv
