#pragma once
// The field tables of the report layouts: each layout names every field once, as a member
// and its offset, and the width on the wire follows from the member's type. One decode and
// one encode walk a table, and the checks below prove at compile time that a table's
// fields come in order, do not overlap and end inside the report.
//
// A layout (or a record inside one) provides
//   static constexpr auto Fields() { return std::tuple{KtFieldAt(&L::m, offset), ...}; }
// Wire forms by member type: uint8/16/32/64, int8/16/32/64 and char (little-endian, two's
// complement), a record with its own Fields() and SIZE, and arrays (C arrays or
// std::array) of any of these, packed one after the other. A std::string is a fixed char
// field of a width the table gives (KtTextAt); bytes that no member type says alone are
// taken apart and put together by the table's own pair of functions (KtCodedAt).

#include "protocol/kt_wire_access.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

// ---- compile-time checks ----

// Where a field lies: its offset and width.
struct KtFieldSpan
{
    size_t nOffset;
    size_t nWidth;
};

enum class KtFieldCheck
{
    Ok,
    Empty,      // a field of no width
    OutOfOrder, // a field starts before the one above it in the table
    Overlap,    // a field starts inside the one above it
    PastLength, // a field ends past the report
};

// The first fault of a list of spans against a report of nLength bytes.
template <size_t N>
constexpr KtFieldCheck KtCheckSpans(const std::array<KtFieldSpan, N>& spans, size_t nLength)
{
    for (size_t i = 0; i < N; ++i)
    {
        if (spans[i].nWidth == 0)
            return KtFieldCheck::Empty;
        if (i > 0 && spans[i].nOffset < spans[i - 1].nOffset)
            return KtFieldCheck::OutOfOrder;
        if (i > 0 && spans[i].nOffset < spans[i - 1].nOffset + spans[i - 1].nWidth)
            return KtFieldCheck::Overlap;
        if (spans[i].nOffset > nLength || spans[i].nWidth > nLength - spans[i].nOffset)
            return KtFieldCheck::PastLength;
    }
    return KtFieldCheck::Ok;
}

template <typename Tuple> constexpr auto KtSpansOf(const Tuple& fields)
{
    return std::apply(
        [](const auto&... field) {
            return std::array<KtFieldSpan, sizeof...(field)>{KtFieldSpan{field.nOffset, field.Width()}...};
        },
        fields);
}

// The first fault of a table against a report of nLength bytes.
template <typename Tuple> constexpr KtFieldCheck KtCheckFields(const Tuple& fields, size_t nLength)
{
    return KtCheckSpans(KtSpansOf(fields), nLength);
}

// ---- wire forms ----

template <typename T, typename = void> struct KtWire; // a member type without a wire form does not compile

template <typename T>
struct KtWire<T, std::enable_if_t<std::is_integral<T>::value && !std::is_same<T, bool>::value>>
{
    static constexpr size_t WIDTH = sizeof(T);
    static void Decode(T& value, const uint8_t* p, size_t n, size_t offset)
    {
        ktwire_detail::GetLE(p, n, offset, value);
    }
    static void Encode(const T& value, uint8_t* p, size_t n, size_t offset)
    {
        ktwire_detail::PutLE(p, n, offset, value);
    }
};

template <typename T, size_t N> struct KtWire<T[N]>
{
    static constexpr size_t WIDTH = N * KtWire<T>::WIDTH;
    static void Decode(T (&values)[N], const uint8_t* p, size_t n, size_t offset)
    {
        for (size_t i = 0; i < N; ++i)
            KtWire<T>::Decode(values[i], p, n, offset + i * KtWire<T>::WIDTH);
    }
    static void Encode(const T (&values)[N], uint8_t* p, size_t n, size_t offset)
    {
        for (size_t i = 0; i < N; ++i)
            KtWire<T>::Encode(values[i], p, n, offset + i * KtWire<T>::WIDTH);
    }
};

template <typename T, size_t N> struct KtWire<std::array<T, N>>
{
    static constexpr size_t WIDTH = N * KtWire<T>::WIDTH;
    static void Decode(std::array<T, N>& values, const uint8_t* p, size_t n, size_t offset)
    {
        for (size_t i = 0; i < N; ++i)
            KtWire<T>::Decode(values[i], p, n, offset + i * KtWire<T>::WIDTH);
    }
    static void Encode(const std::array<T, N>& values, uint8_t* p, size_t n, size_t offset)
    {
        for (size_t i = 0; i < N; ++i)
            KtWire<T>::Encode(values[i], p, n, offset + i * KtWire<T>::WIDTH);
    }
};

template <typename Record> void KtDecodeTable(Record& record, const uint8_t* p, size_t n, size_t base = 0);
template <typename Record> void KtEncodeTable(const Record& record, uint8_t* p, size_t n, size_t base = 0);

// A record inside a report (an aspect ratio, a list entry): its own table at the record's
// offset, SIZE bytes wide. Only the table is walked, so a record has no irregular part.
template <typename T> struct KtWire<T, std::void_t<decltype(T::Fields()), decltype(T::SIZE)>>
{
    static constexpr size_t WIDTH = T::SIZE;
    static void Decode(T& value, const uint8_t* p, size_t n, size_t offset)
    {
        static_assert(KtCheckFields(T::Fields(), T::SIZE) == KtFieldCheck::Ok,
                      "a record's fields come in order, apart, and inside its size");
        KtDecodeTable(value, p, n, offset);
    }
    static void Encode(const T& value, uint8_t* p, size_t n, size_t offset)
    {
        static_assert(KtCheckFields(T::Fields(), T::SIZE) == KtFieldCheck::Ok,
                      "a record's fields come in order, apart, and inside its size");
        KtEncodeTable(value, p, n, offset);
    }
};

