/*
 * Implements a dynamic mark placed in a measure: its kind, volume, optional free text, drawing,
 * storage and editing. The kind indexes a fixed table that supplies the palette command, the width
 * and a fallback volume, while text, when present, replaces the symbol and sets the width. The
 * mark also keeps lists of the measures that begin or end under it and of the vertical events that
 * name it. Those objects point back at the mark, so its destructor has to undo the links through
 * their setters. Edits go through operator atoms while the operator is recording; otherwise a
 * volume change is written straight to the field.
 */
#include "Source/Score/DynaSymbolChunk.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/DynamicsAtoms.h"
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/PaletteModes.h"
#include "Source/Score/System.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <vector>

namespace nv {

namespace {

// One row of kKinds, indexed by the mark's subtype. Kinds 0, 1, 2, 8, 11 and 12 share command
// 16513, so a command can't always be turned back into a kind.
struct KindInfo {
    int command;
    int widthFactor; // 0: the width the mark has is kept
    unsigned char velocity;
};

// Per kind 0 to 15: palette command, width factor and factory velocity.
constexpr KindInfo kKinds[CDynaSymbolChunk::kNumKinds] = {
    {16513, 0, 0},   {16513, 0, 0},  {16513, 0, 0},   {16508, 3, 40},  {16509, 2, 50},  {16510, 1, 60},
    {16511, 3, 70},  {16512, 3, 80}, {16513, 1, 90},  {16514, 2, 100}, {16515, 2, 110}, {16513, 0, 110},
    {16513, 0, 110}, {16554, 4, 30}, {16555, 3, 120}, {16558, 2, 75},
};

// Guards lookups in kKinds, which has no row for a kind outside 0 to 15.
bool IsKnownKind(int kind) {
    return kind >= 0 && kind < CDynaSymbolChunk::kNumKinds;
}

// The palette's dynamic-mark commands.
bool IsDynamicCommand(int command) {
    // Repeats the commands found in kKinds: the range covers kinds 3 to 10 and the three single
    // values kinds 13 to 15. A kind added with a new command needs an entry here as well.
    return (command >= 16508 && command <= 16515) || command == 16554 || command == 16555 || command == 16558;
}

// The application's volume for a new mark of the kind; the factory velocity while the application has no such
// setting (no application, or a setting that does not exist reads as -1).
int InitialVolume(int kind) {
    const unsigned char fallback = GetDefaultDynaVal(static_cast<unsigned char>(kind));
    IPropertiesOwner* owner = CGProperties::getInstance();
    if (!owner)
        return fallback;
    const int value = owner->GetPropertyValue_int(CDynaSymbolChunk::kVolumeSettingBase + static_cast<unsigned>(kind));
    // Zero is a valid setting and is kept; only a negative value falls back. Larger values keep
    // their low byte, so 300 gives 44.
    return value >= 0 ? (value & 0xFF) : fallback;
}

// Sort key for the measure lists; a missing measure or one without a system gets -1.
int BarIndex(const CMeasure* measure) {
    const CSystem* bar = measure ? measure->GetSystem() : nullptr;
    return bar ? bar->GetIndex() : -1;
}

} // namespace

// The parameter is unsigned, so one upper bound is enough: -1 passed in becomes 255 and gets the
// neutral volume.
unsigned char GetDefaultDynaVal(unsigned char kind) {
    return kind < CDynaSymbolChunk::kNumKinds ? kKinds[kind].velocity : CDynaSymbolChunk::kNeutralVolume;
}

CDynaSymbolChunk::CDynaSymbolChunk(unsigned id, int kind) : CSimpleMeasureChunk(id, kTag, kDefaultPitchEx) {
    // Clamped first because the volume and width below are both looked up by subtype: 20 becomes
    // 15 and -3 becomes 0.
    m_nSubType = std::clamp(kind, 0, kNumKinds - 1);
    m_nVolume = InitialVolume(m_nSubType);
    CheckLen();
}

CDynaSymbolChunk::~CDynaSymbolChunk() {
    // The measures' and events' setters take them off these lists; copies keep the walks safe.
    const std::vector<CMeasure*> beginingOf(m_BeginingOf.Items().begin(), m_BeginingOf.Items().end());
    for (CMeasure* measure : beginingOf)
        measure->SetBeginingDynamics(nullptr);
    const std::vector<CMeasure*> endingOf(m_EndingOf.Items().begin(), m_EndingOf.Items().end());
    for (CMeasure* measure : endingOf)
        measure->SetEndingDynamics(nullptr);
    // Each pass must take the front event off the list or the loop would not end; for an event
    // that names this mark, that relies on SetDyna calling back to RemoveVerticalEvent.
    while (!m_VEs.empty()) {
        CVerticalEventChunk* ve = m_VEs.front();
        // The event's setter takes it off the list; one that names another mark is only dropped.
        if (ve->GetDyna() == this)
            ve->SetDyna(nullptr);
        else
            m_VEs.Remove(ve);
    }
    m_BeginingOf.Clear();
    m_EndingOf.Clear();
}

CDynaSymbolChunk* CDynaSymbolChunk::Create(CScoreOperator* op, CMeasure* measure, int kind, int pos) {
    CSimpleMeasureChunk* chunk = CSimpleMeasureChunk::Create(op, measure, kTag, kind, pos);
    // The tag is checked before the downcast, so a chunk of another type comes back as null.
    return chunk && chunk->GetTag() == kTag ? static_cast<CDynaSymbolChunk*>(chunk) : nullptr;
}

// Stores the value as given, with no range check and no undo record.
void CDynaSymbolChunk::SetVolume(int volume) {
    m_nVolume = volume;
}

// While recording, the change runs as an atom inside its own operation; otherwise it takes effect
// at once with no record.
void CDynaSymbolChunk::ChangeVolume(CScoreOperator* op, int volume) {
    if (!CScoreOperator::IsRecording(op)) {
        SetVolume(volume);
        return;
    }
    op->BeginOperation(IDS_DYNAMIC_SYMBOL_PROPERTIES);
    op->ExecuteAtom(new COpDynamicsSymbolVolume(this, volume));
    op->FinishOperation();
}

void CDynaSymbolChunk::AddReferencedMeasure(CMeasure* measure, bool ending) {
    if (!measure)
        return;
    // A mark stays in force over many bars: the measure goes where sorting would put it, without the whole run
    // being sorted again as each measure joins.
    (ending ? m_EndingOf : m_BeginingOf).InsertInOrder(measure, BarIndex);
}

void CDynaSymbolChunk::RemoveMeasureReference(CMeasure* measure, bool ending) {
    (ending ? m_EndingOf : m_BeginingOf).Remove(measure);
}

// Insertion places a measure by the bar index it has at that moment, so after bars are renumbered
// the lists need this call to be in order again.
void CDynaSymbolChunk::SortMeasures() {
    // A stable sort: measures of one bar keep their order.
    m_BeginingOf.Sort(BarIndex);
    m_EndingOf.Sort(BarIndex);
}

// Events stay in the order they were added, unlike the measures, which are kept by bar.
void CDynaSymbolChunk::AddVerticalEvent(CVerticalEventChunk* ve) {
    if (ve)
        m_VEs.Append(ve);
}

void CDynaSymbolChunk::RemoveVerticalEvent(CVerticalEventChunk* ve) {
    m_VEs.Remove(ve);
}

// Reads the base part, the volume and the text in the order SaveContents writes them; the number
// size and the encoding must match there too.
void CDynaSymbolChunk::Load(CENFLoader& loader) {
    CSimpleMeasureChunk::Load(loader);
    m_nVolume = static_cast<int>(ReadNumber(loader, 2));
    m_strText = loader.GetStringMFC(CEncodingConversion::UTF8);
}

void CDynaSymbolChunk::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CSimpleMeasureChunk::SaveContents(saver, selectedOnly);
    WriteNumber(saver, static_cast<unsigned>(m_nVolume), 2);
    saver.AddStringMFC(m_strText, CEncodingConversion::UTF8);
}

