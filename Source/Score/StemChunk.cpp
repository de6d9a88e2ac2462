/*
 * Keeps a chord's notes, marks, length and links consistent while a score is loaded, edited and
 * saved. Note changes mostly run through ResortNotes, which sorts the list, takes its extreme
 * pitches and then has ManageNoteSides put the heads left or right of the line. Direction is never
 * stored separately: it follows from the note value and the sign of the length in use, which is
 * the beam's once one is set. Loading attaches notes one by one and arranges the heads only in
 * OnFinishLoading. Marks and fermatas carry their side in their sign, negative above and positive
 * below, and the palette queries read them that way.
 */
#include "Source/Score/StemChunk.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/All8Chunk.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/DynamicSpanChunk.h"
#include "Source/Score/LongChunk.h"
#include "Source/Score/LongTremoloChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/SlurChunk.h"
#include "Source/Score/StemRecord.h"
#include "Source/Score/TrillChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace nv {

namespace {

// Palette commands (also the string ids of their names); the marks' own are in the header.
constexpr int kCommandFirstNote = 16399; // + note value: 16400 "Note 2/1" to 16408 "Note 1/128"
constexpr int kCommandAcciaccatura = 16574;
constexpr int kCommandAppoggiatura = 16575;

// The byte is taken as signed because the sign carries meaning: a stored 255 becomes -1, which the
// mark queries read as a mark above the chord.
signed char ReadByte(CENFLoader& loader) {
    return static_cast<signed char>(ReadNumber(loader, 1));
}

// Going through unsigned char keeps the value within one byte: -1 is written as 255 and not as a
// sign-extended wide number, so ReadByte gets -1 back.
void WriteByte(CENFSaver& saver, signed char value) {
    WriteNumber(saver, static_cast<unsigned char>(value), 1);
}

// Note values are ranked from long to short, so a smaller number is a longer note. Such notes have
// no stem line, which is why the length and end calculations treat them separately.
bool IsWholeOrLonger(ENF_DURATION duration) {
    return duration <= ENF_DURATION_WHOLE;
}

// Reduces a rectangle to its two area bits. Without a rectangle the answer is 0, so the command
// queries behave as if the stem itself had been clicked.
unsigned AreaOf(const CStaffRect* rect) {
    return rect ? rect->GetFlags() & (CStemChunk::kAreaAbove | CStemChunk::kAreaBelow) : 0;
}

// The staff index of the side ranges for a pitch's relation bits: above, own (also for none), below.
int SideStaffOf(int pitch) {
    switch (staffpitch::Relation(pitch)) {
    case staffpitch::kStaffAbove:
        return CStemChunk::ssAbove;
    case staffpitch::kStaffBelow:
        return CStemChunk::ssBelow;
    default:
        return CStemChunk::ssOwn;
    }
}

} // namespace

// --- CNoteChunksStorageType ---

CNoteChunksStorageType::~CNoteChunksStorageType() {
    RemoveAll();
}

// Each note leaves the list before it is deleted, so the list never holds a pointer to a note that
// is already gone.
void CNoteChunksStorageType::RemoveAll() {
    while (!empty()) {
        CNoteChunk* note = front();
        pop_front();
        // Detached first, so that the note does not call back into its stem while it goes.
        note->SetParent(nullptr);
        delete note;
    }
}

// The order compares full pitches, relation bits included, so the notes of one staff stay together
// in the list. Both extremes can then be read from its ends without a search.
void CNoteChunksStorageType::SortChunks() {
    const auto lower = [](const CNoteChunk* a, const CNoteChunk* b) { return a->GetPitch() < b->GetPitch(); };
    // A chord read from a file is in order already; the stable sort would change nothing.
    if (!std::is_sorted(begin(), end(), lower))
        sort(lower);
    if (!empty()) {
        m_nHighestPitch = back()->GetPitch();
        m_nLowestPitch = front()->GetPitch();
    }
}

int CNoteChunksStorageType::GetPosNum(const CNoteChunk* note) const {
    int index = 0;
    for (const CNoteChunk* entry : *this) {
        if (entry == note)
            return index;
        ++index;
    }
    return -1;
}

