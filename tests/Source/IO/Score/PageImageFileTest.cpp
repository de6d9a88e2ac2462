// A score file and its scanned page image moved together to another folder: the score finds its image again.
#include "Source/ImageEditor/ImgList.h"
#include "Source/Score/AssociatedImage.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/TiffPages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace page_image_file_test {

using namespace nv;
using namespace nvtest;

using PageImageFileTest = ScoreFileFixture;

// The score is saved beside its scan in a/b, then both files are renamed into c. The path stored
// at saving then leads to no file, so the load can succeed in finding the image only through the
// score's new location.
TEST_F(PageImageFileTest, AScoreMovedTogetherWithItsPageImageFindsItAgain) {
    QTemporaryDir dir;
    const QString before = dir.filePath("a/b");
    const QString after = dir.filePath("c");
    ASSERT_TRUE(QDir().mkpath(before));
    ASSERT_TRUE(QDir().mkpath(after));
    const QString scan = before + "/scan.tif";
    ASSERT_TRUE(WriteTiff(scan.toStdString(), {BitonalPage(80, 60, 0, 0, 8, 8), BitonalPage(80, 60, 0, 0, 40, 30)}));

    CScore& score = built.score;
    AddTestPart(score, 1, 2, "Flute");
    // Page images are counted from 1 by their callers; a part index outside the score is ignored.
    score.AssociateImage(0, 0, scan.toUtf8().constData(), 2);
    // The score has one part, so index 1 is the first past the end and -1 lies below the range.
    // The count of one association below shows that neither call added anything to part 0.
    score.AssociateImage(1, 0, scan.toUtf8().constData(), 1);
    score.AssociateImage(-1, 0, scan.toUtf8().constData(), 1);
    CPart* part = score.GetPart(0);
    ASSERT_EQ(part->GetAssociatedImages().GetNumOfAssociations(), 1);
    EXPECT_TRUE(score.ValidateImages());
    const CString saved((before + "/opus.enf").toUtf8().constData());
    {
        // The block ends the saver's life before the files are renamed.
        CENFSaver saver(saved);
        ASSERT_TRUE(score.Save(saver, false));
        ASSERT_TRUE(saver.SaveToDisk());
    }

    ASSERT_TRUE(QFile::rename(static_cast<QString>(saved), after + "/opus.enf"));
    ASSERT_TRUE(QFile::rename(scan, after + "/scan.tif"));
    CDocScore moved;
    ASSERT_TRUE(moved.LoadFile(CString((after + "/opus.enf").toUtf8().constData())));
    EXPECT_TRUE(moved.score.ValidateImages());
    EXPECT_TRUE(moved.score.HasAnyValidAssociation());
    CString path;
    // Starts at a value no page has, so a call that leaves it unset fails the check.
    int page = -1;
    ASSERT_TRUE(moved.score.GetPart(0)->GetImageData(0, path, page));
    EXPECT_EQ(path, CString((after + "/scan.tif").toUtf8().constData()));
    // Page 2 was passed to AssociateImage, but GetImageData counts from 0, so the same page comes
    // back as 1.
    EXPECT_EQ(page, 1);
    const CAssociatedImagePage* image = moved.score.GetPart(0)->GetAssociatedImages().GetPage(0);
    EXPECT_EQ(image->GetSize(), CSize(80, 60));
    EXPECT_EQ(image->GetPagesInFile(), 2);

    // Saved again, the file names the new place.
    const Bytes again = SaveToBytes(moved.score);
    // The saved bytes are searched as raw text, so the path must stand in them unbroken.
    const std::string text(again.begin(), again.end());
    EXPECT_NE(text.find((after + "/scan.tif").toStdString()), std::string::npos);
    EXPECT_EQ(text.find((before + "/scan.tif").toStdString()), std::string::npos);

    // Without the image beside it the score still loads, the page kept but not valid.
    ASSERT_TRUE(QFile::remove(after + "/scan.tif"));
    // The scan is now in neither folder, so no lookup can succeed.
    CDocScore alone;
    ASSERT_TRUE(alone.LoadFile(CString((after + "/opus.enf").toUtf8().constData())));
    EXPECT_FALSE(alone.score.ValidateImages());
    EXPECT_TRUE(alone.score.HasAssociatedImages());
    EXPECT_FALSE(alone.score.HasAnyValidAssociation());
}

TEST_F(PageImageFileTest, ThePartListsItsImagesAndAnEmptyEntryForEveryFurtherPage) {
    QTemporaryDir dir;
    const QString scan = dir.filePath("scan.tif");
    ASSERT_TRUE(WriteTiff(scan.toStdString(), {BitonalPage(80, 60, 0, 0, 8, 8)}));
    CScore& score = built.score;
    AddTestPart(score, 1, 2, "Flute");
    CPart* part = AddTestPart(score, 3, 120, "Strings");
    // Pages are laid out before they are counted. The part must fill at least two, or the list
    // would hold no entry without an image.
    score.RearrangePages(nullptr);
    const int pages = part->GetNumberOfPages();
    ASSERT_GE(pages, 2);
    score.AssociateImage(1, 0, scan.toUtf8().constData(), 1);

    CImgList list;
    part->EnumerateImageFiles(&list);
    ASSERT_EQ(list.GetCount(), pages);
    int index = 0;
    // GetNext moves pos on, while index follows the page number. Entry 0 has the path with file
    // page 1 of 1; entry 1 has an empty path with 0 and 0. File pages count from 1 here.
    for (POSITION pos = list.GetHeadPosition(); pos; ++index) {
        const auto* item = static_cast<const CImgItem*>(list.GetNext(pos));
        EXPECT_EQ(item->m_nPart, 1);
        EXPECT_EQ(item->m_nPage, index);
        EXPECT_EQ(item->m_strFile.IsEmpty(), index > 0);
        EXPECT_EQ(item->m_nFilePage, index == 0 ? 1 : 0);
        EXPECT_EQ(item->m_nFilePages, index == 0 ? 1 : 0);
    }
    // The score lists every part's pages.
    CImgList all;
    score.EnumerateImageFiles(&all);
    // Part 0 has no image, yet its pages are counted too.
    EXPECT_EQ(all.GetCount(), score.GetPart(0)->GetNumberOfPages() + pages);
}

} // namespace page_image_file_test
