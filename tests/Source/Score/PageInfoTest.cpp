/*
 * Checks the page templates, the manager that picks one for each page, and the byte forms both are
 * read from and written to. A CPageInfoManager takes its default templates from the application's
 * settings, so every test that builds one first puts an ApplicationPaper on the stack, which swaps
 * the global settings owner and puts the old one back at the end. Lengths are in units of 9144 to
 * the inch, or 360 to the millimetre. The stream tests build their bytes by hand, big-endian, and
 * compare fields, the reading position or the error flag.
 */
#include "Source/Score/Pagging/PageInfo.h"

#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

using namespace nv;
using namespace nvtest;

namespace {

// The application's settings owner for one test, holding the fitting paper kind and orientation.
class ApplicationPaper {
public:
    // getInstance() returns the global pointer by reference, so it can be both saved and replaced.
    // The old value is saved first, and the new owner is installed only once its two items exist.
    ApplicationPaper(int kind, int orientation) : m_pOld(CGProperties::getInstance()) {
        m_owner.InitializeProperties(false);
        m_owner.CreateItem_int(50, false, kind);
        m_owner.CreateItem_int(51, false, orientation);
        CGProperties::getInstance() = &m_owner;
    }
    // The destructor body runs before m_owner is destroyed, so the global pointer never refers to
    // a dead owner. Nested objects must end in reverse order, as they do on the stack.
    ~ApplicationPaper() { CGProperties::getInstance() = m_pOld; }

private:
    IPropertiesOwner m_owner;
    IPropertiesOwner* m_pOld;
};

// The width serves as the mark of the template: a width of 1012 tells that number 12 was chosen.
CPageInfo Numbered(int n) {
    CPageInfo info;
    info.m_nWidth = 1000 + n;
    info.m_strName.Format("p%d", n);
    return info;
}

// A template record of a stream older than 583 (strings without their tag byte) inside a manager: the oldest
// have 16-bit margins.
Bytes TemplateBytes(bool shortMargins, int deltas) {
    Bytes out = Concat({BigEndian(77724, 4), BigEndian(100584, 4)});
    for (int margin : {100, 200, 300, 400})
        out = Concat({out, BigEndian(static_cast<uint32_t>(margin), shortMargins ? 2 : 4)});
    // Two single bytes, then the name as a 16-bit length of 1 and its letter, then the position,
    // 5.
    out = Concat({out, {1, 0}, {0, 1, 'x'}, {5}});
    // The deltas are 10, 20, 30 and 40 in the order top, bottom, left, right. A smaller count
    // leaves out the last ones.
    for (int i = 0; i < deltas; ++i)
        out = Concat({out, BigEndian(static_cast<uint32_t>(10 * (i + 1)), 4)});
    return out;
}

} // namespace

TEST(PageInfoTest, LayoutTypesChooseTheTemplateOfEachPage) {
    ApplicationPaper paper(0, 0);
    CPageInfoManager manager;
    for (int position = 0; position < 4; ++position)
        manager.SetPageAtPosition(position, Numbered(position));

    // Type 1 uses position 0 throughout, and type 2 does so after a first page from position 1.
    // Type 3 alternates 2 and 3 from page 0. Type 4 begins with position 1 and alternates from
    // page 1, so its page 1 gets 2 where type 3 gives 3.
    const struct {
        int type;
        std::vector<int> positions; // for pages 0, 1, 2 ...
    } cases[] = {
        {1, {0, 0, 0}},
        {2, {1, 0, 0}},
        {3, {2, 3, 2, 3, 2, 3}},
        {4, {1, 2, 3, 2}},
    };
    for (const auto& c : cases) {
        manager.SetLayoutType(c.type);
        for (size_t page = 0; page < c.positions.size(); ++page)
            EXPECT_EQ(manager.GetPageTemplate(static_cast<int>(page)).m_nWidth, 1000 + c.positions[page])
                << "type " << c.type << " page " << page;
    }

    // Type 0 takes templates from the list and not from the four positions. A page past the end
    // gets the last entry: page 7 of a list of three gets entry 2, width 1012.
    manager.SetLayoutType(0);
    for (int i = 0; i < 3; ++i)
        manager.SetAt(i, Numbered(10 + i));
    EXPECT_EQ(manager.GetPageTemplate(7).m_nWidth, 1012);
    EXPECT_EQ(manager.GetPageTemplate(1).m_nWidth, 1011);
}

