/*
 * Implements a rest that sits in one slot of a vertical event, from its creation and record to its
 * drawing, editing and removal. One integer height, m_nBasePitch, ties these together: drawing
 * takes it as it is, while the vertical reach and the edit handle use it times 256. Height changes
 * take one of two paths, an atom when the operator records or the direct setter otherwise, and the
 * direct setter has the event place its chunks again. Dots, the fermata and visibility come from
 * the duration base.
 */
#include "Source/Score/RestChunk.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/RestAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/StemNoteAtoms.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/PaletteModes.h"
#include "Source/Score/Staff.h"
#include "Source/Score/TupletChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"

#include <cstdint>

namespace nv {

namespace {

// Palette commands (also the string ids of their names).
constexpr int kCommandFirstRest = 16421; // + note value: 16422 "Rest 2/1" to 16430 "Rest 1/128"

// Rest commands are the base number plus the note value, so a range check is enough. The base
// 16421 itself is no rest command: the lowest is 16422, the breve.
bool IsRestCommand(int command) {
    return command >= kCommandFirstRest + ENF_DURATION_BREVE && command <= kCommandFirstRest + ENF_DURATION_128TH;
}

} // namespace

CRestChunk::CRestChunk(unsigned id, ENF_DURATION duration, int dots) : CDurationChunk(kTag, id, duration, dots) {}

CRestChunk* CRestChunk::Create(CScoreOperator* op, CVerticalEventChunk* event, int slot, ENF_DURATION duration) {
    if (!op || !event)
        return nullptr;
    const unsigned id = op->GetNewID();
    RecordOrApply<COpStemIns>(op, event, slot, kTag, duration, id);
    // The insertion hands back no pointer, so the new rest is looked up by the id given to it. The
    // tag is checked before the cast, and a refused insertion ends in null.
    CChunk* chunk = event->FindSubChunkByID(id);
    return chunk && chunk->GetTag() == kTag ? static_cast<CRestChunk*>(chunk) : nullptr;
}

void CRestChunk::Load(CENFLoader& loader) {
    CDurationChunk::Load(loader);
    // A 32-bit variable keeps the record at four bytes whatever the size of int. The order,
    // duration part first and height second, must stay the same as in SaveContents.
    int32_t pitch = 0;
    loader.GetNumber(reinterpret_cast<char*>(&pitch), 4);
    m_nBasePitch = pitch;
}

void CRestChunk::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CDurationChunk::SaveContents(saver, selectedOnly);
    const int32_t pitch = m_nBasePitch;
    saver.AddNumber(reinterpret_cast<const char*>(&pitch), 4);
}

void CRestChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) {
    // The areas above and below have rectangles of their own. The fermata is drawn together with
    // the rest from the main rectangle, so drawing for those areas too would repeat everything.
    if (!dc || !rect || (rect->GetFlags() & (kAreaAbove | kAreaBelow)))
        return;
    if (IsChunkSelected())
        flags |= CScoreDC::kDrawSelected;
    if (IsHidden())
        flags |= CScoreDC::kDrawHidden;
    const CRect& r = rect->GetRect();
    CENFStaff* row = rect->GetStaff();
    if (row && row->IsTabulature()) {
        IPropertiesOwner* app = CGProperties::getInstance();
        // With no settings owner the note values count as switched on.
        const bool values = !app || app->GetPropertyValue_bool(kSettingTabNoteValues);
        // Without printed note values the rest shows only in the view, on the active staff, as hidden.
        if (!values && (print || !(flags & CScoreDC::kDrawActiveStaff)))
            return;
        dc->SetDefaultColor(values ? flags : flags | CScoreDC::kDrawHidden, GetVoice(), 0);
        dc->DrawTabulatureRest(r.left, GetDuration(), GetDots(), GetVoice() == 0);
        dc->RestoreColor(1);
        return;
    }
    // From here on the colour is changed, so a new early exit must call RestoreColor first, as the
    // tablature branch does.
    dc->SetDefaultColor(flags, GetVoice(), 0);
    dc->DrawRest(r.left, GetDuration(), m_nBasePitch);
    if (GetDots() > 0) {
        // The gap before the first dot depends on the rest's shape and is cut to whole units. With
        // a line distance of 16, head is 18: the dots start 13 right of a half rest, 9 right of a
        // quarter rest, 4 right of a 64th rest and directly at the edge of a 32nd rest.
        const int head = rect->GetLineDistance() * 9 / 8;
        int dotX = r.right + head;
        switch (GetDuration()) {
        case ENF_DURATION_BREVE:
        case ENF_DURATION_WHOLE:
        case ENF_DURATION_HALF:
            dotX = r.right + head * 3 / 4;
            break;
        case ENF_DURATION_QUARTER:
        case ENF_DURATION_EIGHTH:
        case ENF_DURATION_16TH:
            dotX = r.right + head / 2;
            break;
        case ENF_DURATION_32ND:
            dotX = r.right;
            break;
        case ENF_DURATION_64TH:
        case ENF_DURATION_128TH:
            dotX = r.right + head / 4;
            break;
        }
        // The dots sit in the space above the rest's place, one space higher for the rests with many flags.
        int position = m_nBasePitch + (GetDuration() >= ENF_DURATION_32ND ? 3 : 1);
        dc->DrawStemDots(dotX, GetDots(), 1, &position);
    }
    // The reach is divided by 256 to get back to staff steps, then widened to leave room for the
    // sign. A quarter rest at height p reaches from p - 2 to p + 3, so the two places passed are p
    // + 5 above and p - 6 below.
    if (GetFermata() != 0)
        dc->DrawStemArticulation((r.left + r.right) / 2, GetUpEnd() / 256 + 2, GetDownEnd() / 256 - 4, nullptr,
                                 GetFermata());
    dc->RestoreColor(1);
}

