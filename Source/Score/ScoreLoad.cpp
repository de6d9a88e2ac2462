// Reading a score file: the header check, the load on a worker thread under the progress window, the score
// record, and the placing, connecting and finishing of every object the record factory made.
#include "Source/IO/ENF1xImporter.h"
#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFRecordTags.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/PathUtils.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/DrumSet.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/LongChunk.h"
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
#include "Source/UI/Strings/StringIds.h"
#include "Source/UI/Strings/StringTable.h"
#include "base/logging.h"

#include <algorithm>
#include <functional>
#include <type_traits>
#include <unordered_set>
#include <utility>

namespace nv {

namespace {

constexpr int kLoadSteps = 8;
// The longest and the shortest note value of a tempo.
constexpr int kLongestDuration = 1;
constexpr int kShortestDuration = 9;

// The box names the file in its text, on a line of its own above the reason, as every failed open does, and in its
// caption, so that the user knows which of several files opened at once failed; a stream without a file keeps the
// application's name there.
void ShowError(unsigned id, const CString& path) {
    CWnd* mainWnd = AfxGetMainWnd();
    const CString caption = path.IsEmpty() ? CString() : FileName(path);
    CString text = GetMFCString(id);
    if (!path.IsEmpty())
        text = path + "\n" + text;
    MessageBoxA(mainWnd ? mainWnd->GetSafeHwnd() : nullptr, text.GetString(),
                caption.IsEmpty() ? nullptr : caption.GetString(), MB_ICONSTOP);
}

// Calls f on every loaded object in list order, fetching the object a few places ahead, whole, while the current
// one is handled: a walk over a large file's objects would otherwise wait for each in turn. Emptied places are
// passed over.
template <typename F> void ForEachLoaded(std::vector<CScoreObject*>& list, F&& f) {
    constexpr size_t kAhead = 8;
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count && list[i + kAhead])
            PrefetchWhole(list[i + kAhead]);
        if (list[i])
            f(list[i]);
    }
}

// The places of the loaded objects that an object's removal deleted besides itself (the list removed names them)
// are emptied, so that no later step asks a deleted object anything. The index of places is made the first time a
// removal takes another object with it, which a sound file never does.
class CRemovedPlaces {
public:
    explicit CRemovedPlaces(std::vector<CScoreObject*>& list) : m_rList(list) {}

    void Empty(const CScoreObject* remover, CScoreObjectList& removed) {
        for (CScoreObject* gone : removed) {
            if (!gone || gone == remover)
                continue;
            if (m_Places.empty())
                for (size_t i = 0; i < m_rList.size(); ++i)
                    if (m_rList[i])
                        m_Places.emplace(m_rList[i], i);
            if (auto it = m_Places.find(gone); it != m_Places.end()) {
                m_rList[it->second] = nullptr;
                m_Places.erase(it);
            }
        }
        removed.clear();
    }

private:
    std::vector<CScoreObject*>& m_rList;
    std::unordered_map<const CScoreObject*, size_t> m_Places;
};

