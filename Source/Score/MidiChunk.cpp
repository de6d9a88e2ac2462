/*
 * Implements the MIDI events that sit in a measure as symbols: pressure, control change, pitch
 * bend, program change, meta events and system messages. They share one record, m_Data, and differ
 * in which of its fields they use. The Create functions fill a record and give it to CreateFilled,
 * which inserts the chunk first and then hands the whole record over as a change. Setters pass a
 * single changed field along with the score operator, while SetData puts a full record in place
 * and brings the MIDI side up to date. Loading and saving run the base class first and then the
 * class's own fields, so both must keep the same order and widths.
 */
#include "Source/Score/MidiChunk.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiTrackEvent.h"
#include "Source/MIDI/Score2Midi.h"
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/SymbolDataAtoms.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/PaletteModes.h"
#include "Source/UI/Strings/StringIds.h"

namespace nv {

namespace {

// The body of a meta event or system message: a 16-bit length and the bytes. A body its length field can't
// count fails the save rather than writing a length that wrapped.
void SaveBody(CENFSaver& saver, const std::vector<unsigned char>& data) {
    // The length is cast to 16 bits below, so a body of 65,536 bytes would otherwise be announced
    // as 0 bytes long.
    if (data.size() > static_cast<size_t>(CENFSaver::kMaxFieldLength)) {
        saver.SetError("a MIDI event body is longer than 65,535 bytes");
        return;
    }
    saver.AddBuffer(data.data(), static_cast<unsigned short>(data.size()));
}

// Voice values 2 and 3 stand below the staff.
bool IsLowerVoice(int voice) {
    return voice == 2 || voice == 3;
}

} // namespace

CMidiChunk::CMidiChunk(unsigned id, unsigned tag) : CMeasureChunk(id, tag) {
    // Load never reads the kind, so it has to be set from the tag here.
    m_Data.kind = tag;
}

void CMidiChunk::Load(CENFLoader& loader) {
    CMeasureChunk::Load(loader);
    m_Data.subType = ReadNumber(loader, 4);
    m_Data.time = ReadNumber(loader, 4);
    // The signed cast brings back the voice -1 that meta events and system messages carry: it is
    // stored as the byte 0xFF and would otherwise load as 255.
    m_Data.voice = static_cast<signed char>(ReadNumber(loader, 1));
}

void CMidiChunk::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CMeasureChunk::SaveContents(saver, selectedOnly);
    WriteNumber(saver, m_Data.subType, 4);
    WriteNumber(saver, m_Data.time, 4);
    WriteNumber(saver, static_cast<unsigned>(m_Data.voice), 1);
}

void CMidiChunk::SetData(const CMidiChunkData& data) {
    // The whole record is replaced, body bytes included, so a caller that wants to alter one field
    // must hand over the others unchanged.
    m_Data = data;
    // The record's tag decides the kind; a value handed over can't turn one class into another.
    m_Data.kind = GetTag();
    // The MIDI side follows: the event made from the symbol, or the controls of a control change.
    if (CMidiTrackEvent* event = GetCorrespondingMidiEvent()) {
        CScore2Midi::ConvertScoreChunk(event);
    } else if (auto* change = dynamic_cast<IControlChange*>(this)) {
        // Reached only when the symbol has no MIDI event of its own. A control change outside a
        // measure, or in one without a MIDI measure, keeps its new data and skips the conversion.
        CMeasure* measure = GetParentMeasure();
        if (CMidiMeasure* midi = measure ? measure->GetCorrespondingMidiMeasure() : nullptr)
            CScore2Midi::ConvertController(change, midi, nullptr);
    }
}

void CMidiChunk::ChangeData(CScoreOperator* op, const CMidiChunkData& data) {
    RecordOrApply<COpMidiChunkChg>(op, this, data);
}

void CMidiChunk::ChangeVoice(CScoreOperator* op, int voice) {
    if (voice == m_Data.voice)
        return;
    ChangeField(op, &CMidiChunkData::voice, voice);
}

// Takes no operator: the time goes straight into the record without passing through SetData, and
// the logical position is worked out again from it. Outside a measure the position becomes 0.
void CMidiChunk::SetTimePosDirect(unsigned time) {
    m_Data.time = time;
    SetLogicalPos(GetParentMeasure() ? GetParentMeasure()->GetLogPosForTimePosDirect(static_cast<int>(time)) : 0);
}