// The sign of the fermata tells its side: negative is above, positive is below. An area without a
// fermata on its side answers 0, and a null rectangle is treated as the rest itself.
int CRestChunk::GetMainCommand(CStaffRect* rect) {
    const unsigned area = rect ? rect->GetFlags() : 0;
    if (area & kAreaAbove)
        return GetFermata() < 0 ? kCommandFermata : 0;
    if (area & kAreaBelow)
        return GetFermata() > 0 ? kCommandFermata : 0;
    // A note value outside the valid range would give a number that is no rest command, so the
    // quarter note command stands in for it.
    return IsValidDuration(GetDuration()) ? kCommandFirstRest + GetDuration() : kCommandQuarterNote;
}

int CRestChunk::GetSubCommand1(CStaffRect*) {
    if (GetDots() == 2)
        return kCommandDoubleDot;
    return GetDots() != 0 ? kCommandDot : 0;
}

bool CRestChunk::IsOperationRealizable(CStaffRect*, unsigned modeBits, int command, int extra) {
    if (extra & 1)
        return true;
    // Mode bits are tested one after another and may be combined. A command that the insert tool
    // does not accept falls through, so a later mode can still accept it.
    if (modeBits & kInsertMode) {
        // A rest tool gives another rest its value; in hidden-symbols mode its click hides or shows any rest,
        // that of its own value too.
        if (IsRestCommand(command))
            return (modeBits & kHiddenSymbolsMode) || command != kCommandFirstRest + GetDuration();
        if (command == kCommandDot || command == kCommandDoubleDot)
            return GetDots() < kMaxDots;
        if (command == kCommandFermata ||
            (command >= CTupletChunkData::kCommandFirst && command <= CTupletChunkData::kCommandFree) ||
            command == CTupletChunkData::kCommandSeptuplet)
            return true;
    }
    if (modeBits & kDeleteMode) {
        if (command == 0 || IsRestCommand(command))
            return true;
        // Dots and fermata can be deleted only when the rest has some, while a rest command or no
        // command at all aims at the rest itself and needs no such test.
        if (command == kCommandDot || command == kCommandDoubleDot)
            return GetDots() > 0;
        if (command == kCommandFermata)
            return GetFermata() != 0;
    }
    if (modeBits & (kSelectMode | kStemSelectMode | kArrowMode))
        return true;
    return (modeBits & kInsertMode) && (modeBits & kHiddenSymbolsMode) && command == 0;
}

// A rest that is not yet in an event only stores the height.
void CRestChunk::SetBasePitchDirect(int staffPitch) {
    m_nBasePitch = staffPitch;
    if (CVerticalEventChunk* event = GetVerticalEvent())
        event->ManageStemPositions();
}

// The unit must stay a quarter of a note-head width, because CalculateRightSize adds the result to
// the horizontal shift. A breve rest gives 6, one and a half heads; an unknown note value gives 2,
// half a head.
int CRestChunk::GetWidth() const {
    switch (GetDuration()) {
    case ENF_DURATION_BREVE:
    case ENF_DURATION_32ND:
    case ENF_DURATION_64TH:
    case ENF_DURATION_128TH:
        return 6;
    case ENF_DURATION_WHOLE:
    case ENF_DURATION_HALF:
        return 8;
    case ENF_DURATION_QUARTER:
    case ENF_DURATION_EIGHTH:
    case ENF_DURATION_16TH:
        return 4;
    default:
        return 2;
    }
}

