/*
 * Builds, loads, links, saves and takes apart one bar, and answers for its measures, neighbours
 * and stored layout values. A loaded bar is put together in two stages: Load reads plain values
 * and the ids of related objects, then ConnectSelfTo turns matching ids into pointers as the
 * objects are offered to it. The measure entries follow the rows by index and may be null in
 * between, so code that follows an entry tests it first, and Save refuses a bar with a gap.
 * Barlines and time signature are shared with other bars and are therefore asked to let go of this
 * one, while the destructor deletes the measures.
 */
#include "Source/Score/System.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TimeSignatureChunk.h"

#include <algorithm>
#include <climits>

namespace nv {

namespace {

// Document setting: 1 lets every bar play as written instead of as long as its time signature.
constexpr unsigned kSettingPlayAsWritten = 8321;

// A negative value travels as its unsigned 32-bit pattern: WriteSigned stores -1 as 4294967295 and
// the cast here turns that back into -1.
int ReadSigned(CENFLoader& loader) {
    return static_cast<int>(ReadNumber(loader, 4));
}

void WriteSigned(CENFSaver& saver, int value) {
    WriteNumber(saver, static_cast<unsigned>(value), 4);
}

bool IsOssiaRow(const CMeasure* m) {
    return m && m->GetStaff() && m->GetStaff()->IsOssiaStaff();
}

} // namespace

// A negative count is raised to 0 before the conversion to size_t, where -1 would otherwise become
// an enormous number of entries.
CSystem::CSystem(unsigned id, int count, CSystemManager* manager, int index)
    : CScoreObject(kTag, id), m_nIndex(index), m_pManager(manager),
      m_Measures(static_cast<size_t>(std::max(count, 0)), nullptr) {}

CSystem::~CSystem() {
    if (m_pTimeSignature)
        m_pTimeSignature->DeassociateFromSystem(this, true);
    // Nulled here as well, so that nothing run by the barline detaching or the measure deletion
    // below can reach the signature through this bar.
    m_pTimeSignature = nullptr;
    ClearBarline(true, nullptr);
    ClearBarline(false, nullptr);
    for (CMeasure* m : m_Measures)
        delete m;
    m_Measures.clear();
}

int CSystem::GetIndex() const {
    // The index is the bar's place whenever the list holds the bar there; otherwise the bar moved since and the
    // part renumbers the bars that may have moved, as far as this one.
    if (m_pManager && !m_pManager->HoldsSystemAt(this, m_nIndex))
        m_pManager->IndexSystemsUpTo(this);
    // Read only now, because the renumbering above can change it even though this method is const.
    // A bar without a manager answers its stored index.
    return m_nIndex;
}

// Measures are appended, so entry i belongs to staves[i] only if the bar has no entries
// beforehand. A null row still gets a measure, which keeps the later entries in step: rows A,
// null, B give three entries, and only the first and last are inserted into a row.
int CSystem::CreateSystem(CSystemManager* manager, std::vector<CStaff*>& staves, unsigned long position, int width) {
    m_pManager = manager;
    m_nFavouriteWidth = width;
    m_nCurrentWidth = width;
    m_nIndex = static_cast<int>(position);
    for (CStaff* staff : staves) {
        auto* m = new CMeasure(manager->GetIDGen().GetNewID());
        m->CreateMeasure(this, true);
        m_Measures.push_back(m);
        if (staff)
            staff->InsertMeasureAtPos(position, m);
    }
    return static_cast<int>(staves.size());
}

// The caller supplies the measure's id, so the manager's generator is not used. With no first row
// the measure is still held by the bar.
void CSystem::CreateBasicSystem(CSystemManager* manager, std::vector<CStaff*>& staves, unsigned measureId, int width) {
    m_pManager = manager;
    m_nFavouriteWidth = width;
    m_nCurrentWidth = width;
    m_nIndex = 0;
    auto* m = new CMeasure(measureId);
    m->CreateMeasure(this, true);
    m_Measures.push_back(m);
    if (!staves.empty() && staves.front())
        staves.front()->InsertMeasureAtPos(0, m);
}

void CSystem::CreateAllMeasures() {
    if (!m_pManager)
        return;
    // An entry for every row, so that each new measure finds its place.
    if (m_Measures.size() < static_cast<size_t>(m_pManager->GetNumOfStaffs()))
        m_Measures.resize(static_cast<size_t>(m_pManager->GetNumOfStaffs()), nullptr);
    for (int i = 0; i < m_pManager->GetNumOfStaffs(); ++i) {
        // Entries already filled are left alone, so calling this again adds measures only for the
        // rows that still lack one.
        if (GetMeasureRef(static_cast<unsigned>(i)))
            continue;
        CStaff* staff = m_pManager->GetStaffRef(i);
        if (!staff)
            continue;
        auto* m = new CMeasure(m_pManager->GetIDGen().GetNewID());
        // Registers the measure here at the row's index and in the row at this bar's index.
        m->CreateMeasure(this, staff);
        if (FindMeasure(m) == unsigned(-1)) {
            // A row whose index is not its place: nothing would own the measure.
            const int slot = staff->FindMeasure(m);
            // The row has to let go before the delete, or it would keep a pointer to a measure
            // that is gone. A negative slot means the row does not hold it.
            if (slot >= 0)
                staff->RemoveMeasureAtPos(static_cast<unsigned long>(slot), true);
            delete m;
        }
    }
}

// With 2 entries, index 3 grows the list to 4 and leaves entry 2 null. A measure already at index
// is overwritten, not deleted, so it must have been taken out beforehand.
void CSystem::SetMeasure(size_t index, CMeasure* measure) {
    if (index >= m_Measures.size())
        m_Measures.resize(index + 1, nullptr);
    m_Measures[index] = measure;
    if (measure)
        measure->SetSystem(this);
}

// The entry stays as null instead of being erased, so the rows below keep their indexes. The
// caller takes over the measure, whose own link to this bar is not changed here.
CMeasure* CSystem::RemoveMeasureAtPos(size_t index) {
    if (index >= m_Measures.size())
        return nullptr;
    CMeasure* m = m_Measures[index];
    m_Measures[index] = nullptr;
    return m;
}

// The measure list gets no size here because its length comes from the record or grows through
// AddMeasureID.
void CSystem::PrepareLoadData() {
    GetLoadIDLists().Prepare(llCount, {{llPart, 1}, {llBarlines, 2}, {llTimeSignature, 1}});
}

// The fields are read in the order and sizes in which Save writes them; a change to one needs the
// same change in the other.
void CSystem::Load(CENFLoader& loader) {
    PrepareLoadData();
    IDLists& lists = GetLoadIDLists();
    lists[llPart][0] = ReadNumber(loader, 4);
    lists[llBarlines][0] = ReadNumber(loader, 4);
    lists[llBarlines][1] = ReadNumber(loader, 4);
    lists[llTimeSignature][0] = ReadNumber(loader, 4);
    m_nMultiRest = ReadSigned(loader);
    lists[llMeasures].Load(loader);
    // One null entry per id keeps both lists parallel, so the place of an id is also the place of
    // its measure when ConnectSelfTo fills the entries.
    m_Measures.assign(lists[llMeasures].size(), nullptr);
    // Widths divide the logical positions of the bar's symbols: a damaged width of 0 or less becomes 1, as
    // every width set through the program does.
    m_nFavouriteWidth = std::max(ReadSigned(loader), 1);
    m_nCurrentWidth = m_nFavouriteWidth;
    // The field has two bytes, and the cast to short restores its sign: -5 is stored as 65531 and
    // comes back as -5.
    m_nSystemDistance = static_cast<short>(ReadNumber(loader, 2));
    m_nLeftIdent = ReadSigned(loader);
    m_nRightIdent = ReadSigned(loader);
    m_nStaffNamePos = ReadSigned(loader);
    m_nTopOffset = ReadSigned(loader);
    m_bLockToTimeSignature = ReadNumber(loader, 1) != 0;
}

// This setter and those after it fill the same id lists that Load takes from a record, so
// ConnectSelfTo can link a bar set up either way.
void CSystem::SetLoadPartID(unsigned id) {
    PreparedLoadIDLists(*this, llCount)[llPart][0] = id;
}

void CSystem::SetBegBarlineID(unsigned id) {
    PreparedLoadIDLists(*this, llCount)[llBarlines][0] = id;
}

void CSystem::SetEndBarlineID(unsigned id) {
    PreparedLoadIDLists(*this, llCount)[llBarlines][1] = id;
}

void CSystem::SetTimeSignatureID(unsigned id) {
    PreparedLoadIDLists(*this, llCount)[llTimeSignature][0] = id;
}

// The id and its null entry are added together, which keeps the two lists equally long and
// index-matched.
void CSystem::AddMeasureID(unsigned id) {
    PreparedLoadIDLists(*this, llCount)[llMeasures].push_back(id);
    m_Measures.push_back(nullptr);
}

// The size tests come first because a bar whose lists were never prepared has nothing to index. An
// id of 0 stands for no signature, as Save writes it.
bool CSystem::HasTimeSignatureID() const {
    const IDLists& lists = GetLoadIDLists();
    return lists.size() >= llCount && !lists[llTimeSignature].empty() && lists[llTimeSignature][0] != 0;
}

// If bars with ids 7 and 8 share barline 40, bar 7 lists 40 as its end and bar 8 as its begin,
// while the barline names 7 before it and 8 after it. Each call links one side of one bar only.
void CSystem::ConnectLoadedBarline(CBarlineChunk* barline, bool begin) {
    const IDLists& lists = GetLoadIDLists();
    if (!barline || lists.size() < llCount || lists[llBarlines].size() < 2)
        return;
    const unsigned wanted = lists[llBarlines][begin ? 0 : 1];
    // The barline's record must name this bar on the other side: after it for a begin barline.
    if (wanted == 0 || barline->GetID() != wanted || barline->GetSystemID_Load(!begin) != GetID())
        return;
    CBarlineChunk* current = begin ? m_pBegBarline : m_pEndBarline;
    const CSystem* linked = begin ? barline->GetSystemAfter() : barline->GetSystemBefore();
    if (current || linked)
        return; // already linked, or a damaged file gives one side of a barline to two bars
    barline->InsertSelfToSystem(this, begin);
}

void CSystem::ConnectSelfTo(CScoreObject* object) {
    if (!object || GetLoadIDLists().size() < llCount)
        return;
    const IDLists& lists = GetLoadIDLists();
    const unsigned tag = object->GetTag();
    const unsigned id = object->GetID();
    if (tag == CBarlineChunk::kTag) {
        auto* barline = static_cast<CBarlineChunk*>(object);
        // The object does not tell which end it belongs to, so both are tried and the checks in
        // ConnectLoadedBarline decide.
        ConnectLoadedBarline(barline, true);
        ConnectLoadedBarline(barline, false);
    } else if (tag == CMeasure::kTag) {
        auto* measure = static_cast<CMeasure*>(object);
        const CConstLoadIDList ids = lists[llMeasures];
        // Only the first occurrence counts: with ids 12, 15, 12 the measure 12 fills entry 0, and
        // entry 2 stays null.
        const auto it = std::find(ids.begin(), ids.end(), id);
        if (it == ids.end())
            return;
        const size_t index = static_cast<size_t>(it - ids.begin());
        // A measure belongs to the one bar its own record names; a damaged file that lists it in other bars too
        // must not give it a second owner.
        const IDLists& own = measure->GetLoadIDLists();
        const bool namesThisBar =
            own.size() > CMeasure::llBar && !own[CMeasure::llBar].empty() && own[CMeasure::llBar][0] == GetID();
        // The entry must be free and the measure neither held here nor linked to another bar, so
        // offering the same measure twice changes nothing.
        if (index < m_Measures.size() && !m_Measures[index] && namesThisBar &&
            (!measure->GetSystem() || measure->GetSystem() == this) && FindMeasure(measure) == unsigned(-1))
            SetMeasure(index, measure);
    } else if (tag == CPart::kTag) {
        if (id == lists[llPart][0])
            m_pManager = static_cast<CPart*>(object)->GetSystemManager();
    } else if (tag == CTimeSignatureChunk::kTag) {
        // An id of 0 means that the bar has no signature and must not match an object. A signature
        // the bar already holds is kept.
        if (id != 0 && id == lists[llTimeSignature][0] && !m_pTimeSignature)
            static_cast<CTimeSignatureChunk*>(object)->AssociateToSystem(this, false);
    }
}

// All the refusals come before StartObject, so a bar that can't be written leaves no partial
// record behind.
bool CSystem::Save(CENFSaver& saver, bool onlyToCopy) {
    const CPart* part = GetPart();
    if (!m_pBegBarline || !m_pEndBarline || !part) {
        saver.SetError("a bar without its barlines or its part can't be written");
        return false;
    }
    // A null entry has no id to write, and the count must fit its two-byte field.
    if (m_Measures.size() > static_cast<size_t>(CSystemManager::kMaxSavedCount) ||
        std::find(m_Measures.begin(), m_Measures.end(), nullptr) != m_Measures.end()) {
        saver.SetError("a bar's measures don't fit its record");
        return false;
    }
    // The line distance has 16 bits in the record and reads back signed: a larger value would come back as
    // another one.
    if (m_nSystemDistance < SHRT_MIN || m_nSystemDistance > SHRT_MAX) {
        saver.SetError("a bar's distance to the next line is too large to be written");
        return false;
    }
    saver.StartObject(kTag, GetID());
    WriteNumber(saver, part->GetID(), 4);
    WriteNumber(saver, m_pBegBarline->GetID(), 4);
    WriteNumber(saver, m_pEndBarline->GetID(), 4);
    WriteNumber(saver, m_pTimeSignature ? m_pTimeSignature->GetID() : 0, 4);
    WriteSigned(saver, m_nMultiRest);
    WriteNumber(saver, static_cast<unsigned>(m_Measures.size()), 2);
    for (const CMeasure* m : m_Measures)
        WriteNumber(saver, m->GetID(), 4);
    // The current width is not stored; Load starts it from this value.
    WriteSigned(saver, m_nFavouriteWidth);
    WriteNumber(saver, static_cast<unsigned>(m_nSystemDistance), 2);
    WriteSigned(saver, m_nLeftIdent);
    WriteSigned(saver, m_nRightIdent);
    WriteSigned(saver, m_nStaffNamePos);
    WriteSigned(saver, m_nTopOffset);
    WriteNumber(saver, m_bLockToTimeSignature ? 1 : 0, 1);
    saver.FinishObject();

    // The bar's record holds only the ids, so the measures follow as separate records once it is
    // finished. The check above has ruled out null entries.
    for (CMeasure* m : m_Measures)
        m->Save(saver, onlyToCopy);
    // The shared signature is written only by the bar that starts its run, so a run of four bars
    // produces one signature record, not four.
    if (StartsTimeSignature() && (!onlyToCopy || m_pTimeSignature->IsToCopy()))
        m_pTimeSignature->Save(saver, onlyToCopy);
    // The results of the nested saves are not looked at one by one; a failure in them shows in the
    // saver's error state.
    return !saver.HasError();
}

void CSystem::AddToList(CScoreObjectList& list) {
    for (CMeasure* m : m_Measures)
        if (m)
            AddMeasureToList(m, list);
    AddBesideMeasuresToList(list);
}

// The measure must not be null; AddToList tests it before the call.
void CSystem::AddMeasureToList(CMeasure* measure, CScoreObjectList& list) {
    measure->AddToList(list); // the measure's content
    list.push_back(measure);
}

void CSystem::AddBesideMeasuresToList(CScoreObjectList& list) {
    if (StartsTimeSignature())
        m_pTimeSignature->AddToList(list);
    list.push_back(this);
}

CPart* CSystem::GetPart() const {
    return m_pManager ? m_pManager->GetPart() : nullptr;
}

CScore* CSystem::GetScore() const {
    const CPart* part = GetPart();
    return part ? part->GetScore() : nullptr;
}

IPropertiesOwner* CSystem::GetDocProperties() const {
    return m_pManager ? m_pManager->GetDocProperties() : nullptr;
}

// Searches the manager's list instead of using the stored index, so a bar that has left the list
// is reported as not found, whereas GetIndex still answers its old place.
int CSystem::GetPosition() const {
    return m_pManager ? m_pManager->FindSystemPosition(this) : CSystemManager::kNotFound;
}

bool CSystem::IsFirst() const {
    return m_pManager && m_pManager->GetFirstSystem() == this;
}

int CSystem::GetNumber() const {
    return GetBeginingBarlineNumber();
}

int CSystem::GetBeginingBarlineNumber() const {
    return m_pBegBarline ? m_pBegBarline->GetNumber() : 0;
}

// An end barline's answer is final even when it is null, as at the end of a part. The manager's
// list is consulted only while the bar has no end barline.
CSystem* CSystem::GetNextSystem() {
    if (m_pEndBarline)
        return m_pEndBarline->GetSystemAfter();
    if (!m_pManager)
        return nullptr;
    const int position = GetPosition();
    return position == CSystemManager::kNotFound ? nullptr
                                                 : m_pManager->GetSystemRef(static_cast<size_t>(position) + 1);
}

const CSystem* CSystem::GetNextSystem() const {
    return const_cast<CSystem*>(this)->GetNextSystem();
}

CSystem* CSystem::GetPrevSystem() {
    if (m_pBegBarline)
        return m_pBegBarline->GetSystemBefore();
    if (!m_pManager)
        return nullptr;
    const int position = GetPosition();
    // Position 0 must stop here, because 0 - 1 in size_t wraps round to the largest value instead
    // of naming no bar.
    if (position == CSystemManager::kNotFound || position == 0)
        return nullptr;
    return m_pManager->GetSystemRef(static_cast<size_t>(position) - 1);
}

const CSystem* CSystem::GetPrevSystem() const {
    return const_cast<CSystem*>(this)->GetPrevSystem();
}

// The index is unsigned, so a negative one passed by a caller becomes very large and also answers
// null.
CMeasure* CSystem::GetMeasureRef(unsigned index) const {
    return index < m_Measures.size() ? m_Measures[index] : nullptr;
}

CStaff* CSystem::GetStaffRef(unsigned index) const {
    const CMeasure* m = GetMeasureRef(index);
    return m ? m->GetStaff() : nullptr;
}

unsigned CSystem::FindMeasure(const CMeasure* measure) const {
    // Without this test a null argument would match the first empty entry and be reported as
    // found.
    if (!measure)
        return unsigned(-1);
    const auto it = std::find(m_Measures.begin(), m_Measures.end(), measure);
    return it == m_Measures.end() ? unsigned(-1) : static_cast<unsigned>(it - m_Measures.begin());
}

CMeasure* CSystem::FindMeasureByID(unsigned id) const {
    for (CMeasure* m : m_Measures)
        if (m && m->GetID() == id)
            return m;
    return nullptr;
}

CMeasure* CSystem::GetUpMeasure(CMeasure* m, bool skipRowsNotInLine) const {
    return GetNeighbourMeasure(m, skipRowsNotInLine, -1);
}

CMeasure* CSystem::GetDownMeasure(CMeasure* m, bool skipRowsNotInLine) const {
    return GetNeighbourMeasure(m, skipRowsNotInLine, 1);
}

// The index is signed so that a step up from row 0 gives -1 and ends the loop. From row 2 with row
// 1 outside the line, a step of -1 answers row 0 when such rows are skipped and row 1 otherwise.
CMeasure* CSystem::GetNeighbourMeasure(CMeasure* m, bool skipRowsNotInLine, int step) const {
    const unsigned index = FindMeasure(m);
    if (index == unsigned(-1))
        return nullptr;
    const auto count = static_cast<std::ptrdiff_t>(m_Measures.size());
    for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(index) + step; i >= 0 && i < count; i += step) {
        CMeasure* candidate = m_Measures[static_cast<size_t>(i)];
        // Without skipping, the adjacent entry is the answer even when it is null; the search does
        // not go on past a gap.
        if (!skipRowsNotInLine)
            return candidate;
        // The layout marks the measures whose row it shows in the line (the staff-details flag).
        if (candidate && candidate->AreStaffDetailsShown())
            return candidate;
    }
    return nullptr;
}

