#pragma once
// Byte helpers of the layout tests. They write and compare bytes by hand, apart from
// the layouts under test, so a test payload is an independent statement of the offsets.

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline void Put8(Bytes& b, size_t off, uint8_t v)
{
    b.at(off) = v;
}

inline void Put16(Bytes& b, size_t off, uint16_t v)
{
    b.at(off) = uint8_t(v);
    b.at(off + 1) = uint8_t(v >> 8);
}

inline void Put32(Bytes& b, size_t off, uint32_t v)
{
    for (size_t i = 0; i < 4; ++i)
        b.at(off + i) = uint8_t(v >> (8 * i));
}

// For QCOMPARE: a mismatch prints both byte strings.
inline QByteArray Q(const Bytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), int(b.size()));
}

// What a layout encodes into a buffer of n bytes prefilled with 0xEE; empty when the
// layout refuses the buffer.
template <typename Layout> Bytes Encoded(const Layout& l, size_t n)
{
    Bytes out(n, 0xEE);
    if (!l.Encode(out.data(), out.size()))
        return Bytes();
    return out;
}
