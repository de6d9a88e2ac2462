/*
 * Keeps a line and a fret for a tablature note and derives the sounding pitch from them through
 * the measure, which is reached by way of the stem. Loading keeps just the stem's id; the pointer
 * is set through SetParent, and without it pitches read as 0. Edits go through SetParam with the
 * operator, while SetParamDirect stores a value, tells the stem and recalculates the MIDI note. An
 * edit that must keep the sound reads the pitch first and then works out the fret from the open
 * pitch of the new line.
 */
#include "Source/Score/TabulatureNoteChunk.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/TabulatureStemChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"

#include <cstdint>

namespace nv {

namespace {

// The highest fret a written pitch is put on.
constexpr int kTabMaxSetFret = 24;
// Palette note values and the plain pointer.
constexpr int kTabCommandFirstValue = 16400;
// Also the upper end, inclusive, of the range that IsTabValueCommand accepts.
constexpr int kTabCommandCluster = 16409;
// Undo step of a voice change.
constexpr unsigned kTabChangeVoiceStep = 44095;

// Brackets the changes on the operator when there is one; string 0 makes a step without a name.
class CTabStep {
public:
    CTabStep(CScoreOperator* op, unsigned stringId) : m_pOperator(op) {
        if (m_pOperator)
            m_pOperator->BeginOperation(stringId);
    }
    // Closing the step here covers the early returns too, so a method may leave at any point after
    // opening one.
    ~CTabStep() {
        if (m_pOperator)
            m_pOperator->FinishOperation();
    }
    // A copy would finish the same step a second time.
    CTabStep(const CTabStep&) = delete;
    CTabStep& operator=(const CTabStep&) = delete;

private:
    CScoreOperator* m_pOperator;
};

bool IsTabValueCommand(int command) {
    return command >= kTabCommandFirstValue && command <= kTabCommandCluster;
}

} // namespace

CTabulatureNoteChunk::CTabulatureNoteChunk(unsigned id) : CNoteBaseChunk(id, kTag) {}

CTabulatureNoteChunk::~CTabulatureNoteChunk() {
    // A stem that deletes its notes clears this pointer first, so its list is not searched while
    // it is being emptied.
    if (m_pStem)
        m_pStem->RemoveNote(this);
}

// --- record ---

void CTabulatureNoteChunk::Load(CENFLoader& loader) {
    CNoteBaseChunk::Load(loader);
    // The id is only put into the load lists; m_pStem stays null until a stem takes the note.
    SetStemID(ReadNumber(loader, 4));
    m_nLine = static_cast<int>(ReadNumber(loader, 1));
    m_nFret = static_cast<int>(ReadNumber(loader, 1));
    // Records below this version end after the fret, so reading on would eat into the data that
    // follows; both members keep the values they had.
    if (loader.GetVersion() >= kVelocityVersion) {
        m_nBaseVelocity = static_cast<int>(ReadNumber(loader, 1));
        // The cast restores the sign of the single byte: 0xFF reads as -1, not 255.
        m_nStoredMidiPitch = static_cast<int8_t>(ReadNumber(loader, 1));
    }
}

void CTabulatureNoteChunk::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CNoteBaseChunk::SaveContents(saver, selectedOnly);
    StoreMidiPitch();
    // The fields follow the base's contents in the order and widths that Load reads; a note
    // without a stem writes id 0.
    WriteNumber(saver, m_pStem ? m_pStem->GetID() : 0, 4);
    WriteNumber(saver, static_cast<uint32_t>(m_nLine), 1);
    WriteNumber(saver, static_cast<uint32_t>(m_nFret), 1);
    WriteNumber(saver, static_cast<uint32_t>(m_nBaseVelocity), 1);
    WriteNumber(saver, static_cast<uint32_t>(m_nStoredMidiPitch), 1);
}

void CTabulatureNoteChunk::ConnectSelfTo(CScoreObject* object) {
    CNoteBaseChunk::ConnectSelfTo(object);
}

void CTabulatureNoteChunk::PrepareLoadData() {
    PrepareNoteLoadLists();
}

// Having a stem pointer is not enough: the note counts as taken only when it also stands in that
// stem's list.
bool CTabulatureNoteChunk::RemoveSelfIfInvalid(CScoreObjectList* removed) {
    if (m_pStem) {
        for (const CTabulatureNoteChunk* note : m_pStem->GetNotes())
            if (note == this)
                return false;
    }
    // Cleared before the note goes, so that the destructor does not call a stem that does not hold
    // it.
    m_pStem = nullptr;
    return DestroyUnclaimed(removed);
}

