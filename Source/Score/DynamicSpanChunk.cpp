/*
 * Implements crescendos and decrescendos, as wedge or as text, stretched between two anchors:
 * creating, loading, saving, drawing, editing and deleting them. The span object holds the
 * subtype, voice, height and levels, and its pieces ask it for these whenever they draw, give
 * their rectangles or handle a drag. Stems between the anchors are linked with the span in both
 * directions, and the first note found among them supplies the base velocity that turns relative
 * levels into MIDI velocities. A file record is a chain in which each class handles its base
 * class's part first and then its own, so reading and writing must keep the same order.
 */
#include "Source/Score/DynamicSpanChunk.h"

#include "Source/MIDI/MidiArticulationGroups.h"
#include "Source/Score/SpanMidiLinks.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/DynamicSpanAtoms.h"
#include "Source/Operations/LongChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/PaletteModes.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/SpanWalk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace nv {

namespace {

// The velocity a note has when nothing else is known, and the one a level of 1000 keeps.
constexpr int kDynSpanNeutralVelocity = 85;
// The palette's hairpin and crescendo-text commands.
constexpr int kDynSpanCrescendoHairpin = 16504;
constexpr int kDynSpanDecrescendoHairpin = 16505;
constexpr int kDynSpanCrescendoText = 16506;
// The four commands are consecutive, and the range test in
// CDynamicCommonChunk::IsOperationRealizable relies on this being the highest and the crescendo
// hairpin the lowest.
constexpr int kDynSpanDecrescendoText = 16507;
// Drawing flags under which the dashed extension shows: nudge mode and hidden-symbols mode.
constexpr unsigned kDynSpanShowExtension = 0x1000 | 0x2000;

// Coordinates are added as long long and brought back to int here, so that an extreme position
// ends at the limit of int instead of overflowing.
int DynSpanClamp(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// A level from the application's settings (a percentage), ten times; the usual default when the settings answer
// nothing usable.
int DynSpanSettingLevel(unsigned id, int fallbackPercent) {
    IPropertiesOwner* owner = CGProperties::getInstance();
    // A missing owner counts as 0, and 0 or a negative percentage selects the fallback: a setting
    // of 70 gives level 700, a setting of 0 with fallback 130 gives 1300.
    const int percent = owner ? owner->GetPropertyValue_int(id) : 0;
    return 10 * (percent > 0 ? percent : fallbackPercent);
}

// Velocity from base and per mille, rounded and held to the MIDI range.
int DynSpanVelocity(int base, int permill) {
    // The product is formed in 64 bits, and the added 500 rounds to the nearest velocity. Base 85
    // at level 700 gives 60000 / 1000 = 60; base 100 at level 1300 gives 130, which is held to
    // 127.
    const long long v = (static_cast<long long>(base) * permill + 500) / 1000;
    return static_cast<int>(std::clamp<long long>(v, 0, 127));
}

// A level of a file before per-mille levels: a velocity relative to 85.
int DynSpanOldLevel(uint32_t byte) {
    // The division truncates, but DynSpanVelocity's rounding makes up for it at the neutral base:
    // byte 60 becomes level 705, and 85 at level 705 gives 60 again. A single byte reaches at most
    // level 3000.
    return static_cast<int>(byte * 1000 / kDynSpanNeutralVelocity);
}

// Holds no state of its own, so one instance (see CHairpinChunkData::Types) serves all hairpins.
// The shared code gets the tags through it and needs no knowledge of the kind.
class CHairpinTypes : public CDynamicCommonChunkData::ChunkTypes {
public:
    unsigned GetChunkType() const override { return CHarpinChunk::kTag; }
    unsigned GetDataType() const override { return CHairpinChunkData::kTag; }
    unsigned GetLeftEndType() const override { return CHairpinChunkData::kLeftTag; }
    unsigned GetRightEndType() const override { return CHairpinChunkData::kRightTag; }
};

class CCrescendoTypes : public CDynamicCommonChunkData::ChunkTypes {
public:
    unsigned GetChunkType() const override { return CCrescendoChunk::kTag; }
    unsigned GetDataType() const override { return CCrescendoChunkData::kTag; }
    unsigned GetLeftEndType() const override { return CCrescendoChunkData::kLeftTag; }
    unsigned GetRightEndType() const override { return CCrescendoChunkData::kRightTag; }
};

// Any subtype other than crescendo, lcsNone included, takes the decrescendo wording.
unsigned DynSpanDeleteString(LongChunkSubType subType) {
    return subType == lcsCrescendo ? IDS_DELETE_CRESCENDO : IDS_DELETE_DECRESCENDO;
}

} // namespace

// --- CDynamicCommonChunkData ---

CDynamicCommonChunkData::CDynamicCommonChunkData(unsigned id, const ChunkTypes& types, LongChunkSubType subType)
    : CStemSpanData(-1, kDefaultBasePosition, id, types.GetDataType()), m_Types(types), m_eSubType(subType) {
    // The MIDI counterpart exists from construction on, so a level set later has something to
    // refresh even before the span has anchors or stems.
    SetCorrespondingMidiObject(new CMidiCrescendo(spanmidi::kGroupIdFromScore));
}

CMidiCrescendo* CDynamicCommonChunkData::GetCorrespondingMidiCrescendo() const {
    // The link is stored as a general MIDI object, so its kind is checked at each call; callers
    // must be ready for null.
    return dynamic_cast<CMidiCrescendo*>(GetCorrespondingMidiObject());
}

void CDynamicCommonChunkData::SetCorrespondingMidiCrescendo(CMidiCrescendo* crescendo) {
    SetCorrespondingMidiObject(crescendo);
}

// SetLevel calls this after it has stored the new value, so the refresh works from the new level.
void CDynamicCommonChunkData::RecalculateCorrespondingMidi() {
    spanmidi::Refresh(this);
}

CDynamicCommonChunkData::~CDynamicCommonChunkData() {
    // The links run both ways, so stems that outlived the span without this would keep pointers to
    // a destroyed object. It has to happen here, while the object is still a
    // CDynamicCommonChunkData.
    DeassociateAllStems();
}

CDynamicCommonChunkData* CDynamicCommonChunkData::Create(CScoreOperator* op, CMeasure* m1, int pos1, CMeasure* m2,
                                                         int pos2, const ChunkTypes& types, LongChunkSubType subType) {
    // The kind's record supplies the tags of the span and both anchors, which lets this one
    // function create every kind.
    const spanwalk::AnchoredTags tags{types.GetDataType(), types.GetLeftEndType(), types.GetRightEndType()};
    // The predicate accepts only data of this class family, which is what makes the static_cast
    // below valid. A null result passes through the cast as null.
    CLongChunkData* made =
        spanwalk::CreateAnchored(op, m1, pos1, m2, pos2, tags, subType, [](const CLongChunkData* data) {
            return dynamic_cast<const CDynamicCommonChunkData*>(data) != nullptr;
        });
    return static_cast<CDynamicCommonChunkData*>(made);
}

void CDynamicCommonChunkData::Load(CENFLoader& loader) {
    CLongChunkData::Load(loader);
    // Records before version 524 have no voice byte. For them -1 stays, which stands for all
    // voices, and no byte may be consumed, or the subtype would be read from the wrong place.
    int voice = -1;
    if (loader.GetVersion() >= kVoiceVersion)
        voice = ReadVoice(loader);
    const uint32_t subType = ReadNumber(loader, 4);
    const uint32_t base = ReadNumber(loader, 4);
    // The values are held in locals until the reads have succeeded, so a truncated record leaves
    // voice, subtype and height as they were.
    if (loader.HasError())
        return;
    m_nVoice = voice;
    m_eSubType = static_cast<LongChunkSubType>(subType);
    m_nBasePosition = static_cast<int>(base);
}

void CDynamicCommonChunkData::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CLongChunkData::SaveContents(saver, selectedOnly);
    // The voice is narrowed to a signed byte first, so -1 is written as 255. There is no version
    // test here: the voice byte is written every time, as in the layout from 524 on.
    WriteNumber(saver, static_cast<uint32_t>(static_cast<uint8_t>(static_cast<int8_t>(m_nVoice))), 1);
    WriteNumber(saver, static_cast<uint32_t>(m_eSubType), 4);
    WriteNumber(saver, static_cast<uint32_t>(m_nBasePosition), 4);
}

