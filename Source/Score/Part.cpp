/*
 * Saves, loads, checks, copies and searches one part of a score, handing row and bar work to its
 * system manager and page work to its page storage. Loading goes in stages: Load parks the row and
 * bar ids, AssignScoreCreateManager makes a manager with that many empty slots, ConnectSelfTo
 * fills the slots by id, and OnFinishLoading puts barline numbers and time signatures in order.
 * Clone runs this whole cycle through memory and tests the parked ids before it links anything.
 * The manager can be absent, so the forwarding methods check for it, while the page storage exists
 * from construction on.
 */
#include "Source/Score/Part.h"

#include "Source/Score/Pagging/ENFPage.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Operations/PartAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/PlaybackOrder.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "base/logging.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace nv {

namespace {

// The first position of id in ids, -1 when absent.
int PositionOf(CConstLoadIDList ids, unsigned id) {
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == id)
            return static_cast<int>(i);
    return -1;
}

} // namespace

CPart::CPart(unsigned id) : CScoreObject(kTag, id), m_pPages(std::make_unique<PagesStorageType>()) {}

CPart::~CPart() {
    // The rows give their rectangles back to the symbols' records before the bars and symbols go.
    m_pPages.reset();
}

void CPart::PrepareIDLists() {
    IDLists& lists = GetLoadIDLists();
    // Only grows the lists, so ids parked earlier survive; a new part goes from 0 lists to 2.
    if (lists.size() < llCount)
        lists.resize(llCount);
}

// The slot counts come from the parked lists: 3 row ids and 8 bar ids give 3 empty row slots and 8
// empty bar slots. The lists must be complete by now, because ConnectSelfTo uses an id's position
// in its list as the slot number.
void CPart::CreateManager(CScoreIdGenerator& generator) {
    PrepareIDLists();
    const IDLists& lists = GetLoadIDLists();
    m_pSystemManager = std::make_unique<CSystemManager>(generator);
    m_pSystemManager->CreateEmptySystemManager(this, static_cast<int>(lists[llStaffs].size()),
                                               static_cast<int>(lists[llSystems].size()));
}

void CPart::AssignScoreCreateManager(CScore* score) {
    m_pScore = score;
    // A manager that is already there stays, so a repeated call only changes the score pointer. A
    // score without a generator leaves the part without a manager.
    if (!m_pSystemManager && score && score->GetIDGen())
        CreateManager(*score->GetIDGen());
}

// Leaves m_pScore as it is, which lets Clone build the structure before the copy belongs to any
// score.
void CPart::AssignScoreCreateManager(CScoreIdGenerator& generator) {
    if (!m_pSystemManager)
        CreateManager(generator);
}

void CPart::CreatePart(CScore* score) {
    m_pScore = score;
    // Unlike AssignScoreCreateManager, this replaces a manager the part already holds, and the old
    // one is destroyed by the assignment. The new one is stored before it is filled, so
    // GetSystemManager already answers it while the rows and bars are made.
    if (score && score->GetIDGen()) {
        m_pSystemManager = std::make_unique<CSystemManager>(*score->GetIDGen());
        m_pSystemManager->CreateSystemManager(this);
    }
}

void CPart::CreatePart(CScore* score, unsigned staffId, unsigned barId, unsigned measureId, unsigned beginBarlineId,
                       unsigned endBarlineId) {
    m_pScore = score;
    if (score && score->GetIDGen()) {
        m_pSystemManager = std::make_unique<CSystemManager>(*score->GetIDGen());
        m_pSystemManager->CreateSystemManager(this, staffId, barId, measureId, beginBarlineId, endBarlineId);
    }
}

CStaff* CPart::InsertStaffAtPos(int row, unsigned id, STAFF_TYPE type) {
    if (!m_pSystemManager)
        return nullptr;
    // A negative row is raised to 0 before the cast; otherwise -1 would turn into a huge unsigned
    // position and the row would be appended instead of put first.
    return m_pSystemManager->InsertNewStaff(id, type, static_cast<size_t>(std::max(row, 0)));
}

