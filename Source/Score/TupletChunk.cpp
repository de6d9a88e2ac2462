/*
 * Keeps a tuplet's ratio, number text and bracket heights, and works out which notes and rests
 * belong to it, how long they last and where its bracket stands. The data object spans two
 * anchors. ReassociateStems rebuilds its member list from them, and each member holds a link back
 * that has to be kept in step. The data object hands out the pieces, which draw the bracket and
 * offer its drag handles, reading everything from the data they share. Edits go through undo atoms
 * while the operator records and straight to the fields otherwise. Code that moves an anchor must
 * reassociate before it trusts the member list again.
 */
#include "Source/Score/TupletChunk.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/LongChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/TupletAtoms.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/RectManager.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/PaletteModes.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/SpanWalk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <cstdint>

namespace nv {

namespace {

// One row ties a ratio to both its number text and its command. GetStringFor reads the text and
// GetMainCommand the command, so a row added here changes what is printed as well as which command
// the score view reports.
struct RatioText {
    int actual;
    int normal;
    const char* text;
    int command;
};

// The ratios the score view offers, with their number texts and commands.
constexpr RatioText kKnownRatios[] = {
    {2, 3, "2", 16498}, {3, 2, "3", 16499}, {4, 3, "4", 16500},
    {5, 4, "5", 16501}, {6, 4, "6", 16502}, {7, 4, "7", CTupletChunkData::kCommandSeptuplet},
};

// Both numbers must match: 6 in the time of 4 is found, 6 in the time of 5 is not. Callers have to
// handle the null answer with a general text or command.
const RatioText* FindKnownRatio(int actual, int normal) {
    for (const RatioText& known : kKnownRatios)
        if (known.actual == actual && known.normal == normal)
            return &known;
    return nullptr;
}

// A string's header (its encoding tag from the version that writes one, and its count) and bytes lie inside the
// record: a damaged count must not make the reader take the next record's bytes for text.
bool StringFitsRecord(CENFLoader& loader) {
    // The smallest possible string is its header alone, so fewer bytes than the optional tag and
    // the two-byte count means there is no string to read.
    const int tagBytes = loader.GetVersion() >= CENFLoader::kFirstTaggedStringVersion ? 1 : 0;
    if (loader.GetRecordRemaining() < tagBytes + 2)
        return false;
    uint32_t count = 0;
    // The count is read by position, ahead of the real read, because Load calls GetString
    // afterwards and that needs the header again.
    loader.GetNumberFromPos(reinterpret_cast<char*>(&count), static_cast<int>(loader.GetPosition() + tagBytes), 2);
    // With 10 bytes left and a tag byte, a count of 7 fits exactly (7 + 1 + 2) and a count of 8 is
    // refused. The sum is made in 64 bits so that it can't wrap.
    return !loader.HasError() && static_cast<int64_t>(count) + tagBytes + 2 <= loader.GetRecordRemaining();
}

} // namespace

// --- CTupletChunkData::Ratio ---

int CTupletChunkData::Ratio::GetNoteDuration(int d) const {
    // Turns a sounding length into the written one: with 3 in the time of 2, a length of 160 gives
    // 160 * 3 / 2 = 240. A normal number of zero would divide by zero, so the length then comes
    // back unchanged.
    if (normal == 0)
        return d;
    const long long written = static_cast<long long>(d) * actual / normal;
    return static_cast<int>(std::clamp<long long>(written, INT32_MIN, INT32_MAX));
}

std::vector<CTupletChunkData::Ratio> CTupletChunkData::GetMostCommonRatios() {
    return {{2, 3}, {3, 4}, {4, 5}, {4, 6}, {4, 7}};
}

// The normal number comes first here, the reverse of FindKnownRatio. GetStringFor(2, 3) gives "3",
// while a ratio outside the table, such as GetStringFor(4, 9), is spelled out as "9:4".
std::string CTupletChunkData::GetStringFor(int normal, int actual) {
    if (const RatioText* known = FindKnownRatio(actual, normal))
        return known->text;
    return std::to_string(actual) + ":" + std::to_string(normal);
}

// --- CTupletChunkData ---

CTupletChunkData::CTupletChunkData(unsigned id) : CStemSpanData(-1, id, kTag) {}

// The members hold pointers to this tuplet, so they must be unlinked while it still exists, or
// their lists would keep a dangling entry.
CTupletChunkData::~CTupletChunkData() {
    DeassociateAllStems();
    // The base removes the pieces from their measures and releases both anchors.
}

// Makes the tuplet first and then its two anchors, which need it as their owner. The staff is the
// left measure's, even when the right anchor goes into another measure. Null is answered when
// either measure, the left one's staff or the tuplet's id is missing, or when the new tuplet can't
// be found on the staff.
CTupletChunkData* CTupletChunkData::Create(CScoreOperator* op, CMeasure* leftMeasure, int leftPos,
                                           CMeasure* rightMeasure, int rightPos) {
    CStaff* staff = leftMeasure ? leftMeasure->GetStaff() : nullptr;
    if (!staff || !rightMeasure)
        return nullptr;
    CScoreIdGenerator* generator = staff->GetIDGen();
    const bool recording = CScoreOperator::IsRecording(op);
    // Anchor ids come from the operator while it records, from the staff's generator otherwise (from the
    // operator's when the staff has none).
    auto newID = [&](bool forAnchor) -> unsigned {
        if (op && (!forAnchor || recording || !generator))
            return op->GetNewID();
        return generator ? generator->GetNewID() : 0;
    };
    const unsigned id = newID(false);
    if (id == 0)
        return nullptr;
    RecordOrApply<COpLongChunkCreate>(op, staff, kTag, id, lcsNone);
    // The create step does not hand back the object, so it is looked up by its id. The anchors are
    // made only once this has succeeded.
    auto* tuplet = dynamic_cast<CTupletChunkData*>(staff->FindLongChunkByID(id));
    if (!tuplet)
        return nullptr;
    const struct {
        CMeasure* measure;
        unsigned tag;
        int position;
    } ends[] = {{leftMeasure, kLeftTag, leftPos}, {rightMeasure, kRightTag, rightPos}};
    for (const auto& end : ends) {
        const unsigned endID = newID(true);
        RecordOrApply<COpLongChunkEndCreate>(op, tuplet, end.measure, end.tag, endID, end.position);
    }
    // Members and pieces come with the next rebuild (CheckMeasures), as for every spanning symbol.
    return tuplet;
}

// The order of the reads is the file format: voice, normal, actual, text, left and right height.
// Older versions lack the voice or the heights; those then keep the constructor's voice and the
// default bracket height.
void CTupletChunkData::Load(CENFLoader& loader) {
    CLongChunkData::Load(loader);
    const unsigned short version = loader.GetVersion();
    if (version >= kVoiceVersion)
        m_nVoice = ReadVoice(loader);
    const int normal = static_cast<int>(ReadNumber(loader, 2));
    const int actual = static_cast<int>(ReadNumber(loader, 2));
    if (loader.HasError())
        return;
    if (!StringFitsRecord(loader)) {
        loader.SetError();
        return;
    }
    std::string text = loader.GetString(CEncodingConversion::UTF8);
    int left = kDefaultBracket;
    int right = kDefaultBracket;
    if (version >= kBracketVersion) {
        left = static_cast<int>(ReadNumber(loader, 4));
        right = static_cast<int>(ReadNumber(loader, 4));
    }
    if (loader.HasError())
        return;
    // Every member's length is divided by the actual number: a tuplet of no notes is a damaged record.
    if (!IsValidNumber(normal) || !IsValidNumber(actual)) {
        loader.SetError();
        return;
    }
    // Ratio, text and heights are read into locals and stored only after every check has passed,
    // so a damaged record never leaves a half-changed ratio behind. The voice is the exception: it
    // is stored as soon as it is read.
    m_nNormal = normal;
    m_nActual = actual;
    m_strText = std::move(text);
    m_nLeftPosition = left;
    m_nRightPosition = right;
}

// Must write in the order Load reads, normal before actual. There is no version test, so each
// field goes out every time.
void CTupletChunkData::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CLongChunkData::SaveContents(saver, selectedOnly);
    // The voice is cut to one signed byte, so voice -1 is stored as 0xFF.
    WriteNumber(saver, static_cast<uint32_t>(static_cast<uint8_t>(static_cast<int8_t>(m_nVoice))), 1);
    WriteNumber(saver, static_cast<uint32_t>(m_nNormal), 2);
    WriteNumber(saver, static_cast<uint32_t>(m_nActual), 2);
    saver.AddString(m_strText, CEncodingConversion::UTF8);
    WriteNumber(saver, static_cast<uint32_t>(m_nLeftPosition), 4);
    WriteNumber(saver, static_cast<uint32_t>(m_nRightPosition), 4);
}

