// Row and column shifts inside a packed bitmap and the three-shear rotation built on them: pixels move by whole
// pixels, what is vacated is paper, padding follows its mask, and nothing outside the row or column is written.
#include "Source/ImageEditor/BitmapShift.h"
#include "Source/ImageEditor/Gear.h"
#include "tests/Source/ImageEditor/ImgTestUtil.h"

#include <gtest/gtest.h>

#include <array>
#include <bitset>

namespace bitmap_shift_test {

using namespace nv;
using namespace img_test_util;

// The bits of a row, most significant first, as a string of 0 and 1.
std::string Bits(const unsigned char* row, int bytes) {
    std::string bits;
    for (int i = 0; i < bytes; ++i)
        bits += std::bitset<8>(row[i]).to_string();
    return bits;
}

TEST(BitmapShiftTest, AOneBitRowMovesByWholePixelsAndFillsWithPaper) {
    // Two rows of 20 pixels (4 bytes, 12 padding bits); the first gets the shift.
    std::array<unsigned char, 8> rows = {0xA5, 0x3C, 0x90, 0x00, 0x12, 0x34, 0x56, 0x78};
    const std::string before = Bits(rows.data(), 3).substr(0, 20);
    const unsigned long mask = RowPaddingMask(1, 20);
    EXPECT_EQ(mask, 0xFF0F0000ul);
    CopyBitsHorizontal(rows.data(), -3, 1, 4, mask);
    const std::string after = Bits(rows.data(), 4);
    EXPECT_EQ(after.substr(0, 17), before.substr(3));
    EXPECT_EQ(after.substr(17), std::string(15, '1')); // the last three pixels and the padding
    EXPECT_EQ(rows[4], 0x12);
    EXPECT_EQ(rows[7], 0x78);

    // Toward the end by 11: a whole byte and three pixels.
    std::array<unsigned char, 4> row = {0xA5, 0x3C, 0x90, 0x00};
    const std::string original = Bits(row.data(), 3).substr(0, 20);
    CopyBitsHorizontal(row.data(), 11, 1, 4, mask);
    const std::string moved = Bits(row.data(), 4);
    EXPECT_EQ(moved.substr(0, 11), std::string(11, '1'));
    EXPECT_EQ(moved.substr(11, 9), original.substr(0, 9));
    EXPECT_EQ(moved.substr(20), std::string(12, '1'));
    // Past the whole row: all paper.
    CopyBitsHorizontal(row.data(), -40, 1, 4, mask);
    EXPECT_EQ(Bits(row.data(), 4), std::string(32, '1'));
}

TEST(BitmapShiftTest, RowsOfWholeBytesMoveAndClearTheirPadding) {
    std::array<unsigned char, 8> row = {1, 2, 3, 4, 5, 6, 7, 8};
    const unsigned long mask = RowPaddingMask(8, 7); // one padding byte
    CopyBitsHorizontal(row.data(), 2, 8, 8, mask);
    EXPECT_EQ(row, (std::array<unsigned char, 8>{0, 0, 1, 2, 3, 4, 5, 0}));
    std::array<unsigned char, 12> colour = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    CopyBitsHorizontal(colour.data(), -1, 24, 12, RowPaddingMask(24, 4));
    EXPECT_EQ(colour, (std::array<unsigned char, 12>{4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0}));
    // Pixel sizes that are no pixel size leave the row alone.
    CopyBitsHorizontal(colour.data(), 1, 0, 12, 0);
    CopyBitsHorizontal(colour.data(), 1, 12, 12, 0);
    EXPECT_EQ(colour[0], 4);
}

TEST(BitmapShiftTest, AColumnMovesAlongItsRowsAndStaysInsideTheBitmap) {
    // 5 stored rows of 4 bytes, 8 bits a pixel: column 1 holds 10, 20, 30, 40, 50.
    std::vector<unsigned char> bits(5 * 4, 99);
    for (int r = 0; r < 5; ++r)
        bits[static_cast<size_t>(r * 4 + 1)] = static_cast<unsigned char>(10 * (r + 1));
    CopyBitsVertical(bits.data(), 1, 2, 8, 5, 4);
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(bits[static_cast<size_t>(r * 4 + 1)], (std::array<int, 5>{0, 0, 10, 20, 30})[static_cast<size_t>(r)]);
    CopyBitsVertical(bits.data(), 1, -9, 8, 5, 4);
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(bits[static_cast<size_t>(r * 4 + 1)], 0);
        EXPECT_EQ(bits[static_cast<size_t>(r * 4 + 2)], 99);
    }
    // One bit a pixel: only the column's bit changes, and vacated pixels are paper.
    std::vector<unsigned char> mono(3 * 4, 0);
    mono[0] = 0x20; // column 2 of the first stored row
    CopyBitsVertical(mono.data(), 2, 1, 1, 3, 4);
    EXPECT_EQ(mono[0], 0x20);
    EXPECT_EQ(mono[4], 0x20);
    EXPECT_EQ(mono[8], 0x00);
    // A column outside the row is not there to move.
    CopyBitsVertical(mono.data(), 40, 1, 1, 3, 4);
    CopyBitsVertical(bits.data(), 4, 1, 8, 5, 4);
    EXPECT_EQ(bits[0], 99);
}