// Counts n down over the rows that qualify. With a staff, its ossia and another staff, n = 1 gives
// entry 2. Hidden measures count too.
CMeasure* CSystem::GetNoOssiaMeasureRef(unsigned n) const {
    for (CMeasure* m : m_Measures) {
        if (!m || IsOssiaRow(m))
            continue;
        if (n == 0)
            return m;
        --n;
    }
    return nullptr;
}

int CSystem::GetUnhiddenMeasuresNum() const {
    return static_cast<int>(
        std::count_if(m_Measures.begin(), m_Measures.end(), [](const CMeasure* m) { return m && m->IsVisible(); }));
}

int CSystem::GetUnhiddenNoOssiaMeasuresNum() const {
    return static_cast<int>(std::count_if(m_Measures.begin(), m_Measures.end(),
                                          [](const CMeasure* m) { return m && m->IsVisible() && !IsOssiaRow(m); }));
}

CMeasure* CSystem::GetFirstVisibleMeasure() const {
    for (CMeasure* m : m_Measures)
        if (m && m->IsVisible())
            return m;
    return nullptr;
}

CMeasure* CSystem::GetLastVisibleMeasure() const {
    for (auto it = m_Measures.rbegin(); it != m_Measures.rend(); ++it)
        if (*it && (*it)->IsVisible())
            return *it;
    return nullptr;
}

