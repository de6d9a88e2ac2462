#include "Source/Score/ClefChunk.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/SignatureAtoms.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/PaletteModes.h"
#include "Source/Score/System.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace nv {

namespace {

// Palette commands of the clef types 1 to 12 (also the string ids of their names).
constexpr int kClefCommands[CClefChunk::kNumClefTypes] = {16447, 16448, 16449, 16450, 16451, 16452,
                                                          16453, 16454, 16455, 16553, 16447, 16578};
constexpr int kStandardTuning[CClefChunk::kStandardStrings] = {52, 57, 62, 67, 71, 76};

// Hit-rectangle flags the measure passes: the clef shown at the start of a line, the clefs of a measure that
// opens a line.
constexpr int kLineStartClef = 0x1;
constexpr int kLineOpeningMeasure = 0x2;

// Drag handle: vertical value and move type handed to the handle machinery, and the point index.
constexpr int kClefHandleY = 0x800400;
constexpr int kClefHandleMoveType = 2;
constexpr int kHandlePoint = 1;

bool IsClefCommand(int command) {
    return (command >= 16447 && command <= 16455) || command == 16578;
}

} // namespace

// clang-format off
const int CClefChunk::pitches[kNumClefTypes][14] = {
    {32776, 32773, 32777, 32774, 32771, 32775, 32772, 32772, 32775, 32771, 32774, 32770, 32773, 32769}, // 1
    {32774, 32771, 32775, 32772, 32769, 32773, 32770, 32770, 32773, 32769, 32772, 32768, 32771, 32767}, // 2
    {32773, 32770, 32774, 32771, 32775, 32772, 32776, 32776, 32772, 32775, 32771, 32774, 32770, 32773}, // 3
    {32775, 32772, 32776, 32773, 32777, 32774, 32771, 32771, 32774, 32770, 32773, 32769, 32772, 32768}, // 4
    {32770, 32774, 32771, 32775, 32772, 32776, 32773, 32773, 32776, 32772, 32775, 32771, 32774, 32770}, // 5
    {32776, 32773, 32777, 32774, 32771, 32775, 32772, 32772, 32775, 32771, 32774, 32770, 32773, 32769}, // 6
    {32776, 32773, 32777, 32774, 32771, 32775, 32772, 32772, 32775, 32771, 32774, 32770, 32773, 32769}, // 7
    {32774, 32771, 32775, 32772, 32769, 32773, 32770, 32770, 32773, 32769, 32772, 32768, 32771, 32767}, // 8
    {32774, 32771, 32775, 32772, 32769, 32773, 32770, 32770, 32773, 32769, 32772, 32768, 32771, 32767}, // 9
    {32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768}, // 10
    {32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768}, // 11
    {32771, 32768, 32772, 32769, 32773, 32770, 32774, 32774, 32770, 32773, 32769, 32772, 32768, 32771}, // 12
};
// clang-format on

const int CClefChunk::C5Pitches[kNumClefTypes] = {32766, 32778, 32770, 32772, 32774, 32759,
                                                  32773, 32771, 32785, 0,     0,     32768};

CClefChunk gVirtualClef(0);

CClefChunk::CClefChunk(unsigned id) : CMeasureChunk(id, kTag) {}

CClefChunk::~CClefChunk() {
    ReleaseReferences();
}

void CClefChunk::ReleaseReferences() {
    // The measures' and events' setters take them off these lists; copies keep the walks safe.
    const std::vector<CMeasure*> beginingOf(m_BeginingOf.Items().begin(), m_BeginingOf.Items().end());
    for (CMeasure* measure : beginingOf)
        if (measure->GetBeginingClef() == this)
            measure->SetBeginingClefDirect(nullptr);
    const std::vector<CMeasure*> endingOf(m_EndingOf.Items().begin(), m_EndingOf.Items().end());
    for (CMeasure* measure : endingOf)
        if (measure->GetEndingClef() == this)
            measure->SetEndingClefDirect(nullptr);
    const std::vector<CVeBaseChunk*> events(m_VEs.Items().begin(), m_VEs.Items().end());
    for (CVeBaseChunk* ve : events)
        if (ve->GetOwnClef() == this)
            ve->SetClef(nullptr);
    m_BeginingOf.Clear();
    m_EndingOf.Clear();
    m_VEs.Clear();
}

