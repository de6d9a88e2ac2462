/*
 * Keeps a slur as one span between two anchors and shows it through pieces that share its data.
 * CSlurChunkData holds four curve points: 0 and 3 are the ends, while 1 and 2 are control points
 * stored as offsets from the nearer end, so a control follows when its end moves. CSlurChunk reads
 * these points to draw, to give its rectangles and to place edit handles, and a dragged handle is
 * written back through ChangePoint, which takes the operator. Stems and slurs point at each other,
 * so links are made and undone on both sides together.
 */
#include "Source/Score/SlurChunk.h"

#include "Source/MIDI/MidiArticulationGroups.h"
#include "Source/Score/SpanMidiLinks.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/LongChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/SlurTrillAtoms.h"
#include "Source/Score/Measure.h"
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

// A control height never closer to its end than one staff position, so that a dragged slur never flattens.
constexpr int kMinControlDy = 256;
constexpr int kLineDistance = 512;
// OptimizeShape: the height of the control point on the far side, and that of both for level ends.
constexpr int kFarControlDy = 375;
constexpr int kLevelControlDy = 512;

int InitialExtendByte() {
    // With no owner the value is -1, just as for a missing setting. Anything that does not fit in
    // a byte gives the default, because the file stores this value in one byte.
    IPropertiesOwner* owner = CGProperties::getInstance();
    const int value = owner ? owner->GetHiddenPropertyValue_int(CSlurChunkData::kExtendSetting) : -1;
    // A setting that does not exist reads as -1.
    return value >= 0 && value <= 0xFF ? value : CSlurChunkData::kDefaultExtend;
}

// An end height read from a file that names no staff lies on the symbol's own staff.
int WithStaffRelation(int pitchEx) {
    return (pitchEx & pitchex::kRelationMask) == 0 ? pitchEx + pitchex::kThisStaff : pitchEx;
}

// A stem's end on the own staff as a slur end height.
int StemEnd(const CStemChunk* stem, bool below) {
    const int end = below ? stem->GetDownEnd(true) : stem->GetUpEnd(true);
    return WithStaffRelation(end);
}

} // namespace

// --- CSlurChunkData ---

CSlurChunkData::CSlurChunkData(unsigned id) : CStemSpanData(-1, id, kTag), m_nExtend(InitialExtendByte()) {
    // Both ends start at the same height and both controls get the same offsets, so a new slur is
    // symmetric.
    SetPointDirect(0, CPoint(0, kNewEndHeight));
    SetPointDirect(1, CPoint(kNewControlDx, kNewControlDy));
    SetPointDirect(2, CPoint(kNewControlDx, kNewControlDy));
    SetPointDirect(3, CPoint(0, kNewEndHeight));
    SetCorrespondingMidiObject(new CMidiSlur(spanmidi::kGroupIdFromScore));
}

CMidiSlur* CSlurChunkData::GetCorrespondingMidiSlur() const {
    // Null when there is no MIDI object or when it is of another kind.
    return dynamic_cast<CMidiSlur*>(GetCorrespondingMidiObject());
}

void CSlurChunkData::SetCorrespondingMidiSlur(CMidiSlur* slur) {
    SetCorrespondingMidiObject(slur);
}

CSlurChunkData::~CSlurChunkData() {
    // The stems keep pointers to this slur, which would dangle if they were not detached before it
    // goes.
    DeassociateAllStems();
}

CSlurChunkData* CSlurChunkData::Create(CScoreOperator* op, CMeasure* m1, int pos1, CMeasure* m2, int pos2) {
    return spanwalk::CreateAnchored<CSlurChunkData>(op, m1, pos1, m2, pos2, lcsNone);
}

// Reads in the order SaveContents writes: the arc's data, the voice, the extend value, the flag.
void CSlurChunkData::Load(CENFLoader& loader) {
    CArcChunkData::Load(loader);
    m_nVoice = ReadVoice(loader);
    // Read into locals, so that a failed read leaves the extend value and the flag as they were.
    const int extend = static_cast<int>(ReadNumber(loader, 1));
    const int flag = static_cast<int>(ReadNumber(loader, 1));
    if (loader.HasError())
        return;
    m_nExtend = extend;
    m_nFlag = flag != 0 ? 1 : 0;
    // The ends alone carry a staff relation. The control heights are differences from the ends and
    // must not get one.
    for (int index : {0, 3}) {
        CPoint end = GetPoint(index);
        end.y = WithStaffRelation(end.y);
        SetPointDirect(index, end);
    }
}

