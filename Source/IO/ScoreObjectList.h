// The objects that the record factory reads from an ENF stream, and the nesting levels that put them into
// parent-before-child order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <utility>
#include <vector>

namespace nv {

class CENFLoader;
class CENFObjectFactory;
class CScoreObject;

// What an index of loaded objects keeps of each: its tag as well, so that a walk over the index needn't visit the
// objects.
struct CScoreObjectIndexEntry {
    CScoreObject* object = nullptr;
    unsigned id = 0;
    unsigned tag = 0;
    int count = 0;
};

// A list of score objects. It does not own them: after a load they belong to the model they were connected
// into, and the list is discarded.
class CScoreObjectList : public std::list<CScoreObject*> {
public:
    // Hands an object appended to a visiting list to its function.
    using Visit = void (*)(void* context, CScoreObject* object);

    CScoreObjectList() = default;
    // A list that keeps nothing: each object appended is handed to visit instead, so that a walk over a whole
    // score through AddToList needn't make a node per object.
    CScoreObjectList(Visit visit, void* context) : m_pVisit(visit), m_pVisitContext(context) {}

    // Appends object, or hands it to the visiting function. Every AddToList appends through here.
    void push_back(CScoreObject* object) {
        if (m_pVisit)
            m_pVisit(m_pVisitContext, object);
        else
            std::list<CScoreObject*>::push_back(object);
    }

    // The record factory: reads the records from the loader's position to the end of the data and appends one
    // new object per record that the format turns into an object; unknown tags and rebuilt pieces are skipped.
    // False for a damaged stream: a record shorter than its header or running past the end of the data, a read
    // past the end, or a record whose class can't read it yet. Objects read before the failure stay in the list
    // for the caller to dispose of (DeleteAll).
    bool Load(CENFLoader& loader);
    // The same with another tag table.
    bool Load(CENFLoader& loader, const CENFObjectFactory& factory);
    // The same into a vector, for a whole file's objects that are only walked afterwards, noting each object's id
    // and tag as it is made in entries (in the same order, counts at 0): an index built from them needn't fetch
    // every object of a large file from memory once more.
    static bool LoadObjects(CENFLoader& loader, std::vector<CScoreObject*>& objects,
                            std::vector<CScoreObjectIndexEntry>& entries);

    // Stable sort by nesting level, parents first.
    void HierarchySort();

    // Clears map and enters every object under its id in list order; of two objects with one id the later is
    // kept.
    void CreateMap(std::map<unsigned, CScoreObject*>& map) const;

    // Deletes every object of the list and empties it. Only for objects that were never connected into a model
    // (after a failed load): connected objects belong to their owners.
    void DeleteAll();

private:
    Visit m_pVisit = nullptr;
    void* m_pVisitContext = nullptr;
};

// The objects of a loaded list by their id in the stream. A load looks ids up many times over (references, the
// structure checks, connecting), so it builds one index and hands it to every step. Each object also has a
// counter there, with which a step marks or counts the objects it reaches without a set of its own.
class CScoreObjectIndex {
public:
    // Enters every object of list under its id, with its counter at 0. False, leaving the index empty, when two
    // objects carry one id: the stream is damaged, as each record would be given what that id names.
    bool Build(const CScoreObjectList& list);
    bool Build(const std::vector<CScoreObject*>& objects);
    // The same from the entries that LoadObjects noted.
    bool Build(std::vector<CScoreObjectIndexEntry> entries) { return BuildFrom(std::move(entries)); }

    // The object under id; null when there is none.
    CScoreObject* Find(unsigned id) const;
    // Takes the object under id out of the index.
    void Remove(unsigned id);
    // The number of objects in the index.
    size_t GetSize() const { return m_nSize; }

    // Adds 1 to the counter of the object under id and answers the new count; 0 when there is no such object.
    int Count(unsigned id);
    // Counts as Count does, and answers the object when this was its first count (null otherwise).
    CScoreObject* CountFirst(unsigned id);
    // The counter of the object under id; 0 when there is no such object.
    int GetCount(unsigned id) const;
    // Every counter back to 0.
    void ResetCounts();
    using Entry = CScoreObjectIndexEntry;
    // Calls f(entry) for every object in the index, in no particular order.
    template <typename F> void ForEach(F&& f) const {
        for (const Entry& entry : m_Entries)
            if (entry.object)
                f(entry);
    }

private:
    // Ids that a document's generator gave lie close together: then each id has its own slot, at its distance
    // from the smallest id, and lookups walk through memory in the order of the ids. Other ids are hashed.
    //
    // A hashed slot is free when it has neither object nor count, and was emptied by Remove when it has only the
    // count kRemoved: lookups pass over such a slot to the entries placed behind it.
    static constexpr int kRemoved = -1;
    // The widest spread of ids, per object, that still gets a slot per id.
    static constexpr size_t kDenseSpread = 4;
    bool BuildFrom(std::vector<Entry> objects);
    bool Insert(const Entry& entry);
    size_t SlotOf(unsigned id) const;
    // Inline below: a load looks up every id of every record, nearly all of them in a dense index.
    const Entry* FindEntry(unsigned id) const;
    Entry* FindEntry(unsigned id) {
        return const_cast<Entry*>(static_cast<const CScoreObjectIndex*>(this)->FindEntry(id));
    }
    const Entry* FindHashed(unsigned id) const;

    std::vector<Entry> m_Entries; // dense: one per id from m_nFirstID; hashed: a power of two, at most 3/4 full
    size_t m_nSize = 0;
    bool m_bDense = false;
    unsigned m_nFirstID = 0;
    // Ids come from files: a multiplier drawn per index keeps a crafted set of ids from falling into one run of
    // slots.
    uint64_t m_nMultiplier = 1;
    int m_nShift = 64;
};

inline const CScoreObjectIndex::Entry* CScoreObjectIndex::FindEntry(unsigned id) const {
    if (!m_bDense)
        return FindHashed(id);
    if (id < m_nFirstID || id - m_nFirstID >= m_Entries.size())
        return nullptr;
    const Entry& entry = m_Entries[id - m_nFirstID];
    return entry.object ? &entry : nullptr;
}

inline CScoreObject* CScoreObjectIndex::Find(unsigned id) const {
    const Entry* entry = FindEntry(id);
    return entry ? entry->object : nullptr;
}

inline CScoreObject* CScoreObjectIndex::CountFirst(unsigned id) {
    Entry* entry = FindEntry(id);
    return entry && ++entry->count == 1 ? entry->object : nullptr;
}

// The nesting level of every record tag, from the factory's table. One shared instance serves every sort.
class CHierarchy {
public:
    // A level for a tag the table leaves out.
    static constexpr int kUnranked = -1;

    static const CHierarchy& GetInstance();

    // The level of a ranked tag; any other tag ranks after all levels but the last: the number of ranked tags.
    int GetHierarchy(int tag) const;
    int GetRankedCount() const { return static_cast<int>(m_Levels.size()); }

private:
    CHierarchy();
    std::map<int, int> m_Levels;
};

} // namespace nv
