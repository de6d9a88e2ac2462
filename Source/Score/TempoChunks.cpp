/*
 * Implements the tempo symbols of a measure: a metronome mark, a relative change in thousandths
 * and a tempo word. Each answers GetBPM in quarters per minute. Marks and words carry a tempo of
 * their own, while a relative change looks up the latest mark or word before it on the staves of
 * its bar, and falls back to the score's default. Edits become atoms while the operator records,
 * and SetData and SetValue also convert the linked MIDI tempo event again. Load and SaveContents
 * of a class must keep the same field order and sizes.
 */
#include "Source/Score/TempoChunks.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/MIDI/MidiTempoEvents.h"
#include "Source/MIDI/Score2Midi.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/SymbolDataAtoms.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/PaletteModes.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <utility>

namespace nv {

namespace {

// Length of a quarter in internal units. As 2 to the power of 14 it can be halved for shorter
// values and dots without losing a remainder until it reaches 1.
constexpr int kQuarterBase = 16384;

// clang-format off
constexpr CTempoSymbolChunk::CKind kTempoKinds[] = {
    {"Lento", 16518, 5, 1053, 60},
    {"Largo", 16519, 5, 1054, 70},
    {"Adagio", 16520, 6, 1055, 80},
    {"Andante", 16521, 7, 1056, 90},
    {"Allegro", 16522, 6, 1057, 120},
    {"Allegretto", 16523, 8, 1058, 110},
    {"Presto", 16524, 5, 1059, 180},
    {"Prestissimo", 16525, 10, 1060, 210},
    {"a tempo", 16562, 6, 1067, 0},
};
// clang-format on

// The application's setting for a new tempo word of the kind; the factory value while there is none.
int InitialTempoValue(const CTempoSymbolChunk::CKind& kind) {
    IPropertiesOwner* owner = CGProperties::getInstance();
    const int value = owner ? owner->GetPropertyValue_int(kind.setting) : -1;
    // Only a negative answer counts as no setting. A 0 is kept, since GetBPM reads it as the
    // score's default tempo; the table gives "a tempo" that value.
    return value >= 0 ? value : kind.value;
}

// Where a symbol stands across the part: its bar's index, then its logical position.
std::pair<int, int> PlaceOf(const CMeasureChunk* chunk) {
    const CMeasure* measure = chunk->GetParentMeasure();
    const CSystem* bar = measure ? measure->GetSystem() : nullptr;
    // Pairs compare by bar first and position second, so (3, 900) comes before (4, 0). A symbol
    // without a bar gets index -1.
    return {bar ? bar->GetIndex() : -1, chunk->GetLogicalPos()};
}

// Relative changes are left out, so one of them is never the base of another.
bool SetsTempo(const CMeasureChunk* chunk) {
    return chunk->GetTag() == CTempoMarkChunk::kTag || chunk->GetTag() == CTempoSymbolChunk::kTag;
}

// The latest symbol of the staff from the end of measure backwards that sets the tempo and lies strictly before
// place; null when none does.
CMeasureChunk* LatestTempoBefore(CStaff* staff, CMeasure* measure, std::pair<int, int> place) {
    CMeasureChunk* chunk = measure->GetLastChunk(0);
    // An empty measure has no last chunk, so the walk goes back measure by measure until one has a
    // chunk or the staff begins.
    for (const CMeasure* m = measure; !chunk && m;) {
        m = staff->GetPrevMeasure(m);
        chunk = m ? m->GetLastChunk(0) : nullptr;
    }
    // The walk starts at the end of the measure, so it first passes symbols behind place. One at
    // exactly the same bar and position is passed over as well.
    for (; chunk; chunk = staff->GetPrevChunk(chunk, 0))
        if (SetsTempo(chunk) && PlaceOf(chunk) < place)
            return chunk;
    return nullptr;
}

// Makes one atom an operation of its own under the given name. op is used without a check, so
// callers come here only after IsRecording has said yes.
void Execute(CScoreOperator* op, unsigned name, CAtomOperation* atom) {
    op->BeginOperation(name);
    op->ExecuteAtom(atom);
    op->FinishOperation();
}

// What the tempo marks and words answer to IsOperationRealizable: anything the caller forces (extra bit 0), deleting
// through no command, "a tempo" or a tempo word up to lastDeleteCommand, selecting and the arrow, and inserting a
// hidden symbol without a command.
bool TempoOperationRealizable(unsigned modeBits, int command, int extra, int lastDeleteCommand) {
    if (extra & 0x1)
        return true;
    if ((modeBits & kDeleteMode) &&
        (command == 0 || command == 16562 || (command >= 16518 && command <= lastDeleteCommand)))
        return true;
    if (modeBits & (kSelectMode | kArrowMode))
        return true;
    return (modeBits & kInsertMode) && (modeBits & kHiddenSymbolsMode) && command == 0;
}

} // namespace

int GetDefaultTempoBPM(const CScore* score) {
    if (!score)
        return CTempoRubatoChunk::kFallbackBaseBPM;
    ENF_DURATION duration = ENF_DURATION_QUARTER;
    int dots = 0, bpm = 0;
    score->GetDefaultTempo(duration, dots, bpm);
    // The score keeps its tempo as a note value, dots and a number, so it goes through the same
    // conversion as a metronome mark.
    return CTempoMarkChunk::GetBPMFromScoreTempo(duration, dots, bpm);
}

// Turns a MIDI time into a position in the symbol's own measure; the symbol never changes measure
// here. Without a parent measure nothing happens.
void MoveSymbolToTime(CMeasureChunk* symbol, CScoreOperator* op, unsigned timePos) {
    CMeasure* measure = symbol->GetParentMeasure();
    if (!measure)
        return;
    int pos = measure->GetXPosForTimePos(timePos);
    if (pos == symbol->GetLogicalPos())
        return;
    // When the move is refused, the position written to allowed is taken instead. It starts as
    // pos, so it has a defined value even if the call leaves it alone.
    int allowed = pos;
    if (!symbol->CanBeMovedTo(pos, &allowed))
        pos = allowed;
    symbol->MoveTo(op, pos);
}

// --- CTempoMarkChunk ---

CTempoMarkChunk::CTempoMarkChunk(unsigned id) : CMeasureSimplePosChunk(id, kTag, kDefaultPitchEx) {}

// Length of a note value in units of kQuarterBase. Value 4 is the quarter with 16384, value 3
// gives 32768 and value 5 gives 8192; values below 1 count as a quarter, and those from 19 on give
// 0, which callers must not divide by.
int CTempoMarkChunk::GetAbsBaseTime(ENF_DURATION duration, int dots) {
    const int d = duration;
    // Values from a file may lie anywhere: shifts stay below the width of the type.
    int base = kQuarterBase;
    if (d > 4)
        base = d - 4 >= 15 ? 0 : kQuarterBase >> (d - 4);
    else if (d >= 1)
        base = kQuarterBase << (4 - d);
    int result = base;
    // Each dot adds half of the previous addition: a quarter with one dot is 16384 + 8192 = 24576,
    // with two dots 28672. A negative count adds nothing.
    for (int i = 1; i <= std::min(dots, 30); ++i)
        result += base >> i;
    return result;
}

int CTempoMarkChunk::GetBPMFromScoreTempo(ENF_DURATION duration, int dots, int value) {
    // A dotted quarter at 80 is 80 * 24576 / 16384 = 120 quarters per minute. The product is
    // formed in 64 bits, and the fraction is cut off.
    return static_cast<int>(static_cast<long long>(value) * GetAbsBaseTime(duration, dots) / kQuarterBase);
}

// The inverse of GetBPMFromScoreTempo, also cutting the fraction. 100 BPM on a dotted quarter
// gives 66, which reads back as 99.
int CTempoMarkChunk::GetScoreTempoFromBPM(long bpm, ENF_DURATION duration, int dots) {
    const int base = GetAbsBaseTime(duration, dots);
    return base == 0 ? 0 : static_cast<int>(static_cast<long long>(bpm) * kQuarterBase / base);
}

unsigned long long CTempoMarkChunk::GetNIFFNoteDuration() const {
    unsigned long long numerator = 1;
    // The clamp keeps the shift below within 0 to 7 for any duration read from a file.
    const int d = std::clamp(static_cast<int>(m_Values.duration), 1, 9);
    unsigned long long denominator = d >= 2 ? 1ull << (d - 2) : 1ull;
    // A breve is two wholes.
    if (d == 1)
        numerator = 2;
    // For a quarter, 1/4 becomes 3/8 with one dot and 7/16 with two. At most 20 dots are counted,
    // which keeps both parts within their 32 bits.
    for (int i = 0; i < std::min(m_Values.dots, 20); ++i) {
        denominator *= 2;
        numerator = numerator * 2 + 1;
    }
    // The denominator fills the upper half and the numerator the lower half.
    return (denominator << 32) | (numerator & 0xFFFFFFFFull);
}

CTempoMarkChunk* CTempoMarkChunk::Create(CScoreOperator* op, CMeasure* measure, int pos, unsigned id) {
    return dynamic_cast<CTempoMarkChunk*>(InsertMeasureChunk(op, measure, kTag, pos, id));
}

void CTempoMarkChunk::GetData(ENF_DURATION& duration, int& dots, int& value) const {
    duration = m_Values.duration;
    dots = m_Values.dots;
    value = m_Values.value;
}

namespace {

// A tempo symbol whose value changed converts its tempo event again.
void TempoReconvertPartner(CChunk* chunk) {
    // A symbol without a linked MIDI tempo object gives null here and is left alone.
    if (auto* tempo = dynamic_cast<CMidiTempo*>(chunk->GetCorrespondingMidiObject()))
        CScore2Midi::ConvertTempo(tempo);
}

} // namespace

void CTempoMarkChunk::SetData(ENF_DURATION duration, int dots, int value, bool shown) {
    // The new values are stored before the partner is converted, so the conversion cannot meet the
    // old ones.
    m_Values = {duration, dots, value, shown};
    TempoReconvertPartner(this);
}

void CTempoRubatoChunk::SetData(int change) {
    m_nChange = change;
    TempoReconvertPartner(this);
}

void CTempoSymbolChunk::SetValue(int value) {
    m_nValue = value;
    TempoReconvertPartner(this);
}

// Changes note value, dots and number but keeps the shown flag. Without recording the values are
// set at once, with no undo step.
void CTempoMarkChunk::ChangeData(CScoreOperator* op, ENF_DURATION duration, int dots, int value) {
    if (!CScoreOperator::IsRecording(op)) {
        SetData(duration, dots, value, m_Values.shown);
        return;
    }
    Execute(op, IDS_TEMPO_MARK_PROPERTIES, new COpTempoMarkData(this, duration, dots, value, m_Values.shown));
}

int CTempoMarkChunk::GetBPM() {
    return GetBPMFromScoreTempo(m_Values.duration, m_Values.dots, m_Values.value);
}

// Keeps the note value and dots and changes only the number: 120 BPM on a half note becomes 60. A
// note value of length 0 can express no tempo, so the mark stays as it is.
void CTempoMarkChunk::OpSetBPM(CScoreOperator* op, long bpm) {
    if (GetAbsBaseTime(m_Values.duration, m_Values.dots) == 0)
        return;
    ChangeData(op, m_Values.duration, m_Values.dots, GetScoreTempoFromBPM(bpm, m_Values.duration, m_Values.dots));
}

void CTempoMarkChunk::OpSetMidiTimePos(CScoreOperator* op, CMidiSystem*, unsigned timePos) {
    MoveSymbolToTime(this, op, timePos);
}

void CTempoMarkChunk::Load(CENFLoader& loader) {
    CMeasureSimplePosChunk::Load(loader);
    m_Values.duration = static_cast<ENF_DURATION>(ReadNumber(loader, 1));
    m_Values.dots = static_cast<int>(ReadNumber(loader, 1));
    m_Values.value = static_cast<int>(ReadNumber(loader, 2));
    m_bHidden = ReadNumber(loader, 1) != 0;
    // Records before kShownFlagVersion lack this byte and count as shown. The version test must
    // come first: reading the byte there would shift everything that follows.
    m_Values.shown = loader.GetVersion() < kShownFlagVersion || ReadNumber(loader, 1) != 0;
}

void CTempoMarkChunk::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CMeasureSimplePosChunk::SaveContents(saver, selectedOnly);
    WriteNumber(saver, static_cast<unsigned>(m_Values.duration), 1);
    WriteNumber(saver, static_cast<unsigned>(m_Values.dots), 1);
    WriteNumber(saver, static_cast<unsigned>(m_Values.value), 2);
    WriteNumber(saver, m_bHidden ? 1 : 0, 1);
    WriteNumber(saver, m_Values.shown ? 1 : 0, 1);
}