// Counts the index down while walking: index 2 passes two entries and answers the third. An index
// past the end runs out of entries and gives null.
CNoteChunk* CNoteChunksStorageType::GetNoteOnPos(int index) const {
    if (index < 0)
        return nullptr;
    for (CNoteChunk* entry : *this)
        if (index-- == 0)
            return entry;
    return nullptr;
}

// --- CStemChunk ---

CStemChunk::CStemChunk(unsigned id, ENF_DURATION duration, int dots)
    : TStemNotes(kTag, id, duration, dots), m_nStemLength(IsWholeOrLonger(GetDuration()) ? 0 : kDefaultLength) {}

// The lists are handed to a local owner before the first symbol is told, so the loops walk lists
// that no longer belong to the stem.
CStemChunk::~CStemChunk() {
    // No slur or trill keeps a pointer to a stem that goes.
    if (const std::unique_ptr<Spans> spans = m_Spans.Release()) {
        for (CSlurChunkData* slur : spans->slurs)
            slur->ForgetStem(this);
        for (CTrillChunkData* trill : spans->trills)
            trill->ForgetStem(this);
        for (CDynamicCommonChunkData* span : spans->dynamics)
            span->ForgetStem(this);
        for (CAll8ChunkData* line : spans->all8s)
            line->ForgetStem(this);
    }
    if (CLongTremoloChunkData* tremolo = m_pLongTremolo) {
        // Cleared before the tremolo is told, so that during the call the stem no longer counts as
        // part of it.
        m_pLongTremolo = nullptr;
        tremolo->ForgetStem(this);
    }
}

// The reads must stay in exactly this order, since each one moves the loader on. Fields that an
// older version does not have consume no bytes; the marks among them are set to 0, and the
// half-beam direction keeps the value it had.
void CStemChunk::Load(CENFLoader& loader) {
    CDurationChunk::Load(loader);
    const unsigned short version = loader.GetVersion();
    for (int i = CStemArticulation::kStaccato; i <= CStemArticulation::kBowing; ++i)
        m_Articulation.Set(i, ReadByte(loader));
    m_Articulation.Set(CStemArticulation::kSforzando, version >= kSforzandoVersion ? ReadByte(loader) : 0);
    // The percentages are stored accent strength first.
    m_Articulation.Set(CStemArticulation::kAccentStrength, ReadByte(loader));
    m_Articulation.Set(CStemArticulation::kStaccatoLength, ReadByte(loader));
    m_Articulation.Set(CStemArticulation::kTenutoLength, ReadByte(loader));
    const bool ornaments = version >= kOrnamentAccidentalsVersion;
    m_Articulation.Set(CStemArticulation::kOrnamentAbove, ornaments ? ReadByte(loader) : 0);
    m_Articulation.Set(CStemArticulation::kOrnamentBelow, ornaments ? ReadByte(loader) : 0);
    // The cast through a 32-bit signed type brings back the lengths of down stems: a stored
    // 0xFFFFF900 becomes -1792.
    m_nStemLength = static_cast<int32_t>(ReadNumber(loader, 4));
    // The limit is 65535 * 256 = 16776960 in either direction. A longer length marks the loader as
    // failed and is replaced by the default, so that later sums of pitch and length start from a
    // value within range.
    if (m_nStemLength > kMaxLength || m_nStemLength < -kMaxLength) {
        loader.SetError();
        m_nStemLength = kDefaultLength;
    }
    if (version >= kHalfBeamDirectionVersion)
        SetHalfBeamDirectionDirect(static_cast<int>(ReadNumber(loader, 1)));
    stemrecord::LoadMembers(loader, *this, true);
}

// Writes the full layout without asking for a version, so it corresponds to what Load reads from
// version 519 on. A field added or moved here needs the same change in Load. The first loop also
// covers the sforzando byte, which directly follows the bowing byte.
void CStemChunk::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CDurationChunk::SaveContents(saver, selectedOnly);
    for (int i = CStemArticulation::kStaccato; i <= CStemArticulation::kSforzando; ++i)
        WriteByte(saver, m_Articulation.Get(i));
    WriteByte(saver, m_Articulation.Get(CStemArticulation::kAccentStrength));
    WriteByte(saver, m_Articulation.Get(CStemArticulation::kStaccatoLength));
    WriteByte(saver, m_Articulation.Get(CStemArticulation::kTenutoLength));
    WriteByte(saver, m_Articulation.Get(CStemArticulation::kOrnamentAbove));
    WriteByte(saver, m_Articulation.Get(CStemArticulation::kOrnamentBelow));
    WriteNumber(saver, static_cast<uint32_t>(m_nStemLength), 4);
    WriteNumber(saver, static_cast<uint32_t>(GetHalfBeamDirection()), 1);
    // The beam the stem belongs to; two-stem tremolos, which would follow, do not join stems yet.
    stemrecord::SaveMembers(saver, m_Notes, GetBeam(), "a stem with more notes than its record can name");
}