void CPart::CreatePartEmpty(CScore* score) {
    m_pScore = score;
    if (score && score->GetIDGen()) {
        m_pSystemManager = std::make_unique<CSystemManager>(*score->GetIDGen());
        m_pSystemManager->CreateEmptySystemManager(this, 0, 0);
    }
}

void CPart::AddStaffID(unsigned id) {
    PrepareIDLists();
    GetLoadIDLists()[llStaffs].push_back(id);
}

void CPart::AddSystemID(unsigned id) {
    PrepareIDLists();
    GetLoadIDLists()[llSystems].push_back(id);
}

// The field order and widths here must match Load exactly, since the record holds no field names.
// The part's own record is finished before the rows and bars are written, as those are separate
// records that the part names by id.
bool CPart::Save(CENFSaver& saver, bool selectedOnly) {
    saver.StartObject(GetTag(), GetID());
    saver.AddStringMFC(m_strName, CEncodingConversion::UTF8);
    WriteNumber(saver, m_bTitleShown ? 1 : 0, 1);
    WriteNumber(saver, m_bComposerShown ? 1 : 0, 1);
    // The cast keeps the bit pattern, so a negative position survives: -5 goes out as 0xFFFFFFFB,
    // and Load's cast to int gives -5 again.
    WriteNumber(saver, static_cast<unsigned>(m_nTitlePosition), 4);
    WriteNumber(saver, static_cast<unsigned>(m_nComposerPosition), 4);
    m_PageTemplates.Save(saver);
    if (m_pSystemManager) {
        m_pSystemManager->SaveStaffIDs(saver, selectedOnly);
        m_pSystemManager->SaveSystemIDs(saver, selectedOnly);
    } else {
        // A part without structure: two empty id lists.
        WriteNumber(saver, 0, 2);
        // Load reads both id lists unconditionally, so both counts must be present or the images
        // that follow would be read from the wrong place.
        WriteNumber(saver, 0, 2);
    }
    m_Images.Save(saver);
    saver.FinishObject();
    // Nothing more is written once the part's record has failed; the final test then reports
    // errors from either stage.
    if (m_pSystemManager && !saver.HasError()) {
        m_pSystemManager->SaveStaffs(saver, selectedOnly);
        m_pSystemManager->SaveSystemsAndMeasures(saver, selectedOnly);
    }
    return !saver.HasError();
}

void CPart::Load(CENFLoader& loader) {
    IDLists& lists = GetLoadIDLists();
    // Replaces the lists instead of topping them up, so ids left from earlier use can't mix with
    // the loaded ones.
    lists.assign(llCount, IDList());
    m_strName = loader.GetStringMFC(CEncodingConversion::UTF8);
    m_bTitleShown = ReadNumber(loader, 1) != 0;
    m_bComposerShown = ReadNumber(loader, 1) != 0;
    // Older records have no bytes for the positions, so nothing may be read here for them; the
    // members keep their values, 0 in a new part.
    if (loader.GetVersion() >= kPositionsVersion) {
        m_nTitlePosition = static_cast<int>(ReadNumber(loader, 4));
        m_nComposerPosition = static_cast<int>(ReadNumber(loader, 4));
    }
    m_PageTemplates.Load(loader);
    lists[llStaffs].Load(loader);
    lists[llSystems].Load(loader);
    m_Images.Load(loader);
}

void CPart::ConnectSelfTo(CScoreObject* object) {
    // Without a manager there is no slot to fill and the object is silently passed over, so the
    // manager must be made before the objects are connected.
    if (!object || !m_pSystemManager || GetLoadIDLists().size() < llCount)
        return;
    const IDLists& lists = GetLoadIDLists();
    if (object->GetTag() == CStaff::kTag) {
        // With row ids {7, 9}, the row with id 9 goes to slot 1. An id that is not in the list
        // belongs elsewhere and is ignored. The tag test above is what makes the downcast valid.
        const int i = PositionOf(lists[llStaffs], object->GetID());
        if (i >= 0)
            m_pSystemManager->SetStaff(i, static_cast<CStaff*>(object));
    } else if (object->GetTag() == CSystem::kTag) {
        const int i = PositionOf(lists[llSystems], object->GetID());
        if (i >= 0)
            m_pSystemManager->SetSystem(i, static_cast<CSystem*>(object));
    }
}

