/*
 * Holds the notes of one tablature chord and gives it its rhythm sign, its place in the measure
 * and its editing rules. The stem owns its notes: they join through InsertNote or while loading,
 * and those still listed are deleted with it. Changes of position or pitch are passed on to the
 * vertical event, which sees both voices. Rectangles must be calculated before drawing, because
 * Draw takes its place from the stem's own rectangle. Create and Remove work with or without an
 * operator, and with a recording one the changes can be undone.
 */
#include "Source/Score/TabulatureStemChunk.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/StemNoteAtoms.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/LongChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MidiPitchesList.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/SlurChunk.h"
#include "Source/Score/StemRecord.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace nv {

namespace {

constexpr int kTabStemFirstNoteCommand = 16399; // + note value
constexpr int kTabStemRightBeam = 16410;
constexpr int kTabStemMiddleBeam = 16411;
constexpr int kTabStemLeftBeam = 16412;
constexpr int kTabStemCluster = 16409;
constexpr int kTabStemFirstTuplet = 16498;
constexpr int kTabStemLastGroupCommand = 16507;
constexpr int kTabStemSeptuplet = 16561;
// Application setting: rhythm signs of tablature are printed.
constexpr unsigned kPrintNoteValuesSetting = 72;

// Relies on the order of the enumerators, which run from the breve up to the 128th.
bool IsTabStemValueCommand(int command) {
    return command >= kTabStemFirstNoteCommand + ENF_DURATION_BREVE &&
           command <= kTabStemFirstNoteCommand + ENF_DURATION_128TH;
}

bool PrintsNoteValues() {
    IPropertiesOwner* owner = CGProperties::getInstance();
    // Without a settings owner the signs count as printed.
    return owner ? owner->GetPropertyValue_bool(kPrintNoteValuesSetting) : true;
}

} // namespace

CTabulatureStemChunk::CTabulatureStemChunk(unsigned id, ENF_DURATION duration, int voice)
    : TStemNotes(kTag, id, duration, 0) {
    // A negative voice leaves the one the base class set.
    if (voice >= 0)
        SetVoice(voice);
}

CTabulatureStemChunk::~CTabulatureStemChunk() {
    while (!m_Notes.empty()) {
        CTabulatureNoteChunk* note = m_Notes.front();
        m_Notes.pop_front();
        // Unlinked from the list and from its parent before it is deleted; otherwise the note's
        // destructor would call RemoveNote on a stem that is being destroyed.
        note->SetParent(nullptr);
        delete note;
    }
}

// --- record ---

void CTabulatureStemChunk::Load(CENFLoader& loader) {
    CDurationChunk::Load(loader);
    // The flag tells whether the record's version is late enough to carry a beam.
    stemrecord::LoadMembers(loader, *this, loader.GetVersion() >= kBeamVersion);
}

void CTabulatureStemChunk::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CDurationChunk::SaveContents(saver, selectedOnly);
    // Must write in the order that Load reads: the base's part, then the members. The text
    // describes a chord whose notes do not fit the record.
    stemrecord::SaveMembers(saver, m_Notes, GetBeam(), "a tablature chord with more notes than its record can name");
}

// The object must not be null, since its tag is read at once.
void CTabulatureStemChunk::ConnectSelfTo(CScoreObject* object) {
    if (object->GetTag() != CTabulatureNoteChunk::kTag) {
        // The beam links its stems from its own side.
        CDurationChunk::ConnectSelfTo(object);
        return;
    }
    JoinLoadedNote(*this, dynamic_cast<CTabulatureNoteChunk*>(object));
}

bool CTabulatureStemChunk::RemoveSelfIfInvalid(CScoreObjectList* removed) {
    return stemrecord::RemoveIfUntaken(*this, m_Notes, removed);
}

void CTabulatureStemChunk::Unhighlight() {
    CDurationChunk::Unhighlight();
    for (CTabulatureNoteChunk* note : m_Notes)
        note->Unhighlight();
}

// --- notes ---

bool CTabulatureStemChunk::InsertNote(CNoteBaseChunk* base) {
    bool appended = false;
    return AppendNote(base, &appended);
}

// Only takes the note out of the list; it is not deleted, and its parent pointer is not changed
// here. The tag test is what makes the static cast valid, and a note that is not listed changes
// nothing.
void CTabulatureStemChunk::RemoveNote(CNoteBaseChunk* base) {
    if (base && base->GetTag() == CTabulatureNoteChunk::kTag)
        m_Notes.remove(static_cast<CTabulatureNoteChunk*>(base));
}