// Only the order and the extreme pitches are brought up to date for each note that joins. The head
// sides wait for OnFinishLoading, when the whole chord is there.
void CStemChunk::ConnectSelfTo(CScoreObject* object) {
    if (object->GetTag() != CNoteChunk::kTag) {
        CDurationChunk::ConnectSelfTo(object);
        return;
    }
    // Only notes carry the tag.
    if (JoinLoadedNote(*this, static_cast<CNoteChunk*>(object)))
        m_Notes.SortChunks();
}

void CStemChunk::OnFinishLoading() {
    CDurationChunk::OnFinishLoading();
    ResortNotes();
}

bool CStemChunk::RemoveSelfIfInvalid(CScoreObjectList* removed) {
    return stemrecord::RemoveIfUntaken(*this, m_Notes, removed);
}

int CStemChunk::GetMainCommand(CStaffRect* rect) {
    using A = CStemArticulation;
    const unsigned area = AreaOf(rect);
    // The marks in the order in which a click in the area above or below names them.
    static constexpr struct {
        int byte;
        int command;
    } kPlaced[] = {
        {A::kStaccato, kCommandStaccato}, {A::kTenuto, kCommandTenuto},
        {A::kAccent, kCommandAccent},     {A::kSoftAccent, kCommandSoftAccent},
        {A::kMordent, kCommandMordent},   {A::kInvertedMordent, kCommandInvertedMordent},
        {A::kTurn, kCommandTurn},
    };
    // The sign picks the side: a staccato byte of -1 is found here, a byte of 1 in the branch for
    // the area below. If a rectangle has both area bits, this branch decides.
    if (area & kAreaAbove) {
        for (const auto& mark : kPlaced)
            if (m_Articulation.Get(mark.byte) < 0)
                return mark.command;
        // For bowing the number tells the kind of mark as well as the side: -1 is a down bow and
        // -2 an up bow.
        if (m_Articulation.Get(A::kBowing) == -1)
            return kCommandDownBow;
        if (m_Articulation.Get(A::kBowing) == -2)
            return kCommandUpBow;
        if (GetFermata() < 0)
            return kCommandFermata;
        // The sforzando byte does not use its sign for a side. Its values 1 and 2 choose between
        // two commands, and it is named only in the area above.
        if (m_Articulation.Get(A::kSforzando) == 1)
            return kCommandSforzato;
        if (m_Articulation.Get(A::kSforzando) == 2)
            return kCommandSforzando;
        return 0;
    }
    if (area & kAreaBelow) {
        for (const auto& mark : kPlaced)
            if (m_Articulation.Get(mark.byte) > 0)
                return mark.command;
        return GetFermata() > 0 ? kCommandFermata : 0;
    }
    // Adding the value to the base gives the command: a breve is 1 and gives 16400, a quarter is 4
    // and gives 16403. A value outside the valid range is answered as a quarter, so the result is
    // always a note command.
    return IsValidDuration(GetDuration()) ? kCommandFirstNote + GetDuration() : kCommandQuarterNote;
}

int CStemChunk::GetSubCommand1(CStaffRect*) {
    // The beam commands (right, middle and left beam) tell a beamed stem's place in its beam; stems are not
    // beamed yet.
    return 0;
}

int CStemChunk::GetSubCommand2(CStaffRect* rect) {
    if (AreaOf(rect) & kAreaAbove)
        return 0;
    switch (GetGraceType()) {
    case GRACE_ACCIACCATURA:
        return kCommandAcciaccatura;
    case GRACE_APPOGGIATURA:
        return kCommandAppoggiatura;
    default:
        return 0;
    }
}

