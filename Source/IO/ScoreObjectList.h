// The objects that the record factory reads from an ENF stream, and the nesting levels that put them into
// parent-before-child order.
#pragma once

#include <list>
#include <map>

namespace nv {

class CENFLoader;
class CENFObjectFactory;
class CScoreObject;

// A list of score objects. It does not own them: after a load they belong to the model they were connected
// into, and the list is discarded.
class CScoreObjectList : public std::list<CScoreObject*> {
public:
    // The record factory: reads the records from the loader's position to the end of the data and appends one
    // new object per record that the format turns into an object; unknown tags and rebuilt pieces are skipped.
    // False for a damaged stream: a record shorter than its header or running past the end of the data, a read
    // past the end, or a record whose class can't read it yet. Objects read before the failure stay in the list
    // for the caller to dispose of (DeleteAll).
    bool Load(CENFLoader& loader);
    // The same with another tag table.
    bool Load(CENFLoader& loader, const CENFObjectFactory& factory);

    // Stable sort by nesting level, parents first.
    void HierarchySort();

    // Clears map and enters every object under its id in list order; of two objects with one id the later is
    // kept.
    void CreateMap(std::map<unsigned, CScoreObject*>& map) const;

    // Deletes every object of the list and empties it. Only for objects that were never connected into a model
    // (after a failed load): connected objects belong to their owners.
    void DeleteAll();
};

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