// Only the recording branch touches the operator. The settings must be recorded before the anchors
// are deleted, so that undo, which runs backwards, has a tuplet again by the time it restores
// them.
bool CTupletChunkData::Remove(CScoreOperator* op, CStaffRect*) {
    return RemoveInStep(op, IDS_DELETE_TUPLET, [&](bool recording) {
        if (recording) {
            // The settings a new tuplet does not have go back to its defaults first, so that undoing the deletion
            // (which makes a new tuplet) gives them back.
            ChangeVoice(op, -1);
            op->ExecuteAtom(new COpTupletSetData(this, m_nActual, m_nNormal, m_strText.c_str()));
            op->ExecuteAtom(new COpTupletParam(this, tpLeftPosition, m_nLeftPosition));
            op->ExecuteAtom(new COpTupletParam(this, tpRightPosition, m_nRightPosition));
            SetHidden(op, false);
        }
        spanwalk::DeleteAnchors(op, recording, this);
    });
}

// How far the bracket reaches past its last note: 9/8 of the line distance and half as much again,
// or half that base on a tablature staff. For a line distance of 16 this is 18 + 9 = 27, and on
// tablature 9 + 4 = 13. The clef that opens the left anchor's measure decides, also for a tuplet
// that ends in a later measure.
int CTupletChunkData::GetEndOffset(int lineDistance) const {
    const CMeasure* measure = GetLeftEnd() ? GetLeftEnd()->GetParentMeasure() : nullptr;
    const CClefChunk* clef = measure ? measure->GetBeginingClef() : nullptr;
    const bool tablature = clef && clef->GetClefType() == ctTabulature;
    const int c = tablature ? lineDistance * 9 / 16 : lineDistance * 9 / 8;
    return c + c / 2;
}