// Only the area above is excluded, so a click in the area below still reports the dots. Two dots
// have a command of their own; any other number except 0 gives the single-dot command.
int CStemChunk::GetSubCommand3(CStaffRect* rect) {
    if ((AreaOf(rect) & kAreaAbove) || m_Articulation.Get(CStemArticulation::kMordent) != 0 ||
        m_Articulation.Get(CStemArticulation::kInvertedMordent) != 0)
        return 0;
    if (GetDots() == 2)
        return kCommandDoubleDot;
    return GetDots() != 0 ? kCommandDot : 0;
}

int CStemChunk::GetSubCommand4(CStaffRect* rect) {
    return m_Notes.size() == 1 ? m_Notes.front()->GetSubCommand4(rect) : 0;
}

// The two results are separate: the return value tells whether the stem holds the note, while
// appended tells whether the list grew. Only a list that grew needs sorting and new head sides.
bool CStemChunk::InsertNote(CNoteBaseChunk* base) {
    bool appended = false;
    const bool holds = AppendNote(base, &appended);
    if (appended)
        ResortNotes();
    return holds;
}

void CStemChunk::RemoveNote(CNoteBaseChunk* base) {
    if (!base || base->GetTag() != CNoteChunk::kTag)
        return;
    // The list's remove reports nothing, so comparing sizes shows whether the note was there. For
    // a note that was not in the chord, the sorting, arpeggio and MIDI work below is skipped.
    const size_t before = m_Notes.size();
    m_Notes.remove(dynamic_cast<CNoteChunk*>(base));
    if (m_Notes.size() == before)
        return;
    ResortNotes();
    if (CVerticalEventChunk* event = GetVerticalEvent())
        event->RecalculateArpeggio();
    MidiFollowsNotes();
}

void CStemChunk::PlaceNoteBefore(CNoteBaseChunk* base, unsigned nextId) {
    if (!MoveNoteBefore(base, nextId))
        return;
    const auto lower = [](const CNoteChunk* a, const CNoteChunk* b) { return a->GetPitch() < b->GetPitch(); };
    if (std::is_sorted(m_Notes.begin(), m_Notes.end(), lower))
        ResortNotes();
}

// InsertSelf calls back into InsertNote, which puts the note into the list. If that fails, nobody
// owns the note and it is deleted here. On success the note gets its MIDI pitch before
// MidiFollowsNotes passes the changed chord on.
CNoteBaseChunk* CStemChunk::CreateNote(unsigned id) {
    auto* note = new CNoteChunk(id, 0, ACC_NONE);
    if (!note->InsertSelf(this)) {
        delete note;
        return nullptr;
    }
    note->ConvertToMidi();
    MidiFollowsNotes();
    return note;
}

int CStemChunk::CalculateLeftSize() const {
    int size = 0;
    for (CNoteBaseChunk* note = GetFirstNote(); note; note = GetNextNote(note)) {
        const auto* head = dynamic_cast<const CNoteChunk*>(note);
        if (!head)
            continue;
        int above = 0, below = 0, width = 0;
        head->GetAccidentalSizes(above, below, width);
        // The column is subtracted from the width, so an accidental of width 6 in column 2 asks
        // for 4. Notes without an accidental width add nothing, and the largest demand in the
        // chord wins.
        if (width > 0)
            size = std::max(size, width - head->GetAccidentalColumn());
    }
    return size;
}

// Heads right of the line and a flag share the same space, so together they add 4 only once. With
// a shift of 1 and heads on both sides the result is 1 + 4 + 4 = 9, with or without a flag.
int CStemChunk::CalculateRightSize() const {
    int size = GetHorizontalShift();
    if (HasNotesOnSide(true))
        size += 4;
    const bool flag = GetDuration() >= ENF_DURATION_EIGHTH && !IsBeamed();
    if (HasNotesOnSide(false) || flag)
        size += 4;
    return size;
}

int CStemChunk::GetParam(StemParamType param) const {
    switch (param) {
    case STEM_PARAM_HALF_BEAM_DIRECTION:
        return GetHalfBeamDirection();
    case STEM_PARAM_STACCATO_LENGTH:
        // The percentages sit in signed bytes but are meant as 0 to 255. A value of 150 is held as
        // -106, and the cast turns it back into 150; without it the caller would see a negative
        // percentage.
        return static_cast<unsigned char>(m_Articulation.Get(CStemArticulation::kStaccatoLength));
    case STEM_PARAM_TENUTO_LENGTH:
        return static_cast<unsigned char>(m_Articulation.Get(CStemArticulation::kTenutoLength));
    case STEM_PARAM_ACCENT_STRENGTH:
        return static_cast<unsigned char>(m_Articulation.Get(CStemArticulation::kAccentStrength));
    default:
        return CDurationChunk::GetParam(param);
    }
}