bool CSystem::IsHidden() const {
    return GetFirstVisibleMeasure() == nullptr;
}

int CSystem::GetNumVEs() const {
    int count = 0;
    for (const CMeasure* m : m_Measures)
        if (m)
            count += m->GetNumVEs();
    return count;
}

// The old barline is released before its pointer is overwritten. Only the bar's side of the new
// link is set, so the barline must be told of the bar separately. It must not be the one already
// in place, since detaching that one may end its life.
void CSystem::ChangeBarline(bool begin, CBarlineChunk* barline, CScoreObjectList* removed) {
    ClearBarline(begin, removed);
    (begin ? m_pBegBarline : m_pEndBarline) = barline;
}

void CSystem::ClearBarline(bool begin, CScoreObjectList* removed) {
    CBarlineChunk* old = begin ? m_pBegBarline : m_pEndBarline;
    if (!old)
        return;
    // The barline drops this bar (and our pointer to it), and goes when no bar is left to it.
    old->RemoveSelfFromSystem(this, removed);
    (begin ? m_pBegBarline : m_pEndBarline) = nullptr;
}

void CSystem::SetBarlineNumber(bool begin, int number) {
    if (CBarlineChunk* barline = begin ? m_pBegBarline : m_pEndBarline)
        barline->SetNumber(number);
}