// Takes over ratio, text and voice but not the bracket heights, which depend on where this
// tuplet's own notes lie. A symbol of another kind changes nothing.
void CTupletChunkData::CopyParametersFrom(CScoreOperator* op, CLongChunkData* other) {
    const auto* source = dynamic_cast<const CTupletChunkData*>(other);
    if (!source)
        return;
    SetData(op, source->m_nActual, source->m_nNormal, source->m_strText.c_str());
    ChangeVoice(op, source->m_nVoice);
}

// All or nothing: when either number is out of range, ratio and text stay as they were and false
// is returned. This keeps a zero actual number, by which lengths are divided, out of the fields. A
// null text is stored as an empty one.
bool CTupletChunkData::SetData(int actual, int normal, const char* text) {
    if (!IsValidNumber(actual) || !IsValidNumber(normal))
        return false;
    m_nActual = actual;
    m_nNormal = normal;
    m_strText = text ? text : "";
    return true;
}

void CTupletChunkData::SetData(CScoreOperator* op, int actual, int normal, const char* text) {
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpTupletSetData(this, actual, normal, text));
    else
        SetData(actual, normal, text);
}

void CTupletChunkData::SetData(CScoreOperator* op, const Ratio& ratio) {
    SetData(op, ratio.actual, ratio.normal, GetStringFor(ratio.normal, ratio.actual).c_str());
}

// Sets the usual ratio for a typed number, without undo. The table starts at 2, so 9 uses row 7,
// which is 9 in the time of 12 with the text "9"; GetStringFor would spell the same ratio "9:12".
// Numbers outside 2 to 10 are ignored, which also keeps the index inside the table.
void CTupletChunkData::SetStringNumber(int n) {
    static constexpr struct {
        int actual;
        int normal;
    } kByNumber[] = {{2, 3}, {3, 2}, {4, 3}, {5, 4}, {6, 4}, {7, 4}, {8, 12}, {9, 12}, {10, 12}};
    if (n < 2 || n > 10)
        return;
    const auto& ratio = kByNumber[n - 2];
    SetData(ratio.actual, ratio.normal, std::to_string(n).c_str());
}

int CTupletChunkData::GetParam(int param) const {
    switch (param) {
    case tpLeftPosition:
        return m_nLeftPosition;
    case tpRightPosition:
        return m_nRightPosition;
    default:
        return 0;
    }
}

// An unknown parameter is ignored here, and GetParam answers 0 for it.
void CTupletChunkData::SetParamDirect(int param, int value) {
    if (param == tpLeftPosition)
        m_nLeftPosition = value;
    else if (param == tpRightPosition)
        m_nRightPosition = value;
}

void CTupletChunkData::SetParam(CScoreOperator* op, int param, int value) {
    RecordOrApply<COpTupletParam>(op, this, param, value);
}

// The old links go first, so that chunks no longer between the anchors, or no longer in the voice,
// do not stay members. Call it after each change of an anchor or of the voice.
void CTupletChunkData::ReassociateStems() {
    DeassociateAllStems();
    // Every duration of the voice belongs to it, rests too.
    AssociateStemsBetweenAnchors(false);
}

