#pragma once
// Byte helpers of the tests: payloads and frames written, read and compared byte by byte
// at hand-written offsets, apart from the layouts under test, so a test's bytes are an
// independent statement of the device's offsets.

#include "protocol/kt_wire.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline Bytes ToBytes(const QByteArray& a)
{
    return Bytes(a.begin(), a.end());
}

// Also for QCOMPARE: a mismatch prints both byte strings.
inline QByteArray ToArray(const Bytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), int(b.size()));
}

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

// A little-endian 32-bit value on its own, the payload of the four-byte reports.
inline Bytes Le32Bytes(uint32_t v)
{
    return Bytes{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

inline uint32_t U32At(const Bytes& b, size_t off)
{
    uint32_t v = 0;
    GetLE32(b.data(), b.size(), off, v);
    return v;
}

// A payload written byte by byte, little-endian, at explicit offsets.
class HandPayload
{
public:
    explicit HandPayload(size_t n, uint8_t fill = 0) : m_bytes(n, fill) {}

    HandPayload& U8(size_t off, uint8_t v)
    {
        m_bytes.at(off) = v;
        return *this;
    }
    HandPayload& U16(size_t off, uint16_t v) { return Le(off, v, 2); }
    HandPayload& U32(size_t off, uint32_t v) { return Le(off, v, 4); }
    HandPayload& U64(size_t off, uint64_t v) { return Le(off, v, 8); }
    HandPayload& Text(size_t off, const char* text)
    {
        for (size_t i = 0; text[i] != 0; ++i)
            m_bytes.at(off + i) = uint8_t(text[i]);
        return *this;
    }
    HandPayload& Fill(size_t off, size_t n, uint8_t v)
    {
        for (size_t i = 0; i < n; ++i)
            m_bytes.at(off + i) = v;
        return *this;
    }

    const Bytes& bytes() const { return m_bytes; }
    operator QByteArray() const { return ToArray(m_bytes); }

private:
    HandPayload& Le(size_t off, uint64_t v, size_t width)
    {
        for (size_t i = 0; i < width; ++i)
            m_bytes.at(off + i) = uint8_t(v >> (8 * i));
        return *this;
    }

    Bytes m_bytes;
};

// What a layout encodes into a buffer of n bytes prefilled with 0xEE; empty when the
// layout refuses the buffer.
template <typename Layout> Bytes EncodedBytes(const Layout& l, size_t n)
{
    Bytes out(n, 0xEE);
    if (!l.Encode(out.data(), out.size()))
        return Bytes();
    return out;
}

// The same as text for QCOMPARE, "refused" when the layout refuses the buffer.
template <typename Layout> QByteArray Encoded(const Layout& layout, size_t n = Layout::LENGTH)
{
    Bytes out(n, 0xEE);
    if (!layout.Encode(out.data(), out.size()))
        return QByteArray("refused");
    return ToArray(out);
}

// Pieces of hand-made payloads: bytes placed at the offsets the device's reports use.
namespace layoutbytes
{
inline QByteArray Le16(uint16_t v)
{
    QByteArray b(2, '\0');
    b[0] = char(v & 0xFF);
    b[1] = char(v >> 8);
    return b;
}

inline QByteArray Le32(uint32_t v)
{
    return ToArray(Le32Bytes(v));
}

inline QByteArray Byte(uint8_t v)
{
    return QByteArray(1, char(v));
}

// A zero payload of len bytes with each piece copied in at its offset.
inline QByteArray Payload(int len, std::initializer_list<std::pair<int, QByteArray>> pieces)
{
    QByteArray p(len, '\0');
    for (const auto& piece : pieces)
        p.replace(piece.first, piece.second.size(), piece.second);
    p.resize(len);
    return p;
}

inline const uint8_t* Data(const QByteArray& b)
{
    return reinterpret_cast<const uint8_t*>(b.constData());
}

// What Encode writes into a buffer of the report's length plus 8 bytes filled with 0xA5
// beforehand: a layout that writes past its report shows it in the tail.
template <typename Layout> QByteArray EncodeWithTail(const Layout& layout, int len)
{
    QByteArray b(len + 8, char(0xA5));
    if (!layout.Encode(reinterpret_cast<uint8_t*>(b.data()), size_t(b.size())))
        return QByteArray();
    return b;
}
} // namespace layoutbytes