bool CSystem::StartsTimeSignature() const {
    return m_pTimeSignature && m_pTimeSignature->IsFirst(this);
}

void CSystem::SetTimeSignatureDirect(CTimeSignatureChunk* ts) {
    // A null ts drops the pointer without detaching the old signature, so its list of bars has to
    // be settled by the caller.
    if (m_pTimeSignature && ts && m_pTimeSignature != ts)
        m_pTimeSignature->DeassociateFromSystem(this, true);
    m_pTimeSignature = ts;
    // Error marks are only set here; the edits that can mend a measure clear them. A bar that is left without
    // one is not judged (it may be going, with its rows already gone).
    if (!ts)
        return;
    // An ordinary error marks only its own measure, but an overflow in one row marks the whole
    // bar: of three rows, a failing row 1 is marked alone, or together with rows 0 and 2 when it
    // overflows.
    bool wholeBar = false;
    for (CMeasure* m : m_Measures) {
        bool overflow = false;
        if (m && m->CheckForErrors(&overflow)) {
            m->SetError(true);
            wholeBar = wholeBar || overflow;
        }
    }
    if (wholeBar)
        MakeAllMeasuresError();
}

int CSystem::SetFavouriteWidth(int width) {
    if (width <= 0)
        width = 1;
    m_nFavouriteWidth = width;
    m_nCurrentWidth = width;
    return width;
}