// Asks every loaded object whether it is still whole, emptying the place of each one that removed itself (so that
// the others stay at their ids' places), and of each one that a removal deleted with it. Spanning symbols are
// written before the notes and stems they join, which may go only when their own turn comes (a note that no stem
// took, a stem without an event): the spanning symbols left are asked once more. Their removal takes nothing else
// of the load with it, and nothing else depends on them staying, so one more pass settles them all. The first pass
// notes them as it goes, while each object is at hand, so that the second needn't fetch every object of the file
// from memory again to find them.
void RemoveInvalidLoadedObjects(std::vector<CScoreObject*>& list) {
    const auto isSpanning = [](CScoreObject* object) { return CastByClass<CLongChunkData>(object) != nullptr; };
    std::vector<CScoreObject**> spanning;
    CScoreObjectList removed;
    CRemovedPlaces places(list);
    const auto removesItself = [&](CScoreObject*& object) {
        CScoreObject* asked = object;
        const bool gone = asked->RemoveSelfIfInvalid(&removed);
        if (gone)
            object = nullptr;
        places.Empty(asked, removed);
        return gone;
    };
    ForEachLoaded(list, [&](CScoreObject*& object) {
        // Asked before the object is: one that removes itself is gone afterwards.
        const bool span = isSpanning(object);
        if (!removesItself(object) && span)
            spanning.push_back(&object);
    });
    for (CScoreObject** object : spanning)
        if (*object)
            removesItself(*object);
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

// Counts, in the index, the objects that ids in the objects' load-time lists lead to, starting from the given
// roots: each such object ends with a count above 0. Answers how many objects were reached. objects are the
// index's objects; in the order of their records the walk is quickest, and any order gives the same counts.
size_t MarkReferencedFrom(const std::vector<CPart*>& roots, const std::vector<CScoreObject*>& objects,
                          CScoreObjectIndex& index) {
    index.ResetCounts();
    for (const CPart* root : roots)
        index.Count(root->GetID());
    // A file names nearly every object before the objects it refers to, so one pass in record order, counting what
    // each object already reached refers to, reaches nearly everything, through memory in the order the objects
    // were made in. An object that only a later one refers to is still at 0 when its turn comes, and waits.
    size_t reached = 0;
    std::unordered_set<const CScoreObject*> waiting;
    // The pass does little with each object: it asks further ahead, for the two lines that hold the id and the
    // lists.
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (i + kAhead < objects.size()) {
            const char* ahead = reinterpret_cast<const char*>(objects[i + kAhead]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
        if (index.GetCount(objects[i]->GetID()) == 0) {
            waiting.insert(objects[i]);
            continue;
        }
        ++reached;
        for (const CConstLoadIDList ids : objects[i]->GetLoadIDLists())
            for (unsigned id : ids)
                index.Count(id);
    }
    // The waiting ones that something reached refers to now are reached in turn, and so is each waiting one that
    // they lead to; those left waiting belong to nothing the roots lead to.
    std::vector<const CScoreObject*> queue;
    for (const CScoreObject* object : waiting)
        if (index.GetCount(object->GetID()) != 0)
            queue.push_back(object);
    for (const CScoreObject* object : queue)
        waiting.erase(object);
    for (size_t next = 0; next < queue.size(); ++next) {
        ++reached;
        for (const CConstLoadIDList ids : queue[next]->GetLoadIDLists())
            for (unsigned id : ids) {
                index.Count(id);
                if (const CScoreObject* found = waiting.empty() ? nullptr : index.Find(id);
                    found && waiting.erase(found) != 0)
                    queue.push_back(found);
            }
    }
    return reached;
}

// Deletes objects that the model does not own. Some of them may own others of them (a measure its symbols):
// only those that nothing among them owns are deleted, and they take what they own with them.
//
// Barlines and time signatures are shared by bars, and a bar that goes deletes its barline or signature when it
// was the last bar holding it. So they go first, whether a bar lists them or not: their destructors take them out
// of every bar that still names them, and the bars that follow find nothing left to delete.
void DeleteOwnerless(const std::vector<CScoreObject*>& objects) {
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

// Calls hold(object) for everything the parts hold: what they list, and the barlines and time signatures of their
// bars, which bars share and the last bar to let go deletes. Some objects come more than once, and null for a bar
// without a barline or time signature. Without withMeasures, the bars' measures and what they hold are left out.
template <typename Hold>
void VisitHeldByParts(const std::vector<CPart*>& parts, Hold&& hold, bool withMeasures = true) {
    CScoreObjectList visiting(
        [](void* context, CScoreObject* object) { (*static_cast<std::remove_reference_t<Hold>*>(context))(object); },
        &hold);
    for (CPart* part : parts) {
        if (withMeasures)
            part->AddToList(visiting);
        else
            part->AddBesideMeasuresToList(visiting);
    }
    for (CPart* part : parts) {
        if (!part->GetSystemManager())
            continue;
        for (const CSystem* bar : part->GetSystemManager()->GetSystems()) {
            if (!bar)
                continue;
            hold(bar->GetBeginBarline());
            hold(bar->GetEndBarline());
            hold(bar->GetTimeSignature());
        }
    }
}

// The loaded objects that the parts hold. An object held is a loaded one when it stands at its id's place (loaded[i]
// carries the id firstID + i); each is marked there once, and one left unmarked belongs to nothing. An object whose
// id lies outside the loaded ones was made during the load.
class CHeldMarks {
public:
    CHeldMarks(const std::vector<CScoreObject*>& loaded, unsigned firstID)
        : m_rLoaded(loaded), m_nFirstID(firstID), m_Held(loaded.size(), false) {}

    void Mark(const CScoreObject* object) {
        if (!object)
            return;
        // Unsigned, so that ids which ran over the top of the counter keep their places.
        const size_t place = static_cast<unsigned>(object->GetID() - m_nFirstID);
        if (place < m_rLoaded.size() && m_rLoaded[place] == object && !m_Held[place]) {
            m_Held[place] = true;
            ++m_nHeld;
        }
    }
    // A list that marks each object appended to it.
    CScoreObjectList Marking() {
        return CScoreObjectList(
            [](void* marks, CScoreObject* object) { static_cast<CHeldMarks*>(marks)->Mark(object); }, this);
    }
    // Whether every loaded object is marked; warns of the first one that isn't.
    bool AllHeld() const {
        const size_t present =
            m_rLoaded.size() - static_cast<size_t>(std::count(m_rLoaded.begin(), m_rLoaded.end(), nullptr));
        if (m_nHeld == present)
            return true;
        for (size_t place = 0; place < m_rLoaded.size(); ++place) {
            if (m_rLoaded[place] && !m_Held[place]) {
                LOG(WARNING) << "score file with a record that belongs to nothing ('"
                             << TagText(m_rLoaded[place]->GetTag()) << "', id " << m_rLoaded[place]->GetID() << ")";
                break;
            }
        }
        return false;
    }

private:
    const std::vector<CScoreObject*>& m_rLoaded;
    const unsigned m_nFirstID;
    std::vector<bool> m_Held;
    size_t m_nHeld = 0;
};

// Everything the parts hold, sorted, for IsHeld.
std::vector<const CScoreObject*> HeldByParts(const std::vector<CPart*>& parts) {
    std::vector<const CScoreObject*> held;
    VisitHeldByParts(parts, [&held](const CScoreObject* object) { held.push_back(object); });
    std::sort(held.begin(), held.end(), std::less<>());
    held.erase(std::unique(held.begin(), held.end()), held.end());
    return held;
}

bool IsHeld(const std::vector<const CScoreObject*>& held, const CScoreObject* object) {
    return object && std::binary_search(held.begin(), held.end(), object, std::less<>());
}

void DeleteObjects(std::vector<CScoreObject*>& objects) {
    for (CScoreObject* object : objects)
        delete object;
    objects.clear();
}

// The rules of a part: at least one row and one bar; every bar has a measure for every row, which belongs to that
// bar and that row and which the row has in that bar's place; neighbouring bars share their barline.
bool IsPartSound(const CPart* part) {
    const CSystemManager* manager = part->GetSystemManager();
    if (!manager || manager->GetNumOfStaffs() < 1 || manager->GetNumOfSystems() < 1)
        return false;
    const int rows = manager->GetNumOfStaffs();
    const int bars = manager->GetNumOfSystems();
    // Every measure met, sorted afterwards: one held twice shows as two equal neighbours.
    std::vector<const CMeasure*> seen;
    seen.reserve(static_cast<size_t>(rows) * static_cast<size_t>(bars));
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
            if (!measure || measure->GetSystem() != bar || measure->GetStaff() != row ||
                row->GetMeasureRef(b) != measure)
                return false;
            seen.push_back(measure);
        }
        previous = bar;
    }
    std::sort(seen.begin(), seen.end(), std::less<>());
    return std::adjacent_find(seen.begin(), seen.end()) == seen.end();
}

} // namespace