void CTempoMarkChunk::Draw(CScoreDC* dc, CStaffRect*, unsigned flags, bool) {
    // Drawing uses the chunk's own rectangle, not the one passed in. Without one there is nothing
    // to draw.
    CStaffRect* rect = GetSingleStaffRect();
    if (!dc || !rect)
        return;
    dc->SetDefaultColor(flags, -1, 0);
    dc->DrawTempoMark(rect->GetAnchorX(), GetBasePitchEx(), m_Values.duration, m_Values.dots, m_Values.value);
    dc->RestoreColor(1);
}

void CTempoMarkChunk::CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int unit,
                                               std::list<int>& indexes, int) {
    if (!pool || !m_Values.shown)
        return;
    const int x = GetCurrentPos() + xOffset;
    const int index = pool->Take();
    // The box starts half a unit before the symbol and ends 8 units after it: for x = 1000 and
    // unit = 100 it spans 950 to 1800.
    pool->GetAt(index)->Set(this, x - unit / 2, GetBasePitchEx(), x + 8 * unit, GetBasePitchEx() + 1536, x);
    indexes.push_back(index);
}

bool CTempoMarkChunk::IsOperationRealizable(CStaffRect*, unsigned modeBits, int command, int extra) {
    // Deleting is accepted for commands up to 16528, three further than for the tempo words.
    return TempoOperationRealizable(modeBits, command, extra, 16528);
}

