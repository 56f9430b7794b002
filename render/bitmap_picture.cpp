/*
 * Turns the bytes of an uncompressed bitmap into the levels of a texture. ReadBitmap has
 * ReadLayout check the header and sizes first, then unpacks the rows through BitmapLayout and
 * PaletteIndex without further bounds checks. MakeTexturePicture takes such a picture, brings it
 * to powers of two with ScalePicture and halves it again and again with HalvePicture. Both
 * resizers mix pixels through Accumulator, so alpha is treated alike in each. Nothing is shared
 * between calls: state lives in the arguments and results.
 */
#include "render/bitmap_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Little-endian, from any address. Each byte is widened to unsigned before its shift, so a high
// top byte does not run into the sign bit of an int.
uint32_t ReadU32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

constexpr uint32_t InfoHeaderSize = 40;
constexpr uint32_t CompressionNone = 0;  // BI_RGB

// Alpha-weighted sum of colours; divides back into straight alpha at the end.
struct Accumulator {
    float B = 0, G = 0, R = 0, A = 0, Weight = 0;
    void Add(const uint8_t* p, float w) {
        if (w == 0) return;
        // The alpha stays in 0 to 255 here; the factor cancels when Store divides by A.
        const float a = p[3] * w;
        B += p[0] * a;
        G += p[1] * a;
        R += p[2] * a;
        A += a;
        Weight += w;
    }
    // Example: a pixel with red 200, alpha 255 and one with alpha 0, each of weight 0.5, give A =
    // 127.5 and R / A = 200. The red stays 200 and the alpha becomes 128, where a plain mean would
    // darken the red.
    void Store(uint8_t* out) const {
        auto byte = [](float v) {
            return static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, v + 0.5f)));
        };
        if (A > 0) {
            out[0] = byte(B / A);
            out[1] = byte(G / A);
            out[2] = byte(R / A);
        } else {
            out[0] = out[1] = out[2] = 0;
        }
        out[3] = Weight > 0 ? byte(A / Weight) : 0;
    }
};
}  // namespace

namespace {
// The layout of an uncompressed bitmap, checked against the data's size.
struct BitmapLayout {
    uint64_t Width, Height;
    uint16_t Depth;
    bool BottomUp;
    uint32_t Colours;          // entries of the colour table
    const uint8_t* Palette;    // right behind the header
    const uint8_t* Rows;       // behind the colour table
    uint64_t RowBytes;         // padded to 4 bytes

    const uint8_t* Row(uint64_t y) const {  // y counted from the top
        // A bottom-up bitmap of 3 rows has its top row last in the data: y = 0 reads stored row 2.
        return Rows + (BottomUp ? Height - 1 - y : y) * RowBytes;
    }
};

// The one place that compares the header with the data's size. Once it returns true, Row and the
// palette entries below Colours lie within the data; on false, out may be partly filled.
bool ReadLayout(const uint8_t* data, size_t size, BitmapLayout& out) {
    if (data == nullptr || size < InfoHeaderSize) return false;
    const uint32_t headerSize = ReadU32(data);
    if (headerSize < InfoHeaderSize || headerSize > size) return false;
    const int32_t width = static_cast<int32_t>(ReadU32(data + 4));
    const int32_t height = static_cast<int32_t>(ReadU32(data + 8));
    const uint16_t depth = ReadU16(data + 14);
    if (ReadU32(data + 16) != CompressionNone) return false;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 24 && depth != 32) return false;
    const bool indexed = depth <= 8;
    uint32_t colours = ReadU32(data + 32);
    // A count of zero means the full table: 256 entries at 8 bits.
    if (indexed && colours == 0) colours = 1u << depth;
    if (width <= 0 || height == 0 || height == INT32_MIN) return false;
    // A true-colour picture may still carry a table (for displays of fewer colours): skipped.
    if (colours > (indexed ? (1u << depth) : 256u)) return false;
    out.Width = static_cast<uint64_t>(width);
    // A negative height marks rows stored top first; its magnitude is the number of rows.
    out.Height = static_cast<uint64_t>(height < 0 ? -int64_t{height} : height);
    if (out.Width > 16384 || out.Height > 16384) return false;
    out.Depth = depth;
    out.BottomUp = height > 0;
    out.Colours = colours;
    out.Palette = data + headerSize;
    const uint64_t offset = uint64_t{headerSize} + uint64_t{colours} * 4;
    // Example: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, so 16 bytes with one
    // of padding.
    out.RowBytes = ((out.Width * depth + 31) / 32) * 4;
    // With both sides at most 16384 a picture is at most 2^30 bytes, so the 64-bit sum cannot wrap
    // round and pass by mistake.
    if (offset + out.RowBytes * out.Height > size) return false;
    out.Rows = data + offset;
    return true;
}

// The palette index of pixel x of a row of 1, 4 or 8 bits a pixel (the left pixel in the
// high bits of a byte).
uint32_t PaletteIndex(const uint8_t* row, uint64_t x, uint16_t depth) {
    const uint32_t perByte = 8u / depth;
    const uint8_t byte = row[x / perByte];
    // Example: at 4 bits, x = 3 is in byte 1 with shift 8 - 4 * 2 = 0, the low half; x = 2 has
    // shift 4, the high half.
    const uint32_t shift = 8 - depth * (1 + static_cast<uint32_t>(x % perByte));
    return (byte >> shift) & ((1u << depth) - 1);
}
}  // namespace