void CTabulatureNoteChunk::SetStemID(unsigned id) {
    IDLists& lists = PreparedLoadIDLists(*this, 3);
    lists[llStem].resize(1);
    lists[llStem][0] = id;
}

unsigned CTabulatureNoteChunk::GetStemID_Load() const {
    const IDLists& lists = GetLoadIDLists();
    return lists.size() > llStem && !lists[llStem].empty() ? lists[llStem][0] : 0;
}

// --- place and pitch ---

CDurationChunk* CTabulatureNoteChunk::GetParent() const {
    return m_pStem;
}

// A stem of another kind fails the cast and leaves the note without a parent, as null does.
void CTabulatureNoteChunk::SetParent(CDurationChunk* stem) {
    m_pStem = dynamic_cast<CTabulatureStemChunk*>(stem);
}

CMeasure* CTabulatureNoteChunk::GetMeasure() const {
    return m_pStem ? m_pStem->GetParentMeasure() : nullptr;
}

// The open pitch is the measure's pitch for fret 0, so a fret is found by subtracting it from the
// sounding pitch.
int CTabulatureNoteChunk::OpenPitch(int line) const {
    const CMeasure* measure = GetMeasure();
    return measure ? measure->GetMidiPitchForTabulature(line, 0) : 0;
}

int CTabulatureNoteChunk::LineCount() const {
    const CMeasure* measure = GetMeasure();
    return measure ? measure->GetFavouriteMeasureParam(CMeasure::mpLineCount) : CMeasure::kDefaultLineCount;
}

int CTabulatureNoteChunk::BottomStep() const {
    const CMeasure* measure = GetMeasure();
    return measure ? measure->GetFavouriteMeasureParam(CMeasure::mpLineOffset) : CMeasure::kDefaultLineOffset;
}

int CTabulatureNoteChunk::GetPitch() const {
    return ((BottomStep() & 0xFFFF) | staffpitch::kThisStaff) + 2 * m_nLine;
}

int CTabulatureNoteChunk::GetParam(COpNoteParam::ParamType param) const {
    switch (param) {
    case COpNoteParam::ptFret:
        return m_nFret;
    case COpNoteParam::ptStringLine:
        return m_nLine;
    default:
        return CNoteBaseChunk::GetParam(param);
    }
}

void CTabulatureNoteChunk::SetParamDirect(COpNoteParam::ParamType param, int value) {
    switch (param) {
    case COpNoteParam::ptFret:
        m_nFret = value;
        break;
    case COpNoteParam::ptStringLine:
        m_nLine = value;
        break;
    default:
        CNoteBaseChunk::SetParamDirect(param, value);
        break;
    }
    // Runs for the base's parameters as well, after the value is stored, so that the stem and the
    // event see the new state.
    if (m_pStem)
        m_pStem->OnPositionChange();
    // A fret or a string changes the sounding pitch: the MIDI note follows.
    RecalculateMidi();
}

int CTabulatureNoteChunk::GetMidiPitch(bool) const {
    const CMeasure* measure = GetMeasure();
    return measure ? measure->GetMidiPitchForTabulature(m_nLine, m_nFret) : 0;
}

void CTabulatureNoteChunk::SetMidiPitch(int midiPitch, CScoreOperator* op) {
    const int lines = LineCount();
    auto fits = [&](int line) {
        const int open = OpenPitch(line);
        // Allows frets 0 to 24: for pitch 64 the open pitch must lie from 40 to 64.
        return open <= midiPitch && open > midiPitch - (kTabMaxSetFret + 1);
    };
    int target = -1;
    if (m_nLine >= 0 && m_nLine < lines && fits(m_nLine))
        target = m_nLine;
    // Starts only when the note's own line did not fit, and stops at the first line that does, so
    // the lowest fitting line wins.
    for (int line = 0; target < 0 && line < lines; ++line)
        if (line != m_nLine && fits(line))
            target = line;
    if (target >= 0) {
        // Worked out before either parameter changes. With pitch 64 and an open pitch of 59 the
        // fret is 5.
        const int fret = midiPitch - OpenPitch(target);
        SetParam(op, kParamLine, target);
        SetParam(op, kParamFret, fret);
    }
    if (m_pStem)
        m_pStem->OnMIDIPitchChange(op);
}