void CPart::OnFinishLoading() {
    if (m_pSystemManager) {
        m_pSystemManager->RenumberBarlines();
        m_pSystemManager->CheckTimeSignatures();
    }
}

void CPart::ToCopy(bool on) {
    CScoreObject::ToCopy(on);
    if (m_pSystemManager)
        m_pSystemManager->ToCopy(on);
}

bool CPart::SelectedToCopy() {
    // Calls the base class version on purpose: the part's own ToCopy would hand the single mark on
    // to the manager and overwrite the marks its SelectedToCopy has just set one by one.
    CScoreObject::ToCopy(m_pSystemManager && m_pSystemManager->SelectedToCopy());
    return IsToCopy();
}

void CPart::PasteCopyOfSelfToSystemManager(CSystemManager* target, unsigned long position, CScoreOperator* op,
                                           CPasteAssociationsMap* map, ClipboardData* data) {
    if (m_pSystemManager)
        m_pSystemManager->PasteCopyOfSelf(target, position, op, map, data);
}

void CPart::AddToList(CScoreObjectList& list) {
    if (m_pSystemManager)
        m_pSystemManager->AddToList(list);
    list.push_back(this);
}

void CPart::AddBesideMeasuresToList(CScoreObjectList& list) {
    if (m_pSystemManager)
        m_pSystemManager->AddBesideMeasuresToList(list);
    list.push_back(this);
}

namespace {

// The id at entry n of load-time list k, 0 when there is none.
unsigned ParkedID(const CScoreObject* object, size_t list, size_t n = 0) {
    const CScoreObject::IDLists& lists = object->GetLoadIDLists();
    // Both indexes are checked, so a record with too few lists or entries answers 0 instead of
    // being read out of bounds. The structure check treats 0 as "names nothing".
    return list < lists.size() && n < lists[list].size() ? lists[list][n] : 0;
}

// Load-time list k; false when there is none.
bool ParkedList(const CScoreObject* object, size_t list, CConstLoadIDList& ids) {
    const CScoreObject::IDLists& lists = object->GetLoadIDLists();
    if (list >= lists.size())
        return false;
    ids = lists[list];
    return true;
}

} // namespace

bool CPart::CheckLoadedStructure(const CScoreObjectList& list, const std::vector<CPart*>& parts) {
    CScoreObjectIndex records;
    return records.Build(list) && CheckLoadedStructure(parts, records);
}

