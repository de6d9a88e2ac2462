// A stem among the other voices of its chord: flag ends, head sharing with an opposite stem, its end under a
// beam, ties of the whole chord and splitting the chord into two voices.
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MidiPitchesList.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/RectManager.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/PaletteModes.h"
#include "Source/Score/Score.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TieChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/Score/VisitingVe.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <vector>

namespace nv {

namespace {

// Document setting: notes of two voices may share one head.
constexpr unsigned kOverlapNotesProperty = 8225;
// Document setting: the style of the lines that follow a voice across staves (non-zero: dotted).
constexpr unsigned kCrossStaffLineStyleProperty = 8248;
// The step above the middle line of a five-line staff: a tie of a note below it curves downwards.
constexpr int kFirstPitchAboveMiddle = 0x8005;
// How far inside a rectangle's edge a cross-staff voice line ends (pitchEx).
constexpr int kVoiceLineInset = 512;

// A flag is six steps long; each two values shorter than an eighth add a step.
int FlagReach(ENF_DURATION duration) {
    return ((duration - ENF_DURATION_EIGHTH) / 2) * 256 + 1536;
}

bool IsBreveOrWhole(ENF_DURATION duration) {
    return duration < ENF_DURATION_HALF;
}

} // namespace

int CStemChunk::GetUpFlagEnd() const {
    if (GetDuration() < ENF_DURATION_EIGHTH)
        return 0;
    if (!IsStemDown())
        return GetUpEnd(false);
    return GetDownEnd(false) + FlagReach(GetDuration());
}

int CStemChunk::GetDownFlagEnd() const {
    if (GetDuration() < ENF_DURATION_EIGHTH)
        return 0;
    if (IsStemDown())
        return GetDownEnd(false);
    return GetUpEnd(false) - FlagReach(GetDuration());
}

bool CStemChunk::CanOverlapWith(const CStemChunk* other) const {
    if (!other || other == this || m_Notes.empty() || other->m_Notes.empty())
        return false;
    if (IsStemDown() == other->IsStemDown())
        return false;
    if (GetLoPitch() > other->GetHiPitch() || other->GetLoPitch() > GetHiPitch())
        return false;
    bool answer = false;
    auto mine = m_Notes.begin();
    auto theirs = other->m_Notes.begin();
    for (; mine != m_Notes.end() && theirs != other->m_Notes.end(); ++mine, ++theirs) {
        answer = (*mine)->CanOverlapWith(*theirs);
        if (!answer)
            break;
    }
    return answer;
}

void CStemChunk::SetBeamPos(int y) {
    const bool wasDown = IsStemDown();
    const int root = wasDown ? GetLoPitch() : GetHiPitch();
    // Wrapping arithmetic: the beam's y and the pitches may come from a damaged file.
    m_nBeamLength = static_cast<int>(static_cast<unsigned>(y) - static_cast<unsigned>(root) * 256u);
    ManageNoteSides();
    const CBeamChunkData* beam = GetBeam();
    if (!beam || IsStemDown() == beam->IsInverted())
        return;
    // The beam lies on the far side of the stem's end: the stem reaches through the beam's thickness.
    int e = GetDuration() <= ENF_DURATION_QUARTER ? -188 : GetDuration() * 375 - 1688;
    if (GetGraceType() != GRACE_NONE)
        e /= 2;
    m_nBeamLength += IsStemDown() ? -e : e;
}

int CStemChunk::GetPitchForMusicNote(int letter, int octave) const {
    const CMeasure* measure = GetParentMeasure();
    return measure ? measure->GetPitchForMusicNote(GetLogicalPos(), letter, octave) : 0;
}

void CStemChunk::StoreMidiPitches() {
    for (CNoteChunk* note : m_Notes)
        note->StoreMidiPitch();
}

void CStemChunk::GetStoredMidiPitches(std::list<int>& pitches) const {
    for (const CNoteChunk* note : m_Notes)
        pitches.push_back(note->GetStoredMidiPitch());
}

void CStemChunk::GenerateMidiPitchesList(MidiPitchesList& list) const {
    for (CNoteChunk* note : m_Notes)
        list.Add(note);
}

void CStemChunk::CreateNoteMidiPitchList(std::list<NoteMidiPitch>& list) const {
    for (CNoteChunk* note : m_Notes)
        list.push_back({note, note->GetMidiPitch(false)});
}

// --- ties of the chord ---

bool CStemChunk::CanInsertMultiTie() const {
    for (const CNoteChunk* note : m_Notes)
        if (note->CanInsertTie())
            return true;
    return false;
}

bool CStemChunk::CanDeleteMultiTie() const {
    for (const CNoteChunk* note : m_Notes)
        if (note->GetTie(1))
            return true;
    return false;
}

void CStemChunk::InsertMultiTie(CScoreOperator* op, bool invert) {
    if (!op)
        return;
    op->BeginOperation(IDS_INSERT_MULTIPLE_TIE);
    // Over a copy: tying reshapes the notes' ties while the list is walked.
    const std::vector<CNoteChunk*> notes(m_Notes.begin(), m_Notes.end());
    for (CNoteChunk* note : notes) {
        if (!note->CanInsertTie())
            continue;
        // An inverted tie is made curving the other way from the start: its shape then comes from the notes
        // once, the same when the step is redone.
        const bool below = staffpitch::WithoutRelation(note->GetPitch()) < kFirstPitchAboveMiddle;
        note->InsertTie(op, false, invert ? !below : below);
    }
    op->FinishOperation();
}

void CStemChunk::DeleteMultiTie(CScoreOperator* op) {
    if (!op)
        return;
    op->BeginOperation(IDS_DELETE_MULTIPLE_TIE);
    const std::vector<CNoteChunk*> notes(m_Notes.begin(), m_Notes.end());
    for (CNoteChunk* note : notes)
        note->DeleteTie(op);
    op->FinishOperation();
}

CStemChunk* CStemChunk::GetProperlyTiedStem(int side) const {
    if (m_Notes.empty() || side < 0 || side > 1)
        return nullptr;
    CStemChunk* found = nullptr;
    for (const CNoteChunk* note : m_Notes) {
        const CTieChunkData* tie = note->GetTie(side);
        if (!tie)
            continue;
        const CNoteChunk* partner = side == 0 ? tie->GetStartNote() : tie->GetEndNote();
        if (!partner || !partner->GetStem())
            return nullptr;
        if (found && found != partner->GetStem())
            return nullptr;
        found = partner->GetStem();
    }
    return found;
}

void CStemChunk::SplitVoice(CScoreOperator* op) {
    CVerticalEventChunk* event = GetVerticalEvent();
    if (!op || !event || m_Notes.empty() || m_Notes.size() % 2 != 0 || event->GetVoicesCount(false) >= 4)
        return;
    if (IsStemDown() && !IsBreveOrWhole(GetDuration()))
        Flip(op, false);
    auto* lower = dynamic_cast<CStemChunk*>(Create(op, event, event->FindFreeVoice(), GetDuration()));
    if (!lower || lower == this)
        return;
    lower->ChangeDots(op, GetDots(), false);
    lower->Flip(op, false);
    const size_t half = m_Notes.size() / 2;
    for (size_t moved = 0; moved < half && !m_Notes.empty(); ++moved) {
        CNoteChunk* lowest = m_Notes.front();
        lowest->ChangeStem(op, lower);
        // A move that did not happen would take the same note again for ever.
        if (!m_Notes.empty() && m_Notes.front() == lowest)
            break;
    }
}

// --- editing ---

namespace {

// Palette commands of the stem (also the string ids of their names); the marks' own are in the header.
constexpr int kCommandNote2_1 = 16400;
constexpr int kCommandNote1_128 = 16408;
constexpr int kCommandNoteLast = 16409;
constexpr int kCommandMultipleTie = 16415;
constexpr int kCommandDot = 16432;
constexpr int kCommandDoubleDot = 16433;
constexpr int kCommandFermata = 16439;
constexpr int kCommandTremoloFirst = 16443;
constexpr int kCommandTremoloLast = 16446;
constexpr int kCommandLongTremoloFirst = 16564;
constexpr int kCommandLongTremoloLast = 16567;

bool InRange(int command, int first, int last) {
    return command >= first && command <= last;
}

// Marks that may always be put on a stem.
bool IsAlwaysApplicable(int command) {
    return InRange(command, kCommandNote2_1, kCommandNoteLast) || InRange(command, kCommandStaccato, 16446) ||
           InRange(command, 16498, 16507) || command == kCommandSforzato || command == kCommandSforzando ||
           InRange(command, 16546, kCommandUpBow) || command == 16561;
}

} // namespace

bool CStemChunk::IsOperationRealizable(CStaffRect*, unsigned modeBits, int command, int extra) {
    if (extra & 1)
        return true;
    const CStemArticulation& marks = m_Articulation;
    if (modeBits & kInsertMode) {
        if ((modeBits & kHiddenSymbolsMode) && command == 0)
            return true;
        if (IsAlwaysApplicable(command))
            return true;
        if (command == kCommandMultipleTie)
            return CanInsertMultiTie();
        if (command == kCommandDot || command == kCommandDoubleDot)
            return GetDots() < kMaxDots;
        // A two-stem tremolo needs a partner, unless the stem already has one (the strokes change).
        if (InRange(command, kCommandLongTremoloFirst, kCommandLongTremoloLast))
            return IsInLongTremolo() || GetLongTremoloCandidate() != nullptr;
    }
    if (modeBits & kDeleteMode) {
        switch (command) {
        case 0:
            return true;
        case kCommandMultipleTie:
            return CanDeleteMultiTie();
        case kCommandDot:
        case kCommandDoubleDot:
            return GetDots() > 0;
        case kCommandStaccato:
            return marks.Get(CStemArticulation::kStaccato) != 0;
        case kCommandTenuto:
            return marks.Get(CStemArticulation::kTenuto) != 0;
        case kCommandAccent:
            return marks.Get(CStemArticulation::kAccent) != 0;
        case kCommandSoftAccent:
            return marks.Get(CStemArticulation::kSoftAccent) != 0;
        case kCommandFermata:
            return GetFermata() != 0;
        case kCommandMordent:
            return marks.Get(CStemArticulation::kMordent) != 0;
        case kCommandInvertedMordent:
            return marks.Get(CStemArticulation::kInvertedMordent) != 0;
        case kCommandSforzato:
        case kCommandSforzando:
            return marks.Get(CStemArticulation::kSforzando) != 0;
        case kCommandTurn:
            return marks.Get(CStemArticulation::kTurn) != 0;
        case kCommandDownBow:
        case kCommandUpBow:
            return marks.Get(CStemArticulation::kBowing) != 0;
        default:
            break;
        }
        if (InRange(command, kCommandNote2_1, kCommandNote1_128))
            return true;
        if (InRange(command, kCommandTremoloFirst, kCommandTremoloLast))
            return marks.Get(CStemArticulation::kTremoloStrokes) != 0;
        if (InRange(command, kCommandLongTremoloFirst, kCommandLongTremoloLast))
            return IsInLongTremolo();
    }
    return (modeBits & kSelectMode) ? true : (modeBits & kStemSelectMode) != 0;
}

void CStemChunk::CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes, CStaffRect* rect) {
    if (!pool || !rect || GetBeam() || GetDuration() < ENF_DURATION_HALF || m_Notes.empty())
        return;
    const int end = (IsStemDown() ? GetLoPitch() : GetHiPitch());
    // Wrapping arithmetic: pitches and lengths from a damaged file may be anything.
    const int y = static_cast<int>(static_cast<unsigned>(end) * 256u + static_cast<unsigned>(GetNaturalHeight()));
    const int index = pool->Take();
    pool->GetAt(index)->Set(rect->GetAnchorX(), y, static_cast<ESMoveType>(kHandleMoveType), this, 0);
    indexes.push_back(index);
}