void CSlurChunkData::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CArcChunkData::SaveContents(saver, selectedOnly);
    // Narrowed to a byte before it is widened, so that voice -1 is written as 255 and not as a
    // 32-bit value with all bits set.
    WriteNumber(saver, static_cast<uint32_t>(static_cast<uint8_t>(static_cast<int8_t>(m_nVoice))), 1);
    WriteNumber(saver, static_cast<uint32_t>(m_nExtend & 0xFF), 1);
    WriteNumber(saver, static_cast<uint32_t>(m_nFlag), 1);
}

void CSlurChunkData::RecalculateSelf() {
    // Without both anchors there is no length to work out, and the points stay as they are.
    if (!GetLeftEnd() || !GetRightEnd())
        return;
    RecalculateBetweenAnchors();
    // The right end's x is the length of the whole span.
    CPoint right = GetPoint(3);
    right.x = GetTotalLength();
    SetPointDirect(3, right);
}

bool CSlurChunkData::IsUsefull() {
    return GetLeftEnd() && GetRightEnd();
}

bool CSlurChunkData::Remove(CScoreOperator* op, CStaffRect*) {
    return RemoveInStep(op, IDS_DELETE_LEGATO, [&](bool recording) {
        // Voice and visibility are reset only when recording, where the steps let an undo bring
        // the old values back.
        if (recording) {
            ChangeVoice(op, -1);
            SetHidden(op, false);
        }
        RemoveArcPoints(op);
        spanwalk::DeleteAnchors(op, recording, this);
        // The slur as it is now, so that undoing the deletion gives back its extend duration and switch.
        RecordOrApply<COpSlurExtendDurationValue>(op, this, GetExtendDurationValue(), !IsExtendDurationOff());
    });
}

int CSlurChunkData::GetBegOffset(int lineDistance) const {
    // Negative, so subtracting it moves a start to the right: a line distance of 512 gives -288.
    return -(9 * lineDistance / 16);
}

int CSlurChunkData::GetEndOffset(int lineDistance) const {
    // Divides in two integer steps: 512 gives 9 * 512 / 8 = 576, then 3 * 576 / 4 = 432.
    return 3 * (9 * lineDistance / 8) / 4;
}

// Does nothing if the other symbol is not a slur. The x copied for point 3 lasts until
// RecalculateSelf puts in this slur's own length.
void CSlurChunkData::CopyParametersFrom(CScoreOperator* op, CLongChunkData* other) {
    const auto* source = dynamic_cast<const CSlurChunkData*>(other);
    if (!source)
        return;
    for (int index = 0; index < kNumPoints; ++index)
        ChangePoint(op, index, source->GetPoint(index));
    RecordOrApply<COpSlurExtendDurationValue>(op, this, source->GetExtendDurationValue(),
                                              !source->IsExtendDurationOff());
}

// Rebuilds the stem links from the anchors, then sets the right anchor just behind the last stem
// found.
void CSlurChunkData::ReassociateStems() {
    DeassociateAllStems();
    // Plain stems only: rests and tablature stems never belong to it.
    AssociateStemsBetweenAnchors(true);
    CLongChunkEnd* right = GetRightEnd();
    const CStemChunk* last = GetLastStem();
    const CVerticalEventChunk* lastEvent = last ? last->GetVerticalEvent() : nullptr;
    CMeasure* measure = right ? right->GetParentMeasure() : nullptr;
    // Positions count within a measure, so the anchor is moved only if the last stem's event lies
    // in the same measure as the anchor.
    if (!measure || !lastEvent || lastEvent->GetParentMeasure() != measure)
        return;
    // One step behind the event, so that the last stem stays inside the span: an event at 3000
    // puts the end at 3001.
    const int position = lastEvent->GetLogicalPos() + 1;
    if (right->GetLogicalPos() == position)
        return;
    right->SetLogicalPos(position);
    // The measure keeps its symbols in the order of their positions, as a file read back has them.
    measure->SortChunks();
}

// Counts runs of neighbouring stems with the same event, so stems on events A, A, B give 2.
// Testing runs for 0 makes the first stem count even if its event is null.
int CSlurChunkData::GetNumVerticalEvents() const {
    int runs = 0;
    const CVerticalEventChunk* previous = nullptr;
    for (const CStemChunk* stem : m_Stems) {
        const CVerticalEventChunk* ve = stem->GetVerticalEvent();
        if (runs == 0 || ve != previous)
            ++runs;
        previous = ve;
    }
    return runs;
}

// Puts both controls above the ends or below them and keeps how far they stand off. The size is
// taken in 64 bits, because the smallest int has no positive counterpart.
void CSlurChunkData::SetDirection(CScoreOperator* op, bool up) {
    for (int index : {1, 2}) {
        CPoint control = GetPoint(index);
        const int magnitude = Saturate(std::llabs(static_cast<long long>(control.y)));
        control.y = up ? magnitude : -magnitude;
        ChangePoint(op, index, control);
    }
}