bool CTupletChunkData::IsFirst(const CDurationChunk* member) const {
    return member && !m_Stems.empty() && m_Stems.front() == member;
}

bool CTupletChunkData::IsLast(const CDurationChunk* member) const {
    return member && !m_Stems.empty() && m_Stems.back() == member;
}

CDurationChunk* CTupletChunkData::GetNextStem(const CDurationChunk* member) const {
    const auto it = std::find(m_Stems.begin(), m_Stems.end(), member);
    // The test for the end comes first because std::next may not be applied to the end iterator. A
    // chunk that is not a member gets null, the same as the last member.
    return it == m_Stems.end() || std::next(it) == m_Stems.end() ? nullptr : *std::next(it);
}

CDurationChunk* CTupletChunkData::GetPrevStem(const CDurationChunk* member) const {
    const auto it = std::find(m_Stems.begin(), m_Stems.end(), member);
    return it == m_Stems.end() || it == m_Stems.begin() ? nullptr : *std::prev(it);
}

// True when all stems of the tuplet hang on one beam and that beam covers exactly the tuplet.
// Rests are passed over when beams are compared, but with skipRests off a rest at either end still
// counts as the tuplet's end. For rest, stem, stem under one beam, skipRests compares the beam
// with the two stems, otherwise with the rest and the last stem. The beam is handed out only on
// success and is null after any other answer.
bool CTupletChunkData::IsSingleBeamTuplet(bool skipRests, CBeamChunkData** beam) const {
    if (beam)
        *beam = nullptr;
    if (m_Stems.empty())
        return false;
    CBeamChunkData* shared = nullptr;
    const CDurationChunk* firstStem = nullptr;
    const CDurationChunk* lastStem = nullptr;
    for (const CDurationChunk* member : m_Stems) {
        if (member->GetTag() != CStemChunk::kTag)
            continue;
        if (!firstStem)
            shared = member->GetBeam();
        else if (member->GetBeam() != shared)
            return false;
        if (!firstStem)
            firstStem = member;
        lastStem = member;
    }
    // Reached with null when there are no stems at all, or when none of them has a beam.
    if (!shared)
        return false;
    const CDurationChunk* first = skipRests ? firstStem : m_Stems.front();
    const CDurationChunk* last = skipRests ? lastStem : m_Stems.back();
    if (shared->GetFirstStem() != first || shared->GetLastStem() != last)
        return false;
    if (beam)
        *beam = shared;
    return true;
}

CLongChunk* CTupletChunkData::CreatePiece(unsigned id) {
    return new CTupletChunk(id, this);
}

// --- CDurationChunk's tuplet links ---

void CDurationChunk::AssociateTuplet(CTupletChunkData* tuplet) {
    if (tuplet)
        spanwalk::AttachSymbol(m_Tuplets.Take(), tuplet, this, &CTupletChunkData::AssociateStem);
}

// The chunk drops its own link before it tells the tuplet to drop the other one. Should the tuplet
// call back here, nothing is found and the call returns, so the two can't recurse without end.
void CDurationChunk::DeassociateTuplet(CTupletChunkData* tuplet) {
    std::vector<CTupletChunkData*>* own = m_Tuplets.Find();
    if (!tuplet || !own)
        return;
    std::vector<CTupletChunkData*>& tuplets = *own;
    const auto from = std::remove(tuplets.begin(), tuplets.end(), tuplet);
    if (from == tuplets.end())
        return;
    tuplets.erase(from, tuplets.end());
    tuplet->DeassociateStem(this);
}

CTupletChunkData* CDurationChunk::GetTuplet(int n) const {
    return n >= 0 && n < GetNumTuplets() ? GetTuplets()[static_cast<size_t>(n)] : nullptr;
}

// --- CTupletChunk ---

CTupletChunk::CTupletChunk(unsigned id, CTupletChunkData* data) : TSpanPiece<CTupletChunkData>(id, kTag, data) {}

CTupletChunkData* CTupletChunk::GetTupletData() const {
    return static_cast<CTupletChunkData*>(GetLongChunkData());
}

// A ratio of 5 in the time of 4 answers 16501; one that is not in the table, or a piece without
// data, answers the free tuplet command.
int CTupletChunk::GetMainCommand(CStaffRect*) {
    const CTupletChunkData* data = GetTupletData();
    const RatioText* known = data ? FindKnownRatio(data->GetActual(), data->GetNormal()) : nullptr;
    return known ? known->command : CTupletChunkData::kCommandFree;
}

