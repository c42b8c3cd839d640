#pragma once
// Hand-made payloads for the layout tests: bytes placed at the offsets the device's
// reports use, written out here independently of the layouts under test.

#include <QByteArray>

#include <cstdint>
#include <initializer_list>
#include <utility>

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
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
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
