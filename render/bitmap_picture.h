#pragma once
// Textures with alpha from 32-bit bitmap resources. Not every loader keeps the alpha byte of
// a 32-bit BI_RGB bitmap (some take the fourth byte for padding and make an opaque texture);
// the panel then builds the texture itself from the resource's own pixels: the picture
// scaled to the next powers of two, and a full chain of filtered mipmap levels, as a loader
// with alpha would make it. Portable: the Windows layer only locks the levels and copies.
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
// colour table, then the rows) when it is an uncompressed 32-bit picture, upright. False for
// any other depth or compression, and for a header or size that does not fit the data.
bool ReadBitmap32(const uint8_t* data, size_t size, BgraPicture& out);

// The same for an uncompressed 4-bit picture with its colour table (16 entries unless the
// header says fewer): upright, each pixel its palette colour, opaque. Some loaders fill such
// textures from stale memory now and then, so the panel builds them itself.
bool ReadBitmap4(const uint8_t* data, size_t size, BgraPicture& out);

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