TEST(PageInfoTest, DefaultTemplatesFollowTheApplicationsPaper) {
    {
        ApplicationPaper paper(2, 1); // Legal, landscape: entries 21, 20, 22, 23
        CPageInfoManager manager;
        // Legal paper is 14 inches on its long side, which landscape makes the width: 14 * 9144 =
        // 128016.
        EXPECT_EQ(manager.GetPageAtPosition(0).m_nWidth, 128016);
        EXPECT_EQ(manager.GetPageAtPosition(0).m_strName, "Default Centered");
        EXPECT_EQ(manager.GetPageAtPosition(1).m_strName, "Default Header Page");
        // 2.5 inches, the room for the heading. The wide side margins below are 13716, or 1.5
        // inches.
        EXPECT_EQ(manager.GetPageAtPosition(1).m_nTopMargin, 22860);
        // Legal left pages have the wide margin on the left.
        EXPECT_EQ(manager.GetPageAtPosition(2).m_nLeftMargin, 13716);
        EXPECT_EQ(manager.GetPageAtPosition(3).m_nRightMargin, 13716);
        EXPECT_EQ(manager.GetPageAtPosition(3).m_nOrientation, CPageInfo::orLandscape);
    }
    {
        ApplicationPaper paper(1, 0); // A4 portrait: the left page's wide margin is on its right
        CPageInfoManager manager;
        EXPECT_EQ(manager.GetPageAtPosition(2).m_nRightMargin, 13716);
        // 210 mm * 360 = 75600.
        EXPECT_EQ(manager.GetPageAtPosition(0).m_nWidth, 75600);
    }
    {
        ApplicationPaper paper(7, 0); // no standard paper: the templates stay as made
        CPageInfoManager manager;
        EXPECT_TRUE(manager.GetPageAtPosition(0) == CPageInfo());
    }
}

TEST(PageInfoTest, OldStreamsReadShortMarginsAndFewerDeltas) {
    {
        // Format 517 has 16-bit margins and no deltas, 577 has 32-bit margins and two deltas, and
        // 578 has all four.
        CByteStream stream(Concat({FileHeader(517), TemplateBytes(true, 0)}), true);
        CPageInfo info;
        info.Load(stream.Loader(), true);
        EXPECT_EQ(info.m_nRightMargin, 400);
        EXPECT_EQ(info.m_nTopDelta, 0);
        EXPECT_EQ(info.m_nPosition, 5);
        // The reader must end exactly on the last byte. A margin read at the wrong width, or a
        // delta expected too many, would shift the position even where the fields checked above
        // happened to fit.
        EXPECT_EQ(stream.Loader().GetPosition(), stream.Loader().GetLength());
    }
    {
        CByteStream stream(Concat({FileHeader(577), TemplateBytes(false, 2)}), true);
        CPageInfo info;
        info.Load(stream.Loader(), true);
        EXPECT_EQ(info.m_nTopDelta, 10);
        EXPECT_EQ(info.m_nBottomDelta, 20);
        // A delta the format does not hold stays at 0.
        EXPECT_EQ(info.m_nLeftDelta, 0);
        EXPECT_EQ(stream.Loader().GetPosition(), stream.Loader().GetLength());
    }
    {
        CByteStream stream(Concat({FileHeader(578), TemplateBytes(false, 4)}), true);
        CPageInfo info;
        info.Load(stream.Loader(), true);
        EXPECT_EQ(info.m_nRightDelta, 40);
        EXPECT_EQ(info.m_strName, "x");
    }
}