ClefType CClefChunk::NormalizeClefType(unsigned type) {
    return type >= 1 && type <= static_cast<unsigned>(kNumClefTypes) ? static_cast<ClefType>(type) : ctTreble;
}

const int* CClefChunk::GetKeyPitches(ClefType type, bool flats) {
    return &pitches[NormalizeClefType(type) - 1][flats ? 7 : 0];
}

int CClefChunk::GetStandardMidiPitchForTabulatureString(int lineCount, int string) {
    if (string < 0 || string >= kStandardStrings)
        return 0;
    return kStandardTuning[string] - (lineCount == kStandardStrings ? 0 : 12);
}

CClefChunk* CClefChunk::InsertClef(CScoreOperator* op, CMeasure* measure, int logicalPos, unsigned id) {
    if (!measure)
        return nullptr;
    RecordOrApply<COpClefIns>(op, measure, logicalPos, id);
    CMeasureChunk* chunk = measure->FindChunkByID(id);
    return chunk && chunk->GetTag() == kTag ? static_cast<CClefChunk*>(chunk) : nullptr;
}

void CClefChunk::SetClefType(CScoreOperator* op, ClefType type) {
    RecordOrApply<COpClefChg>(op, this, type);
}

void CClefChunk::SetMidiPitchForTabulatureString(CScoreOperator* op, int string, int pitch) {
    RecordOrApply<COpClefTabStringPitch>(op, this, string, pitch);
}

bool CClefChunk::Remove(CScoreOperator* op, CStaffRect*) {
    // Without an operator (the clean-up after loading an old file) the clef goes at once, as with one that
    // doesn't record.
    if (!CScoreOperator::IsRecording(op)) {
        COpClefDel::DoIt(this);
        return true;
    }
    if (!GetParentMeasure())
        return false;
    op->BeginOperation(IDS_DELETE_CLEF);
    op->ExecuteAtom(new COpClefChg(this, ctTreble));
    op->ExecuteAtom(new COpHideChunk(this, false));
    // A copy: each atom re-stores the pitch it records.
    const std::vector<int> tuning = m_vecStringPitches;
    for (size_t string = 0; string < tuning.size(); ++string)
        SetMidiPitchForTabulatureString(op, static_cast<int>(string), tuning[string]);
    const bool removed = op->ExecuteAtom(new COpClefDel(this));
    op->FinishOperation();
    return removed;
}

void CClefChunk::MoveTo(CScoreOperator* op, int pos) {
    if (GetLogicalPos() != 0 && pos <= 0)
        pos = 1;
    RecordOrApply<COpMeasureChunkMove>(op, this, pos);
}

int CClefChunk::GetLetterPitchForStaffPitch(int staffPitch) const {
    return staffPitch - C5Pitches[m_eType - 1] + 35;
}

int CClefChunk::GetStaffPitchForLetterPitch(int letter, int octave) const {
    // A letter is a step inside the octave; the octave argument places it.
    const int step = ((letter % 7) + 7) % 7;
    return C5Pitches[m_eType - 1] + step + 7 * octave - 35;
}

int CClefChunk::GetMidiPitchForTabulatureString(int string) const {
    if (string >= 0 && static_cast<size_t>(string) < m_vecStringPitches.size())
        return m_vecStringPitches[static_cast<size_t>(string)];
    const CMeasure* measure = GetParentMeasure();
    const int lines = measure ? measure->GetFavouriteMeasureParam(CMeasure::mpLineCount) : CMeasure::kDefaultLineCount;
    return GetStandardMidiPitchForTabulatureString(lines, string);
}

void CClefChunk::SetMidiPitchForTabulatureStringDirect(int string, int pitch) {
    if (string < 0 || string >= kMaxStrings)
        return;
    if (static_cast<size_t>(string) >= m_vecStringPitches.size())
        m_vecStringPitches.resize(static_cast<size_t>(string) + 1, 0);
    m_vecStringPitches[static_cast<size_t>(string)] = pitch;
}

void CClefChunk::SetStringCountDirect(int count) {
    if (count >= 0 && count <= kMaxStrings)
        m_vecStringPitches.resize(static_cast<size_t>(count), 0);
}