// Sets the text without recording an operation and refreshes the width, which depends on it. An
// empty name brings the kind's symbol back.
void CDynaSymbolChunk::SetUncommonNameDirect(const CString& name) {
    m_strText = name;
    CheckLen();
}

// Text wins over the kind: "abc" gives 3, while kind 13 without text gives 4. Kinds with factor 0
// keep the current width, so clearing "abc" on kind 0 leaves 3.
void CDynaSymbolChunk::CheckLen() {
    if (!m_strText.IsEmpty()) {
        m_nWidthFactor = m_strText.GetLength();
        return;
    }
    if (IsKnownKind(m_nSubType) && kKinds[m_nSubType].widthFactor != 0)
        m_nWidthFactor = kKinds[m_nSubType].widthFactor;
}

void CDynaSymbolChunk::Draw(CScoreDC* dc, CStaffRect*, unsigned flags, bool) {
    CStaffRect* rect = GetSingleStaffRect();
    if (!dc || !rect)
        return;
    // The colour is set only after the early return above, so each set is paired with the restore
    // at the end.
    dc->SetDefaultColor(IsSelected() ? flags | CScoreDC::kDrawSelected : flags, GetVoice(), 0);
    if (m_strText.IsEmpty())
        dc->DrawDynaSymbol(rect->GetAnchorX(), GetBasePitchEx(), m_nSubType);
    else
        dc->DrawDynaSymbolUncommon(rect->GetAnchorX(), GetBasePitchEx(), m_strText);
    dc->RestoreColor(1);
}

