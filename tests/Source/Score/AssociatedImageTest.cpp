#include "Source/Score/AssociatedImage.h"

#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <string>

namespace associated_image_test {

using namespace nv;
using namespace nvtest;

namespace {

Bytes Str(const std::string& text) {
    return Concat({{3}, BigEndian(static_cast<uint32_t>(text.size()), 2), Bytes(text.begin(), text.end())});
}

} // namespace

TEST(AssociatedImageTest, AnEmptyMiddleEntryIsWrittenEmptyAndReadBackEmpty) {
    const Bytes block = Concat({BigEndian(3, 2), Str("/a/scan.tif"), BigEndian(1, 2), Str(""), BigEndian(0, 2),
                                Str("/a/other.tif"), BigEndian(4, 2)});
    CByteStream stream(block);
    CAssociatedImage images;
    images.Load(stream.Loader());
    ASSERT_EQ(images.GetNumOfAssociations(), 3);
    CString path;
    int page = -1;
    EXPECT_TRUE(images.GetImageData(0, path, page));
    EXPECT_EQ(path, "/a/scan.tif");
    EXPECT_EQ(page, 1);
    EXPECT_FALSE(images.GetImageData(1, path, page));
    EXPECT_EQ(images.GetPage(2)->GetPageInFile(), 4);
    // The images themselves are not read yet.
    EXPECT_FALSE(images.ValidateImages());
    EXPECT_FALSE(images.HasAnyValidImage());

    CENFSaver saver{CString()};
    ASSERT_TRUE(images.Save(saver));
    EXPECT_EQ(SavedBytes(saver), block);
}

TEST(AssociatedImageTest, ACountTheDataCannotHoldMarksTheStreamDamaged) {
    CByteStream stream(Concat({BigEndian(500, 2), Str("x"), BigEndian(0, 2)}));
    CAssociatedImage images;
    images.Load(stream.Loader());
    EXPECT_TRUE(stream.Loader().HasError());
    EXPECT_EQ(images.GetNumOfAssociations(), 0);
}

TEST(AssociatedImageTest, AddDataFromMovesTheEntries) {
    CByteStream stream(Concat({BigEndian(1, 2), Str("p.tif"), BigEndian(0, 2)}));
    CAssociatedImage other;
    other.Load(stream.Loader());
    CAssociatedImage images;
    images.AddDataFrom(&other);
    EXPECT_EQ(images.GetNumOfAssociations(), 1);
    EXPECT_EQ(other.GetNumOfAssociations(), 0);
}

} // namespace associated_image_test