CNoteBaseChunk* CTabulatureStemChunk::CreateNote(unsigned id) {
    auto* note = new CTabulatureNoteChunk(id);
    // A note that could not be inserted has no owner yet, so it is deleted here and the caller
    // gets null.
    if (!note->InsertSelf(this)) {
        delete note;
        return nullptr;
    }
    // A tablature chord that sounds gets the new note's MIDI note, and its measure is recalculated.
    note->ConvertToMidi();
    // Comes after the conversion, so that the recalculation finds the note's MIDI side already
    // made.
    note->RecalculateMidi();
    return note;
}

void CTabulatureStemChunk::PlaceNoteBefore(CNoteBaseChunk* base, unsigned nextId) {
    MoveNoteBefore(base, nextId);
}

CTabulatureNoteChunk* CTabulatureStemChunk::GetNoteOnLine(int line) const {
    return FindNoteWhere([line](const CTabulatureNoteChunk* note) { return note->GetLine() == line; });
}

CTabulatureNoteChunk* CTabulatureStemChunk::GetNoteOnPitch(int staffPitch) const {
    return FindNoteWhere([staffPitch](const CTabulatureNoteChunk* note) { return note->GetPitch() == staffPitch; });
}

// Ids are appended in call order and only name the notes; no note joins the chord here.
void CTabulatureStemChunk::AddNoteID(unsigned id) {
    PreparedLoadIDLists(*this, 3)[llNotes].push_back(id);
}

void CTabulatureStemChunk::AddLongChunkID(unsigned id) {
    PreparedLoadIDLists(*this, 3)[llSpans].push_back(id);
}

void CTabulatureStemChunk::GetAllNotes(std::list<CTabulatureNoteChunk*>& notes) const {
    notes.insert(notes.end(), m_Notes.begin(), m_Notes.end());
}

// Open strings do not count: frets 0, 5 and 3 give 3. A chord with no notes, or with open strings
// only, gives kNoFret, which must stay above the frets in use for the minimum to work.
int CTabulatureStemChunk::GetMinNonZeroFret() const {
    int fret = kNoFret;
    for (const CTabulatureNoteChunk* note : m_Notes)
        if (note->GetFret() != 0)
            fret = std::min(fret, note->GetFret());
    return fret;
}

void CTabulatureStemChunk::MergeWith(CScoreOperator* op, CTabulatureStemChunk* other) {
    if (!other || other == this)
        return;
    // A copy is walked because ChangeStem takes notes out of the other stem's list during the
    // loop.
    const std::vector<CTabulatureNoteChunk*> notes(other->m_Notes.begin(), other->m_Notes.end());
    // A string can sound one note at a time, so a note whose line is already taken here stays with
    // the other stem. The other stem is not removed, even when it ends up empty.
    for (CTabulatureNoteChunk* note : notes)
        if (!HasNoteOnLine(note->GetLine()))
            note->ChangeStem(op, this);
    // The greater enumerator is the shorter value, so the merged chord gets the shorter of the
    // two: a quarter merged with an eighth becomes an eighth.
    if (other->GetDuration() > GetDuration())
        SetProperty(op, STEM_PARAM_DURATION, other->GetDuration());
    // This stem joins the other's beam only when it has none of its own.
    if (!GetBeam() && other->GetBeam())
        other->GetBeam()->Associate(op, this);
}

// --- pitches ---

void CTabulatureStemChunk::OnPositionChange() {
    if (CVerticalEventChunk* event = GetVerticalEvent())
        event->OnChangeAccidentalPitch();
}

// The event organises the positions rather than the stem, as the chord of the other voice shares
// the same strings. A stem outside an event does nothing.
void CTabulatureStemChunk::OnMIDIPitchChange(CScoreOperator* op) {
    if (CVerticalEventChunk* event = GetVerticalEvent())
        event->ManageTabulaturePositions(op);
}

void CTabulatureStemChunk::StoreMidiPitches() {
    for (CTabulatureNoteChunk* note : m_Notes)
        note->StoreMidiPitch();
}

void CTabulatureStemChunk::GetStoredMidiPitches(std::list<int>& pitches) const {
    for (const CTabulatureNoteChunk* note : m_Notes)
        pitches.push_back(note->GetStoredMidiPitch());
}

void CTabulatureStemChunk::GenerateMidiPitchesList(MidiPitchesList& list) const {
    for (CTabulatureNoteChunk* note : m_Notes)
        list.Add(note);
}

// --- geometry ---

int CTabulatureStemChunk::LineCount() const {
    const CMeasure* measure = GetParentMeasure();
    return measure ? measure->GetFavouriteMeasureParam(CMeasure::mpLineCount) : CMeasure::kDefaultLineCount;
}

// Masked here to the low 16 bits, so that callers can shift it or add a relation bit without stray
// high bits.
int CTabulatureStemChunk::BottomStep() const {
    const CMeasure* measure = GetParentMeasure();
    return (measure ? measure->GetFavouriteMeasureParam(CMeasure::mpLineOffset) : CMeasure::kDefaultLineOffset) &
           0xFFFF;
}