void CSlurChunkData::SetYPosition(CScoreOperator* op, bool left, int y) {
    const int index = left ? 0 : 3;
    ChangePoint(op, index, CPoint(GetPoint(index).x, y));
}

// Places the slur beyond the ends of its first and last stem. Direction and end heights are set
// before OptimizeShape, which works from both.
void CSlurChunkData::GetPositionFromStems(CScoreOperator* op, bool below) {
    if (CStaff* staff = GetStaff())
        staff->CheckLongSymbols();
    // Read after the staff has checked its long symbols, so that the stems are those linked now.
    const CStemChunk* first = GetFirstStem();
    const CStemChunk* last = GetLastStem();
    if (!first || !last)
        return;
    SetDirection(op, !below);
    // The gap to the stem end is 512 units, downwards for a slur below and upwards for one above.
    const int away = below ? -kLineDistance : kLineDistance;
    SetYPosition(op, true, Saturate(static_cast<long long>(StemEnd(first, below)) + away));
    SetYPosition(op, false, Saturate(static_cast<long long>(StemEnd(last, below)) + away));
    OptimizeShape(op);
}

// Gives the controls heights that suit the slope. For an arch from 0 up to 1024, control 1 gets
// +768, three quarters of the rise, and control 2 gets +375, which puts them at 768 and 1399. For
// a smile between the same ends, control 2 gets -768 and control 1 gets -375.
void CSlurChunkData::OptimizeShape(CScoreOperator* op) {
    const long long y0 = GetPoint(0).y;
    const long long y3 = GetPoint(3).y;
    auto setDy = [&](int index, long long dy) { ChangePoint(op, index, CPoint(GetPoint(index).x, Saturate(dy))); };
    // A difference of 512 or more counts as a slope; 511 is still treated as level.
    if (std::llabs(y0 - y3) > kLineDistance - 1) {
        const long long c = (y0 - y3) * 3 / 4;
        const long long d = (y3 - y0) * 3 / 4;
        // Read once, before setDy starts changing the control points.
        const bool smile = IsSmile();
        if (y3 < y0) {
            setDy(smile ? 1 : 2, smile ? d : c);
            setDy(smile ? 2 : 1, smile ? -kFarControlDy : kFarControlDy);
        } else {
            setDy(smile ? 2 : 1, smile ? c : d);
            setDy(smile ? 1 : 2, smile ? -kFarControlDy : kFarControlDy);
        }
        return;
    }
    // Level ends keep the side each control is on; a control at height 0 goes to the upper side.
    for (int index : {1, 2})
        setDy(index, GetPoint(index).y < 0 ? -kLevelControlDy : kLevelControlDy);
}

void CSlurChunkData::SetExtendDurationValue(int value, bool on) {
    // The value keeps its low eight bits, and the switch is stored beside it as a bit that is set
    // when the extension is off. The MIDI side is refreshed after both are in.
    m_nExtend = (value & 0xFF) | (on ? 0 : kExtendOffBit);
    spanmidi::Refresh(this);
}

void CSlurChunkData::ChangeExtendDurationValue(CScoreOperator* op, int value, bool on) {
    if (op)
        op->BeginOperation(IDS_SLUR_PROPERTIES);
    RecordOrApply<COpSlurExtendDurationValue>(op, this, value, on);
    if (op)
        op->FinishOperation();
}

CLongChunk* CSlurChunkData::CreatePiece(unsigned id) {
    return new CSlurChunk(id, this);
}

// --- CStemChunk's slur links ---

void CStemChunk::AssociateSlur(CSlurChunkData* slur) {
    spanwalk::AttachSymbol(m_Spans.Take().slurs, slur, this, &CSlurChunkData::AssociateStem);
}

void CStemChunk::DeassociateSlur(CSlurChunkData* slur) {
    // A stem that has no span store has nothing to detach.
    if (Spans* spans = m_Spans.Find())
        spanwalk::Detach(spans->slurs, slur, this, &CSlurChunkData::DeassociateStem);
}

CSlurChunkData* CStemChunk::GetSlur(int n) const {
    return n >= 0 && n < static_cast<int>(GetSlurs().size()) ? GetSlurs()[static_cast<size_t>(n)] : nullptr;
}