TEST(PageInfoTest, ScalingHalvesEveryLengthAndMakesTheKindCustom) {
    CPageInfo info;
    info.m_nTopDelta = -7;
    info.m_nLeftMargin = 4573;
    // The argument is a percentage, and halves are cut towards zero: 4573 gives 2286, and -7 gives
    // -3, not -4.
    info.Scale(50);
    EXPECT_EQ(info.m_nWidth, 38862);
    EXPECT_EQ(info.m_nLeftMargin, 2286);
    EXPECT_EQ(info.m_nTopDelta, -3);
    EXPECT_EQ(info.m_nPaperKind, CPageInfo::pkCustom);
}

TEST(PageInfoTest, TheManagerReadsBackWhatItWrote) {
    ApplicationPaper paper(0, 0);
    CPageInfoManager manager;
    manager.SetLayoutType(4);
    manager.AppendRecognizedPageInfo(Numbered(1));
    manager.AppendRecognizedPageInfo(Numbered(2));
    // Appending replaces the template's own name, here p2, with a numbered one that counts from 1.
    EXPECT_EQ(manager.GetPageList()[1].m_strName, "Recognized page 2");

    CENFSaver saver{CString()};
    ASSERT_TRUE(manager.Save(saver));
    CByteStream stream(SavedBytes(saver));
    CPageInfoManager loaded;
    loaded.Load(stream.Loader());
    EXPECT_FALSE(stream.Loader().HasError());
    EXPECT_TRUE(loaded == manager);
}

TEST(PageInfoTest, AListCountTheDataCannotHoldMarksTheStreamDamaged) {
    ApplicationPaper paper(0, 0);
    CPageInfoManager manager;
    CENFSaver saver{CString()};
    ASSERT_TRUE(manager.Save(saver));
    Bytes bytes = SavedBytes(saver);
    // The list count is the last four bytes of a manager without list entries.
    ASSERT_GE(bytes.size(), 4u);
    // The count of 0 is replaced by 0x40000000 with no entry behind it. The reader has to set the
    // error and keep no entries instead of trusting the number.
    bytes.erase(bytes.end() - 4, bytes.end());
    bytes = Concat({bytes, BigEndian(0x40000000, 4)});
    CByteStream stream(bytes);
    CPageInfoManager loaded;
    loaded.Load(stream.Loader());
    EXPECT_TRUE(stream.Loader().HasError());
    EXPECT_TRUE(loaded.GetPageList().empty());
}

TEST(PageInfoTest, ANewUnnamedTemplateSavesAsItsFortySixBytes) {
    CENFSaver saver{CString()};
    CPageInfo().Save(saver, true);
    // In order: width 77724, height 100584, four margins of 4572 (half an inch), two single bytes,
    // the empty name as a tag byte and a 16-bit length of 0, one more byte, and four deltas of 0.
    // That makes 24 + 2 + 3 + 1 + 16 = 46.
    const Bytes expected = Concat({{0x00, 0x01, 0x2F, 0x9C},
                                   {0x00, 0x01, 0x88, 0xE8},
                                   {0x00, 0x00, 0x11, 0xDC},
                                   {0x00, 0x00, 0x11, 0xDC},
                                   {0x00, 0x00, 0x11, 0xDC},
                                   {0x00, 0x00, 0x11, 0xDC},
                                   {0x04, 0x02},
                                   {0x03, 0x00, 0x00},
                                   {0x05},
                                   Bytes(16, 0)});
    EXPECT_EQ(expected.size(), 46u);
    EXPECT_EQ(SavedBytes(saver), expected);
}