// Null and anchors with foreign tags are ignored, so this cannot be used to clear an end. Which of
// the two ends is meant follows from the anchor's tag.
void CDynamicCommonChunkData::SetEnd(CLongChunkEnd* end) {
    if (end && (end->GetTag() == m_Types.GetLeftEndType() || end->GetTag() == m_Types.GetRightEndType()))
        AttachEnd(end);
}

int CDynamicCommonChunkData::GetBaseVelocity() const {
    // Stems whose first note is not a CNoteChunk are passed over. The first match decides alone:
    // later stems do not count, even when their velocities differ.
    for (const CStemChunk* stem : m_Stems)
        if (const auto* note = dynamic_cast<const CNoteChunk*>(stem->GetFirstNote()))
            return note->GetBaseVelocity();
    return kDynSpanNeutralVelocity;
}

void CDynamicCommonChunkData::ReassociateStems() {
    // Old links go first, so that stems left outside after an anchor has moved do not stay tied to
    // the span.
    DeassociateAllStems();
    // Equal ends cover the span that has no anchors yet, where both are null. There is then no
    // range to walk, and the span is left without stems.
    if (GetLeftEnd() == GetRightEnd())
        return;
    // Plain stems only: rests and tablature stems have no loudness of their own to change.
    AssociateStemsBetweenAnchors(true);
}

