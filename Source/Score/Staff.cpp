#include "Source/Score/Staff.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/LongChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreDocument.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/Voices.h"
#include "Source/UI/Strings/StringIds.h"
#include "Source/UI/Strings/StringTable.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <utility>

namespace nv {

namespace {

// How many CStaff::CDeferredRowSetup scopes exist (of them, how many hold the clefs back too) and the rows noted
// meanwhile, each once. The model is edited on one thread; each thread that edits one keeps its own.
thread_local int g_nRowSetupScopes = 0;
thread_local int g_nClefSetupScopes = 0;
thread_local std::vector<CStaff*> g_RowsWithDeferredSetup;
// The paste of bars under way, if any (pastes do not nest: an inner one leaves the outer one in charge).
thread_local CStaff::CPastedBarsSetup* g_pPastedBars = nullptr;

// The instrument block of one voice slot.
void SaveInstrument(CENFSaver& saver, const CMidiInstrument& instrument) {
    WriteNumber(saver, static_cast<unsigned>(instrument.GetDevice()), 4);
    WriteNumber(saver, instrument.GetChannel(), 1);
    WriteNumber(saver, instrument.GetLock() ? 1 : 0, 1);
    WriteNumber(saver,
                instrument.HasSpecialTransposition() ? static_cast<unsigned>(instrument.GetTransposition())
                                                     : CMidiInstrument::kTemplateTransposition,
                4);
    WriteNumber(saver,
                instrument.HasSpecialInstrument() ? instrument.GetBasicInstrument() : CMidiInstrument::kTemplateProgram,
                1);
    const unsigned flags = (instrument.IsVolumeSet() ? 1u : 0u) | (instrument.IsPanSet() ? 2u : 0u);
    WriteNumber(saver, flags, 1);
    if (flags & 1)
        WriteNumber(saver, static_cast<unsigned>(instrument.GetVolume()), 1);
    if (flags & 2)
        WriteNumber(saver, static_cast<unsigned>(instrument.GetPan()), 1);
    WriteNumber(saver, instrument.GetMute() ? 1 : 0, 1);
    WriteNumber(saver, instrument.GetSolo() ? 1 : 0, 1);
}

void LoadInstrument(CENFLoader& loader, CMidiInstrument& instrument) {
    instrument.SetDevice(static_cast<int>(ReadNumber(loader, 4)));
    instrument.SetChannel(static_cast<unsigned char>(ReadNumber(loader, 1)));
    instrument.SetLock(ReadNumber(loader, 1) != 0);
    const int transposition = static_cast<int>(ReadNumber(loader, 4));
    if (transposition != CMidiInstrument::kTemplateTransposition)
        instrument.SetTransposition(transposition);
    const auto program = static_cast<unsigned char>(ReadNumber(loader, 1));
    if (program != CMidiInstrument::kTemplateProgram)
        instrument.SetBasicInstrument(program);
    const unsigned short version = loader.GetVersion();
    if (version < CStaff::kMixerVersion)
        return;
    // Before the flags byte existed, volume and pan were always there.
    const unsigned flags = version < CStaff::kMixerFlagsVersion ? 3u : ReadNumber(loader, 1);
    if (flags & 1)
        instrument.SetVolume(static_cast<int>(ReadNumber(loader, 1)));
    if (flags & 2)
        instrument.SetPan(static_cast<int>(ReadNumber(loader, 1)));
    instrument.SetMute(ReadNumber(loader, 1) != 0);
    instrument.SetSolo(ReadNumber(loader, 1) != 0);
}

} // namespace

CStaff::CStaff(unsigned id) : CScoreObject(kTag, id) {}

CStaff::~CStaff() {
    ForgetDeferredSetup();
    if (g_pPastedBars) {
        auto& rows = g_pPastedBars->m_Walked;
        rows.erase(std::remove(rows.begin(), rows.end(), this), rows.end());
    }
    while (!m_LongChunks.empty()) {
        CLongChunkData* data = m_LongChunks.front();
        EraseLongChunk(data);
        // The symbol leaves this row (every other occurrence included) as it goes.
        data->m_pStaff = this;
        data->Remove(static_cast<CScoreObjectList*>(nullptr));
    }
    for (CMeasure* m : m_Measures)
        if (m && m->GetStaff() == this)
            m->SetStaff(nullptr);
    m_Measures.clear();
    m_nEmptySlots = 0;
    for (int slot = 0; slot < kInstrumentSlots; ++slot) {
        CMidiInstrument* instrument = m_pInstruments[slot];
        if (!instrument)
            continue;
        m_pInstruments[slot] = nullptr;
        if (instrument->GetCorrespondingScoreStaff(nullptr) == this)
            instrument->SetCorrespondingScoreStaff(nullptr, -1);
        // Instruments in a document's list belong to the list.
        if (!instrument->GetList())
            delete instrument;
    }
}

void CStaff::CreateStaff(CSystemManager* manager, unsigned index, int barCount) {
    m_pManager = manager;
    m_nIndex = static_cast<int>(index);
    ResizeSlots(static_cast<size_t>(std::max(barCount, 0)));
    for (int slot = 0; slot < kInstrumentSlots; ++slot) {
        CMidiInstrument* old = m_pInstruments[slot];
        m_pInstruments[slot] = nullptr;
        if (old && !old->GetList())
            delete old;
        CMidiInstrument* instrument = CreateInstrument(nullptr);
        instrument->SetCorrespondingScoreStaff(this, slot);
    }
}

CInstrumentList* CStaff::FindInstrumentList(CDocument* doc) const {
    if (IScoreDocument* given = doc ? IScoreDocument::FromDocument(doc) : nullptr)
        if (CInstrumentList* list = given->GetInstrumentList())
            return list;
    const CPart* part = GetPart();
    const CScore* score = part ? part->GetScore() : nullptr;
    IScoreDocument* owner = score ? score->GetDocument() : nullptr;
    return owner ? owner->GetInstrumentList() : nullptr;
}

CMidiInstrument* CStaff::GetPercussionInstrument() const {
    CInstrumentList* list = FindInstrumentList(nullptr);
    return list ? list->GetPercussionInstrument() : nullptr;
}

CMidiInstrument* CStaff::CreateInstrument(CDocument* doc) {
    if (CInstrumentList* list = FindInstrumentList(doc))
        return list->MakeInstrument();
    // A row of no document (a clipboard's or a test's) makes and owns its own.
    return new CMidiInstrument();
}

void CStaff::AddInstrumentsToList() {
    CInstrumentList* list = FindInstrumentList(nullptr);
    if (!list)
        return;
    for (int slot = 0; slot < kInstrumentSlots; ++slot)
        list->AddInstrument(GetInstrument(slot, nullptr));
}

CMidiInstrument* CStaff::GetInstrument(int slot, CDocument* doc) {
    if (slot < 0 || slot >= kInstrumentSlots)
        return nullptr;
    if (IsPercussionStaff())
        if (CInstrumentList* list = FindInstrumentList(doc))
            return list->GetPercussionInstrument();
    if (!m_pInstruments[slot]) {
        CMidiInstrument* instrument = CreateInstrument(doc);
        instrument->SetCorrespondingScoreStaff(this, slot);
        m_pInstruments[slot] = instrument;
    }
    return m_pInstruments[slot];
}

void CStaff::SetInstrument(CMidiInstrument* instrument, int slot) {
    if (slot < 0 || slot >= kInstrumentSlots || m_pInstruments[slot] == instrument)
        return;
    m_pInstruments[slot] = instrument;
    if (instrument)
        instrument->SetCorrespondingScoreStaff(this, slot);
}

CPart* CStaff::GetPart() const {
    return m_pManager ? m_pManager->GetPart() : nullptr;
}

const CVoices* CStaff::GetInstrumentTemplates() const {
    const CPart* part = GetPart();
    const CScore* score = part ? part->GetScore() : nullptr;
    return score ? &score->GetVoices() : nullptr;
}

CString CStaff::GetName() const {
    if (m_eStaffType == stOssiaTop)
        return GetMFCString(IDS_OSSIA_TOP);
    if (m_eStaffType == stOssiaBottom)
        return GetMFCString(IDS_OSSIA_BOTTOM);
    if (!m_strName.IsEmpty())
        return m_strName;
    // The voice index comes from the file: an entry outside the table names nothing.
    const CVoices* voices = GetInstrumentTemplates();
    if (voices == nullptr || m_nTemplateIndex < 0 || m_nTemplateIndex >= voices->GetCount())
        return CString();
    const tagVoice& voice = voices->GetVoice(m_nTemplateIndex);
    return CString(voice.name, static_cast<int>(strnlen(voice.name, sizeof voice.name)));
}

CScoreIdGenerator* CStaff::GetIDGen() const {
    const CPart* part = GetPart();
    const CScore* score = part ? part->GetScore() : nullptr;
    return score ? score->GetIDGen() : nullptr;
}

bool CStaff::Save(CENFSaver& saver, bool selectedOnly) {
    const CPart* part = GetPart();
    if (!part) {
        saver.SetError("a staff row without its part can't be written");
        return false;
    }
    if (m_Measures.size() > static_cast<size_t>(CSystemManager::kMaxSavedCount) ||
        std::find(m_Measures.begin(), m_Measures.end(), nullptr) != m_Measures.end()) {
        saver.SetError("a staff row's measures don't fit its record");
        return false;
    }
    std::vector<CLongChunkData*> symbols;
    for (CLongChunkData* data : m_LongChunks)
        if (!selectedOnly || data->IsToCopy())
            symbols.push_back(data);
    if (symbols.size() > static_cast<size_t>(CSystemManager::kMaxSavedCount)) {
        saver.SetError("a staff row has more spanning symbols than its record can name");
        return false;
    }
    saver.StartObject(kTag, GetID());
    WriteNumber(saver, part->GetID(), 4);
    WriteNumber(saver, static_cast<unsigned>(m_nIndex), 4);
    saver.AddStringMFC(m_strName, CEncodingConversion::UTF8);
    saver.AddStringMFC(m_strNameAbbr, CEncodingConversion::UTF8);
    WriteNumber(saver, m_nBracketing, 4);
    WriteNumber(saver, static_cast<unsigned>(m_nTemplateIndex), 4);
    WriteNumber(saver, static_cast<unsigned>(m_eStaffType), 1);
    for (int slot = 0; slot < kInstrumentSlots; ++slot) {
        // A percussion row whose document instrument can't be reached has none: it writes what a new instrument
        // holds, so that the record keeps its layout.
        const CMidiInstrument* instrument = GetInstrument(slot, nullptr);
        if (instrument) {
            SaveInstrument(saver, *instrument);
        } else {
            const CMidiInstrument defaults;
            SaveInstrument(saver, defaults);
        }
    }
    m_DrumSet.Save(saver);
    WriteNumber(saver, static_cast<unsigned>(m_Measures.size()), 2);
    for (const CMeasure* m : m_Measures)
        WriteNumber(saver, m->GetID(), 4);
    WriteNumber(saver, static_cast<unsigned>(symbols.size()), 2);
    for (const CLongChunkData* data : symbols)
        WriteNumber(saver, data->GetID(), 4);
    saver.FinishObject();
    for (CLongChunkData* data : symbols)
        data->Save(saver);
    return !saver.HasError();
}

void CStaff::PrepareLoadData() {
    GetLoadIDLists().Prepare(llCount, {{llPart, 1}});
}

void CStaff::Load(CENFLoader& loader) {
    PrepareLoadData();
    IDLists& lists = GetLoadIDLists();
    lists[llPart][0] = ReadNumber(loader, 4);
    m_nIndex = static_cast<int>(ReadNumber(loader, 4));
    m_strName = loader.GetStringMFC(CEncodingConversion::UTF8);
    m_strNameAbbr = loader.GetStringMFC(CEncodingConversion::UTF8);
    m_nBracketing = ReadNumber(loader, 4);
    m_nTemplateIndex = static_cast<int>(ReadNumber(loader, 4));
    const unsigned type = ReadNumber(loader, 1);
    if (type > stOssiaBottom)
        loader.SetError(); // no kind of row the program knows
    m_eStaffType = type > stOssiaBottom ? stNormal : static_cast<STAFF_TYPE>(type);

    const unsigned short version = loader.GetVersion();
    if (version >= kInstrumentsVersion) {
        for (int slot = 0; slot < kInstrumentSlots; ++slot) {
            CMidiInstrument* instrument = GetInstrument(slot, loader.GetDocument());
            if (instrument) {
                LoadInstrument(loader, *instrument);
            } else {
                CMidiInstrument ignored;
                LoadInstrument(loader, ignored);
            }
        }
    }
    if (version >= CDrumSet::kPerStaffVersion) {
        m_DrumSet.Load(loader);
    } else {
        // Older files keep one drum set for the whole score, in the score record.
        const CDrumSet* shared = CLoaderDrumSet::Find(loader);
        m_DrumSet = shared ? *shared : CDrumSet();
    }
    lists[llMeasures].Load(loader);
    m_Measures.assign(lists[llMeasures].size(), nullptr);
    m_nEmptySlots = m_Measures.size();
    lists[llLongSymbols].Load(loader);
}

void CStaff::SetLoadPartID(unsigned id) {
    PreparedLoadIDLists(*this, llCount)[llPart][0] = id;
}

void CStaff::AddMeasureID(unsigned id) {
    PreparedLoadIDLists(*this, llCount)[llMeasures].push_back(id);
    m_Measures.push_back(nullptr);
    NoteEmptySlots(1);
}

void CStaff::AddLongSymbolID(unsigned id) {
    PreparedLoadIDLists(*this, llCount)[llLongSymbols].push_back(id);
}

void CStaff::ConnectSelfTo(CScoreObject* object) {
    if (!object || GetLoadIDLists().size() < llCount)
        return;
    const IDLists& lists = GetLoadIDLists();
    if (object->GetTag() == CPart::kTag) {
        if (object->GetID() == lists[llPart][0])
            m_pManager = static_cast<CPart*>(object)->GetSystemManager();
    } else if (object->GetTag() == CMeasure::kTag) {
        const CConstLoadIDList ids = lists[llMeasures];
        size_t index = m_nNextMeasurePlace_Load;
        if (index >= ids.size() || ids[index] != object->GetID()) {
            const auto it = std::find(ids.begin(), ids.end(), object->GetID());
            index = static_cast<size_t>(it - ids.begin());
        }
        if (index < ids.size() && index < m_Measures.size()) {
            NoteSlotFilled(m_Measures[index], static_cast<CMeasure*>(object));
            m_Measures[index] = static_cast<CMeasure*>(object);
            m_nNextMeasurePlace_Load = index + 1;
        }
    } else if (longchunk::IsDataTag(object->GetTag())) {
        // A symbol belongs to the row that its own record names and that lists it; any other row leaves it.
        auto* data = static_cast<CLongChunkData*>(object);
        const IDLists& own = data->GetLoadIDLists();
        const bool namesThisRow = own.size() > CLongChunkData::llStaff && !own[CLongChunkData::llStaff].empty() &&
                                  own[CLongChunkData::llStaff][0] == GetID();
        if (IsOnList(llLongSymbols, object->GetID()) && namesThisRow &&
            (!data->GetStaff() || data->GetStaff() == this) && !HoldsLongChunk(data)) {
            data->m_pStaff = this;
            AppendLongChunk(data);
        }
    }
}

void CStaff::OnFinishLoading() {
    if (!m_pManager)
        return;
    const int position = m_pManager->FindStaffPosition(this);
    if (position == CSystemManager::kNotFound)
        return;
    // The manager's order is what counts; the index in the record only repeats it.
    m_nIndex = position;
    // The bars own the measures: a slot keeps only the measure that its bar holds for this row, so that a
    // damaged file can't make the row point at a measure that belongs elsewhere.
    for (size_t i = 0; i < m_Measures.size(); ++i) {
        const CSystem* bar = m_pManager->GetSystemRef(i);
        if (!bar || bar->GetMeasureRef(static_cast<unsigned>(m_nIndex)) != m_Measures[i]) {
            if (m_Measures[i])
                NoteEmptySlots(1);
            m_Measures[i] = nullptr;
        }
    }
    CheckMeasures();
    CheckLongSymbols();
    RecalculateLongSymbols();
    AddInstrumentsToList();

    const CPart* part = GetPart();
    const CScore* score = part ? part->GetScore() : nullptr;
    // An entry the voice table doesn't have would be read past its end.
    if (score && score->GetVoices().GetCount() > 0 &&
        (m_nTemplateIndex < 0 || m_nTemplateIndex >= score->GetVoices().GetCount()))
        m_nTemplateIndex = 0;
}

void CStaff::AddToList(CScoreObjectList& list) {
    for (CLongChunkData* data : m_LongChunks)
        data->AddToList(list);
    list.push_back(this);
}

void CStaff::ToCopy(bool on) {
    CScoreObject::ToCopy(on);
    for (CMeasure* m : m_Measures)
        if (m)
            m->ToCopy(on);
    for (CLongChunkData* data : m_LongChunks)
        data->ToCopy(on);
}

bool CStaff::SelectedToCopy() {
    bool marked = false;
    for (const CMeasure* m : m_Measures)
        if (m && m->IsToCopy())
            marked = true;
    // Every symbol is asked, so that each marks itself.
    for (CLongChunkData* data : m_LongChunks)
        if (data->SelectedToCopy())
            marked = true;
    CScoreObject::ToCopy(marked);
    return IsToCopy();
}

bool CStaff::InsertLongChunkDirect(CLongChunkData* data) {
    if (!data)
        return true;
    if (data->GetStaff() && data->GetStaff() != this)
        return data->InsertSelf(this); // leaves the other row's list and comes back here
    data->m_pStaff = this;
    if (!HoldsLongChunk(data))
        AppendLongChunk(data);
    return true;
}

void CStaff::AppendLongChunk(CLongChunkData* data) {
    m_LongChunkPlaces[data] = m_LongChunks.insert(m_LongChunks.end(), data);
    if (m_bLongChunkOrderValid)
        m_LongChunkOrder.push_back(data);
    // The first symbol of an id in list order is the one found, as a walk of the list would find it.
    m_LongChunkIDs.emplace(data->GetID(), data);
}

void CStaff::EraseLongChunk(CLongChunkData* data) {
    const auto place = m_LongChunkPlaces.find(data);
    if (place == m_LongChunkPlaces.end())
        return;
    m_LongChunks.erase(place->second);
    m_LongChunkPlaces.erase(place);
    ++m_nLongChunkErasures;
    m_bLongChunkOrderValid = false;
    // Ids are unique in a score (a file with two records of one id is refused), so no other symbol waits for
    // the entry.
    if (const auto byID = m_LongChunkIDs.find(data->GetID()); byID != m_LongChunkIDs.end() && byID->second == data)
        m_LongChunkIDs.erase(byID);
}

void CStaff::RebuildLongChunkIDs() const {
    m_LongChunkIDs.clear();
    for (CLongChunkData* data : m_LongChunks)
        m_LongChunkIDs.emplace(data->GetID(), data);
    m_nIndexedIdChanges = CScoreObject::GetIdChangeCount();
}

void CStaff::RemoveLongChunkDirect(CLongChunkData* data) {
    // The list holds a symbol at most once.
    EraseLongChunk(data);
}

void CStaff::MoveLongChunkDirect(CLongChunkData* data, int position) {
    const auto place = m_LongChunkPlaces.find(data);
    if (place == m_LongChunkPlaces.end() || position < 0)
        return;
    m_LongChunks.erase(place->second);
    // The place is reached from the nearer end of the list.
    const size_t size = m_LongChunks.size();
    const size_t index = std::min<size_t>(static_cast<size_t>(position), size);
    auto target = m_LongChunks.begin();
    if (index <= size / 2) {
        std::advance(target, index);
    } else {
        target = m_LongChunks.end();
        std::advance(target, -static_cast<std::ptrdiff_t>(size - index));
    }
    place->second = m_LongChunks.insert(target, data);
    m_bLongChunkOrderValid = false;
}

const std::vector<CLongChunkData*>& CStaff::LongChunksInOrder() const {
    if (!m_bLongChunkOrderValid) {
        m_LongChunkOrder.assign(m_LongChunks.begin(), m_LongChunks.end());
        m_bLongChunkOrderValid = true;
    }
    return m_LongChunkOrder;
}

CLongChunkData* CStaff::FindLongChunkByID(unsigned id) const {
    if (m_nIndexedIdChanges != CScoreObject::GetIdChangeCount())
        RebuildLongChunkIDs();
    const auto byID = m_LongChunkIDs.find(id);
    return byID != m_LongChunkIDs.end() ? byID->second : nullptr;
}

CLongChunkData* CStaff::GetFirstLongChunk(unsigned tag) const {
    for (CLongChunkData* data : m_LongChunks)
        if (tag == 0 || data->GetTag() == tag)
            return data;
    return nullptr;
}

CStaff::CBatchedLongSymbols::CBatchedLongSymbols(CStaff* staff) : m_pStaff(staff) {
    if (!m_pStaff)
        return;
    // The row is to be written: what it was asked at rest comes first, as it would have.
    if (m_pStaff->m_nLongSymbolBatches == 0)
        m_pStaff->SettleReshapesAtRest();
    ++m_pStaff->m_nLongSymbolBatches;
}

CStaff::CBatchedLongSymbols::~CBatchedLongSymbols() {
    if (!m_pStaff || --m_pStaff->m_nLongSymbolBatches > 0)
        return;
    if (std::exchange(m_pStaff->m_bLongSymbolsCheckDue, false))
        m_pStaff->CheckLongSymbols();
    // The reshape of the row's own writing: the row comes to rest after it.
    if (std::exchange(m_pStaff->m_bLongSymbolsRecalculationDue, false))
        m_pStaff->ReshapeLongSymbols();
}

void CStaff::CheckLongSymbols() {
    if (m_nLongSymbolBatches > 0) {
        m_bLongSymbolsCheckDue = true;
        return;
    }
    // A symbol may leave the list while it rebuilds.
    const std::vector<CLongChunkData*> symbols = LongChunksInOrder();
    const unsigned erasures = m_nLongChunkErasures;
    for (CLongChunkData* data : symbols)
        if (m_nLongChunkErasures == erasures || HoldsLongChunk(data))
            data->CheckMeasures();
    // What the rebuilt symbols marked in the MIDI rendering plays at once.
    if (CMidiTrack* track = GetCorrespondingMidiTrack())
        track->RecalculateAll(true);
}

void CStaff::RecalculateLongSymbols() {
    if (m_nLongSymbolBatches > 0) {
        m_bLongSymbolsRecalculationDue = true;
        return;
    }
    if (m_pManager && m_pManager->AreRowsWrittenInTurn() && m_nReshapesAtRest++ > 0)
        return;
    ReshapeLongSymbols();
}

void CStaff::SettleReshapesAtRest() {
    const int asked = std::exchange(m_nReshapesAtRest, 0);
    if (asked >= 2 && asked % 2 == 0)
        ReshapeLongSymbols();
}

void CStaff::ReshapeLongSymbols() {
    const std::vector<CLongChunkData*> symbols = LongChunksInOrder();
    const unsigned erasures = m_nLongChunkErasures;
    for (CLongChunkData* data : symbols)
        if (m_nLongChunkErasures == erasures || HoldsLongChunk(data))
            data->RecalculateSelf();
}

void CStaff::RegenerateMidiForLongSymbols() {
    const std::vector<CLongChunkData*> symbols(m_LongChunks.begin(), m_LongChunks.end());
    for (CLongChunkData* data : symbols)
        if (HoldsLongChunk(data))
            data->ReassociateMidi();
}

void CStaff::RemoveUnusedLongs(CScoreOperator* op) {
    // Removing one symbol may take others with it: each is looked for in the list before it is touched.
    const std::vector<CLongChunkData*> symbols(m_LongChunks.begin(), m_LongChunks.end());
    for (CLongChunkData* data : symbols) {
        if (!HoldsLongChunk(data))
            continue;
        data->CheckMeasures();
        if (!data->IsUsefull())
            data->Remove(op, nullptr);
    }
    if (CMidiTrack* track = GetCorrespondingMidiTrack())
        track->RecalculateAll(true);
}

void CStaff::RemoveIncompleteSymbols(CScoreOperator* op) {
    const std::vector<CLongChunkData*> symbols(m_LongChunks.begin(), m_LongChunks.end());
    for (CLongChunkData* data : symbols)
        if (HoldsLongChunk(data) && !data->IsComplete())
            data->Remove(op, nullptr);
}

CMeasure* CStaff::GetMeasureRef(int index) const {
    return index >= 0 && static_cast<size_t>(index) < m_Measures.size() ? m_Measures[static_cast<size_t>(index)]
                                                                        : nullptr;
}

void CStaff::SetMeasure(unsigned long index, CMeasure* measure) {
    if (index >= m_Measures.size())
        ResizeSlots(index + 1);
    NoteSlotFilled(m_Measures[index], measure);
    if (m_Measures[index] && !measure)
        NoteEmptySlots(1);
    m_Measures[index] = measure;
    if (measure)
        measure->SetStaff(this);
}

void CStaff::InsertMeasureAtPos(unsigned long position, CMeasure* measure) {
    if (measure)
        measure->SetStaff(this);
    else
        NoteEmptySlots(1);
    if (position >= m_Measures.size())
        m_Measures.push_back(measure);
    else
        m_Measures.insert(m_Measures.begin() + static_cast<std::ptrdiff_t>(position), measure);
}

CMeasure* CStaff::RemoveMeasureAtPos(unsigned long index, bool keepSlot) {
    if (index >= m_Measures.size())
        return nullptr;
    CMeasure* m = m_Measures[index];
    if (keepSlot) {
        if (m)
            NoteEmptySlots(1);
        m_Measures[index] = nullptr;
        return m;
    }
    // The slot goes, and with it any other empty one. The count tells whether there may be one: only then is
    // the row read through, and afterwards it has none.
    m_Measures.erase(m_Measures.begin() + static_cast<std::ptrdiff_t>(index));
    if (!m && m_nEmptySlots > 0)
        --m_nEmptySlots;
    if (m_nEmptySlots > 0) {
        const auto firstEmpty = std::find(m_Measures.begin(), m_Measures.end(), nullptr);
        m_Measures.erase(std::remove(firstEmpty, m_Measures.end(), nullptr), m_Measures.end());
        m_nEmptySlots = 0;
    }
    return m;
}

void CStaff::CheckMeasures() {
    if (!m_pManager)
        return;
    // Every bar needs this row's measure, so a row that came with fewer slots than bars grows first.
    if (m_Measures.size() < static_cast<size_t>(m_pManager->GetNumOfSystems()))
        ResizeSlots(static_cast<size_t>(m_pManager->GetNumOfSystems()));
    size_t i = 0;
    while (i < m_Measures.size()) {
        if (m_Measures[i]) {
            ++i;
            continue;
        }
        CSystem* bar = m_pManager->GetSystemRef(i);
        if (!bar) {
            // No bar for the slot: every empty slot goes, and the slots that move up are checked again.
            RemoveMeasureAtPos(i, false);
            continue;
        }
        if (CMeasure* m = bar->GetMeasureRef(static_cast<unsigned>(m_nIndex))) {
            SetMeasure(i, m);
        } else {
            // The bar must have an entry for this row to take the new measure.
            if (bar->GetNumOfMeasures() <= m_nIndex)
                bar->SetMeasure(static_cast<size_t>(m_nIndex), nullptr);
            CScoreIdGenerator& generator = m_pManager->GetIDGen();
            auto* created = new CMeasure(generator.GetNewID());
            // Registers the measure in the bar at this row's index and in this row at the bar's index.
            created->CreateMeasure(bar, this);
            // The bar owns it now; when the bar's index did not lead to this slot, the slot can't be repaired.
            if (m_Measures[i] != created)
                return;
        }
        ++i;
    }
}

int CStaff::FindMeasure(const CMeasure* measure) const {
    if (!measure)
        return -1;
    // Usually the slot of the measure's bar.
    if (const CSystem* bar = measure->GetSystem()) {
        const int hint = bar->GetIndex();
        if (hint >= 0 && static_cast<size_t>(hint) < m_Measures.size() &&
            m_Measures[static_cast<size_t>(hint)] == measure)
            return hint;
    }
    const auto it = std::find(m_Measures.begin(), m_Measures.end(), measure);
    return it == m_Measures.end() ? -1 : static_cast<int>(it - m_Measures.begin());
}

bool CStaff::HasShouldBeVisibleMeasure() const {
    return std::any_of(m_Measures.begin(), m_Measures.end(), [](const CMeasure* m) { return m && m->IsVisible(); });
}

bool CStaff::HasVisibleMeasure() const {
    // The layout marks the measures whose row it shows in a line (the staff-details flag).
    return std::any_of(m_Measures.begin(), m_Measures.end(),
                       [](const CMeasure* m) { return m && m->AreStaffDetailsShown(); });
}

CStaff* CStaff::GetNextStaff() const {
    if (!m_pManager)
        return nullptr;
    const int position = m_pManager->FindStaffPosition(this);
    return position == CSystemManager::kNotFound ? nullptr : m_pManager->GetStaffRef(position + 1);
}

CStaff* CStaff::GetPrevStaff() const {
    if (!m_pManager)
        return nullptr;
    const int position = m_pManager->FindStaffPosition(this);
    return position == CSystemManager::kNotFound ? nullptr : m_pManager->GetStaffRef(position - 1);
}

} // namespace nv

