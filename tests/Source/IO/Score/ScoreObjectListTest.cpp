/*
 * Builds score records as bytes in memory, loads them into object lists through small factories of
 * test doubles, and checks which objects come out, with which tags, ids and references. Later
 * tests take a loaded or hand-made list through the steps that follow a load: sorting by rank,
 * looking objects up by id, connecting references, renumbering and finishing. The lookup is tested
 * both as a plain map and as the index, which differ on duplicate ids. References are stored as
 * the ids of the file, so connecting has to come before renumbering.
 */
#include "Source/IO/ScoreObjectList.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFObjectFactory.h"
#include "Source/IO/ENFRecordTags.h"
#include "Source/Score/BreathChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/TieChunk.h"
#include "tests/support/ScoreTestDoubles.h"

#include "base/logging.h"
#include "tests/support/TestResources.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace nv {
namespace score_object_list_test {
namespace {

using nvtest::BigEndian;
using nvtest::Bytes;
using nvtest::CByteStream;
using nvtest::Concat;
using nvtest::CRefObject;
using nvtest::Record;
using nvtest::RecordHeader;

// A measure whose record holds nothing: the fixtures of the factory carry empty 'meas' records.
class CRecordlessMeasure : public CMeasure {
public:
    explicit CRecordlessMeasure(unsigned id) : CMeasure(id) {}
    // Takes no bytes, so a 'meas' record that ends with its header loads without reading into the
    // record behind it.
    void Load(CENFLoader&) override {}
};

// Every object of a list, deleted when the test ends (the list does not own what it holds).
struct OwnedList : CScoreObjectList {
    // Runs also when an ASSERT leaves the test early or a load fails half way, so the objects read
    // up to then are freed too. An index declared after the list is destroyed before it and so
    // does not outlive the objects it points to.
    ~OwnedList() { DeleteAll(); }
};

// 'text' and 'part' records become CRefObjects (one 32-bit reference each).
const CENFObjectFactory& RefFactory() {
    // Built on the first call and shared by the tests that need just these two kinds; tests with
    // other kinds build a factory of their own. One class serves both tags, so an object can learn
    // its tag only from the record.
    static const CENFObjectFactory factory = nvtest::FactoryWith(
        {{kTextTag, &CreateWithIDAndTag<CRefObject>}, {CPart::kTag, &CreateWithIDAndTag<CRefObject>}});
    return factory;
}

// The result is 14 bytes long: a header of ten (tag 4, length 2, id 4) and the reference in four,
// high byte first. The length field counts the header too.
Bytes RefRecord(unsigned tag, unsigned id, unsigned ref = 0) {
    return Record(tag, id, BigEndian(ref, 4));
}

// Gives the tags in list order, so that one comparison checks the content, the order and the
// number of objects.
std::vector<unsigned> Tags(const CScoreObjectList& list) {
    std::vector<unsigned> tags;
    for (const CScoreObject* object : list)
        tags.push_back(object->GetTag());
    return tags;
}

std::vector<unsigned> IDs(const CScoreObjectList& list) {
    std::vector<unsigned> ids;
    for (const CScoreObject* object : list)
        ids.push_back(object->GetID());
    return ids;
}

// ERROR lines written while the collector lives.
class ErrorCollector {
public:
    // The old handler is fetched before the new one is set, and the target of the lines is in
    // place before the first message can arrive.
    ErrorCollector() : m_previous(logging::GetLogMessageHandler()) {
        s_pLines = &lines;
        logging::SetLogMessageHandler(&Handle);
    }
    // Undoes the constructor in reverse: the handler goes first, so no message reaches it once the
    // pointer is cleared.
    ~ErrorCollector() {
        logging::SetLogMessageHandler(m_previous);
        s_pLines = nullptr;
    }
    std::vector<std::string> lines;

private:
    // Static because the logging library takes a plain function pointer. Returning true tells it
    // that the message is dealt with and need not be printed; other severities return false and
    // take their normal way. The text before start is the prefix with file and line, which is cut
    // off.
    static bool Handle(int severity, const char*, int, size_t start, const std::string& text) {
        if (severity != logging::LOGGING_ERROR || !s_pLines)
            return false;
        s_pLines->push_back(text.substr(start));
        return true;
    }
    // The way from the static handler to the living collector. One collector may live at a time:
    // the end of an inner one would clear the pointer that the outer one still collects through.
    static inline std::vector<std::string>* s_pLines = nullptr;
    logging::LogMessageHandlerFunction m_previous;
};

// Data that ends where a record could begin is a normal end and gives true; data that ends inside
// a record header is a failure, as the damaged frames below show.
TEST(ScoreObjectListTest, StreamWithNoRecordsLoadsAsAnEmptyList) {
    CByteStream empty(Bytes{});
    OwnedList list;
    EXPECT_TRUE(list.Load(empty.Loader(), RefFactory()));
    EXPECT_TRUE(list.empty());

    // A stream whose header was the last thing in it.
    CByteStream headerOnly(nvtest::FileHeader(586), true);
    EXPECT_TRUE(list.Load(headerOnly.Loader(), RefFactory()));
    EXPECT_TRUE(list.empty());
}

TEST(ScoreObjectListTest, ReadsRecordsInOrderAndSkipsUnknownAndRebuiltOnes) {
    const Bytes stream = Concat({
        RefRecord(CPart::kTag, 1, 0x55),
        Concat({RecordHeader(MakeTag("zzzz"), 16, 2), Bytes(6, 0xEE)}), // unknown tag, length 16
        Record(CTieChunk::kTag, 3, Bytes(5, 0xAA)),                     // a rebuilt piece
        Record(CScore::kTag, 0, Bytes(3, 0xBB)),                        // read by the score itself
        RefRecord(kTextTag, 4, 0x66),
    });
    CByteStream bytes(stream);
    OwnedList list;
    EXPECT_TRUE(list.Load(bytes.Loader(), RefFactory()));
    EXPECT_EQ(Tags(list), (std::vector<unsigned>{CPart::kTag, kTextTag}));
    EXPECT_EQ(IDs(list), (std::vector<unsigned>{1, 4}));
    // The last record stands behind three skipped ones, so reading its reference 0x66 correctly
    // shows that the skips ended on the right byte.
    EXPECT_EQ(list.back()->GetLoadIDLists(), (CScoreObject::IDLists{{0x66}}));
}

// Both anchors are made by one class. If the tag of the record were not handed on, the start and
// the end of a slur could not be told apart after loading.
TEST(ScoreObjectListTest, AnchorsAreMadeWithTheirRecordsTag) {
    const CENFObjectFactory factory = nvtest::FactoryWith(
        {{kSlurStartTag, &CreateWithIDAndTag<CRefObject>}, {kSlurEndTag, &CreateWithIDAndTag<CRefObject>}});
    CByteStream bytes(Concat({RefRecord(kSlurStartTag, 5), RefRecord(kSlurEndTag, 6)}));
    OwnedList list;
    ASSERT_TRUE(list.Load(bytes.Loader(), factory));
    EXPECT_EQ(Tags(list), (std::vector<unsigned>{kSlurStartTag, kSlurEndTag}));
}

TEST(ScoreObjectListTest, TheRecordLengthDecidesWhereTheNextRecordStarts) {
    // Readers of older layouts read less than the record holds; a reader that takes more is set back as well.
    const CENFObjectFactory factory =
        nvtest::FactoryWith({{CClefChunk::kTag, &CreateWithIDAndTag<nvtest::CFixedReader<2>>},
                             {CKeySignatureChunk::kTag, &CreateWithIDAndTag<nvtest::CFixedReader<8>>},
                             {kTextTag, &CreateWithIDAndTag<CRefObject>}});
    // The clef record holds six bytes for a reader of two, which leaves four over; the key
    // signature holds four for a reader of eight, which runs four bytes into the text record. That
    // record has to come last: its 14 bytes keep the long read inside the data, since a read past
    // the end would fail the load.
    CByteStream bytes(Concat({Record(CClefChunk::kTag, 1, Bytes(6, 0x11)),
                              Record(CKeySignatureChunk::kTag, 2, Bytes(4, 0x22)), RefRecord(kTextTag, 3, 0x99)}));
    OwnedList list;
    EXPECT_TRUE(list.Load(bytes.Loader(), factory));
    EXPECT_EQ(IDs(list), (std::vector<unsigned>{1, 2, 3}));
    EXPECT_EQ(list.back()->GetLoadIDLists(), (CScoreObject::IDLists{{0x99}}));
}

TEST(ScoreObjectListTest, DamagedRecordFramesFailTheLoadAfterTheObjectsBeforeThem) {
    const Bytes good = RefRecord(CPart::kTag, 1, 0x55);
    struct Case {
        const char* name;
        Bytes tail;
    };
    // Lengths include the ten header bytes. A length of 20 promises ten bytes of content where
    // four follow, and 40 promises thirty where four follow. A length of 10 is a valid frame, but
    // the object then reads its four-byte reference where no data is left.
    std::vector<Case> cases = {
        {"zero-length record", RecordHeader(kTextTag, 0, 2)},
        {"four zero bytes of tag and two of length at the end", Bytes(6, 0)},
        {"record runs past the end of the data", Concat({RecordHeader(kTextTag, 20, 2), BigEndian(0x66, 4)})},
        {"header cut off", Bytes{0x74, 0x65, 0x78, 0x74, 0x00}},
        {"unknown record runs past the end", Concat({RecordHeader(MakeTag("zzzz"), 40, 2), Bytes(4, 0)})},
        {"object reads past the end of the data", RecordHeader(kTextTag, 10, 2)},
    };
    // Ten is the smallest length a record can have. Eight bytes follow the header, so the data
    // does not run out and the length itself must be what fails the load.
    for (unsigned length = 1; length <= 9; ++length)
        cases.push_back({"length shorter than the header", Concat({RecordHeader(kTextTag, length, 2), Bytes(8, 0)})});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CByteStream bytes(Concat({good, c.tail}));
        OwnedList list;
        EXPECT_FALSE(list.Load(bytes.Loader(), RefFactory()));
        // A failed load keeps the whole objects read before the damage and adds none for the
        // damaged record, so the caller still has objects to free.
        EXPECT_EQ(IDs(list), (std::vector<unsigned>{1}));
    }
}

TEST(ScoreObjectListTest, ReaderAlreadyInErrorLoadsNothing) {
    CByteStream bytes(RefRecord(CPart::kTag, 1));
    bytes.Loader().SetPosition(1000); // out of the data: the reader's error flag is set
    ASSERT_TRUE(bytes.Loader().HasError());
    OwnedList list;
    // The record itself is whole, so the error flag set beforehand is the sole reason to fail. The
    // result is what tells this empty list from that of an empty stream.
    EXPECT_FALSE(list.Load(bytes.Loader(), RefFactory()));
    EXPECT_TRUE(list.empty());
}

TEST(ScoreObjectListTest, RecordOfAClassThatCannotReadItYetStopsTheLoadWithAnError) {
    // A table whose chord-symbol kind has no reader: the first such record fails.
    const CENFObjectFactory factory = nvtest::FactoryWith({{kGuitarChordTag, nullptr}});
    CByteStream bytes(Concat({Record(MakeTag("zzzz"), 1), RefRecord(kGuitarChordTag, 7)}));
    OwnedList list;
    ErrorCollector errors;
    EXPECT_FALSE(list.Load(bytes.Loader(), factory));
    EXPECT_TRUE(list.empty());
    // The unknown 'zzzz' record before it is passed over without an ERROR line, so the one line
    // must belong to 'guch'. ASSERT is needed because the next checks read the first element.
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("'guch'"), std::string::npos) << errors.lines[0];
    EXPECT_NE(errors.lines[0].find("not yet readable"), std::string::npos) << errors.lines[0];
}

