// The table of ENF record tags: for each tag, its nesting level and how the record factory makes its object.
#pragma once

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace nv {

class CScoreObject;

// Makes the object of one record from the record's id and tag (anchors of spanning symbols keep the tag).
using ScoreObjectCreator = CScoreObject* (*)(unsigned id, unsigned tag);

template <class T> CScoreObject* CreateWithID(unsigned id, unsigned) {
    return new T(id);
}
template <class T> CScoreObject* CreateWithIDAndTag(unsigned id, unsigned tag) {
    return new T(id, tag);
}

struct ENFRecordKind {
    unsigned tag;
    // Parents rank before their children; CHierarchy::kUnranked for a tag the nesting table leaves out.
    int level;
    // False for records that are never turned into objects: the score record, which the score reads itself,
    // and the pieces that the model rebuilds after loading (tags ending in '~').
    bool made;
    // Null while the tag's class can't read its record yet; such a record stops the factory.
    ScoreObjectCreator create;
};

class CENFObjectFactory {
public:
    explicit CENFObjectFactory(std::vector<ENFRecordKind> kinds);

    // Every tag of the format.
    static const CENFObjectFactory& GetDefault();

    // The kind of a tag, null for a tag the format doesn't know.
    const ENFRecordKind* Find(unsigned tag) const;
    const std::vector<ENFRecordKind>& GetKinds() const { return m_Kinds; }

private:
    std::vector<ENFRecordKind> m_Kinds;
    // (tag, place in m_Kinds) sorted by tag: every record of a file looks its tag up, and a short sorted array is
    // searched without chasing the nodes of a tree. Of two kinds with one tag the first is found.
    std::vector<std::pair<unsigned, std::size_t>> m_Index;
    // In front of the search, a table by a hash of the tag: the place in m_Kinds of the first kind whose tag
    // lands in the slot (-1: none). The few tags that make up nearly every record of a file are found with one
    // look; a tag that meets another's slot is searched for.
    static constexpr std::size_t kSlotBits = 8;
    static std::size_t SlotOf(unsigned tag) { return (tag * 0x9E3779B1u) >> (32 - kSlotBits); }
    std::array<int, std::size_t{1} << kSlotBits> m_Slots{};
};

} // namespace nv
