// Spanning symbols the editing context puts over the selection or the rubber band: slurs, hairpins, crescendo
// texts, accelerando marks, ottava lines, trills, tuplets, arpeggios, pedal lines and their pedal changes.
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/LongChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/ArpeggioChunk.h"
#include "Source/Score/BeamTupletQueries.h"
#include "Source/Score/DurString.h"
#include "Source/Score/LongPedalChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/ChunkListManager.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/Selection.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/SlurChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TupletChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace nv {

namespace {

// The pitch-ex numbers of pointer heights are taken on the row itself.
constexpr int kOwnRowPitchEx = 0x8000000;

// The measure of the row under x (100 % zoom, the row's frame) and the logical position of x inside it.
bool SpanMeasureAtX(const CENFStaff* row, int x, CMeasure*& measure, int& pos) {
    // Callers have to test the result and not the pointer: a measure of no inside width returns
    // false with the measure already set.
    int offset = 0;
    measure = nullptr;
    if (!row || !row->FindMeasureForScreenX(x, measure, offset, false) || !measure)
        return false;
    const int inside = measure->GetCurrentInsideWidth();
    // A measure squeezed to no inside width has no positions to map the pointer to.
    if (inside <= 0)
        return false;
    // Positions run from 0 to 32768 over the inside width, counted from the end of the begin zone.
    // With a begin zone of 40 and an inside width of 200, offset 140 gives 100 / 200 * 32768 =
    // 16384, the middle. An offset of 20 lies in the begin zone and gives the negative position
    // -3276.
    pos = static_cast<int>(static_cast<double>(offset - measure->GetCurrentBeginZoneWidth()) / inside * 32768.0);
    return true;
}

} // namespace

// Turns the band's two corners into a pedal line: their x values give the measures and positions
// of the ends, their y values the base and the height. Both ends are looked up on the current row,
// so nothing is inserted when either corner has no measure there.
CLongPedalChunkData* CScoreContext::InsertLongPedal(CSelection* selection, int command, bool hidden) {
    CheckLayout();
    // The band the selection was made with, else the one being dragged.
    const CSelectionRect* band =
        selection && selection->GetSelectionRect() ? selection->GetSelectionRect() : m_pSelectionRect;
    if (!m_pCurrentStaff || !m_pCurrentPart || !band || !m_pOperator)
        return nullptr;
    const CPointEx begin = band->GetSelBegin();
    const CPointEx end = band->GetSelEnd();
    CMeasure* first = nullptr;
    CMeasure* last = nullptr;
    int firstPos = 0;
    int lastPos = 0;
    if (!SpanMeasureAtX(m_pCurrentStaff, begin.m_pt100.x, first, firstPos) ||
        !SpanMeasureAtX(m_pCurrentStaff, end.m_pt100.x, last, lastPos))
        return nullptr;
    m_DC.SetCurrentStaff(m_pCurrentStaff);
    // The difference is formed in 64 bits, so that subtracting two far apart heights cannot
    // overflow an int; the result is then capped at INT_MAX.
    const long long a = m_DC.GetStaffPitchExNumber(begin.m_pt.y, false, kOwnRowPitchEx);
    const long long b = m_DC.GetStaffPitchExNumber(end.m_pt.y, false, kOwnRowPitchEx);
    // The band may be dragged up or down, so the lower number is the base and the distance is the
    // height. Heights 0x8000800 and 0x8000300 give base 0x8000300 and height 0x500 in either
    // order.
    const int base = static_cast<int>(std::min(a, b));
    const int height = static_cast<int>(std::min<long long>(std::llabs(a - b), INT_MAX));

    m_pOperator->BeginOperation(IDS_INSERT_PEDAL);
    // Any command other than the bracket one draws the notched kind.
    const LongChunkSubType kind = command == CLongPedalChunkData::kBracketCommand ? CLongPedalChunkData::kBracketKind
                                                                                  : CLongPedalChunkData::kNotchedKind;
    CLongPedalChunkData* line = CLongPedalChunkData::CreateLongPedal(m_pOperator, kind, first, firstPos, last, lastPos);
    if (line) {
        line->SetHidden(m_pOperator, hidden);
        line->SetBasePitchExOp(m_pOperator, base);
        line->SetKindValue(m_pOperator, height);
    }
    // The step is closed whether or not a line was created, to match BeginOperation. The staff's
    // long symbols are checked after that and before the pages are arranged.
    m_pOperator->FinishOperation();
    if (line && line->GetStaff())
        line->GetStaff()->CheckLongSymbols();
    m_pCurrentPart->RearrangePages();
    CheckLayout();
    return line;
}

