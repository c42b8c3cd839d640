#pragma once
// The shape of the one-byte setting and status reports: a single uint8 at offset 0.
// Length is the report's KTCAP_LEN_* value, so each report names its own length.

#include "protocol/kt_report_layout.h"

#include <cstddef>
#include <cstdint>
#include <tuple>

template <uint32_t Length> struct KtByteReport : KtReportLayout<KtByteReport<Length>, Length>
{
    static_assert(Length == 1, "a one-byte report");

    uint8_t u8Value = 0;

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&KtByteReport::u8Value, 0),
        };
    }
};