// ---- table entries ----

// A field whose wire form follows from its member's type.
template <typename C, typename M> struct KtField
{
    M C::*pMember;
    size_t nOffset;

    constexpr size_t Width() const { return KtWire<M>::WIDTH; }
    void Decode(C& c, const uint8_t* p, size_t n, size_t base) const
    {
        KtWire<M>::Decode(c.*pMember, p, n, base + nOffset);
    }
    void Encode(const C& c, uint8_t* p, size_t n, size_t base) const
    {
        KtWire<M>::Encode(c.*pMember, p, n, base + nOffset);
    }
};

// A fixed char field of nWidth bytes held as text: read up to the first zero byte or the
// whole field when unterminated, written cut to nWidth - 1 characters and zero-filled.
template <typename C> struct KtTextField
{
    std::string C::*pMember;
    size_t nOffset;
    size_t nWidth;

    constexpr size_t Width() const { return nWidth; }
    void Decode(C& c, const uint8_t* p, size_t n, size_t base) const
    {
        c.*pMember = GetFixedString(p, n, base + nOffset, nWidth);
    }
    void Encode(const C& c, uint8_t* p, size_t n, size_t base) const
    {
        PutFixedString(p, n, base + nOffset, nWidth, c.*pMember);
    }
};

// Bytes whose members the table cannot say alone (a length with flag bits above it, a
// big-endian code, values split into low bytes and shared high bits): the table names
// the member the bytes are known by, their width, and how they are taken apart and put
// together. Both functions see exactly nWidth bytes, never called when they do not fit.
template <typename C, typename M> struct KtCodedField
{
    M C::*pMember;
    size_t nOffset;
    size_t nWidth;
    void (*pfnUnpack)(C&, const uint8_t*);
    void (*pfnPack)(const C&, uint8_t*);

    constexpr size_t Width() const { return nWidth; }
    void Decode(C& c, const uint8_t* p, size_t n, size_t base) const
    {
        if (p && ktwire_detail::Fits(n, base + nOffset, nWidth))
            pfnUnpack(c, p + base + nOffset);
    }
    void Encode(const C& c, uint8_t* p, size_t n, size_t base) const
    {
        if (p && ktwire_detail::Fits(n, base + nOffset, nWidth))
            pfnPack(c, p + base + nOffset);
    }
};

template <typename C, typename M> constexpr KtField<C, M> KtFieldAt(M C::*pMember, size_t nOffset)
{
    return {pMember, nOffset};
}
template <typename C>
constexpr KtTextField<C> KtTextAt(std::string C::*pMember, size_t nOffset, size_t nWidth)
{
    return {pMember, nOffset, nWidth};
}

// The class is taken from the member alone, so that the two functions may be lambdas.
template <typename T> struct KtNoDeduce
{
    using Type = T;
};
template <typename C, typename M>
constexpr KtCodedField<C, M> KtCodedAt(M C::*pMember, size_t nOffset, size_t nWidth,
                                       typename KtNoDeduce<void (*)(C&, const uint8_t*)>::Type pfnUnpack,
                                       typename KtNoDeduce<void (*)(const C&, uint8_t*)>::Type pfnPack)
{
    return {pMember, nOffset, nWidth, pfnUnpack, pfnPack};
}

// ---- the one decode and encode ----

// Reads every field of record's table from the record's offset base; each access is
// bounded, so a short buffer leaves the fields past its end as they were.
template <typename Record> void KtDecodeTable(Record& record, const uint8_t* p, size_t n, size_t base)
{
    std::apply([&](const auto&... field) { (field.Decode(record, p, n, base), ...); }, Record::Fields());
}

// Writes every field of record's table; the bytes between fields are left as they are.
template <typename Record> void KtEncodeTable(const Record& record, uint8_t* p, size_t n, size_t base)
{
    std::apply([&](const auto&... field) { (field.Encode(record, p, n, base), ...); }, Record::Fields());
}

// ---- offsets by member ----

template <typename P> struct KtMemberOf;
template <typename C, typename M> struct KtMemberOf<M C::*>
{
    using Class = C;
};

constexpr size_t KT_NO_FIELD = ~size_t(0);

// The offset of the first entry of a table for pMember, KT_NO_FIELD when none has it.
template <typename Tuple, typename P> constexpr size_t KtOffsetOfMember(const Tuple& fields, P pMember)
{
    size_t nFound = KT_NO_FIELD;
    std::apply(
        [&](const auto&... field)
        {
            (
                [&](const auto& f)
                {
                    if constexpr (std::is_same<std::decay_t<decltype(f.pMember)>, P>::value)
                        if (nFound == KT_NO_FIELD && f.pMember == pMember)
                            nFound = f.nOffset;
                }(field),
                ...);
        },
        fields);
    return nFound;
}

// The offset Layout's table gives a member, for code that must touch one byte of a
// payload without decoding it (a simulator fault, a test's spoiled reply). A member a
// layout takes from a base names the layout itself.
template <typename Layout, auto pMember> constexpr size_t KtFieldOffsetIn()
{
    constexpr size_t nOffset = KtOffsetOfMember(Layout::Fields(), pMember);
    static_assert(nOffset != KT_NO_FIELD, "the member is not in its layout's table");
    return nOffset;
}

template <auto pMember> constexpr size_t KtFieldOffset()
{
    return KtFieldOffsetIn<typename KtMemberOf<decltype(pMember)>::Class, pMember>();
}
