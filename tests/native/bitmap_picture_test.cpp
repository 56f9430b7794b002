// Bitmap resources turned into textures by the panel itself: reading the resource at every
// depth, the scaling to powers of two and the mipmap chain.
#include "render/bitmap_picture.h"

#include <gtest/gtest.h>

#include "tests/native/bitmap_header.h"

#include <cstring>
#include <vector>

namespace {

// A BITMAP resource as the DLL carries it: a 40-byte information header, then the rows.
std::vector<uint8_t> Resource(int32_t width, int32_t height, uint16_t bits,
                              const std::vector<uint32_t>& bgraRowsAsStored,
                              uint32_t compression = 0) {
    std::vector<uint8_t> data = BitmapInfoHeader(width, height, bits, compression);
    for (uint32_t p : bgraRowsAsStored)
        for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(p >> (8 * i)));
    return data;
}

uint32_t Pixel(const BgraPicture& p, uint32_t x, uint32_t y) {
    const uint8_t* q = p.At(x, y);
    return uint32_t{q[0]} | uint32_t{q[1]} << 8 | uint32_t{q[2]} << 16 | uint32_t{q[3]} << 24;
}

TEST(BitmapPicture, ReadsUprightPixelsWithTheirAlpha) {
    // 2 x 2, stored bottom row first: the top row is red opaque, then transparent.
    const uint32_t red = 0xFFFF0000, clear = 0x00000000, green = 0x8000FF00, blue = 0xFF0000FF;
    BgraPicture picture;
    ASSERT_TRUE(ReadBitmap(Resource(2, 2, 32, {green, blue, red, clear}).data(), 56, picture));
    EXPECT_EQ(picture.Width, 2u);
    EXPECT_EQ(picture.Height, 2u);
    EXPECT_EQ(Pixel(picture, 0, 0), red);
    EXPECT_EQ(Pixel(picture, 1, 0), clear);
    EXPECT_EQ(Pixel(picture, 0, 1), green);
    EXPECT_EQ(Pixel(picture, 1, 1), blue);
    // A top-down bitmap (negative height) is already upright.
    ASSERT_TRUE(ReadBitmap(Resource(2, -2, 32, {green, blue, red, clear}).data(), 56, picture));
    EXPECT_EQ(Pixel(picture, 0, 0), green);
}

TEST(BitmapPicture, RefusesWhatIsNoWholeUncompressedPicture) {
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        size_t size;
    };
    const std::vector<uint32_t> four(4, 0xFFFFFFFF);
    std::vector<uint8_t> shortHeader = Resource(2, 2, 32, four);
    shortHeader[0] = 12;  // an old-style core header
    std::vector<uint8_t> bigTable = Resource(2, 2, 4, four);
    bigTable[32] = 17;  // a 4-bit picture cannot have 17 colours
    const Case cases[] = {
        {"16-bit picture", Resource(2, 2, 16, four), 56},
        {"2-bit picture", Resource(2, 2, 2, four), 56},
        {"compressed", Resource(2, 2, 32, four, 3), 56},
        {"run-length 8-bit", Resource(2, 2, 8, four, 1), 56},
        {"rows cut short", Resource(2, 2, 32, four), 55},
        {"header only", Resource(2, 2, 32, {}), 40},
        {"no width", Resource(0, 2, 32, four), 56},
        {"core header", shortHeader, 56},
        {"huge height", Resource(2, 0x7FFFFFFF, 32, four), 56},
        {"colour table too big", bigTable, 56},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BgraPicture picture;
        EXPECT_FALSE(ReadBitmap(c.data.data(), c.size, picture));
    }
    BgraPicture picture;
    EXPECT_FALSE(ReadBitmap(nullptr, 0, picture));
}

TEST(BitmapPicture, TwentyFourBitRowsArePaddedToFourBytesAndOpaque) {
    // 3 x 2: each row 9 bytes of blue, green, red, padded to 12; the bottom row first.
    std::vector<uint8_t> data = Resource(3, 2, 24, {});
    for (uint8_t b : {10, 20, 30, 40, 50, 60, 70, 80, 90, 0xEE, 0xEE, 0xEE}) data.push_back(b);
    for (uint8_t b : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE, 0xEE}) data.push_back(b);
    BgraPicture picture;
    ASSERT_TRUE(ReadBitmap(data.data(), data.size(), picture));
    ASSERT_EQ(picture.Width, 3u);
    ASSERT_EQ(picture.Height, 2u);
    EXPECT_EQ(Pixel(picture, 0, 0), 0xFF030201u);  // the top row is stored last
    EXPECT_EQ(Pixel(picture, 2, 0), 0xFF090807u);
    EXPECT_EQ(Pixel(picture, 1, 1), 0xFF3C3228u);
    EXPECT_FALSE(ReadBitmap(data.data(), data.size() - 1, picture));  // the padding is needed
}