bool CScore::ArePartsSound(const std::vector<CPart*>& parts) {
    for (const CPart* part : parts) {
        if (!IsPartSound(part)) {
            LOG(WARNING) << "score file with a part whose rows, bars and measures don't fit together";
            return false;
        }
    }
    return true;
}

bool CScore::IsModelSound(const std::vector<CPart*>& parts, const std::vector<CScoreObject*>& loaded,
                          unsigned firstID) {
    CHeldMarks marks(loaded, firstID);
    VisitHeldByParts(parts, [&marks](const CScoreObject* object) { marks.Mark(object); });
    return marks.AllHeld() && ArePartsSound(parts);
}

bool CScore::SetUpSoundModel(const std::vector<CPart*>& parts, const std::vector<CScoreObject*>& loaded,
                             unsigned firstID) {
    if (!ArePartsSound(parts))
        return false;
    // The rows' set-up reads every measure's symbols: it marks what each measure holds as it goes, and only the
    // rest of what the parts hold is walked for the check.
    CHeldMarks marks(loaded, firstID);
    CScoreObjectList marking = marks.Marking();
    for (CPart* part : parts)
        part->GetSystemManager()->SetupLoadedRows(&marking);
    VisitHeldByParts(
        parts, [&marks](const CScoreObject* object) { marks.Mark(object); }, false);
    return marks.AllHeld();
}

