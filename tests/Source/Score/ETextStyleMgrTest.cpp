/*
 * Checks the list of text styles in a score: its fixed contents, the search for a style and the
 * two ways it is read and written. Load and Save carry the complete styles in the score stream,
 * while Serialize carries only their count in an archive. The helpers build on each other: Str
 * makes a string, StyleBytes a style, Block a counted list, and LoadBlock reads that list as a
 * file of a chosen version. Damage is reported differently as well: Load marks its loader,
 * Serialize throws an archive exception.
 */
#include "Source/Score/ETextStyleMgr.h"

#include "Source/Mac/MacMFC/CArchive.h"
#include "Source/Mac/MacMFC/CException.h"
#include "Source/Mac/MacMFC/CFile.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>
#include <string>

namespace e_text_style_mgr_test {

using namespace nv;
using namespace nvtest;

namespace {

Bytes Str(const std::string& text) {
    // The length takes two bytes with the high byte first, and no terminator follows: "ab" becomes
    // 3, 0, 2, 'a', 'b'.
    return Concat({{3}, BigEndian(static_cast<uint32_t>(text.size()), 2), Bytes(text.begin(), text.end())});
}

// A style as the block stores it, with a name, a height and a colour; the rest zero and no face name.
Bytes StyleBytes(const std::string& name, int height, unsigned colour) {
    // Heights are negative, and the cast keeps their two's complement bits: -10 is stored as FF FF
    // FF F6.
    return Concat({Str(name), BigEndian(static_cast<uint32_t>(height), 4), Bytes(16, 0), Bytes(8, 0), Str(""),
                   BigEndian(colour, 4), BigEndian(0, 4)});
}

Bytes Block(const std::vector<Bytes>& styles) {
    Bytes out = BigEndian(static_cast<uint32_t>(styles.size()), 4);
    for (const Bytes& style : styles)
        out = Concat({out, style});
    return out;
}

// The manager already holds its six fixed styles when Load runs, so the sizes seen by the tests
// also show that the block replaces them. The error check is an EXPECT because ASSERT cannot be
// used in a function that returns a value.
CETextStyleMgr LoadBlock(const Bytes& block, unsigned short version) {
    CByteStream stream(Concat({FileHeader(version), block}), true);
    CETextStyleMgr styles;
    styles.Load(stream.Loader());
    EXPECT_FALSE(stream.Loader().HasError());
    return styles;
}

} // namespace

TEST(ETextStyleMgrTest, ANewManagerHoldsTheSixFixedStyles) {
    CETextStyleMgr styles;
    ASSERT_EQ(styles.GetSize(), 6);
    EXPECT_STREQ(styles.GetAt(0).name, "Default");
    EXPECT_EQ(styles.GetAt(1).colour, 0xFF0000u);
    EXPECT_EQ(styles.GetAt(2).lfHeight, -32);
    EXPECT_EQ(styles.GetAt(2).lfWeight, 700);
    EXPECT_EQ(styles.GetAt(2).lfItalic, 1);
    // The name really begins with a space, and comparisons must include it.
    EXPECT_STREQ(styles.GetAt(5).name, " Rehearsal Marks");
    EXPECT_EQ(styles.GetAt(5).attributes, 1u);
    EXPECT_EQ(styles.GetAt(5).lfCharSet, 0);
    EXPECT_EQ(styles.GetAt(4).lfCharSet, 1);
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(styles.GetAt(i).lfFaceName, "Times New Roman");
}

TEST(ETextStyleMgrTest, BoldAndPlainCopiesAreTheSameStyle) {
    CETextStyleMgr styles;
    tagETextStyle bold = styles.GetAt(0);
    bold.lfWeight = 700;
    // The weight is left out of the comparison, but underlining counts, so the same copy is no
    // longer found once it is underlined.
    EXPECT_EQ(styles.Find(bold), 0);
    bold.lfUnderline = 1;
    EXPECT_EQ(styles.Find(bold), -1);

    // Style i of another manager; an index out of range means its style 0.
    CETextStyleMgr other;
    other.AddRecogStyle(12, true);
    // Style 6 of the other manager exists there but has no match here, giving -1. Index 99 does
    // not exist, so its style 0 is searched for instead and found at 0.
    EXPECT_EQ(styles.Find(&other, 3), 3);
    EXPECT_EQ(styles.Find(&other, 6), -1);
    EXPECT_EQ(styles.Find(&other, 99), 0);
}

TEST(ETextStyleMgrTest, OldFilesGetTheRehearsalStyleAtIndexFive) {
    std::vector<Bytes> seven;
    for (int i = 0; i < 7; ++i)
        seven.push_back(StyleBytes("s" + std::to_string(i), -10 - i, 0));
    // The extra style is inserted, not written over an old one: s0 to s4 keep their indexes, s5
    // moves to 6 and s6 to 7. Anything that refers to a style by index has to allow for this
    // shift.
    const CETextStyleMgr eight = LoadBlock(Block(seven), 585);
    ASSERT_EQ(eight.GetSize(), 8);
    EXPECT_STREQ(eight.GetAt(5).name, " Rehearsal Marks");
    EXPECT_STREQ(eight.GetAt(6).name, "s5");
    EXPECT_STREQ(eight.GetAt(7).name, "s6");

    const CETextStyleMgr six =
        LoadBlock(Block({StyleBytes("a", -1, 0), StyleBytes("b", -2, 0), StyleBytes("c", -3, 0)}), 585);
    // Three styles are too few to reach index 5, so two blank ones fill places 3 and 4 first: 3 +
    // 2 + 1 = 6.
    ASSERT_EQ(six.GetSize(), 6);
    EXPECT_STREQ(six.GetAt(3).name, "");
    EXPECT_EQ(six.GetAt(4).lfHeight, 0);
    EXPECT_STREQ(six.GetAt(5).name, " Rehearsal Marks");

    // From version 586 the block is taken as it stands.
    EXPECT_EQ(LoadBlock(Block(seven), 586).GetSize(), 7);
}

TEST(ETextStyleMgrTest, SaveAndLoadGiveTheSameStylesAndLongNamesAreCut) {
    CETextStyleMgr styles;
    const int recog = styles.AddRecogStyle(12, true);
    EXPECT_EQ(recog, 6);
    EXPECT_STREQ(styles.GetAt(6).name, "Recognition 12");
    EXPECT_EQ(styles.FindRecogStyle(12, true), 6);
    // The second argument is part of the match, so the style added with true is not found with
    // false.
    EXPECT_EQ(styles.FindRecogStyle(12, false), -1);

    CENFSaver saver{CString()};
    styles.Save(saver);
    CByteStream stream(SavedBytes(saver));
    CETextStyleMgr loaded;
    loaded.Load(stream.Loader());
    // Seven styles were saved and seven must return; an inserted rehearsal style would make eight
    // and break the equality.
    EXPECT_TRUE(loaded == styles);

    const CETextStyleMgr cut = LoadBlock(Block({StyleBytes(std::string(80, 'n'), -1, 0)}), 586);
    // The name field has 64 bytes including the terminator, so 63 of the 80 letters stay. The
    // other 17 must still be consumed, or the fields after the name would be read from the wrong
    // place.
    EXPECT_EQ(std::strlen(cut.GetAt(0).name), 63u);
}

// The count claims 2147483647 styles but only one follows. The manager must not grow to the
// claimed size before the data has run out.
TEST(ETextStyleMgrTest, ACountTheDataCannotHoldMarksTheStreamDamaged) {
    CByteStream stream(Concat({BigEndian(0x7FFFFFFF, 4), StyleBytes("a", -1, 0)}));
    CETextStyleMgr styles;
    styles.Load(stream.Loader());
    EXPECT_TRUE(stream.Loader().HasError());
    EXPECT_LE(styles.GetSize(), 6);
}

// The bytes written to a file, then read back through a loading archive by Serialize. Answers the archive
// exception's cause, 0 when none was thrown.
int SerializeFrom(const QTemporaryDir& dir, const Bytes& bytes, CETextStyleMgr& styles) {
    const QByteArray path = dir.filePath("styles.bin").toLocal8Bit();
    {
        // This file object is closed and gone before the same path is opened for reading.
        // modeCreate empties the file, so nothing from an earlier case remains.
        CFile file;
        EXPECT_TRUE(file.Open(path.constData(), CFile::modeCreate | CFile::modeWrite));
        file.Write(bytes.data(), static_cast<unsigned>(bytes.size()));
        file.Close();
    }
    CFile file;
    EXPECT_TRUE(file.Open(path.constData(), CFile::modeRead));
    int cause = 0;
    try {
        // The archive lives inside the try block, so it is destroyed before the handler runs and
        // before the file it reads from.
        CArchive ar(&file, CArchive::load);
        styles.Serialize(ar);
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        // MFC exceptions are thrown as pointers, and whoever catches one has to release it with
        // Delete.
        e->Delete();
    }
    return cause;
}

TEST(ETextStyleMgrTest, SerializingWritesAndReadsTheCountAndACountTheArchiveCannotHoldIsRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = dir.filePath("out.bin").toLocal8Bit();
    CETextStyleMgr styles;
    styles.AddRecogStyle(12, false);
    {
        CFile file;
        ASSERT_TRUE(file.Open(path.constData(), CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&file, CArchive::store);
        styles.Serialize(ar);
        // The archive buffers its output, so it must be closed before the file for the count to
        // reach the disk.
        ar.Close();
        file.Close();
    }
    {
        CFile file;
        ASSERT_TRUE(file.Open(path.constData(), CFile::modeRead));
        // The buffer is larger than the two bytes expected, so any extra output would show in the
        // length read. A count of 7 is stored low byte first as 7, 0.
        unsigned char written[8] = {};
        EXPECT_EQ(file.Read(written, sizeof written), 2u) << "the count alone";
        EXPECT_EQ(written[0], 7);
        EXPECT_EQ(written[1], 0);
    }

    // Exactly eight styles fit here, so a count of 8 passes and 9 is refused. The filler is not
    // zero, so it would show if it were copied into a style.
    const Bytes room(8 * sizeof(tagETextStyle), 0xEE);
    struct Case {
        const char* what;
        Bytes bytes;
        int cause;
        int size;
    };
    // A two-byte count of FF FF announces a four-byte one, here 0x7FFFFFFF; the cut case has only
    // one of those four bytes. After each refusal the manager still has its six styles.
    const Case cases[] = {
        {"a count the rest of the archive could hold", Concat({{8, 0}, room}), 0, 8},
        {"a smaller count drops the styles beyond it", Concat({{2, 0}, room}), 0, 2},
        {"a count of 0", {0, 0}, 0, 0},
        {"more styles than the rest could hold", Concat({{9, 0}, room}), CArchiveException::endOfFile, 6},
        {"a 32-bit count with nothing after it", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, CArchiveException::endOfFile, 6},
        {"a cut count", {0xFF, 0xFF, 0x01}, CArchiveException::endOfFile, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CETextStyleMgr loaded;
        EXPECT_EQ(SerializeFrom(dir, c.bytes, loaded), c.cause);
        ASSERT_EQ(loaded.GetSize(), c.size);
        // The styles kept are those it had; new ones are zero, nothing of the archive goes into them.
        const CETextStyleMgr fixed;
        // For a count of 8, styles 0 to 5 must equal the fixed ones and 6 and 7 must be zero.
        // memcmp compares the whole structure, so the expected style is cleared with memset, bytes
        // between fields included.
        for (int i = 0; i < c.size; ++i) {
            tagETextStyle zero;
            std::memset(&zero, 0, sizeof zero);
            const tagETextStyle& expected = i < fixed.GetSize() ? fixed.GetAt(i) : zero;
            EXPECT_EQ(std::memcmp(&loaded.GetAt(i), &expected, sizeof expected), 0) << "style " << i;
        }
    }
}

TEST(ETextStyleMgrTest, TheManagerIsAFrameworkObjectThatIsNoView) {
    CETextStyleMgr styles;
    const CObject& object = styles;
    // The runtime class is that of CObject itself, so runtime type checks cannot tell this manager
    // from a plain CObject.
    EXPECT_EQ(object.GetRuntimeClass(), RUNTIME_CLASS(CObject));
    EXPECT_TRUE(object.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_EQ(object.IsView(), 0);
    // A copy is a copy of the styles.
    styles.AddRecogStyle(9, true);
    const CETextStyleMgr copy = styles;
    EXPECT_TRUE(copy == styles);
    EXPECT_EQ(copy.GetSize(), 7);
}

} // namespace e_text_style_mgr_test