// --- CRelativeDynamicChunkData ---

CRelativeDynamicChunkData::CRelativeDynamicChunkData(unsigned id, const ChunkTypes& types, LongChunkSubType subType)
    : CDynamicCommonChunkData(id, types, subType) {
    // Other subtypes, such as the lcsNone default of the concrete classes, keep 1000 at both ends
    // and so leave the velocity unchanged. A later SetSubTypeDirect does not fetch the settings
    // again.
    if (subType == lcsCrescendo) {
        m_nBeginPermill = DynSpanSettingLevel(1028, 70);
        m_nEndPermill = DynSpanSettingLevel(1029, 130);
    } else if (subType == lcsDecrescendo) {
        // The setting ids run the other way round here: 1024 is the begin and 1023 the end. With
        // the fallbacks and a base of 85 the decrescendo goes from velocity 111 to 60.
        m_nBeginPermill = DynSpanSettingLevel(1024, 130);
        m_nEndPermill = DynSpanSettingLevel(1023, 70);
    }
}

void CRelativeDynamicChunkData::Load(CENFLoader& loader) {
    CDynamicCommonChunkData::Load(loader);
    const bool permill = loader.GetVersion() >= kPermillVersion;
    // The width depends on the version: two bytes from 586 on, one before. Reading the wrong width
    // would also shift whatever the derived class reads next.
    const uint32_t begin = ReadNumber(loader, permill ? 2 : 1);
    const uint32_t end = ReadNumber(loader, permill ? 2 : 1);
    if (loader.HasError())
        return;
    // An old byte is converted, a newer value is taken as it is: byte 85 from an old file and 1000
    // from a newer one both mean an unchanged velocity. The fields are set directly, without
    // SetLevel, so loading does not trigger a MIDI refresh for each level.
    m_nBeginPermill = permill ? static_cast<int>(begin) : DynSpanOldLevel(begin);
    m_nEndPermill = permill ? static_cast<int>(end) : DynSpanOldLevel(end);
}

