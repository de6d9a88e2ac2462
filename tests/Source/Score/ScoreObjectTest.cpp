/*
 * Checks the behaviour score objects share: the cast by class, four-letter tags, selection and
 * copy marks, the resolving of parked ids into pointers, and the two-way link to a MIDI partner.
 * The second half covers CRecogRect, whose 16-bit page number also decides whether the four edges
 * are in the record at all. Its tests send a rectangle through a saver and feed the saved bytes to
 * a loader, so writer and reader are held to one layout. Each test builds its own objects and
 * shares no state with the others.
 */
#include "Source/Score/ScoreObject.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFRecordTags.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace nv {
namespace {

using nvtest::Bytes;
using nvtest::CByteStream;
using nvtest::CRefObject;

// Adds nothing but a public way to build an object with a chosen tag and id. It is also the target
// class of the cast test, so its place in the hierarchy matters there.
class CPlainObject : public CScoreObject {
public:
    CPlainObject(unsigned tag, unsigned id) : CScoreObject(tag, id) {}
};

class CPlainMidiObject : public CMidiSyncObject {};

// Classes of their own, more than a cast by class keeps answers for: the even ones are plain objects.
template <int N> class CNumberedObject : public std::conditional_t<N % 2 == 0, CPlainObject, CScoreObject> {
public:
    CNumberedObject() : std::conditional_t<N % 2 == 0, CPlainObject, CScoreObject>(MakeTag("numb"), N) {}
};

// The fold runs left to right, so the objects stand in order of N and carry N as their id. For 0
// to 39 that makes 40 distinct dynamic types, 20 of them derived from CPlainObject.
template <int... N> std::vector<std::unique_ptr<CScoreObject>> NumberedObjects(std::integer_sequence<int, N...>) {
    std::vector<std::unique_ptr<CScoreObject>> objects;
    (objects.push_back(std::make_unique<CNumberedObject<N>>()), ...);
    return objects;
}

TEST(ScoreObjectTest, CastByClassAnswersAsADynamicCastForEveryClassAndEveryTimeAsked) {
    EXPECT_EQ(CastByClass<CPlainObject>(static_cast<CScoreObject*>(nullptr)), nullptr);
    const auto objects = NumberedObjects(std::make_integer_sequence<int, 40>());
    CPlainObject plain(MakeTag("plai"), 1);
    // Asked three times over, so that answers kept from an earlier round are the ones given.
    for (int round = 0; round < 3; ++round) {
        for (const auto& object : objects) {
            SCOPED_TRACE(object->GetID());
            EXPECT_EQ(CastByClass<CPlainObject>(object.get()), dynamic_cast<CPlainObject*>(object.get()));
            // The id's parity gives the answer independently of dynamic_cast: object 6 must cast,
            // object 7 must give null.
            EXPECT_EQ(CastByClass<CPlainObject>(object.get()) != nullptr, object->GetID() % 2 == 0);
        }
        // Going through the base pointer hides the static type, so the cast has to find the class
        // at run time.
        CScoreObject* asBase = &plain;
        EXPECT_EQ(CastByClass<CPlainObject>(asBase), &plain);
    }
}

TEST(ScoreObjectTest, TagIsTheBigEndianReadingOfItsFourLetters) {
    // The first letter lands in the highest byte: 'a' is 0x61, so the value starts with 61
    // whatever the byte order of the machine.
    EXPECT_EQ(MakeTag("abcd"), 0x61626364u);
    EXPECT_EQ(CSystem::kTag, 0x73797374u);
    EXPECT_EQ(CStaff::kTag, 0x73746166u);
    EXPECT_EQ(TagText(kSlurStartTag), "slu[");
    // Bytes that are not printable come out as \x and two capital hex digits, while 0x41 stays the
    // letter A.
    EXPECT_EQ(TagText(0x41000A7Fu), "A\\x00\\x0A\\x7F");
}

TEST(ScoreObjectTest, FlagsStartClearedAndSelectedToCopyFollowsTheSelection) {
    CPlainObject object(CMeasure::kTag, 9);
    EXPECT_EQ(object.GetTag(), CMeasure::kTag);
    EXPECT_EQ(object.GetID(), 9u);
    EXPECT_FALSE(object.IsSelected());
    EXPECT_FALSE(object.IsHighlighted());
    EXPECT_FALSE(object.IsToCopy());
    EXPECT_EQ(object.GetChunkSubType(), 0);

    object.Highlight();
    EXPECT_TRUE(object.IsHighlighted());
    object.Unhighlight();
    EXPECT_FALSE(object.IsHighlighted());

    // An unselected object loses a to-copy mark that ToCopy had set.
    object.ToCopy(true);
    // SelectedToCopy is more than a query: it overwrites the to-copy mark with the selection
    // state. The check of IsToCopy therefore has to come after this call.
    EXPECT_FALSE(object.SelectedToCopy());
    EXPECT_FALSE(object.IsToCopy());

    object.Select();
    EXPECT_TRUE(object.SelectedToCopy());
    EXPECT_TRUE(object.IsToCopy());
    object.Unselect();
    EXPECT_FALSE(object.IsSelected());
}

TEST(ScoreObjectTest, ConnectSelfOffersEveryOccurrenceOfEveryParkedIdInListOrder) {
    CPlainObject a(CMeasure::kTag, 1), b(CStaff::kTag, 2);
    std::map<unsigned, CScoreObject*> map = {{1, &a}, {2, &b}};

    CRefObject empty(3, kTextTag);
    empty.ConnectSelf(map);
    EXPECT_TRUE(empty.offered.empty());

    CRefObject object(4, kTextTag);
    // Id 2 gives b, 77 has no object, 1 gives a, and the 1 in the third list gives a again.
    // Repeats are not merged, and the empty middle list adds nothing, which makes three offers.
    object.GetLoadIDLists() = {{2, 77, 1}, {}, {1}};
    object.ConnectSelf(map);
    ASSERT_EQ(object.offered.size(), 3u);
    EXPECT_EQ(object.offered[0], &b);
    EXPECT_EQ(object.offered[1], &a);
    EXPECT_EQ(object.offered[2], &a);
    // The id with no object was passed over and now has an empty entry.
    ASSERT_EQ(map.count(77), 1u);
    // Reading with [] would itself insert a missing key, so this line proves something only
    // because the count was asserted first.
    EXPECT_EQ(map[77], nullptr);
}

TEST(ScoreObjectTest, IsOnListLooksOnlyInTheNamedList) {
    CPlainObject object(CSystem::kTag, 1);
    object.GetLoadIDLists() = {{5, 6}, {7}};
    EXPECT_TRUE(object.IsOnList(0, 6));
    EXPECT_FALSE(object.IsOnList(0, 7));
    EXPECT_TRUE(object.IsOnList(1, 7));
    // A list that does not exist holds nothing.
    EXPECT_FALSE(object.IsOnList(2, 7));
    // A negative index is answered with false as well, although 5 does stand in list 0.
    EXPECT_FALSE(object.IsOnList(-1, 5));
}

TEST(ScoreObjectTest, MidiLinkIsSymmetricAndUndoneByEitherSide) {
    // Held on the heap so that the test can destroy it while both MIDI partners are still alive.
    auto score = std::make_unique<CPlainObject>(CMeasure::kTag, 1);
    CPlainMidiObject a, b;

    score->SetCorrespondingMidiObject(&a);
    EXPECT_EQ(score->GetCorrespondingMidiObject(), &a);
    EXPECT_EQ(a.GetCorrespondingScoreObject(), score.get());

    // A new partner replaces the old one, which is left unlinked.
    score->SetCorrespondingMidiObject(&b);
    EXPECT_EQ(a.GetCorrespondingScoreObject(), nullptr);
    EXPECT_EQ(b.GetCorrespondingScoreObject(), score.get());

    // Detaching clears both ends and hands back the former partner. A second call finds no link
    // and returns null.
    EXPECT_EQ(score->DetachCorrespondingMidiObject(), &b);
    EXPECT_EQ(score->GetCorrespondingMidiObject(), nullptr);
    EXPECT_EQ(b.GetCorrespondingScoreObject(), nullptr);
    EXPECT_EQ(score->DetachCorrespondingMidiObject(), nullptr);

    // Destroying the score object clears the partner's pointer; the partner lives on.
    a.SetCorrespondingScoreObject(score.get());
    // The link was made from the MIDI side this time, and the score side sees it without a call of
    // its own.
    EXPECT_EQ(score->GetCorrespondingMidiObject(), &a);
    score.reset();
    EXPECT_EQ(a.GetCorrespondingScoreObject(), nullptr);
}

TEST(ScoreObjectTest, DestroyedMidiPartnerUnlinksTheScoreObject) {
    CPlainObject score(CNoteChunk::kTag, 1);
    {
        // The inner scope ends the partner's life first, the reverse of the order in the test
        // above.
        CPlainMidiObject midi;
        score.SetCorrespondingMidiObject(&midi);
    }
    EXPECT_EQ(score.GetCorrespondingMidiObject(), nullptr);
}

Bytes SaveRecogRect(const CRecogRect& rect) {
    CENFSaver saver(CString(""));
    rect.Save(saver);
    return nvtest::SavedBytes(saver);
}

TEST(RecogRectTest, SavesPageAndEdgesLeftRightTopBottom) {
    struct Case {
        int page;
        CRect rect;
        Bytes bytes;
    };
    // A full record takes 18 bytes: two for the page and four for each edge, high byte first.
    // CRect takes left, top, right, bottom, but the record puts right before top, so (10, 20, 30,
    // 40) is written as 0A, 1E, 14, 28. Page -1 means no rectangle and ends the record after FF
    // FF.
    const Case cases[] = {
        {3, CRect(10, 20, 30, 40), {0x00, 0x03, 0, 0, 0, 0x0A, 0, 0, 0, 0x1E, 0, 0, 0, 0x14, 0, 0, 0, 0x28}},
        {-1, CRect(10, 20, 30, 40), {0xFF, 0xFF}},
        {0, CRect(-1, -2, 3, 4), {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 3, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(SaveRecogRect(CRecogRect(c.page, c.rect)), c.bytes);
    }
    EXPECT_EQ(SaveRecogRect(CRecogRect()), (Bytes{0xFF, 0xFF}));
}

TEST(RecogRectTest, ReadsBackWhatItSavedWithTheSixteenBitPageSignExtended) {
    struct Case {
        int page;
        int pageRead;
    };
    // 40000 is 0x9C40, whose top bit is set, so it reads back as 40000 - 65536 = -25536. Page -2
    // is written as FF FE, which differs from the none marker, so its edges are still saved and
    // read.
    const Case cases[] = {{3, 3}, {0, 0}, {32767, 32767}, {40000, -25536}, {-2, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        CByteStream stream(SaveRecogRect(CRecogRect(c.page, CRect(10, 20, 30, 40))));
        CRecogRect read;
        read.Load(stream.Loader());
        EXPECT_EQ(read.m_nPage, c.pageRead);
        EXPECT_EQ(read.m_rect, CRect(10, 20, 30, 40));
        EXPECT_EQ(stream.Loader().GetPosition(), 18);
        EXPECT_FALSE(stream.Loader().HasError());
    }

    CByteStream none(Bytes{0xFF, 0xFF, 0x12});
    // Starts with a real page, so that -1 afterwards can come only from the load. The third byte
    // of the stream must stay unread for the next field.
    CRecogRect read(5, CRect(1, 2, 3, 4));
    read.Load(none.Loader());
    EXPECT_EQ(read.m_nPage, -1);
    EXPECT_EQ(none.Loader().GetPosition(), 2);
}

TEST(RecogRectTest, PageWhoseLowBitsAreAllOnesWritesNoEdgesBehindTheNoneMarker) {
    // Writing edges after FF FF would make the reader take them for the next fields.
    CENFSaver saver(CString(""));
    // 65535 is not -1 as an int, but its low 16 bits are FF FF, the same as the none marker. The
    // choice to write edges must go by the 16 bits written.
    CRecogRect(65535, CRect(10, 20, 30, 40)).Save(saver);
    const uint8_t marker = 0x5A;
    // This byte plays the field that follows the rectangle; the reader must find it directly after
    // the marker.
    saver.AddNumber(reinterpret_cast<const char*>(&marker), 1);
    EXPECT_EQ(nvtest::SavedBytes(saver), (Bytes{0xFF, 0xFF, 0x5A}));

    CByteStream stream(nvtest::SavedBytes(saver));
    CRecogRect read;
    read.Load(stream.Loader());
    EXPECT_EQ(read.m_nPage, -1);
    unsigned char next = 0;
    stream.Loader().GetNumber(reinterpret_cast<char*>(&next), 1);
    EXPECT_EQ(next, 0x5A);
}

TEST(RecogRectTest, UnionTakesTheOtherRectangleOnlyWhenItHasAPage) {
    CRecogRect none;
    // A rectangle without a page takes over both the page and the edges of the other.
    none.Union(CRecogRect(2, CRect(1, 1, 5, 5)));
    EXPECT_EQ(none.m_nPage, 2);
    EXPECT_EQ(none.m_rect, CRect(1, 1, 5, 5));

    CRecogRect rect(2, CRect(1, 1, 5, 5));
    rect.Union(CRecogRect());
    EXPECT_EQ(rect.m_nPage, 2);
    EXPECT_EQ(rect.m_rect, CRect(1, 1, 5, 5));

    // Another page's rectangle still widens it; the page stays.
    rect.Union(CRecogRect(7, CRect(3, 0, 9, 4)));
    EXPECT_EQ(rect.m_nPage, 2);
    // Each edge goes to the outer of the two: left min(1, 3) = 1, top min(1, 0) = 0, right max(5,
    // 9) = 9, bottom max(5, 4) = 5.
    EXPECT_EQ(rect.m_rect, CRect(1, 0, 9, 5));
}

} // namespace
} // namespace nv