// The rectangle has to belong to a drawn piece of a pedal line; the piece leads to the line's
// shared data, and the new step is created for that data. x is mapped on the current row, so a
// point outside its measures inserts nothing.
CLongPedalStepChunk* CScoreContext::InsertLongPedalStep(CStaffRect* rect, int x) {
    CheckLayout();
    auto* piece = rect ? dynamic_cast<CLongPedalChunk*>(rect->GetChunk()) : nullptr;
    CLongPedalChunkData* line = piece ? piece->GetPedalData() : nullptr;
    CMeasure* measure = nullptr;
    int pos = 0;
    if (!line || !m_pCurrentPart || !m_pOperator || !SpanMeasureAtX(m_pCurrentStaff, x, measure, pos))
        return nullptr;
    m_pOperator->BeginOperation(IDS_INSERT_PEDAL);
    CLongPedalStepChunk* step = CLongPedalStepChunk::Create(m_pOperator, measure, pos, line);
    m_pOperator->FinishOperation();
    m_pCurrentPart->RearrangePages();
    CheckLayout();
    return step;
}

} // namespace nv

// ---- Spanning symbols over the selected notes

namespace nv {

namespace {

// Heights of the symbols set above or below what they span, in staff pitch-ex numbers.
constexpr int kBelowStaffHigh = 0x87FFF00;
// The two limits for symbols below lie 0x100 and 0x300 under 0x8800000, the two for symbols above
// 0x900 and 0xB00 over it.
constexpr int kBelowStaffLow = 0x87FFD00;
constexpr int kAboveStaffLow = 0x8800900;
constexpr int kAboveStaffHigh = 0x8800B00;
// The wide gap goes with the limits nearer to the staff, the narrow one with those further out.
// While the notes stay inside the limits both pairs meet at the same height: 0x87FFF00 - 0x500 and
// 0x87FFD00 - 0x300 are both 0x87FFA00, and 0x8800900 + 0x500 and 0x8800B00 + 0x300 are both
// 0x8800E00. They part only for notes beyond the limits, so changing one value alone shifts the
// symbols against each other.
constexpr int kWideGap = 0x500;
constexpr int kNarrowGap = 0x300;

// The crescendo-text rule: a small gap below the lowest or above the highest element.
int NarrowPlacement(bool below, int lowest, int highest) {
    // The limit keeps the symbol off the staff when the notes lie within it. Below, a lowest note
    // at 0x8800200 gives way to the limit, so the result is 0x87FFA00; a lowest note at 0x87FFB00
    // is under the limit and gives 0x87FF800.
    return below ? std::min(lowest, kBelowStaffLow) - kNarrowGap : std::max(highest, kAboveStaffHigh) + kNarrowGap;
}

// Builds the four-character tags of a span from three letters: "slu" becomes "slu-" for the data,
// "slu[" for the beginning and "slu]" for the end. The suffix is ignored when which is 0.
unsigned TagOf(const char* tags, int which, char suffix) {
    const char text[5] = {tags[0], tags[1], tags[2], which == 0 ? '-' : suffix, 0};
    return MakeTag(text);
}

CVerticalEventChunk* EventOfChunk(CDurationChunk* chunk) {
    return chunk ? chunk->GetVerticalEvent() : nullptr;
}

} // namespace

// Creates the data of a span and then its two ends, which need the data to attach to. It neither
// opens nor closes a step, so the caller has to have one open when the creation is to be undone
// with its other changes. The data belongs to the staff of the first measure.
CLongChunkData* CScoreContext::InsertLongSymbolBegEnd(unsigned dataTag, unsigned beginTag, unsigned endTag,
                                                      CMeasure* firstMeasure, int firstPosition, CMeasure* lastMeasure,
                                                      int lastPosition, LongChunkSubType subType) {
    if (!m_pOperator || !firstMeasure || !lastMeasure || !firstMeasure->GetStaff())
        return nullptr;
    const unsigned dataId = m_pOperator->GetNewID();
    const unsigned beginId = m_pOperator->GetNewID();
    const unsigned endId = m_pOperator->GetNewID();
    CStaff* staff = firstMeasure->GetStaff();
    RecordOrApply<COpLongChunkCreate>(m_pOperator, staff, dataTag, dataId, subType);
    // The creation goes through an atom that hands nothing back, so the new data is found again by
    // the id reserved for it above.
    CLongChunkData* data = staff->FindLongChunkByID(dataId);
    if (!data)
        return nullptr;
    RecordOrApply<COpLongChunkEndCreate>(m_pOperator, data, firstMeasure, beginTag, beginId, firstPosition);
    RecordOrApply<COpLongChunkEndCreate>(m_pOperator, data, lastMeasure, endTag, endId, lastPosition);
    return data;
}

// Fills the manager with the selection's chunks of its kind on one staff, in order, so that its
// first and last entries can serve as the ends of a span. After false the manager may be partly
// filled and unsorted.
bool CScoreContext::CreateChunkManager(CSelection* selection, CStaff* staff, CChunkListManager& manager, int minimum) {
    if (!selection || selection->GetChunkList().empty())
        return false;
    if (manager.GetFromList(selection->GetChunkList()) < minimum)
        return false;
    // The minimum is tested again because the staff filter may drop chunks: two stems on two
    // staves pass the first test for a minimum of 2 and fail this one.
    if (manager.RemoveIfNotInStaff(staff) < minimum)
        return false;
    manager.SortChunks();
    return true;
}

// Tells the side of the symbol from the way the band was drawn: inverted means below for the
// dynamics, tempo marks, ottava lines and tuplets. Without a band the answer is false, which puts
// them above.
bool CScoreContext::IsSelectionInverted(const CSelection* selection) const {
    const CSelectionRect* band =
        selection && selection->GetSelectionRect() ? selection->GetSelectionRect() : m_pSelectionRect;
    return band && band->IsInverted();
}

// Opens the step and creates the span over the two events, leaving the step open so that the
// caller can add its own changes to it. FinishSpan closes it. The values kKeepVoice and kNoBase
// stand for "leave as created".
CLongChunkData* CScoreContext::PlaceSpan(unsigned name, const char* tags, LongChunkSubType subType,
                                         CVerticalEventChunk* first, CVerticalEventChunk* last, int voice, bool hidden,
                                         int base) {
    if (!first || !last || !first->GetParentMeasure() || !last->GetParentMeasure())
        return nullptr;
    m_pOperator->BeginOperation(name);
    // The ends are set one position outside the events, so that the span encloses them. Events at
    // 1000 and 5000 give ends at 999 and 5001; a single event at 1000 gives 999 and 1001, so that
    // the two ends never fall together.
    CLongChunkData* data = InsertLongSymbolBegEnd(TagOf(tags, 0, 0), TagOf(tags, 1, '['), TagOf(tags, 2, ']'),
                                                  first->GetParentMeasure(), first->GetLogicalPos() - 1,
                                                  last->GetParentMeasure(), last->GetLogicalPos() + 1, subType);
    if (data) {
        if (voice != kKeepVoice)
            data->ChangeVoice(m_pOperator, voice);
        data->SetHidden(m_pOperator, hidden);
        if (base != kNoBase)
            data->SetBasePitchExOp(m_pOperator, base);
    }
    return data;
}

// Counterpart of PlaceSpan: closes the step, then brings the layout up to date. Changes meant to
// be undone with the span have to be made before this call. With null data only the check of the
// long symbols is left out.
void CScoreContext::FinishSpan(CLongChunkData* data, bool checkLongSymbols) {
    m_pOperator->FinishOperation();
    if (checkLongSymbols && data && data->GetStaff())
        data->GetStaff()->CheckLongSymbols();
    if (m_pCurrentPart)
        m_pCurrentPart->RearrangePages();
    CheckLayout();
}

CLongChunkData* CScoreContext::InsertSlur(CSelection* selection, bool hidden) {
    CheckLayout();
    CStemListManager stems;
    if (!m_pOperator || !CreateChunkManager(selection, GetCurrentStaffModel(), stems, 2))
        return nullptr;
    CLongChunkData* data =
        PlaceSpan(IDS_INSERT_LEGATO, "slu", lcsNone, stems.GetFirstStem()->GetVerticalEvent(),
                  stems.GetLastStem()->GetVerticalEvent(), selection->GetVoiceForSelection(), hidden, kNoBase);
    // The slur is shaped from its stems once both ends exist, and still inside the step. That is
    // why PlaceSpan got no base height.
    if (auto* slur = dynamic_cast<CSlurChunkData*>(data))
        slur->GetPositionFromStems(m_pOperator, IsSelectionInverted(selection));
    FinishSpan(data, false);
    return data;
}

// A hairpin or crescendo text: the partner on a grand staff's other staff inside the step, the notice after it.
static void AddGrandStaffDynamicPartner(CScoreOperator* op, CLongChunkData* data, IPropertiesOwner* properties) {
    if (!data || !data->GetStaff() || !data->GetLeftEnd())
        return;
    CPart* part = data->GetStaff()->GetPart();
    CSystemManager* manager = part ? part->GetSystemManager() : nullptr;
    // Without document properties the partner is made; only a setting that is present and true
    // holds it back.
    const bool noPartner = properties && properties->GetPropertyValue_bool(CScoreContext::kNoGrandStaffDynamicsSetting);
    if (manager && !noPartner)
        manager->CreateDynaLongChunkForGrandStaff(op, data->GetLeftEnd());
}

CLongChunkData* CScoreContext::InsertDynamicHarpin(CSelection* selection, int command, bool hidden) {
    // 16504 is the crescendo hairpin and 16505 the decrescendo; any other command returns before
    // the layout or the selection is touched.
    if (command != 16504 && command != 16505)
        return nullptr;
    return InsertDynamicSpan(selection, true, command == 16504, hidden);
}

CLongChunkData* CScoreContext::InsertDynamic(CSelection* selection, int command, bool hidden) {
    // 16506 gives the crescendo text; every other command counts as decrescendo.
    return InsertDynamicSpan(selection, false, command == 16506, hidden);
}

// Shared body of the hairpins and the crescendo texts. They need two stems on the current staff
// and differ in their tag and in their distance from the notes.
CLongChunkData* CScoreContext::InsertDynamicSpan(CSelection* selection, bool hairpin, bool crescendo, bool hidden) {
    CheckLayout();
    CStemListManager stems;
    if (!m_pOperator || !CreateChunkManager(selection, GetCurrentStaffModel(), stems, 2))
        return nullptr;
    const bool below = IsSelectionInverted(selection);
    // A hairpin keeps a wide gap from the notes; a crescendo text sits closer.
    int base = 0;
    if (hairpin)
        base = below ? std::min(stems.GetBottomPitchEx(), kBelowStaffHigh) - kWideGap
                     : std::max(stems.GetTopPitchEx(), kAboveStaffLow) + kWideGap;
    else
        base = NarrowPlacement(below, stems.GetBottomPitchEx(), stems.GetTopPitchEx());
    CLongChunkData* data =
        PlaceSpan(crescendo ? IDS_INSERT_CRESCENDO : IDS_INSERT_DECRESCENDO, hairpin ? "dyn" : "cre",
                  static_cast<LongChunkSubType>(crescendo ? 1 : 2), stems.GetFirstStem()->GetVerticalEvent(),
                  stems.GetLastStem()->GetVerticalEvent(), selection->GetVoiceForSelection(), hidden, base);
    AddGrandStaffDynamicPartner(m_pOperator, data, m_pScore ? m_pScore->GetDocProperties() : nullptr);
    FinishSpan(data, true);
    if (data)
        ShowPianoDynamicsNotice();
    return data;
}

// The command is settled first, so an unknown one opens no step. One vertical event is enough,
// since PlaceSpan sets the ends on either side of it. The mark keeps the voice it was created with
// instead of taking the selection's.
CLongChunkData* CScoreContext::InsertTempo(CSelection* selection, int command, bool hidden) {
    CheckLayout();
    unsigned name = 0;
    int subType = 0;
    switch (command) {
    case 16526:
        name = IDS_INSERT_RITTENUTO, subType = 9;
        break;
    case 16527:
        name = IDS_INSERT_ACCELERANDO, subType = 3;
        break;
    case 16552:
        name = IDS_INSERT_DESCELERANDO, subType = 4;
        break;
    default:
        return nullptr;
    }
    CVeListManager events;
    if (!m_pOperator || !CreateChunkManager(selection, GetCurrentStaffModel(), events, 1))
        return nullptr;
    const int base = NarrowPlacement(IsSelectionInverted(selection), events.GetBottomPitchEx(), events.GetTopPitchEx());
    CLongChunkData* data = PlaceSpan(name, "acc", static_cast<LongChunkSubType>(subType), events.GetFirstVe(),
                                     events.GetLastVe(), kKeepVoice, hidden, base);
    FinishSpan(data, true);
    return data;
}

// The command chooses the kind of line, 5 for alto and 6 for the other, while the direction of the
// band alone chooses the side. An alto line can therefore stand below the staff.
CLongChunkData* CScoreContext::InsertAll8(CSelection* selection, int command, bool hidden) {
    CheckLayout();
    if (command != 16546 && command != 16547)
        return nullptr;
    CStemListManager stems;
    if (!m_pOperator || !CreateChunkManager(selection, GetCurrentStaffModel(), stems, 1))
        return nullptr;
    const bool below = IsSelectionInverted(selection);
    // The two sides use different rules: the wide gap below, the narrow gap above. A highest note
    // at 0x8800C00 puts the line at 0x8800F00.
    const int base = below ? std::min(stems.GetBottomPitchEx(), kBelowStaffHigh) - kWideGap
                           : std::max(stems.GetTopPitchEx(), kAboveStaffHigh) + kNarrowGap;
    const bool alto = command == 16546;
    CLongChunkData* data =
        PlaceSpan(alto ? IDS_INSERT_OTTAVA_ALTO : IDS_INSERT_OTTAVA_BASO, "al8",
                  static_cast<LongChunkSubType>(alto ? 5 : 6), stems.GetFirstStem()->GetVerticalEvent(),
                  stems.GetLastStem()->GetVerticalEvent(), selection->GetVoiceForSelection(), hidden, base);
    FinishSpan(data, true);
    return data;
}

CLongChunkData* CScoreContext::InsertTrill(CSelection* selection, bool hidden) {
    CheckLayout();
    CStemListManager stems;
    if (!m_pOperator || !CreateChunkManager(selection, GetCurrentStaffModel(), stems, 1))
        return nullptr;
    // A trill goes above whichever way the band was drawn, and in voice 0 whatever the selection's
    // voice.
    const int base = std::max(stems.GetTopPitchEx(), kAboveStaffHigh) + kNarrowGap;
    // The step carries the trill's own name, so that the undo list says what it takes back.
    CLongChunkData* data = PlaceSpan(IDS_INSERT_TRILL, "tri", lcsNone, stems.GetFirstStem()->GetVerticalEvent(),
                                     stems.GetLastStem()->GetVerticalEvent(), 0, hidden, base);
    FinishSpan(data, true);
    return data;
}

// Inserts a tuplet over notes of one measure, sets its heights and ratio, and beams and spaces the
// measure again in the same step. Afterwards it compares the tuplet with the last one of the voice
// and may go on to AutoTuplets.
CLongChunkData* CScoreContext::InsertRythmicGroup(CSelection* selection, int command, int actual, int normal,
                                                  bool hidden) {
    CheckLayout();
    // The fixed tuplet commands carry their ratio; 16503 takes the caller's and shows it as "a:n".
    struct FixedTuplet {
        // "actual" notes are played in the time of "normal" ones: 16499 is three in the time of
        // two.
        int command, actual, normal;
    };
    static constexpr FixedTuplet kFixedTuplets[] = {{16498, 2, 3}, {16499, 3, 2}, {16500, 4, 3},
                                                    {16501, 5, 4}, {16502, 6, 4}, {16561, 7, 4}};
    CString text;
    const auto fixed = std::find_if(std::begin(kFixedTuplets), std::end(kFixedTuplets),
                                    [command](const FixedTuplet& t) { return t.command == command; });
    if (fixed != std::end(kFixedTuplets)) {
        // The table's ratio replaces the caller's arguments, and only the first number is shown,
        // so 16502 reads "6". A free ratio of 9 and 8 reads "9:8".
        actual = fixed->actual, normal = fixed->normal;
        text.Format("%i", actual);
    } else if (command == 16503) {
        text.Format("%i:%i", actual, normal);
    } else {
        return nullptr;
    }
    CDurationChunkListManager chunks;
    if (!m_pOperator || !CreateChunkManager(selection, GetCurrentStaffModel(), chunks, 1))
        return nullptr;
    CVerticalEventChunk* first = EventOfChunk(chunks.GetFirstChunk());
    CVerticalEventChunk* last = EventOfChunk(chunks.GetLastChunk());
    // A tuplet groups notes of one measure.
    if (!first || !last || first->GetParentMeasure() != last->GetParentMeasure())
        return nullptr;
    CMeasure* measure = first->GetParentMeasure();
    CLongChunkData* data =
        PlaceSpan(IDS_INSERT_TUPLET, "tup", lcsNone, first, last, selection->GetVoiceForSelection(), hidden, kNoBase);
    if (auto* tuplet = dynamic_cast<CTupletChunkData*>(data)) {
        const CStaff* staff = measure->GetStaff();
        int pitch = 0;
        // On a tablature the height comes from the staff lines and not from the notes. With a line
        // offset of 0 and six lines, voice 0 gets (0 + 12 - 2) * 256 + 0x700 = 0x1100, above the
        // top line; other voices get -0x700, below the bottom one. The 0x8000000 added next makes
        // them 0x8001100 and 0x7FFF900.
        if (staff && staff->IsTabulature()) {
            const int bottom = measure->GetFavouriteMeasureParam(CMeasure::mpLineOffset);
            const int lines = measure->GetFavouriteMeasureParam(CMeasure::mpLineCount);
            pitch =
                selection->GetVoiceForSelection() == 0 ? (bottom + 2 * lines - 2) * 256 + 0x700 : bottom * 256 - 0x700;
            pitch += 0x8000000;
        } else {
            pitch = NarrowPlacement(IsSelectionInverted(selection), chunks.GetBottomPitchEx(), chunks.GetTopPitchEx());
        }
        // Both ends start at the same height, which makes a level bracket. On a tablature these
        // heights stand; other staves go on to GetPitchesFromStems.
        tuplet->SetParam(m_pOperator, 0, pitch);
        tuplet->SetParam(m_pOperator, 1, pitch);
        if (!staff || !staff->IsTabulature())
            tuplet->GetPitchesFromStems(m_pOperator);
        tuplet->SetData(m_pOperator, actual, normal, text.GetString());
        // This has to come before FinishSpan, while the step is open, so that the beams and
        // spacing go with the tuplet.
        AutoBeamAndSpace(measure, true, true);
    }
    FinishSpan(data, false);

    // The same tuplet over the same rhythm twice in a row in one voice: the user may want it everywhere.
    const int voice = selection->GetVoiceForSelection();
    auto* tuplet = dynamic_cast<CTupletChunkData*>(data);
    // The voice is an index into the four records of m_LastTuplets, and the range of actual bounds
    // the offset that AutoTuplets adds to a string id.
    if (tuplet && actual >= 2 && actual <= 15 && voice >= 0 && voice < 4) {
        const CDurString durations = tuplet->CreateDurationDataString();
        CLastTuplet& record = m_LastTuplets[voice];
        // The comparison has to be made before the record is overwritten on the next line. A first
        // triplet over three eighths is only stored; a second like it in the same voice matches
        // and brings the question. A different tuplet in between replaces the record and starts
        // the count anew.
        const bool repeated = record.durations == durations.GetString() && record.command == command &&
                              record.normal == normal && record.actual == actual;
        record = {durations.GetString(), command, normal, actual};
        if (repeated) {
            CancelSelectionRect(true);
            const std::vector<CDurationChunk*> members = GetDurationChunks(tuplet);
            const int end = static_cast<int>(members.size());
            // The tests go from the strictest to the loosest and the first match wins; a group
            // without any beam keeps atgNoneBeamed.
            AutoTupletsGroup group = atgNoneBeamed;
            if (IsSingleBeam(members, 0, end))
                group = atgWholeBeam;
            else if (GetSameBeam(members, 0, end))
                group = atgPartOfBeam;
            else if (AnyHasBeam(members, 0, end))
                group = atgAnyBeamed;
            AutoTuplets(durations, actual, normal, voice, tuplet->GetText(), group);
        }
    }
    return data;
}

namespace {

// The box is one slot shared by all contexts and is created on first use. It starts empty, and
// AutoTuplets asks nothing while it is.
CScoreContext::AutoTupletsBox& AutoTupletsBoxSlot() {
    static CScoreContext::AutoTupletsBox box;
    return box;
}

} // namespace

void CScoreContext::SetAutoTupletsBox(AutoTupletsBox box) {
    AutoTupletsBoxSlot() = std::move(box);
}

void CScoreContext::AutoTuplets(const CDurString& durations, int actual, int normal, int voice, const std::string& text,
                                AutoTupletsGroup group) {
    // Having properties also proves that m_pScore is set, which the calls on it below rely on.
    IPropertiesOwner* properties = m_pScore ? m_pScore->GetDocProperties() : nullptr;
    const AutoTupletsBox& box = AutoTupletsBoxSlot();
    if (!properties || !properties->GetPropertyValue_bool(kAutoTupletsSetting) || !box || !m_pOperator)
        return;
    // The plural names of the tuplets follow the word "rests" in the table: "duplets" for 2, and so on.
    const CString plural = CString::LoadString_(IDS_WORD_RESTS + static_cast<unsigned>(actual));
    CString message;
    message.Format(CString::LoadString_(IDS_AUTO_TUPLETS_QUESTION).GetString(), plural.GetString(),
                   durations.GetCount(), durations.GetShortDescription().GetString());
    bool ticked = false;
    const bool yes = box(CString::LoadString_(IDS_AUTO_TUPLETS).GetString(), message.GetString(),
                         CString::LoadString_(IDS_AUTO_TUPLETS_STOP).GetString(), ticked);
    // The answer and the tick are independent: the tick switches the question off for the document
    // also when the answer is no.
    if (yes) {
        m_pOperator->BeginOperation(IDS_INSERT_TUPLET);
        m_pScore->AutoTuplets(m_pOperator, durations, actual, normal, voice, text, group);
        m_pOperator->FinishOperation();
        // The whole score gets new time positions, since the tuplets may have been made anywhere
        // in it.
        m_pScore->SetupTimePositions();
    }
    if (ticked)
        properties->SetPropertyValue_bool(kAutoTupletsSetting, false);
    if (m_pCurrentPart)
        m_pCurrentPart->RearrangePages();
    CheckLayout();
}

// Inserts one arpeggio for each staff with selected notes and joins them downwards. It starts at
// the first such staff and stops at the first one without any: with notes on staves 1, 2 and 4,
// only 1 and 2 get an arpeggio.
void CScoreContext::InsertArpeggio(CSelection* selection, bool) {
    CheckLayout();
    if (!m_pOperator || !m_pCurrentPart || !m_pCurrentPart->GetSystemManager() || !selection)
        return;
    const std::vector<CStaff*>& staves = m_pCurrentPart->GetSystemManager()->GetStaffs();
    auto firstStaff = staves.begin();
    for (; firstStaff != staves.end(); ++firstStaff) {
        CNoteChunkListManager probe;
        if (CreateChunkManager(selection, *firstStaff, probe, 1))
            break;
    }
    if (firstStaff == staves.end())
        return;
    // From here on the loop is left by break and not by return, so that the step is closed and the
    // pages are arranged on each way out.
    m_pOperator->BeginOperation(IDS_INSERT_ARPEGGIO);
    const ArpeggioType type = IsSelectionInverted(selection) ? atNormal : atDownward;
    CVerticalEventChunk* previousEvent = nullptr;
    CArpeggioChunk* previous = nullptr;
    for (auto it = firstStaff; it != staves.end(); ++it) {
        CNoteChunkListManager notes;
        if (!CreateChunkManager(selection, *it, notes, 1))
            break;
        CVerticalEventChunk* ve =
            notes.GetFirstChunk()->GetStem() ? notes.GetFirstChunk()->GetStem()->GetVerticalEvent() : nullptr;
        if (!ve)
            break;
        // One arpeggio belongs to one event, so selected notes of other events must not widen its
        // pitch range.
        notes.RemoveIfNotInVe(ve);
        // The events of neighbouring staves have to be brought level before their arpeggios can be
        // joined; if that fails, the arpeggios made so far stay.
        if (previousEvent && !previousEvent->LevelWith(m_pOperator, ve))
            break;
        CArpeggioChunk* arpeggio = CArpeggioChunk::InsertArpeggio(m_pOperator, ve, type);
        if (!arpeggio)
            break;
        int lowest = 0;
        int highest = 0;
        notes.FindMinMaxPitchs(lowest, highest);
        // The highest pitch goes first here, while FindMinMaxPitchs fills in the lowest first.
        arpeggio->SetPitches(m_pOperator, highest, lowest);
        if (previous)
            previous->ConnectDownTo(m_pOperator, arpeggio);
        previous = arpeggio;
        previousEvent = ve;
    }
    m_pOperator->FinishOperation();
    m_pCurrentPart->RearrangePages();
    CheckLayout();
}

} // namespace nv