bool CTempoMarkChunk::Remove(CScoreOperator* op, CStaffRect* rect) {
    if (!op || !GetParentMeasure())
        return false;
    op->BeginOperation(IDS_REMOVE_TEMPO_MARK);
    if (CScoreOperator::IsRecording(op)) {
        // The values don't change here. The atom puts them into the operation before the chunk
        // goes, so that undoing, which runs backwards, can set them on the chunk once it is back.
        Execute(op, IDS_TEMPO_MARK_PROPERTIES,
                new COpTempoMarkData(this, m_Values.duration, m_Values.dots, m_Values.value, m_Values.shown));
        SetHidden(op, false);
    }
    CMeasureSimplePosChunk::Remove(op, rect);
    // Closes the outer operation opened above, which holds the settings and the removal as one
    // step.
    op->FinishOperation();
    return true;
}

// --- CTempoRubatoChunk ---

CTempoRubatoChunk::CTempoRubatoChunk(unsigned id) : CMeasureSimplePosChunk(id, kTag, kDefaultPitchEx) {}

// Maps a change linearly to a height on the staff. A change of 0 gives 844800 / 300 = 2816 above
// 0x7FF900, which is 0x800400; the formula puts -150 at 0x7FF900 and 150 at 0x800F00.
int CTempoRubatoChunk::GetPitchForPermill(int permill) {
    const int p = std::clamp(permill, -kMaxChange, kMaxChange);
    return (p * 5632 + 844800) / 300 + 0x7FF900;
}