void CStemChunk::SetParamDirect(StemParamType param, int value) {
    switch (param) {
    case STEM_PARAM_HALF_BEAM_DIRECTION:
        SetHalfBeamDirectionDirect(value);
        break;
    case STEM_PARAM_STACCATO_LENGTH:
        m_Articulation.Set(CStemArticulation::kStaccatoLength, static_cast<signed char>(value));
        break;
    case STEM_PARAM_TENUTO_LENGTH:
        m_Articulation.Set(CStemArticulation::kTenutoLength, static_cast<signed char>(value));
        break;
    case STEM_PARAM_ACCENT_STRENGTH:
        m_Articulation.Set(CStemArticulation::kAccentStrength, static_cast<signed char>(value));
        break;
    default:
        CDurationChunk::SetParamDirect(param, value);
        break;
    }
}

GraceType CStemChunk::GetGraceType() const {
    const CVerticalEventChunk* event = GetVerticalEvent();
    return event ? event->GetGraceType() : GRACE_NONE;
}

CRecogRect CStemChunk::GetRecogRectUnion() const {
    CRecogRect rect = GetRecogRect();
    for (const CNoteChunk* note : m_Notes)
        rect.Union(note->GetRecogRect());
    return rect;
}

CDurationChunk* CStemChunk::Create(CScoreOperator* op, CVerticalEventChunk* event, int slot, ENF_DURATION duration) {
    if (!op || !event)
        return nullptr;
    // A stem already in the slot is returned whatever duration was asked for, so a caller must not
    // assume that the result has the requested value.
    if (CDurationChunk* present = StemInSlot(op, event, slot))
        return present;
    return dynamic_cast<CStemChunk*>(InsertNewStem(op, event, slot, kTag, duration, op->GetNewID()));
}

void CStemChunk::CloneNotesFrom(CScoreOperator* op, CStemChunk* other) {
    if (!other || other == this)
        return;
    // Over a copy: the new notes may join this stem while the other's list is walked. A note keeps its staff:
    // compared and copied with its relation bits, a step this stem already holds is never added a second time.
    std::vector<int> pitches;
    for (const CNoteChunk* note : other->GetNotes())
        pitches.push_back(note->GetPitch());
    for (int pitch : pitches)
        if (!FindNote(pitch))
            CNoteChunk::Create(op, this, pitch);
}

CNoteChunk* CStemChunk::FindNote(int pitch) const {
    return FindNoteWhere([pitch](const CNoteChunk* note) { return note->GetPitch() == pitch; });
}

CNoteChunk* CStemChunk::FindNoteWithMusicPitch(int musicPitch) const {
    return FindNoteWhere([musicPitch](const CNoteChunk* note) { return note->GetMusicPitch() == musicPitch; });
}

CNoteChunk* CStemChunk::FindNoteWithMidiPitch(int midiPitch) const {
    for (CNoteChunk* note : m_Notes)
        if (note->GetMidiPitch(false) == midiPitch)
            return note;
    return nullptr;
}

// Sorting comes first, so that the beam and the vertical event are told only when the extreme
// pitches and the head sides match the changed note.
void CStemChunk::OnNotePitchAccidentalChange() {
    ResortNotes();
    OnPositionChange();
}

void CStemChunk::OnPositionChange() {
    if (CBeamChunkData* beam = GetBeam()) {
        beam->SortStems();
        beam->AssociateStemsInMeasures();
    }
    if (CVerticalEventChunk* event = GetVerticalEvent())
        event->OnChangeAccidentalPitch();
}