void CDynaSymbolChunk::CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int unit,
                                                std::list<int>& indexes, int flags) {
    CSimpleMeasureChunk::CalculateChunkRectangles(pool, xOffset, unit, indexes, flags);
}

// Bit 0 of extra accepts outright. In insert or delete mode, command 0 or a dynamic command is
// accepted; any other command passes only if the select or arrow bit is also set.
bool CDynaSymbolChunk::IsOperationRealizable(CStaffRect*, unsigned modeBits, int command, int extra) {
    if (extra & 0x1)
        return true;
    if ((modeBits & (kInsertMode | kDeleteMode)) && (command == 0 || IsDynamicCommand(command)))
        return true;
    return (modeBits & (kSelectMode | kArrowMode)) != 0;
}

int CDynaSymbolChunk::GetMainCommand(CStaffRect*) {
    return IsKnownKind(m_nSubType) ? kKinds[m_nSubType].command : kDefaultCommand;
}

// Returns false without opening an operation when there is no operator or the mark is in no
// measure; otherwise the result is that of the delete atom.
bool CDynaSymbolChunk::Remove(CScoreOperator* op, CStaffRect*) {
    if (!op || !GetParentMeasure())
        return false;
    op->BeginOperation(IDS_DELETE_SYMBOL);
    if (CScoreOperator::IsRecording(op)) {
        // These atoms run before the delete, while the mark is still in its measure. Pitch and
        // volume are passed the values the mark already has; the last atom is given an empty text.
        op->ExecuteAtom(new COpMeasureChunkSimplePosPitch(this, GetBasePitchEx()));
        op->BeginOperation(IDS_CHANGE_CHUNK_VISIBILITY);
        op->ExecuteAtom(new COpHideChunk(this, false));
        op->FinishOperation();
        op->BeginOperation(IDS_DYNAMIC_SYMBOL_PROPERTIES);
        op->ExecuteAtom(new COpDynamicsSymbolVolume(this, GetVolume()));
        op->FinishOperation();
        op->ExecuteAtom(new COpMeasureChunkSetUncommonName(this, CString()));
    }
    // The result is kept until the outer operation is closed, so a failed delete still leaves
    // begin and finish calls balanced.
    const bool removed = op->ExecuteAtom(new COpSimpleMeasureChunkDel(this));
    op->FinishOperation();
    return removed;
}

} // namespace nv
