#pragma once
// Helpers of the layout tests: payloads built byte by byte at hand-written offsets (the
// oracle the layouts are checked against), and the framing checks every fixed-length
// layout must pass.

#include <QtTest>

#include <cstdint>
#include <vector>

using Bytes = std::vector<uint8_t>;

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
    operator QByteArray() const
    {
        return QByteArray(reinterpret_cast<const char*>(m_bytes.data()), int(m_bytes.size()));
    }

private:
    HandPayload& Le(size_t off, uint64_t v, size_t width)
    {
        for (size_t i = 0; i < width; ++i)
            m_bytes.at(off + i) = uint8_t(v >> (8 * i));
        return *this;
    }

    Bytes m_bytes;
};

inline Bytes ToBytes(const QByteArray& a)
{
    return Bytes(a.begin(), a.end());
}

inline QByteArray ToArray(const Bytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), int(b.size()));
}

// The payload a layout writes for its fields.
template <typename Layout> QByteArray Encoded(const Layout& layout, size_t n = Layout::LENGTH)
{
    Bytes out(n, 0xEE);
    if (!layout.Encode(out.data(), out.size()))
        return QByteArray("refused");
    return ToArray(out);
}

// The framing every fixed-length layout keeps, checked on a layout decoded from a
// valid payload: shorter payloads are refused with every field untouched, Encode writes
// exactly its length (zeros where no field is) and refuses a shorter buffer untouched.
template <typename Layout> void CheckFraming(const Layout& decoded)
{
    const QByteArray before = Encoded(decoded);
    QCOMPARE(before.size(), int(Layout::LENGTH));
    QCOMPARE(ToArray(decoded.ToBytes()), before);

    for (size_t n : {size_t(0), size_t(1), size_t(Layout::LENGTH - 1)})
    {
        if (n >= Layout::LENGTH)
            continue;
        // The buffer itself is long enough: the size given decides.
        Layout l = decoded;
        Bytes junk(Layout::LENGTH, 0x5A);
        QVERIFY(!l.Decode(junk.data(), n));
        QCOMPARE(Encoded(l), before);
    }
    Layout l = decoded;
    QVERIFY(!l.Decode(nullptr, Layout::LENGTH));
    QCOMPARE(Encoded(l), before);

    // A longer buffer: only the report's own bytes are written.
    Bytes longer(Layout::LENGTH + 3, 0xEE);
    QVERIFY(decoded.Encode(longer.data(), longer.size()));
    QCOMPARE(ToArray(Bytes(longer.begin(), longer.begin() + Layout::LENGTH)), before);
    QCOMPARE(ToArray(Bytes(longer.begin() + Layout::LENGTH, longer.end())), QByteArray(3, char(0xEE)));

    Bytes shorter(Layout::LENGTH - 1, 0xEE);
    QVERIFY(!decoded.Encode(shorter.data(), shorter.size()));
    QCOMPARE(ToArray(shorter), QByteArray(int(Layout::LENGTH - 1), char(0xEE)));
    QVERIFY(!decoded.Encode(nullptr, Layout::LENGTH));
}

// Decodes payload into out and checks that it round-trips to expected (the payload with
// the bytes the layout does not carry zeroed) and keeps its framing.
template <typename Layout>
void DecodeRoundTrip(const QByteArray& payload, const QByteArray& expected, Layout& out)
{
    const Bytes in = ToBytes(payload);
    QVERIFY(out.Decode(in.data(), in.size()));
    QCOMPARE(Encoded(out), expected);
    CheckFraming(out);
}

// Declares var as payload decoded into Layout, and ends the test when that failed.
#define DECODE_ROUND_TRIP(Layout, var, payload, expected)                                                    \
    Layout var;                                                                                              \
    DecodeRoundTrip(payload, expected, var);                                                                 \
    if (QTest::currentTestFailed())                                                                          \
    return