bool CMidiChunk::Remove(CScoreOperator* op, CStaffRect*) {
    // Without an operator or a parent measure nothing is touched and the caller gets false.
    if (!op || !GetParentMeasure())
        return false;
    op->BeginOperation(IDS_DELETE_SYMBOL);
    // The record is handed over with its values unchanged, ahead of the deletion and inside the
    // same operation.
    ChangeData(op, m_Data);
    // The result is kept until after FinishOperation, so the operation is closed even when the
    // deletion fails.
    const bool removed = op->ExecuteAtom(new COpMeasureChunkDel(this));
    op->FinishOperation();
    return removed;
}

// Returns null when the insertion gives nothing or a chunk of another kind. That check is what
// lets the Create functions narrow the result with static_cast.
CMidiChunk* CMidiChunk::CreateFilled(CScoreOperator* op, CMeasure* measure, unsigned id, int pos,
                                     const CMidiChunkData& data) {
    CMeasureChunk* chunk = InsertMeasureChunk(op, measure, data.kind, pos, id, static_cast<int>(data.subType));
    auto* symbol = chunk && chunk->GetTag() == data.kind ? dynamic_cast<CMidiChunk*>(chunk) : nullptr;
    // The insertion was told only the kind, position, id and subtype. Time, voice, values and body
    // bytes reach the chunk through this change, so it has to come second.
    if (symbol)
        symbol->ChangeData(op, data);
    return symbol;
}

int CMidiChunk::PosForTime(CMeasure* measure, unsigned time) {
    return measure ? measure->GetLogPosForTimePosDirect(static_cast<int>(time)) : 0;
}

// --- channel and key pressure ---

CChanPressureChunk* CChanPressureChunk::Create(CScoreOperator* op, CMeasure* measure, unsigned id, unsigned time,
                                               int voice, int pressure) {
    // The pressure goes into valueB and valueA stays 0; the key pressure class, which builds on
    // this one's load and save, uses valueA for its key.
    CMidiChunkData data{kTag, time, voice, 0, 0, pressure, {}};
    return static_cast<CChanPressureChunk*>(CreateFilled(op, measure, id, PosForTime(measure, time), data));
}

void CChanPressureChunk::SetPressure(CScoreOperator* op, int pressure) {
    ChangeField(op, &CMidiChunkData::valueB, pressure);
}

void CChanPressureChunk::Load(CENFLoader& loader) {
    CMidiChunk::Load(loader);
    m_Data.valueB = static_cast<int>(ReadNumber(loader, 4));
}

void CChanPressureChunk::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CMidiChunk::SaveContents(saver, selectedOnly);
    WriteNumber(saver, static_cast<unsigned>(m_Data.valueB), 4);
}

CKeyPressureChunk* CKeyPressureChunk::Create(CScoreOperator* op, CMeasure* measure, unsigned id, unsigned time,
                                             int voice, int pressure, int key) {
    CMidiChunkData data{kTag, time, voice, 0, key, pressure, {}};
    return static_cast<CKeyPressureChunk*>(CreateFilled(op, measure, id, PosForTime(measure, time), data));
}

void CKeyPressureChunk::SetKey(CScoreOperator* op, int key) {
    ChangeField(op, &CMidiChunkData::valueA, key);
}

void CKeyPressureChunk::Load(CENFLoader& loader) {
    // The base class reads the pressure first, so the key follows it in the stored data: valueB,
    // then valueA. A control change stores the two the other way round.
    CChanPressureChunk::Load(loader);
    m_Data.valueA = static_cast<int>(ReadNumber(loader, 4));
}

void CKeyPressureChunk::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CChanPressureChunk::SaveContents(saver, selectedOnly);
    WriteNumber(saver, static_cast<unsigned>(m_Data.valueA), 4);
}

// --- control change ---

CControlEvChunk* CControlEvChunk::Create(CScoreOperator* op, CMeasure* measure, unsigned id, unsigned time, int voice,
                                         int controller, int value) {
    // The controller number is kept in valueA and its value in valueB.
    CMidiChunkData data{kTag, time, voice, 0, controller, value, {}};
    return static_cast<CControlEvChunk*>(CreateFilled(op, measure, id, PosForTime(measure, time), data));
}

void CControlEvChunk::Load(CENFLoader& loader) {
    CMidiChunk::Load(loader);
    m_Data.valueA = static_cast<int>(ReadNumber(loader, 4));
    m_Data.valueB = static_cast<int>(ReadNumber(loader, 4));
}