int CTabulatureStemChunk::GetUpEnd(bool) const {
    // The top line in 1/256 staff steps: with 6 lines it is 12 * 256 - 512 = 2560, or 10 steps
    // above the bottom line. This is the height GetHiPitch gives in whole steps.
    return ((LineCount() * 2 + BottomStep()) * 256 - 512) | pitchex::kThisStaff;
}

int CTabulatureStemChunk::GetDownEnd(bool) const {
    return (BottomStep() << 8) | pitchex::kThisStaff;
}

int CTabulatureStemChunk::GetHiPitch() const {
    return (BottomStep() + 2 * LineCount() - 2) | staffpitch::kThisStaff;
}

int CTabulatureStemChunk::GetLoPitch() const {
    return BottomStep() | staffpitch::kThisStaff;
}

int CTabulatureStemChunk::GetCurrentPos(int d) const {
    const CVerticalEventChunk* event = GetVerticalEvent();
    int x = event ? event->GetCurrentPos() : 0;
    // A negative d asks for the measure's current line distance; outside a measure that is 0, and
    // so is the shift.
    if (d < 0) {
        const CMeasure* measure = GetParentMeasure();
        d = measure ? measure->GetCurrentLineDistance() : 0;
    }
    // Voice 1 stays at the event's position, while the other voice stands half a line distance to
    // the right.
    if (GetVoice() != 1)
        x += d / 2;
    return x;
}

void CTabulatureStemChunk::CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int parentIndex, int lineDistance,
                                                    int xOffset, std::list<int>& indexes, int) {
    if (!pool)
        return;
    const CVerticalEventChunk* event = GetVerticalEvent();
    const int x = (event ? event->GetCurrentPos() : 0) + xOffset;
    // Line distance 16 gives a half width of 9.
    const int half = 9 * lineDistance / 16;
    int y1 = 0;
    int y2 = 0;
    // The sign's rectangle is four steps high and starts one step outside the staff: above the top
    // line for voice 0, below the bottom line for voice 1.
    if (GetVoice() == 0) {
        y1 = GetUpEnd(false) + 256;
        y2 = GetUpEnd(false) + 1280;
    } else {
        y1 = GetDownEnd(false) - 1280;
        y2 = GetDownEnd(false) - 256;
    }
    const int index = pool->Take();
    CStaffRect* rect = pool->GetAt(index);
    if (!rect)
        return;
    rect->Set(this, x - half, y1, x + half, y2, x);
    // Kept as a copy, so that the union below does not depend on rect while the notes take further
    // rectangles from the pool.
    const CRect own = rect->GetRect();
    for (CTabulatureNoteChunk* note : m_Notes)
        note->CalculateRect(pool, lineDistance, x, indexes);
    // Added after the notes' indexes, so the notes come before their stem in the list.
    indexes.push_back(index);
    // The parent grows by the sign's rectangle only; the notes' rectangles are not united with it
    // here.
    if (CStaffRect* parent = pool->GetAt(parentIndex)) {
        CRect united = parent->GetRect();
        united.UnionRect(&united, &own);
        parent->SetBounds(united);
    }
}

// --- drawing and commands ---

void CTabulatureStemChunk::Draw(CScoreDC* dc, CStaffRect*, unsigned flags, bool drawNotes) {
    // The rectangle passed in is ignored; without a rectangle of its own the stem draws neither
    // notes nor sign.
    CStaffRect* own = GetSingleStaffRect();
    if (!dc || !own)
        return;
    if (IsChunkSelected())
        flags |= CScoreDC::kDrawSelected;
    if (IsHidden())
        flags |= CScoreDC::kDrawHidden;
    if (drawNotes)
        for (CTabulatureNoteChunk* note : m_Notes)
            note->Draw(dc, nullptr, flags, true);
    // Separate flags let the sign take the hidden style without affecting the notes, which are
    // already drawn at this point.
    unsigned signFlags = flags;
    if (!PrintsNoteValues()) {
        // Without printed note values the sign is an editing aid: on screen, on the active staff, hidden style.
        if (dc->IsPrinting() || !(flags & CScoreDC::kDrawActiveStaff))
            return;
        signFlags |= CScoreDC::kDrawHidden;
    }
    const CBeamChunkData* beam = GetBeam();
    // In a beam of two or more stems the sign is drawn as a quarter whatever the value. A stem
    // alone in its beam still shows its own duration.
    const bool beamed = beam && beam->GetNumStems() >= 2;
    dc->SetDefaultColor(signFlags, GetVoice(), 0);
    dc->DrawTabulatureDuration(own->GetAnchorX(), beamed ? ENF_DURATION_QUARTER : GetDuration(), GetDots(),
                               GetVoice() == 0);
    dc->RestoreColor(1);
}

