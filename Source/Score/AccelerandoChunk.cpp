/*
 * Keeps a tempo span, the vertical events it covers and its MIDI note group in step, and draws the
 * span piece by piece. Links run both ways: the span lists its events and each event lists its
 * spans, and a call on either side hands the helpers the matching call of the other.
 * ReassociateVEs rebuilds the links from the anchors and ReassociateMidi refills the note group
 * from the linked events, so the links must be current first. Pieces read their text, height and
 * selection from the span.
 */
#include "Source/Score/AccelerandoChunk.h"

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
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/PaletteModes.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/SpanWalk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace nv {

namespace {

// Drawing flags under which the dashed extension shows: nudge mode and hidden-symbols mode.
constexpr unsigned kAccelShowExtension = 0x1000 | 0x2000;

// Coordinates are summed as long long and brought back here, so a sum beyond the int range sticks
// at the limit instead of wrapping to the other side of the page.
int AccelClamp(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// A value from the hidden application settings; the usual default when the settings answer nothing usable.
int AccelSetting(unsigned id, int fallback) {
    // Zero and negative answers count as unset, like a missing owner, so a value of 0 in the
    // settings gives the fallback.
    IPropertiesOwner* owner = CGProperties::getInstance();
    const int value = owner ? owner->GetHiddenPropertyValue_int(id) : 0;
    return value > 0 ? value : fallback;
}

LongChunkSubType AccelKnownSubType(LongChunkSubType subType) {
    return subType == lcsDeceleration || subType == lcsRitenuto ? subType : lcsAccelerando;
}

} // namespace

// --- CTempoChunkData ---

CTempoChunkData::CTempoChunkData(unsigned id, unsigned tag) : CLineSpanData(kDefaultBasePosition, id, tag) {
    SetCorrespondingMidiObject(new CMidiAccelerando(spanmidi::kGroupIdFromScore));
}

void CTempoChunkData::SetBeginValue(int value) {
    m_nBeginValue = value;
    spanmidi::Refresh(this);
}

void CTempoChunkData::SetEndValue(int value) {
    m_nEndValue = value;
    spanmidi::Refresh(this);
}

void CTempoChunkData::ReassociateMidi() {
    CMidiNoteGroup* group = spanmidi::GroupOf(this);
    if (!group)
        return;
    // Emptying the group first drops notes of events that are no longer linked; the recalculation
    // mark comes last so that it covers the notes just taken.
    group->RemoveAllNotes();
    for (CVerticalEventChunk* event : m_Events)
        spanmidi::TakeEventNotes(group, event);
    group->MarkAllForRecalculation();
}

CTempoChunkData::~CTempoChunkData() {
    // The events hold plain pointers to this span, which would dangle if the links outlived it.
    DeassociateAllVEs();
}

void CTempoChunkData::Load(CENFLoader& loader) {
    CLongChunkData::Load(loader);
    // The height goes through a local so that a failed read leaves the present one in place.
    const uint32_t base = ReadNumber(loader, 4);
    if (!loader.HasError())
        m_nBasePosition = static_cast<int>(base);
}

void CTempoChunkData::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CLongChunkData::SaveContents(saver, selectedOnly);
    WriteNumber(saver, static_cast<uint32_t>(m_nBasePosition), 4);
}

void CTempoChunkData::HighlightAssociated(bool on) {
    spanwalk::HighlightAll(m_Events, on);
}

void CTempoChunkData::AssociateVE(CVerticalEventChunk* ve) {
    // Membership is compared before and after the helper, so the notes are taken only when the
    // event really entered the list; linking an event a second time does not add its notes again.
    const bool had = std::find(m_Events.begin(), m_Events.end(), ve) != m_Events.end();
    spanwalk::AttachMember(m_Events, ve, this, &CVerticalEventChunk::GetTempoSymbols,
                           &CVerticalEventChunk::AssociateTempoSymbol);
    if (!had && std::find(m_Events.begin(), m_Events.end(), ve) != m_Events.end())
        spanmidi::TakeEventNotes(spanmidi::GroupOf(this), ve);
}

void CTempoChunkData::DeassociateVE(CVerticalEventChunk* ve) {
    const bool had = std::find(m_Events.begin(), m_Events.end(), ve) != m_Events.end();
    spanwalk::Detach(m_Events, ve, this, &CVerticalEventChunk::DeassociateTempoSymbol);
    // The mirror of AssociateVE: notes leave the group only if the event was in the list and is
    // now gone from it.
    if (had && std::find(m_Events.begin(), m_Events.end(), ve) == m_Events.end())
        spanmidi::DropEventNotes(spanmidi::GroupOf(this), ve);
}

void CTempoChunkData::DeassociateAllVEs() {
    spanwalk::DetachAll(m_Events, this, &CVerticalEventChunk::DeassociateTempoSymbol);
}

void CTempoChunkData::ForgetVE(CVerticalEventChunk* ve) {
    spanwalk::Forget(m_Events, ve);
}

void CTempoChunkData::ReassociateVEs() {
    // Unlinking everything first lets events that now lie outside the anchors drop out, and lists
    // the rest in the order of the walk, on which GetFirstVerticalEvent and GetLastVerticalEvent
    // depend.
    DeassociateAllVEs();
    spanwalk::ForEachVerticalEvent(GetLeftEnd(), GetRightEnd(),
                                   [this](CVerticalEventChunk* ve) { ve->AssociateTempoSymbol(this); });
}

// --- CVerticalEventChunk's tempo links ---

void CVerticalEventChunk::AssociateTempoSymbol(CTempoChunkData* span) {
    spanwalk::AttachSymbol(m_Extras.Take().tempos, span, this, &CTempoChunkData::AssociateVE);
}

void CVerticalEventChunk::DeassociateTempoSymbol(CTempoChunkData* span) {
    // Find can answer null: an event without extras has no tempo links, so there is nothing to
    // detach.
    if (Extras* extras = m_Extras.Find())
        spanwalk::Detach(extras->tempos, span, this, &CTempoChunkData::DeassociateVE);
}

// --- CAccelerandoChunkData ---

CAccelerandoChunkData::CAccelerandoChunkData(unsigned id, LongChunkSubType subType)
    : CTempoChunkData(id, kTag), m_eSubType(AccelKnownSubType(subType)) {
    // The first two tests use the corrected subtype, the last one the subtype as passed. So
    // lcsNone becomes lcsAccelerando but keeps the base's 100 and 150 without consulting the
    // settings, while an explicit lcsAccelerando reads 1047 and 1048.
    if (m_eSubType == lcsDeceleration)
        SetValuesDirect(AccelSetting(1049, 100), AccelSetting(1050, 35));
    else if (m_eSubType == lcsRitenuto)
        SetValuesDirect(AccelSetting(1051, 100), AccelSetting(1052, 50));
    else if (subType == lcsAccelerando)
        SetValuesDirect(AccelSetting(1047, 100), AccelSetting(1048, 150));
}

CAccelerandoChunkData::~CAccelerandoChunkData() {
    DeassociateAllVEs();
}

CAccelerandoChunkData* CAccelerandoChunkData::Create(CScoreOperator* op, CMeasure* m1, int pos1, CMeasure* m2, int pos2,
                                                     LongChunkSubType subType) {
    return spanwalk::CreateAnchored<CAccelerandoChunkData>(op, m1, pos1, m2, pos2, subType);
}

void CAccelerandoChunkData::Load(CENFLoader& loader) {
    CTempoChunkData::Load(loader);
    // The order and widths must match SaveContents. All three numbers are read before the error
    // check, so a record that breaks off among them changes neither subtype nor values, though the
    // base part may already be loaded.
    const uint32_t subType = ReadNumber(loader, 2);
    const uint32_t begin = ReadNumber(loader, 2);
    const uint32_t end = ReadNumber(loader, 2);
    if (loader.HasError())
        return;
    m_eSubType = static_cast<LongChunkSubType>(subType);
    SetValuesDirect(static_cast<int>(begin), static_cast<int>(end));
    // Records before this version end here; reading a text from them would consume bytes of
    // whatever follows.
    if (loader.GetVersion() < kNameVersion)
        return;
    const CString name = loader.GetStringMFC(CEncodingConversion::UTF8);
    if (!loader.HasError())
        m_strName = name;
}

void CAccelerandoChunkData::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CTempoChunkData::SaveContents(saver, selectedOnly);
    // Each number is cut to its low 16 bits: 150 is written as 0x0096, but 65636 would come back
    // as 100.
    WriteNumber(saver, static_cast<uint32_t>(m_eSubType) & 0xFFFF, 2);
    WriteNumber(saver, static_cast<uint32_t>(GetBeginValue()) & 0xFFFF, 2);
    WriteNumber(saver, static_cast<uint32_t>(GetEndValue()) & 0xFFFF, 2);
    saver.AddStringMFC(m_strName, CEncodingConversion::UTF8);
}