int CSystem::GetFavouriteSystemParam(system_param param) const {
    switch (param) {
    case spSystemDistance:
        return m_nSystemDistance;
    case spLeftIdent:
        return m_nLeftIdent;
    case spRightIdent:
        return m_nRightIdent;
    case spStaffNamePos:
        return m_nStaffNamePos;
    case spTopOffset:
        return m_nTopOffset;
    case spLockToTimeSignature:
        return m_bLockToTimeSignature ? 1 : 0;
    }
    return 0;
}

void CSystem::SetFavouriteSystemParamDirect(system_param param, int value) {
    switch (param) {
    case spSystemDistance:
        m_nSystemDistance = value;
        break;
    case spLeftIdent:
        m_nLeftIdent = value;
        break;
    case spRightIdent:
        m_nRightIdent = value;
        break;
    case spStaffNamePos:
        m_nStaffNamePos = value;
        break;
    case spTopOffset:
        m_nTopOffset = value;
        break;
    case spLockToTimeSignature:
        m_bLockToTimeSignature = value != 0;
        // Comes after the flag is stored, because the MIDI partner is given the answer of
        // LockToTimeSignature, which reads that flag.
        SetupLockToTimeSignatureInMIDI();
        break;
    }
}

bool CSystem::LockToTimeSignature() const {
    // The document setting outranks the bar's flag, so this can answer false while
    // GetFavouriteSystemParam still answers 1 for the same bar. Without document properties the
    // flag alone decides.
    const IPropertiesOwner* props = GetDocProperties();
    if (props && props->GetPropertyValue_int(kSettingPlayAsWritten) == 1)
        return false;
    return m_bLockToTimeSignature;
}