void CClefChunk::AddReferencedMeasure(CMeasure* measure, bool ending) {
    if (!measure)
        return;
    COrderedRun<CMeasure, true>& run = ending ? m_EndingOf : m_BeginingOf;
    if (run.Contains(measure))
        return;
    const int index = BarIndex(measure);
    if (run.empty() || index < BarIndex(run.front())) {
        run.Prepend(measure);
        return;
    }
    // A clef governs one row: a second measure of a bar already listed last is not one of its measures. (The
    // bars are compared, not their indexes: the last bar's index is not read, which after an insertion in the
    // middle of a long row would renumber every bar after it.)
    if (measure->GetSystem() == run.back()->GetSystem())
        return;
    run.InsertInOrderAfter(measure, measure->GetPrevMeasure(), BarIndex);
}

void CClefChunk::RemoveMeasureReference(CMeasure* measure, bool ending) {
    (ending ? m_EndingOf : m_BeginingOf).Remove(measure);
}

void CClefChunk::SortMeasures() {
    m_BeginingOf.Sort(BarIndex);
    m_EndingOf.Sort(BarIndex);
}

void CClefChunk::AddVerticalEvent(CVeBaseChunk* ve) {
    if (ve)
        m_VEs.Append(ve);
}

void CClefChunk::RemoveVerticalEvent(CVeBaseChunk* ve) {
    m_VEs.Remove(ve);
}

int CClefChunk::GetWidth(int lineDistance, bool small) const {
    return small ? 7 * lineDistance / 4 : 7 * lineDistance / 2;
}

void CClefChunk::Load(CENFLoader& loader) {
    CMeasureChunk::Load(loader);
    // The type indexes the position tables: an unknown type from a damaged file is read as the treble clef.
    m_eType = NormalizeClefType(ReadNumber(loader, 1));
    m_bHidden = ReadNumber(loader, 1) != 0;
    m_vecStringPitches.clear();
    if (loader.GetVersion() >= kTuningVersion) {
        const unsigned count = ReadNumber(loader, 1);
        if (static_cast<int64_t>(count) > loader.GetRecordRemaining()) {
            loader.SetError();
            return;
        }
        for (unsigned i = 0; i < count; ++i)
            m_vecStringPitches.push_back(static_cast<int>(ReadNumber(loader, 1)));
    }
}

void CClefChunk::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CMeasureChunk::SaveContents(saver, selectedOnly);
    if (m_vecStringPitches.size() > static_cast<size_t>(kMaxStrings)) {
        saver.SetError("a clef holds more tablature strings than its record can count");
        return;
    }
    WriteNumber(saver, static_cast<unsigned>(m_eType), 1);
    WriteNumber(saver, m_bHidden ? 1 : 0, 1);
    WriteNumber(saver, static_cast<unsigned>(m_vecStringPitches.size()), 1);
    for (int pitch : m_vecStringPitches)
        WriteNumber(saver, static_cast<unsigned>(pitch), 1);
}

bool CClefChunk::SelectedToCopy() {
    ToCopy(true);
    return IsSelected();
}

bool CClefChunk::HasSelected(unsigned) {
    return IsSelected();
}

bool CClefChunk::InsertSelfToMeasure(CMeasure* measure) {
    if (!measure || measure == GetParentMeasure())
        return false;
    // Whatever referred to the clef where it stood is rebuilt by the row's clef bookkeeping; nothing may keep
    // pointing at it unlisted.
    ReleaseReferences();
    return CMeasureChunk::InsertSelfToMeasure(measure);
}

bool CClefChunk::RemoveSelfFromMeasure(CMeasure* measure, bool destroy, CScoreObjectList* removed) {
    return CMeasureChunk::RemoveSelfFromMeasure(measure, destroy, removed);
}

void CClefChunk::CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int x, int lineDistance,
                                          std::list<int>& indexes, int flags) {
    if (!pool)
        return;
    const bool lineStart = (flags & kLineStartClef) != 0;
    if (!lineStart) {
        // The line-start clef stands for the clef at the start of a measure that opens a line.
        if ((flags & kLineOpeningMeasure) && GetLogicalPos() == 0)
            return;
        const CMeasure* measure = GetParentMeasure();
        if (measure) {
            const long long inside = static_cast<long long>(GetLogicalPos()) * measure->GetCurrentInsideWidth() / 32768;
            x += measure->GetCurrentBeginZoneWidth() + static_cast<int>(inside);
        }
    }
    const int width = lineStart ? 7 * lineDistance / 2 : 7 * lineDistance / 4;
    const int index = pool->Take();
    CStaffRect* rect = pool->GetAt(index);
    rect->Set(this, x, pitchex::kFiveLineRectBottom, x + width, pitchex::kFiveLineRectTop, x);
    rect->SetFlags(static_cast<unsigned>(flags));
    indexes.push_back(index);
}

