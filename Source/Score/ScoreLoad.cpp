// Reading a score file: the header check, the load on a worker thread under the progress window, the score
// record, and the placing, connecting and finishing of every object the record factory made.
#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/PathUtils.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/DrumSet.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/PalSavedState.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreDocument.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/UI/Strings/StringTable.h"
#include "base/logging.h"

#include <algorithm>
#include <map>
#include <unordered_set>

namespace nv {

namespace {

constexpr int kRecordHeaderSize = 10;
constexpr int kLoadSteps = 8;
// The longest note value of a tempo and the most dots a value can carry.
constexpr int kLongestDuration = 1;
constexpr int kShortestDuration = 9;
constexpr int kMaxDots = 6;

void ShowError(unsigned id) {
    CWnd* mainWnd = AfxGetMainWnd();
    MessageBoxA(mainWnd ? mainWnd->GetSafeHwnd() : nullptr, GetMFCString(id).GetString(), nullptr, MB_ICONSTOP);
}

// Keeps the old drum set of the file at hand for the staff records while the file is read.
class CLoaderDrumSetScope {
public:
    CLoaderDrumSetScope(CENFLoader& loader, CDrumSet*& slot) : m_DrumSet(loader), m_rSlot(slot) {
        m_rSlot = &m_DrumSet.GetDrumSet();
    }
    ~CLoaderDrumSetScope() { m_rSlot = nullptr; }
    CLoaderDrumSetScope(const CLoaderDrumSetScope&) = delete;
    CLoaderDrumSetScope& operator=(const CLoaderDrumSetScope&) = delete;

private:
    CLoaderDrumSet m_DrumSet;
    CDrumSet*& m_rSlot;
};

// The objects that ids in the objects' load-time lists lead to, starting from the given roots.
std::unordered_set<const CScoreObject*> ReferencedFrom(const std::vector<CPart*>& roots,
                                                       const std::map<unsigned, CScoreObject*>& map) {
    std::unordered_set<const CScoreObject*> seen(roots.begin(), roots.end());
    std::vector<const CScoreObject*> pending(roots.begin(), roots.end());
    while (!pending.empty()) {
        const CScoreObject* object = pending.back();
        pending.pop_back();
        for (const CScoreObject::IDList& ids : object->GetLoadIDLists())
            for (unsigned id : ids) {
                const auto it = map.find(id);
                if (it != map.end() && it->second && seen.insert(it->second).second)
                    pending.push_back(it->second);
            }
    }
    return seen;
}

// Ids name objects within a stream: two records with one id would both be given what that id names.
bool HasDuplicateIDs(const CScoreObjectList& list) {
    std::unordered_set<unsigned> ids;
    ids.reserve(list.size());
    for (const CScoreObject* object : list) {
        if (!ids.insert(object->GetID()).second) {
            LOG(WARNING) << "score file with two records of id " << object->GetID();
            return true;
        }
    }
    return false;
}

// Deletes objects that the model does not own. Some of them may own others of them (a measure its symbols):
// only those that nothing among them owns are deleted, and they take what they own with them.
//
// Barlines and time signatures are shared by bars, and a bar that goes deletes its barline or signature when it
// was the last bar holding it. So they go first, whether a bar lists them or not: their destructors take them out
// of every bar that still names them, and the bars that follow find nothing left to delete.
void DeleteOwnerless(const CScoreObjectList& objects) {
    std::unordered_set<const CScoreObject*> ownedByOthers;
    for (CScoreObject* object : objects) {
        CScoreObjectList owned;
        object->AddToList(owned);
        for (const CScoreObject* inner : owned)
            if (inner != object)
                ownedByOthers.insert(inner);
    }
    // Which objects go, and in which pass, is decided before the first delete: a deleted object takes what it
    // owns with it, and nothing that may be gone is looked at again.
    std::vector<CScoreObject*> sharedByBars;
    std::vector<CScoreObject*> others;
    for (CScoreObject* object : objects) {
        if (object->GetTag() == CBarlineChunk::kTag || object->GetTag() == CTimeSignatureChunk::kTag)
            sharedByBars.push_back(object);
        else if (ownedByOthers.count(object) == 0)
            others.push_back(object);
    }
    for (CScoreObject* object : sharedByBars)
        delete object;
    for (CScoreObject* object : others)
        delete object;
}

// Everything the parts hold: what they list, and the barlines and time signatures of their bars, which bars share
// and the last bar to let go deletes.
std::unordered_set<const CScoreObject*> HeldByParts(const std::vector<CPart*>& parts) {
    CScoreObjectList listed;
    for (CPart* part : parts)
        part->AddToList(listed);
    std::unordered_set<const CScoreObject*> held(listed.begin(), listed.end());
    for (CPart* part : parts) {
        if (!part->GetSystemManager())
            continue;
        for (const CSystem* bar : part->GetSystemManager()->GetSystems()) {
            if (!bar)
                continue;
            held.insert(bar->GetBeginBarline());
            held.insert(bar->GetEndBarline());
            held.insert(bar->GetTimeSignature());
        }
    }
    held.erase(nullptr);
    return held;
}

// The rules of a part: at least one row and one bar; every bar has a measure for every row, which belongs to that
// bar and that row and which the row has in that bar's place; neighbouring bars share their barline.
bool IsPartSound(const CPart* part) {
    const CSystemManager* manager = part->GetSystemManager();
    if (!manager || manager->GetNumOfStaffs() < 1 || manager->GetNumOfSystems() < 1)
        return false;
    const int rows = manager->GetNumOfStaffs();
    const int bars = manager->GetNumOfSystems();
    std::unordered_set<const CMeasure*> seen;
    for (int r = 0; r < rows; ++r) {
        const CStaff* row = manager->GetStaffRef(r);
        if (!row || row->GetNumOfMeasures() != bars)
            return false;
    }
    const CSystem* previous = nullptr;
    for (int b = 0; b < bars; ++b) {
        const CSystem* bar = manager->GetSystemRef(static_cast<size_t>(b));
        if (!bar || bar->GetNumOfMeasures() != rows || !bar->GetBeginBarline() || !bar->GetEndBarline() ||
            bar->GetBeginBarline() == bar->GetEndBarline())
            return false;
        if (previous && previous->GetEndBarline() != bar->GetBeginBarline())
            return false;
        for (int r = 0; r < rows; ++r) {
            const CMeasure* measure = bar->GetMeasureRef(static_cast<unsigned>(r));
            const CStaff* row = manager->GetStaffRef(r);
            if (!measure || !seen.insert(measure).second || measure->GetSystem() != bar || measure->GetStaff() != row ||
                row->GetMeasureRef(b) != measure)
                return false;
        }
        previous = bar;
    }
    return true;
}

} // namespace

bool CScore::IsModelSound(const std::vector<CPart*>& parts, const CScoreObjectList& list) {
    const std::unordered_set<const CScoreObject*> held = HeldByParts(parts);
    for (const CScoreObject* object : list) {
        if (held.count(object) == 0) {
            LOG(WARNING) << "score file with a record that belongs to nothing ('" << TagText(object->GetTag())
                         << "', id " << object->GetID() << ")";
            return false;
        }
    }
    for (const CPart* part : parts) {
        if (!IsPartSound(part)) {
            LOG(WARNING) << "score file with a part whose rows, bars and measures don't fit together";
            return false;
        }
    }
    return true;
}

void CScore::DiscardModel(const CScoreObjectList& list) {
    // What belongs to nothing goes first, while what may still point at it exists. Rows let go of measures that
    // no bar holds, and a measure that a second bar also holds is taken out of that bar, so that every object
    // has at most one owner when the parts go.
    const std::unordered_set<const CScoreObject*> held = HeldByParts(m_Parts);
    CScoreObjectList leftovers;
    for (CScoreObject* object : list)
        if (held.count(object) == 0)
            leftovers.push_back(object);
    std::unordered_set<const CMeasure*> inBars;
    for (CPart* part : m_Parts) {
        CSystemManager* manager = part->GetSystemManager();
        if (!manager)
            continue;
        for (CSystem* bar : manager->GetSystems())
            for (int m = 0; bar && m < bar->GetNumOfMeasures(); ++m)
                if (CMeasure* measure = bar->GetMeasureRef(static_cast<unsigned>(m));
                    measure && !inBars.insert(measure).second)
                    bar->RemoveMeasureAtPos(static_cast<size_t>(m));
        for (CStaff* row : manager->GetStaffs())
            for (int b = 0; row && b < row->GetNumOfMeasures(); ++b)
                if (CMeasure* measure = row->GetMeasureRef(b); measure && inBars.count(measure) == 0)
                    row->SetMeasure(static_cast<unsigned long>(b), nullptr);
    }
    DeleteOwnerless(leftovers);
    DeleteAllParts();
}

int ___CreateScore(CProgressInterface* progress, void* score) {
    return score && static_cast<CScore*>(score)->CreateScoreProc(progress) ? 1 : 0;
}

bool CScore::CreateScore(IScoreDocument* doc, CENFLoader& loader) {
    if (!doc) {
        LOG(ERROR) << "a score is loaded without a document";
        return false;
    }
    m_pDocument = doc;
    loader.LoadHeader();
    if (loader.GetMagic() != CENFLoader::kMagicENF && loader.GetMagic() != kMagicEMNF)
        return false;
    // Files of a newer program, and files older than this reader (ENF 1.x), are refused by version.
    if (loader.GetVersion() >= kFirstUnknownVersion || loader.GetVersion() < kFirstVersion) {
        ShowError(kIdsIncorrectVersion);
        return false;
    }

    CProgressInterface progress(&___CreateScore, this, false);
    progress.m_pUserData = &loader;
    CString message;
    message.Format(GetMFCString(kIdsLoadingFile).GetString(), FileName(loader.GetPath()).GetString());
    progress.SetMessage(message);
    if (!progress.Run()) {
        ShowError(kIdsFileCorrupted);
        return false;
    }
    return true;
}

bool CScore::CreateScoreProc(CProgressInterface* progress) {
    CENFLoader* loader = progress ? static_cast<CENFLoader*>(progress->m_pUserData) : nullptr;
    CScoreIdGenerator* generator = GetIDGen();
    if (!loader || !generator)
        return false;
    DeleteAllParts();
    CLoaderDrumSetScope drumSetScope(*loader, m_pLoaderDrumSet);
    progress->BeginSubproces(kLoadSteps);

    // The score record: its frame, the part ids and its contents. The record's length decides where the
    // objects' records begin.
    const int64_t recordStart = loader->GetPosition();
    const unsigned tag = ReadNumber(*loader, 4);
    const unsigned length = ReadNumber(*loader, 2);
    ReadNumber(*loader, 4);
    const int64_t recordEnd = recordStart + length;
    if (loader->HasError() || tag != kTag || length < kRecordHeaderSize || recordEnd > loader->GetLength()) {
        LOG(WARNING) << "score file without a sound score record";
        return false;
    }
    std::vector<unsigned> partIDs;
    loader->LoadIDList(partIDs);
    if (!LoadContents(*loader) || loader->HasError() || loader->GetPosition() > recordEnd) {
        LOG(WARNING) << "damaged score record";
        return false;
    }
    loader->SetPosition(recordEnd);

    CScoreObjectList list;
    if (!list.Load(*loader) || HasDuplicateIDs(list)) {
        list.DeleteAll();
        return false;
    }
    progress->Step(1);

    // Records that nothing the score's parts lead to refers to would be left without an owner: they go before
    // anything links to them.
    std::vector<CPart*> named;
    for (CScoreObject* object : list)
        if (object->GetTag() == CPart::kTag &&
            std::find(partIDs.begin(), partIDs.end(), object->GetID()) != partIDs.end())
            named.push_back(static_cast<CPart*>(object));
    std::map<unsigned, CScoreObject*> map;
    list.CreateMap(map);
    const std::unordered_set<const CScoreObject*> referenced = ReferencedFrom(named, map);
    for (auto it = list.begin(); it != list.end();) {
        if (referenced.count(*it) == 0) {
            VLOG(1) << "ENF record '" << TagText((*it)->GetTag()) << "' (id " << (*it)->GetID()
                    << ") belongs to nothing and is dropped";
            delete *it;
            it = list.erase(it);
        } else {
            ++it;
        }
    }

    // Parts into their slots, over a structure whose every row, bar, measure and barline has one place.
    if (!PlaceLoadedParts(list, partIDs)) {
        list.DeleteAll();
        return false;
    }
    for (CPart* part : m_Parts)
        part->AssignScoreCreateManager(this);
    progress->Step(1);

    list.CreateMap(map);
    for (CScoreObject* object : list)
        object->ConnectSelf(map);
    progress->Step(1);

    CIDRecalculator recalculate(generator);
    recalculate(list);

    for (CScoreObject* object : list)
        object->OnFinishLoading();
    for (auto it = list.begin(); it != list.end();) {
        if ((*it)->RemoveSelfIfInvalid(nullptr))
            it = list.erase(it);
        else
            ++it;
    }
    progress->Step(1);

    // Whatever the model doesn't hold after finishing, or a model that breaks the rules the rest of the program
    // relies on, came from a file whose references contradict each other.
    if (!IsModelSound(m_Parts, list)) {
        DiscardModel(list);
        return false;
    }
    progress->Step(2);
    SetupClefsAndSignatures();
    progress->Step(1);
    SetupTimePositions();
    progress->Step(1);
    progress->EndSubproces();

    RenumberParts();
    return true;
}

bool CScore::PlaceLoadedParts(CScoreObjectList& list, const std::vector<unsigned>& partIDs) {
    m_pDrumTrackPart = nullptr;
    std::vector<CPart*> partSlots(partIDs.size(), nullptr);
    CPart* drumTrackPart = nullptr;
    for (CScoreObject* object : list) {
        if (object->GetTag() != CPart::kTag)
            continue;
        CPart* part = static_cast<CPart*>(object);
        // One slot per part: a part named twice would be deleted twice, one named nowhere would have no owner.
        int placed = 0;
        for (size_t i = 0; i < partIDs.size(); ++i) {
            if (partIDs[i] != part->GetID())
                continue;
            if (partSlots[i])
                return false;
            partSlots[i] = part;
            ++placed;
        }
        if (placed != 1)
            return false;
        if (m_nDrumTrackPartID != 0 && part->GetID() == m_nDrumTrackPartID)
            drumTrackPart = part;
    }
    for (CPart* part : partSlots)
        if (!part)
            return false;
    if (!CPart::CheckLoadedStructure(list, partSlots))
        return false;
    m_Parts = std::move(partSlots);
    m_pDrumTrackPart = drumTrackPart;
    return true;
}

bool CScore::LoadContents(CENFLoader& loader) {
    const unsigned short version = loader.GetVersion();
    m_strTitle = loader.GetStringMFC(CEncodingConversion::UTF8);
    m_strComposer = loader.GetStringMFC(CEncodingConversion::UTF8);
    const int duration = static_cast<int>(ReadNumber(loader, 2));
    const int dots = static_cast<int>(ReadNumber(loader, 1));
    const int bpm = static_cast<int>(ReadNumber(loader, 2));
    // A note value or dot count that no note can have would reach shifts and tables unchecked.
    if (duration < kLongestDuration || duration > kShortestDuration || dots > kMaxDots) {
        LOG(WARNING) << "score file with a default tempo of note value " << duration << " and " << dots << " dots";
        return false;
    }
    m_nTempoDuration = duration;
    m_nTempoDots = dots;
    m_nTempoBPM = bpm;
    m_Voices.Load(loader);
    m_TextStyles.Load(loader);
    if (loader.HasError() || !LoadDocProperties(loader))
        return false;
    m_DrumPatterns.Load(loader);
    m_nDrumTrackPartID = version >= kDrumTrackPartVersion ? ReadNumber(loader, 4) : 0;
    if (version < kPerStaffDrumSetVersion) {
        CDrumSet scratch;
        (m_pLoaderDrumSet ? *m_pLoaderDrumSet : scratch).Load(loader);
    }
    if (version >= kVolumesVersion) {
        for (int channel = 0; channel < kChannels; ++channel) {
            m_LeftVolumes[channel] = static_cast<int>(ReadNumber(loader, 2));
            m_RightVolumes[channel] = static_cast<int>(ReadNumber(loader, 2));
        }
    }
    if (version >= kDrumTrackMixVersion) {
        // The automatic drum track's pan and volume belong to the document's percussion instrument, which the
        // MIDI model keeps; without it they are read and passed over.
        ReadNumber(loader, 4);
        ReadNumber(loader, 4);
    }
    if (version >= kPageImageSyncVersion)
        m_bPageImageSync = ReadNumber(loader, 1) != 0;
    return !loader.HasError();
}

bool CScore::LoadDocProperties(CENFLoader& loader) {
    IPropertiesOwner* properties = GetDocProperties();
    bool ok = false;
    if (properties) {
        ok = properties->LoadProperties(loader);
    } else {
        // Without a document the block is read into settings that know no ids, which passes over every item.
        IPropertiesOwner scratch;
        scratch.InitializeProperties(false);
        scratch.InitializeHiddenProperties(false);
        ok = scratch.LoadProperties(loader);
    }
    if (ok && loader.GetVersion() >= CPalSavedState::kFirstVersion)
        ok = CPalSavedState::Load(loader);
    return ok && !loader.HasError();
}

} // namespace nv