bool CPart::CheckLoadedStructure(const std::vector<CPart*>& parts, CScoreObjectIndex& records) {
    // Answers null both for an unknown id and for a record of another kind, so a row id that leads
    // to a measure fails like a missing one.
    auto recordOf = [&records](unsigned id, unsigned tag) -> const CScoreObject* {
        const CScoreObject* object = records.Find(id);
        return object && object->GetTag() == tag ? object : nullptr;
    };

    // The index counts how often each row, bar, measure and barline is given a place.
    records.ResetCounts();
    for (const CPart* part : parts) {
        if (!part || part->GetLoadIDLists().size() < llCount)
            return false;
        const CConstLoadIDList rows = part->GetLoadIDLists()[llStaffs];
        const CConstLoadIDList bars = part->GetLoadIDLists()[llSystems];
        // Every part has at least one row and one bar; the model relies on both.
        if (rows.empty() || bars.empty())
            return false;
        for (unsigned id : rows) {
            const CScoreObject* row = recordOf(id, CStaff::kTag);
            // The link must hold both ways: the part lists the row, and the row names the part.
            if (!row || ParkedID(row, CStaff::llPart) != part->GetID())
                return false;
            // Counting is what exposes duplicates: a row listed twice, or by two parts, reaches 2
            // and fails the last test.
            records.Count(row->GetID());
        }
        unsigned previousEnd = 0;
        for (size_t b = 0; b < bars.size(); ++b) {
            const CScoreObject* bar = recordOf(bars[b], CSystem::kTag);
            if (!bar || ParkedID(bar, CSystem::llPart) != part->GetID())
                return false;
            records.Count(bar->GetID());
            // One measure per row, which names this bar and that row.
            CConstLoadIDList measures;
            if (!ParkedList(bar, CSystem::llMeasures, measures) || measures.size() != rows.size())
                return false;
            for (size_t r = 0; r < rows.size(); ++r) {
                const CScoreObject* measure = recordOf(measures[r], CMeasure::kTag);
                // The order matters as well as the number: measure r must name row r, so two
                // swapped measures are rejected even though both exist.
                if (!measure || ParkedID(measure, CMeasure::llBar) != bar->GetID() ||
                    ParkedID(measure, CMeasure::llStaff) != rows[r])
                    return false;
                records.Count(measure->GetID());
            }
            // Neighbouring bars share the barline between them.
            const unsigned begin = ParkedID(bar, CSystem::llBarlines, 0);
            const unsigned end = ParkedID(bar, CSystem::llBarlines, 1);
            const CScoreObject* beginBarline = recordOf(begin, CBarlineChunk::kTag);
            const CScoreObject* endBarline = recordOf(end, CBarlineChunk::kTag);
            // Bars with barlines (10, 11) and (11, 12) pass, since the second begins where the
            // first ended. The first bar has no predecessor, so its begin is not compared.
            if (!beginBarline || !endBarline || begin == end || (b > 0 && begin != previousEnd))
                return false;
            // A shared barline is counted only as the end of the earlier bar. Three bars thus
            // count four barlines once each: the first begin and three ends.
            if (b == 0)
                records.Count(begin);
            records.Count(end);
            previousEnd = end;
            const unsigned signature = ParkedID(bar, CSystem::llTimeSignature);
            // A time signature is optional, so 0 passes; any other id must lead to a time
            // signature record.
            if (signature != 0 && !recordOf(signature, CTimeSignatureChunk::kTag))
                return false;
        }
    }
    // Every row, bar, measure and barline of the stream has exactly one place.
    bool sound = true;
    // A count of 0 means a record no part refers to, and 2 or more means one claimed twice.
    // Records of other kinds are not judged here, and one failure keeps the result false.
    records.ForEach([&sound](const CScoreObjectIndex::Entry& entry) {
        const unsigned tag = entry.tag;
        if (tag == CStaff::kTag || tag == CSystem::kTag || tag == CMeasure::kTag || tag == CBarlineChunk::kTag)
            sound = sound && entry.count == 1;
    });
    return sound;
}

// The caller gets a part that no score owns yet. From the moment the list is loaded, each failing
// exit deletes the loaded objects, because nothing else owns them.
CPart* CPart::Clone(CScore* target) {
    CScoreIdGenerator* generator = target ? target->GetIDGen() : nullptr;
    if (!generator)
        return nullptr;

    CENFSaver saver{CString()};
    if (!Save(saver, false))
        return nullptr;
    CENFLoader loader(&saver, nullptr);
    CScoreObjectList list;
    if (!list.Load(loader)) {
        list.DeleteAll();
        return nullptr;
    }
    list.HierarchySort();

    CPart* result = nullptr;
    for (CScoreObject* object : list) {
        if (object->GetTag() != kTag)
            continue;
        if (result) {
            // Clearing the result sends a second part record into the same failure branch as a
            // missing one.
            result = nullptr; // a part writes one part record
            break;
        }
        result = static_cast<CPart*>(object);
    }
    // Tested before any linking, because connecting relies on the ids leading to the right kinds
    // of records.
    if (!result || !CheckLoadedStructure(list, {result})) {
        LOG(ERROR) << "a part could not be copied: its records don't read back";
        list.DeleteAll();
        return nullptr;
    }
    // Must come before the ConnectSelf loop, as ConnectSelfTo drops rows and bars while there is
    // no manager.
    result->AssignScoreCreateManager(*generator);

    std::map<unsigned, CScoreObject*> map;
    list.CreateMap(map);
    for (CScoreObject* object : list)
        object->ConnectSelf(map);
    // The part renumbers again in its own OnFinishLoading; doing it here as well gives numbers to
    // objects that finish before the part's turn.
    result->GetSystemManager()->RenumberBarlines();

    // The objects finish with the target's document settings at hand, but the copy joins no score yet.
    result->m_pScore = target;
    for (CScoreObject* object : list)
        object->OnFinishLoading();
    result->m_pScore = nullptr;

    // New ids come last: until here the copies carry the ids of the originals, and the map used
    // for linking is keyed by them.
    CIDRecalculator recalculate(generator);
    recalculate(list);
    return result;
}