void CRelativeDynamicChunkData::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CDynamicCommonChunkData::SaveContents(saver, selectedOnly);
    // Levels take 16 bits each, the width Load expects from version 586 on.
    WriteNumber(saver, static_cast<uint32_t>(m_nBeginPermill & 0xFFFF), 2);
    WriteNumber(saver, static_cast<uint32_t>(m_nEndPermill & 0xFFFF), 2);
}

int CRelativeDynamicChunkData::GetBeginVelocity() const {
    // Worked out at each call from the stems linked at that moment, so a change of the first
    // note's velocity or of the anchors shows without any stored value to update.
    return DynSpanVelocity(GetBaseVelocity(), m_nBeginPermill);
}

int CRelativeDynamicChunkData::GetEndVelocity() const {
    return DynSpanVelocity(GetBaseVelocity(), m_nEndPermill);
}

void CRelativeDynamicChunkData::ChangeBeginEndPermill(CScoreOperator* op, int begin, int end) {
    // Both levels change within one step, so a single undo takes back the pair. Without an
    // operator no step is opened or closed.
    if (op)
        op->BeginOperation(IDS_DYNAMICS_PROPERTIES);
    RecordOrApply<COpDynamicsBeginEndPermill>(op, this, begin, end);
    if (op)
        op->FinishOperation();
}

// --- CHairpinChunkData ---

CHairpinChunkData::CHairpinChunkData(unsigned id, LongChunkSubType subType)
    : CRelativeDynamicChunkData(id, Types(), subType) {
    // Inside this class the name means the hairpin's own constant, 0x08801300, which hides the
    // base class's 0x08801000. The shared constructor has already set the lower height, so it must
    // be replaced here.
    SetBasePitchExDirect(kDefaultBasePosition);
}

const CDynamicCommonChunkData::ChunkTypes& CHairpinChunkData::Types() {
    // Spans keep a reference to this record, not a copy, so it has to outlive them; a
    // function-local static does. It is also ready when a constructor hands it to its base class.
    static const CHairpinTypes types;
    return types;
}

CHairpinChunkData* CHairpinChunkData::Create(CScoreOperator* op, CMeasure* m1, int pos1, CMeasure* m2, int pos2,
                                             LongChunkSubType subType) {
    // The cast relies on the hairpin's data tag producing a CHairpinChunkData; the shared creator
    // itself checks only for the common dynamics class.
    return static_cast<CHairpinChunkData*>(CDynamicCommonChunkData::Create(op, m1, pos1, m2, pos2, Types(), subType));
}

void CHairpinChunkData::Load(CENFLoader& loader) {
    CRelativeDynamicChunkData::Load(loader);
    // No version test is needed, since the opening is in hairpin records of every version. On a
    // failed read the present opening stays.
    const uint32_t opening = ReadNumber(loader, 4);
    if (!loader.HasError())
        m_nOpening = static_cast<int>(opening);
}

void CHairpinChunkData::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CRelativeDynamicChunkData::SaveContents(saver, selectedOnly);
    WriteNumber(saver, static_cast<uint32_t>(m_nOpening), 4);
}

bool CHairpinChunkData::Remove(CScoreOperator* op, CStaffRect*) {
    return RemoveInStep(op, DynSpanDeleteString(GetLongChunkSubType()), [&](bool recording) {
        // Voice and visibility return to a new span's state while the anchors still exist, through
        // the operator, so that undo can bring back the former values.
        ChangeVoice(op, -1);
        SetHidden(op, false);
        spanwalk::DeleteAnchors(op, recording, this);
        if (recording) {
            // Undoing makes a new hairpin with its constructor's values; these atoms, undone, give back the present.
            op->ExecuteAtom(new COpDynamicsBeginEndPermill(this, GetBeginPermill(), GetEndPermill()));
            SetBasePitchExOp(op, GetBasePitchEx());
            SetKindValue(op, m_nOpening);
            SetHidden(op, false);
        }
    });
}