bool CTupletChunk::IsOperationRealizable(CStaffRect*, unsigned flags, int command, int extra) {
    if (extra & 1)
        return true;
    // The septuplet command is tested by itself beside the range of the other tuplet commands.
    const bool tupletCommand =
        (command >= CTupletChunkData::kCommandFirst && command <= CTupletChunkData::kCommandFree) ||
        command == CTupletChunkData::kCommandSeptuplet;
    if ((flags & kDeleteMode) && (command == 0 || tupletCommand))
        return true;
    if (flags & (kSelectMode | kStemSelectMode | kArrowMode))
        return true;
    return (flags & kInsertMode) && (flags & kHiddenSymbolsMode) && command == 0;
}

namespace {

// Document settings: the bracket style (0 flat, 1 beamed, 2 round, 3 none) and the number inside the bracket.
constexpr unsigned kSettingTupletStyle = 8208;
constexpr unsigned kSettingTupletNumberInside = 8209;

} // namespace

void CTupletChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) {
    const CTupletChunkData* data = static_cast<const CTupletChunkData*>(GetLongChunkData());
    if (!dc || !rect || !data)
        return;
    const CMeasure* measure = GetParentMeasure();
    const CStaff* staff = measure ? measure->GetStaff() : nullptr;
    const bool tab = staff && staff->IsTabulature();
    // On tablature with note values switched off, the tuplet is not printed. On screen it shows
    // only on the active staff, and then in the style of a hidden symbol.
    if (tab) {
        IPropertiesOwner* app = CGProperties::getInstance();
        if (app && !app->GetPropertyValue_bool(kSettingTabNoteValues)) {
            if (print || !(flags & CScoreDC::kDrawActiveStaff))
                return;
            flags |= CScoreDC::kDrawHidden;
        }
    }
    if (data->IsSelected())
        flags |= CScoreDC::kDrawSelected;
    IPropertiesOwner* doc = measure ? measure->GetDocProperties() : nullptr;
    const int style = doc ? doc->GetPropertyValue_int(kSettingTupletStyle) : 0;
    const bool inside = doc && doc->GetPropertyValue_bool(kSettingTupletNumberInside);
    const CRect& r = rect->GetRect();
    const int d = rect->GetLineDistance();
    dc->SetDefaultColor(flags, GetVoice(), 0);
    const int left = data->GetParam(CTupletChunkData::tpLeftPosition);
    // A level bracket takes the left height for both ends. The stored right height is only
    // bypassed here, not overwritten, so a style with a slanted bracket can still use it.
    const int right = KeepLeftRightPitchTogether() ? left : data->GetParam(CTupletChunkData::tpRightPosition);
    dc->DrawTuplet(r.left - GetPrevLengthWithOffset(d), left, r.left, r.right, r.right + GetNextLengthWithOffset(d),
                   right, data->GetText(), style, tab, inside);
    dc->RestoreColor(1);
}

// One rectangle for each piece, 512 height units beyond the lower and the higher end: heights 1000
// and 3000 give 488 to 3512. The end offset is added only on the last piece, since the others run
// on into the next measure. The index is listed only when the pool gave a rectangle.
void CTupletChunk::CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int lineDistance,
                                            std::list<int>& indexes, int) {
    const CTupletChunkData* data = static_cast<const CTupletChunkData*>(GetLongChunkData());
    if (!pool || !data)
        return;
    const int left = data->GetParam(CTupletChunkData::tpLeftPosition);
    const int right = KeepLeftRightPitchTogether() ? left : data->GetParam(CTupletChunkData::tpRightPosition);
    const int end = xOffset + GetEndX() + (IsLast() ? GetEndOffset(lineDistance) : 0);
    const int index = pool->Take();
    if (CStaffRect* rect = pool->GetAt(index)) {
        rect->Set(this, xOffset + GetBeginX(), std::min(left, right) - 512, end, std::max(left, right) + 512,
                  xOffset + GetBeginX());
        indexes.push_back(index);
    }
}

} // namespace nv