IPropertiesOwner* CPart::GetDocProperties() const {
    return m_pScore ? m_pScore->GetDocProperties() : nullptr;
}

int CPart::GetParam(part_param param) const {
    switch (param) {
    case ppTitleShown:
        return m_bTitleShown ? 1 : 0;
    case ppComposerShown:
        return m_bComposerShown ? 1 : 0;
    case ppTitlePosition:
        return m_nTitlePosition;
    case ppComposerPosition:
        return m_nComposerPosition;
    }
    return 0;
}

// Changes the field without an undo step or a new layout. A flag set with 5 reads back as 1 from
// GetParam, while positions are kept as given, negative ones included.
void CPart::SetParamDirect(part_param param, int value) {
    switch (param) {
    case ppTitleShown:
        m_bTitleShown = value != 0;
        break;
    case ppComposerShown:
        m_bComposerShown = value != 0;
        break;
    case ppTitlePosition:
        m_nTitlePosition = value;
        break;
    case ppComposerPosition:
        m_nComposerPosition = value;
        break;
    }
}

void CPart::InvalidateContexts() {
    if (m_pScore)
        m_pScore->AdvanceLayoutCounter();
}

void CPart::RearrangePages() {
    if (m_pScore)
        m_pScore->RearrangePages(this);
}

// Rebuilds the pages directly and leaves the layout counter alone. The overload without an
// argument goes through the score, so it does nothing for a part that has none, such as a fresh
// clone.
void CPart::RearrangePages(bool continuous) {
    if (m_pSystemManager)
        m_pSystemManager->ArrangeToPages((*m_pPages), m_PageTemplates, continuous);
}

void CPart::RearrangePagesAfterEdit(CSystem* bar) {
    if (!m_pSystemManager)
        return;
    const bool longView = m_pScore && m_pScore->GetViewMode() == CScore::vmLong;
    // The partial rebuild is tried only with a bar and outside the long view, where all bars share
    // one line. When it answers false, the full rebuild takes over.
    if (longView || !bar || !m_pSystemManager->ArrangeToPagesFrom(*m_pPages, m_PageTemplates, bar))
        m_pSystemManager->ArrangeToPages(*m_pPages, m_PageTemplates, longView);
    // The counter must move after either kind of rebuild, because this path doesn't go through the
    // score's own RearrangePages.
    if (m_pScore)
        m_pScore->AdvanceLayoutCounter();
}

int CPart::GetNumberOfPages() const {
    return m_pPages->Count();
}

CENFPage* CPart::GetPage(int index) const {
    return m_pPages->At(index);
}

bool CPart::IsFirst(const CENFPage* page) const {
    // The empty test comes first because front() on an empty container is undefined.
    return !m_pPages->empty() && m_pPages->front().get() == page;
}

int CPart::GetNumOfPage(const CENFPage* page) const {
    return m_pPages->IndexOf(page);
}

void CPart::RemoveAllRectsForChunk(CChunk* chunk) {
    m_pPages->RemoveAllRectsForChunk(chunk);
}