bool CAccelerandoChunkData::Remove(CScoreOperator* op, CStaffRect*) {
    // Deceleration and ritenuto share one undo text.
    return RemoveInStep(op, m_eSubType == lcsAccelerando ? IDS_DELETE_ACCELERANDO : IDS_DELETE_DESCELERANDO,
                        [&](bool recording) {
                            // These atoms come before the anchors are deleted, while the span is
                            // still there to be changed. Undo runs backwards, so the span is back
                            // before its values, height, visibility and text are restored.
                            if (recording) {
                                // Undoing makes a new span with its constructor's values; these atoms, undone, give
                                // back the present.
                                op->ExecuteAtom(new COpAccelBeginEndValues(this, GetBeginValue(), GetEndValue()));
                                SetBasePitchExOp(op, GetBasePitchEx());
                                SetHidden(op, false);
                                SetUncommonName(op, CString(""));
                            }
                            spanwalk::DeleteAnchors(op, recording, this);
                        });
}

void CAccelerandoChunkData::CopyParametersFrom(CScoreOperator* op, CLongChunkData* other) {
    // A span of another kind, null or the span itself is ignored. The subtype is not copied, and
    // no undo step is opened here, so the caller must group the changes.
    auto* source = dynamic_cast<CAccelerandoChunkData*>(other);
    if (!source || source == this)
        return;
    SetBasePitchExOp(op, source->GetBasePitchEx());
    RecordOrApply<COpAccelBeginEndValues>(op, this, source->GetBeginValue(), source->GetEndValue());
    SetUncommonName(op, source->GetUncommonName());
}