void CHairpinChunkData::CopyParametersFrom(CScoreOperator* op, CLongChunkData* other) {
    // The cast turns null and spans of another kind into null, so a hairpin takes parameters from
    // hairpins only. The subtype is not copied: a crescendo stays one even when the source is a
    // decrescendo.
    auto* source = dynamic_cast<CHairpinChunkData*>(other);
    if (!source || source == this)
        return;
    SetBasePitchExOp(op, source->GetBasePitchEx());
    SetKindValue(op, source->GetKindValue());
    ChangeVoice(op, source->GetVoice());
    RecordOrApply<COpDynamicsBeginEndPermill>(op, this, source->GetBeginPermill(), source->GetEndPermill());
}

CLongChunk* CHairpinChunkData::CreateChunkFromSelf(unsigned id) {
    // The constructor adds the piece tag "dyn~" and ties the piece to this span, from which it
    // takes everything it draws.
    return new CHarpinChunk(id, this);
}

// --- CCrescendoChunkData ---

CCrescendoChunkData::CCrescendoChunkData(unsigned id, LongChunkSubType subType)
    : CRelativeDynamicChunkData(id, Types(), subType) {}

const CDynamicCommonChunkData::ChunkTypes& CCrescendoChunkData::Types() {
    static const CCrescendoTypes types;
    return types;
}

CCrescendoChunkData* CCrescendoChunkData::Create(CScoreOperator* op, CMeasure* m1, int pos1, CMeasure* m2, int pos2,
                                                 LongChunkSubType subType) {
    return static_cast<CCrescendoChunkData*>(CDynamicCommonChunkData::Create(op, m1, pos1, m2, pos2, Types(), subType));
}

void CCrescendoChunkData::Load(CENFLoader& loader) {
    CRelativeDynamicChunkData::Load(loader);
    // Records before 577 end with the levels. Reading a string from them would run into the data
    // that follows, so the function leaves first and the text stays as it was.
    if (loader.GetVersion() < kNameVersion || loader.HasError())
        return;
    const CString name = loader.GetStringMFC(CEncodingConversion::UTF8);
    if (!loader.HasError())
        m_strName = name;
}

void CCrescendoChunkData::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CRelativeDynamicChunkData::SaveContents(saver, selectedOnly);
    saver.AddStringMFC(m_strName, CEncodingConversion::UTF8);
}

bool CCrescendoChunkData::Remove(CScoreOperator* op, CStaffRect*) {
    return RemoveInStep(op, DynSpanDeleteString(GetLongChunkSubType()), [&](bool recording) {
        // These changes matter only for undo, so they are skipped when nothing is recorded. They
        // come before the anchors are deleted, while the span is still whole.
        if (recording) {
            ChangeVoice(op, -1);
            SetHidden(op, false);
            SetBasePitchExOp(op, GetBasePitchEx());
            SetUncommonName(op, CString(""));
            // The levels too: a crescendo made again by undo starts from the settings, which may have changed.
            op->ExecuteAtom(new COpDynamicsBeginEndPermill(this, GetBeginPermill(), GetEndPermill()));
        }
        spanwalk::DeleteAnchors(op, recording, this);
    });
}

void CCrescendoChunkData::CopyParametersFrom(CScoreOperator* op, CLongChunkData* other) {
    // As for hairpins, null, another kind and the span itself are refused. Here the user's text is
    // copied in place of the opening.
    auto* source = dynamic_cast<CCrescendoChunkData*>(other);
    if (!source || source == this)
        return;
    SetBasePitchExOp(op, source->GetBasePitchEx());
    ChangeVoice(op, source->GetVoice());
    SetUncommonName(op, source->GetUncommonName());
    ChangeBeginEndPermill(op, source->GetBeginPermill(), source->GetEndPermill());
}

CLongChunk* CCrescendoChunkData::CreateChunkFromSelf(unsigned id) {
    return new CCrescendoChunk(id, this);
}

// --- CAbsoluteDynamicChunkData ---

void CAbsoluteDynamicChunkData::Load(CENFLoader& loader) {
    CDynamicCommonChunkData::Load(loader);
    // One byte for each velocity in every version, with no conversion: unlike the relative levels,
    // these do not depend on the stems.
    const uint32_t begin = ReadNumber(loader, 1);
    const uint32_t end = ReadNumber(loader, 1);
    if (loader.HasError())
        return;
    m_nBeginVelocity = static_cast<int>(begin);
    m_nEndVelocity = static_cast<int>(end);
}