void CControlEvChunk::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CMidiChunk::SaveContents(saver, selectedOnly);
    WriteNumber(saver, static_cast<unsigned>(m_Data.valueA), 4);
    WriteNumber(saver, static_cast<unsigned>(m_Data.valueB), 4);
}

// The unnamed int is ignored. An equal value returns early, so no change is handed to the
// operator.
void CControlEvChunk::OpSetValue(CScoreOperator* op, int, int value) {
    if (value == m_Data.valueB)
        return;
    ChangeField(op, &CMidiChunkData::valueB, value);
}

void CControlEvChunk::OpSetMidiTimePos(CScoreOperator* op, CMidiSystem*, int, unsigned time) {
    // A chunk outside a measure keeps its old time, and so does one already at the requested time.
    if (!GetParentMeasure() || time == m_Data.time)
        return;
    ChangeField(op, &CMidiChunkData::time, time);
}

// --- pitch bend ---

CPitchBendChunk* CPitchBendChunk::Create(CScoreOperator* op, CMeasure* measure, unsigned id, unsigned time, int voice,
                                         int bend) {
    CMidiChunkData data{kTag, time, voice, 0, bend, 0, {}};
    return static_cast<CPitchBendChunk*>(CreateFilled(op, measure, id, PosForTime(measure, time), data));
}

void CPitchBendChunk::SetBend(CScoreOperator* op, int bend) {
    ChangeField(op, &CMidiChunkData::valueA, bend);
}

void CPitchBendChunk::Load(CENFLoader& loader) {
    CMidiChunk::Load(loader);
    // A negative bend survives the trip through four unsigned bytes: -1 is saved as 0xFFFFFFFF and
    // the cast to int turns it back into -1.
    m_Data.valueA = static_cast<int>(ReadNumber(loader, 4));
}

void CPitchBendChunk::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CMidiChunk::SaveContents(saver, selectedOnly);
    WriteNumber(saver, static_cast<unsigned>(m_Data.valueA), 4);
}

// --- program change ---

CProgramChangeChunk* CProgramChangeChunk::Create(CScoreOperator* op, CMeasure* measure, unsigned id, unsigned time,
                                                 int voice, int program) {
    // The program is cut to its low byte because only one byte is saved: 300 becomes 44 here, just
    // as it would after a save and load.
    CMidiChunkData data{kTag, time, voice, 0, program & 0xFF, 0, {}};
    // The position comes from GetLogPosForTimePos, not from the Direct variant that PosForTime
    // uses for the other events.
    const int pos = measure ? measure->GetLogPosForTimePos(static_cast<int>(time)) : 0;
    return static_cast<CProgramChangeChunk*>(CreateFilled(op, measure, id, pos, data));
}

void CProgramChangeChunk::SetInstrumentType(CScoreOperator* op, int program) {
    // Both sides are masked, since SetData can store an unmasked value. With 44 stored, a request
    // for 300 counts as no change.
    if ((program & 0xFF) == (m_Data.valueA & 0xFF))
        return;
    ChangeField(op, &CMidiChunkData::valueA, program & 0xFF);
}

void CProgramChangeChunk::Load(CENFLoader& loader) {
    CMidiChunk::Load(loader);
    m_Data.valueA = static_cast<int>(ReadNumber(loader, 1));
}

void CProgramChangeChunk::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CMidiChunk::SaveContents(saver, selectedOnly);
    WriteNumber(saver, static_cast<unsigned>(m_Data.valueA), 1);
}

// Draw and CalculateChunkRectangles both take the height from here, which keeps the sign and its
// rectangle together. Voices other than 2 and 3, including -1, put the sign above the staff.
int CProgramChangeChunk::GetSignPitchEx() const {
    return IsLowerVoice(m_Data.voice) ? kBelowPitchEx : kAbovePitchEx;
}

void CProgramChangeChunk::Draw(CScoreDC* dc, CStaffRect*, unsigned flags, bool print) {
    CStaffRect* rect = GetSingleStaffRect();
    // The sign is a screen aid and is left out when printing. The test stands before the colour is
    // set, so an early return leaves no colour to restore.
    if (!dc || !rect || print)
        return;
    dc->SetDefaultColor(flags, m_Data.voice, 0);
    dc->DrawProgramChangeSign(rect->GetAnchorX(), GetSignPitchEx());
    dc->RestoreColor(1);
}