// The offsets are 256ths of a staff step: 768 puts the top of a quarter rest 3 steps above its
// position, and 512 puts it 2 steps above for the values not listed. Draw relies on this scale
// when it places the fermata.
int CRestChunk::GetUpEnd() const {
    // Wrapping arithmetic: a damaged file may hold any 32-bit position.
    const int base = static_cast<int>(static_cast<unsigned>(m_nBasePitch) * 256u);
    switch (GetDuration()) {
    case ENF_DURATION_QUARTER:
        return base + 768;
    case ENF_DURATION_32ND:
    case ENF_DURATION_64TH:
    case ENF_DURATION_128TH:
        return base + 1024;
    default:
        return base + 512;
    }
}

// The reach is not symmetrical. Whole and half rests end at their own position, while a 128th rest
// goes 5 steps down but only 4 up.
int CRestChunk::GetDownEnd() const {
    // Wrapping arithmetic: a damaged file may hold any 32-bit position.
    const int base = static_cast<int>(static_cast<unsigned>(m_nBasePitch) * 256u);
    switch (GetDuration()) {
    case ENF_DURATION_WHOLE:
    case ENF_DURATION_HALF:
        return base;
    case ENF_DURATION_16TH:
    case ENF_DURATION_32ND:
    case ENF_DURATION_64TH:
        return base - 768;
    case ENF_DURATION_128TH:
        return base - 1280;
    default:
        return base - 512;
    }
}

void CRestChunk::SetBasePitch(CScoreOperator* op, int staffPitch) {
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpRestBasePitch(this, staffPitch));
    else
        SetBasePitchDirect(staffPitch);
}

// Negative steps go through the same unsigned sum: 0x88004 with steps -1 wraps to 0x88003, one
// step lower.
void CRestChunk::MassPitchChange(CScoreOperator* op, int steps, int) {
    // Wrapping: a damaged position must not overflow.
    SetBasePitch(op, static_cast<int>(static_cast<unsigned>(m_nBasePitch) + static_cast<unsigned>(steps)));
}

bool CRestChunk::Remove(CScoreOperator* op, CStaffRect* rect) {
    if (!op)
        return false;
    if (rect && (rect->GetFlags() & (kAreaAbove | kAreaBelow))) {
        op->BeginOperation(IDS_DELETE_ARTICULATION);
        SetProperty(op, STEM_PARAM_FERMATA, 0);
        op->FinishOperation();
        return true;
    }
    if (!CScoreOperator::IsRecording(op)) {
        COpStemDel::DoIt(this);
        return true;
    }
    // Tested before the operation is opened, so a rest without an event leaves no empty undo step
    // behind.
    if (!GetVerticalEvent())
        return false;
    op->BeginOperation(IDS_DELETE_REST);
    // These resets must come before the deletion atom: undo runs backwards, so it first re-creates
    // the rest and then has a chunk on which to restore the values.
    ChangeDots(op, 0, false);
    SetProperty(op, STEM_PARAM_DRAW_PRIORITY, 0);
    SetProperty(op, STEM_PARAM_FERMATA, 0);
    SetProperty(op, STEM_PARAM_FERMATA_VALUE, kDefaultFermataValue);
    op->ExecuteAtom(new COpHideDurationChunk(this, false));
    op->ExecuteAtom(new COpRestBasePitch(this, kDefaultBasePitch));
    // The result is kept until the operation is closed, so FinishOperation also runs when the
    // deletion fails.
    const bool removed = op->ExecuteAtom(new COpStemDel(this));
    op->FinishOperation();
    return removed;
}

void CRestChunk::CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes, CStaffRect* rect) {
    const CVerticalEventChunk* event = GetVerticalEvent();
    // A rest outside an event or measure has no clef to ask and still gets its handle.
    const CMeasure* measure = event ? event->GetParentMeasure() : nullptr;
    // A tablature row's measures begin under its tablature clef.
    const CClefChunk* clef = measure ? measure->GetBeginingClef() : nullptr;
    if (!pool || !rect || (clef && clef->GetClefType() == ctTabulature))
        return;
    const int index = pool->Take();
    // The handle holds the height times 256, the scale that RealizeMoveTo divides by. The product
    // is taken unsigned so that a damaged height wraps, as in GetUpEnd.
    const int y = static_cast<int>(static_cast<unsigned>(m_nBasePitch) * 256u);
    pool->GetAt(index)->Set(rect->GetRect().CenterPoint().x, y, static_cast<ESMoveType>(kHandleMoveType), this, 0);
    indexes.push_back(index);
}

// Only the height of the drag counts; the horizontal position is ignored. The division cuts to a
// whole step instead of rounding: 0x8800480 gives 0x88004, although it lies half a step higher.
// Handles of another move type are refused.
bool CRestChunk::RealizeMoveTo(CEditShapePoint* handle, int, int y, CScoreOperator* op) {
    if (!handle || handle->GetMoveType() != static_cast<ESMoveType>(kHandleMoveType))
        return false;
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpRestBasePitch(this, y / 256));
    else
        SetBasePitchDirect(y / 256);
    return true;
}

} // namespace nv