void CPart::AddPagesToRef(std::vector<CENFPage*>& pages) const {
    // Hands out borrowed pointers: the part still owns the pages, and a later layout may replace
    // them.
    for (const auto& page : (*m_pPages))
        pages.push_back(page.get());
}

CENFPage* CPart::GetNextPage(const CENFPage* page) const {
    const int i = (*m_pPages).IndexOf(page);
    // An unknown page must be caught here: its index of -1 plus 1 would be 0 and wrongly give the
    // first page. After the last page, At answers null.
    return i < 0 ? nullptr : (*m_pPages).At(i + 1);
}

CENFPage* CPart::GetPrevPage(const CENFPage* page) const {
    const int i = (*m_pPages).IndexOf(page);
    // Covers both an unknown page (-1) and the first page (0), neither of which has a predecessor.
    return i <= 0 ? nullptr : (*m_pPages).At(i - 1);
}

CENFSystem* CPart::FindENFSystemForMeasureNum(int number) const {
    for (const auto& page : (*m_pPages))
        if (CENFSystem* line = page->FindMeasureByNumber(number))
            return line;
    return nullptr;
}

CENFSystem* CPart::FindENFSystemForMeasureIdx(int index) const {
    for (const auto& page : (*m_pPages))
        if (CENFSystem* line = page->FindMeasureByIndex(index))
            return line;
    return nullptr;
}

CENFSystem* CPart::FindSystem(const CSystem* bar) const {
    for (const auto& page : (*m_pPages))
        if (CENFSystem* line = page->FindSystem(bar))
            return line;
    return nullptr;
}

CENFStaff* CPart::FindENFStaffForMeasure(const CMeasure* measure) const {
    for (const auto& page : (*m_pPages))
        if (CENFStaff* row = page->FindENFStaffForMeasure(measure))
            return row;
    return nullptr;
}

int CPart::GetMaximalWidth() const {
    return m_pSystemManager ? m_pSystemManager->CalculateMaximalWidth() : 0;
}

void CPart::CalculateSelf(CScoreDC* dc) {
    for (const auto& page : (*m_pPages))
        page->CalculateSelf(dc);
}

void CPart::FindActiveMeasures(CSelection* selection, CScoreDC* dc) {
    if (!selection)
        return;
    for (const auto& page : (*m_pPages))
        page->FindActiveMeasures(selection, dc);
}

void CPart::FindActiveRects(CSelection* selection, CScoreDC* dc, unsigned modeBits, int command, int extra) {
    for (const auto& page : (*m_pPages))
        page->FindActiveRects(selection, dc, modeBits, command, extra);
}

void CPart::SetupPlaybackOrder(CPlaybackOrder& order) {
    CPlaybackOrderGenerator generator(this);
    generator.Generate(order);
}

// Searches connected objects only: between Load and the making of the manager it answers null,
// even for an id that stands in the parked lists.
CSystem* CPart::FindSystemByID(unsigned id) const {
    return m_pSystemManager ? m_pSystemManager->FindSystemByID(id) : nullptr;
}

CStaff* CPart::FindStaffByID(unsigned id) const {
    return m_pSystemManager ? m_pSystemManager->FindStaffByID(id) : nullptr;
}

CBarlineChunk* CPart::FindBarlineByID(unsigned id) const {
    return m_pSystemManager ? m_pSystemManager->FindBarlineByID(id) : nullptr;
}

CLongChunkData* CPart::FindLongChunkByID(unsigned id) const {
    return m_pSystemManager ? m_pSystemManager->FindLongChunkByID(id) : nullptr;
}

void CPart::SetParam(CScoreOperator* op, part_param param, int value) {
    // The template argument picks the atom type that carries the change, and the parameter goes
    // into it as a plain int.
    RecordOrApply<COpPartParam>(op, this, static_cast<int>(param), value);
}

void CPart::SetName(CScoreOperator* op, const CString& name) {
    RecordOrApply<COpPartName>(op, this, name);
}

} // namespace nv