void CAbsoluteDynamicChunkData::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CDynamicCommonChunkData::SaveContents(saver, selectedOnly);
    WriteNumber(saver, static_cast<uint32_t>(m_nBeginVelocity & 0xFF), 1);
    WriteNumber(saver, static_cast<uint32_t>(m_nEndVelocity & 0xFF), 1);
}

bool CAbsoluteDynamicChunkData::Remove(CScoreOperator* op, CStaffRect*) {
    return RemoveInStep(op, DynSpanDeleteString(GetLongChunkSubType()),
                        [&](bool recording) { spanwalk::DeleteAnchors(op, recording, this); });
}

void CAbsoluteDynamicChunkData::ChangeBeginEndVelocity(CScoreOperator* op, int begin, int end) {
    if (op)
        op->BeginOperation(IDS_DYNAMICS_PROPERTIES);
    RecordOrApply<COpDynamicsBeginEndVelocity>(op, this, begin, end);
    if (op)
        op->FinishOperation();
}

CLongChunk* CAbsoluteDynamicChunkData::CreateChunkFromSelf(unsigned id) {
    // This class has no piece tag of its own, so the tag comes from the kind record given at
    // construction, and the general piece class is used, which draws as text.
    return new CDynamicCommonChunk(id, GetTypes().GetChunkType(), this);
}

// --- CStemChunk's dynamics links ---

void CStemChunk::AssociateDynamics(CDynamicCommonChunkData* span) {
    // The member pointer lets the helper make the link on the span's side as well, so the stem and
    // the span come to know each other in one call.
    spanwalk::AttachSymbol(m_Spans.Take().dynamics, span, this, &CDynamicCommonChunkData::AssociateStem);
}

void CStemChunk::DeassociateDynamics(CDynamicCommonChunkData* span) {
    // A stem without a record of spans has nothing to undo, so the call is harmless there and
    // creates no record.
    if (Spans* spans = m_Spans.Find())
        spanwalk::Detach(spans->dynamics, span, this, &CDynamicCommonChunkData::DeassociateStem);
}

// --- CDynamicCommonChunk ---

CDynamicCommonChunkData* CDynamicCommonChunk::GetDynamicData() const {
    // The constructor accepts only dynamics data, so no checked cast is needed. The result can be
    // null, and the callers here test for it.
    return static_cast<CDynamicCommonChunkData*>(GetLongChunkData());
}

int CDynamicCommonChunk::GetMainCommand(CStaffRect*) {
    const CDynamicCommonChunkData* data = GetDynamicData();
    // Without data, or for any subtype but crescendo, the answer is the decrescendo text. The
    // hairpin's version falls back the other way, to the crescendo.
    return data && data->GetLongChunkSubType() == lcsCrescendo ? kDynSpanCrescendoText : kDynSpanDecrescendoText;
}

bool CDynamicCommonChunk::IsOperationRealizable(CStaffRect*, unsigned flags, int command, int extra) {
    // This bit is tested first and overrides the modes below.
    if (extra & 1)
        return true;
    // Any of the four dynamics commands can delete any piece: a crescendo text also answers in
    // delete mode while the decrescendo hairpin is chosen.
    if ((flags & kDeleteMode) &&
        (command == 0 || (command >= kDynSpanCrescendoHairpin && command <= kDynSpanDecrescendoText)))
        return true;
    if (flags & (kSelectMode | kStemSelectMode | kArrowMode))
        return true;
    // Insert mode reaches a piece only while hidden symbols are shown and no command is chosen.
    return (flags & kInsertMode) && (flags & kHiddenSymbolsMode) && command == 0;
}