// Goes back from height to change; heights outside the band count as its nearest edge. Both
// directions cut fractions, so a value may return one lower: 1 gives offset 2834, which scales to
// 150, the same as for 0.
int CTempoRubatoChunk::GetPermillForPitch(int pitch) {
    const unsigned y = static_cast<unsigned>(std::clamp(pitch, 0x7FF900, 0x800F00) - 0x7FF900);
    return static_cast<int>(y * 300u / 5632u) - kMaxChange;
}

CTempoRubatoChunk* CTempoRubatoChunk::Create(CScoreOperator* op, CMeasure* measure, int pos, unsigned id,
                                             float change) {
    auto* mark = dynamic_cast<CTempoRubatoChunk*>(InsertMeasureChunk(op, measure, kTag, pos, id));
    // The change is set in a second step because its atom needs the finished mark. The fraction is
    // dropped, so 12.7 becomes 12.
    if (mark)
        RecordOrApply<COpTempoRubatoData>(op, mark, static_cast<int>(change));
    return mark;
}

void CTempoRubatoChunk::ChangeData(CScoreOperator* op, int change) {
    if (!CScoreOperator::IsRecording(op)) {
        m_nChange = change;
        return;
    }
    Execute(op, IDS_TEMPO_RUBATO_PROPERTIES, new COpTempoRubatoData(this, change));
}

