// The base of every object of the score model, and the recognition rectangle that measures and symbols carry.
#pragma once

#include "Source/IO/ENFRecordTags.h"
#include "Source/MIDI/SyncObject.h"
#include "Source/Mac/MacMFC/Geometry.h"
#include "Source/Score/LoadIDLists.h"

#include <atomic>
#include <cstddef>
#include <map>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace nv {

class CENFLoader;
class CENFSaver;
class CScoreObjectIndex;
class CScoreObjectList;

// The four letters of a tag for messages; bytes that are not printable ASCII show as "\xNN".
std::string TagText(unsigned tag);

// dynamic_cast<T*>(object) for the walks of a load, which cast hundreds of thousands of objects of a handful of
// classes: the answer for each class met is kept (per thread), since a cast that fails walks the object's whole
// class chain, and one that succeeds still searches it. Only a cast down from From to T, for classes that hold From
// once, as every class of the score model does.
template <class T, class From> T* CastByClass(From* object) {
    static_assert(std::is_base_of_v<From, T>, "a cast down the hierarchy");
    if (!object)
        return nullptr;
    struct Known {
        const std::type_info* type;
        bool is;
    };
    constexpr size_t kKept = 32;
    thread_local Known known[kKept];
    thread_local size_t count = 0;
    const std::type_info* type = &typeid(*object);
    for (size_t i = 0; i < count; ++i)
        if (known[i].type == type)
            return known[i].is ? static_cast<T*>(object) : nullptr;
    T* cast = dynamic_cast<T*>(object);
    if (count < kKept)
        known[count++] = {type, cast != nullptr};
    return cast;
}

// Asks for the memory of a score object, whole, without waiting for it: the walks over a large score's objects,
// which lie all over memory, ask for those coming up while they handle the one at hand. The largest of them (an
// event, a stem) span some eight cache lines, and connecting, finishing or saving one takes fields from most of
// them; of a smaller one the lines after it are asked for as well, at little cost.
inline void PrefetchWhole(const void* object) {
    constexpr size_t kObjectBytes = 512;
    for (size_t line = 0; line < kObjectBytes; line += 64)
        __builtin_prefetch(static_cast<const char*>(object) + line);
}

class CScoreObject : public CScoreSyncObject {
public:
    // The ids that one record names, grouped into lists whose meaning each class fixes. IDList is a list on its
    // own; an object's lists are IDLists, whose lists are views (CLoadIDList) into one shared buffer.
    using IDList = std::vector<unsigned>;
    using IDLists = CLoadIDLists;

    CScoreObject(unsigned tag, unsigned id) : m_nTag(tag), m_nID(id) {}
    ~CScoreObject() override;

    unsigned GetTag() const { return m_nTag; }
    unsigned GetID() const { return m_nID; }
    // Only a whole loaded or pasted list is renumbered (CIDRecalculator).
    void SetID(unsigned id) {
        m_nID = id;
        s_nIdChanges.fetch_add(1, std::memory_order_relaxed);
    }
    // Counts the id changes of every score object, so that an index by id knows when it may be stale.
    static unsigned GetIdChangeCount() { return s_nIdChanges.load(std::memory_order_relaxed); }

    // Symbols with a subtype (MIDI event symbols) answer it.
    virtual int GetChunkSubType() const { return 0; }

    virtual bool IsSelected() const { return m_bSelected; }
    virtual void Select() {
        m_bSelected = true;
        NoteSelectionChange();
    }
    virtual void Unselect() { m_bSelected = false; }
    // Counts, process-wide, every selection of a score object or measure and every undo or redo (which can put a
    // selected object back): while it stands still, a part found with nothing selected still has nothing selected,
    // however much it was edited, and need not be searched again.
    static unsigned GetSelectionChangeCount() { return s_nSelectionChanges.load(std::memory_order_relaxed); }
    static void NoteSelectionChange() { s_nSelectionChanges.fetch_add(1, std::memory_order_relaxed); }
    virtual bool IsHighlighted() const { return m_bHighlighted; }
    virtual void Highlight() { m_bHighlighted = true; }
    virtual void Unhighlight() { m_bHighlighted = false; }
    virtual bool IsToCopy() const { return m_bToCopy; }
    // Marks the object for the clipboard and document copies; containers pass the mark to their content.
    virtual void ToCopy(bool on) { m_bToCopy = on; }
    // The to-copy mark becomes the selected flag; containers mark what is selected inside them.
    virtual bool SelectedToCopy();

    // Reads the record's contents; the factory has already read the header.
    virtual void Load(CENFLoader& loader);
    // Offered, once per occurrence, every loaded object whose id stands in one of this object's id lists.
    virtual void ConnectSelfTo(CScoreObject* object);
    // A class whose objects can come out of a file incomplete removes itself here and answers true; what it
    // releases goes into removed when one is given.
    virtual bool RemoveSelfIfInvalid(CScoreObjectList* removed);
    // Called once after all references are resolved and every object is renumbered.
    virtual void OnFinishLoading();
    // Appends the object; containers add their content as well.
    virtual void AddToList(CScoreObjectList& list);

    // Whether id stands in load-time list number list; false for a list that does not exist.
    bool IsOnList(int list, unsigned id) const;
    // Resolves every parked id through idMap (an id with no entry gets an empty one) and offers each object
    // found to ConnectSelfTo, list by list, id by id.
    void ConnectSelf(std::map<unsigned, CScoreObject*>& idMap);
    // The same through a load's index: an id with no object there is passed over.
    void ConnectSelf(const CScoreObjectIndex& index);

    IDLists& GetLoadIDLists() { return m_LoadIDs; }
    const IDLists& GetLoadIDLists() const { return m_LoadIDs; }

protected:
    // For the setters that fill the load-time id lists outside Load (a score built in code, a conversion): self's
    // lists, given first the shape that Load gives them (self's PrepareLoadData) when they are not count lists.
    template <class Self> static IDLists& PreparedLoadIDLists(Self& self, size_t count) {
        if (self.GetLoadIDLists().size() != count)
            self.PrepareLoadData();
        return self.GetLoadIDLists();
    }

private:
    template <typename Lookup> void ConnectSelfThrough(Lookup&& lookup);

    static inline std::atomic<unsigned> s_nIdChanges{0};
    static inline std::atomic<unsigned> s_nSelectionChanges{0};
    unsigned m_nTag;
    unsigned m_nID;
    IDLists m_LoadIDs;
    // Last: the flags of a symbol's class fill the bytes after them, in every one of a score's objects.
    bool m_bSelected = false;
    bool m_bHighlighted = false;
    bool m_bToCopy = false;
};

// The area of a scanned page from which a measure or symbol was recognised.
class CRecogRect {
public:
    CRecogRect() : m_rect(0, 0, 0, 0) {}
    CRecogRect(int page, const CRect& rect) : m_rect(rect), m_nPage(page) {}

    // An i16 page index (-1: no rectangle, nothing follows), then left, right, top, bottom as i32.
    void Load(CENFLoader& loader);
    void Save(CENFSaver& saver) const;

    // Takes other's page and rectangle when this one has none; otherwise grows to cover other's rectangle and
    // keeps its own page. A rectangle without a page changes nothing.
    void Union(const CRecogRect& other);

    bool HasPage() const { return m_nPage != -1; }

    // Pixels of the page image.
    CRect m_rect;
    // -1 when the rectangle belongs to no page. Only the low 16 bits survive a save.
    int m_nPage = -1;
};

} // namespace nv
