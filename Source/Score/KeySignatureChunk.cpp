/*
 * Holds one key, as a count and a kind of accidentals, for the run of measures it governs, and
 * works out its width, naturals, drawing and MIDI events. Each measure points to its key while the
 * key lists its measures by bar, so both sides have to change together. Links to the previous and
 * next key let it find which accidentals to cancel with naturals. Edits go through atoms that end
 * in the direct setters, and loading restores the values first and sorts the run at the end.
 */
#include "Source/Score/KeySignatureChunk.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/Score2Midi.h"
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/SignatureAtoms.h"
#include "Source/Score/AccidentalModifiers.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/PaletteModes.h"
#include "Source/Score/System.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <vector>

namespace nv {

namespace {

// Palette commands (also the string ids of their names).
constexpr int kCommandNoAccidentals = 16482; // "C Major / A Minor"
constexpr int kCommandFirstSharps = 16483;   // one sharp; + count - 1 up to 16489
constexpr int kCommandFirstFlats = 16490;    // one flat; + count - 1 up to 16496

// Hit-rectangle flag the measure passes for a key signature shown at the start of a line.
constexpr int kLineStart = 0x1;

// One comparison is enough because the three groups adjoin: 16482, then 16483 to 16489, then 16490
// to 16496.
bool IsKeyCommand(int command) {
    return command >= kCommandNoAccidentals && command <= kCommandFirstFlats + CKeySignatureChunk::kMaxCount - 1;
}

// Clamps before narrowing, so that -1 becomes 0 rather than 255, and 9 becomes 7.
unsigned char ClampCount(int count) {
    return static_cast<unsigned char>(std::clamp(count, 0, CKeySignatureChunk::kMaxCount));
}

} // namespace

// Letters count from C as 0, in the order in which sharps are added: F, C, G, D, A, E, B. A key of
// two sharps uses the first two entries, 3 and 0. The flats below run through the same letters
// backwards.
const int CKeySignatureChunk::kSharpLetters[kMaxCount] = {3, 0, 4, 1, 5, 2, 6};
const int CKeySignatureChunk::kFlatLetters[kMaxCount] = {6, 2, 5, 1, 4, 0, 3};

CKeySignatureChunk::CKeySignatureChunk(unsigned id) : CChunk(kTag, id) {}

// A neighbour's link is cleared only while it still points here, so a neighbour that has been
// linked elsewhere keeps its new link.
CKeySignatureChunk::~CKeySignatureChunk() {
    if (m_pPrev && m_pPrev->m_pNext == this)
        m_pPrev->m_pNext = nullptr;
    if (m_pNext && m_pNext->m_pPrev == this)
        m_pNext->m_pPrev = nullptr;
    // The measures' setter with null only clears their field; a copy keeps the walk safe all the same.
    const std::vector<CMeasure*> measures(m_Measures.Items().begin(), m_Measures.Items().end());
    m_Measures.Clear();
    for (CMeasure* measure : measures)
        if (measure->GetKeySignature() == this)
            measure->SetKeySignatureDirect(nullptr);
}

// Applies the values at once, without recording. The new values must be in place before the loop,
// since the MIDI conversion is given just the measure and its MIDI bar.
void CKeySignatureChunk::Set(int count, unsigned char kind, bool showChange) {
    // The count indexes the seven-entry position and letter tables.
    m_nCount = ClampCount(count);
    m_nKind = kind;
    m_bShowChange = showChange;
    // The MIDI bars of the measures under this key take its key event.
    for (CMeasure* measure : m_Measures.Items())
        if (CMidiMeasure* midi = measure->GetCorrespondingMidiMeasure())
            CScore2Midi::ConvertKeySignature(measure, midi);
}

CKeySignatureChunk* CKeySignatureChunk::InsertKeySignature(CScoreOperator* op, unsigned id, CMeasure* measure) {
    if (!measure)
        return nullptr;
    RecordOrApply<COpKeySignatureIns>(op, measure, id);
    // Read back from the measure, so the caller gets whatever key the measure holds once the atom
    // has run.
    return measure->GetKeySignature();
}

void CKeySignatureChunk::Set(CScoreOperator* op, int count, unsigned char kind, bool showChange) {
    RecordOrApply<COpKeySignatureChg>(op, this, count, kind, showChange);
}

// Without an operator nothing changes.
void CKeySignatureChunk::SetHidden(CScoreOperator* op, bool hidden) {
    if (!op)
        return;
    op->BeginOperation(IDS_CHANGE_CHUNK_VISIBILITY);
    op->ExecuteAtom(new COpHideKeySignature(this, hidden));
    op->FinishOperation();
}

bool CKeySignatureChunk::Remove(CScoreOperator* op, CStaffRect*) {
    if (!op)
        return false;
    if (!CScoreOperator::IsRecording(op)) {
        COpKeySignatureDel::DoIt(this);
        return true;
    }
    // A recorded deletion needs a measure to hang on to; a key that governs none is left as it is
    // and the answer is false.
    if (!GetFirstMeasure())
        return false;
    op->BeginOperation(IDS_CHANGE_KEY_SIGNATURE);
    // Sets the values the key already has, so nothing changes now. Undo runs backwards: the
    // deletion is undone first, then these atoms' inverses give the re-created key its visibility,
    // count, kind and change flag.
    op->ExecuteAtom(new COpKeySignatureChg(this, m_nCount, m_nKind, m_bShowChange));
    SetHidden(op, false);
    const bool removed = op->ExecuteAtom(new COpKeySignatureDel(this));
    op->FinishOperation();
    return removed;
}

void CKeySignatureChunk::AssociateToMeasure(CMeasure* measure) {
    if (!measure)
        return;
    // Only the measure's own field is set here; a key it had before keeps it in its list until
    // DeassociateFromMeasure is called there.
    if (measure->GetKeySignature() != this)
        measure->SetKeySignatureDirect(this);
    // A run grows bar by bar as a row's keys are worked out: the measure goes where sorting would put it,
    // without the whole run being sorted again.
    KeepInOrder();
    m_Measures.InsertInOrderAfter(measure, measure->GetPrevMeasure(), BarIndex);
}

// Appends without sorting and leaves the measure's own field alone. If the run ends at bar 8 and
// bar 5 is added, the order flag drops and the sort waits for KeepInOrder; an equal bar index
// leaves the flag up. The last measure is fetched before Append, because afterwards it would be
// the new one.
void CKeySignatureChunk::AddMeasure(CMeasure* measure) {
    if (!measure)
        return;
    const CMeasure* last = m_Measures.back();
    if (m_Measures.Append(measure) && last && BarIndex(measure) < BarIndex(last))
        m_bInOrder = false;
}

void CKeySignatureChunk::KeepInOrder() {
    if (!m_bInOrder)
        SortMeasures();
}

// With deleteWhenEmpty, taking out the last measure deletes this key, so the caller must not use
// it afterwards. The pointer put into removed serves to identify it, not to be followed.
void CKeySignatureChunk::DeassociateFromMeasure(CMeasure* measure, bool deleteWhenEmpty, CScoreObjectList* removed) {
    if (!measure)
        return;
    if (measure->GetKeySignature() == this)
        measure->SetKeySignatureDirect(nullptr);
    m_Measures.Remove(measure);
    KeepInOrder();
    if (deleteWhenEmpty && m_Measures.empty()) {
        if (removed)
            removed->push_back(this);
        delete this;
    }
}

// This and the two getters below read the ends of the list as they stand and do not sort. After an
// AddMeasure out of order they name the true first and last bars only once the run has been
// sorted.
bool CKeySignatureChunk::IsFirst(const CMeasure* measure) const {
    return !m_Measures.empty() && m_Measures.front() == measure;
}

CMeasure* CKeySignatureChunk::GetFirstMeasure() const {
    return m_Measures.front();
}

CMeasure* CKeySignatureChunk::GetLastMeasure() const {
    return m_Measures.back();
}

void CKeySignatureChunk::SortMeasures() {
    // A stable sort: measures of one bar keep their order.
    m_Measures.Sort(BarIndex);
    m_bInOrder = true;
}

int CKeySignatureChunk::GetNumNaturals() const {
    int first = 0;
    return GetNumNaturals(first);
}

// Gives the number of naturals and, in first, where they begin among the previous key's
// accidentals. From four sharps to two, first is 2 and the answer 2: the third and fourth sharps
// are cancelled. From three flats to one sharp the kind differs, so all three are cancelled from
// 0. From two sharps to four nothing is cancelled. Without a previous key the answer is 0.
int CKeySignatureChunk::GetNumNaturals(int& first) const {
    first = 0;
    const CKeySignatureChunk* prev = m_pPrev;
    if (!prev)
        return 0;
    if (prev->m_nKind != m_nKind)
        return prev->m_nCount;
    first = m_nCount;
    return std::max(prev->m_nCount - m_nCount, 0);
}

int CKeySignatureChunk::GetWidth(int lineDistance, bool withNaturals) const {
    int naturals = 0;
    if (withNaturals) {
        if (m_pPrev && m_pPrev->m_nKind == m_nKind && m_pPrev->m_nCount == m_nCount)
            return 0;
        naturals = GetNumNaturals();
    }
    // One line distance for each accidental and natural plus half a distance of room: two sharps
    // after four, at a line distance of 10, give (2 + 2) * 10 + 5 = 45. CalculateChunkRectangles
    // uses the same sum, and the two must stay in step or the space and the rectangle will differ.
    return (m_nCount + naturals) * lineDistance + lineDistance / 2;
}

// Marks each letter of the key in every octave, as a key applies to all of them: two flats put -1
// on letters 6 and 2 throughout. Letters outside the key are not touched, so earlier entries there
// remain.
void CKeySignatureChunk::SetupAccidentalModifiers(CAccidentalModifiers& modifiers) const {
    const bool sharps = m_nKind == kSharps;
    const int* letters = sharps ? kSharpLetters : kFlatLetters;
    for (int i = 0; i < m_nCount && i < kMaxCount; ++i)
        for (int octave = 0; octave < CAccidentalModifiers::kOctaves; ++octave)
            modifiers.Set(octave, letters[i], sharps ? 1 : -1);
}

// The fields must be read in the order SaveContents writes them: kind, count, change flag, hidden
// flag, one byte each. The measures are not part of the record.
void CKeySignatureChunk::Load(CENFLoader& loader) {
    CChunk::Load(loader);
    m_nKind = static_cast<unsigned char>(ReadNumber(loader, 1));
    // The count indexes seven-entry tables; a damaged file's larger count is held to seven.
    m_nCount = ClampCount(static_cast<int>(ReadNumber(loader, 1)));
    m_bShowChange = ReadNumber(loader, 1) != 0;
    m_bHidden = ReadNumber(loader, 1) != 0;
}

void CKeySignatureChunk::SaveContents(CENFSaver& saver, bool) {
    WriteNumber(saver, m_nKind, 1);
    WriteNumber(saver, m_nCount, 1);
    WriteNumber(saver, m_bShowChange ? 1 : 0, 1);
    WriteNumber(saver, m_bHidden ? 1 : 0, 1);
}

void CKeySignatureChunk::OnFinishLoading() {
    CChunk::OnFinishLoading();
    // Sorts whatever the order flag says, so the run is in bar order once loading ends.
    SortMeasures();
}

bool CKeySignatureChunk::RemoveSelfIfInvalid(CScoreObjectList* removed) {
    // Only the measure where it starts names it in a file: a key signature that no measure took belongs to
    // nothing.
    if (!m_Measures.empty())
        return false;
    if (removed)
        removed->push_back(this);
    delete this;
    return true;
}

bool CKeySignatureChunk::HasSelected(unsigned) {
    return IsSelected();
}

void CKeySignatureChunk::CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int x, int lineDistance,
                                                  std::list<int>& indexes, int flags, CClefChunk* clef) {
    if (!pool)
        return;
    int naturals = 0;
    if (!(flags & kLineStart)) {
        // Inside a line a key equal to the previous one shows nothing.
        if (m_pPrev && m_pPrev->m_nKind == m_nKind && m_pPrev->m_nCount == m_nCount)
            return;
        naturals = GetNumNaturals();
    }
    // A key without accidentals still gets half a line distance: at 10 it is 5 wide and can be
    // hit.
    const int width = (m_nCount + naturals) * lineDistance + lineDistance / 2;
    if (width == 0)
        return;
    const int index = pool->Take();
    CStaffRect* rect = pool->GetAt(index);
    rect->Set(this, x, pitchex::kFiveLineRectBottom, x + width, pitchex::kFiveLineRectTop, x);
    // Draw reads the line-start bit back from here to leave out the naturals, so what is drawn
    // matches the width worked out above.
    rect->SetFlags(static_cast<unsigned>(flags));
    rect->SetClef(clef);
    indexes.push_back(index);
}

void CKeySignatureChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool) {
    if (!dc || !rect)
        return;
    // Without a clef the key is drawn as for treble. Percussion and tablature staves show no key,
    // though its rectangle exists.
    const CClefChunk* clefChunk = rect->GetClef();
    const ClefType clef = clefChunk ? clefChunk->GetClefType() : ctTreble;
    if (clef == ctPercussion || clef == ctTabulature)
        return;
    dc->SetDefaultColor(IsHidden() ? flags | CScoreDC::kDrawHidden : flags, -1, 0);
    int positions[kMaxCount];
    const int* pitches = CClefChunk::GetKeyPitches(clef, m_nKind == kFlats);
    const int count = std::clamp<int>(m_nCount, 0, kMaxCount);
    std::copy(pitches, pitches + count, positions);
    // Naturals where the key starts (not at a line start), at the previous key's places.
    int first = 0;
    int naturals = (rect->GetFlags() & 1) ? 0 : GetNumNaturals(first);
    int naturalPositions[kMaxCount];
    if (naturals > 0 && m_pPrev) {
        const int* prevPitches = CClefChunk::GetKeyPitches(clef, m_pPrev->m_nKind == kFlats);
        first = std::clamp(first, 0, kMaxCount);
        // Keeps first + naturals within the seven entries of both arrays. From five sharps to two,
        // first is 2 and naturals 3, so entries 2 to 4 of the previous key's positions are copied.
        naturals = std::clamp(naturals, 0, kMaxCount - first);
        std::copy(prevPitches + first, prevPitches + first + naturals, naturalPositions);
    } else {
        // The array has not been filled on this path, so the count passed on must be zero.
        naturals = 0;
    }
    dc->DrawKeySignature(rect->GetRect().left, m_nKind, naturals, naturalPositions, count, positions);
    dc->RestoreColor(1);
}

bool CKeySignatureChunk::IsOperationRealizable(CStaffRect*, unsigned modeBits, int command, int extra) {
    if (extra & 1)
        return true;
    if ((modeBits & kInsertMode) && IsKeyCommand(command))
        return true;
    // Delete mode takes any key command, not just the one that matches this key's own count and
    // kind.
    if ((modeBits & kDeleteMode) && (command == 0 || IsKeyCommand(command)))
        return true;
    if (modeBits & (kSelectMode | kArrowMode))
        return true;
    return (modeBits & kInsertMode) && (modeBits & kHiddenSymbolsMode) && command == 0;
}

int CKeySignatureChunk::GetMainCommand(CStaffRect*) {
    if (m_nCount == 0 || m_nCount > kMaxCount)
        return kCommandNoAccidentals;
    // Counts start at 1 within each group: three flats give 16490 + 3 - 1 = 16492, three sharps
    // 16485. A count of 0 was answered above, as it would land one below the group.
    return (m_nKind == kFlats ? kCommandFirstFlats : kCommandFirstSharps) + m_nCount - 1;
}

} // namespace nv
