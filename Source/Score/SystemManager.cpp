/*
 * Keeps the staff rows and bars of one part as two lists that cross in the measures, and does the
 * searching, numbering, setting up after a load and saving over them. CreateEmptySystemManager
 * makes null slots, which SetStaff and SetSystem then fill, so most walks allow for an empty slot.
 * Rows and bars that stand in the lists are deleted here, rows before bars. A bar is found by the
 * index it carries, with a search of the list as fallback, and by id through a map that is dropped
 * when the list changes and built again at the next search. CheckStructure tells whether the links
 * among rows, bars, measures and barlines agree.
 */
#include "Source/Score/SystemManager.h"

#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "base/logging.h"

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace nv {

namespace {

// Document setting: the number of the first bar.
constexpr unsigned kSettingStartingNumber = 8242;
// Used when the part has a score but no document properties; without a score RenumberBarlines
// starts from 0.
constexpr int kDefaultStartingNumber = 1;

// The part id that a loaded row's or bar's record names; 0 for objects made in code.
unsigned RecordPartID(const CScoreObject* object, size_t list) {
    // A missing or empty list gives 0 as well, and the callers take 0 as "no part named" and skip
    // their comparison of parts.
    const CScoreObject::IDLists& lists = object->GetLoadIDLists();
    return lists.size() > list && !lists[list].empty() ? lists[list][0] : 0;
}

template <class List> bool SaveIDs(CENFSaver& saver, const List& objects, const char* what) {
    // Both tests come before the first write, so a refused list leaves no partial record behind. A
    // list of three objects writes the count 3 and then three ids in list order.
    if (objects.size() > static_cast<size_t>(CSystemManager::kMaxSavedCount) ||
        std::find(objects.begin(), objects.end(), nullptr) != objects.end()) {
        saver.SetError(what);
        return false;
    }
    WriteNumber(saver, static_cast<unsigned>(objects.size()), 2);
    for (const auto* object : objects)
        WriteNumber(saver, object->GetID(), 4);
    return true;
}

} // namespace

CSystemManager::CSystemManager(CScoreIdGenerator& generator) : m_IDGen(generator) {}

CSystemManager::~CSystemManager() {
    // Done first, while the rows and bars still exist.
    if (m_bPlacesDeferred)
        ForgetDeferredPlaces();
    // Rows first: they point at measures that the bars own.
    for (CStaff* staff : m_Staffs)
        delete staff;
    // Emptied before the bars go, so that a lookup of rows during their deletion finds none
    // instead of freed ones.
    m_Staffs.clear();
    // A bar going reads its index (its time signature lets it go in bar order); numbered now, no bar reads the
    // places of bars already deleted.
    IndexSystemsUpTo(nullptr);
    for (CSystem* bar : m_Systems)
        delete bar;
    m_Systems.clear();
    m_SystemIDs.clear();
}

int CSystemManager::RearrangePages() {
    CScore* score = m_pPart ? m_pPart->GetScore() : nullptr;
    return score ? score->RearrangePages(m_pPart) : 0;
}

// Resizes both lists and keeps the objects that still fit; negative counts act as 0. From 5 bars
// to 3, the bars at 3 and 4 are deleted; from 5 to 8, three null slots are added and counted as
// empty.
void CSystemManager::CreateEmptySystemManager(CPart* part, int staffCount, int barCount) {
    m_pPart = part;
    const size_t staffs = static_cast<size_t>(std::max(staffCount, 0));
    const size_t bars = static_cast<size_t>(std::max(barCount, 0));
    for (size_t i = staffs; i < m_Staffs.size(); ++i)
        delete m_Staffs[i];
    m_Staffs.resize(staffs, nullptr);
    // The bars to be deleted read their indexes as they go, so the indexes are brought up to date
    // while the list is still whole.
    IndexSystemsUpTo(nullptr);
    for (size_t i = bars; i < m_Systems.size(); ++i)
        delete m_Systems[i];
    if (bars > m_Systems.size())
        m_nEmptySystems += bars - m_Systems.size();
    m_Systems.resize(bars, nullptr);
    // The map may still point at bars deleted just above.
    ForgetSystemIDs();
    m_bBarNumbersStale = false;
}

void CSystemManager::SetStaff(int index, CStaff* staff) {
    if (index < 0)
        return;
    const auto slot = static_cast<size_t>(index);
    if (staff) {
        // A row has one owner: a damaged file may list it twice or in another part.
        const unsigned partId = RecordPartID(staff, CStaff::llPart);
        // Three reasons to refuse: the row is already in the list, even at this slot; its record
        // names another part; or the slot holds a different row. A row whose record names part 7
        // is refused by part 4, while one that names no part passes. A refused row does not enter
        // the list, so this manager won't delete it.
        if (std::find(m_Staffs.begin(), m_Staffs.end(), staff) != m_Staffs.end() ||
            (m_pPart && partId != 0 && partId != m_pPart->GetID()) ||
            (slot < m_Staffs.size() && m_Staffs[slot] && m_Staffs[slot] != staff)) {
            LOG(WARNING) << "staff row " << staff->GetID() << " refused at row " << index;
            return;
        }
    }
    // Skipped slots become null: index 4 in a list of two rows leaves slots 2 and 3 empty for
    // later calls.
    if (slot >= m_Staffs.size())
        m_Staffs.resize(slot + 1, nullptr);
    // Null empties the slot without deleting the row that stood there. The row's own index is not
    // set here, in contrast to SetSystem; RenumberStaffs does that.
    m_Staffs[slot] = staff;
}

void CSystemManager::SetSystem(int index, CSystem* bar) {
    if (index < 0)
        return;
    const auto slot = static_cast<size_t>(index);
    if (bar) {
        const unsigned partId = RecordPartID(bar, CSystem::llPart);
        // A placed bar carries its place as its index, which finds it again without a search of every bar.
        if (HoldsSystemAt(bar, bar->GetIndex()) || (m_pPart && partId != 0 && partId != m_pPart->GetID()) ||
            (slot < m_Systems.size() && m_Systems[slot] && m_Systems[slot] != bar)) {
            LOG(WARNING) << "bar " << bar->GetID() << " refused at bar " << index;
            return;
        }
    }
    // Growing the list counts the new slots as empty, the one filled below included.
    if (slot >= m_Systems.size()) {
        m_nEmptySystems += slot + 1 - m_Systems.size();
        m_Systems.resize(slot + 1, nullptr);
    }
    if (!bar)
        ++m_nEmptySystems;
    m_Systems[slot] = bar;
    // The map of ids described the list before this change; the next FindSystemByID builds it
    // again.
    ForgetSystemIDs();
    if (bar)
        bar->SetIndex(index);
}

int CSystemManager::GetNumOfNoOssiaStaffs() const {
    return static_cast<int>(std::count_if(m_Staffs.begin(), m_Staffs.end(),
                                          [](const CStaff* s) { return s && s->GetStaffType() == stNormal; }));
}

// Null means either an index past the end or a slot not yet filled; the two can't be told apart by
// the result.
CSystem* CSystemManager::GetSystemRef(size_t index) {
    return index < m_Systems.size() ? m_Systems[index] : nullptr;
}

const CSystem* CSystemManager::GetSystemRef(size_t index) const {
    return index < m_Systems.size() ? m_Systems[index] : nullptr;
}

CStaff* CSystemManager::GetStaffRef(int index) {
    return index >= 0 && static_cast<size_t>(index) < m_Staffs.size() ? m_Staffs[static_cast<size_t>(index)] : nullptr;
}

const CStaff* CSystemManager::GetStaffRef(int index) const {
    // The other overload just reads the list, so casting the constness away changes nothing.
    return const_cast<CSystemManager*>(this)->GetStaffRef(index);
}

CStaff* CSystemManager::GetNoOssiaStaffRef(int n) {
    if (n < 0)
        return nullptr;
    // The number n counts normal rows alone, from 0. With rows normal, ossia, normal, asking for 1
    // lowers n to 0 at the first row, skips the ossia row and returns the third.
    for (CStaff* staff : m_Staffs) {
        if (!staff || staff->GetStaffType() != stNormal)
            continue;
        if (n-- == 0)
            return staff;
    }
    return nullptr;
}

CSystem* CSystemManager::GetFirstSystem() {
    return m_Systems.empty() ? nullptr : m_Systems.front();
}

CSystem* CSystemManager::GetLastSystem() {
    return m_Systems.empty() ? nullptr : m_Systems.back();
}

int CSystemManager::FindSystemPosition(const CSystem* bar) const {
    // A bar's index is its place whenever the list changes; only a bar that is not where it says is searched.
    if (bar && HoldsSystemAt(bar, bar->GetIndex()))
        return bar->GetIndex();
    // The test for a null bar below matters because a search for null would otherwise stop at an
    // empty slot and report it as a place.
    const auto it = std::find(m_Systems.begin(), m_Systems.end(), bar);
    return bar && it != m_Systems.end() ? static_cast<int>(it - m_Systems.begin()) : kNotFound;
}

int CSystemManager::FindStaffPosition(const CStaff* staff) const {
    // The index is believed only if its slot really holds this row. It can lag behind, for
    // instance after SetStaff, and then the list is searched.
    if (staff && staff->GetIndex() >= 0 && static_cast<size_t>(staff->GetIndex()) < m_Staffs.size() &&
        m_Staffs[static_cast<size_t>(staff->GetIndex())] == staff)
        return staff->GetIndex();
    const auto it = std::find(m_Staffs.begin(), m_Staffs.end(), staff);
    return staff && it != m_Staffs.end() ? static_cast<int>(it - m_Staffs.begin()) : kNotFound;
}

// The counterpart of GetNoOssiaStaffRef: the result is the number of normal rows above this one.
// In rows normal, ossia, normal the last has position 1, and the ossia row has none.
int CSystemManager::FindNoOssiaStaffPosition(const CStaff* staff) const {
    if (!staff || staff->GetStaffType() != stNormal)
        return kNotFound;
    int position = 0;
    for (const CStaff* s : m_Staffs) {
        if (s == staff)
            return position;
        if (s && s->GetStaffType() == stNormal)
            ++position;
    }
    return kNotFound;
}

// The walk starts at slot 0 and follows the rows' own links from there, so an empty first slot
// gives null even if later slots are filled.
CStaff* CSystemManager::GetFirstStaff(bool withVisibleMeasure) {
    CStaff* staff = GetStaffRef(0);
    if (!withVisibleMeasure)
        return staff;
    for (; staff; staff = staff->GetNextStaff())
        if (staff->HasVisibleMeasure())
            return staff;
    return nullptr;
}

CMeasure* CSystemManager::GetFirstMeasureOnCurrentStaff(CScoreContext* context) {
    if (!context)
        return nullptr;
    // The layout is checked before the current row is read from it, so that the row is taken from
    // the layout after that check.
    context->CheckLayout();
    CENFStaff* row = context->GetCurrentStaff();
    return row && row->GetNumOfMeasures() > 0 ? row->GetMeasure(0) : nullptr;
}

CMeasure* CSystemManager::GetFirstMeasure(bool rowInLineOnly) {
    const CStaff* staff = GetStaffRef(0);
    CMeasure* m = staff ? staff->GetMeasureRef(0) : nullptr;
    if (!m || !rowInLineOnly)
        return m;
    // The bar is fetched once because the walk goes down the rows of this same bar. It ends with
    // null if no measure from the top row down carries the flag.
    const CSystem* bar = m->GetSystem();
    // The layout marks the measures whose row it shows in the line (the staff-details flag).
    while (m && !m->AreStaffDetailsShown())
        m = bar ? bar->GetDownMeasure(m, false) : nullptr;
    return m;
}

int CSystemManager::GetFirstMeasureNumber() {
    const CSystem* bar = GetFirstSystem();
    return bar ? bar->GetNumber() : 0;
}

int CSystemManager::GetLastMeasureNumber() {
    const CSystem* bar = GetLastSystem();
    return bar ? bar->GetNumber() : 0;
}

// Relies on filled slots and on numbers that rise along the list. With bars numbered 1, 2 and 6,
// where the second is a rest of four bars, asking for 4 passes 1 and 2, meets 6 and returns the
// bar numbered 2. A number below that of the first bar gives null.
CSystem* CSystemManager::GetSystemWithNumber(int number) {
    for (size_t i = 0; i < m_Systems.size(); ++i) {
        const int n = m_Systems[i]->GetNumber();
        if (n == number)
            return m_Systems[i];
        if (n > number)
            return i > 0 ? m_Systems[i - 1] : nullptr; // a multi-bar rest before it covers the number
    }
    CSystem* last = GetLastSystem();
    // No later bar shows where the last bar's rest ends, so its length is added here: a last bar
    // numbered 10 with a rest of 4 covers 10 to 13, and 14 gives null. The sum is made in long
    // long because numbers may reach the largest int.
    if (last && last->GetMultiRest() > 0 &&
        static_cast<long long>(number) < static_cast<long long>(last->GetNumber()) + last->GetMultiRest())
        return last;
    return nullptr;
}

// Every row type other than stNormal counts as ossia here, and empty slots don't count.
bool CSystemManager::HasOssia() const {
    return std::any_of(m_Staffs.begin(), m_Staffs.end(),
                       [](const CStaff* s) { return s && s->GetStaffType() != stNormal; });
}

IPropertiesOwner* CSystemManager::GetDocProperties() {
    return m_pPart ? m_pPart->GetDocProperties() : nullptr;
}

// True only for a complete grid: a part without rows or without bars fails, and so does one with
// an empty slot. Nothing is repaired or changed.
bool CSystemManager::CheckStructure() const {
    if (m_Staffs.empty() || m_Systems.empty())
        return false;
    // Rows come first, so the loop over the bars can use each row without testing it for null
    // again.
    for (size_t r = 0; r < m_Staffs.size(); ++r) {
        const CStaff* staff = m_Staffs[r];
        if (!staff || staff->GetSystemManager() != this || staff->GetIndex() != static_cast<int>(r) ||
            staff->GetNumOfMeasures() != GetNumOfSystems())
            return false;
    }
    // Holds the barlines met so far. Neighbours share one, so a sound part of three bars has four
    // different barlines; an end barline met twice means that bars are linked wrongly.
    std::set<const CBarlineChunk*> barlines;
    for (size_t b = 0; b < m_Systems.size(); ++b) {
        const CSystem* bar = m_Systems[b];
        if (!bar || bar->GetSystemManager() != this || bar->GetIndex() != static_cast<int>(b) ||
            bar->GetNumOfMeasures() != GetNumOfStaffs())
            return false;
        // The measure must be the same object whether reached through its bar or through its row,
        // and must itself name both.
        for (size_t r = 0; r < m_Staffs.size(); ++r) {
            const CMeasure* m = bar->GetMeasureRef(static_cast<unsigned>(r));
            if (!m || m->GetSystem() != bar || m->GetStaff() != m_Staffs[r] ||
                m_Staffs[r]->GetMeasureRef(static_cast<int>(b)) != m)
                return false;
        }
        const CBarlineChunk* begin = bar->GetBeginBarline();
        const CBarlineChunk* end = bar->GetEndBarline();
        if (!begin || !end || begin->GetSystemAfter() != bar || end->GetSystemBefore() != bar)
            return false;
        // The first barline has no bar before it, and any later bar must begin with the very
        // barline that ends the bar before. That bar passed its checks in the previous round, so
        // it is not null.
        if (b == 0 ? begin->GetSystemBefore() != nullptr : begin != m_Systems[b - 1]->GetEndBarline())
            return false;
        // Only the first bar adds its beginning barline, since the others' are in the set already
        // as the end of the bar before.
        if (b == 0 && !barlines.insert(begin).second)
            return false;
        if (!barlines.insert(end).second)
            return false;
    }
    // The chain must also stop at the last bar, with no bar linked after it.
    return m_Systems.back()->GetEndBarline()->GetSystemAfter() == nullptr;
}

// Numbers bars from the first place not yet known to be right, up to the given bar, or to the end
// of the list for null. With the mark at 3 and the wanted bar at 5, places 3, 4 and 5 are written
// and the mark moves to 6.
void CSystemManager::IndexSystemsUpTo(const CSystem* bar) {
    // The list may have become shorter since the mark was set.
    m_nIndexedBelow = std::min(m_nIndexedBelow, m_Systems.size());
    while (m_nIndexedBelow < m_Systems.size()) {
        CSystem* next = m_Systems[m_nIndexedBelow];
        if (next)
            next->SetIndex(static_cast<int>(m_nIndexedBelow));
        // The mark moves on before the return, so the wanted bar itself counts as numbered and is
        // not visited again next time.
        ++m_nIndexedBelow;
        if (bar && next == bar)
            return;
    }
}

// Does nothing while the map is not valid; the next rebuild takes in the bar from the list.
void CSystemManager::IndexSystemID(CSystem* bar) {
    // A second bar of one id makes the index give up until it is built again (a search in list order then
    // finds the first).
    if (m_bSystemIDsValid && !m_SystemIDs.emplace(bar->GetID(), bar).second)
        ForgetSystemIDs();
}

CSystem* CSystemManager::FindSystemByID(unsigned id) {
    // The same bar is often asked for repeatedly, so the last place is tried first. The list may
    // have changed since, hence the tests of the size, the slot and the id.
    if (m_nLastFoundSystem < m_Systems.size() && m_Systems[m_nLastFoundSystem] &&
        m_Systems[m_nLastFoundSystem]->GetID() == id)
        return m_Systems[m_nLastFoundSystem];
    // The change count is shared by all score objects, so a changed id anywhere makes the map
    // stale, even if the bar list stayed the same.
    if (!m_bSystemIDsValid || m_nIndexedIdChanges != CScoreObject::GetIdChangeCount()) {
        m_SystemIDs.clear();
        // Set before the bars are added, because IndexSystemID adds nothing to a map that is not
        // valid. If two bars share an id, that call clears the flag again and the rest of the loop
        // has no effect.
        m_bSystemIDsValid = true;
        m_nIndexedIdChanges = CScoreObject::GetIdChangeCount();
        for (CSystem* bar : m_Systems)
            if (bar)
                IndexSystemID(bar);
    }
    if (m_bSystemIDsValid) {
        // The index holds exactly the bars of the list, one per id.
        const auto found = m_SystemIDs.find(id);
        if (found == m_SystemIDs.end())
            return nullptr;
        // The place is needed just for the shortcut of the next call; the bar found is returned
        // even if its place isn't.
        const int place = FindSystemPosition(found->second);
        if (place != kNotFound)
            m_nLastFoundSystem = static_cast<size_t>(place);
        return found->second;
    }
    // Reached only when two bars share an id and the map was given up. The search in list order
    // then returns the earlier bar.
    for (size_t i = 0; i < m_Systems.size(); ++i) {
        if (m_Systems[i] && m_Systems[i]->GetID() == id) {
            m_nLastFoundSystem = i;
            return m_Systems[i];
        }
    }
    return nullptr;
}

CStaff* CSystemManager::FindStaffByID(unsigned id) {
    for (CStaff* staff : m_Staffs)
        if (staff && staff->GetID() == id)
            return staff;
    return nullptr;
}

CMeasure* CSystemManager::FindMeasureByID(unsigned id) {
    for (const CSystem* bar : m_Systems)
        if (CMeasure* m = bar ? bar->FindMeasureByID(id) : nullptr)
            return m;
    return nullptr;
}

CBarlineChunk* CSystemManager::FindBarlineByID(unsigned id) {
    // From the last bar: the barlines that edits look up most are those of bars just appended.
    for (auto it = m_Systems.rbegin(); it != m_Systems.rend(); ++it) {
        const CSystem* bar = *it;
        if (!bar)
            continue;
        // The beginning barline is tested too, since that of the first bar is not the end of any
        // other bar.
        if (bar->GetBeginBarline() && bar->GetBeginBarline()->GetID() == id)
            return bar->GetBeginBarline();
        if (bar->GetEndBarline() && bar->GetEndBarline()->GetID() == id)
            return bar->GetEndBarline();
    }
    return nullptr;
}

CLongChunkData* CSystemManager::FindLongChunkByID(unsigned id) {
    for (const CStaff* staff : m_Staffs)
        if (CLongChunkData* data = staff ? staff->FindLongChunkByID(id) : nullptr)
            return data;
    return nullptr;
}

void CSystemManager::CheckLongSymbols() {
    for (CStaff* staff : m_Staffs)
        if (staff)
            staff->CheckLongSymbols();
}

void CSystemManager::RecalculateLongSymbols() {
    for (CStaff* staff : m_Staffs)
        if (staff)
            staff->RecalculateLongSymbols();
}

// Batches may nest: the manager counts the open ones, and a null manager makes the object do
// nothing.
CSystemManager::CBatchedBarTimes::CBatchedBarTimes(CSystemManager* manager) : m_pManager(manager) {
    if (m_pManager)
        ++m_pManager->m_nBarTimeBatches;
}

// The last batch to close sets up the times once for all bars. With two nested batches the count
// goes from 2 to 1 without work, then from 1 to 0 with it. The manager must outlive the batch.
CSystemManager::CBatchedBarTimes::~CBatchedBarTimes() {
    if (m_pManager && --m_pManager->m_nBarTimeBatches == 0)
        m_pManager->SetupTimePositions();
}

// Closes the batch early without setting up the time positions. The exchange clears the pointer,
// so the destructor neither lowers the count again nor does the setup, and a second call has no
// effect.
void CSystemManager::CBatchedBarTimes::EndForSpacing() {
    if (m_pManager)
        --std::exchange(m_pManager, nullptr)->m_nBarTimeBatches;
}

CSystemManager::CRowsInTurn::CRowsInTurn(CSystemManager* manager) : m_pManager(manager) {
    if (m_pManager)
        ++m_pManager->m_nRowsInTurn;
}

// As with the batches of bar times, the outermost object does the work: rows settle their reshapes
// when the count is back at 0, not at the end of an inner scope.
CSystemManager::CRowsInTurn::~CRowsInTurn() {
    if (!m_pManager || --m_pManager->m_nRowsInTurn > 0)
        return;
    for (CStaff* staff : m_pManager->m_Staffs)
        if (staff)
            staff->SettleReshapesAtRest();
}

void CSystemManager::SetupTimePositions() {
    for (CSystem* bar : m_Systems)
        if (bar)
            bar->SetupTimePositions();
}

void CSystemManager::SetupLockToTimeSignatureInMIDI() {
    for (CSystem* bar : m_Systems)
        if (bar)
            bar->SetupLockToTimeSignatureInMIDI();
}

void CSystemManager::RecalculateAllVEs() {
    for (CSystem* bar : m_Systems)
        if (bar)
            for (unsigned r = 0; r < static_cast<unsigned>(bar->GetNumOfMeasures()); ++r)
                if (CMeasure* measure = bar->GetMeasureRef(r))
                    measure->RecalculateAllVEs();
}

void CSystemManager::SetupClefsAndSignatures() {
    for (CStaff* staff : m_Staffs) {
        if (staff) {
            // Chains the keys, then the clefs (when the row recalculates them), and sets up the events once.
            staff->CheckKeySignatures();
            staff->RecalculateDynamicsInfo();
        }
    }
}

void CSystemManager::SetupLoadedRows(CScoreObjectList* held) {
    // All rows begin before any measure is set up, because the loop below reaches every row within
    // the first bar already.
    for (CStaff* staff : m_Staffs)
        if (staff)
            staff->BeginLoadedSetup();
    // Bar by bar, each row's measure of the bar: the order in which a file lists the measures and their symbols,
    // and so the order in which they lie in memory after a load. A row's clef and dynamic mark in force pass from
    // its measure in one bar to its measure in the next. A bar's measures take their time positions row after
    // row, as the bar itself orders them: a measure judges itself by the faults of the rows above it and by the
    // bar's full time so far.
    struct Carried {
        CClefChunk* clef = nullptr;
        CDynaSymbolChunk* dyna = nullptr;
    };
    // One entry per row, starting without a clef or dynamic mark. The entries live outside the
    // loop over the bars, so an empty slot between two bars doesn't interrupt what a row carries.
    std::vector<Carried> carried(m_Staffs.size());
    for (CSystem* bar : m_Systems) {
        if (!bar)
            continue;
        for (size_t r = 0; r < static_cast<size_t>(bar->GetNumOfMeasures()); ++r) {
            CMeasure* measure = bar->GetMeasureRef(static_cast<unsigned>(r));
            if (!measure)
                continue;
            // A measure beyond the known rows, or on an empty row slot, is not set up here but
            // still goes on the list below.
            if (r < m_Staffs.size() && m_Staffs[r])
                m_Staffs[r]->SetupLoadedMeasure(measure, carried[r].clef, carried[r].dyna);
            // Collecting here saves a second walk over the measures; AddBesideMeasuresToList gives
            // the other objects without them.
            if (held)
                CSystem::AddMeasureToList(measure, *held);
        }
    }
}

void CSystemManager::RenumberBarlines() {
    m_bBarNumbersStale = false;
    if (m_Systems.empty())
        return;
    // Wider than the stored numbers, so that adding a rest's length can't overflow before the
    // limit is applied.
    long long n = 0;
    if (m_pPart && m_pPart->GetScore()) {
        const IPropertiesOwner* props = GetDocProperties();
        n = props ? props->GetPropertyValue_int(kSettingStartingNumber) : kDefaultStartingNumber;
    }
    // The first bar's beginning barline takes the starting number itself. Later bars need no such
    // step, as their beginning barline is the end barline numbered in the round before.
    if (CSystem* first = m_Systems.front())
        first->SetBarlineNumber(true, static_cast<int>(n));
    // From a start of 1, a plain bar, a rest of 4 and another plain bar, the end barlines get 2, 6
    // and 7. An empty slot doesn't advance the number, but it does take up a place in the index.
    for (size_t i = 0; i < m_Systems.size(); ++i) {
        CSystem* bar = m_Systems[i];
        if (!bar)
            continue;
        // A multi-bar rest counts its bars. Numbers stop at the largest int rather than wrap.
        n = std::min<long long>(n + (bar->GetMultiRest() > 0 ? bar->GetMultiRest() : 1), INT_MAX);
        if (bar->GetEndBarline()) {
            bar->SetBarlineNumber(false, static_cast<int>(n));
            bar->SetIndex(static_cast<int>(i));
        }
    }
}

// Makes each row's index its place in the list, which CheckStructure demands and FindStaffPosition
// tries first. Empty slots keep their place, so the indexes may have gaps.
void CSystemManager::RenumberStaffs() {
    for (size_t i = 0; i < m_Staffs.size(); ++i)
        if (m_Staffs[i])
            m_Staffs[i]->SetIndex(static_cast<int>(i));
}

bool CSystemManager::SaveStaffIDs(CENFSaver& saver, bool) {
    return SaveIDs(saver, m_Staffs, "a part's staff rows don't fit its record");
}

bool CSystemManager::SaveSystemIDs(CENFSaver& saver, bool) {
    return SaveIDs(saver, m_Systems, "a part's bars don't fit its record");
}

void CSystemManager::SaveStaffs(CENFSaver& saver, bool selectedOnly) {
    for (CStaff* staff : m_Staffs) {
        if (!staff) {
            saver.SetError("a part with an empty staff row can't be written");
            return;
        }
        // Writing stops at the first row that fails, so no later rows follow an incomplete one.
        if (!staff->Save(saver, selectedOnly))
            return;
    }
}

void CSystemManager::SaveSystemsAndMeasures(CENFSaver& saver, bool selectedOnly) {
    if (m_Systems.empty())
        return;
    CBarlineChunk* first = m_Systems.front() ? m_Systems.front()->GetBeginBarline() : nullptr;
    if (!first) {
        saver.SetError("a part's first bar has no barline");
        return;
    }
    // Barlines and bars alternate in the output: the opening barline, then each bar followed by
    // its end barline. Three bars thus write four barlines, and the shared ones are written once.
    first->Save(saver, selectedOnly);
    for (size_t i = 0; i < m_Systems.size(); ++i) {
        CSystem* bar = m_Systems[i];
        if (!bar) {
            saver.SetError("a part with an empty bar can't be written");
            return;
        }
        // The place named in the error is the position in the list counted from 1, not the printed
        // bar number, which may start elsewhere or jump over a multi-bar rest.
        if (!bar->Save(saver, selectedOnly)) {
            // A bar that holds more than its records can store is named, so that the user can find it.
            saver.SetErrorPlace("bar " + std::to_string(i + 1));
            return;
        }
        // The end barline must be set at this point, since it is used without a test.
        bar->GetEndBarline()->Save(saver, selectedOnly);
    }
}

void CSystemManager::AddToList(CScoreObjectList& list) {
    AddHeldToList(list, true);
}

void CSystemManager::AddBesideMeasuresToList(CScoreObjectList& list) {
    AddHeldToList(list, false);
}

void CSystemManager::AddHeldToList(CScoreObjectList& list, bool withMeasures) {
    for (CSystem* bar : m_Systems) {
        if (!bar)
            continue;
        // With measures or without is the one difference between the two public calls; end
        // barlines, rows and the opening barline are listed either way.
        if (withMeasures)
            bar->AddToList(list);
        else
            bar->AddBesideMeasuresToList(list);
        if (bar->GetEndBarline())
            bar->GetEndBarline()->AddToList(list);
    }
    for (CStaff* staff : m_Staffs)
        if (staff)
            staff->AddToList(list);
    // Just the first bar's beginning barline is missing by now, as the loop listed the others as
    // end barlines. Adding it for further bars would list shared barlines twice.
    if (!m_Systems.empty() && m_Systems.front() && m_Systems.front()->GetBeginBarline())
        m_Systems.front()->GetBeginBarline()->AddToList(list);
}

} // namespace nv