void CStemChunk::SetupAccidentalsModifiers(CAccidentalModifiers& modifiers, int relation) const {
    const CVerticalEventChunk* event = GetVerticalEvent();
    const CClefChunk* clef = event ? event->GetClef(relation) : nullptr;
    if (!clef || clef->GetClefType() == ctPercussion || clef->GetClefType() == ctTabulature)
        return;
    for (const CNoteChunk* note : m_Notes) {
        if (staffpitch::Relation(note->GetPitch()) != relation)
            continue;
        const unsigned char accidental = note->GetAccidental();
        if (accidental == ACC_NONE || (accidental & ACC_PARENTHESES))
            continue;
        int alteration = 0;
        switch (accidental) {
        // A natural is an explicit 0 and replaces an alteration already in force for the letter.
        // That differs from a note without an accidental, which was skipped above and leaves the
        // table as it is.
        case ACC_NATURAL:
            alteration = 0;
            break;
        case ACC_FLAT:
            alteration = -1;
            break;
        case ACC_DOUBLE_FLAT:
            alteration = -2;
            break;
        case ACC_SHARP:
            alteration = 1;
            break;
        case ACC_DOUBLE_SHARP:
            alteration = 2;
            break;
        // This continue belongs to the loop over the notes: an accidental without a case here
        // leaves the table unchanged.
        default:
            continue;
        }
        // A note far below its clef has a letter below 0: the table splits it by floor division, so that it
        // never indexes outside.
        modifiers.SetForLetter(clef->GetLetterPitchForStaffPitch(staffpitch::WithoutRelation(note->GetPitch())),
                               alteration);
    }
}

void CStemChunk::CalculateMusicPitches(int relation) {
    for (CNoteChunk* note : m_Notes)
        if (staffpitch::Relation(note->GetPitch()) == relation)
            note->CalculateMusicPitch();
}

int CStemChunk::GetOctavaModifier() const {
    // An ottava alto raises by one octave; every other line lowers by one.
    int octaves = 0;
    // The lines add up, so an ottava alto together with one line of another kind gives 1 - 1 = 0.
    // A stem under no line gives 0 too.
    for (const CAll8ChunkData* line : GetAll8s())
        octaves += line->GetLongChunkSubType() == lcsOttavaAlto ? 1 : -1;
    return octaves;
}

void CStemChunk::SetArticulation(CScoreOperator* op, const CStemArticulation& articulation) {
    RecordOrApply<COpStemArticulationChg>(op, this, articulation);
}

void CStemChunk::SetArticulationDirect(const CStemArticulation& articulation) {
    m_Articulation = articulation;
    RecalcMidiArticulation();
}

// Works on a copy and then replaces the whole record through SetArticulation, so the current marks
// are still intact when the change is made. The undo step is opened and closed only when there is
// an operator.
void CStemChunk::InsertArticulation(CScoreOperator* op, ArticulationType type, bool above) {
    CStemArticulation articulation = m_Articulation;
    articulation.Insert(type, above);
    if (op)
        op->BeginOperation(IDS_CHANGE_ARTICULATION);
    SetArticulation(op, articulation);
    if (op)
        op->FinishOperation();
}

bool CStemChunk::HasTopArticulation() const {
    return m_Articulation.HasTopArticulation() || GetFermata() < 0;
}

bool CStemChunk::HasBottomArticulation() const {
    return m_Articulation.HasBottomArticulation() || GetFermata() > 0;
}

void CStemChunk::SetStemLengthDirect(int length) {
    m_nStemLength = length;
    // A new length may have the opposite sign and so turn the stem round, which swaps the normal
    // side of the heads.
    ManageNoteSides();
}

void CStemChunk::SetHeight(CScoreOperator* op, int height) {
    RecordOrApply<COpStemHeight>(op, this, height);
}

bool CStemChunk::IsStemDown() const {
    if (IsWholeOrLonger(GetDuration()))
        return true;
    // The beam's length counts only while the stem is beamed and a length has been set; otherwise
    // the stem's own applies. A stem with its own length 1792 under a beam length of -1024 is
    // therefore down. A length of 0 also counts as down.
    const int length = IsBeamed() && m_nBeamLength != kNoBeamLength ? m_nBeamLength : m_nStemLength;
    return length <= 0;
}

int CStemChunk::GetHeight() const {
    if (IsWholeOrLonger(GetDuration()))
        return 0;
    return IsBeamed() && m_nBeamLength != kNoBeamLength ? m_nBeamLength : m_nStemLength;
}

int CStemChunk::GetNaturalHeight() const {
    return IsWholeOrLonger(GetDuration()) ? 0 : m_nStemLength;
}

