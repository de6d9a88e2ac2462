/*
 * Lays out one line of music from a run of bars and carries out the edits that concern the line as
 * a whole. AddSystemRef collects the bars and the staff visibility first, CreateENFStaffs then
 * makes one row per shown staff, and the zone calculations measure those rows, so that order has
 * to hold. CalculateSelf and CalculateStaffs place the rows, and the hit tests read the resulting
 * rectangles. Rows are owned by the line, while bars and measures are only pointed to. Edits go
 * through the operator into bars and measures, so the line's own copies of indents, distances and
 * rows stay as they were until it is built again.
 */
#include "Source/Score/Pagging/ENFSystem.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/PointEx.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffPropRect.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <climits>

namespace nv {

// The pool may be null: the handle methods then create and return nothing. Otherwise it has to
// outlive the line, because the destructor gives the handles back to it.
CENFSystem::CENFSystem(CRectManager<CStaffPropRect>* handlePool) : m_pHandlePool(handlePool) {
    m_Staffs.reserve(10);
    m_Bars.reserve(10);
}

CENFSystem::~CENFSystem() {
    RemoveStaffPropRects();
}

// ---- Building

int CENFSystem::AddSystemRef(CSystem* bar) {
    // Indents, name position, system distance and top offset come from the first bar alone; the
    // values stored in later bars have no effect while those bars stand further along the line.
    if (m_Bars.empty()) {
        m_nLeftIndent = bar->GetFavouriteSystemParam(CSystem::spLeftIdent);
        m_nRightIndent = bar->GetFavouriteSystemParam(CSystem::spRightIdent);
        m_nStaffNamePos = bar->GetFavouriteSystemParam(CSystem::spStaffNamePos);
        m_nSystemDistance = bar->GetFavouriteSystemParam(CSystem::spSystemDistance);
        m_nTopOffset = bar->GetFavouriteSystemParam(CSystem::spTopOffset);
    }
    CENFSystemReferenceData ref;
    ref.m_pSystem = bar;
    m_Bars.push_back(ref);
    // The flags grow before the bar sees them and never shrink, so there is one for each staff of
    // the largest bar added so far.
    if (static_cast<int>(m_ShownStaves.size()) < bar->GetNumOfMeasures())
        m_ShownStaves.resize(static_cast<size_t>(bar->GetNumOfMeasures()), false);
    bar->UpdateVisibility(m_ShownStaves);
    // Zero discards the height that UpdateHeight stored, since another bar can change which staves
    // are shown.
    m_nHeight = 0;
    // This sum is the divisor in CorrectWidth, so every bar has to be added before the widths are
    // corrected.
    m_nFavouriteWidthSum += bar->GetFavouriteWidth();
    return bar->GetFavouriteWidth();
}

// Stretches or squeezes the bars by one common factor so that they fill the width between the
// indents. With an inside width of 1000, indents of 50 and 50 and favourite widths totalling 600,
// the bar area is 900 and each bar is scaled by 1.5. The area is stored even when there is nothing
// to scale; ChangeWidths and SplitSystem read it later.
void CENFSystem::CorrectWidth(int insideWidth) {
    m_nBarAreaWidth = insideWidth - (m_nLeftIndent + m_nRightIndent);
    if (m_Bars.empty() || m_nFavouriteWidthSum <= 0)
        return;
    const double factor = static_cast<double>(m_nBarAreaWidth) / m_nFavouriteWidthSum;
    for (CENFSystemReferenceData& ref : m_Bars)
        ref.m_pSystem->SetCurrentWidthByFactor(factor);
}

void CENFSystem::CreateENFStaffs(CRectManager<CStaffRect>* rectPool, CRectManager<CEditShapePoint>* editPointPool,
                                 CRectManager<CVelocityControllerRect>* velocityPool,
                                 CRectManager<CTempoControllerRect>* tempoPool) {
    // Destroys the old rows, whose destructors return their rectangles to the pools, before new
    // rows take records from the same pools.
    m_Staffs.TotalClear();
    m_nHeight = 0;
    CSystem* first = GetFirstSystem();
    if (!first)
        return;
    // The first bar decides how many staves are considered. A flag beyond its measure count
    // produces no row.
    const int n = first->GetNumOfMeasures();
    if (static_cast<int>(m_ShownStaves.size()) < n)
        m_ShownStaves.resize(static_cast<size_t>(n), false);
    const bool anyShown = std::any_of(m_ShownStaves.begin(), m_ShownStaves.begin() + n, [](bool b) { return b; });
    if (!anyShown) {
        // A line always shows at least one staff.
        CSystemManager* manager = first->GetSystemManager();
        // The first staff that is not an ossia is preferred. Without a manager or such a staff,
        // index 0 is taken, and the range test below covers a line with no measures and a staff
        // that is not found.
        CStaff* fallback = manager ? manager->GetNoOssiaStaffRef(0) : nullptr;
        const int index = fallback ? manager->FindStaffPosition(fallback) : 0;
        if (index >= 0 && index < n)
            m_ShownStaves[static_cast<size_t>(index)] = true;
    }
    for (int i = 0; i < n; ++i) {
        const bool shown = m_ShownStaves[static_cast<size_t>(i)];
        std::unique_ptr<CENFStaff> row;
        if (shown)
            row = std::make_unique<CENFStaff>(first->GetStaffRef(static_cast<unsigned>(i)), this, rectPool,
                                              editPointPool, velocityPool, tempoPool);
        // Measures of hidden staves are visited too, because they have to be told that their
        // details are not shown. As long as each bar has a measure for the staff, measure i of a
        // row belongs to bar i; the zone calculations index the rows that way.
        for (CENFSystemReferenceData& ref : m_Bars) {
            CMeasure* measure = ref.m_pSystem->GetMeasureRef(static_cast<unsigned>(i));
            if (!measure)
                continue;
            measure->SetStaffDetailsShown(shown);
            if (row)
                row->AddMesureRef(measure);
        }
        if (row) {
            row->FinishAddingMeasures();
            m_Staffs.push_back(std::move(row));
        }
    }
    // Has to wait until the rows are complete, since each row's brackets depend on the staves of
    // its neighbours.
    SetupBracketingInStaffs();
}

// Adds up the same vertical parts that CalculateSelf steps through: the system distance above and
// below, the top offset once, and each row with its own distances. With a system distance of 100,
// an offset of 20 and one row of 50 above, 40 high and 60 below, the result is 370. Change both
// methods together.
int CENFSystem::UpdateHeight() {
    int height = 2 * m_nSystemDistance + m_nTopOffset;
    for (const auto& row : m_Staffs)
        height += row->GetTopDistance() + row->GetBottomDistance() + row->GetHeight();
    m_nHeight = height;
    return height;
}

// Takes the excess out of the distances around the rows only; staff heights and the system
// distance stay. Distances totalling 400 with an excess of 100 give a factor of 0.75, so 80
// becomes 60. A negative excess widens them instead. If the distances add up to less than the
// excess, nothing changes.
void CENFSystem::CorrectHeight(int excess) {
    long long sum = 0;
    for (const auto& row : m_Staffs)
        sum += row->GetTopDistance() + row->GetBottomDistance();
    if (m_Staffs.empty() || sum <= 0 || sum < excess)
        return;
    const double factor = 1.0 - static_cast<double>(excess) / static_cast<double>(sum);
    for (const auto& row : m_Staffs) {
        // Written straight to the row, without undo and without touching the measures, so the
        // correction lasts only as long as this row. Casting to int drops fractions, so the rows
        // can end up a few units tighter than asked.
        row->SetTopDistanceDirect(static_cast<int>(row->GetTopDistance() * factor));
        row->SetBottomDistanceDirect(static_cast<int>(row->GetBottomDistance() * factor));
    }
    m_nHeight = 0;
}

// The common unit for the zone widths, 0 without rows. With tabThird a tablature row counts a
// third of its line distance, so a tab row at 30 weighs 10 and a normal row at 20 decides.
int CENFSystem::LargestLineDistance(bool tabThird) const {
    int u = 0;
    for (const auto& row : m_Staffs) {
        const int distance = tabThird && row->IsTabulature() ? row->GetLineDistance() / 3 : row->GetLineDistance();
        u = std::max(u, distance);
    }
    return u;
}

// Computes the room before the first note of each bar as running right edges: zone start, clef,
// key, time signature, notes. Each edge starts from the one before, and the widest row decides, so
// the notes of all rows begin at the same x.
void CENFSystem::CalculateBegZones() {
    const int u = LargestLineDistance(true);
    const int h = u / 2;
    for (size_t i = 0; i < m_Bars.size(); ++i) {
        CENFSystemReferenceData& ref = m_Bars[i];
        const bool repeat = OpensRepeat(ref.m_pSystem->GetBeginBarline());
        ref.m_nZoneStart = h;
        // Only the first bar reserves room for clefs. A later bar reserves room for an opening
        // repeat sign here instead: with u = 20 its clef edge lies at 20 + 2 * 10 = 40, and
        // without a repeat at 10.
        if (i > 0) {
            ref.m_nClefEnd = repeat ? u + 2 * (u / 2) : h;
        } else {
            for (const auto& row : m_Staffs)
                ref.m_nClefEnd = std::max(ref.m_nClefEnd, h + row->GetClefSize(0));
        }
        ref.m_nKeyEnd = ref.m_nClefEnd;
        for (const auto& row : m_Staffs)
            ref.m_nKeyEnd = std::max(ref.m_nKeyEnd, ref.m_nClefEnd + row->GetKeySize(static_cast<int>(i)));
        ref.m_nTimeEnd = ref.m_nKeyEnd + ref.m_pSystem->GetTimeSignatureSize(u);
        ref.m_nBeginZone = ref.m_nTimeEnd;
        if (i == 0 && repeat) {
            // The opening repeat sign stands between the time signature and the notes.
            ref.m_nBeginZone = ref.m_nTimeEnd + 3 * u;
            ref.m_nTimeEnd += u;
        }
        ref.m_pSystem->SetCurrentBeginZoneWidth(ref.m_nBeginZone);
    }
}

// Reserves room at the end of the line for courtesy signatures that announce a change in the next
// bar. Only the last bar gets any, and only if the part goes on after it. The time signature comes
// first, with the keys to its right.
void CENFSystem::CalculateEndZones() {
    const int u = LargestLineDistance(false);
    for (CENFSystemReferenceData& ref : m_Bars)
        ref.m_nCourtesyTimeEnd = ref.m_nCourtesyKeyEnd = ref.m_nEndZone = ref.m_nEndZoneCopy = 0;
    CSystem* last = GetLastSystem();
    const CSystem* next = last ? last->GetNextSystem() : nullptr;
    if (next) {
        CENFSystemReferenceData& ref = m_Bars.back();
        const CTimeSignatureChunk* time = next->GetTimeSignature();
        // A signature counts as a change when the next bar refers to a different object than the
        // last bar does; the two values are not compared.
        if (time && time != last->GetTimeSignature() && time->GetShowChange() && !time->IsHidden())
            ref.m_nCourtesyTimeEnd = 2 * u;
        ref.m_nCourtesyKeyEnd = ref.m_nCourtesyTimeEnd;
        bool keyAdded = false;
        const int lastIndex = GetNumOfSystems() - 1;
        for (const auto& row : m_Staffs) {
            const CMeasure* m = row->GetMeasure(lastIndex);
            const CStaff* staff = row->GetStaff();
            const CMeasure* n = m && staff ? staff->GetNextMeasure(m) : nullptr;
            const CKeySignatureChunk* key = n ? n->GetKeySignature() : nullptr;
            // Rows are checked one by one because keys can differ between staves. A row whose key
            // stays the same, or whose change is hidden or not to be shown, adds nothing.
            if (!key || key == m->GetKeySignature() || !key->GetShowChange() || key->IsHidden())
                continue;
            keyAdded = true;
            // The widest key wins, measured at its own row's line distance. With u = 20, a time
            // change gives 40; a key 30 wide then ends at 70, and the half unit added below makes
            // the end zone 80. Without a key it stays at 40.
            ref.m_nCourtesyKeyEnd =
                std::max(ref.m_nCourtesyKeyEnd, ref.m_nCourtesyTimeEnd + key->GetWidth(row->GetLineDistance(), true));
        }
        ref.m_nEndZone = keyAdded ? ref.m_nCourtesyKeyEnd + u / 2 : ref.m_nCourtesyTimeEnd;
        ref.m_nEndZoneCopy = ref.m_nEndZone;
    }
    // Every bar, also when the line ends the part: a bar that ended a line before keeps no stale room.
    for (CENFSystemReferenceData& ref : m_Bars)
        ref.m_pSystem->SetCurrentEndingZoneWidth(ref.m_nEndZoneCopy);
}

void CENFSystem::CreateRectangles(bool lyricsOnly) {
    // The zones are stored in m_Bars, which the rows receive just below, so they have to be
    // current first.
    CreateBegEndZones();
    for (const auto& row : m_Staffs) {
        row->CalculateChunkRectangles(m_Bars, lyricsOnly);
        row->CalculateEditShapePoints();
    }
}

// Builds no rectangles itself: it refreshes the zones and makes each row drop its symbols, edit
// handles and controller lanes. The rows build them again when they are next needed, for instance
// in Draw.
void CENFSystem::RecreateRectangles() {
    CreateBegEndZones();
    for (const auto& row : m_Staffs) {
        row->RemoveChunkRectangles(false);
        row->RemoveEditShapePoints();
        row->RemoveGrctControllersPitchesRectangles();
        row->RemoveGrctControllersTempoRectangles();
    }
}

void CENFSystem::SetupBracketingInStaffs() {
    for (int i = 0; i < m_Staffs.Count(); ++i) {
        // At the ends of the line this asks for index -1 and for the index past the last row. The
        // null tests below turn a missing neighbour into a null staff.
        CENFStaff* prev = m_Staffs.At(i - 1);
        CENFStaff* next = m_Staffs.At(i + 1);
        m_Staffs.At(i)->SetupBracketing(prev ? prev->GetStaff() : nullptr, next ? next->GetStaff() : nullptr);
    }
}

// Called by the destructor and at the start of each rebuild, so no handle stays taken in the pool.
// Clearing the list keeps a second call from giving the same index back twice.
void CENFSystem::RemoveStaffPropRects() {
    if (m_pHandlePool)
        for (int index : m_Handles)
            m_pHandlePool->GiveBack(index);
    m_Handles.clear();
}

// Makes one handle per staff of the part, including staves hidden in this line, so that those can
// be reached as well. The y values count from the top line of the first row, and a shown staff has
// its handle at mid-height. Calling it again replaces the old set.
void CENFSystem::CreateStaffPropRects() {
    RemoveStaffPropRects();
    CSystem* first = GetFirstSystem();
    CSystemManager* manager = first ? first->GetSystemManager() : nullptr;
    if (!m_pHandlePool || !manager || m_Staffs.empty())
        return;
    const int count = manager->GetNumOfStaffs();
    // Runs parallel to m_Handles, both indexed by staff position, until the ossias are dropped at
    // the end. The pointers are kept while further handles are taken, so this relies on the pool
    // not moving its records.
    std::vector<CStaffPropRect*> handles;
    for (int j = 0; j < count; ++j) {
        const int index = m_pHandlePool->Take();
        m_Handles.push_back(index);
        handles.push_back(m_pHandlePool->GetAt(index));
        handles.back()->Set(0, 0, manager->GetStaffRef(j), this, nullptr);
    }
    // Shown staves, from the first row's top line down.
    std::vector<bool> positioned(static_cast<size_t>(count), false);
    // Holds the lower edge of the rows placed so far, including the bottom distance. A first row
    // 40 high with 30 below gives y = 20 and a = 70; a second row with 25 above and the same
    // height then lies at 70 + 25 + 20 = 115.
    int a = 0;
    for (int k = 0; k < m_Staffs.Count(); ++k) {
        CENFStaff* row = m_Staffs.At(k);
        const int h = row->GetHeight();
        int y;
        if (k == 0) {
            y = h / 2;
            a = h + row->GetBottomDistance();
        } else {
            y = a + row->GetTopDistance() + h / 2;
            // Using h - h / 2 rather than h / 2 keeps the odd unit: for h = 41 the middle is 20
            // below the top and the bottom 21 below the middle.
            a = y + h - h / 2 + row->GetBottomDistance();
        }
        const int j = manager->FindStaffPosition(row->GetStaff());
        if (j >= 0 && j < count) {
            handles[static_cast<size_t>(j)]->Set(0, y, row->GetStaff(), this, row);
            positioned[static_cast<size_t>(j)] = true;
        }
    }
    // Hidden staves between the shown ones, spread evenly.
    const CENFStaff* top = m_Staffs.At(0);
    // Starting point for staves hidden above the first shown one, which are spread from here down
    // to that row's handle.
    int l = -top->GetTopDistance() - top->GetHeight() / 2;
    int m = 0;
    for (int j = 0; j < count; ++j) {
        if (positioned[static_cast<size_t>(j)]) {
            l = handles[static_cast<size_t>(j)]->GetY();
            m = j;
            continue;
        }
        // Below the last shown staff there is no next handle, so the bottom edge of the rows
        // stands in for it, at index count.
        int c = a;
        int k = count;
        for (int next = j + 1; next < count; ++next) {
            if (positioned[static_cast<size_t>(next)]) {
                c = handles[static_cast<size_t>(next)]->GetY();
                k = next;
                break;
            }
        }
        // Interpolates between the shown staff m at l and the next shown staff k at c. With l = 20
        // at index 0 and c = 115 at index 3, the step is 95 / 3 = 31, so staves 1 and 2 lie at 51
        // and 82.
        const int y = k == m ? l : l + ((c - l) / (k - m)) * (j - m);
        handles[static_cast<size_t>(j)]->Set(0, y, manager->GetStaffRef(j), this, nullptr);
    }
    // Ossia staves get no handle.
    std::vector<int> kept;
    // Ossias are removed only now because they had to keep their places in the even spacing and in
    // the index lookups above.
    for (int j = 0; j < count; ++j) {
        const CStaff* staff = handles[static_cast<size_t>(j)]->GetStaff();
        if (staff && staff->IsOssiaStaff())
            m_pHandlePool->GiveBack(m_Handles[static_cast<size_t>(j)]);
        else
            kept.push_back(m_Handles[static_cast<size_t>(j)]);
    }
    m_Handles.swap(kept);
}

// ---- Layout pass

void CENFSystem::CalculateSelf(CScoreDC* dc) {
    // Moves the layout position past the space above the rows, which are then registered from top
    // to bottom. The handles are built last and afresh in each layout pass.
    dc->SetCalcY(dc->GetCalcY() + m_nSystemDistance + m_nTopOffset);
    for (const auto& row : m_Staffs)
        row->CalculateSelf(dc, m_Bars);
    dc->SetCalcY(dc->GetCalcY() + m_nSystemDistance);
    CreateStaffPropRects();
}

void CENFSystem::CalculateStaffs(CScoreDC* dc) {
    // Until this has run, the rows still carry their initial one-unit rectangle and the point
    // searches below cannot find them.
    for (const auto& row : m_Staffs)
        row->SetupRect(dc);
}

// ---- Queries

CSystem* CENFSystem::GetSystem(int i) const {
    // Answers null outside the range, so callers can ask for a bar that a shorter line does not
    // have.
    return i >= 0 && i < GetNumOfSystems() ? m_Bars[static_cast<size_t>(i)].m_pSystem : nullptr;
}

CENFStaff* CENFSystem::FindStaff(const CStaff* staff) const {
    for (const auto& row : m_Staffs)
        if (row->GetStaff() == staff)
            return row.get();
    return nullptr;
}

int CENFSystem::GetNumENFNoOssiaStaffs() const {
    return static_cast<int>(
        std::count_if(m_Staffs.begin(), m_Staffs.end(), [](const auto& row) { return !row->IsOssia(); }));
}

CENFStaff* CENFSystem::GetNoOssiaStaffOfNum(int n) const {
    for (const auto& row : m_Staffs)
        if (!row->IsOssia() && n-- == 0)
            return row.get();
    return nullptr;
}

bool CENFSystem::BreakPageBefore() const {
    const CSystem* first = GetFirstSystem();
    // A first bar without a begin barline never breaks the page, whatever its own setting says.
    return first && first->GetBeginBarline() && first->BreakPageBefore();
}

bool CENFSystem::IsFirstInPart() const {
    return m_pPage && m_pPage->IsFirst(this) && m_pPage->IsFirstInPart();
}

bool CENFSystem::IsFirstOnPage() const {
    return m_pPage && m_pPage->IsFirst(this);
}

bool CENFSystem::IsLastOnPage() const {
    return m_pPage && m_pPage->IsLast(this);
}

CENFSystem* CENFSystem::GetPrevENFSystem() const {
    return m_pPage ? m_pPage->GetPrevENFSystem(this, true) : nullptr;
}

CENFSystem* CENFSystem::GetNextENFSystem() const {
    return m_pPage ? m_pPage->GetNextENFSystem(this, true) : nullptr;
}

int CENFSystem::GetTopPosOnPage() const {
    return m_pPage ? m_pPage->GetSystemPosOnPage(this) : 0;
}

int CENFSystem::GetTopPosOnPageForStaff(const CENFStaff* row) const {
    // Starts with the same space above the rows as CalculateSelf. The wanted row's top distance is
    // added before the loop stops, so the answer is the top of its staff. For a row that is not in
    // this line, the result is the position below the last row.
    int y = GetTopPosOnPage() + m_nTopOffset + m_nSystemDistance;
    for (const auto& r : m_Staffs) {
        y += r->GetTopDistance();
        if (r.get() == row)
            break;
        y += r->GetHeight() + r->GetBottomDistance();
    }
    return y;
}

CENFStaff* CENFSystem::FindENFStaffForMeasure(const CMeasure* measure) const {
    for (const auto& row : m_Staffs)
        if (row->FindMeasure(measure) >= 0)
            return row.get();
    return nullptr;
}

int CENFSystem::GetStaffForPoint(const CPoint& point) const {
    for (int i = 0; i < m_Staffs.Count(); ++i) {
        const CRect& r = m_Staffs.At(i)->GetRect();
        // All four edges count as inside. Where two rectangles touch, the upper row wins because
        // it is tested first.
        if (point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom)
            return i;
    }
    return -1;
}

CStaffPropRect* CENFSystem::FindPropStaffRect(const CPointEx& point) const {
    // The pool needs no null test here, since handles are only ever listed when there is one.
    for (int index : m_Handles) {
        CStaffPropRect* handle = m_pHandlePool->GetAt(index);
        if (handle && handle->GetRect().PtInRect(point.m_pt))
            return handle;
    }
    return nullptr;
}

CStaffPropRect* CENFSystem::FindPropStaffRect(const CStaff* staff) const {
    for (int index : m_Handles) {
        CStaffPropRect* handle = m_pHandlePool->GetAt(index);
        if (handle && handle->GetStaff() == staff)
            return handle;
    }
    return nullptr;
}

// A zero in the table means that the staff loses that voice; any other value keeps it. Only staves
// with a row in this line are looked at, so a hidden staff keeps its voices even if its entries
// are zero.
void CENFSystem::RemoveVoice(CScoreOperator* op, const int keep[kVoiceUsageStaves][kVoiceUsageVoices], bool wholePart) {
    if (!keep)
        return;
    for (const auto& row : m_Staffs) {
        // The table holds the staves below 100 only; the others keep their voices.
        const int s = row->Number();
        if (s < 0 || s >= kVoiceUsageStaves)
            continue;
        for (int v = 0; v < kVoiceUsageVoices; ++v)
            if (keep[s][v] == 0)
                row->RemoveVoice(op, v, wholePart);
    }
}

void CENFSystem::GetVoiceUsage(int table[kVoiceUsageStaves][kVoiceUsageVoices]) const {
    // The whole table is cleared first, so staves that are hidden here or numbered beyond the
    // table read as using no voice.
    for (int s = 0; s < kVoiceUsageStaves; ++s)
        for (int v = 0; v < kVoiceUsageVoices; ++v)
            table[s][v] = 0;
    for (const auto& row : m_Staffs) {
        const int s = row->Number();
        if (s < 0 || s >= kVoiceUsageStaves)
            continue;
        for (int v = 0; v < kVoiceUsageVoices; ++v)
            table[s][v] = row->ContainsVoice(v) ? 1 : 0;
    }
}

void CENFSystem::InvalidateContexts() {
    if (m_pPage)
        m_pPage->InvalidateContexts();
}

// ---- Hit tests

bool CENFSystem::FindStaffForPoint(const CPointEx& point, CScoreDC* dc, CENFStaff*& row) const {
    const int x = point.m_pt100.x;
    for (const auto& r : m_Staffs) {
        if (x < r->GetRect().left || x > r->GetRect().right)
            continue;
        // The pitch is worked out relative to the context's current staff, so the row has to be
        // made current first. It stays current after the call, also when nothing is found.
        dc->SetCurrentStaff(r.get());
        const int pitch = dc->GetStaffPitchNumber(point.m_pt.y, true, staffpitch::kThisStaff);
        // The lower digits run from 0x8000 to 0x8008, that is 32768 to 32776, the bottom to the
        // top line of a five-line staff. A point just above or below the lines is therefore no
        // hit; FindClosestStaffForPoint covers that case.
        if (pitch >= 0x88000 && pitch <= 0x88008) {
            row = r.get();
            return true;
        }
    }
    return false;
}

// Returns the squared distance to the nearest row, 0 inside it, and INT_MAX with row left
// untouched when the line has no rows. On a tie the upper row stays, because only a smaller
// distance replaces it.
int CENFSystem::FindClosestStaffForPoint(const CPointEx& point, CScoreDC* dc, CENFStaff*& row) const {
    double best = 0;
    bool found = false;
    const double zoom = dc->GetZoom() > 0 ? dc->GetZoom() : 100.0;
    const double x = point.m_pt100.x;
    const double y = point.m_pt.y;
    for (const auto& r : m_Staffs) {
        double d = 0;
        if (x < r->GetRect().left)
            d += (r->GetRect().left - x) * (r->GetRect().left - x);
        if (x > r->GetRect().right)
            d += (r->GetRect().right - x) * (r->GetRect().right - x);
        dc->SetCurrentStaff(r.get());
        const double topY = dc->GetScaledPosForPitch(r->GetHighestLinePos() | staffpitch::kThisStaff);
        const double bottomY = dc->GetScaledPosForPitch(r->GetLowestLinePos() | staffpitch::kThisStaff);
        // The y values are zoomed while x is already at 100 percent, so the vertical gap is scaled
        // back before the two are added. At zoom 200, a point 40 below the bottom line and 30 left
        // of the row gives 20 * 20 + 30 * 30 = 1300.
        if (y < topY)
            d += ((topY - y) * 100 / zoom) * ((topY - y) * 100 / zoom);
        if (y > bottomY)
            d += ((bottomY - y) * 100 / zoom) * ((bottomY - y) * 100 / zoom);
        if (!found || d < best) {
            best = d;
            row = r.get();
            found = true;
        }
    }
    if (!found)
        return INT_MAX;
    // Clamped first, because casting a double beyond the int range is undefined.
    return best >= INT_MAX ? INT_MAX : static_cast<int>(best);
}

void CENFSystem::FindActiveMeasures(CSelection* selection, CScoreDC* dc) {
    for (const auto& row : m_Staffs)
        row->FindActiveMeasures(selection, dc);
}

void CENFSystem::FindActiveRects(CSelection* selection, CScoreDC* dc, unsigned modeBits, int command, int extra) {
    for (const auto& row : m_Staffs)
        row->FindActiveRects(selection, dc, modeBits, command, extra);
}

void CENFSystem::RemoveAllRectsForChunk(CChunk* chunk) {
    for (const auto& row : m_Staffs)
        row->RemoveAllRectsForChunk(chunk);
}

// ---- Edits

void CENFSystem::StoreWidths() {
    for (CENFSystemReferenceData& ref : m_Bars)
        ref.m_pSystem->SetFavouriteWidth(ref.m_pSystem->GetCurrentWidth());
}

void CENFSystem::StoreWidths(CScoreOperator* op) {
    for (CENFSystemReferenceData& ref : m_Bars)
        ref.m_pSystem->Resize(op, ref.m_pSystem->GetCurrentWidth());
}

void CENFSystem::ChangeWidths(CScoreOperator* op, int delta) {
    const int w = m_nBarAreaWidth;
    // Without room for bars there is nothing to scale by.
    if (w <= 0)
        return;
    // Spreads delta over the bars in proportion to their current widths. With a bar area of 900
    // and a delta of -90 the factor is 0.9, and a bar of 300 becomes 270.
    const double factor = static_cast<double>(w + delta) / w;
    for (CENFSystemReferenceData& ref : m_Bars)
        ref.m_pSystem->Resize(op, static_cast<int>(factor * ref.m_pSystem->GetCurrentWidth()));
}

void CENFSystem::ChangeSystemDistance(CScoreOperator* op, int value, bool fromHere) {
    if (!fromHere) {
        // All bars get the value although the line reads only its first: if the line breaks shift,
        // another bar may come first and must carry the same distance.
        for (CENFSystemReferenceData& ref : m_Bars)
            ref.m_pSystem->SetFavouriteSystemParam(op, CSystem::spSystemDistance, value);
        return;
    }
    // Runs past the end of this line through all following bars of the part.
    for (CSystem* bar = GetFirstSystem(); bar; bar = bar->GetNextSystem())
        bar->SetFavouriteSystemParam(op, CSystem::spSystemDistance, value);
}

void CENFSystem::ChangeSystemTopModifier(CScoreOperator* op, int value) {
    if (CSystem* first = GetFirstSystem())
        first->SetFavouriteSystemParam(op, CSystem::spTopOffset, value);
}

void CENFSystem::ChangeLeftIdent(CScoreOperator* op, int value) {
    // Has to come before the new indent is set. In the last line of the part the first bar itself
    // is the source, so copying afterwards would hand the new indent to the other bars as well.
    StorePositionsFromNext(op);
    if (CSystem* first = GetFirstSystem())
        first->SetFavouriteSystemParam(op, CSystem::spLeftIdent, value);
}

void CENFSystem::ChangeRightIdent(CScoreOperator* op, int value) {
    StorePositionsFromNext(op);
    if (CSystem* first = GetFirstSystem())
        first->SetFavouriteSystemParam(op, CSystem::spRightIdent, value);
}

void CENFSystem::ChangeStaffNamePos(CScoreOperator* op, int value) {
    for (CENFSystemReferenceData& ref : m_Bars)
        ref.m_pSystem->SetFavouriteSystemParam(op, CSystem::spStaffNamePos, value);
}

void CENFSystem::ChangeTopOffset(CScoreOperator* op, int value) {
    for (CENFSystemReferenceData& ref : m_Bars)
        ref.m_pSystem->SetFavouriteSystemParam(op, CSystem::spTopOffset, value);
}

std::vector<CMeasure*> CENFSystem::StaffMeasures(int staffIndex, bool toEndOfPart) const {
    // Collects the measures of one staff, either in this line's bars or from its first bar to the
    // end of the part. Callers get a finished list, so their edits do not disturb the walk. Bars
    // without a measure for the staff are left out.
    std::vector<CMeasure*> measures;
    if (!toEndOfPart) {
        for (const CENFSystemReferenceData& ref : m_Bars)
            if (CMeasure* m = ref.m_pSystem->GetMeasureRef(static_cast<unsigned>(staffIndex)))
                measures.push_back(m);
        return measures;
    }
    CSystem* first = GetFirstSystem();
    CMeasure* m = first ? first->GetMeasureRef(static_cast<unsigned>(staffIndex)) : nullptr;
    CStaff* staff = m ? m->GetStaff() : nullptr;
    for (; m; m = staff ? staff->GetNextMeasure(m) : nullptr)
        measures.push_back(m);
    return measures;
}

void CENFSystem::ChangeDistances(CScoreOperator* op, int rowIndex, int top, int bottom, int lineDistance,
                                 bool fromHere) {
    const CENFStaff* row = m_Staffs.At(rowIndex);
    if (!row)
        return;
    // rowIndex counts shown rows while the measures are found by staff number. With staff 1
    // hidden, row 1 is staff 2.
    for (CMeasure* m : StaffMeasures(row->Number(), fromHere))
        m->SetFavouriteDistances(op, top, bottom, lineDistance);
}

void CENFSystem::ShowStaff(CScoreOperator* op, int staffIndex, bool fromHere) {
    for (CMeasure* m : StaffMeasures(staffIndex, fromHere))
        m->Show(op, true);
}

void CENFSystem::StorePositionsFrom(CScoreOperator* op, CSystem* source) {
    // The first bar is never a target, so it keeps the properties the line is laid out with. A
    // line of one bar has nothing to store.
    if (!source || m_Bars.size() <= 1)
        return;
    for (size_t i = 1; i < m_Bars.size(); ++i)
        source->CopyPropertiesTo(m_Bars[i].m_pSystem, op, false, true);
}

void CENFSystem::StorePositionsFromFirst(CScoreOperator* op) {
    StorePositionsFrom(op, GetFirstSystem());
}

void CENFSystem::StorePositionsFromNext(CScoreOperator* op) {
    CSystem* last = GetLastSystem();
    CSystem* next = last ? last->GetNextSystem() : nullptr;
    // Bars that later slip into the following line then already carry that line's properties; at
    // the end of the part they take those of this line's first bar.
    StorePositionsFrom(op, next ? next : GetFirstSystem());
}

void CENFSystem::RelinkStaves(int* targets, int count, CScoreOperator* op, int range) {
    for (CENFSystemReferenceData& ref : m_Bars)
        ref.m_pSystem->RelinkStaves(targets, count, op, range);
}

bool CENFSystem::MergeWithPrevSystem(CScoreOperator* op) {
    const CENFSystem* neighbour = GetPrevENFSystem();
    if (!neighbour)
        return false;
    // Bars are paired by position, so both lines need the same number of bars; the check methods
    // below test this. The loop stops at the first bar that fails, and the bars before it have
    // already been merged by then.
    for (int i = 0; i < GetNumOfSystems(); ++i)
        if (!GetSystem(i)->MergeWithSystemUp(neighbour->GetSystem(i), op))
            return false;
    return true;
}

bool CENFSystem::MergeWithNextSystem(CScoreOperator* op) {
    const CENFSystem* neighbour = GetNextENFSystem();
    if (!neighbour)
        return false;
    for (int i = 0; i < GetNumOfSystems(); ++i)
        if (!GetSystem(i)->MergeWithSystemDown(neighbour->GetSystem(i), op))
            return false;
    return true;
}

namespace {

constexpr unsigned kStopIcon = 16;

// The message also appears when there is no neighbouring line at all, so a false answer has
// already been reported to the user.
bool SameBarCount(const CENFSystem* line, const CENFSystem* neighbour) {
    if (neighbour && neighbour->GetNumOfSystems() == line->GetNumOfSystems())
        return true;
    AfxMessageBox(IDS_BARLINE_COUNTS_DIFFER, kStopIcon);
    return false;
}

} // namespace

bool CENFSystem::CheckIfNumberOfBarlinesIsEqualWithPrevSystem() const {
    return SameBarCount(this, GetPrevENFSystem());
}

bool CENFSystem::CheckIfNumberOfBarlinesIsEqualWithNextSystem() const {
    return SameBarCount(this, GetNextENFSystem());
}

void CENFSystem::HideStaff(CScoreOperator* op, int staffIndex, bool fromHere) {
    CSystem* first = GetFirstSystem();
    CSystemManager* manager = first ? first->GetSystemManager() : nullptr;
    if (!manager || staffIndex < 0 || staffIndex >= manager->GetNumOfStaffs())
        return;
    // The ossias directly above and below go with their staff.
    int from = staffIndex;
    // For staves normal, top ossia, normal, bottom ossia, hiding index 2 widens the range to 1
    // through 3. The walk stops at the first staff of another kind, so ossias of the neighbouring
    // staves stay.
    while (from > 0 && manager->GetStaffRef(from - 1)->GetStaffType() == stOssiaTop)
        --from;
    int to = staffIndex;
    while (to + 1 < manager->GetNumOfStaffs() && manager->GetStaffRef(to + 1)->GetStaffType() == stOssiaBottom)
        ++to;
    for (int s = from; s <= to; ++s)
        for (CMeasure* m : StaffMeasures(s, fromHere))
            m->RemoveChunksAndHide(op, true);
}

namespace {

// Where AddStaff puts its staff: an existing staff index to show, or the index a new staff goes in at.
struct CStaffChoice {
    // -1 means not chosen. AddStaff sets one of the two, and an existing staff takes precedence.
    int existing = -1;
    int insertAt = -1;
};

} // namespace

// Finds a place for a staff next to the row, reusing a suitable one if possible and creating a
// staff otherwise. Null means that the row or its staff could not be used, or that the staff could
// not be created or found.
CStaff* CENFSystem::AddStaff(CScoreOperator* op, CENFStaff* row, bool below, STAFF_TYPE type, int x) {
    CSystem* first = GetFirstSystem();
    CSystemManager* manager = first ? first->GetSystemManager() : nullptr;
    CPart* part = manager ? manager->GetPart() : nullptr;
    if (!row || !row->GetStaff() || !part || GetNumOfStaff(row) < 0)
        return nullptr;
    const int f = manager->FindStaffPosition(row->GetStaff());
    const int count = manager->GetNumOfStaffs();
    if (f < 0)
        return nullptr;
    auto kind = [&](int s) { return manager->GetStaffRef(s)->GetStaffType(); };
    auto shown = [&](int s) { return IsStaffVisible(manager->GetStaffRef(s)); };
    // An ossia neighbour is free when it is hidden here or its row has no ossia span at x.
    auto ossiaFree = [&](int s) {
        const CENFStaff* neighbour = FindStaff(manager->GetStaffRef(s));
        return !neighbour || neighbour->IsPointInOssia(x) == 0;
    };

    CStaffChoice choice;
    if (type == stNormal && below) {
        // A new staff goes above the ossias that belong to the next normal staff.
        int noted = -1;
        int s = f + 1;
        for (; s < count && kind(s) != stNormal; ++s)
            if (kind(s) == stOssiaTop)
                noted = s;
        // A hidden normal staff next in order is shown again instead of adding another. Otherwise,
        // for staves normal, bottom ossia, top ossia, normal with f = 0, the new staff goes in at
        // index 2, between the two ossias. With no normal staff below, and no top ossia, it goes
        // to the end.
        if (s < count && !shown(s))
            choice.existing = s;
        else
            choice.insertAt = noted >= 0 ? noted : (s < count ? s : count);
    } else if (type == stNormal) {
        // Upward: a new staff goes below the ossias that belong to the previous normal staff.
        int noted = -1;
        int s = f - 1;
        for (; s >= 0 && kind(s) != stNormal; --s)
            if (kind(s) == stOssiaBottom)
                noted = s + 1;
        if (s >= 0 && !shown(s))
            choice.existing = s;
        else
            choice.insertAt = noted >= 0 ? noted : s + 1;
    } else if (type == stOssiaTop && !below) {
        // A neighbouring ossia of the same type can hold several spans, so it is reused unless it
        // already has one at x.
        if (f > 0 && kind(f - 1) == stOssiaTop && ossiaFree(f - 1))
            choice.existing = f - 1;
        else
            choice.insertAt = f;
    } else if (type == stOssiaBottom && below) {
        if (f + 1 < count && kind(f + 1) == stOssiaBottom && ossiaFree(f + 1))
            choice.existing = f + 1;
        else
            choice.insertAt = f + 1;
    } else {
        // An ossia on the side opposite to its type belongs to the neighbouring staff: a top ossia
        // below the row goes in directly after it, a bottom ossia above goes in at the row's own
        // index.
        choice.insertAt = type == stOssiaTop ? f + 1 : f;
    }

    int used = choice.existing;
    if (used < 0) {
        if (!part->CreateNewStaff(op, choice.insertAt, type, row->GetStaff()))
            return nullptr;
        // The new staff now has this index and the staves from there on have moved down by one, so
        // f must not be used after this point.
        used = choice.insertAt;
    }
    CStaff* staff = manager->GetStaffRef(used);
    if (!staff)
        return nullptr;
    // Only a normal staff is made visible here, and only in this line's bars.
    if (type == stNormal)
        ShowStaff(op, used, false);
    staff->SetupDistancesInHiddenMeasures(op);
    return staff;
}

// Parts the line at a barline into two pieces side by side, with x measured in the bar area. The
// indents are widened so that the first piece ends before x and the second starts after it, each
// kGap away. With indents of 0, an area of 10000 and x = 6000, the first piece ends at 4200 and
// the second begins at 7800.
void CENFSystem::SplitSystem(CScoreOperator* op, CBarlineChunk* barline, int x) {
    constexpr int kGap = 1800;
    CSystem* before = barline ? barline->GetSystemBefore() : nullptr;
    CSystem* after = barline ? barline->GetSystemAfter() : nullptr;
    CSystem* first = GetFirstSystem();
    if (!before || !after || !first)
        return;
    // Both indents are read before anything is written, since the first bar's right indent is
    // replaced below.
    const int firstLeft = first->GetFavouriteSystemParam(CSystem::spLeftIdent);
    const int firstRight = first->GetFavouriteSystemParam(CSystem::spRightIdent);
    after->SetFavouriteSystemParam(op, CSystem::spLeftIdent, x + firstLeft + kGap);
    first->SetFavouriteSystemParam(op, CSystem::spRightIdent, m_nBarAreaWidth - x + firstRight + kGap);
    before->Resize(op, before->GetFavouriteWidth() - kGap);
    after->Resize(op, after->GetFavouriteWidth() - kGap);
    // The new line starts at the height of the old one.
    after->SetFavouriteSystemParam(op, CSystem::spTopOffset, m_nTopOffset - GetHeight());
    // The second piece takes over the first bar's staff distances and pedal position, staff by
    // staff, so that the staves of both pieces lie level. Staves missing in either bar are
    // skipped.
    for (int s = 0; s < first->GetNumOfMeasures() && s < after->GetNumOfMeasures(); ++s) {
        const CMeasure* source = first->GetMeasureRef(static_cast<unsigned>(s));
        CMeasure* target = after->GetMeasureRef(static_cast<unsigned>(s));
        if (!source || !target)
            continue;
        for (CMeasure::measure_param param : {CMeasure::mpDistanceAbove, CMeasure::mpLineDistance,
                                              CMeasure::mpDistanceBelow, CMeasure::mpPedalPosition})
            target->SetFavouriteMeasureParam(op, param, source->GetFavouriteMeasureParam(param));
    }
}

} // namespace nv
