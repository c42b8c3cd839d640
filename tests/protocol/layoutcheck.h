#pragma once
// The framing checks every fixed-length layout must pass, on payloads built byte by byte
// at hand-written offsets (tests/support/bytes.h), the oracle the layouts are checked
// against.

#include "tests/support/bytes.h"

#include <QtTest>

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