// Finds the tempo that the change applies to. It is searched anew on each call, so moving or
// editing an earlier symbol takes effect without any update here.
int CTempoRubatoChunk::GetBaseBPM() {
    CMeasure* measure = GetParentMeasure();
    CSystem* bar = measure ? measure->GetSystem() : nullptr;
    CScore* score = measure ? measure->GetScore() : nullptr;
    if (!bar || !score)
        return kFallbackBaseBPM;
    const std::pair<int, int> place = PlaceOf(this);
    CMeasureChunk* latest = nullptr;
    // A tempo set on one staff counts for all, so each row of the bar is searched and the latest
    // find wins. At equal places the upper row in this order is kept.
    for (int row = 0; row < bar->GetNumOfMeasures(); ++row) {
        CMeasure* rowMeasure = bar->GetMeasureRef(static_cast<unsigned>(row));
        CStaff* staff = rowMeasure ? rowMeasure->GetStaff() : nullptr;
        if (!staff)
            continue;
        CMeasureChunk* found = LatestTempoBefore(staff, rowMeasure, place);
        if (found && (!latest || PlaceOf(latest) < PlaceOf(found)))
            latest = found;
    }
    if (!latest)
        return GetDefaultTempoBPM(score);
    // The unchecked cast relies on both kinds that SetsTempo accepts being an ITempoChange. A new
    // kind added there must be one too.
    return dynamic_cast<ITempoChange*>(latest)->GetBPM();
}

int CTempoRubatoChunk::GetBPM() {
    const long long base = GetBaseBPM();
    // For a positive change the added 500 rounds to the nearest whole: base 120 with change 55 is
    // 6.6 more, taken as 7, so 127.
    return static_cast<int>(base + (m_nChange * base + 500) / 1000);
}

// Asking for the tempo already in force leaves the change alone. Several changes share one rounded
// tempo, for example 50 and 51 at base 120 both give 126, so computing it again could alter the
// stored number.
void CTempoRubatoChunk::OpSetBPM(CScoreOperator* op, long bpm) {
    const long long base = GetBaseBPM();
    // A base of 0 comes from a metronome number 0 in a file: no change can reach another tempo from it.
    if (base == 0 || bpm == GetBPM())
        return;
    const long long change = ((static_cast<long long>(bpm) - base) * 1000 - 500) / base;
    // A tempo out of reach ends at the nearest limit of the change.
    ChangeData(op, static_cast<int>(std::clamp<long long>(change, -kMaxChange, kMaxChange)));
}