namespace nv {

namespace {

// A member's lower and upper end as the bracket sees it; false for a chunk that has none.
bool MemberEnds(const CDurationChunk* member, int& down, int& up) {
    if (const auto* stem = dynamic_cast<const CStemChunk*>(member)) {
        down = stem->GetDownEnd(false);
        up = stem->GetUpEnd(false);
        return true;
    }
    if (const auto* rest = dynamic_cast<const CRestChunk*>(member)) {
        down = rest->GetDownEnd();
        up = rest->GetUpEnd();
        return true;
    }
    return false;
}

// The sum of both bracket ends below which the bracket lies under the notes: twice the middle line, and 2.
constexpr long long kBelowSum = 2LL * CTupletChunkData::kDefaultBracket + 2;
// These limits fit the distances used in GetPitchesFromStems: 0x087FFD00 less 1536 is 0x087FF700,
// and 0x08801000 plus 768 is 0x08801300. Change one and its partner must follow, or the bracket
// jumps when a note crosses the limit.
constexpr int kLowestBelow = 0x087FFD00;
constexpr int kBelowDefault = 0x087FF700;
constexpr int kHighestAbove = 0x08801000;
constexpr int kAboveDefault = 0x08801300;

// Each step to a shorter note halves the length and each step to a longer one doubles it: with 480
// divisions to a quarter, a half note gives 960 and an eighth 240.
int ShiftedDivisions(long long divisions, int duration) {
    const long long value = duration <= ENF_DURATION_QUARTER ? divisions << (ENF_DURATION_QUARTER - duration)
                                                             : divisions >> (duration - ENF_DURATION_QUARTER);
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

} // namespace

// Puts the bracket level beyond the outermost note on the side where it already lies, but never
// nearer to the staff than the default for that side. A highest end of 0x08801800 gives
// 0x08801B00. INT32_MAX and 0 mark that no member had an end to measure, and the heights then stay
// unchanged.
void CTupletChunkData::GetPitchesFromStems(CScoreOperator* op) {
    if (m_Stems.empty())
        return;
    const bool below = static_cast<long long>(m_nLeftPosition) + m_nRightPosition < kBelowSum;
    int lowest = INT32_MAX;
    int highest = 0;
    for (const CDurationChunk* member : m_Stems) {
        int down = 0;
        int up = 0;
        if (!MemberEnds(member, down, up))
            continue;
        lowest = std::min(lowest, down);
        highest = std::max(highest, up);
    }
    int position = 0;
    if (below) {
        if (lowest == INT32_MAX)
            return;
        position = lowest < kLowestBelow ? lowest - 1536 : kBelowDefault;
    } else {
        if (highest == 0)
            return;
        position = highest <= kHighestAbove ? kAboveDefault : highest + 768;
    }
    SetParam(op, tpLeftPosition, position);
    SetParam(op, tpRightPosition, position);
}

// Finds the note value, with dots, of which the tuplet holds its actual number. For three eighths
// in the time of two at 480 divisions, each member lasts 160, is scaled back to 240, and the sum
// 720 / 3 = 240 gives an undotted eighth. The outputs are set only when true is returned.
bool CTupletChunkData::InferTupletType(int divisions, ENF_DURATION& normalType, int& dots) const {
    if (m_Stems.empty() || divisions <= 0)
        return false;
    const int firstTime = m_Stems.front()->GetTimePos();
    const int lastTime = m_Stems.back()->GetTimePos();
    auto strictlyInside = [&](const CTupletChunkData* other) {
        if (other == this || other->m_Stems.empty())
            return false;
        return other->m_Stems.front()->GetTimePos() >= firstTime && other->m_Stems.back()->GetTimePos() < lastTime;
    };
    long long sum = 0;
    for (const CDurationChunk* member : m_Stems) {
        long long d = member->CalculateMusicXMLDuration(divisions);
        for (int i = 0; i < member->GetNumTuplets(); ++i) {
            const CTupletChunkData* tuplet = member->GetTuplet(i);
            // This tuplet and those around it are undone, while tuplets inside it stay applied,
            // because their shortened lengths are what fills this one.
            if (!tuplet || strictlyInside(tuplet) || tuplet->m_nNormal == 0)
                continue;
            d = d / tuplet->m_nNormal * tuplet->m_nActual;
        }
        sum += d;
    }
    if (m_nActual == 0 || sum % m_nActual != 0)
        return false;
    const long long u = 128 * (sum / m_nActual);
    for (int value = ENF_DURATION_128TH; value >= ENF_DURATION_BREVE; --value) {
        const long long m = static_cast<long long>(divisions) * (1024 >> (value - 1));
        // Goes from the shortest value up and stops at the first whose double-dotted length, 7/4
        // of it, is enough. At 480 divisions a unit of 360 is too long for a sixteenth (120, at
        // most 210) but fits an eighth (240, at most 420), and as 3/2 of 240 it gets one dot.
        if (4 * u > 7 * m)
            continue;
        normalType = static_cast<ENF_DURATION>(value);
        dots = u <= m ? 0 : 2 * u <= 3 * m ? 1 : 2;
        return true;
    }
    return false;
}

// --- CDurationChunk's time modification ---

bool CDurationChunk::GetTimeModification(int& actual, int& normal, ENF_DURATION& type) const {
    if (GetTuplets().empty() && !IsInLongTremolo())
        return false;
    long long a = 1;
    long long n = 1;
    for (const CTupletChunkData* tuplet : GetTuplets()) {
        // Nested ratios multiply: 3 in 2 inside 5 in 4 gives 15 in 8. Capping after each factor
        // keeps the 64-bit product from overflowing however deep the nesting.
        a = std::min<long long>(a * tuplet->GetActual(), INT32_MAX);
        n = std::min<long long>(n * tuplet->GetNormal(), INT32_MAX);
    }
    // Each note of a long tremolo is written at twice its sounding length.
    // CalculateMusicXMLDuration halves the length for the same reason, so the two must change
    // together.
    if (IsInLongTremolo())
        a = std::min<long long>(a * 2, INT32_MAX);
    actual = static_cast<int>(a);
    normal = static_cast<int>(n);
    type = ENF_DURATION_WHOLE;
    return true;
}

// Dots are added before the ratios: a dotted eighth at 480 divisions is 240 + 120 = 360, and in a
// triplet 360 * 2 / 3 = 240. Multiplying before dividing keeps the rounding loss small.
int CDurationChunk::CalculateMusicXMLDuration(int divisions) const {
    const int duration = std::clamp(static_cast<int>(GetDuration()), static_cast<int>(ENF_DURATION_BREVE),
                                    static_cast<int>(ENF_DURATION_128TH));
    long long value = ShiftedDivisions(divisions, duration);
    long long addition = value;
    for (int dot = 0; dot < GetDots() && addition > 0; ++dot) {
        addition >>= 1;
        value += addition;
    }
    for (const CTupletChunkData* tuplet : GetTuplets())
        if (tuplet->GetActual() != 0)
            value = value * tuplet->GetNormal() / tuplet->GetActual();
    if (IsInLongTremolo())
        value /= 2;
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

} // namespace nv

// --- editing the bracket, and a tuplet found by recognition ---

namespace nv {

// True for the flat style and for no bracket. Without document settings the style counts as 0, so
// the ends also move together then. Drawing, hit rectangles and handles all ask this, so that they
// agree on the height.
bool CTupletChunk::KeepLeftRightPitchTogether() const {
    const CMeasure* measure = GetParentMeasure();
    IPropertiesOwner* doc = measure ? measure->GetDocProperties() : nullptr;
    const int style = doc ? doc->GetPropertyValue_int(kSettingTupletStyle) : 0;
    return style == 0 || style == 3;
}

// Only the first piece has a left handle and only the last a right one; a tuplet within one
// measure has both on the same piece, and pieces in between have none.
void CTupletChunk::CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes,
                                         CStaffRect* rect) {
    const CTupletChunkData* data = GetTupletData();
    if (!pool || !rect || !data)
        return;
    const int lineDistance = rect->GetLineDistance();
    const int left = data->GetParam(CTupletChunkData::tpLeftPosition);
    const int right = KeepLeftRightPitchTogether() ? left : data->GetParam(CTupletChunkData::tpRightPosition);
    auto add = [&](int x, int y, int number, int offset) {
        TakeLineHandle(*pool, indexes, x, y, static_cast<ESMoveType>(kHandleMoveType), this, number, offset);
    };
    if (IsFirst())
        add(rect->GetRect().left, left, kLeftHandle, GetBegOffset(lineDistance));
    if (IsLast())
        add(rect->GetRect().right, right, kRightHandle, GetEndOffset(lineDistance));
}

bool CTupletChunk::RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) {
    CTupletChunkData* data = GetTupletData();
    if (!handle || !data)
        return false;
    const int number = handle->GetPointNumber();
    const bool together = KeepLeftRightPitchTogether();
    // With a level bracket either handle sets both heights, so a later change to a slanted style
    // starts from equal ends. The heights are set before the base class carries out its part of
    // the move.
    if ((number & kLeftHandle) || together)
        data->SetParam(op, CTupletChunkData::tpLeftPosition, y);
    if ((number & kRightHandle) || together)
        data->SetParam(op, CTupletChunkData::tpRightPosition, y);
    return TSpanPiece<CTupletChunkData>::RealizeMoveTo(handle, x, y, op);
}

namespace {

// The anchor moves (no undo) to pos in the measure of the chunk's vertical event.
void MoveAnchorBeside(CLongChunkEnd* anchor, const CDurationChunk* chunk, int shift) {
    const CVerticalEventChunk* ve = chunk ? chunk->GetVerticalEvent() : nullptr;
    if (!anchor || !ve || !ve->GetParentMeasure())
        return;
    // A shift of -1 or 1 puts the anchor just before or just after the event. For an event at 40,
    // a left anchor at 39 takes it in and one at 41 leaves it out. The null operator means no undo
    // is recorded.
    anchor->MoveTo(nullptr, ve->GetParentMeasure(), ve->GetLogicalPos() + shift);
}

} // namespace

// Settles voice, members and heights in that order, since each depends on the one before. It needs
// a first member list to start from, and stops early when a step leaves the tuplet without
// members.
void CTupletChunkData::PostRecog_SetupPositionAndVoice() {
    // The voice of the member farthest out on the side of the bracket: it is the voice the bracket belongs to.
    const bool below = static_cast<long long>(m_nLeftPosition) + m_nRightPosition < kBelowSum;
    const CDurationChunk* outer = nullptr;
    int outerEnd = 0;
    for (const CDurationChunk* member : m_Stems) {
        int down = 0, up = 0;
        if (!MemberEnds(member, down, up))
            continue;
        const int end = below ? down : up;
        if (!outer || (below ? end < outerEnd : end > outerEnd)) {
            outer = member;
            outerEnd = end;
        }
    }
    // The voice has to be set before reassociating, because the members are collected from that
    // voice.
    if (outer)
        SetVoiceDirect(outer->GetVoice());
    ReassociateStems();
    if (m_Stems.empty())
        return;

    // Each reassociation rebuilds the list, so the end members are fetched anew through these
    // instead of being kept from before.
    const auto first = [this] { return m_Stems.empty() ? nullptr : m_Stems.front(); };
    const auto last = [this] { return m_Stems.empty() ? nullptr : m_Stems.back(); };
    CDurationChunk* f = first();
    CDurationChunk* l = last();
    CBeamChunkData* fBeam = f->GetBeam();
    CBeamChunkData* lBeam = l->GetBeam();
    // A triplet of three already stands on its own notes; otherwise the tuplet covers the whole beam its first
    // and last members lie near the ends of.
    const bool plainTriplet = m_Stems.size() == 3 && m_strText == "3";
    if (!plainTriplet && fBeam && fBeam == lBeam && (fBeam->IsLastStem(l) || fBeam->IsSecondLastStem(l)) &&
        (fBeam->IsFirstStem(f) || fBeam->IsSecondStem(f))) {
        MoveAnchorBeside(GetLeftEnd(), fBeam->GetFirstStem(), -1);
        MoveAnchorBeside(GetRightEnd(), fBeam->GetLastStem(), 1);
        ReassociateStems();
    }

    // The last member opens another beam: the tuplet takes that beam's two stems, or leaves the beam out.
    f = first();
    l = last();
    if (!l)
        return;
    lBeam = l->GetBeam();
    if (lBeam && lBeam != f->GetBeam() && lBeam->IsFirstStem(l)) {
        // In a beam of two, the first stem is also the second last. A tuplet of at most two
        // members then grows to take in the other stem, while a longer tuplet is left as it is.
        if (m_Stems.size() <= 2 && lBeam->IsSecondLastStem(l)) {
            MoveAnchorBeside(GetRightEnd(), lBeam->GetLastStem(), 1);
            ReassociateStems();
        } else if (!lBeam->IsSecondLastStem(l)) {
            // The anchor first steps in front of this member to drop it. After the rebuild it
            // moves up to just behind the new last member, which is not known any earlier.
            MoveAnchorBeside(GetRightEnd(), l, -1);
            ReassociateStems();
            MoveAnchorBeside(GetRightEnd(), last(), 1);
        }
    }

    // The same for a first member that closes another beam.
    f = first();
    l = last();
    if (!f)
        return;
    fBeam = f->GetBeam();
    if (fBeam && fBeam != l->GetBeam() && fBeam->IsLastStem(f)) {
        // The mirror case at the left end. This branch needs no rebuild of its own, because the
        // one after it serves both.
        if (m_Stems.size() <= 2 && fBeam->IsSecondStem(f)) {
            MoveAnchorBeside(GetLeftEnd(), fBeam->GetFirstStem(), -1);
        } else if (!fBeam->IsSecondStem(f)) {
            MoveAnchorBeside(GetLeftEnd(), f, 1);
            ReassociateStems();
            MoveAnchorBeside(GetLeftEnd(), first(), -1);
        }
    }
    ReassociateStems();
    // The heights come last, from the final members, and are set without undo.
    GetPitchesFromStems(nullptr);
}

} // namespace nv