namespace {

// An end of a stem: a beam placed by a damaged file can put it past the int range.
int StemEndClamp(long long end) {
    return static_cast<int>(std::clamp<long long>(end, INT_MIN, INT_MAX));
}

} // namespace

// Pitches are whole staff steps and lengths are 1/256 steps, hence the factor. For a top pitch of
// 4 and an up length of 1792 the end is 4 * 256 + 1792 = 2816; a down stem ends at the top head,
// 1024. With natural set, the stem's own length decides and the beam is ignored.
int CStemChunk::GetUpEnd(bool natural) const {
    const long long top = GetHiPitch() * 256LL;
    if (natural)
        return StemEndClamp(GetNaturalHeight() > 0 ? top + GetNaturalHeight() : top);
    if (IsStemDown() || IsWholeOrLonger(GetDuration()))
        return StemEndClamp(top);
    return StemEndClamp(top + GetHeight());
}

// The length of a down stem is negative, so adding it moves the end downwards: a bottom pitch of 2
// and a length of -1792 give 512 - 1792 = -1280. An up stem ends at the lowest head.
int CStemChunk::GetDownEnd(bool natural) const {
    const long long bottom = GetLoPitch() * 256LL;
    if (natural)
        return StemEndClamp(GetNaturalHeight() <= 0 ? bottom + GetNaturalHeight() : bottom);
    if (!IsStemDown() || IsWholeOrLonger(GetDuration()))
        return StemEndClamp(bottom);
    return StemEndClamp(bottom + GetHeight());
}

int CStemChunk::GetEndPitchExNormal() const {
    return (IsStemDown() ? GetLoPitch() : GetHiPitch()) * 256 + GetNaturalHeight();
}

void CStemChunk::ReleaseNoteSides() {
    // The test order matters: a release without a hold stops before the counter could wrap below
    // 0. With two holds, the first release takes the counter to 1 and returns; the second takes it
    // to 0 and arranges the heads once, if that was asked for in between.
    if (m_nHeldNoteSides == 0 || --m_nHeldNoteSides != 0 || !m_bNoteSidesPending)
        return;
    ManageNoteSides();
}

void CStemChunk::ManageNoteSides() {
    if (m_nHeldNoteSides > 0) {
        m_bNoteSidesPending = true;
        return;
    }
    m_bNoteSidesPending = false;
    m_bDisplaced = false;
    // The ranges only ever widen below, so they must start empty or heads from an earlier
    // arrangement would stay in them.
    for (auto& staff : m_Sides)
        for (SideRange& side : staff)
            side = SideRange();
    const bool down = IsStemDown();
    auto place = [&](CNoteChunk* note, int& previous, bool& previousDisplaced) {
        const int pitch = note->GetPitch();
        // A second or unison on one staff: the notes' full values differ by less than 2.
        const long long distance = static_cast<long long>(pitch) - previous;
        // Only the previous note is compared, so the chord must be sorted. Relation bits push
        // notes of different staves far apart. On an up stem, full pitches 0x80004, 0x80005 and
        // 0x80006 go left, right, left: the second is one step from the first and moves over, and
        // the third stays because its neighbour has already moved.
        const bool displaced = distance > -2 && distance < 2 && !previousDisplaced;
        previousDisplaced = displaced;
        previous = pitch;
        // Up stems have their heads left of the line and displaced ones right; down stems the other way.
        const bool left = down ? displaced : !displaced;
        note->SetSideDirect(left);
        if (displaced)
            m_bDisplaced = true;
        SideRange& range = m_Sides[SideStaffOf(pitch)][left ? 0 : 1];
        // The staff is already chosen by the array index, so the range keeps the pitch without its
        // relation bits.
        const int plain = staffpitch::WithoutRelation(pitch);
        range.highest = std::max(range.highest, plain);
        range.lowest = std::min(range.lowest, plain);
    };
    // From the stem's root: lowest first for an up stem, highest first for a down stem.
    int previous = 0;
    bool previousDisplaced = false;
    if (down) {
        for (auto it = m_Notes.rbegin(); it != m_Notes.rend(); ++it)
            place(*it, previous, previousDisplaced);
    } else {
        for (CNoteChunk* note : m_Notes)
            place(note, previous, previousDisplaced);
    }
    // Told last, when the heads, the displaced flag and the side ranges are complete.
    if (CVerticalEventChunk* event = GetVerticalEvent())
        event->ManageStemPositions();
}