bool CTempoRubatoChunk::Remove(CScoreOperator* op, CStaffRect* rect) {
    // The current change is recorded before the base class takes the mark out, so that undoing can
    // set it again on the restored mark.
    if (CScoreOperator::IsRecording(op) && GetParentMeasure())
        op->ExecuteAtom(new COpTempoRubatoData(this, m_nChange));
    return CMeasureSimplePosChunk::Remove(op, rect);
}

void CTempoRubatoChunk::OpSetMidiTimePos(CScoreOperator* op, CMidiSystem*, unsigned timePos) {
    MoveSymbolToTime(this, op, timePos);
}

void CTempoRubatoChunk::Load(CENFLoader& loader) {
    CMeasureSimplePosChunk::Load(loader);
    // The cast to 32 bits brings back the sign: 0xFFFFFFCE reads as -50.
    m_nChange = static_cast<int32_t>(ReadNumber(loader, 4));
}

void CTempoRubatoChunk::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CMeasureSimplePosChunk::SaveContents(saver, selectedOnly);
    WriteNumber(saver, static_cast<unsigned>(m_nChange), 4);
}

void CTempoRubatoChunk::Draw(CScoreDC* dc, CStaffRect*, unsigned flags, bool) {
    CStaffRect* rect = GetSingleStaffRect();
    if (!dc || !rect)
        return;
    dc->SetDefaultColor(flags, -1, 0);
    dc->DrawTempoRubato(rect->GetAnchorX(), GetBasePitchEx(), m_nChange);
    dc->RestoreColor(1);
}

void CTempoRubatoChunk::CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int unit,
                                                 std::list<int>& indexes, int) {
    if (!pool)
        return;
    // Same box as for a metronome mark, but there is no shown flag to test, so the symbol takes a
    // rectangle whenever there is a pool.
    const int x = GetCurrentPos() + xOffset;
    const int index = pool->Take();
    pool->GetAt(index)->Set(this, x - unit / 2, GetBasePitchEx(), x + 8 * unit, GetBasePitchEx() + 1536, x);
    indexes.push_back(index);
}

// --- CTempoSymbolChunk ---

CTempoSymbolChunk::CTempoSymbolChunk(unsigned id, int kind) : CSimpleMeasureChunk(id, kTag, kDefaultPitchEx) {
    // The clamp guarantees that GetKindInfo finds a row, which is why its result is dereferenced
    // unchecked on the next line.
    m_nSubType = std::clamp(kind, kFirstKind, kLastKind);
    m_nValue = InitialTempoValue(*GetKindInfo(m_nSubType));
    CheckLen();
}

// The kind is the row number in kTempoKinds counted from kFirstKind, so reordering the rows would
// give existing kinds another word. Callers must expect null for a kind outside the range.
const CTempoSymbolChunk::CKind* CTempoSymbolChunk::GetKindInfo(int kind) {
    return kind >= kFirstKind && kind <= kLastKind ? &kTempoKinds[kind - kFirstKind] : nullptr;
}

CTempoSymbolChunk* CTempoSymbolChunk::Create(CScoreOperator* op, CMeasure* measure, int kind, int pos, unsigned id) {
    if (!measure)
        return nullptr;
    RecordOrApply<COpSimpleMeasureChunkIns>(op, measure, kTag, kind, id, pos);
    // The insertion hands nothing back, so the new symbol is looked up by the id it was given. The
    // result is null when no tempo word with that id is in the measure.
    return dynamic_cast<CTempoSymbolChunk*>(measure->FindChunkByID(id));
}

void CTempoSymbolChunk::ChangeValue(CScoreOperator* op, int value) {
    RecordOrApply<COpChangeTempo>(op, this, value);
}

int CTempoSymbolChunk::GetBPM() {
    // 0 stands for "no tempo of its own" and takes the score's default; without a score this ends
    // at the fallback of GetDefaultTempoBPM.
    if (m_nValue != 0)
        return m_nValue;
    return GetDefaultTempoBPM(GetParentMeasure() ? GetParentMeasure()->GetScore() : nullptr);
}