// --- creation and typing ---

CTabulatureNoteChunk* CTabulatureNoteChunk::CreateOnLine(CScoreOperator* op, CTabulatureStemChunk* stem, int line) {
    auto* note = dynamic_cast<CTabulatureNoteChunk*>(InsertNewNote(op, stem));
    if (note)
        note->SetParam(op, kParamLine, line);
    return note;
}

CTabulatureNoteChunk* CTabulatureNoteChunk::CreateOnPitch(CScoreOperator* op, CTabulatureStemChunk* stem,
                                                          int staffPitch) {
    const CMeasure* measure = stem ? stem->GetParentMeasure() : nullptr;
    const int bottom = measure ? measure->GetFavouriteMeasureParam(CMeasure::mpLineOffset) : 0x8000;
    const int line = (static_cast<uint16_t>(staffPitch) - static_cast<uint16_t>(bottom)) / 2;
    return CreateOnLine(op, stem, line);
}

void CTabulatureNoteChunk::AddNum(CScoreOperator* op, int digit) {
    CTabStep step(op, 0);
    // The remainder keeps the last two digits: fret 12 followed by 3 gives 123, then 23. For a new
    // note the old fret does not count, so typing 3 gives 3.
    const int fret = m_nEditState == esNew ? digit : (m_nFret * 10 + digit) % 100;
    SetParam(op, kParamFret, fret);
}

void CTabulatureNoteChunk::DelNum(CScoreOperator* op) {
    CTabStep step(op, 0);
    // Integer division drops the last digit: 12 becomes 1, and 1 becomes 0.
    SetParam(op, kParamFret, m_nFret / 10);
}

// --- editing ---

bool CTabulatureNoteChunk::IsOperationRealizable(CStaffRect* rect, unsigned modeBits, int command, int extra) {
    if ((modeBits & 0x10) && IsTabValueCommand(command))
        return true;
    if ((modeBits & 0x40) && (IsTabValueCommand(command) || command == 0))
        return true;
    // The plain pointer counts in mode 0x10 only together with 0x10000, whereas mode 0x40 takes it
    // without a further bit.
    if ((modeBits & 0x10) && (modeBits & 0x10000) && command == 0)
        return true;
    (void)rect;
    (void)extra;
    return (modeBits & 0x400) != 0;
}

void CTabulatureNoteChunk::CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes,
                                                 CStaffRect* rect) {
    if (!pool || !rect)
        return;
    const int index = pool->Take();
    CEditShapePoint* handle = pool->GetAt(index);
    if (!handle)
        return;
    const CRect& r = rect->GetRect();
    // The handle's height is in 1/256 staff steps, which is why RealizeMoveTo shifts y back by 8.
    handle->Set((r.left + r.right) / 2, GetPitch() << 8, static_cast<ESMoveType>(kHandleMoveType), this, kHandleKind);
    indexes.push_back(index);
}

bool CTabulatureNoteChunk::RealizeMoveTo(CEditShapePoint* handle, int, int y, CScoreOperator* op) {
    if (!handle || !m_pStem)
        return false;
    // Steps are biased by 0x8000: compared as unsigned 16-bit values they keep their order across the bias.
    const int g = static_cast<uint16_t>(GetPitch()) - static_cast<uint16_t>(y >> 8);
    // A line is two steps, so a shift of one step or less is no move. A positive g means that the
    // handle is below the note. However far the drag goes, one call moves the note by one line.
    if (g > -2 && g < 2)
        return false;
    const int oldLine = m_nLine;
    int target = 0;
    if (g >= 2) {
        if (oldLine < 1)
            return false;
        target = oldLine - 1;
    } else {
        if (oldLine >= LineCount() - 1)
            return false;
        target = oldLine + 1;
    }
    // The sound is read while the note is still on its old line. Pitch 53 moved to a line with
    // open pitch 45 gives fret 8.
    const int pitch = GetMidiPitch(false);
    const int newFret = pitch - OpenPitch(target);
    if (newFret < 0 || newFret > kMaxFret)
        return false;
    // Both frets are checked before anything is set, so a refused swap leaves both notes as they
    // were.
    if (CTabulatureNoteChunk* other = m_pStem->GetNoteOnLine(target); other && other != this) {
        const int otherFret = other->GetMidiPitch(false) - OpenPitch(oldLine);
        if (otherFret < 0 || otherFret > kMaxFret)
            return false;
        other->SetParam(op, kParamLine, oldLine);
        other->SetParam(op, kParamFret, otherFret);
    }
    SetParam(op, kParamLine, target);
    SetParam(op, kParamFret, newFret);
    return true;
}