void CAccelerandoChunkData::ChangeBeginEndValues(CScoreOperator* op, int begin, int end) {
    // The step is opened and finished only with an operator; without one the values are still
    // handed to RecordOrApply, with no step around them.
    if (op)
        op->BeginOperation(IDS_ACCELERANDO_PROPERTIES);
    RecordOrApply<COpAccelBeginEndValues>(op, this, begin, end);
    if (op)
        op->FinishOperation();
}

CLongChunk* CAccelerandoChunkData::CreatePiece(unsigned id) {
    return new CAccelerandoChunk(id, this);
}

// --- CAccelerandoChunk ---

CAccelerandoChunkData* CAccelerandoChunk::GetAccelerandoData() const {
    // The cast holds because the constructor accepts no other kind of span; the result can be
    // null, which the methods below check.
    return static_cast<CAccelerandoChunkData*>(GetLongChunkData());
}

int CAccelerandoChunk::GetMainCommand(CStaffRect*) {
    const CAccelerandoChunkData* span = GetAccelerandoData();
    const LongChunkSubType subType = span ? span->GetLongChunkSubType() : lcsAccelerando;
    if (subType == lcsDeceleration)
        return CAccelerandoChunkData::kDecelerationCommand;
    return subType == lcsRitenuto ? CAccelerandoChunkData::kRitenutoCommand
                                  : CAccelerandoChunkData::kAccelerandoCommand;
}

bool CAccelerandoChunk::IsOperationRealizable(CStaffRect*, unsigned flags, int command, int extra) {
    // The tests run from the most general to the narrowest. Bit 0 of extra accepts everything;
    // delete mode takes command 0 or any of the three tempo commands, whatever the span's own
    // subtype; select and arrow mode take any command. Insert mode alone refuses even 16527 and
    // needs hidden-symbols mode with command 0.
    if (extra & 1)
        return true;
    if ((flags & kDeleteMode) &&
        (command == 0 || command == CAccelerandoChunkData::kAccelerandoCommand ||
         command == CAccelerandoChunkData::kDecelerationCommand || command == CAccelerandoChunkData::kRitenutoCommand))
        return true;
    if (flags & (kSelectMode | kArrowMode))
        return true;
    return (flags & kInsertMode) && (flags & kHiddenSymbolsMode) && command == 0;
}

void CAccelerandoChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool) {
    const CAccelerandoChunkData* span = GetAccelerandoData();
    if (!dc || !rect || !span)
        return;
    // Selection is asked of the span, so all its pieces light up together.
    const unsigned colour = span->IsSelected() ? flags | CScoreDC::kDrawSelected : flags;
    const CRect& r = rect->GetRect();
    const bool extension = (flags & kAccelShowExtension) != 0;
    // The dashed extension reaches beyond the rectangle on both sides, by the previous length on
    // the left and the next length with its offset on the right. Widening to long long keeps
    // either step from overflowing.
    const int start = AccelClamp(static_cast<long long>(r.left) - GetPrevLength());
    const int end = AccelClamp(static_cast<long long>(r.right) + GetNextLengthWithOffset(rect->GetLineDistance()));
    dc->SetDefaultColor(colour, -1, 0);
    // A text of the user's replaces the subtype's; the geometry passed is the same in both calls.
    if (span->HasUncommonName())
        dc->DrawAccelerandoUncommon(r.left, span->GetBasePitchEx(), span->GetUncommonName(), colour, extension, start,
                                    r.left, r.right, end);
    else
        dc->DrawAccelerando(r.left, span->GetBasePitchEx(), span->GetLongChunkSubType(), colour, extension, start,
                            r.left, r.right, end);
    // Undoes the SetDefaultColor above; the early return comes before both, so the calls stay
    // paired.
    dc->RestoreColor(1);
}

void CAccelerandoChunk::CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int lineDistance,
                                                 std::list<int>& indexes, int) {
    const CAccelerandoChunkData* span = GetAccelerandoData();
    if (!pool || !span)
        return;
    // Piece positions are relative to xOffset: an offset of 1000 and a begin of 50 give a left
    // edge of 1050.
    const long long begin = static_cast<long long>(xOffset) + GetBeginX();
    const long long end = static_cast<long long>(xOffset) + GetEndX() + GetEndOffset(lineDistance);
    const long long base = span->GetBasePitchEx();
    const int index = pool->Take();
    // The index is reported only when the pool really has a rectangle for it, so the list never
    // names an unset one. With the default base 0x08801000 the heights run from 0x08800F00 to
    // 0x08801200.
    if (CStaffRect* r = pool->GetAt(index)) {
        r->Set(this, AccelClamp(begin), AccelClamp(base - 256), AccelClamp(end), AccelClamp(base + 512),
               AccelClamp(begin));
        indexes.push_back(index);
    }
}

} // namespace nv