void CStemChunk::UpdateSlursPosition(CScoreOperator* op) {
    // Works on a copy, because GetPositionFromStems has the staff check its long symbols, which
    // may change the stem's own list during the loop.
    const std::vector<CSlurChunkData*> slurs = GetSlurs();
    // The slur goes to the side away from the stem: above when the stem points down, below when it
    // points up.
    for (CSlurChunkData* slur : slurs)
        slur->GetPositionFromStems(op, !IsStemDown());
}

// --- CSlurChunk ---

CSlurChunkData* CSlurChunk::GetSlurData() const {
    return static_cast<CSlurChunkData*>(GetLongChunkData());
}

// The tests run from the widest permission to the narrowest. Deleting needs command 0 or the
// slur's own command, while insert mode reaches a slur only together with the hidden-symbols mode
// and command 0.
bool CSlurChunk::IsOperationRealizable(CStaffRect*, unsigned flags, int command, int extra) {
    if (extra & 1)
        return true;
    if ((flags & kDeleteMode) && (command == 0 || command == CSlurChunkData::kCommand))
        return true;
    if (flags & (kSelectMode | kStemSelectMode | kArrowMode))
        return true;
    return (flags & kInsertMode) && (flags & kHiddenSymbolsMode) && command == 0;
}

void CSlurChunk::CalculateControllPoints(CPoint out[4], const CStaffRect* rect, bool adjust) const {
    const CSlurChunkData* slur = GetSlurData();
    if (!slur || !rect)
        return;
    const CRect& r = rect->GetRect();
    const int lineDistance = rect->GetLineDistance();
    const CPoint p0 = slur->GetPoint(0), p1 = slur->GetPoint(1), p2 = slur->GetPoint(2), p3 = slur->GetPoint(3);
    // Each piece works out the curve of the whole slur, as if its line went on to both sides. A
    // piece from 1000 to 5000 with 4000 before it starts the curve at -3000, so the pieces
    // continue one another across lines.
    long long x0 = static_cast<long long>(r.left) - GetPrevLength();
    long long x3 = static_cast<long long>(r.right) + GetNextLength();
    if (adjust) {
        if (!IsFirst())
            x0 -= slur->GetBegOffset(lineDistance);
        if (!IsLast())
            x3 += slur->GetEndOffset(lineDistance);
    }
    long long x1 = x0 + p1.x;
    long long x2 = x3 - p2.x;
    if (adjust) {
        // On a short slur the controls can cross. Offsets of 3000 from both ends of a span from 0
        // to 4000 give 3000 and 1000, and both are then set to 2000.
        if (x2 < x1)
            x1 = x2 = (x1 + x2) / 2;
        // The left end is held fixed and the others are brought up to it first. Only then are the
        // controls limited by x3, which is by now no less than x0.
        x1 = std::max(x1, x0);
        x2 = std::max(x2, x0);
        x3 = std::max(x3, x0);
        x1 = std::min(x1, x3);
        x2 = std::min(x2, x3);
    }
    out[0] = CPoint(Saturate(x0), p0.y);
    // The stored offsets become heights here, each added to its own end. The sums are made in 64
    // bits and cut to the int range.
    out[1] = CPoint(Saturate(x1), Saturate(static_cast<long long>(p0.y) + p1.y));
    out[2] = CPoint(Saturate(x2), Saturate(static_cast<long long>(p3.y) + p2.y));
    out[3] = CPoint(Saturate(x3), p3.y);
}

void CSlurChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool) {
    const CSlurChunkData* slur = GetSlurData();
    if (!dc || !rect || !slur)
        return;
    CPoint points[4];
    CalculateControllPoints(points, rect, true);
    if (IsSelected())
        flags |= CScoreDC::kDrawSelected;
    if (slur->IsHidden())
        flags |= CScoreDC::kDrawHidden;
    flags |= CScoreDC::kDrawSlur;
    dc->SetDefaultColor(flags, GetVoice(), 0);
    // The points describe the whole curve, so the piece's own left and right borders are passed
    // along with them.
    dc->DrawArc(points, rect->GetRect().left, rect->GetRect().right);
    dc->RestoreColor(1);
}

void CSlurChunk::CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int lineDistance,
                                          std::list<int>& indexes, int) {
    const CSlurChunkData* slur = GetSlurData();
    if (!pool || !slur)
        return;
    const CPoint p0 = slur->GetPoint(0), p1 = slur->GetPoint(1), p2 = slur->GetPoint(2), p3 = slur->GetPoint(3);
    // The box reaches from the lowest to the highest of the two ends and the two controls, with
    // the controls turned into real heights first.
    const long long heights[] = {p0.y, p3.y, static_cast<long long>(p0.y) + p1.y, static_cast<long long>(p3.y) + p2.y};
    const auto [low, high] = std::minmax_element(std::begin(heights), std::end(heights));
    const long long begin = static_cast<long long>(xOffset) + GetBeginX() - GetBegOffset(lineDistance);
    long long end = static_cast<long long>(xOffset) + GetEndX() + GetEndOffset(lineDistance);
    // The offsets can push the start past the end of a very short piece; the box then has no width
    // instead of a negative one.
    if (begin > end)
        end = begin;
    const int index = pool->Take();
    if (CStaffRect* r = pool->GetAt(index)) {
        r->Set(this, Saturate(begin), Saturate(*low), Saturate(end), Saturate(*high), Saturate(begin));
        indexes.push_back(index);
    }
}