void CSystem::SetMultiRest(int count) {
    // Stored first, so that the renumbering and the MIDI partner both meet the new count.
    m_nMultiRest = count;
    if (m_pManager)
        m_pManager->RenumberBarlines();
    if (CMidiSystem* midi = GetCorrespondingMidiSystem())
        midi->SetMultiRest(count);
}

void CSystem::UpdateFullTime() {
    // Starts from 0 and not from the old value, so the full time can also fall: rows filled to 480
    // and 360 give 480, and 360 once the first drops to 240.
    unsigned full = 0;
    for (const CMeasure* m : m_Measures)
        if (m)
            full = std::max(full, m->GetFilledTime());
    m_nFullTime = full;
}

void CSystem::SetupTimePositions() {
    for (CMeasure* m : m_Measures)
        if (m)
            m->SetupTimePositions(false);
}

bool CSystem::HasErrorsOver(int count) const {
    // The count is clamped to the entries there are: with three measures, 5 checks three and -2
    // checks none. A negative value cast directly to size_t would run past the end.
    const size_t n = count > 0 ? std::min(static_cast<size_t>(count), m_Measures.size()) : 0;
    return std::any_of(m_Measures.begin(), m_Measures.begin() + static_cast<std::ptrdiff_t>(n),
                       [](const CMeasure* m) { return m && m->IsError(); });
}