TEST(PageInfoTest, AnOldPageRecordWithoutAResolutionIsReadAt300DotsPerInch) {
    // Eleven 16-bit values: ignored, orientation, ignored, resolution, ignored, then six lengths in pixels.
    auto record = [](unsigned resolution) {
        Bytes out;
        for (unsigned v : {0u, 1u, 0u, resolution, 0u, 850u, 1100u, 50u, 50u, 100u, 100u})
            out = Concat({out, BigEndian(v, 2)});
        return out;
    };
    {
        CByteStream stream(record(100));
        CPageInfo info;
        int resolution = 0;
        info.ImportFromENF1x(stream.Loader(), resolution);
        EXPECT_FALSE(stream.Loader().HasError());
        EXPECT_EQ(resolution, 100);
        // Pixels become units through the resolution: 850 / 100 is 8.5 inches, or 77724. The side
        // margin of 100 pixels is exactly one inch.
        EXPECT_EQ(info.m_nWidth, 850 * 9144 / 100);
        EXPECT_EQ(info.m_nHeight, 1100 * 9144 / 100);
        EXPECT_EQ(info.m_nLeftMargin, 9144);
        EXPECT_EQ(info.m_nOrientation, 1);
    }
    // Without a resolution the page was scanned at 300 dots per inch; nothing divides by zero.
    CByteStream stream(record(0));
    CPageInfo info;
    // Starts at a value that is neither 0 nor 300, so the 300 below can only have been written by
    // the import.
    int resolution = 7;
    info.ImportFromENF1x(stream.Loader(), resolution);
    EXPECT_FALSE(stream.Loader().HasError());
    EXPECT_EQ(resolution, 300);
    EXPECT_EQ(info.m_nWidth, 850 * 9144 / 300);
    EXPECT_EQ(info.m_nRightMargin, 100 * 9144 / 300);
}

TEST(PageInfoTest, EmptyListsAnswerADefaultTemplate) {
    ApplicationPaper paper(0, 0);
    CPageInfoManager manager;
    EXPECT_TRUE(manager.GetLastRecognizedPageInfo() == CPageInfo());
    // Both types read from the list, so with nothing in it they must answer a default template and
    // not index into it.
    for (int type : {0, 5}) {
        manager.SetLayoutType(type);
        EXPECT_TRUE(manager.GetPageTemplate(3) == CPageInfo()) << type;
    }
    // Deltas on an empty list change nothing; on a list of one they grow it with copies.
    manager.Set_FitToPageLeftMarginPos_delta(3, 100);
    EXPECT_TRUE(manager.GetPageList().empty());
    manager.AppendRecognizedPageInfo(Numbered(1));
    // Index 3 makes the list grow from one entry to four. Only entry 3 gets the delta; the copies
    // before it keep 0.
    manager.Set_FitToPageLeftMarginPos_delta(3, 100);
    ASSERT_EQ(manager.GetPageList().size(), 4u);
    EXPECT_EQ(manager.GetPageList()[3].m_nLeftDelta, 100);
    EXPECT_EQ(manager.GetPageList()[2].m_nLeftDelta, 0);
    EXPECT_TRUE(manager.GetLastRecognizedPageInfo() == manager.GetPageList()[3]);
}

TEST(PageInfoTest, UnifyingKeepsTheAreaInsideTheMargins) {
    CPageInfo info; // 77724 x 100584, margins 4572
    // The page becomes 80000 wide with a left margin of 1000, and the right margin takes up the
    // rest: the inner width stays 77724 - 9144 = 68580, so the right margin is 80000 - 1000 -
    // 68580 = 10420.
    info.UnifyLeft(80000, 1000);
    EXPECT_EQ(info.m_nWidth - info.m_nLeftMargin - info.m_nRightMargin, 77724 - 2 * 4572);
    EXPECT_EQ(info.m_nLeftMargin, 1000);
    info.UnifyHeight(90000, 2000);
    EXPECT_EQ(info.m_nHeight - info.m_nTopMargin - info.m_nBottomMargin, 100584 - 2 * 4572);
    info.SetDimensionsInPixels(850, 1100, 0); // no resolution: unchanged
    EXPECT_EQ(info.m_nWidth, 80000);
    info.SetDimensionsInPixels(850, 1100, 100);
    EXPECT_EQ(info.m_nWidth, 850 * 9144 / 100);
}