// The record fixtures (also the fuzzer's seeds) read from disk as the README describes them.
TEST(ScoreObjectListTest, RecordFixturesLoadAsDescribed) {
    const CENFObjectFactory factory = nvtest::FactoryWith(
        {{CMeasure::kTag, &CreateWithID<CRecordlessMeasure>},
         {CBreathChunk::kTag,
          [](unsigned id, unsigned tag) -> CScoreObject* { return new nvtest::CTestSimpleSymbol(id, tag); }},
         {kSlurStartTag, &CreateWithIDAndTag<CRefObject>},
         {kSlurEndTag, &CreateWithIDAndTag<CRefObject>}});
    struct Case {
        const char* file;
        bool header;
        bool result;
        std::vector<unsigned> ids;
    };
    const Case cases[] = {
        {"records-measure-symbols.enf", true, true, {10, 20}},
        {"records-v581.enf", true, true, {21}},
        {"records-zero-length.enf", true, false, {1}},
        {"records-anchors.enf", false, true, {5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CENFLoader loader(CString(nvtest::FixturePath("enf")) + "/" + c.file, nullptr);
        ASSERT_TRUE(loader.LoadFromDisk());
        // Reading the header moves the loader on to the first record. The anchors fixture starts
        // with a record, whose bytes would otherwise be taken for a header.
        if (c.header)
            loader.LoadHeader();
        OwnedList list;
        EXPECT_EQ(list.Load(loader, factory), c.result);
        EXPECT_EQ(IDs(list), c.ids);
        // The id list picks out the one case whose object is checked in detail. The cast holds
        // because this factory makes breath marks as CTestSimpleSymbol.
        if (c.ids == std::vector<unsigned>{21}) {
            auto* breath = static_cast<nvtest::CTestSimpleSymbol*>(list.front());
            EXPECT_EQ(loader.GetVersion(), 581);
            EXPECT_EQ(breath->GetPitchEx(), 0x08800400);
            EXPECT_EQ(breath->GetLogicalPos(), 0x2000);
            EXPECT_EQ(breath->GetSubType(), 3);
        }
    }
}

TEST(ScoreObjectListTest, HierarchySortPutsParentsFirstAndKeepsTheOrderWithinALevel) {
    OwnedList list;
    const unsigned tags[] = {CMeasure::kTag, CPart::kTag, kTempoMarkTag, CStaff::kTag, kLongPedalVisitTag};
    unsigned id = 1;
    for (unsigned tag : tags)
        list.push_back(new CRefObject(id++, tag));
    // The order of creation is mixed on purpose. Parts, staves and measures have levels 1, 2 and
    // 5, so they move ahead of the marks whatever their place in the list.
    list.HierarchySort();
    EXPECT_EQ(Tags(list),
              (std::vector<unsigned>{CPart::kTag, CStaff::kTag, CMeasure::kTag, kTempoMarkTag, kLongPedalVisitTag}));

    // Equal levels keep their order: two notes and a tablature note (level 9), an unknown tag and 'pdv~' (77).
    OwnedList same;
    same.push_back(new CRefObject(1, MakeTag("zzzz")));
    same.push_back(new CRefObject(2, CNoteChunk::kTag));
    same.push_back(new CRefObject(3, kPedalVisitTag));
    same.push_back(new CRefObject(4, kTabulatureNoteTag));
    same.push_back(new CRefObject(5, CNoteChunk::kTag));
    same.HierarchySort();
    // The sort has to be stable: the tablature note 4 stays between the notes 2 and 5, and the
    // unknown tag 1 stays before 3 because both count as 77.
    EXPECT_EQ(IDs(same), (std::vector<unsigned>{2, 4, 5, 1, 3}));
}

TEST(HierarchyTest, RanksSeventySevenTagsAndPutsEveryOtherTagAtSeventySeven) {
    const CHierarchy& hierarchy = CHierarchy::GetInstance();
    EXPECT_EQ(hierarchy.GetRankedCount(), 77);
    struct Case {
        const char* tag;
        int level;
    };
    // An unranked tag gets the same level as 'pdv~', so it sorts behind the other ranked tags
    // shown here but before 'lpv~' with 78. Tags can share a level, as 'stem' and 'tstm' do with
    // 7.
    const Case cases[] = {{"scor", 0},  {"part", 1},  {"staf", 2},  {"syst", 3},  {"brln", 4},  {"meas", 5},
                          {"stem", 7},  {"tstm", 7},  {"tnot", 9},  {"bea~", 11}, {"slu[", 20}, {"slu]", 21},
                          {"acc]", 37}, {"al8~", 42}, {"oss]", 60}, {"pchg", 76}, {"pdv~", 77}, {"lpv~", 78},
                          {"temk", 77}, {"temr", 77}, {"zzzz", 77}};
    for (const Case& c : cases) {
        // The first character goes into the highest byte, so "part" gives 0x70617274. The cast to
        // uint8_t keeps a negative char from spreading its sign over the higher bytes.
        const unsigned tag = (unsigned(uint8_t(c.tag[0])) << 24) | (unsigned(uint8_t(c.tag[1])) << 16) |
                             (unsigned(uint8_t(c.tag[2])) << 8) | unsigned(uint8_t(c.tag[3]));
        EXPECT_EQ(hierarchy.GetHierarchy(static_cast<int>(tag)), c.level) << c.tag;
    }
}

TEST(ENFObjectFactoryTest, TableNamesEveryTagOfTheFormatOnce) {
    const std::vector<ENFRecordKind>& kinds = CENFObjectFactory::GetDefault().GetKinds();
    std::set<unsigned> tags;
    int made = 0, ranked = 0;
    for (const ENFRecordKind& kind : kinds) {
        const std::string text = TagText(kind.tag);
        EXPECT_TRUE(tags.insert(kind.tag).second) << text;
        // Comparing addresses shows that the search returns the entry of the table itself. It
        // would also fail for a repeated tag, whose second entry could not be found.
        EXPECT_EQ(CENFObjectFactory::GetDefault().Find(kind.tag), &kind) << text;
        made += kind.made;
        if (kind.level != CHierarchy::kUnranked) {
            ++ranked;
            // Ranked kinds may share a level, but the levels 38 to 41 must stay free.
            EXPECT_FALSE(kind.level >= 38 && kind.level <= 41) << text;
        }
        // Rebuilt pieces and the score record are never made.
        if (text.back() == '~' || text == "scor")
            EXPECT_FALSE(kind.made) << text;
        else
            EXPECT_TRUE(kind.made) << text;
    }
    // The counts guard against an entry added or dropped by accident: 79 kinds less 63 made leaves
    // 16 that are not made, and 79 less 77 ranked leaves two without a rank. A new tag means
    // changing these numbers.
    EXPECT_EQ(kinds.size(), 79u);
    EXPECT_EQ(made, 63);
    EXPECT_EQ(ranked, 77);
    EXPECT_EQ(CENFObjectFactory::GetDefault().Find(MakeTag("zzzz")), nullptr);
}

// More tags than the factory's table in front of its search has slots, so that many tags meet another's slot.
TEST(ENFObjectFactoryTest, FindsTheFirstKindOfEveryTagAmongManyAndNoneForTagsItLacks) {
    std::vector<ENFRecordKind> kinds;
    // The tags lie seven apart, so a tag plus one is sure to be missing from the table. The level
    // holds the position, which lets the checks below see which entry was found.
    for (unsigned i = 0; i < 600; ++i)
        kinds.push_back({0x61610000u + i * 7, static_cast<int>(i), true, nullptr});
    // A tag named twice, the second time by a later kind.
    kinds.push_back({kinds[123].tag, 999, true, nullptr});
    const CENFObjectFactory factory(kinds);
    for (size_t i = 0; i < 600; ++i) {
        const ENFRecordKind* found = factory.Find(kinds[i].tag);
        ASSERT_NE(found, nullptr) << i;
        // For position 123 this also shows that the first of two entries wins: the level must be
        // 123 and not the 999 of the later one.
        EXPECT_EQ(found->level, static_cast<int>(i));
        EXPECT_EQ(factory.Find(kinds[i].tag + 1), nullptr) << i;
    }
    EXPECT_EQ(factory.Find(0), nullptr);
}

TEST(ScoreObjectListTest, CreateMapKeepsTheLaterOfTwoObjectsWithOneId) {
    OwnedList list;
    list.push_back(new CRefObject(5, kTextTag));
    list.push_back(new CRefObject(6, kTextTag));
    list.push_back(new CRefObject(5, CPart::kTag));
    // The entry for 99 stands for what an earlier use left behind; it has to be gone afterwards,
    // because CreateMap starts from an empty map.
    std::map<unsigned, CScoreObject*> map = {{99, nullptr}};
    list.CreateMap(map);
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.count(99), 0u);
    EXPECT_EQ(map[5], list.back());
    EXPECT_EQ(map[6], *std::next(list.begin()));
}

TEST(IDRecalculatorTest, GivesTheListFreshIdsInOrderFromTheGenerator) {
    CScoreIdGenerator generator;
    EXPECT_EQ(generator.GetCounter(), 0u);
    EXPECT_EQ(generator.GetNewID(), 1u);
    // The counter holds the last id given out, so after 40 the next one is 41. An empty list uses
    // up no id.
    generator.SetCounter(40);

    OwnedList empty;
    CIDRecalculator recalculate(&generator);
    recalculate(empty);
    EXPECT_EQ(generator.GetCounter(), 40u);

    OwnedList list;
    for (unsigned id : {7u, 7u, 3u})
        list.push_back(new CRefObject(id, kTextTag));
    recalculate(list);
    // Numbers go by place in the list and not by the old id, so the two objects that shared 7
    // become 41 and 42. Anything that still refers to an old id must be resolved before this.
    EXPECT_EQ(IDs(list), (std::vector<unsigned>{41, 42, 43}));
    EXPECT_EQ(generator.GetCounter(), 43u);

    generator.Reset();
    EXPECT_EQ(generator.GetNewID(), 1u);
}

TEST(ScoreObjectListTest, LoadedObjectsAreResolvedRenumberedAndFinishedInTheLoadOrder) {
    // A measure and a breath mark that names it as its parent; a reference object pointing at both.
    const CENFObjectFactory factory = nvtest::FactoryWith(
        {{CMeasure::kTag, &CreateWithID<CRecordlessMeasure>},
         {CBreathChunk::kTag,
          [](unsigned id, unsigned tag) -> CScoreObject* { return new nvtest::CTestSimpleSymbol(id, tag); }},
         {kTextTag, &CreateWithIDAndTag<CRefObject>}});
    // The breath mark comes before the measure it names by id 10, so its parent does not exist yet
    // when it is read. That is why references are connected after the whole list is loaded.
    const Bytes stream = Concat({
        Record(CBreathChunk::kTag, 20,
               Concat({BigEndian(10, 4), BigEndian(4096, 4), BigEndian(0x08800400, 4), {0x00}, {0x00, 0x02}})),
        RefRecord(kTextTag, 30, 20),
        Record(CMeasure::kTag, 10),
    });
    CByteStream bytes(stream);
    OwnedList list;
    ASSERT_TRUE(list.Load(bytes.Loader(), factory));
    list.HierarchySort();
    EXPECT_EQ(Tags(list), (std::vector<unsigned>{CMeasure::kTag, CBreathChunk::kTag, kTextTag}));

    std::map<unsigned, CScoreObject*> map;
    list.CreateMap(map);
    // The map is keyed by the ids of the file, here 10, 20 and 30, and so must be used before the
    // renumbering below.
    for (CScoreObject* object : list)
        object->ConnectSelf(map);
    CScoreIdGenerator generator;
    // Starting at 100 keeps the new ids apart from those of the file, so an id left unchanged
    // would show up in the last check.
    generator.SetCounter(100);
    CIDRecalculator recalculate(&generator);
    recalculate(list);
    for (CScoreObject* object : list)
        object->OnFinishLoading();

    // The casts below rely on the sorted order: measure, breath mark, reference object.
    auto it = list.begin();
    CScoreObject* measure = *it++;
    auto* breath = static_cast<nvtest::CTestSimpleSymbol*>(*it++);
    auto* ref = static_cast<CRefObject*>(*it);
    EXPECT_EQ(breath->GetParentMeasure(), measure);
    EXPECT_EQ(breath->checkLenCalls, 1);
    // The text record names id 20 alone, so the breath mark is the one object it is offered.
    EXPECT_EQ(ref->offered, (std::vector<CScoreObject*>{breath}));
    EXPECT_EQ(ref->finished, 1);
    EXPECT_EQ(IDs(list), (std::vector<unsigned>{101, 102, 103}));
}

// Id sets that the index keeps a slot per id for (close together) and that it hashes (spread wide, or crafted to
// share their low bits, as a damaged or hostile file may hold them).
struct IndexCase {
    const char* name;
    std::vector<unsigned> ids;
};

std::vector<IndexCase> IndexCases() {
    std::vector<IndexCase> cases;
    IndexCase dense{"dense", {}};
    // Multiples of three are mirrored to the top, 3 to 997 and 300 to 700, while the others stay
    // below 300. The 300 ids are therefore distinct and lie between 1 and 997.
    for (unsigned id = 1; id <= 300; ++id)
        dense.ids.push_back(id % 3 == 0 ? 1000 - id : id); // gaps and out of order, still close together
    cases.push_back(dense);
    cases.push_back({"spread", {7, 0xFFFFFFFFu, 0x80000000u, 123456789u, 1, 42, 0x7FFFFFFFu}});
    // The ids run from 0 to 3999 shifted up by 20 bits, so their low 20 bits are all zero, and a
    // hash that looked at those bits alone would put them in one place. The set also contains 0,
    // which must work as an ordinary id.
    IndexCase crafted{"same low bits", {}};
    for (unsigned i = 0; i < 4000; ++i)
        crafted.ids.push_back(i << 20);
    cases.push_back(crafted);
    return cases;
}

TEST(ScoreObjectIndexTest, FindsEveryObjectByItsIdAndNothingElse) {
    for (const IndexCase& c : IndexCases()) {
        SCOPED_TRACE(c.name);
        OwnedList list;
        std::set<unsigned> present;
        for (unsigned id : c.ids) {
            list.push_back(new CRefObject(id, id % 2 ? kTextTag : CPart::kTag));
            present.insert(id);
        }
        CScoreObjectIndex index;
        ASSERT_TRUE(index.Build(list));
        EXPECT_EQ(index.GetSize(), list.size());
        for (const CScoreObject* object : list)
            ASSERT_EQ(index.Find(object->GetID()), object);
        // Some probes are real ids in one of the sets, such as 0 in the crafted one, and are left
        // out there. 4000 shifted by 20 is the next value after the last crafted id and has the
        // same low bits, yet must not be found.
        for (unsigned probe : {0u, 2000u, 0x7FFFFFFEu, 0xFFFFFFFEu, 4000u << 20, 1u << 19}) {
            if (present.count(probe) == 0) {
                EXPECT_EQ(index.Find(probe), nullptr) << probe;
            }
        }

        // Every other object leaves; the rest, also those placed behind a removed one, are still found.
        size_t n = 0;
        // Removal goes by position, starting with the first object. Of seven objects four leave
        // and three stay, which matches the rounded-down half expected below.
        for (const CScoreObject* object : list)
            if (n++ % 2 == 0)
                index.Remove(object->GetID());
        EXPECT_EQ(index.GetSize(), list.size() / 2);
        n = 0;
        for (const CScoreObject* object : list)
            ASSERT_EQ(index.Find(object->GetID()), n++ % 2 == 0 ? nullptr : object);

        // The walk sees what is left, each once and with its tag.
        std::map<const CScoreObject*, unsigned> seen;
        index.ForEach([&seen](const CScoreObjectIndex::Entry& entry) {
            EXPECT_EQ(entry.id, entry.object->GetID());
            // A visit with the right tag adds 1 and one with a wrong tag adds 100, so a sum of
            // exactly 1 means one visit and a correct tag.
            seen[entry.object] += entry.tag == entry.object->GetTag() ? 1 : 100;
        });
        EXPECT_EQ(seen.size(), index.GetSize());
        for (const auto& [object, visits] : seen)
            EXPECT_EQ(visits, 1u);
    }
}

TEST(ScoreObjectIndexTest, CountsPerObjectUntilReset) {
    OwnedList list;
    for (unsigned id : {5u, 9u, 0x90000000u})
        list.push_back(new CRefObject(id, kTextTag));
    CScoreObjectIndex index;
    ASSERT_TRUE(index.Build(list));
    EXPECT_EQ(index.Count(9), 1);
    EXPECT_EQ(index.Count(9), 2);
    EXPECT_EQ(index.Count(0x90000000u), 1);
    EXPECT_EQ(index.Count(6), 0); // no object: nothing to count
    // Counting that answers the object only the first time.
    EXPECT_EQ(index.CountFirst(5), list.front());
    EXPECT_EQ(index.CountFirst(5), nullptr);
    EXPECT_EQ(index.CountFirst(6), nullptr);
    EXPECT_EQ(index.GetCount(9), 2);
    EXPECT_EQ(index.GetCount(5), 2);
    index.ResetCounts();
    EXPECT_EQ(index.Count(9), 1);
    EXPECT_EQ(index.Count(9), 2);
    EXPECT_EQ(index.GetCount(9), 2);
    // Object 5 is not touched after the reset, so this shows that its old count of 2 is gone,
    // while 9 counts from 1 again.
    EXPECT_EQ(index.GetCount(5), 0);
    EXPECT_EQ(index.GetCount(6), 0);
    index.ResetCounts();
    EXPECT_EQ(index.GetCount(9), 0);
    EXPECT_EQ(index.GetCount(0x90000000u), 0);
    index.Remove(9);
    EXPECT_EQ(index.Count(9), 0);
}

TEST(ScoreObjectIndexTest, RefusesTwoObjectsWithOneIdAndIndexesAnEmptyList) {
    // One set has ids close together and the other has them spread wide, to cover both ways the
    // index stores them. The repeated id is not next to its double, so comparing neighbours would
    // miss it.
    for (const std::vector<unsigned>& ids : {std::vector<unsigned>{3, 4, 3}, {1u << 31, 7, 1u << 31}}) {
        OwnedList list;
        for (unsigned id : ids)
            list.push_back(new CRefObject(id, kTextTag));
        CScoreObjectIndex index;
        EXPECT_FALSE(index.Build(list));
        // A refused list leaves the index empty, not half filled: 4 and 7 occur once in their sets
        // and are still not found. CreateMap, by contrast, accepts the same situation and keeps
        // the later object.
        EXPECT_EQ(index.GetSize(), 0u);
        EXPECT_EQ(index.Find(4), nullptr);
        EXPECT_EQ(index.Find(7), nullptr);
    }
    OwnedList empty;
    CScoreObjectIndex index;
    EXPECT_TRUE(index.Build(empty));
    EXPECT_EQ(index.GetSize(), 0u);
    EXPECT_EQ(index.Find(0), nullptr);
    // On an empty index, removing does nothing and counting gives 0, also for id 0.
    index.Remove(0);
    EXPECT_EQ(index.Count(0), 0);
}

TEST(ScoreObjectIndexTest, ConnectSelfOffersWhatTheIndexFindsInListOrder) {
    OwnedList list;
    auto* a = new CRefObject(1, kTextTag);
    auto* b = new CRefObject(2, CPart::kTag);
    list.push_back(a);
    list.push_back(b);
    CScoreObjectIndex index;
    ASSERT_TRUE(index.Build(list));
    // The object leaves the index but stays in the list, which still frees it.
    index.Remove(1);

    // Lives on the stack and is kept out of the list, whose destructor would otherwise delete it.
    CRefObject object(4, kTextTag);
    object.GetLoadIDLists() = {{2, 77, 1}, {}, {2}};
    object.ConnectSelf(index);
    // Id 77 was not there to begin with and 1 was removed; both are passed over without a null
    // being offered. Object b is named in two of the lists and is therefore offered twice.
    EXPECT_EQ(object.offered, (std::vector<CScoreObject*>{b, b}));
    // Looking up a missing id must not create an entry for it, as operator[] of a std::map would.
    EXPECT_EQ(index.Find(77), nullptr);
}

} // namespace
} // namespace score_object_list_test
} // namespace nv
