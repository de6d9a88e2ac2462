// The image record beyond its layout: resolutions through the whole factor 39, heights changed in place, records
// over foreign memory, rectangles and copies clipped to their destination, the erased test, the image sets with
// their moves and shared blocks, and the two reporting channels.
#include "Source/ImageEditor/ImgStruct.h"
#include "tests/Source/ImageEditor/ImgTestUtil.h"

#include <gtest/gtest.h>

namespace img_record_test {

using namespace nv;
using namespace img_test_util;

// The library's memory failures are logged here as they are in the application.
class ErrorHandlerEnvironment : public ::testing::Environment {
public:
    void SetUp() override { SetErrorHandler(LoggingErrorHandler); }
};
const auto* const g_errorHandlerEnvironment = ::testing::AddGlobalTestEnvironment(new ErrorHandlerEnvironment);

TEST(ImgRecordTest, ResolutionsGoThroughTheWholeFactor39) {
    ImagePtr img = NewImage(2, 2, GRAY);
    EXPECT_EQ(GetXres(img.get()), 200);
    SetXres(img.get(), 300);
    EXPECT_EQ(GetImgBitmapInfo(img.get())->biXPelsPerMeter, 11700);
    SetXres_DPM(img.get(), 11811);
    SetYres_DPM(img.get(), 3900);
    EXPECT_EQ(GetXres(img.get()), 302);
    int x = 0, y = 0;
    GetImgRes(img.get(), &x, &y);
    EXPECT_EQ(x, 302);
    EXPECT_EQ(y, 100);
    IMGSTRUCT copy;
    ASSERT_EQ(CopyImgstruct(&copy, img.get()), 0);
    EXPECT_EQ(GetImgBitmapInfo(&copy)->biXPelsPerMeter, 11778);
    FreeImgstruct(&copy);

    SetXres(img.get(), 200);
    SetYres(img.get(), 100);
    EXPECT_EQ(LowResFax(img.get()), 1);
    EXPECT_EQ(LowResFaxLandscape(img.get()), 0);
    // A resolution from a damaged file cannot overflow the header.
    SetXres(img.get(), 2000000000);
    EXPECT_EQ(GetImgBitmapInfo(img.get())->biXPelsPerMeter, INT32_MAX);
    EXPECT_EQ(GetLineOffset(img.get()), -GetRowSize(img.get()));
}

TEST(ImgRecordTest, AHeightChangedInPlaceKeepsTheTopRows) {
    ImagePtr img = NewImage(3, 5, GRAY);
    for (int y = 0; y < 3; ++y)
        GetImgLine(img.get(), y)[0] = static_cast<unsigned char>(10 * (y + 1));
    ASSERT_EQ(ReAllocImgstruct(img.get(), 5), 0);
    EXPECT_EQ(GetHeight(img.get()), 5);
    EXPECT_EQ(GetImgBitmapInfo(img.get())->biSizeImage, static_cast<uint32_t>(5 * GetRowSize(img.get())));
    EXPECT_EQ(GetImgLine(img.get(), 0)[0], 10);
    EXPECT_EQ(GetImgLine(img.get(), 2)[0], 30);
    ASSERT_EQ(ReAllocImgstruct(img.get(), 2), 0);
    EXPECT_EQ(GetImgLine(img.get(), 0)[0], 10);
    EXPECT_EQ(GetImgLine(img.get(), 1)[0], 20);
    EXPECT_EQ(GetImgLine(img.get(), 1), GetImgBitmap(img.get()));
    EXPECT_EQ(ReAllocImgstruct(NewImage(2, 2, COLOR24).get(), 4), -1);
    EXPECT_EQ(ReAllocImgstruct(img.get(), 0), -1);
}

TEST(ImgRecordTest, ARecordOverAPackedBitmapPointsIntoItWithoutOwningIt) {
    ImagePtr page = NewImage(4, 9, BINARY);
    IMGSTRUCT* view = DIBToIMG_NoOwner(reinterpret_cast<BITMAPINFO*>(page->dib));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(GetImgBitmap(view), GetImgBitmap(page.get()));
    EXPECT_EQ(GetImgLine(view, 0), GetImgLine(page.get(), 0));
    EXPECT_EQ(GetRowSize(view), 4);
    // A header that leaves the colour count at 0 has the full palette of its depth, and a copy keeps it.
    GetImgBitmapInfo(view)->biClrUsed = 0;
    SetImgColor(GetImgPalette(view), 1, 10, 20, 30);
    IMGSTRUCT copy;
    ASSERT_EQ(CopyImgstruct(&copy, view), 0);
    int red = 0, green = 0, blue = 0;
    GetImgColor(GetImgPalette(&copy), 1, &red, &green, &blue);
    EXPECT_EQ(red + green + blue, 60);
    EXPECT_EQ(GetBlue(GetImgPalette(&copy), 1), 30);
    FreeImgstruct(&copy);
    FreeImg_NoOwner(view);
    EXPECT_EQ(DIBToIMG_NoOwner(reinterpret_cast<BITMAPINFO*>(NewImage(1, 1, COLOR24)->dib)), nullptr);
}

TEST(ImgRecordTest, RectanglesAndCopiesAreClippedToTheDestination) {
    // A rectangle running past the top and the right edge: only its part inside, and no padding bit, is set.
    ImagePtr page = NewImage(10, 10, BINARY);
    ASSERT_EQ(EraseRectWith(page.get(), 8, -2, 10, 5, 1), 0);
    EXPECT_EQ(CountBlack(page.get()), 2 * 3);
    EXPECT_TRUE(Black(page.get(), 9, 2));
    EXPECT_EQ(GetImgLine(page.get(), 0)[2], 0);
    EXPECT_EQ(EraseRectWith(page.get(), -100, -100, 5, 5, 1), 0);
    EXPECT_EQ(EraseRectWith(page.get(), 9, 0, 1, 1, 0), 0);
    EXPECT_FALSE(Black(page.get(), 9, 0));
    EXPECT_EQ(EraseRectWith(NewImage(2, 2, GRAY).get(), 0, 0, 1, 1, 1), -1);

    // A black source placed at (11, 2): it starts at column 8 and loses the rows below the destination and the
    // columns right of it.
    ImagePtr dest = NewImage(4, 16, BINARY);
    ImagePtr src = NewImage(3, 16, BINARY);
    FillBlack(src.get(), 0, 0, 16, 3);
    ASSERT_EQ(CopyImgTo(dest.get(), src.get(), 11, 2, 0), 0);
    EXPECT_EQ(CountBlack(dest.get()), 2 * 8);
    EXPECT_TRUE(Black(dest.get(), 8, 2));
    EXPECT_FALSE(Black(dest.get(), 7, 3));
    EXPECT_EQ(GetImgLine(dest.get(), 2)[2], 0); // padding stays clear
    // Left of the destination: the source's second byte lands on the first.
    ImagePtr left = NewImage(1, 16, BINARY);
    ImagePtr marked = NewImage(1, 16, BINARY);
    SetBlack(marked.get(), 9, 0);
    ASSERT_EQ(CopyImgTo(left.get(), marked.get(), -3, 0, 0), 0);
    EXPECT_TRUE(Black(left.get(), 1, 0));
    EXPECT_EQ(CountBlack(left.get()), 1);
    // With the mask, white source pixels clear and black ones keep.
    ImagePtr inked = NewImage(1, 16, BINARY);
    FillBlack(inked.get(), 0, 0, 16, 1);
    ASSERT_EQ(CopyImgTo(inked.get(), marked.get(), 0, 0, 1), 0);
    EXPECT_EQ(CountBlack(inked.get()), 1);
    EXPECT_TRUE(Black(inked.get(), 9, 0));
    EXPECT_EQ(CopyImgTo(dest.get(), NewImage(1, 1, GRAY).get(), 0, 0, 0), -1);
}

TEST(ImgRecordTest, AnImageIsErasedWhenEveryPixelEqualsTheFirst) {
    ImagePtr bw = NewImage(3, 13, BINARY);
    EXPECT_EQ(IsImgErased(bw.get()), 1);
    SetBlack(bw.get(), 12, 2);
    EXPECT_EQ(IsImgErased(bw.get()), 0);
    ImagePtr colour = NewImage(2, 3, COLOR24);
    EXPECT_EQ(IsImgErased(colour.get()), 1);
    GetImgLine(colour.get(), 1)[8] = 1;
    EXPECT_EQ(IsImgErased(colour.get()), 0);
    ImagePtr index = NewImage(2, 3, INDEX4);
    GetImgLine(index.get(), 0)[1] = 0x0F; // the fourth pixel, past the width
    EXPECT_EQ(IsImgErased(index.get()), 1);
    EXPECT_EQ(IsImgErased(nullptr), 0);
}

// A set of images 1, 2, 3 ... pixels wide, so that each image is known by its width.
tagSETOFIMGSTRUCT* SetOfWidths(int count) {
    tagSETOFIMGSTRUCT* set = AllocSetofimgstruct();
    for (int i = 0; i < count; ++i) {
        IMGSTRUCT page;
        EXPECT_EQ(AllocImgstruct(&page, 1, i + 1, BINARY), 0);
        EXPECT_EQ(AddImage(set, &page), 0);
    }
    return set;
}

std::vector<int> Widths(const tagSETOFIMGSTRUCT* set) {
    std::vector<int> widths;
    for (int i = 0; i < GetNbImages(set); ++i)
        widths.push_back(GetWidth(GetImage(set, i)));
    return widths;
}

TEST(ImgRecordTest, ImagesAreInsertedReplacedDeletedAndSwappedInPageOrder) {
    tagSETOFIMGSTRUCT* set = SetOfWidths(3);
    IMGSTRUCT page;
    ASSERT_EQ(AllocImgstruct(&page, 1, 9, BINARY), 0);
    ASSERT_EQ(InsertImage(set, 0, &page), 0);
    EXPECT_EQ(Widths(set), (std::vector<int>{9, 1, 2, 3}));
    EXPECT_EQ(InsertImage(set, 6, &page), -1);
    IMGSTRUCT* replacement = NewImgBW(1, 7);
    ASSERT_EQ(ReplaceImage(set, 1, replacement), 0);
    EXPECT_EQ(GetImage(set, 1), replacement);
    SwapImages(set, 0, 3);
    EXPECT_EQ(Widths(set), (std::vector<int>{3, 7, 2, 9}));
    EXPECT_EQ(DelImage(set, 3), 3);
    EXPECT_EQ(DelImage(set, 0), 2);
    EXPECT_EQ(DelImage(set, 5), 2);
    EXPECT_EQ(Widths(set), (std::vector<int>{7, 2}));
    EXPECT_EQ(SetOfImagesNeed(set, 1), -1);
    ASSERT_EQ(SetOfImagesNeed(set, 2), 0);
    EXPECT_EQ(set->capacity, 2);
    FreeSetofimgstruct(set);
}

TEST(ImgRecordTest, SetsGrowByWholeStepsAndCopyDeeply) {
    tagSETOFIMGSTRUCT* set = SetOfWidths(128);
    EXPECT_EQ(set->capacity, 128);
    IMGSTRUCT page;
    ASSERT_EQ(AllocImgstruct(&page, 1, 1, BINARY), 0);
    ASSERT_EQ(AddImage(set, &page), 0);
    EXPECT_EQ(set->capacity, 256);
    tagSETOFIMGSTRUCT* copy = CopySetofimgstruct(set);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(GetNbImages(copy), 129);
    EXPECT_EQ(copy->capacity, 129 + 128);
    EXPECT_NE(GetImage(copy, 5)->dib, GetImage(set, 5)->dib);
    EXPECT_EQ(Widths(copy), Widths(set));
    FreeSetofimgstruct(copy);
    FreeMultipleImg(set);
}

TEST(ImgRecordTest, MovedImagesTakeTheirPixelsAndCopiedOnesShareThem) {
    tagSETOFIMGSTRUCT* from = SetOfWidths(3);
    tagSETOFIMGSTRUCT* to = SetOfWidths(1);
    unsigned char* block = GetImage(from, 1)->dib;
    ASSERT_EQ(MoveImage(to, from, 1), 0);
    EXPECT_EQ(Widths(from), (std::vector<int>{1, 3}));
    EXPECT_EQ(Widths(to), (std::vector<int>{1, 2}));
    EXPECT_EQ(GetImage(to, 1)->dib, block);
    ASSERT_EQ(MoveImageAt(to, 0, from, 1), 0);
    EXPECT_EQ(Widths(to), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(MoveImage(to, from, 4), -1);
    EXPECT_EQ(Widths(from), (std::vector<int>{1}));

    // A second record over the same block: the links are freed, the block stays with the first set.
    tagSETOFIMGSTRUCT* links = AllocSetofimgstruct();
    ASSERT_EQ(CopyImageTo(links, to, 2), 0);
    ASSERT_EQ(CopyImageAt(links, 0, to, 0), 0);
    EXPECT_EQ(GetImage(links, 1)->dib, block);
    EXPECT_EQ(Widths(links), (std::vector<int>{3, 2}));
    FreeSetofimgstructLinks(links);
    EXPECT_EQ(GetWidth(GetImage(to, 2)), 2);
    FreeSetofimgstruct(to);
    FreeSetofimgstruct(from);
}

// The first handler ends the process, as a program that installs none would end; the application's logs instead.
TEST(ImgRecordTest, TheDefaultErrorHandlerEndsTheProcessAndTheLoggingOneReturns) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SetErrorHandler(DefaultErrorHandler);
            Error("AddImage", "Out of memory");
        },
        ::testing::ExitedWithCode(1), "AddImage: Out of memory\\.");
    ASSERT_EQ(SetErrorHandler(LoggingErrorHandler), LoggingErrorHandler);
    Error("AddImage", "Out of memory");
    EXPECT_EQ(OCRSetErrorHandler(nullptr), LoggingErrorHandler);
    Error("PutInShell", "Out of memory"); // no handler: nothing
    SetErrorHandler(LoggingErrorHandler);
}

TEST(ImgRecordTest, WarningsReachTheHandlerUpToTheWarningLevel) {
    WarningLog log;
    VerboseMode(1);
    Warning("Test", 2, "hidden %d", 2);
    Warning("Test", 1, "shown %d", 1);
    VerboseMode(2);
    Warning("Test", 2, "shown %d", 2);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Test/1: shown 1", "Test/2: shown 2"}));
    ImagePtr colour = NewImage(1, 1, COLOR24);
    EXPECT_EQ(Invert(colour.get()), -4);
    EXPECT_TRUE(log.Has("Invert/1: Image type not handled"));
}

} // namespace img_record_test