bool CClefChunk::CanBeMovedTo(int pos, int* allowed) {
    const CMeasure* measure = GetParentMeasure();
    const int here = GetLogicalPos();
    if (!measure || pos == here)
        return true;
    // In 64 bits: a measure laid out with no inside width answers the largest width.
    const long long w = measure->GetNoteheadWidthInLogicalUnits_Current();
    const long long gap = w + w / 4;
    // The nearest vertical event and clef on the side the clef moves to.
    const CMeasureChunk* event = nullptr;
    const CMeasureChunk* clef = nullptr;
    bool passedSelf = false;
    for (const CMeasureChunk* chunk : measure->GetChunks()) {
        if (chunk == this) {
            passedSelf = true;
            continue;
        }
        const bool isEvent = dynamic_cast<const CVeBaseChunk*>(chunk) != nullptr;
        const bool isClef = chunk->GetTag() == kTag;
        if (!isEvent && !isClef)
            continue;
        if (pos > here && passedSelf) {
            if (isEvent && !event)
                event = chunk;
            if (isClef && !clef)
                clef = chunk;
        } else if (pos < here && !passedSelf) {
            if (isEvent)
                event = chunk;
            if (isClef)
                clef = chunk;
        }
    }
    for (const CMeasureChunk* neighbour : {event, clef}) {
        if (!neighbour)
            continue;
        const long long limit = pos > here ? neighbour->GetLogicalPos() - gap : neighbour->GetLogicalPos() + gap;
        if ((pos > here && limit < pos) || (pos < here && limit > pos)) {
            if (allowed)
                *allowed = static_cast<int>(std::clamp<long long>(limit, INT_MIN, INT_MAX));
            return false;
        }
    }
    return true;
}

void CClefChunk::CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes, CStaffRect* rect) {
    if (!pool || !rect || (rect->GetFlags() & kLineStartClef))
        return;
    const int index = pool->Take();
    pool->GetAt(index)->Set(rect->GetAnchorX(), kClefHandleY, static_cast<ESMoveType>(kClefHandleMoveType), this,
                            kHandlePoint);
    indexes.push_back(index);
}

void CClefChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool) {
    if (!dc || !rect)
        return;
    // The glyph of each kind (G 1, F 2, C 4, the others their own) and the staff position it stands on.
    static constexpr struct {
        unsigned glyph;
        int position;
    } kGlyphs[] = {{1, 0x8002}, {2, 0x8006}, {4, 0x8002}, {4, 0x8004},  {4, 0x8006},  {6, 0x8002},
                   {7, 0x8002}, {8, 0x8006}, {9, 0x8006}, {10, 0x8004}, {11, 0x8006}, {4, 0x8000}};
    const unsigned type = static_cast<unsigned>(NormalizeClefType(m_eType));
    const auto& g = kGlyphs[type - 1];
    dc->SetDefaultColor(IsSelected() ? flags | CScoreDC::kDrawSelected : flags, -1, 0);
    // The clef at the start of a line is full size; a change inside a line is small.
    dc->DrawClef(static_cast<ClefType>(g.glyph), rect->GetRect().left, g.position, !(rect->GetFlags() & 1));
    dc->RestoreColor(1);
}

bool CClefChunk::IsOperationRealizable(CStaffRect*, unsigned modeBits, int command, int extra) {
    // Percussion and tablature clefs are not edited with the tools.
    if (m_eType == ctPercussion || m_eType == ctTabulature)
        return false;
    if (extra & 1)
        return true;
    if ((modeBits & kInsertMode) && IsClefCommand(command))
        return true;
    if ((modeBits & kDeleteMode) && (command == 0 || IsClefCommand(command)))
        return true;
    if (modeBits & kSelectMode)
        return true;
    return (modeBits & kInsertMode) && (modeBits & kHiddenSymbolsMode) && command == 0;
}

int CClefChunk::GetMainCommand(CStaffRect*) {
    return kClefCommands[m_eType - 1];
}

} // namespace nv