void CTempoSymbolChunk::OpSetMidiTimePos(CScoreOperator* op, CMidiSystem*, unsigned timePos) {
    MoveSymbolToTime(this, op, timePos);
}

void CTempoSymbolChunk::Load(CENFLoader& loader) {
    CSimpleMeasureChunk::Load(loader);
    m_nValue = static_cast<int>(ReadNumber(loader, 2));
    // The text's place between value and hidden flag is part of the record and must match
    // SaveContents, including the UTF-8 encoding.
    m_strText = loader.GetStringMFC(CEncodingConversion::UTF8);
    m_bHidden = ReadNumber(loader, 1) != 0;
}

void CTempoSymbolChunk::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CSimpleMeasureChunk::SaveContents(saver, selectedOnly);
    WriteNumber(saver, static_cast<unsigned>(m_nValue), 2);
    saver.AddStringMFC(m_strText, CEncodingConversion::UTF8);
    WriteNumber(saver, m_bHidden ? 1 : 0, 1);
}

// Sets the text without an undo step. An empty name brings back the kind's own word and width.
void CTempoSymbolChunk::SetUncommonNameDirect(const CString& name) {
    m_strText = name;
    CheckLen();
}

void CTempoSymbolChunk::CheckLen() {
    // A custom text counts its characters, so "Con brio" gives 8. Otherwise the table decides,
    // with 8 for Allegretto; an unknown kind without text leaves the width unchanged.
    if (!m_strText.IsEmpty())
        m_nWidthFactor = m_strText.GetLength();
    else if (const CKind* kind = GetKindInfo(m_nSubType))
        m_nWidthFactor = kind->width;
}

void CTempoSymbolChunk::Draw(CScoreDC* dc, CStaffRect*, unsigned flags, bool) {
    CStaffRect* rect = GetSingleStaffRect();
    if (!dc || !rect)
        return;
    dc->SetDefaultColor(IsSelected() ? flags | CScoreDC::kDrawSelected : flags, GetVoice(), 0);
    // A custom text takes the place of the kind's word, though the kind still decides the command
    // in GetMainCommand.
    if (!m_strText.IsEmpty())
        dc->DrawTempoSymbolUncommon(rect->GetAnchorX(), GetBasePitchEx(), m_strText);
    else
        dc->DrawTempoSymbol(rect->GetAnchorX(), GetBasePitchEx(), m_nSubType);
    dc->RestoreColor(1);
}

bool CTempoSymbolChunk::IsOperationRealizable(CStaffRect*, unsigned modeBits, int command, int extra) {
    // 16525 is the command of Prestissimo, the last of the consecutive tempo words in the table;
    // "a tempo" with 16562 is accepted separately.
    return TempoOperationRealizable(modeBits, command, extra, 16525);
}

int CTempoSymbolChunk::GetMainCommand(CStaffRect*) {
    const CKind* kind = GetKindInfo(m_nSubType);
    return kind ? kind->command : kDefaultCommand;
}

bool CTempoSymbolChunk::Remove(CScoreOperator* op, CStaffRect*) {
    if (!op || !GetParentMeasure())
        return false;
    op->BeginOperation(IDS_DELETE_SYMBOL);
    if (CScoreOperator::IsRecording(op)) {
        // Each of these calls puts the present state into the operation before the deletion, so
        // undoing can restore pitch, value, name and hidden flag once the symbol is back. After
        // the deletion atom they would come too late.
        SetBasePitchEx(op, GetBasePitchEx());
        ChangeValue(op, m_nValue);
        SetUncommonName(op, CString());
        SetHidden(op, false);
    }
    // The result is held until the operation is finished, since returning at once would leave it
    // open.
    const bool removed = op->ExecuteAtom(new COpSimpleMeasureChunkDel(this));
    op->FinishOperation();
    return removed;
}

} // namespace nv