void CSystem::MakeAllMeasuresError() {
    for (CMeasure* m : m_Measures)
        if (m)
            m->SetError(true);
}

// Rows are matched by id, not by pointer. If rows 5 and 9 are now ordered 9, 5, the measure of row
// 5 moves from entry 0 to entry 1. A row without a match gets a null entry, and a measure that
// drops out is not deleted here.
void CSystem::ReasignMeasuresToStaffs(const std::vector<CStaff*>& staves) {
    std::vector<CMeasure*> measures(staves.size(), nullptr);
    for (CMeasure* m : m_Measures) {
        if (!m || !m->GetStaff())
            continue;
        const unsigned rowId = m->GetStaff()->GetID();
        for (size_t r = 0; r < staves.size(); ++r) {
            if (staves[r] && staves[r]->GetID() == rowId) {
                measures[r] = m;
                break;
            }
        }
    }
    m_Measures = std::move(measures);
}

void CSystem::RemoveSelf(bool keepEndBarline, CScoreObjectList* removed) {
    // The bar leaves the part's list while it is still whole, before its measures are taken apart.
    if (m_pManager)
        m_pManager->RemoveEmptySystem(this, keepEndBarline, removed);
    if (removed) {
        removed->push_back(this);
        // The index loop reads the size and the entry afresh on each turn, so it tolerates a
        // RemoveSelf call that changes the entries. Without a list this step is skipped and the
        // destructor alone deletes the measures.
        for (size_t i = 0; i < m_Measures.size(); ++i) {
            if (CMeasure* m = m_Measures[i]) {
                m->PushSelfToEmptyPointers(removed);
                m->RemoveSelf(removed);
            }
        }
        // A time signature that other bars keep is not removed.
        if (m_pTimeSignature && m_pTimeSignature->GetSystems().size() == 1)
            removed->push_back(m_pTimeSignature);
    }
    // The destructor detaches the signature and barlines and deletes the measures still held. The
    // bar must have come from new, and callers must not touch it afterwards; its entry in removed
    // is an address to compare, not to follow.
    delete this;
}

void CSystem::ToCopy(bool on) {
    CScoreObject::ToCopy(on);
    for (CMeasure* m : m_Measures)
        if (m)
            m->ToCopy(on);
    // The signature is shared, so this mark also holds for the other bars of its run. A copy-only
    // Save reads it to decide whether the signature is written.
    if (m_pTimeSignature)
        m_pTimeSignature->ToCopy(on);
}

bool CSystem::SelectedToCopy() {
    bool marked = false;
    // The loop does not stop at the first hit, because asking a measure can also set its own copy
    // mark, as this method does for the bar.
    for (CMeasure* m : m_Measures)
        if (m && m->SelectedToCopy())
            marked = true;
    if (m_pTimeSignature && m_pTimeSignature->SelectedToCopy())
        marked = true;
    // Also clears a mark left from before when nothing in the bar is selected now.
    CScoreObject::ToCopy(marked);
    return marked;
}

} // namespace nv