void CSlurChunk::CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes, CStaffRect* rect) {
    const CSlurChunkData* slur = GetSlurData();
    if (!pool || !rect || !slur)
        return;
    const int lineDistance = rect->GetLineDistance();
    auto add = [&](long long x, long long y, int number, int offset) {
        return TakeLineHandle(*pool, indexes, Saturate(x), Saturate(y), static_cast<ESMoveType>(kHandleMoveType), this,
                              number, offset);
    };
    const CPoint p0 = slur->GetPoint(0), p1 = slur->GetPoint(1), p2 = slur->GetPoint(2), p3 = slur->GetPoint(3);
    // The first piece carries the handles of the left end, the last those of the right end. A slur
    // of one piece has all four and a middle piece none. The numbers 0 to 3 are those
    // RealizeMoveTo switches on.
    if (IsFirst()) {
        const long long x = static_cast<long long>(rect->GetRect().left) - GetPrevLength();
        const int end = add(x, p0.y, 0, slur->GetBegOffset(lineDistance));
        const int control = add(x + p1.x, static_cast<long long>(p0.y) + p1.y, 1, 0);
        pool->GetAt(control)->ConnectWith(end);
    }
    if (IsLast()) {
        const long long x = static_cast<long long>(rect->GetRect().right) + GetNextLength();
        const int control = add(x - p2.x, static_cast<long long>(p3.y) + p2.y, 2, 0);
        const int end = add(x, p3.y, 3, slur->GetEndOffset(lineDistance));
        pool->GetAt(control)->ConnectWith(end);
    }
}

bool CSlurChunk::RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) {
    CSlurChunkData* slur = GetSlurData();
    if (!handle || !slur)
        return false;
    // A control point keeps at least one staff position from its end's height, on the side it was dragged to.
    auto controlDy = [](long long dy) -> int {
        // A distance of 100 becomes 256, while -100 and 0 become -256; 700 is kept.
        if (std::llabs(dy) < kMinControlDy)
            return dy > 0 ? kMinControlDy : -kMinControlDy;
        return Saturate(dy);
    };
    const CPoint p0 = slur->GetPoint(0), p1 = slur->GetPoint(1), p2 = slur->GetPoint(2), p3 = slur->GetPoint(3);
    switch (handle->GetPointNumber()) {
    case 0:
        // The height goes into the curve point, but the x belongs to the anchor, which is moved by
        // the handle's offset so that it lands at the matching place.
        slur->ChangePoint(op, 0, CPoint(p0.x, y));
        if (CLongChunkEnd* left = slur->GetLeftEnd())
            left->MoveToScreenPos(Saturate(static_cast<long long>(x) + handle->GetOffset()), handle->GetStaff(), op);
        return true;
    case 1: {
        // Adds the distance dragged to the stored offset and stops at the end point. With an
        // offset of 1000 and the handle at 4000, a drag to 4300 gives 1300 and a drag to 2500
        // gives 0.
        const long long dx = std::max<long long>(0, static_cast<long long>(p1.x) + x - handle->GetX());
        slur->ChangePoint(op, 1, CPoint(Saturate(dx), controlDy(static_cast<long long>(y) - p0.y)));
        return true;
    }
    case 2: {
        // Mirrored, because this offset counts leftwards from the right end: dragging to the left
        // makes it larger.
        const long long dx = std::max<long long>(0, static_cast<long long>(p2.x) + handle->GetX() - x);
        slur->ChangePoint(op, 2, CPoint(Saturate(dx), controlDy(static_cast<long long>(y) - p3.y)));
        return true;
    }
    case 3:
        // The x is replaced by the next RecalculateSelf.
        slur->ChangePoint(op, 3, CPoint(p0.x, y));
        if (CLongChunkEnd* right = slur->GetRightEnd())
            right->MoveToScreenPos(Saturate(static_cast<long long>(x) - handle->GetOffset()), handle->GetStaff(), op);
        return true;
    default:
        return false;
    }
}

} // namespace nv