namespace nv {

void CStaff::TurnOnClefRecalculationAndSignatures() {
    m_bClefRecalculation = true;
    RecalculateClefInfo();
}

void CStaff::RecalculateClefInfo() {
    if (!m_bClefRecalculation || DeferClefSetup() || SetupPastedClefs())
        return;
    RemoveClefsInfo();
    SetupClefsInfo();
}

void CStaff::RemoveClefsInfo() {
    for (CMeasure* measure : m_Measures) {
        if (measure) {
            measure->SetBeginingClefDirect(nullptr);
            measure->SetEndingClefDirect(nullptr);
        }
    }
}

void CStaff::SetupClefsInfo() {
    if (!m_bClefRecalculation)
        return;
    CClefChunk* clef = nullptr;
    for (CMeasure* measure : m_Measures) {
        if (measure)
            clef = measure->SetupClefs(clef);
    }
}

void CStaff::ChainKeySignatures() {
    CKeySignatureChunk* current = nullptr;
    for (CMeasure* measure : m_Measures) {
        if (!measure)
            continue;
        CKeySignatureChunk* own = measure->GetKeySignature();
        if (own && own->IsFirst(measure)) {
            if (current && current != own)
                current->SetNextKeySignature(own);
            own->SetPrevKeySignature(current != own ? current : nullptr);
            current = own;
        } else if (current && own != current) {
            if (own)
                own->DeassociateFromMeasure(measure, false, nullptr);
            current->AssociateToMeasure(measure);
        }
    }
    if (current)
        current->SetNextKeySignature(nullptr);
}

void CStaff::CheckKeySignatures() {
    ChainKeySignatures();
    // The events take their clef and their key in one pass: with clef recalculation on, chaining the clefs again
    // sets the events up as well, and they are not walked twice.
    if (m_bClefRecalculation)
        RecalculateClefInfo();
    else
        SetupClefAndSignaturesInVEs();
}

void CStaff::BeginLoadedSetup() {
    ChainKeySignatures();
}

void CStaff::SetupLoadedMeasure(CMeasure* measure, CClefChunk*& clef, CDynaSymbolChunk*& dyna) {
    // Clefs, dynamics and time positions are set up from the measure's own symbols, so one visit does all three:
    // the symbols are read again while the clef step has just brought them in. Each setter lets go of what the
    // measure held before, so nothing needs clearing first.
    if (m_bClefRecalculation)
        clef = measure->SetupClefs(clef);
    else
        measure->SetupClefAndSignaturesinVEs();
    dyna = measure->SetupDyna(dyna);
    measure->SetupTimePositions(false);
}

void CStaff::RemoveUselessClefs(CScoreOperator* op) {
    TurnOffClefRecalculationAndSignatures();
    for (CMeasure* measure : m_Measures)
        if (measure)
            measure->RemoveUselessClefs(op);
    TurnOnClefRecalculationAndSignatures();
}

void CStaff::SetupClefAndSignaturesInVEs() {
    for (CMeasure* measure : m_Measures) {
        if (measure)
            measure->SetupClefAndSignaturesinVEs();
    }
}

// --- Deferred set-ups ---

CStaff::CDeferredRowSetup::CDeferredRowSetup(bool clefs) : m_bClefs(clefs) {
    ++g_nRowSetupScopes;
    if (clefs)
        ++g_nClefSetupScopes;
}

CStaff::CDeferredRowSetup::~CDeferredRowSetup() {
    if (m_bClefs)
        --g_nClefSetupScopes;
    if (--g_nRowSetupScopes == 0)
        RunDeferredSetups();
}

bool CStaff::DeferDynamicsSetup() {
    if (g_nRowSetupScopes == 0)
        return false;
    if (!m_bDynamicsSetupDue && !m_bClefSetupDue)
        g_RowsWithDeferredSetup.push_back(this);
    m_bDynamicsSetupDue = true;
    return true;
}

bool CStaff::DeferClefSetup() {
    if (g_nClefSetupScopes == 0)
        return false;
    if (!m_bDynamicsSetupDue && !m_bClefSetupDue)
        g_RowsWithDeferredSetup.push_back(this);
    m_bClefSetupDue = true;
    return true;
}

void CStaff::ForgetDeferredSetup() {
    if (!m_bDynamicsSetupDue && !m_bClefSetupDue)
        return;
    auto& rows = g_RowsWithDeferredSetup;
    rows.erase(std::remove(rows.begin(), rows.end(), this), rows.end());
    m_bDynamicsSetupDue = false;
    m_bClefSetupDue = false;
}

void CStaff::RunDeferredSetups() {
    // A set-up may note rows again only inside a new scope, so the list is taken whole first.
    std::vector<CStaff*> rows;
    rows.swap(g_RowsWithDeferredSetup);
    for (CStaff* row : rows) {
        const bool clefs = row->m_bClefSetupDue;
        const bool dynamics = row->m_bDynamicsSetupDue;
        row->m_bClefSetupDue = false;
        row->m_bDynamicsSetupDue = false;
        if (clefs)
            row->RecalculateClefInfo();
        if (dynamics)
            row->RecalculateDynamicsInfo();
    }
}

// --- Clefs while bars are pasted ---

CStaff::CPastedBarsSetup::CPastedBarsSetup(CSystemManager* target)
    : m_pTarget(target), m_bActive(g_pPastedBars == nullptr && target != nullptr) {
    if (m_bActive)
        g_pPastedBars = this;
}

CStaff::CPastedBarsSetup::~CPastedBarsSetup() {
    Finish();
}

void CStaff::CPastedBarsSetup::Extend(int first, int last) {
    m_nFirst = first;
    m_nLast = last;
}

void CStaff::CPastedBarsSetup::Settle() {
    if (!m_bActive)
        return;
    for (int i = 0; i < m_pTarget->GetNumOfStaffs(); ++i)
        if (CStaff* row = m_pTarget->GetStaffRef(i))
            row->RecalculateClefInfo();
}

void CStaff::CPastedBarsSetup::Finish() {
    if (!m_bActive)
        return;
    m_bActive = false;
    g_pPastedBars = nullptr;
    std::vector<CStaff*> rows;
    rows.swap(m_Walked);
    for (CStaff* row : rows)
        row->RecalculateClefInfo();
}

bool CStaff::SetupPastedClefs() {
    CPastedBarsSetup* paste = g_pPastedBars;
    if (!paste || paste->m_pTarget != m_pManager)
        return false;
    if (std::find(paste->m_Walked.begin(), paste->m_Walked.end(), this) == paste->m_Walked.end()) {
        // The first follow-up of the row in this paste walks it whole.
        paste->m_Walked.push_back(this);
        return false;
    }
    const int first = paste->m_nFirst;
    const int last = std::min(paste->m_nLast, static_cast<int>(m_Measures.size()) - 1);
    if (first < 0 || last < first)
        return false;
    CClefChunk* clef = nullptr;
    for (int i = first - 1; i >= 0; --i) {
        if (const CMeasure* before = GetMeasureRef(i)) {
            clef = before->GetEndingClef();
            break;
        }
    }
    for (int i = first; i <= last; ++i)
        if (CMeasure* measure = GetMeasureRef(i))
            clef = measure->SetupClefs(clef);
    return true;
}

} // namespace nv
