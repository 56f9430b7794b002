#pragma once
// Textures from the bitmap resources the DLL carries, built by the panel itself: the picture
// read from the resource's own pixels (every uncompressed depth), scaled to the next powers
// of two, and a full chain of filtered mipmap levels. No texture loader library is needed,
// and every picture keeps its alpha. Portable: the Windows layer only locks the levels and
// copies.
#include <cstddef>
#include <cstdint>
#include <vector>

// A picture in memory: rows top first, each pixel blue, green, red, alpha (the byte order of
// both the bitmap and an A8R8G8B8 texture).
struct BgraPicture {
    uint32_t Width = 0;
    uint32_t Height = 0;
    std::vector<uint8_t> Pixels;  // Width x Height x 4

    const uint8_t* At(uint32_t x, uint32_t y) const { return &Pixels[(size_t{y} * Width + x) * 4]; }
};

// The pixels of a BITMAP resource (an information header of at least 40 bytes, then the
// colour table, then the rows), upright, when it is uncompressed (BI_RGB) of 1, 4, 8, 24 or
// 32 bits a pixel. A 32-bit picture keeps its fourth byte as alpha; every other depth is
// opaque, a palette index beyond the colour table black. The colour table has 2^depth entries
// unless the header says fewer. False for any other depth or compression, and for a header
// or size that does not fit the data.
bool ReadBitmap(const uint8_t* data, size_t size, BgraPicture& out);

// The smallest power of two not below n (n >= 1).
uint32_t NextPowerOfTwo(uint32_t n);

// The picture scaled to width x height, bilinear, with its corners on the corners (so u and
// v from 0 to 1 still span the whole picture). Colours are weighted by their alpha, so the
// colour under a transparent pixel does not bleed into soft edges.
BgraPicture ScalePicture(const BgraPicture& in, uint32_t width, uint32_t height);

// The next mipmap level: half the size (at least 1), each pixel the alpha-weighted mean of
// the 2 x 2 (or 2 x 1) pixels it covers.
BgraPicture HalvePicture(const BgraPicture& in);

// The number of levels of a full mipmap chain down to 1 x 1.
uint32_t MipLevelCount(uint32_t width, uint32_t height);

// What a texture of the panel is made of: the picture scaled to the next powers of two (as it
// is when it has them already), then every mipmap level down to 1 x 1, each halved from the
// one before. Made on any thread; the device only copies the levels.
struct TexturePicture {
    std::vector<BgraPicture> Levels;
};
TexturePicture MakeTexturePicture(const BgraPicture& picture);