// A staff index outside the three gets the same answer as an empty range, so callers need no range
// check of their own.
int CStemChunk::GetSideHighest(int staff, bool left) const {
    return staff >= 0 && staff < ssCount ? m_Sides[staff][left ? 0 : 1].highest : 0;
}

int CStemChunk::GetSideLowest(int staff, bool left) const {
    return staff >= 0 && staff < ssCount ? m_Sides[staff][left ? 0 : 1].lowest : INT_MAX;
}

bool CStemChunk::HasNotesOnSide(int staff, bool left) const {
    // INT_MAX is what an empty range keeps as its lowest pitch; the first head placed on the side
    // lowers it. The highest pitch could not serve for this test, because its starting value 0 may
    // also be a real pitch.
    return GetSideLowest(staff, left) != INT_MAX;
}

bool CStemChunk::HasNotesOnSide(bool left) const {
    for (int staff = 0; staff < ssCount; ++staff)
        if (HasNotesOnSide(staff, left))
            return true;
    return false;
}

// Full pitches sort by staff first, as the relation bits are 0x200000 above, 0x80000 own and
// 0x10000 below. If the lowest note is on the staff above, the rest of the chord must be too. The
// test for notes is needed because an emptied list keeps its old extremes.
bool CStemChunk::IsVisitingUp() const {
    return !m_Notes.empty() && staffpitch::Relation(GetLoPitch()) == staffpitch::kStaffAbove;
}

// The mirror case: when the highest note lies on the staff below, no other note can be on a higher
// staff.
bool CStemChunk::IsVisitingDown() const {
    return !m_Notes.empty() && staffpitch::Relation(GetHiPitch()) == staffpitch::kStaffBelow;
}

bool CStemChunk::IsNotVisiting() const {
    return staffpitch::Relation(GetHiPitch()) == staffpitch::kThisStaff &&
           staffpitch::Relation(GetLoPitch()) == staffpitch::kThisStaff;
}

void CStemChunk::AddNoteID(unsigned id) {
    // Three lists are asked for because the indexes run up to llNotes, which is 2; list 0 remains
    // the vertical event's.
    PreparedLoadIDLists(*this, 3)[llNotes].push_back(id);
}

void CStemChunk::AddLongChunkID(unsigned id) {
    PreparedLoadIDLists(*this, 3)[llSpans].push_back(id);
}

void CStemChunk::PostRecogRecalculation() {
    ResortNotes();
}

void CStemChunk::ResortNotes() {
    // The sort must come before the sides: ManageNoteSides compares each head with its neighbour
    // in the list and would miss seconds in an unsorted chord.
    m_Notes.SortChunks();
    ManageNoteSides();
}

// --- two-stem tremolos ---

bool CStemChunk::IsFirstInTremolo() const {
    return m_pLongTremolo && m_pLongTremolo->GetFirstStem() == this;
}

CDurationChunk* CStemChunk::GetTremoloPair() const {
    return m_pLongTremolo ? m_pLongTremolo->GetPair(this) : nullptr;
}

// Only looks for a partner and links nothing, so the answer holds only until the measure, the
// beams or either stem changes.
CStemChunk* CStemChunk::GetLongTremoloCandidate() const {
    const CMeasure* measure = GetParentMeasure();
    if (!measure)
        return nullptr;
    // The measure's walk takes a mutable chunk but changes nothing.
    CDurationChunk* next = measure->FindNextStemInVoice(const_cast<CStemChunk*>(this), GetVoice());
    // The tag test rejects tablature stems, which also count as duration chunks, and makes the
    // static cast below valid.
    if (!next || next->GetTag() != kTag)
        return nullptr;
    auto* candidate = static_cast<CStemChunk*>(next);
    if (GetGraceType() != GRACE_NONE || candidate->GetGraceType() != GRACE_NONE)
        return nullptr;
    if (IsInLongTremolo() || candidate->IsInLongTremolo())
        return nullptr;
    if (GetDuration() != candidate->GetDuration() || GetDots() != candidate->GetDots())
        return nullptr;
    // Values shorter than a quarter pair only when neither stem is beamed.
    if (GetDuration() > ENF_DURATION_QUARTER && (IsBeamed() || candidate->IsBeamed()))
        return nullptr;
    return candidate;
}

} // namespace nv