void CProgramChangeChunk::CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int unit,
                                                   std::list<int>& indexes, int) {
    if (!pool)
        return;
    const int x = GetCurrentPos() + xOffset;
    const int pitchEx = GetSignPitchEx();
    const int index = pool->Take();
    // Taking unit / 2 off both edges keeps the width at exactly one unit even when it is odd: with
    // x = 100 and unit = 7 the rectangle runs from 97 to 104. The last argument passes the
    // unshifted x as the anchor.
    pool->GetAt(index)->Set(this, x - unit / 2, pitchEx - 0x100, x + unit - unit / 2, pitchEx + 0x100, x);
    indexes.push_back(index);
}

bool CProgramChangeChunk::IsOperationRealizable(CStaffRect*, unsigned modeBits, int command, int) {
    // In delete mode the command must be 0 or this symbol's own. Any other command falls through
    // and is accepted only if a select or arrow bit is set as well.
    if ((modeBits & kDeleteMode) && (command == 0 || command == kCommand))
        return true;
    return (modeBits & (kSelectMode | kArrowMode)) != 0;
}

// --- meta events and system messages ---

CMetaEvChunk::CMetaEvChunk(unsigned id, unsigned metaType) : CMidiChunk(id, kTag) {
    m_Data.subType = metaType;
}

CMetaEvChunk* CMetaEvChunk::Create(CScoreOperator* op, CMeasure* measure, unsigned id, unsigned metaType, unsigned time,
                                   const std::vector<unsigned char>& bytes) {
    // Meta events belong to no voice, hence the -1. The meta type travels as the subtype, and both
    // values stay 0 because the content is in the bytes.
    CMidiChunkData data{kTag, time, -1, metaType, 0, 0, bytes};
    return static_cast<CMetaEvChunk*>(CreateFilled(op, measure, id, PosForTime(measure, time), data));
}

CMetaEvChunk* CMetaEvChunk::CreateText(CScoreOperator* op, CMeasure* measure, unsigned id, unsigned metaType,
                                       unsigned time, const CString& text) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.GetString());
    // Only GetLength() bytes are copied, without conversion, so the stored body has no terminating
    // zero.
    return Create(op, measure, id, metaType, time,
                  std::vector<unsigned char>(bytes, bytes + static_cast<size_t>(text.GetLength())));
}

void CMetaEvChunk::SetMetaData(CScoreOperator* op, const std::vector<unsigned char>& bytes) {
    ChangeField(op, &CMidiChunkData::data, bytes);
}

CString CMetaEvChunk::GetTextData() const {
    return CString(std::string(m_Data.data.begin(), m_Data.data.end()));
}

void CMetaEvChunk::SetTextData(CScoreOperator* op, const CString& text) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.GetString());
    SetMetaData(op, std::vector<unsigned char>(bytes, bytes + static_cast<size_t>(text.GetLength())));
}

// Writes the bytes straight into the record, with no operator and without the MIDI update that
// SetData makes.
void CMetaEvChunk::SetTextDataDirect(const CString& text) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.GetString());
    m_Data.data.assign(bytes, bytes + static_cast<size_t>(text.GetLength()));
}

void CMetaEvChunk::Load(CENFLoader& loader) {
    CMidiChunk::Load(loader);
    m_Data.data = loader.GetBuffer();
}

void CMetaEvChunk::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CMidiChunk::SaveContents(saver, selectedOnly);
    // The body comes after the common fields, where Load expects it. One that is too long sets the
    // saver's error and is not written.
    SaveBody(saver, m_Data.data);
}

CSysExEvChunk::CSysExEvChunk(unsigned id, unsigned kind) : CMidiChunk(id, kTag) {
    m_Data.subType = kind;
}

CSysExEvChunk* CSysExEvChunk::Create(CScoreOperator* op, CMeasure* measure, unsigned id, unsigned kind, unsigned time,
                                     const std::vector<unsigned char>& bytes) {
    // The kind parameter fills the subtype; the record's own kind is the class tag, which
    // CreateFilled compares with the inserted chunk.
    CMidiChunkData data{kTag, time, -1, kind, 0, 0, bytes};
    return static_cast<CSysExEvChunk*>(CreateFilled(op, measure, id, PosForTime(measure, time), data));
}

void CSysExEvChunk::SetSysExData(CScoreOperator* op, const std::vector<unsigned char>& bytes) {
    ChangeField(op, &CMidiChunkData::data, bytes);
}

void CSysExEvChunk::Load(CENFLoader& loader) {
    CMidiChunk::Load(loader);
    m_Data.data = loader.GetBuffer();
}

void CSysExEvChunk::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CMidiChunk::SaveContents(saver, selectedOnly);
    SaveBody(saver, m_Data.data);
}

} // namespace nv