bool CTabulatureNoteChunk::Remove(CScoreOperator* op, CStaffRect* rect) {
    CTabStep step(op, IDS_DELETE_NOTEHEAD);
    CTabulatureStemChunk* stem = m_pStem;
    // Only a removal on the note's own rectangle takes the stem or event along. Those are passed a
    // null rectangle, so when the stem then removes its notes they come through the plain path
    // below and do not climb up again.
    if (stem && rect && rect == GetSingleStaffRect() && stem->GetNumNotes() == 1) {
        CVerticalEventChunk* event = stem->GetVerticalEvent();
        if (event && event->GetVoicesCount(false) == 1)
            return event->Remove(op, nullptr);
        return stem->Remove(op, nullptr);
    }
    if (CScoreOperator::IsRecording(op)) {
        // Undoing the deletion re-creates a note on line 0 at fret 0: these atoms give it back its place.
        SetParam(op, kParamLine, 0);
        SetParam(op, kParamFret, 0);
        return op->ExecuteAtom(new COpNoteDel(this));
    }
    COpNoteDel::DoIt(this, nullptr);
    return true;
}

void CTabulatureNoteChunk::ChangeVoice(CScoreOperator* op, int voice) {
    CTabulatureStemChunk* stem = m_pStem;
    CVerticalEventChunk* event = stem ? stem->GetVerticalEvent() : nullptr;
    // Voice 3 means voice 1. A negative remainder is refused below.
    const int target = voice % 2;
    if (!event || target == GetVoice() || target < 0)
        return;
    // The other slot may hold something that is not a tablature stem; such an occupant cannot take
    // the note, and nothing is changed.
    CDurationChunk* occupant = event->GetStem(target);
    if (occupant && occupant->GetTag() != CTabulatureStemChunk::kTag)
        return;
    CTabStep step(op, kTabChangeVoiceStep);
    // Moving the whole stem spares making a second one and keeps the stem's own settings.
    if (!occupant && stem->GetNumNotes() == 1) {
        stem->ChangeVoice(op, target);
        return;
    }
    if (!occupant) {
        occupant = CTabulatureStemChunk::Create(op, event, target, stem->GetDuration());
        if (!occupant)
            return;
        // Create takes only the duration, so the dots are copied separately to give the new stem
        // the same length.
        occupant->ChangeDots(op, stem->GetDots(), false);
    }
    ChangeStem(op, occupant);
    // The local pointer still names the old stem after the note has moved; a stem left without
    // notes is removed within the same step.
    if (stem->GetNumNotes() == 0)
        stem->Remove(op, nullptr);
}

// --- geometry and drawing ---

void CTabulatureNoteChunk::CalculateRect(CRectManager<CStaffRect>* pool, int d, int x, std::list<int>& indexes) {
    if (!pool)
        return;
    const int index = pool->Take();
    CStaffRect* rect = pool->GetAt(index);
    if (!rect)
        return;
    // With d = 16 the integer steps give 18, 54 and a half width of 13. The rectangle reaches one
    // staff step (256) above and below the line.
    const int a = ((d * 9 / 8) * 3) / 4;
    const int pitchEx = (GetPitch() << 8) | pitchex::kThisStaff;
    rect->Set(this, x - a, pitchEx - 256, x + a, pitchEx + 256, x);
    indexes.push_back(index);
}

void CTabulatureNoteChunk::Draw(CScoreDC* dc, CStaffRect*, unsigned flags, bool) {
    CStaffRect* own = GetSingleStaffRect();
    if (!dc || !own || !m_pStem)
        return;
    // The frame is drawn before the fret, so the number lies on top of it.
    if (m_nEditState != esNone) {
        const CRect& r = own->GetRect();
        dc->DrawTabulatureNoteFrame(r.left, r.top - 170, r.right, r.bottom + 170);
    }
    if (IsChunkSelected())
        flags |= CScoreDC::kDrawSelected;
    if (IsHidden())
        flags |= CScoreDC::kDrawHidden;
    dc->SetDefaultColor(flags, GetVoice(), 0);
    dc->DrawTabulatureNote(own->GetAnchorX(), GetPitch(), m_nFret);
    dc->RestoreColor(1);
}

} // namespace nv
