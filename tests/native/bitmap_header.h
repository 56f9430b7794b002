#pragma once
// The 40-byte information header a BITMAP resource begins with, as the DLL carries it; the
// tests append the rows.
#include <cstdint>
#include <cstring>
#include <vector>

inline std::vector<uint8_t> BitmapInfoHeader(int32_t width, int32_t height, uint16_t bits,
                                             uint32_t compression = 0) {
    std::vector<uint8_t> data(40, 0);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&data[at], &v, 4); };
    put32(0, 40);
    put32(4, static_cast<uint32_t>(width));
    put32(8, static_cast<uint32_t>(height));
    data[12] = 1;
    std::memcpy(&data[14], &bits, 2);
    put32(16, compression);
    return data;
}