bool ReadBitmap(const uint8_t* data, size_t size, BgraPicture& out) {
    BitmapLayout layout;
    // Until the layout has passed, out is left as it was.
    if (!ReadLayout(data, size, layout)) return false;
    const uint64_t w = layout.Width;
    out.Width = static_cast<uint32_t>(w);
    out.Height = static_cast<uint32_t>(layout.Height);
    out.Pixels.resize(w * layout.Height * 4);
    for (uint64_t y = 0; y < layout.Height; ++y) {
        const uint8_t* row = layout.Row(y);
        uint8_t* p = &out.Pixels[y * w * 4];
        if (layout.Depth == 32) {
            // Rows of 32-bit pixels need no padding, so the whole row copies at once.
            std::memcpy(p, row, w * 4);
            continue;
        }
        for (uint64_t x = 0; x < w; ++x, p += 4) {
            if (layout.Depth == 24) {
                std::memcpy(p, row + x * 3, 3);
            } else {
                const uint32_t index = PaletteIndex(row, x, layout.Depth);
                if (index < layout.Colours)
                    std::memcpy(p, layout.Palette + index * 4, 3);
                else
                    p[0] = p[1] = p[2] = 0;
            }
            p[3] = 255;
        }
    }
    return true;
}

uint32_t NextPowerOfTwo(uint32_t n) {
    // 100 gives 128, 64 stays 64 and 0 gives 1. The loop stops at 2^31, since one more shift would
    // make p zero and never end.
    uint32_t p = 1;
    while (p < n && p < (1u << 31)) p <<= 1;
    return p;
}

uint32_t MipLevelCount(uint32_t width, uint32_t height) {
    uint32_t levels = 1;
    // The longer side decides: 128 x 64 halves seven times to reach 1, which makes 8 levels.
    for (uint32_t size = std::max(width, height); size > 1; size >>= 1) ++levels;
    return levels;
}

namespace {
// The two source pixels a destination pixel lies between along one axis, and the weight of
// the second. Pixel centres map to pixel centres: (i + 0.5) / to of the whole picture.
struct Tap {
    uint32_t First, Second;
    float Weight;
};
std::vector<Tap> Taps(uint32_t to, uint32_t from) {
    std::vector<Tap> taps(to);
    for (uint32_t i = 0; i < to; ++i) {
        // Example from 2 pixels to 4: s is -0.25, 0.25, 0.75 and 1.25. The ends are clamped to 0
        // and 1, so the edge pixels repeat instead of reading outside. The source must have at
        // least one pixel, or from - 1 wraps.
        double s = (i + 0.5) * from / to - 0.5;
        s = std::max(0.0, std::min(s, static_cast<double>(from - 1)));
        const uint32_t first = static_cast<uint32_t>(s);
        taps[i] = {first, std::min(first + 1, from - 1), static_cast<float>(s - first)};
    }
    return taps;
}
}  // namespace

BgraPicture ScalePicture(const BgraPicture& in, uint32_t width, uint32_t height) {
    BgraPicture out;
    out.Width = width;
    out.Height = height;
    out.Pixels.assign(size_t{width} * height * 4, 0);
    // An empty source gives a fully transparent picture of the size asked for, before Taps could
    // see a zero.
    if (in.Width == 0 || in.Height == 0) return out;
    const std::vector<Tap> columns = Taps(width, in.Width), rows = Taps(height, in.Height);
    for (uint32_t y = 0; y < height; ++y) {
        const Tap& row = rows[y];
        for (uint32_t x = 0; x < width; ++x) {
            const Tap& column = columns[x];
            const float tx = column.Weight, ty = row.Weight;
            Accumulator sum;
            // The four weights add up to 1. With tx = 0.25 and ty = 0 they are 0.75, 0.25, 0 and
            // 0, and Add skips the zeros.
            sum.Add(in.At(column.First, row.First), (1 - tx) * (1 - ty));
            sum.Add(in.At(column.Second, row.First), tx * (1 - ty));
            sum.Add(in.At(column.First, row.Second), (1 - tx) * ty);
            sum.Add(in.At(column.Second, row.Second), tx * ty);
            sum.Store(&out.Pixels[(size_t{y} * width + x) * 4]);
        }
    }
    return out;
}

BgraPicture HalvePicture(const BgraPicture& in) {
    BgraPicture out;
    out.Width = std::max(1u, in.Width / 2);
    out.Height = std::max(1u, in.Height / 2);
    out.Pixels.assign(size_t{out.Width} * out.Height * 4, 0);
    for (uint32_t y = 0; y < out.Height; ++y) {
        for (uint32_t x = 0; x < out.Width; ++x) {
            Accumulator sum;
            for (uint32_t dy = 0; dy < 2; ++dy)
                for (uint32_t dx = 0; dx < 2; ++dx) {
                    // On a side of length 1 both steps read the same pixel; counted twice, it
                    // leaves the mean unchanged.
                    const uint32_t sx = std::min(2 * x + dx, in.Width - 1);
                    const uint32_t sy = std::min(2 * y + dy, in.Height - 1);
                    sum.Add(in.At(sx, sy), 1.0f);
                }
            sum.Store(&out.Pixels[(size_t{y} * out.Width + x) * 4]);
        }
    }
    return out;
}

TexturePicture MakeTexturePicture(const BgraPicture& picture) {
    const uint32_t width = NextPowerOfTwo(picture.Width), height = NextPowerOfTwo(picture.Height);
    TexturePicture texture;
    const uint32_t levels = MipLevelCount(width, height);
    texture.Levels.reserve(levels);
    texture.Levels.push_back((width == picture.Width && height == picture.Height)
                                 ? picture
                                 : ScalePicture(picture, width, height));
    // Each level is made from the one before, so the order of Levels is the mipmap order.
    while (texture.Levels.size() < levels)
        texture.Levels.push_back(HalvePicture(texture.Levels.back()));
    return texture;
}