TEST(BitmapShiftTest, TheShearRotationTurnsInPlaceOnlyWhenEnabled) {
    // A bar of 30 x 20 in the middle of a square that its sheared forms stay inside.
    ImagePtr page = NewImage(80, 80, GRAY);
    for (int y = 30; y < 50; ++y)
        std::memset(GetImgLine(page.get(), y) + 25, 200, 30);
    const std::vector<unsigned char> before(GetImgBitmap(page.get()),
                                            GetImgBitmap(page.get()) + GetImgBitmapSize(page.get()));
    auto* info = reinterpret_cast<BITMAPINFO*>(page->dib);
    EXPECT_EQ(RotateByAngle(&info, 30, 0, nullptr), 0);
    EXPECT_EQ(RotateByAngle(&info, 0, 1, nullptr), 1);
    EXPECT_EQ(std::vector<unsigned char>(GetImgBitmap(page.get()), GetImgBitmap(page.get()) + before.size()), before);

    // A quarter turn of a wide bar gives a tall one of about the same size (the shifts are cut toward zero, so
    // rows on either side of the middle round apart by a pixel).
    ASSERT_EQ(CGear::RotateAngle(&info, 90, 1, nullptr), 1);
    int inked = 0, left = 80, right = -1, top = 80, bottom = -1;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            if (GetImgLine(page.get(), y)[x] == 200) {
                ++inked;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    EXPECT_NEAR(inked, 20 * 30, 30);
    EXPECT_NEAR(right - left + 1, 20, 2);
    EXPECT_NEAR(bottom - top + 1, 30, 2);
    tagBITMAPINFO* none = nullptr;
    EXPECT_EQ(RotateByAngle(&none, 10, 1, nullptr), 0);
}

TEST(BitmapShiftTest, ColourCountsAndFixedPointOrder) {
    tagBITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biBitCount = 8;
    header.biClrUsed = 5;
    EXPECT_EQ(DibNumColors(&header), 5);
    header.biClrUsed = 0;
    EXPECT_EQ(DibNumColors(&header), 256);
    header.biBitCount = 24;
    EXPECT_EQ(DibNumColors(&header), 0);
    // The older core header: size 12, its bit count at byte 10.
    unsigned char core[12] = {12, 0, 0, 0, 0, 0, 0, 0, 1, 0, 4, 0};
    EXPECT_EQ(DibNumColors(static_cast<void*>(core)), 16);

    EXPECT_TRUE((TW_FIX32{1, 0} > TW_FIX32{0, 65535}));
    EXPECT_TRUE((TW_FIX32{-1, 2} > TW_FIX32{-1, 1}));
    EXPECT_FALSE((TW_FIX32{-2, 65535} > TW_FIX32{-1, 0}));
}

} // namespace bitmap_shift_test