int CTabulatureStemChunk::GetMainCommand(CStaffRect*) {
    // A duration outside the valid range is shown as a quarter note rather than as a command
    // beyond the palette.
    return IsValidDuration(GetDuration()) ? kTabStemFirstNoteCommand + GetDuration() : kCommandQuarterNote;
}

int CTabulatureStemChunk::GetSubCommand1(CStaffRect*) {
    const CBeamChunkData* beam = GetBeam();
    if (!beam)
        return 0;
    const std::vector<CDurationChunk*>& stems = beam->GetStems();
    // The first stem's beam runs to the right and the last one's to the left. In a beam of one
    // stem the first test wins.
    if (!stems.empty() && stems.front() == this)
        return kTabStemRightBeam;
    if (!stems.empty() && stems.back() == this)
        return kTabStemLeftBeam;
    return kTabStemMiddleBeam;
}

int CTabulatureStemChunk::GetSubCommand2(CStaffRect*) {
    if (GetDots() == 0)
        return 0;
    return GetDots() == 2 ? kCommandDoubleDot : kCommandDot;
}

bool CTabulatureStemChunk::IsOperationRealizable(CStaffRect*, unsigned modeBits, int command, int extra) {
    if (extra & 1)
        return true;
    if (modeBits & 0x10) {
        if (IsTabStemValueCommand(command))
            return true;
        // These commands are decided here: a stem that already has kMaxDots refuses them even when
        // bit 0x100 is set.
        const bool grows = command == kTabStemCluster || command == kCommandDot || command == kCommandDoubleDot ||
                           command == CSlurChunkData::kCommand ||
                           (command >= kTabStemFirstTuplet && command <= kTabStemLastGroupCommand) ||
                           command == kTabStemSeptuplet;
        if (grows)
            return GetDots() < kMaxDots;
    }
    if (modeBits & 0x40) {
        if (command == 0 || IsTabStemValueCommand(command))
            return true;
        if (command == kCommandDot || command == kCommandDoubleDot)
            return GetDots() > 0;
    }
    return (modeBits & 0x100) != 0;
}

bool CTabulatureStemChunk::Remove(CScoreOperator* op, CStaffRect* rect) {
    CVerticalEventChunk* event = GetVerticalEvent();
    // The only note of an event, removed on the stem's own rectangle, takes the whole event along.
    // Callers that remove from above pass a null rectangle and skip this.
    if (event && rect && rect == GetSingleStaffRect() && event->GetNumberNotes() == 1)
        return event->Remove(op, nullptr);
    if (op)
        op->BeginOperation(IDS_DELETE_NOTE);
    // The stem leaves its beam while it is still whole, before its settings are reset and its
    // notes go.
    if (CBeamChunkData* beam = GetBeam())
        beam->Deassociate(op, this);
    if (CScoreOperator::IsRecording(op)) {
        // Undoing the deletion re-creates a plain stem; these atoms give it back its settings.
        ChangeDots(op, 0, false);
        SetProperty(op, STEM_PARAM_DRAW_PRIORITY, 0);
        op->ExecuteAtom(new COpHideDurationChunk(this, false));
    }
    // Last note first: undo brings them back first note first, in their old order. A note that would not go
    // ends the loop rather than spinning on it.
    bool removed = true;
    while (!m_Notes.empty()) {
        const size_t before = m_Notes.size();
        m_Notes.back()->Remove(op, nullptr);
        if (m_Notes.size() >= before) {
            removed = false;
            break;
        }
    }
    // The stem itself goes only once it is empty. If a note stayed, the stem stays too, false is
    // returned and the step is still closed below.
    if (removed)
        removed = RecordOrApply<COpStemDel>(op, this);
    if (op)
        op->FinishOperation();
    return removed;
}

CDurationChunk* CTabulatureStemChunk::Create(CScoreOperator* op, CVerticalEventChunk* event, int slot,
                                             ENF_DURATION duration) {
    if (!event)
        return nullptr;
    // An occupied slot gives back the stem that is there, and duration then has no effect. Callers
    // that need a certain kind must check the slot first, as the note's ChangeVoice does.
    if (CDurationChunk* present = StemInSlot(op, event, slot))
        return present;
    unsigned id = 0;
    if (op) {
        id = op->GetNewID();
    } else {
        // Without an operator the id comes from the score's generator, reached through the event's
        // measure. If a link of that chain is absent, no stem is made.
        const CMeasure* measure = event->GetParentMeasure();
        const CScore* score = measure ? measure->GetScore() : nullptr;
        CScoreIdGenerator* generator = score ? score->GetIDGen() : nullptr;
        if (!generator)
            return nullptr;
        id = generator->GetNewID();
    }
    return dynamic_cast<CTabulatureStemChunk*>(InsertNewStem(op, event, slot, kTag, duration, id));
}

} // namespace nv