bool CStemChunk::RealizeMoveTo(CEditShapePoint* handle, int, int y, CScoreOperator* op) {
    if (!handle || handle->GetMoveType() != static_cast<ESMoveType>(kHandleMoveType) || m_Notes.empty())
        return false;
    const long long low = static_cast<long long>(GetLoPitch()) * 256;
    const long long high = static_cast<long long>(GetHiPitch()) * 256;
    if (y >= low && y <= high)
        return true;
    const long long length = y > high ? y - high : y - low;
    SetHeight(op, static_cast<int>(std::clamp<long long>(length, -kMaxLength, kMaxLength)));
    return true;
}

// --- cross-staff drawing ---

CVisitingVe* CStemChunk::GetVisitingVe(int staffRelation, bool create) {
    CVerticalEventChunk* event = GetVerticalEvent();
    return event ? event->GetVisitingVe(staffRelation, create) : nullptr;
}

void CStemChunk::DrawLedgerLines(CScoreDC* dc, int staffOffset) {
    CStaffRect* rect = GetSingleStaffRect();
    const CMeasure* measure = GetParentMeasure();
    if (!dc || !rect || !measure || m_Notes.empty() || staffOffset < -1 || staffOffset > 1)
        return;
    const int staff = staffOffset + 1;
    NoteHeadWidthType width = nhwNormal;
    if (GetGraceType() != GRACE_NONE)
        width = nhwGrace;
    else if (IsBreveOrWhole(GetDuration()))
        width = nhwWide;
    const int bottomLine = measure->GetFavouriteMeasureParam(CMeasure::mpLineOffset);
    const int topLine = bottomLine + 2 * measure->GetFavouriteMeasureParam(CMeasure::mpLineCount) - 2;
    dc->DrawLedgerLines(rect->GetAnchorX(), GetSideLowest(staff, true), GetSideHighest(staff, true),
                        GetSideLowest(staff, false), GetSideHighest(staff, false), width, bottomLine, topLine);
}

