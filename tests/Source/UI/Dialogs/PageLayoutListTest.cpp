// The user's list of page layouts in "pages.nvp": the built-in layouts when there is no usable file, the exact
// bytes written, what survives a round trip, and files that are cut, foreign or too long for their count byte.
#include "Source/Mac/MacMFC/CString.h"
#include "Source/UI/Dialogs/DialogDocumentPageSetup.h"
#include "tests/support/FileContents.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>

namespace page_layout_list_test {

using namespace nv;

// Each test gets its own user directory, so that the file of one never reaches another.
class PageLayoutListTest : public ::testing::Test {
protected:
    void SetUp() override {
        nvtest::EnsureApplication();
        m_old = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_dir.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", m_old); }

    static QString Path() { return CDialogDocumentPageSetup::CreateFullFileName(true).GetString(); }
    // Builds the eleven bytes that come before the first record: the byte 3, the length 7 with its
    // high byte first, the seven characters "VER 008", and the number of layouts.
    static QByteArray Header(unsigned char count) {
        // The size 10 has to be given: the second byte is zero, and a QByteArray made from the
        // bare literal would end after the first.
        QByteArray bytes("\x03\x00\x07VER 008", 10);
        bytes.append(char(count));
        return bytes;
    }

    QTemporaryDir m_dir;
    QByteArray m_old;
};

// One CPageInfo is refilled for each index and copied into the list, so the expected list comes
// straight from the resources and not through the dialog that is being tested.
std::vector<CPageInfo> BuiltIns() {
    std::vector<CPageInfo> layouts;
    CPageInfo info;
    for (int i = 0; i < CPageInfo::kBuiltInCount; ++i) {
        info.LoadFromResources(i);
        layouts.push_back(info);
    }
    return layouts;
}

TEST_F(PageLayoutListTest, WithoutAFileTheBuiltInsAreReadAndSavedAsTheirRecords) {
    CDialogDocumentPageSetup dialog(nullptr);
    dialog.Load();
    // The count is written out as a number, so a change to kBuiltInCount shows up here instead of
    // passing on both sides of the comparison.
    ASSERT_EQ(dialog.m_PageLayouts.size(), 24u);
    EXPECT_EQ(dialog.m_PageLayouts, BuiltIns());
    EXPECT_EQ(dialog.m_PageLayouts[0].m_strName, CString("Default Header Page"));
    // Lengths are in units of 3600 to the centimetre: 29.7 cm * 3600 = 106920.
    EXPECT_EQ(dialog.m_PageLayouts[13].m_nWidth, 106920) << "A4 landscape, centred";
    EXPECT_TRUE(QFileInfo(Path()).dir().exists()) << "opening creates the folder";
    EXPECT_FALSE(QFile::exists(Path())) << "the built-ins reach the file only when confirmed";

    ASSERT_TRUE(dialog.Save());
    const QByteArray bytes = nvtest::ReadAll(Path());
    ASSERT_GE(bytes.size(), 11);
    EXPECT_EQ(bytes.left(11), Header(24));
    // Each record is 46 bytes and its name: walk them by their name lengths to the very end of the file.
    qsizetype at = 11;
    // A record is 26 bytes, the byte 3, a two-byte name length, the name, and 17 bytes that begin
    // with the position's byte. With the 19-byte name "Default Header Page" the first record takes
    // 65 bytes, so the second starts at 11 + 65 = 76.
    for (const CPageInfo& info : BuiltIns()) {
        // This must stop the test and not merely note a failure, because the lines below index
        // into the bytes.
        ASSERT_LE(at + 46, bytes.size());
        // The high byte comes first. The casts matter because a plain char may be signed, and a
        // byte of 0x80 or more would then spoil the sum.
        const int nameLength =
            (static_cast<unsigned char>(bytes[at + 27]) << 8) | static_cast<unsigned char>(bytes[at + 28]);
        EXPECT_EQ(nameLength, info.m_strName.GetLength());
        EXPECT_EQ(bytes[at + 26], 3) << "names are written as UTF-8";
        EXPECT_EQ(bytes[at + 29 + nameLength], 5) << "a built-in has no page position";
        at += 46 + nameLength;
    }
    // Equality shows that nothing follows the last record, neither padding nor a checksum.
    EXPECT_EQ(at, bytes.size());
}

TEST_F(PageLayoutListTest, PositionsDeltasAndEmptyNamesSurviveAWriteAndARead) {
    CDialogDocumentPageSetup dialog(nullptr);
    CPageInfo custom;
    custom.SetValues(CPageInfo::pkCustom, CPageInfo::orLandscape);
    custom.m_nPosition = 2;
    // The four deltas differ in sign and size: 70000 does not fit into 16 bits, and -1 would come
    // back as a large number from a field widened without its sign.
    custom.m_nTopDelta = -120;
    custom.m_nBottomDelta = 7;
    custom.m_nLeftDelta = 70000;
    custom.m_nRightDelta = -1;
    // Four characters but five bytes, since the last one takes two bytes in UTF-8. This tells a
    // byte count from a character count.
    custom.m_strName = "Gro\xC3\x9F";
    CPageInfo unnamed;
    unnamed.m_strName = "";
    // The record without a name stands between two named ones, so a reader that mishandles the
    // length 0 loses its place before the third.
    dialog.m_PageLayouts = {custom, unnamed, custom};
    ASSERT_TRUE(dialog.Save());
    EXPECT_EQ(nvtest::ReadAll(Path()).size(), 11 + (46 + 5) + 46 + (46 + 5)) << "the name's length counts bytes";

    CDialogDocumentPageSetup again(nullptr);
    again.Load();
    ASSERT_EQ(again.m_PageLayouts.size(), 3u);
    EXPECT_EQ(again.m_PageLayouts[0], custom);
    // The position is compared by itself as well, so the check does not depend on whether the
    // equality of two layouts looks at it.
    EXPECT_EQ(again.m_PageLayouts[0].m_nPosition, 2);
    EXPECT_EQ(again.m_PageLayouts[1], unnamed);
    EXPECT_EQ(again.m_PageLayouts[1].m_nPosition, CPageInfo::kNoPosition);
}

TEST_F(PageLayoutListTest, AnEmptyListStaysEmpty) {
    // Eleven bytes with the count 0 are a whole, valid file. The user's empty list must not be
    // taken for a missing one, which would bring back the 24 built-ins.
    nvtest::WriteAll(Path(), Header(0));
    CDialogDocumentPageSetup dialog(nullptr);
    dialog.Load();
    EXPECT_TRUE(dialog.m_PageLayouts.empty());
}

TEST_F(PageLayoutListTest, FilesThatAreNotAWholeListGiveTheBuiltIns) {
    // A valid list of two layouts to cut and to change.
    {
        CDialogDocumentPageSetup dialog(nullptr);
        CPageInfo info;
        info.m_strName = "Mine";
        dialog.m_PageLayouts = {info, info};
        ASSERT_TRUE(dialog.Save());
    }
    const QByteArray whole = nvtest::ReadAll(Path());
    // Each record is 46 bytes plus the four of "Mine", which makes 111 bytes in the file. The
    // offsets changed below count on this layout.
    ASSERT_EQ(whole.size(), 11 + 2 * 50);
    QByteArray otherVersion = whole;
    // Byte 9 is the last character of "VER 008" and byte 3 is its "V"; byte 10, changed further
    // down, is the count.
    otherVersion[9] = '9';
    QByteArray lowerCase = whole;
    lowerCase[3] = 'v';
    QByteArray moreRecords = whole;
    moreRecords[10] = char(3);
    QByteArray longName = whole;
    // Byte 27 of a record is the high byte of its name length. The low byte stays 4, so the name
    // claims 0x7F04 = 32516 bytes in a file of 111.
    longName[11 + 27] = char(0x7F); // the first name claims nearly all of a 32 KiB length
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty file", QByteArray()},
        {"cut inside the header", whole.left(5)},
        {"cut before the count", whole.left(10)},
        {"cut inside the first record", whole.left(30)},
        {"cut inside the last delta", whole.left(whole.size() - 1)},
        {"another version", otherVersion},
        {"the header in other case", lowerCase},
        {"a count beyond the records", moreRecords},
        {"a name longer than the file", longName},
        {"another kind of file", QByteArray("\x03\xFF\xFFPK\x03\x04", 7)},
    };
    for (const auto& c : cases) {
        nvtest::WriteAll(Path(), c.bytes);
        CDialogDocumentPageSetup dialog(nullptr);
        dialog.m_PageLayouts.resize(3); // what the list held before must not stay either
        dialog.Load();
        // The whole list is compared, so records read before the damage was met must be dropped
        // too: a file cut in its second record may not yield its first.
        EXPECT_EQ(dialog.m_PageLayouts, BuiltIns()) << c.what;
    }
}

TEST_F(PageLayoutListTest, TheListIsFullAt255LayoutsAndAlongerOneIsNeverWrittenCut) {
    CDialogDocumentPageSetup dialog(nullptr);
    dialog.m_PageLayouts.resize(254);
    EXPECT_TRUE(dialog.CanAddPageLayout());

    // The count is stored in one byte, so 255 is the longest list the file can hold, and it still
    // has to be saved and read back.
    dialog.m_PageLayouts.resize(255);
    ASSERT_TRUE(dialog.Save());
    {
        CDialogDocumentPageSetup again(nullptr);
        again.Load();
        EXPECT_EQ(again.m_PageLayouts.size(), 255u);
    }
    // The refusal opens a message box, so its answer must be queued before CanAddPageLayout is
    // called.
    nvtest::ModalAnswerer answerer;
    answerer.Answer(QMessageBox::Ok);
    EXPECT_FALSE(dialog.CanAddPageLayout());
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_NE(answerer.Seen().at(0).text.indexOf("255"), -1) << "the user is told why";

    // Put into one byte, 256 would become 0 and the file would read as an empty list. Save has to
    // refuse before it touches the file, which is why the old bytes are kept for comparison.
    const QByteArray before = nvtest::ReadAll(Path());
    dialog.m_PageLayouts.resize(256);
    EXPECT_FALSE(dialog.Save());
    EXPECT_EQ(nvtest::ReadAll(Path()), before) << "the file of 255 layouts stays";
}

} // namespace page_layout_list_test