void CScore::DiscardModel(const std::vector<CScoreObject*>& list) {
    // What belongs to nothing goes first, while what may still point at it exists. Rows let go of measures that
    // no bar holds, and a measure that a second bar also holds is taken out of that bar, so that every object
    // has at most one owner when the parts go.
    const std::vector<const CScoreObject*> held = HeldByParts(m_Parts);
    std::vector<CScoreObject*> leftovers;
    for (CScoreObject* object : list)
        if (!IsHeld(held, object))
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
    // Files of a newer program are refused by version; files of the first generation go to their importer.
    if (loader.GetVersion() >= kFirstUnknownVersion) {
        ShowError(IDS_INCORRECT_FILE_VERSION, loader.GetPath());
        return false;
    }

    CProgressInterface progress(&___CreateScore, this, false);
    progress.m_pUserData = &loader;
    CString message;
    message.Format(GetMFCString(IDS_LOADING_FILE).GetString(), FileName(loader.GetPath()).GetString());
    progress.SetMessage(message);
    if (!progress.Run()) {
        ShowError(IDS_FILE_CORRUPTED, loader.GetPath());
        return false;
    }
    return true;
}

bool CScore::LoadRecords(CENFLoader& loader, std::vector<unsigned>& partIDs, std::vector<CScoreObject*>& list,
                         std::vector<CScoreObjectIndexEntry>& entries) {
    // The score record: its frame, the part ids and its contents. The record's length decides where the
    // objects' records begin.
    const int64_t recordStart = loader.GetPosition();
    const unsigned tag = ReadNumber(loader, 4);
    const unsigned length = ReadNumber(loader, 2);
    ReadNumber(loader, 4);
    const int64_t recordEnd = recordStart + length;
    if (loader.HasError() || tag != kTag || length < kRecordHeaderSize || recordEnd > loader.GetLength()) {
        LOG(WARNING) << "score file without a sound score record";
        return false;
    }
    loader.LoadIDList(partIDs);
    if (!LoadContents(loader) || loader.HasError() || loader.GetPosition() > recordEnd) {
        LOG(WARNING) << "damaged score record";
        return false;
    }
    loader.SetPosition(recordEnd);

    // The objects in record order. One index of the stream's ids serves every step of the load. Two records with
    // one id would both be given what that id names.
    if (!CScoreObjectList::LoadObjects(loader, list, entries)) {
        DeleteObjects(list);
        return false;
    }
    return true;
}

