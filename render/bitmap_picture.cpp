#include "render/bitmap_alpha.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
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
        const float a = p[3] * w;
        B += p[0] * a;
        G += p[1] * a;
        R += p[2] * a;
        A += a;
        Weight += w;
    }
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
// The layout of an uncompressed bitmap of the given depth, checked against the data's size.
struct BitmapLayout {
    uint64_t Width, Height;
    bool BottomUp;
    uint32_t Colours;          // entries of the colour table
    const uint8_t* Palette;    // right behind the header
    const uint8_t* Rows;       // behind the colour table
    uint64_t RowBytes;         // padded to 4 bytes

    const uint8_t* Row(uint64_t y) const {  // y counted from the top
        return Rows + (BottomUp ? Height - 1 - y : y) * RowBytes;
    }
};

bool ReadLayout(const uint8_t* data, size_t size, uint16_t depth, BitmapLayout& out) {
    if (data == nullptr || size < InfoHeaderSize) return false;
    const uint32_t headerSize = ReadU32(data);
    if (headerSize < InfoHeaderSize || headerSize > size) return false;
    const int32_t width = static_cast<int32_t>(ReadU32(data + 4));
    const int32_t height = static_cast<int32_t>(ReadU32(data + 8));
    if (ReadU16(data + 14) != depth || ReadU32(data + 16) != CompressionNone) return false;
    uint32_t colours = ReadU32(data + 32);
    if (depth == 4 && colours == 0) colours = 16;
    if (width <= 0 || height == 0 || height == INT32_MIN) return false;
    if (colours > (depth == 4 ? 16u : 256u)) return false;
    out.Width = static_cast<uint64_t>(width);
    out.Height = static_cast<uint64_t>(height < 0 ? -int64_t{height} : height);
    if (out.Width > 16384 || out.Height > 16384) return false;
    out.BottomUp = height > 0;
    out.Colours = colours;
    out.Palette = data + headerSize;
    const uint64_t offset = uint64_t{headerSize} + uint64_t{colours} * 4;
    out.RowBytes = ((out.Width * depth + 31) / 32) * 4;
    if (offset + out.RowBytes * out.Height > size) return false;
    out.Rows = data + offset;
    return true;
}
}  // namespace

bool ReadBitmap32(const uint8_t* data, size_t size, BgraPicture& out) {
    BitmapLayout layout;
    if (!ReadLayout(data, size, 32, layout)) return false;
    out.Width = static_cast<uint32_t>(layout.Width);
    out.Height = static_cast<uint32_t>(layout.Height);
    out.Pixels.resize(layout.RowBytes * layout.Height);
    for (uint64_t y = 0; y < layout.Height; ++y)
        std::memcpy(&out.Pixels[y * layout.RowBytes], layout.Row(y), layout.RowBytes);
    return true;
}

bool ReadBitmap4(const uint8_t* data, size_t size, BgraPicture& out) {
    BitmapLayout layout;
    if (!ReadLayout(data, size, 4, layout)) return false;
    const uint64_t w = layout.Width;
    out.Width = static_cast<uint32_t>(w);
    out.Height = static_cast<uint32_t>(layout.Height);
    out.Pixels.resize(w * layout.Height * 4);
    for (uint64_t y = 0; y < layout.Height; ++y) {
        const uint8_t* row = layout.Row(y);
        for (uint64_t x = 0; x < w; ++x) {
            const uint8_t pair = row[x / 2];
            const uint32_t index = (x % 2 == 0) ? pair >> 4 : pair & 15;  // high nibble first
            uint8_t* p = &out.Pixels[(y * w + x) * 4];
            if (index < layout.Colours) {
                std::memcpy(p, layout.Palette + index * 4, 3);
            } else {
                p[0] = p[1] = p[2] = 0;
            }
            p[3] = 255;
        }
    }
    return true;
}

uint32_t NextPowerOfTwo(uint32_t n) {
    uint32_t p = 1;
    while (p < n && p < (1u << 31)) p <<= 1;
    return p;
}

uint32_t MipLevelCount(uint32_t width, uint32_t height) {
    uint32_t levels = 1;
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
    if (in.Width == 0 || in.Height == 0) return out;
    const std::vector<Tap> columns = Taps(width, in.Width), rows = Taps(height, in.Height);
    for (uint32_t y = 0; y < height; ++y) {
        const Tap& row = rows[y];
        for (uint32_t x = 0; x < width; ++x) {
            const Tap& column = columns[x];
            const float tx = column.Weight, ty = row.Weight;
            Accumulator sum;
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
                    const uint32_t sx = std::min(2 * x + dx, in.Width - 1);
                    const uint32_t sy = std::min(2 * y + dy, in.Height - 1);
                    sum.Add(in.At(sx, sy), 1.0f);
                }
            sum.Store(&out.Pixels[(size_t{y} * out.Width + x) * 4]);
        }
    }
    return out;
}