void CDynamicCommonChunk::AddPieceRectangle(CRectManager<CStaffRect>* pool, int xOffset, int lineDistance,
                                            std::list<int>& indexes, long long top, long long bottom) {
    const long long begin = static_cast<long long>(xOffset) + GetBeginX();
    const long long end = static_cast<long long>(xOffset) + GetEndX() + GetEndOffset(lineDistance);
    const int index = pool->Take();
    // The pool may have no rectangle at that index. Then nothing is set, and the index is not
    // reported, so the list names only rectangles filled here.
    if (CStaffRect* r = pool->GetAt(index)) {
        r->Set(this, DynSpanClamp(begin), DynSpanClamp(top), DynSpanClamp(end), DynSpanClamp(bottom),
               DynSpanClamp(begin));
        indexes.push_back(index);
    }
}

void CDynamicCommonChunk::CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int lineDistance,
                                                   std::list<int>& indexes, int) {
    const CDynamicCommonChunkData* data = GetDynamicData();
    if (!pool || !data)
        return;
    const long long base = data->GetBasePitchEx();
    // A text at the default height 0x08801000 covers 0x08800F00 to 0x08801200.
    AddPieceRectangle(pool, xOffset, lineDistance, indexes, base - 256, base + 512);
}

void CDynamicCommonChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool) {
    const CDynamicCommonChunkData* data = GetDynamicData();
    if (!dc || !rect || !data)
        return;
    // Selection is read from the span, so all its pieces take the selected colour together.
    const unsigned colour = data->IsSelected() ? flags | CScoreDC::kDrawSelected : flags;
    const CRect& r = rect->GetRect();
    const int lineDistance = rect->GetLineDistance();
    const bool extension = (flags & kDynSpanShowExtension) != 0;
    // The dashes may reach past this measure's rectangle on both sides. The two outer limits are
    // passed along with the rectangle's own edges, and the extension flag tells whether the outer
    // parts show.
    const int start = DynSpanClamp(static_cast<long long>(r.left) - GetPrevLength());
    const int end = DynSpanClamp(static_cast<long long>(r.right) + GetNextLengthWithOffset(lineDistance));
    // Paired with RestoreColor below. The early return stands before it, so that no path leaves
    // the colour changed.
    dc->SetDefaultColor(colour, GetVoice(), 0);
    const CString name = data->GetUncommonName();
    // The user's text, when there is one, replaces the standard wording, and the subtype then
    // plays no part in the drawing.
    if (!name.IsEmpty())
        dc->DrawCrescUncommon(r.left, data->GetBasePitchEx(), name, colour, extension, start, r.left, r.right, end);
    else
        dc->DrawCresc(r.left, data->GetBasePitchEx(), data->GetLongChunkSubType() == lcsCrescendo, colour, extension,
                      start, r.left, r.right, end);
    dc->RestoreColor(1);
}

// --- CHarpinChunk ---

int CHarpinChunk::GetMainCommand(CStaffRect*) {
    const CDynamicCommonChunkData* data = GetDynamicData();
    return data && data->GetLongChunkSubType() == lcsDecrescendo ? kDynSpanDecrescendoHairpin
                                                                 : kDynSpanCrescendoHairpin;
}

void CHarpinChunk::CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int lineDistance,
                                            std::list<int>& indexes, int) {
    const CDynamicCommonChunkData* data = GetDynamicData();
    if (!pool || !data)
        return;
    const long long base = data->GetBasePitchEx();
    const long long opening = data->GetKindValue();
    // The rectangle follows the opening: with the default height 0x08801300 and opening 512 it
    // spans 0x08801500 to 0x08801100.
    AddPieceRectangle(pool, xOffset, lineDistance, indexes, base + opening, base - opening);
}

void CHarpinChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool) {
    const CDynamicCommonChunkData* data = GetDynamicData();
    if (!dc || !rect || !data)
        return;
    const unsigned colour = data->IsSelected() ? flags | CScoreDC::kDrawSelected : flags;
    const CRect& r = rect->GetRect();
    const long long base = data->GetBasePitchEx();
    const long long opening = data->GetKindValue();
    dc->SetDefaultColor(colour, GetVoice(), 0);
    // The outer limits let the wedge be drawn as part of a longer one: they tell how far it runs
    // before and after this measure, so the arms can meet those of the neighbouring pieces.
    dc->DrawHarpin(DynSpanClamp(static_cast<long long>(r.left) - GetPrevLength()), r.left, r.right,
                   DynSpanClamp(static_cast<long long>(r.right) + GetNextLengthWithOffset(rect->GetLineDistance())),
                   data->GetLongChunkSubType() == lcsCrescendo, DynSpanClamp(base + opening),
                   DynSpanClamp(base - opening));
    dc->RestoreColor(1);
}

void CHarpinChunk::CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes,
                                         CStaffRect* rect) {
    const CDynamicCommonChunkData* data = GetDynamicData();
    if (!pool || !rect || !data)
        return;
    const int lineDistance = rect->GetLineDistance();
    const int base = data->GetBasePitchEx();
    const int upper = DynSpanClamp(static_cast<long long>(base) + data->GetKindValue());
    const int lower = DynSpanClamp(static_cast<long long>(base) - data->GetKindValue());
    // The number packs what a drag changes, and RealizeMoveTo decodes it. The offset travels with
    // the handle so that it can be taken off again there.
    auto add = [&](int x, int y, int number, int offset) {
        TakeLineHandle(*pool, indexes, x, y, static_cast<ESMoveType>(kHandleMoveType), this, number, offset);
    };
    const int left = rect->GetRect().left;
    const int right = rect->GetRect().right;
    const int endOffset = GetEndOffset(lineDistance);
    // The point of the wedge moves the height with its anchor; an open end's arms set the opening.
    const bool crescendo = data->GetLongChunkSubType() == lcsCrescendo;
    // A span within one measure is both first and last, and its only piece gets all three handles.
    // Pieces in between get none.
    if (IsFirst()) {
        if (crescendo) {
            add(left, base, 1 | 4, 0);
        } else {
            add(left, upper, 1 | 8 | 16, 0);
            add(left, lower, 1 | 8 | 32, 0);
        }
    }
    if (IsLast()) {
        // For a crescendo the numbers are 5 for the point on the left, 26 and 42 for the arms on
        // the right; for a decrescendo 25 and 41 on the left, 6 on the right. The right-hand
        // handles carry the end offset, because the last piece's rectangle was widened by it.
        if (crescendo) {
            add(right, upper, 2 | 8 | 16, endOffset);
            add(right, lower, 2 | 8 | 32, endOffset);
        } else {
            add(right, base, 2 | 4, endOffset);
        }
    }
}

bool CHarpinChunk::RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) {
    CDynamicCommonChunkData* data = GetDynamicData();
    if (!handle || !data)
        return false;
    const int number = handle->GetPointNumber();
    if (number & 8) {
        // The distance is taken without its sign, so either arm may be dragged across the base,
        // and both arms stay symmetrical. Dragging to 600 above the base gives 600; 50 below it
        // gives 50, which is raised to 128.
        const long long opening = std::llabs(static_cast<long long>(y) - data->GetBasePitchEx());
        data->SetKindValue(op, DynSpanClamp(std::max<long long>(opening, CHairpinChunkData::kMinOpening)));
    }
    if (number & 4)
        data->SetBasePitchExOp(op, y);
    // Each handle carries bit 1 or bit 2, so a drag also moves that side's anchor along the staff.
    // With neither bit, or with the anchor missing, only the height or opening changes.
    CLongChunkEnd* anchor = (number & 2) ? data->GetRightEnd() : (number & 1) ? data->GetLeftEnd() : nullptr;
    // Taking off the stored offset turns the handle's x back into the anchor's own: a right handle
    // at 510 with offset 10 puts the anchor at 500. Left handles have offset 0.
    if (anchor)
        anchor->MoveToScreenPos(x - handle->GetOffset(), handle->GetStaff(), op);
    return true;
}

} // namespace nv