bool CScore::ImportFirstGeneration(CENFLoader& loader, std::vector<unsigned>& partIDs,
                                   std::vector<CScoreObject*>& list) {
    CScoreObjectList imported;
    CENF1xImporter importer(&loader, this, &imported, &partIDs);
    const bool imports = importer.Import();
    list.assign(imported.begin(), imported.end());
    if (!imports) {
        // Nothing is linked yet: every object made stands alone.
        DeleteObjects(list);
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

    std::vector<unsigned> partIDs;
    std::vector<CScoreObject*> list;
    std::vector<CScoreObjectIndexEntry> entries;
    const bool firstGeneration = loader->GetVersion() < kFirstVersion;
    if (firstGeneration) {
        if (!ImportFirstGeneration(*loader, partIDs, list))
            return false;
    } else if (!LoadRecords(*loader, partIDs, list, entries)) {
        return false;
    }
    CScoreObjectIndex index;
    if (!(firstGeneration ? index.Build(list) : index.Build(std::move(entries)))) {
        DeleteObjects(list);
        return false;
    }
    progress->Step(1);

    // Records that nothing the score's parts lead to refers to would be left without an owner: they go before
    // anything links to them.
    std::vector<CPart*> named;
    for (unsigned id : partIDs)
        if (CScoreObject* object = index.Find(id); object && object->GetTag() == CPart::kTag)
            named.push_back(static_cast<CPart*>(object));
    if (MarkReferencedFrom(named, list, index) != list.size()) {
        size_t kept = 0;
        for (CScoreObject* object : list) {
            if (index.GetCount(object->GetID()) == 0) {
                VLOG(1) << "ENF record '" << TagText(object->GetTag()) << "' (id " << object->GetID()
                        << ") belongs to nothing and is dropped";
                index.Remove(object->GetID());
                delete object;
            } else {
                list[kept++] = object;
            }
        }
        list.resize(kept);
    }

    // Parts into their slots, over a structure whose every row, bar, measure and barline has one place.
    if (!PlaceLoadedParts(partIDs, index)) {
        DeleteObjects(list);
        return false;
    }
    for (CPart* part : m_Parts)
        part->AssignScoreCreateManager(this);
    progress->Step(1);

    ForEachLoaded(list, [&index](CScoreObject* object) { object->ConnectSelf(index); });
    index = CScoreObjectIndex();
    progress->Step(1);
    if (firstGeneration)
        CENF1xImporter::PostImportRecalculations(list);

    // The renumbering hands out consecutive ids in list order: the object at place i gets firstID + i.
    const unsigned firstID = generator->GetCounter() + 1;
    CIDRecalculator recalculate(generator);
    recalculate(list);

    // A file of ours lists each measure's symbols in the order of their positions; the first generation listed
    // them in the order they were drawn, which the measures' sort puts right.
    if (!firstGeneration)
        ForEachLoaded(list, [](CScoreObject* object) {
            if (object->GetTag() == CMeasure::kTag)
                if (auto* measure = CastByClass<CMeasure>(object))
                    measure->FitLoadedPositionsToOrder();
        });
    ForEachLoaded(list, [](CScoreObject* object) { object->OnFinishLoading(); });
    RemoveInvalidLoadedObjects(list);
    progress->Step(1);

    // Whatever the model doesn't hold after finishing, or a model that breaks the rules the rest of the program
    // relies on, came from a file whose references contradict each other. The first generation wrote every line's
    // clef again, and those that repeat the clef in force go before the rows are set up: its model is checked
    // first.
    if (!(firstGeneration ? IsModelSound(m_Parts, list, firstID) : SetUpSoundModel(m_Parts, list, firstID))) {
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        DiscardModel(list);
        return false;
    }
    progress->Step(2);
    if (firstGeneration) {
        RemoveUselessClefs(nullptr, nullptr);
        // The soundness check has just made sure that every bar holds each row's measure at the row's place.
        for (CPart* part : m_Parts)
            part->GetSystemManager()->SetupLoadedRows();
    }
    progress->Step(2);
    progress->EndSubproces();

    RenumberParts();
    return true;
}

bool CScore::PlaceLoadedParts(const std::vector<unsigned>& partIDs, CScoreObjectIndex& index) {
    m_pDrumTrackPart = nullptr;
    std::vector<CPart*> partSlots(partIDs.size(), nullptr);
    CPart* drumTrackPart = nullptr;
    bool placedOnce = true;
    index.ForEach([&](const CScoreObjectIndex::Entry& entry) {
        if (entry.tag != CPart::kTag || !placedOnce)
            return;
        CPart* part = static_cast<CPart*>(entry.object);
        // One slot per part: a part named twice would be deleted twice, one named nowhere would have no owner.
        int placed = 0;
        for (size_t i = 0; i < partIDs.size(); ++i) {
            if (partIDs[i] != entry.id)
                continue;
            if (partSlots[i])
                placedOnce = false;
            partSlots[i] = part;
            ++placed;
        }
        if (placed != 1)
            placedOnce = false;
        if (m_nDrumTrackPartID != 0 && entry.id == m_nDrumTrackPartID)
            drumTrackPart = part;
    });
    if (!placedOnce)
        return false;
    for (CPart* part : partSlots)
        if (!part)
            return false;
    if (!CPart::CheckLoadedStructure(partSlots, index))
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
    if (duration < kLongestDuration || duration > kShortestDuration || dots > CDurationChunk::kMaxDots) {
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
        // The automatic drum track's pan and volume belong to the document's percussion instrument (the drum
        // track takes them from it); without an instrument list they are read and passed over. They are 7-bit
        // values: a file's larger number is held to the range.
        const unsigned pan = ReadNumber(loader, 4);
        const unsigned volume = ReadNumber(loader, 4);
        CInstrumentList* list = m_pDocument && !loader.HasError() ? m_pDocument->GetInstrumentList() : nullptr;
        if (CMidiInstrument* percussion = list ? list->GetPercussionInstrument() : nullptr) {
            percussion->SetPan(static_cast<int>(std::min(pan, 127u)));
            percussion->SetVolume(static_cast<int>(std::min(volume, 127u)));
        }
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