void CStemChunk::DrawCrossStaffVoicingLines(CScoreDC* dc, unsigned flags) {
    const bool up = IsVisitingUp();
    if (!dc || GetBeam() || (!up && !IsVisitingDown()))
        return;
    const CMeasure* measure = GetParentMeasure();
    CStaffRect* own = GetSingleStaffRect();
    if (!measure || !own)
        return;
    const IPropertiesOwner* properties = measure->GetDocProperties();
    const bool dotted = properties && properties->GetPropertyValue_int(kCrossStaffLineStyleProperty) != 0;
    CDurationChunk* prev = nullptr;
    CDurationChunk* next = nullptr;
    measure->FindNeighbours(this, GetVoice(), prev, next);
    // The rectangles hold pitchEx with the low end first; the line leaves each on the side facing the other.
    const CRect& mine = own->GetRect();
    const int mineEx = up ? mine.top + kVoiceLineInset : mine.bottom - kVoiceLineInset;
    for (CDurationChunk* neighbour : {prev, next}) {
        auto* stem = dynamic_cast<CStemChunk*>(neighbour);
        CStaffRect* rect = stem && stem->IsNotVisiting() ? stem->GetSingleStaffRect() : nullptr;
        if (!rect)
            continue;
        const CRect& theirs = rect->GetRect();
        const int theirEx = up ? theirs.bottom - kVoiceLineInset : theirs.top + kVoiceLineInset;
        if (neighbour == prev)
            dc->DrawCrossStaffVoicingLine(theirs.right, theirEx, mine.left, mineEx, dotted, GetVoice(), flags);
        else
            dc->DrawCrossStaffVoicingLine(mine.right, mineEx, theirs.left, theirEx, dotted, GetVoice(), flags);
    }
}

// --- notes ---

bool CNoteChunk::CanOverlapWith(const CNoteChunk* other) const {
    if (!other)
        return false;
    const CMeasure* measure = GetStem() ? GetStem()->GetParentMeasure() : nullptr;
    const CScore* score = measure ? measure->GetScore() : nullptr;
    const IPropertiesOwner* properties = score ? score->GetDocProperties() : nullptr;
    if (properties && !properties->GetPropertyValue_bool(kOverlapNotesProperty))
        return false;
    const int a = GetDuration();
    const int b = other->GetDuration();
    if (a < ENF_DURATION_HALF || b < ENF_DURATION_HALF)
        return false;
    if ((a == ENF_DURATION_HALF) != (b == ENF_DURATION_HALF))
        return false;
    return GetDurationDots() == other->GetDurationDots();
}

} // namespace nv