TEST(BitmapPicture, OneAndEightBitPicturesAreReadThroughTheirPalette) {
    // A two-colour table (black, orange) at 1 bit: 10 pixels, the left one in the high bit.
    std::vector<uint8_t> one = Resource(10, 1, 1, {0xFF000000, 0xFF2080F0});
    one[32] = 2;
    for (uint8_t b : {0xA0, 0x40, 0, 0}) one.push_back(b);  // 1010 0000 01..
    BgraPicture picture;
    ASSERT_TRUE(ReadBitmap(one.data(), one.size(), picture));
    ASSERT_EQ(picture.Width, 10u);
    const uint32_t orange = 0xFF2080F0, black = 0xFF000000;
    const uint32_t expected[10] = {orange, black, orange, black, black,
                                   black, black, black, black, orange};
    for (uint32_t x = 0; x < 10; ++x) EXPECT_EQ(Pixel(picture, x, 0), expected[x]) << x;

    // 8 bits with a table of three: index 2 is its colour, index 3 beyond the table black; the
    // table's fourth byte is no alpha.
    std::vector<uint8_t> eight = Resource(3, 1, 8, {0x00102030, 0x00405060, 0x00708090});
    eight[32] = 3;
    for (uint8_t b : {2, 0, 3, 0}) eight.push_back(b);
    ASSERT_TRUE(ReadBitmap(eight.data(), eight.size(), picture));
    EXPECT_EQ(Pixel(picture, 0, 0), 0xFF708090u);
    EXPECT_EQ(Pixel(picture, 1, 0), 0xFF102030u);
    EXPECT_EQ(Pixel(picture, 2, 0), 0xFF000000u);
}

TEST(BitmapPicture, FourBitPicturesAreReadThroughTheirPalette) {
    // 3 x 2 with a two-colour table (white, blue): rows of 2 bytes padded to 4, the bottom row
    // first, the left pixel in the high nibble. Index 5 lies beyond the table: black.
    std::vector<uint8_t> data(40, 0);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&data[at], &v, 4); };
    put32(0, 40), put32(4, 3), put32(8, 2), put32(32, 2);
    data[12] = 1, data[14] = 4;
    for (uint8_t b : {255, 255, 255, 0, 200, 0, 0, 0}) data.push_back(b);  // white, blue
    for (uint8_t b : {0x01, 0x50, 0, 0}) data.push_back(b);                 // bottom: 0 1 5
    for (uint8_t b : {0x11, 0x00, 0, 0}) data.push_back(b);                 // top: 1 1 0
    BgraPicture picture;
    ASSERT_TRUE(ReadBitmap(data.data(), data.size(), picture));
    ASSERT_EQ(picture.Width, 3u);
    ASSERT_EQ(picture.Height, 2u);
    const uint32_t white = 0xFFFFFFFF, blue = 0xFF0000C8, black = 0xFF000000;
    const uint32_t expected[2][3] = {{blue, blue, white}, {white, blue, black}};
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 3; ++x) EXPECT_EQ(Pixel(picture, x, y), expected[y][x]) << x << y;
    EXPECT_FALSE(ReadBitmap(data.data(), data.size() - 1, picture));  // a row cut short
}

TEST(BitmapPicture, ScalingKeepsTransparencyAndTheColourBehindIt) {
    // 3 x 1: opaque white, transparent (with a black matte), opaque white. Scaled to 4 wide,
    // the ends stay opaque white, and no black bleeds into the half-transparent middle.
    BgraPicture in;
    in.Width = 3;
    in.Height = 1;
    in.Pixels = {255, 255, 255, 255, 0, 0, 0, 0, 255, 255, 255, 255};
    const BgraPicture out = ScalePicture(in, 4, 2);
    ASSERT_EQ(out.Width, 4u);
    ASSERT_EQ(out.Height, 2u);
    for (uint32_t y = 0; y < 2; ++y) {
        EXPECT_EQ(Pixel(out, 0, y), 0xFFFFFFFFu);
        EXPECT_EQ(Pixel(out, 3, y), 0xFFFFFFFFu);
        for (uint32_t x = 1; x <= 2; ++x) {
            const uint8_t* p = out.At(x, y);
            EXPECT_GT(p[3], 0);
            EXPECT_LT(p[3], 255);
            EXPECT_EQ(p[0], 255);  // white where anything shows
        }
    }
}

TEST(BitmapPicture, MipChainRunsDownToOnePixel) {
    EXPECT_EQ(NextPowerOfTwo(1), 1u);
    EXPECT_EQ(NextPowerOfTwo(511), 512u);
    EXPECT_EQ(NextPowerOfTwo(512), 512u);
    EXPECT_EQ(NextPowerOfTwo(129), 256u);
    EXPECT_EQ(MipLevelCount(512, 512), 10u);
    EXPECT_EQ(MipLevelCount(64, 128), 8u);
    EXPECT_EQ(MipLevelCount(1, 1), 1u);

    // 4 x 2: left half transparent, right half opaque grey; its 2 x 1 level keeps that split
    // and its 1 x 1 level is half transparent grey.
    BgraPicture level;
    level.Width = 4;
    level.Height = 2;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint8_t a = x < 2 ? 0 : 255;
            for (uint8_t c : {uint8_t(x < 2 ? 0 : 100), uint8_t(x < 2 ? 0 : 100),
                              uint8_t(x < 2 ? 0 : 100), a})
                level.Pixels.push_back(c);
        }
    level = HalvePicture(level);
    ASSERT_EQ(level.Width, 2u);
    ASSERT_EQ(level.Height, 1u);
    EXPECT_EQ(Pixel(level, 0, 0), 0x00000000u);
    EXPECT_EQ(Pixel(level, 1, 0), 0xFF646464u);
    level = HalvePicture(level);
    ASSERT_EQ(level.Width, 1u);
    EXPECT_EQ(Pixel(level, 0, 0), 0x80646464u);
}

}  // namespace
